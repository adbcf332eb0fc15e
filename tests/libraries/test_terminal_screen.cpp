/*
 * Exercises the terminal as a plain value: a grid of cells stored row by row, a cursor, and a
 * current cell that supplies the look of written and blanked cells. Text goes in through
 * writeTerminalText and named statements with integer operands through terminalOperation; the
 * tests then read the public fields back. Screens of 3 x 2 cells make wrapping and scrolling
 * visible as short strings, while default-constructed terminals cover the 80-column case. Tests of
 * single statements compare the whole terminal with an expected one, so a side effect on another
 * field also fails.
 */
#include "libraries/terminal.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using vek::library::Terminal;
using vek::library::TerminalCell;
using vek::library::terminalOperation;
using vek::library::writeTerminalText;

// U+FFFD, which the decoder writes in place of malformed input.
constexpr std::uint32_t kReplacement = 0xFFFD;

// One character per cell, rows separated by "|", for a small screen.
std::string screenText(const Terminal& terminal)
{
    // With 3 columns, row 1 column 0 is cell 3. The cast to char keeps one byte of the code point,
    // so this suits ASCII content only.
    std::string text;
    for (int row = 0; row < terminal.rows; ++row) {
        if (row > 0) text += '|';
        for (int column = 0; column < terminal.columns; ++column)
            text += static_cast<char>(terminal.cells[static_cast<std::size_t>(row * terminal.columns + column)].codePoint);
    }
    return text;
}

// A 3 x 2 screen filled with dots. Size and current cell have to be set before clear(), which
// rebuilds the cells from them; the dot stays in the current cell, so rows blanked later show as
// dots too.
Terminal smallScreen()
{
    Terminal terminal;
    terminal.columns = 3;
    terminal.rows = 2;
    terminal.current.codePoint = '.';
    terminal.clear();
    return terminal;
}

TEST(TerminalScreen, ClearFillsTheScreenWithTheCurrentCell)
{
    Terminal terminal = smallScreen();
    // Moving the cursor and hiding it first shows that clear() sends it home but leaves its
    // visibility alone.
    terminal.cursorColumn = 2;
    terminal.cursorRow = 1;
    terminal.cursorVisible = false;
    terminal.current.background = 0x123456;
    terminal.clear();
    EXPECT_EQ(terminal.cells.size(), 6u);
    EXPECT_EQ(screenText(terminal), "...|...");
    EXPECT_EQ(terminal.cells.back().background, 0x123456u);
    EXPECT_EQ(terminal.cursorColumn, 0);
    EXPECT_EQ(terminal.cursorRow, 0);
    EXPECT_FALSE(terminal.cursorVisible);
}

TEST(TerminalScreen, LineFeedOnTheLastRowScrollsUpOneRow)
{
    Terminal terminal = smallScreen();
    // Fills the cells in storage order, giving abc|def.
    for (int i = 0; i < 6; ++i) terminal.cells[static_cast<std::size_t>(i)].codePoint = static_cast<std::uint32_t>('a' + i);
    // The cursor is still on row 0, so the first line feed only moves down and back to column 0,
    // without scrolling.
    terminal.cursorColumn = 2;
    terminal.lineFeed();
    EXPECT_EQ(terminal.cursorRow, 1);
    EXPECT_EQ(terminal.cursorColumn, 0);
    EXPECT_EQ(screenText(terminal), "abc|def");

    // Now the cursor is on the last row: the line feed drops abc, moves def up and fills the freed
    // row from the current cell, while the cursor stays on row 1.
    terminal.current.codePoint = '_';
    terminal.lineFeed();
    EXPECT_EQ(terminal.cursorRow, 1);
    EXPECT_EQ(screenText(terminal), "def|___");
}

// The code points from the start of row 0 up to the cursor, for text that fits on row 0.
std::vector<std::uint32_t> writtenOnFirstRow(const Terminal& terminal)
{
    std::vector<std::uint32_t> codePoints;
    // The cursor column equals the number of characters written, so one replacement too many or
    // too few changes the length of the result. Text that filled the row would wrap to column 0
    // and yield an empty vector.
    for (int column = 0; column < terminal.cursorColumn; ++column)
        codePoints.push_back(terminal.cells[static_cast<std::size_t>(column)].codePoint);
    return codePoints;
}

bool sameCell(const TerminalCell& a, const TerminalCell& b)
{
    return a.codePoint == b.codePoint && a.foreground == b.foreground && a.background == b.background &&
           a.attributes == b.attributes;
}

void expectSameTerminal(const Terminal& actual, const Terminal& expected)
{
    EXPECT_EQ(actual.columns, expected.columns);
    EXPECT_EQ(actual.rows, expected.rows);
    EXPECT_EQ(actual.cursorColumn, expected.cursorColumn);
    EXPECT_EQ(actual.cursorRow, expected.cursorRow);
    EXPECT_EQ(actual.cursorVisible, expected.cursorVisible);
    EXPECT_TRUE(sameCell(actual.current, expected.current));
    // A fatal check, because the loop indexes expected.cells by the actual size and could read
    // past its end.
    ASSERT_EQ(actual.cells.size(), expected.cells.size());
    for (std::size_t i = 0; i < actual.cells.size(); ++i)
        EXPECT_TRUE(sameCell(actual.cells[i], expected.cells[i])) << "cell " << i;
}

// The number of replacements matters as much as their presence. A lead byte followed by all its
// continuation bytes is replaced as one unit when the value is not allowed, so E0 80 80 gives one.
// Stray continuations and the bytes C0, C1, F5 and FF give one each. A sequence cut short gives
// one, and decoding resumes at the byte that broke it, so E2 E2 82 AC gives a replacement and then
// U+20AC.
TEST(TerminalText, DecodesUtf8AndReplacesEveryMalformedSequence)
{
    struct Case {
        const char* label;
        // For C3 A9 the low five bits of the first byte are 3 and the low six bits of the second
        // are 0x29, so the code point is 3 * 64 + 0x29 = 0xE9.
        std::string bytes;
        std::vector<std::uint32_t> codePoints;
    };
    // Some literals are split because a hex escape takes in every hex digit that follows: without
    // the break, the B after \xBF would become part of the escape.
    const std::vector<Case> cases = {
        {"two bytes", "\xC3\xA9", {0xE9}},
        {"three bytes", "\xE2\x82\xAC", {0x20AC}},
        {"four bytes", "\xF0\x9F\x98\x80", {0x1F600}},
        {"highest scalar", "\xF4\x8F\xBF\xBF", {0x10FFFF}},
        {"last before the surrogates", "\xED\x9F\xBF", {0xD7FF}},
        {"a replacement character itself", "\xEF\xBF\xBD", {kReplacement}},
        {"not a continuation: the byte starts the next character", "\xC3\x28", {kReplacement, 0x28}},
        {"overlong three bytes", "\xE0\x80\x80", {kReplacement}},
        {"overlong three bytes, highest", "\xE0\x9F\xBF", {kReplacement}},
        {"overlong four bytes", "\xF0\x8F\xBF\xBF", {kReplacement}},
        {"surrogate", "\xED\xA0\x80", {kReplacement}},
        {"above U+10FFFF", "\xF4\x90\x80\x80", {kReplacement}},
        {"stray continuations", "A\x80\xBF" "B", {'A', kReplacement, kReplacement, 'B'}},
        {"C0 and C1 leads", "\xC0\x80\xC1\xBF", {kReplacement, kReplacement, kReplacement, kReplacement}},
        {"F5 and FF", "\xF5\xFF", {kReplacement, kReplacement}},
        {"truncated at the end", "A\xF0\x9F\x98", {'A', kReplacement}},
        {"broken by a new lead", "\xE2\xE2\x82\xAC", {kReplacement, 0x20AC}},
        {"broken by ASCII", "\xE2\x82" "A", {kReplacement, 'A'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Terminal terminal;
        writeTerminalText(terminal, c.bytes);
        EXPECT_EQ(terminal.cursorRow, 0);
        EXPECT_EQ(writtenOnFirstRow(terminal), c.codePoints);
    }
}

TEST(TerminalText, ControlCharactersMoveTheCursorOrAreDropped)
{
    Terminal terminal = smallScreen();
    // The carriage return goes back to column 0, so b overwrites a. Tab, DEL and 0x01 write no
    // cell and do not move the cursor, which leaves it at column 1.
    writeTerminalText(terminal, "a\rb\t\x7f\x01");
    EXPECT_EQ(screenText(terminal), "b..|...");
    EXPECT_EQ(terminal.cursorColumn, 1);
    // A line feed also returns to column 0, so c lands below b and not one column to its right.
    writeTerminalText(terminal, "\nc");
    EXPECT_EQ(screenText(terminal), "b..|c..");
    EXPECT_EQ(terminal.cursorRow, 1);
    EXPECT_EQ(terminal.cursorColumn, 1);
}

TEST(TerminalText, WrittenCellsTakeTheCurrentCell)
{
    Terminal terminal;
    // The fields are code point, foreground, background and attributes. Writing takes the last
    // three from here and the code point from the text, so the dot must not appear in the written
    // cell.
    terminal.current = {'.', 0x112233, 0x445566, 5};
    writeTerminalText(terminal, "x");
    EXPECT_TRUE(sameCell(terminal.cells[0], TerminalCell{'x', 0x112233, 0x445566, 5}));
    EXPECT_TRUE(sameCell(terminal.cells[1], TerminalCell{})) << "the rest of the screen is untouched";
}

TEST(TerminalText, AFullRowWrapsAndTheLastCellScrolls)
{
    Terminal terminal;
    // The 80th character wraps at once, without waiting for another one: the cursor is already on
    // row 1 although nothing has been written there.
    writeTerminalText(terminal, std::string(80, 'w'));
    EXPECT_EQ(terminal.cursorRow, 1);
    EXPECT_EQ(terminal.cursorColumn, 0);
    EXPECT_EQ(terminal.cells[79].codePoint, static_cast<std::uint32_t>('w'));
    EXPECT_EQ(terminal.cells[80].codePoint, 32u);

    Terminal small = smallScreen();
    writeTerminalText(small, "abcde");
    EXPECT_EQ(screenText(small), "abc|de.");
    // The f completes abc|def and the immediate wrap then scrolls, so abc is lost and the new
    // bottom row is filled with the dots of the current cell.
    writeTerminalText(small, "f");
    EXPECT_EQ(screenText(small), "def|...") << "writing the last cell scrolls";
    EXPECT_EQ(small.cursorRow, 1);
    EXPECT_EQ(small.cursorColumn, 0);
}

// A screen with text, a moved cursor and a non-default current cell, so that
// an operation that changes anything shows.
Terminal usedScreen()
{
    Terminal terminal;
    // Code point 32 is a space, so only the colours and attributes tell a cell blanked with this
    // from a default one.
    terminal.current = {32, 0x00FF00, 0x000080, 1};
    // Leaves the cursor at column 2 of row 1, away from home.
    writeTerminalText(terminal, "abc\nde");
    terminal.cursorVisible = false;
    return terminal;
}

TEST(TerminalOperation, OperandsOutOfRangeFailAndChangeNothing)
{
    struct Case {
        const char* kind;
        std::vector<std::int64_t> operands;
        const char* message;  // empty when the operands are accepted
    };
    const char* size = "Terminal size: 1..240 columns, 1..100 rows";
    // The cursor limits follow the screen in use, here the default 80 x 25, whose last cell is
    // column 79, row 24.
    const char* cursor = "Terminal cursor outside screen";
    const char* rgb = "RGB outside 0..FFFFFF";
    const char* attributes = "Attributes outside 0..7";
    // Operands such as 2^32 + 10 would become a valid 10 if narrowed to 32 bits, so these rows
    // hold only while the range is checked on the 64-bit value.
    const std::vector<Case> cases = {
        {"term.size", {240, 100}, ""},
        {"term.size", {1, 1}, ""},
        {"term.size", {241, 100}, size},
        {"term.size", {240, 101}, size},
        {"term.size", {0, 10}, size},
        {"term.size", {10, 0}, size},
        {"term.size", {-1, 5}, size},
        {"term.size", {(std::int64_t{1} << 32) + 10, 10}, size},
        {"term.cursor", {79, 24}, ""},
        {"term.cursor", {80, 0}, cursor},
        {"term.cursor", {0, 25}, cursor},
        {"term.cursor", {-1, 0}, cursor},
        {"term.cursor", {(std::int64_t{1} << 32) + 1, 0}, cursor},
        {"term.colors", {0xFFFFFF, 0}, ""},
        {"term.colors", {0x1000000, 0}, rgb},
        {"term.colors", {-1, 0}, rgb},
        {"term.colors", {0, 0x1000000}, rgb},
        {"term.attributes", {7}, ""},
        {"term.attributes", {8}, attributes},
        {"term.attributes", {-1}, attributes},
    };
    for (const Case& c : cases) {
        // term.attributes takes one operand, so the trace prints 0 for the second and does not
        // read past the vector.
        SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(c.operands[0]) + " " +
                     std::to_string(c.operands.size() > 1 ? c.operands[1] : 0));
        const Terminal before = usedScreen();
        Terminal terminal = before;
        // Accepted operands are checked here only for not throwing; their effects are compared in
        // the tests below.
        if (*c.message == '\0') {
            EXPECT_NO_THROW(terminalOperation(terminal, c.kind, c.operands, ""));
            continue;
        }
        try {
            terminalOperation(terminal, c.kind, c.operands, "");
            // This failure is not fatal, so the comparison after the catch still runs and shows
            // what a wrongly accepted call changed.
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
        expectSameTerminal(terminal, before);
    }
}

TEST(TerminalOperation, SizeBlanksTheScreenInTheCurrentCell)
{
    Terminal terminal = usedScreen();
    // The old text is neither kept nor reflowed: each of the 3 * 2 = 6 cells becomes a copy of the
    // current cell, and the cursor goes home but stays hidden.
    terminalOperation(terminal, "term.size", {3, 2}, "");
    EXPECT_EQ(terminal.columns, 3);
    EXPECT_EQ(terminal.rows, 2);
    EXPECT_EQ(terminal.cursorColumn, 0);
    EXPECT_EQ(terminal.cursorRow, 0);
    EXPECT_FALSE(terminal.cursorVisible);
    ASSERT_EQ(terminal.cells.size(), 6u);
    for (const TerminalCell& cell : terminal.cells) EXPECT_TRUE(sameCell(cell, terminal.current));
}

TEST(TerminalOperation, StatementsChangeOnlyWhatTheyName)
{
    struct Case {
        const char* kind;
        std::vector<std::int64_t> operands;
        std::string text;
        // A plain function pointer is enough because the lambdas capture nothing.
        void (*expected)(Terminal&);  // the change, applied to the starting screen
    };
    // Hiding the cursor expects no change because usedScreen already hides it. The kinds key.inkey
    // and io.output must be passed over without an exception and without touching the screen.
    const std::vector<Case> cases = {
        {"term.clear", {}, "", [](Terminal& t) { t.clear(); }},
        {"term.cursor", {7, 3}, "", [](Terminal& t) { t.cursorColumn = 7, t.cursorRow = 3; }},
        {"term.colors", {0xABCDEF, 0x010203}, "",
         [](Terminal& t) { t.current.foreground = 0xABCDEF, t.current.background = 0x010203; }},
        {"term.attributes", {6}, "", [](Terminal& t) { t.current.attributes = 6; }},
        {"term.write", {0}, "xy", [](Terminal& t) { writeTerminalText(t, "xy"); }},
        {"term.visible", {1}, "", [](Terminal& t) { t.cursorVisible = true; }},
        {"term.visible", {0}, "", [](Terminal&) {}},
        {"term.reset", {}, "", [](Terminal& t) { t.current = TerminalCell{}; }},
        {"key.inkey", {}, "", [](Terminal&) {}},
        {"io.output", {1, 2}, "x", [](Terminal&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        Terminal terminal = usedScreen();
        terminalOperation(terminal, c.kind, c.operands, c.text);
        // Both terminals start from equal screens, so after the expected change is applied to one
        // of them any further difference comes from the statement.
        Terminal expected = usedScreen();
        c.expected(expected);
        expectSameTerminal(terminal, expected);
    }
}

TEST(TerminalOperation, LineBlanksTheCursorRowWithoutMovingTheCursor)
{
    Terminal terminal = smallScreen();
    writeTerminalText(terminal, "ab\nxy");
    // The cursor is put on the last column to show that blanking also covers the cells to its
    // left.
    terminalOperation(terminal, "term.cursor", {2, 0}, "");
    terminal.current.codePoint = '_';
    terminalOperation(terminal, "term.line", {}, "");
    EXPECT_EQ(screenText(terminal), "___|xy.");
    EXPECT_EQ(terminal.cursorColumn, 2);
    EXPECT_EQ(terminal.cursorRow, 0);

    // At the default width, cells 0 and 79 are the two ends of row 0, so the blanking has to reach
    // well past the three characters written.
    Terminal wide;
    writeTerminalText(wide, "abc");
    terminalOperation(wide, "term.colors", {0xFF0000, 0}, "");
    terminalOperation(wide, "term.line", {}, "");
    EXPECT_TRUE(sameCell(wide.cells[0], wide.current));
    EXPECT_TRUE(sameCell(wide.cells[79], wide.current));
    EXPECT_EQ(wide.cursorColumn, 3);
}

TEST(TerminalOperation, ResetKeepsColouredCellsAlreadyWritten)
{
    Terminal terminal;
    terminalOperation(terminal, "term.colors", {0xFF0000, 0x0000FF}, "");
    terminalOperation(terminal, "term.write", {0}, "r");
    // Reset restores only the current cell: r keeps the colours it was written with, and d,
    // written afterwards, takes the default ones.
    terminalOperation(terminal, "term.reset", {}, "");
    terminalOperation(terminal, "term.write", {0}, "d");
    EXPECT_TRUE(sameCell(terminal.cells[0], TerminalCell{'r', 0xFF0000, 0x0000FF, 0}));
    EXPECT_TRUE(sameCell(terminal.cells[1], TerminalCell{'d', 0xD0D0D0, 0x101010, 0}));
    EXPECT_EQ(terminal.cursorColumn, 2);
}

}  // namespace
