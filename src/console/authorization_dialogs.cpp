/*
 * Puts each authorization question to the user through a Qt dialog and turns the outcome into a
 * plain value, with a cancelled dialog giving the same value as a platform without windows. That
 * platform test comes first in each method, because a dialog would otherwise wait for an answer
 * that cannot come. The confirmation and the warning share one message box helper, while folders,
 * texts and numbers use Qt's static dialogs.
 */
#include "console/authorization_dialogs.h"

#include "console/message_box.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

namespace vek {
namespace {

// Plain text, so that a folder name cannot pass for markup and hide the path
// being confirmed.
int execBox(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text,
            QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton = QMessageBox::NoButton)
{
    QMessageBox box(icon, title, text, buttons, parent);
    box.setTextFormat(Qt::PlainText);
    // NoButton leaves the choice of default to Qt; warn() relies on this with its single Ok
    // button.
    box.setDefaultButton(defaultButton);
    return box.exec();
}

}  // namespace

AuthorizationDialogs::AuthorizationDialogs(QWidget* parent) : parent_(parent) {}

QString AuthorizationDialogs::chooseFolder(const QString& title)
{
    if (!platformShowsWindows())
        return QString();
    // A cancelled dialog returns a null string, so the caller has one empty case to test.
    return QFileDialog::getExistingDirectory(parent_, title, QString(), QFileDialog::ShowDirsOnly);
}

bool AuthorizationDialogs::askYesNo(const QString& title, const QString& text)
{
    if (!platformShowsWindows())
        return false;
    // A grant is never given by a stray Enter.
    return execBox(parent_, QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
           == QMessageBox::Yes;
}

void AuthorizationDialogs::warn(const QString& title, const QString& text)
{
    if (platformShowsWindows())
        execBox(parent_, QMessageBox::Warning, title, text, QMessageBox::Ok);
}

std::optional<QString> AuthorizationDialogs::askText(const QString& title, const QString& label,
                                                      const QString& initial)
{
    if (!platformShowsWindows())
        return std::nullopt;
    bool accepted = false;
    const QString text = QInputDialog::getText(parent_, title, label, QLineEdit::Normal, initial, &accepted);
    // The flag decides, not the text: Ok on an empty field gives an empty string, Cancel gives no
    // value.
    return accepted ? std::optional<QString>(text) : std::nullopt;
}

std::optional<int> AuthorizationDialogs::askInteger(const QString& title, const QString& label, int initial,
                                                    int minimum, int maximum)
{
    if (!platformShowsWindows())
        return std::nullopt;
    bool accepted = false;
    const int value = QInputDialog::getInt(parent_, title, label, initial, minimum, maximum, 1, &accepted);
    // getInt() returns a number after Cancel too, so the flag alone tells whether the user chose
    // it.
    return accepted ? std::optional<int>(value) : std::nullopt;
}

}  // namespace vek
