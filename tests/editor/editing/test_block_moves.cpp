/*
 * Exercises the edits on a block of statements: moving, removing, copying, duplicating, and
 * turning a list of selected ids into one array with indices. Each test works on a fresh sample
 * program and compares the ids left in its body. A selection feeds the removal directly, as its
 * array points into the program and its indices are the ones to remove.
 */
#include "editor/editing/block_moves.h"
#include "editing_documents.h"

#include <gtest/gtest.h>

namespace vek {
namespace {

using vek_test::idsOf;
using vek_test::sampleProgram;

QStringList bodyIds(const J& program)
{
    return idsOf(program.member("body"));
}

TEST(BlockMoves, MovesWithinTheBlockAndNeverPastItsEnds)
{
    J program = sampleProgram();
    // This is a reference into the program, so each move shows up in bodyIds(program).
    J& body = program.memberRef("body");
    // The last argument is the direction: statement 2, "c", changes places with "if" before it.
    EXPECT_TRUE(moveStatement(body, 2, -1));
    EXPECT_EQ(bodyIds(program), QStringList({"a", "c", "if", "d", "e"}));
    EXPECT_TRUE(moveStatement(body, 3, 1));
    EXPECT_EQ(bodyIds(program), QStringList({"a", "c", "if", "e", "d"}));

    const J before = program;
    EXPECT_FALSE(canMoveStatement(body, 0, -1));
    EXPECT_FALSE(moveStatement(body, 0, -1));
    EXPECT_FALSE(canMoveStatement(body, 4, 1));
    EXPECT_FALSE(moveStatement(body, 4, 1));
    // Index 9 is outside the five statements and is refused, even though the move would go towards
    // the front.
    EXPECT_FALSE(moveStatement(body, 9, -1));
    EXPECT_EQ(writeJson(program), writeJson(before));
}

TEST(BlockMoves, RemovesTheChosenIndicesKeepingTheRestInOrder)
{
    J program = sampleProgram();
    // Both indices count in the block as it was, where 1 is "if" and 3 is "d". Removing 1 first
    // and then 3 in the shortened block would take "e" instead.
    removeStatements(program.memberRef("body"), {1, 3});
    EXPECT_EQ(bodyIds(program), QStringList({"a", "c", "e"}));
}

struct SelectionCase {
    const char* name;
    QStringList ids;
    BlockSelectionResult result;
    // The ids of the selected elements of the array found, in index order.
    QStringList selected;
};

TEST(BlockMoves, SelectsStatementsOfOneBlock)
{
    // A statement inside another selected one drops out, so "t1" with "if" leaves "if" alone. Ids
    // from two different arrays give SpansBlocks, and ids that match nothing count as no
    // selection.
    const SelectionCase cases[] = {
        {"reported out of order", {"d", "a", "c"}, BlockSelectionResult::Selected, {"a", "c", "d"}},
        {"an if and a statement inside it", {"t1", "if"}, BlockSelectionResult::Selected, {"if"}},
        {"inner statements only", {"t2", "t1"}, BlockSelectionResult::Selected, {"t1", "t2"}},
        {"body and a function", {"d", "e", "f1"}, BlockSelectionResult::SpansBlocks, {}},
        {"body and an inner block", {"c", "t1"}, BlockSelectionResult::SpansBlocks, {}},
        {"stale and empty ids", {"gone", ""}, BlockSelectionResult::Empty, {}},
        {"nothing", {}, BlockSelectionResult::Empty, {}},
    };
    for (const SelectionCase& c : cases) {
        SCOPED_TRACE(c.name);
        J program = sampleProgram();
        BlockSelection selection;
        ASSERT_EQ(selectBlockStatements(program, c.ids, selection), c.result);
        // The array and indices are examined for a successful selection only.
        if (c.result != BlockSelectionResult::Selected) continue;
        ASSERT_NE(selection.array, nullptr);
        QStringList selected;
        for (const unsigned index : selection.indices) selected << J::memberText(selection.array->items[index], "id");
        EXPECT_EQ(selected, c.selected);
    }
}

TEST(BlockMoves, DeletingAnIfWithItsInnerStatementRemovesItOnce)
{
    J program = sampleProgram();
    BlockSelection selection;
    ASSERT_EQ(selectBlockStatements(program, {"if", "t2"}, selection), BlockSelectionResult::Selected);
    // Had "t2" stayed in the selection, the ids would lie in two arrays and no single removal
    // could serve both.
    removeStatements(*selection.array, selection.indices);
    EXPECT_EQ(bodyIds(program), QStringList({"a", "c", "d", "e"}));
}

TEST(BlockMoves, CopiesKeepIdsAndDuplicatesGetFreshOnesAfterTheLast)
{
    J program = sampleProgram();
    J& body = program.memberRef("body");
    EXPECT_EQ(idsOf(copyStatements(body, {1, 2})), QStringList({"if", "c"}));

    const QString first = duplicateStatements(body, {1, 2});
    const QStringList ids = bodyIds(program);
    // Five statements and two duplicates make 7. The duplicates stand after the last chosen index,
    // 2, so they take places 3 and 4 and push "d" and "e" back.
    ASSERT_EQ(ids.size(), 7);
    EXPECT_EQ(ids.mid(0, 3), QStringList({"a", "if", "c"}));
    EXPECT_EQ(ids.mid(5), QStringList({"d", "e"}));
    EXPECT_EQ(ids[3], first);
    QStringList all;
    vek_test::collectIds(program, all);
    // The ids are gathered at every depth, so the statements inside the duplicated "if" need fresh
    // ids too; removeDuplicates returns how many it dropped, and 0 means all were different.
    EXPECT_EQ(all.removeDuplicates(), 0) << all.join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(J::memberText(body.items[3], "kind"), "flow.if");
    EXPECT_EQ(body.items[3].member("then").items.size(), 2u);
}

}  // namespace
}  // namespace vek
