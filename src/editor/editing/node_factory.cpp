/*
 * Builds the default statement node for a glyph key, ready for the user to edit. make looks the
 * key up among the native operations first; otherwise it creates a node and hands it, by the
 * node's kind, to one filler: declaration, network, terminal, drawing, task block or the table of
 * fixed defaults. The fillers write operands through a few shared helpers that store plain
 * strings, parsed expressions or arrays. Network and drawing operands follow the library's own
 * type lists and counts. The static tables are built on first use and not changed afterwards.
 */
#include "editor/editing/node_factory.h"

#include "expression/expression_parser.h"
#include "glyphregistry/glyph_catalog.h"
#include "libraries/drawing.h"
#include "libraries/network.h"
#include "libraries/terminal.h"

#include <unordered_map>
#include <vector>

namespace vek {
namespace {

// Says how the text of a default becomes JSON: Expression is parsed, Text is stored as a plain
// string, EmptyBlock ignores the text and stores an empty array, and ExpressionList is split and
// parsed piece by piece. A new value needs its own case in applyFields, or the field is silently
// left out.
enum class FieldSort { Expression, Text, EmptyBlock, ExpressionList };

// One default operand. An ExpressionList holds the comma-separated
// expressions of `text`.
struct FieldDefault {
    // The pointers refer to string literals, which live for the whole run, so entries can be
    // copied freely.
    const char* field;
    FieldSort sort;
    const char* text;
};

using Fields = std::vector<FieldDefault>;

constexpr FieldSort kExpr = FieldSort::Expression;
constexpr FieldSort kText = FieldSort::Text;
constexpr FieldSort kBlock = FieldSort::EmptyBlock;
constexpr FieldSort kList = FieldSort::ExpressionList;

// The statements whose defaults do not depend on a library family's table.
const std::unordered_map<std::string, Fields>& fixedDefaults()
{
    // Texts marked kExpr are source code, so a string operand carries its own inner quotes, while
    // a kText is stored as it stands. For sys.progress, "current" and "total" become the parsed
    // expressions 0 and 100, and "text" becomes the plain string Progress.
    static const std::unordered_map<std::string, Fields> table = {
        {"sys.progress", {{"current", kExpr, "0"}, {"total", kExpr, "100"}, {"text", kText, "Progress"}}},
        {"sys.comment", {{"text", kText, "Commento"}}},
        {"io.listdir", {{"folder", kExpr, "\"\""}, {"target", kExpr, "entries"}, {"error", kExpr, "errorText"}}},
        {"io.image_read", {{"file", kExpr, "file(\"input.png\")"}, {"target", kExpr, "pixels"}}},
        {"io.image_write", {{"file", kExpr, "file(\"segmented.png\")"}, {"value", kExpr, "pixels"}}},
        {"io.binary_read", {{"file", kExpr, "file(\"input.bin\")"}, {"target", kExpr, "bytes"}}},
        {"io.read", {{"file", kExpr, "f"}, {"target", kExpr, "text"}}},
        {"io.write", {{"file", kExpr, "f"}, {"value", kExpr, "\"Hello VEK\\n\""}}},
        {"op.copy", {{"target", kExpr, "items"}, {"source", kExpr, "source"}}},
        {"op.move", {{"target", kExpr, "items"}, {"source", kExpr, "source"}}},
        {"op.delete", {{"target", kExpr, "items"}, {"value", kExpr, "0"}}},
        {"op.find", {{"target", kExpr, "index"}, {"source", kExpr, "source"}, {"value", kExpr, "0"}}},
        {"op.sort", {{"target", kExpr, "items"}, {"value", kExpr, "true"}}},
        {"op.filter", {{"target", kExpr, "items"}, {"source", kExpr, "source"}, {"value", kExpr, "0"}}},
        {"db.insert", {{"target", kExpr, "records"}, {"args", kList, "1, \"sample\""}}},
        {"tree.add", {{"target", kExpr, "nodes"}, {"parent", kExpr, "0"}, {"value", kExpr, "0"}}},
        {"list.append", {{"target", kExpr, "items"}, {"value", kExpr, "0"}}},
        {"list.pop", {{"target", kExpr, "items"}}},
        {"op.assign", {{"left", kExpr, "x"}, {"right", kExpr, "0"}}},
        {"op.swap", {{"left", kExpr, "x"}, {"right", kExpr, "y"}}},
        {"flow.for", {{"var", kText, "i"}, {"from", kExpr, "1"}, {"to", kExpr, "10"}, {"body", kBlock, ""}}},
        {"flow.switch", {{"selector", kExpr, "0"}, {"body", kBlock, ""}}},
        {"flow.case", {{"value", kExpr, "0"}, {"body", kBlock, ""}}},
        {"flow.default", {{"body", kBlock, ""}}},
        {"flow.while", {{"condition", kExpr, "true"}, {"body", kBlock, ""}}},
        // No "else": the branch is created by the first statement put into it.
        {"flow.if", {{"condition", kExpr, "true"}, {"then", kBlock, ""}}},
        {"fn.define",
         {{"name", kText, "function1"}, {"return", kText, "void"}, {"params", kBlock, ""}, {"body", kBlock, ""}}},
        {"fn.call", {{"name", kText, "function1"}, {"args", kBlock, ""}}},
        {"fn.recurse", {{"args", kBlock, ""}}},
        {"fn.process", {{"body", kBlock, ""}}},
        {"fn.wait", {{"expr", kExpr, "100"}}},
        {"io.input", {{"prompt", kExpr, "\"Enter value: \""}, {"target", kExpr, "x"}}},
        {"fn.timer", {{"target", kExpr, "elapsed"}}},
        {"io.display", {{"expr", kExpr, "0"}}},
        {"io.output", {{"expr", kExpr, "0"}}},
        {"key.available", {{"target", kExpr, "available"}}},
        {"key.inkey", {{"target", kExpr, "key"}}},
        {"key.getkey", {{"target", kExpr, "key"}}},
    };
    return table;
}

// Source texts of one default declaration. The initialiser is parsed with the type as its expected
// type, so the two must be kept in agreement.
struct DeclarationDefault {
    const char* type;
    const char* name;
    const char* init;
};

// By glyph key; "declare", "data.scalar" and every other "data." key give int64 x = 0.
DeclarationDefault declarationDefault(const QString& key)
{
    static const std::unordered_map<std::string, DeclarationDefault> table = {
        {"data.database", {"database", "records", "database(\"id\", \"int64\", \"name\", \"string\")"}},
        {"data.file", {"file", "f", "file(\"vek-demo.txt\")"}},
        {"data.string", {"string", "text", "\"\""}},
        {"data.tree", {"tree<int64>", "nodes", "tree(0)"}},
        {"data.list", {"list<int64>", "items", "[]"}},
        {"data.vector", {"int64[]", "v", "fill(8, 0)"}},
        {"data.matrix", {"float64[][]", "M", "fill(3, 3, 0.0)"}},
        {"data.matrix64", {"matrix64", "M", "matrixfill(3, 3, 0.0)"}},
        {"data.tensor", {"float64[][][]", "T", "fill(2, 3, 4, 0.0)"}},
    };
    const auto found = table.find(key.toStdString());
    return found == table.end() ? DeclarationDefault{"int64", "x", "0"} : found->second;
}

// The type is set explicitly so that a block without any statements is still stored as an array.
J emptyArray()
{
    J array;
    array.type = J::Type::Array;
    return array;
}

// Parses the texts one by one, in order and without an expected type; an empty list gives an empty
// array.
J expressionArray(const QStringList& texts)
{
    J array = emptyArray();
    for (const QString& text : texts) array.items.push_back(parseTypedExpression(text, QString()));
    return array;
}

void applyFields(J& node, const Fields& fields)
{
    for (const FieldDefault& field : fields) {
        const QString text = QString::fromUtf8(field.text);
        switch (field.sort) {
        case FieldSort::Expression: setExpressionField(node, field.field, text); break;
        case FieldSort::Text: setStringField(node, field.field, text); break;
        case FieldSort::EmptyBlock: node.memberRef(field.field) = emptyArray(); break;
        // For db.insert the text splits into two pieces, 1 and "sample", so "args" gets two
        // expressions rather than one.
        case FieldSort::ExpressionList: node.memberRef(field.field) = expressionArray(splitTopLevel(text)); break;
        }
    }
}

// The operation key goes into "operation", since the node's own kind is "ext.call". The arguments
// are placeholder names counted from 0: a count of 3 gives a0, a1 and a2, and a count of 0 gives
// an empty array.
J nativeCall(const QString& operation, int parameterCount)
{
    J node = newNode(QStringLiteral("ext.call"));
    setStringField(node, "operation", operation);
    setExpressionField(node, "target", QStringLiteral("result"));
    QStringList args;
    for (int i = 0; i < parameterCount; ++i) args << QStringLiteral("a%1").arg(i);
    node.memberRef("args") = expressionArray(args);
    return node;
}

// Needs the glyph key as well as the node, because the "data." glyphs share the kind "declare" and
// only the key tells them apart.
void fillDeclaration(J& node, const QString& key)
{
    const DeclarationDefault declaration = declarationDefault(key);
    const QString type = QString::fromUtf8(declaration.type);
    setStringField(node, "name", QString::fromUtf8(declaration.name));
    setStringField(node, "type", type);
    // Unlike the other defaults, the initialiser is parsed against a type: for data.matrix,
    // fill(3, 3, 0.0) is read as a float64[][].
    node.memberRef("init") = parseTypedExpression(QString::fromUtf8(declaration.init), type);
}

// The target names the result by its type; one argument per parameter type.
void fillNetwork(J& node, const std::string& kind)
{
    // An empty result type means the operation yields nothing, and the node then gets no "target"
    // at all.
    const std::string resultType = library::networkResultType(kind);
    if (resultType == "bool")
        setExpressionField(node, "target", QStringLiteral("connected"));
    else if (resultType == "int64[]")
        setExpressionField(node, "target", QStringLiteral("received"));
    else if (!resultType.empty())
        setExpressionField(node, "target", QStringLiteral("count"));
    QStringList args;
    // Types other than string and int64[] fall through to the number 1000, so a new parameter type
    // in the library gets that default until it has a branch here.
    for (const std::string& type : library::networkParameterTypes(kind)) {
        if (type == "string")
            args << QStringLiteral("\"127.0.0.1\"");
        else if (type == "int64[]")
            args << QStringLiteral("payload");
        else
            args << QStringLiteral("1000");
    }
    node.memberRef("args") = expressionArray(args);
}

void fillTerminal(J& node, const std::string& kind)
{
    // Kinds listed here take their arguments as written, without consulting terminalOperandCount,
    // so a change to their operand count has to be repeated in this table.
    static const std::unordered_map<std::string, QStringList> operands = {
        {"term.size", {QStringLiteral("80"), QStringLiteral("25")}},
        {"term.colors", {QStringLiteral("13684944"), QStringLiteral("1052688")}},
        {"term.write", {QStringLiteral("\"Text\"")}},
        {"term.visible", {QStringLiteral("true")}},
    };
    const auto known = operands.find(kind);
    QStringList args;
    if (known != operands.end())
        args = known->second;
    else
        for (int i = 0; i < library::terminalOperandCount(kind); ++i) args << QStringLiteral("0");
    node.memberRef("args") = expressionArray(args);
}

// Every operand 0 but the last, the intensity 255; draw.text writes "Text" at size 2.
void fillDrawing(J& node, const std::string& kind)
{
    setExpressionField(node, "target", QStringLiteral("canvas"));
    const int count = library::drawOperandCount(kind);
    QStringList args;
    // With a count of 5 this gives 0, 0, 0, 0, 255; a count of 0 leaves the list empty.
    for (int i = 0; i < count; ++i) args << (i == count - 1 ? QStringLiteral("255") : QStringLiteral("0"));
    // The count check keeps indexes 2 and 3 inside the list. With five operands the result is 0,
    // 0, "Text", 2, 255.
    if (kind == "draw.text" && count >= 4) {
        args[2] = QStringLiteral("\"Text\"");
        args[3] = QStringLiteral("2");
    }
    node.memberRef("args") = expressionArray(args);
}

// A parallel or async block starts with two empty processes.
void fillTaskBlock(J& node)
{
    J body = emptyArray();
    // Calls back into make, so both processes get their own id and an empty body. The recursion
    // ends there, because the defaults of fn.process hold no further statements.
    for (int i = 0; i < 2; ++i) body.items.push_back(make(QStringLiteral("fn.process")));
    node.memberRef("body") = std::move(body);
}

}  // namespace

// Exact names rather than the "op." prefix, because op.assign and op.swap share that prefix
// without belonging to this group.
bool isCollectionOperationKind(const std::string& kind)
{
    return kind == "op.copy" || kind == "op.move" || kind == "op.delete" || kind == "op.find" ||
           kind == "op.sort" || kind == "op.filter";
}

// Stores the text without parsing it, which suits names, types and comments.
void setStringField(J& node, const std::string& field, const QString& text)
{
    node.memberRef(field) = J::fromQString(text);
}

// The text is read as source code: to store a string literal, the caller must include the quotes
// in it.
void setExpressionField(J& node, const std::string& field, const QString& expressionText)
{
    node.memberRef(field) = parseTypedExpression(expressionText, QString());
}

J make(const QString& key)
{
    const NativeArgumentCountMap& nativeCounts = nativeArgumentCounts();
    const auto native = nativeCounts.constFind(key);
    // Native operations are settled before any test on the kind, so a key found in this map does
    // not reach the fillers below, even if one of them would accept it.
    if (native != nativeCounts.constEnd()) return nativeCall(key, native.value());

    const bool declaration = key.startsWith(QLatin1String("data."));
    // The "data." keys are glyph names rather than statement kinds, so they collapse into
    // "declare"; other keys serve as the kind directly.
    J node = newNode(declaration ? QStringLiteral("declare") : key);
    // A copy, so it stays valid while the fillers add members to the node.
    const std::string kind = node.member("kind").text;
    if (declaration || kind == "declare") {
        fillDeclaration(node, key);
    } else if (library::isNetworkKind(kind)) {
        fillNetwork(node, kind);
    } else if (library::isTerminalKind(kind)) {
        fillTerminal(node, kind);
    } else if (library::isDrawKind(kind)) {
        fillDrawing(node, kind);
    } else if (kind == "fn.parallel" || kind == "fn.async") {
        fillTaskBlock(node);
    } else {
        const auto fixed = fixedDefaults().find(kind);
        // A kind without an entry is not an error: the node is returned as newNode made it.
        if (fixed != fixedDefaults().end()) applyFields(node, fixed->second);
    }
    return node;
}

}  // namespace vek
