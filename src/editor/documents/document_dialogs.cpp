/*
 * Puts questions, messages and file choices to the user in modal Qt dialogs and turns the answers
 * into plain results. DocumentDialogs answers without showing anything, as if the user had
 * declined, while ModalDocumentDialogs opens the real dialog. A declined dialog yields false, an
 * empty string, an invalid colour or a rejected result, and output parameters then keep their old
 * values. Where a method takes a language flag, documentText picks the Italian or English wording.
 */
#include "editor/documents/document_dialogs.h"

#include <QColorDialog>
#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

namespace vek {
namespace {

const QString kBoxTitle = QStringLiteral("VEK");

// NoButton as the last argument leaves the choice of the default button to Qt.
QMessageBox::StandardButton askQuestion(QWidget* parent, const QString& title, const QString& text,
                                        QMessageBox::StandardButtons buttons)
{
    return QMessageBox::question(parent, title, text, buttons, QMessageBox::NoButton);
}

}  // namespace

// The Italian text comes before the English one; both have the same type, so the compiler does not
// notice a swap. The literals are read as UTF-8 because some hold accented letters.
QString documentText(bool english, const char* italian, const char* englishText)
{
    return QString::fromUtf8(english ? englishText : italian);
}

void showPlainWarning(QWidget* parent, const QString& title, const QString& text)
{
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok, parent,
                    Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    // Shows the text literally, so a file name containing "<b>" does not turn into formatting.
    box.setTextFormat(Qt::PlainText);
    // Lets the user select the message and copy it, by mouse or keyboard.
    box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    box.exec();
}

// Returns an empty string when the user cancels. The second filter admits any file, so the caller
// cannot infer the format from the choice.
QString ModalDocumentDialogs::openPath(QWidget* parent, bool english)
{
    return QFileDialog::getOpenFileName(parent, documentText(english, "Apri programma", "Open program"), QString(),
                                        QStringLiteral("VEK (*.vek *.json);;Tutti (*)"));
}

// The default suffix makes the dialog itself add ".vek" and ask before that
// name replaces an existing file.
QString ModalDocumentDialogs::savePath(QWidget* parent, const QString& current, bool english)
{
    QFileDialog dialog(parent, documentText(english, "Salva programma", "Save program"), current,
                       QStringLiteral("VEK (*.vek);;JSON (*.json)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Accepts a name that does not exist yet, as a first save needs.
    dialog.setFileMode(QFileDialog::AnyFile);
    // Applies to names without a suffix: "demo" becomes "demo.vek", while "demo.json" stays as
    // typed.
    dialog.setDefaultSuffix(QStringLiteral("vek"));
    if (!current.isEmpty())
        dialog.selectFile(current);
    // The empty check protects front() below, which needs at least one entry.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().front();
}

bool ModalDocumentDialogs::confirmReplace(QWidget* parent, const QString& path, bool english)
{
    // The path is filled in after the language is chosen, so both texts must contain %1.
    const QString text =
        documentText(english, "%1 esiste già. Sostituirlo?", "%1 already exists. Replace it?").arg(path);
    // Closing the box counts as No, so only an explicit Yes allows the replacement.
    return askQuestion(parent, kBoxTitle, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

SaveChoice ModalDocumentDialogs::askSaveChanges(QWidget* parent, bool english)
{
    const auto answer =
        askQuestion(parent, documentText(english, "Modifiche non salvate", "Unsaved changes"),
                    documentText(english, "Salvare il programma?", "Save the program?"),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    if (answer == QMessageBox::Save)
        return SaveChoice::Save;
    // Closing the box falls through to Cancel, so changes are discarded only when the user picks
    // Discard.
    return answer == QMessageBox::Discard ? SaveChoice::Discard : SaveChoice::Cancel;
}

// Only asks; stopping the run is left to the caller.
bool ModalDocumentDialogs::confirmStopRun(QWidget* parent, bool english)
{
    const QString text =
        documentText(english, "Arrestare il programma prima di uscire?", "Stop the running program before exiting?");
    return askQuestion(parent, kBoxTitle, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void ModalDocumentDialogs::warn(QWidget* parent, const QString& title, const QString& text)
{
    showPlainWarning(parent, title, text);
}

// Qt picks the text format here, so markup in the text takes effect, unlike in warn.
void ModalDocumentDialogs::inform(QWidget* parent, const QString& title, const QString& text)
{
    QMessageBox::information(parent, title, text, QMessageBox::Ok);
}

bool ModalDocumentDialogs::askYesNo(QWidget* parent, const QString& title, const QString& text)
{
    return askQuestion(parent, title, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

// The same answer as the user choosing No.
bool DocumentDialogs::askWarningYesNo(QWidget*, const QString&, const QString&)
{
    return false;
}

bool ModalDocumentDialogs::askWarningYesNo(QWidget* parent, const QString& title, const QString& text)
{
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Yes | QMessageBox::No, parent);
    // Pressing Enter straight away must not confirm, so No is the default. askQuestion offers no
    // such choice, which is why the box is built here.
    box.setDefaultButton(QMessageBox::No);
    box.setTextFormat(Qt::PlainText);
    return box.exec() == QMessageBox::Yes;
}

// The value is left untouched, so callers must check the result before using it.
bool DocumentDialogs::askInteger(QWidget*, const QString&, const QString&, int, int, int, int&)
{
    return false;
}

bool DocumentDialogs::askText(QWidget*, const QString&, const QString&, QString&)
{
    return false;
}

bool DocumentDialogs::inputItem(QWidget*, const QString&, const QString&, const QStringList&, int, bool, QString&)
{
    return false;
}

// The dialog is never shown, and callers see the code of a cancelled one.
int DocumentDialogs::runDialog(QDialog&)
{
    return QDialog::Rejected;
}

QString DocumentDialogs::saveFileName(QWidget*, const QString&, const QString&, const QString&)
{
    return QString();
}

QString DocumentDialogs::openFileName(QWidget*, const QString&, const QString&, const QString&)
{
    return QString();
}

QString DocumentDialogs::chooseFolder(QWidget*, const QString&, const QString&)
{
    return QString();
}

// A default-constructed colour is invalid, so callers can tell it from a real choice with
// isValid().
QColor DocumentDialogs::chooseColor(QWidget*, const QColor&)
{
    return QColor();
}

bool ModalDocumentDialogs::askInteger(QWidget* parent, const QString& title, const QString& label, int initial,
                                      int minimum, int maximum, int& value)
{
    bool ok = false;
    // The 1 is the step of the spin box. On cancel getInt returns the initial number, so only ok
    // tells a refusal from accepting that number.
    const int answer = QInputDialog::getInt(parent, title, label, initial, minimum, maximum, 1, &ok);
    if (ok) value = answer;
    return ok;
}

// The field starts empty, whatever text holds on entry. An empty entry that is accepted returns
// true and clears text.
bool ModalDocumentDialogs::askText(QWidget* parent, const QString& title, const QString& label, QString& text)
{
    bool ok = false;
    const QString answer = QInputDialog::getText(parent, title, label, QLineEdit::Normal, QString(), &ok);
    if (ok) text = answer;
    return ok;
}

// The starting item is given by its index in items. With editable set, chosen may receive a text
// that is not in the list.
bool ModalDocumentDialogs::inputItem(QWidget* parent, const QString& title, const QString& label,
                                     const QStringList& items, int current, bool editable, QString& chosen)
{
    bool ok = false;
    const QString answer = QInputDialog::getItem(parent, title, label, items, current, editable, &ok);
    // On cancel getItem still returns the starting item's text, so it must not be copied without
    // this check.
    if (ok) chosen = answer;
    return ok;
}

// Blocks until the dialog closes and returns its result code. The dialog remains the caller's.
int ModalDocumentDialogs::runDialog(QDialog& dialog)
{
    return dialog.exec();
}

// Qt itself asks before an existing file is chosen. No default suffix is set here, unlike in
// savePath.
QString ModalDocumentDialogs::saveFileName(QWidget* parent, const QString& caption, const QString& proposedName,
                                           const QString& filter)
{
    return QFileDialog::getSaveFileName(parent, caption, proposedName, filter);
}

QString ModalDocumentDialogs::openFileName(QWidget* parent, const QString& caption, const QString& startFolder,
                                           const QString& filter)
{
    return QFileDialog::getOpenFileName(parent, caption, startFolder, filter);
}

QString ModalDocumentDialogs::chooseFolder(QWidget* parent, const QString& caption, const QString& startFolder)
{
    // ShowDirsOnly keeps files out of the list. Cancelling gives an empty string.
    return QFileDialog::getExistingDirectory(parent, caption, startFolder, QFileDialog::ShowDirsOnly);
}

QColor ModalDocumentDialogs::chooseColor(QWidget* parent, const QColor& initial)
{
    // getColor takes the colour before the parent, the reverse of this method. Cancelling gives an
    // invalid colour, as in DocumentDialogs.
    return QColorDialog::getColor(initial, parent);
}

}  // namespace vek
