#include "libraries/terminal.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using vek::library::Terminal;

// One character per cell, rows separated by "|", for a small screen.
std::string screenText(const Terminal& terminal)
{
    std::string text;
    for (int row = 0; row < terminal.rows; ++row) {
        if (row > 0) text += '|';
        for (int column = 0; column < terminal.columns; ++column)
            text += static_cast<char>(terminal.cells[static_cast<std::size_t>(row * terminal.columns + column)].codePoint);
    }
    return text;
}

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
    for (int i = 0; i < 6; ++i) terminal.cells[static_cast<std::size_t>(i)].codePoint = static_cast<std::uint32_t>('a' + i);
    terminal.cursorColumn = 2;
    terminal.lineFeed();
    EXPECT_EQ(terminal.cursorRow, 1);
    EXPECT_EQ(terminal.cursorColumn, 0);
    EXPECT_EQ(screenText(terminal), "abc|def");

    terminal.current.codePoint = '_';
    terminal.lineFeed();
    EXPECT_EQ(terminal.cursorRow, 1);
    EXPECT_EQ(screenText(terminal), "def|___");
}

}  // namespace
