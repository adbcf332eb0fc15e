#pragma once

namespace vek {
class J;
}

namespace vek::native {

// The resource holding the radical dictionary: an object with the groups
// "object", "action" and "qualifier", each mapping radical names to SVG
// paths drawn with strokes in a 32 x 32 box.
inline constexpr const char* kManifestRadicalsResource = ":/data/qov_manifest_radicals.json";

// Reads the radical dictionary into dictionary; false (dictionary untouched)
// when the resource cannot be opened or is not a JSON object.
bool loadManifestRadicals(J& dictionary);

}  // namespace vek::native
