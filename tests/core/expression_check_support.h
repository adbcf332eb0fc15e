/*
 * Shortens the setup of expression checks: scope entries, expressions parsed from text, JSON nodes
 * built by hand, and diagnostics cut down to code and message. Tests put entries into a
 * CheckContext, run a check on a parsed or built node, and compare findingsOf with the expected
 * list.
 */
#pragma once

// Small builders shared by the typing and target-check tests.

#include "core/check_context.h"
#include "expression/expression_parser.h"
#include "libraries/library_statements.h"

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace vek::test_support {

using Finding = std::pair<std::string, std::string>;  // code, message
using Findings = std::vector<Finding>;

inline ScopeEntry scopeEntry(const std::string& type, bool writable = true, ColumnMap columns = {})
{
    ScopeEntry result;
    result.type = type;
    result.writable = writable;
    result.columns = std::move(columns);
    return result;
}

inline J parse(const std::string& text, const std::string& fieldType = "")
{
    return parseTypedExpression(QString::fromStdString(text), QString::fromStdString(fieldType));
}

// Keeps the order of the errors but drops the node they belong to; a test that cares about the
// place compares context.errors itself.
inline Findings findingsOf(const CheckContext& context)
{
    Findings result;
    for (const Diagnostic& d : context.errors) result.emplace_back(d.code, d.message);
    return result;
}

inline J object(std::initializer_list<std::pair<const std::string, J>> members)
{
    J node;
    node.type = J::Type::Object;
    for (const auto& [key, value] : members) node.memberRef(key) = value;
    return node;
}

inline J str(const std::string& text)
{
    return J::fromStdString(text);
}

// Takes the spelling, not a value, so a test can store a number such as nan.
inline J number(const std::string& text)
{
    J node;
    node.type = J::Type::Number;
    node.text = text;
    return node;
}

inline J boolean(bool value)
{
    J node;
    node.type = J::Type::Bool;
    node.boolValue = value;
    return node;
}

inline J array(std::vector<J> items)
{
    J node;
    node.type = J::Type::Array;
    node.items = std::move(items);
    return node;
}

inline Finding typeError(const std::string& message)
{
    return {"E_TYPE", message};
}

}  // namespace vek::test_support
