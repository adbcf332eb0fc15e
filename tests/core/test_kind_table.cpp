/*
 * Pins down the kind table, in which a kind's code is its row index and code 0 stands for names
 * the table does not hold. The tests look names up in both directions, compare the flag columns
 * and the library statement rows with fixed sets of codes, and check that a node's kindRef agrees
 * with both. Adding, moving or reflagging a row therefore means updating the expected codes here
 * as well.
 */
#include "core/kind_table.h"

#include "core/json_node.h"
#include "libraries/library_statements.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using vek::J;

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
    // Lookup is by exact text: a capital letter or a trailing space already gives 0, as "Literal"
    // and "literal " show.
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
        // Each row is compared with the one before it, so the check starts at 2. Sorting ends at
        // 76: "var" is 76 and "io.listdir" is 77, which would fail the same comparison.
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
    // Runs one step past the last row on purpose, so that code 109 is asked for too; a statement
    // found there would fail the ASSERT_LT below before the table is indexed.
    for (std::size_t code = 0; code <= table.size(); ++code) {
        const auto* statement = vek::library::libraryStatementOfCode(static_cast<std::uint16_t>(code));
        if (!statement) continue;
        statementCodes.insert(static_cast<int>(code));
        ASSERT_LT(code, table.size());
        EXPECT_STREQ(statement->name, table[code].name.c_str());
    }
    EXPECT_EQ(statementCodes, (std::set<int>{11, 45, 46, 58, 59, 60, 61, 62, 63, 73, 89, 90, 91, 92, 93, 94}));
}

TEST(KindTable, KindRefOfANodeCarriesItsRowOrItsText)
{
    // Every table name, and names outside the table that must fall back to text.
    std::vector<std::string> names;
    for (const vek::KindEntry& row : vek::kindTable()) names.push_back(row.name);
    for (const char* name : {"ext.call", "io.READ", "db_field", "tree_root"}) names.push_back(name);

    for (const std::string& name : names) {
        const J node = vek::newNode(QString::fromStdString(name));
        const vek::KindRef ref = node.kindRef();
        ASSERT_NE(ref.text, nullptr);
        EXPECT_EQ(*ref.text, name);
        EXPECT_EQ(ref.code, vek::kindCode(name));
        EXPECT_EQ(ref.row, ref.code ? &vek::kindTable()[ref.code] : nullptr);
        // With just the text set, this reference has no row to read from, so its answers must come
        // from the name. Comparing both keeps the flags and the text fallback in step.
        vek::KindRef textual;
        textual.text = ref.text;
        EXPECT_EQ(ref.isFileOperation(), textual.isFileOperation()) << name;
        EXPECT_EQ(ref.isDatabaseFunction(), textual.isDatabaseFunction()) << name;
        EXPECT_EQ(ref.isTreeAccessor(), textual.isTreeAccessor()) << name;
    }
    EXPECT_TRUE(vek::newNode("io.read").kindRef().isFileOperation());
    EXPECT_TRUE(vek::newNode("db_real").kindRef().isDatabaseFunction());
    EXPECT_FALSE(vek::newNode("db_field").kindRef().isDatabaseFunction());
    EXPECT_TRUE(vek::newNode("tree_value").kindRef().isTreeAccessor());
}


}  // namespace
