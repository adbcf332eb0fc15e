#pragma once

#include "native/manifest_registry.h"

#include <QString>

#include <string>

namespace vek {
class J;
}

namespace vek::native {

// The name of a library's manifest file inside its folder.
inline constexpr const char* kManifestFileName = "library.vekmanifest.json";
// The largest manifest file, in bytes, that readers accept.
inline constexpr std::size_t kMaxManifestBytes = 262144;

// Checks a manifest node tree against the manifest rules and the registry,
// stopping at the first failure, and gives its message; empty when valid.
// On success the library id and all its operations are entered into the
// registry; on failure the registry is unchanged. Never throws.
QString validateLibraryManifest(ManifestRegistry& registry, const J& manifest, const J& radicals);

// operationId, ": " and message.
QString joinManifestError(const std::string& operationId, const QString& message);

}  // namespace vek::native
