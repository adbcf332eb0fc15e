/*
 * Feeds expression texts to the parser and compares the result with an expected string: a dump of
 * the tree, or the error with its byte position. Tables of cases go through expectOutcomes, which
 * calls parseOutcome with an expected type for the forms that depend on one. The id tests call
 * parseTypedExpression instead and walk the J nodes themselves. Further tests cover splitTopLevel,
 * which cuts a text at its outer commas, and the bounds on nesting.
 */
#include "expression/expression_parser.h"

#include "expression/tree_dump.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <set>
#include <string>
#include <vector>

namespace {

using vek_test::parseOutcome;

// In a dump a binary operation is written in parentheses, other nodes as their kind with named
// members in key order, strings in single quotes, and float literals with a leading #.
struct ParseCase {
    const char* text;
    const char* expected;  // dump of the tree, or "error: " and the message
};

// The checks are EXPECT, so one wrong row does not hide the rows after it. An empty expected type
// means that the context asks for no type.
void expectOutcomes(const std::vector<ParseCase>& cases, const char* expectedType = "")
{
    for (const ParseCase& c : cases) {
        EXPECT_EQ(parseOutcome(QString::fromUtf8(c.text), QString::fromUtf8(expectedType)), c.expected)
            << "text: " << c.text << ", expected type: " << expectedType;
    }
}

TEST(ExpressionParser, BinaryOperatorsBindByPrecedenceAndAssociateLeft)
{
    // A word operator counts only as a whole word in operator position: "aANDb" is one name, "17
    // divx" fails at the x-word, and in "AND + div" both words stand where an operand belongs and
    // are plain names. Equality is a single "=", so in "a == b" the second sign, at byte 3, stands
    // where an expression has to begin.
    expectOutcomes({
        {"1 + 2 * 3", "(1 + (2 * 3))"},
        {"a - b - c", "((a - b) - c)"},
        {"a / b * c div d % e", "((((a / b) * c) div d) % e)"},
        {"a OR b AND c", "(a logic.or (b logic.and c))"},
        {"a XOR b OR c", "((a logic.xor b) logic.or c)"},
        {"x >= 0 AND x < 10", "((x >= 0) logic.and (x logic.lt 10))"},
        {"a < b < c", "((a logic.lt b) logic.lt c)"},
        {"a<=b", "(a <= b)"},
        {"a!=b", "(a logic.ne b)"},
        {"a=b", "(a logic.eq b)"},
        {"a>b+1", "(a logic.gt (b + 1))"},
        {"a == b", "error: Expected expression at byte 3"},
        {"a => b", "error: Expected expression at byte 3"},
        {"17 div 5", "(17 div 5)"},
        {"17 divx", "error: Unexpected token at byte 3"},
        {"aANDb", "aANDb"},
        {"a AND b", "(a logic.and b)"},
        {"a and b", "error: Unexpected token at byte 2"},
        {"AND + div", "(AND + div)"},
        {"a +", "error: Expected expression at byte 3"},
    });
}

TEST(ExpressionParser, UnaryOperatorsBindTighterThanBinaryAndLooserThanPostfix)
{
    // "NOT a = b" negates only a, because the operator binds tighter than "=", while "-m.rows"
    // negates the row count, because the property binds tighter still. Unlike AND, a lone NOT is
    // not a name: it waits for its operand and fails at byte 3.
    expectOutcomes({
        {"NOT x", "logic.not(expr=x)"},
        {"!x", "logic.not(expr=x)"},
        {"NOTx", "NOTx"},
        {"!!x", "logic.not(expr=logic.not(expr=x))"},
        {"-5", "neg(expr=5)"},
        {"- -5", "neg(expr=neg(expr=5))"},
        {"NOT a = b", "(logic.not(expr=a) logic.eq b)"},
        {"-a * b", "(neg(expr=a) * b)"},
        {"-m.rows", "neg(expr=matrix.rows(expr=m))"},
        {"NOT", "error: Expected expression at byte 3"},
    });
}

TEST(ExpressionParser, NumberAndBoolLiteralsKeepTheirSpelling)
{
    // Numbers stay text, so leading zeros survive and a value too large for int64 is no parse
    // error. Only a bare point is completed: "1." becomes 1.0. An "e" right after the digits
    // always opens an exponent, so "2exp" complains about the exponent at byte 2, whereas "12abc"
    // is the number 12 followed by an unexpected token.
    expectOutcomes({
        {"007", "007"},
        {"99999999999999999999", "99999999999999999999"},
        {"1.", "#1.0"},
        {"1.e3", "#1.0e3"},
        {"1E5", "#1E5"},
        {"2.5e-3", "#2.5e-3"},
        {"true", "true"},
        {"false", "false"},
        {"trueish", "trueish"},
        {".5", "error: Expected expression at byte 0"},
        {"1e+", "error: Expected exponent at byte 3"},
        {"2exp", "error: Expected exponent at byte 2"},
        {"12abc", "error: Unexpected token at byte 2"},
    });
}

TEST(ExpressionParser, StringLiteralsDecodeFiveEscapesAndKeepOtherBytes)
{
    // A bad escape is reported after the character that follows the backslash: in "a\x" the quote
    // is byte 0, the x byte 3 and the error byte 4. An unclosed string is reported at the end of
    // the text. Raw tabs and line breaks inside a string are accepted.
    expectOutcomes({
        {R"("a\"b")", "'a\"b'"},
        {R"("\n\r\t\\")", "'\n\r\t\\'"},
        {"\"é\ttab\nline\"", "'é\ttab\nline'"},
        {R"("a\x")", "error: Unsupported escape at byte 4"},
        {R"("a\f")", "error: Unsupported escape at byte 4"},
        {"\"abc", "error: Unclosed string at byte 4"},
        {"\"", "error: Unclosed string at byte 1"},
        {R"("a\)", "error: Incomplete escape at byte 3"},
        // Positions count bytes: "é" takes two.
        {"\"é\" +", "error: Expected expression at byte 6"},
    });
}

TEST(ExpressionParser, TextIsTrimmedBeforeParsing)
{
    // Positions refer to the trimmed text: in "  x y" the y is at byte 2, not 4. Text of blanks
    // alone fails like empty text.
    expectOutcomes({
        {"   x   ", "x"},
        {"\xC2\xA0x\xE2\x80\x83", "x"},  // no-break space and em space around x
        {"", "error: Expected expression at byte 0"},
        {" \t ", "error: Expected expression at byte 0"},
        {"  x y", "error: Unexpected token at byte 2"},
    });
}

TEST(ExpressionParser, IdentifiersWithParenthesesBecomeTheirForms)
{
    // These names are special only in front of a parenthesis, with or without a space; alone,
    // "none", "format" and "size" are ordinary names. An unlisted name such as foo cannot be
    // called, and fill is unknown too unless the expected type allows it. Separators are strict:
    // in "tree_parent(t i)" the comma is missed at byte 14, where the i stands. The type of none
    // is checked after its argument has been read, so "none(5)" fails at byte 6.
    expectOutcomes({
        {R"(none("int64"))", "optional.none(type='int64')"},
        {R"(none ( "bool" ))", "optional.none(type='bool')"},
        {"none(5)", "error: none requires scalar type string at byte 6"},
        {"none", "none"},
        {"some(x)", "optional.some(expr=x)"},
        {"format()", "format(args=[])"},
        {"format", "format"},
        {R"(format("%d", x + 1))", "format(args=['%d', (x + 1)])"},
        {R"(db_int(t, 0, "c"))", "db_int(args=[t, 0, 'c'])"},
        {"text_split(s)", "text_split(args=[s])"},
        {"math_log(x)", "math_log(args=[x])"},
        {"bit_shl(a, 2, 3)", "bit_shl(args=[a, 2, 3])"},
        {"format(a", "error: Expected ) at byte 8"},
        {"format(a,)", "error: Expected expression at byte 9"},
        {"tree(x)", "tree(value=x)"},
        {R"(file("a.txt"))", "file(value='a.txt')"},
        {"tree_value(t, i)", "tree_value(index=i tree=t)"},
        {"tree_parent(t i)", "error: Expected comma at byte 14"},
        {"size(x)", "size(expr=x)"},
        {"size (x)", "size(expr=x)"},
        {"size", "size"},
        {"rows(m)", "matrix.rows(expr=m)"},
        {"cols(m)", "matrix.cols(expr=m)"},
        {"int64(x)", "cast(expr=x type='int64')"},
        {"float64(n)", "cast(expr=n type='float64')"},
        {"matrix64(a)", "cast(expr=a type='matrix64')"},
        {"array64(m)", "cast(expr=m type='float64[][]')"},
        {"int64(x", "error: Expected ) at byte 7"},
        {"matrixfill(2, 3, 0.0)", "fill(dims=[2, 3] type='matrix64' value=#0.0)"},
        {"matrixfill(2, 3)", "error: Expected comma at byte 15"},
        {"fill(3, 0)", "error: Unexpected token at byte 4"},
        {"foo(x)", "error: Unexpected token at byte 3"},
    });
}

TEST(ExpressionParser, PostfixFormsChainOnTheirBase)
{
    // The meaning depends on the node before it. A string index directly after another index makes
    // a db_field, but after a plain name, or after a db_field, it stays an index. In the same way
    // ".value" and ".parent" after an index read a tree node, while ".value" after a name reads an
    // optional. Property names must match as a whole, so "sizes" is unknown. "5.size" fails at
    // byte 2 because the number takes the point with it.
    expectOutcomes({
        {"m[1, 2]", "matrix.element(base=m col=2 row=1)"},
        {"a[1][2]", "index(base=index(base=a index=1) index=2)"},
        {R"(t[1]["name"])", "db_field(base=t column='name' row=1)"},
        {R"(t["name"])", "index(base=t index='name')"},
        {R"(t[1]["a"]["b"])", "index(base=db_field(base=t column='a' row=1) index='b')"},
        {"t[i].value", "tree_value(index=i tree=t)"},
        {"t[i].parent", "tree_parent(index=i tree=t)"},
        {"a[i][j].value", "tree_value(index=j tree=index(base=a index=i))"},
        {"t[i].size", "size(expr=index(base=t index=i))"},
        {"x.value", "optional.value(expr=x)"},
        {"x.present", "optional.present(expr=x)"},
        {"m.rows", "matrix.rows(expr=m)"},
        {"x. size.size", "size(expr=size(expr=x))"},
        {"\"ab\".size", "size(expr='ab')"},
        {"(-x).size", "size(expr=neg(expr=x))"},
        {"-x.size", "neg(expr=size(expr=x))"},
        {"t[i].present", "error: Unknown node property at byte 5"},
        {"x.foo", "error: Unknown property at byte 2"},
        {"x.sizes", "error: Unknown property at byte 2"},
        {"m[r, c, k]", "error: Expected ] at byte 6"},
        {"a[1", "error: Expected ] at byte 3"},
        {"5.size", "error: Unexpected token at byte 2"},
    });
}

TEST(ExpressionParser, ArrayTypesEnableFillAndCollectionLiterals)
{
    // The items are cut out first and each is parsed as a text of its own, so positions count from
    // the start of the item: in "[1, 2 +]" the item "2 +" ends at byte 3. The last case starts
    // with fill( and ends with a parenthesis, so everything between is split at its commas into
    // "2", "0) + fill(3" and "0", and the middle part fails at byte 1.
    expectOutcomes(
        {
            {"[1, 2, 3]", "array(items=[1, 2, 3] type='int64[]')"},
            {" [] ", "array(items=[] type='int64[]')"},
            {"[ ]", "array(items=[] type='int64[]')"},
            {"fill(8, 0)", "fill(dims=[8] type='int64[]' value=0)"},
            {"fill(2, 3, 4, 0)", "fill(dims=[2, 3, 4] type='int64[]' value=0)"},
            {"1", "1"},
            {"[1,,2]", "error: Expected expression at byte 0"},
            {"[1, 2 +]", "error: Expected expression at byte 3"},
            {"fill(3)", "error: fill(dimensions..., value)"},
            {"fill()", "error: fill(dimensions..., value)"},
            {"[1, (2]", "error: Unbalanced expression"},
            {"fill(2, 0) + fill(3, 0)", "error: Unexpected token at byte 1"},
        },
        "int64[]");
    // Every item is parsed with the element type, here int64[], so literals and fill work again
    // one level down, and even the empty list gets its type from there.
    expectOutcomes({{"[[1, 2], fill(3, 0), []]",
                     "array(items=[array(items=[1, 2] type='int64[]'), fill(dims=[3] type='int64[]' value=0), "
                     "array(items=[] type='int64[]')] type='int64[][]')"}},
                   "int64[][]");
    // The comma inside a string does not separate items. The element type string allows no
    // brackets, so the inner [1] is parsed as an ordinary expression and fails at its first byte.
    expectOutcomes({{R"(["a", "x,y", s])", "list(items=['a', 'x,y', s] type='list<string>')"},
                    {"[[1]]", "error: Expected expression at byte 0"}},
                   "list<string>");
    // matrix64 enables fill but not a bracketed literal.
    expectOutcomes({{"fill(2, 3, 0.0)", "fill(dims=[2, 3] type='matrix64' value=#0.0)"},
                    {"[1]", "error: Expected expression at byte 0"}},
                   "matrix64");
    // A scalar type enables neither form, yet ordinary expressions still parse: the literal 1
    // stays an integer although float64 is expected.
    expectOutcomes({{"[1, 2]", "error: Expected expression at byte 0"}, {"1", "1"}}, "float64");
}

TEST(ExpressionParser, SplitTopLevelKeepsNestedCommasAndEmptyParts)
{
    // All brackets share one depth counter, so "(]" counts as balanced, and braces are not counted
    // at all. A blank text gives no parts, whereas "a," gives a second, empty one. The escaped
    // quote does not end the string, so the comma after it stays inside.
    const std::vector<std::pair<QString, QStringList>> cases = {
        {"a,,b", {"a", "", "b"}},
        {"a,", {"a", ""}},
        {"  ", {}},
        {" f(a, b) , [c, d] ", {"f(a, b)", "[c, d]"}},
        {R"("a,\"b", c)", {R"("a,\"b")", "c"}},
        {"(]", {"(]"}},
        {"), (", {"), ("}},  // depth below 0 does not split
        {"{a, b}", {"{a", "b}"}},
    };
    for (const auto& c : cases) EXPECT_EQ(vek::splitTopLevel(c.first), c.second) << c.first.toStdString();
    // A text is unbalanced when the depth at its end is not 0, above or below, or when a string is
    // still open. In the last text the bracket that should close the list is inside the unclosed
    // string.
    for (const char* unbalanced : {"(a", "a)", "\"abc", "[a, \"b]"}) {
        try {
            vek::splitTopLevel(QString::fromUtf8(unbalanced));
            // Reached only when splitTopLevel returns without throwing.
            ADD_FAILURE() << unbalanced;
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "Unbalanced expression") << unbalanced;
        }
    }
}

const QRegularExpression& uuidPattern()
{
    // The function-local static compiles the pattern once, on the first call. It accepts only
    // lower case hex digits in groups of 8, 4, 4, 4 and 12, which makes 36 characters with the
    // hyphens.
    static const QRegularExpression pattern("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$");
    return pattern;
}

// Appends the counter of every object's id, in pre-order with members in key
// order, and checks that all ids share one UUID prefix.
void collectCounters(const vek::J& node, std::string& prefix, std::string& counters)
{
    if (node.type == vek::J::Type::Object) {
        const std::string& id = node.member("id").text;
        // An id is the 36 character UUID, a hyphen and the counter, so anything up to 37
        // characters has no counter and the substr calls below would have nothing to return.
        ASSERT_GT(id.size(), 37u) << id;
        // The caller passes an empty prefix; the outermost object fills it in, and every later id
        // is compared with it.
        if (prefix.empty()) prefix = id.substr(0, 36);
        EXPECT_EQ(id.substr(0, 37), prefix + "-");
        counters += (counters.empty() ? "" : " ") + id.substr(37);
    }
    // Plain values, such as the id text itself, add nothing here: they are not objects and have no
    // children.
    for (const auto& entry : node.members) collectCounters(entry.second, prefix, counters);
    for (const vek::J& item : node.items) collectCounters(item, prefix, counters);
}

TEST(ExpressionParser, NodeIdsShareOneFreshPrefixAndCountInCreationOrder)
{
    // The counters show when each node was numbered. In "1 + 2 * 3" the literal 1 takes 1, the
    // plus 2, the literal 2 takes 3, the times 4 and the literal 3 takes 5, which in pre-order
    // reads 2 1 4 3 5. A binary operator is numbered before its right operand, and a unary
    // operator or format before its operands. For the field of t[1]["name"], t is 1, the indexes 2
    // and 4, their contents 3 and 5, and the new node 6.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"1 + 2 * 3", "2 1 4 3 5"},
        {R"(none("int64"))", "2"},          // the argument took 1
        {R"(t[1]["name"])", "6 1 5 3"},     // both index nodes were numbered and dropped
        {"m[1, 2]", "2 1 4 3"},             // the element keeps the index node's id
        {"-x.size", "1 3 2"},
        {"format(a, b)", "1 2 3"},
        {"t[i].value", "4 3 1"},
        {"matrixfill(1, 2, 3)", "1 2 3 4"},
    };
    std::set<std::string> prefixes;
    for (const auto& c : cases) {
        std::string prefix;
        std::string counters;
        collectCounters(vek::parseTypedExpression(QString::fromUtf8(c.first), QString()), prefix, counters);
        EXPECT_EQ(counters, c.second) << c.first;
        EXPECT_TRUE(uuidPattern().match(QString::fromStdString(prefix)).hasMatch()) << prefix;
        prefixes.insert(prefix);
    }
    // As many different prefixes as cases means that no two parses shared one.
    EXPECT_EQ(prefixes.size(), cases.size());
}

TEST(ExpressionParser, LiteralPartsParseWithTheirOwnPrefixes)
{
    const vek::J array = vek::parseTypedExpression("[1, 2, 3]", "int64[]");
    // The literal itself has a bare UUID without a counter, because the whole id matches the
    // pattern.
    EXPECT_TRUE(uuidPattern().match(vek::J::memberText(array, "id")).hasMatch());
    std::set<std::string> prefixes;
    for (const vek::J& item : array.member("items").items) {
        const std::string& id = item.member("id").text;
        // Each item is the first and only node of its own parse: 36 characters of UUID plus "-1"
        // make 38.
        ASSERT_EQ(id.size(), 38u) << id;
        EXPECT_EQ(id.substr(36), "-1");
        prefixes.insert(id.substr(0, 36));
    }
    EXPECT_EQ(prefixes.size(), 3u);
}

std::string repeat(const std::string& piece, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i) text += piece;
    return text;
}

TEST(ExpressionParser, DeepTextFailsInsteadOfExhaustingTheStack)
{
    // Far beyond any bound, so a parser that recursed without a limit would run out of stack here
    // instead of failing a comparison.
    const int huge = 100000;
    // For nested text the position is 256 times the length of the repeated piece: 256 for "(", 4 *
    // 256 = 1024 for "NOT ", 7 * 256 = 1792 for "format(". For the chains it is 128 links: 1 + 5 *
    // 128 = 641 for ".size" and 1 + 3 * 128 = 385 for "[1]".
    const std::vector<std::pair<std::string, std::string>> cases = {
        {repeat("(", huge) + "1", "Expression too deep at byte 256"},
        {repeat("-", huge) + "1", "Expression too deep at byte 256"},
        {repeat("NOT ", huge) + "1", "Expression too deep at byte 1024"},
        {repeat("format(", huge) + "1", "Expression too deep at byte 1792"},
        {repeat("size(", huge) + "1", "Expression too deep at byte 1280"},
        {repeat("a[", huge) + "1", "Expression too deep at byte 512"},
        // Chains grow the tree without nesting the text; the tree is bounded
        // at 128 nodes.
        {"1" + repeat("+1", huge), "Expression too deep at byte 256"},
        {"x" + repeat(".size", huge), "Expression too deep at byte 641"},
        {"a" + repeat("[1]", huge), "Expression too deep at byte 385"},
    };
    for (const auto& c : cases) {
        // Only the first 12 characters go into a failure message, since the texts are hundreds of
        // kilobytes long.
        EXPECT_EQ(parseOutcome(QString::fromStdString(c.first)), "error: " + c.second) << c.first.substr(0, 12);
    }
}

TEST(ExpressionParser, NestingBoundIsExact)
{
    // The whole text is one level; 255 parentheses inside it still parse.
    EXPECT_EQ(parseOutcome(QString::fromStdString(repeat("(", 255) + "1" + repeat(")", 255))), "1");
    // One parenthesis more makes 257 levels with the whole text, and the parser stops after the
    // 256th, at byte 256.
    EXPECT_EQ(parseOutcome(QString::fromStdString(repeat("(", 256) + "1" + repeat(")", 256))),
              "error: Expression too deep at byte 256");
    // 127 additions and the innermost literal make a tree 128 nodes deep, the largest allowed. Its
    // dump is long, so the opening parenthesis alone is compared to tell it from an error.
    EXPECT_EQ(parseOutcome(QString::fromStdString("1" + repeat(" + 1", 127))).substr(0, 1), "(");
    // The 128th plus stands at byte 510, and the failure is reported right after it, before its
    // right operand is read.
    EXPECT_EQ(parseOutcome(QString::fromStdString("1" + repeat(" + 1", 128))),
              "error: Expression too deep at byte 511");
}

TEST(ExpressionParser, DeeplyNestedCollectionLiteralsFail)
{
    // The type has as many brackets as the text, so every level is still an array literal and the
    // depth is the only reason to fail. The position is 0 because each inner literal is parsed as
    // a text of its own; the depth, unlike the position, has to carry over from one to the next.
    const QString type = QString::fromStdString("int64" + repeat("[]", 300));
    const QString text = QString::fromStdString(repeat("[", 300) + repeat("]", 300));
    EXPECT_EQ(parseOutcome(text, type), "error: Expression too deep at byte 0");
}

}  // namespace
