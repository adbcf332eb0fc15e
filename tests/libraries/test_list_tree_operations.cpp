/*
 * Tests the list and tree statements and the tree functions twice: as the validator sees them and
 * as they run. The validation half parses short expression texts against a fixed scope and
 * compares the findings in order. The run-time half puts variables in a FakeRuntime, executes one
 * statement node through its table row and renders the target with shape, so that results and
 * unchanged targets can be compared as text. ContainerLimit changes the global size limit for the
 * length of one case.
 */
#include "core/expression_check_support.h"
#include "libraries/host_services.h"
#include "libraries/library_statements.h"
#include "libraries/tree_operations.h"
#include "values/runtime_error.h"
#include "values/runtime_limits.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace vek::test_support;
using vek::CheckContext;
using vek::J;
using vek::Value;
using vek::ValueReference;

// ---------------------------------------------------------------- validation

CheckContext contextWithPlaces()
{
    // The entries built with false are read-only twins of writable ones, so a case can fail on
    // access alone. One int64 entry is read-only as well, to provoke a type finding and an access
    // finding together.
    CheckContext context(vek::library::libraryRules());
    context.scopes.push_back({
        {"xs", scopeEntry("list<int64>")},
        {"rxs", scopeEntry("list<int64>", false)},
        {"n", scopeEntry("int64")},
        {"k", scopeEntry("int64", false)},
        {"ia", scopeEntry("int64[]")},
        {"t", scopeEntry("tree<int64>")},
        {"rt", scopeEntry("tree<int64>", false)},
        {"ts", scopeEntry("tree<string>")},
    });
    return context;
}

// A statement node whose operands are given as expression texts; empty texts are left out.
J statement(const std::string& kind, const std::string& target, const std::string& parent, const std::string& value)
{
    J node = object({{"kind", str(kind)}, {"id", str("statement")}, {"target", parse(target)}});
    // The member is left out, not set to an empty node, so a list.pop statement has neither parent
    // nor value.
    if (!parent.empty()) node.memberRef("parent") = parse(parent);
    if (!value.empty()) node.memberRef("value") = parse(value);
    return node;
}

TEST(ListTreeValidation, StatementsReportTargetAndOperandProblemsInOrder)
{
    struct Case {
        const char* kind;
        const char* target;
        const char* parent;
        const char* value;
        Findings expected;
    };
    const Finding listRequired = typeError("List required");
    const Finding treeRequired = typeError("Tree required");
    // A wrong target type does not hide a missing write permission: the read-only int64 target
    // gives "List required" first and "List not writable" second. An int64[] vector is not
    // accepted as a list. Tree parents are int64 indices whatever the tree holds, so "1.5" is
    // refused, and the value must match the element type of the target.
    const std::vector<Case> cases = {
        {"list.append", "xs", "", "5", {}},
        {"list.append", "n", "", "5", {listRequired}},
        {"list.append", "ia", "", "5", {listRequired}},
        {"list.append", "rxs", "", "5", {{"E_READONLY", "List not writable"}}},
        {"list.append", "xs", "", "\"a\"", {typeError("Expected int64, got string")}},
        {"list.append", "k", "", "5",
         {listRequired, {"E_READONLY", "List not writable"}}},
        {"list.pop", "xs", "", "", {}},
        {"list.pop", "t", "", "", {listRequired}},
        {"list.pop", "rxs", "", "", {{"E_READONLY", "List not writable"}}},
        {"tree.add", "t", "0", "12", {}},
        {"tree.add", "ts", "t[0].parent", "\"leaf\"", {}},
        {"tree.add", "xs", "0", "12", {treeRequired}},
        {"tree.add", "rt", "0", "12", {{"E_READONLY", "Tree not writable"}}},
        {"tree.add", "t", "1.5", "12", {typeError("Expected int64, got float64")}},
        {"tree.add", "ts", "0", "12", {typeError("Expected string, got int64")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.target + " " + c.parent + " " + c.value);
        // Findings pile up in the context, so each case needs its own.
        CheckContext context = contextWithPlaces();
        context.checkStatement(statement(c.kind, c.target, c.parent, c.value));
        EXPECT_EQ(findingsOf(context), c.expected);
    }
}

TEST(ListTreeValidation, TreeExpressionsTypeAndReport)
{
    struct Case {
        const char* text;
        std::string type;
        Findings expected;
    };
    // An expression keeps a type even when it is reported. tree_value of something that is not a
    // tree has no element type to give and yields "?", while tree_parent stays int64, because a
    // parent is an index for any tree.
    const std::vector<Case> cases = {
        {"tree(0)", "tree<int64>", {}},
        {"tree(\"root\")", "tree<string>", {}},
        {"tree(ia)", "tree<int64[]>", {typeError("Tree root must be scalar")}},
        {"tree_parent(t, 0)", "int64", {}},
        {"tree_value(ts, 1)", "string", {}},
        {"tree_value(xs, 0)", "?", {typeError("Tree required")}},
        {"tree_parent(xs, 0)", "int64", {typeError("Tree required")}},
        {"tree_value(t, \"a\")", "int64", {typeError("Expected int64, got string")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CheckContext context = contextWithPlaces();
        EXPECT_EQ(context.expressionType(parse(c.text)), c.type);
        EXPECT_EQ(findingsOf(context), c.expected);
    }
}

// ------------------------------------------------------------------ run time

// Variables held as the interpreter holds them; targets are plain variables,
// operands literals or variables, and fail throws as the runtime's does.
class FakeRuntime {
public:
    vek::library::RuntimeCallbacks callbacks;

    FakeRuntime()
    {
        // The lambdas capture this, so they stay tied to the object they were created in; a copied
        // FakeRuntime would still work on the variables of the first one.
        callbacks.resolve = [this](const J& target) { return variables_.at(target.member("name").text); };
        callbacks.evaluate = [this](const J& expression) { return evaluate(expression); };
        // The path is ignored, which is enough because targets here are whole variables.
        callbacks.element = [](const ValueReference& reference) -> Value& { return *reference.value; };
        callbacks.fail = [](const std::string& message) { throw vek::RuntimeError("here", message); };
    }

    // Returns the shared Value itself, so a test can look at the target after run has changed it
    // through a reference from resolve.
    std::shared_ptr<Value> declare(const std::string& name, Value value, bool writable = true)
    {
        ValueReference& reference = variables_[name];
        reference.value = std::make_shared<Value>(std::move(value));
        reference.writable = writable;
        return reference.value;
    }

    // The run's error message, or "" when the statement completed.
    std::string run(const J& node)
    {
        // execute takes such an object for its last parameter; a default-constructed one will do
        // for list and tree statements.
        static const decltype(vek::library::FileServices::textRaster) noTextRaster;
        try {
            // The row pointer is used without a check, so the node's kind has to be a name in the
            // statement table; findOperationInfo gives null for others.
            vek::library::findOperationInfo(node.member("kind").text)
                ->execute(node, vek::library::MemberOperands(node, callbacks), callbacks, noTextRaster);
        } catch (const vek::RuntimeError& error) {
            // Only RuntimeError becomes a message. Any other exception leaves run and fails the
            // test.
            return error.what();
        }
        return "";
    }

private:
    Value evaluate(const J& expression) const
    {
        // Returns a copy of the variable, so a statement cannot change an operand through its
        // evaluated value.
        if (expression.member("kind").text == "var") return *variables_.at(expression.member("name").text).value;
        Value value;
        value.type = expression.member("type").text;
        const std::string& text = expression.member("value").text;
        if (value.type == "int64") {
            std::int64_t number = 0;
            // The text comes from std::to_string in intNode, so it is plain decimal.
            vek::parseCanonicalInt64(text, number);
            value.setIntValue(number);
        } else {
            value.setText(text);
        }
        return value;
    }

    std::map<std::string, ValueReference> variables_;
};

J varNode(const std::string& name)
{
    return object({{"kind", str("var")}, {"name", str(name)}});
}

J literalNode(const std::string& type, const std::string& text)
{
    return object({{"kind", str("literal")}, {"type", str(type)}, {"value", str(text)}});
}

J intNode(std::int64_t value)
{
    // Integers travel as decimal text in the node, and evaluate parses them back.
    return literalNode("int64", std::to_string(value));
}

J appendTo(const std::string& list, std::int64_t value)
{
    return object({{"kind", str("list.append")}, {"target", varNode(list)}, {"value", intNode(value)}});
}

J popFrom(const std::string& list)
{
    return object({{"kind", str("list.pop")}, {"target", varNode(list)}});
}

J addTo(const std::string& tree, std::int64_t parent, std::int64_t value)
{
    return object({{"kind", str("tree.add")},
                   {"target", varNode(tree)},
                   {"parent", intNode(parent)},
                   {"value", intNode(value)}});
}

Value intList(const std::vector<std::int64_t>& items)
{
    Value list;
    list.type = "list<int64>";
    std::vector<Value> elements;
    for (std::int64_t item : items) elements.push_back(vek::makeInt64Value(item));
    list.setElements(std::move(elements));
    return list;
}

// Nodes given as {parent, value} pairs.
Value intTree(const std::vector<std::pair<std::int64_t, std::int64_t>>& nodes)
{
    Value tree;
    tree.type = "tree<int64>";
    std::vector<Value> elements;
    for (const auto& node : nodes) {
        // A node has no type name of its own, only two elements: the parent's index and then the
        // value. {{-1, 0}, {0, 12}} is a root holding 0, marked by parent -1, and a child of node
        // 0 holding 12.
        Value treeNode;
        treeNode.setElements({vek::makeInt64Value(node.first), vek::makeInt64Value(node.second)});
        elements.push_back(std::move(treeNode));
    }
    tree.setElements(std::move(elements));
    return tree;
}

// "[1 2]" for a list, "{-1:0 0:12}" (parent:value per node) for a tree.
std::string shape(const Value& value)
{
    const bool tree = value.type.find("tree<") == 0;
    std::string text = tree ? "{" : "[";
    for (const Value& element : value.elements()) {
        // The text holds just the opening bracket until the first element is added, so a length
        // above 1 means that a separator is due.
        if (text.size() > 1) text += " ";
        if (!tree) {
            text += vek::valueText(element);
            continue;
        }
        // The node layout is checked here, so each test that renders a tree also verifies that
        // added nodes are untyped pairs with an int64 parent.
        EXPECT_TRUE(element.type.empty());
        EXPECT_EQ(element.elementCount(), 2u);
        EXPECT_EQ(element.elements()[0].type, "int64");
        text += vek::valueText(element.elements()[0]) + ":" + vek::valueText(element.elements()[1]);
    }
    return text + (tree ? "}" : "]");
}

// Sets the global container limit and puts the old value back when the scope ends, so a low limit
// cannot leak into later cases or tests.
class ContainerLimit {
public:
    // The initialiser list runs before the body, so the old limit is saved before it is
    // overwritten.
    explicit ContainerLimit(std::uint64_t limit) : saved_(vek::runtimeLimits().containerNodes)
    {
        vek::runtimeLimits().containerNodes = limit;
    }
    ~ContainerLimit() { vek::runtimeLimits().containerNodes = saved_; }

private:
    std::uint64_t saved_;
};

TEST(ListTreeStatements, ChangeTheTargetOrFailLeavingItUnchanged)
{
    struct Case {
        const char* name;
        Value target;
        bool writable;
        J statement;
        std::uint64_t limit;
        std::string error;
        std::string after;
    };
    // Read before any ContainerLimit exists, so it is the limit that normally applies.
    const std::uint64_t unlimited = vek::runtimeLimits().containerNodes;
    // The limit is the largest allowed count: with 3, a list of two may grow and a list of three
    // may not. A parent must be an existing index, so in a tree of one node 0 is valid and 1, the
    // count, is not. The row with limit 1 and parent 1 breaks both rules and pins that the parent
    // is checked first. In error rows the last column equals the starting content.
    const std::vector<Case> cases = {
        {"pop one item", intList({4}), true, popFrom("v"), unlimited, "", "[]"},
        {"pop empty", intList({}), true, popFrom("v"), unlimited, "Pop from empty list", "[]"},
        {"pop read-only", intList({4}), false, popFrom("v"), unlimited, "Read-only list", "[4]"},
        {"append below limit", intList({1, 2}), true, appendTo("v", 9), 3, "", "[1 2 9]"},
        {"append at limit", intList({1, 2, 3}), true, appendTo("v", 9), 3, "List limit exceeded", "[1 2 3]"},
        {"append read-only", intList({}), false, appendTo("v", 9), unlimited, "Read-only list", "[]"},
        {"add to root", intTree({{-1, 0}}), true, addTo("v", 0, 12), unlimited, "", "{-1:0 0:12}"},
        {"add to last", intTree({{-1, 0}, {0, 12}}), true, addTo("v", 1, 5), unlimited, "", "{-1:0 0:12 1:5}"},
        {"parent negative", intTree({{-1, 0}}), true, addTo("v", -1, 5), unlimited, "Invalid tree parent", "{-1:0}"},
        {"parent is count, checked before limit", intTree({{-1, 0}}), true, addTo("v", 1, 5), 1,
         "Invalid tree parent", "{-1:0}"},
        {"add at limit", intTree({{-1, 0}}), true, addTo("v", 0, 5), 1, "Tree limit exceeded", "{-1:0}"},
        {"add read-only", intTree({{-1, 0}}), false, addTo("v", 0, 5), unlimited, "Read-only tree", "{-1:0}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Has to live until the statement has run; it is destroyed at the end of each iteration.
        ContainerLimit limit(c.limit);
        FakeRuntime runtime;
        const std::shared_ptr<Value> target = runtime.declare("v", c.target, c.writable);
        EXPECT_EQ(runtime.run(c.statement), c.error);
        EXPECT_EQ(shape(*target), c.after);
    }
}

// A copy of the target keeps its old elements; an unshared target grows in place.
TEST(ListTreeStatements, WriteDetachesOnlySharedElements)
{
    const std::vector<std::pair<Value, J>> cases = {
        {intList({1}), appendTo("v", 2)},
        {intTree({{-1, 0}}), addTo("v", 0, 2)},
    };
    for (const auto& [initial, statement] : cases) {
        SCOPED_TRACE(shape(initial));
        FakeRuntime runtime;
        const std::shared_ptr<Value> target = runtime.declare("v", initial);
        // Made before the first write, so the write has to detach the target's elements from those
        // of the copy.
        const Value copy = *target;
        ASSERT_EQ(runtime.run(statement), "");
        EXPECT_EQ(shape(copy), shape(initial));
        EXPECT_EQ(target->elementCount(), 2u);

        // The address is that of the vector object, not of its buffer, which may move as it grows.
        // It is taken after the first write, when the target no longer shares its elements, so the
        // second write must not replace the vector.
        const std::vector<Value>* elements = &target->elements();
        ASSERT_EQ(runtime.run(statement), "");
        EXPECT_EQ(&target->elements(), elements);
        EXPECT_EQ(target->elementCount(), 3u);
    }
}

TEST(TreeFunctions, TreeMakesAOneNodeTreeOfTheRootsType)
{
    FakeRuntime runtime;
    // The type of the operand decides the type of the tree. The single node gets parent -1, which
    // marks the root.
    const Value ints = vek::library::evalTreeBuiltin(object({{"kind", str("tree")}, {"value", intNode(0)}}),
                                                     runtime.callbacks);
    EXPECT_EQ(ints.type, "tree<int64>");
    EXPECT_EQ(shape(ints), "{-1:0}");

    const Value words = vek::library::evalTreeBuiltin(
        object({{"kind", str("tree")}, {"value", literalNode("string", "root")}}), runtime.callbacks);
    EXPECT_EQ(words.type, "tree<string>");
    // front() is the root node and its element 1 is the value; element 0 is the parent.
    EXPECT_EQ(words.elements().front().elements()[1].text(), "root");
}

TEST(TreeFunctions, ReadOneNodeOrFailOutsideTheTree)
{
    struct Case {
        const char* kind;
        std::int64_t index;
        std::string result;  // the value's text, or the run error
    };
    const std::vector<Case> cases = {
        {"tree_parent", 0, "-1"},
        {"tree_value", 0, "0"},
        {"tree_parent", 1, "0"},
        {"tree_value", 1, "12"},
        {"tree_parent", -1, "Invalid tree node"},
        {"tree_value", -1, "Invalid tree node"},
        {"tree_value", 2, "Invalid tree node"},
        {"tree_parent", 2, "Invalid tree node"},
    };
    // One runtime serves all the cases, because these functions only read the tree.
    FakeRuntime runtime;
    // Two nodes make 0 and 1 the valid indices, so the cases probe -1 and 2 just outside them.
    runtime.declare("t", intTree({{-1, 0}, {0, 12}}));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(c.index));
        const J node = object({{"kind", str(c.kind)}, {"tree", varNode("t")}, {"index", intNode(c.index)}});
        std::string result;
        try {
            const Value value = vek::library::evalTreeBuiltin(node, runtime.callbacks);
            EXPECT_EQ(value.type, "int64");
            result = vek::valueText(value);
        } catch (const vek::RuntimeError& error) {
            // The value's text and the error message share one column, as no valid result looks
            // like a message.
            result = error.what();
        }
        EXPECT_EQ(result, c.result);
    }
}

}  // namespace
