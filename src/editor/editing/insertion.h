#pragma once

#include "core/json_node.h"
#include "editor/editing/fragment.h"
#include "editor/editing/placement_rules.h"

#include <QString>

namespace vek {

// Modifier glyphs qualify a statement and never become one.
bool isModifierKey(const QString& key);

// A glyph's insertion worked out before anything changes: the place (after
// a statement item, at the end of a block item; the block is created when
// missing) and the rule the glyph breaks there.
struct GlyphInsertion {
    FragmentDestination destination;
    PlacementContext context;
    PlacementRule brokenRule = PlacementRule::None;
};

// False when the anchor leads to no place in the document (a statement or
// block owner that no longer exists): the insertion then does nothing.
bool planGlyphInsertion(J& document, const PasteAnchor& anchor, const QString& key, GlyphInsertion& insertion);

// Inserts `statement` at the destination, creating the block when missing;
// returns the inserted statement's id, empty when the destination is gone.
QString insertStatement(J& document, const FragmentDestination& destination, J statement);

}  // namespace vek
