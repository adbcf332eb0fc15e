/*
 * Works out which variables, literals, type names and words can fill a field of a statement. A row
 * key enters through propertyRowVocabulary, which turns it into a field key, and passes through
 * completionVocabulary to suggestForField or to the wider list used inside expressions.
 * suggestForField answers the fields with a fixed vocabulary first, and the rest go through
 * expectedType, whose result filters the visible variables. Call arguments take their own path,
 * driven by the parameter's type and mode. Nothing is kept between calls: the scope is walked
 * again from the document for each request.
 */
#include "editor/properties/suggestions.h"

#include "core/check_context.h"
#include "core/type_strings.h"
#include "editor/properties/scope.h"
#include "libraries/file_operations.h"
#include "libraries/library_statements.h"

#include <set>

namespace vek {
namespace {

// Every type a declaration, parameter or function may name, in the order offered.
const char* const kTypeCatalogue[] = {
    "int64", "float64", "bool", "string", "int64[]", "float64[]", "bool[]", "string[]",
    "int64[][]", "float64[][]", "matrix64", "string[][]", "bool[][]", "int64[][][]", "float64[][][]",
    "bool[][][]", "string[][][]", "list<int64>", "list<float64>", "list<bool>", "list<string>",
    "tree<int64>", "tree<float64>", "tree<bool>", "tree<string>", "file", "database",
    "optional<int64>", "optional<float64>", "optional<bool>", "optional<string>"};

// The words of the expression language offered on the completion line.
const char* const kLanguageWords[] = {
    "true", "false", "AND", "OR", "XOR", "NOT", "div", "int64", "float64", "matrix64",
    "array64", "matrixfill", "rows", "cols", "size", "parent", "value", "file", "tree", "database",
    "text_lower_ascii", "text_csv", "text_html", "text_trim_ascii", "text_split", "csv_parse",
    "text_parse_int", "math_exp", "math_log"};

// The property rows whose cell editor completes words. Deliberately its own
// list: the snippet keys and the commit's expression keys differ from it.
const char* const kCompletionRowKeys[] = {
    "init", "left", "right", "from", "to", "step", "condition", "expr", "result",
    "name", "type", "return", "args", "target", "value", "parent", "file"};

const char* const kCollectionOperations[] = {"op.copy", "op.move", "op.delete", "op.find", "op.sort", "op.filter"};

// What a drawing statement draws into: a raster of pixel values.
constexpr const char* kDrawingTargetType = "int64[][]";

// Any type, in the expected-type rules.
constexpr const char* kAnyType = kNoType;

// Taking the array by reference keeps its length, so one loop serves tables of different sizes.
// The std::string comparison matches contents, not pointers, and must be exact.
template <typename Table>
bool inTable(const Table& table, const std::string& text)
{
    for (const char* entry : table)
        if (text == entry) return true;
    return false;
}

bool isCollectionOperation(const std::string& kind) { return inTable(kCollectionOperations, kind); }

// "void" is added only for a function's return type, since no variable can have it.
std::vector<Suggestion> typeNames(bool withVoid)
{
    std::vector<Suggestion> out;
    for (const char* type : kTypeCatalogue) out.push_back({type, "type", false});
    if (withVoid) out.push_back({"void", "type", false});
    return out;
}

std::vector<Suggestion> booleanWords() { return {{"true", "bool", false}, {"false", "bool", false}}; }

// The first definition of each function name, in document order.
std::vector<const J*> distinctFunctions(const J& document)
{
    // The pointers lead into the document, so they hold only while it is neither changed nor
    // destroyed.
    std::vector<const J*> out;
    std::set<std::string> seen;
    for (const J& function : document.member("functions").items)
        if (seen.insert(function.member("name").text).second) out.push_back(&function);
    return out;
}

std::vector<Suggestion> functionNames(const J& document)
{
    std::vector<Suggestion> out;
    for (const J* function : distinctFunctions(document))
        out.push_back({function->member("name").text, function->member("return").text, false});
    return out;
}

std::string returnTypeOf(const J& document, const std::string& name)
{
    // Searching the same first definitions that functionNames offers keeps the type shown beside a
    // name equal to the one used here. An unknown name gives kAnyType, so the result field still
    // offers the writable variables.
    for (const J* function : distinctFunctions(document))
        if (function->member("name").text == name) return function->member("return").text;
    return kAnyType;
}

std::vector<Suggestion> writableTargets(const library::MutationOp& row, const VisibleScope& scope)
{
    // The operation's target type serves only as a test here: an empty answer means the operation
    // cannot work on that variable. The suggestion carries the variable's full type.
    std::vector<Suggestion> out;
    for (const auto& [name, entry] : scope.vars)
        if (entry.writable && !operationTargetType(row, entry.type).empty()) out.push_back({name, entry.type, true});
    return out;
}

bool isWritableOnlyField(const std::string& kind, const std::string& key)
{
    // These fields are stored into, so read-only variables and literals are both left out for
    // them. A swap writes both sides, which is why its right side counts too.
    const bool readsInto = kind == "io.read" || kind == "io.binary_read" || kind == "io.listdir" || kind == "io.image_read";
    return ((key == "target" || key == "error") && readsInto) || key == "left" || key == "result" ||
           (key == "right" && kind == "op.swap");
}

std::string typeOfMember(const J& node, const std::string& key, const VisibleScope& scope)
{
    return inferExpressionType(node.member(key), scope.vars, library::libraryRules());
}

// The type a field of `node` expects; kAnyType for any, empty for a field
// that takes no suggestion.
std::string expectedType(const J& document, const J& node, const std::string& key, const VisibleScope& scope)
{
    // The order of the tests matters. The directory, image and binary kinds come before the
    // general input/output rule, which could otherwise claim their target as "string".
    const std::string& kind = node.member("kind").text;
    const library::MutationOp* row = library::findOperationInfo(kind);
    if (kind == "io.listdir") return key == "target" ? "database" : "string";
    if (key == "file") return "file";
    if ((kind == "io.image_read" || kind == "io.image_write") && (key == "target" || key == "value")) return "int64[][]";
    if (kind == "io.binary_read" && key == "target") return "int64[]";
    if ((library::isIoOperation(kind) && (key == "target" || key == "value")) || key == "column") return "string";
    if (key == "condition") return "bool";
    if (key == "from" || key == "to" || key == "step" || key == "parent") return "int64";
    // A pushed value must fit what the target holds, so its type is derived from the target's. An
    // unsuitable target gives an empty type, and so no suggestions.
    if (key == "value" && row != nullptr && row->push)
        return operationTargetType(*row, typeOfMember(node, "target", scope));
    if (key == "init") return node.member("type").text;
    // Each side takes its type from the other: with an int64 variable on the left, the right side
    // is offered int64 variables and 0.
    if (key == "right") return typeOfMember(node, "left", scope);
    if (key == "left") return typeOfMember(node, "right", scope);
    // A recursive call targets the enclosing function, so the name comes from the scope and not
    // from the node.
    if (key == "result")
        return returnTypeOf(document, kind == "fn.recurse" ? scope.functionName : node.member("name").text);
    if (key == "expr") return kind == "flow.return" ? scope.returnType : kAnyType;
    return {};
}

bool isDisplayedType(const std::string& kind, const std::string& type)
{
    if (type == "int64" || type == "float64" || type == "bool" || type == "string") return true;
    return kind == "io.display" && isScientificType(type);
}

void appendLiteralsOf(const std::string& type, std::vector<Suggestion>& out)
{
    const bool any = type == kAnyType;
    if (any || type == "bool") out.insert(out.end(), {{"true", "bool", false}, {"false", "bool", false}});
    if (any || type == "int64") out.push_back({"0", "int64", false});
    if (any || type == "float64") out.push_back({"0.0", "float64", false});
    // The second string literal is the escaped source text, a backslash and an n between quotes,
    // not a real line break.
    if (any || type == "string") out.insert(out.end(), {{"\"\"", "string", false}, {"\"\\n\"", "string", false}});
}

// The visible variables of the expected type, then its literals.
std::vector<Suggestion> typedSuggestions(const J& document, const J& node, const std::string& key,
                                         const VisibleScope& scope)
{
    const std::string& kind = node.member("kind").text;
    const std::string expected = expectedType(document, node, key, scope);
    if (expected.empty()) return {};
    const bool writableOnly = isWritableOnlyField(kind, key);
    const bool displayOnly = key == "expr" && (kind == "io.display" || kind == "io.output");
    std::vector<Suggestion> out;
    for (const auto& [name, entry] : scope.vars) {
        if (writableOnly && !entry.writable) continue;
        // The expected type of a displayed expression is kAnyType, so this test alone keeps out
        // variables such as files or lists.
        if (displayOnly && !isDisplayedType(kind, entry.type)) continue;
        // Types must match exactly: an int64 variable is not offered where float64 is expected.
        if (expected == kAnyType || expected == entry.type) out.push_back({name, entry.type, entry.writable});
    }
    if (!writableOnly) appendLiteralsOf(expected, out);
    return out;
}

void appendCallLiteralsOf(const std::string& type, std::vector<Suggestion>& out)
{
    if (type == "int64") out.push_back({"0", type, false});
    if (type == "float64") out.push_back({"0.0", type, false});
    if (type == "bool") out.insert(out.end(), {{"true", type, false}, {"false", type, false}});
    if (type == "string") out.push_back({"\"\"", type, false});
}

}  // namespace

// Trees and lists yield their element type, the other families the type itself, and an empty
// string means unsuitable. For a drawing row, "int64[][]" comes back unchanged while "int64[]"
// gives an empty string. Rows that match no earlier test are treated as list operations.
std::string operationTargetType(const library::MutationOp& row, const std::string& type)
{
    if (isCollectionOperation(row.name)) return type;
    if (row.database) return type == "database" ? type : std::string();
    if (row.tree) return treeElementType(type);
    if (row.family == library::StatementFamily::Drawing) return type == kDrawingTargetType ? type : std::string();
    return listElementType(type);
}

std::vector<Suggestion> suggestForField(const J& document, const J& node, const std::string& key)
{
    const VisibleScope scope = scopeAt(document, node.member("id").text);
    const std::string& kind = node.member("kind").text;
    // Type names need no scope, so they are answered before the found check; scopeAt never finds a
    // function definition, and its return row would otherwise stay empty.
    if (key == "type" || (key == "return" && kind == "fn.define")) return typeNames(key == "return");
    const library::MutationOp* row = library::findOperationInfo(kind);
    if (key == "target" && row != nullptr && !isCollectionOperation(kind)) return writableTargets(*row, scope);
    if (key == "readonly" || key == "unbounded" || key == "protected") return booleanWords();
    if (key == "name" && kind == "fn.call") return functionNames(document);
    // Without this check a statement that was not reached would still be offered literals,
    // although its scope is unknown.
    if (!scope.found) return {};
    return typedSuggestions(document, node, key, scope);
}

std::vector<Suggestion> suggestCallArguments(const J& document, const J& call, const J& parameter)
{
    const VisibleScope scope = scopeAt(document, call.member("id").text);
    if (!scope.found) return {};
    const std::string& type = parameter.member("type").text;
    const std::string& mode = parameter.member("mode").text;
    std::vector<Suggestion> out;
    // A reference parameter needs a writable variable. With a loop counter i and a writable n,
    // both int64, a reference parameter is offered only n, while a value parameter gets i, n and
    // 0.
    for (const auto& [name, entry] : scope.vars)
        if (entry.type == type && (entry.writable || mode != "reference")) out.push_back({name, type, entry.writable});
    if (mode == "value") appendCallLiteralsOf(type, out);
    return out;
}

std::vector<Suggestion> completionVocabulary(const J& document, const J& node, const std::string& key,
                                             bool wholeField)
{
    if (wholeField) return suggestForField(document, node, key);
    // A word inside an expression may have a different type from the whole, as in a comparison
    // giving bool, so the variables are not filtered by type.
    const VisibleScope scope = scopeAt(document, node.member("id").text);
    if (!scope.found) return {};
    std::vector<Suggestion> out;
    for (const auto& [name, entry] : scope.vars) out.push_back({name, entry.type, entry.writable});
    for (const char* word : kLanguageWords) out.push_back({word, "token", false});
    return out;
}

QStringList propertyRowVocabulary(const J& document, const J& node, const QString& rowKey, bool wholeField)
{
    // Argument rows share one entry in the table: "arg:0" and "arg:3" both become "args".
    const std::string key = rowKey.startsWith(QLatin1String("arg:")) ? std::string("args") : rowKey.toStdString();
    if (!inTable(kCompletionRowKeys, key)) return {};
    // Elsewhere a name row is not completed; only a call picks an existing function.
    if (key == "name" && node.member("kind").text != "fn.call") return {};
    // These rows hold a single name, not an expression, so they take the whole-field list whatever
    // the caller passes.
    const bool whole = wholeField || key == "type" || key == "return" || key == "name";
    QStringList texts;
    for (const Suggestion& suggestion : completionVocabulary(document, node, key, whole))
        texts << QString::fromStdString(suggestion.text);
    return texts;
}

}  // namespace vek
