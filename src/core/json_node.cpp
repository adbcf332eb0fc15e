/*
 * Turns Qt JSON values into trees of J nodes and back, and searches, checks and edits those trees.
 * Text passes through parseJsonText into a QJsonDocument, readJson builds nodes from a Qt value,
 * and writeJson rebuilds Qt values from nodes. Numbers stay decimal text in between, and writeJson
 * and allNumbersFinite both convert them with numberTextToDouble. The tree walks are recursive, so
 * their stack depth follows the nesting of the document. A lookup of an absent key gives the
 * shared null node, so a walk can read "id" or "kind" without checking the node first.
 */
#include "core/json_node.h"

#include "core/regex_match.h"
#include "core/type_strings.h"
#include "core/utf8_text.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QUuid>

#include <cmath>
#include <limits>
#include <utility>

namespace vek {

namespace {

// True when the test holds for the "kind" text of this node or of any node below it.
template <typename Test>
bool anyKind(const J& node, const Test& test)
{
    // A node without a "kind" yields empty text here, so the test must also cope with an empty
    // name.
    if (test(node.member("kind").text)) return true;
    for (const J& item : node.items) {
        if (anyKind(item, test)) return true;
    }
    for (const auto& entry : node.members) {
        if (anyKind(entry.second, test)) return true;
    }
    return false;
}

// Node is deduced as J or const J, so both findById overloads share this walk. It checks a node
// before its descendants, and members before items; with duplicate ids the first one met wins.
template <typename Node>
Node* findNodeById(Node& node, const std::string& id)
{
    if (node.type == J::Type::Object && node.member("id").text == id) return &node;
    for (auto& entry : node.members) {
        if (Node* hit = findNodeById(entry.second, id)) return hit;
    }
    for (auto& item : node.items) {
        if (Node* hit = findNodeById(item, id)) return hit;
    }
    return nullptr;
}

// Reports the array that directly holds the node, and its position there. With
// {"body":[{"id":"a"},{"id":"b"}]} the id "b" gives the "body" array and index 1. A node that is
// the root or a member's value has no such array and is not reported, though arrays below it are
// searched. On false, array and index are left as they were.
bool locateNodeById(J& node, const std::string& id, J*& array, unsigned& index)
{
    if (node.type == J::Type::Array) {
        for (std::size_t i = 0; i < node.items.size(); ++i) {
            J& element = node.items[i];
            if (element.member("id").text == id) {
                array = &node;
                index = static_cast<unsigned>(i);
                return true;
            }
            if (locateNodeById(element, id, array, index)) return true;
        }
        return false;
    }
    if (node.type == J::Type::Object) {
        for (auto& entry : node.members) {
            if (locateNodeById(entry.second, id, array, index)) return true;
        }
    }
    return false;
}

// The UTF-8 form of the text; ASCII, the usual case, is copied without the
// intermediate byte array.
std::string toUtf8(const QString& text)
{
    const QChar* const units = text.constData();
    const std::size_t length = static_cast<std::size_t>(text.size());
    std::string bytes(length, '\0');
    for (std::size_t i = 0; i < length; ++i) {
        const char16_t unit = units[i].unicode();
        // The first non-ASCII unit abandons the partly filled bytes and converts the whole text.
        if (unit >= 0x80) return text.toUtf8().toStdString();
        bytes[i] = static_cast<char>(unit);
    }
    return bytes;
}

void readInto(const QJsonValue& value, J& node);

// Members and elements are read in place, into the entries that hold them.
void readObjectInto(const QJsonObject& object, J& node)
{
    node.type = J::Type::Object;
    // The order of Qt's keys is not relied on, because UTF-16 and UTF-8 can sort differently:
    // U+FF5E follows U+1F600 by units (FF5E > D83D) but precedes it by bytes (EF < F0).
    node.members.assignUnordered(static_cast<std::size_t>(object.size()), [&object](const auto& append) {
        for (auto it = object.begin(); it != object.end(); ++it)
            readInto(it.value(), append(MemberKey::fromQString(it.key())));
    });
}

void readArrayInto(const QJsonArray& array, J& node)
{
    node.type = J::Type::Array;
    // Sizing first creates Null elements, the state readInto expects, and each is then filled in
    // place.
    node.items.resize(static_cast<std::size_t>(array.size()));
    std::size_t index = 0;
    for (const QJsonValue& element : array) readInto(element, node.items[index++]);
}

// Fills a Null node with the tree of the value.
void readInto(const QJsonValue& value, J& node)
{
    switch (value.type()) {
    case QJsonValue::Object:
        readObjectInto(value.toObject(), node);
        break;
    case QJsonValue::Array:
        readArrayInto(value.toArray(), node);
        break;
    case QJsonValue::String:
        node.type = J::Type::String;
        node.text = toUtf8(value.toString());
        break;
    case QJsonValue::Bool:
        node.type = J::Type::Bool;
        node.boolValue = value.toBool();
        break;
    case QJsonValue::Double:
        node.type = J::Type::Number;
        // 17 significant digits bring every finite double back exactly; 0.1 becomes
        // "0.10000000000000001" and 5 stays "5".
        node.text = toUtf8(QString::number(value.toDouble(), 'g', 17));
        break;
    // Null and Undefined both leave the node Null.
    default:
        break;
    }
}

J numberNode(const std::string& text)
{
    J node;
    node.type = J::Type::Number;
    node.text = text;
    return node;
}

}  // namespace

// The source keeps its type, with no text, items or members.
J::J(J&& other) noexcept
    : text(std::move(other.text)),
      members(std::move(other.members)),
      items(std::move(other.items)),
      type(other.type),
      boolValue(other.boolValue)
{
    // A moved-from std::string has unspecified content, so it is emptied explicitly.
    other.text.clear();
}

J& J::operator=(J&& other) noexcept
{
    if (this == &other) return *this;
    // Take everything out of other first: it may live inside this node.
    J taken(std::move(other));
    // From here on only taken is read: replacing members or items can destroy other.
    text = std::move(taken.text);
    members = std::move(taken.members);
    items = std::move(taken.items);
    type = taken.type;
    boolValue = taken.boolValue;
    return *this;
}

J& J::operator=(const J& other)
{
    // The copy is complete before the move begins, so a failed allocation leaves this node
    // unchanged.
    if (this != &other) *this = J(other);
    return *this;
}

J J::fromQString(const QString& value)
{
    return fromStdString(toUtf8(value));
}

J J::fromStdString(const std::string& value)
{
    J node;
    node.type = Type::String;
    node.text = value;
    return node;
}

const J& J::member(std::string_view key) const
{
    const auto found = members.find(key);
    // The fallback allows chains: member("a").member("b") with "a" absent ends at the null node
    // again.
    return found == members.end() ? nullNode() : found->second;
}

J& J::memberRef(const std::string& key)
{
    // The node's type is not touched. Set it to Object as well, as newNode does, or writeJson will
    // not write the member.
    return members[key];
}

bool J::hasMember(const std::string& key) const
{
    return members.find(key) != members.end();
}

QString J::memberText(const J& node, const std::string& key)
{
    const J& value = node.member(key);
    // A number gives its decimal text; other types and an absent key give a null QString.
    if (value.type != Type::String && value.type != Type::Number) return QString();
    return decodeUtf8(value.text);
}

const J* J::findById(const QString& id) const
{
    if (id.isEmpty()) return nullptr;
    return findNodeById(*this, toUtf8(id));
}

J* J::findById(const QString& id)
{
    if (id.isEmpty()) return nullptr;
    return findNodeById(*this, toUtf8(id));
}

bool J::locateById(const QString& id, J*& array, unsigned& index)
{
    // An empty id would match every node without an id, so it finds nothing.
    if (id.isEmpty()) return false;
    return locateNodeById(*this, toUtf8(id), array, index);
}

void J::regenerateIds()
{
    // Only an id that already exists is replaced. Other members that hold an old id as text are
    // not rewritten.
    if (type == Type::Object && hasMember("id")) memberRef("id") = J::fromQString(newNodeId());
    for (auto& entry : members) entry.second.regenerateIds();
    for (J& item : items) item.regenerateIds();
}

bool J::allNumbersFinite() const
{
    if (type == Type::Number) {
        double value = 0;
        // A number has nothing below it, so its own text decides; "1e999" overflows and gives
        // false.
        return numberTextToDouble(text, value);
    }
    for (const J& item : items) {
        if (!item.allNumbersFinite()) return false;
    }
    for (const auto& entry : members) {
        if (!entry.second.allNumbersFinite()) return false;
    }
    return true;
}

bool J::containsKind(const std::string& kind) const
{
    return anyKind(*this, [&kind](const std::string& text) { return text == kind; });
}

bool J::containsFileOperation() const
{
    return anyKind(*this, isFileOperationName);
}

bool J::hasOnlyKeys(const QStringList& keys) const
{
    // An empty object passes, and listed keys that are absent do not matter; only an unlisted key
    // fails.
    if (type != Type::Object) return false;
    for (const auto& entry : members) {
        if (!keys.contains(decodeUtf8(entry.first.text()))) return false;
    }
    return true;
}

bool J::isPlainString(const J& node, std::size_t byteLimit)
{
    if (node.type != Type::String || node.text.empty() || node.text.size() > byteLimit) return false;
    // The explicit length 4 keeps the NUL in the searched set; without it the view would end
    // before the NUL.
    return node.text.find_first_of(std::string_view("\r\n\t\0", 4)) == std::string::npos;
}

bool J::isTypeLiteral(const J& node)
{
    // The length check runs first, so the pattern only meets short text. "string[][]" matches,
    // "string[][][]" does not.
    return isPlainString(node, 40) && regexFullMatch(node.text, "(bool|int64|float64|string)(\\[\\]){0,2}");
}

const J& nullNode()
{
    static const J node;
    return node;
}

J readJson(const QJsonValue& value)
{
    J node;
    readInto(value, node);
    return node;
}

QJsonValue writeJson(const J& node)
{
    switch (node.type) {
    case J::Type::Bool:
        return QJsonValue(node.boolValue);
    case J::Type::Number: {
        double value = 0;
        // Text that does not convert is written as 0; allNumbersFinite tells beforehand whether a
        // tree holds any.
        if (!numberTextToDouble(node.text, value)) value = 0;
        return QJsonValue(value);
    }
    case J::Type::String:
        return QJsonValue(decodeUtf8(node.text));
    case J::Type::Array: {
        QJsonArray array;
        for (const J& item : node.items) array.append(writeJson(item));
        return array;
    }
    case J::Type::Object: {
        QJsonObject object;
        for (const auto& entry : node.members) {
            object.insert(decodeUtf8(entry.first.text()), writeJson(entry.second));
        }
        return object;
    }
    default:
        return QJsonValue(QJsonValue::Null);
    }
}

QJsonDocument parseJsonText(const QByteArray& text, QJsonParseError* error)
{
    static const QByteArray mark("\xEF\xBB\xBF");
    static const QByteArray escapedMark("\\ufeff");
    // Outside strings a mark is not JSON whether raw or escaped, so escaping
    // every one after the opening position changes only what strings hold.
    const int opening = text.startsWith(mark) ? mark.size() : 0;
    // Without a further mark the text goes to Qt unchanged, its opening mark included.
    if (text.indexOf(mark, opening) < 0) return QJsonDocument::fromJson(text, error);
    QByteArray escaped = text.mid(opening);
    // Each three-byte mark becomes a six-byte escape, which the parser decodes back to U+FEFF
    // inside a string. Error offsets then count in this copy, not in the caller's text.
    escaped.replace(mark, escapedMark);
    return QJsonDocument::fromJson(escaped, error);
}

J newDocument()
{
    J document;
    document.type = J::Type::Object;
    document.memberRef("schema") = J::fromStdString("vek.ast");
    document.memberRef("version") = numberNode("1");
    // The type turns the inserted Null into an empty array, so it is written as [] and not null.
    document.memberRef("functions").type = J::Type::Array;
    document.memberRef("body").type = J::Type::Array;
    return document;
}

QString newNodeId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

J newNode(const QString& kind)
{
    J node;
    node.type = J::Type::Object;
    node.memberRef("kind") = J::fromQString(kind);
    node.memberRef("id") = J::fromQString(newNodeId());
    return node;
}

bool numberTextToDouble(const std::string& text, double& value)
{
    // QByteArray's conversion is locale independent and refuses overflow and
    // underflow to zero, but takes a blank text for 0: refuse that here.
    const QByteArray bytes = QByteArray::fromStdString(text).trimmed();
    if (bytes.isEmpty()) return false;
    bool ok = false;
    const double converted = bytes.toDouble(&ok);
    if (!ok || !std::isfinite(converted)) return false;
    value = converted;
    return true;
}

bool parseCanonicalInt64(const std::string& text, std::int64_t& value)
{
    const bool negative = !text.empty() && text[0] == '-';
    const std::string digits = text.substr(negative ? 1 : 0);
    // The largest magnitude, 9223372036854775808, has 19 digits, so longer text cannot be in
    // range.
    if (digits.empty() || digits.size() > 19) return false;
    // Refuses "007" and "-0" but lets "0" through.
    if (digits[0] == '0' && (digits.size() > 1 || negative)) return false;
    // The negative side reaches one further: 9223372036854775808 against 9223372036854775807.
    const std::uint64_t limit =
        static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + (negative ? 1 : 0);
    std::uint64_t magnitude = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return false;
        const std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
        // Tests magnitude * 10 + digit <= limit without computing it. For "9223372036854775808"
        // the last step compares 922337203685477580 with (limit - 8) / 10 = 922337203685477579 and
        // refuses; with a leading "-" the quotient is 922337203685477580 and the digit passes.
        if (magnitude > (limit - digit) / 10) return false;
        magnitude = magnitude * 10 + digit;
    }
    // Negating as unsigned wraps instead of overflowing, so the lowest value works too, although
    // its magnitude does not fit in int64_t.
    value = negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
    return true;
}

}  // namespace vek
