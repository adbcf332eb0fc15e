#pragma once

#include "core/sorted_members.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace vek {

struct KindRef;

// One node of a program document and, at the same time, one JSON value.
// Numbers are kept as their decimal text; object members are sorted by the
// unsigned bytes of their keys, each key a shared handle to its text. The
// cached fields are filled by prepare() before a run and are never written
// to a document.
class J {
public:
    enum class Type : std::uint32_t { Null = 0, Bool = 1, Number = 2, String = 3, Array = 4, Object = 5 };
    enum class LiteralKind : std::uint8_t { None = 0, Int64 = 1, Float64 = 2, Bool = 3 };

    Type type = Type::Null;
    std::uint16_t cachedKindCode = 0;
    std::uint16_t cachedOpCode = 0;
    std::uint32_t symbolId = 0;
    LiteralKind literalKind = LiteralKind::None;
    std::uint64_t literalValue = 0;
    std::string text;
    bool boolValue = false;
    std::vector<J> items;
    SortedMembers<J> members;

    // Remembered member lookups: a lookup made with the very key object given
    // to cacheMember skips the search. The interpreter sets them on its own
    // copy of a program; a copy of a node starts without them and memberRef
    // forgets them, since either leaves them pointing at the wrong members.
    // Changing `members` directly leaves them stale: nothing does that to a
    // node that remembers lookups.
    // The entries live on the heap, so that an uncached node pays one
    // pointer; they are placed by the key's address, so that a remembered
    // lookup usually costs one comparison.
    struct CachedMember {
        const std::string* key = nullptr;
        const J* value = nullptr;
    };
    static constexpr std::size_t kCachedMembers = 8;
    struct MemberCache {
        // kCachedMembers entries, or null.
        std::unique_ptr<CachedMember[]> entries;

        MemberCache() = default;
        MemberCache(const MemberCache&) noexcept {}
        MemberCache& operator=(const MemberCache&) noexcept
        {
            entries.reset();
            return *this;
        }
        MemberCache(MemberCache&&) noexcept = default;
        MemberCache& operator=(MemberCache&&) noexcept = default;

        // Where the search for a key starts; key objects of consecutive
        // definitions, a string's size apart, start at consecutive entries.
        static std::size_t home(const std::string& key)
        {
            return (reinterpret_cast<std::uintptr_t>(&key) / sizeof(std::string)) % kCachedMembers;
        }
    };
    MemberCache memberCache;

    J() = default;
    J(const J&) = default;
    // Copies through a temporary, so assigning a node's own descendant is safe.
    J& operator=(const J& other);
    J(J&& other) noexcept;
    J& operator=(J&& other) noexcept;
    ~J() = default;

    static J fromQString(const QString& value);
    static J fromStdString(const std::string& value);

    // Absent keys (and every key of a non-object) give the shared null node.
    const J& member(const std::string& key) const
    {
        if (const CachedMember* cached = memberCache.entries.get()) {
            const CachedMember& entry = cached[MemberCache::home(key)];
            if (entry.key == &key) return *entry.value;
            return searchMember(key);
        }
        return findMember(key);
    }
    // A key written in place, which no cache can hold, is looked up without
    // building a string.
    const J& member(const char* key) const { return findMember(key); }
    // Remembers where the member of this key object is; false when the cache is full.
    bool cacheMember(const std::string& key);
    // Inserts a Null member at its sorted place when the key is absent.
    J& memberRef(const std::string& key);
    bool hasMember(const std::string& key) const;
    static QString memberText(const J& node, const std::string& key);

    const J* findById(const QString& id) const;
    J* findById(const QString& id);
    bool locateById(const QString& id, J*& array, unsigned& index);
    void regenerateIds();
    bool allNumbersFinite() const;
    bool containsKind(const std::string& kind) const;
    bool containsFileOperation() const;
    bool hasOnlyKeys(const QStringList& keys) const;

    // Kind or operator of this node as the interpreter sees it.
    KindRef kindRef(bool useCodes, bool ofOperator) const;
    // Caches kind and op codes, literal values and (when symbols is given)
    // symbol ids in every object node of the subtree.
    void prepare(std::unordered_map<std::string, std::uint32_t>* symbols, bool cacheLiterals);

private:
    // member() past the key's home entry: the other entries, then the members.
    const J& searchMember(const std::string& key) const;
    const J& findMember(std::string_view key) const;
};

// The one process-wide null node.
const J& nullNode();

J readJson(const QJsonValue& value);
QJsonValue writeJson(const J& node);

// Parses JSON text as QJsonDocument::fromJson does, except that a U+FEFF
// written as raw bytes keeps its place in a string or key (Qt's parser drops
// it where a string begins). A byte order mark that opens the text is
// skipped, as by Qt. Every document and fragment is read through here.
QJsonDocument parseJsonText(const QByteArray& text, QJsonParseError* error);

J newDocument();
QString newNodeId();
J newNode(const QString& kind);

// Converts a whole number text (surrounding white space allowed) to a finite
// double, independent of the locale; false when the text is not one number or
// is out of range.
bool numberTextToDouble(const std::string& text, double& value);

// Reads the canonical decimal text of a signed 64-bit integer: an optional
// "-", digits without leading zeros ("0" itself allowed), in range. Anything
// else ("007", "+5", "-0", " 5", "7x", out of range) gives false.
bool parseCanonicalInt64(const std::string& text, std::int64_t& value);

}  // namespace vek
