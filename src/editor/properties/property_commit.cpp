// Parsing the edited property rows back into a statement.
#include "editor/properties/property_commit.h"

#include "expression/expression_parser.h"
#include "expression/expression_printer.h"

#include <QRegularExpression>
#include <QStringList>

#include <array>
#include <stdexcept>

namespace vek {
namespace {

// A row that cannot be applied; ends the whole application.
struct RowFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Messages thrown here reach the user through PropertyCommit::message.
[[noreturn]] void fail(const char* message)
{
    throw RowFailure(message);
}

// The row keys whose text is an expression.
constexpr std::array<const char*, 21> kExpressionKeys = {
    "current", "total", "column", "source", "file", "folder", "error", "target", "parent", "value", "init",
    "left",    "right", "from",   "to",     "step", "condition", "selector", "prompt", "expr", "result"};

// These rows accept only the texts "true" and "false".
constexpr std::array<const char*, 3> kFlagKeys = {"readonly", "unbounded", "protected"};

template <std::size_t N>
bool isOneOf(const QString& key, const std::array<const char*, N>& keys)
{
    for (const char* candidate : keys) {
        if (key == QLatin1String(candidate)) return true;
    }
    return false;
}

// These limits are repeated as plain text in the failure messages of applyTimeout and
// applyProcessCount, so both must change together.
constexpr std::int64_t kMaxTimeoutMs = 86400000;
constexpr int kMinProcesses = 2;
constexpr int kMaxProcesses = 8;

J arrayNode()
{
    J array;
    array.type = J::Type::Array;
    return array;
}

J boolNode(bool value)
{
    J node;
    node.type = J::Type::Bool;
    node.boolValue = value;
    return node;
}

// A missing key reads as an empty text, so an edited row without a baseline counts as unchanged
// while it is empty.
QString valueOf(const std::map<QString, QString>& texts, const QString& key)
{
    const auto found = texts.find(key);
    return found == texts.end() ? QString() : found->second;
}

// Turns a parser error into a RowFailure, the one exception type applyPropertyEdits catches; any
// other exception would pass through it. An empty expected type means that no declared type is
// given.
J parsed(const QString& text, const QString& expectedType)
{
    try {
        return parseTypedExpression(text, expectedType);
    } catch (const std::runtime_error& error) {
        throw RowFailure(error.what());
    }
}

// A blank text gives no parts at all, so clearing a list row results in an empty list and not in
// one empty element.
QStringList splitParts(const QString& text)
{
    if (text.trimmed().isEmpty()) return {};
    try {
        return splitTopLevel(text);
    } catch (const std::runtime_error& error) {
        throw RowFailure(error.what());
    }
}

// Prints parameters in the form applyParameters reads, so that an equal text can be recognised as
// no change.
QString parametersText(const J& params)
{
    QStringList texts;
    for (const J& param : params.items) {
        texts << J::memberText(param, "mode") + QLatin1Char(' ') + J::memberText(param, "type") + QLatin1Char(' ') +
                     J::memberText(param, "name");
    }
    return texts.join(QStringLiteral(", "));
}

// Applies the changed rows one by one to the copy it was given. It holds references to the copy
// and the edits, so it must not outlive either. A failing row throws and leaves the copy half
// changed, which is acceptable because applyPropertyEdits then discards it.
class EditApplier {
public:
    EditApplier(J& copy, const PropertyEdits& edits) : copy_(copy), edits_(edits) {}

    void applyAll()
    {
        // The map's ascending order matters: "init" is applied before "type", so while the initial
        // value is handled the copy still holds the old type, which needsRetyping compares with
        // the new one.
        for (const auto& [key, text] : edits_.edited) {
            if (isUnchanged(key, text) || key.startsWith(QLatin1String("info:"))) continue;
            apply(key, text);
        }
    }

private:
    bool typeRowChanged() const
    {
        return valueOf(edits_.edited, QStringLiteral("type")) != valueOf(edits_.baseline, QStringLiteral("type"));
    }

    bool isUnchanged(const QString& key, const QString& text) const
    {
        if (text != valueOf(edits_.baseline, key)) return false;
        // An initial value whose text is the same still has to be looked at when the type row
        // changed, because the type guides how it is parsed.
        return !(key == QLatin1String("init") && typeRowChanged());
    }

    // Sends a row to the handler for its key. A key without a handler is stored as plain text
    // under its own name, so a new row holding an expression must be listed in kExpressionKeys or
    // its text would never be parsed.
    void apply(const QString& key, const QString& text)
    {
        static const QRegularExpression argumentKey(QStringLiteral("^arg:([0-9]+)$"));
        const QRegularExpressionMatch argument = argumentKey.match(key);
        if (key == QLatin1String("process_count"))
            applyProcessCount(text);
        else if (argument.hasMatch())
            applyArgument(argument.captured(1), text);
        else if (key == QLatin1String("timeout_ms"))
            applyTimeout(text);
        else if (isOneOf(key, kFlagKeys))
            applyFlag(key, text);
        else if (key == QLatin1String("params"))
            applyParameters(text);
        else if (key == QLatin1String("args"))
            applyArguments(text);
        else if (isOneOf(key, kExpressionKeys))
            applyExpression(key, text);
        else
            copy_.memberRef(key.toStdString()) = J::fromQString(text);
    }

    // The row is no field of the node: it sets the number of entries in "body". Growing from 2 to
    // 4 appends two processes with empty bodies; shrinking removes from the end.
    void applyProcessCount(const QString& text)
    {
        bool ok = false;
        const int count = text.toInt(&ok, 10);
        if (!ok || count < kMinProcesses || count > kMaxProcesses) fail("Parallel: 2..8 processes");
        J& body = copy_.memberRef("body");
        if (body.type != J::Type::Array) body = arrayNode();
        while (body.items.size() < static_cast<std::size_t>(count)) {
            J process = newNode(QStringLiteral("fn.process"));
            process.memberRef("body") = arrayNode();
            body.items.push_back(std::move(process));
        }
        while (body.items.size() > static_cast<std::size_t>(count)) {
            const J& last = body.items.back();
            // Shrinking stops at the first entry that has statements or is not a process. From 5
            // to 3 with statements in the fourth, the fifth is already gone from the copy when
            // this fails, but the whole copy is dropped.
            if (!last.member("body").items.empty() || J::memberText(last, "kind") != QLatin1String("fn.process"))
                fail("Cannot remove a nonempty process; move or delete its instructions first");
            body.items.pop_back();
        }
    }

    void applyArgument(const QString& digits, const QString& text)
    {
        bool ok = false;
        const qulonglong index = digits.toULongLong(&ok, 10);
        J& args = copy_.memberRef("args");
        // An index too large for the integer type clears ok and is refused like one past the end;
        // this row never adds an argument.
        if (!ok || index >= args.items.size()) fail("Invalid argument index");
        J& argument = args.items[static_cast<std::size_t>(index)];
        // Comparing with the printed form keeps the existing node when the text says the same
        // thing.
        if (text != expressionText(argument)) argument = parsed(text, QString());
    }

    void applyTimeout(const QString& text)
    {
        bool ok = false;
        const qlonglong value = text.trimmed().toLongLong(&ok, 10);
        if (!ok || value < 0 || value > kMaxTimeoutMs) fail("timeout_ms: 0..86400000");
        // Zero is stored as an absent field, which the property panel shows as "0" again. Other
        // values are stored as normalised digits: " 0500 " becomes "500".
        if (value == 0)
            copy_.members.erase("timeout_ms");
        else
            copy_.memberRef("timeout_ms") = J::fromQString(QString::number(value));
    }

    void applyFlag(const QString& key, const QString& text)
    {
        if (text != QLatin1String("true") && text != QLatin1String("false")) fail("Expected true/false");
        // False is written explicitly; the field is not removed.
        copy_.memberRef(key.toStdString()) = boolNode(text == QLatin1String("true"));
    }

    void applyParameters(const QString& text)
    {
        if (text == parametersText(copy_.member("params"))) return;
        J params = arrayNode();
        for (const QString& part : splitParts(text)) {
            // simplified() reduces each run of white space to one blank, so extra blanks do not
            // add words. Mode, type and name must each be a single word, and their contents are
            // not checked here.
            const QStringList words = part.simplified().split(QLatin1Char(' '));
            if (words.size() != 3) fail("Parameter: mode type name");
            // Once the text differs, each parameter becomes a new node, including those whose own
            // words did not change.
            J param = newNode(QStringLiteral("param"));
            param.memberRef("mode") = J::fromQString(words[0]);
            param.memberRef("type") = J::fromQString(words[1]);
            param.memberRef("name") = J::fromQString(words[2]);
            params.items.push_back(std::move(param));
        }
        copy_.memberRef("params") = std::move(params);
    }

    void applyArguments(const QString& text)
    {
        // The separator must match the one the property panel joins the arguments with, or an
        // untouched list would be parsed again.
        if (text == expressionListText(copy_.member("args")).join(QStringLiteral(", "))) return;
        J args = arrayNode();
        for (const QString& part : splitParts(text)) args.items.push_back(parsed(part, QString()));
        copy_.memberRef("args") = std::move(args);
    }

    // An unchanged collection literal is parsed again when the declared type changes.
    bool needsRetyping(const QString& key) const
    {
        if (key != QLatin1String("init")) return false;
        const QString kind = J::memberText(copy_.member("init"), "kind");
        const bool typedLiteral = kind == QLatin1String("list") || kind == QLatin1String("array") ||
                                  kind == QLatin1String("fill");
        // Relies on "type" not having been applied yet: the edited row holds the new type and the
        // copy the old one.
        return typedLiteral && valueOf(edits_.edited, QStringLiteral("type")) != J::memberText(copy_, "type");
    }

    // Operands that may be left out. For the others a blank text goes to the parser like any other
    // text; "expr" is optional in a return statement only.
    bool isOptionalOperand(const QString& key) const
    {
        return key == QLatin1String("column") || key == QLatin1String("step") || key == QLatin1String("result") ||
               (key == QLatin1String("expr") && J::memberText(copy_, "kind") == QLatin1String("flow.return"));
    }

    void applyExpression(const QString& key, const QString& text)
    {
        const std::string field = key.toStdString();
        if (text == expressionText(copy_.member(field)) && !needsRetyping(key)) return;
        if (text.trimmed().isEmpty() && isOptionalOperand(key)) {
            copy_.members.erase(field);
            return;
        }
        // The type is taken from the edited row, since the copy does not have the new one yet. For
        // example, when only the type row changes, an unchanged list literal passes isUnchanged
        // and needsRetyping and is parsed here with the new type.
        const QString expectedType =
            key == QLatin1String("init") ? valueOf(edits_.edited, QStringLiteral("type")) : QString();
        copy_.memberRef(field) = parsed(text, expectedType);
    }

    J& copy_;
    const PropertyEdits& edits_;
};

}  // namespace

PropertyCommit applyPropertyEdits(const J& node, const PropertyEdits& edits)
{
    PropertyCommit result;
    result.node = node;
    try {
        // Works on the copy in the result, so the caller's node stays as it was whatever happens.
        EditApplier(result.node, edits).applyAll();
        result.ok = true;
    } catch (const RowFailure& failure) {
        // Drops the half-applied copy so that it cannot be mistaken for a result.
        result.node = J();
        result.message = QString::fromUtf8(failure.what());
    }
    return result;
}

}  // namespace vek
