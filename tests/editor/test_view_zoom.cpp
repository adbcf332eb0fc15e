// The source and palette zoom of the editor window: clamping, the stored
// levels, the scaled tree and palettes, and the listing's scroll position
// kept under the zoom anchor.
#include "editor/programview/glyph_listing.h"
#include "editor/window/editor.h"
#include "ui_editor_window.h"

#include <QApplication>
#include <QFile>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include "fresh_editor_state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace vek {
namespace {

// Each test drives a real Editor and reads a level back from several places: the editor's own
// getter, the widgets it scales, the stored settings and the status bar. The tests that need laid
// out geometry or key focus use shownEditor; the others build an Editor that is never shown.
class ViewZoomTest : public vek_test::FreshEditorState<> {
protected:
    static QSettings userSettings() { return QSettings(QStringLiteral("Lumora Varnesi"), QStringLiteral("VEK Editor")); }

    // Syncs before it returns, so the value is in permanent storage when the caller goes on to
    // construct an Editor.
    static void store(const QString& key, const QVariant& value)
    {
        QSettings settings = userSettings();
        settings.setValue(key, value);
        settings.sync();
    }

    // An absent key comes back as an invalid QVariant, which is how a test tells "nothing was
    // written" from a stored number.
    static QVariant stored(const QString& key)
    {
        QSettings settings = userSettings();
        settings.sync();
        return settings.value(key);
    }

    // The caller owns the window. The exposure check is EXPECT_TRUE because gtest's ASSERT macros
    // return without a value and so do not compile in a function that returns one.
    static std::unique_ptr<Editor> shownEditor()
    {
        auto editor = std::make_unique<Editor>();
        editor->resize(1000, 700);
        editor->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
        return editor;
    }

    // A main program of `count` comments, taller than any window.
    void openLongProgram(Editor& editor, int count)
    {
        // The text is assembled by hand: a comma goes before every statement but the first, and
        // the ids c0, c1 and so on stay unique within the program.
        QByteArray json = "{\"schema\":\"vek.ast\",\"version\":1,\"functions\":[],\"body\":[";
        for (int i = 0; i < count; ++i) {
            if (i > 0)
                json += ',';
            json += "{\"kind\":\"sys.comment\",\"id\":\"c" + QByteArray::number(i) + "\",\"text\":\"line " +
                    QByteArray::number(i) + "\"}";
        }
        json += "]}";
        const QString path = folder_.filePath(QStringLiteral("long.vek"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(json);
        // Closing flushes the buffered text, so openProgram finds the whole program on disk.
        file.close();
        editor.openProgram(path);
        settle();
    }

    // Lets the scroll area lay out the listing and the deferred corrections run.
    static void settle()
    {
        // One pass handles the events that are already queued, and their handlers may queue more,
        // so a single pass could return before a deferred correction has run.
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }

    // gtest builds a new fixture for each test, so each one gets its own folder, deleted with the
    // fixture.
    QTemporaryDir folder_;
};

QScrollBar& verticalBar(Editor& editor)
{
    return *editor.form().listingScroll->verticalScrollBar();
}

// The unzoomed listing point under a viewport point.
QPointF contentPointUnder(Editor& editor, QPoint anchor)
{
    // Bar value plus anchor is a position in zoomed pixels, and dividing by the scale undoes the
    // zoom. With the bar at 2000, anchor y 50 and zoom 100 the content y is 2050; at zoom 200 the
    // bar has to stand at 4050 to show the same point, since (4050 + 50) / 2 = 2050.
    QScrollArea& scroll = *editor.form().listingScroll;
    const double scale = editor.listing().zoom / 100.0;
    return {(scroll.horizontalScrollBar()->value() + anchor.x()) / scale,
            (verticalBar(editor).value() + anchor.y()) / scale};
}

TEST_F(ViewZoomTest, LevelsAreClampedToFiftyAndTwoHundredFifty)
{
    const auto editor = shownEditor();
    struct Case {
        int start;
        int requested;
        int expected;
    };
    // The cases cross each bound by a little (45, 255) and by a lot (-30, 400), land exactly on
    // the lower one (50), and pass a level inside the range (130) through unchanged.
    for (const Case& c : {Case{55, 45, 50}, Case{60, 50, 50}, Case{245, 255, 250}, Case{100, 400, 250},
                          Case{100, -30, 50}, Case{120, 130, 130}}) {
        // The start level differs from the expected one in every case, so the second call has a
        // real change to make even if the case before ended on the same level. The point {-1, -1}
        // stands for "no pointer".
        editor->setSourceZoom(c.start, {-1, -1});
        editor->setSourceZoom(c.requested, {-1, -1});
        EXPECT_EQ(editor->sourceZoom(), c.expected) << c.start << " -> " << c.requested;
        EXPECT_EQ(editor->listing().zoom, c.expected);
        // What is stored is the level after clamping, not the request: 400 is saved as 250.
        EXPECT_EQ(stored(QStringLiteral("ide/sourceZoom")).toInt(), c.expected);
        editor->setPaletteZoom(c.start);
        editor->setPaletteZoom(c.requested);
        EXPECT_EQ(editor->paletteZoom(), c.expected) << c.start << " -> " << c.requested;
        EXPECT_EQ(stored(QStringLiteral("ide/paletteZoom")).toInt(), c.expected);
    }
}

TEST_F(ViewZoomTest, ZoomOutFromFiftyFiveStopsAtFifty)
{
    const auto editor = shownEditor();
    editor->setSourceZoom(55, {-1, -1});
    // One step is 10 levels, so 55 would go to 45 and is held at 50. The second trigger starts on
    // the bound and has to stay there.
    editor->form().actionZoomOut->trigger();
    EXPECT_EQ(editor->sourceZoom(), 50);
    editor->form().actionZoomOut->trigger();
    EXPECT_EQ(editor->sourceZoom(), 50);
    editor->setPaletteZoom(55);
    editor->form().actionPaletteZoomOut->trigger();
    EXPECT_EQ(editor->paletteZoom(), 50);
}

// An unchanged source level is no change at all; the palette zoom stores and
// reports every request.
TEST_F(ViewZoomTest, AtTheTopSourceZoomIsSilentAndPaletteZoomReportsAgain)
{
    const auto editor = shownEditor();
    QStatusBar& status = *editor->statusBar();
    editor->setSourceZoom(250, {-1, -1});
    editor->setPaletteZoom(250);
    // Both keys are removed after the levels are set, so a key found later can only come from the
    // actions triggered below. The same holds for the status message, which is cleared next.
    userSettings().remove(QStringLiteral("ide/sourceZoom"));
    userSettings().remove(QStringLiteral("ide/paletteZoom"));
    status.clearMessage();

    editor->form().actionZoomIn->trigger();
    EXPECT_EQ(editor->sourceZoom(), 250);
    EXPECT_TRUE(status.currentMessage().isEmpty()) << status.currentMessage().toStdString();
    // The key is still absent, so the request at the bound did not even rewrite the same value.
    EXPECT_FALSE(stored(QStringLiteral("ide/sourceZoom")).isValid());

    editor->form().actionPaletteZoomIn->trigger();
    EXPECT_EQ(editor->paletteZoom(), 250);
    EXPECT_EQ(status.currentMessage(), QStringLiteral("Zoom palette: 250%"));
    EXPECT_EQ(stored(QStringLiteral("ide/paletteZoom")).toInt(), 250);

    // Going from 250 to 100 is a real change, so this time the source zoom does report. The
    // messages are Italian until actionEnglish is checked, and the switch takes effect on the next
    // report.
    editor->form().actionZoomReset->trigger();
    EXPECT_EQ(status.currentMessage(), QStringLiteral("Zoom sorgente: 100%"));
    editor->form().actionEnglish->setChecked(true);
    editor->form().actionZoomIn->trigger();
    EXPECT_EQ(status.currentMessage(), QStringLiteral("Source zoom: 110%"));
    editor->form().actionPaletteZoomReset->trigger();
    EXPECT_EQ(status.currentMessage(), QStringLiteral("Palette zoom: 100%"));
}

TEST_F(ViewZoomTest, StoredLevelsAreClampedAtStartUp)
{
    struct Case {
        QVariant stored;
        int expected;
    };
    // Text that is not a number ends at the lower bound 50, just as a stored 0 would, while a
    // missing key gives the default 100. The invalid QVariant stands for the missing key.
    for (const Case& c : {Case{400, 250}, Case{QStringLiteral("abc"), 50}, Case{130, 130}, Case{QVariant(), 100}}) {
        // Constructing an Editor leaves a stored palette level behind, so without clearing, the
        // last case would find the 130 of the case before it instead of no key.
        vek_test::clearEditorSettings();
        if (c.stored.isValid()) {
            store(QStringLiteral("ide/sourceZoom"), c.stored);
            store(QStringLiteral("ide/paletteZoom"), c.stored);
        }
        Editor editor;
        EXPECT_EQ(editor.sourceZoom(), c.expected) << c.stored.toString().toStdString();
        EXPECT_EQ(editor.listing().zoom, c.expected);
        EXPECT_EQ(editor.paletteZoom(), c.expected);
        // The clamped level is written back during construction: 400 becomes 250, and with no key
        // at all 100 appears.
        EXPECT_EQ(stored(QStringLiteral("ide/paletteZoom")).toInt(), c.expected);
    }
}

TEST_F(ViewZoomTest, LevelsChangedInOneEditorAreRestoredInTheNext)
{
    {
        // The inner scope destroys the first editor before the second is built, so only the
        // settings can carry the levels over.
        Editor editor;
        editor.setSourceZoom(130, {-1, -1});
        editor.setPaletteZoom(80);
    }
    Editor editor;
    EXPECT_EQ(editor.sourceZoom(), 130);
    EXPECT_EQ(editor.listing().zoom, 130);
    // The unzoomed tree icon is 30 pixels, and 30 * 130 / 100 = 39.
    EXPECT_EQ(editor.form().programTree->iconSize(), QSize(39, 39));
    EXPECT_EQ(editor.paletteZoom(), 80);
    // The unzoomed palette icon is 26 pixels; 26 * 80 / 100 = 20.8, rounded to 21.
    EXPECT_EQ(editor.form().paletteList->iconSize(), QSize(21, 21));
}

TEST_F(ViewZoomTest, SourceZoomScalesTreeIconsIndentationAndFont)
{
    Editor editor;
    QTreeWidget& tree = *editor.form().programTree;
    EXPECT_EQ(tree.iconSize(), QSize(30, 30));
    EXPECT_EQ(tree.indentation(), 20);
    EXPECT_DOUBLE_EQ(tree.font().pointSizeF(), 12.0);

    editor.setSourceZoom(150, {-1, -1});
    EXPECT_EQ(tree.iconSize(), QSize(45, 45));
    EXPECT_EQ(tree.indentation(), 30);
    EXPECT_DOUBLE_EQ(tree.font().pointSizeF(), 18.0);
    // Qt holds letter spacing as a fixed-point number in 64ths, so 0.975 may be read back as 62/64
    // = 0.96875; hence a tolerance instead of an exact comparison.
    EXPECT_NEAR(tree.font().letterSpacing(), 0.975, 0.01);

    // The proportional font is the application font, scaled the same way.
    editor.form().actionFixedCode->setChecked(false);
    EXPECT_EQ(tree.font().family(), QApplication::font().family());
    EXPECT_DOUBLE_EQ(tree.font().pointSizeF(), QApplication::font().pointSizeF() * 1.5);
    EXPECT_EQ(tree.iconSize(), QSize(45, 45));
}

TEST_F(ViewZoomTest, PaletteZoomScalesFromTheUnzoomedFont)
{
    const QFont applicationFont = QApplication::font();
    QFont nine = applicationFont;
    nine.setPointSize(9);
    // The font is set before the editor is built, so the expected sizes do not depend on the
    // desktop's font. The application outlives this test, so the old font has to be put back at
    // the end; the checks are all EXPECT, which lets a failing run reach that line.
    QApplication::setFont(nine);
    {
        Editor editor;
        const auto& form = editor.form();
        for (QListWidget* list : {form.paletteList, form.libraryList, form.operatorsList})
            EXPECT_DOUBLE_EQ(list->font().pointSizeF(), 9.0);
        editor.setPaletteZoom(50);
        for (QListWidget* list : {form.paletteList, form.libraryList, form.operatorsList}) {
            EXPECT_EQ(list->iconSize(), QSize(13, 13));
            EXPECT_DOUBLE_EQ(list->font().pointSizeF(), 4.5);
        }
        // Steps through odd levels never compound rounding.
        for (int level : {70, 130, 60, 100})
            editor.setPaletteZoom(level);
        // Each level is worked out from the unzoomed size. Level 60 gives 26 * 0.6 = 15.6, drawn
        // as 16; scaling that 16 back by 100 / 60 would give 27 instead of 26.
        EXPECT_DOUBLE_EQ(form.paletteList->font().pointSizeF(), 9.0);
        EXPECT_EQ(form.paletteList->iconSize(), QSize(26, 26));
        // The source zoom leaves the palettes alone.
        editor.setSourceZoom(200, {-1, -1});
        EXPECT_DOUBLE_EQ(form.paletteList->font().pointSizeF(), 9.0);
    }
    QApplication::setFont(applicationFont);
}

TEST_F(ViewZoomTest, ZoomKeepsTheStatementUnderTheAnchorInPlace)
{
    const auto editor = shownEditor();
    openLongProgram(*editor, 300);
    const QRect viewport = editor->form().listingScroll->viewport()->rect();
    // The listing has to be much taller than the viewport, because setValue clamps to the bar's
    // maximum and a short program would leave nothing to scroll.
    ASSERT_GT(verticalBar(*editor).maximum(), 1000);

    struct Case {
        const char* name;
        QPoint anchor;  // none: keyboard zoom, anchored at the centre
        int zoom;
    };
    for (const Case& c : {Case{"pointer, in", {60, 50}, 200}, Case{"pointer, out", {60, 50}, 70},
                          Case{"centre, in", {-1, -1}, 250}, Case{"centre, out", {-1, -1}, 50}}) {
        // Every case starts from level 100 and is settled before the bar is placed, so a pending
        // correction from the case before cannot move it afterwards.
        editor->setSourceZoom(100, {-1, -1});
        settle();
        verticalBar(*editor).setValue(2000);
        const QPoint anchor = c.anchor.x() < 0 ? viewport.center() : c.anchor;
        const QPointF before = contentPointUnder(*editor, anchor);
        QTreeWidgetItem* item = editor->listing().itemAtPoint(before.toPoint());
        ASSERT_NE(item, nullptr) << c.name;

        // The case's own anchor is passed, not the resolved one: for {-1, -1} the editor has to
        // choose the centre itself, and the test only computes where that should be.
        editor->setSourceZoom(c.zoom, c.anchor);
        settle();
        const QPointF after = contentPointUnder(*editor, anchor);
        // The bar holds whole pixels, so rounding can be off by half a pixel, which at zoom 50 is
        // one unit of content.
        EXPECT_NEAR(after.y(), before.y(), 1.0) << c.name;
        EXPECT_EQ(editor->listing().itemAtPoint(after.toPoint()), item) << c.name;
    }
}

// The first correction would scroll to its own target after the second
// zoom: the view must never jump there.
TEST_F(ViewZoomTest, OnlyTheLastOfTwoQuickZoomsCorrectsTheScrollPosition)
{
    const auto editor = shownEditor();
    openLongProgram(*editor, 300);
    QScrollBar& bar = verticalBar(*editor);
    bar.setValue(bar.maximum());
    const QPoint anchor(60, 50);
    // The division is by the percentage, not by the scale, so the value is in hundredths and is
    // multiplied by the new percentage below. If the bar stood at 4000, this would be 4050 / 100 =
    // 40.5 and the first target 200 * 40.5 - 50 = 8050.
    const double firstContentY = (bar.value() + anchor.y()) / 100.0;
    const int firstTarget = static_cast<int>(std::lround(200 * firstContentY - anchor.y()));

    editor->setSourceZoom(200, anchor);
    // The bar is read again after the first zoom, so the second target starts from wherever the
    // view is at that moment. If it were still at 4000, 4050 / 200 = 20.25 gives 220 * 20.25 - 50
    // = 4405.
    const double secondContentY = (bar.value() + anchor.y()) / 200.0;
    const int secondTarget = static_cast<int>(std::lround(220 * secondContentY - anchor.y()));
    editor->setSourceZoom(220, anchor);
    // The spy is attached after both zooms, so it records only the moves made while the deferred
    // work runs.
    QSignalSpy moves(&bar, &QScrollBar::valueChanged);
    settle();

    for (const QList<QVariant>& move : moves)
        EXPECT_NE(move.at(0).toInt(), firstTarget);
    EXPECT_EQ(bar.value(), secondTarget);
}

TEST_F(ViewZoomTest, ZoomKeysWorkOnTheirViews)
{
    const auto editor = shownEditor();
    auto& form = editor->form();
    form.actionView->setChecked(true);
    QTreeWidget* tree = form.programTree;
    tree->setFocus();
    // Ctrl with the equals key zooms in just like Ctrl with plus, which is tried on the listing
    // below.
    QTest::keyClick(tree, Qt::Key_Equal, Qt::ControlModifier);
    EXPECT_EQ(editor->sourceZoom(), 110);
    QTest::keyClick(tree, Qt::Key_Minus, Qt::ControlModifier);
    QTest::keyClick(tree, Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(editor->sourceZoom(), 90);

    form.actionView->setChecked(false);
    editor->listing().setFocus();
    QTest::keyClick(&editor->listing(), Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_EQ(editor->sourceZoom(), 100);
    // The step up to 110 comes first so that the reset to 100 is a visible change.
    QTest::keyClick(&editor->listing(), Qt::Key_Plus, Qt::ControlModifier);
    QTest::keyClick(&editor->listing(), Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(editor->sourceZoom(), 100);

    form.glyphTabs->setCurrentIndex(0);
    form.paletteList->setFocus();
    QTest::keyClick(form.paletteList, Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(editor->paletteZoom(), 90);
    // The source level has not moved, so the same key combination acted only on the view that has
    // the focus.
    EXPECT_EQ(editor->sourceZoom(), 100);
    QTest::keyClick(form.paletteList, Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(editor->paletteZoom(), 100);
}

}  // namespace
}  // namespace vek
