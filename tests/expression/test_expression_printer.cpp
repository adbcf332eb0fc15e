/*
 * Checks the expression printer in two ways: tables compare printed text with exact strings, and a
 * corpus is printed, parsed again and compared by tree dump. Source text enters through
 * vek::parseTypedExpression, while shapes that the parser does not make come from JSON text or are
 * built node by node. The exact tables pin spacing, spelling and parentheses, which the round trip
 * cannot see because it compares trees. The round trip in turn shows that the printed parentheses
 * keep the grouping, up to the tallest trees that the parser accepts.
 */
#include "expression/expression_printer.h"

#include "expression/expression_parser.h"
#include "expression/tree_dump.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

#include <string>
#include <utility>
#include <vector>

namespace {

// expectedType can change the tree and so the output: fill(2, 3, 0.0) with matrix64 prints as
// matrixfill(2, 3, 0.0), while fill(8, 0) with int64[] stays fill(8, 0).
struct TextCase {
    const char* text;
    const char* expectedType;
};

struct PrintCase {
    TextCase source;
    const char* printed;
};

// Both strings are read as UTF-8, which the row with é€ relies on. Nothing here catches a parser
// exception, so a row that does not parse ends the whole test and not just its own check.
QString printParsed(const TextCase& c)
{
    return vek::expressionText(vek::parseTypedExpression(QString::fromUtf8(c.text), QString::fromUtf8(c.expectedType)));
}

// A node from JSON text, for shapes that the parser never makes.
vek::J node(const char* json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray(json), &error);
    // Bad JSON leaves an empty object, and node({}) prints as empty text, which some rows expect.
    // Without this check a typo in such a row would pass unnoticed.
    EXPECT_EQ(error.error, QJsonParseError::NoError) << json;
    return vek::readJson(document.object());
}

TEST(ExpressionPrinter, PrintsParsedTrees)
{
    // Binary nodes print in parentheses and prefix operators wrap their operand, so the text shows
    // how the parser grouped: "NOT x = y" gives "(NOT (x) = y)", as NOT binds tighter than "=".
    // Several spellings share one output, such as m.rows and rows(m), or !x and NOT x. Number text
    // is kept (007, 1e5), except that "2." gains a digit.
    const std::vector<PrintCase> cases = {
        {{"1 + 2 * 3", ""}, "(1 + (2 * 3))"},
        {{"a AND b OR c", ""}, "((a AND b) OR c)"},
        {{"a XOR b = c", ""}, "(a XOR (b = c))"},
        {{"x <= 3", ""}, "(x <= 3)"},
        {{"a != b", ""}, "(a != b)"},
        {{"a<b - c>d", ""}, "((a < (b - c)) > d)"},
        {{"a div b % c / d", ""}, "(((a div b) % c) / d)"},
        {{"-x", ""}, "-(x)"},
        {{"NOT x", ""}, "NOT (x)"},
        {{"!x", ""}, "NOT (x)"},
        {{"- -5", ""}, "-(-(5))"},
        {{"NOT x = y", ""}, "(NOT (x) = y)"},
        {{"-x.size", ""}, "-(x.size)"},
        {{"2.", ""}, "2.0"},
        {{"1e5", ""}, "1e5"},
        {{"007", ""}, "007"},
        {{"false", ""}, "false"},
        {{R"("a\n")", ""}, R"("a\n")"},
        {{R"("q\"b\\ \t\r")", ""}, R"("q\"b\\ \t\r")"},
        {{"\"é€\"", ""}, "\"é€\""},
        {{R"(none("int64"))", ""}, R"(none("int64"))"},
        {{"some(x)", ""}, "some(x)"},
        {{"x.present", ""}, "x.present"},
        {{"x.value", ""}, "x.value"},
        {{"m[1, 2]", ""}, "m[1, 2]"},
        {{R"(t[1]["name"])", ""}, R"(t[1]["name"])"},
        {{"t[i].parent", ""}, "t[i].parent"},
        {{"tree_value(t, i)", ""}, "t[i].value"},
        {{"tree(x)", ""}, "tree(x)"},
        {{R"(file("a.txt"))", ""}, R"(file("a.txt"))"},
        {{"array64(m)", ""}, "array64(m)"},
        {{"float64(n)", ""}, "float64(n)"},
        {{"matrixfill(2, 3, 0.0)", ""}, "matrixfill(2, 3, 0.0)"},
        {{"format()", ""}, "format()"},
        {{R"(db_find(t,"a",1))", ""}, R"(db_find(t, "a", 1))"},
        {{"rows(m)", ""}, "rows(m)"},
        {{"m.rows", ""}, "rows(m)"},
        {{"m.cols", ""}, "cols(m)"},
        {{"size(x)", ""}, "x.size"},
        {{"fill(8, 0)", "int64[]"}, "fill(8, 0)"},
        {{"fill(2, 3, 0.0)", "matrix64"}, "matrixfill(2, 3, 0.0)"},
        {{"[1,2,3]", "int64[]"}, "[1, 2, 3]"},
        {{"[]", "int64[]"}, "[]"},
        {{R"([["a"], []])", "string[][]"}, R"([["a"], []])"},
        {{R"(["a", b])", "list<string>"}, R"(["a", b])"},
        // A negated or inverted base keeps its parentheses under a postfix form.
        {{"(-x).size", ""}, "(-(x)).size"},
        {{"(NOT x)[1]", ""}, "(NOT (x))[1]"},
        {{"(-m)[1, 2]", ""}, "(-(m))[1, 2]"},
        {{R"((-t)[1]["c"])", ""}, R"((-(t))[1]["c"])"},
        {{"(-t)[i].value", ""}, "(-(t))[i].value"},
        {{"(NOT x).present", ""}, "(NOT (x)).present"},
        {{"(-x).value", ""}, "(-(x)).value"},
    };
    // All rows fail at this same line, so the source text is added to tell them apart. EXPECT lets
    // the remaining rows run after a mismatch.
    for (const PrintCase& c : cases) EXPECT_EQ(printParsed(c.source).toStdString(), c.printed) << c.source.text;
}

TEST(ExpressionPrinter, PrintsStoredNodesAsTheyAre)
{
    // Incomplete or unknown nodes must print something without failing: a missing right operand
    // leaves a gap, "(a + )", and an unknown operator is copied as it is. A float64 literal stored
    // as 5 prints as "5.0", so the text still shows a float.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {R"({"kind": "literal", "type": "float64", "value": 5})", "5.0"},
        {R"({"kind": "literal", "type": "int64", "value": "-3"})", "-3"},
        {R"({"kind": "literal", "type": "string", "value": true})", "true"},
        {R"({"kind": "literal", "type": "string", "value": "a\fb\b\u0001"})", R"("a\fb\b\u0001")"},
        {R"({"kind": "fn.call", "name": "f", "args": []})", ""},
        {R"({})", ""},
        {R"({"kind": "binary", "op": "+", "left": {"kind": "var", "name": "a"}})", "(a + )"},
        {R"({"kind": "binary", "op": "logic.odd", "left": {"kind": "var", "name": "a"},
             "right": {"kind": "var", "name": "b"}})",
         "(a logic.odd b)"},
        {R"({"kind": "cast", "type": "float64[][]", "expr": {"kind": "var", "name": "x"}})", "array64(x)"},
        {R"({"kind": "text_trim_ascii"})", "text_trim_ascii()"},
        // No surface text reads back as these shapes; they print plainly.
        {R"({"kind": "size", "expr": {"kind": "literal", "type": "int64", "value": "5"}})", "5.size"},
        {R"({"kind": "index", "index": {"kind": "literal", "type": "string", "value": "s"},
             "base": {"kind": "index", "base": {"kind": "var", "name": "a"}, "index": {"kind": "var", "name": "i"}}})",
         R"(a[i]["s"])"},
        {R"({"kind": "optional.value",
             "expr": {"kind": "index", "base": {"kind": "var", "name": "a"}, "index": {"kind": "var", "name": "i"}}})",
         "a[i].value"},
        // The none type is escaped like a string, so its quote cannot end the literal.
        {R"({"kind": "optional.none", "type": "a\") + (\""})", R"(none("a\") + (\""))"},
    };
    for (const auto& c : cases) EXPECT_EQ(vek::expressionText(node(c.first)).toStdString(), c.second) << c.first;
}

TEST(ExpressionPrinter, ListTextPrintsEveryItemOfAnArrayOnly)
{
    const vek::J call = vek::parseTypedExpression("format(a, 1 + 2, \"s\")", "");
    // Each item is printed as a whole expression, so the sum keeps its outer parentheses.
    EXPECT_EQ(vek::expressionListText(call.member("args")), QStringList({"a", "(1 + 2)", "\"s\""}));
    EXPECT_TRUE(vek::expressionListText(vek::J::fromStdString("a")).isEmpty());
    // The call is an object that holds an args array, yet it gives an empty list: the function
    // does not look for args itself, so callers must pass the array.
    EXPECT_TRUE(vek::expressionListText(call).isEmpty());
}

std::string repeat(const std::string& piece, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i) text += piece;
    return text;
}

// count negations of x, each under a ".size": a tree of 2 * count + 1 nodes.
std::string nestedNegations(int count)
{
    // The text grows outwards: count 2 goes from "x" to "(-x).size" to "(-(-x).size).size", which
    // is 5 nodes. The parentheses are needed because ".size" binds tighter than "-", so "-x.size"
    // would negate the size instead.
    std::string text = "x";
    for (int i = 0; i < count; ++i) text = "(-" + text + ").size";
    return text;
}

TEST(ExpressionPrinter, ParsedTreesReadBackWithTheSameShape)
{
    // The strings are std::string because the tall rows are built at run time. 127 operators over
    // one leaf make a tree 128 nodes high; nestedNegations(63) has 2 * 63 + 1 = 127 nodes in a
    // chain, and 64 would make 129.
    const std::vector<std::pair<std::string, const char*>> corpus = {
        {"a + b * c - d / e div f % g", ""},
        {"NOT a = b AND c <= d OR e XOR f != g", ""},
        {"-(a + b) * -c", ""},
        {"x >= 0 AND x < 10 AND x > -1", ""},
        {R"(format("%s: %d", name, n) + text_csv(row))", ""},
        {R"(none("string"))", ""},
        {R"(none("a\"b"))", ""},
        {R"(some(db_int(t, 0, "age")).value)", ""},
        {R"(t[1]["name"] + t[2]["name"])", ""},
        {"tree_parent(t, i) + tree_value(t, i)", ""},
        {"m[i + 1, j] * rows(m) + m.cols + size(a)", ""},
        {"array64(matrixfill(2, 3, 1.5e3)) = int64(float64(x))", ""},
        {"tree(file(\"a\")).present", ""},
        {R"("tab\there \"quoted\" back\\slash" + "é")", ""},
        {"(-x).size + (NOT y)[1] + (-m)[1, 2] + (-t)[i][\"c\"]", ""},
        {"(-t)[i].value + (NOT t)[i].parent + (-o).present", ""},
        {"[1, 2, 3]", "int64[]"},
        {"[[1], fill(2, 0), []]", "int64[][]"},
        {"fill(n, m, 0.5)", "float64[][]"},
        {"fill(2, 3, 0.0)", "matrix64"},
        {R"(["a,b", "c]", s])", "list<string>"},
        // The tallest trees the parser accepts print to text that it still accepts.
        {repeat("-", 127) + "x", ""},
        {repeat("NOT ", 127) + "x", ""},
        {"1" + repeat(" + 1", 127), ""},
        {"x" + repeat(".size", 127), ""},
        {nestedNegations(63), ""},
    };
    for (const auto& c : corpus) {
        const QString type = QString::fromUtf8(c.second);
        // The same expected type goes into this parse and the one that reads the text back; with
        // different types the trees could differ though the printer did nothing wrong.
        const vek::J tree = vek::parseTypedExpression(QString::fromStdString(c.first), type);
        const QString printed = vek::expressionText(tree);
        // parseOutcome turns a parser error into "error: ..." text, so printed text that no longer
        // parses shows up as a mismatch with its message. The dump leaves out id values, so the
        // two parses need not assign equal ids. Cutting at 60 characters keeps failures readable,
        // as the NOT row alone is 509 long.
        EXPECT_EQ(vek_test::parseOutcome(printed, type), vek_test::dump(tree)) << c.first.substr(0, 60);
    }
}

TEST(ExpressionPrinter, PrintsDeepHandBuiltTrees)
{
    // Far taller than the parser accepts, so this tree is built by hand and its text is compared
    // directly instead of being read back.
    const int depth = 5000;
    vek::J tree = vek::newNode("var");
    tree.memberRef("name") = vek::J::fromStdString("x");
    for (int i = 0; i < depth; ++i) {
        vek::J negation = vek::newNode("neg");
        // The chain grows from the leaf outwards: the tree so far moves under the new node, then
        // that node becomes the tree. The moved-from variable must be assigned again before the
        // next round uses it.
        negation.memberRef("expr") = std::move(tree);
        tree = std::move(negation);
    }
    // At depth 2 this would be "-(-(x))"; at 5000 it is 15001 characters, with one closing
    // parenthesis for each level.
    EXPECT_EQ(vek::expressionText(tree).toStdString(), repeat("-(", depth) + "x" + repeat(")", depth));
}

}  // namespace
