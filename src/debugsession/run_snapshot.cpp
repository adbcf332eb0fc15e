#include "debugsession/run_snapshot.h"

namespace vek {
namespace {

// Shared by every fresh snapshot, so building one allocates nothing.
const std::shared_ptr<const PausedFrame>& emptyPausedFrame()
{
    static const std::shared_ptr<const PausedFrame> empty = std::make_shared<const PausedFrame>();
    return empty;
}

const std::shared_ptr<const ScientificFrames>& noScientificFrames()
{
    static const std::shared_ptr<const ScientificFrames> empty = std::make_shared<const ScientificFrames>();
    return empty;
}

}  // namespace

RunSnapshot::RunSnapshot() : pausedFrame(emptyPausedFrame()), frames(noScientificFrames()) {}

}  // namespace vek
