/*
 * Expressions are parsed from text, evaluated on a runtime held by the harness, and compared as
 * "type:value" strings or as an error message plus the node it names. Most tests are tables run
 * through expectResults and expectErrors; the rest call the runtime directly to check operation
 * counts, references, shared storage and matrix writes. A harness keeps its variables and its
 * runtime for a whole test, so later checks see what earlier stores did. The limits are shared
 * more widely still, through runtimeLimits(). The last test ties the numeric kind codes to the
 * rows of the kind table.
 */
#include "evaluation_harness.h"

#include "runtime/kind_codes.h"
#include "values/numeric_buffer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vek;
using namespace vek_test;

namespace {

struct ResultCase {
    const char* text;
    // The type is part of the expected text, so "17 / 5" has to give a float64 and not merely the
    // right number.
    const char* expected;
};

struct ErrorCase {
    const char* text;
    const char* message;
    // Steps are separated by slashes, with numbers selecting list items: "args/1/expr" is the
    // "expr" of the second argument. An empty path is the root of the expression.
    const char* location;  // member path of the node the error names
};

void expectResults(EvaluationHarness& harness, const std::vector<ResultCase>& cases)
{
    for (const ResultCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(shown(harness.evaluate(c.text)), c.expected);
    }
}

void expectErrors(EvaluationHarness& harness, const std::vector<ErrorCase>& cases, const std::string& expectedType = {})
{
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.text);
        // Parsed outside failureOf, so that a parse error is not taken for the expected evaluation
        // error. The same tree is needed afterwards to turn the path into a node id.
        const J& tree = harness.parse(c.text, expectedType);
        const Failure failure = failureOf([&] { harness.evaluateTree(tree); });
        EXPECT_EQ(failure.message, c.message);
        // Errors carry a node id, not a path, so the path is followed in the tree and the ids are
        // compared.
        EXPECT_EQ(failure.location, nodeAt(tree, c.location).member("id").text);
    }
}

TEST(ExpressionEvaluation, OperatorsCastsAndFunctions)
{
    EvaluationHarness harness;
    // Integer division truncates toward zero, and the remainder fits it: -3 * 5 + -2 = -17. The
    // cast to int64 drops the fraction in the same direction, 2.9 to 2 and -2.9 to -2. bit_shr
    // fills with zeros, so -1 shifted by 60 leaves the top four bits, 15. On 12 (1100) and 10
    // (1010), and gives 1000, or 1110 and xor 0110. byte_ascii shows the control codes 10 and 127
    // as a dot.
    expectResults(harness, {
        {"17 div 5", "int64:3"},
        {"-17 div 5", "int64:-3"},
        {"-17 % 5", "int64:-2"},
        {"17 / 5", "float64:3.4"},
        {"7.5 - 10", "float64:-2.5"},
        {"-(2.5)", "float64:-2.5"},
        {"\"ab\" + \"cd\"", "string:abcd"},
        {"int64(2.9)", "int64:2"},
        {"int64(-2.9)", "int64:-2"},
        {"int64(-9223372036854775808.0)", "int64:-9223372036854775808"},
        {"float64(3)", "float64:3"},
        {"bit_shl(1, 63)", "int64:-9223372036854775808"},
        {"bit_shr(-1, 60)", "int64:15"},
        {"bit_and(12, 10)", "int64:8"},
        {"bit_or(12, 10)", "int64:14"},
        {"bit_xor(12, 10)", "int64:6"},
        {"bit_not(0)", "int64:-1"},
        {"byte_ascii(65)", "string:A"},
        {"byte_ascii(126)", "string:~"},
        {"byte_ascii(127)", "string:."},
        {"byte_ascii(10)", "string:."},
        {"some(5).value", "int64:5"},
        {"some(5).present", "bool:true"},
        {"none(\"int64\").present", "bool:false"},
        {"\"abc\".size", "int64:3"},
        {"file(\"data.txt\")", "file:data.txt"},
    });
}

TEST(ExpressionEvaluation, ComparisonsFollowTheLeftOperandsType)
{
    EvaluationHarness harness;
    // Text is ordered by its characters and not by its length: "b" is greater than "abc", while a
    // prefix such as "ab" sorts before "abc". Numbers compare by value, as 2 < 10 shows, since a
    // comparison as text would put "10" first. For bool, false is less than true.
    expectResults(harness, {
        {"\"abc\" < \"abd\"", "bool:true"},
        {"\"ab\" < \"abc\"", "bool:true"},
        {"\"b\" > \"abc\"", "bool:true"},
        {"2 < 10", "bool:true"},
        {"2 <= 2", "bool:true"},
        {"2.5 >= 3.0", "bool:false"},
        {"1.5 = 1.5", "bool:true"},
        {"3 != 3", "bool:false"},
        {"true > false", "bool:true"},
        {"false = false", "bool:true"},
    });
}

TEST(ExpressionEvaluation, LogicShortCircuitsOnlyAndAndOr)
{
    EvaluationHarness harness;
    // The division by zero is a probe: it would throw if the right operand were evaluated, so a
    // plain bool result proves that it was skipped.
    expectResults(harness, {
        {"false AND (1 div 0 = 1)", "bool:false"},
        {"true OR (1 div 0 = 1)", "bool:true"},
        {"true AND false", "bool:false"},
        {"false OR true", "bool:true"},
        {"true XOR true", "bool:false"},
        {"NOT true", "bool:false"},
    });
    // XOR needs both operands, so the probe does fail here. "right" is the comparison and
    // "right/left" the division inside it.
    expectErrors(harness, {{"false XOR (1 div 0 = 1)", "Division by zero", "right/left"}});
}

TEST(ExpressionEvaluation, ErrorsNameTheLastCountedNode)
{
    EvaluationHarness harness;
    // A failing binary operator names itself, hence the empty paths. The other kinds name the
    // operand visited last: for bit_shr(1, -1) that is the literal 1 below the minus sign,
    // "args/1/expr". 3037000500 squared is 9223372037000250000, just above the int64 maximum of
    // 9223372036854775807. The lowest int64 is refused for % -1 as well as for div -1. The literal
    // 9223372036854775807.0 rounds to 2^63 as a double, one past the range, whereas -2^63 converts
    // exactly.
    expectErrors(harness, {
        {"9223372036854775807 + 1", "Integer overflow", ""},
        {"bit_shl(1, 63) - 1", "Integer overflow", ""},
        {"3037000500 * 3037000500", "Integer overflow", ""},
        {"bit_shl(1, 63) div -1", "Integer overflow", ""},
        {"bit_shl(1, 63) % -1", "Integer overflow", ""},
        {"-bit_shl(1, 63)", "Integer overflow", "expr/args/1"},
        {"5 div 0", "Division by zero", ""},
        {"5 % 0", "Division by zero", ""},
        {"5 / 0", "Division by zero", ""},
        {"5.0 / -0.0", "Division by zero", ""},
        {"1.0e308 * 10.0", "Non-finite floating point result", ""},
        {"int64(9.3e18)", "Cast out of range", "expr"},
        {"int64(9223372036854775807.0)", "Cast out of range", "expr"},
        {"bit_shl(1, 64)", "Shift count outside 0..63", "args/1"},
        {"bit_shr(1, -1)", "Shift count outside 0..63", "args/1/expr"},
        {"byte_ascii(256)", "Byte outside 0..255", "args/0"},
        {"byte_ascii(-1)", "Byte outside 0..255", "args/0/expr"},
        {"none(\"int64\").value", "Optional value absent", "expr"},
        {"file(\"../x\")", "Invalid file name", "value"},
        {"missing + 1", "Unknown variable", "left"},
    });
}

TEST(ExpressionEvaluation, IndexingChecksBoundsAfterTheIndex)
{
    EvaluationHarness harness({"a", "m"});
    harness.declare("a", int64Array({10, 20, 30}));
    Value rows;
    // The type is set by hand because the outer value is assembled from two finished rows.
    rows.type = "int64[][]";
    rows.setElements({int64Array({1, 2}), int64Array({3, 4})});
    harness.declare("m", rows);
    expectResults(harness, {
        {"a[0]", "int64:10"},
        {"a[2]", "int64:30"},
        {"a.size", "int64:3"},
        {"m[1][0]", "int64:3"},
        {"m[1].size", "int64:2"},
    });
    // The paths show the order of work. a[-1] names the literal inside the negated index, so the
    // index was evaluated before the bounds check. m[2][0] fails at "base/index", the inner
    // access, before the outer index is reached.
    expectErrors(harness, {
        {"a[-1]", "Array index out of bounds", "index/expr"},
        {"a[a.size]", "Array index out of bounds", "index/expr"},
        {"m[1][2]", "Array index out of bounds", "index"},
        {"m[2][0]", "Array index out of bounds", "base/index"},
        {"b[0]", "Unknown variable", "base"},
    });
    // Reading the variable without an index returns the nested array with its type and both levels
    // intact.
    const Value whole = harness.evaluate("m");
    EXPECT_EQ(whole.type, "int64[][]");
    EXPECT_EQ(shown(whole.elements()[1].elements()[1]), "int64:4");
}

// Each evaluated node counts once and each resolved one once more: a variable read costs two.
TEST(ExpressionEvaluation, CountsOneOperationPerNodeAndResolution)
{
    EvaluationHarness harness({"x", "a"});
    harness.declare("x", makeInt64Value(4));
    harness.declare("a", int64Array({1, 2}));
    // Worked through: x + 1 costs one for the sum, two for x and one for the literal, 4 in all.
    // false AND x = 1 costs 2, because the right side is never visited. fill(2, 3, 0) has just
    // four expression nodes, so its 13 includes a charge for the values it builds.
    const struct {
        const char* text;
        const char* expectedType;
        std::uint64_t operations;
    } cases[] = {
        {"x", "", 2},
        {"x + 1", "", 4},
        {"a[1]", "", 4},
        {"false AND x = 1", "", 2},
        {"fill(2, 3, 0)", "int64[][]", 13},
        {"[1, 2]", "int64[]", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The counter keeps running across the cases, so only the difference belongs to the
        // current one.
        const std::uint64_t before = harness.runtime.operations;
        harness.evaluate(c.text, c.expectedType);
        EXPECT_EQ(harness.runtime.operations - before, c.operations);
    }
}

TEST(ExpressionEvaluation, FillAndCollectionsRespectTheLimits)
{
    EvaluationHarness harness;
    const LimitsOverride restore;
    // A 3 by 4 fill takes one outer array, three rows and twelve elements, 1 + 3 + 12 = 16 nodes,
    // so this limit is just enough.
    runtimeLimits().containerNodes = 16;
    const Value filled = harness.evaluate("fill(3, 4, 7)", "int64[][]");
    ASSERT_EQ(filled.elementCount(), 3u);
    EXPECT_EQ(filled.elements()[2].type, "int64[]");
    EXPECT_EQ(shown(filled.elements()[2].elements()[3]), "int64:7");
    // A zero dimension is allowed and gives an empty array, unlike the negative one below.
    EXPECT_EQ(harness.evaluate("fill(0, 5, 1)", "int64[][]").elementCount(), 0u);

    // One node less than the 16 needed. The error names the last dimension, so the refusal comes
    // before the fill value is evaluated.
    runtimeLimits().containerNodes = 15;
    expectErrors(harness, {{"fill(3, 4, 7)", "Array allocation limit exceeded", "dims/1"}}, "int64[][]");
    expectErrors(harness, {{"fill(-1, 7)", "Array allocation limit exceeded", "dims/0/expr"}}, "int64[]");

    // The list itself and its items all count, so the second item brings the total to 3 and fails
    // at "items/1"; the third is not reached.
    runtimeLimits().containerNodes = 2;
    expectErrors(harness, {{"[1, 2, 3]", "Container limit exceeded", "items/1"}}, "int64[]");

    // Raised again so that the text limit alone can fail in the next cases.
    runtimeLimits().containerNodes = 100;
    runtimeLimits().textBytes = 5;
    // A fill is charged for each copy of its text: two times "abc" is 6 bytes against a limit of
    // 5, though one copy would fit.
    expectErrors(harness, {{"fill(2, \"abc\")", "Array string allocation limit exceeded", "value"}}, "string[]");
    expectErrors(harness, {{"\"abc\" + \"def\"", "String limit exceeded", ""}});
    // Exactly 6 bytes pass in both cases, so the limit is inclusive.
    runtimeLimits().textBytes = 6;
    EXPECT_EQ(harness.evaluate("fill(2, \"abc\")", "string[]").elementCount(), 2u);
    EXPECT_EQ(shown(harness.evaluate("\"abc\" + \"def\"")), "string:abcdef");
}

TEST(ExpressionEvaluation, DatabaseFieldsCheckColumnRowAndType)
{
    EvaluationHarness harness({"db"});
    Value schema;
    // The first element of a database is its schema, a flat run of name and type pairs; the data
    // rows follow in the same column order.
    schema.setElements({stringValue("name"), stringValue("string"), stringValue("age"), stringValue("int64")});
    Value ann;
    ann.setElements({stringValue("ann"), makeInt64Value(30)});
    Value bob;
    bob.setElements({stringValue("bob"), makeInt64Value(40)});
    Value database;
    database.type = "database";
    // With the schema at element 0, db[0] is ann and db[1] is bob, and db.size gives 2 for three
    // elements.
    database.setElements({schema, ann, bob});
    harness.declare("db", database);

    const struct {
        const char* text;
        // The type the access expects of its column. When it differs from the type in the schema,
        // as in the last case, the read fails instead of returning a value of another type.
        const char* columnType;
        const char* expected;  // a result, or the message of the error
    } cases[] = {
        {"db[1][\"age\"]", "int64", "int64:40"},
        {"db[0][\"name\"]", "string", "string:ann"},
        {"db[2][\"age\"]", "int64", "Invalid database row"},
        {"db[-1][\"age\"]", "int64", "Invalid database row"},
        {"db[0][\"height\"]", "int64", "Unknown database column: height"},
        {"db[0][\"age\"]", "string", "Database schema changed: field type mismatch"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const J& tree = harness.parse(c.text);
        // Expected column types are looked up by the id of the access node, so the entry has to be
        // in place before this tree is evaluated.
        harness.runtime.fieldColumnTypes[tree.member("id").text] = c.columnType;
        std::string outcome;
        try {
            outcome = shown(harness.evaluateTree(tree));
        } catch (const RuntimeError& error) {
            outcome = error.what();
        }
        EXPECT_EQ(outcome, c.expected);
    }
    EXPECT_EQ(shown(harness.evaluate("db.size")), "int64:2");
}

TEST(ExpressionEvaluation, MatrixReadsShapesAndElements)
{
    EvaluationHarness harness({"m", "n"});
    Value matrix = makeMatrix64(2, 3, 0.0);
    // Elements lie row by row: row 1, column 2 of three columns is 1 * 3 + 2 = 5, the last of the
    // six. The size of a matrix is its number of rows, so m.size is 2 and not 6.
    matrix.mutableBuffer().data[5] = 6.5;
    harness.declare("m", matrix);
    harness.declare("n", makeInt64Value(1));
    expectResults(harness, {
        {"m[1, 2]", "float64:6.5"},
        {"m.rows", "int64:2"},
        {"m.cols", "int64:3"},
        {"m.size", "int64:2"},
        {"matrixfill(2, 2, 1.5)[1, 1]", "float64:1.5"},
    });
    // m[2, 0] has a bad row, yet the error names "col": both indices are evaluated before either
    // is checked. Likewise matrixfill evaluates its fill value before it refuses the zero
    // dimension.
    expectErrors(harness, {
        {"m[2, 0]", "Matrix index out of bounds", "col"},
        {"n.rows", "Invalid matrix64 payload", "expr"},
        {"matrixfill(0, 2, 1.5)", "matrix64 invalid dimensions", "value"},
    });
}

TEST(ExpressionEvaluation, UnknownKindIsUnsupported)
{
    // The tree outlives the run, which keeps the error location until it ends.
    const J node = newNode(QStringLiteral("bogus"));
    EvaluationHarness harness;
    const Failure failure = failureOf([&] { harness.evaluateTree(node); });
    EXPECT_EQ(failure.message, "Unsupported expression: bogus");
    EXPECT_EQ(failure.location, node.member("id").text);
}

TEST(References, StoresDetachOnlyTheWrittenVariable)
{
    EvaluationHarness harness({"a", "b", "r"});
    harness.declare("a", int64Array({1, 2, 3}));
    // b receives the value read from a, so a store that changed shared elements in place would
    // show up in b as well.
    harness.declare("b", harness.evaluate("a"));
    // The last argument makes r read-only, which the failing store below depends on.
    harness.declare("r", makeInt64Value(1), false);

    harness.runtime.storeThroughReference(harness.resolve(harness.parse("a[1]")), makeInt64Value(9));
    EXPECT_EQ(shown(harness.evaluate("a[1]")), "int64:9");
    EXPECT_EQ(shown(harness.evaluate("b[1]")), "int64:2");

    const Failure readOnly = failureOf([&] {
        harness.runtime.storeThroughReference(harness.resolve(harness.parse("r")), makeInt64Value(2));
    });
    EXPECT_EQ(readOnly.message, "Read-only reference");
    // Only something that names a place can be resolved; a computed sum has none.
    EXPECT_EQ(failureOf([&] { harness.resolve(harness.parse("1 + 2")); }).message, "Invalid lvalue");
}

TEST(References, ShrunkArrayInvalidatesAnElementReference)
{
    EvaluationHarness harness({"a"});
    harness.declare("a", int64Array({1, 2, 3, 4, 5, 6}));
    // Taken while index 5 still exists. The reference outlives the array it was made for, so its
    // index has to be checked again at each use.
    const ValueReference element = harness.resolve(harness.parse("a[5]"));
    // Replaces the whole array with a single element, which leaves index 5 far outside.
    harness.runtime.storeThroughReference(harness.resolve(harness.parse("a")), int64Array({1}));
    const char* message = "Array index out of bounds (or invalidated reference)";
    EXPECT_EQ(failureOf([&] { harness.runtime.storeThroughReference(element, makeInt64Value(0)); }).message, message);
    Value scratch;
    EXPECT_EQ(failureOf([&] { harness.runtime.readElement(element, scratch); }).message, message);
    // The refused store has neither grown the array nor changed its length.
    EXPECT_EQ(shown(harness.evaluate("a.size")), "int64:1");
}

// A read must neither copy nor detach: with a second holder of the elements,
// any detach would give the variable a new vector (and make the loop quadratic).
TEST(References, ReadingAMillionElementsInALoopSharesTheStorage)
{
    EvaluationHarness harness({"a", "b", "i"});
    constexpr std::int64_t count = 1000000;
    std::vector<std::int64_t> numbers(count);
    // The values cycle through 0 to 6, which add up to 21. One million is 142857 full cycles plus
    // one element, 999999 % 7 = 0, so the sum is 142857 * 21 = 2999997.
    for (std::int64_t k = 0; k < count; ++k) numbers[k] = k % 7;
    harness.declare("a", int64Array(numbers));
    harness.declare("b", harness.evaluate("a"));
    harness.declare("i", makeInt64Value(0));
    const ValueReference a = harness.resolve(harness.parse("a"));
    const ValueReference i = harness.resolve(harness.parse("i"));
    Value scratch;
    // The address of the elements before the loop; comparing it afterwards reveals any copy that
    // was swapped in.
    const std::int64_t* storage = harness.runtime.readElement(a, scratch).int64Elements().data;
    ASSERT_NE(storage, nullptr);

    const J& read = harness.parse("a[i]");
    std::int64_t sum = 0;
    for (std::int64_t k = 0; k < count; ++k) {
        // The same tree is evaluated on every pass, and this store to i is what moves it to the
        // next element.
        harness.runtime.storeThroughReference(i, makeInt64Value(k));
        sum += harness.evaluateTree(read).intValue();
    }
    EXPECT_EQ(sum, 2999997);
    EXPECT_EQ(harness.runtime.readElement(a, scratch).int64Elements().data, storage);
    // b must still point to the very same elements, so neither holder was given a vector of its
    // own.
    EXPECT_EQ(harness.evaluate("b").int64Elements().data, storage);
}

TEST(MatrixOperations, ElementOffsetsOfATwoByThreeMatrix)
{
    EvaluationHarness harness;
    const Value matrix = makeMatrix64(2, 3, 0.0);
    EXPECT_EQ(harness.runtime.matrixElementOffset(matrix, 1, 2), 5u);
    EXPECT_EQ(harness.runtime.matrixElementOffset(matrix, 0, 0), 0u);
    // {0, 3} shows why each index needs its own check: 0 * 3 + 3 = 3 lies inside the buffer but is
    // the first element of the next row.
    for (const auto& place : std::vector<std::pair<std::int64_t, std::int64_t>>{{2, 0}, {0, 3}, {-1, 0}}) {
        EXPECT_EQ(failureOf([&] { harness.runtime.matrixElementOffset(matrix, place.first, place.second); }).message,
                  "Matrix index out of bounds");
    }
    EXPECT_EQ(failureOf([&] { harness.runtime.matrixElementOffset(makeInt64Value(1), 0, 0); }).message,
              "Invalid matrix64 payload");
}

TEST(MatrixOperations, AssignmentCopiesASharedBufferAndChecksInOrder)
{
    EvaluationHarness harness({"a", "b", "c"});
    harness.declare("a", makeMatrix64(2, 2, 1.0));
    // All three variables start from one matrix value, and c is declared read-only.
    harness.declare("b", harness.evaluate("a"));
    harness.declare("c", harness.evaluate("a"), false);
    const auto assign = [&](const std::string& target, const std::string& value) {
        harness.runtime.assignMatrixElement(harness.compiled(harness.parse(target)), harness.compiled(harness.parse(value)));
    };

    assign("b[0, 1]", "7.5");
    EXPECT_EQ(shown(harness.evaluate("b[0, 1]")), "float64:7.5");
    // The write to b gave it a buffer of its own, so a still reads the original 1.
    EXPECT_EQ(shown(harness.evaluate("a[0, 1]")), "float64:1");

    EXPECT_EQ(failureOf([&] { assign("b[1, 1]", "7"); }).message, "Invalid matrix element value");
    // Both the row and the value are wrong here. The bounds message shows that the position is
    // checked before the type of the value, which has to be float64: an int64 7 is not converted.
    EXPECT_EQ(failureOf([&] { assign("b[5, 0]", "7"); }).message, "Matrix index out of bounds");
    EXPECT_EQ(failureOf([&] { assign("c[0, 0]", "2.0"); }).message, "Read-only matrix");
    // The refused assignments above left the element as it was.
    EXPECT_EQ(shown(harness.evaluate("b[1, 1]")), "float64:1");
}

// The interpreter's switch codes must name the same kinds as the kind table.
TEST(KindCodes, MatchTheKindTable)
{
    // Each code is used as an index into this table, so inserting, removing or moving a row
    // without the matching change to the codes makes a pair below disagree.
    const std::vector<KindEntry>& table = kindTable();
    const struct {
        KindCode code;
        const char* name;
    } cases[] = {
        {KindCode::Multiply, "*"},
        {KindCode::Add, "+"},
        {KindCode::Subtract, "-"},
        {KindCode::Divide, "/"},
        {KindCode::LessEqual, "<="},
        {KindCode::GreaterEqual, ">="},
        {KindCode::Array, "array"},
        {KindCode::Binary, "binary"},
        {KindCode::Cast, "cast"},
        {KindCode::DbField, "db_field"},
        {KindCode::IntegerDivide, "div"},
        {KindCode::File, "file"},
        {KindCode::Fill, "fill"},
        {KindCode::Format, "format"},
        {KindCode::Index, "index"},
        {KindCode::List, "list"},
        {KindCode::Literal, "literal"},
        {KindCode::LogicAnd, "logic.and"},
        {KindCode::LogicEq, "logic.eq"},
        {KindCode::LogicGt, "logic.gt"},
        {KindCode::LogicLt, "logic.lt"},
        {KindCode::LogicNe, "logic.ne"},
        {KindCode::LogicNot, "logic.not"},
        {KindCode::LogicOr, "logic.or"},
        {KindCode::LogicXor, "logic.xor"},
        {KindCode::Neg, "neg"},
        {KindCode::OptionalNone, "optional.none"},
        {KindCode::OptionalPresent, "optional.present"},
        {KindCode::OptionalSome, "optional.some"},
        {KindCode::OptionalValue, "optional.value"},
        {KindCode::Size, "size"},
        {KindCode::Tree, "tree"},
        {KindCode::Var, "var"},
        {KindCode::TextLowerAscii, "text_lower_ascii"},
        {KindCode::TextCsv, "text_csv"},
        {KindCode::TextHtml, "text_html"},
        {KindCode::MathExp, "math_exp"},
        {KindCode::MathLog, "math_log"},
        {KindCode::TextTrimAscii, "text_trim_ascii"},
        {KindCode::TextSplit, "text_split"},
        {KindCode::CsvParse, "csv_parse"},
        {KindCode::TextParseInt, "text_parse_int"},
        {KindCode::BitAnd, "bit_and"},
        {KindCode::BitOr, "bit_or"},
        {KindCode::BitXor, "bit_xor"},
        {KindCode::BitNot, "bit_not"},
        {KindCode::BitShl, "bit_shl"},
        {KindCode::BitShr, "bit_shr"},
        {KindCode::ByteAscii, "byte_ascii"},
        {KindCode::NetConnected, "net.connected"},
    };
    for (const auto& c : cases) EXPECT_EQ(table.at(static_cast<std::size_t>(c.code)).name, c.name);
    // NetConnected has to stay the last code: a kind added after it in the table fails here even
    // though the pairs above still match.
    EXPECT_EQ(table.size(), static_cast<std::size_t>(KindCode::NetConnected) + 1);
}

}  // namespace
