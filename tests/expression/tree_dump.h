#pragma once

#include "core/json_node.h"
#include "expression/expression_parser.h"

#include <QString>

#include <set>
#include <stdexcept>
#include <string>

// A compact dump of an expression tree that ignores node ids, for comparing
// trees in tables. Literals dump by the JSON form of their value: an int64 as
// its bare digits (a string node), a float64 as "#" and its text (a number
// node), a bool as true/false, a string as 'text'. A variable dumps as its
// name, a binary node as (left op right); every other object as
// kind(key=value ...) in key order, arrays as [a, b]. An object without a
// non-empty string "id" is marked with a leading "?".
namespace vek_test {

inline std::string dump(const vek::J& node);

inline bool hasExactlyKeys(const vek::J& node, const std::set<std::string>& keys)
{
    if (node.members.size() != keys.size()) return false;
    for (const auto& entry : node.members) {
        if (!keys.count(entry.first)) return false;
    }
    return true;
}

inline std::string literalDump(const vek::J& node)
{
    const std::string& type = node.member("type").text;
    const vek::J& value = node.member("value");
    using T = vek::J::Type;
    if (type == "int64" && value.type == T::String) return value.text;
    if (type == "float64" && value.type == T::Number) return "#" + value.text;
    if (type == "bool" && value.type == T::Bool) return value.boolValue ? "true" : "false";
    if (type == "string" && value.type == T::String) return "'" + value.text + "'";
    return {};
}

inline std::string objectDump(const vek::J& node)
{
    const std::string& kind = node.member("kind").text;
    if (kind == "literal" && hasExactlyKeys(node, {"id", "kind", "type", "value"})) {
        const std::string literal = literalDump(node);
        if (!literal.empty()) return literal;
    }
    if (kind == "var" && hasExactlyKeys(node, {"id", "kind", "name"})) return node.member("name").text;
    if (kind == "binary" && hasExactlyKeys(node, {"id", "kind", "left", "op", "right"})) {
        return "(" + dump(node.member("left")) + " " + node.member("op").text + " " + dump(node.member("right")) + ")";
    }
    std::string text = kind + "(";
    bool first = true;
    for (const auto& entry : node.members) {
        if (entry.first == "kind" || entry.first == "id") continue;
        text += (first ? "" : " ") + entry.first.text() + "=" + dump(entry.second);
        first = false;
    }
    return text + ")";
}

inline std::string dump(const vek::J& node)
{
    using T = vek::J::Type;
    switch (node.type) {
    case T::Null: return "null";
    case T::Bool: return node.boolValue ? "true" : "false";
    case T::Number: return "#" + node.text;
    case T::String: return "'" + node.text + "'";
    case T::Array: {
        std::string text = "[";
        for (std::size_t i = 0; i < node.items.size(); ++i) text += (i ? ", " : "") + dump(node.items[i]);
        return text + "]";
    }
    case T::Object: {
        const vek::J& id = node.member("id");
        const bool hasId = id.type == T::String && !id.text.empty();
        return (hasId ? "" : "?") + objectDump(node);
    }
    }
    return "?type";
}

// The dump of the parsed tree, or "error: " and the message.
inline std::string parseOutcome(const QString& text, const QString& expectedType = QString())
{
    try {
        return dump(vek::parseTypedExpression(text, expectedType));
    } catch (const std::runtime_error& error) {
        return std::string("error: ") + error.what();
    }
}

}  // namespace vek_test
