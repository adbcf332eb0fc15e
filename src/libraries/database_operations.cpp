/*
 * Checks and runs the database expressions and the insertion statement. The check functions walk
 * the program tree and report diagnostics, then go on, while the run-time functions work on values
 * and raise on the first failure. A creation's column names and types are checked as literals, but
 * the type name "database" says nothing about columns, so queries and insertions are matched
 * against the schema at run time. There a column name is resolved to an index first, and rows are
 * then read or built by that index.
 */
#include "libraries/database_operations.h"

#include "core/check_context.h"
#include "core/json_node.h"
#include "core/member_keys.h"
#include "core/type_strings.h"
#include "values/runtime_limits.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace vek::library {

namespace {

// Serves both as the type name of a database value and as the node kind of the expression that
// creates one.
const std::string kDatabaseType = "database";
const std::string kStringType = "string";

std::size_t columnCount(const Value& schema)
{
    // Rounds down, so a schema of 5 elements has 2 columns and the type at 2 * column + 1 exists
    // for every column counted.
    return schema.elementCount() / 2;
}

}  // namespace

// ---- Layout: element 0 is the schema (name, type pairs), then one element per row ----

// A value without a schema ends the run before anything is read.
const Value& schemaOf(const Value& database, const RuntimeCallbacks& callbacks)
{
    if (database.elementCount() == 0) callbacks.raise("Invalid database payload");
    return database.elements().front();
}

const Value& schemaOrEmpty(const Value& database)
{
    // Static, so that the returned reference stays valid after the call.
    static const Value noSchema;
    return database.elementCount() == 0 ? noSchema : database.elements().front();
}

std::size_t findColumn(const Value& schema, const std::string& name, const RuntimeCallbacks& callbacks)
{
    const std::vector<Value>& pairs = schema.elements();
    for (std::size_t column = 0; column < columnCount(schema); ++column) {
        if (pairs[2 * column].text() == name) return column;
    }
    callbacks.raise("Unknown database column: " + name);
}

namespace {

// Field `column` of row `row` (counted from 0), which the caller has bounded.
const Value& fieldAt(const Value& database, std::size_t row, std::size_t column, const RuntimeCallbacks& callbacks)
{
    // Row 0 is element 1, because element 0 is the schema.
    const NumberSpan<Value> fields = database.elements()[row + 1].heldValues();
    // A row carries its own field count, which need not agree with the schema, so the index is
    // tested against the row itself.
    if (column >= fields.size) callbacks.raise("Invalid database payload");
    return fields[column];
}

// ---- Functions ----

Value createDatabase(const NodeOperands& operands)
{
    const std::size_t count = operands.argumentCount();
    std::vector<Value> texts;
    for (std::size_t position = 0; position < count; ++position) texts.push_back(operands.evaluateArgument(position));
    Value schema;
    schema.setElements(std::move(texts));
    Value database;
    database.type = kDatabaseType;
    database.setElements({std::move(schema)});
    return database;
}

// Index of the first row whose field equals `wanted`, -1 when none does.
Value findRow(const Value& database, const Value& schema, std::size_t column, const Value& wanted,
              const RuntimeCallbacks& callbacks)
{
    const std::string& type = columnType(schema, column);
    // Tested before the loop, so a search value of the wrong type fails on a database without rows
    // too.
    if (wanted.type != type) callbacks.raise("Database search type mismatch");
    // schemaOf has already raised on a value without elements, so the subtraction cannot wrap
    // below zero.
    const std::size_t rows = database.elementCount() - 1;
    for (std::size_t row = 0; row < rows; ++row) {
        if (scalarEquals(wanted, fieldAt(database, row, column, callbacks)))
            return makeInt64Value(static_cast<std::int64_t>(row));
    }
    // A result of -1 passed on to a field accessor ends in "Invalid database row", so a failed
    // search cannot read a row by accident.
    return makeInt64Value(-1);
}

Value readField(const std::string& kind, const Value& database, const Value& schema, std::size_t column,
                std::int64_t row, const RuntimeCallbacks& callbacks)
{
    if (columnType(schema, column) != databaseAccessorType(kind)) callbacks.raise("Database column type mismatch");
    const std::size_t rows = database.elementCount() - 1;
    // The sign is tested before the cast, which would turn a negative row into a huge number. With
    // 4 elements there are 3 rows, and 0 to 2 are accepted.
    if (row < 0 || static_cast<std::uint64_t>(row) >= rows) callbacks.raise("Invalid database row");
    return fieldAt(database, static_cast<std::size_t>(row), column, callbacks);
}

// The database operand is evaluated, not copied: it shares the variable's rows.
Value queryDatabase(const std::string& kind, const NodeOperands& operands, const RuntimeCallbacks& callbacks)
{
    const Value database = operands.evaluateArgument(0);
    const Value first = operands.evaluateArgument(1);
    const Value second = operands.evaluateArgument(2);
    // A reference into the local database value, which must therefore live until the query is
    // done.
    const Value& schema = schemaOf(database, callbacks);
    const bool search = kind == "db_find";
    // The operands differ in order: a search takes the column name and then the value, an accessor
    // the row and then the column name.
    const std::size_t column = findColumn(schema, search ? first.text() : second.text(), callbacks);
    if (search) return findRow(database, schema, column, second, callbacks);
    return readField(kind, database, schema, column, first.intValue(), callbacks);
}

// ---- Validation ----

void reportSchema(CheckContext& context, const J& node)
{
    context.addDiagnostic(node, "E_SCHEMA", "Invalid database column name or type");
}

std::string inferDatabaseCreation(CheckContext& context, const J& node, const NodeItems<J>& args)
{
    const std::uint64_t columns = runtimeLimits().databaseColumns;
    // The limit counts columns and each takes two arguments, hence the doubling. The loop below
    // still runs after this diagnostic, so errors in single arguments are reported as well.
    if (args.empty() || args.size() % 2 != 0 || args.size() > 2 * columns)
        context.addDiagnostic(node, "E_ARITY", "Database requires 1..128 name/type pairs");
    std::set<std::string> names;
    for (std::size_t i = 0; i < args.size(); ++i) {
        context.expectType(node, kStringType, context.expressionType(args[i]));
        // The schema is judged from the text in the tree, so a computed string is refused even
        // though its type is right.
        if (args[i].member(keys::kKind).text != "literal") {
            reportSchema(context, node);
            continue;
        }
        const std::string& text = args[i].member(keys::kValue).text;
        // Odd positions hold types, even ones names. The insertion into the set fails for a
        // repeated name: in "a", "int64", "a", "string" the third argument is reported. A name
        // that is no valid identifier is not added to the set.
        const bool valid = i % 2 == 1 ? isScalarType(text) : isValidIdentifier(text) && names.insert(text).second;
        if (!valid) reportSchema(context, node);
    }
    return kDatabaseType;
}

std::string inferDatabaseQuery(CheckContext& context, const J& node, const NodeItems<J>& args)
{
    const std::string& kind = node.member(keys::kKind).text;
    const bool search = kind == "db_find";
    if (args.size() != 3) context.addDiagnostic(node, "E_ARITY", "Database query requires three arguments");
    for (std::size_t i = 0; i < args.size(); ++i) {
        // Inferred for surplus arguments too, so errors inside them are still reported although no
        // type is expected of them.
        const std::string type = context.expressionType(args[i]);
        if (i == 0) {
            context.expectType(node, kDatabaseType, type);
        } else if (i == 1) {
            context.expectType(node, search ? kStringType : std::string("int64"), type);
        } else if (i == 2 && search) {
            // Just being scalar is required here; findRow compares the type with that of the
            // column.
            if (!isScalarType(type)) context.addDiagnostic(node, "E_TYPE", "Scalar search value required");
        } else if (i == 2) {
            context.expectType(node, kStringType, type);
        }
    }
    return search ? std::string("int64") : databaseAccessorType(kind);
}

}  // namespace

void checkDatabaseInsert(CheckContext& context, const J& node)
{
    const ScopeEntry target = context.lvalueType(node.member(keys::kTarget));
    context.expectType(node, kDatabaseType, target.type);
    if (!target.writable) context.addDiagnostic(node, "E_READONLY", "Database not writable");
    context.requireArray(node, keys::kArgs);
    const NodeItems<J>& args = node.member(keys::kArgs).items;
    if (args.empty() || args.size() > runtimeLimits().databaseColumns)
        context.addDiagnostic(node, "E_ARITY", "Expected 1..128 record fields");
    // Neither the number nor the types of the fields can be held against the columns here;
    // executeDatabaseInsert does that with the schema of the actual value.
    for (const J& arg : args) {
        if (!isScalarType(context.expressionType(arg)))
            context.addDiagnostic(node, "E_TYPE", "Scalar record field required");
    }
}

std::string inferDatabaseBuiltin(CheckContext& context, const J& node)
{
    context.requireArray(node, keys::kArgs);
    const NodeItems<J>& args = node.member(keys::kArgs).items;
    if (node.member(keys::kKind).text == kDatabaseType) return inferDatabaseCreation(context, node, args);
    return inferDatabaseQuery(context, node, args);
}

// Every field is checked before the row is appended, so a failing insertion
// leaves the database as it was.
void executeDatabaseInsert(const NodeOperands& operands, const RuntimeCallbacks& callbacks)
{
    const ValueReference target = operands.resolveTarget();
    if (!target.writable) callbacks.raise("Read-only database");
    const Value& database = callbacks.element(target);
    // A shared copy: the schema's elements outlive any detach while the fields are evaluated.
    const Value schema = schemaOf(database, callbacks);
    const std::size_t count = operands.argumentCount();
    if (count != columnCount(schema)) callbacks.raise("Database record field count mismatch");
    // The element count includes the schema, so it equals the number of rows after this insertion.
    // With a maximum of 3, a database of 2 rows has 3 elements and accepts one more; at 3 rows it
    // has 4 and the insertion is refused.
    const std::uint64_t requested = database.elementCount();
    const RuntimeLimits& limits = runtimeLimits();
    if (requested > limits.databaseRows)
        callbacks.raise("Database row limit exceeded: requested " + std::to_string(requested) + ", maximum " +
                        std::to_string(limits.databaseRows));

    // The row is a record: its fields and their block are one allocation.
    Value row;
    // The fields are filled in place while the row is still a local, outside the database.
    Value* fields = row.makeRecord(count);
    for (std::size_t column = 0; column < count; ++column) {
        Value& field = fields[column];
        field = operands.evaluateArgument(column);
        const std::string& type = columnType(schema, column);
        // Compared exactly with the type name in the schema, with no conversion between scalar
        // types.
        if (field.type != type) callbacks.raise("Database record field type mismatch");
        // Measured on the stored text as size() counts it, which is bytes and not characters;
        // other scalar types have no size limit here.
        if (type == kStringType && field.text().size() > limits.databaseFieldBytes)
            callbacks.raise("Database string limit exceeded");
    }
    // Taken again: evaluating the fields may have moved the elements the first reference pointed into.
    callbacks.element(target).mutableElements().push_back(std::move(row));
}

Value evalDatabaseBuiltin(const J& node, const NodeOperands& operands, const RuntimeCallbacks& callbacks)
{
    const std::string& kind = node.member(keys::kKind).text;
    // Creation is the one kind without a database operand, so it is split off before queryDatabase
    // reads its three arguments.
    if (kind == kDatabaseType) return createDatabase(operands);
    return queryDatabase(kind, operands, callbacks);
}

}  // namespace vek::library
