/*
 * Lets library statements run on plain test data: a test fills variables by name, hands the
 * callbacks to the code under test, then reads back the variables and the records. Evaluation
 * walks expression nodes recursively and returns values, while resolving a name gives a reference
 * that shares the stored value, so storing through it changes the variable itself. Errors reported
 * through the callbacks arrive as vek::RuntimeError. The free functions build string and matrix
 * values and turn a matrix back into plain rows for comparison.
 */
#pragma once

// A stand-in for the interpreter behind the library callbacks: variables,
// literals, negation and file expressions, with a record of what was
// evaluated, stored and located.

#include "core/json_node.h"
#include "libraries/library_callbacks.h"
#include "values/runtime_error.h"
#include "values/value.h"
#include "values/value_reference.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace vek_test {

// Must stay where it was constructed: evaluate, resolve, store and locate capture this, so the
// callbacks of a copy would still work on the original object.
class StatementRun {
public:
    std::map<std::string, std::shared_ptr<vek::Value>> variables;
    // Names listed here resolve with writable set to false. The store callback does not look at
    // that flag, so honouring it is up to the code under test.
    std::set<std::string> readOnly;
    std::vector<std::string> evaluated;  // ids of the evaluated expression nodes, in order
    int stores = 0;
    std::string located;  // id of the node last given to locate
    vek::library::RuntimeCallbacks callbacks;

    StatementRun()
    {
        callbacks.evaluate = [this](const vek::J& node) { return evaluate(node); };
        callbacks.resolve = [this](const vek::J& node) {
            vek::ValueReference reference;
            const std::string& name = node.member("name").text;
            // An unknown name throws std::out_of_range here instead of creating a variable.
            reference.value = variables.at(name);
            reference.writable = readOnly.count(name) == 0;
            return reference;
        };
        callbacks.element = [](const vek::ValueReference& reference) -> vek::Value& { return *reference.value; };
        callbacks.fail = [](const std::string& message) { throw vek::RuntimeError("", message); };
        callbacks.store = [this](const vek::ValueReference& reference, vek::Value value) {
            ++stores;
            *reference.value = std::move(value);
        };
        callbacks.locate = [this](const vek::J& node) { located = node.member("id").text; };
    }

    // Puts a new object under the name, so a reference resolved earlier keeps the old value and
    // does not see this one.
    void set(const std::string& name, vek::Value value) { variables[name] = std::make_shared<vek::Value>(value); }
    const vek::Value& operator[](const std::string& name) const { return *variables.at(name); }

private:
    vek::Value evaluate(const vek::J& node)
    {
        // Recorded before any operand is evaluated: a negated literal leaves the id of the "neg"
        // node first, then that of the literal.
        evaluated.push_back(node.member("id").text);
        const std::string& kind = node.member("kind").text;
        if (kind == "var") return *variables.at(node.member("name").text);
        vek::Value value;
        if (kind == "neg") {
            value = evaluate(node.member("expr"));
            // Only the number changes; the type stays that of the operand.
            value.setIntValue(-value.intValue());
        } else if (kind == "file") {
            value.type = "file";
            value.setText(evaluate(node.member("value")).text());
        } else {
            // Any other kind is taken as a literal. Its payload is read for int64 and string only;
            // int64 text that is not a number makes std::stoll throw.
            value.type = node.member("type").text;
            const std::string& payload = node.member("value").text;
            if (value.type == "int64") value.setIntValue(std::stoll(payload));
            if (value.type == "string") value.setText(payload);
        }
        return value;
    }
};

inline vek::Value stringValue(const std::string& text)
{
    vek::Value value;
    value.type = "string";
    value.setText(text);
    return value;
}

// An int64[][] of the given rows.
inline vek::Value int64Matrix(const std::vector<std::vector<std::int64_t>>& rows, const char* type = "int64[][]")
{
    std::vector<vek::Value> rowValues;
    for (const std::vector<std::int64_t>& row : rows) {
        std::vector<vek::Value> cells;
        for (const std::int64_t cell : row) cells.push_back(vek::makeInt64Value(cell));
        vek::Value rowValue;
        rowValue.type = "int64[]";
        rowValue.setElements(std::move(cells));
        rowValues.push_back(std::move(rowValue));
    }
    vek::Value matrix;
    // Only the outer type can be chosen by the caller; the rows stay "int64[]" whatever it is.
    matrix.type = type;
    matrix.setElements(std::move(rowValues));
    return matrix;
}

// Reverses int64Matrix but drops the types. Empty rows are kept: a matrix of {1, 2} and {} comes
// back as those two rows.
inline std::vector<std::vector<std::int64_t>> cellsOf(const vek::Value& matrix)
{
    std::vector<std::vector<std::int64_t>> rows;
    for (const vek::Value& row : matrix.elements()) {
        rows.emplace_back();
        for (const vek::Value& cell : row.elements()) rows.back().push_back(cell.intValue());
    }
    return rows;
}

}  // namespace vek_test
