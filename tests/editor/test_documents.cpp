// Document tabs, opening, saving, closing, the session and whole-document
// undo, with the file and question dialogs answered by the test.
#include "editor/documents/document_dialogs.h"
#include "editor/documents/document_file.h"
#include "editor/documents/document_history.h"
#include "editor/documents/document_tabs.h"
#include "editor/window/editor.h"
#include "editor/window/property_row_key.h"
#include "ui_editor_window.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QJsonArray>
#include <QFileInfo>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QStyle>
#include <QTableWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "editor_test_support.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace vek {
namespace {

const QByteArray kEmptyProgram = R"({"schema":"vek.ast","version":1,"body":[],"functions":[]})";
const QByteArray kNotedProgram = R"({"schema":"vek.ast","version":1,"functions":[],"body":[
    {"kind":"sys.comment","id":"note","text":"here"},
    {"kind":"declare","id":"total","name":"total","type":"int64",
     "init":{"kind":"literal","id":"total-init","type":"int64","value":"0"}}]})";

using vek_test::RecordingDialogs;

class Documents : public vek_test::FreshEditorState<> {
protected:
    void SetUp() override
    {
        FreshEditorState::SetUp();
        ASSERT_TRUE(folder_.isValid());
    }

    std::unique_ptr<Editor> makeEditor()
    {
        auto dialogs = std::make_unique<RecordingDialogs>();
        dialogs_ = dialogs.get();
        auto editor = std::make_unique<Editor>(std::move(dialogs));
        editor->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
        return editor;
    }

    QString file(const QString& name) const { return folder_.filePath(name); }

    QString writeFile(const QString& name, const QByteArray& bytes) const
    {
        QFile out(file(name));
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return QFileInfo(out).absoluteFilePath();
    }

    static QByteArray readFile(const QString& path)
    {
        QFile in(path);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("<unreadable>");
    }

    // An edit as the editing commands make it: a snapshot, then the change.
    static void edit(DocumentTabs& documents, const std::string& statement)
    {
        documents.pushUndo();
        documents.document().memberRef("body").items.push_back(J::fromStdString(statement));
        documents.refresh();
    }

    static std::size_t bodySize(DocumentTabs& documents) { return documents.document().member("body").items.size(); }

    // Types `text` into the property row `key` of the statement `id`, left
    // unapplied.
    static void editProperty(Editor& editor, const char* id, const char* key, const QString& text)
    {
        vek_test::setCurrent(editor, QString::fromUtf8(id));
        QTableWidget& table = *editor.form().propertyTable;
        for (int row = 0; row < table.rowCount(); ++row) {
            if (propertyRowKey(table.item(row, 0)) == QLatin1String(key)) {
                table.item(row, 1)->setText(text);
                return;
            }
        }
        ADD_FAILURE() << "no row " << key << " for " << id;
    }

    // The "text" of the comment "note" in a saved file.
    static QString savedNote(const QString& path)
    {
        const J document = vek_test::nodeOf(readFile(path).constData());
        const J* note = document.findById(QStringLiteral("note"));
        return note ? J::memberText(*note, "text") : QStringLiteral("<no note>");
    }

    QTemporaryDir folder_;
    RecordingDialogs* dialogs_ = nullptr;
};

TEST(DocumentHistory, PackingKeepsEveryTextExactly)
{
    J document = newDocument();
    J& body = document.memberRef("body");
    QJsonParseError error;
    const QByteArray json = R"([9007199254740993, 1.0, -0, "è\u0000x", true, false, null, {"b":[{}],"a":"z"}])";
    body = readJson(QJsonValue(parseJsonText(json, &error).array()));
    body.items[0].text = "9007199254740993";
    body.items[1].text = "1.0";
    const J copy = unpackNode(packNode(document));
    EXPECT_EQ(packNode(copy), packNode(document));
    EXPECT_EQ(copy.member("body").items[0].text, "9007199254740993");
    EXPECT_EQ(copy.member("body").items[1].text, "1.0");
    EXPECT_EQ(copy.member("body").items[3].text, std::string("\xc3\xa8\0x", 4));
    EXPECT_EQ(copy.member("body").items[4].boolValue, true);
    EXPECT_EQ(copy.member("body").items[7].member("b").items.size(), 1U);
    EXPECT_EQ(copy.member("schema").text, "vek.ast");

    QByteArray truncated = packNode(document);
    truncated.chop(1);
    EXPECT_EQ(unpackNode(truncated).type, J::Type::Null);
    EXPECT_EQ(unpackNode(packNode(document) + "x").type, J::Type::Null);
}

TEST(DocumentHistory, KeepsTheLastHundredEditsAndAnEditForgetsTheRedos)
{
    DocumentHistory history;
    J document = newDocument();
    for (int edit = 1; edit <= 101; ++edit) {
        history.push(document);
        document.memberRef("body").items.push_back(J::fromStdString(std::to_string(edit)));
    }
    int undos = 0;
    while (history.undo(document))
        ++undos;
    EXPECT_EQ(undos, 100);
    EXPECT_EQ(document.member("body").items.size(), 1U);
    EXPECT_EQ(history.redoCount(), 100U);
    ASSERT_TRUE(history.redo(document));
    EXPECT_EQ(document.member("body").items.size(), 2U);
    history.push(document);
    EXPECT_FALSE(history.canRedo());
}

struct OpenCase {
    const char* name;
    QByteArray contents;
    bool accepted;
};

// The one message for every document that is not vek.ast version 1.
TEST_F(Documents, OpenAcceptsOnlyVersionOneDocuments)
{
    const OpenCase cases[] = {
        {"plain", kEmptyProgram, true},
        {"version 1.0", R"({"schema":"vek.ast","version":1.0,"body":[],"functions":[]})", true},
        {"version text", R"({"schema":"vek.ast","version":"1","body":[],"functions":[]})", true},
        {"byte order mark", "\xef\xbb\xbf" + kEmptyProgram, true},
        {"version 2", R"({"schema":"vek.ast","version":2,"body":[],"functions":[]})", false},
        {"version 1.5", R"({"schema":"vek.ast","version":1.5,"body":[],"functions":[]})", false},
        {"version true", R"({"schema":"vek.ast","version":true,"body":[],"functions":[]})", false},
        {"no version", R"({"schema":"vek.ast","body":[],"functions":[]})", false},
        {"other schema", R"({"schema":"vek.astx","version":1,"body":[],"functions":[]})", false},
        {"body object", R"({"schema":"vek.ast","version":1,"body":{},"functions":[]})", false},
        {"no functions", R"({"schema":"vek.ast","version":1,"body":[]})", false},
        {"root array", R"([{"schema":"vek.ast"}])", false},
        {"broken JSON", R"({"schema":"vek.ast","version":1,)", false},
        {"empty file", "", false},
    };
    for (const OpenCase& row : cases) {
        SCOPED_TRACE(row.name);
        const auto editor = makeEditor();
        const QString path = writeFile(QStringLiteral("case.vek"), row.contents);
        editor->openProgram(path);
        DocumentTabs& documents = editor->documents();
        EXPECT_EQ(documents.count(), 1);
        if (row.accepted) {
            EXPECT_TRUE(dialogs_->boxes.empty());
            EXPECT_EQ(documents.path(), path);
            EXPECT_EQ(editor->form().documentTabs->tabText(0), "case.vek");
            EXPECT_EQ(editor->form().documentTabs->tabToolTip(0), path);
        } else {
            ASSERT_EQ(dialogs_->boxes.size(), 1U);
            EXPECT_EQ(dialogs_->boxes[0].title, "Apertura");
            EXPECT_EQ(dialogs_->boxes[0].text, "Documento VEK AST versione 1 non valido");
            EXPECT_TRUE(documents.path().isEmpty());
        }
    }
}

// A missing file or a FIFO gives the system's reason, and nothing blocks.
TEST_F(Documents, OpenReportsUnreadableFiles)
{
    const QString fifo = file(QStringLiteral("pipe.vek"));
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QString& path : {file(QStringLiteral("missing.vek")), fifo}) {
        SCOPED_TRACE(path.toStdString());
        const auto editor = makeEditor();
        editor->openProgram(path);
        ASSERT_EQ(dialogs_->boxes.size(), 1U);
        EXPECT_EQ(dialogs_->boxes[0].title, "Apertura");
        EXPECT_FALSE(dialogs_->boxes[0].text.isEmpty());
        EXPECT_NE(dialogs_->boxes[0].text, "Documento VEK AST versione 1 non valido");
        EXPECT_EQ(editor->documents().count(), 1);
    }
}

// The fresh empty tab is reused once; after that, and once the tab was
// edited, each document gets its own tab. The Open command asks for a file.
TEST_F(Documents, OpeningReusesOnlyTheUntouchedFirstTab)
{
    const auto editor = makeEditor();
    DocumentTabs& documents = editor->documents();
    edit(documents, "x");
    editor->openProgram(writeFile(QStringLiteral("a.vek"), kEmptyProgram));
    EXPECT_EQ(documents.count(), 2);
    EXPECT_EQ(documents.currentIndex(), 1);

    dialogs_->openPaths = {writeFile(QStringLiteral("b.vek"), kEmptyProgram)};
    editor->form().actionOpen->trigger();
    EXPECT_EQ(documents.count(), 3);
    EXPECT_EQ(documents.path(), file(QStringLiteral("b.vek")));
    EXPECT_EQ(editor->form().documentTabs->currentIndex(), 2);
}

// A link or another relative spelling of an open file switches to its tab; a
// name that differs only in case is another file on Linux.
TEST_F(Documents, TheSameFileThroughALinkSwitchesToItsTab)
{
    const QString original = writeFile(QStringLiteral("prog.vek"), kEmptyProgram);
    const QString other = writeFile(QStringLiteral("Prog.vek"), kEmptyProgram);
    const QString link = file(QStringLiteral("link.vek"));
    ASSERT_TRUE(QFile::link(original, link));
    const auto editor = makeEditor();
    DocumentTabs& documents = editor->documents();
    editor->openProgram(original);
    editor->form().actionNew->trigger();
    ASSERT_EQ(documents.count(), 2);
    editor->openProgram(link);
    EXPECT_EQ(documents.count(), 2);
    EXPECT_EQ(documents.currentIndex(), 0);
    EXPECT_EQ(editor->form().documentTabs->currentIndex(), 0);
    editor->openProgram(QDir(folder_.path()).filePath(QStringLiteral("../") + QDir(folder_.path()).dirName() +
                                                      QStringLiteral("/prog.vek")));
    EXPECT_EQ(documents.count(), 2);
    editor->openProgram(other);
    EXPECT_EQ(documents.count(), 3);
    EXPECT_TRUE(dialogs_->boxes.empty());
}

// Leaving a tab and coming back restores its document, history, flags,
// breakpoints and scroll position; the other tab keeps its own.
// Only breakpoints on nodes the current document still has reach the session.
TEST_F(Documents, SyncBreakpointsPassesOnlyThoseOfExistingNodes)
{
    const auto editor = makeEditor();
    editor->openProgram(writeFile(QStringLiteral("marked.vek"), R"({"schema": "vek.ast", "version": 1, "functions": [],
        "body": [{"kind": "sys.comment", "id": "note", "text": "here"}]})"));
    ASSERT_EQ(editor->documents().document().member("body").items.size(), 1u);
    editor->documents().breakpoints() = {QStringLiteral("note"), QStringLiteral("deleted-node")};
    editor->syncBreakpoints();
    EXPECT_EQ(editor->runSession().breakpoints(), (std::set<std::string>{"note"}));
    editor->documents().breakpoints().clear();
    editor->syncBreakpoints();
    EXPECT_TRUE(editor->runSession().breakpoints().empty());
}

TEST_F(Documents, ATabRoundTripKeepsItsState)
{
    const auto editor = makeEditor();
    Ui_EditorWindow& form = editor->form();
    DocumentTabs& documents = editor->documents();
    // A stand-in for the listing, large enough to scroll; the editor's own
    // listing keeps being rebuilt outside the scroll area.
    const std::unique_ptr<QWidget> realListing(form.listingScroll->takeWidget());
    auto* listing = new QWidget;
    listing->setMinimumSize(4000, 4000);
    form.listingScroll->setWidget(listing);
    edit(documents, "first");
    edit(documents, "second");
    documents.undo();
    documents.breakpoints() = {QStringLiteral("n1"), QStringLiteral("n2")};
    QApplication::processEvents();
    form.listingScroll->verticalScrollBar()->setValue(321);
    form.listingScroll->horizontalScrollBar()->setValue(45);

    form.actionNew->trigger();
    ASSERT_EQ(documents.count(), 2);
    EXPECT_EQ(bodySize(documents), 0U);
    EXPECT_FALSE(form.actionUndo->isEnabled());
    EXPECT_FALSE(form.actionRedo->isEnabled());
    EXPECT_TRUE(documents.breakpoints().empty());
    EXPECT_EQ(form.documentView->parentWidget(), form.documentTabs->widget(1));
    EXPECT_EQ(form.documentTabs->tabText(0), "Senza nome *");
    EXPECT_EQ(form.documentTabs->tabText(1), "Senza nome");

    form.documentTabs->setCurrentIndex(0);
    EXPECT_EQ(documents.currentIndex(), 0);
    EXPECT_EQ(form.documentView->parentWidget(), form.documentTabs->widget(0));
    EXPECT_EQ(bodySize(documents), 1U);
    EXPECT_TRUE(documents.modified());
    EXPECT_TRUE(form.actionUndo->isEnabled());
    EXPECT_TRUE(form.actionRedo->isEnabled());
    EXPECT_EQ(documents.breakpoints(), (std::set<QString>{QStringLiteral("n1"), QStringLiteral("n2")}));
    EXPECT_EQ(form.listingScroll->verticalScrollBar()->value(), 321);
    EXPECT_EQ(form.listingScroll->horizontalScrollBar()->value(), 45);
    EXPECT_TRUE(editor->windowTitle().endsWith(QStringLiteral(" — Senza nome *")));
    documents.redo();
    EXPECT_EQ(bodySize(documents), 2U);
}

// "Next document" wraps around; with one tab it does nothing.
TEST_F(Documents, NextDocumentWrapsAround)
{
    const auto editor = makeEditor();
    DocumentTabs& documents = editor->documents();
    editor->form().actionNextDocument->trigger();
    EXPECT_EQ(documents.currentIndex(), 0);
    documents.newDocument();
    documents.newDocument();
    ASSERT_EQ(documents.currentIndex(), 2);
    editor->form().actionNextDocument->trigger();
    EXPECT_EQ(documents.currentIndex(), 0);
    EXPECT_EQ(editor->form().documentTabs->currentIndex(), 0);
}

TEST_F(Documents, ClosingTheLastTabLeavesANewUntitledOne)
{
    const auto editor = makeEditor();
    DocumentTabs& documents = editor->documents();
    edit(documents, "x");
    editor->form().actionCloseDocument->trigger();
    EXPECT_EQ(dialogs_->saveQuestions, 1);
    EXPECT_EQ(bodySize(documents), 1U) << "Cancel keeps the tab";
    dialogs_->saveChoices = {SaveChoice::Discard};
    Q_EMIT editor->form().documentTabs->tabCloseRequested(0);
    ASSERT_EQ(documents.count(), 1);
    EXPECT_EQ(bodySize(documents), 0U);
    EXPECT_FALSE(documents.modified());
    EXPECT_EQ(editor->form().documentTabs->tabText(0), "Senza nome");
    EXPECT_EQ(editor->form().documentView->parentWidget(), editor->form().documentTabs->widget(0));
}

// Save as names "prog" as prog.vek; when that file exists it is replaced only
// after the question said yes. Other suffixes are kept as typed.
TEST_F(Documents, SaveAsNeverReplacesAnExistingFileUnasked)
{
    const QString existing = writeFile(QStringLiteral("prog.vek"), "old contents");
    const auto editor = makeEditor();
    DocumentTabs& documents = editor->documents();
    edit(documents, "x");
    dialogs_->savePaths = {file(QStringLiteral("prog"))};
    editor->form().actionSaveAs->trigger();
    EXPECT_EQ(dialogs_->replaceAsked, QStringList{existing});
    EXPECT_EQ(readFile(existing), "old contents");
    EXPECT_TRUE(documents.path().isEmpty());
    EXPECT_TRUE(documents.modified());

    dialogs_->allowReplace = true;
    dialogs_->savePaths = {file(QStringLiteral("prog"))};
    EXPECT_TRUE(documents.saveDocument(true));
    EXPECT_EQ(documents.path(), existing);
    EXPECT_FALSE(documents.modified());
    J saved;
    QString error;
    ASSERT_EQ(readDocumentFile(existing, saved, error), DocumentReadResult::Read);
    EXPECT_EQ(saved.member("body").items.size(), 1U);
    EXPECT_EQ(editor->form().documentTabs->tabText(0), "prog.vek");

    dialogs_->savePaths = {file(QStringLiteral("prog.json"))};
    EXPECT_TRUE(documents.saveDocument(true));
    EXPECT_EQ(documents.path(), file(QStringLiteral("prog.json")));
    EXPECT_EQ(dialogs_->replaceAsked.size(), 2);
}

// Saving onto another tab's file is refused; Save of a saved document asks nothing.
TEST_F(Documents, SavingOntoAnotherTabsFileIsRefused)
{
    const QString first = writeFile(QStringLiteral("first.vek"), kEmptyProgram);
    const auto editor = makeEditor();
    DocumentTabs& documents = editor->documents();
    editor->openProgram(first);
    documents.newDocument();
    dialogs_->savePaths = {first};
    EXPECT_FALSE(documents.saveDocument(false));
    ASSERT_EQ(dialogs_->boxes.size(), 1U);
    EXPECT_EQ(dialogs_->boxes[0].title, "VEK");
    EXPECT_EQ(dialogs_->boxes[0].text, QString::fromUtf8("File già aperto in un’altra scheda"));
    documents.switchTab(0);
    edit(documents, "x");
    EXPECT_TRUE(documents.saveDocument(false));
    EXPECT_EQ(dialogs_->savePathCalls, 1);
}

// The write goes to a temporary in the folder: when the folder refuses it the
// old file stays whole and the document stays modified. Root ignores the
// permissions, so the case is skipped there.
TEST_F(Documents, AFailedSaveLeavesTheOldFileWhole)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind the superuser";
    const QString path = writeFile(QStringLiteral("prog.vek"), kEmptyProgram);
    const auto editor = makeEditor();
    DocumentTabs& documents = editor->documents();
    editor->openProgram(path);
    edit(documents, "x");
    ASSERT_EQ(chmod(QFile::encodeName(folder_.path()).constData(), 0555), 0);
    const bool saved = documents.saveDocument(false);
    chmod(QFile::encodeName(folder_.path()).constData(), 0755);
    EXPECT_FALSE(saved);
    EXPECT_EQ(readFile(path), kEmptyProgram);
    ASSERT_EQ(dialogs_->boxes.size(), 1U);
    EXPECT_EQ(dialogs_->boxes[0].title, "Salvataggio");
    EXPECT_TRUE(documents.modified());
    EXPECT_EQ(QDir(folder_.path()).entryList(QDir::Files), QStringList{QStringLiteral("prog.vek")});
}

// A write cut short (here by the file size limit, which binds every user)
// leaves the old file whole and no temporary behind.
TEST_F(Documents, AnInterruptedWriteLeavesTheOldFileWhole)
{
    const QString path = writeFile(QStringLiteral("prog.vek"), kEmptyProgram);
    const auto editor = makeEditor();
    DocumentTabs& documents = editor->documents();
    editor->openProgram(path);
    for (int step = 0; step < 50; ++step)
        edit(documents, "a statement long enough to pass the limit");
    rlimit previous{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    rlimit small = previous;
    small.rlim_cur = 256;
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool saved = documents.saveDocument(false);
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_FALSE(saved);
    EXPECT_EQ(readFile(path), kEmptyProgram) << readFile(path).size();
    ASSERT_EQ(dialogs_->boxes.size(), 1U);
    EXPECT_EQ(dialogs_->boxes[0].title, "Salvataggio");
    EXPECT_TRUE(documents.modified());
    EXPECT_EQ(QDir(folder_.path()).entryList(QDir::Files), QStringList{QStringLiteral("prog.vek")});
}

// Quitting asks for each modified tab in order; Cancel keeps the window open
// on the tab that was current. A normal quit writes the saved tabs, and the
// next start opens them again with the same current tab.
TEST_F(Documents, QuitPromptsPerModifiedTabAndTheSessionComesBack)
{
    const QString first = writeFile(QStringLiteral("first.vek"), kEmptyProgram);
    const QString second = writeFile(QStringLiteral("second.vek"), kEmptyProgram);
    {
        const auto editor = makeEditor();
        DocumentTabs& documents = editor->documents();
        editor->openProgram(first);
        edit(documents, "one");
        editor->openProgram(second);
        edit(documents, "two");
        documents.newDocument();
        documents.switchTab(1);

        dialogs_->saveChoices = {SaveChoice::Save, SaveChoice::Cancel};
        EXPECT_FALSE(editor->close());
        EXPECT_TRUE(editor->isVisible());
        EXPECT_EQ(dialogs_->saveQuestions, 2);
        EXPECT_EQ(documents.currentIndex(), 1);
        EXPECT_FALSE(documents.record(0).modified);
        EXPECT_TRUE(documents.modified());
        EXPECT_NE(readFile(first), kEmptyProgram);

        dialogs_->saveChoices = {SaveChoice::Discard};
        EXPECT_TRUE(editor->close());
        EXPECT_EQ(dialogs_->saveQuestions, 3);
        EXPECT_EQ(readFile(second), kEmptyProgram);
    }
    {
        QSettings settings(QStringLiteral("Lumora Varnesi"), QStringLiteral("VEK Editor"));
        EXPECT_EQ(settings.value(kOpenDocumentsKey).toStringList(), (QStringList{first, second}));
        EXPECT_EQ(settings.value(kActiveDocumentKey).toString(), second);
    }
    const auto again = makeEditor();
    DocumentTabs& documents = again->documents();
    ASSERT_EQ(documents.count(), 2);
    EXPECT_EQ(documents.currentIndex(), 1);
    EXPECT_EQ(documents.path(), second);
    EXPECT_EQ(documents.record(0).path, first);
    EXPECT_EQ(documents.record(0).document.member("body").items.size(), 1U);
    EXPECT_EQ(again->form().documentTabs->tabText(0), "first.vek");
}

// Undo and Redo are enabled exactly when their side of the history has a
// snapshot, after every change; undoing back to the saved state still marks
// the document modified.
TEST_F(Documents, UndoAndRedoFollowTheHistory)
{
    const auto editor = makeEditor();
    Ui_EditorWindow& form = editor->form();
    DocumentTabs& documents = editor->documents();
    EXPECT_FALSE(form.actionUndo->isEnabled());
    for (int step = 0; step < 101; ++step)
        edit(documents, std::to_string(step));
    int undos = 0;
    while (form.actionUndo->isEnabled() && undos < 200) {
        form.actionUndo->trigger();
        ++undos;
    }
    EXPECT_EQ(undos, 100);
    EXPECT_EQ(bodySize(documents), 1U);
    EXPECT_TRUE(form.actionRedo->isEnabled());
    form.actionUndo->trigger();
    EXPECT_EQ(bodySize(documents), 1U);

    form.actionRedo->trigger();
    EXPECT_EQ(bodySize(documents), 2U);
    documents.pushUndo();
    EXPECT_FALSE(form.actionRedo->isEnabled());
    EXPECT_TRUE(form.actionUndo->isEnabled());

    dialogs_->savePaths = {file(QStringLiteral("saved.vek"))};
    ASSERT_TRUE(documents.saveDocument(false));
    form.actionUndo->trigger();
    EXPECT_TRUE(documents.modified());
    EXPECT_EQ(form.documentTabs->tabText(0), "saved.vek *");
}

// Unapplied property edits count as unsaved changes: the tab title shows
// them at once and the window title once the tab is shown again, and
// closing the tab or the window asks to save even though the document
// itself is unmodified. Save applies the edits before writing.
TEST_F(Documents, PendingPropertyEditsAreUnsavedChanges)
{
    const QString path = writeFile(QStringLiteral("noted.vek"), kNotedProgram);
    const auto editor = makeEditor();
    Ui_EditorWindow& form = editor->form();
    DocumentTabs& documents = editor->documents();
    editor->openProgram(path);
    editProperty(*editor, "note", "text", QStringLiteral("changed"));
    EXPECT_FALSE(documents.modified());
    EXPECT_EQ(form.documentTabs->tabText(0), "noted.vek *");

    documents.newDocument();
    EXPECT_EQ(form.documentTabs->tabText(0), "noted.vek *");
    EXPECT_FALSE(editor->windowTitle().endsWith(QStringLiteral(" *")));
    documents.switchTab(0);
    EXPECT_TRUE(editor->windowTitle().endsWith(QStringLiteral(" — noted.vek *")));

    EXPECT_FALSE(editor->close());
    EXPECT_EQ(dialogs_->saveQuestions, 1);
    form.actionCloseDocument->trigger();
    EXPECT_EQ(dialogs_->saveQuestions, 2);
    EXPECT_EQ(documents.count(), 2) << "Cancel keeps the tab";

    dialogs_->saveChoices = {SaveChoice::Save};
    form.actionCloseDocument->trigger();
    EXPECT_EQ(dialogs_->saveQuestions, 3);
    EXPECT_EQ(documents.count(), 1);
    EXPECT_EQ(savedNote(path), "changed");
    EXPECT_EQ(dialogs_->savePathCalls, 0);
    EXPECT_TRUE(dialogs_->boxes.empty());
}

// Save all applies the pending edits of each tab it saves; an edit that
// cannot be applied stops it there, before any later tab is written, and it
// still returns to the tab that was current with that tab's edits in place.
TEST_F(Documents, SaveAllAppliesPendingEditsAndStopsAtARefusedOne)
{
    const QString first = writeFile(QStringLiteral("first.vek"), kNotedProgram);
    const QString second = writeFile(QStringLiteral("second.vek"), kNotedProgram);
    const auto editor = makeEditor();
    Ui_EditorWindow& form = editor->form();
    DocumentTabs& documents = editor->documents();
    editor->openProgram(first);
    editProperty(*editor, "note", "text", QStringLiteral("changed"));
    editor->openProgram(second);
    ASSERT_EQ(documents.currentIndex(), 1);

    form.actionSaveAll->trigger();
    EXPECT_EQ(savedNote(first), "changed");
    EXPECT_EQ(documents.currentIndex(), 1);
    EXPECT_EQ(form.documentTabs->tabText(0), "first.vek");
    EXPECT_TRUE(dialogs_->boxes.empty());

    documents.switchTab(0);
    editProperty(*editor, "total", "readonly", QStringLiteral("maybe"));
    documents.switchTab(1);
    editProperty(*editor, "note", "text", QStringLiteral("later"));
    form.actionSaveAll->trigger();
    ASSERT_EQ(dialogs_->boxes.size(), 1U);
    EXPECT_EQ(dialogs_->boxes[0].title, "Espressione non valida");
    EXPECT_EQ(readFile(second), kNotedProgram);
    EXPECT_EQ(documents.currentIndex(), 1);
    EXPECT_TRUE(editor->hasPendingProperties());
    EXPECT_EQ(form.documentTabs->tabText(0), "first.vek *");
    EXPECT_EQ(form.documentTabs->tabText(1), "second.vek *");
}

// An empty untitled tab whose property table holds unapplied edits (the
// flag as the panel sets it) is not replaced by an opened file.
TEST_F(Documents, OpeningKeepsAnEmptyTabWithPendingEdits)
{
    const auto editor = makeEditor();
    DocumentTabs& documents = editor->documents();
    documents.setPendingEdits(true);
    editor->openProgram(writeFile(QStringLiteral("a.vek"), kEmptyProgram));
    EXPECT_EQ(documents.count(), 2);
    EXPECT_TRUE(documents.record(0).pendingEdits);
}

// The next modal file dialog, once it shows, goes to `answer`.
void answerNextFileDialog(const std::function<void(QFileDialog&)>& answer)
{
    QTimer::singleShot(0, [answer] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget()))
            answer(*dialog);
        else
            answerNextFileDialog(answer);
    });
}

// The real folder and open-file dialogs: caption, start folder, mode and
// filter as asked, the chosen entry on accept and nothing on cancel.
TEST(ModalFileDialogs, FolderAndOpenFileDialogsShowWhatTheyAreAskedAndCancelEmpty)
{
    ModalDocumentDialogs dialogs;
    QTemporaryDir folder;
    ASSERT_TRUE(QDir(folder.path()).mkdir("inner"));
    const QString manifest = folder.filePath("m.json");
    QFile(manifest).open(QIODevice::WriteOnly);

    struct Seen {
        QString title;
        QString directory;
        QFileDialog::FileMode mode = QFileDialog::AnyFile;
        bool dirsOnly = false;
        QStringList filters;
    };
    const auto record = [](Seen& seen, QFileDialog& dialog) {
        seen = {dialog.windowTitle(), dialog.directory().absolutePath(), dialog.fileMode(),
                dialog.testOption(QFileDialog::ShowDirsOnly), dialog.nameFilters()};
    };
    for (const bool accept : {false, true}) {
        SCOPED_TRACE(accept ? "accepted" : "cancelled");
        Seen seen;
        answerNextFileDialog([&](QFileDialog& dialog) {
            record(seen, dialog);
            if (!accept) return dialog.reject();
            dialog.selectFile(folder.filePath("inner"));
            static_cast<QDialog&>(dialog).accept();  // runs the file dialog's own accept
        });
        const QString chosenFolder = dialogs.chooseFolder(nullptr, "Source root", folder.path());
        EXPECT_EQ(seen.title, "Source root");
        EXPECT_EQ(seen.directory, folder.path());
        EXPECT_NE(seen.mode, QFileDialog::ExistingFile);
        EXPECT_TRUE(seen.dirsOnly);
        EXPECT_EQ(chosenFolder, accept ? folder.filePath("inner") : QString());

        answerNextFileDialog([&](QFileDialog& dialog) {
            record(seen, dialog);
            if (!accept) return dialog.reject();
            dialog.selectFile(manifest);
            static_cast<QDialog&>(dialog).accept();  // runs the file dialog's own accept
        });
        const QString chosenFile =
            dialogs.openFileName(nullptr, "Open manifest", folder.path(), "VEK manifest (*.json)");
        EXPECT_EQ(seen.title, "Open manifest");
        EXPECT_EQ(seen.directory, folder.path());
        EXPECT_EQ(seen.mode, QFileDialog::ExistingFile);
        EXPECT_EQ(seen.filters, QStringList{"VEK manifest (*.json)"});
        EXPECT_EQ(chosenFile, accept ? manifest : QString());
    }
}

}  // namespace
}  // namespace vek
