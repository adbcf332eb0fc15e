#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

class QDialog;
class QWidget;

namespace vek {

enum class SaveChoice { Save, Discard, Cancel };

// The questions that opening, saving and closing documents ask the user, in
// one place, so that tests answer them without showing a modal window. Each
// text is chosen by `english` when asked.
class DocumentDialogs {
public:
    virtual ~DocumentDialogs() = default;
    // A file to open, or an empty text when cancelled.
    virtual QString openPath(QWidget* parent, bool english) = 0;
    // A file to save to, starting at `current`; the dialog adds ".vek" to a
    // name without suffix and asks before replacing an existing file. Empty
    // when cancelled.
    virtual QString savePath(QWidget* parent, const QString& current, bool english) = 0;
    // Whether `path`, which exists, may be replaced.
    virtual bool confirmReplace(QWidget* parent, const QString& path, bool english) = 0;
    // "Save the program?" with Save, Discard and Cancel.
    virtual SaveChoice askSaveChanges(QWidget* parent, bool english) = 0;
    // "Stop the running program before exiting?": true for Yes.
    virtual bool confirmStopRun(QWidget* parent, bool english) = 0;
    virtual void warn(QWidget* parent, const QString& title, const QString& text) = 0;
    // An information box with one OK button.
    virtual void inform(QWidget* parent, const QString& title, const QString& text) = 0;
    // A question with Yes and No: true for Yes.
    virtual bool askYesNo(QWidget* parent, const QString& title, const QString& text) = 0;
    // A warning with Yes and No, No the default, in plain text: true for
    // Yes. Answers No unless overridden.
    virtual bool askWarningYesNo(QWidget* parent, const QString& title, const QString& text);
    // An integer from minimum to maximum in steps of 1, starting at
    // `initial`: false when cancelled. Cancels unless overridden.
    virtual bool askInteger(QWidget* parent, const QString& title, const QString& label, int initial, int minimum,
                            int maximum, int& value);
    // One line of text, starting empty: false when cancelled. Cancels unless
    // overridden.
    virtual bool askText(QWidget* parent, const QString& title, const QString& label, QString& text);
    // One of `items`, the first preselected, none editable: false when cancelled.
    bool chooseItem(QWidget* parent, const QString& title, const QString& label, const QStringList& items,
                    QString& chosen)
    {
        return inputItem(parent, title, label, items, 0, false, chosen);
    }
    // One of `items` with the one at `current` preselected or, when
    // `editable`, any text typed: false when cancelled. Cancels unless
    // overridden.
    virtual bool inputItem(QWidget* parent, const QString& title, const QString& label, const QStringList& items,
                           int current, bool editable, QString& chosen);
    // Runs a dialog the editor built, modally: its result, QDialog::Accepted
    // or QDialog::Rejected. Rejects unless overridden.
    virtual int runDialog(QDialog& dialog);
    // A file name to save to, from the save-file dialog with that caption,
    // proposed name and filter: empty when cancelled. Cancels unless overridden.
    virtual QString saveFileName(QWidget* parent, const QString& caption, const QString& proposedName,
                                 const QString& filter);
    // An existing file from the open-file dialog with that caption, starting
    // folder (empty: the dialog's own) and filter: empty when cancelled.
    // Cancels unless overridden.
    virtual QString openFileName(QWidget* parent, const QString& caption, const QString& startFolder,
                                 const QString& filter);
    // An existing folder from the folder dialog (folders only) with that
    // caption, starting at `startFolder`: empty when cancelled. Cancels
    // unless overridden.
    virtual QString chooseFolder(QWidget* parent, const QString& caption, const QString& startFolder);
    // A colour from the standard colour dialog starting at `initial`: an
    // invalid colour when cancelled. Cancels unless overridden.
    virtual QColor chooseColor(QWidget* parent, const QColor& initial);
};

// The real file dialogs and message boxes.
class ModalDocumentDialogs : public DocumentDialogs {
public:
    QString openPath(QWidget* parent, bool english) override;
    QString savePath(QWidget* parent, const QString& current, bool english) override;
    bool confirmReplace(QWidget* parent, const QString& path, bool english) override;
    SaveChoice askSaveChanges(QWidget* parent, bool english) override;
    bool confirmStopRun(QWidget* parent, bool english) override;
    void warn(QWidget* parent, const QString& title, const QString& text) override;
    void inform(QWidget* parent, const QString& title, const QString& text) override;
    bool askYesNo(QWidget* parent, const QString& title, const QString& text) override;
    bool askWarningYesNo(QWidget* parent, const QString& title, const QString& text) override;
    bool askInteger(QWidget* parent, const QString& title, const QString& label, int initial, int minimum,
                    int maximum, int& value) override;
    bool askText(QWidget* parent, const QString& title, const QString& label, QString& text) override;
    bool inputItem(QWidget* parent, const QString& title, const QString& label, const QStringList& items,
                   int current, bool editable, QString& chosen) override;
    int runDialog(QDialog& dialog) override;
    QString saveFileName(QWidget* parent, const QString& caption, const QString& proposedName,
                         const QString& filter) override;
    QString openFileName(QWidget* parent, const QString& caption, const QString& startFolder,
                         const QString& filter) override;
    QString chooseFolder(QWidget* parent, const QString& caption, const QString& startFolder) override;
    QColor chooseColor(QWidget* parent, const QColor& initial) override;
};

// A modal warning box: Warning icon, the title and text, one OK button, no
// resize grip, plain text selectable by mouse and keyboard.
void showPlainWarning(QWidget* parent, const QString& title, const QString& text);

// The Italian or the English text, as UTF-8 literals.
QString documentText(bool english, const char* italian, const char* englishText);

}  // namespace vek
