#include "libraries/database_operations.h"

#include "core/expression_check_support.h"
#include "text_test_support.h"
#include "values/runtime_error.h"
#include "values/runtime_limits.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using namespace vek::test_support;
using vek::J;
using vek::Value;
using vek::library::RuntimeCallbacks;

// ---- A small interpreter for the callbacks: literals, negation, variables and the database functions ----

class FakeRun {
public:
    std::map<std::string, std::shared_ptr<Value>> variables;
    std::map<std::string, bool> writable;
    int evaluations = 0;

    FakeRun()
    {
        callbacks_.evaluate = [this](const J& node) { return evaluate(node); };
        callbacks_.resolve = [this](const J& node) {
            vek::ValueReference reference;
            reference.value = variables.at(node.member("name").text);
            reference.writable = writable[node.member("name").text];
            return reference;
        };
        callbacks_.element = [](const vek::ValueReference& reference) -> Value& { return *reference.value; };
        callbacks_.fail = [](const std::string& message) { throw vek::RuntimeError("", message); };
    }

    void declare(const std::string& name, const std::string& expression, bool canWrite = true)
    {
        variables[name] = std::make_shared<Value>(evaluate(parse(expression)));
        writable[name] = canWrite;
    }

    Value evaluate(const J& node)
    {
        ++evaluations;
        const std::string& kind = node.member("kind").text;
        if (kind == "var") return *variables.at(node.member("name").text);
        if (kind == "neg") return negated(evaluate(node.member("expr")));
        if (kind == "literal") return literal(node);
        return vek::library::evalDatabaseBuiltin(node, vek::library::MemberOperands(node, callbacks_), callbacks_);
    }

    // Runs "db.insert" on the variable with the fields given as expression texts.
    void insert(const std::string& name, const std::vector<std::string>& fields)
    {
        std::vector<J> args;
        for (const std::string& field : fields) args.push_back(parse(field));
        const J statement = object({{"kind", str("db.insert")}, {"id", str("s1")},
                                    {"target", parse(name)}, {"args", array(std::move(args))}});
        vek::library::executeDatabaseInsert(vek::library::MemberOperands(statement, callbacks_), callbacks_);
    }

    std::size_t rows(const std::string& name) const { return variables.at(name)->elementCount() - 1; }

private:
    RuntimeCallbacks callbacks_;

    static Value literal(const J& node)
    {
        Value value;
        value.type = node.member("type").text;
        const J& payload = node.member("value");
        if (value.type == "int64") value.setIntValue(std::stoll(payload.text));
        if (value.type == "float64") value.setFloatValue(std::stod(payload.text));
        if (value.type == "bool") value.setBoolValue(payload.boolValue);
        if (value.type == "string") value.setText(payload.text);
        return value;
    }

    static Value negated(Value value)
    {
        if (value.type == "float64") {
            value.setFloatValue(-value.floatValue());
        } else {
            value.setIntValue(-value.intValue());
        }
        return value;
    }
};

const char* const kPeople = R"(database("id", "int64", "name", "string"))";

// The printed outcome of an expression: its payload, or the run error's message.
std::string outcome(FakeRun& run, const std::string& expression)
{
    try {
        const Value value = run.evaluate(parse(expression));
        if (value.type == "int64") return std::to_string(value.intValue());
        if (value.type == "float64") return std::to_string(value.floatValue());
        if (value.type == "bool") return value.boolValue() ? "true" : "false";
        return value.text();
    } catch (const vek::RuntimeError& error) {
        return error.what();
    }
}

std::string insertError(FakeRun& run, const std::string& name, const std::vector<std::string>& fields)
{
    return vek_test::errorOf([&] { run.insert(name, fields); });
}

using DatabaseOperations = vek_test::LimitsTest;

TEST_F(DatabaseOperations, CreatesTheSchemaElementAndNoRows)
{
    FakeRun run;
    run.declare("t", kPeople);
    const Value& database = *run.variables["t"];
    EXPECT_EQ(database.type, "database");
    ASSERT_EQ(database.elementCount(), 1u);
    const Value& schema = database.elements()[0];
    EXPECT_EQ(schema.type, "");
    std::vector<std::string> texts;
    for (const Value& text : schema.elements()) {
        EXPECT_EQ(text.type, "string");
        texts.push_back(text.text());
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"id", "int64", "name", "string"}));
}

TEST_F(DatabaseOperations, InsertAppendsRowsThatTheQueriesRead)
{
    FakeRun run;
    run.declare("t", R"(database("id", "int64", "name", "string", "score", "float64", "ok", "bool"))");
    EXPECT_EQ(outcome(run, R"(db_find(t, "id", 1))"), "-1");
    run.insert("t", {"1", R"("sample")", "0.0", "true"});
    run.insert("t", {"2", R"("other")", "-2.5", "false"});
    run.insert("t", {"1", R"("")", "-0.0", "true"});
    ASSERT_EQ(run.rows("t"), 3u);
    const Value& last = run.variables["t"]->elements()[3];
    EXPECT_EQ(last.type, "");
    EXPECT_EQ(last.elementCount(), 4u);

    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"(db_string(t, 0, "name"))", "sample"},
        {R"(db_int(t, 1, "id"))", "2"},
        {R"(db_real(t, 1, "score"))", "-2.500000"},
        {R"(db_bool(t, 1, "ok"))", "false"},
        {R"(db_string(t, 2, "name"))", ""},
        {R"(db_find(t, "id", 1))", "0"},
        {R"(db_find(t, "id", 2))", "1"},
        {R"(db_find(t, "id", 3))", "-1"},
        {R"(db_find(t, "name", "other"))", "1"},
        {R"(db_find(t, "name", ""))", "2"},
        {R"(db_find(t, "name", "Other"))", "-1"},
        {R"(db_find(t, "ok", false))", "1"},
        {R"(db_find(t, "score", -0.0))", "0"},
        {R"(db_find(t, "score", -2.5))", "1"},
    };
    for (const auto& [expression, expected] : cases) EXPECT_EQ(outcome(run, expression), expected) << expression;
}

TEST_F(DatabaseOperations, QueriesFailOnColumnThenTypeThenRow)
{
    FakeRun run;
    run.declare("t", kPeople);
    run.insert("t", {"1", R"("sample")"});
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"(db_int(t, 1, "id"))", "Invalid database row"},
        {R"(db_int(t, -1, "id"))", "Invalid database row"},
        {R"(db_int(t, 0, "name"))", "Database column type mismatch"},
        {R"(db_int(t, 5, "name"))", "Database column type mismatch"},
        {R"(db_real(t, 0, "id"))", "Database column type mismatch"},
        {R"(db_int(t, 5, "height"))", "Unknown database column: height"},
        {R"(db_string(t, 0, "Name"))", "Unknown database column: Name"},
        {R"(db_string(t, 0, "string"))", "Unknown database column: string"},
        {R"(db_find(t, "height", 1))", "Unknown database column: height"},
        {R"(db_find(t, "id", 1.0))", "Database search type mismatch"},
        {R"(db_find(t, "name", 1))", "Database search type mismatch"},
    };
    for (const auto& [expression, expected] : cases) EXPECT_EQ(outcome(run, expression), expected) << expression;
}

TEST_F(DatabaseOperations, QueriesEvaluateAllThreeOperandsFirst)
{
    FakeRun run;
    run.declare("t", kPeople);
    run.evaluations = 0;
    EXPECT_EQ(outcome(run, R"(db_int(t, 5, "height"))"), "Unknown database column: height");
    EXPECT_EQ(run.evaluations, 4);  // the call and its three operands
}

TEST_F(DatabaseOperations, FailingInsertionsLeaveTheDatabaseAsItWas)
{
    FakeRun run;
    run.declare("t", kPeople);
    run.declare("fixed", kPeople, false);
    run.insert("t", {"1", R"("sample")"});

    struct Case {
        std::string target;
        std::vector<std::string> fields;
        std::string error;
        int evaluations;  // of the field expressions
    };
    const std::vector<Case> cases = {
        {"fixed", {"1", R"("a")"}, "Read-only database", 0},
        {"t", {"1"}, "Database record field count mismatch", 0},
        {"t", {"1", R"("a")", "2"}, "Database record field count mismatch", 0},
        {"t", {"1.0", R"("a")"}, "Database record field type mismatch", 1},
        {"t", {"1", "2"}, "Database record field type mismatch", 2},
        {"t", {"true", R"("a")"}, "Database record field type mismatch", 1},
    };
    for (const Case& c : cases) {
        run.evaluations = 0;
        EXPECT_EQ(insertError(run, c.target, c.fields), c.error) << c.fields.front();
        EXPECT_EQ(run.evaluations, c.evaluations) << c.fields.front();
        EXPECT_EQ(run.rows("t"), 1u);
        EXPECT_EQ(run.rows("fixed"), 0u);
    }
}

TEST_F(DatabaseOperations, InsertionStaysWithinTheRowAndStringLimits)
{
    vek::runtimeLimits().databaseRows = 2;
    vek::runtimeLimits().databaseFieldBytes = 4;
    FakeRun run;
    run.declare("t", kPeople);
    EXPECT_EQ(insertError(run, "t", {"1", R"("abcd")"}), "");
    EXPECT_EQ(insertError(run, "t", {"2", R"("abcde")"}), "Database string limit exceeded");
    EXPECT_EQ(insertError(run, "t", {"2", R"("")"}), "");
    EXPECT_EQ(insertError(run, "t", {"3", R"("c")"}), "Database row limit exceeded: requested 3, maximum 2");
    EXPECT_EQ(run.rows("t"), 2u);
    EXPECT_EQ(outcome(run, R"(db_string(t, 0, "name"))"), "abcd");
}

TEST_F(DatabaseOperations, InsertionDoesNotReachACopyOfTheDatabase)
{
    FakeRun run;
    run.declare("t", kPeople);
    run.insert("t", {"1", R"("sample")"});
    run.variables["u"] = std::make_shared<Value>(*run.variables["t"]);
    run.writable["u"] = true;
    run.insert("u", {"2", R"("other")"});
    EXPECT_EQ(run.rows("t"), 1u);
    EXPECT_EQ(run.rows("u"), 2u);
    EXPECT_EQ(outcome(run, R"(db_find(t, "id", 2))"), "-1");
}

TEST_F(DatabaseOperations, AValueWithoutItsSchemaEndsTheRunBeforeAnyChange)
{
    FakeRun run;
    run.variables["t"] = std::make_shared<Value>();
    run.variables["t"]->type = "database";
    run.writable["t"] = true;
    EXPECT_EQ(outcome(run, R"(db_find(t, "id", 1))"), "Invalid database payload");
    EXPECT_EQ(outcome(run, R"(db_int(t, 0, "id"))"), "Invalid database payload");
    EXPECT_EQ(insertError(run, "t", {"1"}), "Invalid database payload");
    EXPECT_EQ(run.variables["t"]->elementCount(), 0u);
}

// ---- Validation ----

vek::Scope databaseScope()
{
    return {
        {"t", scopeEntry("database", true, {{"id", "int64"}})}, {"fixed", scopeEntry("database", false)}, {"n", scopeEntry("int64")},
        {"s", scopeEntry("string")},     {"fa", scopeEntry("float64[]")},
    };
}

struct Typed {
    std::string type;
    Findings findings;
};

Typed typed(const J& node)
{
    vek::CheckContext context(vek::library::libraryRules());
    context.scopes.push_back(databaseScope());
    const std::string type = context.expressionType(node);
    return {type, findingsOf(context)};
}

Findings insertFindings(const std::string& target, const std::vector<std::string>& fields)
{
    std::vector<J> args;
    for (const std::string& field : fields) args.push_back(parse(field));
    const J statement = object({{"kind", str("db.insert")}, {"id", str("s1")}, {"target", parse(target)},
                                {"args", array(std::move(args))}});
    vek::CheckContext context(vek::library::libraryRules());
    context.scopes.push_back(databaseScope());
    vek::library::checkDatabaseInsert(context, statement);
    return findingsOf(context);
}

// A database call with `pairs` name/type pairs c0 int64, c1 int64, ...
std::string wideDatabase(int pairs)
{
    std::string text = "database(";
    for (int i = 0; i < pairs; ++i) text += (i ? ", \"c" : "\"c") + std::to_string(i) + "\", \"int64\"";
    return text + ")";
}

std::vector<std::string> fieldTexts(int count)
{
    return std::vector<std::string>(static_cast<std::size_t>(count), "1");
}

const Finding kSchema{"E_SCHEMA", "Invalid database column name or type"};
const Finding kPairs{"E_ARITY", "Database requires 1..128 name/type pairs"};
const Finding kQueryArity{"E_ARITY", "Database query requires three arguments"};
const Finding kFieldArity{"E_ARITY", "Expected 1..128 record fields"};

TEST(DatabaseTyping, TypesTheDatabaseFunctions)
{
    const std::vector<std::pair<std::string, Typed>> cases = {
        {kPeople, {"database", {}}},
        {R"(database("a", "bool", "_b2", "float64"))", {"database", {}}},
        {R"(database("id", "int64", "id", "string"))", {"database", {kSchema}}},
        {R"(database("id", "int32"))", {"database", {kSchema}}},
        {R"(database("int64", "id"))", {"database", {kSchema}}},
        {R"(database("2id", "int64", "a-b", "string"))", {"database", {kSchema, kSchema}}},
        {R"(database("", "int64"))", {"database", {kSchema}}},
        {R"(database(s, "int64"))", {"database", {kSchema}}},
        {R"(database(1, "int64"))", {"database", {typeError("Expected string, got int64"), kSchema}}},
        {R"(database("id"))", {"database", {kPairs}}},
        {R"(database("id", "int64", "name"))", {"database", {kPairs}}},
        {R"(database())", {"database", {kPairs}}},
        {R"(db_find(t, "id", 1))", {"int64", {}}},
        {R"(db_find(t, "id", fa))", {"int64", {typeError("Scalar search value required")}}},
        {R"(db_find(t, "id", q))", {"int64", {{"E_NAME", "Unknown name: q"}, typeError("Scalar search value required")}}},
        {R"(db_find(n, 1, "x"))", {"int64", {typeError("Expected database, got int64"), typeError("Expected string, got int64")}}},
        {R"(db_int(t, 0, "id"))", {"int64", {}}},
        {R"(db_real(t, 0, "id"))", {"float64", {}}},
        {R"(db_bool(t, 0, "id"))", {"bool", {}}},
        {R"(db_string(t, 0, "id"))", {"string", {}}},
        {R"(db_int(t, "0", 1))", {"int64", {typeError("Expected int64, got string"), typeError("Expected string, got int64")}}},
        {R"(db_int(t, 0))", {"int64", {kQueryArity}}},
        {R"(db_string(1))", {"string", {kQueryArity, typeError("Expected database, got int64")}}},
        {R"(db_int(t, 0, "id", x))", {"int64", {kQueryArity, {"E_NAME", "Unknown name: x"}}}},
    };
    for (const auto& [text, expected] : cases) {
        const Typed result = typed(parse(text));
        EXPECT_EQ(result.type, expected.type) << text;
        EXPECT_EQ(result.findings, expected.findings) << text;
    }
}

TEST(DatabaseTyping, ArgumentsMustBeAnArray)
{
    const J call = object({{"kind", str("db_int")}, {"id", str("q1")}});
    EXPECT_EQ(typed(call).findings, (Findings{{"E_FIELD", "Expected array: args"}, kQueryArity}));
    const J creation = object({{"kind", str("database")}, {"id", str("d1")}, {"args", str("id")}});
    EXPECT_EQ(typed(creation).findings, (Findings{{"E_FIELD", "Expected array: args"}, kPairs}));
}

TEST(DatabaseInsertCheck, ChecksTargetAndScalarFieldsOnly)
{
    const std::vector<std::tuple<std::string, std::vector<std::string>, Findings>> cases = {
        {"t", {"1", R"("x")", "2.5", "true"}, {}},
        {"t", {R"("not the id")", "1", "2"}, {}},
        {"fixed", {"1"}, {{"E_READONLY", "Database not writable"}}},
        {"n", {"1"}, {typeError("Expected database, got int64")}},
        {"q", {"1"}, {{"E_NAME", "Unknown name: q"}, {"E_READONLY", "Database not writable"}}},
        {"t", {}, {kFieldArity}},
        {"t", {"1", "fa", "t"},
         {typeError("Scalar record field required"), typeError("Scalar record field required")}},
        {"t", {"x"}, {{"E_NAME", "Unknown name: x"}, typeError("Scalar record field required")}},
    };
    for (const auto& [target, fields, expected] : cases)
        EXPECT_EQ(insertFindings(target, fields), expected) << target << " with " << fields.size();
}

TEST_F(DatabaseOperations, ColumnBoundsFollowTheCurrentLimitWithFixedTexts)
{
    EXPECT_EQ(typed(parse(wideDatabase(128))).findings, Findings{});
    EXPECT_EQ(typed(parse(wideDatabase(129))).findings, Findings{kPairs});
    EXPECT_EQ(insertFindings("t", fieldTexts(128)), Findings{});
    EXPECT_EQ(insertFindings("t", fieldTexts(129)), Findings{kFieldArity});

    vek::runtimeLimits().databaseColumns = 200;
    EXPECT_EQ(typed(parse(wideDatabase(200))).findings, Findings{});
    EXPECT_EQ(typed(parse(wideDatabase(201))).findings, Findings{kPairs});
    EXPECT_EQ(insertFindings("t", fieldTexts(200)), Findings{});
    EXPECT_EQ(insertFindings("t", fieldTexts(201)), Findings{kFieldArity});

    vek::runtimeLimits().databaseColumns = 1;
    EXPECT_EQ(typed(parse(wideDatabase(1))).findings, Findings{});
    EXPECT_EQ(typed(parse(wideDatabase(2))).findings, Findings{kPairs});
    EXPECT_EQ(insertFindings("t", fieldTexts(2)), Findings{kFieldArity});
}

}  // namespace
