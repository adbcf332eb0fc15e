// The on-screen keyboard: a floating dialog with a button per palette glyph
// and a keypad that types into the current value cell, and the snippets the
// Operators palette puts into an expression row.
#include "editor/documents/document_tabs.h"
#include "editor/properties/keyboard_keys.h"
#include "editor/window/completion_line.h"
#include "editor/window/editor.h"
#include "editor/window/editor_settings.h"
#include "editor/window/property_delegate.h"
#include "editor/window/property_row_key.h"
#include "glyphregistry/glyph_color_settings.h"

#include "ui_editor_window.h"

#include <QApplication>
#include <QDialog>
#include <QGridLayout>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace vek {
namespace {

// A keypad key: the name handed to keyboardKey, the caption when it differs,
// and the glyph whose icon it shows.
struct KeypadKey {
    const char* name;
    // Null when the name itself is the caption, as for "7". The key named QUOTE shows a quotation
    // mark instead.
    const char* caption;
    // Null for a key without an icon; otherwise a key into glyphMaps_.icons.
    const char* glyph;
};

// Must match the layout of keypadKeys(), whose 36 entries fill six rows of six.
constexpr int kKeypadColumns = 6;
constexpr int kGlyphColumns = 5;
constexpr QSize kKeyIconSize(28, 28);
// The height also serves fitKeyboardToScreen() as the least height of the glyph area.
constexpr QSize kGlyphButtonMinimum(100, 68);
constexpr int kKeyMinimumHeight = 34;
constexpr int kStatusMessageMs = 3000;
// Distance from the editor window at which the keyboard first appears when no position is stored.
const QPoint kKeyboardOffset(40, 80);

// Row by row, six to a row.
const std::vector<KeypadKey>& keypadKeys()
{
    // Built on the first call and kept for the whole run, so the returned reference stays valid.
    static const std::vector<KeypadKey> keys{
        {"7", nullptr, nullptr},         {"8", nullptr, nullptr},        {"9", nullptr, nullptr},
        {"/", nullptr, nullptr},         {"(", nullptr, nullptr},        {")", nullptr, nullptr},
        {"4", nullptr, nullptr},         {"5", nullptr, nullptr},        {"6", nullptr, nullptr},
        {"*", nullptr, nullptr},         {"[", nullptr, nullptr},        {"]", nullptr, nullptr},
        {"1", nullptr, nullptr},         {"2", nullptr, nullptr},        {"3", nullptr, nullptr},
        {"-", nullptr, nullptr},         {"<", nullptr, nullptr},        {">", nullptr, nullptr},
        {"0", nullptr, nullptr},         {".", nullptr, nullptr},        {"+", nullptr, nullptr},
        {"=", nullptr, nullptr},         {"%", nullptr, nullptr},        {",", nullptr, nullptr},
        {"div", nullptr, nullptr},       {"AND", nullptr, "logic.and"},  {"OR", nullptr, "logic.or"},
        {"XOR", nullptr, "logic.xor"},   {"NOT", nullptr, "logic.not"},  {"format", nullptr, "expr.format"},
        {" ", "Space", nullptr},         {"NEWLINE", "\\n", nullptr},    {"QUOTE", "\"", nullptr},
        {"BACKSLASH", "\\", nullptr},    {"BACK", nullptr, nullptr},     {"CLEAR", nullptr, nullptr},
    };
    return keys;
}

// The button colours of the glyph buttons under a glyph colour mode: the
// chosen background, or the application's Base colour, with readable text.
void paintGlyphButton(QToolButton& button, const GlyphColorSettings& colors)
{
    // A background text that names no colour gives an invalid QColor, and the palette's Base
    // colour is used instead.
    const QColor chosen(colors.background);
    const QColor background = chosen.isValid() ? chosen : QApplication::palette().color(QPalette::Base);
    QPalette palette = button.palette();
    palette.setColor(QPalette::All, QPalette::Button, background);
    // Lightness runs from 0 to 255. White, at 255, gets black text; a dark grey of 32 gets white
    // text.
    palette.setColor(QPalette::All, QPalette::ButtonText, background.lightness() < 128 ? Qt::white : Qt::black);
    button.setPalette(palette);
}

}  // namespace

void Editor::connectKeyboard()
{
    connect(form_->actionTouch, &QAction::triggered, this, [this] { showExpressionKeyboard(); });
}

// Builds the fixed parts once, on the first showing: the empty glyph area, the help label, the
// keypad and Apply. Texts that depend on the language, and the glyph buttons, are left to
// rebuildKeyboard(), which must run before the dialog is shown.
void Editor::createKeyboard()
{
    keyboard_ = new QDialog(this, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint);
    // Showing the keyboard must not take activation from the editor window, where the cell being
    // typed into lives.
    keyboard_->setAttribute(Qt::WA_ShowWithoutActivating);
    auto* layout = new QVBoxLayout(keyboard_);
    // The glyph grid scrolls, so that the keypad and Apply stay on screen
    // whatever the number of glyphs and the height of the screen.
    auto* glyphs = new QWidget;
    keyboardGlyphGrid_ = new QGridLayout(glyphs);
    keyboardGlyphScroll_ = new QScrollArea(keyboard_);
    keyboardGlyphScroll_->setWidgetResizable(true);
    keyboardGlyphScroll_->setFrameShape(QFrame::NoFrame);
    keyboardGlyphScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The grid layout is already installed on the widget at this point, as QScrollArea requires;
    // the scroll area then owns the widget.
    keyboardGlyphScroll_->setWidget(glyphs);
    // Only this part has a stretch factor, so extra height goes to the glyphs and not to the
    // keypad.
    layout->addWidget(keyboardGlyphScroll_, 1);
    keyboardHelp_ = new QLabel(keyboard_);
    keyboardHelp_->setWordWrap(true);
    layout->addWidget(keyboardHelp_);

    auto* keypad = new QGridLayout;
    const std::vector<KeypadKey>& keys = keypadKeys();
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const KeypadKey& key = keys[i];
        const QString name = QString::fromUtf8(key.name);
        auto* button = new QPushButton(key.caption ? QString::fromUtf8(key.caption) : name, keyboard_);
        button->setObjectName(QStringLiteral("key_") + name);
        // A button that took the focus on a click would make the open cell editor lose it, and the
        // delegate would then commit and close that editor. Apply and the glyph buttons follow the
        // same rule.
        button->setFocusPolicy(Qt::NoFocus);
        button->setMinimumHeight(kKeyMinimumHeight);
        if (key.glyph) {
            button->setIcon(glyphMaps_.icons.value(QString::fromUtf8(key.glyph)));
            button->setIconSize(kKeyIconSize);
        }
        // The name is captured by value because it is local to the loop. It is the name and not
        // the caption that is sent, so the Space button sends a single blank.
        connect(button, &QPushButton::clicked, this, [this, name] { keyboardKey(QStringLiteral("key"), name); });
        // Entry 8, the "6" key, lands in row 8 / 6 = 1 and column 8 % 6 = 2.
        keypad->addWidget(button, static_cast<int>(i) / kKeypadColumns, static_cast<int>(i) % kKeypadColumns);
    }
    layout->addLayout(keypad);

    keyboardApply_ = new QPushButton(keyboard_);
    keyboardApply_->setFocusPolicy(Qt::NoFocus);
    connect(keyboardApply_, &QPushButton::clicked, this, [this] { keyboardKey(QStringLiteral("apply"), QString()); });
    layout->addWidget(keyboardApply_);

    // Without a stored position, an editor at (100, 100) puts the keyboard at (140, 180).
    keyboard_->move(settings_.value(kKeyboardPositionKey, pos() + kKeyboardOffset).toPoint());
}

QDialog* Editor::keyboardDialog() const
{
    return keyboard_;
}

// Does nothing when the keyboard was never opened in this session, so a position stored earlier is
// kept.
void Editor::writeKeyboardPosition()
{
    if (keyboard_) settings_.setValue(kKeyboardPositionKey, keyboard_->pos());
}

// Works as a toggle: a visible keyboard is hidden, otherwise it is created if needed, refreshed
// and shown. The refresh at each showing picks up the current language, palette contents and glyph
// colours.
void Editor::showExpressionKeyboard()
{
    if (keyboard_ && keyboard_->isVisible()) {
        keyboard_->hide();
        return;
    }
    if (!keyboard_) createKeyboard();
    rebuildKeyboard();
    // A running program disables the whole keyboard; keyboardKey() checks the same state again at
    // each press.
    keyboard_->setEnabled(!runSession_.snapshot().running);
    keyboard_->show();
    keyboard_->raise();
}

// Sets the texts for the current language and replaces all the glyph buttons by new ones made from
// the two palette lists. Without a keyboard it returns at once, so it can be called before the
// first showing.
void Editor::rebuildKeyboard()
{
    if (!keyboard_) return;
    const bool english = isEnglish();
    keyboard_->setWindowTitle(documentText(english, "Tastiera VEK", "VEK Keyboard"));
    keyboardApply_->setText(documentText(english, "Applica proprietà", "Apply properties"));
    keyboardHelp_->setText(documentText(
        english,
        "Seleziona una proprietà e termina la modifica della cella con Invio; i tasti aggiungono caratteri in coda.",
        "Select a property and finish cell editing with Enter; keys append characters."));

    // Later: the rebuild may run inside one of these buttons' clicks.
    while (QLayoutItem* item = keyboardGlyphGrid_->takeAt(0)) {
        if (QWidget* button = item->widget()) {
            // Detaching takes the old button out of the dialog at once, although its deletion
            // waits for the event loop. Old and new buttons with the same object name therefore
            // never share the dialog.
            button->setParent(nullptr);
            button->deleteLater();
        }
        delete item;
    }
    const GlyphColorSettings& colors = glyphColorSettings();
    // Counts across both lists, so library glyphs continue in the row where the palette ends. The
    // eighth button, n = 7, goes to row 1 and column 2.
    int n = 0;
    for (const QListWidget* list : {form_->paletteList, form_->libraryList}) {
        for (int row = 0; row < list->count(); ++row) {
            const QListWidgetItem* item = list->item(row);
            auto* button = new QToolButton(keyboard_);
            button->setObjectName(QStringLiteral("glyph_") + item->data(Qt::UserRole).toString());
            button->setText(item->text());
            button->setToolTip(item->toolTip());
            button->setIcon(item->icon());
            button->setIconSize(kKeyIconSize);
            button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
            button->setMinimumSize(kGlyphButtonMinimum);
            button->setFocusPolicy(Qt::NoFocus);
            if (colors.mode != GlyphColorOriginal) paintGlyphButton(*button, colors);
            // A copy of the key, not the list item, goes into the connection, since the lists may
            // be refilled while the button exists.
            const QString key = item->data(Qt::UserRole).toString();
            connect(button, &QToolButton::clicked, this, [this, key] { keyboardKey(QStringLiteral("glyph"), key); });
            keyboardGlyphGrid_->addWidget(button, n / kGlyphColumns, n % kGlyphColumns);
            ++n;
        }
    }
    // Comes last because the size depends on the buttons just added.
    fitKeyboardToScreen();
}

// The grid is as wide as its buttons; its height is what the screen leaves
// beside the keypad, the help and Apply, at least one row of glyphs.
void Editor::fitKeyboardToScreen()
{
    const int gridWidth = keyboardGlyphGrid_->parentWidget()->sizeHint().width();
    // Horizontal scrolling is switched off, so the width of the vertical bar is added; otherwise
    // the bar would cover part of the last column.
    keyboardGlyphScroll_->setMinimumWidth(gridWidth + keyboardGlyphScroll_->verticalScrollBar()->sizeHint().width());
    // Lifts the limit set by an earlier call, so that the size hints below are not measured under
    // it.
    keyboardGlyphScroll_->setMaximumHeight(QWIDGETSIZE_MAX);
    const int others = keyboard_->sizeHint().height() - keyboardGlyphScroll_->sizeHint().height();
    const int room = keyboard_->screen()->availableGeometry().height() - others;
    // With 1000 pixels available and 400 taken by the other parts, the glyphs may use 600. With
    // 960 taken only 40 would remain, and the minimum of 68 applies.
    keyboardGlyphScroll_->setMaximumHeight(std::max(kGlyphButtonMinimum.height(), room));
}

namespace {

// Tells whether a key is still in one of the two lists, so that a button made before a refill
// cannot insert a glyph that is gone.
bool isPaletteKey(const Ui_EditorWindow& form, const QString& key)
{
    for (const QListWidget* list : {form.paletteList, form.libraryList}) {
        for (int row = 0; row < list->count(); ++row) {
            if (list->item(row)->data(Qt::UserRole).toString() == key) return true;
        }
    }
    return false;
}

bool isEditable(const QTableWidgetItem* item)
{
    return item && (item->flags() & Qt::ItemIsEditable);
}

}  // namespace

// The single entry point for every keyboard button; the action says how to read the value. Presses
// are ignored during a run, while the glyph tabs are disabled, or while a modal dialog is open.
// Unknown actions do nothing.
void Editor::keyboardKey(const QString& action, const QString& value)
{
    if (runSession_.snapshot().running || !form_->glyphTabs->isEnabled() || QApplication::activeModalWidget())
        return;
    if (action == QLatin1String("glyph")) {
        if (isPaletteKey(*form_, value)) insertGlyph(value);
    } else if (action == QLatin1String("apply")) {
        if (!selectedNodeId().isEmpty()) commitProperties();
    } else if (action == QLatin1String("key")) {
        // The only keypad key that inserts a snippet, and so works on expression rows only; the
        // others go to any editable value cell.
        if (value == QLatin1String("format"))
            insertExpressionSnippet(value);
        else
            typeKeypadKey(value);
    }
}

// Into the open cell editor of the current row, at its cursor, so that its
// text is not overwritten when it closes; else into the cell's text.
void Editor::typeKeypadKey(const QString& key)
{
    QTableWidget& table = *form_->propertyTable;
    const int row = table.currentRow();
    QTableWidgetItem* value = row >= 0 ? table.item(row, 1) : nullptr;
    if (!isEditable(value) || selectedNodeId().isEmpty()) return;
    CompletionLine* line = completionDelegate_->currentEditor();
    // The delegate keeps its last row number after the editor closes, so the row alone proves
    // nothing; the line must also exist, be visible and belong to the current row.
    if (line && line->isVisible() && completionDelegate_->currentRow() == row) {
        // BACK and CLEAR act on the line itself. Any other key is translated first, and one
        // without a translation leaves the text alone.
        if (key == QLatin1String("BACK"))
            line->backspace();
        else if (key == QLatin1String("CLEAR"))
            line->clear();
        else if (const std::optional<QString> inserted = keypadKeyInsertion(key))
            line->insert(*inserted);
        return;
    }
    // With no open editor, the new text is computed from the cell's whole text; no result means no
    // change, and setText is not called.
    if (const std::optional<QString> text = keypadKeyText(value->text(), key)) value->setText(*text);
}

// Puts the token's snippet at the cursor of the open editor, or at the end of the cell's text when
// none is open on this row. It checks for a run and a selected node itself, so it does not depend
// on the checks in keyboardKey().
void Editor::insertExpressionSnippet(const QString& token)
{
    if (runSession_.snapshot().running || selectedNodeId().isEmpty()) return;
    QTableWidget& table = *form_->propertyTable;
    const int row = table.currentRow();
    const QTableWidgetItem* label = row >= 0 ? table.item(row, 0) : nullptr;
    QTableWidgetItem* value = row >= 0 ? table.item(row, 1) : nullptr;
    // The label item carries the row key, which decides whether the row takes expressions. Having
    // no current row ends here too, because both items are then null.
    if (!label || !isEditable(value) || !isExpressionPropertyKey(propertyRowKey(label))) {
        statusBar()->showMessage(
            documentText(isEnglish(), "Seleziona una proprieta espressione", "Select an expression property"),
            kStatusMessageMs);
        return;
    }
    const QString snippet = expressionSnippet(token);
    CompletionLine* line = completionDelegate_->currentEditor();
    if (line && line->isVisible() && completionDelegate_->currentRow() == row)
        line->insert(snippet);
    else
        value->setText(value->text() + snippet);
}

}  // namespace vek
