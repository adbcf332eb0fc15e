#pragma once

#include "debugsession/run_snapshot.h"

#include <cstddef>
#include <string>

namespace vek {

class Runtime;

constexpr std::size_t kWatchTextBytes = 240;

// The paused frame of the runtime at statement `nodeId`: position, call
// stack and one row per variable visible in the innermost call frame.
PausedFrame buildWatchSnapshot(const Runtime& runtime, const std::string& nodeId);

// At most `maxBytes` bytes of the text, cut before a UTF-8 character that
// would not fit whole, followed by "..." when anything was cut.
std::string shortenedText(const std::string& text, std::size_t maxBytes);

}  // namespace vek
