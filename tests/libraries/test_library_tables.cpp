/*
 * Pins the tables that describe the library operations: statement rows with their flags and
 * family, and the operand and result types of network, terminal, key and file kinds. Statement
 * rows are compared by address as well as by content, because lookups by name, by kind code and by
 * node kind should all lead to the same row of one shared table. The other tables are checked
 * through sample names, including names that must be refused.
 */
#include "core/json_node.h"
#include "core/kind_table.h"
#include "libraries/file_operations.h"
#include "libraries/library_statements.h"
#include "libraries/network.h"
#include "libraries/terminal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using vek::library::MutationOp;
using Family = vek::library::StatementFamily;

// The family is the half each row is routed to.
TEST(LibraryStatementTable, HasTheSixteenRowsInOrderWithTheirFlags)
{
    struct Row {
        std::string name;
        bool push, tree, database;
        Family family;
    };
    const Family manipulation = Family::Manipulation;
    const Family drawing = Family::Drawing;
    // push is set for list.append and tree.add, tree for tree.add alone, and database for
    // db.insert alone. The position matters too, since the loop below compares row by row.
    const std::vector<Row> expected{
        {"list.append", true, false, false, Family::List},  {"list.pop", false, false, false, Family::List},
        {"tree.add", true, true, false, Family::Tree},      {"db.insert", false, false, true, Family::Database},
        {"op.copy", false, false, false, manipulation},     {"op.move", false, false, false, manipulation},
        {"op.delete", false, false, false, manipulation},   {"op.find", false, false, false, manipulation},
        {"op.sort", false, false, false, manipulation},     {"op.filter", false, false, false, manipulation},
        {"draw.clear", false, false, false, drawing},       {"draw.point", false, false, false, drawing},
        {"draw.line", false, false, false, drawing},        {"draw.rect", false, false, false, drawing},
        {"draw.circle", false, false, false, drawing},      {"draw.text", false, false, false, drawing},
    };
    const auto& table = vek::library::libraryStatementTable();
    // A fatal check, because the loop indexes the table by the expected size and would read past
    // the end of a shorter one.
    ASSERT_EQ(table.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(table[i].name, expected[i].name);
        EXPECT_EQ(table[i].push, expected[i].push);
        EXPECT_EQ(table[i].tree, expected[i].tree);
        EXPECT_EQ(table[i].database, expected[i].database);
        EXPECT_EQ(table[i].family, expected[i].family);
    }
    // A second call must give the same object, not an equal copy; otherwise pointers to rows could
    // not be compared across calls.
    EXPECT_EQ(&vek::library::libraryStatementTable(), &table);
    EXPECT_EQ(&vek::library::libraryStatementTable()[3], &table[3]);
}

TEST(LibraryStatementTable, LooksNamesUpExactly)
{
    const auto& table = vek::library::libraryStatementTable();
    EXPECT_EQ(vek::library::findOperationInfo("list.pop"), &table[1]);
    // Near misses: other letter case, a longer name, the empty name, and "op." kinds that have no
    // row in this table.
    for (const char* name : {"List.pop", "draw.texts", "", "op.assign", "op.swap"})
        EXPECT_EQ(vek::library::findOperationInfo(name), nullptr) << name;
}

TEST(LibraryStatementTable, KindTableRowsPointIntoIt)
{
    EXPECT_EQ(vek::library::libraryStatementOfCode(vek::kindCode("tree.add")),
              vek::library::findOperationInfo("tree.add"));
    // A kind without a library row gives a null pointer, so callers can use the result to tell the
    // two sorts of kind apart.
    EXPECT_EQ(vek::library::libraryStatementOfCode(vek::kindCode("op.assign")), nullptr);

    const vek::J node = vek::newNode("op.sort");
    EXPECT_EQ(vek::library::libraryStatementDescriptor(node.kindRef()), vek::library::findOperationInfo("op.sort"));
    // Without a code the kind text decides.
    vek::KindRef textual;
    textual.text = node.kindRef().text;
    EXPECT_EQ(vek::library::libraryStatementDescriptor(textual), vek::library::findOperationInfo("op.sort"));

    // The temporary node lives until the end of the whole expression, so its kindRef can still be
    // read during the lookup.
    EXPECT_EQ(vek::library::libraryStatementDescriptor(vek::newNode("op.assign").kindRef()), nullptr);
}

TEST(LibraryKindTables, NetworkOperandsAndResults)
{
    using vek::library::networkParameterTypes;
    using vek::library::networkResultType;
    EXPECT_EQ(networkParameterTypes("net.connect"), (std::vector<std::string>{"string", "int64", "int64"}));
    EXPECT_EQ(networkParameterTypes("net.send"), (std::vector<std::string>{"int64[]", "int64"}));
    EXPECT_EQ(networkParameterTypes("net.receive"), (std::vector<std::string>{"int64", "int64"}));
    EXPECT_TRUE(networkParameterTypes("net.available").empty());
    EXPECT_EQ(networkResultType("net.connect"), "bool");
    // An empty result type means that nothing is returned, whereas an unknown name below falls
    // back to "int64". An empty parameter list is just as ambiguous, as net.available and
    // net.unknown both give one. Only isNetworkKind tells whether a name belongs to the table.
    EXPECT_EQ(networkResultType("net.close"), "");
    EXPECT_EQ(networkResultType("net.receive"), "int64[]");
    EXPECT_EQ(networkResultType("net.unknown"), "int64");
    EXPECT_TRUE(networkParameterTypes("net.unknown").empty());
    EXPECT_TRUE(vek::library::isNetworkKind("net.connected"));
    EXPECT_FALSE(vek::library::isNetworkKind("net.connect2"));
}

TEST(LibraryKindTables, TerminalKeyAndFilePredicates)
{
    using vek::library::terminalOperandCount;
    using vek::library::terminalOperandType;
    EXPECT_EQ(terminalOperandCount("term.size"), 2);
    EXPECT_EQ(terminalOperandCount("term.attributes"), 1);
    EXPECT_EQ(terminalOperandCount("term.reset"), 0);
    EXPECT_EQ(terminalOperandCount("key.inkey"), 0);
    EXPECT_EQ(terminalOperandType("term.write"), "string");
    EXPECT_EQ(terminalOperandType("term.visible"), "bool");
    // The operand type differs by kind, so a count from terminalOperandCount has to be read
    // together with this type.
    EXPECT_EQ(terminalOperandType("term.colors"), "int64");
    EXPECT_TRUE(vek::library::isTerminalKind("term.line"));
    EXPECT_FALSE(vek::library::isTerminalKind("term.flush"));
    EXPECT_TRUE(vek::library::isKeyOperation("key.flush"));
    EXPECT_FALSE(vek::library::isKeyOperation("key.wait"));
    for (const char* kind : {"io.binary_read", "io.read", "io.write", "io.listdir", "io.image_read", "io.image_write"})
        EXPECT_TRUE(vek::library::isIoOperation(kind)) << kind;
    EXPECT_FALSE(vek::library::isIoOperation("io.output"));
}

}  // namespace
