/*
 * Statements and blocks alternate down the tree: a statement goes under a block, and the blocks it
 * owns go under the statement. The helpers write the roles on each item as they create it, and a
 * test grows the tree by passing the returned pointers back in. The tree owns the items, so those
 * pointers last only until its next clear. ListingFixture ties a listing to such a tree and turns
 * row numbers into vertical positions.
 */
#pragma once

// Program trees built by hand with the item roles the listing reads, and a
// listing over them.
#include "editor/programview/glyph_listing.h"
#include "editor/programview/item_roles.h"

#include <QPalette>
#include <QTreeWidget>
#include <QTreeWidgetItem>

#include <memory>

namespace vek_test {

inline QTreeWidgetItem* addBlock(QTreeWidget& tree, QTreeWidgetItem* parent, const QString& member,
                                 const QString& title)
{
    auto* block = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(&tree);
    block->setText(0, title);
    block->setText(1, QStringLiteral("Block"));
    // A block carries the id of the statement that owns it, so the two differ by BlockMemberRole.
    // The parent's id must therefore be set before this call; a root block gets an empty id.
    block->setData(0, vek::NodeIdRole, parent ? parent->data(0, vek::NodeIdRole) : QString());
    block->setData(0, vek::BlockMemberRole, member);
    return block;
}

inline QTreeWidgetItem* addStatement(QTreeWidgetItem* block, const QString& id, const QString& kind,
                                     const QString& text)
{
    auto* item = new QTreeWidgetItem(block);
    item->setText(0, text);
    item->setText(1, kind);
    item->setData(0, vek::NodeIdRole, id);
    item->setData(0, vek::KindRole, kind);
    item->setData(0, vek::ListingTextRole, text);
    // The kind doubles as the glyph key, so a test picks an icon by choosing the kind.
    item->setData(0, vek::GlyphKeyRole, kind);
    item->setToolTip(0, QStringLiteral("tip of ") + id);
    return item;
}

// A statement that owns a body; returns the body block.
inline QTreeWidgetItem* addLoop(QTreeWidgetItem* block, const QString& id)
{
    // The statement is created as an argument, so its id is in place when addBlock copies it:
    // addLoop(body, "w") gives a body block with id "w".
    return addBlock(*block->treeWidget(), addStatement(block, id, QStringLiteral("flow.while"), "while " + id),
                    QStringLiteral("body"), QStringLiteral("Body"));
}

struct IfBlocks {
    QTreeWidgetItem* statement = nullptr;
    QTreeWidgetItem* thenBlock = nullptr;
    QTreeWidgetItem* elseBlock = nullptr;
};

inline IfBlocks addIf(QTreeWidgetItem* block, const QString& id)
{
    IfBlocks blocks;
    blocks.statement = addStatement(block, id, QStringLiteral("flow.if"), "if " + id);
    QTreeWidget& tree = *block->treeWidget();
    blocks.thenBlock = addBlock(tree, blocks.statement, QStringLiteral("then"), QStringLiteral("True"));
    blocks.elseBlock = addBlock(tree, blocks.statement, QStringLiteral("else"), QStringLiteral("False"));
    return blocks;
}

inline QPalette listingPalette(bool dark)
{
    QPalette palette;
    palette.setColor(QPalette::Base, QColor(dark ? "#1e1f22" : "#ffffff"));
    palette.setColor(QPalette::Window, QColor(dark ? "#1e1f22" : "#ffffff"));
    palette.setColor(QPalette::Text, QColor(dark ? "#e6e6e6" : "#111111"));
    palette.setColor(QPalette::Mid, QColor("#808080"));
    return palette;
}

// A program tree with its two roots and a listing over it.
struct ListingFixture {
    // Declared before the listing, which holds a pointer to it: members are destroyed in reverse
    // order, so the listing goes first.
    QTreeWidget tree;
    QTreeWidgetItem* functions = nullptr;
    QTreeWidgetItem* body = nullptr;
    std::unique_ptr<vek::GlyphListing> listing;

    ListingFixture()
    {
        tree.setColumnCount(2);
        tree.setSelectionMode(QAbstractItemView::ExtendedSelection);
        resetRoots();
        listing = std::make_unique<vek::GlyphListing>(&tree);
    }

    // Clears the tree as a document refresh does and adds empty roots.
    void resetRoots()
    {
        // Deletes every item, so pointers a test kept from addStatement, addLoop or addIf dangle
        // afterwards; the two roots are replaced below.
        tree.clear();
        functions = addBlock(tree, nullptr, QStringLiteral("functions"), QStringLiteral("Functions"));
        body = addBlock(tree, nullptr, QStringLiteral("body"), QStringLiteral("Main program"));
    }

    // Rows count from 0: with a margin of 4 and a row height of 20, row 2 starts at 44 and its
    // middle is 54.
    int rowTop(int row) const { return listing->margin + row * listing->rowHeight; }
    int rowMiddle(int row) const { return rowTop(row) + listing->rowHeight / 2; }
};

}  // namespace vek_test
