/*
 * Reports a message on a standard stream first and then, where windows can be seen, in a modal
 * box, so the text is already out while the box waits. A warning is folded to one line for its
 * stream but keeps its line breaks in the box.
 */
#include "console/message_box.h"

#include <QGuiApplication>
#include <QMessageBox>

namespace vek {

bool platformShowsWindows()
{
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

namespace {

void writeLine(std::FILE* stream, const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fputc('\n', stream);
    // Without the flush, buffered text could stay unseen for as long as the box is open.
    std::fflush(stream);
}

void showBox(QMessageBox::Icon icon, const QString& text, QWidget* parent = nullptr)
{
    if (!platformShowsWindows())
        return;
    QMessageBox box(icon, QStringLiteral("VEK"), text, QMessageBox::Ok, parent);
    box.setWindowModality(Qt::ApplicationModal);
    box.setTextFormat(Qt::PlainText);
    box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    box.exec();
}

// Line breaks inside a message (a name taken from the document may hold one)
// would split the stream's single line.
QString asOneLine(QString text)
{
    // The pair goes first; otherwise each CR LF would become two spaces.
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return text;
}

}  // namespace

void writeMessageLine(std::FILE* stream, const QString& text)
{
    writeLine(stream, asOneLine(text));
}

void showEntryWarning(const QString& text, QWidget* parent)
{
    writeMessageLine(stderr, text);
    showBox(QMessageBox::Warning, text, parent);
}

void showEntryInformation(const QString& text)
{
    writeLine(stdout, text);
    showBox(QMessageBox::Information, text);
}

}  // namespace vek
