#pragma once

#include "native/library_scan.h"

#include <QString>

namespace vek {

// Rebuilds nativeGlyphEntries and nativeArgumentCounts from the manifests of
// the library folders in librariesFolder (the application's own by
// default): one entry of family "external" per matrix operation, that is
// one with at least one parameter whose parameters and result are all
// "float64[][]". A folder or manifest that cannot be used contributes
// nothing, a later folder's operation replaces an earlier one with the same
// id, and a library id found in two folders contributes no glyph at all.
// Without the radical dictionary both tables end up empty. Reads manifests
// only: no library is loaded and the folder is not created. GUI thread only.
void registerLibraryGlyphs(const QString& librariesFolder = native::applicationLibrariesFolder());

}  // namespace vek
