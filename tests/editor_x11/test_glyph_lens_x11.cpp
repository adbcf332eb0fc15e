// The glyph lens with the real cursor on an X display: the right button and
// F8 over the palettes and the listing, the context menu after a right-button
// lens, the console and popups.
#include "editor/editor_test_support.h"

#include "console/smart_console.h"
#include "editor/programview/glyph_listing.h"
#include "editor/window/glyph_lens.h"
#include "glyphregistry/glyph_lens_text.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QScreen>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTimer>

namespace {

using vek::Editor;
using vek::GlyphLens;

// Palette items keep their data under this role: a glyph key, or in the Operators list a token
// that glyphKey has to translate.
constexpr int kPaletteKeyRole = Qt::UserRole;

// Counts the events of one type that reach an object.
class EventCounter : public QObject {
public:
    // Qt runs filters installed on the application before those on an object, so an event consumed
    // at application level never reaches the counter. That is how the tests see that a context
    // menu was swallowed.
    EventCounter(QObject* target, QEvent::Type type) : type_(type) { target->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Key presses are counted for F8 alone; events of the other types are counted without a
        // further condition.
        if (event->type() == type_ && (type_ != QEvent::KeyPress ||
                                       static_cast<QKeyEvent*>(event)->key() == Qt::Key_F8))
            ++count;
        // Returning false passes the event on, so counting does not change what the target
        // receives.
        return false;
    }
    int count = 0;

private:
    QEvent::Type type_;
};

// Tests run against an active window on the real display. They place the cursor first, then send a
// key or button event, and read the result from the lens: isActive, its popup and shownGlyph.
class GlyphLensOnX11 : public vek_test::FreshEditorState<> {
protected:
    void SetUp() override
    {
        FreshEditorState::SetUp();
        // The language is stored before the editor is constructed, because the tests compare
        // English lens texts such as "Release right mouse button or F8".
        QSettings(QStringLiteral("Lumora Varnesi"), QStringLiteral("VEK Editor")).setValue("english", true);
        editor_ = std::make_unique<Editor>(std::make_unique<vek_test::RecordingDialogs>());
        editor_->setGeometry(QGuiApplication::primaryScreen()->availableGeometry().adjusted(40, 40, -300, -200));
        editor_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(editor_.get()));
        editor_->activateWindow();
        // Key focus needs an active window, and a deactivated application closes the lens. A fatal
        // failure here makes gtest skip the test body.
        ASSERT_TRUE(QTest::qWaitForWindowActive(editor_.get()));
    }
    void TearDown() override
    {
        // The editor goes first, so it no longer exists when the base fixture tears down its own
        // state.
        editor_.reset();
        FreshEditorState::TearDown();
    }

    GlyphLens& lens() { return editor_->glyphLens(); }

    // The cursor at a global point, with the window system told.
    static void moveCursor(QPoint global)
    {
        QCursor::setPos(global);
        // The X server moves the cursor asynchronously, so the position is polled until it
        // matches. The tests depend on this because a key event carries no position: F8 can act
        // only on where the cursor really is.
        QTRY_COMPARE(QCursor::pos(), global);
    }
    void pressRight(QPoint global)
    {
        moveCursor(global);
        // The event goes to the native window and not straight to a list, so Qt finds the widget
        // under the point and also makes the context menu event of a right click itself. The
        // position must therefore be relative to the editor.
        QTest::mousePress(editor_->windowHandle(), Qt::RightButton, {}, editor_->mapFromGlobal(global));
    }
    void releaseRight(QPoint global)
    {
        QTest::mouseRelease(editor_->windowHandle(), Qt::RightButton, {}, editor_->mapFromGlobal(global));
        QApplication::processEvents();
    }
    void sendF8(QEvent::Type type, bool autoRepeat = false)
    {
        // The window system delivers keys to the focus widget, and this does the same; with
        // nothing focused the editor window receives the key.
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : editor_.get();
        QKeyEvent event(type, Qt::Key_F8, Qt::NoModifier, QString(), autoRepeat);
        QApplication::sendEvent(target, &event);
    }

    // The glyph key of a palette item: the Operators list holds tokens.
    QString glyphKey(QListWidget& list, QListWidgetItem* item)
    {
        // The operator token "=" becomes "logic.eq" and "format" becomes "expr.format"; data from
        // the other lists is already a glyph key.
        const QString data = item->data(kPaletteKeyRole).toString();
        return &list == editor_->form().operatorsList ? vek::operatorTokenGlyphKey(data) : data;
    }
    // The first palette item with a glyph the lens can show (with the data
    // `data` when given), made visible.
    QListWidgetItem* showableItem(QListWidget& list, const QString& data = QString())
    {
        // The list's page must be the current tab, or the item would have no visible rectangle to
        // point at.
        editor_->form().glyphTabs->setCurrentWidget(list.parentWidget());
        for (int row = 0; row < list.count(); ++row) {
            QListWidgetItem* item = list.item(row);
            // With empty `data` every item qualifies and the first one the lens can show wins.
            if (!data.isEmpty() && item->data(kPaletteKeyRole).toString() != data) continue;
            if (lens().canShow(glyphKey(list, item))) {
                list.scrollToItem(item);
                return item;
            }
        }
        // ADD_FAILURE records the failure but does not leave the function, so callers also have to
        // check for the null pointer.
        ADD_FAILURE() << "no showable item in " << list.objectName().toStdString();
        return nullptr;
    }
    // A point on the item's text, right of its picture, and one on the picture.
    QPoint textPoint(QListWidget& list, QListWidgetItem* item)
    {
        // With the unzoomed 26 pixel icons the point lies 26 + 12 = 38 pixels into the row, past
        // the picture.
        const QRect rect = list.visualItemRect(item);
        return list.viewport()->mapToGlobal(QPoint(rect.left() + list.iconSize().width() + 12, rect.center().y()));
    }
    // The pointer on the text of the palette list's first glyph the lens can
    // show; false when there is none.
    bool pointAtShowablePaletteText()
    {
        QListWidget& list = *editor_->form().paletteList;
        QListWidgetItem* item = showableItem(list);
        if (!item) return false;
        moveCursor(textPoint(list, item));
        return true;
    }
    QPoint iconPoint(QListWidget& list, QListWidgetItem* item)
    {
        // Half the icon width plus 4 pixels: 17 pixels into the row for a 26 pixel icon, well
        // inside the picture.
        const QRect rect = list.visualItemRect(item);
        return list.viewport()->mapToGlobal(QPoint(rect.left() + 4 + list.iconSize().width() / 2, rect.center().y()));
    }

    // A document with a canvas and one line statement.
    void openLineProgram()
    {
        // The folder is deleted when this function returns, so the file exists only while
        // openProgram runs.
        QTemporaryDir folder;
        const QString path = folder.filePath("line.vek");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The line runs from (1, 2) to (3, 4) with intensity 200. Its statement id "l" is what the
        // tree test looks up, and its kind "draw.line" is what the listing test searches for.
        file.write(R"({"schema":"vek.ast","version":1,"functions":[],"body":[
            {"kind":"declare","id":"c","name":"canvas","type":"int64[][]","init":{"kind":"fill","id":"c-f","type":"int64[][]",
             "dims":[{"kind":"literal","id":"c-1","type":"int64","value":"10"},{"kind":"literal","id":"c-2","type":"int64","value":"10"}],
             "value":{"kind":"literal","id":"c-3","type":"int64","value":"0"}}},
            {"kind":"draw.line","id":"l","target":{"kind":"var","id":"l-t","name":"canvas"},"args":[
             {"kind":"literal","id":"l-1","type":"int64","value":"1"},{"kind":"literal","id":"l-2","type":"int64","value":"2"},
             {"kind":"literal","id":"l-3","type":"int64","value":"3"},{"kind":"literal","id":"l-4","type":"int64","value":"4"},
             {"kind":"literal","id":"l-5","type":"int64","value":"200"}]}]})");
        file.close();
        editor_->openProgram(path);
    }

    std::unique_ptr<Editor> editor_;
};

TEST_F(GlyphLensOnX11, F8OverAPaletteRowOpensTheLensUntilReleased)
{
    QListWidget& list = *editor_->form().paletteList;
    QListWidgetItem* item = showableItem(list);
    ASSERT_TRUE(item);
    const QString key = item->data(kPaletteKeyRole).toString();
    const QPoint point = textPoint(list, item);
    moveCursor(point);
    sendF8(QEvent::KeyPress);
    ASSERT_TRUE(lens().isActive());
    EXPECT_FALSE(lens().isHeldByMouse());
    ASSERT_TRUE(lens().popup()->isVisible());
    // shownGlyph is the glyph key, a newline and the context text. A palette row has no context,
    // so nothing follows the newline.
    EXPECT_EQ(lens().shownGlyph(), key + "\n");
    EXPECT_TRUE(lens().text()->text().contains("<b>ID:</b> " + key.toHtmlEscaped()));
    EXPECT_FALSE(lens().text()->text().contains("Context"));
    // Beside the cursor, not over it, and on the screen.
    const QRect popup = lens().popup()->frameGeometry();
    EXPECT_FALSE(popup.contains(point));
    EXPECT_TRUE(QGuiApplication::screenAt(point)->availableGeometry().contains(popup));

    // Holding the key repeats it: no flicker.
    sendF8(QEvent::KeyRelease, true);
    // X reports a held key as release and press pairs marked as auto-repeat. Taking that release
    // for a real one would close the popup and open it again at every repeat.
    sendF8(QEvent::KeyPress, true);
    QTest::qWait(150);
    EXPECT_TRUE(lens().isActive());
    EXPECT_TRUE(lens().popup()->isVisible());
    sendF8(QEvent::KeyRelease);
    EXPECT_FALSE(lens().isActive());
    EXPECT_FALSE(lens().popup()->isVisible());
    // With the timer stopped, nothing of the lens keeps running after the release.
    EXPECT_FALSE(lens().timer()->isActive());

    // "=" has no picture in the Operators palette; its row reads as the equality glyph.
    QListWidget& operators = *editor_->form().operatorsList;
    QListWidgetItem* equals = showableItem(operators, "=");
    ASSERT_TRUE(equals);
    moveCursor(textPoint(operators, equals));
    sendF8(QEvent::KeyPress);
    EXPECT_EQ(lens().shownGlyph(), "logic.eq\n");
    sendF8(QEvent::KeyRelease);
}

TEST_F(GlyphLensOnX11, RightButtonNeedsThePictureAndSwallowsTheContextMenu)
{
    QListWidget& list = *editor_->form().operatorsList;
    // An operator with a picture of its own.
    QListWidgetItem* item = showableItem(list, "format");
    ASSERT_TRUE(item);
    // The counter sits on the viewport because that is the widget under the pointer, and so the
    // one that gets a list's mouse context menu.
    EventCounter menus(list.viewport(), QEvent::ContextMenu);

    // On the item's text: no lens, and the context menu arrives as usual.
    const QPoint text = textPoint(list, item);
    pressRight(text);
    EXPECT_FALSE(lens().isActive());
    releaseRight(text);
    EXPECT_EQ(menus.count, 1);

    const QPoint icon = iconPoint(list, item);
    pressRight(icon);
    ASSERT_TRUE(lens().isActive());
    EXPECT_TRUE(lens().isHeldByMouse());
    EXPECT_TRUE(lens().popup()->isVisible());
    EXPECT_EQ(lens().shownGlyph(), "expr.format\n");
    // The lens stays while the button is down; a mouse context menu sent
    // meanwhile or right after the release is swallowed, one from the
    // keyboard is not.
    QTest::qWait(200);
    EXPECT_TRUE(lens().isActive());
    // Sends a menu event directly to the viewport, with the position both local and global, so
    // that its reason and its timing are under the test's control.
    const auto sendMenu = [&list, icon](QContextMenuEvent::Reason reason) {
        QContextMenuEvent event(reason, list.viewport()->mapFromGlobal(icon), icon);
        QApplication::sendEvent(list.viewport(), &event);
    };
    // Swallowing is not limited to one event while the button is down: both of these disappear and
    // the count stays at 1.
    sendMenu(QContextMenuEvent::Mouse);
    sendMenu(QContextMenuEvent::Mouse);
    EXPECT_EQ(menus.count, 1);
    sendMenu(QContextMenuEvent::Keyboard);
    EXPECT_EQ(menus.count, 2);
    releaseRight(icon);
    EXPECT_FALSE(lens().isActive());
    EXPECT_FALSE(lens().popup()->isVisible());
    EXPECT_EQ(menus.count, 2);
    // After the release exactly one more mouse menu is swallowed, so the count stays at 2; the
    // next one arrives and makes it 3.
    sendMenu(QContextMenuEvent::Mouse);
    EXPECT_EQ(menus.count, 2);
    sendMenu(QContextMenuEvent::Mouse);
    EXPECT_EQ(menus.count, 3);

    // The next ordinary right click has its menu again.
    pressRight(text);
    // This is the fourth menu to arrive: the swallowing does not outlast the lens by more than
    // that one event.
    releaseRight(text);
    EXPECT_EQ(menus.count, 4);
}

TEST_F(GlyphLensOnX11, ListingGlyphShowsItsParametersAndLine)
{
    openLineProgram();
    vek::GlyphListing& listing = editor_->listing();
    int row = -1;
    for (std::size_t i = 0; i < listing.rows.size(); ++i) {
        if (vek::itemRoleText(listing.rows[i].item, vek::KindRole) == "draw.line") row = static_cast<int>(i);
    }
    ASSERT_GE(row, 0);
    const vek::ListingRow& line = listing.rows[row];
    // The picture starts after the row's indentation, the gutter and the margin; the test aims 12
    // units into it and at half the row's height.
    const int x0 = line.depth * listing.indentStep + listing.gutterWidth + listing.margin;
    // Rows are measured in unzoomed units, so the point is scaled by zoom / 100 before it serves
    // as a widget position for ensureVisible and mapToGlobal.
    const QPoint local = QPoint(x0 + 12, listing.margin + row * listing.rowHeight + listing.rowHeight / 2) *
                         (listing.zoom / 100.0);
    editor_->form().listingScroll->ensureVisible(local.x(), local.y());
    QApplication::processEvents();
    moveCursor(listing.mapToGlobal(local));
    sendF8(QEvent::KeyPress);
    ASSERT_TRUE(lens().popup()->isVisible());
    EXPECT_EQ(lens().shownGlyph(), "draw.line\n" + listing.rowText(line));

    const QString html = lens().text()->text();
    // Each search starts where the previous part was found, so the parts must also appear in this
    // order. A missing part gives -1, fails its check and leaves the start alone, so the remaining
    // parts are still tested.
    int at = 0;
    for (const char* part : {"<h3>Line</h3>", "<b>Types / operands:</b>", "<b>Object:</b> Surface",
                             "<b>Action:</b> Draw", "<b>Qualifier:</b> line", "<b>X1:</b> int64 \u00B7 px",
                             "<b>Y1:</b>", "<b>X2:</b>", "<b>Y2:</b>", "<b>Intensity:</b> int64 \u00B7 0..255",
                             "<b>Context:</b> ", "<b>ID:</b> draw.line", "Release right mouse button or F8"}) {
        const int found = html.indexOf(QString::fromUtf8(part), at);
        EXPECT_GE(found, at) << part;
        if (found >= 0) at = found;
    }
    EXPECT_TRUE(html.contains(listing.rowText(line).toHtmlEscaped()));
    sendF8(QEvent::KeyRelease);
    EXPECT_FALSE(lens().isActive());
}

TEST_F(GlyphLensOnX11, TreeItemsReadWithTheirTextAndNeedThePictureForTheButton)
{
    openLineProgram();
    editor_->form().actionView->setChecked(true);
    QTreeWidget& tree = *editor_->form().programTree;
    QTreeWidgetItem* item = vek_test::treeItem(*editor_, "l");
    ASSERT_TRUE(item);
    tree.scrollToItem(item);
    QApplication::processEvents();
    const QRect rect = tree.visualItemRect(item);
    // Four pixels from the right end of the item, so on its text and away from its picture.
    const QPoint text = tree.viewport()->mapToGlobal(QPoint(rect.right() - 4, rect.center().y()));
    moveCursor(text);
    sendF8(QEvent::KeyPress);
    ASSERT_TRUE(lens().popup()->isVisible());
    // The context of a tree item is its text, cut to 240 characters.
    EXPECT_EQ(lens().shownGlyph(), "draw.line\n" + item->text(0).left(240));
    sendF8(QEvent::KeyRelease);

    pressRight(text);
    // F8 opened the lens at this same point, so it is the button that needs the picture.
    EXPECT_FALSE(lens().isActive());
    releaseRight(text);
}

TEST_F(GlyphLensOnX11, PopupsAndModalDialogsTurnTheLensOff)
{
    ASSERT_TRUE(pointAtShowablePaletteText());
    sendF8(QEvent::KeyPress);
    ASSERT_TRUE(lens().isActive());
    QMenu menu;
    menu.addAction("x");
    menu.popup(QPoint(5, 5));
    QTRY_VERIFY(!lens().isActive());
    EXPECT_FALSE(lens().popup()->isVisible());
    menu.close();
    // The menu must be gone before the dialog is tried; otherwise the open popup could be what
    // keeps the lens off.
    QTRY_VERIFY(!QApplication::activePopupWidget());

    QDialog dialog(editor_.get());
    dialog.setModal(true);
    dialog.show();
    // F8 is sent only once Qt reports the dialog as the active modal widget, so the dialog is what
    // blocks it.
    QTRY_VERIFY(QApplication::activeModalWidget());
    sendF8(QEvent::KeyPress);
    EXPECT_FALSE(lens().isActive());
    dialog.reject();
}

TEST_F(GlyphLensOnX11, F8InTheConsoleReachesTheConsole)
{
    editor_->form().consoleDock->show();
    QLineEdit* input = editor_->findChild<vek::SmartConsole*>()->findChild<QLineEdit*>();
    ASSERT_TRUE(input);
    input->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), input);
    // The pointer rests on a glyph that F8 would normally open, so only the console's focus can
    // make the difference.
    ASSERT_TRUE(pointAtShowablePaletteText());
    EventCounter presses(input, QEvent::KeyPress);
    QTest::keyPress(input, Qt::Key_F8);
    EXPECT_FALSE(lens().isActive());
    EXPECT_EQ(presses.count, 1);
    QTest::keyRelease(input, Qt::Key_F8);
}

TEST_F(GlyphLensOnX11, DeactivatingTheApplicationHidesTheLens)
{
    ASSERT_TRUE(pointAtShowablePaletteText());
    sendF8(QEvent::KeyPress);
    ASSERT_TRUE(lens().isActive());
    QEvent deactivate(QEvent::ApplicationDeactivate);
    // sendEvent delivers at once, so the checks below need no event loop, and the event can live
    // on the stack.
    QApplication::sendEvent(qApp, &deactivate);
    EXPECT_FALSE(lens().isActive());
    EXPECT_FALSE(lens().popup()->isVisible());
}

}  // namespace
