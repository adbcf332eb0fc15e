// The value cells' line editor with completion of the token at the cursor.
#include "editor/window/completion_line.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QStringListModel>

#include <utility>

namespace vek {

CompletionLine::CompletionLine(QWidget* parent, Vocabulary vocabulary)
    : QLineEdit(parent),
      vocabulary_(std::move(vocabulary)),
      model_(new QStringListModel(this)),
      completer_(new QCompleter(model_, this))
{
    completer_->setWidget(this);
    completer_->setCaseSensitivity(Qt::CaseSensitive);
    completer_->setCompletionMode(QCompleter::PopupCompletion);
    // Only the user's edits complete, not texts set by the program.
    connect(this, &QLineEdit::textEdited, this, [this] { updateCompletion(); });
    connect(completer_, QOverload<const QString&>::of(&QCompleter::activated), this,
            [this](const QString& word) { replaceTokenWith(word); });
}

CompletionLine::~CompletionLine() = default;

TokenSpan CompletionLine::tokenAtCursor() const
{
    return tokenAt(text(), cursorPosition());
}

void CompletionLine::updateCompletion()
{
    const QString line = text();
    const TokenSpan span = tokenAtCursor();
    const int cursor = cursorPosition();
    if (cursorInString(line, cursor) || cursor == span.start) {
        hidePopup();
        return;
    }
    model_->setStringList(vocabulary_(tokenIsWholeField(line, span)));
    completer_->setCompletionPrefix(line.mid(span.start, cursor - span.start));
    if (completer_->completionCount() > 0)
        completer_->complete();
    else
        hidePopup();
}

// The whole line is selected and retyped so that the line's own undo
// takes the replacement back in one step.
void CompletionLine::replaceTokenWith(const QString& word)
{
    const TokenReplacement replaced = replaceToken(text(), tokenAtCursor(), word);
    selectAll();
    insert(replaced.text);
    setCursorPosition(replaced.cursor);
    hidePopup();
}

void CompletionLine::hidePopup()
{
    completer_->popup()->hide();
}

}  // namespace vek
