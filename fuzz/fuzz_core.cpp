// Feeds arbitrary bytes to the readers of untrusted text: a program document
// (JSON, node tree, validator, JSON again) and expression text (parser,
// printer, parser again).
#include "core/check_context.h"
#include "core/json_node.h"
#include "expression/expression_parser.h"
#include "expression/expression_printer.h"
#include "libraries/library_statements.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <set>
#include <stdexcept>
#include <vector>

namespace {

// Expected types that switch on the fill and collection literals.
const char* const kExpectedTypes[] = {"", "int64", "int64[]", "int64[][]", "matrix64", "list<string>", "float64[]"};

[[noreturn]] void reportMismatch(const char* what, const QString& first, const QString& second)
{
    std::fprintf(stderr, "%s\nfirst:  %s\nsecond: %s\n", what, first.toUtf8().constData(),
                 second.toUtf8().constData());
    std::abort();
}

// True when some JSON object in the bytes may repeat a key. Qt 5.15's
// QJsonDocument::fromJson leaks the earlier value of a repeated key when it is
// an object or an array ({"a": {}, "a": 1}), so such input never reaches it.
// Keys with escapes or non-ASCII bytes count as possible repeats.
bool mayRepeatAKey(const QByteArray& bytes)
{
    struct Container {
        bool isObject;
        std::set<QByteArray> keys;
    };
    std::vector<Container> open;
    for (int i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '{' || c == '[') open.push_back({c == '{', {}});
        if ((c == '}' || c == ']') && !open.empty()) open.pop_back();
        if (c != '"') continue;
        const int start = i + 1;
        bool plain = true;
        for (++i; i < bytes.size() && bytes[i] != '"'; ++i) {
            if (bytes[i] == '\\') {
                plain = false;
                ++i;  // the escaped byte
            } else if (static_cast<unsigned char>(bytes[i]) >= 0x80) {
                plain = false;
            }
        }
        int next = i + 1;
        while (next < bytes.size() && static_cast<unsigned char>(bytes[next]) <= ' ') ++next;
        const bool isKey = next < bytes.size() && bytes[next] == ':' && !open.empty() && open.back().isObject;
        if (!isKey) continue;
        const QByteArray key = bytes.mid(start, i - start);
        if (!plain || !open.back().keys.insert(key).second) return true;
    }
    return false;
}

// Structural equality of two node trees (Qt orders object keys that hold a
// NUL character inconsistently, so the JSON values are not compared).
bool sameTree(const vek::J& a, const vek::J& b)
{
    if (a.type != b.type || a.text != b.text || a.boolValue != b.boolValue) return false;
    if (a.items.size() != b.items.size() || a.members.size() != b.members.size()) return false;
    for (std::size_t i = 0; i < a.items.size(); ++i) {
        if (!sameTree(a.items[i], b.items[i])) return false;
    }
    for (auto left = a.members.begin(), right = b.members.begin(); left != a.members.end(); ++left, ++right) {
        if (left->first != right->first || !sameTree(left->second, right->second)) return false;
    }
    return true;
}

void fuzzDocument(const QByteArray& bytes)
{
    if (mayRepeatAKey(bytes)) return;
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    if (!document.isObject()) return;
    const vek::J tree = vek::readJson(QJsonValue(document.object()));
    vek::CheckContext(vek::library::libraryRules()).validateProgram(tree);
    const QJsonValue written = vek::writeJson(tree);
    if (!sameTree(vek::readJson(written), tree)) {
        reportMismatch("document changed through the node tree",
                       QString::fromUtf8(document.toJson(QJsonDocument::Compact)),
                       QString::fromUtf8(QJsonDocument(written.toObject()).toJson(QJsonDocument::Compact)));
    }
}

// The first byte picks the expected type, the rest is the text. Printing a
// parsed tree and parsing that text again may fail (some shapes have no
// surface text), but when it succeeds it must print the same text again.
void fuzzExpression(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return;
    const QString expectedType = QString::fromLatin1(kExpectedTypes[data[0] % std::size(kExpectedTypes)]);
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), static_cast<int>(size - 1));
    QString printed;
    try {
        printed = vek::expressionText(vek::parseTypedExpression(text, expectedType));
    } catch (const std::runtime_error&) {
        return;
    }
    try {
        const QString reprinted = vek::expressionText(vek::parseTypedExpression(printed, expectedType));
        if (reprinted != printed) reportMismatch("printed text reads back differently", printed, reprinted);
    } catch (const std::runtime_error&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > static_cast<std::size_t>(INT32_MAX)) return 0;
    fuzzDocument(QByteArray(reinterpret_cast<const char*>(data), static_cast<int>(size)));
    fuzzExpression(data, size);
    return 0;
}
