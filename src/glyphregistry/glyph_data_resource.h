#pragma once

namespace vek {

// Registers the generated glyph data (":/data/catalog.json",
// ":/data/qov03_svg.json", ":/data/qov_complexity.json") and the glyph atlas
// page (":/docs/qov04/atlas.html"). The catalog calls it
// before its first read; calling it also keeps the resource's object file in
// every binary that links this static library, so the resource is registered
// from start-up on for every other reader too. Idempotent.
void ensureGlyphDataResource();

} // namespace vek
