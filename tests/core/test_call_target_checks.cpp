/*
 * Runs the checks for what a statement calls or writes to: calls, variables and elements, matrix
 * cells, and the columns of a database expression. The tables pair an input with the expected type
 * and the findings in order, since a check reports into context.errors and still returns a type to
 * go on with. Errors pile up in a context, so the tables that expect findings take a new one from
 * functionContext for each row.
 */
#include "core/expression_check_support.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace vek::test_support;
using vek::CheckContext;
using vek::ColumnMap;
using vek::FunctionSignature;
using vek::J;
using vek::Scope;
using vek::ScopeEntry;

// Only the mode readonly makes a parameter unwritable; value and reference parameters are both
// writable. parameters and modes run in parallel, so entry i of one belongs to entry i of the
// other.
FunctionSignature signature(const std::string& returnType,
                            const std::vector<std::pair<std::string, std::string>>& parameters)
{
    FunctionSignature result;
    result.returnType = returnType;
    for (const auto& parameter : parameters) {
        result.parameters.push_back(scopeEntry(parameter.first, parameter.second != "readonly"));
        result.modes.push_back(parameter.second);
    }
    return result;
}

// A context as inside a function body: the scope below the parameters holds
// writable and read-only places of several types.
CheckContext functionContext()
{
    CheckContext context(vek::library::libraryRules());
    // One function for each kind of rule: three has value parameters of different types, byRef
    // needs a writable place, byView needs a place but may get a read-only one.
    context.functions = {
        {"three", signature("int64", {{"int64", "value"}, {"float64", "value"}, {"string", "value"}})},
        {"byRef", signature("void", {{"int64", "reference"}})},
        {"byView", signature("bool", {{"int64", "readonly"}})},
    };
    // There is no x here, so the tables use x as the unknown name. The pairs ia and ria, m and rm,
    // and y and k differ only in being writable.
    context.scopes.push_back({
        {"y", scopeEntry("int64")},
        {"k", scopeEntry("int64", false)},
        {"s", scopeEntry("string")},
        {"p", scopeEntry("bool")},
        {"ia", scopeEntry("int64[]")},
        {"ria", scopeEntry("int64[]", false)},
        {"b", scopeEntry("int64[][]")},
        {"ls", scopeEntry("list<string>")},
        {"tr", scopeEntry("tree<int64>")},
        {"ox", scopeEntry("optional<int64>")},
        {"db", scopeEntry("database")},
        {"m", scopeEntry("matrix64")},
        {"rm", scopeEntry("matrix64", false)},
        {"fa", scopeEntry("float64[][]")},
    });
    context.functionName = "three";
    context.returnType = "int64";
    return context;
}

J callNode(const std::string& kind, const char* name, const std::vector<std::string>& args)
{
    J node = object({{"kind", str(kind)}, {"id", str("call")}});
    if (name != nullptr) node.memberRef("name") = str(name);
    std::vector<J> parsed;
    for (const std::string& text : args) parsed.push_back(parse(text));
    node.memberRef("args") = array(std::move(parsed));
    return node;
}

const Finding kNotPlace{"E_LVALUE", "Expected assignable variable or index"};
const Finding kNotWritable{"E_READONLY", "Writable reference required"};
const Finding kBadRecursion{"E_RECURSE", "Recursion requires enclosing function and no explicit name"};

struct CallCase {
    const char* name;
    J call;
    std::string functionName;  // of the enclosing body; empty in the main program
    std::string returnType;    // "<main>" in the main program and concurrent branches
    std::string result;
    Findings findings;
};

// checkCall settles the callee first. Without one it returns "?" and leaves the arguments alone,
// so the x passed to nothing isn't reported. With one it reports a wrong count and still goes
// through the arguments: three(1, 2) gives the arity finding and then the int64 where float64 is
// due, and a fourth argument is typed although no parameter matches it.
TEST(CallCheck, ChecksCalleeArgumentsAndModes)
{
    // For fn.recurse the enclosing function is the callee, whatever the name says: with the name
    // byRef, the arguments 1 and 2 are still checked against three. In a concurrent branch the
    // function is still known, so only the recursion is refused; in the main program the function
    // name is empty and the lookup fails as well.
    const std::vector<CallCase> cases = {
        {"matching call", callNode("fn.call", "three", {"1", "2.0", "\"s\""}), "three", "int64", "int64", {}},
        {"too few", callNode("fn.call", "three", {"1", "2"}), "three", "int64", "int64",
         {{"E_ARITY", "Wrong argument count"}, typeError("Expected float64, got int64")}},
        {"too many, extra typed", callNode("fn.call", "three", {"1", "2.0", "\"s\"", "x"}), "three", "int64", "int64",
         {{"E_ARITY", "Wrong argument count"}, {"E_NAME", "Unknown name: x"}}},
        {"unknown callee skips arguments", callNode("fn.call", "nothing", {"x"}), "three", "int64", "?",
         {{"E_CALL", "Unknown function: nothing"}}},
        {"missing name", callNode("fn.call", nullptr, {}), "three", "int64", "?",
         {{"E_FIELD", "Expected nonempty string: name"}, {"E_CALL", "Unknown function: "}}},
        {"reference to variable", callNode("fn.call", "byRef", {"y"}), "three", "int64", "void", {}},
        {"reference to element", callNode("fn.call", "byRef", {"ia[0]"}), "three", "int64", "void", {}},
        {"reference to literal", callNode("fn.call", "byRef", {"5"}), "three", "int64", "void",
         {kNotPlace, kNotWritable}},
        {"reference to read-only", callNode("fn.call", "byRef", {"k"}), "three", "int64", "void", {kNotWritable}},
        {"reference to read-only element", callNode("fn.call", "byRef", {"ria[0]"}), "three", "int64", "void",
         {kNotWritable}},
        {"reference of wrong type", callNode("fn.call", "byRef", {"s"}), "three", "int64", "void",
         {typeError("Expected int64, got string")}},
        {"readonly takes read-only", callNode("fn.call", "byView", {"k"}), "three", "int64", "bool", {}},
        {"readonly takes element", callNode("fn.call", "byView", {"ia[0]"}), "three", "int64", "bool", {}},
        {"readonly refuses expression", callNode("fn.call", "byView", {"y + 1"}), "three", "int64", "bool",
         {kNotPlace}},
        {"call of enclosing function", callNode("fn.call", "three", {"1", "2.0", "\"s\""}), "three", "int64", "int64",
         {}},
        {"recursion in function", callNode("fn.recurse", nullptr, {"1", "2.0", "\"s\""}), "three", "int64", "int64",
         {}},
        {"recursion in main", callNode("fn.recurse", nullptr, {"1"}), "", "<main>", "?",
         {kBadRecursion, {"E_CALL", "Unknown function: "}}},
        {"recursion with name", callNode("fn.recurse", "byRef", {"1", "2"}), "three", "int64", "int64",
         {kBadRecursion, {"E_ARITY", "Wrong argument count"}, typeError("Expected float64, got int64")}},
        {"recursion in branch", callNode("fn.recurse", nullptr, {"1", "2.0", "\"s\""}), "three", "<main>", "int64",
         {kBadRecursion}},
    };
    for (const CallCase& c : cases) {
        SCOPED_TRACE(c.name);
        CheckContext context = functionContext();
        context.functionName = c.functionName;
        context.returnType = c.returnType;
        EXPECT_EQ(context.checkCall(c.call), c.result);
        EXPECT_EQ(findingsOf(context), c.findings);
    }
}

TEST(CallCheck, ReportsAtCallAndInsideArguments)
{
    const J call = callNode("fn.call", "three", {"1", "x"});
    CheckContext context = functionContext();
    context.checkCall(call);
    // The count fault belongs to the call node, the name fault to the argument that holds it. x
    // has no known type to compare with float64, so no third entry follows.
    const std::vector<vek::Diagnostic> expected = {
        {"call", "E_ARITY", "Wrong argument count"},
        {call.member("args").items[1].member("id").text, "E_NAME", "Unknown name: x"},
    };
    EXPECT_EQ(context.errors, expected);
}

struct PlaceCase {
    std::string text;
    std::string type;
    bool writable;
    Findings findings;
};

// An element takes its type by dropping one [] and its writability from the base: b[0] is int64[],
// b[0][1] is int64, ria[0] is read-only. A faulty index is reported but leaves the element type in
// place, while a base that can't be indexed gives "?" and a read-only entry. Lists can be indexed
// like arrays. m[0, 0] is refused here; matrix cells go through checkMatrixElementTarget.
TEST(PlaceCheck, ResolvesVariablesAndElements)
{
    const std::vector<PlaceCase> cases = {
        {"y", "int64", true, {}},
        {"k", "int64", false, {}},
        {"x", "?", false, {{"E_NAME", "Unknown name: x"}}},
        {"ia[y]", "int64", true, {}},
        {"ria[0]", "int64", false, {}},
        {"b[0]", "int64[]", true, {}},
        {"b[0][1]", "int64", true, {}},
        {"ls[0]", "string", true, {}},
        {"ia[1.5]", "int64", true, {typeError("Expected int64, got float64")}},
        {"ia[x]", "int64", true, {{"E_NAME", "Unknown name: x"}}},
        {"ia[0][0]", "?", false, {typeError("Index requires array")}},
        {"x[0]", "?", false, {{"E_NAME", "Unknown name: x"}, typeError("Index requires array")}},
        {"y[0]", "?", false, {typeError("Index requires array")}},
        {"s[0]", "?", false, {typeError("Index requires array")}},
        {"m[0]", "?", false, {typeError("Index requires array")}},
        {"tr[0]", "?", false, {typeError("Index requires array")}},
        {"ox[0]", "?", false, {typeError("Index requires array")}},
        {"db[0]", "?", false, {typeError("Index requires array")}},
        {"5", "?", false, {kNotPlace}},
        {"y + 1", "?", false, {kNotPlace}},
        {"m[0, 0]", "?", false, {kNotPlace}},
    };
    for (const PlaceCase& c : cases) {
        SCOPED_TRACE(c.text);
        CheckContext context = functionContext();
        const ScopeEntry place = context.lvalueType(parse(c.text));
        EXPECT_EQ(place.type, c.type);
        EXPECT_EQ(place.writable, c.writable);
        EXPECT_EQ(findingsOf(context), c.findings);
    }
}

// A variable hands back its whole scope entry, but an element is a place of its own: with the
// declaration id or the protected flag passed on, a[0] would look like the declared array itself.
// Resolving a place records the declaration in both cases, for the element that of its base.
TEST(PlaceCheck, VariableKeepsItsEntryAndElementDropsIt)
{
    CheckContext context(vek::library::libraryRules());
    ScopeEntry declared = scopeEntry("database", true, {{"id", "int64"}});
    declared.declarationId = "D1";
    declared.isProtected = true;
    ScopeEntry array = scopeEntry("int64[]");
    array.declarationId = "D2";
    context.scopes.push_back({{"t", declared}, {"a", array}});

    const ScopeEntry variable = context.lvalueType(parse("t"));
    EXPECT_EQ(variable.columns, declared.columns);
    EXPECT_EQ(variable.declarationId, "D1");
    EXPECT_TRUE(variable.isProtected);

    const ScopeEntry element = context.lvalueType(parse("a[0]"));
    EXPECT_EQ(element.type, "int64");
    EXPECT_TRUE(element.declarationId.empty());
    EXPECT_FALSE(element.isProtected);
    EXPECT_EQ(context.referencedDeclarations, (std::set<std::string>{"D1", "D2"}));
}

TEST(PlaceCheck, DeepIndexChainIsReportedNotFollowed)
{
    J chain = object({{"kind", str("var")}, {"id", str("root")}, {"name", str("ia")}});
    for (int i = 0; i < 5000; ++i) {
        // object() copies the values it is given, so it would copy the growing chain at each
        // level; here the old chain is moved in before index becomes the new one.
        J index;
        index.type = J::Type::Object;
        index.memberRef("kind") = str("index");
        index.memberRef("id") = str("i" + std::to_string(i));
        index.memberRef("index") = object({{"kind", str("literal")}, {"id", str("n" + std::to_string(i))},
                                           {"type", str("int64")}, {"value", str("0")}});
        index.memberRef("base") = std::move(chain);
        chain = std::move(index);
    }
    CheckContext context = functionContext();
    EXPECT_EQ(context.lvalueType(chain).type, "?");
    ASSERT_FALSE(context.errors.empty());
    EXPECT_EQ(context.errors.front().code, "E_NODE");
    EXPECT_EQ(context.errors.front().message, "Document nested too deeply");
}

struct MatrixCase {
    std::string text;
    bool asTarget;
    Findings findings;
};

// The result is float64 in each row, also after faults. As a target the base goes through the
// rules for places, so it must be writable and size(fa) is refused as no place. As a value it is
// typed like other expressions, so the read-only rm passes and size(fa) fails for being int64.
TEST(MatrixElementCheck, ChecksBaseRowAndColumn)
{
    const Finding notMatrix = typeError("Expected matrix64, got float64[][]");
    const Finding matrixReadOnly{"E_READONLY", "Matrix not writable"};
    const std::vector<MatrixCase> cases = {
        {"m[1, 2]", true, {}},
        {"m[1, 2]", false, {}},
        {"fa[1, 2]", true, {notMatrix}},
        {"fa[1, 2]", false, {notMatrix}},
        {"rm[1, 2]", true, {matrixReadOnly}},
        {"rm[1, 2]", false, {}},
        {"x[1, 2]", true, {{"E_NAME", "Unknown name: x"}, matrixReadOnly}},
        {"m[p, 2.0]", true, {typeError("Expected int64, got bool"), typeError("Expected int64, got float64")}},
        {"size(fa)[0, 0]", true, {kNotPlace, matrixReadOnly}},
        {"size(fa)[0, 0]", false, {typeError("Expected matrix64, got int64")}},
    };
    for (const MatrixCase& c : cases) {
        SCOPED_TRACE(c.text + (c.asTarget ? " as target" : " as value"));
        CheckContext context = functionContext();
        EXPECT_EQ(context.checkMatrixElementTarget(parse(c.text), c.asTarget), "float64");
        EXPECT_EQ(findingsOf(context), c.findings);
    }
}

struct SchemaCase {
    std::string text;
    ColumnMap columns;
};

// Arguments are read in pairs by their literal text: 1 and 2.5 give the column "1" with the type
// "2.5", as the pairs aren't validated here. A repeated column keeps the later type, and a name
// without a type is dropped. An element or a size call gives an empty map, as an unknown name
// does.
TEST(DatabaseSchema, ReadsConstructorPairsAndVariableColumns)
{
    const std::vector<SchemaCase> cases = {
        {"database(\"id\", \"int64\", \"name\", \"string\")", {{"id", "int64"}, {"name", "string"}}},
        {"database(\"a\", \"int64\", \"a\", \"string\")", {{"a", "string"}}},
        {"database(\"a\", \"int64\", \"b\")", {{"a", "int64"}}},
        {"database(\"a\")", {}},
        {"database(1, 2.5)", {{"1", "2.5"}}},
        {"t", {{"id", "int64"}}},
        {"u", {{"outer", "bool"}}},
        {"nobody", {}},
        {"t[0]", {}},
        {"size(t)", {}},
    };
    CheckContext context(vek::library::libraryRules());
    context.scopes.push_back({{"t", scopeEntry("database", true, {{"outer", "bool"}})},
                              {"u", scopeEntry("database", true, {{"outer", "bool"}})}});
    ScopeEntry inner = scopeEntry("database", true, {{"id", "int64"}});
    inner.declarationId = "D1";
    // The inner t hides the outer one, while u is still found one scope further out.
    context.scopes.push_back({{"t", inner}});
    for (const SchemaCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(context.databaseSchemaOf(parse(c.text)), c.columns);
    }
    // The context is shared by the rows, so these two lines cover them all: looking up a schema
    // reports nothing, not even for nobody, and doesn't count as a reference to D1.
    EXPECT_TRUE(context.errors.empty());
    EXPECT_TRUE(context.referencedDeclarations.empty());
}

}  // namespace
