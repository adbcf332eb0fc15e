#pragma once

#include "glyphregistry/glyph_color_settings.h"

#include <QColor>
#include <QDialog>
#include <QString>

#include <functional>

class QComboBox;
class QDialogButtonBox;
class QDoubleSpinBox;
class QFormLayout;
class QLabel;
class QPushButton;
class QTimer;

namespace vek {

class DocumentDialogs;
class Editor;

// A labelled row of `form`: a spin box with that range and single step, two
// decimals and that value.
QDoubleSpinBox* addDoubleSpinRow(QFormLayout& form, const QString& label, double minimum, double maximum,
                                 double step, double value);

// The Glyph Color Settings dialog. Its controls start at `current`; every
// change restarts a 120 ms single-shot timer whose timeout calls `preview`
// with the dialog, so quick changes give one preview. It changes no settings itself: the
// caller reads chosenSettings().
class GlyphColorDialog : public QDialog {
public:
    using Preview = std::function<void(GlyphColorDialog&)>;

    // `dialogs` picks the custom colour and must outlive the dialog.
    GlyphColorDialog(const GlyphColorSettings& current, bool english, DocumentDialogs& dialogs, Preview preview,
                     QWidget* parent = nullptr);

    // The settings the controls show (amount and chroma as fractions).
    GlyphColorSettings chosenSettings() const;
    // The D chroma box is enabled exactly in mode Adaptive D.
    void enableChromaForMode();

    QComboBox& modeBox() const { return *mode_; }
    QDoubleSpinBox& amountBox() const { return *amount_; }
    QDoubleSpinBox& gammaBox() const { return *gamma_; }
    QDoubleSpinBox& chromaBox() const { return *chroma_; }
    QDoubleSpinBox& minimumBox() const { return *minimum_; }
    QComboBox& backgroundBox() const { return *background_; }
    QPushButton& chooseColorButton() const { return *chooseColorButton_; }
    QLabel& noteLabel() const { return *note_; }
    QDialogButtonBox& buttons() const { return *buttons_; }
    QTimer& previewTimer() const { return *previewTimer_; }
    // The colour "Custom..." stands for.
    const QString& customColor() const { return customColor_; }

private:
    void addControls(QFormLayout& form, const GlyphColorSettings& current);
    void selectBackground(const QString& background);
    void addButtons();
    void connectPreview();
    void chooseCustomColor();
    void restoreDefaults();

    bool english_;
    DocumentDialogs& dialogs_;
    QString customColor_;
    QComboBox* mode_ = nullptr;
    QDoubleSpinBox* amount_ = nullptr;
    QDoubleSpinBox* gamma_ = nullptr;
    QDoubleSpinBox* chroma_ = nullptr;
    QDoubleSpinBox* minimum_ = nullptr;
    QComboBox* background_ = nullptr;
    QPushButton* chooseColorButton_ = nullptr;
    QLabel* note_ = nullptr;
    QDialogButtonBox* buttons_ = nullptr;
    QTimer* previewTimer_ = nullptr;
};

// Copies the dialog's controls into the process-wide glyph colour settings,
// enables its D chroma box for the mode and applies the colours to the
// editor's glyph views. Nothing is saved.
void applyGlyphColorPreview(GlyphColorDialog& dialog, Editor& editor);

}  // namespace vek
