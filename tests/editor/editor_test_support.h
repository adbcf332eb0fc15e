#pragma once

// What the window tests share: a dialogs seam that records every box and
// answers from values the test sets, and helpers over an Editor's tree and
// run session.
#include "editing/editing_documents.h"
#include "editor/documents/document_dialogs.h"
#include "editor/documents/document_tabs.h"
#include "editor/programview/item_roles.h"
#include "editor/window/editor.h"
#include "editor/window/property_row_key.h"
#include "fresh_editor_state.h"

#include "ui_editor_window.h"

#include <QDialog>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

namespace vek_test {

// A box or a yes/no question as the editor showed it.
struct Box {
    QString title;
    QString text;
    bool operator==(const Box& other) const { return title == other.title && text == other.text; }
};

inline void PrintTo(const Box& box, std::ostream* out)
{
    *out << '{' << box.title.toStdString() << " | " << box.text.toStdString() << '}';
}

// Records every box, question and dialog. The file and folder dialogs answer
// from their queues and the save question from `saveChoices` (an empty queue
// cancels); yes/no and the stop question answer with the flags; the input
// dialogs answer with the values set here, or cancel when they are unset.
class RecordingDialogs : public vek::DocumentDialogs {
public:
    QString openPath(QWidget*, bool) override { return take(openPaths); }
    QString savePath(QWidget*, const QString&, bool) override
    {
        ++savePathCalls;
        return take(savePaths);
    }
    bool confirmReplace(QWidget*, const QString& path, bool) override
    {
        replaceAsked << path;
        return allowReplace;
    }
    vek::SaveChoice askSaveChanges(QWidget*, bool) override
    {
        ++saveQuestions;
        if (saveChoices.empty()) return vek::SaveChoice::Cancel;
        const vek::SaveChoice choice = saveChoices.front();
        saveChoices.pop_front();
        return choice;
    }
    bool confirmStopRun(QWidget*, bool) override { return stopRun; }
    void warn(QWidget*, const QString& title, const QString& text) override { boxes.push_back({title, text}); }
    void inform(QWidget*, const QString& title, const QString& text) override { boxes.push_back({title, text}); }
    bool askYesNo(QWidget*, const QString& title, const QString& text) override
    {
        questions.push_back({title, text});
        return yes;
    }
    bool askWarningYesNo(QWidget*, const QString& title, const QString& text) override
    {
        questions.push_back({title, text});
        return yes;
    }
    bool askInteger(QWidget*, const QString& title, const QString& label, int initial, int minimum, int maximum,
                    int& value) override
    {
        asked << title + "|" + label + "|" + QString::number(initial) + "|" + QString::number(minimum) + "|" +
                     QString::number(maximum);
        if (!integerAnswer) return false;
        value = *integerAnswer;
        return true;
    }
    bool askText(QWidget*, const QString& title, const QString& label, QString& text) override
    {
        asked << title + "|" + label;
        if (!textAnswer) return false;
        text = *textAnswer;
        return true;
    }
    bool inputItem(QWidget*, const QString& title, const QString& label, const QStringList& items, int current,
                   bool editable, QString& chosen) override
    {
        asked << title + "|" + label + "|" + items.join(',') + "|" + QString::number(current) +
                     (editable ? "|editable" : "|fixed");
        if (inputAnswers.empty()) return false;
        chosen = take(inputAnswers);
        return true;
    }
    // The editor's own dialogs: `dialogAnswer` plays the user on the dialog
    // (sets its widgets) and returns its result; unset rejects.
    int runDialog(QDialog& dialog) override
    {
        ++dialogsRun;
        return dialogAnswer ? dialogAnswer(dialog) : QDialog::Rejected;
    }
    QString saveFileName(QWidget*, const QString& caption, const QString& proposedName,
                         const QString& filter) override
    {
        asked << caption + "|" + proposedName + "|" + filter;
        return take(saveFileNames);
    }
    QString openFileName(QWidget*, const QString& caption, const QString& startFolder,
                         const QString& filter) override
    {
        asked << caption + "|" + startFolder + "|" + filter;
        return take(openFileNames);
    }
    QString chooseFolder(QWidget*, const QString& caption, const QString& startFolder) override
    {
        asked << caption + "|" + startFolder;
        return take(folders);
    }
    QColor chooseColor(QWidget*, const QColor& initial) override
    {
        colorsAsked.push_back(initial);
        return colorAnswer;
    }

    // Warnings and information boxes, in order.
    std::vector<Box> boxes;
    std::vector<Box> questions;
    // The input dialogs as "title|label|initial|minimum|maximum",
    // "title|label" (a text) and "title|label|item,item,...|current|editable"
    // (or "|fixed").
    QStringList asked;
    QStringList replaceAsked;
    int savePathCalls = 0;
    int dialogsRun = 0;
    int saveQuestions = 0;

    std::deque<QString> openPaths;
    std::deque<QString> savePaths;
    std::deque<vek::SaveChoice> saveChoices;
    bool allowReplace = false;
    bool stopRun = false;
    bool yes = false;
    std::optional<int> integerAnswer;
    // The text input's answer; unset cancels.
    std::optional<QString> textAnswer;
    // The answers of the item input dialogs in turn; an empty queue cancels.
    std::deque<QString> inputAnswers;
    std::function<int(QDialog&)> dialogAnswer;
    // The save-file dialog's answers in turn ("caption|proposed name|filter"
    // goes to `asked`); an empty queue cancels.
    std::deque<QString> saveFileNames;
    // The open-file dialog's answers in turn ("caption|start folder|filter"
    // goes to `asked`); an empty queue cancels.
    std::deque<QString> openFileNames;
    // The folder dialog's answers in turn ("caption|start folder" goes to
    // `asked`); an empty queue cancels.
    std::deque<QString> folders;
    // The colour dialog's answer (invalid cancels) and the colours it started at.
    QColor colorAnswer;
    std::vector<QColor> colorsAsked;

private:
    static QString take(std::deque<QString>& queue)
    {
        if (queue.empty()) return QString();
        QString front = queue.front();
        queue.pop_front();
        return front;
    }
};

// The program tree's item with the node id and block member (empty: a
// statement item); a test failure and null when there is none.
inline QTreeWidgetItem* treeItem(vek::Editor& editor, const QString& id, const QString& member = QString())
{
    for (QTreeWidgetItemIterator it(editor.form().programTree); *it; ++it) {
        if (vek::itemRoleText(*it, vek::NodeIdRole) == id && vek::itemRoleText(*it, vek::BlockMemberRole) == member)
            return *it;
    }
    ADD_FAILURE() << "no item " << id.toStdString() << " " << member.toStdString();
    return nullptr;
}

// Makes that item current.
inline void setCurrent(vek::Editor& editor, const QString& id, const QString& member = QString())
{
    if (QTreeWidgetItem* item = treeItem(editor, id, member)) editor.form().programTree->setCurrentItem(item);
}

// The current tree item's node id, empty without one.
inline QString currentId(vek::Editor& editor)
{
    return vek::itemRoleText(editor.form().programTree->currentItem(), vek::NodeIdRole);
}

// Leaves an unapplied edit in the property table of the current statement:
// the first editable value cell gets a blank appended. False when the table
// has no editable row.
inline bool makePendingPropertyEdit(vek::Editor& editor)
{
    QTableWidget& table = *editor.form().propertyTable;
    for (int row = 0; row < table.rowCount(); ++row) {
        QTableWidgetItem* value = table.item(row, 1);
        if (value && (value->flags() & Qt::ItemIsEditable)) {
            value->setText(value->text() + QLatin1Char(' '));
            return true;
        }
    }
    return false;
}

// Starts a program that waits for input until the test stops it.
inline void startWaitingRun(vek::Editor& editor)
{
    const vek::J waiting = nodeOf(R"({"schema":"vek.ast","version":1,"functions":[],"body":[
        {"kind":"declare","id":"w","name":"n","type":"int64","init":{"kind":"literal","id":"w-i","type":"int64","value":"0"}},
        {"kind":"io.input","id":"q","target":{"kind":"var","id":"q-t","name":"n"},
         "prompt":{"kind":"literal","id":"q-p","type":"string","value":"?"}}]})");
    vek::RunOptions options;
    options.budget = 100000000;
    ASSERT_TRUE(editor.runSession().startStandardRun(waiting, {}, options));
    for (int i = 0; i < 1000 && !editor.runSession().snapshot().awaitingInput; ++i) QTest::qWait(5);
    ASSERT_TRUE(editor.runSession().snapshot().running);
}

// An English editor over one document, its boxes and questions recorded;
// any run still going is stopped before the editor goes.
class RecordedEditorTest : public FreshEditorState<> {
protected:
    void SetUp() override
    {
        FreshEditorState::SetUp();
        auto recording = std::make_unique<RecordingDialogs>();
        dialogs = recording.get();
        editor = std::make_unique<vek::Editor>(std::move(recording));
        editor->form().actionEnglish->setChecked(true);
    }

    void TearDown() override
    {
        editor->runSession().requestStop();
        editor->runSession().joinWorker();
        editor.reset();
        FreshEditorState::TearDown();
    }

    // Makes `json` the current document and rebuilds the views.
    void showProgram(const char* json)
    {
        editor->documents().document() = nodeOf(json);
        editor->refreshProgramTree(QString());
    }

    QTreeWidget& tree() { return *editor->form().programTree; }
    vek::J& document() { return editor->documents().document(); }
    std::size_t undoSteps() { return editor->documents().history().undoCount(); }

    // The ids of the statements in the owner's (the document's when null) block member.
    QStringList ids(const char* member, const char* ownerId = nullptr)
    {
        const vek::J* owner = ownerId ? document().findById(QString::fromUtf8(ownerId)) : &document();
        return idsOf(owner->member(member));
    }

    std::unique_ptr<vek::Editor> editor;
    RecordingDialogs* dialogs = nullptr;
};

// The editor shown on screen with a program, for tests that drive the
// property table with real events.
class PropertyTableTest : public RecordedEditorTest {
protected:
    void showOnScreen(const char* json)
    {
        showProgram(json);
        editor->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
    }

    QTableWidget& table() { return *editor->form().propertyTable; }

    // The index of the row with that key; a test failure and -1 without one.
    int rowOf(const char* key)
    {
        for (int row = 0; row < table().rowCount(); ++row) {
            if (vek::propertyRowKey(table().item(row, 0)) == QLatin1String(key)) return row;
        }
        ADD_FAILURE() << "no row " << key;
        return -1;
    }
};

}  // namespace vek_test
