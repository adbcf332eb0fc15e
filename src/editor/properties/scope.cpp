#include "editor/properties/scope.h"

#include "libraries/library_statements.h"

namespace vek {
namespace {

const char* const kNestedBlocks[] = {"body", "then", "else"};

bool isTaskKind(const std::string& kind)
{
    return kind == "fn.parallel" || kind == "fn.async" || kind == "fn.process";
}

// A task sees only the protected variables around it and nothing of the
// enclosing function.
VisibleScope taskScope(const VisibleScope& outer)
{
    VisibleScope task;
    for (const auto& [name, entry] : outer.vars)
        if (entry.isProtected) task.vars[name] = entry;
    return task;
}

ScopeEntry readOnlyInt64()
{
    ScopeEntry entry;
    entry.type = "int64";
    entry.writable = false;
    return entry;
}

// The columns of a database declared by `init`: those of a database(...)
// literal, or of the visible variable it copies. Only that variable is lent
// to the context, so a long program is not copied per declaration.
ColumnMap declaredColumns(const J& init, const Scope& visible)
{
    CheckContext context(library::libraryRules());
    if (init.member("kind").text == "var") {
        const auto copied = visible.find(init.member("name").text);
        if (copied != visible.end()) context.scopes.push_back({*copied});
    }
    return context.databaseSchemaOf(init);
}

ScopeEntry declarationEntry(const J& declaration, const Scope& visible)
{
    ScopeEntry entry;
    entry.type = declaration.member("type").text;
    entry.writable = !declaration.member("readonly").boolValue;
    entry.columns = declaredColumns(declaration.member("init"), visible);
    entry.isProtected = declaration.member("protected").boolValue;
    entry.declarationId = declaration.member("id").text;
    return entry;
}

bool hasNestedBlock(const J& statement)
{
    for (const char* member : kNestedBlocks)
        if (statement.hasMember(member)) return true;
    return false;
}

// Walks the statement's own blocks; the scope is copied only for a
// statement that has one.
bool collectNested(const J& statement, const std::string& targetId, const VisibleScope& scope, VisibleScope& out)
{
    if (!hasNestedBlock(statement)) return false;
    const std::string& kind = statement.member("kind").text;
    VisibleScope child = isTaskKind(kind) ? taskScope(scope) : scope;
    if (kind == "flow.for") child.vars[statement.member("var").text] = readOnlyInt64();
    for (const char* member : kNestedBlocks)
        if (statement.hasMember(member) && collectScope(statement.member(member), targetId, child, out))
            return true;
    return false;
}

ScopeEntry parameterEntry(const J& parameter)
{
    ScopeEntry entry;
    entry.type = parameter.member("type").text;
    entry.writable = parameter.member("mode").text != "readonly";
    return entry;
}

VisibleScope functionScope(const J& function)
{
    VisibleScope scope;
    for (const J& parameter : function.member("params").items)
        scope.vars[parameter.member("name").text] = parameterEntry(parameter);
    scope.returnType = function.member("return").text;
    scope.functionName = function.member("name").text;
    return scope;
}

}  // namespace

bool collectScope(const J& block, const std::string& targetId, VisibleScope scope, VisibleScope& out)
{
    for (const J& statement : block.items) {
        if (statement.member("id").text == targetId) {
            out = std::move(scope);
            out.found = true;
            return true;
        }
        if (collectNested(statement, targetId, scope, out)) return true;
        if (statement.member("kind").text == "declare")
            scope.vars[statement.member("name").text] = declarationEntry(statement, scope.vars);
    }
    return false;
}

VisibleScope scopeAt(const J& document, const std::string& id)
{
    VisibleScope out;
    // A statement without an id is never a target.
    if (id.empty()) return out;
    for (const J& function : document.member("functions").items)
        if (collectScope(function.member("body"), id, functionScope(function), out)) return out;
    collectScope(document.member("body"), id, VisibleScope(), out);
    return out;
}

}  // namespace vek
