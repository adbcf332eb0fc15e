/*
 * Works out the type of an expression tree as text such as "int64" or "list<string>" and reports
 * mismatches as diagnostics. expressionType guards the nesting depth and hands the node to
 * typeExpression, which picks a rule by the node's kind: places go to CheckContext's own methods,
 * fixed-signature library functions to a table of argument rules, the other kinds to a table of
 * handlers. Handlers call expressionType again for their operands, so types are built from the
 * leaves up while errors gather in the shared CheckContext. After a fault a handler still returns
 * a type or kNoType, so the enclosing expression can be checked too.
 */
#include "core/check_context.h"
#include "core/library_rules.h"
#include "core/type_strings.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

namespace vek {

namespace {

// One format string plus up to 64 values, as typeFormat wants a string only in first place.
constexpr std::size_t kMaxFormatArguments = 65;

std::string typeOfMember(CheckContext& context, const J& node, const char* key)
{
    return context.expressionType(node.member(key));
}

void expectMemberType(CheckContext& context, const J& node, const std::string& expected, const char* key)
{
    context.expectType(node, expected, typeOfMember(context, node, key));
}

void reportType(CheckContext& context, const J& node, const std::string& message)
{
    context.addDiagnostic(node, "E_TYPE", message);
}

// Library functions with a fixed argument count and one argument type
// (text_split alone has a second type at one position).
struct ArgumentRule {
    std::size_t count;
    const char* arityMessage;
    const char* argumentType;
    const char* result;
    // The largest size_t matches no argument index, so a rule that keeps this default uses
    // argumentType at every position and its null specialType is not read.
    std::size_t specialPosition = static_cast<std::size_t>(-1);
    const char* specialType = nullptr;
};

const ArgumentRule* findArgumentRule(const std::string& kind)
{
    static const char* const kBitArity = "Wrong binary operand count";
    static const char* const kMathArity = "Mathematical function requires one argument";
    static const char* const kTextArity = "Expected one text argument";
    static const char* const kTransformArity = "Text transform requires one argument";
    // Built on first use and not changed afterwards, so the pointers handed out stay valid. Rows
    // follow the field order of ArgumentRule: text_split takes three arguments, all string except
    // an int64 at index 2, and gives list<string>.
    static const std::unordered_map<std::string, ArgumentRule> rules = {
        {"bit_and", {2, kBitArity, "int64", "int64"}},
        {"bit_or", {2, kBitArity, "int64", "int64"}},
        {"bit_xor", {2, kBitArity, "int64", "int64"}},
        {"bit_shl", {2, kBitArity, "int64", "int64"}},
        {"bit_shr", {2, kBitArity, "int64", "int64"}},
        {"bit_not", {1, kBitArity, "int64", "int64"}},
        {"byte_ascii", {1, kBitArity, "int64", "string"}},
        {"math_exp", {1, kMathArity, "float64", "float64"}},
        {"math_log", {1, kMathArity, "float64", "float64"}},
        {"text_split", {3, "Text split requires text, separator and maximum parts", "string", "list<string>", 2, "int64"}},
        {"csv_parse", {1, kTextArity, "string", "string[][]"}},
        {"text_parse_int", {1, kTextArity, "string", "int64"}},
        {"text_lower_ascii", {1, kTransformArity, "string", "string"}},
        {"text_csv", {1, kTransformArity, "string", "string"}},
        {"text_html", {1, kTransformArity, "string", "string"}},
        {"text_trim_ascii", {1, kTransformArity, "string", "string"}},
    };
    const auto found = rules.find(kind);
    return found == rules.end() ? nullptr : &found->second;
}

// A wrong count does not stop the check: the arguments present are still typed, so faults inside
// them are reported too. The result comes from the rule alone and stays the same after a fault.
std::string typeFixedArguments(CheckContext& context, const J& node, const ArgumentRule& rule)
{
    context.requireArray(node, "args");
    const NodeItems<J>& args = node.member("args").items;
    if (args.size() != rule.count) context.addDiagnostic(node, "E_ARITY", rule.arityMessage);
    for (std::size_t i = 0; i < args.size(); ++i) {
        const char* expected = i == rule.specialPosition ? rule.specialType : rule.argumentType;
        context.expectType(node, expected, context.expressionType(args[i]));
    }
    return rule.result;
}

// int64 literals hold canonical decimal text in a string, float64 literals a
// finite JSON number; a literal keeps its declared type even when invalid.
bool isValidLiteral(const std::string& type, const J& value)
{
    // The JSON type decides first, so the number 5 declared as int64 is invalid, while the string
    // "5" is the right form. The parsed values are dropped; only the success of parsing matters.
    // Objects and arrays reach the default and fit no type.
    switch (value.type) {
    case J::Type::String: {
        if (type == "string") return true;
        std::int64_t parsed = 0;
        return type == "int64" && parseCanonicalInt64(value.text, parsed);
    }
    case J::Type::Number: {
        double parsed = 0;
        return type == "float64" && numberTextToDouble(value.text, parsed);
    }
    case J::Type::Bool:
        return type == "bool";
    default:
        return false;
    }
}

std::string typeLiteral(CheckContext& context, const J& node)
{
    // A node without a type gets both E_FIELD and E_LITERAL, because no value fits an empty type.
    // expectType later lets the empty text agree with anything.
    const std::string type = context.requireString(node, "type");
    if (!isValidLiteral(type, node.member("value"))) context.addDiagnostic(node, "E_LITERAL", "Invalid scalar literal");
    return type;
}

std::string typeFormat(CheckContext& context, const J& node)
{
    context.requireArray(node, "args");
    const NodeItems<J>& args = node.member("args").items;
    if (args.empty() || args.size() > kMaxFormatArguments)
        context.addDiagnostic(node, "E_ARITY", "format requires 1..65 arguments");
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string type = context.expressionType(args[i]);
        // A later argument of type kNoType is passed over, since its fault was reported while it
        // was being typed.
        if (i == 0) {
            context.expectType(node, "string", type);
        } else if (!isScalarType(type) && type != kNoType) {
            reportType(context, node, "format requires scalar arguments");
        }
    }
    return "string";
}

std::string typeDatabaseField(CheckContext& context, const J& node)
{
    expectMemberType(context, node, "database", "base");
    expectMemberType(context, node, "int64", "row");
    expectMemberType(context, node, "string", "column");
    // The result type is read from the schema of base, so the column has to be a literal that the
    // schema names; a computed string fails even when it is well typed. The iterator found points
    // into this local copy, which must therefore live until the type has been returned.
    const ColumnMap columns = context.databaseSchemaOf(node.member("base"));
    const J& column = node.member("column");
    const bool literal = column.member("kind").text == "literal";
    const auto found = literal ? columns.find(column.member("value").text) : columns.end();
    if (found == columns.end()) {
        context.addDiagnostic(node, "E_SCHEMA", "Field requires a known literal column in a known schema");
        return kNoType;
    }
    context.dbFieldTypes[node.member("id").text] = found->second;
    return found->second;
}

std::string typeFile(CheckContext& context, const J& node)
{
    expectMemberType(context, node, "string", "value");
    return "file";
}

// Expects every element of the array member `key` to have the type `expected`.
void expectItemTypes(CheckContext& context, const J& node, const char* key, const std::string& expected)
{
    context.requireArray(node, key);
    for (const J& item : node.member(key).items) context.expectType(node, expected, context.expressionType(item));
}

std::string typeList(CheckContext& context, const J& node)
{
    const std::string type = context.requireString(node, "type");
    std::string element = listElementType(type);
    if (element.empty()) {
        reportType(context, node, "Invalid list type");
        // kNoType lets the items be typed without comparing them with an element type, so faults
        // inside them still show up.
        element = kNoType;
    }
    expectItemTypes(context, node, "items", element);
    return type;
}

std::string typeArray(CheckContext& context, const J& node)
{
    const std::string type = context.requireString(node, "type");
    const bool valid = isValidType(type, false) && type.size() >= 3 && arrayRank(type) >= 1;
    if (!valid) reportType(context, node, "Invalid array type");
    // Cutting the last "[]" gives the element type: "int64[][]" has 9 characters and the first 7
    // are "int64[]", so each item must itself be an int64 array. For an invalid type the items are
    // only typed, not compared.
    expectItemTypes(context, node, "items", valid ? type.substr(0, type.size() - 2) : std::string(kNoType));
    return type;
}

// Wraps a scalar type, so "int64" becomes "optional<int64>". Anything else is reported with the
// caller's message and gives kNoType instead of a malformed optional type.
std::string optionalOf(CheckContext& context, const J& node, const std::string& inner, const char* message)
{
    if (isScalarType(inner)) return "optional<" + inner + ">";
    reportType(context, node, message);
    return kNoType;
}

std::string typeOptionalNone(CheckContext& context, const J& node)
{
    return optionalOf(context, node, context.requireString(node, "type"), "Optional requires scalar type");
}

std::string typeOptionalSome(CheckContext& context, const J& node)
{
    return optionalOf(context, node, typeOfMember(context, node, "expr"), "Optional requires scalar value");
}

// Serves two kinds: with an operand of type optional<int64>, optional.present gives bool and
// optional.value gives int64.
std::string typeOptionalAccess(CheckContext& context, const J& node)
{
    const std::string inner = optionalInnerType(typeOfMember(context, node, "expr"));
    if (inner.empty()) {
        reportType(context, node, "Optional operand required");
        return kNoType;
    }
    return node.member("kind").text == "optional.present" ? "bool" : inner;
}

std::string typeMatrixDimension(CheckContext& context, const J& node)
{
    expectMemberType(context, node, "matrix64", "expr");
    return "int64";
}

bool isSizedType(const std::string& type)
{
    return type == "string" || type == "database" || type == "matrix64" || !treeElementType(type).empty() ||
           !listElementType(type).empty() || arrayRank(type) >= 1;
}

std::string typeSize(CheckContext& context, const J& node)
{
    if (!isSizedType(typeOfMember(context, node, "expr")))
        reportType(context, node, "size requires string, database, tree, list or array");
    return "int64";
}

// A matrix64 counts as rank 2 with float64 elements; other types take their rank from arrayRank.
// "string[][][]" has rank 3, so it needs three int64 dims, and cutting 2 * 3 of its 12 characters
// leaves "string" as the type that value must have.
std::string typeFill(CheckContext& context, const J& node)
{
    const std::string type = context.requireString(node, "type");
    const bool matrix = type == "matrix64";
    const int rank = matrix ? 2 : arrayRank(type);
    // A type with no element type gives none; a rank above 8 still names one.
    const bool hasElement = isValidType(type, false) && rank >= 1;
    if (!hasElement || rank > 8) reportType(context, node, "Fill requires array rank 1..8");
    context.requireArray(node, "dims");
    const NodeItems<J>& dims = node.member("dims").items;
    if (dims.size() != static_cast<std::size_t>(rank))
        context.addDiagnostic(node, "E_ARITY", "Dimension count differs from rank");
    for (const J& dim : dims) context.expectType(node, "int64", context.expressionType(dim));
    // arrayRank counts only whole "[]" pairs at the end, so the cut stays inside the text.
    const std::string element = !hasElement ? std::string(kNoType)
                                : matrix ? std::string("float64")
                                         : type.substr(0, type.size() - 2 * rank);
    expectMemberType(context, node, element, "value");
    return type;
}

// Two numeric types convert in both directions. Between matrices and arrays the match is on exact
// text, so float64[][] converts to matrix64 but int64[][] does not.
bool isSupportedCast(const std::string& target, const std::string& source)
{
    if (isNumericType(target) && isNumericType(source)) return true;
    return (target == "matrix64" && source == "float64[][]") || (target == "float64[][]" && source == "matrix64");
}

std::string typeCast(CheckContext& context, const J& node)
{
    const std::string target = context.requireString(node, "type");
    if (!isSupportedCast(target, typeOfMember(context, node, "expr")))
        context.addDiagnostic(node, "E_CAST", "Only numeric casts and explicit matrix64 conversions supported");
    // The target is returned even for a refused cast, so the parent is checked against the type
    // the document asked for.
    return target;
}

// A call inside an expression is an error each time, however correct its arguments are. checkCall
// still runs first, so faults of the call itself come before E_EFFECT, and its result type reaches
// the parent.
std::string typeCall(CheckContext& context, const J& node)
{
    const std::string result = context.checkCall(node);
    context.addDiagnostic(node, "E_EFFECT",
                          "Calls in expressions reserved until purity analysis; use call statement with result");
    return result;
}

std::string typeNegation(CheckContext& context, const J& node)
{
    const std::string type = typeOfMember(context, node, "expr");
    if (!isNumericType(type)) reportType(context, node, "Numeric operand required");
    return type;
}

std::string typeLogicNot(CheckContext& context, const J& node)
{
    expectMemberType(context, node, "bool", "expr");
    return "bool";
}

enum class OperandRule { Bool, Scalar, Ordered, Integer, NumericOrString, Numeric };
// Left stands for the type of the left operand, so int64 + int64 stays int64; Float gives float64
// whatever the operands are.
enum class OperatorResult { Bool, Left, Float };

struct OperatorRule {
    OperandRule operand;
    OperatorResult result;
};

const OperatorRule* findOperatorRule(const std::string& op)
{
    // The two divisions differ: "div" takes int64 and keeps it, while "/" takes numeric operands
    // and gives float64, so 7 / 2 on int64 operands is typed float64. Of the arithmetic operators
    // only "+" takes strings as well.
    static const std::unordered_map<std::string, OperatorRule> rules = {
        {"logic.and", {OperandRule::Bool, OperatorResult::Bool}},
        {"logic.or", {OperandRule::Bool, OperatorResult::Bool}},
        {"logic.xor", {OperandRule::Bool, OperatorResult::Bool}},
        {"logic.eq", {OperandRule::Scalar, OperatorResult::Bool}},
        {"logic.ne", {OperandRule::Scalar, OperatorResult::Bool}},
        {"logic.lt", {OperandRule::Ordered, OperatorResult::Bool}},
        {"logic.gt", {OperandRule::Ordered, OperatorResult::Bool}},
        {"<=", {OperandRule::Ordered, OperatorResult::Bool}},
        {">=", {OperandRule::Ordered, OperatorResult::Bool}},
        {"div", {OperandRule::Integer, OperatorResult::Left}},
        {"%", {OperandRule::Integer, OperatorResult::Left}},
        {"+", {OperandRule::NumericOrString, OperatorResult::Left}},
        {"-", {OperandRule::Numeric, OperatorResult::Left}},
        {"*", {OperandRule::Numeric, OperatorResult::Left}},
        {"/", {OperandRule::Numeric, OperatorResult::Float}},
    };
    const auto found = rules.find(op);
    return found == rules.end() ? nullptr : &found->second;
}

// Looks at the left type alone, because typeBinary has already compared the right one with it.
// Ordered names its three types outright, which leaves out bool: logic.lt on two bools gives
// E_TYPE.
void checkOperand(CheckContext& context, const J& node, OperandRule rule, const std::string& left)
{
    switch (rule) {
    case OperandRule::Bool:
        context.expectType(node, "bool", left);
        break;
    case OperandRule::Integer:
        context.expectType(node, "int64", left);
        break;
    case OperandRule::Scalar:
        if (!isScalarType(left)) reportType(context, node, "Scalar comparison required");
        break;
    case OperandRule::Ordered:
        if (left != "int64" && left != "float64" && left != "string") reportType(context, node, "Ordered scalar required");
        break;
    case OperandRule::NumericOrString:
        if (!isNumericType(left) && left != "string") reportType(context, node, "Numeric operand required");
        break;
    case OperandRule::Numeric:
        if (!isNumericType(left)) reportType(context, node, "Numeric operand required");
        break;
    }
}

// Both operands must share one type (no implicit int64/float64 mixing); the
// operator then checks the left type only.
std::string typeBinary(CheckContext& context, const J& node)
{
    // Both sides are typed before the operator is looked up, so faults in the operands are
    // reported even when the operator is unknown. For int64 + float64 the node gets "Expected
    // int64, got float64", the left type passes its rule and the result is int64.
    const std::string op = context.requireString(node, "op");
    const std::string left = typeOfMember(context, node, "left");
    const std::string right = typeOfMember(context, node, "right");
    context.expectType(node, left, right);
    const OperatorRule* rule = findOperatorRule(op);
    if (rule == nullptr) {
        context.addDiagnostic(node, "E_OPERATOR", "Unknown operator: " + op);
        return left;
    }
    checkOperand(context, node, rule->operand, left);
    switch (rule->result) {
    case OperatorResult::Bool:
        return "bool";
    case OperatorResult::Float:
        return "float64";
    case OperatorResult::Left:
        break;
    }
    return left;
}

std::string typeDatabaseBuiltin(CheckContext& context, const J& node)
{
    return context.libraryRules().inferDatabaseBuiltin(context, node);
}

std::string typeTreeBuiltin(CheckContext& context, const J& node)
{
    return context.libraryRules().inferTreeBuiltin(context, node);
}

using ExpressionRule = std::string (*)(CheckContext&, const J&);

// Null means that no handler is known, and typeExpression then reports E_KIND. A new expression
// kind needs an entry here or in findArgumentRule unless typeExpression treats it directly; a
// handler shared by several kinds can read the kind from the node, as typeOptionalAccess does.
ExpressionRule findExpressionRule(const std::string& kind)
{
    static const std::unordered_map<std::string, ExpressionRule> rules = {
        {"literal", &typeLiteral},
        {"format", &typeFormat},
        {"database", &typeDatabaseBuiltin},
        {"db_find", &typeDatabaseBuiltin},
        {"db_int", &typeDatabaseBuiltin},
        {"db_real", &typeDatabaseBuiltin},
        {"db_bool", &typeDatabaseBuiltin},
        {"db_string", &typeDatabaseBuiltin},
        {"db_field", &typeDatabaseField},
        {"file", &typeFile},
        {"tree", &typeTreeBuiltin},
        {"tree_parent", &typeTreeBuiltin},
        {"tree_value", &typeTreeBuiltin},
        {"list", &typeList},
        {"optional.none", &typeOptionalNone},
        {"optional.some", &typeOptionalSome},
        {"optional.present", &typeOptionalAccess},
        {"optional.value", &typeOptionalAccess},
        {"matrix.rows", &typeMatrixDimension},
        {"matrix.cols", &typeMatrixDimension},
        {"size", &typeSize},
        {"array", &typeArray},
        {"fill", &typeFill},
        {"cast", &typeCast},
        {"fn.call", &typeCall},
        {"fn.recurse", &typeCall},
        {"neg", &typeNegation},
        {"logic.not", &typeLogicNot},
        {"binary", &typeBinary},
    };
    const auto found = rules.find(kind);
    return found == rules.end() ? nullptr : found->second;
}

std::string typeExpression(CheckContext& context, const J& node)
{
    const std::string& kind = node.member("kind").text;
    // Places and matrix elements check their own node object.
    if (kind == "matrix.element") return context.checkMatrixElementTarget(node, false);
    if (kind == "var" || kind == "index") return context.lvalueType(node).type;
    // This must stay below the returns for places: checking such a node here as well would find
    // its ID already in seenIds and report a duplicate.
    context.checkNodeObject(node);
    if (const ArgumentRule* rule = findArgumentRule(kind)) return typeFixedArguments(context, node, *rule);
    if (const ExpressionRule rule = findExpressionRule(kind)) return rule(context, node);
    context.addDiagnostic(node, "E_KIND", "Unsupported expression: " + kind);
    return kNoType;
}

}  // namespace

// The handlers come back here for each operand, so every level of nesting counts against
// kMaxValidationDepth. When the guard refuses, the subtree is left unvisited and leaveNested must
// not run, as the depth was not raised.
std::string CheckContext::expressionType(const J& node)
{
    if (!enterNested(node)) return kNoType;
    std::string type = typeExpression(*this, node);
    leaveNested();
    return type;
}

// Types the node in a fresh context whose only scope is the given one and whose function table is
// empty. One error is enough to discard the type: an invalid literal declared int64 is typed int64
// during the walk but gives kNoType here. The diagnostics are dropped with the context. Nodes
// still need IDs, since checkNodeObject runs as usual.
std::string inferExpressionType(const J& node, const Scope& scope, const LibraryRules& rules)
{
    CheckContext context(rules);
    context.scopes.push_back(scope);
    const std::string type = context.expressionType(node);
    return context.errors.empty() ? type : kNoType;
}

}  // namespace vek
