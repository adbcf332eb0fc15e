/*
 * Checks the statements of a program tree node by node and collects problems as diagnostics in a
 * shared CheckContext instead of stopping at the first. checkStatement reads a node's kind, finds
 * its check function in a table, and turns to the library families when no row matches. Statements
 * with bodies hand them to checkBlock; scopes, loopDepth, concurrentDepth and returnType tell the
 * inner statements where they stand, so code that changes them must put them back. The returned
 * bool lets an if or switch combine its bodies' answers.
 */
#include "core/check_context.h"

#include "core/library_rules.h"
#include "core/type_strings.h"

#include <cstdint>
#include <iterator>
#include <utility>

namespace vek {
namespace {

// Every check reports at the statement node and tells whether it ends unconditionally.
using StatementCheck = bool (*)(CheckContext& context, const J& node, const std::string& kind);

// Adds a diagnostic but does not stop the caller, whose remaining checks still run.
// concurrentDepth is a counter, so the test also holds inside nested concurrent blocks.
void refuseInBranch(CheckContext& context, const J& node, const char* code, const char* message)
{
    if (context.concurrentDepth > 0) context.addDiagnostic(node, code, message);
}

std::string typeOfMember(CheckContext& context, const J& node, const char* key)
{
    return context.expressionType(node.member(key));
}

void expectMemberType(CheckContext& context, const J& node, const char* key, const std::string& expected)
{
    context.expectType(node, expected, typeOfMember(context, node, key));
}

void requireWritable(CheckContext& context, const J& node, const ScopeEntry& target, const char* message)
{
    if (!target.writable) context.addDiagnostic(node, "E_READONLY", message);
}

// The statement's "target" must hold `expected` and be writable.
void checkStoredTarget(CheckContext& context, const J& node, const std::string& expected, const char* message)
{
    const ScopeEntry target = context.lvalueType(node.member("target"));
    context.expectType(node, expected, target.type);
    requireWritable(context, node, target, message);
}

// Anything but a real boolean true counts as false, so the string "true" does not set a flag;
// checkBooleanFlag reports such a value separately.
bool isTrueFlag(const J& flag)
{
    return flag.type == J::Type::Bool && flag.boolValue;
}

void checkBooleanFlag(CheckContext& context, const J& node, const char* key, const char* message)
{
    if (node.hasMember(key) && node.member(key).type != J::Type::Bool)
        context.addDiagnostic(node, "E_FIELD", message);
}

bool checkComment(CheckContext& context, const J& node, const std::string&)
{
    if (node.member("text").type != J::Type::String)
        context.addDiagnostic(node, "E_FIELD", "Comment text required");
    return false;
}

// The init is typed before the name exists, so it can only see an outer namesake.
bool checkDeclare(CheckContext& context, const J& node, const std::string&)
{
    const std::string type = context.requireString(node, "type");
    if (!isValidType(type, false)) context.addDiagnostic(node, "E_TYPE", "Unknown type: " + type);
    const J& init = node.member("init");
    context.expectType(node, type, context.expressionType(init));
    checkBooleanFlag(context, node, "readonly", "readonly must be boolean");
    checkBooleanFlag(context, node, "protected", "protected must be boolean");
    const bool isProtected = isTrueFlag(node.member("protected"));
    if (isProtected && !isScalarType(type))
        context.addDiagnostic(node, "E_TYPE", "Protected requires scalar type");

    ScopeEntry entry;
    entry.type = type;
    entry.writable = !isTrueFlag(node.member("readonly"));
    entry.columns = context.databaseSchemaOf(init);
    entry.isProtected = isProtected;
    context.declareLocal(node, context.requireString(node, "name"), entry);
    return false;
}

// Native operands are matrices or float64[][] arrays.
std::string nativeOperandType(const std::string& type)
{
    // A matrix64 is returned as its own expectation and so passes; any other type is measured
    // against float64[][]. For float64[] the caller compares float64[][] with float64[], which
    // differ.
    return type == "matrix64" ? type : std::string("float64[][]");
}

bool checkNativeCall(CheckContext& context, const J& node, const std::string&)
{
    refuseInBranch(context, node, "E_EFFECT", "Native call unavailable in concurrent branches");
    const std::string operation = context.requireString(node, "operation");
    if (operation.empty() || operation.size() > 96)
        context.addDiagnostic(node, "E_FIELD", "Invalid external operation ID");
    context.requireArray(node, "args");
    const NodeItems<J>& args = node.member("args").items;
    // A wrong count is reported once, and the arguments present are still typed below. Arguments
    // and destination are judged one by one, so a call may mix matrix64 and float64[][].
    if (args.empty() || args.size() > 16)
        context.addDiagnostic(node, "E_ARITY", "Native call requires 1..16 matrices");
    for (const J& arg : args) {
        const std::string type = context.expressionType(arg);
        context.expectType(node, nativeOperandType(type), type);
    }
    const ScopeEntry target = context.lvalueType(node.member("target"));
    context.expectType(node, nativeOperandType(target.type), target.type);
    requireWritable(context, node, target, "Native destination not writable");
    return false;
}

void checkNetwork(CheckContext& context, const J& node, const std::string& kind)
{
    refuseInBranch(context, node, "E_EFFECT", "Network unavailable in concurrent branches");
    const LibraryRules& rules = context.libraryRules();
    const std::vector<std::string> parameters = rules.networkParameterTypes(kind);
    const NodeItems<J>& args = node.member("args").items;
    // Types are compared in pairs, so equal counts are needed to keep parameters[i] in range. With
    // a wrong count the arguments are not typed at all.
    if (args.size() == parameters.size()) {
        for (std::size_t i = 0; i < args.size(); ++i)
            context.expectType(node, parameters[i], context.expressionType(args[i]));
    } else {
        context.addDiagnostic(node, "E_ARITY", "Wrong network argument count");
    }
    const std::string result = rules.networkResultType(kind);
    if (!result.empty()) checkStoredTarget(context, node, result, "Network destination not writable");
}

void checkKeyboard(CheckContext& context, const J& node, const std::string& kind)
{
    refuseInBranch(context, node, "E_EFFECT", "Keyboard unavailable in concurrent branches");
    // key.flush stores nothing and needs no target. key.available needs a bool target, every other
    // key operation an int64 one.
    if (kind != "key.flush")
        checkStoredTarget(context, node, kind == "key.available" ? "bool" : "int64",
                          "Keyboard destination not writable");
}

void checkTerminal(CheckContext& context, const J& node, const std::string& kind)
{
    refuseInBranch(context, node, "E_EFFECT", "Terminal unavailable in concurrent branches");
    const LibraryRules& rules = context.libraryRules();
    const NodeItems<J>& args = node.member("args").items;
    if (args.size() != static_cast<std::size_t>(rules.terminalOperandCount(kind)))
        context.addDiagnostic(node, "E_ARITY", "Wrong terminal argument count");
    const std::string operandType = rules.terminalOperandType(kind);
    for (const J& arg : args)
        context.expectType(node, operandType, context.expressionType(arg));
}

// Statements of the library families; false when the kind belongs to none.
bool checkFamilyStatement(CheckContext& context, const J& node, const std::string& kind)
{
    // The first family that claims the kind takes it. The result means that the kind was
    // recognised, not that the statement ends, and stays true when problems were reported.
    const LibraryRules& rules = context.libraryRules();
    if (rules.isIoOperation(kind)) {
        rules.checkFileIo(context, node);
    } else if (rules.isNetworkKind(kind)) {
        checkNetwork(context, node, kind);
    } else if (rules.isKeyOperation(kind)) {
        checkKeyboard(context, node, kind);
    } else if (rules.isTerminalKind(kind)) {
        checkTerminal(context, node, kind);
    } else if (const library::MutationOp* row = rules.findStatement(kind)) {
        rules.checkStatement(*row, context, node);
    } else {
        return false;
    }
    return true;
}

// A database field can be written only through a literal column of a known schema.
void checkFieldAssignment(CheckContext& context, const J& node, const J& field)
{
    context.checkNodeObject(field);
    const ScopeEntry base = context.lvalueType(field.member("base"));
    context.expectType(field, "database", base.type);
    requireWritable(context, field, base, "Database not writable");
    expectMemberType(context, field, "row", "int64");
    expectMemberType(context, field, "column", "string");

    const ColumnMap columns = context.databaseSchemaOf(field.member("base"));
    const J& column = field.member("column");
    // A computed column has no name to look up, so it is treated like an unknown one. If the
    // schema has qty as int64, the literal "qty" finds int64, while a variable holding "qty" ends
    // in E_SCHEMA.
    const auto found =
        column.member("kind").text == "literal" ? columns.find(column.member("value").text) : columns.end();
    if (found == columns.end()) {
        context.addDiagnostic(field, "E_SCHEMA", "Field requires known literal column");
        return;
    }
    // Keeps the column's type under the field node's id. The right side is typed only on this
    // path, since without a column there is nothing to compare it with.
    context.dbFieldTypes[field.member("id").text] = found->second;
    context.expectType(node, found->second, typeOfMember(context, node, "right"));
}

void checkPlaceAssignment(CheckContext& context, const J& node, const std::string& kind)
{
    // An assignment needs a place on the left and an expression on the right, while a swap writes
    // both sides, so both must be places, writable and of one type.
    const ScopeEntry left = context.lvalueType(node.member("left"));
    requireWritable(context, node, left, "Target not writable");
    if (kind == "op.assign") {
        context.expectType(node, left.type, typeOfMember(context, node, "right"));
        return;
    }
    const ScopeEntry right = context.lvalueType(node.member("right"));
    context.expectType(node, left.type, right.type);
    requireWritable(context, node, right, "Swap target not writable");
}

bool checkAssignment(CheckContext& context, const J& node, const std::string& kind)
{
    const J& left = node.member("left");
    const std::string& leftKind = left.member("kind").text;
    if (kind == "op.assign" && leftKind == "matrix.element") {
        // Typed in a statement of its own, because C++ does not fix the order in which call
        // arguments are evaluated, and the order of diagnostics would depend on it.
        const std::string rightType = typeOfMember(context, node, "right");
        context.expectType(node, context.checkMatrixElementTarget(left, true), rightType);
    } else if (kind == "op.assign" && leftKind == "db_field") {
        checkFieldAssignment(context, node, left);
    } else {
        checkPlaceAssignment(context, node, kind);
    }
    return false;
}

bool checkLoopBody(CheckContext& context, const J& node)
{
    // The raised depth is what permits break and continue in the body. The answer of checkBlock is
    // dropped: a body may run zero times, so a return inside it does not prove that the loop ends
    // the block.
    ++context.loopDepth;
    context.checkBlock(node, "body");
    --context.loopDepth;
    return false;
}

bool checkFor(CheckContext& context, const J& node, const std::string&)
{
    expectMemberType(context, node, "from", "int64");
    expectMemberType(context, node, "to", "int64");
    if (node.hasMember("step")) {
        expectMemberType(context, node, "step", "int64");
        const J& step = node.member("step");
        if (step.member("kind").text == "literal" && step.member("value").text == "0")
            context.addDiagnostic(node, "E_STEP", "Zero step");
    }
    // Opened after from, to and step are typed, so those expressions cannot see the loop variable.
    // The variable is read-only in the body, and its scope is removed once the body is checked.
    context.scopes.emplace_back();
    ScopeEntry loopVariable;
    loopVariable.type = "int64";
    loopVariable.writable = false;
    context.declareLocal(node, context.requireString(node, "var"), loopVariable);
    checkLoopBody(context, node);
    context.scopes.pop_back();
    return false;
}

// A decimal string 1..86400000 in its shortest spelling.
bool isValidTimeout(const J& timeout)
{
    // The type is tested first, so a JSON number is refused even when in range. "0" fails the
    // lower bound, "86400000" is the last accepted value, "86400001" is too large.
    std::int64_t value = 0;
    return timeout.type == J::Type::String && parseCanonicalInt64(timeout.text, value) && value >= 1 &&
           value <= 86400000;
}

bool checkWhile(CheckContext& context, const J& node, const std::string&)
{
    checkBooleanFlag(context, node, "unbounded", "unbounded must be boolean");
    if (node.hasMember("timeout_ms") && !isValidTimeout(node.member("timeout_ms")))
        context.addDiagnostic(node, "E_FIELD", "timeout_ms must be decimal string 1..86400000");
    expectMemberType(context, node, "condition", "bool");
    return checkLoopBody(context, node);
}

// Ends unconditionally only with a default and every body ending so.
bool checkSwitch(CheckContext& context, const J& node, const std::string&)
{
    const std::string selectorType = typeOfMember(context, node, "selector");
    if (!isScalarType(selectorType)) context.addDiagnostic(node, "E_TYPE", "Switch requires scalar");
    context.requireArray(node, "body");
    // everyBodyEnds starts true and can only be lost, so for a switch without branches it is
    // sawDefault that makes the result false. Two cases and a default answering true, false, true
    // give false; three cases answering true without a default also give false.
    bool sawDefault = false;
    bool everyBodyEnds = true;
    for (const J& branch : node.member("body").items) {
        context.checkNodeObject(branch);
        const std::string branchKind = context.requireString(branch, "kind");
        if (branchKind == "flow.case") {
            expectMemberType(context, branch, "value", selectorType);
        } else if (branchKind == "flow.default") {
            if (sawDefault) context.addDiagnostic(branch, "E_SWITCH", "Duplicate default");
            sawDefault = true;
        } else {
            context.addDiagnostic(branch, "E_SWITCH", "Expected Case or Default");
            continue;
        }
        if (!context.checkBlock(branch, "body")) everyBodyEnds = false;
    }
    return sawDefault && everyBodyEnds;
}

bool checkIf(CheckContext& context, const J& node, const std::string&)
{
    expectMemberType(context, node, "condition", "bool");
    // Both answers are taken before they are combined; joining the two calls with && would skip
    // the else body, and its diagnostics, whenever the then body does not end.
    const bool thenEnds = context.checkBlock(node, "then");
    if (!node.hasMember("else")) return false;
    const bool elseEnds = context.checkBlock(node, "else");
    return thenEnds && elseEnds;
}

bool checkLoopControl(CheckContext& context, const J& node, const std::string&)
{
    // The depth is also zero at the top of a concurrent branch, where checkBranchBody resets it,
    // so break cannot reach a loop outside the branch.
    if (context.loopDepth == 0) context.addDiagnostic(node, "E_FLOW", "Loop control outside loop");
    return false;
}

bool checkReturn(CheckContext& context, const J& node, const std::string&)
{
    // The marker stands for code outside a function and is also set for concurrent branches, even
    // those inside a function. A refused return still gives true, so it counts as an end.
    if (context.returnType == kMainReturnMarker) {
        context.addDiagnostic(node, "E_RETURN", "Return outside function");
    } else if (context.returnType == "void") {
        if (node.hasMember("expr")) context.addDiagnostic(node, "E_RETURN", "Void return has value");
    } else {
        expectMemberType(context, node, "expr", context.returnType);
    }
    return true;
}

// The names a branch sees: the protected ones, an inner name hiding an outer one.
Scope protectedNames(const std::vector<Scope>& scopes)
{
    // Scopes run from outermost to innermost, so later ones overwrite. Filtering waits until all
    // are merged: an unprotected inner x hides a protected outer x, which filtering first would
    // let through.
    Scope visible;
    for (const Scope& scope : scopes) {
        for (const auto& name : scope)
            visible[name.first] = name.second;
    }
    for (auto name = visible.begin(); name != visible.end();)
        name = name->second.isProtected ? std::next(name) : visible.erase(name);
    return visible;
}

void checkBranchBody(CheckContext& context, const J& process)
{
    // The branch gets a single scope of protected names, no loop to leave and no function to
    // return from. The old scopes are moved aside and must come back for the statements after the
    // block. concurrentDepth is stepped, not reset, so leaving an inner block still counts as
    // inside the outer one.
    std::vector<Scope> savedScopes = std::move(context.scopes);
    const std::string savedReturnType = context.returnType;
    const std::int32_t savedLoopDepth = context.loopDepth;

    context.scopes.assign(1, protectedNames(savedScopes));
    context.returnType = kMainReturnMarker;
    context.loopDepth = 0;
    ++context.concurrentDepth;
    context.checkBlock(process, "body");
    --context.concurrentDepth;

    context.returnType = savedReturnType;
    context.loopDepth = savedLoopDepth;
    context.scopes = std::move(savedScopes);
}

bool checkConcurrentBlock(CheckContext& context, const J& node, const std::string& kind)
{
    context.requireArray(node, "body");
    const NodeItems<J>& processes = node.member("body").items;
    if (kind == "fn.async") {
        if (processes.size() != 2)
            context.addDiagnostic(node, "E_PARALLEL", "Async requires exactly two processes (task, continuation)");
    } else if (processes.size() < 2 || processes.size() > 8) {
        context.addDiagnostic(node, "E_PARALLEL", "Expected 2..8 processes");
    }
    // Each process is checked whatever their number. Their answers are not collected, so a
    // concurrent block counts as not ending even when a branch holds a flow.stop.
    for (const J& process : processes) {
        context.checkNodeObject(process);
        if (process.member("kind").text == "fn.process")
            checkBranchBody(context, process);
        else
            context.addDiagnostic(process, "E_PARALLEL", "Expected Process");
    }
    return false;
}

bool checkWait(CheckContext& context, const J& node, const std::string&)
{
    expectMemberType(context, node, "expr", "int64");
    return false;
}

bool checkTimer(CheckContext& context, const J& node, const std::string&)
{
    checkStoredTarget(context, node, "int64", "Timer destination not writable");
    return false;
}

// Nothing in the node is examined; the result alone matters, as it makes a stop count as an end
// like a return.
bool checkStop(CheckContext&, const J&, const std::string&)
{
    return true;
}

bool checkInput(CheckContext& context, const J& node, const std::string&)
{
    refuseInBranch(context, node, "E_INPUT", "Input not allowed in concurrent process");
    const ScopeEntry target = context.lvalueType(node.member("target"));
    requireWritable(context, node, target, "Input target not writable");
    if (!isScalarType(target.type)) context.addDiagnostic(node, "E_TYPE", "Input requires scalar");
    expectMemberType(context, node, "prompt", "string");
    return false;
}

bool checkProgress(CheckContext& context, const J& node, const std::string&)
{
    refuseInBranch(context, node, "E_TYPE", "Progress unavailable in concurrent branches");
    expectMemberType(context, node, "current", "int64");
    expectMemberType(context, node, "total", "int64");
    return false;
}

// auto and table suit any rank, plot and bar need one dimension, image two, and an unknown view
// fits none. So image with rank 1 gives false and checkDisplay reports E_FIELD.
bool viewFitsRank(const std::string& view, int rank)
{
    if (view == "auto" || view == "table") return true;
    if (view == "plot" || view == "bar") return rank == 1;
    return view == "image" && rank == 2;
}

bool checkDisplay(CheckContext& context, const J& node, const std::string& kind)
{
    const std::string type = typeOfMember(context, node, "expr");
    const bool hasView = node.hasMember("view");
    const std::string& view = node.member("view").text;
    // Only io.display takes this path; the same value in io.output goes on to the scalar test. The
    // refusal sits inside it, so a scalar may be displayed from a concurrent branch.
    if (kind == "io.display" && isScientificType(type)) {
        const int rank = type == "matrix64" ? 2 : arrayRank(type);
        refuseInBranch(context, node, "E_TYPE", "Scientific display unavailable in concurrent branches");
        if (!viewFitsRank(hasView ? view : "auto", rank))
            context.addDiagnostic(node, "E_FIELD", "Invalid display view for array rank");
        return false;
    }
    if (!isScalarType(type))
        context.addDiagnostic(node, "E_TYPE", "Display requires scalar or numeric vector/matrix");
    if (hasView && view != "auto") context.addDiagnostic(node, "E_FIELD", "Scalar display requires auto");
    return false;
}

bool checkCallStatement(CheckContext& context, const J& node, const std::string&)
{
    // The call is checked first, since its return type decides what the node needs. A value cannot
    // be dropped silently: a non-void call without a result target is reported.
    const std::string returnType = context.checkCall(node);
    if (node.hasMember("result")) {
        const ScopeEntry result = context.lvalueType(node.member("result"));
        requireWritable(context, node, result, "Result not writable");
        context.expectType(node, result.type, returnType);
    } else if (returnType != "void") {
        context.addDiagnostic(node, "E_CALL", "Result target required");
    }
    return false;
}

struct StatementRule {
    const char* kind;
    StatementCheck check;
};

// Searched from the top and before the library families, so a kind listed here is not offered to
// them. Functions serving several rows tell them apart by the kind passed along.
const StatementRule kStatementRules[] = {
    {"sys.comment", checkComment},
    {"declare", checkDeclare},
    {"ext.call", checkNativeCall},
    {"op.assign", checkAssignment},
    {"op.swap", checkAssignment},
    {"flow.for", checkFor},
    {"flow.while", checkWhile},
    {"flow.switch", checkSwitch},
    {"flow.if", checkIf},
    {"flow.break", checkLoopControl},
    {"flow.continue", checkLoopControl},
    {"flow.return", checkReturn},
    {"fn.parallel", checkConcurrentBlock},
    {"fn.async", checkConcurrentBlock},
    {"fn.wait", checkWait},
    {"fn.timer", checkTimer},
    {"flow.stop", checkStop},
    {"io.input", checkInput},
    {"sys.progress", checkProgress},
    {"io.display", checkDisplay},
    {"io.output", checkDisplay},
    {"fn.call", checkCallStatement},
    {"fn.recurse", checkCallStatement},
};

bool checkStatementOfKind(CheckContext& context, const J& node, const std::string& kind)
{
    for (const StatementRule& rule : kStatementRules) {
        if (kind == rule.kind) return rule.check(context, node, kind);
    }
    // Library statements do not end a block, so the result is false for a recognised family and an
    // unknown kind alike.
    if (!checkFamilyStatement(context, node, kind))
        context.addDiagnostic(node, "E_KIND", "Unsupported statement: " + kind);
    return false;
}

}  // namespace

// Kinds are matched by their text: documents under validation carry no cached codes.
bool CheckContext::checkStatement(const J& node)
{
    // leaveNested must match each enterNested that returned true; the early return therefore skips
    // it, and the answer is held in a local until the nesting is closed.
    if (!enterNested(node)) return false;
    checkNodeObject(node);
    const std::string kind = requireString(node, "kind");
    const bool ends = checkStatementOfKind(*this, node, kind);
    leaveNested();
    return ends;
}

}  // namespace vek
