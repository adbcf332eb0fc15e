#include "evaluation_harness.h"

#include "core/json_node.h"
#include "values/runtime_error.h"

#include <gtest/gtest.h>

#include <QString>

#include <string>

using namespace vek;
using namespace vek_test;

namespace {

// A schema of three texts: "id" is a column, the trailing "name" lacks its
// type and is none. One row holds the one field.
Value databaseWithTrailingName()
{
    Value schema;
    schema.setElements({stringValue("id"), stringValue("int64"), stringValue("name")});
    Value row;
    row.setElements({makeInt64Value(7)});
    Value database;
    database.type = "database";
    database.setElements({schema, row});
    return database;
}

// "left = 8" as an op.assign statement, kept as long as the harness.
const J& assignmentOf(EvaluationHarness& harness, const std::string& left)
{
    J statement = newNode(QStringLiteral("op.assign"));
    statement.memberRef("left") = harness.parse(left);
    statement.memberRef("right") = harness.parse("8");
    harness.trees.push_back(std::move(statement));
    return harness.trees.back();
}

// Reads, stores and queries all count columns the same way: by complete name
// and type pairs.
TEST(DatabaseColumns, OnlyCompleteNameTypePairsAreColumns)
{
    const struct {
        const char* text;
        bool store;            // assign 8 to the field, then read it back
        const char* expected;  // "type:value" of the result, or the run error
    } cases[] = {
        {"db[0][\"id\"]", false, "int64:7"},
        {"db[0][\"name\"]", false, "Unknown database column: name"},
        {"db[0][\"id\"]", true, "int64:8"},
        {"db[0][\"name\"]", true, "Unknown database column: name"},
        {"db_int(db, 0, \"id\")", false, "int64:7"},
        {"db_int(db, 0, \"name\")", false, "Unknown database column: name"},
        {"db_find(db, \"name\", 7)", false, "Unknown database column: name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + (c.store ? " (store)" : ""));
        EvaluationHarness harness({"db"});
        harness.declare("db", databaseWithTrailingName());
        std::string outcome;
        try {
            if (c.store) harness.execute(assignmentOf(harness, c.text));
            const J& read = harness.parse(c.store ? "db_int(db, 0, \"id\")" : c.text);
            harness.runtime.fieldColumnTypes[read.member("id").text] = "int64";
            outcome = shown(harness.evaluateTree(read));
        } catch (const RuntimeError& error) {
            outcome = error.what();
        }
        EXPECT_EQ(outcome, c.expected);
    }
}

}  // namespace
