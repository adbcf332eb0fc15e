#include "core/kind_table.h"

#include "core/json_node.h"
#include "libraries/library_statements.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

#include <cstring>
#include <limits>
#include <set>
#include <string>
#include <unordered_map>

namespace {

using vek::J;

J parseObject(const char* json)
{
    QJsonParseError error;
    const QJsonObject object = QJsonDocument::fromJson(QByteArray(json), &error).object();
    EXPECT_EQ(error.error, QJsonParseError::NoError) << json;
    return vek::readJson(object);
}

// Codes of the rows for which the flag holds.
template <typename Flag>
std::set<int> codesWhere(const Flag& flag)
{
    std::set<int> codes;
    const auto& table = vek::kindTable();
    for (std::size_t code = 0; code < table.size(); ++code) {
        if (flag(table[code])) codes.insert(static_cast<int>(code));
    }
    return codes;
}

TEST(KindTable, CodesOfNames)
{
    const struct {
        const char* name;
        int code;
    } cases[] = {
        {"literal", 47}, {"flow.for", 25}, {"net.connected", 108}, {"*", 1},       {"var", 76},
        {"io.listdir", 77}, {"io.binary_read", 95}, {"", 0},        {"%", 0},       {"ext.call", 0},
        {"Literal", 0},  {"fn.define", 0}, {"matrix.rows", 0},     {"literal ", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(vek::kindCode(c.name), c.code) << c.name;
}

TEST(KindTable, EveryRowHasItsOwnCode)
{
    const auto& table = vek::kindTable();
    ASSERT_EQ(table.size(), 109u);
    EXPECT_EQ(table[0].name, "");
    for (std::size_t code = 1; code < table.size(); ++code) {
        EXPECT_EQ(vek::kindCode(table[code].name), code) << table[code].name;
        if (code >= 2 && code <= 76) {
            EXPECT_LT(table[code - 1].name, table[code].name) << "codes 1 to 76 are sorted";
        }
    }
}

TEST(KindTable, RowFlags)
{
    EXPECT_EQ(codesWhere([](const vek::KindEntry& row) { return row.databaseFunction; }),
              (std::set<int>{10, 12, 14, 15, 16, 17}));
    EXPECT_EQ(codesWhere([](const vek::KindEntry& row) { return row.treeAccessor; }), (std::set<int>{74, 75}));
    EXPECT_EQ(codesWhere([](const vek::KindEntry& row) { return row.fileOperation; }),
              (std::set<int>{42, 43, 77, 85, 86, 95}));

    // The library statement row of each code names the same kind.
    const auto& table = vek::kindTable();
    std::set<int> statementCodes;
    for (std::size_t code = 0; code <= table.size(); ++code) {
        const auto* statement = vek::library::libraryStatementOfCode(static_cast<std::uint16_t>(code));
        if (!statement) continue;
        statementCodes.insert(static_cast<int>(code));
        ASSERT_LT(code, table.size());
        EXPECT_STREQ(statement->name, table[code].name.c_str());
    }
    EXPECT_EQ(statementCodes, (std::set<int>{11, 45, 46, 58, 59, 60, 61, 62, 63, 73, 89, 90, 91, 92, 93, 94}));
}

TEST(KindTable, KindRefPredicatesAgreeWithAndWithoutCodes)
{
    // Every table name, and names outside the table that must fall back to text.
    std::vector<std::string> names;
    for (const vek::KindEntry& row : vek::kindTable()) names.push_back(row.name);
    for (const char* name : {"ext.call", "io.READ", "db_field", "tree_root"}) names.push_back(name);

    for (const std::string& name : names) {
        J node = vek::newNode(QString::fromStdString(name));
        node.prepare(nullptr, true);
        const vek::KindRef coded = node.kindRef(true, false);
        const vek::KindRef textual = node.kindRef(false, false);
        ASSERT_NE(textual.text, nullptr);
        EXPECT_EQ(*textual.text, name);
        EXPECT_EQ(textual.code, 0);
        EXPECT_EQ(textual.row, nullptr);
        EXPECT_EQ(coded.code, vek::kindCode(name));
        EXPECT_EQ(*coded.text, name);
        EXPECT_EQ(coded.isFileOperation(), textual.isFileOperation()) << name;
        EXPECT_EQ(coded.isDatabaseFunction(), textual.isDatabaseFunction()) << name;
        EXPECT_EQ(coded.isTreeAccessor(), textual.isTreeAccessor()) << name;
    }
    const J readNode = vek::newNode("io.read");
    EXPECT_TRUE(readNode.kindRef(false, false).isFileOperation());
    EXPECT_TRUE(vek::newNode("db_real").kindRef(false, false).isDatabaseFunction());
    EXPECT_FALSE(vek::newNode("db_field").kindRef(false, false).isDatabaseFunction());
    EXPECT_TRUE(vek::newNode("tree_value").kindRef(false, false).isTreeAccessor());
}

TEST(KindTable, PrepareCachesKindAndOperatorCodes)
{
    J node = parseObject(R"({"kind": "binary", "op": "%", "id": "b",
        "left": {"kind": "binary", "op": "div", "id": "l"}})");
    node.prepare(nullptr, false);
    EXPECT_EQ(node.cachedKindCode, 8);
    EXPECT_EQ(node.cachedOpCode, 0);
    const vek::KindRef op = node.kindRef(true, true);
    EXPECT_EQ(op.code, 0);
    EXPECT_EQ(op.row, nullptr);
    EXPECT_EQ(*op.text, "%");

    const J& left = node.member("left");
    EXPECT_EQ(left.cachedOpCode, 19);
    const vek::KindRef leftOp = left.kindRef(true, true);
    EXPECT_EQ(leftOp.code, 19);
    EXPECT_EQ(leftOp.row, &vek::kindTable()[19]);
    EXPECT_EQ(*leftOp.text, "div");
    EXPECT_EQ(left.kindRef(false, true).code, 0);
    EXPECT_EQ(*left.kindRef(false, true).text, "div");

    J array = parseObject(R"({"x": [{"kind": "var"}, [{"kind": "literal"}]]})").member("x");
    array.prepare(nullptr, false);
    EXPECT_EQ(array.items[0].cachedKindCode, 76);
    EXPECT_EQ(array.items[1].items[0].cachedKindCode, 47);
    EXPECT_EQ(vek::newNode("fn.call").kindRef(true, false).code, 0) << "not prepared";
}

std::uint64_t bitsOf(double value)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

TEST(KindTable, PrepareCachesOnlyWellFormedLiterals)
{
    using Kind = J::LiteralKind;
    const struct {
        const char* json;
        Kind kind;
        std::uint64_t value;
    } cases[] = {
        {R"({"type": "int64", "value": "42"})", Kind::Int64, 42},
        {R"({"type": "int64", "value": "-9223372036854775808"})", Kind::Int64,
         static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::min())},
        {R"({"type": "int64", "value": 42})", Kind::None, 0},
        {R"({"type": "int64", "value": "99999999999999999999"})", Kind::None, 0},
        // Only the whole canonical text caches, as the validator accepts it.
        {R"({"type": "int64", "value": " 7x"})", Kind::None, 0},
        {R"({"type": "int64", "value": "007"})", Kind::None, 0},
        {R"({"type": "float64", "value": 2.5})", Kind::Float64, bitsOf(2.5)},
        {R"({"type": "float64", "value": "2.5"})", Kind::None, 0},
        {R"({"type": "bool", "value": true})", Kind::Bool, 1},
        {R"({"type": "bool", "value": false})", Kind::Bool, 0},
        {R"({"type": "bool", "value": "true"})", Kind::None, 0},
        {R"({"type": "string", "value": "42"})", Kind::None, 0},
        {R"({"value": "42"})", Kind::None, 0},
    };
    for (const auto& c : cases) {
        J literal = parseObject(c.json);
        literal.memberRef("kind") = J::fromStdString("literal");
        literal.prepare(nullptr, true);
        EXPECT_EQ(literal.literalKind, c.kind) << c.json;
        if (c.kind != Kind::None) {
            EXPECT_EQ(literal.literalValue, c.value) << c.json;
        }

        literal.prepare(nullptr, false);
        EXPECT_EQ(literal.literalKind, Kind::None) << c.json;
        EXPECT_EQ(literal.cachedKindCode, 47);
    }

    J notALiteral = parseObject(R"({"kind": "var", "type": "int64", "value": "42"})");
    notALiteral.prepare(nullptr, true);
    EXPECT_EQ(notALiteral.literalKind, Kind::None);

    J floatText = parseObject(R"({"kind": "literal", "type": "float64", "value": 1})");
    floatText.memberRef("value").text = "inf";
    floatText.prepare(nullptr, true);
    EXPECT_EQ(floatText.literalKind, Kind::None);
}

TEST(KindTable, PrepareNumbersSymbolsInWalkOrder)
{
    const char* program = R"({"schema": "vek.ast", "version": 1,
        "functions": [{"kind": "fn.define", "id": "f", "name": "f", "return": "void", "body": [],
                       "params": [{"kind": "param", "id": "p", "name": "x", "type": "int64", "mode": "value"}]}],
        "body": [
            {"kind": "declare", "id": "d", "name": "x", "type": "int64"},
            {"kind": "flow.for", "id": "for", "var": "i", "name": "ignored",
             "body": [{"kind": "io.output", "id": "o", "value": {"kind": "var", "id": "v", "name": "i"}}]}
        ]})";
    J document = parseObject(program);
    std::unordered_map<std::string, std::uint32_t> symbols;
    document.prepare(&symbols, false);

    EXPECT_EQ(symbols, (std::unordered_map<std::string, std::uint32_t>{{"x", 1}, {"i", 2}, {"f", 3}}));
    const struct {
        const char* id;
        std::uint32_t symbol;
    } cases[] = {{"d", 1}, {"p", 1}, {"for", 2}, {"v", 2}, {"f", 3}, {"o", 0}};
    for (const auto& c : cases) EXPECT_EQ(document.findById(c.id)->symbolId, c.symbol) << c.id;

    J unnumbered = parseObject(program);
    unnumbered.prepare(nullptr, true);
    for (const auto& c : cases) EXPECT_EQ(unnumbered.findById(c.id)->symbolId, 0u) << c.id;
    EXPECT_EQ(unnumbered.findById("for")->cachedKindCode, 25);
}

}  // namespace
