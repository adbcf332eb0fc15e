#include "runtime/runtime.h"

#include <algorithm>

namespace vek {

// A window that does not fit in what is left of the current segment starts
// the next one (a segment handed out is never given up while in use, not
// even for a window of no slots); segments are kept for the next run of calls.
FrameSlot* SlotStack::pushInNewSegment(std::uint32_t count)
{
    if (top_) {
        segments_[current_].used = static_cast<std::size_t>(top_ - base_);
        ++current_;
    }
    if (current_ == segments_.size()) segments_.emplace_back();
    Segment& segment = segments_[current_];
    if (segment.capacity < count || !segment.slots) {
        segment.capacity = std::max<std::size_t>(kSegmentSlots, count);
        segment.slots = std::make_unique<FrameSlot[]>(segment.capacity);
    }
    segment.used = 0;
    FrameSlot* const window = segment.slots.get();
    base_ = window;
    top_ = window + count;
    end_ = window + segment.capacity;
    return window;
}

void SlotStack::leaveSegment()
{
    --current_;
    Segment& segment = segments_[current_];
    base_ = segment.slots.get();
    top_ = base_ + segment.used;
    end_ = segment.slots.get() + segment.capacity;
}

void SlotStack::release()
{
    segments_.clear();
    current_ = 0;
    base_ = nullptr;
    top_ = nullptr;
    end_ = nullptr;
}

}  // namespace vek
