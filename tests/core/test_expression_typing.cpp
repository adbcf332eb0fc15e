/*
 * Types expressions with CheckContext::expressionType and compares the returned type and the
 * ordered findings with tables. Text goes through the parser first; shapes the parser doesn't make
 * are built as nodes by hand. Both then pass through typeInStandardScope, which puts one fixed
 * scope into a fresh context, so rows can't affect one another. Other tests use a context directly
 * to see what the tables leave out: the node a fault is reported at, the recorded types of
 * database fields, and the limit on nesting. inferExpressionType, which gives a type only when
 * nothing was reported, is checked as well.
 */
#include "core/expression_check_support.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace vek::test_support;
using vek::CheckContext;
using vek::J;
using vek::Scope;

// Names visible to every case; x is deliberately absent.
Scope standardScope()
{
    // Two entries differ by what they know: t has the columns name and age, while db is a database
    // without known columns, so field access on db fails for want of a schema.
    return {
        {"s", scopeEntry("string")},       {"p", scopeEntry("bool")},         {"q", scopeEntry("bool")},
        {"y", scopeEntry("int64")},        {"ia", scopeEntry("int64[]")},     {"b", scopeEntry("int64[][]")},
        {"a", scopeEntry("float64[][]")},  {"m", scopeEntry("matrix64")},     {"ls", scopeEntry("list<string>")},
        {"tr", scopeEntry("tree<int64>")}, {"db", scopeEntry("database")},    {"ox", scopeEntry("optional<string>")},
        {"t", scopeEntry("database", true, {{"name", "string"}, {"age", "int64"}})},
    };
}

// A type and its findings belong together, because typing goes on after a fault and can return a
// definite type along with it.
struct Typed {
    std::string type;
    Findings findings;
};

Typed typeInStandardScope(const J& node)
{
    CheckContext context(vek::library::libraryRules());
    context.scopes.push_back(standardScope());
    const std::string type = context.expressionType(node);
    return {type, findingsOf(context)};
}

// value is a node, not a text, so a test can pair a type with the wrong JSON kind, such as int64
// with a number.
J literal(const std::string& id, const std::string& type, J value)
{
    return object({{"kind", str("literal")}, {"id", str(id)}, {"type", str(type)}, {"value", std::move(value)}});
}

std::string formatCall(int arguments)
{
    std::string text = "format(\"x\"";
    // arguments includes the leading text, so the loop starts at 1: formatCall(65) writes "x" and
    // 64 ones, the longest call allowed, and formatCall(66) is one over.
    for (int i = 1; i < arguments; ++i) text += ", 1";
    return text + ")";
}

const Finding kUnknownX{"E_NAME", "Unknown name: x"};

struct TextCase {
    std::string text;
    // Passed to the parser along with the text. The fill, array and list literals take their own
    // type from it; the other rows leave it empty.
    std::string fieldType;
    std::string type;
    Findings findings;
};

// In arithmetic the left operand sets the type to agree with: 1 + 2.0 stays int64 and reports the
// right side, 1.0 + 2 stays float64. Agreement is checked before the operator's own demand, so s *
// 2 gives a mismatch and then the missing numeric operand. An operand of type "?" skips the
// agreement but not the demand: x + 1 reports the unknown name and the numeric operand, but no
// mismatch.
TEST(ExpressionTyping, TypesParsedExpressionsWithOrderedFindings)
{
    // Limits are tested from both sides: 9223372036854775807 passes and one more is refused, eight
    // dimensions pass and nine are refused. In a fill the last argument is the value and the
    // others are dimensions, so fill(2, 0) has one dimension for a rank of 2. Findings follow the
    // order of checking: y[1.5]["age"] names the database first, then the row index, then the
    // field. A refused literal keeps its type, so 007 + 1 has one finding.
    const std::vector<TextCase> cases = {
        // Operators: no int64/float64 mixing, "/" always float64, logic and comparisons always bool.
        {"1 + 2", "", "int64", {}},
        {"1 + 2.0", "", "int64", {typeError("Expected int64, got float64")}},
        {"1.0 + 2", "", "float64", {typeError("Expected float64, got int64")}},
        {"7 / 2", "", "float64", {}},
        {"7 div 2", "", "int64", {}},
        {"7.0 div 2.0", "", "float64", {typeError("Expected int64, got float64")}},
        {"7 % 2", "", "int64", {}},
        {"s + s", "", "string", {}},
        {"s - s", "", "string", {typeError("Numeric operand required")}},
        {"s * 2", "", "string", {typeError("Expected string, got int64"), typeError("Numeric operand required")}},
        {"s < s", "", "bool", {}},
        {"p < q", "", "bool", {typeError("Ordered scalar required")}},
        {"p = q", "", "bool", {}},
        {"m != m", "", "bool", {typeError("Scalar comparison required")}},
        {"p AND q", "", "bool", {}},
        {"1 AND 2", "", "bool", {typeError("Expected bool, got int64")}},
        {"p XOR 1", "", "bool", {typeError("Expected bool, got int64")}},
        {"NOT y", "", "bool", {typeError("Expected bool, got int64")}},
        {"-1.5", "", "float64", {}},
        {"-x", "", "?", {kUnknownX, typeError("Numeric operand required")}},
        {"x + 1", "", "?", {kUnknownX, typeError("Numeric operand required")}},
        {"x = 1", "", "bool", {kUnknownX, typeError("Scalar comparison required")}},
        // Literals as the parser spells them.
        {"007", "", "int64", {{"E_LITERAL", "Invalid scalar literal"}}},
        {"9223372036854775807", "", "int64", {}},
        {"9223372036854775808", "", "int64", {{"E_LITERAL", "Invalid scalar literal"}}},
        {"1e999", "", "float64", {{"E_LITERAL", "Invalid scalar literal"}}},
        {"007 + 1", "", "int64", {{"E_LITERAL", "Invalid scalar literal"}}},
        // Casts.
        {"float64(3)", "", "float64", {}},
        {"int64(2.5)", "", "int64", {}},
        {"int64(true)", "", "int64", {{"E_CAST", "Only numeric casts and explicit matrix64 conversions supported"}}},
        {"matrix64(a)", "", "matrix64", {}},
        {"array64(m)", "", "float64[][]", {}},
        {"matrix64(b)", "", "matrix64", {{"E_CAST", "Only numeric casts and explicit matrix64 conversions supported"}}},
        {"float64(x)", "", "float64",
         {kUnknownX, {"E_CAST", "Only numeric casts and explicit matrix64 conversions supported"}}},
        // size.
        {"size(s)", "", "int64", {}},
        {"size(db)", "", "int64", {}},
        {"size(tr)", "", "int64", {}},
        {"ls.size", "", "int64", {}},
        {"size(ia)", "", "int64", {}},
        {"size(m)", "", "int64", {}},
        {"size(5)", "", "int64", {typeError("size requires string, database, tree, list or array")}},
        {"size(x)", "", "int64", {kUnknownX, typeError("size requires string, database, tree, list or array")}},
        // Optionals.
        {"none(\"int64\")", "", "optional<int64>", {}},
        {"none(\"matrix64\")", "", "?", {typeError("Optional requires scalar type")}},
        {"some(1.5)", "", "optional<float64>", {}},
        {"some(ia)", "", "?", {typeError("Optional requires scalar value")}},
        {"ox.present", "", "bool", {}},
        {"ox.value", "", "string", {}},
        {"y.value", "", "?", {typeError("Optional operand required")}},
        // Fill, array and list literals.
        {"fill(2, 3, 0)", "int64[][]", "int64[][]", {}},
        {"fill(2, 0)", "int64[][]", "int64[][]", {{"E_ARITY", "Dimension count differs from rank"}}},
        {"fill(2, 3, 0.0)", "int64[][]", "int64[][]", {typeError("Expected int64, got float64")}},
        {"fill(2.0, 3, 0)", "int64[][]", "int64[][]", {typeError("Expected int64, got float64")}},
        {"matrixfill(2, 3, 0)", "", "matrix64", {typeError("Expected float64, got int64")}},
        {"matrixfill(2, 3, 0.0)", "", "matrix64", {}},
        {"fill(1, 1, 1, 1, 1, 1, 1, 1, 0)", "int64[][][][][][][][]", "int64[][][][][][][][]", {}},
        {"fill(1, 1, 1, 1, 1, 1, 1, 1, 1, 0)", "int64[][][][][][][][][]", "int64[][][][][][][][][]",
         {typeError("Fill requires array rank 1..8")}},
        {"[1, 2.5, 3.5]", "int64[]", "int64[]",
         {typeError("Expected int64, got float64"), typeError("Expected int64, got float64")}},
        {"[[1], [2, 3]]", "int64[][]", "int64[][]", {}},
        {"[]", "matrix64[]", "matrix64[]", {typeError("Invalid array type")}},
        {"[\"a\", \"b\"]", "list<string>", "list<string>", {}},
        {"[\"a\", 1]", "list<string>", "list<string>", {typeError("Expected string, got int64")}},
        // format.
        {"format(\"n = \", 5)", "", "string", {}},
        {"format()", "", "string", {{"E_ARITY", "format requires 1..65 arguments"}}},
        {formatCall(65), "", "string", {}},
        {formatCall(66), "", "string", {{"E_ARITY", "format requires 1..65 arguments"}}},
        {"format(5)", "", "string", {typeError("Expected string, got int64")}},
        {"format(\"a\", m, ia)", "", "string",
         {typeError("format requires scalar arguments"), typeError("format requires scalar arguments")}},
        {"format(\"a\", x)", "", "string", {kUnknownX}},
        // Bit, math and text functions.
        {"bit_and(6, 3)", "", "int64", {}},
        {"bit_not(1, 2)", "", "int64", {{"E_ARITY", "Wrong binary operand count"}}},
        {"bit_shl(1)", "", "int64", {{"E_ARITY", "Wrong binary operand count"}}},
        {"bit_xor(1, true)", "", "int64", {typeError("Expected int64, got bool")}},
        {"byte_ascii(65)", "", "string", {}},
        {"math_exp(1)", "", "float64", {typeError("Expected float64, got int64")}},
        {"math_log(1.0, 2.0)", "", "float64", {{"E_ARITY", "Mathematical function requires one argument"}}},
        {"text_split(s, \",\", 0)", "", "list<string>", {}},
        {"text_split(s, 0, \",\")", "", "list<string>",
         {typeError("Expected string, got int64"), typeError("Expected int64, got string")}},
        {"text_split(s)", "", "list<string>",
         {{"E_ARITY", "Text split requires text, separator and maximum parts"}}},
        {"csv_parse(s)", "", "string[][]", {}},
        {"text_parse_int(5)", "", "int64", {typeError("Expected string, got int64")}},
        {"csv_parse()", "", "string[][]", {{"E_ARITY", "Expected one text argument"}}},
        {"text_html(s)", "", "string", {}},
        {"text_trim_ascii(s, s)", "", "string", {{"E_ARITY", "Text transform requires one argument"}}},
        {"file(s)", "", "file", {}},
        {"file(5)", "", "file", {typeError("Expected string, got int64")}},
        // Matrices, places and database fields.
        {"rows(m)", "", "int64", {}},
        {"m.cols", "", "int64", {}},
        {"rows(a)", "", "int64", {typeError("Expected matrix64, got float64[][]")}},
        {"m[1, 2]", "", "float64", {}},
        {"a[1, 2]", "", "float64", {typeError("Expected matrix64, got float64[][]")}},
        {"m[1.0, p]", "", "float64", {typeError("Expected int64, got float64"), typeError("Expected int64, got bool")}},
        {"ia[0]", "", "int64", {}},
        {"b[0]", "", "int64[]", {}},
        {"b[0][1] + 1", "", "int64", {}},
        {"ls[0]", "", "string", {}},
        {"ia[1.5]", "", "int64", {typeError("Expected int64, got float64")}},
        {"y[0]", "", "?", {typeError("Index requires array")}},
        {"m[0]", "", "?", {typeError("Index requires array")}},
        {"(ia + ia)[0]", "", "?",
         {{"E_LVALUE", "Expected assignable variable or index"}, typeError("Index requires array")}},
        {"size(ia)[0]", "", "?",
         {{"E_LVALUE", "Expected assignable variable or index"}, typeError("Index requires array")}},
        {"t[0][\"age\"]", "", "int64", {}},
        {"t[0][\"height\"]", "", "?", {{"E_SCHEMA", "Field requires a known literal column in a known schema"}}},
        {"db[0][\"age\"]", "", "?", {{"E_SCHEMA", "Field requires a known literal column in a known schema"}}},
        {"y[1.5][\"age\"]", "", "?",
         {typeError("Expected database, got int64"), typeError("Expected int64, got float64"),
          {"E_SCHEMA", "Field requires a known literal column in a known schema"}}},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.text + " as " + c.fieldType);
        const Typed typed = typeInStandardScope(parse(c.text, c.fieldType));
        EXPECT_EQ(typed.type, c.type);
        // Findings are compared as a whole list, so an additional, missing or reordered diagnostic
        // fails the row.
        EXPECT_EQ(typed.findings, c.findings);
    }
}

// Like TextCase, but starting from a finished node; the name is there for the trace, as a node has
// no short text to show.
struct NodeCase {
    const char* name;
    J node;
    std::string type;
    Findings findings;
};

void expectNodeCases(const std::vector<NodeCase>& cases)
{
    for (const NodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Typed typed = typeInStandardScope(c.node);
        EXPECT_EQ(typed.type, c.type);
        EXPECT_EQ(typed.findings, c.findings);
    }
}

// A literal whose own type is refused has no element type: its items are
// not compared with a made-up one, so the one fault gives one diagnostic.
TEST(ExpressionTyping, ItemsOfARefusedContainerTypeAreNotReportedAgain)
{
    const J one = literal("one", "int64", str("1"));
    // An empty type leaves the member out, so those rows test a missing field, not an empty one.
    const auto container = [&one](const char* kind, const char* type) {
        J node = object({{"kind", str(kind)}, {"id", str("C")}, {"items", array({one})}});
        if (*type) node.memberRef("type") = str(type);
        return node;
    };
    const Finding noType{"E_FIELD", "Expected nonempty string: type"};
    // Without a type there is no array rank, so the range check and the comparison with the one
    // dimension both fail after the missing field. The int64 value adds no finding, as there is no
    // element type to compare it with.
    const J untypedFill = object({{"kind", str("fill")}, {"id", str("F")}, {"dims", array({one})},
                                  {"value", literal("zero", "int64", str("0"))}});
    // The returned type is the text found in the node, even when it is refused: foo[] comes back
    // as foo[], and a missing type as an empty string, not as "?".
    expectNodeCases({
        {"list without type", container("list", ""), "", {noType, typeError("Invalid list type")}},
        {"list of a scalar", container("list", "int64"), "int64", {typeError("Invalid list type")}},
        {"array without type", container("array", ""), "", {noType, typeError("Invalid array type")}},
        {"array of a scalar", container("array", "int64"), "int64", {typeError("Invalid array type")}},
        {"array of an unknown type", container("array", "foo[]"), "foo[]", {typeError("Invalid array type")}},
        {"fill without type", untypedFill, "",
         {noType, typeError("Fill requires array rank 1..8"), {"E_ARITY", "Dimension count differs from rank"}}},
    });
}

// Shapes the parser never makes: literals as stored in documents, unknown
// kinds and operators, missing operands.
TEST(ExpressionTyping, TypesHandBuiltNodes)
{
    const Finding invalid{"E_LITERAL", "Invalid scalar literal"};
    const J one = literal("one", "int64", str("1"));
    // An int64 is stored as a string and a float64 as a number; JSON readers that use doubles can
    // lose integers above 2^53, which a string keeps. The int64 text has to be the plain spelling:
    // -9223372036854775808 is the last one in range, and -0, +5 and a leading blank are refused
    // although they could be read as numbers.
    const std::vector<NodeCase> cases = {
        {"smallest int64", literal("L", "int64", str("-9223372036854775808")), "int64", {}},
        {"below int64", literal("L", "int64", str("-9223372036854775809")), "int64", {invalid}},
        {"zero", literal("L", "int64", str("0")), "int64", {}},
        {"negative zero", literal("L", "int64", str("-0")), "int64", {invalid}},
        {"plus sign", literal("L", "int64", str("+5")), "int64", {invalid}},
        {"leading blank", literal("L", "int64", str(" 5")), "int64", {invalid}},
        {"int64 as number", literal("L", "int64", number("5")), "int64", {invalid}},
        {"float64", literal("L", "float64", number("1.5")), "float64", {}},
        {"float64 as string", literal("L", "float64", str("1.5")), "float64", {invalid}},
        {"float64 nan", literal("L", "float64", number("nan")), "float64", {invalid}},
        {"bool", literal("L", "bool", boolean(false)), "bool", {}},
        {"bool as string", literal("L", "bool", str("true")), "bool", {invalid}},
        {"string as number", literal("L", "string", number("1")), "string", {invalid}},
        {"matrix64 literal", literal("L", "matrix64", number("1")), "matrix64", {invalid}},
        {"literal without type", object({{"kind", str("literal")}, {"id", str("L")}, {"value", str("1")}}), "",
         {{"E_FIELD", "Expected nonempty string: type"}, invalid}},
        {"ext.call", object({{"kind", str("ext.call")}, {"id", str("E")}}), "?",
         {{"E_KIND", "Unsupported expression: ext.call"}}},
        {"not an object", number("3"), "?", {{"E_NODE", "Expected object"}, {"E_KIND", "Unsupported expression: "}}},
        {"unknown operator",
         object({{"kind", str("binary")}, {"id", str("B")}, {"op", str("**")}, {"left", one},
                 {"right", literal("two", "int64", str("2"))}}),
         "int64", {{"E_OPERATOR", "Unknown operator: **"}}},
        {"missing right operand",
         object({{"kind", str("binary")}, {"id", str("B")}, {"op", str("+")}, {"left", one}}), "int64",
         {{"E_NODE", "Expected object"}, {"E_KIND", "Unsupported expression: "}}},
        {"list of matrices",
         object({{"kind", str("list")}, {"id", str("C")}, {"type", str("list<matrix64>")}, {"items", array({})}}),
         "list<matrix64>", {typeError("Invalid list type")}},
        {"fill of a list",
         object({{"kind", str("fill")}, {"id", str("F")}, {"type", str("list<int64>")},
                 {"dims", array({one})}, {"value", literal("v", "int64", str("0"))}}),
         "list<int64>",
         {typeError("Fill requires array rank 1..8"), {"E_ARITY", "Dimension count differs from rank"}}},
        {"function call", object({{"kind", str("fn.call")}, {"id", str("K")}, {"name", str("f")}, {"args", array({})}}),
         "?",
         {{"E_CALL", "Unknown function: f"},
          {"E_EFFECT", "Calls in expressions reserved until purity analysis; use call statement with result"}}},
    };
    // A missing operand reads as a node that is no object. It gives two findings, one for the
    // shape and one for the empty kind, and its type "?" causes no mismatch, so the sum keeps the
    // int64 of the left side. An unknown operator also keeps the left type. The function call is
    // looked up before its use in an expression is refused, so the unknown name comes first.
    expectNodeCases(cases);
}

// s + 1 is typed string in spite of its fault, as the left operand decides; that lets the outer
// minus go on and find a string where it needs a number. The operand is typed before the operator
// is judged, so the entry of the inner node comes first.
TEST(ExpressionTyping, ReportsAtTheNodeBeingTyped)
{
    // -(s + 1): the agreement fault belongs to the binary node, the operand
    // fault of "-" to the neg node; neither to the literal.
    const J node = parse("-(s + 1)");
    CheckContext context(vek::library::libraryRules());
    context.scopes.push_back(standardScope());
    EXPECT_EQ(context.expressionType(node), "string");
    const std::vector<vek::Diagnostic> expected = {
        {node.member("expr").member("id").text, "E_TYPE", "Expected string, got int64"},
        {node.member("id").text, "E_TYPE", "Numeric operand required"},
    };
    EXPECT_EQ(context.errors, expected);
}

// dbFieldTypes maps the id of a field node to the type of its column. Both expressions run in one
// context, so the single expected entry shows that age is recorded as int64 and that height, which
// t lacks, leaves no entry behind, not even "?".
TEST(ExpressionTyping, RecordsDatabaseFieldTypesOnlyForKnownColumns)
{
    const J known = parse("t[0][\"age\"]");
    const J unknown = parse("t[0][\"height\"]");
    CheckContext context(vek::library::libraryRules());
    context.scopes.push_back(standardScope());
    context.expressionType(known);
    context.expressionType(unknown);
    const std::map<std::string, std::string> expected = {{known.member("id").text, "int64"}};
    EXPECT_EQ(context.dbFieldTypes, expected);
}

TEST(ExpressionTyping, DeepNegationChainIsReportedNotFollowed)
{
    J chain = literal("leaf", "int64", str("1"));
    // 5000 levels are past the nesting limit. The loop moves the chain into the new node and then
    // the node back into chain; object() would copy the whole chain at each level.
    for (int i = 0; i < 5000; ++i) {
        J neg;
        neg.type = J::Type::Object;
        neg.memberRef("kind") = str("neg");
        neg.memberRef("id") = str("n" + std::to_string(i));
        neg.memberRef("expr") = std::move(chain);
        chain = std::move(neg);
    }
    CheckContext context(vek::library::libraryRules());
    context.expressionType(chain);
    // Only the depth message is counted: it has to appear once, without the enclosing levels
    // repeating it on the way out.
    int tooDeep = 0;
    for (const vek::Diagnostic& d : context.errors) {
        if (d.code == "E_NODE" && d.message == "Document nested too deeply") ++tooDeep;
    }
    EXPECT_EQ(tooDeep, 1);
    // An empty scope is enough, since the chain holds no names; the "?" comes from the depth
    // fault.
    EXPECT_EQ(vek::inferExpressionType(chain, Scope{}, vek::library::libraryRules()), "?");
}

// expressionType gives x + 1.0 the type int64 along with a mismatch; here that finding is enough
// to turn the answer into "?". A caller gets a type or "?", but not the reason. The scope passed
// in decides which names exist: x is known here and y isn't, the reverse of the standard scope.
TEST(ExpressionTyping, InferReturnsTypeOnlyWithoutErrors)
{
    const Scope scope = {{"x", scopeEntry("int64")}, {"t", scopeEntry("database", true, {{"age", "int64"}})}};
    const J call = object({{"kind", str("fn.call")}, {"id", str("K")}, {"name", str("f")}, {"args", array({})}});
    const std::vector<std::pair<J, std::string>> cases = {
        {parse("x + 1"), "int64"},
        {parse("x + 1.0"), "?"},
        {parse("t[0][\"age\"]"), "int64"},
        {parse("y"), "?"},
        {call, "?"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vek::inferExpressionType(c.first, scope, vek::library::libraryRules()), c.second);
}

}  // namespace
