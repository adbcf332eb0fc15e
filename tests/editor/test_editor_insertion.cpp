// Inserting glyphs and applying modifiers through the window: the current
// tree item decides the place, the boxes and dialogs go through the seam,
// and each change is one undo step.
#include "editor_test_support.h"

#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace vek {
namespace {

using vek_test::currentId;
using vek_test::setCurrent;
using vek_test::startWaitingRun;

// The statements cover the cases the tests need: v is an array and so not a scalar, the if has no
// else member, the switch body is empty, and the parameters of f carry no mode.
const char kProgram[] = R"({"schema":"vek.ast","version":1,
    "functions":[{"kind":"fn.define","id":"f1","name":"f","return":"void","body":[],
                  "params":[{"name":"a","type":"int64"},{"name":"b","type":"int64"}]}],
    "body":[{"kind":"declare","id":"d","name":"n","type":"int64","init":{"kind":"literal","id":"d-i","type":"int64","value":0}},
            {"kind":"declare","id":"v","name":"xs","type":"int64[]","init":{"kind":"var","id":"v-i","name":"n"}},
            {"kind":"flow.while","id":"w","condition":{"kind":"literal","id":"w-c","type":"bool","value":true},"body":[]},
            {"kind":"flow.switch","id":"sw","selector":{"kind":"var","id":"sw-s","name":"n"},"body":[]},
            {"kind":"flow.if","id":"if","condition":{"kind":"literal","id":"if-c","type":"bool","value":true},"then":[]},
            {"kind":"io.output","id":"o","expr":{"kind":"var","id":"o-e","name":"n"}}]})";

class EditorInsertion : public vek_test::RecordedEditorTest {
protected:
    void SetUp() override
    {
        RecordedEditorTest::SetUp();
        showProgram(kProgram);
    }

    // Compared before and after an action to show that nothing in the tree changed, including
    // parts the test does not name.
    QByteArray documentBytes() { return QJsonDocument(writeJson(document()).toObject()).toJson(); }
};

TEST_F(EditorInsertion, EachPlacementRuleRefusesWithItsMessageAndChangesNothing)
{
    // The id and member together name the current tree item. An empty id means the document
    // itself, and an empty member means the statement or function and not one of its blocks.
    struct Case {
        const char* id;
        const char* member;
        const char* key;
        const char* message;
    };
    // The item decides the outcome, not the glyph alone: io.output is refused beside function f1
    // and directly in the switch body, while flow.case is refused beside the switch because it
    // belongs inside it.
    const Case cases[] = {
        {"", "body", "fn.define", "Insert functions in Functions; insert statements in bodies."},
        {"f1", "", "io.output", "Insert functions in Functions; insert statements in bodies."},
        {"sw", "", "flow.case", "Case and Default only in Switch body; statements in branches."},
        {"sw", "body", "io.output", "Case and Default only in Switch body; statements in branches."},
        {"o", "", "fn.process", "Process only inside Parallel or Async body."},
    };
    const QByteArray before = documentBytes();
    for (const Case& row : cases) {
        // The boxes accumulate, so they are cleared for the count of one to refer to this row.
        dialogs->boxes.clear();
        setCurrent(*editor, QString::fromUtf8(row.id), QString::fromUtf8(row.member));
        editor->insertGlyph(QString::fromUtf8(row.key));
        ASSERT_EQ(dialogs->boxes.size(), 1u) << row.key;
        EXPECT_EQ(dialogs->boxes[0].title, "Insertion");
        EXPECT_EQ(dialogs->boxes[0].text, QString::fromUtf8(row.message));
        EXPECT_EQ(documentBytes(), before) << row.key;
        EXPECT_EQ(undoSteps(), 0u) << row.key;
    }

    // Unchecking the action switches the window to Italian, and the next refusal has to follow in
    // both title and text.
    editor->form().actionEnglish->setChecked(false);
    dialogs->boxes.clear();
    setCurrent(*editor, QString(), QStringLiteral("body"));
    editor->insertGlyph(QStringLiteral("fn.process"));
    ASSERT_EQ(dialogs->boxes.size(), 1u);
    EXPECT_EQ(dialogs->boxes[0].title, "Inserimento");
    EXPECT_EQ(dialogs->boxes[0].text, "Process solo nel corpo di Parallel o Async.");
}

// Each insertion selects its statement, so the next goes right after it;
// every one is its own undo step.
TEST_F(EditorInsertion, ConsecutiveInsertionsLandInOrderOneUndoStepEach)
{
    // The body block is current and not a statement, so the first insertion goes to the end, after
    // o.
    setCurrent(*editor, QString(), QStringLiteral("body"));
    QStringList inserted;
    for (const char* key : {"io.output", "data.vector", "flow.for"}) {
        editor->insertGlyph(QString::fromUtf8(key));
        // The new id is not known beforehand; it is read from the selection, which the insertion
        // has moved to the new statement.
        inserted << currentId(*editor);
        // A glyph key is not always the node kind: data.vector produces a declare, while the other
        // two keep their key as the kind.
        EXPECT_EQ(J::memberText(*document().findById(currentId(*editor)), "kind"),
                  QString::fromUtf8(key) == "data.vector" ? "declare" : key);
    }
    EXPECT_EQ(ids("body"), (QStringList{"d", "v", "w", "sw", "if", "o"} + inserted));
    EXPECT_EQ(undoSteps(), 3u);
    EXPECT_TRUE(dialogs->boxes.empty());

    // Takes back only flow.for, the last of the three, and leaves the two before it in place.
    editor->documents().undo();
    EXPECT_EQ(ids("body"), (QStringList{"d", "v", "w", "sw", "if", "o", inserted[0], inserted[1]}));

    // With a function current, a new definition goes right after it in the functions list.
    setCurrent(*editor, QStringLiteral("f1"));
    editor->insertGlyph(QStringLiteral("fn.define"));
    EXPECT_EQ(ids("functions"), (QStringList{"f1", currentId(*editor)}));
}

TEST_F(EditorInsertion, TheFirstStatementOfAnEmptyElseCreatesTheBranch)
{
    // Precondition: if the branch already existed, the insertion below would not show that it gets
    // created.
    ASSERT_FALSE(document().findById(QStringLiteral("if"))->hasMember("else"));
    // The tree offers an else item although the node has no such member yet, and that item can be
    // selected as a place.
    setCurrent(*editor, QStringLiteral("if"), QStringLiteral("else"));
    editor->insertGlyph(QStringLiteral("io.display"));
    EXPECT_EQ(ids("else", "if"), QStringList{currentId(*editor)});
    EXPECT_EQ(undoSteps(), 1u);

    setCurrent(*editor, QStringLiteral("sw"), QStringLiteral("body"));
    editor->insertGlyph(QStringLiteral("flow.case"));
    // No new selection is needed: the case just inserted is current, so the default lands after it
    // as the second item of the switch body.
    editor->insertGlyph(QStringLiteral("flow.default"));
    ASSERT_EQ(ids("body", "sw").size(), 2);
    EXPECT_EQ(J::memberText(document().findById(QStringLiteral("sw"))->member("body").items[1], "kind"), "flow.default");
}

TEST_F(EditorInsertion, ModifierGlyphsNeverBecomeStatements)
{
    const QByteArray before = documentBytes();
    // With a block current there is no statement to modify, so each key is ignored, without a box
    // and without a node of its own.
    for (const char* member : {"body", "functions"}) {
        setCurrent(*editor, QString(), QString::fromUtf8(member));
        for (const char* key : {"mod.readonly", "mod.timed", "mod.optional"}) editor->insertGlyph(QString::fromUtf8(key));
    }
    EXPECT_EQ(documentBytes(), before);
    EXPECT_TRUE(dialogs->boxes.empty());

    // With a statement current, the same entry point applies the modifier to it: d becomes
    // readonly, stays selected, and the body keeps its six statements.
    setCurrent(*editor, QStringLiteral("d"));
    editor->insertGlyph(QStringLiteral("mod.readonly"));
    EXPECT_EQ(ids("body"), (QStringList{"d", "v", "w", "sw", "if", "o"}));
    EXPECT_TRUE(document().findById(QStringLiteral("d"))->member("readonly").boolValue);
    EXPECT_EQ(currentId(*editor), "d");
    EXPECT_EQ(undoSteps(), 1u);
}

TEST_F(EditorInsertion, NothingHappensWhileAProgramRuns)
{
    startWaitingRun(*editor);
    // Taken once the run is active, so the comparison covers only the edits attempted below.
    const QByteArray before = documentBytes();
    setCurrent(*editor, QString(), QStringLiteral("body"));
    editor->insertGlyph(QStringLiteral("io.output"));
    // Three ways in are tried: a statement glyph, a modifier glyph through insertGlyph, and
    // applyModifier directly. All are refused in silence.
    setCurrent(*editor, QStringLiteral("d"));
    editor->insertGlyph(QStringLiteral("mod.protected"));
    editor->applyModifier(QStringLiteral("mod.readonly"));
    EXPECT_EQ(documentBytes(), before);
    EXPECT_EQ(undoSteps(), 0u);
    EXPECT_TRUE(dialogs->boxes.empty());
}

// An insertion or a modifier rebuilds the views, which would drop the
// property table's unapplied edits.
TEST_F(EditorInsertion, PendingPropertiesRefuseInsertionsAndModifiers)
{
    const QByteArray before = documentBytes();
    // The statement is selected before the edit is made, since the property table belongs to the
    // current item.
    setCurrent(*editor, QStringLiteral("d"));
    ASSERT_TRUE(vek_test::makePendingPropertyEdit(*editor));
    editor->insertGlyph(QStringLiteral("io.output"));
    editor->applyModifier(QStringLiteral("mod.protected"));
    EXPECT_EQ(documentBytes(), before);
    // One box for the insertion and one for the modifier, so both paths check for pending edits.
    ASSERT_EQ(dialogs->boxes.size(), 2u);
    EXPECT_EQ(dialogs->boxes[0].text, "Apply pending properties first.");
}

TEST_F(EditorInsertion, ModifierRefusalsExplainThemselvesInABox)
{
    // The type of v is int64[], so protected is refused for not being a scalar. The output o is no
    // declaration, function or loop, so timed gets the general refusal.
    setCurrent(*editor, QStringLiteral("v"));
    editor->applyModifier(QStringLiteral("mod.protected"));
    setCurrent(*editor, QStringLiteral("o"));
    editor->applyModifier(QStringLiteral("mod.timed"));
    ASSERT_EQ(dialogs->boxes.size(), 2u);
    EXPECT_EQ(dialogs->boxes[0].title, "VEK");
    EXPECT_EQ(dialogs->boxes[0].text, "Protected requires a scalar.");
    EXPECT_EQ(dialogs->boxes[1].text, "Select a compatible declaration or function.");
    EXPECT_TRUE(dialogs->asked.isEmpty());
    EXPECT_EQ(undoSteps(), 0u);

    // A block item is no statement: nothing, not even a box.
    setCurrent(*editor, QStringLiteral("w"), QStringLiteral("body"));
    editor->applyModifier(QStringLiteral("mod.unbounded"));
    // Still the two boxes from before, so this call added none.
    EXPECT_EQ(dialogs->boxes.size(), 2u);
    EXPECT_FALSE(document().findById(QStringLiteral("w"))->hasMember("unbounded"));
}

TEST_F(EditorInsertion, TheTimedDialogSetsOrRemovesTheLimit)
{
    setCurrent(*editor, QStringLiteral("w"));
    // No integer answer is set, so the dialog counts as cancelled. It offers 5000 for a loop
    // without a limit and accepts 0 to 86400000.
    editor->applyModifier(QStringLiteral("mod.timed"));
    EXPECT_EQ(dialogs->asked, QStringList{"VEK|Duration ms (0 = remove)|5000|0|86400000"});
    EXPECT_EQ(undoSteps(), 0u);

    // The answer stays set until it is replaced, so each later call gets the latest one.
    dialogs->integerAnswer = 1500;
    editor->applyModifier(QStringLiteral("mod.timed"));
    // Numbers are kept in the tree as text, hence the comparison with a string.
    EXPECT_EQ(document().findById(QStringLiteral("w"))->member("timeout_ms").text, "1500");
    EXPECT_EQ(currentId(*editor), "w");

    editor->form().actionEnglish->setChecked(false);
    dialogs->integerAnswer = 0;
    editor->applyModifier(QStringLiteral("mod.timed"));
    // The initial value is now the stored limit of 1500 and no longer the 5000 offered at first.
    EXPECT_EQ(dialogs->asked.last(), "VEK|Durata ms (0 = rimuovi)|1500|0|86400000");
    EXPECT_FALSE(document().findById(QStringLiteral("w"))->hasMember("timeout_ms"));
    // Zero on a loop without a limit is still an edit the user made.
    editor->applyModifier(QStringLiteral("mod.timed"));
    // Setting 1500, removing it, and the repeated zero make three; the cancelled dialog at the
    // start added none.
    EXPECT_EQ(undoSteps(), 3u);
}

TEST_F(EditorInsertion, TheParameterDialogChoosesWhichModeChanges)
{
    // A function has no mode itself, so the dialog asks which parameter is meant. With no answer
    // queued it is cancelled and nothing changes.
    setCurrent(*editor, QStringLiteral("f1"));
    editor->applyModifier(QStringLiteral("mod.reference"));
    EXPECT_EQ(dialogs->asked, QStringList{"VEK|Parameter to modify|a,b|0|fixed"});
    EXPECT_EQ(undoSteps(), 0u);

    dialogs->inputAnswers = {QStringLiteral("b")};
    editor->applyModifier(QStringLiteral("mod.reference"));
    const J& params = document().findById(QStringLiteral("f1"))->member("params");
    EXPECT_EQ(J::memberText(params.items[1], "mode"), "reference");
    // The parameter that was not chosen must not gain even a default mode.
    EXPECT_FALSE(params.items[0].hasMember("mode"));
    EXPECT_EQ(undoSteps(), 1u);

    // The mode it already has is no change and no undo step.
    editor->applyModifier(QStringLiteral("mod.reference"));
    EXPECT_EQ(undoSteps(), 1u);
}

}  // namespace
}  // namespace vek
