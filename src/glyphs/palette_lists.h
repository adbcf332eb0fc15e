#pragma once

#include "glyphregistry/glyph_maps.h"

class QListWidget;

namespace vek {

// Clears both lists and appends one item per built-in glyph of the core glyph
// order: Libraries glyphs to `libraries`, the others to `core`; then one item
// per native glyph entry, by key, at the end of `libraries`. Each item has
// the key's icon, label (the key itself without one) and help card as
// tooltip, and the key in its user data role (256).
void fillGlyphPalettes(QListWidget& core, QListWidget& libraries, const GlyphMaps& maps);

// Clears the list and appends the 38 operator items: the logic operators, the
// arithmetic and comparison operators in their display forms, Format and the
// expression functions. Each carries the token it inserts in role 256.
void buildOperatorPalette(QListWidget& operators, const GlyphMaps& maps, bool english);

}  // namespace vek
