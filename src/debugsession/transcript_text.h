#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace vek {

class TranscriptStore;

// A prefix of an append-only transcript. Copying costs one reference count,
// whatever the length; the bytes it covers never change, so a copy can be
// read on any thread while the session keeps appending.
class TranscriptText {
public:
    TranscriptText() = default;

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    // Bytes [from, size()); empty when from is not below size().
    std::string bytes(std::size_t from = 0) const;

private:
    friend class TranscriptBuffer;
    TranscriptText(std::shared_ptr<const TranscriptStore> store, std::size_t size);

    std::shared_ptr<const TranscriptStore> store_;
    std::size_t size_ = 0;
};

// The one writer of a transcript. Appending costs the length of the appended
// text (amortised): stored bytes are never moved, so earlier views stay valid.
class TranscriptBuffer {
public:
    TranscriptBuffer();

    void append(const std::string& text);
    // Starts a new, empty transcript; views of the old one keep it alive.
    void clear();
    std::size_t size() const { return size_; }
    TranscriptText text() const;

private:
    std::shared_ptr<TranscriptStore> store_;
    std::size_t size_ = 0;
};

}  // namespace vek
