#pragma once

#include <vector>

namespace vek {

// One built-in glyph of the Core or (when `library` is set) the Libraries
// palette tab.
struct CoreGlyphEntry {
    const char* key;
    bool library;
};

// The 85 built-in glyphs in palette order: the 44 Core keys, then the 41
// Libraries keys, whose last 16 are the library statements in table order.
// Built once, shared read-only; also the keys a native library may not reuse.
const std::vector<CoreGlyphEntry>& coreGlyphOrder();

} // namespace vek
