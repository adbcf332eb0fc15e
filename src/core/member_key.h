#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class QString;

namespace vek {

// The key of an object member: a pointer-sized handle to its UTF-8 text.
// Keys of the same text share one immutable copy that lives as long as the
// process (document keys are few); a key past the table's bounds owns a copy
// of its own. Safe to make and copy on several threads at once.
class MemberKey {
public:
    explicit MemberKey(std::string_view text);
    // The key of the text's UTF-8 form; a known ASCII key costs no conversion.
    static MemberKey fromQString(const QString& text);
    MemberKey(const MemberKey& other);
    // A moved-from key keeps a shared text, or is left empty.
    MemberKey(MemberKey&& other) noexcept : bits_(other.bits_)
    {
        if (!other.isShared()) other.bits_ = emptyBits();
    }
    MemberKey& operator=(const MemberKey& other);
    MemberKey& operator=(MemberKey&& other) noexcept;
    ~MemberKey()
    {
        if (!isShared()) delete &text();
    }

    const std::string& text() const noexcept { return *reinterpret_cast<const std::string*>(bits_ & ~kOwned); }
    operator const std::string&() const noexcept { return text(); }
    // True when the text is the process's shared copy.
    bool isShared() const noexcept { return (bits_ & kOwned) == 0; }

    friend bool operator==(const MemberKey& a, const MemberKey& b) noexcept
    {
        return a.bits_ == b.bits_ || a.text() == b.text();
    }
    friend bool operator==(const MemberKey& a, std::string_view b) noexcept { return std::string_view(a.text()) == b; }
    friend bool operator==(std::string_view a, const MemberKey& b) noexcept { return b == a; }
    friend bool operator!=(const MemberKey& a, const MemberKey& b) noexcept { return !(a == b); }
    friend bool operator!=(const MemberKey& a, std::string_view b) noexcept { return !(a == b); }
    friend bool operator!=(std::string_view a, const MemberKey& b) noexcept { return !(b == a); }

private:
    // Low bit set: bits_ points at a heap string this key owns.
    static constexpr std::uintptr_t kOwned = 1;
    static std::uintptr_t emptyBits() noexcept;
    explicit MemberKey(std::uintptr_t bits) noexcept : bits_(bits) {}

    std::uintptr_t bits_;
};

}  // namespace vek
