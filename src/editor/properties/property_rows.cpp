// Which rows each statement kind shows in the property panel.
#include "editor/properties/property_rows.h"

#include "editor/properties/scope.h"
#include "expression/expression_printer.h"
#include "glyphregistry/glyph_catalog.h"
#include "libraries/drawing.h"
#include "libraries/network.h"
#include "libraries/terminal.h"

#include <QJsonArray>
#include <QStringList>

#include <functional>
#include <unordered_map>

namespace vek {
namespace {

// Gives an empty text when the catalog has no entry, which the callers take as the signal to use
// their fallback.
QString nameIn(const QJsonObject& texts, bool english)
{
    return texts.value(english ? QStringLiteral("name_en") : QStringLiteral("name_it")).toString();
}

QString descriptionIn(const QJsonObject& texts, bool english)
{
    return texts.value(english ? QStringLiteral("description_en") : QStringLiteral("description_it")).toString();
}

// Anything that is not an array counts as 0 entries.
QString countText(const J& array)
{
    return QString::number(array.type == J::Type::Array ? array.items.size() : 0);
}

// Collects the rows of one node; labels and tooltips left empty come from
// the catalog's texts for the key.
class RowBuilder {
public:
    // Keeps references to the document, the node and the context, so all three must outlive the
    // builder.
    RowBuilder(const J& document, const J& node, const PropertyRowContext& context)
        : document_(document), node_(node), context_(context), kind_(J::memberText(node, "kind"))
    {
    }

    // Picks one of two texts by the interface language. The literals are decoded as UTF-8, as some
    // hold accented letters.
    QString in(const char* italian, const char* english) const
    {
        return QString::fromUtf8(context_.english ? english : italian);
    }

    // All rows pass through here and appear in the order of the calls. The label is the one given,
    // else the catalog's name for the key, else the key itself, so a row is never without a label
    // unless its key is empty; a tool tip may stay empty.
    void add(const QString& key, const QString& value, const QString& label = QString(),
             const QString& tooltip = QString(), bool readOnly = false)
    {
        const QJsonObject field = propertyFieldSpec(kind_, key);
        PropertyRow row;
        row.key = key;
        row.value = value;
        row.label = !label.isEmpty() ? label : nameIn(field, context_.english);
        if (row.label.isEmpty()) row.label = key;
        row.tooltip = !tooltip.isEmpty() ? tooltip : descriptionIn(field, context_.english);
        row.readOnly = readOnly;
        rows_.push_back(std::move(row));
    }

    // Read-only rows use keys starting with "info:", the prefix applyPropertyEdits skips. A row
    // added here under another prefix could be written into the node as a field.
    void info(const QString& key, const QString& label, const QString& value, const QString& tooltip = QString())
    {
        add(key, value, label, tooltip, true);
    }

    // Each field shown this way must also be in kExpressionKeys of property_commit.cpp, or an
    // edited text would be stored as it is instead of being parsed.
    void expr(const char* field) { add(QString::fromLatin1(field), expressionText(node_.member(field))); }
    // For names, types and other plain words, which are stored back as typed.
    void text(const char* field) { add(QString::fromLatin1(field), J::memberText(node_, field)); }
    void flag(const char* field)
    {
        const J& value = node_.member(field);
        // A missing field or one of another type shows as "false".
        const bool on = value.type == J::Type::Bool && value.boolValue;
        add(QString::fromLatin1(field), on ? QStringLiteral("true") : QStringLiteral("false"));
    }
    // The fallback replaces an absent field only; a field that is present but empty shows as
    // empty. Showing the fallback does not write it to the node.
    void withDefault(const char* field, const char* fallback)
    {
        add(QString::fromLatin1(field),
            node_.hasMember(field) ? J::memberText(node_, field) : QString::fromLatin1(fallback));
    }
    void exprs(std::initializer_list<const char*> fields)
    {
        for (const char* field : fields) expr(field);
    }

    void noParameters(const char* key, const QString& label)
    {
        info(QString::fromLatin1(key), label, in("Nessun parametro", "No parameters"));
    }

    // One row per argument, labelled by the glyph's catalog parameters.
    void parameterRows()
    {
        const QJsonArray params = catalogEntry(kind_).value(QStringLiteral("parameters")).toArray();
        const J& args = node_.member("args");
        // The arguments of the node set the number of rows, not the catalog. An argument beyond
        // the catalog's parameters gets an empty object and so falls back to a numbered label:
        // index 2 becomes "Argument 3".
        for (std::size_t i = 0; i < args.items.size(); ++i) {
            const int index = static_cast<int>(i);
            const QJsonObject p = index < params.size() ? params.at(index).toObject() : QJsonObject();
            QString label = nameIn(p, context_.english);
            if (label.isEmpty()) label = QStringLiteral("Argument %1").arg(index + 1);
            const QString type = p.value(QStringLiteral("type")).toString();
            // The type is added after the fallback label is chosen, so a parameter without a name
            // still shows its type.
            if (!type.isEmpty()) label += QStringLiteral(" : ") + type;
            QString tooltip = descriptionIn(p, context_.english);
            const QString unit = p.value(QStringLiteral("unit")).toString();
            if (!unit.isEmpty()) tooltip += QStringLiteral(" [") + unit + QLatin1Char(']');
            add(argumentKey(index), expressionText(args.items[i]), label, tooltip);
        }
    }

    // Labelled argument rows when the hint names one part per argument,
    // else the single "args" row.
    void argumentRows(const QString& hint)
    {
        // The hint comes from callSignatureText or databaseColumnsHint, which both join with ", ".
        // For "a : int [in], b : int [in]" and two arguments this gives the rows arg:0 and arg:1
        // labelled with the two parts.
        QStringList parts = hint.split(QStringLiteral(", "), Qt::SkipEmptyParts);
        const J& args = node_.member("args");
        // With an unknown callee, no parameters or a different number of arguments the labels
        // could not be matched, so one row holds the whole list. That row also lets the user
        // change the number of arguments, which the single argument rows cannot do.
        if (parts.isEmpty() || static_cast<std::size_t>(parts.size()) != args.items.size()) {
            add(QStringLiteral("args"), expressionListText(args).join(QStringLiteral(", ")),
                in("Argomenti", "Arguments"), hint);
            return;
        }
        for (int i = 0; i < parts.size(); ++i) {
            // The key counts from 0, the number in the tool tip from 1.
            add(argumentKey(i), expressionText(args.items[static_cast<std::size_t>(i)]), parts[i],
                in("Argomento ", "Argument ") + QString::number(i + 1) + QStringLiteral(" — ") + parts[i]);
        }
    }

    void nativeCallRows()
    {
        const QString operation = J::memberText(node_, "operation");
        // The label map is optional; without it, or without an entry for the operation, the
        // operation's own text is shown.
        const QString label = context_.glyphLabels ? context_.glyphLabels->value(operation) : QString();
        info(QStringLiteral("info:operation"), in("Operazione", "Operation"), label.isEmpty() ? operation : label);
        expr("target");
        const J& args = node_.member("args");
        // No label is passed, so add() takes the catalog's name for the key or else shows the key,
        // such as "arg:0".
        for (std::size_t i = 0; i < args.items.size(); ++i)
            add(argumentKey(static_cast<int>(i)), expressionText(args.items[i]));
    }

    void networkRows()
    {
        const std::string kind = kind_.toStdString();
        // An empty result type means that the kind has no target to store into, and an empty
        // parameter list that it has no argument rows. A kind with neither gets a placeholder, so
        // the table is never left blank for it.
        const bool hasResult = !library::networkResultType(kind).empty();
        const bool hasOperands = !library::networkParameterTypes(kind).empty();
        if (hasResult) expr("target");
        if (hasOperands) parameterRows();
        if (!hasResult && !hasOperands) noParameters("info:network", QStringLiteral("TCP"));
    }

    QString branchCountTooltip() const
    {
        return in("Numero di rami. Parallel: 2..8; Async: esattamente 2. La riduzione non elimina rami contenenti "
                  "istruzioni.",
                  "Branch count. Parallel: 2..8; Async: exactly 2. Reduction never removes branches containing "
                  "statements.");
    }

    // Shown for both parallel and async blocks; it informs only and corresponds to no field of the
    // node.
    void scopeInfo()
    {
        info(QStringLiteral("info:scope"), in("Visibilita", "Scope"),
             in("Solo variabili protette condivise", "Shared protected variables only"),
             in("Modificare le dichiarazioni esterne per condividere variabili.",
                "Edit outer declarations to share variables."));
    }

    void parallelRows()
    {
        // The count is an editable row here, handled by applyProcessCount, while asyncRows shows
        // it under an "info:" key because the number of its branches is fixed.
        add(QStringLiteral("process_count"), countText(node_.member("body")), in("Numero processi", "Process count"),
            branchCountTooltip());
        scopeInfo();
    }

    void asyncRows()
    {
        info(QStringLiteral("info:count"), in("Numero processi", "Process count"), countText(node_.member("body")),
             branchCountTooltip());
        scopeInfo();
    }

    void processRows()
    {
        // The place comes from the context, not from the node: a process does not look up its own
        // parent here. The caller has to fill it in before asking for the rows of a process.
        const ProcessPlace& place = context_.processPlace;
        // Positions count from 0, the shown role from 1: position 2 in a parallel block shows "3".
        // In an async block position 0 is the task and any other the continuation.
        QString role = QString::number(place.position + 1);
        if (place.ownerKind == QLatin1String("fn.async"))
            role = place.position == 0 ? in("Attivita", "Task") : in("Continuazione", "Continuation");
        info(QStringLiteral("info:role"), in("Ruolo / indice", "Role / index"), role,
             in("Il ruolo dipende dalla posizione nel blocco padre.", "Role depends on position in the parent block."));
        info(QStringLiteral("info:body"), in("Istruzioni", "Statements"), countText(node_.member("body")),
             in("Inserire e modificare istruzioni nel ramo Corpo.", "Insert and edit statements in the Body branch."));
    }

    void defineRows()
    {
        text("name");
        text("return");
        QStringList params;
        // One parameter is three words, mode, type and name, separated by blanks. applyParameters
        // splits the edited text in just this form, so the order and the separators must stay the
        // same in both places.
        for (const J& param : node_.member("params").items) {
            params << J::memberText(param, "mode") + QLatin1Char(' ') + J::memberText(param, "type") +
                          QLatin1Char(' ') + J::memberText(param, "name");
        }
        add(QStringLiteral("params"), params.join(QStringLiteral(", ")));
    }

    void unsupportedRows()
    {
        // Shows the kind as the value, so that the user can see which node the panel cannot edit.
        info(QStringLiteral("info:unsupported"), in("Editor non disponibile", "Editor unavailable"), kind_,
             in("Nodo non gestito dal pannello proprietà.", "Node not handled by the property panel."));
    }

    void noOperandRows()
    {
        info(QStringLiteral("info:operands"), in("Operandi", "Operands"), in("Nessun parametro", "No parameters"),
             in("Questo geroglifico non richiede operandi.", "This glyph has no operands."));
    }

    const J& document() const { return document_; }
    const J& node() const { return node_; }
    const QString& kind() const { return kind_; }
    // Moves the rows out and leaves the builder without them, so this is the last call made on it.
    std::vector<PropertyRow> take() { return std::move(rows_); }

private:
    // The form "arg:" plus decimal digits is what property_commit.cpp matches to find the argument
    // again.
    static QString argumentKey(int index) { return QStringLiteral("arg:") + QString::number(index); }

    const J& document_;
    const J& node_;
    const PropertyRowContext& context_;
    QString kind_;
    std::vector<PropertyRow> rows_;
};

using RowFiller = std::function<void(RowBuilder&)>;

// The kinds with a fixed row list.
const std::unordered_map<std::string, RowFiller>& fixedKindRows()
{
    // Built once on first use and shared by later calls. The fillers therefore must not capture a
    // document or node; they get what they need through the builder.
    static const std::unordered_map<std::string, RowFiller> table = [] {
        std::unordered_map<std::string, RowFiller> t;
        const auto exprs = [](std::initializer_list<const char*> fields) {
            // The array behind an initializer_list ends with the statement that made it, while the
            // filler lives as long as the table, so the pointers are copied into a vector. The
            // string literals they point to last for the whole program.
            const std::vector<const char*> list(fields);
            return [list](RowBuilder& b) {
                for (const char* field : list) b.expr(field);
            };
        };
        t["ext.call"] = [](RowBuilder& b) { b.nativeCallRows(); };
        t["sys.progress"] = [](RowBuilder& b) {
            b.exprs({"current", "total"});
            b.text("text");
        };
        t["sys.comment"] = [](RowBuilder& b) { b.text("text"); };
        t["declare"] = [](RowBuilder& b) {
            b.text("name");
            b.text("type");
            b.expr("init");
            b.flag("readonly");
            b.flag("protected");
        };
        // A chained assignment gives several kinds the same filler. References into an
        // unordered_map stay valid while further keys are inserted, so the chain holds even when
        // the table grows in between.
        t["op.copy"] = t["op.move"] = exprs({"target", "source"});
        t["op.delete"] = exprs({"target", "value"});
        t["op.sort"] = exprs({"target", "value", "column"});
        t["op.find"] = exprs({"target", "source", "value", "column"});
        t["op.filter"] = [](RowBuilder& b) {
            b.exprs({"target", "source", "value", "column"});
            // The comparison is plain text, not an expression, and reads "=" while the node has
            // none.
            b.withDefault("compare", "=");
        };
        t["db.insert"] = [](RowBuilder& b) {
            b.expr("target");
            // Labels the arguments with the columns of the target database, when its declaration
            // can be found.
            b.argumentRows(databaseColumnsHint(b.document(), b.node()));
        };
        t["io.listdir"] = exprs({"folder", "target", "error"});
        t["io.read"] = t["io.binary_read"] = t["io.image_read"] = exprs({"file", "target"});
        t["io.write"] = t["io.image_write"] = exprs({"file", "value"});
        t["tree.add"] = exprs({"target", "parent", "value"});
        t["list.append"] = exprs({"target", "value"});
        t["list.pop"] = exprs({"target"});
        t["op.assign"] = t["op.swap"] = exprs({"left", "right"});
        t["flow.for"] = [](RowBuilder& b) {
            // The loop variable is a bare name, so it is stored back as text; the bounds and the
            // step are expressions.
            b.text("var");
            b.exprs({"from", "to", "step"});
        };
        t["flow.switch"] = exprs({"selector"});
        t["flow.case"] = exprs({"value"});
        t["flow.while"] = [](RowBuilder& b) {
            b.expr("condition");
            b.flag("unbounded");
            // "0" stands for an absent time limit, matching applyTimeout, which removes the field
            // when it reads 0.
            b.withDefault("timeout_ms", "0");
        };
        t["fn.parallel"] = [](RowBuilder& b) { b.parallelRows(); };
        t["fn.async"] = [](RowBuilder& b) { b.asyncRows(); };
        t["fn.process"] = [](RowBuilder& b) { b.processRows(); };
        t["fn.wait"] = exprs({"expr"});
        t["io.input"] = exprs({"prompt", "target"});
        t["fn.timer"] = exprs({"target"});
        t["flow.if"] = exprs({"condition"});
        t["fn.define"] = [](RowBuilder& b) { b.defineRows(); };
        t["fn.call"] = [](RowBuilder& b) {
            b.text("name");
            b.argumentRows(callSignatureText(b.document(), b.node()));
            b.expr("result");
        };
        t["fn.recurse"] = [](RowBuilder& b) {
            // There is no name row, because the function called follows from where the statement
            // stands.
            b.argumentRows(callSignatureText(b.document(), b.node()));
            b.expr("result");
        };
        t["io.display"] = [](RowBuilder& b) {
            b.expr("expr");
            b.withDefault("view", "auto");
        };
        t["flow.return"] = t["io.output"] = exprs({"expr"});
        t["flow.break"] = t["flow.continue"] = t["flow.stop"] = t["flow.default"] = [](RowBuilder& b) {
            b.noOperandRows();
        };
        return t;
    }();
    return table;
}

// The library families, in the order their kinds are tried.
bool fillLibraryRows(RowBuilder& b)
{
    const std::string kind = b.kind().toStdString();
    if (library::isNetworkKind(kind)) {
        b.networkRows();
    } else if (kind == "key.flush") {
        // This kind is matched before isKeyOperation is asked, so it gets no target row whatever
        // that call would answer.
        b.noParameters("info:keyboard", b.in("Tastiera", "Keyboard"));
    } else if (library::isKeyOperation(kind)) {
        b.expr("target");
    } else if (library::isTerminalKind(kind)) {
        // A terminal kind without operands gets a placeholder row instead of an empty table.
        if (library::terminalOperandCount(kind) > 0)
            b.parameterRows();
        else
            b.noParameters("info:terminal", b.in("Terminale", "Terminal"));
    } else if (library::isDrawKind(kind)) {
        // Drawing kinds have their target in a field of its own, ahead of the arguments described
        // by the catalog.
        b.expr("target");
        b.parameterRows();
    } else {
        return false;
    }
    return true;
}

// Among functions of the same name the first one wins. The pointer refers into the document and is
// valid only while its function list is unchanged.
const J* firstFunctionNamed(const J& document, const QString& name)
{
    for (const J& function : document.member("functions").items) {
        if (J::memberText(function, "name") == name) return &function;
    }
    return nullptr;
}

}  // namespace

std::vector<PropertyRow> propertyRows(const J& document, const J& node, const PropertyRowContext& context)
{
    RowBuilder builder(document, node, context);
    const std::string kind = builder.kind().toStdString();
    const auto& fixed = fixedKindRows();
    const auto found = fixed.find(kind);
    // No kind of the fixed table belongs to a library family, so trying the
    // table first keeps the order in which kinds are matched.
    if (found != fixed.end())
        found->second(builder);
    else if (!fillLibraryRows(builder))
        builder.unsupportedRows();
    return builder.take();
}

QJsonObject propertyFieldSpec(const QString& kind, const QString& key)
{
    // Each missing level of the catalog yields an empty object, so the chain needs no checks in
    // between.
    const QJsonObject own = catalogEntry(kind).value(QStringLiteral("property_fields")).toObject().value(key).toObject();
    // The kind's own entry replaces the shared one as a whole; the two are not merged. An own
    // entry with a name but no description leaves the tool tip empty, even if the shared entry has
    // one.
    if (!own.isEmpty()) return own;
    return catalogObject().value(QStringLiteral("property_fields")).toObject().value(key).toObject();
}

QString callSignatureText(const J& document, const J& node)
{
    QString callee = J::memberText(node, "name");
    // A recursive call is resolved through the scope at its id, which names the function around
    // it.
    if (J::memberText(node, "kind") == QLatin1String("fn.recurse"))
        callee = QString::fromStdString(scopeAt(document, node.member("id").text).functionName);
    const J* function = firstFunctionNamed(document, callee);
    // An empty signature makes argumentRows fall back to the single "args" row.
    if (!function) return QString();
    QStringList params;
    for (const J& param : function->member("params").items) {
        params << J::memberText(param, "name") + QStringLiteral(" : ") + J::memberText(param, "type") +
                      QStringLiteral(" [") + J::memberText(param, "mode") + QLatin1Char(']');
    }
    return params.join(QStringLiteral(", "));
}

// Follows the target's name to its visible declaration and reads the columns from the arguments of
// its "database" initial value. Each step that fails, such as a name not in scope, a declaration
// not found or another kind of initial value, gives an empty hint and so the single "args" row.
QString databaseColumnsHint(const J& document, const J& node)
{
    // Kept in a local variable because the iterator found below points into it.
    const VisibleScope scope = scopeAt(document, node.member("id").text);
    const auto entry = scope.vars.find(node.member("target").member("name").text);
    if (entry == scope.vars.end()) return QString();
    const J* declaration = document.findById(QString::fromStdString(entry->second.declarationId));
    if (!declaration) return QString();
    const J& init = declaration->member("init");
    if (J::memberText(init, "kind") != QLatin1String("database")) return QString();
    const auto& args = init.member("args").items;
    QStringList columns;
    // The arguments are pairs of column name and type. With the values "id", "int", "title",
    // "text" i takes 1 and 3 and gives "id : int, title : text". Starting at 1 leaves out an
    // unpaired last argument and does nothing for an empty list.
    for (std::size_t i = 1; i < args.size(); i += 2)
        columns << J::memberText(args[i - 1], "value") + QStringLiteral(" : ") + J::memberText(args[i], "value");
    return columns.join(QStringLiteral(", "));
}

}  // namespace vek
