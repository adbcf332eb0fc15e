/*
 * Turns a tree of expression nodes back into text in the syntax that the expression parser reads.
 * expressionText looks up the node's kind in a table of small printers, and these call it again
 * for their operands, directly or through postfixBase and expressionListText. Operators and
 * negations bring their own parentheses, so no printer has to know about precedence. The only
 * lasting state is two constant tables, each built on first use.
 */
#include "expression/expression_printer.h"

#include "core/utf8_text.h"
#include "expression/call_names.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>

#include <string>
#include <unordered_map>

namespace vek {

namespace {

const std::string& textOf(const J& node, const char* key) { return node.member(key).text; }

QString qText(const J& node, const char* key) { return QString::fromStdString(textOf(node, key)); }

QString operand(const J& node, const char* key) { return expressionText(node.member(key)); }

QString joined(const J& array) { return expressionListText(array).join(QStringLiteral(", ")); }

// A JSON string literal as the compact writer spells it: the text of a
// one-element array without its brackets.
QString jsonStringLiteral(const QString& value)
{
    // A JSON document holds an array or object at its top level, not a bare string, hence the
    // array. For the value x the compact text is ["x"], 5 bytes, and the middle 3 are the quoted
    // string.
    const QByteArray json = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(json.mid(1, json.size() - 2));
}

// Postfix forms bind tighter than "-" and "NOT", so such a base keeps its own
// parentheses: "(-(x)).size" reads back as the size of a negation.
QString postfixBase(const J& node, const char* key)
{
    const J& base = node.member(key);
    const QString text = expressionText(base);
    const std::string& kind = textOf(base, "kind");
    // Binary nodes need no extra pair because they print their own. Without the added parentheses
    // "-(x).size" would be read as the negation of a size.
    return kind == "neg" || kind == "logic.not" ? QLatin1Char('(') + text + QLatin1Char(')') : text;
}

QString literalText(const J& node)
{
    const J& value = node.member("value");
    // Decided by the type of the stored value, since a Bool node keeps its value in boolValue and
    // not in text.
    if (value.type == J::Type::Bool) return value.boolValue ? QStringLiteral("true") : QStringLiteral("false");
    const std::string& type = textOf(node, "type");
    const QString text = decodeUtf8(value.text);
    if (type == "string") return jsonStringLiteral(text);
    const bool looksIntegral = !text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e'))
        && !text.contains(QLatin1Char('E'));
    // A float64 whose text is "3" prints as "3.0", because the parser would read a bare "3" as
    // int64. "1e5" needs no suffix, as an exponent already marks a float there.
    return type == "float64" && looksIntegral ? text + QStringLiteral(".0") : text;
}

// Reverses the parser's operator table for the rows where token and stored name differ. Names such
// as "<=" or "div" are their own spelling and pass through, so a new operator needs an entry here
// only if its two names differ.
QString operatorSpelling(const std::string& op)
{
    static const std::unordered_map<std::string, QString> operatorSpellings = {
        {"logic.and", QStringLiteral("AND")}, {"logic.or", QStringLiteral("OR")},
        {"logic.xor", QStringLiteral("XOR")}, {"logic.eq", QStringLiteral("=")},
        {"logic.ne", QStringLiteral("!=")},   {"logic.lt", QStringLiteral("<")},
        {"logic.gt", QStringLiteral(">")},
    };
    const auto found = operatorSpellings.find(op);
    return found != operatorSpellings.end() ? found->second : QString::fromStdString(op);
}

QString treeAccessorText(const J& node, const char* property)
{
    // The parser folds t[0].value into one node with members "tree" and "index"; this writes the
    // subscript and the property out again.
    return postfixBase(node, "tree") + QLatin1Char('[') + operand(node, "index") + QStringLiteral("].") + property;
}

QString fillText(const J& node)
{
    QStringList parts = expressionListText(node.member("dims"));
    parts << operand(node, "value");
    // Dims [2, 3] with value 0 print as matrixfill(2, 3, 0) for a matrix64 and as fill(2, 3, 0)
    // for other types. The second form does not name its type, so reading it back depends on the
    // expected type given to the parser.
    const bool matrix = textOf(node, "type") == "matrix64";
    return (matrix ? QStringLiteral("matrixfill(") : QStringLiteral("fill(")) + parts.join(QStringLiteral(", "))
        + QLatin1Char(')');
}

QString castText(const J& node)
{
    const std::string& type = textOf(node, "type");
    // The type float64[][] cannot serve as a function name, so it has the name array64. Other
    // casts are written with the type itself, as in int64(x).
    const QString name = type == kArrayCastType ? QString::fromLatin1(kArrayCastName) : QString::fromStdString(type);
    return name + QLatin1Char('(') + operand(node, "expr") + QLatin1Char(')');
}

using Printer = QString (*)(const J&);

// One printer per kind; the call functions are matched by name set afterwards.
const std::unordered_map<std::string, Printer>& printers()
{
    // The lambdas capture nothing, so they convert to plain function pointers. A kind that the
    // parser can make needs a row here unless isCallFunctionName covers it. Different spellings of
    // one node come out alike: x.rows and rows(x) both print as rows(x).
    static const std::unordered_map<std::string, Printer> table = {
        {"literal", literalText},
        {"var", [](const J& n) { return qText(n, "name"); }},
        {"index",
         [](const J& n) { return postfixBase(n, "base") + QLatin1Char('[') + operand(n, "index") + QLatin1Char(']'); }},
        {"matrix.element",
         [](const J& n) {
             // The comma within a single pair of brackets is what sets this apart from an index
             // when the text is parsed again.
             return postfixBase(n, "base") + QLatin1Char('[') + operand(n, "row") + QStringLiteral(", ")
                 + operand(n, "col") + QLatin1Char(']');
         }},
        {"matrix.rows", [](const J& n) { return QStringLiteral("rows(") + operand(n, "expr") + QLatin1Char(')'); }},
        {"matrix.cols", [](const J& n) { return QStringLiteral("cols(") + operand(n, "expr") + QLatin1Char(')'); }},
        {"db_field",
         [](const J& n) {
             // Two subscripts in a row, such as d[0]["name"], which parseIndex joins into one
             // db_field again.
             return postfixBase(n, "base") + QLatin1Char('[') + operand(n, "row") + QStringLiteral("][")
                 + operand(n, "column") + QLatin1Char(']');
         }},
        {"file", [](const J& n) { return QStringLiteral("file(") + operand(n, "value") + QLatin1Char(')'); }},
        {"tree", [](const J& n) { return QStringLiteral("tree(") + operand(n, "value") + QLatin1Char(')'); }},
        {"tree_parent", [](const J& n) { return treeAccessorText(n, "parent"); }},
        {"tree_value", [](const J& n) { return treeAccessorText(n, "value"); }},
        // The type goes through the string escaping, so a type text holding a
        // quote cannot end the literal early and change what the text means.
        {"optional.none",
         [](const J& n) {
             return QStringLiteral("none(") + jsonStringLiteral(qText(n, "type")) + QLatin1Char(')');
         }},
        {"optional.some", [](const J& n) { return QStringLiteral("some(") + operand(n, "expr") + QLatin1Char(')'); }},
        {"optional.present", [](const J& n) { return postfixBase(n, "expr") + QStringLiteral(".present"); }},
        {"optional.value", [](const J& n) { return postfixBase(n, "expr") + QStringLiteral(".value"); }},
        {"size", [](const J& n) { return postfixBase(n, "expr") + QStringLiteral(".size"); }},
        {"array", [](const J& n) { return QLatin1Char('[') + joined(n.member("items")) + QLatin1Char(']'); }},
        {"list", [](const J& n) { return QLatin1Char('[') + joined(n.member("items")) + QLatin1Char(']'); }},
        {"fill", fillText},
        {"cast", castText},
        {"neg", [](const J& n) { return QStringLiteral("-(") + operand(n, "expr") + QLatin1Char(')'); }},
        {"logic.not", [](const J& n) { return QStringLiteral("NOT (") + operand(n, "expr") + QLatin1Char(')'); }},
        {"binary",
         [](const J& n) {
             // Always parenthesised, so the grouping of the tree survives: a - (b - c) prints as
             // (a - (b - c)) and cannot be mistaken for a chain grouped from the left.
             return QLatin1Char('(') + operand(n, "left") + QLatin1Char(' ') + operatorSpelling(textOf(n, "op"))
                 + QLatin1Char(' ') + operand(n, "right") + QLatin1Char(')');
         }},
    };
    return table;
}

}  // namespace

QString expressionText(const J& node)
{
    const std::string& kind = textOf(node, "kind");
    const auto& table = printers();
    const auto found = table.find(kind);
    if (found != table.end()) return found->second(node);
    // Call functions share one layout, with the kind as the name, so they need no rows in the
    // table. The table is searched first and wins if a kind is in both.
    if (isCallFunctionName(kind)) {
        return QString::fromStdString(kind) + QLatin1Char('(') + joined(node.member("args")) + QLatin1Char(')');
    }
    // An unknown kind is not an error, even deep in a tree: its parent prints with nothing in that
    // operand's place.
    return QString();
}

QStringList expressionListText(const J& array)
{
    QStringList texts;
    // A call whose "args" is not an array therefore prints with empty parentheses.
    if (array.type != J::Type::Array) return texts;
    for (const J& item : array.items) texts << expressionText(item);
    return texts;
}

}  // namespace vek
