// Concatenations below build each text in one allocation.
#define QT_USE_QSTRINGBUILDER

#include "editor/programview/statement_texts.h"

#include "core/json_node.h"
#include "core/type_strings.h"
#include "expression/expression_printer.h"
#include "glyphregistry/glyph_maps.h"
#include "libraries/drawing.h"
#include "libraries/network.h"
#include "libraries/terminal.h"

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace vek {
namespace {

using SummaryFn = std::function<QString(const J&, const GlyphMaps&)>;

// Both arrows carry their own blanks, so callers join operands directly: a right arrow runs from
// inputs to the target, a left arrow from a value back to the name that receives it.
const QString kRight = QStringLiteral(" \u2192 ");
const QString kLeft = QStringLiteral(" \u2190 ");

// The order is part of the output: markerText turns each value into the character 0xE000 plus that
// value, so ReadOnly is U+E000 and Matrix64 is U+E008. Inserting or moving an entry changes the
// characters of those after it, and Matrix64 has to stay last because markerText takes it as the
// upper bound.
enum Marker { ReadOnly = 0, Writable, ByValue, ByReference, Timed, Unbounded, Optional, Protected, Matrix64 };

QString E(const J& node, const char* field) { return fieldExpressionText(node, field); }
QString T(const J& node, const char* field) { return J::memberText(node, field); }
QString L(const J& node, const char* field)
{
    return expressionListText(node.member(field)).join(QStringLiteral(", "));
}
// Strict on type: only a JSON boolean counts, so a field holding the string "true" is not true
// here.
bool isTrue(const J& node, const char* field)
{
    const J& value = node.member(field);
    return value.type == J::Type::Bool && value.boolValue;
}
std::string kindOf(const J& node) { return node.member("kind").text; }

QString argsToTarget(const J& n, const GlyphMaps&) { return L(n, "args") + kRight + E(n, "target"); }
QString sourceToTarget(const J& n, const GlyphMaps&) { return E(n, "source") + kRight + E(n, "target"); }
QString targetFromFile(const J& n, const GlyphMaps&) { return E(n, "target") + kLeft + E(n, "file"); }
QString valueToFile(const J& n, const GlyphMaps&) { return E(n, "value") + kRight + E(n, "file"); }
// For kinds whose summary is deliberately blank. Being listed in the table matters, since a kind
// without an entry would go on to the family, "expr" and label fallbacks of statementSummary.
QString emptyText(const J&, const GlyphMaps&) { return QString(); }

// With args a and b and target c, an operation "blur" that has no icon gives "blur : a, b → c";
// with an icon the line starts at "a, b".
QString extCallSummary(const J& n, const GlyphMaps& maps)
{
    const QString operation = T(n, "operation");
    // Without an installed library offering it, the operation has no picture: name it.
    const QString prefix = maps.icons.value(operation).isNull() ? operation + QStringLiteral(" : ") : QString();
    return prefix + argsToTarget(n, maps);
}

// The plain-text form, such as "int n ← 5". The listing line does not reuse it; declareListing
// prints the same node again with markers.
QString declareSummary(const J& n, const GlyphMaps&)
{
    const QString lock = isTrue(n, "readonly") ? lockMarker : QString();
    return lock + T(n, "type") + QLatin1Char(' ') + T(n, "name") + kLeft + E(n, "init");
}

QString sortSummary(const J& n, const GlyphMaps&)
{
    const QString column = n.hasMember("column") ? E(n, "column") + QLatin1Char(' ') : QString();
    const QString value = E(n, "value");
    // The comparison is on the printed expression, so only the literal words true and false become
    // arrows. A direction held in a variable is shown by its own text, as in "rows, 2 descending".
    const QString direction = value == QLatin1String("true")    ? QStringLiteral("\u2191")
                              : value == QLatin1String("false") ? QStringLiteral("\u2193")
                                                                : value;
    return E(n, "target") + QStringLiteral(", ") + column + direction;
}

// Serves both op.find and op.filter. With source xs, value 3 and target ys, a find reads "xs, 3 →
// ys", while a filter with compare ">" reads "xs, x > 3 → ys", where x stands for the element
// under test.
QString searchSummary(const J& n, const GlyphMaps&)
{
    const QString column = n.hasMember("column") ? E(n, "column") + QStringLiteral(", ") : QString();
    // The kind is checked as well as the field, so a "compare" on an op.find node is ignored.
    const bool compared = kindOf(n) == "op.filter" && n.hasMember("compare");
    const QString compare = compared ? QStringLiteral("x ") + T(n, "compare") + QLatin1Char(' ') : QString();
    return E(n, "source") + QStringLiteral(", ") + column + compare + E(n, "value") + kRight + E(n, "target");
}

// A loop from 0 to 10 reads "i : 0 → 10", and "  Δ 2" is appended only when the node has a "step"
// field.
QString forSummary(const J& n, const GlyphMaps&)
{
    const QString step = n.hasMember("step") ? QStringLiteral("  \u0394 ") + E(n, "step") : QString();
    return T(n, "var") + QStringLiteral(" : ") + E(n, "from") + kRight + E(n, "to") + step;
}

QString whileSummary(const J& n, const GlyphMaps&)
{
    // The unbounded flag wins over a condition, which is then not printed even if the node has
    // one.
    const QString head = isTrue(n, "unbounded") ? QStringLiteral("unbounded") : E(n, "condition");
    const QString timeout = n.hasMember("timeout_ms") ? QStringLiteral(" [%1 ms]").arg(T(n, "timeout_ms")) : QString();
    return head + timeout;
}

QString parallelSummary(const J& n, const GlyphMaps&)
{
    const J& body = n.member("body");
    // Counts only the direct elements of the body, not statements nested in them; a body that is
    // not an array counts as 0.
    return QString::number(body.type == J::Type::Array ? body.items.size() : 0);
}

// A function head: name, each element of "params" through `parameter`, and the return part.
QString functionHead(const J& n, const std::function<QString(const J&)>& parameter, const QString& returned)
{
    // The callback is what separates the two users: defineSummary spells mode and type as words,
    // defineListing as markers. When "params" is not an array the head still prints, with empty
    // parentheses.
    QStringList parameters;
    const J& params = n.member("params");
    if (params.type == J::Type::Array) {
        for (const J& param : params.items) parameters << parameter(param);
    }
    return T(n, "name") + QLatin1Char('(') + parameters.join(QStringLiteral(", ")) + QStringLiteral(") \u2192 ")
        + returned;
}

QString defineSummary(const J& n, const GlyphMaps&)
{
    const auto parameter = [](const J& p) -> QString {
        // Gives heads such as "f(value int a, reference string b) → int".
        return T(p, "mode") + QLatin1Char(' ') + T(p, "type") + QLatin1Char(' ') + T(p, "name");
    };
    return functionHead(n, parameter, T(n, "return"));
}

QString callSummary(const J& n, const GlyphMaps&)
{
    const QString result = n.hasMember("result") ? E(n, "result") + kLeft : QString();
    // Only fn.call shows a name; an fn.recurse node goes through the same code and reads "r ← (a,
    // b)" instead of "r ← f(a, b)".
    const QString name = kindOf(n) == "fn.call" ? T(n, "name") : QString();
    return result + name + QLatin1Char('(') + L(n, "args") + QLatin1Char(')');
}

// Summaries of the kinds named one by one.
const std::unordered_map<std::string, SummaryFn>& summaryByKind()
{
    // Built once, on the first call, and matched on the exact kind. The lambdas spell out QString
    // as their return type because, with QT_USE_QSTRINGBUILDER, a deduced type would be a builder
    // expression that can refer to temporaries already destroyed when it is finally converted.
    static const std::unordered_map<std::string, SummaryFn> table = {
        {"ext.call", extCallSummary},
        {"sys.progress",
         [](const J& n, const GlyphMaps&) -> QString {
             return E(n, "current") + QStringLiteral(" / ") + E(n, "total") + QStringLiteral("  ") + T(n, "text");
         }},
        {"sys.comment", [](const J& n, const GlyphMaps&) -> QString { return T(n, "text"); }},
        {"declare", declareSummary},
        {"op.copy", sourceToTarget},
        {"op.move", sourceToTarget},
        {"op.delete",
         [](const J& n, const GlyphMaps&) -> QString {
             return E(n, "target") + QLatin1Char('[') + E(n, "value") + QLatin1Char(']');
         }},
        {"op.sort", sortSummary},
        {"op.find", searchSummary},
        {"op.filter", searchSummary},
        {"db.insert", argsToTarget},
        {"io.listdir",
         [](const J& n, const GlyphMaps&) -> QString {
             return E(n, "folder") + kRight + E(n, "target") + QStringLiteral(", ") + E(n, "error");
         }},
        {"io.read", targetFromFile},
        {"io.binary_read", targetFromFile},
        {"io.image_read", targetFromFile},
        {"io.write", valueToFile},
        {"io.image_write", valueToFile},
        {"tree.add",
         [](const J& n, const GlyphMaps&) -> QString {
             return E(n, "target") + QStringLiteral(" : add(") + E(n, "parent") + QStringLiteral(", ")
                 + E(n, "value") + QLatin1Char(')');
         }},
        {"list.append",
         [](const J& n, const GlyphMaps&) -> QString {
             return E(n, "target") + QStringLiteral(" \u2190 append(") + E(n, "value") + QLatin1Char(')');
         }},
        {"list.pop", [](const J& n, const GlyphMaps&) -> QString { return E(n, "target") + QStringLiteral(" : pop"); }},
        {"op.assign", [](const J& n, const GlyphMaps&) -> QString { return E(n, "left") + kLeft + E(n, "right"); }},
        {"op.swap",
         [](const J& n, const GlyphMaps&) -> QString {
             return E(n, "left") + QStringLiteral(" \u2194 ") + E(n, "right");
         }},
        {"flow.for", forSummary},
        {"flow.switch", [](const J& n, const GlyphMaps&) -> QString { return E(n, "selector"); }},
        {"flow.case", [](const J& n, const GlyphMaps&) -> QString { return E(n, "value"); }},
        {"flow.default", [](const J&, const GlyphMaps&) -> QString { return QStringLiteral("*"); }},
        {"flow.while", whileSummary},
        {"fn.async", emptyText},
        {"fn.process", emptyText},
        {"fn.parallel", parallelSummary},
        {"fn.wait", [](const J& n, const GlyphMaps&) -> QString { return E(n, "expr") + QStringLiteral(" ms"); }},
        {"io.input", [](const J& n, const GlyphMaps&) -> QString { return E(n, "prompt") + kRight + E(n, "target"); }},
        {"fn.timer",
         [](const J& n, const GlyphMaps&) -> QString { return QStringLiteral("\u2192 ") + E(n, "target"); }},
        {"flow.if", [](const J& n, const GlyphMaps&) -> QString { return E(n, "condition"); }},
        {"fn.define", defineSummary},
        {"fn.call", callSummary},
        {"fn.recurse", callSummary},
    };
    return table;
}

// Summaries of the library families, by their predicates.
struct FamilyRow {
    // Takes the whole kind string, so a family can cover many kinds without listing them in
    // summaryByKind.
    bool (*matches)(const std::string& kind);
    SummaryFn summary;
};

const std::vector<FamilyRow>& summaryByFamily()
{
    // Rows are tried from top to bottom and the first match wins, so order matters if two
    // predicates accept the same kind.
    static const std::vector<FamilyRow> rows = {
        {library::isNetworkKind, argsToTarget},
        {library::isKeyOperation, [](const J& n, const GlyphMaps&) -> QString { return E(n, "target"); }},
        {library::isTerminalKind, [](const J& n, const GlyphMaps&) -> QString { return L(n, "args"); }},
        {library::isDrawKind, argsToTarget},
    };
    return rows;
}

// The type of a declaration as its listing line shows it; empty for the
// types its glyph picture already says.
QString declaredTypeText(const std::string& type)
{
    // The helpers for optional, tree and list types signal "not such a type" with an empty string,
    // so each result is tested before the next form is tried. Optional comes first, and its text
    // starts with the same character and gap as markerText(Optional).
    const std::string optional = optionalInnerType(type);
    if (!optional.empty()) return QChar(char16_t(0xE000 + Optional)) + markerGap + QString::fromStdString(optional);
    if (type == "file" || type == "string" || type == "database" || type == "matrix64") return QString();
    std::string element = treeElementType(type);
    if (element.empty()) element = listElementType(type);
    if (!element.empty()) return QString::fromStdString(element);
    const int rank = arrayRank(type);
    if (rank == 0) return QString::fromStdString(type);
    // Each dimension accounts for two characters at the end of the type. A nine-character type of
    // rank 3 keeps 9 - 6 = 3 characters and then gets " [rank 3]"; for ranks 1 and 2 the base
    // alone is returned.
    const QString base = QString::fromStdString(type.substr(0, type.size() - 2 * std::size_t(rank)));
    return rank > 2 ? base + QStringLiteral(" [rank %1]").arg(rank) : base;
}

// The printed "value" of a file(...) or tree(...) initialiser, in
// parentheses unless it is a literal.
QString wrappedValueText(const J& init)
{
    const J& value = init.member("value");
    const QString text = expressionText(value);
    return kindOf(value) == "literal" ? text : QLatin1Char('(') + text + QLatin1Char(')');
}

// Drops the wrapper around an initialiser when the declared type already implies it. That needs
// type and initialiser kind to agree; any other pairing falls through to the last line and is
// printed in full.
QString declaredInitText(const std::string& type, const J& init)
{
    const std::string initKind = kindOf(init);
    if (!optionalInnerType(type).empty()) {
        if (initKind == "optional.some") return E(init, "expr");
        // An optional declared without a value shows the empty-set sign.
        if (initKind == "optional.none") return QStringLiteral("\u2205");
    }
    const bool wrapped =
        (type == "file" && initKind == "file") || (!treeElementType(type).empty() && initKind == "tree");
    if (wrapped) return wrappedValueText(init);
    if (type == "database" && initKind == "database") return QLatin1Char('(') + L(init, "args") + QLatin1Char(')');
    return expressionText(init);
}

QString declareListing(const J& n)
{
    const QString protectedMark = isTrue(n, "protected") ? markerText(Protected) : QString();
    const J& readonly = n.member("readonly");
    // Three outcomes: no "readonly" field gives no mark, a boolean true gives ReadOnly, and
    // anything else in the field gives Writable.
    const QString readOnlyMark =
        n.hasMember("readonly") ? markerText(readonly.type == J::Type::Bool && readonly.boolValue ? ReadOnly : Writable)
                                : QString();
    // A "type" that is not a string is treated as empty text, so the comparisons with type names
    // below simply fail.
    const std::string type = n.member("type").type == J::Type::String ? n.member("type").text : std::string();
    const QString typeText = declaredTypeText(type);
    // The blank is tied to the type text, so a type shown by its picture alone leaves no stray
    // space before the name.
    const QString typePart = typeText.isEmpty() ? QString() : typeText + QLatin1Char(' ');
    return protectedMark + readOnlyMark + typePart + T(n, "name") + kLeft + declaredInitText(type, n.member("init"));
}

// Mirrors whileSummary with markers in place of the word "unbounded" and the brackets: a 500 ms
// timeout becomes a blank, the Timed marker and "500 ms".
QString whileListing(const J& n)
{
    const QString head = isTrue(n, "unbounded") ? markerText(Unbounded) : E(n, "condition");
    if (!n.hasMember("timeout_ms")) return head;
    return head + QLatin1Char(' ') + markerText(Timed) + T(n, "timeout_ms") + QStringLiteral(" ms");
}

QString parameterModeMark(const QString& mode)
{
    if (mode == QLatin1String("readonly")) return markerText(ReadOnly);
    if (mode == QLatin1String("reference")) return markerText(ByReference);
    if (mode == QLatin1String("value")) return markerText(ByValue);
    // An unknown mode is printed as it stands rather than dropped.
    return mode + QLatin1Char(' ');
}

QString typeMark(const QString& type)
{
    // The marker brings its own gap, so only the spelled-out type needs a blank after it.
    return type == QLatin1String("matrix64") ? markerText(Matrix64) : type + QLatin1Char(' ');
}

QString defineListing(const J& n)
{
    const auto parameter = [](const J& p) -> QString {
        return parameterModeMark(T(p, "mode")) + typeMark(T(p, "type")) + T(p, "name");
    };
    const QString returned = T(n, "return");
    return functionHead(n, parameter, returned == QLatin1String("matrix64") ? markerText(Matrix64) : returned);
}

// A bare jump is its picture alone, when there is one.
bool isBareJump(const std::string& kind, const J& n)
{
    // A return counts as bare only without an "expr" field; with one, its summary has to stay
    // visible.
    if (kind == "flow.return") return !n.hasMember("expr");
    return kind == "flow.break" || kind == "flow.continue" || kind == "flow.stop";
}

}  // namespace

QString markerText(int n)
{
    // Out-of-range numbers give a null string rather than a character outside the marker set.
    if (n < 0 || n > Matrix64) return QString();
    return QChar(char16_t(0xE000 + n)) + markerGap;
}

QString fieldExpressionText(const J& node, const char* field) { return expressionText(node.member(field)); }

// Goes from specific to general: the exact kind, then the library families, then a plain "expr"
// field, then the label of the kind. A kind without a label shows its raw name, so an unknown
// statement still gets a text as long as its kind is not empty.
QString statementSummary(const J& node, const GlyphMaps& maps)
{
    const std::string kind = kindOf(node);
    const auto& table = summaryByKind();
    const auto found = table.find(kind);
    if (found != table.end()) return found->second(node, maps);
    for (const FamilyRow& row : summaryByFamily()) {
        if (row.matches(kind)) return row.summary(node, maps);
    }
    if (node.hasMember("expr")) return E(node, "expr");
    const QString kindText = QString::fromStdString(kind);
    return maps.labels.value(kindText, kindText);
}

// Only declarations, while loops and function definitions are printed anew from the node; other
// kinds keep the summary the caller passes in, apart from bare jumps.
QString listingText(const J& node, const QString& summary, const GlyphMaps& maps)
{
    const std::string kind = kindOf(node);
    if (kind == "declare") return declareListing(node);
    if (kind == "flow.while") return whileListing(node);
    if (kind == "fn.define") return defineListing(node);
    if (isBareJump(kind, node)) {
        // The text is dropped only if the kind has an icon to stand for it; otherwise the summary
        // remains so that the line is not left without a picture or words.
        return maps.icons.value(QString::fromStdString(kind)).isNull() ? summary : QString();
    }
    return summary;
}

}  // namespace vek
