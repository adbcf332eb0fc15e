#pragma once

#include "editor/properties/completion_tokens.h"

#include <QLineEdit>
#include <QStringList>

#include <functional>

class QCompleter;
class QStringListModel;

namespace vek {

// The one-line editor of a value cell: completes the name or word around
// the cursor from a vocabulary, case-sensitively, in a popup under the line.
// Choosing a completion replaces the whole token, also its part after the
// cursor. Nothing is offered inside a string literal.
class CompletionLine : public QLineEdit {
public:
    // The words for a token that is all the cell holds (true) or one inside
    // a longer text (false).
    using Vocabulary = std::function<QStringList(bool wholeField)>;

    CompletionLine(QWidget* parent, Vocabulary vocabulary);
    ~CompletionLine() override;
    CompletionLine(const CompletionLine&) = delete;
    CompletionLine& operator=(const CompletionLine&) = delete;

    // Refreshes the words for the text and cursor, then shows the popup
    // when some word completes the token's part before the cursor.
    void updateCompletion();
    // The token around the cursor.
    TokenSpan tokenAtCursor() const;

private:
    void replaceTokenWith(const QString& word);
    void hidePopup();

    Vocabulary vocabulary_;
    QStringListModel* model_;
    QCompleter* completer_;
};

}  // namespace vek
