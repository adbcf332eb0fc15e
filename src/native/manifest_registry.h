#pragma once

#include <cstddef>
#include <map>
#include <set>
#include <string>

namespace vek::native {

// What a valid library manifest declares about one operation, all UTF-8.
struct NativeOperationInfo {
    std::string id;
    std::string library;
    std::string labelIt;
    std::string labelEn;
    std::string summaryIt;  // "help_it", a line feed, "constraints_it"
    std::string summaryEn;  // "help_en", a line feed, "constraints_en"
    std::string signature;  // e.g. "(float64[][] a, float64[][] b) -> float64[][]"
    std::string svg;        // the 96 x 72 glyph picture, one line
    std::string color;      // "#rrggbb"
};

// The libraries and operations that manifest validation checks against and
// fills. The caller fills reservedIds (catalog glyph ids and built-in glyph
// keys) before the first validation.
struct ManifestRegistry {
    static constexpr std::size_t maxOperations = 1024;

    std::set<std::string> reservedIds;
    std::set<std::string> libraryIds;
    std::map<std::string, NativeOperationInfo> operations;  // by operation id; at most maxOperations
};

}  // namespace vek::native
