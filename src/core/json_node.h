#pragma once

#include "core/node_items.h"
#include "core/sorted_members.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace vek {

struct KindRef;

// One node of a program document and, at the same time, one JSON value.
// Numbers are kept as their decimal text; object members are sorted by the
// unsigned bytes of their keys, each key a shared handle to its text. Members
// and items each sit behind one address, null while empty; the items' six
// bytes and the type and flag fill one word, for a node of 48 bytes.
class J {
public:
    enum class Type : std::uint8_t { Null = 0, Bool = 1, Number = 2, String = 3, Array = 4, Object = 5 };

    std::string text;
    SortedMembers<J> members;
    NodeItems<J> items;
    Type type = Type::Null;
    bool boolValue = false;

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
    const J& member(std::string_view key) const;
    const J& member(const std::string& key) const { return member(std::string_view(key)); }
    const J& member(const char* key) const { return member(std::string_view(key)); }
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

    // A string node of 1 to byteLimit bytes without carriage return, line
    // feed, tab or NUL.
    static bool isPlainString(const J& node, std::size_t byteLimit);
    // A plain string of at most 40 bytes naming bool, int64, float64 or
    // string with up to two "[]" ranks, e.g. "float64[][]".
    static bool isTypeLiteral(const J& node);

    // The node's "kind" with its kind table row, if it has one.
    KindRef kindRef() const;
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
