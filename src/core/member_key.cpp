#include "core/member_key.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <mutex>
#include <unordered_set>

namespace vek {

namespace {

// Bounds of the shared table: a document's own keys are a few dozen short
// names, so these leave ample room while no stream of odd documents can make
// the table grow without end.
constexpr std::size_t kMaxSharedKeys = 4096;
constexpr std::size_t kMaxSharedKeyBytes = 64;
// Slots of each thread's memory of recently met keys.
constexpr std::size_t kRecentSlots = 256;

struct SharedKeys {
    std::mutex mutex;
    std::unordered_set<std::string> texts;  // node based: a text never moves
};

// Never destroyed, so that keys held by static nodes stay valid at exit.
SharedKeys& sharedKeys()
{
    static SharedKeys* const keys = new SharedKeys;
    return *keys;
}

// Where a text sits in the recent slots: a mix of its length and of its
// first, second and last characters, which tells the few keys of a document
// apart. A text and its UTF-16 form give the same slot when it is ASCII.
template <typename Units, typename CodeOf>
std::size_t slotOf(const Units& units, std::size_t length, const CodeOf& codeOf)
{
    if (length == 0) return 0;
    const std::uint32_t mixed = static_cast<std::uint32_t>(length) * 0x9E3779B1u ^ codeOf(units[0]) * 0x85EBCA6Bu
        ^ codeOf(units[length > 1 ? 1 : 0]) * 0xC2B2AE35u ^ codeOf(units[length - 1]) * 0x27D4EB2Fu;
    return (mixed >> 16) % kRecentSlots;
}

std::size_t slotOfBytes(std::string_view text)
{
    return slotOf(text, text.size(), [](char c) { return static_cast<std::uint32_t>(static_cast<unsigned char>(c)); });
}

// The shared text this thread met last at the slot, or null. Each thread
// keeps its own, so that a repeated key takes no lock.
const std::string*& recentAt(std::size_t slot)
{
    thread_local std::array<const std::string*, kRecentSlots> recent{};
    return recent[slot];
}

// The shared copy of the text, or null when the table is full.
const std::string* sharedTextUnderLock(std::string_view text)
{
    SharedKeys& keys = sharedKeys();
    const std::lock_guard<std::mutex> lock(keys.mutex);
    auto found = keys.texts.find(std::string(text));
    if (found == keys.texts.end()) {
        if (keys.texts.size() >= kMaxSharedKeys) return nullptr;
        found = keys.texts.emplace(text).first;
    }
    return &*found;
}

// The shared copy of the text, or null when the text is past the bounds.
const std::string* sharedText(std::string_view text)
{
    if (text.size() > kMaxSharedKeyBytes) return nullptr;
    const std::string*& recent = recentAt(slotOfBytes(text));
    if (recent && *recent == text) return recent;
    const std::string* shared = sharedTextUnderLock(text);
    if (shared) recent = shared;
    return shared;
}

bool sameAsciiText(const std::string& bytes, const QChar* units, std::size_t length)
{
    if (bytes.size() != length) return false;
    for (std::size_t i = 0; i < length; ++i) {
        if (static_cast<unsigned char>(bytes[i]) != units[i].unicode()) return false;
    }
    return true;
}

bool isShortAscii(const QChar* units, std::size_t length)
{
    if (length > kMaxSharedKeyBytes) return false;
    for (std::size_t i = 0; i < length; ++i) {
        if (units[i].unicode() >= 0x80) return false;
    }
    return true;
}

std::uintptr_t bitsOf(const std::string* text, bool owned)
{
    return reinterpret_cast<std::uintptr_t>(text) | (owned ? 1 : 0);
}

}  // namespace

MemberKey::MemberKey(std::string_view text)
{
    if (const std::string* shared = sharedText(text))
        bits_ = bitsOf(shared, false);
    else
        bits_ = bitsOf(new std::string(text), true);
}

MemberKey MemberKey::fromQString(const QString& text)
{
    const QChar* const units = text.constData();
    const std::size_t length = static_cast<std::size_t>(text.size());
    if (!isShortAscii(units, length)) {
        const QByteArray bytes = text.toUtf8();
        return MemberKey(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    }
    const std::string* recent = recentAt(slotOf(units, length, [](QChar c) { return std::uint32_t(c.unicode()); }));
    if (recent && sameAsciiText(*recent, units, length)) return MemberKey(bitsOf(recent, false));
    std::string bytes(length, '\0');
    for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<char>(units[i].unicode());
    return MemberKey(std::string_view(bytes));
}

MemberKey::MemberKey(const MemberKey& other)
    : bits_(other.isShared() ? other.bits_ : bitsOf(new std::string(other.text()), true))
{
}

MemberKey& MemberKey::operator=(const MemberKey& other)
{
    if (this != &other) *this = MemberKey(other);
    return *this;
}

MemberKey& MemberKey::operator=(MemberKey&& other) noexcept
{
    if (this != &other) {
        if (!isShared()) delete &text();
        bits_ = other.bits_;
        if (!other.isShared()) other.bits_ = emptyBits();
    }
    return *this;
}

std::uintptr_t MemberKey::emptyBits() noexcept
{
    static const std::string* const empty = new std::string;
    return bitsOf(empty, false);
}

}  // namespace vek
