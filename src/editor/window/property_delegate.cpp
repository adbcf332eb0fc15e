// The property table's delegate, making the value cells' completion lines.
#include "editor/window/property_delegate.h"

#include "editor/window/completion_line.h"

#include <utility>

namespace vek {

CompletionDelegate::CompletionDelegate(QObject* parent, Provider provider)
    : QStyledItemDelegate(parent), provider_(std::move(provider))
{
}

CompletionDelegate::~CompletionDelegate() = default;

// The row is asked for its words at each edit of the text, so the line
// keeps no item of a table that may have been refilled meanwhile.
QWidget* CompletionDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                          const QModelIndex& index) const
{
    if (index.column() != 1) return QStyledItemDelegate::createEditor(parent, option, index);
    const int row = index.row();
    auto* line = new CompletionLine(parent, [provider = provider_, row](bool wholeField) {
        return provider(row, wholeField);
    });
    line->setFont(option.font);
    currentEditor_ = line;
    currentRow_ = row;
    return line;
}

CompletionLine* CompletionDelegate::currentEditor() const
{
    return currentEditor_.data();
}

}  // namespace vek
