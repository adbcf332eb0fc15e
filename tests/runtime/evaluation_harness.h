#pragma once

#include "core/json_node.h"
#include "expression/expression_parser.h"
#include "runtime/runtime.h"
#include "values/runtime_limits.h"
#include "values/value.h"

#include <gtest/gtest.h>

#include <QString>

#include <deque>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace vek_test {

// A runtime with a main frame, for evaluating expression text directly: each
// tree is compiled against the names declared so far (and those given up
// front), which are slots of the main frame.
class EvaluationHarness {
public:
    static constexpr std::uint32_t kMainSlots = 64;

    explicit EvaluationHarness(const std::vector<std::string>& names = {})
        : runtime(std::numeric_limits<std::uint64_t>::max())
    {
        for (const std::string& name : names) code.mainSlot(name);
        runtime.enter(code, kMainSlots);
    }
    ~EvaluationHarness() { runtime.leave(); }
    EvaluationHarness(const EvaluationHarness&) = delete;
    EvaluationHarness& operator=(const EvaluationHarness&) = delete;

    // The parsed tree lives as long as the harness, so error locations can be looked up in it.
    const vek::J& parse(const std::string& text, const std::string& expectedType = {})
    {
        trees.push_back(vek::parseTypedExpression(QString::fromStdString(text), QString::fromStdString(expectedType)));
        return trees.back();
    }

    // The compiled form of a tree, compiled on first use.
    const vek::CodeNode& compiled(const vek::J& tree)
    {
        const vek::CodeNode* node = code.nodeOf(tree);
        return node ? *node : code.compileDetached(tree);
    }

    vek::Value evaluate(const std::string& text, const std::string& expectedType = {})
    {
        return evaluateTree(parse(text, expectedType));
    }
    vek::Value evaluateTree(const vek::J& tree) { return runtime.evaluateExpression(compiled(tree)); }
    vek::ValueReference resolve(const vek::J& tree) { return runtime.resolveLvalue(compiled(tree)); }
    vek::FlowSignal execute(const vek::J& statement) { return runtime.runStatement(compiled(statement)); }

    void declare(const std::string& name, vek::Value value, bool writable = true)
    {
        runtime.declareVariable(code.mainSlot(name), std::move(value), writable, false);
    }

    vek::ProgramCode code;
    vek::Runtime runtime;
    std::deque<vek::J> trees;
};

// A node inside a tree by its member path, such as "left/args/1"; "" is the root.
inline const vek::J& nodeAt(const vek::J& root, const std::string& path)
{
    const vek::J* node = &root;
    std::size_t start = 0;
    while (start < path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string step = path.substr(start, end - start);
        node = node->type == vek::J::Type::Array ? &node->items.at(std::stoul(step)) : &node->member(step);
        start = end + 1;
    }
    return *node;
}

struct Failure {
    std::string message;
    std::string location;
};

// The run error an action raises; fails the test when it raises none.
inline Failure failureOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const vek::RuntimeError& error) {
        return {error.what(), error.location};
    }
    ADD_FAILURE() << "no run error";
    return {};
}

// "type:printed form" of a scalar, so that result tables compare one text.
inline std::string shown(const vek::Value& value)
{
    return value.type + ":" + vek::valueText(value);
}

inline vek::Value int64Array(const std::vector<std::int64_t>& numbers)
{
    std::vector<vek::Value> items;
    for (std::int64_t number : numbers) items.push_back(vek::makeInt64Value(number));
    vek::Value array;
    array.type = "int64[]";
    array.setElements(std::move(items));
    return array;
}

inline vek::Value stringValue(const std::string& text)
{
    vek::Value value;
    value.type = "string";
    value.setText(text);
    return value;
}

// Restores the process-wide limits when a test has changed them.
class LimitsOverride {
public:
    LimitsOverride() : saved_(vek::runtimeLimits()) {}
    ~LimitsOverride() { vek::runtimeLimits() = saved_; }
    LimitsOverride(const LimitsOverride&) = delete;
    LimitsOverride& operator=(const LimitsOverride&) = delete;

private:
    vek::RuntimeLimits saved_;
};

}  // namespace vek_test
