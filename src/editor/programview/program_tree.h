#pragma once

#include <QString>

class QTreeWidget;
class QTreeWidgetItem;

namespace vek {

class GlyphListing;
class J;
struct GlyphMaps;

// What building tree items needs besides the nodes.
struct ProgramTreeContext {
    const GlyphMaps& maps;
    bool english = false;
};

// The node rewritten for display: every "db_int", "db_real", "db_bool" or
// "db_string" call of exactly three arguments, at any depth, becomes a
// "db_field" node with "base", "row" and "column". Only the listing line
// uses it; the document is never changed.
J normalizeDatabaseAccess(J node);

// The rich-text tool tip of an item: the help card of its glyph followed by
// at most 240 code points of the text, or the whole text when there is no
// card. The text is always HTML-escaped.
QString listingTooltip(const QTreeWidgetItem* item, const QString& text, const GlyphMaps& maps);

// A block item titled `title` with owner id and member name in its roles, as
// the last child of parent (top level of the tree without one), followed by
// one statement item per element of the statements array (none when it is no
// array).
QTreeWidgetItem* addBlockItem(QTreeWidget& tree, QTreeWidgetItem* parent, const QString& ownerId,
                              const QString& member, const QString& title, const J& statements,
                              const ProgramTreeContext& context);
// The item of one statement as the last child of parent, then its blocks in
// the order body, then, else.
QTreeWidgetItem* addStatementItem(QTreeWidgetItem* parent, const J& statement, const ProgramTreeContext& context);

// Rebuilds the tree from the document: the functions root and the main program
// root, all expanded, the main program root current; then selects the item of
// keepSelectedId when it is not empty. The caller rebuilds the listing's rows
// afterwards. After a small edit the items of the unchanged statements of the
// roots are kept, since they would be built again alike; no item pointer is
// to be kept across a call all the same.
void refreshProgramTree(QTreeWidget& tree, const J& document, const GlyphMaps& maps, bool english,
                        GlyphListing* listing, const QString& keepSelectedId);

// The statement item whose own fields (its expressions and parameters, not
// its blocks) hold an object with the id, first in tree order; null when none.
QTreeWidgetItem* statementItemHolding(const QTreeWidget& tree, const J& document, const QString& id);

// Makes the item of the statement with that id, or else of the statement that
// holds it, the only selected and current item, unfolding its ancestors in the
// listing when one is given. Returns false and changes nothing when no item
// matches.
bool selectTreePath(QTreeWidget& tree, const J& document, GlyphListing* listing, const QString& id);

// The listing line of a statement, or of the statement holding an expression
// or parameter with that id; 0 when there is none.
int listingLineOfNode(const GlyphListing& listing, const J& document, const QString& id);

}  // namespace vek
