// The runtime limits dialog on its own and through the window's command, and
// the global and document budget dialogs.
#include "editor_test_support.h"

#include "console/console_settings.h"
#include "editor/window/runtime_limits_dialog.h"
#include "values/runtime_limits.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>

#include <functional>

namespace {

using namespace vek_test;
using vek::RuntimeLimits;
using vek::RuntimeLimitsDialog;

// Indices of runtimeLimitTable().
constexpr int kDatabaseRows = 0;
// May not exceed the database rows: 1001 entries against 1000 rows are refused.
constexpr int kDirectoryEntries = 1;
// Bounds the image pixels and is the one limit the memory estimate depends on.
constexpr int kContainerNodes = 4;
constexpr int kImagePixels = 5;
// May not exceed the total in the next row.
constexpr int kScientificValues = 7;
constexpr int kScientificTotal = 8;

// One text serves all three violated pairs, so the box does not tell which pair was wrong.
const QString kIncompatible = QStringLiteral(
    "Incompatible limits: pixels <= nodes, view values <= total, directory entries <= DB rows. No changes saved.");
const Box kApplyQuestion{"VEK", "Apply and save limits? Large allocations can exhaust RAM."};

// Compares the fields by index and not by name. The 11 has to grow with the number of fields, or a
// difference in a new one would go unnoticed.
bool sameLimits(const RuntimeLimits& a, const RuntimeLimits& b)
{
    for (int index = 0; index < 11; ++index) {
        if (a.field(index) != b.field(index)) return false;
    }
    return true;
}

// QSettings cannot be copied, so returning it by value relies on the object being built directly
// in the caller. Each call makes a new object for the same user settings.
QSettings userSettings()
{
    return QSettings(vek::kSettingsOrganization, vek::kSettingsApplication);
}

// The "limits/" keys the user settings hold.
QStringList storedLimitKeys()
{
    // Inside the group, childKeys() gives names without the "limits/" prefix, and an empty list
    // means that no limit was ever saved.
    QSettings settings = userSettings();
    settings.beginGroup(QStringLiteral("limits"));
    return settings.childKeys();
}

// Sends mouse events and does not call a slot, so the button reacts as it would to a user; the
// dialogs are shown before they are clicked.
void clickButton(QAbstractButton& button)
{
    QTest::mouseClick(&button, Qt::LeftButton);
}

// Replaces the contents of a spin box by typing, as a user would.
void typeValue(QSpinBox& spin, int value)
{
    spin.setFocus();
    // Without the selection the digits would be inserted into the number already there.
    spin.selectAll();
    QTest::keyClicks(&spin, QString::number(value));
}

// The live limits are process-wide: every test starts from the defaults and
// leaves them so.
class RuntimeLimitsState : public RecordedEditorTest {
protected:
    void SetUp() override
    {
        RecordedEditorTest::SetUp();
        vek::runtimeLimits() = RuntimeLimits();
    }
    void TearDown() override
    {
        // Reset even though SetUp does the same, because tests of other fixtures in the process do
        // not pass through that SetUp.
        vek::runtimeLimits() = RuntimeLimits();
        RecordedEditorTest::TearDown();
    }

    // The user's part in the limits dialog: `play` sets its widgets, then
    // OK (accept true) or Cancel is clicked.
    void answerLimits(std::function<void(RuntimeLimitsDialog&)> play, bool accept)
    {
        // The callback is stored and runs only when the window opens its dialog, so `play` is
        // moved into it. Whatever `play` captures by reference has to live until the action has
        // been triggered.
        dialogs->dialogAnswer = [play = std::move(play), accept](QDialog& shown) {
            // Casting to a reference throws if the window opens some other dialog, so a wrong
            // dialog cannot be answered by mistake.
            auto& dialog = dynamic_cast<RuntimeLimitsDialog&>(shown);
            dialog.show();
            play(dialog);
            const auto which = accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel;
            clickButton(*dialog.buttons().button(which));
            // Returns what the dialog itself decided after the click and not a value derived from
            // `accept`, so the buttons' wiring is tested too.
            return dialog.result();
        };
    }
};

using RuntimeLimitsDialogWidget = RuntimeLimitsState;

TEST_F(RuntimeLimitsDialogWidget, MemoryEstimateFollowsTheContainerNodesSpinBox)
{
    RuntimeLimitsDialog dialog(RuntimeLimits(), 2000000, true);
    const QString prefix = QStringLiteral(
        "Estimated memory for one maximum array (Value objects only, excludes copies and overhead): ");
    // The figures fit 128 bytes per node: the 1048576 nodes typed below give 128.0 MiB, and 3051.8
    // MiB corresponds to 25000000 nodes.
    EXPECT_EQ(dialog.estimateLabel().text(), prefix + "3051.8 MiB");
    dialog.show();
    // 1048576 is the number of bytes in a MiB, so the estimate in MiB equals the size of one
    // element in bytes.
    typeValue(dialog.spinBox(kContainerNodes), 1048576);
    EXPECT_EQ(dialog.spinBox(kContainerNodes).value(), 1048576);
    EXPECT_EQ(dialog.estimateLabel().text(), prefix + "128.0 MiB");
    // Another limit leaves the estimate alone.
    dialog.spinBox(kImagePixels).setValue(7);
    EXPECT_EQ(dialog.estimateLabel().text(), prefix + "128.0 MiB");

    // A single node is far below a tenth of a MiB and rounds to 0.0. The false selects the Italian
    // text.
    EXPECT_EQ(vek::limitsMemoryEstimateText(1, false),
              "Stima memoria per un array al limite (solo oggetti Value, escluse copie e overhead): 0.0 MiB");
}

TEST_F(RuntimeLimitsDialogWidget, TableShowsConfigurableThenFixedRows)
{
    RuntimeLimits limits;
    limits.databaseColumns = 77;
    // The -1 is the budget of an unlimited document; the table shows the number as it is, in row
    // 11.
    RuntimeLimitsDialog dialog(limits, -1, true);
    QTableWidget& table = dialog.table();
    // Rows 0 to 10 are the configurable limits with a spin box each, and rows 11 to 25 are the
    // fixed ones.
    ASSERT_EQ(table.rowCount(), 26);
    EXPECT_EQ(table.horizontalHeaderItem(2)->text(), "Configurable maximum");
    EXPECT_EQ(table.item(3, 0)->text(), "Database columns");
    EXPECT_EQ(table.item(3, 2)->text(), "4096");
    EXPECT_EQ(dialog.spinBox(3).value(), 77);
    EXPECT_EQ(dialog.spinBox(3).minimum(), 1);
    EXPECT_EQ(dialog.spinBox(3).maximum(), 4096);
    EXPECT_EQ(dialog.spinBox(kScientificTotal).maximum(), 400000000);
    EXPECT_TRUE(dialog.spinBox(kScientificTotal).isAccelerated());
    EXPECT_EQ(table.item(11, 1)->text(), "-1");
    EXPECT_EQ(table.item(11, 2)->text(), "Fixed / structural");
    for (int row = 0; row < table.rowCount(); ++row) {
        for (int column = 0; column < 3; ++column) {
            const QTableWidgetItem* item = table.item(row, column);
            // A cell may have no item, so the pointer is tested before its flags are read.
            if (item) {
                EXPECT_FALSE(item->flags() & Qt::ItemIsEditable) << row << "," << column;
            }
        }
    }
}

TEST_F(RuntimeLimitsDialogWidget, CopyAllGivesOneLinePerRowInEitherLanguage)
{
    struct Case {
        bool english;
        const char* first;
        const char* containerNodes;
        const char* budget;
        const char* last;
    };
    const Case cases[] = {
        {true, "Rows per database : 1000000", "Array nodes / list and tree elements : 4242",
         "Effective document budget (AST) : 5000000", "GUI input chars : 32767"},
        {false, "Righe per database : 1000000", "Nodi array / elementi lista e albero : 4242",
         "Budget effettivo documento (AST) : 5000000", "GUI input chars : 32767"},
    };
    for (const Case& c : cases) {
        // The language is given at construction, so each case needs its own dialog.
        RuntimeLimitsDialog dialog(RuntimeLimits(), 5000000, c.english);
        dialog.show();
        // The copied line has to show this value, which exists only in the spin box and not in the
        // limits the dialog was built from.
        dialog.spinBox(kContainerNodes).setValue(4242);
        // Emptied so that text left by the previous case cannot satisfy the checks.
        QApplication::clipboard()->clear();
        EXPECT_EQ(dialog.copyAllButton().text(), c.english ? "Copy all" : "Copia tutto");
        clickButton(dialog.copyAllButton());
        const QStringList lines = QApplication::clipboard()->text().split('\n');
        // Asserted because the lines are indexed up to 25 below.
        ASSERT_EQ(lines.size(), 26);
        EXPECT_EQ(lines[0], c.first);
        EXPECT_EQ(lines[kContainerNodes], c.containerNodes);
        EXPECT_EQ(lines[11], c.budget);
        EXPECT_EQ(lines[12], c.english ? "Maximum AST budget : 100000000000" : "Budget massimo (AST) : 100000000000");
        EXPECT_EQ(lines[25], c.last);
        // The method returns the same text that the button put on the clipboard, with no newline
        // after the last row.
        EXPECT_EQ(dialog.limitsDialogCopyAll(), lines.join('\n'));
    }
}

TEST_F(RuntimeLimitsDialogWidget, RestoreDefaultsFillsTheSpinBoxesAndKeepsTheDialogOpen)
{
    RuntimeLimits limits;
    // Rows and entries are both 5 and the nodes are above their default, so the starting limits
    // are consistent and differ from the defaults in three places.
    limits.databaseRows = 5;
    limits.directoryEntries = 5;
    limits.containerNodes = 30000000;
    RuntimeLimitsDialog dialog(limits, 2000000, true);
    dialog.show();
    clickButton(*dialog.buttons().button(QDialogButtonBox::RestoreDefaults));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(sameLimits(dialog.values(), RuntimeLimits()));
    // The estimate follows the node count that the button put back, just as it follows typing.
    EXPECT_TRUE(dialog.estimateLabel().text().endsWith("3051.8 MiB"));
}

using EditorLimits = RuntimeLimitsState;

TEST_F(EditorLimits, InconsistentLimitsWarnAndSaveNothing)
{
    // Both are table rows: `raised` is set to 1001 and `above`, the limit it may not exceed, to
    // 1000. The other limits stay at their defaults, so a single pair is out of order.
    struct Case {
        int raised;
        int above;
    };
    // pixels above nodes, view values above the total, entries above rows
    const Case cases[] = {{kImagePixels, kContainerNodes},
                          {kScientificValues, kScientificTotal},
                          {kDirectoryEntries, kDatabaseRows}};
    // Yes is prepared although no question is expected: if the check came after the question, the
    // bad limits would be accepted and saved.
    dialogs->yes = true;
    for (const Case& c : cases) {
        dialogs->boxes.clear();
        answerLimits(
            [c](RuntimeLimitsDialog& dialog) {
                dialog.spinBox(c.above).setValue(1000);
                dialog.spinBox(c.raised).setValue(1001);
            },
            true);
        editor->form().actionRuntimeLimits->trigger();
        EXPECT_EQ(dialogs->boxes, (std::vector<Box>{{"VEK", kIncompatible}})) << c.raised;
        EXPECT_TRUE(dialogs->questions.empty());
        EXPECT_TRUE(storedLimitKeys().isEmpty());
        EXPECT_TRUE(sameLimits(vek::runtimeLimits(), RuntimeLimits()));
    }
}

// An output of an undeclared variable: an error the validator reports.
const char kInvalidProgram[] = R"({"schema":"vek.ast","version":1,"functions":[],"body":[
    {"kind":"io.output","id":"o","expr":{"kind":"var","id":"o-v","name":"missing"}}]})";

TEST_F(EditorLimits, AcceptedLimitsAreSavedAppliedAndTheDocumentValidated)
{
    showProgram(kInvalidProgram);
    // Puts the document back to an unvalidated state with no errors, so a positive count after the
    // dialog can only come from a new validation.
    editor->markValidationPending();
    ASSERT_EQ(editor->errorCount(), 0);
    // Every value differs from its default and the three pairs are ordered
    // the right way round.
    RuntimeLimits chosen;
    // Gives the values 3 to 13 by index. On their own they would be refused: pixels would be 8
    // against 7 nodes, and entries 4 against 3 rows. The three lines below bring pixels down to 2,
    // view values to 4 under a total of 11, and entries to 1.
    for (int index = 0; index < 11; ++index) chosen.field(index) = 3 + static_cast<std::uint64_t>(index);
    chosen.imagePixels = 2;
    chosen.scientificValues = 4;
    chosen.directoryEntries = 1;
    answerLimits(
        [&chosen](RuntimeLimitsDialog& dialog) {
            for (int index = 0; index < 11; ++index)
                dialog.spinBox(index).setValue(static_cast<int>(chosen.field(index)));
        },
        true);
    dialogs->yes = true;
    editor->form().actionRuntimeLimits->trigger();

    // The question comes exactly once, and consistent limits bring no warning box.
    EXPECT_EQ(dialogs->questions, std::vector<Box>{kApplyQuestion});
    EXPECT_TRUE(dialogs->boxes.empty());
    QSettings settings = userSettings();
    // Goes through the table to find each setting key and the field it belongs to, so a value
    // stored under the wrong key would show.
    for (const vek::RuntimeLimitInfo& row : vek::runtimeLimitTable())
        EXPECT_EQ(settings.value(vek::runtimeLimitSettingKey(row)).toULongLong(), chosen.field(row.fieldIndex))
            << row.key;
    EXPECT_TRUE(sameLimits(vek::runtimeLimits(), chosen));
    // The undeclared variable is reported now, so accepting the limits ran the validator and did
    // not leave the document pending.
    EXPECT_GT(editor->errorCount(), 0);
    EXPECT_NE(editor->form().diagnosticTitle->text(), "Validation pending");
    // The start-up loader reads the same values back.
    vek::runtimeLimits() = RuntimeLimits();
    vek::loadRuntimeLimits(settings);
    EXPECT_TRUE(sameLimits(vek::runtimeLimits(), chosen));
}

TEST_F(EditorLimits, CancelAndNoChangeNothing)
{
    // The live limits differ from the defaults, so a RestoreDefaults that leaked out of the
    // cancelled dialog would be noticed.
    vek::runtimeLimits().databaseRows = 5;
    vek::runtimeLimits().directoryEntries = 5;
    const RuntimeLimits live = vek::runtimeLimits();
    answerLimits(
        [](RuntimeLimitsDialog& dialog) {
            clickButton(*dialog.buttons().button(QDialogButtonBox::RestoreDefaults));
            // Confirms that the button really changed the dialog, so that Cancel has something to
            // discard.
            EXPECT_EQ(dialog.spinBox(kDatabaseRows).value(), 1000000);
        },
        false);
    editor->form().actionRuntimeLimits->trigger();
    // The dialog ran, but Cancel ended the command before the question.
    EXPECT_EQ(dialogs->dialogsRun, 1);
    EXPECT_TRUE(dialogs->questions.empty());

    // OK, then No to the question.
    dialogs->yes = false;
    // 30000000 nodes keep every pair in order, so the command gets past the check and reaches the
    // question, where No stops it.
    answerLimits([](RuntimeLimitsDialog& dialog) { dialog.spinBox(kContainerNodes).setValue(30000000); }, true);
    editor->form().actionRuntimeLimits->trigger();
    EXPECT_EQ(dialogs->questions, std::vector<Box>{kApplyQuestion});

    EXPECT_TRUE(dialogs->boxes.empty());
    // Neither way out may write a key or touch the live limits.
    EXPECT_TRUE(storedLimitKeys().isEmpty());
    EXPECT_TRUE(sameLimits(vek::runtimeLimits(), live));
}

TEST_F(EditorLimits, DialogStartsFromTheLiveLimitsAndTheDocumentBudget)
{
    // Changed in the live limits alone and not in the settings, so the 99 below shows which of the
    // two the dialog starts from.
    vek::runtimeLimits().databaseColumns = 99;
    // The budget is given in millions and the table shows operations: 5 becomes 5000000.
    showProgram(R"({"schema":"vek.ast","version":1,"functions":[],"body":[],"budget_millions":"5"})");
    QString copied;
    // Reads the text without showing the dialog and then cancels. `copied` is captured by
    // reference, which works because the command runs the callback before it returns.
    dialogs->dialogAnswer = [&copied](QDialog& shown) {
        copied = dynamic_cast<RuntimeLimitsDialog&>(shown).limitsDialogCopyAll();
        return QDialog::Rejected;
    };
    editor->showRuntimeLimitsDialog();
    const QStringList lines = copied.split('\n');
    ASSERT_EQ(lines.size(), 26);
    EXPECT_EQ(lines[3], "Database columns : 99");
    EXPECT_EQ(lines[11], "Effective document budget (AST) : 5000000");
}

// The settings file made a directory: the write fails.
TEST_F(EditorLimits, SettingsThatCannotBeWrittenWarnAndKeepTheLiveLimits)
{
    const QString file = userSettings().fileName();
    // A file at this path has to go first, since no directory can be made in its place. The result
    // is ignored because the file may not exist yet.
    QFile::remove(file);
    ASSERT_TRUE(QDir().mkpath(file));
    dialogs->yes = true;
    // A valid change that is answered with Yes, so the failed write is the only thing that can
    // stop it.
    answerLimits([](RuntimeLimitsDialog& dialog) { dialog.spinBox(kContainerNodes).setValue(30000000); }, true);
    editor->form().actionRuntimeLimits->trigger();
    // Removed before the checks, so that whatever opens the settings next finds a writable path
    // again.
    QDir(file).removeRecursively();
    EXPECT_EQ(dialogs->boxes, (std::vector<Box>{{"VEK", "Settings save error."}}));
    // Live limits still at the defaults mean that new ones are applied only after a successful
    // save.
    EXPECT_TRUE(sameLimits(vek::runtimeLimits(), RuntimeLimits()));
}

TEST_F(EditorLimits, NothingOpensWhileARunIsActive)
{
    startWaitingRun(*editor);
    // With an answer ready, a budget dialog that did open would store 5, and the checks on the
    // document and the setting would catch it.
    dialogs->integerAnswer = 5;
    editor->form().actionRuntimeLimits->trigger();
    editor->form().actionGlobalBudget->trigger();
    editor->form().actionExecutionBudget->trigger();
    // The three actions together produce a single box.
    EXPECT_EQ(dialogs->boxes, (std::vector<Box>{{"VEK", "Stop the program before changing limits."}}));
    EXPECT_EQ(dialogs->dialogsRun, 0);
    EXPECT_TRUE(dialogs->asked.isEmpty());
    EXPECT_FALSE(document().hasMember("budget_millions"));
    EXPECT_FALSE(userSettings().contains(vek::kBudgetSettingKey));
}

TEST_F(EditorLimits, GlobalBudgetShowsTheClampedSettingAndStoresTheAnswer)
{
    struct Case {
        QVariant stored;
        int shown;
    };
    // An absent setting shows 2. A stored one is brought into 1 to 100000: 250000 shows 100000,
    // while 0, -5 and the non-numeric text show 1.
    const Case cases[] = {{QVariant(), 2}, {250000, 100000}, {0, 1}, {-5, 1}, {"x", 1}, {40, 40}};
    for (const Case& c : cases) {
        QSettings settings = userSettings();
        if (c.stored.isValid())
            settings.setValue(vek::kBudgetSettingKey, c.stored);
        else
            settings.remove(vek::kBudgetSettingKey);
        // Writes the value out before the action reads the settings through an object of its own.
        settings.sync();
        dialogs->asked.clear();
        // Without an answer the dialog is cancelled, which the last check of the loop depends on.
        dialogs->integerAnswer.reset();
        editor->form().actionGlobalBudget->trigger();
        EXPECT_EQ(dialogs->asked, QStringList("Global execution budget|Millions of AST operations|" +
                                              QString::number(c.shown) + "|1|100000"));
        // The clamped number is for display only: after a cancelled dialog that showed 100000, the
        // setting still holds 250000.
        EXPECT_EQ(userSettings().value(vek::kBudgetSettingKey).toString(), c.stored.toString())
            << "cancel keeps the setting";
    }
    dialogs->integerAnswer = 7;
    editor->form().actionGlobalBudget->trigger();
    EXPECT_EQ(userSettings().value(vek::kBudgetSettingKey).toInt(), 7);
}

// Works on the document's own budget members. The process-wide limits are not involved, so there
// is nothing to reset between tests.
class EditorDocumentBudget : public RecordedEditorTest {
protected:
    // A document whose root holds these extra members.
    void showBudget(const QString& members)
    {
        // The members are placed directly after the body, so a text that is not empty has to begin
        // with a comma.
        const QByteArray json =
            (R"({"schema":"vek.ast","version":1,"functions":[],"body":[])" + members + "}").toUtf8();
        showProgram(json.constData());
    }

    // The document's budget members, "-" for an absent one.
    QString budgetMembers()
    {
        // Strings are shown in quotes and numbers without, so a budget stored as \"5\" can be told
        // from a plain 5.
        auto shown = [this](const char* key) {
            if (!document().hasMember(key)) return QStringLiteral("-");
            const vek::J& value = document().member(key);
            if (value.type == vek::J::Type::Bool) return QString(value.boolValue ? "true" : "false");
            return QString(value.type == vek::J::Type::String ? "\"%1\"" : "%1")
                .arg(QString::fromStdString(value.text));
        };
        return shown("budget_unlimited") + " " + shown("budget_millions");
    }

    QString askedInitial()
    {
        // The initial value is the third part of the recorded question. If nothing was asked,
        // value() gives an empty string and the comparison fails without an index error.
        const QStringList parts = dialogs->asked.value(0).split('|');
        return parts.value(2);
    }
};

TEST_F(EditorDocumentBudget, EachChangeIsOneUndoStepThatUndoRestores)
{
    struct Case {
        const char* members;
        const char* before;
        int answer;
        const char* after;
    };
    // The two members exclude each other after a change: -1 sets unlimited and drops the number, 0
    // drops both, and a positive answer drops unlimited and stores the number as a string.
    const Case cases[] = {
        {R"(,"budget_millions":"5")", "- \"5\"", -1, "true -"},
        {R"(,"budget_millions":"5")", "- \"5\"", 0, "- -"},
        {R"(,"budget_unlimited":true)", "true -", 5, "- \"5\""},
        {"", "- -", 100000, "- \"100000\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.members);
        showBudget(QString::fromUtf8(c.members));
        ASSERT_EQ(budgetMembers(), c.before);
        // Steps are counted against this figure because one editor serves all the cases.
        const std::size_t stepsBefore = undoSteps();
        dialogs->asked.clear();
        dialogs->integerAnswer = c.answer;
        editor->form().actionExecutionBudget->trigger();
        ASSERT_EQ(dialogs->asked.size(), 1);
        EXPECT_EQ(dialogs->asked[0].section('|', 0, 1),
                  "Document budget|Millions of AST operations (-1 = unlimited, 0 = global)");
        EXPECT_EQ(dialogs->asked[0].section('|', 3), "-1|100000");
        EXPECT_EQ(budgetMembers(), c.after);
        EXPECT_EQ(undoSteps(), stepsBefore + 1);
        EXPECT_TRUE(editor->form().actionUndo->isEnabled());
        // A new change leaves nothing to redo; the undo below is what enables the action.
        EXPECT_FALSE(editor->form().actionRedo->isEnabled());
        // The star at the end of the tab's text marks the document as modified.
        EXPECT_TRUE(editor->form().documentTabs->tabText(editor->form().documentTabs->currentIndex()).endsWith(" *"));
        editor->form().actionUndo->trigger();
        EXPECT_EQ(budgetMembers(), c.before);
        EXPECT_TRUE(editor->form().actionRedo->isEnabled());
    }
}

// What the dialog offers is the budget the document runs with; accepting it
// as offered changes nothing.
TEST_F(EditorDocumentBudget, ShowsTheEffectiveBudgetAndAcceptingItChangesNothing)
{
    struct Case {
        const char* members;
        const char* shown;
    };
    // A budget that is too large, negative or not a number counts as none, and 0 stands for the
    // global one. Number and string are read alike, and unlimited wins over a number only when it
    // is true.
    const Case cases[] = {
        {"", "0"},
        {R"(,"budget_millions":"5")", "5"},
        {R"(,"budget_millions":7)", "7"},
        {R"(,"budget_millions":"250000")", "0"},
        {R"(,"budget_millions":"-5")", "0"},
        {R"(,"budget_millions":"abc")", "0"},
        {R"(,"budget_unlimited":true,"budget_millions":"5")", "-1"},
        {R"(,"budget_unlimited":false,"budget_millions":"5")", "5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.members);
        showBudget(QString::fromUtf8(c.members));
        const QString before = budgetMembers();
        const std::size_t stepsBefore = undoSteps();
        const bool modifiedBefore = editor->documents().modified();
        dialogs->asked.clear();
        // Answers with the very value on offer. For the stored \"250000\" that is 0, and accepting
        // it must leave the unusable text in place and not remove it.
        dialogs->integerAnswer = QString::fromUtf8(c.shown).toInt();
        editor->form().actionExecutionBudget->trigger();
        EXPECT_EQ(askedInitial(), c.shown);
        EXPECT_EQ(budgetMembers(), before);
        // No undo step and an unchanged modified state show that the command wrote nothing, not
        // that it wrote the same value again.
        EXPECT_EQ(undoSteps(), stepsBefore);
        EXPECT_EQ(editor->documents().modified(), modifiedBefore);
    }
}

}  // namespace
