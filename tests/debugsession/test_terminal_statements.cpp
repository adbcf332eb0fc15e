/*
 * Drives the terminal and keyboard statements through whole program runs and checks what a
 * RunSession snapshot shows of them. The first test lets a run fail on its last statement and
 * inspects the screen left behind. The second holds the program at a breakpoint, queues keys,
 * resumes and follows the transcript, where each value read is printed straight after the
 * statement that read it.
 */
#include "debugsession/session_driver.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace vek::test {
namespace {

using library::TerminalCell;

QJsonObject boolLiteral(const QString& id, bool value)
{
    return node("literal", id, {{"type", "bool"}, {"value", value}});
}

QJsonObject term(const char* kind, const QString& id, const QJsonArray& arguments = {})
{
    return node(kind, id, {{"args", arguments}});
}

// The argument ids derive from the statement's own: "size" gives size-1 and size-2.
QJsonObject intPair(const char* kind, const QString& id, std::int64_t first, std::int64_t second)
{
    return term(kind, id, {intLiteral(id + "-1", first), intLiteral(id + "-2", second)});
}

void expectCell(const TerminalCell& cell, char32_t codePoint, std::uint32_t foreground, std::uint32_t background)
{
    EXPECT_EQ(cell.codePoint, static_cast<std::uint32_t>(codePoint));
    EXPECT_EQ(cell.foreground, foreground);
    EXPECT_EQ(cell.background, background);
}

// Every terminal statement publishes the screen; the failing last one publishes nothing.
TEST(TerminalStatements, PublishTheScreenAfterEachStatement)
{
    // Seven terminal statements succeed here, from "red" to "hide", which gives the revision 7
    // expected below; the declaration does not count and "bad" fails because 0x1000000 is one
    // above the largest colour.
    const J tree = program({
        declareInt("column", "column", 2),
        intPair("term.colors", "red", 0xFF0000, 0x0000FF),
        intPair("term.size", "size", 4, 2),
        term("term.write", "hello", {textLiteral("hello-text", QString::fromUtf8("h\xC3\xA9"))}),
        term("term.reset", "reset"),
        term("term.cursor", "move", {var("move-column", "column"), intLiteral("move-row", 1)}),
        term("term.write", "zed", {textLiteral("zed-text", "z")}),
        term("term.visible", "hide", {boolLiteral("hide-flag", false)}),
        intPair("term.colors", "bad", 0x1000000, 0),
    });
    RunSession session;
    startRun(session, tree);
    const RunSnapshot end = waitForEnd(session);
    // The closing bracket is left out of the prefix, so an error reported on the statement "bad"
    // or on its argument bad-1 passes.
    EXPECT_TRUE(end.status.startsWith("Error [bad")) << end.status.toStdString();
    EXPECT_TRUE(end.status.endsWith("]: RGB outside 0..FFFFFF")) << end.status.toStdString();
    EXPECT_EQ(end.terminalRevision, 7u);
    // These two kinds of check must stop the test: the screen is dereferenced next, and the cells
    // are indexed once their number, 4 x 2 = 8, is known.
    ASSERT_TRUE(end.terminal);
    const library::Terminal& screen = *end.terminal;
    EXPECT_EQ(screen.columns, 4);
    EXPECT_EQ(screen.rows, 2);
    ASSERT_EQ(screen.cells.size(), 8u);
    // Cells lie row by row, so the index is row * 4 + column: the two letters fill 0 and 1, and
    // index 4 starts the second row.
    expectCell(screen.cells[0], 'h', 0xFF0000, 0x0000FF);
    expectCell(screen.cells[1], U'\u00E9', 0xFF0000, 0x0000FF);
    expectCell(screen.cells[2], ' ', 0xFF0000, 0x0000FF);  // the resize blanked in the current colours
    expectCell(screen.cells[4], ' ', 0xFF0000, 0x0000FF);
    // Column 2 of row 1 is 1 * 4 + 2 = 6. The reset changed the colours for later writes only,
    // since the cells written before it are still red on blue; after the "z" the cursor stands at
    // column 3.
    expectCell(screen.cells[6], 'z', 0xD0D0D0, 0x101010);
    EXPECT_EQ(screen.cursorColumn, 3);
    EXPECT_EQ(screen.cursorRow, 1);
    EXPECT_FALSE(screen.cursorVisible);
    EXPECT_EQ(screen.current.foreground, 0xD0D0D0u) << "the failed colours were not applied";
}

// Keys queued during the pause on "hold" reach the program in order;
// key.available only looks, and key.getkey wakes for a key queued later.
TEST(TerminalStatements, QueuedKeysReachTheKeyboardStatements)
{
    // The flush comes before the pause on "hold"; after it, it would throw away the keys the test
    // queues.
    const J tree = program({
        declareInt("k", "k", -1),
        declareBool("b", "b"),
        key("key.flush", "ready"),
        node("sys.comment", "hold", {{"text", "hold"}}),
        key("key.available", "look", "b"), outputVar("show-look", "b"),
        key("key.inkey", "first", "k"), outputVar("show-first", "k"),
        key("key.available", "again", "b"), outputVar("show-again", "b"),
        key("key.getkey", "second", "k"), outputVar("show-second", "k"),
        key("key.available", "empty", "b"), outputVar("show-empty", "b"),
        key("key.inkey", "none", "k"), outputVar("show-none", "k"),
        key("key.getkey", "later", "k"), outputVar("show-later", "k"),
    });
    RunSession session;
    session.setBreakpoints({"hold"});
    startRun(session, tree);
    ASSERT_TRUE(waitForPauseOrEnd(session).paused);
    ASSERT_TRUE(session.queueKey(65));
    ASSERT_TRUE(session.queueKey(66));
    session.resume(StepMode::Run, "");

    // Traced by statement: look gives true, first takes 65, again gives true, second takes 66,
    // empty gives false, and inkey on the empty queue gives 0 at once instead of waiting.
    const std::string taken = "true65true66false0";
    const RunSnapshot waiting = waitFor(session, [&](const RunSnapshot& s) {
        return s.transcript.bytes() == taken || !s.running;
    });
    // Still running with nothing more printed means the program has only key.getkey left to get
    // past, so the next key is the one it takes.
    ASSERT_TRUE(waiting.running) << waiting.transcript.bytes();
    ASSERT_TRUE(session.queueKey(67));
    const RunSnapshot end = waitForEnd(session);
    EXPECT_EQ(end.status, "Completed");
    EXPECT_EQ(end.transcript.bytes(), taken + "67");
}

}  // namespace
}  // namespace vek::test
