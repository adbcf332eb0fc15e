#include "runtime/runtime.h"

#include <algorithm>
#include <atomic>

namespace vek {

namespace {

// True when the pointer is the only holder of its value object.
bool holdsAlone(const std::shared_ptr<Value>& value)
{
    if (!value || value.use_count() != 1) return false;
    // A holder on another thread may just have let go: see its reads done before writing.
    std::atomic_thread_fence(std::memory_order_acquire);
    return true;
}

}  // namespace

// The slot's own value object is reused when nobody else holds it: a
// redeclared loop variable's, or one kept from the slot's last binding.
Value& FrameSlot::bindNew(bool writable, bool isProtected)
{
    if (binding.path.size() != 0) binding.path = IndexPath();
    if (!holdsAlone(binding.value)) binding.value = makeSharedValue(Value());
    binding.writable = writable;
    binding.isProtected = isProtected;
    bound = true;
    return *binding.value;
}

void FrameSlot::unbind()
{
    if (!bound) return;
    bound = false;
    if (holdsAlone(binding.value)) {
        binding.value->reset();
    } else {
        binding.value.reset();
    }
    if (binding.path.size() != 0) binding.path = IndexPath();
}

// A window that does not fit in what is left of the current segment starts
// the next one; segments are kept for the next run of calls.
FrameSlot* SlotStack::push(std::uint32_t count)
{
    if (segments_.empty()) segments_.emplace_back();
    while (segments_[current_].used + count > segments_[current_].capacity) {
        if (segments_[current_].used != 0 || segments_[current_].capacity != 0) ++current_;
        if (current_ == segments_.size()) segments_.emplace_back();
        Segment& segment = segments_[current_];
        if (segment.capacity < count) {
            segment.capacity = std::max<std::size_t>(kSegmentSlots, count);
            segment.slots = std::make_unique<FrameSlot[]>(segment.capacity);
        }
    }
    Segment& segment = segments_[current_];
    FrameSlot* window = segment.slots.get() + segment.used;
    segment.used += count;
    return window;
}

void SlotStack::pop(FrameSlot* window, std::uint32_t count)
{
    for (std::uint32_t i = 0; i < count; ++i) window[i].unbind();
    Segment& segment = segments_[current_];
    segment.used -= count;
    while (segments_[current_].used == 0 && current_ > 0) --current_;
}

void SlotStack::release()
{
    segments_.clear();
    current_ = 0;
}

}  // namespace vek
