// The Glyph Color Settings dialog on its own (controls, delayed preview,
// defaults, custom colour) and in the editor (refusal while running, OK,
// Cancel, the views' colours).
#include "editor/programview/glyph_listing.h"
#include "editor/window/glyph_color_dialog.h"
#include "editor_test_support.h"
#include "glyphregistry/glyph_color_settings.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

namespace {

using vek::GlyphColorDialog;
using vek::GlyphColorSettings;

// Drives the colour dialog first alone, with its previews counted, and then through the editor's
// menu action. The tests of the dialog alone change controls and run the event loop for this many
// milliseconds, which must stay longer than the dialog's preview delay. The editor tests script
// the modal dialog with a callback that edits the controls and returns Accepted or Rejected, then
// compare the global settings, the stored values and the palettes of the glyph views. Those
// settings outlive an editor, so the fixture resets them after each test.
constexpr int kPastPreviewMillis = 400;

// Sets just these two fields; the others keep the defaults of GlyphColorSettings.
GlyphColorSettings colors(int mode, const QString& background)
{
    GlyphColorSettings settings;
    settings.mode = mode;
    settings.background = background;
    return settings;
}

// A dialog whose previews are counted and whose colour chooser answers
// dialogs.colorAnswer.
struct CountedDialog {
    // The callback captures this, so the object must stay where it was built. The counters are
    // initialised after the dialog, so a preview during construction would be lost from the count.
    explicit CountedDialog(const GlyphColorSettings& start, bool english = true)
        : dialog(start, english, dialogs, [this](GlyphColorDialog& shown) {
              ++previews;
              previewed = shown.chosenSettings();
          })
    {
    }
    // Declared before the dialog because members are built in this order and the dialog's
    // constructor is handed this object.
    vek_test::RecordingDialogs dialogs;
    GlyphColorDialog dialog;
    int previews = 0;
    GlyphColorSettings previewed;
};

// Doubles are compared with a small tolerance, since some values pass through a percent scale on
// their way into the controls and back.
void expectSameSettings(const GlyphColorSettings& actual, const GlyphColorSettings& expected)
{
    EXPECT_EQ(actual.mode, expected.mode);
    EXPECT_DOUBLE_EQ(actual.amount, expected.amount);
    EXPECT_DOUBLE_EQ(actual.gamma, expected.gamma);
    EXPECT_DOUBLE_EQ(actual.chroma, expected.chroma);
    EXPECT_DOUBLE_EQ(actual.minimumContrast, expected.minimumContrast);
    EXPECT_EQ(actual.background, expected.background);
}

TEST(GlyphColorDialogControls, StartAtTheSettingsAndReadBackTheSame)
{
    // Presets are matched by their exact text: "black" is a valid colour name but not the string
    // "#000000", so it lands on Custom. For a preset the custom colour stays at #101116. Chroma is
    // enabled in mode 2 alone.
    const struct {
        GlyphColorSettings start;
        const char* backgroundItem;
        const char* customColor;
        bool chromaEnabled;
    } cases[] = {
        {colors(0, ""), "IDE theme", "#101116", false},
        {colors(1, "#000000"), "Black", "#101116", false},
        {colors(2, "#070b14"), "Deep dark", "#101116", true},
        {colors(2, "#123456"), "Custom...", "#123456", true},
        {colors(1, "black"), "Custom...", "black", false},
    };
    // Copied by value, as the loop fills in the numbers below.
    for (auto c : cases) {
        // Amount and chroma appear in percent, so 0.3 shows as 30 and 1.1 as 110, while gamma and
        // minimum contrast appear unscaled.
        c.start.amount = 0.3;
        c.start.gamma = 2.2;
        c.start.chroma = 1.1;
        c.start.minimumContrast = 4.25;
        CountedDialog counted(c.start);
        GlyphColorDialog& dialog = counted.dialog;
        const std::string at = c.start.background.toStdString();
        EXPECT_EQ(dialog.modeBox().currentIndex(), c.start.mode) << at;
        EXPECT_DOUBLE_EQ(dialog.amountBox().value(), 30) << at;
        EXPECT_DOUBLE_EQ(dialog.chromaBox().value(), 110) << at;
        EXPECT_EQ(dialog.backgroundBox().currentText(), c.backgroundItem) << at;
        EXPECT_EQ(dialog.customColor(), c.customColor) << at;
        EXPECT_EQ(dialog.chromaBox().isEnabled(), c.chromaEnabled) << at;
        expectSameSettings(dialog.chosenSettings(), c.start);
        EXPECT_FALSE(dialog.previewTimer().isActive()) << "building the dialog is no change";
    }
}

TEST(GlyphColorDialogControls, RangesStepsAndTextsInBothLanguages)
{
    CountedDialog english(GlyphColorSettings{});
    GlyphColorDialog& dialog = english.dialog;
    EXPECT_EQ(dialog.windowTitle(), "Glyph Color Settings");
    EXPECT_EQ(dialog.size(), QSize(460, 300));
    EXPECT_EQ(dialog.modeBox().itemText(0), "Original (previous IDE)");
    EXPECT_EQ(dialog.chooseColorButton().text(), "Choose color...");
    EXPECT_TRUE(dialog.noteLabel().wordWrap());
    EXPECT_TRUE(dialog.noteLabel().text().startsWith("Live preview. Fixed 24 px design reference"));
    EXPECT_TRUE(dialog.buttons().button(QDialogButtonBox::RestoreDefaults));
    // The limits are in the units of the controls: 50 to 150 for chroma means a stored factor of
    // 0.5 to 1.5. Two decimals are enough for the 0.25 step of the minimum contrast.
    const struct {
        QDoubleSpinBox* box;
        double minimum, maximum, step;
    } boxes[] = {
        {&dialog.amountBox(), 0, 100, 5},
        {&dialog.gammaBox(), 0.5, 3, 0.1},
        {&dialog.chromaBox(), 50, 150, 5},
        {&dialog.minimumBox(), 3, 7, 0.25},
    };
    for (const auto& b : boxes) {
        EXPECT_DOUBLE_EQ(b.box->minimum(), b.minimum);
        EXPECT_DOUBLE_EQ(b.box->maximum(), b.maximum);
        EXPECT_DOUBLE_EQ(b.box->singleStep(), b.step);
        EXPECT_EQ(b.box->decimals(), 2);
    }

    // False as the second argument selects the Italian texts.
    CountedDialog italian(GlyphColorSettings{}, false);
    EXPECT_EQ(italian.dialog.windowTitle(), "Colore geroglifici");
    EXPECT_EQ(italian.dialog.modeBox().itemText(0), "Originale (IDE precedente)");
    EXPECT_EQ(italian.dialog.backgroundBox().itemText(3), "Personalizzato...");
    EXPECT_TRUE(italian.dialog.noteLabel().text().startsWith("Anteprima live."));
}

TEST(GlyphColorDialogPreview, QuickChangesGiveOnePreviewOfTheLastValues)
{
    CountedDialog counted(GlyphColorSettings{});
    GlyphColorDialog& dialog = counted.dialog;
    // The four changes happen without returning to the event loop, so the timer can't fire between
    // them and they must merge into one preview.
    dialog.modeBox().setCurrentIndex(2);
    dialog.amountBox().setValue(40);
    dialog.gammaBox().setValue(2.5);
    dialog.minimumBox().setValue(5);
    EXPECT_EQ(counted.previews, 0) << "the preview waits for the timer";
    // Runs the event loop, without which the timer would never fire.
    QTest::qWait(kPastPreviewMillis);
    EXPECT_EQ(counted.previews, 1);
    EXPECT_EQ(counted.previewed.mode, 2);
    EXPECT_DOUBLE_EQ(counted.previewed.amount, 0.4);
    EXPECT_DOUBLE_EQ(counted.previewed.gamma, 2.5);
    EXPECT_DOUBLE_EQ(counted.previewed.minimumContrast, 5);
}

TEST(GlyphColorDialogPreview, RestoreDefaultsSetsTheControlsAndPreviews)
{
    // Gamma 3, chroma 0.5 and contrast 7 lie exactly on the ends of the control ranges, so they
    // are accepted unclamped.
    GlyphColorSettings start = colors(2, "#123456");
    start.amount = 0.1;
    start.gamma = 3;
    start.chroma = 0.5;
    start.minimumContrast = 7;
    CountedDialog counted(start);
    counted.dialog.buttons().button(QDialogButtonBox::RestoreDefaults)->click();
    expectSameSettings(counted.dialog.chosenSettings(), GlyphColorSettings{});
    EXPECT_EQ(counted.dialog.backgroundBox().currentText(), "IDE theme");
    // Resetting changes several controls at once, and still a single preview may follow.
    QTest::qWait(kPastPreviewMillis);
    EXPECT_EQ(counted.previews, 1);
}

TEST(GlyphColorDialogPreview, ChosenColourBecomesTheCustomBackground)
{
    CountedDialog counted(colors(1, "#000000"));
    GlyphColorDialog& dialog = counted.dialog;

    // colorAnswer has not been set yet, which stands for a cancelled chooser.
    dialog.chooseColorButton().click();
    EXPECT_EQ(counted.dialogs.colorsAsked.back(), QColor("#101116")) << "the chooser starts at the custom colour";
    EXPECT_EQ(dialog.backgroundBox().currentText(), "Black") << "a cancelled choice changes nothing";
    EXPECT_FALSE(dialog.previewTimer().isActive());

    // A valid answer does two things: it switches the background from Black to Custom and becomes
    // the stored text, written as lower case hex.
    counted.dialogs.colorAnswer = QColor(0xab, 0xcd, 0xef);
    dialog.chooseColorButton().click();
    EXPECT_EQ(dialog.backgroundBox().currentText(), "Custom...");
    EXPECT_EQ(dialog.chosenSettings().background, "#abcdef");
    QTest::qWait(kPastPreviewMillis);
    EXPECT_EQ(counted.previews, 1);
    EXPECT_EQ(counted.previewed.background, "#abcdef");
}

// A small program whose declaration has the id "d", by which the icon test finds its tree item.
const char* const kTwoStatements = R"({"schema":"vek.ast","version":1,"functions":[],"body":[
    {"kind":"declare","id":"d","name":"n","type":"int64","init":{"kind":"literal","id":"d-i","type":"int64","value":"0"}},
    {"kind":"flow.while","id":"w","condition":{"kind":"var","id":"w-c","name":"n"},"body":[{"kind":"flow.break","id":"b"}]}]})";

class GlyphColorCommand : public vek_test::RecordedEditorTest {
protected:
    void TearDown() override
    {
        RecordedEditorTest::TearDown();
        // The settings are one object shared by the whole process; left changed, they would colour
        // the editor of the next test.
        vek::glyphColorSettings() = GlyphColorSettings{};
    }

    // The glyph views, in the order the colours are applied to them.
    QList<QWidget*> views()
    {
        Ui_EditorWindow& form = editor->form();
        return {&editor->listing(), form.programTree, form.paletteList, form.libraryList, form.operatorsList};
    }

    void expectViewBase(const QColor& base, const char* when)
    {
        // The message carries the step and the widget class, since one failing view among five
        // would otherwise be hard to tell.
        for (QWidget* view : views())
            EXPECT_EQ(view->palette().color(QPalette::Base), base) << when << " " << view->metaObject()->className();
    }

    QVariant stored(const char* key)
    {
        // Opens the store anew for each read. A key that was never written gives an invalid
        // QVariant, which the Cancel test relies on.
        return QSettings(QStringLiteral("Lumora Varnesi"), QStringLiteral("VEK Editor")).value(key);
    }
};

TEST_F(GlyphColorCommand, RefusedWhileAProgramRuns)
{
    // The run must still be waiting when the action is triggered. The refusal comes before the
    // dialog is opened, hence no dialog run and one box.
    vek_test::startWaitingRun(*editor);
    editor->form().actionGlyphColors->trigger();
    EXPECT_EQ(dialogs->dialogsRun, 0);
    ASSERT_EQ(dialogs->boxes.size(), 1u);
    EXPECT_EQ(dialogs->boxes[0], (vek_test::Box{"VEK", "Stop the program before changing colors."}));
}

// OK applies the last edits at once, even before the preview timer fired,
// and saves all six values; the background colours the views only in the
// adaptive modes.
TEST_F(GlyphColorCommand, OkAppliesAndSavesTheSixValues)
{
    // Taken before the first dialog, while no adaptive background has been applied.
    const QColor plainBase = QApplication::palette().color(QPalette::Base);
    // The order matters: mode 1 colours the views first, so ending on mode 0 proves that Original
    // puts the application palette back.
    for (const int mode : {1, 0}) {
        // Called in place of the user while the dialog is open. It returns without running the
        // event loop, so the preview timer has no chance to fire and OK itself must apply the
        // edits.
        dialogs->dialogAnswer = [mode](QDialog& shown) {
            auto& dialog = dynamic_cast<GlyphColorDialog&>(shown);
            dialog.modeBox().setCurrentIndex(mode);
            dialog.amountBox().setValue(40);
            dialog.gammaBox().setValue(2);
            dialog.chromaBox().setValue(130);
            dialog.minimumBox().setValue(4.5);
            // Item 2 is Black. It is saved as #000000 in mode 0 too, although the views ignore it
            // there.
            dialog.backgroundBox().setCurrentIndex(2);
            return QDialog::Accepted;
        };
        editor->form().actionGlyphColors->trigger();
        EXPECT_EQ(vek::glyphColorSettings().mode, mode);
        EXPECT_EQ(vek::glyphColorSettings().background, "#000000");
        EXPECT_EQ(stored(vek::kGlyphColorModeKey).toInt(), mode);
        // Stored as a factor, not as shown: 40 becomes 0.4, and likewise 130 for chroma becomes
        // 1.3.
        EXPECT_DOUBLE_EQ(stored(vek::kGlyphColorAmountKey).toDouble(), 0.4);
        EXPECT_DOUBLE_EQ(stored(vek::kGlyphColorGammaKey).toDouble(), 2);
        EXPECT_DOUBLE_EQ(stored(vek::kGlyphColorChromaKey).toDouble(), 1.3);
        EXPECT_DOUBLE_EQ(stored(vek::kGlyphColorMinimumKey).toDouble(), 4.5);
        EXPECT_EQ(stored(vek::kGlyphColorBackgroundKey).toString(), "#000000");
    }
    expectViewBase(plainBase, "Original keeps the application palette");

    // Changes the mode alone. The dialog opens with the settings accepted before, so the Black
    // background is still chosen and now takes effect.
    dialogs->dialogAnswer = [](QDialog& shown) {
        dynamic_cast<GlyphColorDialog&>(shown).modeBox().setCurrentIndex(1);
        return QDialog::Accepted;
    };
    editor->form().actionGlyphColors->trigger();
    expectViewBase(Qt::black, "Adaptive C on Black");
    EXPECT_EQ(editor->form().programTree->palette().color(QPalette::Text), QColor(Qt::white));
}

TEST_F(GlyphColorCommand, CancelAfterPreviewsRestoresTheSettingsAndTheViews)
{
    GlyphColorSettings opened = colors(2, "#ffffff");
    opened.gamma = 2.5;
    // Assigned directly and never saved, so the store stays empty and the last check can tell
    // whether Cancel wrote anything.
    vek::glyphColorSettings() = opened;
    // Assigning the settings doesn't touch the views; this call brings them in line.
    editor->applyGlyphColors();
    expectViewBase(Qt::white, "before the dialog");
    EXPECT_EQ(editor->form().programTree->palette().color(QPalette::Text), QColor(Qt::black));

    bool previewed = false;
    dialogs->dialogAnswer = [&](QDialog& shown) {
        auto& dialog = dynamic_cast<GlyphColorDialog&>(shown);
        dialog.modeBox().setCurrentIndex(1);
        dialog.gammaBox().setValue(1);
        dialog.backgroundBox().setCurrentIndex(2);
        // Lets the delayed preview happen while the dialog is still open.
        QTest::qWait(kPastPreviewMillis);
        // Must be read in here: once Rejected is returned, both the settings and the tree go back
        // to their old state. The result is carried out through the captured flag.
        previewed = vek::glyphColorSettings().background == "#000000" &&
                    editor->form().programTree->palette().color(QPalette::Base) == QColor(Qt::black);
        return QDialog::Rejected;
    };
    editor->form().actionGlyphColors->trigger();
    EXPECT_TRUE(previewed) << "the preview is live while the dialog is open";
    expectSameSettings(vek::glyphColorSettings(), opened);
    expectViewBase(Qt::white, "after Cancel");
    EXPECT_FALSE(stored(vek::kGlyphColorModeKey).isValid()) << "Cancel saves nothing";
}

TEST_F(GlyphColorCommand, StoredAdaptiveBackgroundColoursTheViewsFromTheStart)
{
    {
        // The scope closes the store, which writes its values out, before the second editor is
        // built.
        QSettings settings(QStringLiteral("Lumora Varnesi"), QStringLiteral("VEK Editor"));
        settings.setValue(vek::kGlyphColorModeKey, 2);
        settings.setValue(vek::kGlyphColorBackgroundKey, "#000000");
    }
    // The fixture's editor already exists and started without these values, so a new one is needed
    // to see them loaded.
    vek::Editor started(std::make_unique<vek_test::RecordingDialogs>());
    EXPECT_EQ(started.form().programTree->palette().color(QPalette::Base), QColor(Qt::black));
    EXPECT_EQ(started.form().paletteList->palette().color(QPalette::Text), QColor(Qt::white));
}

// Both commands change the glyphs and apply the colours afterwards.
TEST_F(GlyphColorCommand, ReviewedGlyphsAndLibraryManagerApplyTheColours)
{
    // The first command is tried on black and the second on white, so the second can't pass on
    // colours left by the first.
    QAction* const commands[] = {editor->form().actionQovReviewed, editor->form().actionLibraryManager};
    QColor background = Qt::black;
    for (QAction* command : commands) {
        // Deliberately not applied here: the command that follows has to bring the colours to the
        // views.
        vek::glyphColorSettings() = colors(1, background.name());
        command->trigger();
        // The temporary byte array lives until the end of this statement, so the pointer stays
        // valid during the call.
        expectViewBase(background, command->objectName().toLatin1().constData());
        background = Qt::white;
    }
}

// The document view moves into the page of each tab it shows.
TEST_F(GlyphColorCommand, ColoursSurviveTabSwitches)
{
    vek::glyphColorSettings() = colors(1, "#ffffff");
    editor->applyGlyphColors();
    // The document view is moved to another page here, which must not cost it its palette.
    editor->documents().newDocument();
    expectViewBase(Qt::white, "in a new tab");
    editor->form().actionNextDocument->trigger();
    expectViewBase(Qt::white, "back in the first tab");
}

TEST_F(GlyphColorCommand, ApplyingGivesTreeItemsTheNewIconsAndTips)
{
    showProgram(kTwoStatements);
    QTreeWidgetItem* declaration = vek_test::treeItem(*editor, "d");
    ASSERT_TRUE(declaration);
    // The cache key identifies an icon's content, so a different key later means a different
    // picture.
    const qint64 before = declaration->icon(0).cacheKey();
    vek::glyphColorSettings() = colors(2, "#000000");
    editor->applyGlyphColors();
    // Looked up again instead of reusing the pointer, so the test also holds if applying rebuilds
    // the items.
    declaration = vek_test::treeItem(*editor, "d");
    const QString key = vek::itemRoleText(declaration, vek::GlyphKeyRole);
    ASSERT_FALSE(key.isEmpty());
    EXPECT_NE(declaration->icon(0).cacheKey(), before);
    // An equal key shows that the item carries the very icon held in the editor's map, not another
    // one drawn for it.
    EXPECT_EQ(declaration->icon(0).cacheKey(), editor->glyphMaps().icons.value(key).cacheKey());
    const QString card = editor->glyphMaps().tips.value(key);
    ASSERT_FALSE(card.isEmpty());
    // The tip is the glyph's card followed by the item's own text, escaped because the tip is HTML
    // and program text may contain characters such as <.
    EXPECT_EQ(declaration->toolTip(0), card + "<p>" + declaration->text(0).toHtmlEscaped() + "</p>");
}

}  // namespace
