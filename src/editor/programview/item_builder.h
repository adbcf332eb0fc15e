#pragma once

// Building the program tree's items from statement nodes, without a tree:
// the items are put into the tree whole.
#include "editor/programview/program_tree.h"
#include "editor/programview/tree_items.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QString>

#include <string>
#include <string_view>
#include <unordered_map>

class QWidget;

namespace vek {

// The members of a statement that hold statements.
inline bool isBlockMember(std::string_view key) { return key == "body" || key == "then" || key == "else"; }

// Texts that many statements share (kinds, glyph keys), decoded once per
// build and shared by every item that shows them.
class SharedTexts {
public:
    template <typename Make>
    const QString& get(const std::string& key, Make make)
    {
        auto found = texts_.find(key);
        if (found == texts_.end()) found = texts_.emplace(key, make()).first;
        return found->second;
    }

private:
    std::unordered_map<std::string, QString> texts_;
};

// What building a subtree needs once: the context, the texts of blocks
// and the comment style.
class ItemBuilder {
public:
    ItemBuilder(const ProgramTreeContext& context, const QWidget* tree);

    QTreeWidgetItem* blockItem(const QString& ownerId, const QString& ownerKind, const QString& member,
                               const QString& title, const J& statements) const;
    // `ownerKind` is the kind of the statement owning the block the item goes
    // into, `place` the number of items before it there.
    StatementItem* statementItem(const J& statement, const QString& ownerKind, int place) const;
    const QFont& commentFont() const { return commentFont_; }
    QColor commentColor() const { return commentBrush_.color(); }
    const QString& blockLabel() const { return blockLabel_; }

    const QString functionsTitle;
    const QString mainTitle;

private:
    QString kindOf(const J& statement) const;
    QString glyphKeyOf(const J& statement, const QString& kind) const;
    void addBlocks(QTreeWidgetItem* item, const J& statement, const QString& kind, const QString& id) const;
    StatementItemTexts textsOf(const J& statement, const QString& ownerKind, int place) const;

    const ProgramTreeContext& context_;
    const QString blockLabel_;
    const QString bodyTitle_;
    const QString thenTitle_;
    const QString elseTitle_;
    const QString taskTitle_;
    const QString continuationTitle_;
    QFont commentFont_;
    QBrush commentBrush_;
    mutable SharedTexts kinds_;
    mutable SharedTexts declarationGlyphs_;
};

}  // namespace vek
