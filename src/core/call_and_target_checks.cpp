/*
 * Checks the types of calls, assignable places, matrix elements and database columns in a program
 * tree, reporting problems as diagnostics on the context and carrying on with a substitute result.
 * Calls check their arguments against the signature, and by-reference arguments go through
 * lvalueType, which resolves a variable or an indexed element. Indexing calls lvalueType again for
 * its base, so type and writability travel from the variable outwards.
 */
#include "core/check_context.h"
#include "core/type_strings.h"

#include <cstddef>
#include <string>

namespace vek {

namespace {

// The substitute for a place that could not be resolved: unknown and not writable.
ScopeEntry failedPlace()
{
    return ScopeEntry{};
}

// The remaining fields keep their defaults, so an element does not inherit the columns of its
// base.
ScopeEntry elementPlace(const std::string& type, bool writable)
{
    ScopeEntry entry;
    entry.type = type;
    entry.writable = writable;
    return entry;
}

// Value parameters take any expression of the parameter's type; reference and
// readonly parameters take only places, and reference ones only writable places.
void checkArgument(CheckContext& context, const J& call, const J& argument, const ScopeEntry& parameter,
                   const std::string& mode)
{
    // Every mode other than "value" needs a place, including the empty mode that checkArguments
    // passes when a signature lists fewer modes than parameters.
    if (mode == "value") {
        context.expectType(call, parameter.type, context.expressionType(argument));
        return;
    }
    const ScopeEntry place = context.lvalueType(argument);
    context.expectType(call, parameter.type, place.type);
    // An argument that is no place at all comes back as not writable, so in reference mode it is
    // reported here too.
    if (mode == "reference" && !place.writable)
        context.addDiagnostic(call, "E_READONLY", "Writable reference required");
}

// A wrong count is reported once and checking goes on. With three arguments for two parameters,
// the first two are matched and the third is merely typed, so errors inside it still surface.
void checkArguments(CheckContext& context, const J& call, const FunctionSignature& signature)
{
    const NodeItems<J>& args = call.member("args").items;
    if (args.size() != signature.parameters.size()) context.addDiagnostic(call, "E_ARITY", "Wrong argument count");
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (i >= signature.parameters.size()) {
            context.expressionType(args[i]);
            continue;
        }
        const std::string mode = i < signature.modes.size() ? signature.modes[i] : std::string();
        checkArgument(context, call, args[i], signature.parameters[i], mode);
    }
}

// An element of a list of scalars or of an array, writable as its base.
ScopeEntry indexPlace(CheckContext& context, const J& node)
{
    context.checkNodeObject(node);
    // The base must itself be a place. In a doubly indexed target the inner index is resolved
    // first, and a read-only variable makes each element below it read-only.
    const ScopeEntry base = context.lvalueType(node.member("base"));
    context.expectType(node, "int64", context.expressionType(node.member("index")));
    const std::string element = listElementType(base.type);
    if (!element.empty()) return elementPlace(element, base.writable);
    // The element type is the array's type string without its last two characters. The length
    // check keeps at least one character and stops the subtraction from wrapping around.
    if (base.type.size() >= 3 && arrayRank(base.type) >= 1)
        return elementPlace(base.type.substr(0, base.type.size() - 2), base.writable);
    context.addDiagnostic(node, "E_TYPE", "Index requires array");
    return failedPlace();
}

ScopeEntry resolvePlace(CheckContext& context, const J& node)
{
    const std::string& kind = node.member("kind").text;
    if (kind == "var") {
        context.checkNodeObject(node);
        return context.lookupName(node, context.requireString(node, "name"));
    }
    if (kind == "index") return indexPlace(context, node);
    context.addDiagnostic(node, "E_LVALUE", "Expected assignable variable or index");
    return failedPlace();
}

}  // namespace

// A recursive call is looked up by the enclosing function's name in the same map as other calls,
// so that signature must already be registered when the body is checked.
std::string CheckContext::checkCall(const J& node)
{
    const bool recursion = node.member("kind").text == "fn.recurse";
    const std::string callee = recursion ? functionName : requireString(node, "name");
    if (recursion && (functionName.empty() || returnType == "<main>" || node.hasMember("name")))
        addDiagnostic(node, "E_RECURSE", "Recursion requires enclosing function and no explicit name");
    const auto found = functions.find(callee);
    requireArray(node, "args");
    // Without a signature there is nothing to match, so the arguments are not visited.
    if (found == functions.end()) {
        addDiagnostic(node, "E_CALL", "Unknown function: " + callee);
        return kNoType;
    }
    checkArguments(*this, node, found->second);
    // Returned even after argument errors, so the surrounding expression is still checked against
    // the declared type.
    return found->second.returnType;
}

ScopeEntry CheckContext::lvalueType(const J& node)
{
    // leaveNested is paired with successful entries alone; a refused node returns before it, and
    // each nested base makes its own entry.
    if (!enterNested(node)) return failedPlace();
    ScopeEntry place = resolvePlace(*this, node);
    leaveNested();
    return place;
}

std::string CheckContext::checkMatrixElementTarget(const J& node, bool asTarget)
{
    checkNodeObject(node);
    // A write needs a writable place as its base, while a read accepts any expression of type
    // matrix64, such as a call's result.
    if (asTarget) {
        const ScopeEntry base = lvalueType(node.member("base"));
        expectType(node, "matrix64", base.type);
        if (!base.writable) addDiagnostic(node, "E_READONLY", "Matrix not writable");
    } else {
        expectType(node, "matrix64", expressionType(node.member("base")));
    }
    expectType(node, "int64", expressionType(node.member("row")));
    expectType(node, "int64", expressionType(node.member("col")));
    return "float64";
}

// Reports nothing: any other kind of node, or an unknown name, gives an empty map.
ColumnMap CheckContext::databaseSchemaOf(const J& node) const
{
    const std::string& kind = node.member("kind").text;
    ColumnMap columns;
    if (kind == "database") {
        const NodeItems<J>& args = node.member("args").items;
        // Arguments come in pairs of column name and type. Five arguments give two columns, the
        // odd last one being skipped, and a repeated name keeps its later type.
        for (std::size_t i = 0; i + 1 < args.size(); i += 2)
            columns[args[i].member("value").text] = args[i + 1].member("value").text;
    } else if (kind == "var") {
        const std::string& name = node.member("name").text;
        // Searched from the innermost scope outwards, so a local variable hides an outer one of
        // the same name, even if the local one has no columns.
        for (auto scope = scopes.rbegin(); scope != scopes.rend(); ++scope) {
            const auto found = scope->find(name);
            if (found != scope->end()) return found->second.columns;
        }
    }
    return columns;
}

}  // namespace vek
