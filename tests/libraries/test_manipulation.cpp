/*
 * Tests copy, move, delete, find, sort and filter, first as they run and then as they are
 * validated. Small builders put statements together as JSON text, and other builders make typed
 * Values, including databases and trees. In the run-time half FakeRuntime parses a statement, runs
 * executeManipulation through callbacks over named variables and renders the outcome with show. In
 * the validation half checkManipulation runs against a fixed scope, and the reported lines are
 * compared in order. In both halves the expected texts are tied to the helpers' formats, so a
 * change in show or op touches many rows.
 */
#include "libraries/manipulation.h"

#include "core/check_context.h"
#include "core/validator_fixture.h"
#include "values/runtime_error.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using vek::J;
using vek::Value;
using vek::ValueReference;

// ---- Values ----

Value integer(std::int64_t number)
{
    return vek::makeInt64Value(number);
}

Value real(double number)
{
    Value value;
    value.type = "float64";
    value.setFloatValue(number);
    return value;
}

Value flag(bool state)
{
    return vek::makeBoolValue(state);
}

Value text(const std::string& content)
{
    Value value;
    value.type = "string";
    value.setText(content);
    return value;
}

// The elements mean different things by type: items for lists and vectors, a schema followed by
// rows for a database, and node records for a tree.
Value collection(const std::string& type, std::vector<Value> items)
{
    Value value;
    value.type = type;
    value.setElements(std::move(items));
    return value;
}

Value ints(const std::string& type, const std::vector<std::int64_t>& numbers)
{
    std::vector<Value> items;
    for (std::int64_t number : numbers) items.push_back(integer(number));
    return collection(type, std::move(items));
}

// A record is a collection with an empty type name. Schemas, database rows and tree nodes are all
// built this way.
Value record(std::vector<Value> fields)
{
    return collection("", std::move(fields));
}

using Columns = std::vector<std::pair<std::string, std::string>>;

Value database(const Columns& columns, std::vector<std::vector<Value>> rows)
{
    std::vector<Value> schema;
    // The schema is flat, with names and types alternating: id and name become
    // ['id','int64','name','string'], so the column at position c has its name at element 2c.
    for (const auto& [name, type] : columns) {
        schema.push_back(text(name));
        schema.push_back(text(type));
    }
    // Element 0 is the schema and the rows follow, so row r is element r + 1. Statement indices
    // count rows, not elements.
    std::vector<Value> elements{record(std::move(schema))};
    for (std::vector<Value>& row : rows) elements.push_back(record(std::move(row)));
    return collection("database", std::move(elements));
}

// A tree<int64> whose nodes are {parent, value} pairs in insertion order.
Value intTree(const std::vector<std::pair<std::int64_t, std::int64_t>>& nodes)
{
    std::vector<Value> elements;
    for (const auto& [parent, value] : nodes) elements.push_back(record({integer(parent), integer(value)}));
    return collection("tree<int64>", std::move(elements));
}

// "type[items]" for collections, records as "[fields]", strings quoted.
std::string show(const Value& value)
{
    // Recurses through nested Values. An untyped record prints as a bare "[...]" because its type
    // name is empty. std::to_string writes six decimals, so 2.5 appears as 2.500000 in the
    // expected texts.
    if (value.type == "int64") return std::to_string(value.intValue());
    if (value.type == "float64") return std::to_string(value.floatValue());
    if (value.type == "bool") return value.boolValue() ? "true" : "false";
    if (value.type == "string") return "'" + value.text() + "'";
    std::string shown = value.type + "[";
    for (std::size_t i = 0; i < value.elementCount(); ++i) shown += (i ? "," : "") + show(value.elements()[i]);
    return shown + "]";
}

// ---- Statement documents ----

// Operand node ids are unique, as a document's must be; only the statement's ("s") is reported.
std::string nextId(const std::string& hint)
{
    // The counter is shared by the builders and is not reset, so ids differ across all statements
    // built in one run of the program.
    static int count = 0;
    return hint + "-" + std::to_string(++count);
}

std::string var(const std::string& name)
{
    return R"({"kind":"var","id":")" + nextId(name) + R"(","name":")" + name + R"("})";
}

std::string literal(const std::string& type, const std::string& value)
{
    // The value is inserted as raw JSON, so the caller decides on the quotes: num and str pass
    // quoted text, while yes passes a bare true or false.
    return R"({"kind":"literal","id":")" + nextId(type) + R"(","type":")" + type + R"(","value":)" + value + "}";
}

std::string num(std::int64_t number)
{
    // Integers are written as JSON strings, and evaluate turns the text back into a number with
    // std::stoll.
    return literal("int64", "\"" + std::to_string(number) + "\"");
}

std::string str(const std::string& content)
{
    // The content is not escaped, so test strings must not hold quotes or backslashes.
    return literal("string", "\"" + content + "\"");
}

std::string yes(bool state)
{
    return literal("bool", state ? "true" : "false");
}

std::string at(const std::string& name, int index)
{
    return R"({"kind":"index","id":")" + nextId("at") + R"(","base":)" + var(name) + R"(,"index":)" + num(index) + "}";
}

// A statement with id "s"; member values are JSON texts.
std::string op(const std::string& kind, const std::vector<std::pair<std::string, std::string>>& members)
{
    // The fixed id "s" is why the expected validation lines begin with "s".
    std::string json = R"({"kind":")" + kind + R"(","id":"s")";
    // Values go in as they are, so a plain string member such as compare has to bring its own
    // quotes.
    for (const auto& [key, value] : members) json += ",\"" + key + "\":" + value;
    return json + "}";
}

// ---- A runtime of named variables; those named "frozen..." are read-only ----

using Variables = std::map<std::string, Value>;

class FakeRuntime {
public:
    explicit FakeRuntime(const Variables& variables)
    {
        // Each runtime copies the variables into Values of its own, so a run cannot change the
        // table that the cases share.
        for (const auto& [name, value] : variables) variables_[name] = std::make_shared<Value>(value);
        callbacks.resolve = [this](const J& node) { return resolve(node); };
        callbacks.evaluate = [this](const J& node) {
            // Counts only evaluations asked for through the callback. An index inside a target
            // goes straight to evaluate from resolve and is not counted.
            ++evaluations;
            return evaluate(node);
        };
        callbacks.element = [](const ValueReference& reference) -> Value& {
            Value* value = reference.value.get();
            // Follows the path one level at a time, so an empty path means the whole variable.
            // at() throws std::out_of_range for a bad index, which execute does not catch, so such
            // a case would fail loudly.
            for (std::size_t step = 0; step < reference.path.size(); ++step)
                value = &value->mutableElements().at(reference.path[step]);
            return *value;
        };
        callbacks.store = [this](const ValueReference& reference, Value value) {
            // Storing goes through element, so a write to texts[1] replaces that item and not the
            // variable.
            callbacks.element(reference) = std::move(value);
        };
        callbacks.fail = [](const std::string& message) { throw vek::RuntimeError("s", message); };
    }

    // The run error's message, empty when the statement completes.
    std::string execute(const std::string& statement)
    {
        const J node = vek::validator_test::parseDocument(statement);
        try {
            vek::library::executeManipulation(node, callbacks);
        } catch (const vek::RuntimeError& error) {
            // An empty result stands for success, so a run error needs a message to be noticed.
            return error.what();
        }
        return {};
    }

    std::string shown(const std::string& name) const { return show(*variables_.at(name)); }

    vek::library::RuntimeCallbacks callbacks;
    int evaluations = 0;

private:
    ValueReference resolve(const J& node)
    {
        if (node.member("kind").text == "index") {
            // The base is resolved first and the index is added behind it, so nested indices end
            // up in the path from the outside in. texts[1] becomes the variable texts with path
            // {1}.
            ValueReference base = resolve(node.member("base"));
            base.path.push(static_cast<std::uint64_t>(evaluate(node.member("index")).intValue()));
            return base;
        }
        const std::string& name = node.member("name").text;
        // rfind with position 0 can match only at the start, so this tests for the prefix. The
        // comparison is true for other names, which makes them writable.
        return {variables_.at(name), {}, name.rfind("frozen", 0) != 0, false};
    }

    Value evaluate(const J& node)
    {
        if (node.member("kind").text == "var") return *variables_.at(node.member("name").text);
        const std::string& type = node.member("type").text;
        const J& literal = node.member("value");
        // Reads the text form that num writes; a bool is read from boolValue, since yes writes a
        // bare JSON value.
        if (type == "int64") return integer(std::stoll(literal.text));
        if (type == "bool") return flag(literal.boolValue);
        return text(literal.text);
    }

    std::map<std::string, std::shared_ptr<Value>> variables_;
};

struct RunCase {
    std::string statement;
    // Need not be the target: some rows look at the source after a copy or a move.
    std::string inspected;
    std::string expected;  // the inspected variable afterwards, or the run error
};

// Each case runs on fresh copies of the variables; a failing one must leave
// the inspected variable as it was.
void expectRuns(const Variables& variables, const std::vector<RunCase>& cases)
{
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.statement);
        FakeRuntime run(variables);
        const std::string before = run.shown(c.inspected);
        const std::string error = run.execute(c.statement);
        // Success and failure share the expected column. A statement that should fail but
        // completes is still caught, because the rendered variable does not equal the error
        // message.
        if (error.empty()) {
            EXPECT_EQ(run.shown(c.inspected), c.expected);
        } else {
            EXPECT_EQ(error, c.expected);
            EXPECT_EQ(run.shown(c.inspected), before) << "the failing statement changed its target";
        }
    }
}

const Columns kPeople{{"id", "int64"}, {"name", "string"}};

// Two rows have id 3, bob before dan, so that stable order and first match can be seen. The ids
// are also out of order, which makes a sort visible.
Value people()
{
    return database(kPeople, {{integer(1), text("ann")}, {integer(3), text("bob")}, {integer(2), text("cy")},
                              {integer(3), text("dan")}});
}

// ---- Run-time half ----

TEST(Manipulation, ReadOnlyTargetStopsBeforeAnyOperandIsEvaluated)
{
    for (const char* kind : {"op.copy", "op.move", "op.delete", "op.find", "op.sort", "op.filter"}) {
        // The same members serve all six kinds. Those that a kind would still lack do not matter,
        // because the read-only check has to come first.
        FakeRuntime run({{"frozen", ints("list<int64>", {1})}, {"items", ints("list<int64>", {2})}});
        EXPECT_EQ(run.execute(op(kind, {{"target", var("frozen")}, {"source", var("items")}, {"value", num(0)}})),
                  "Read-only target")
            << kind;
        // Zero shows that the check comes before any operand is evaluated, not just before the
        // write.
        EXPECT_EQ(run.evaluations, 0) << kind;
    }
}

TEST(Manipulation, CopyAndMoveTransferWholeValues)
{
    const Variables variables{{"greeting", text("hello")},
                              {"other", text("x")},
                              {"frozenText", text("fixed")},
                              {"items", ints("list<int64>", {1, 2})},
                              {"spare", ints("list<int64>", {9})},
                              {"texts", collection("string[]", {text("a"), text("b")})}};
    // A move leaves its source empty but of the same type: '' for a string and list<int64>[] for a
    // list. Moving a variable or an element onto itself must leave it as it is, not empty it.
    // texts[0] to texts[1] is refused because both places lie within one variable. A read-only
    // source stops a move, since the source would have to be emptied.
    expectRuns(variables, {
        {op("op.copy", {{"target", var("other")}, {"source", var("greeting")}}), "other", "'hello'"},
        {op("op.copy", {{"target", var("other")}, {"source", var("greeting")}}), "greeting", "'hello'"},
        {op("op.move", {{"target", var("other")}, {"source", var("greeting")}}), "other", "'hello'"},
        {op("op.move", {{"target", var("other")}, {"source", var("greeting")}}), "greeting", "''"},
        {op("op.move", {{"target", var("spare")}, {"source", var("items")}}), "spare", "list<int64>[1,2]"},
        {op("op.move", {{"target", var("spare")}, {"source", var("items")}}), "items", "list<int64>[]"},
        {op("op.move", {{"target", var("items")}, {"source", var("items")}}), "items", "list<int64>[1,2]"},
        {op("op.move", {{"target", at("texts", 1)}, {"source", at("texts", 1)}}), "texts", "string[]['a','b']"},
        {op("op.move", {{"target", at("texts", 1)}, {"source", at("texts", 0)}}), "texts", "Overlapping move"},
        {op("op.move", {{"target", var("other")}, {"source", var("frozenText")}}), "other", "Read-only source"},
    });
}

TEST(Manipulation, CopiedTargetDoesNotChangeItsSource)
{
    FakeRuntime run({{"items", ints("list<int64>", {3, 1, 2})}, {"copy", ints("list<int64>", {})}});
    ASSERT_EQ(run.execute(op("op.copy", {{"target", var("copy")}, {"source", var("items")}})), "");
    // Sorting writes to the copy's elements; if the two variables still shared them, items would
    // come out sorted as well.
    ASSERT_EQ(run.execute(op("op.sort", {{"target", var("copy")}, {"value", yes(true)}})), "");
    EXPECT_EQ(run.shown("copy"), "list<int64>[1,2,3]");
    EXPECT_EQ(run.shown("items"), "list<int64>[3,1,2]");
}

TEST(Manipulation, DeleteRemovesOneElementOrRow)
{
    const Variables variables{{"items", ints("list<int64>", {1, 2, 3})},
                              {"empty", ints("list<int64>", {})},
                              {"one", database(kPeople, {{integer(7), text("eve")}})},
                              {"schemaless", collection("database", {})}};
    const auto remove = [](const std::string& target, std::int64_t index) {
        return op("op.delete", {{"target", var(target)}, {"value", num(index)}});
    };
    // Valid indices run from 0 to the count less one. For a database they count rows, so index 0
    // removes the row behind the schema, the schema stays, and index 1 is out of range with one
    // row. The database without a schema has no elements at all and must be refused too, instead
    // of taking the schema slot for granted.
    expectRuns(variables, {
        {remove("items", 1), "items", "list<int64>[1,3]"},
        {remove("items", 0), "items", "list<int64>[2,3]"},
        {remove("items", 2), "items", "list<int64>[1,2]"},
        {remove("items", 3), "items", "Invalid delete index"},
        {remove("items", -1), "items", "Invalid delete index"},
        {remove("empty", 0), "empty", "Invalid delete index"},
        {remove("one", 0), "one", "database[['id','int64','name','string']]"},
        {remove("one", 1), "one", "Invalid delete index"},
        {remove("schemaless", 0), "schemaless", "Invalid delete index"},
    });
}

TEST(Manipulation, SortOrdersByTypeAndDirection)
{
    const Variables variables{
        {"items", ints("list<int64>", {2, 1, 2, 3})},
        {"vector", ints("int64[]", {5, -4, 0})},
        {"reals", collection("list<float64>", {real(2.5), real(-1.0), real(0.0)})},
        {"words", collection("list<string>", {text("b"), text("B"), text("a"), text(""), text("ab")})},
        {"flags", collection("list<bool>", {flag(true), flag(false), flag(true)})},
        {"single", ints("list<int64>", {4})},
        {"none", ints("list<int64>", {})},
    };
    const auto sort = [](const std::string& target, bool ascending) {
        return op("op.sort", {{"target", var(target)}, {"value", yes(ascending)}});
    };
    // Strings are ordered by character code: '' comes first, 'B' is before 'a', and 'a' before its
    // extension 'ab'. false sorts before true. The empty list and the single item are there as
    // sorts with nothing to move.
    expectRuns(variables, {
        {sort("items", false), "items", "list<int64>[3,2,2,1]"},
        {sort("items", true), "items", "list<int64>[1,2,2,3]"},
        {sort("vector", true), "vector", "int64[][-4,0,5]"},
        {sort("reals", true), "reals", "list<float64>[-1.000000,0.000000,2.500000]"},
        {sort("words", true), "words", "list<string>['','B','a','ab','b']"},
        {sort("words", false), "words", "list<string>['b','ab','a','B','']"},
        {sort("flags", true), "flags", "list<bool>[false,true,true]"},
        {sort("flags", false), "flags", "list<bool>[true,true,false]"},
        {sort("single", false), "single", "list<int64>[4]"},
        {sort("none", true), "none", "list<int64>[]"},
    });
}

TEST(Manipulation, DatabaseSortKeepsTheSchemaFirstAndEqualRowsInOrder)
{
    const std::string schema = "['id','int64','name','string']";
    const auto sort = [](const std::string& column, bool ascending) {
        return op("op.sort", {{"target", var("people")}, {"value", yes(ascending)}, {"column", str(column)}});
    };
    // Descending order is not the ascending result reversed: bob stays before dan in both, since
    // their ids are equal. An unknown column and a missing schema are reported and leave the data
    // as it was.
    expectRuns({{"people", people()}, {"schemaless", collection("database", {})}},
               {
                   {sort("id", true), "people", "database[" + schema + ",[1,'ann'],[2,'cy'],[3,'bob'],[3,'dan']]"},
                   {sort("id", false), "people", "database[" + schema + ",[3,'bob'],[3,'dan'],[2,'cy'],[1,'ann']]"},
                   {sort("name", false), "people", "database[" + schema + ",[3,'dan'],[2,'cy'],[3,'bob'],[1,'ann']]"},
                   {sort("age", true), "people", "Unknown database column: age"},
                   {op("op.sort", {{"target", var("schemaless")}, {"value", yes(true)}, {"column", str("id")}}),
                    "schemaless", "Invalid database payload"},
               });
}

// Many equal keys, so that the merge passes of a long sort are exercised;
// the reference is std::stable_sort over the same rows.
TEST(Manipulation, LongSortsAreStableInBothDirections)
{
    std::vector<std::vector<Value>> rows;
    std::uint64_t state = 12345;
    for (std::int64_t sequence = 0; sequence < 3000; ++sequence) {
        // The state stays below 2^31, so the product fits in 64 bits and the rows are the same on
        // each run.
        state = (state * 1103515245 + 12345) % 2147483648;
        const std::int64_t key = static_cast<std::int64_t>(state % 7);
        // Keys run from 0 to 6 and tags from k0 to k3, so 3000 rows give long runs of equal values
        // in either column. The third field is the row's original position, which makes two
        // swapped equal rows visible.
        rows.push_back({integer(key), text("k" + std::to_string(key % 4)), integer(sequence)});
    }
    const Value table = database({{"key", "int64"}, {"tag", "string"}, {"seq", "int64"}}, rows);
    struct SortColumn {
        std::string name;
        std::size_t slot;
    };
    for (const SortColumn& sorted : {SortColumn{"key", 0}, SortColumn{"tag", 1}}) {
        const std::string& column = sorted.name;
        const std::size_t slot = sorted.slot;
        for (bool ascending : {true, false}) {
            SCOPED_TRACE(column + (ascending ? " ascending" : " descending"));
            // Skips the schema, which is not part of the sort.
            std::vector<Value> expected(table.elements().begin() + 1, table.elements().end());
            std::stable_sort(expected.begin(), expected.end(), [&](const Value& a, const Value& b) {
                const Value& left = a.elements()[slot];
                const Value& right = b.elements()[slot];
                // Descending order swaps the operands instead of negating the result. Equal rows
                // then compare as false both ways, which std::stable_sort requires and which keeps
                // them in their original order.
                return ascending ? left < right : right < left;
            });
            FakeRuntime run({{"table", table}});
            ASSERT_EQ(run.execute(op("op.sort",
                                     {{"target", var("table")}, {"value", yes(ascending)}, {"column", str(column)}})),
                      "");
            // The schema is put back in front before the texts are compared.
            std::string wanted = "database[" + show(table.elements()[0]);
            for (const Value& row : expected) wanted += "," + show(row);
            EXPECT_EQ(run.shown("table"), wanted + "]");
        }
    }
}

TEST(Manipulation, FindGivesTheFirstMatchOrMinusOne)
{
    const Variables variables{
        {"at", integer(99)},
        {"phrase", text("abcxyzaxyq")},
        {"items", ints("list<int64>", {5, 7, 7})},
        {"vector", collection("string[]", {text("a"), text("b")})},
        {"family", intTree({{-1, 4}, {0, 9}, {1, 9}})},
        {"people", people()},
    };
    const auto find = [](const std::string& source, const std::string& value) {
        return op("op.find", {{"target", var("at")}, {"source", var(source)}, {"value", value}});
    };
    const auto findIn = [](const std::string& column, const std::string& value) {
        return op("op.find", {{"target", var("at")}, {"source", var("people")}, {"value", value},
                              {"column", str(column)}});
    };
    // The result is the position of the first match: "xy" starts at 3 in "abcxyzaxyq", and an
    // empty text matches at 0. In a tree only node values are compared, so searching for -1 finds
    // nothing although the root's parent is -1. Database results count rows without the schema, so
    // id 3 gives 1, for bob. A value of the wrong type is an error there and not a miss.
    expectRuns(variables, {
        {find("phrase", str("xy")), "at", "3"},
        {find("phrase", str("zz")), "at", "-1"},
        {find("phrase", str("")), "at", "0"},
        {find("items", num(7)), "at", "1"},
        {find("items", num(8)), "at", "-1"},
        {find("vector", str("b")), "at", "1"},
        {find("family", num(9)), "at", "1"},
        {find("family", num(4)), "at", "0"},
        {find("family", num(-1)), "at", "-1"},
        {findIn("id", num(3)), "at", "1"},
        {findIn("name", str("dan")), "at", "3"},
        {findIn("id", num(4)), "at", "-1"},
        {findIn("id", str("3")), "at", "Database search type mismatch"},
        {findIn("age", num(3)), "at", "Unknown database column: age"},
    });
}

TEST(Manipulation, FilterAppliesEachComparison)
{
    const Variables variables{
        {"items", ints("list<int64>", {1, 2, 3})},
        {"words", collection("list<string>", {text("b"), text("a"), text("c")})},
        {"none", ints("list<int64>", {})},
        {"picked", ints("list<int64>", {9})},
    };
    const auto filter = [](const std::string& source, const std::string& compare, const std::string& value) {
        std::vector<std::pair<std::string, std::string>> members{
            {"target", var("picked")}, {"source", var(source)}, {"value", value}};
        // An empty compare leaves the member out, which has to behave like "=".
        if (!compare.empty()) members.emplace_back("compare", "\"" + compare + "\"");
        return op("op.filter", members);
    };
    // The types are compared element by element, so a string against list<int64> fails when there
    // is an element to test, but an empty source gives an empty result. The last row filters a
    // list into itself, so reading the source must not be disturbed by writing the target.
    expectRuns(variables, {
        {filter("items", "=", num(2)), "picked", "list<int64>[2]"},
        {filter("items", "!=", num(2)), "picked", "list<int64>[1,3]"},
        {filter("items", "<", num(2)), "picked", "list<int64>[1]"},
        {filter("items", ">", num(2)), "picked", "list<int64>[3]"},
        {filter("items", "<=", num(2)), "picked", "list<int64>[1,2]"},
        {filter("items", ">=", num(2)), "picked", "list<int64>[2,3]"},
        {filter("items", "", num(2)), "picked", "list<int64>[2]"},
        {filter("items", ">", num(5)), "picked", "list<int64>[]"},
        {filter("words", "<", str("b")), "picked", "list<string>['a']"},
        {filter("items", "=", str("2")), "picked", "Filter type mismatch"},
        {filter("none", "=", str("2")), "picked", "list<int64>[]"},
        {op("op.filter", {{"target", var("items")}, {"source", var("items")}, {"value", num(1)},
                          {"compare", "\">\""}}),
         "items", "list<int64>[2,3]"},
    });
}

TEST(Manipulation, DatabaseFilterKeepsTheSchemaAndTheMatchingRows)
{
    const Variables variables{
        {"people", people()},
        {"picked", database(kPeople, {{integer(9), text("old")}})},
        {"reordered", database({{"name", "string"}, {"id", "int64"}}, {})},
        {"narrower", database({{"id", "int64"}}, {})},
    };
    const auto filter = [](const std::string& target, const std::string& column, const std::string& value) {
        return op("op.filter", {{"target", var(target)}, {"source", var("people")}, {"value", value},
                                {"column", str(column)}, {"compare", "\">=\""}});
    };
    // Matching rows keep the source order: ids of at least 2 leave bob, cy, dan. The target's own
    // rows are dropped, but its schema has to equal the source's in names, types and order, so
    // swapped columns are refused just like a missing one.
    expectRuns(variables, {
        {filter("picked", "id", num(2)), "picked", "database[['id','int64','name','string'],[3,'bob'],[2,'cy'],[3,'dan']]"},
        {filter("picked", "name", str("c")), "picked", "database[['id','int64','name','string'],[2,'cy'],[3,'dan']]"},
        {filter("people", "id", num(3)), "people", "database[['id','int64','name','string'],[3,'bob'],[3,'dan']]"},
        {filter("reordered", "id", num(2)), "reordered", "Database filter schema mismatch"},
        {filter("narrower", "id", num(2)), "narrower", "Database filter schema mismatch"},
        {filter("picked", "id", str("2")), "picked", "Database filter type mismatch"},
        {filter("picked", "age", num(2)), "picked", "Unknown database column: age"},
    });
}

TEST(Manipulation, FilterMatchesReportsAnElementOfAnotherType)
{
    vek::library::RuntimeCallbacks callbacks;
    callbacks.fail = [](const std::string& message) { throw vek::RuntimeError("s", message); };
    const Value two = integer(2);
    const std::string comparison = "!=";
    const vek::library::FilterComparison filter{two, callbacks, comparison};
    EXPECT_TRUE(vek::library::filterMatches(filter, integer(1)));
    EXPECT_FALSE(vek::library::filterMatches(filter, integer(2)));
    // Even with "!=" a float64 is not simply unequal to an int64; the mismatch raises an error.
    // filterMatches is called directly here because the whole list would otherwise need mixed
    // types.
    EXPECT_THROW(vek::library::filterMatches(filter, real(1.0)), vek::RuntimeError);
}

// ---- Validation half ----

vek::ScopeEntry entry(const std::string& type, bool writable)
{
    vek::ScopeEntry scoped;
    scoped.type = type;
    scoped.writable = writable;
    return scoped;
}

struct CheckCase {
    std::string statement;
    // The lines in the order they are reported, each made of node id, code and message. An empty
    // list means that the statement is accepted.
    vek::validator_test::Lines errors;
};

void expectChecks(const std::vector<CheckCase>& cases)
{
    // The database entry carries no schema, only its type name, so validation has no column names
    // to check against.
    const vek::Scope scope{
        {"n", entry("int64", true)},
        {"s", entry("string", true)},
        {"items", entry("list<int64>", true)},
        {"words", entry("list<string>", true)},
        {"vector", entry("int64[]", true)},
        {"grid", entry("int64[][]", true)},
        {"family", entry("tree<string>", true)},
        {"db", entry("database", true)},
        {"frozenList", entry("list<int64>", false)},
        {"frozenText", entry("string", false)},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.statement);
        // Errors collect in the context, so each case gets a new one.
        vek::CheckContext context(vek::library::libraryRules());
        context.scopes.push_back(scope);
        vek::library::checkManipulation(context, vek::validator_test::parseDocument(c.statement));
        EXPECT_EQ(vek::validator_test::lines(context.errors), c.errors);
    }
}

TEST(ManipulationChecks, CopyMoveAndDelete)
{
    // Checking goes on after a first finding: moving a read-only list into an int64 reports the
    // type and then the source, and a delete reports both the target type and the index type. A
    // copy does not mind a read-only source, but a move does. Moves take only lists and strings,
    // and only as whole variables, so words[0] is refused although the types agree.
    expectChecks({
        {op("op.copy", {{"target", var("items")}, {"source", var("items")}}), {}},
        {op("op.copy", {{"target", var("n")}, {"source", var("s")}}), {"s E_TYPE Expected int64, got string"}},
        {op("op.copy", {{"target", var("frozenList")}, {"source", var("items")}}), {"s E_READONLY Target not writable"}},
        {op("op.move", {{"target", var("s")}, {"source", var("s")}}), {}},
        {op("op.move", {{"target", var("words")}, {"source", var("words")}}), {}},
        {op("op.move", {{"target", var("n")}, {"source", var("frozenList")}}),
         {"s E_TYPE Expected int64, got list<int64>", "s E_READONLY Source not writable"}},
        {op("op.move", {{"target", var("vector")}, {"source", var("vector")}}), {"s E_TYPE Move requires list or string"}},
        {op("op.move", {{"target", var("s")}, {"source", var("frozenText")}}), {"s E_READONLY Source not writable"}},
        {op("op.move", {{"target", at("words", 0)}, {"source", var("s")}}), {"s E_LVALUE Move requires whole variables"}},
        {op("op.delete", {{"target", var("items")}, {"value", num(0)}}), {}},
        {op("op.delete", {{"target", var("db")}, {"value", num(0)}}), {}},
        {op("op.delete", {{"target", var("vector")}, {"value", str("0")}}),
         {"s E_TYPE Delete requires list or database", "s E_TYPE Expected int64, got string"}},
        {op("op.delete", {{"target", var("frozenList")}, {"value", num(0)}}), {"s E_READONLY Target not writable"}},
    });
}

TEST(ManipulationChecks, Sort)
{
    // The column is checked before the direction, so the row with two wrong operands reports
    // string first and bool second. A vector of vectors and a tree are refused as targets. A
    // column name that does not exist is not found here but at run time, as "Unknown database
    // column".
    expectChecks({
        {op("op.sort", {{"target", var("items")}, {"value", yes(true)}}), {}},
        {op("op.sort", {{"target", var("vector")}, {"value", yes(false)}}), {}},
        {op("op.sort", {{"target", var("db")}, {"value", yes(true)}, {"column", str("id")}}), {}},
        {op("op.sort", {{"target", var("db")}, {"value", num(1)}, {"column", num(0)}}),
         {"s E_TYPE Expected string, got int64", "s E_TYPE Expected bool, got int64"}},
        {op("op.sort", {{"target", var("grid")}, {"value", yes(true)}}), {"s E_TYPE Sort requires vector, list or database"}},
        {op("op.sort", {{"target", var("family")}, {"value", yes(true)}}),
         {"s E_TYPE Sort requires vector, list or database"}},
    });
}

TEST(ManipulationChecks, FindAndFilter)
{
    const auto withTarget = [](const char* kind, const std::string& target, const std::string& source,
                               const std::string& value) {
        return op(kind, {{"target", var(target)}, {"source", var(source)}, {"value", value}});
    };
    // A find target has to be int64, because it receives a position, and the search value must
    // have the source's element type; for a tree<string> that is string. A string source is
    // searched with a string. A filter target must have the source's own type, which is still
    // checked when the source kind itself is refused. The column has to be a string even for a
    // list that has no columns. For a database, where the column's type is not known yet, the
    // value only has to be scalar.
    expectChecks({
        {withTarget("op.find", "n", "items", num(1)), {}},
        {withTarget("op.find", "n", "s", str("x")), {}},
        {withTarget("op.find", "n", "s", num(1)), {"s E_TYPE Expected string, got int64"}},
        {withTarget("op.find", "n", "family", str("x")), {}},
        {withTarget("op.find", "n", "family", num(1)), {"s E_TYPE Expected string, got int64"}},
        {withTarget("op.find", "s", "vector", str("1")),
         {"s E_TYPE Expected int64, got string", "s E_TYPE Expected int64, got string"}},
        {withTarget("op.find", "n", "n", num(1)), {"s E_TYPE Source requires vector or list"}},
        {op("op.find", {{"target", var("n")}, {"source", var("db")}, {"value", var("vector")}, {"column", str("id")}}),
         {"s E_TYPE Scalar search value required"}},
        {op("op.find", {{"target", var("n")}, {"source", var("db")}, {"value", num(1)}, {"column", num(2)}}),
         {"s E_TYPE Expected string, got int64"}},
        {op("op.find", {{"target", var("n")}, {"source", var("items")}, {"value", num(1)}, {"column", num(2)}}),
         {"s E_TYPE Expected string, got int64"}},
        {withTarget("op.filter", "items", "items", num(1)), {}},
        {withTarget("op.filter", "words", "items", str("1")),
         {"s E_TYPE Expected int64, got string", "s E_TYPE Expected list<int64>, got list<string>"}},
        {withTarget("op.filter", "items", "family", str("x")),
         {"s E_TYPE Source requires vector or list", "s E_TYPE Expected tree<string>, got list<int64>"}},
        {op("op.filter", {{"target", var("items")}, {"source", var("items")}, {"value", num(1)}, {"compare", "\"<>\""}}),
         {"s E_FIELD Invalid filter comparison"}},
        {op("op.filter", {{"target", var("db")}, {"source", var("db")}, {"value", num(1)}, {"column", str("id")},
                          {"compare", "\">=\""}}),
         {}},
        {op("op.filter", {{"target", var("items")}, {"source", var("db")}, {"value", var("items")}, {"column", num(1)}}),
         {"s E_TYPE Expected database, got list<int64>", "s E_TYPE Expected string, got int64",
          "s E_TYPE Scalar filter value required"}},
    });
}

}  // namespace
