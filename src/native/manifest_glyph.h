#pragma once

#include <QString>

#include <string>

namespace vek {
class J;
}

namespace vek::native {

// Builds the 96 x 72 glyph picture of an operation (one line of SVG) from its
// recipe ("object", "action", optional "qualifier"), the radical dictionary
// and a validated "#rrggbb" stroke colour. Only radical paths that pass the
// path check reach the picture. Gives "" and sets svg on success, else
// "Unknown radical: <group>/<name>" and leaves svg alone.
QString buildManifestGlyphSvg(const J& recipe, const std::string& color, const J& radicals, std::string& svg);

}  // namespace vek::native
