/*
 * Builds a dialog that edits a copy of the glyph colour settings. The constructor fills the
 * controls from the given settings, then connects them to one timer that calls the caller's
 * preview once changes pause; chosenSettings turns the controls back into a settings value. Amount
 * and chroma are shown in percent while the settings hold fractions, and the last item of the
 * background list relies on customColor_ for its colour.
 */
#include "editor/window/glyph_color_dialog.h"

#include "editor/documents/document_dialogs.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace vek {
namespace {

constexpr int kPreviewDelayMillis = 120;
constexpr int kDialogWidth = 460;
constexpr int kDialogHeight = 300;
constexpr int kIdeThemeIndex = 0;
const QString kCustomBackground = QStringLiteral("custom");
const QString kDefaultCustomColor = QStringLiteral("#101116");

}  // namespace

QDoubleSpinBox* addDoubleSpinRow(QFormLayout& form, const QString& label, double minimum, double maximum,
                                 double step, double value)
{
    auto* box = new QDoubleSpinBox;
    // The range comes before the value because setValue clamps: with a spin box's default maximum
    // of 99.99, a chroma of 150 would be cut. Two decimals also round, so an amount of 0.123456
    // shows as 12.35 and reads back as 0.1235.
    box->setRange(minimum, maximum);
    box->setSingleStep(step);
    box->setDecimals(2);
    box->setValue(value);
    form.addRow(label, box);
    return box;
}

GlyphColorDialog::GlyphColorDialog(const GlyphColorSettings& current, bool english, DocumentDialogs& dialogs,
                                   Preview preview, QWidget* parent)
    : QDialog(parent), english_(english), dialogs_(dialogs)
{
    setWindowTitle(documentText(english, "Colore geroglifici", "Glyph Color Settings"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    addControls(*form, current);
    note_ = new QLabel(documentText(english,
                                    "Anteprima live. Riferimento geometrico fisso 24 px; stampa invariata. Il "
                                    "contrasto minimo è un obiettivo, non una garanzia sui pixel antialias.",
                                    "Live preview. Fixed 24 px design reference; print unchanged. Minimum contrast "
                                    "is a target, not a guarantee on antialiased pixels."));
    note_->setWordWrap(true);
    layout->addWidget(note_);
    addButtons();
    layout->addWidget(buttons_);
    // Covers the starting mode only; after a mode change this has to be called again, which
    // applyGlyphColorPreview does for the dialog.
    enableChromaForMode();
    previewTimer_ = new QTimer(this);
    previewTimer_->setSingleShot(true);
    previewTimer_->setInterval(kPreviewDelayMillis);
    connect(previewTimer_, &QTimer::timeout, this, [this, preview = std::move(preview)] {
        if (preview) preview(*this);
    });
    // Connected last, after the controls have their starting values, so that opening the dialog
    // starts no preview; the connections also need previewTimer_ to exist.
    connectPreview();
    resize(kDialogWidth, kDialogHeight);
}

void GlyphColorDialog::addControls(QFormLayout& form, const GlyphColorSettings& current)
{
    mode_ = new QComboBox;
    // The item index is stored as the mode number, so the order here must match the mode
    // constants.
    mode_->addItems({documentText(english_, "Originale (IDE precedente)", "Original (previous IDE)"),
                     QStringLiteral("Adaptive C"), QStringLiteral("Adaptive D")});
    mode_->setCurrentIndex(current.mode);
    form.addRow(documentText(english_, "Modalità", "Mode"), mode_);
    amount_ = addDoubleSpinRow(form, documentText(english_, "Compensazione (%)", "Compensation (%)"), 0, 100, 5,
                               current.amount * 100);
    gamma_ = addDoubleSpinRow(form, QStringLiteral("Gamma"), 0.5, 3, 0.1, current.gamma);
    chroma_ = addDoubleSpinRow(form, documentText(english_, "Cromaticità D (%)", "D chroma (%)"), 50, 150, 5,
                               current.chroma * 100);
    minimum_ = addDoubleSpinRow(form, documentText(english_, "Contrasto minimo obiettivo", "Minimum contrast target"),
                                3, 7, 0.25, current.minimumContrast);
    background_ = new QComboBox;
    background_->addItem(documentText(english_, "Tema IDE", "IDE theme"), QString());
    background_->addItem(documentText(english_, "Dark profondo", "Deep dark"), QStringLiteral("#070b14"));
    background_->addItem(documentText(english_, "Nero", "Black"), QStringLiteral("#000000"));
    background_->addItem(documentText(english_, "Personalizzato...", "Custom..."), kCustomBackground);
    selectBackground(current.background);
    form.addRow(documentText(english_, "Sfondo", "Background"), background_);
    chooseColorButton_ = new QPushButton(documentText(english_, "Scegli colore...", "Choose color..."));
    form.addRow(chooseColorButton_);
}

// The fixed item naming exactly that background, else "Custom..." standing
// for it.
void GlyphColorDialog::selectBackground(const QString& background)
{
    // The last item is the custom one, so with four items custom is 3 and the loop tests 0 to 2.
    // The comparison is exact: #000000 selects item 2, while #070B14 in capitals counts as custom.
    const int custom = background_->count() - 1;
    for (int i = 0; i < custom; ++i) {
        if (background_->itemData(i).toString() == background) {
            background_->setCurrentIndex(i);
            customColor_ = kDefaultCustomColor;
            return;
        }
    }
    background_->setCurrentIndex(custom);
    customColor_ = background;
}

void GlyphColorDialog::addButtons()
{
    buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel |
                                    QDialogButtonBox::RestoreDefaults);
    connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // This button raises neither accepted nor rejected, so it needs its own connection, and the
    // dialog stays open after it.
    connect(buttons_->button(QDialogButtonBox::RestoreDefaults), &QPushButton::clicked, this,
            [this] { restoreDefaults(); });
}

void GlyphColorDialog::connectPreview()
{
    QTimer* timer = previewTimer_;
    // Starting a running timer begins its interval again: changes at 0, 50 and 100 ms give one
    // preview at about 220 ms.
    const auto restart = [timer] { timer->start(); };
    for (QComboBox* box : {mode_, background_})
        connect(box, qOverload<int>(&QComboBox::currentIndexChanged), timer, restart);
    for (QDoubleSpinBox* box : {amount_, gamma_, chroma_, minimum_})
        connect(box, qOverload<double>(&QDoubleSpinBox::valueChanged), timer, restart);
    connect(chooseColorButton_, &QPushButton::clicked, this, [this] { chooseCustomColor(); });
}

void GlyphColorDialog::chooseCustomColor()
{
    const QColor chosen = dialogs_.chooseColor(this, QColor(customColor_));
    if (!chosen.isValid())
        return;
    // name() writes #rrggbb, the form the fixed items use, and drops alpha.
    customColor_ = chosen.name();
    background_->setCurrentIndex(background_->count() - 1);
    // Needed when the custom item was already selected: the index then does not change, no signal
    // comes, and the new colour would not be previewed.
    previewTimer_->start();
}

void GlyphColorDialog::restoreDefaults()
{
    const GlyphColorSettings defaults;
    mode_->setCurrentIndex(defaults.mode);
    amount_->setValue(defaults.amount * 100);
    gamma_->setValue(defaults.gamma);
    chroma_->setValue(defaults.chroma * 100);
    minimum_->setValue(defaults.minimumContrast);
    // customColor_ is kept, so picking the custom item afterwards brings back the last custom
    // colour.
    background_->setCurrentIndex(kIdeThemeIndex);
    previewTimer_->start();
}

GlyphColorSettings GlyphColorDialog::chosenSettings() const
{
    GlyphColorSettings chosen;
    chosen.mode = mode_->currentIndex();
    chosen.amount = amount_->value() / 100;
    chosen.gamma = gamma_->value();
    chosen.chroma = chroma_->value() / 100;
    chosen.minimumContrast = minimum_->value();
    const QString background = background_->currentData().toString();
    // The word custom is only a marker inside the list; the caller gets the colour it stands for.
    chosen.background = background == kCustomBackground ? customColor_ : background;
    return chosen;
}

void GlyphColorDialog::enableChromaForMode()
{
    chroma_->setEnabled(mode_->currentIndex() == GlyphColorAdaptiveD);
}

}  // namespace vek
