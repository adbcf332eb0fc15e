/*
 * Turns expression text into a tree of J nodes by recursive descent. parseTyped looks at the text
 * and the expected type and picks a fill literal, a bracketed literal or the grammar; the two
 * literals split their text with splitTopLevel and send the parts back to parseTyped. Text that
 * reaches the grammar gets an ExpressionParser of its own, whose methods run from parseBinary
 * through parseUnary and parsePrimary to parseOperand and parsePostfix while sharing one position,
 * one node counter and one nesting depth. Subtrees carry their height upwards, so adopt can refuse
 * a tree that grows too tall. Failures leave as std::runtime_error.
 */
#include "expression/expression_parser.h"

#include "core/type_strings.h"
#include "expression/call_names.h"

#include <QByteArray>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <utility>

namespace vek {

namespace {

struct BinaryOperator {
    const char* token;
    // Stored as the node's "op" member; where it differs from the token, the printer's
    // operatorSpelling has to map it back.
    const char* opName;
    // A higher value binds tighter, and operators of equal value group from the left.
    std::int32_t precedence;
};

// The first row whose token matches wins, so "<=" is tried before "<".
constexpr BinaryOperator binaryOperatorTable[] = {
    {"OR", "logic.or", 1},   {"XOR", "logic.xor", 2}, {"AND", "logic.and", 3},
    {"!=", "logic.ne", 4},   {"<=", "<=", 4},         {">=", ">=", 4},
    {"=", "logic.eq", 4},    {"<", "logic.lt", 4},    {">", "logic.gt", 4},
    {"+", "+", 5},           {"-", "-", 5},           {"*", "*", 6},
    {"/", "/", 6},           {"div", "div", 6},       {"%", "%", 6},
};

// Identifiers written name(E) that make a node with the one operand E.
struct OperandForm {
    const char* name;
    const char* kind;
    const char* operandKey;
    const char* castType;  // the "type" member of a cast, else null
};

// For example, size(x) makes a "size" node with x under "expr", and array64(m) makes a "cast" node
// of type float64[][]. A name that an earlier branch of parseCallForm claims never gets to this
// table.
constexpr OperandForm operandForms[] = {
    {"some", "optional.some", "expr", nullptr},
    {"tree", "tree", "value", nullptr},
    {"file", "file", "value", nullptr},
    {"size", "size", "expr", nullptr},
    {"rows", "matrix.rows", "expr", nullptr},
    {"cols", "matrix.cols", "expr", nullptr},
    {"int64", "cast", "expr", "int64"},
    {"float64", "cast", "expr", "float64"},
    {"matrix64", "cast", "expr", "matrix64"},
    {kArrayCastName, "cast", "expr", kArrayCastType},
};

// A word after "." and the kind of the node it makes.
struct Property {
    const char* token;
    const char* kind;
};

// Tallest tree (in nodes) the grammar builds. Chains such as "a + b + ..." or
// "x.size.size..." grow a tree without nesting the text, so they are bounded
// here. Printing spends at most two nesting levels per node ("-(x)"), so half
// the nesting bound keeps every parsed tree readable again after printing.
constexpr std::int32_t kMaxExpressionHeight = kMaxExpressionDepth / 2;

// These byte tests use fixed ASCII ranges, so they do not depend on the locale, and a byte of a
// multi-byte UTF-8 character belongs to no class. Identifiers are therefore ASCII only, while
// strings may hold other characters.
bool isSpaceByte(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigitByte(unsigned char c) { return c >= '0' && c <= '9'; }

bool isLetterByte(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool isWordByte(unsigned char c) { return isLetterByte(c) || isDigitByte(c) || c == '_'; }

const std::string& kindOf(const J& node) { return node.member("kind").text; }

J stringNode(const std::string& text) { return J::fromStdString(text); }

J boolNode(bool value)
{
    J node;
    node.type = J::Type::Bool;
    node.boolValue = value;
    return node;
}

J arrayNode()
{
    J node;
    node.type = J::Type::Array;
    return node;
}

// A parsed subtree and its height in nodes (a leaf has height 1).
struct Subtree {
    J node;
    std::int32_t height = 1;
};

// The state of one grammar parse over the trimmed UTF-8 text.
class ExpressionParser {
public:
    std::string input;
    std::string idPrefix;
    // Byte offset of the next unread byte. It never exceeds input.size(), which the subtraction in
    // matchToken relies on.
    std::uint64_t position = 0;
    std::uint32_t nodeCounter = 0;
    std::int32_t depth = 0;  // parseUnary levels open now

    Subtree parseBinary(std::int32_t minPrecedence);
    Subtree parseUnary();
    Subtree parsePrimary();
    J makeNode(const char* kind);
    Subtree makeLiteral(const char* type, J value);
    bool matchToken(const char* token);
    void skipSpaces();
    [[noreturn]] void fail(const std::string& message) const;

private:
    // Counts one nesting level for as long as it lives.
    class NestingLevel {
    public:
        explicit NestingLevel(ExpressionParser& parser) : parser_(parser)
        {
            // The check comes before the increment: a constructor that throws gets no destructor
            // call, so the count stays balanced. With a bound of 256, the 257th open level fails.
            if (parser_.depth >= kMaxExpressionDepth) parser_.fail("Expression too deep");
            ++parser_.depth;
        }
        ~NestingLevel() { --parser_.depth; }
        // A copy would lower the depth a second time when it is destroyed.
        NestingLevel(const NestingLevel&) = delete;
        NestingLevel& operator=(const NestingLevel&) = delete;

    private:
        ExpressionParser& parser_;
    };

    bool atEnd() const { return position >= input.size(); }
    // The 0 returned at the end is neither a digit nor a word byte, so loops such as the one in
    // skipDigits stop there without their own end test.
    unsigned char peek() const { return atEnd() ? 0 : static_cast<unsigned char>(input[position]); }
    void expect(const char* token, const char* message);
    J adopt(Subtree& parent, Subtree child);
    Subtree wrap(const char* kind, const char* key, Subtree operand);
    const char* matchProperty(std::initializer_list<Property> properties);

    Subtree parseOperand();
    Subtree parseString();
    Subtree parseNumber();
    void skipDigits();
    Subtree parseIdentifier();
    bool hasCallForm(const std::string& name) const;
    Subtree parseCallForm(const std::string& name);
    Subtree parseNone();
    Subtree parseArguments(const std::string& name);
    Subtree parseTreeAccessor(const std::string& name);
    Subtree parseMatrixFill();
    Subtree parsePostfix(Subtree result);
    Subtree parseIndex(Subtree base);
    Subtree makeDatabaseField(Subtree baseIndex, Subtree column);
    Subtree parseProperty(Subtree result);
};

void ExpressionParser::fail(const std::string& message) const
{
    // The offset counts UTF-8 bytes, not characters, and is the place where reading stopped, which
    // can lie just past the offending byte.
    throw std::runtime_error(message + " at byte " + std::to_string(position));
}

void ExpressionParser::skipSpaces()
{
    while (!atEnd() && isSpaceByte(peek())) ++position;
}

// Consumes the token only on a full match, but spaces before it are skipped either way. The token
// must not be empty, because its last byte is inspected.
bool ExpressionParser::matchToken(const char* token)
{
    skipSpaces();
    const std::size_t length = std::strlen(token);
    if (input.size() - position < length || input.compare(position, length, token) != 0) return false;
    const std::uint64_t end = position + length;
    const bool wordToken = isWordByte(static_cast<unsigned char>(token[length - 1]));
    // A token that ends in a word byte must not run on into a longer word: "OR" does not match the
    // start of "ORDER", nor "true" that of "trueValue". Symbols have no such rule, so "a<b" needs
    // no spaces.
    if (wordToken && end < input.size() && isWordByte(static_cast<unsigned char>(input[end]))) return false;
    position = end;
    return true;
}

void ExpressionParser::expect(const char* token, const char* message)
{
    if (!matchToken(token)) fail(message);
}

J ExpressionParser::makeNode(const char* kind)
{
    // Numbers follow the order of creation, not the shape of the tree: in "a + b" the left operand
    // gets 1, the binary node 2 and the right operand 3. Nodes that are made and then dropped
    // leave gaps, so ids are unique within a parse but not consecutive.
    ++nodeCounter;
    J node;
    node.type = J::Type::Object;
    node.memberRef("kind") = stringNode(kind);
    node.memberRef("id") = stringNode(idPrefix + "-" + std::to_string(nodeCounter));
    return node;
}

Subtree ExpressionParser::makeLiteral(const char* type, J value)
{
    Subtree literal{makeNode("literal")};
    literal.node.memberRef("type") = stringNode(type);
    literal.node.memberRef("value") = std::move(value);
    return literal;
}

// Hands the child's node to the parent, whose height grows to cover it.
J ExpressionParser::adopt(Subtree& parent, Subtree child)
{
    // Each leaf has height 1, so "a + b" has height 2 and "a + b + c" height 3. A plain sum of 128
    // operands just fits the limit of 128, and one more operand fails.
    parent.height = std::max(parent.height, child.height + 1);
    if (parent.height > kMaxExpressionHeight) fail("Expression too deep");
    return std::move(child.node);
}

Subtree ExpressionParser::wrap(const char* kind, const char* key, Subtree operand)
{
    Subtree node{makeNode(kind)};
    node.node.memberRef(key) = adopt(node, std::move(operand));
    return node;
}

// Precedence climbing: reads an operand, then keeps absorbing operators whose precedence is at
// least minPrecedence. Callers that want a whole expression pass 0, which is below every row of
// the table.
Subtree ExpressionParser::parseBinary(std::int32_t minPrecedence)
{
    Subtree left = parseUnary();
    for (;;) {
        const BinaryOperator* match = nullptr;
        for (const BinaryOperator& row : binaryOperatorTable) {
            // The precedence test comes first, so an operator that binds too loosely is left
            // unread for an outer call. "<=" and "<" share a precedence, so this filter cannot
            // hide the longer token and let the shorter one match.
            if (row.precedence >= minPrecedence && matchToken(row.token)) {
                match = &row;
                break;
            }
        }
        if (!match) return left;
        Subtree node{makeNode("binary")};
        node.node.memberRef("op") = stringNode(match->opName);
        node.node.memberRef("left") = adopt(node, std::move(left));
        // Asking for one level more makes equal operators group from the left. In "a - b - c" the
        // right side is read with minimum 6, stops at the second "-" (5), and the loop builds ((a
        // - b) - c). In "a + b * c" the "*" (6) passes, so the right side is b * c.
        node.node.memberRef("right") = adopt(node, parseBinary(match->precedence + 1));
        left = std::move(node);
    }
}

Subtree ExpressionParser::parseUnary()
{
    skipSpaces();  // so that a nesting failure points at the operand
    // Nested text of any kind comes back through this function, so one guard here bounds the
    // stack. parseBinary's direct call to itself needs no guard, because its minimum rises each
    // time and reaches 7 at most.
    const NestingLevel level(*this);
    const char* kind = nullptr;
    if (matchToken("NOT") || matchToken("!")) {
        kind = "logic.not";
    } else if (matchToken("-")) {
        kind = "neg";
    }
    // Postfix forms are read inside parsePrimary, so "-x.size" negates the size.
    if (!kind) return parsePrimary();
    Subtree node{makeNode(kind)};
    // The operand is another unary, not a binary, so "NOT a = b" means (NOT a) = b, while "- - x"
    // nests two "neg" nodes.
    node.node.memberRef("expr") = adopt(node, parseUnary());
    return node;
}

Subtree ExpressionParser::parsePrimary()
{
    skipSpaces();
    return parsePostfix(parseOperand());
}

Subtree ExpressionParser::parseOperand()
{
    if (matchToken("(")) {
        // Parentheses leave no node behind: the inner subtree is returned as it is, with its
        // height unchanged. They still cost a nesting level, through parseUnary.
        Subtree inner = parseBinary(0);
        expect(")", "Expected )");
        return inner;
    }
    // Tried before identifiers, otherwise "true" and "false" would become variables.
    if (matchToken("true")) return makeLiteral("bool", boolNode(true));
    if (matchToken("false")) return makeLiteral("bool", boolNode(false));
    if (atEnd()) fail("Expected expression");
    const unsigned char c = peek();
    if (c == '"') return parseString();
    if (isDigitByte(c)) return parseNumber();
    if (isLetterByte(c) || c == '_') return parseIdentifier();
    fail("Expected expression");
}

Subtree ExpressionParser::parseString()
{
    ++position;  // the opening quote
    std::string value;
    for (;;) {
        if (atEnd()) fail("Unclosed string");
        // Bytes are copied one by one. This keeps multi-byte characters whole, since no byte
        // inside one can equal a quote or a backslash.
        const char c = input[position++];
        if (c == '"') break;
        if (c != '\\') {
            value += c;
            continue;
        }
        if (atEnd()) fail("Incomplete escape");
        switch (input[position++]) {
        case '"': value += '"'; break;
        case '\\': value += '\\'; break;
        case 'n': value += '\n'; break;
        case 'r': value += '\r'; break;
        case 't': value += '\t'; break;
        default: fail("Unsupported escape");
        }
    }
    return makeLiteral("string", stringNode(value));
}

void ExpressionParser::skipDigits()
{
    while (isDigitByte(peek())) ++position;
}

// Digits stay as written for int64; a float64 lexeme gets a "0" where the
// fraction is empty ("12." -> "12.0", "1.e5" -> "1.0e5").
Subtree ExpressionParser::parseNumber()
{
    // parseOperand calls this only on a digit, so a number cannot start with "." or a sign; a
    // leading "-" becomes a "neg" node around the literal.
    const std::uint64_t start = position;
    bool isFloat = false;
    skipDigits();
    if (peek() == '.') {
        ++position;
        skipDigits();
        isFloat = true;
    }
    if (peek() == 'e' || peek() == 'E') {
        ++position;
        if (peek() == '+' || peek() == '-') ++position;
        if (!isDigitByte(peek())) fail("Expected exponent");
        skipDigits();
        isFloat = true;
    }
    std::string lexeme = input.substr(start, position - start);
    // An int64 literal keeps its digits in a string node, whereas a float64 literal gets a Number
    // node that carries the lexeme as text.
    if (!isFloat) return makeLiteral("int64", stringNode(lexeme));
    if (lexeme.back() == '.') lexeme += '0';
    const std::size_t dot = lexeme.find('.');
    // The line above has already completed a trailing dot, so a byte is sure to follow any dot
    // found here. A lexeme such as "2e5" has no dot and stays as it is.
    if (dot != std::string::npos && (lexeme[dot + 1] == 'e' || lexeme[dot + 1] == 'E')) lexeme.insert(dot + 1, "0");
    J number;
    number.type = J::Type::Number;
    number.text = lexeme;
    return makeLiteral("float64", std::move(number));
}

Subtree ExpressionParser::parseIdentifier()
{
    const std::uint64_t start = position;
    while (isWordByte(peek())) ++position;
    const std::string name = input.substr(start, position - start);
    // Without a following "(", the name is a plain variable, so "size" or "rows" can also name
    // variables. An unknown name before "(" becomes a variable too, and the parenthesis is then
    // reported as an error by whoever reads next.
    if (hasCallForm(name) && matchToken("(")) return parseCallForm(name);
    Subtree var{makeNode("var")};
    var.node.memberRef("name") = stringNode(name);
    return var;
}

// Must accept exactly the names that parseCallForm handles: that method dereferences its table
// search without checking for a miss.
bool ExpressionParser::hasCallForm(const std::string& name) const
{
    if (name == "none" || name == "matrixfill" || isCallFunctionName(name) || isTreeAccessorName(name)) return true;
    return std::any_of(std::begin(operandForms), std::end(operandForms),
                       [&](const OperandForm& form) { return name == form.name; });
}

// Called with the opening parenthesis already read.
Subtree ExpressionParser::parseCallForm(const std::string& name)
{
    if (name == "none") return parseNone();
    if (name == "matrixfill") return parseMatrixFill();
    if (isCallFunctionName(name)) return parseArguments(name);
    if (isTreeAccessorName(name)) return parseTreeAccessor(name);
    const OperandForm& form = *std::find_if(std::begin(operandForms), std::end(operandForms),
                                            [&](const OperandForm& row) { return name == row.name; });
    Subtree node{makeNode(form.kind)};
    if (form.castType) node.node.memberRef("type") = stringNode(form.castType);
    node.node.memberRef(form.operandKey) = adopt(node, parseBinary(0));
    expect(")", "Expected )");
    return node;
}

Subtree ExpressionParser::parseNone()
{
    const Subtree argument = parseBinary(0);
    // The argument must be a string literal, as in none("int64"). Only its value is kept, as the
    // "type" member; the literal node itself is dropped, so the result is a leaf.
    if (kindOf(argument.node) != "literal" || argument.node.member("type").text != "string") {
        fail("none requires scalar type string");
    }
    Subtree node{makeNode("optional.none")};
    node.node.memberRef("type") = argument.node.member("value");
    expect(")", "Expected )");
    return node;
}

Subtree ExpressionParser::parseArguments(const std::string& name)
{
    Subtree call{makeNode(name.c_str())};
    J arguments = arrayNode();
    // An immediate ")" gives an empty "args" array. After a comma another expression is required,
    // so "name(a,)" fails with "Expected expression".
    if (!matchToken(")")) {
        do {
            arguments.items.push_back(adopt(call, parseBinary(0)));
        } while (matchToken(","));
        expect(")", "Expected )");
    }
    call.node.memberRef("args") = std::move(arguments);
    return call;
}

Subtree ExpressionParser::parseTreeAccessor(const std::string& name)
{
    Subtree node{makeNode(name.c_str())};
    // Uses the same keys, "tree" and "index", as the nodes parseProperty makes for ".value" and
    // ".parent".
    node.node.memberRef("tree") = adopt(node, parseBinary(0));
    expect(",", "Expected comma");
    node.node.memberRef("index") = adopt(node, parseBinary(0));
    expect(")", "Expected )");
    return node;
}

Subtree ExpressionParser::parseMatrixFill()
{
    // matrixfill(2, 3, 0) gives dims [2, 3] and value 0, the same shape that a fill literal makes
    // for a matrix64 field. The dims array itself adds nothing to the height.
    Subtree fill{makeNode("fill")};
    fill.node.memberRef("type") = stringNode("matrix64");
    J dims = arrayNode();
    dims.items.push_back(adopt(fill, parseBinary(0)));
    expect(",", "Expected comma");
    dims.items.push_back(adopt(fill, parseBinary(0)));
    expect(",", "Expected comma");
    fill.node.memberRef("dims") = std::move(dims);
    fill.node.memberRef("value") = adopt(fill, parseBinary(0));
    expect(")", "Expected )");
    return fill;
}

Subtree ExpressionParser::parsePostfix(Subtree result)
{
    // Each round wraps or replaces what was read so far, so "t[0].value.size" becomes an index,
    // then a tree_value in its place, then a size around that. No text nesting is involved; the
    // height check in adopt ends overlong chains.
    for (;;) {
        if (matchToken("[")) {
            result = parseIndex(std::move(result));
        } else if (matchToken(".")) {
            result = parseProperty(std::move(result));
        } else {
            return result;
        }
    }
}

// Called with "[" already read: an index, a matrix element, or (an index of
// an index by a string) a database field.
Subtree ExpressionParser::parseIndex(Subtree base)
{
    Subtree index{makeNode("index")};
    Subtree first = parseBinary(0);
    if (matchToken(",")) {
        // Replaces the kind set by makeNode, so one prepared node serves both the index and the
        // matrix element.
        index.node.memberRef("kind") = stringNode("matrix.element");
        index.node.memberRef("base") = adopt(index, std::move(base));
        index.node.memberRef("row") = adopt(index, std::move(first));
        index.node.memberRef("col") = adopt(index, parseBinary(0));
        expect("]", "Expected ]");
        return index;
    }
    expect("]", "Expected ]");
    // The base must itself be an "index" node, so x["a"] on a variable stays a plain index, while
    // d[0]["name"] becomes a db_field with base d, row 0 and column "name".
    if (kindOf(base.node) == "index" && first.node.member("type").text == "string") {
        return makeDatabaseField(std::move(base), std::move(first));
    }
    index.node.memberRef("base") = adopt(index, std::move(base));
    index.node.memberRef("index") = adopt(index, std::move(first));
    return index;
}

// The field takes the base index's operands, so it is no taller than that
// index unless the column is.
Subtree ExpressionParser::makeDatabaseField(Subtree baseIndex, Subtree column)
{
    // In d[0]["name"] the base index has height 2 and the column height 1, so the field stays at
    // height 2: it takes the place of the index instead of sitting on top of it.
    Subtree field{makeNode("db_field"), baseIndex.height};
    field.node.memberRef("base") = std::move(baseIndex.node.memberRef("base"));
    field.node.memberRef("row") = std::move(baseIndex.node.memberRef("index"));
    field.node.memberRef("column") = adopt(field, std::move(column));
    return field;
}

const char* ExpressionParser::matchProperty(std::initializer_list<Property> properties)
{
    for (const Property& property : properties) {
        if (matchToken(property.token)) return property.kind;
    }
    return nullptr;
}

// Called with "." already read.
Subtree ExpressionParser::parseProperty(Subtree result)
{
    // Tried first because these three apply to every kind of node, index nodes included.
    if (const char* kind = matchProperty({{"rows", "matrix.rows"}, {"cols", "matrix.cols"}, {"size", "size"}})) {
        return wrap(kind, "expr", std::move(result));
    }
    // The meaning of ".value" depends on what precedes it: after an index, as in t[0].value, it
    // reads a tree node, and after anything else, as in x.value, it unwraps an optional.
    if (kindOf(result.node) == "index") {
        const char* kind = matchProperty({{"value", "tree_value"}, {"parent", "tree_parent"}});
        if (!kind) fail("Unknown node property");
        // The accessor takes over both operands of the index, so it starts with that index's
        // height and needs no adopt.
        Subtree accessor{makeNode(kind), result.height};
        accessor.node.memberRef("tree") = std::move(result.node.memberRef("base"));
        accessor.node.memberRef("index") = std::move(result.node.memberRef("index"));
        return accessor;
    }
    const char* kind = matchProperty({{"present", "optional.present"}, {"value", "optional.value"}});
    if (!kind) fail("Unknown property");
    return wrap(kind, "expr", std::move(result));
}

bool endsWithArraySuffix(const QString& type) { return type.endsWith(QLatin1String("[]")); }

// Declared ahead because the two literal parsers and parseTyped call each other.
J parseTyped(const QString& text, const QString& expectedType, std::int32_t literalDepth);

// fill(dimensions..., value) for an array or matrix field.
J parseFillLiteral(const QString& text, const QString& expectedType, std::int32_t literalDepth)
{
    // Cuts off "fill(" and the final ")": for "fill(2, 0)", 10 characters long, this takes 4
    // characters from position 5, "2, 0".
    const QStringList parts = splitTopLevel(text.mid(5, text.size() - 6));
    if (parts.size() < 2) throw std::runtime_error("fill(dimensions..., value)");
    J node = newNode(QStringLiteral("fill"));
    node.memberRef("type") = J::fromQString(expectedType);
    J dims = arrayNode();
    // Every part but the last is a dimension. Parts are parsed with no expected type, so a fill
    // literal within another one is not recognised.
    for (int i = 0; i + 1 < parts.size(); ++i) dims.items.push_back(parseTyped(parts[i], QString(), literalDepth + 1));
    node.memberRef("dims") = std::move(dims);
    node.memberRef("value") = parseTyped(parts.last(), QString(), literalDepth + 1);
    return node;
}

// [item, ...] for an array or list field; items are parsed for the element type.
J parseCollectionLiteral(const QString& text, const QString& expectedType, std::int32_t literalDepth)
{
    const std::string element = listElementType(expectedType.toUtf8().toStdString());
    J node = newNode(element.empty() ? QStringLiteral("array") : QStringLiteral("list"));
    node.memberRef("type") = J::fromQString(expectedType);
    // With no list element type, parseTyped has made sure that the type ends in "[]". Dropping
    // those two characters lowers the rank by one: items of a float64[][] are parsed as float64[],
    // which lets them be bracketed literals themselves.
    const QString itemType = element.empty() ? expectedType.chopped(2) : QString::fromStdString(element);
    J items = arrayNode();
    for (const QString& part : splitTopLevel(text.mid(1, text.size() - 2))) {
        items.items.push_back(parseTyped(part, itemType, literalDepth + 1));
    }
    node.memberRef("items") = std::move(items);
    return node;
}

J parseGrammar(const QString& text)
{
    ExpressionParser parser;
    parser.input = text.toUtf8().toStdString();
    // A fresh prefix for each grammar parse keeps ids apart when several items of one literal each
    // start counting at 1.
    parser.idPrefix = newNodeId().toUtf8().toStdString();
    J result = parser.parseBinary(0).node;
    parser.skipSpaces();
    // parseBinary stops quietly at the first thing it cannot use, so "a b" would pass as "a"
    // without this test.
    if (parser.position != parser.input.size()) parser.fail("Unexpected token");
    return result;
}

// literalDepth counts the fill and collection literals around this text;
// their nesting follows the rank of the expected type, which has no bound.
J parseTyped(const QString& text, const QString& expectedType, std::int32_t literalDepth)
{
    const QString trimmed = text.trimmed();
    // The expected type decides as well as the text: "fill(...)" in a field of another type goes
    // to the grammar.
    const bool fill = trimmed.startsWith(QLatin1String("fill(")) && trimmed.endsWith(QLatin1Char(')'))
        && (endsWithArraySuffix(expectedType) || expectedType == QLatin1String("matrix64"));
    const bool collection = !fill && trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'))
        && (endsWithArraySuffix(expectedType) || !listElementType(expectedType.toUtf8().toStdString()).empty());
    if ((fill || collection) && literalDepth >= kMaxExpressionDepth) {
        throw std::runtime_error("Expression too deep at byte 0");
    }
    if (fill) return parseFillLiteral(trimmed, expectedType, literalDepth);
    if (collection) return parseCollectionLiteral(trimmed, expectedType, literalDepth);
    // Each part of a literal is parsed as a separate text, so the byte in an error message counts
    // from the start of that part.
    return parseGrammar(trimmed);
}

}  // namespace

J parseTypedExpression(const QString& text, const QString& expectedType)
{
    return parseTyped(text, expectedType, 0);
}

QStringList splitTopLevel(const QString& text)
{
    QStringList parts;
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    int start = 0;
    for (int i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == u'\\') {
                escaped = true;
            } else if (c == u'"') {
                inString = false;
            }
            continue;
        }
        switch (c) {
        case u'"': inString = true; break;
        // Both bracket kinds share one counter, so which kind closes which is not checked here.
        case u'[':
        case u'(': ++depth; break;
        case u']':
        case u')': --depth; break;
        case u',':
            // A comma inside brackets belongs to a nested list: the text f(1, 2), [3, 4] splits
            // into f(1, 2) and [3, 4].
            if (depth == 0) {
                parts << text.mid(start, i - start).trimmed();
                start = i + 1;
            }
            break;
        default: break;
        }
    }
    if (depth != 0 || inString) throw std::runtime_error("Unbalanced expression");
    // Blank text gives no parts, which is how "[]" becomes an empty collection. In other text the
    // piece after the last comma is added even when empty, so "1," gives "1" and an empty part.
    if (!text.trimmed().isEmpty()) parts << text.mid(start).trimmed();
    return parts;
}

}  // namespace vek
