#pragma once

#include "core/node_items.h"
#include "core/sorted_members.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace vek {

struct KindRef;

// One node of a program document and, at the same time, one JSON value.
// Numbers are kept as their decimal text; object members are sorted by the
// unsigned bytes of their keys, each key a shared handle to its text. Items
// and members each cost one pointer while empty. The cached fields are filled
// by prepare() before a run and are never written to a document.
class J {
public:
    enum class Type : std::uint8_t { Null = 0, Bool = 1, Number = 2, String = 3, Array = 4, Object = 5 };
    enum class LiteralKind : std::uint8_t { None = 0, Int64 = 1, Float64 = 2, Bool = 3 };

    std::string text;
    NodeItems<J> items;
    SortedMembers<J> members;
    std::uint64_t literalValue = 0;
    std::uint32_t symbolId = 0;
    std::uint16_t cachedKindCode = 0;
    std::uint16_t cachedOpCode = 0;
    Type type = Type::Null;
    bool boolValue = false;
    LiteralKind literalKind = LiteralKind::None;

    // Remembered member lookups: a lookup made with the very key object given
    // to cacheMember skips the search. They live with the members, placed by
    // the key's address so that a remembered lookup usually costs one
    // comparison; a copy of a node starts without them, and adding or erasing
    // a member forgets them.
    using CachedMember = SortedMembers<J>::Remembered;
    static constexpr std::size_t kCachedMembers = SortedMembers<J>::kRememberedLookups;
    // kCachedMembers entries (an empty one has a null key), or null.
    const CachedMember* cachedMembers() const noexcept { return members.remembered(); }
    // The entry where the search for a key object starts.
    static std::size_t cachedMemberHome(const std::string& key) { return SortedMembers<J>::homeOf(key); }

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
        if (const J* remembered = members.recall(key)) return *remembered;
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
