// The call wizard of the editor window: its dialogs in turn, the call node
// it writes in one undo step, and the cases where it changes nothing.
#include "editor_test_support.h"

#include "expression/expression_printer.h"

#include <QStatusBar>

namespace {

using namespace vek_test;

// sq(value int64 x) -> int64, pair(readonly int64 a, value string b)
// returning nothing whose body recurses, and a main program declaring y and
// calling pair.
const char* const kProgram = R"({"schema":"vek.ast","version":1,"functions":[
  {"kind":"fn.define","id":"sq","name":"sq","return":"int64","params":[
    {"kind":"param","id":"sq-x","name":"x","type":"int64","mode":"value"}],"body":[]},
  {"kind":"fn.define","id":"pair","name":"pair","return":"void","params":[
    {"kind":"param","id":"pair-a","name":"a","type":"int64","mode":"readonly"},
    {"kind":"param","id":"pair-b","name":"b","type":"string","mode":"value"}],"body":[
    {"kind":"fn.recurse","id":"rec","args":[]}]}],
 "body":[
  {"kind":"declare","id":"y","name":"y","type":"int64"},
  {"kind":"fn.call","id":"c","name":"pair","args":[]},
  {"kind":"io.output","id":"out","args":[]}]})";

// Every test starts from kProgram, and its answers go into `dialogs`, the recorder that stands in
// for the user. A question with no answer left counts as cancelled, so the number of queued
// answers decides how far the wizard gets.
class EditorCallWizard : public RecordedEditorTest {
protected:
    void SetUp() override
    {
        RecordedEditorTest::SetUp();
        showProgram(kProgram);
    }

    // Selects the statement and runs the wizard with these answers in turn.
    void runWizard(const char* id, const QStringList& answers)
    {
        setCurrent(*editor, id);
        // Answers are appended, so any left over from an earlier run in the same test would be
        // taken first; a test that runs the wizard repeatedly has to clear the queue.
        for (const QString& answer : answers) dialogs->inputAnswers.push_back(answer);
        editor->showCallWizard();
    }

    // A missing id fails the test but still returns an empty node, so the checks after it run
    // without a null dereference. The reference points into the current document, so look the node
    // up again after an undo.
    const vek::J& node(const char* id)
    {
        static const vek::J none;
        const vek::J* found = document().findById(QString::fromUtf8(id));
        EXPECT_NE(found, nullptr) << id;
        return found ? *found : none;
    }

    // Serialises the whole tree, so comparing two results also catches changes outside the call
    // node.
    QByteArray documentJson() { return QJsonDocument(vek::writeJson(document()).toObject()).toJson(); }
};

TEST_F(EditorCallWizard, FillsInACallWithItsResultInOneUndoStep)
{
    setCurrent(*editor, "c");
    dialogs->inputAnswers = {"sq", "3", "y"};
    editor->form().actionCallGuide->trigger();

    // The initial index 1 in the first entry is pair, the function the call names before the
    // wizard runs. The answer 3 is not among the offered y and 0, which the argument dialog
    // accepts because its list is editable.
    EXPECT_EQ(dialogs->asked, QStringList({"Call wizard|Function|sq,pair|1|fixed",
                                           "Argument|x : int64 [value]|y,0|0|editable",
                                           "Result|int64|y|0|editable"}));
    const vek::J& call = node("c");
    EXPECT_EQ(vek::J::memberText(call, "name"), "sq");
    // An assertion, because the next line indexes the first argument.
    ASSERT_EQ(call.member("args").items.size(), 1u);
    EXPECT_EQ(vek::expressionText(call.member("args").items[0]), "3");
    EXPECT_EQ(vek::expressionText(call.member("result")), "y");
    EXPECT_EQ(undoSteps(), 1u);
    EXPECT_EQ(currentId(*editor), "c");
    EXPECT_TRUE(dialogs->boxes.empty());

    // One undo has to bring back the old name and remove the result together, which shows that the
    // three answers were written as a single change.
    editor->documents().undo();
    EXPECT_EQ(vek::J::memberText(node("c"), "name"), "pair");
    EXPECT_FALSE(node("c").hasMember("result"));
}

TEST_F(EditorCallWizard, CancelAtAnyDialogChangesNothing)
{
    const QByteArray before = documentJson();
    // The empty list cancels at the function, one answer at the argument and two at the result, so
    // n answers always lead to n + 1 recorded dialogs.
    for (const QStringList& answers : {QStringList(), QStringList{"sq"}, QStringList{"sq", "3"}}) {
        dialogs->asked.clear();
        dialogs->inputAnswers.clear();
        runWizard("c", answers);
        EXPECT_EQ(dialogs->asked.size(), static_cast<int>(answers.size()) + 1);
        EXPECT_EQ(documentJson(), before);
        EXPECT_EQ(undoSteps(), 0u);
    }
}

TEST_F(EditorCallWizard, ATextThatDoesNotParseIsReportedAndChangesNothing)
{
    const QByteArray before = documentJson();
    // The sum lacks its right operand. With y queued as well, the run cannot pass for a
    // cancellation at the result dialog.
    runWizard("c", {"sq", "3 +", "y"});
    ASSERT_EQ(dialogs->boxes.size(), 1u);
    EXPECT_EQ(dialogs->boxes[0].title, "Invalid expression");
    // Only the end of the message is matched, so the parser's wording may change as long as a byte
    // position closes it.
    EXPECT_TRUE(dialogs->boxes[0].text.contains(QRegularExpression(" at byte \\d+$")))
        << dialogs->boxes[0].text.toStdString();
    EXPECT_EQ(documentJson(), before);
    EXPECT_EQ(undoSteps(), 0u);
}

TEST_F(EditorCallWizard, RecursionAsksOnlyForTheEnclosingFunctionsArguments)
{
    // The statement lies in the body of pair, which fixes the function, and pair returns nothing,
    // so neither the function nor the result is asked for. The quotes belong to the second answer,
    // which is an expression and not bare text.
    runWizard("rec", {"1", "\"b\""});
    EXPECT_EQ(dialogs->asked.size(), 2);
    EXPECT_TRUE(dialogs->asked[0].startsWith("Argument|a : int64 [readonly]|"));
    EXPECT_TRUE(dialogs->asked[1].startsWith("Argument|b : string [value]|"));
    const vek::J& recursion = node("rec");
    EXPECT_FALSE(recursion.hasMember("name"));
    ASSERT_EQ(recursion.member("args").items.size(), 2u);
    EXPECT_EQ(vek::expressionText(recursion.member("args").items[1]), "\"b\"");
    EXPECT_EQ(undoSteps(), 1u);
}

TEST_F(EditorCallWizard, AFunctionReturningNothingDropsTheResult)
{
    // This call starts with an argument and a result that go does not take, so the wizard has to
    // remove both and not merely leave them unasked.
    showProgram(R"({"schema":"vek.ast","version":1,"functions":[
      {"kind":"fn.define","id":"go","name":"go","return":"void","params":[],"body":[]}],
     "body":[{"kind":"declare","id":"y","name":"y","type":"int64"},
      {"kind":"fn.call","id":"c","name":"go","args":[{"kind":"var","id":"c-a","name":"y"}],
       "result":{"kind":"var","id":"c-r","name":"y"}}]})");
    runWizard("c", {"go"});
    EXPECT_EQ(dialogs->asked.size(), 1);
    EXPECT_TRUE(node("c").member("args").items.empty());
    EXPECT_FALSE(node("c").hasMember("result"));
    EXPECT_EQ(undoSteps(), 1u);
}

TEST_F(EditorCallWizard, WrongSelectionPendingEditsAndRunsAreRefused)
{
    runWizard("out", {"sq"});
    EXPECT_EQ(dialogs->boxes, std::vector<Box>({{"Call wizard", "Select a function call."}}));

    setCurrent(*editor, "c");
    // Asserted because without a pending edit the next call would not be testing the refusal.
    ASSERT_TRUE(makePendingPropertyEdit(*editor));
    editor->showCallWizard();
    EXPECT_EQ(editor->statusBar()->currentMessage(), "Apply properties first");

    // Drops the pending edit, leaving the active run as the only ground for refusal.
    editor->refreshPropertyTable();
    startWaitingRun(*editor);
    editor->showCallWizard();

    // These totals cover all three refusals: the single box is the one from the wrong selection,
    // and no dialog was opened even though an answer was queued.
    EXPECT_TRUE(dialogs->asked.isEmpty());
    EXPECT_EQ(dialogs->boxes.size(), 1u);
    EXPECT_EQ(undoSteps(), 0u);
}

}  // namespace
