/*
 * Checks a terminal widget from three sides: the code a key event turns into, the route a key
 * press takes through a focused canvas, and the pixels painted. The focus tests share a fixture
 * whose callback records the codes offered and answers with a flag, while an event filter on the
 * parent window records the presses the canvas lets through. The painting tests render a canvas
 * into an image and count pixels of exact colours, measuring cells with the canvas's own font.
 */
#include "console/terminal_canvas.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QShortcut>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace vek {
namespace {

struct KeyCase {
    const char* name;
    int key;
    Qt::KeyboardModifiers modifiers;
    QString text;
    TerminalKeyCode code;
};

class TerminalKeyCodes : public ::testing::TestWithParam<KeyCase> {};

TEST_P(TerminalKeyCodes, MapTheKeyAndItsModifiers)
{
    const KeyCase& c = GetParam();
    const QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers, c.text);
    EXPECT_EQ(terminalKeyCode(event), c.code);
}

// Shift, Control and Alt show up as one added bit: Shift turns 9 into 0x200009, and Alt turns the
// 0x110020 of F1 into 0x910020. Function keys count up from F1, so F12 is 0x110020 + 11 =
// 0x11002B, while F13 gives 0. For a text of U+1F600 followed by x the code is the first code
// point alone, although QString stores it as two UTF-16 units.
const KeyCase kKeyCases[] = {
    {"escape", Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"), 27},
    {"tab", Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"), 9},
    {"shift_tab_arrives_as_backtab", Qt::Key_Backtab, Qt::ShiftModifier, QString(), 0x200009},
    {"backspace", Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"), 8},
    {"return", Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), 13},
    {"keypad_enter_adds_no_bit", Qt::Key_Enter, Qt::KeypadModifier, QStringLiteral("\r"), 13},
    {"shift_up", Qt::Key_Up, Qt::ShiftModifier, QString(), 0x310001},
    {"page_down", Qt::Key_PageDown, Qt::NoModifier, QString(), 0x110008},
    {"control_delete", Qt::Key_Delete, Qt::ControlModifier, QString(), 0x51000A},
    {"f12", Qt::Key_F12, Qt::NoModifier, QString(), 0x11002B},
    {"alt_f1", Qt::Key_F1, Qt::AltModifier, QString(), 0x910020},
    {"letter", Qt::Key_A, Qt::NoModifier, QStringLiteral("a"), 0x61},
    {"shift_letter", Qt::Key_A, Qt::ShiftModifier, QStringLiteral("A"), 0x200041},
    {"meta_adds_nothing", Qt::Key_X, Qt::MetaModifier, QStringLiteral("x"), 0x78},
    {"accented_letter", Qt::Key_Eacute, Qt::NoModifier, QString::fromUtf8("\xC3\xA9"), 0xE9},
    {"code_point_beyond_the_basic_plane", 0, Qt::NoModifier, QString::fromUtf8("\xF0\x9F\x98\x80x"), 0x1F600},
    {"modifier_alone", Qt::Key_Shift, Qt::ShiftModifier, QString(), 0},
    {"f13", Qt::Key_F13, Qt::NoModifier, QString(), 0},
    {"null_text", Qt::Key_unknown, Qt::NoModifier, QString(QChar(0)), 0},
};

INSTANTIATE_TEST_SUITE_P(Table, TerminalKeyCodes, ::testing::ValuesIn(kKeyCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Counts the key presses that reach the watched widget.
class KeyPressCounter : public QObject {
public:
    std::vector<int> keys;

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress)
            keys.push_back(static_cast<QKeyEvent*>(event)->key());
        // False lets the event go on to the window, so counting doesn't change the route under
        // test.
        return false;
    }
};

// A window holding a terminal canvas and a second focusable widget, with an
// application-wide F1 shortcut standing in for the editor's help.
class CanvasWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto* layout = new QVBoxLayout(&window);
        canvas = new TerminalCanvas(&window);
        other = new QWidget(&window);
        other->setFocusPolicy(Qt::StrongFocus);
        layout->addWidget(canvas);
        layout->addWidget(other);
        canvas->setKeyCallback([this](TerminalKeyCode code) {
            offered.push_back(code);
            return accepting;
        });
        auto* help = new QShortcut(QKeySequence(Qt::Key_F1), &window);
        // With application context the shortcut isn't tied to the focused widget, which makes it a
        // real rival for F1 while the canvas has the focus.
        help->setContext(Qt::ApplicationShortcut);
        QObject::connect(help, &QShortcut::activated, [this] { ++helpShown; });
        window.installEventFilter(&reachedWindow);
        window.show();
        window.activateWindow();
        // Keyboard focus and shortcuts need an active window. A fatal failure here also keeps the
        // test body from running without one.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        canvas->setFocus();
    }

    QWidget window;
    TerminalCanvas* canvas = nullptr;
    QWidget* other = nullptr;
    KeyPressCounter reachedWindow;
    std::vector<TerminalKeyCode> offered;
    bool accepting = true;
    int helpShown = 0;
};

// Qt hands a key press that a widget ignores to its parent, where the filter sees it. B is taken
// and stops, C is refused and shows up at the window, yet both are in offered: the program is
// asked first either way.
TEST_F(CanvasWindow, AnAcceptedKeyStopsAtTheCanvasAndARefusedOneTravelsOn)
{
    QTest::keyClick(canvas, Qt::Key_B);
    EXPECT_TRUE(reachedWindow.keys.empty());
    accepting = false;
    QTest::keyClick(canvas, Qt::Key_C);
    EXPECT_EQ(reachedWindow.keys, std::vector<int>({Qt::Key_C}));
    EXPECT_EQ(offered, std::vector<TerminalKeyCode>({'b', 'c'}));
}

// Tab and Shift+Tab are offered to the program; refused, they are dropped
// rather than moving the focus to the next widget.
TEST_F(CanvasWindow, TabAndShiftTabStayInTheCanvasWhetherTakenOrNot)
{
    QTest::keyClick(canvas, Qt::Key_Tab);
    EXPECT_TRUE(canvas->hasFocus());
    EXPECT_TRUE(reachedWindow.keys.empty());

    accepting = false;
    QTest::keyClick(canvas, Qt::Key_Tab);
    // keyClick with a modifier also presses the modifier key itself, which explains the two
    // entries at the window. They make code 0 and aren't offered; Control+Tab is offered as 9 plus
    // 0x400000.
    QTest::keyClick(canvas, Qt::Key_Backtab, Qt::ShiftModifier);
    QTest::keyClick(canvas, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_TRUE(canvas->hasFocus());
    EXPECT_EQ(reachedWindow.keys, std::vector<int>({Qt::Key_Shift, Qt::Key_Control}))
        << "only the modifier presses, which make no code, travel on";
    EXPECT_EQ(offered, std::vector<TerminalKeyCode>({9, 9, 0x200009, 0x400009}));
}

TEST_F(CanvasWindow, F1GoesToTheProgramInsteadOfTheHelp)
{
    QTest::keyClick(canvas, Qt::Key_F1);
    EXPECT_EQ(helpShown, 0);
    EXPECT_EQ(offered, std::vector<TerminalKeyCode>({0x110020}));

    // Moving the focus away proves that the shortcut is live, so the zero above is due to the
    // canvas and not to a dead shortcut.
    other->setFocus();
    QTest::keyClick(other, Qt::Key_F1);
    EXPECT_EQ(helpShown, 1) << "the shortcut works elsewhere";
}

// ---- Painting ----

QImage paintedCanvas(const library::Terminal& screen, QSize widgetSize)
{
    TerminalCanvas canvas;
    canvas.setScreen(std::make_shared<const library::Terminal>(screen));
    canvas.resize(widgetSize);
    // RGB32 pixels read back with full alpha, as qRgb values have, so colours can be compared with
    // a plain ==.
    return canvas.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QSize cellSize()
{
    const QFontMetrics metrics(TerminalCanvas().font());
    return QSize(metrics.horizontalAdvance(QLatin1Char('M')), metrics.height());
}

int pixelsOf(const QImage& image, const QRect& area, QRgb colour)
{
    int count = 0;
    // The bottom and right of a QRect are the last row and column inside it, hence <= in both
    // loops.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            count += image.pixel(x, y) == colour ? 1 : 0;
    }
    return count;
}

TEST(TerminalCanvasPainting, ABlankScreenLooksLikeTheBackdropAndTheCursorIsOutlined)
{
    library::Terminal screen;
    screen.cursorVisible = false;
    const QSize grid(cellSize().width() * screen.columns, cellSize().height() * screen.rows);
    const QImage blank = paintedCanvas(screen, grid + QSize(20, 20));
    EXPECT_EQ(pixelsOf(blank, blank.rect(), qRgb(16, 16, 16)), blank.width() * blank.height());

    screen.cursorVisible = true;
    screen.cursorColumn = 2;
    screen.cursorRow = 1;
    const QImage cursor = paintedCanvas(screen, grid);
    const QRect cell(QPoint(2 * cellSize().width(), cellSize().height()), cellSize());
    // The four corner pixels lie on two sides each: a cell of 8 by 16 would give 2 * 24 - 4 = 44.
    // The same count over the whole image shows that nothing outside the cell has this colour.
    const int outline = 2 * (cell.width() + cell.height()) - 4;
    EXPECT_EQ(pixelsOf(cursor, cell, qRgb(180, 180, 180)), outline);
    EXPECT_EQ(pixelsOf(cursor, cursor.rect(), qRgb(180, 180, 180)), outline);
}

// A blank cell in red on blue: the inverse bit swaps the fill, the underline
// bit draws a line in the foreground colour.
TEST(TerminalCanvasPainting, AttributesSwapTheColoursAndUnderline)
{
    struct Case {
        std::uint32_t attributes;
        QRgb fill;
        QRgb line;
        bool underlined;
    };
    // 4 swaps without underlining, so in 7 the line comes from the lower bits, and it is drawn in
    // the swapped foreground, blue.
    const Case cases[] = {
        {0, qRgb(0, 0, 255), qRgb(255, 0, 0), false},
        {4, qRgb(255, 0, 0), qRgb(0, 0, 255), false},
        {7, qRgb(255, 0, 0), qRgb(0, 0, 255), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        library::Terminal screen;
        screen.cursorVisible = false;
        screen.cells[0] = library::TerminalCell{' ', 0xFF0000, 0x0000FF, c.attributes};
        const QImage image = paintedCanvas(screen, QSize(400, 400));
        const QRect cell(QPoint(0, 0), cellSize());
        EXPECT_EQ(image.pixel(0, 0), c.fill);
        EXPECT_EQ(pixelsOf(image, cell, c.line) > 0, c.underlined);
        EXPECT_EQ(image.pixel(cell.width(), 0), qRgb(16, 16, 16)) << "the next cell keeps its own colours";
    }
}

}  // namespace
}  // namespace vek
