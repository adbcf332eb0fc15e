/*
 * Keeps a growing transcript in segments that stay in place, and hands out views that share them.
 * The buffer writes only at or beyond its size, while a view reads only below the size it was
 * created with, so the two never touch the same bytes. A view must still reach another thread
 * through synchronisation, as the session does with its mutex.
 */
#include "debugsession/transcript_text.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace vek {

// Segments of doubling size, allocated on first use and never moved: segment
// k holds kFirstBytes << k bytes, starting at kFirstBytes * (2^k - 1).
class TranscriptStore {
public:
    void write(std::size_t at, const char* data, std::size_t size)
    {
        // Splits text at segment ends: 200 bytes at 4000 put 96 into segment 0 and 104 at the
        // start of segment 1.
        while (size > 0) {
            const Place place = placeOf(at);
            char* segment = segmentFor(place.segment);
            const std::size_t count = std::min(size, capacity(place.segment) - place.offset);
            std::memcpy(segment + place.offset, data, count);
            at += count;
            data += count;
            size -= count;
        }
    }

    // The range must have been written already, since segment pointers are not checked here.
    void read(std::size_t from, std::size_t to, std::string& out) const
    {
        while (from < to) {
            const Place place = placeOf(from);
            const std::size_t count = std::min(to - from, capacity(place.segment) - place.offset);
            out.append(segments_[place.segment].get() + place.offset, count);
            from += count;
        }
    }

private:
    static constexpr std::size_t kFirstBytes = 4096;
    static constexpr std::size_t kSegments = 44;

    struct Place {
        std::size_t segment;
        std::size_t offset;
    };

    static std::size_t capacity(std::size_t segment) { return kFirstBytes << segment; }

    static Place placeOf(std::size_t position)
    {
        // The segment is the highest set bit of block. Position 10000 gives block 3, so segment 1
        // and offset 10000 - 4096 = 5904.
        const std::size_t block = position / kFirstBytes + 1;
        std::size_t segment = 0;
        while ((block >> (segment + 1)) != 0) ++segment;
        return {segment, position - kFirstBytes * ((std::size_t{1} << segment) - 1)};
    }

    char* segmentFor(std::size_t segment)
    {
        if (segment >= kSegments) throw std::length_error("Transcript too long");
        std::unique_ptr<char[]>& slot = segments_[segment];
        // The new bytes stay uninitialised; no view covers them until they are written.
        if (!slot) slot.reset(new char[capacity(segment)]);
        return slot.get();
    }

    // A fixed array, so filling one slot never moves the others while a reader uses them.
    std::array<std::unique_ptr<char[]>, kSegments> segments_;
};

TranscriptText::TranscriptText(std::shared_ptr<const TranscriptStore> store, std::size_t size)
    : store_(std::move(store)), size_(size)
{
}

std::string TranscriptText::bytes(std::size_t from) const
{
    std::string out;
    // Also covers a default-constructed view, whose store_ is null.
    if (from >= size_) return out;
    out.reserve(size_ - from);
    store_->read(from, size_, out);
    return out;
}

TranscriptBuffer::TranscriptBuffer() : store_(std::make_shared<TranscriptStore>()) {}

void TranscriptBuffer::append(const std::string& text)
{
    store_->write(size_, text.data(), text.size());
    // Advances only after the write, so text whose write threw is not counted and the next append
    // overwrites it.
    size_ += text.size();
}

void TranscriptBuffer::clear()
{
    // Old views may still be reading the old store, so it is left alone instead of being reused.
    store_ = std::make_shared<TranscriptStore>();
    size_ = 0;
}

TranscriptText TranscriptBuffer::text() const
{
    return TranscriptText(store_, size_);
}

}  // namespace vek
