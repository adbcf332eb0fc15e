/*
 * Walks one program document and gathers errors and warnings in a shared CheckContext.
 * validateProgram clears the state of an earlier run, checks the header, enters all function
 * signatures, then checks each function body and at last the main body, so the function table is
 * complete before a body is checked. checkBlock gives each statement list its own scope on the
 * scopes stack, which declareLocal fills and lookupName searches. Checks report a fault and go on,
 * so a single walk can yield many diagnostics.
 */
#include "core/check_context.h"

#include "core/type_strings.h"

namespace vek {
namespace {

bool isDecimalDigits(const std::string& text)
{
    if (text.empty()) return false;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// "budget_millions": a number or string of 1 to 6 decimal digits, 1..100000.
bool isValidBudget(const J& budget)
{
    if (budget.type != J::Type::Number && budget.type != J::Type::String) return false;
    const std::string& text = budget.text;
    // The length test comes before std::stol so that at most six digits reach it and it cannot
    // overflow. Signs, points and exponents fail the digit test: "1e3" is refused, while "000500"
    // passes as 500.
    if (text.size() > 6 || !isDecimalDigits(text)) return false;
    const long value = std::stol(text);
    return value >= 1 && value <= 100000;
}

void checkHeader(CheckContext& context, const J& document)
{
    const J& version = document.member("version");
    const bool versionOne = version.type == J::Type::Number && version.text == "1";
    if (document.member("schema").text != "vek.ast" || !versionOne)
        context.addDiagnostic(document, "E_SCHEMA", "Expected vek.ast version 1");
    if (document.hasMember("budget_millions") && !isValidBudget(document.member("budget_millions")))
        context.addDiagnostic(document, "E_FIELD", "budget_millions must be 1..100000");
}

bool isParameterMode(const std::string& mode)
{
    return mode == "value" || mode == "reference" || mode == "readonly";
}

// Appends to both lists even when the parameter is invalid, so parameters and modes stay equal in
// length and in document order. The name is left to checkFunctionBody, which keeps a missing name
// to one diagnostic.
void appendParameter(CheckContext& context, const J& param, FunctionSignature& signature)
{
    context.checkNodeObject(param);
    if (param.member("kind").text != "param") context.addDiagnostic(param, "E_KIND", "Expected param");
    const std::string type = context.requireString(param, "type");
    const std::string mode = context.requireString(param, "mode");
    if (!isValidType(type, false) || !isParameterMode(mode))
        context.addDiagnostic(param, "E_SIGNATURE", "Invalid parameter");
    ScopeEntry entry;
    entry.type = type;
    entry.writable = mode != "readonly";
    signature.parameters.push_back(entry);
    signature.modes.push_back(mode);
}

// Enters one fn.define into the function table; the first of two alike names wins.
void collectSignature(CheckContext& context, const J& function)
{
    context.checkNodeObject(function);
    if (function.member("kind").text != "fn.define")
        context.addDiagnostic(function, "E_KIND", "Expected fn.define");
    const std::string name = context.requireString(function, "name");
    FunctionSignature signature;
    signature.returnType = context.requireString(function, "return");
    if (!isValidIdentifier(name) || !isValidType(signature.returnType, true))
        context.addDiagnostic(function, "E_SIGNATURE", "Invalid function signature");
    context.requireArray(function, "params");
    for (const J& param : function.member("params").items)
        appendParameter(context, param, signature);
    // emplace leaves the table untouched when the name is taken. The body of the later definition
    // is still checked, because validateProgram loops over the document and not over this table.
    if (!context.functions.emplace(name, signature).second)
        context.addDiagnostic(function, "E_NAME", "Duplicate function");
}

// Parameters get a scope beneath the one checkBlock opens, so a body local may reuse a parameter's
// name and then hides it. The function node is not passed to checkNodeObject again:
// collectSignature has entered its ID, and a second call would report a duplicate.
void checkFunctionBody(CheckContext& context, const J& function)
{
    context.scopes.emplace_back();
    context.functionName = function.member("name").text;
    context.returnType = function.member("return").text;
    for (const J& param : function.member("params").items) {
        ScopeEntry entry;
        entry.type = param.member("type").text;
        entry.writable = param.member("mode").text != "readonly";
        const std::string name = context.requireString(param, "name");
        context.declareLocal(param, name, entry);
    }
    const bool ends = context.checkBlock(function, "body");
    if (context.returnType != "void" && !ends)
        context.addDiagnostic(function, "E_RETURN", "Nonvoid function may fall through");
    context.scopes.pop_back();
}

// Compares the declare nodes recorded by declareLocal with the IDs marked by lookupName.
// Parameters are not recorded, so an unused one gives no warning.
void reportUnusedLocals(CheckContext& context)
{
    for (const auto& declaration : context.declarations) {
        if (context.referencedDeclarations.count(declaration.first) == 0)
            context.warnings.push_back(
                {declaration.first, "W_UNUSED", "Local variable never referenced: " + declaration.second});
    }
}

}  // namespace

std::vector<Diagnostic> CheckContext::validateProgram(const J& document)
{
    errors.clear();
    warnings.clear();
    declarations.clear();
    referencedDeclarations.clear();
    seenIds.clear();
    dbFieldTypes.clear();
    functions.clear();
    scopes.clear();
    loopDepth = 0;
    concurrentDepth = 0;
    functionName.clear();
    returnType = kMainReturnMarker;
    nestingDepth_ = 0;
    nestingReported_ = false;

    checkHeader(*this, document);
    requireArray(document, "functions");
    const NodeItems<J>& definitions = document.member("functions").items;
    for (const J& function : definitions)
        collectSignature(*this, function);
    for (const J& function : definitions)
        checkFunctionBody(*this, function);

    functionName.clear();
    returnType = kMainReturnMarker;
    checkBlock(document, "body");

    // Warnings survive only in a document without errors; a single error also drops the
    // W_UNREACHABLE findings made during the walk.
    if (errors.empty())
        reportUnusedLocals(*this);
    else
        warnings.clear();
    return errors;
}

// Returns true if checkStatement gave true for at least one statement; checkFunctionBody relies on
// this for E_RETURN. Later statements are still checked, and each one except sys.comment gets its
// own W_UNREACHABLE.
bool CheckContext::checkBlock(const J& parent, const std::string& key)
{
    requireArray(parent, key);
    scopes.emplace_back();
    bool ended = false;
    for (const J& statement : parent.member(key).items) {
        if (ended && statement.member("kind").text != "sys.comment")
            warnings.push_back({statement.member("id").text, "W_UNREACHABLE",
                                "Instruction after unconditional termination"});
        if (checkStatement(statement)) ended = true;
    }
    scopes.pop_back();
    return ended;
}

void CheckContext::declareLocal(const J& node, const std::string& name, ScopeEntry entry)
{
    if (!isValidIdentifier(name)) addDiagnostic(node, "E_NAME", "Invalid identifier: " + name);
    if (scopes.empty()) scopes.emplace_back();  // a statement checked outside any block
    Scope& innermost = scopes.back();
    // On a duplicate the first entry stays in force. An invalid name, by contrast, was reported
    // above but is still entered, so later uses of it are found.
    if (innermost.count(name) != 0) {
        addDiagnostic(node, "E_SCOPE", "Duplicate local: " + name);
        return;
    }
    if (node.member("kind").text == "declare") {
        entry.declarationId = node.member("id").text;
        if (!entry.declarationId.empty()) declarations[entry.declarationId] = name;
    }
    innermost.emplace(name, std::move(entry));
}

// Searches from the innermost scope outwards and returns a copy, so changing the result does not
// alter the scope. Any successful lookup counts as a reference, whatever the caller does with the
// entry.
ScopeEntry CheckContext::lookupName(const J& node, const std::string& name)
{
    for (auto scope = scopes.rbegin(); scope != scopes.rend(); ++scope) {
        const auto found = scope->find(name);
        if (found != scope->end()) {
            referencedDeclarations.insert(found->second.declarationId);
            return found->second;
        }
    }
    addDiagnostic(node, "E_NAME", "Unknown name: " + name);
    return ScopeEntry{};
}

void CheckContext::addDiagnostic(const J& node, const std::string& code, const std::string& message)
{
    errors.push_back({node.member("id").text, code, message});
}

void CheckContext::checkNodeObject(const J& node)
{
    if (node.type != J::Type::Object) {
        addDiagnostic(node, "E_NODE", "Expected object");
        return;
    }
    const std::string id = requireString(node, "id");
    // An empty ID was already reported by requireString and stays out of seenIds, so two nodes
    // without IDs are not called duplicates. Call this once per node, since a second call would
    // find the node's own ID.
    if (!id.empty() && !seenIds.insert(id).second) addDiagnostic(node, "E_ID", "Duplicate node ID");
}

std::string CheckContext::requireString(const J& node, const std::string& key)
{
    const J& value = node.member(key);
    if (value.type != J::Type::String || value.text.empty())
        addDiagnostic(node, "E_FIELD", "Expected nonempty string: " + key);
    return value.text;
}

bool CheckContext::requireArray(const J& node, const std::string& key)
{
    if (node.member(key).type == J::Type::Array) return true;
    addDiagnostic(node, "E_FIELD", "Expected array: " + key);
    return false;
}

void CheckContext::expectType(const J& node, const std::string& expected, const std::string& actual)
{
    const auto isNoType = [](const std::string& type) { return type.empty() || type == kNoType; };
    if (expected == actual || isNoType(expected) || isNoType(actual)) return;
    addDiagnostic(node, "E_TYPE", "Expected " + expected + ", got " + actual);
}

// A refusal leaves the depth unchanged, so the caller must not call leaveNested after false.
// Levels 1 to 200 are entered and the 201st is refused.
bool CheckContext::enterNested(const J& node)
{
    if (nestingDepth_ >= kMaxValidationDepth) {
        if (!nestingReported_) {
            nestingReported_ = true;
            addDiagnostic(node, "E_NODE", "Document nested too deeply");
        }
        return false;
    }
    ++nestingDepth_;
    return true;
}

}  // namespace vek
