#pragma once

#include <QPointer>
#include <QStringList>
#include <QStyledItemDelegate>

#include <functional>

namespace vek {

class CompletionLine;

// The item delegate of the property table: value cells (column 1) are
// edited in a CompletionLine whose words come from the provider; other
// columns get the standard editor. It remembers the last line it made,
// while that line is open, and the row it was made for.
class CompletionDelegate : public QStyledItemDelegate {
public:
    // The completion words of a row for a whole field or a token inside it.
    using Provider = std::function<QStringList(int row, bool wholeField)>;

    CompletionDelegate(QObject* parent, Provider provider);
    ~CompletionDelegate() override;
    CompletionDelegate(const CompletionDelegate&) = delete;
    CompletionDelegate& operator=(const CompletionDelegate&) = delete;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;

    // The open value cell editor; null once it is closed.
    CompletionLine* currentEditor() const;
    // The row of the last value cell editor; -1 before the first.
    int currentRow() const { return currentRow_; }

private:
    Provider provider_;
    mutable QPointer<CompletionLine> currentEditor_;
    mutable int currentRow_ = -1;
};

}  // namespace vek
