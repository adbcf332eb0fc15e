// The statements the glyphs insert: every key's default operands, bare nodes
// for keys outside the tables, and defaults that validate where they belong.
#include "core/check_context.h"
#include "editor/editing/insertion.h"
#include "editor/editing/node_factory.h"
#include "expression/expression_parser.h"
#include "expression/expression_printer.h"
#include "glyphregistry/core_glyph_order.h"
#include "glyphregistry/glyph_catalog.h"
#include "libraries/library_statements.h"
#include "editing_documents.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>

namespace vek {
namespace {

// Declared ahead because the two functions call each other: an object lists its fields through
// describeFields, which describes each value through describe.
QString describe(const J& value);

// A statement's fields but its id, in key order, as name=value; expressions
// in their surface text, texts quoted with '.
QString describeFields(const J& node)
{
    QStringList fields;
    for (const auto& entry : node.members) {
        // The id is left out because it differs on each make, and the expected texts below must be
        // constant.
        if (entry.first.text() != "id") fields << QString::fromStdString(entry.first.text()) + "=" + describe(entry.second);
    }
    return fields.join(' ');
}

QString describe(const J& value)
{
    switch (value.type) {
    // Plain strings get single quotes, while expressions print in their own syntax. That keeps
    // name='x', a text, apart from left=x, a variable, and text='Progress' apart from
    // prompt="Enter value: ", which is a string expression.
    case J::Type::String: return "'" + QString::fromStdString(value.text) + "'";
    case J::Type::Array: {
        QStringList items;
        for (const J& item : value.items) items << describe(item);
        return "[" + items.join(", ") + "]";
    }
    case J::Type::Object: {
        // Expressions and statements are both objects, and an empty surface text is what tells
        // them apart. A process inside fn.async has none, so it prints its fields in braces as
        // {body=[] kind='fn.process'}, whereas a literal prints as 0.
        const QString expression = expressionText(value);
        return expression.isEmpty() ? "{" + describeFields(value) + "}" : expression;
    }
    default: return QString::fromStdString(value.text);
    }
}

// The fields are compared as one whole string, so an extra member, a missing one or another order
// fails just like a wrong value.
struct FactoryCase {
    // The glyph's key, which need not be the kind of the statement it makes: the data keys in the
    // table all give a "declare".
    const char* key;
    const char* fields;
};

// The variable names used here, such as items, records or canvas, are matched by kContextVariables
// further down. A default that names a new variable needs an entry there too, or its statement
// will not validate in the last test.
const FactoryCase kFactoryCases[] = {
    {"declare", "init=0 kind='declare' name='x' type='int64'"},
    {"data.scalar", "init=0 kind='declare' name='x' type='int64'"},
    {"data.unknown", "init=0 kind='declare' name='x' type='int64'"},
    {"data.database",
     "init=database(\"id\", \"int64\", \"name\", \"string\") kind='declare' name='records' type='database'"},
    {"data.file", "init=file(\"vek-demo.txt\") kind='declare' name='f' type='file'"},
    {"data.string", "init=\"\" kind='declare' name='text' type='string'"},
    {"data.tree", "init=tree(0) kind='declare' name='nodes' type='tree<int64>'"},
    {"data.list", "init=[] kind='declare' name='items' type='list<int64>'"},
    {"data.vector", "init=fill(8, 0) kind='declare' name='v' type='int64[]'"},
    {"data.matrix", "init=fill(3, 3, 0.0) kind='declare' name='M' type='float64[][]'"},
    {"data.matrix64", "init=matrixfill(3, 3, 0.0) kind='declare' name='M' type='matrix64'"},
    {"data.tensor", "init=fill(2, 3, 4, 0.0) kind='declare' name='T' type='float64[][][]'"},
    {"sys.progress", "current=0 kind='sys.progress' text='Progress' total=100"},
    {"sys.comment", "kind='sys.comment' text='Commento'"},
    {"io.listdir", "error=errorText folder=\"\" kind='io.listdir' target=entries"},
    {"io.image_read", "file=file(\"input.png\") kind='io.image_read' target=pixels"},
    {"io.image_write", "file=file(\"segmented.png\") kind='io.image_write' value=pixels"},
    {"io.binary_read", "file=file(\"input.bin\") kind='io.binary_read' target=bytes"},
    {"io.read", "file=f kind='io.read' target=text"},
    {"io.write", "file=f kind='io.write' value=\"Hello VEK\\n\""},
    {"net.connect", "args=[\"127.0.0.1\", 1000, 1000] kind='net.connect' target=connected"},
    {"net.send", "args=[payload, 1000] kind='net.send' target=count"},
    {"net.receive", "args=[1000, 1000] kind='net.receive' target=received"},
    {"net.available", "args=[] kind='net.available' target=count"},
    {"net.connected", "args=[] kind='net.connected' target=connected"},
    {"net.close", "args=[] kind='net.close'"},
    {"key.available", "kind='key.available' target=available"},
    {"key.inkey", "kind='key.inkey' target=key"},
    {"key.getkey", "kind='key.getkey' target=key"},
    {"term.size", "args=[80, 25] kind='term.size'"},
    {"term.colors", "args=[13684944, 1052688] kind='term.colors'"},
    {"term.write", "args=[\"Text\"] kind='term.write'"},
    {"term.visible", "args=[true] kind='term.visible'"},
    {"term.cursor", "args=[0, 0] kind='term.cursor'"},
    {"term.attributes", "args=[0] kind='term.attributes'"},
    {"term.clear", "args=[] kind='term.clear'"},
    {"term.line", "args=[] kind='term.line'"},
    {"term.reset", "args=[] kind='term.reset'"},
    {"draw.clear", "args=[255] kind='draw.clear' target=canvas"},
    {"draw.point", "args=[0, 0, 255] kind='draw.point' target=canvas"},
    {"draw.circle", "args=[0, 0, 0, 255] kind='draw.circle' target=canvas"},
    {"draw.line", "args=[0, 0, 0, 0, 255] kind='draw.line' target=canvas"},
    {"draw.rect", "args=[0, 0, 0, 0, 255] kind='draw.rect' target=canvas"},
    {"draw.text", "args=[0, 0, \"Text\", 2, 255] kind='draw.text' target=canvas"},
    {"op.copy", "kind='op.copy' source=source target=items"},
    {"op.move", "kind='op.move' source=source target=items"},
    {"op.delete", "kind='op.delete' target=items value=0"},
    {"op.find", "kind='op.find' source=source target=index value=0"},
    {"op.sort", "kind='op.sort' target=items value=true"},
    {"op.filter", "kind='op.filter' source=source target=items value=0"},
    {"db.insert", "args=[1, \"sample\"] kind='db.insert' target=records"},
    {"tree.add", "kind='tree.add' parent=0 target=nodes value=0"},
    {"list.append", "kind='list.append' target=items value=0"},
    {"list.pop", "kind='list.pop' target=items"},
    {"op.assign", "kind='op.assign' left=x right=0"},
    {"op.swap", "kind='op.swap' left=x right=y"},
    {"flow.for", "body=[] from=1 kind='flow.for' to=10 var='i'"},
    {"flow.switch", "body=[] kind='flow.switch' selector=0"},
    {"flow.case", "body=[] kind='flow.case' value=0"},
    {"flow.default", "body=[] kind='flow.default'"},
    {"flow.while", "body=[] condition=true kind='flow.while'"},
    {"flow.if", "condition=true kind='flow.if' then=[]"},
    {"fn.define", "body=[] kind='fn.define' name='function1' params=[] return='void'"},
    {"fn.call", "args=[] kind='fn.call' name='function1'"},
    {"fn.recurse", "args=[] kind='fn.recurse'"},
    {"fn.parallel", "body=[{body=[] kind='fn.process'}, {body=[] kind='fn.process'}] kind='fn.parallel'"},
    {"fn.async", "body=[{body=[] kind='fn.process'}, {body=[] kind='fn.process'}] kind='fn.async'"},
    {"fn.process", "body=[] kind='fn.process'"},
    {"fn.wait", "expr=100 kind='fn.wait'"},
    {"io.input", "kind='io.input' prompt=\"Enter value: \" target=x"},
    {"fn.timer", "kind='fn.timer' target=elapsed"},
    {"io.display", "expr=0 kind='io.display'"},
    {"io.output", "expr=0 kind='io.output'"},
};

// Adds one entry for each object in the tree and skips none, so an object with an empty id shows
// up as an empty string that the caller can look for. Arrays add no entry themselves but are
// searched through.
void collectObjectIds(const J& node, QStringList& ids)
{
    if (node.type == J::Type::Object) ids << J::memberText(node, "id");
    // Objects keep their children in members and arrays in items, so walking both reaches
    // expressions, argument lists and nested processes alike.
    for (const auto& entry : node.members) collectObjectIds(entry.second, ids);
    for (const J& item : node.items) collectObjectIds(item, ids);
}

TEST(NodeFactory, EveryKeyGivesItsDefaultStatement)
{
    for (const FactoryCase& row : kFactoryCases) {
        const J node = make(QString::fromUtf8(row.key));
        EXPECT_EQ(describeFields(node), QString::fromUtf8(row.fields)) << row.key;
    }
}

// A statement's id is a UUID without braces; every object below it,
// expressions and processes included, has an id of its own, and two
// statements of one key share none.
TEST(NodeFactory, EveryNodeGetsItsOwnFreshId)
{
    const QRegularExpression uuid(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"));
    // These keys nest in different ways: processes inside a block, a call with arguments as
    // initial value, an argument list, and an argument list beside a target.
    for (const char* key : {"fn.async", "data.matrix", "net.connect", "draw.text"}) {
        const J first = make(QString::fromUtf8(key));
        EXPECT_TRUE(uuid.match(J::memberText(first, "id")).hasMatch()) << key;
        QStringList ids;
        collectObjectIds(first, ids);
        // The second statement's ids go into the same list, so one comparison finds repeats within
        // a statement and between the two.
        collectObjectIds(make(QString::fromUtf8(key)), ids);
        // Needed besides the size check: a single empty id would be unique in the set and pass it
        // unnoticed.
        EXPECT_FALSE(ids.contains(QString())) << key;
        // The set drops duplicates, so it is as large as the list only if no id occurs twice.
        EXPECT_EQ(QSet<QString>(ids.begin(), ids.end()).size(), ids.size()) << key;
    }
}

TEST(NodeFactory, KeysOutsideEveryTableGiveABareNodeOfThatKind)
{
    // The factory does not reject a key it has no defaults for, not even "no.such": the key
    // becomes the kind and the node still gets an id. A caller cannot use the result to learn
    // whether a key is known.
    for (const char* key : {"io.adc", "sys.verify", "key.flush", "flow.break", "flow.return", "flow.stop", "no.such"}) {
        const J node = make(QString::fromUtf8(key));
        EXPECT_EQ(describeFields(node), "kind='" + QString::fromUtf8(key) + "'") << key;
        EXPECT_FALSE(J::memberText(node, "id").isEmpty()) << key;
    }
}

TEST(NodeFactory, NoNativeOperationsWhileNoLibraryIsLoaded)
{
    // The table is shared by the whole test program, so this holds only while a test that fills it
    // also empties it again.
    EXPECT_TRUE(nativeArgumentCounts().empty());
    EXPECT_EQ(J::memberText(make(QStringLiteral("eigen.inverse")), "kind"), "eigen.inverse");
}

TEST(NodeFactory, ANativeOperationGivesACallWithOneArgumentPerParameter)
{
    // The function gives access to the shared table itself, and make looks there for the number of
    // arguments. Two parameters give a0 and a1, one gives a0 alone. The kind is then "ext.call",
    // and the key moves to the "operation" field.
    nativeArgumentCounts() = {{QStringLiteral("ext.eigen.solve"), 2}, {QStringLiteral("ext.eigen.norm"), 1}};
    EXPECT_EQ(describeFields(make(QStringLiteral("ext.eigen.solve"))),
              "args=[a0, a1] kind='ext.call' operation='ext.eigen.solve' target=result");
    EXPECT_EQ(describeFields(make(QStringLiteral("ext.eigen.norm"))),
              "args=[a0] kind='ext.call' operation='ext.eigen.norm' target=result");
    // Emptied both for the tests that expect no native operations and for the next line: without
    // its entry the same key falls back to a bare node with the key as its kind.
    nativeArgumentCounts().clear();
    EXPECT_EQ(J::memberText(make(QStringLiteral("ext.eigen.solve")), "kind"), "ext.eigen.solve");
}


// The variables the default statements name, declared as those statements
// expect them, for a context in which they can validate.
struct Variable {
    const char* name;
    const char* type;
    // Surface text, parsed against the type when the declaration is built.
    const char* init;
};

// No initial value refers to another variable, so the order of the entries is free. Types have to
// suit all the statements that use a name: items is both the target of op.copy and the list that
// list.append extends, and it shares its type with source.
const Variable kContextVariables[] = {
    {"x", "int64", "0"},
    {"y", "int64", "0"},
    {"f", "file", "file(\"vek-demo.txt\")"},
    {"text", "string", "\"\""},
    {"records", "database", "database(\"id\", \"int64\", \"name\", \"string\")"},
    {"nodes", "tree<int64>", "tree(0)"},
    {"items", "list<int64>", "[]"},
    {"source", "list<int64>", "[]"},
    {"index", "int64", "0"},
    {"entries", "database",
     "database(\"path\", \"string\", \"name\", \"string\", \"extension\", \"string\", \"kind\", \"string\", "
     "\"bytes\", \"int64\", \"modified\", \"string\")"},
    {"errorText", "string", "\"\""},
    {"pixels", "int64[][]", "fill(2, 2, 0)"},
    {"canvas", "int64[][]", "fill(2, 2, 0)"},
    {"bytes", "int64[]", "fill(0, 0)"},
    {"payload", "int64[]", "fill(0, 0)"},
    {"received", "int64[]", "fill(0, 0)"},
    {"connected", "bool", "false"},
    {"available", "bool", "false"},
    {"count", "int64", "0"},
    {"key", "int64", "0"},
    {"elapsed", "int64", "0"},
};

// Built by hand because the declaration glyphs come with fixed names of their own, such as x or
// items.
J declaration(const Variable& variable)
{
    J node = newNode(QStringLiteral("declare"));
    setStringField(node, "name", QString::fromUtf8(variable.name));
    setStringField(node, "type", QString::fromUtf8(variable.type));
    // The declared type is passed along because the text may not settle it: "[]" by itself says
    // nothing about the type of its elements.
    node.memberRef("init") = parseTypedExpression(QString::fromUtf8(variable.init), QString::fromUtf8(variable.type));
    return node;
}

// A document in which every default statement has a place it belongs:
// the default function "fn-body" (function1, which the default call calls),
// the context variables, a loop, a switch with a case and a parallel block.
// What a default statement would collide with is left out: the variables
// for a declaration glyph, whose own defaults reuse their names, and the
// function's name for the default function, which is function1 too.
J contextDocument(const QString& key)
{
    // Judged by the kind of the made node and not by its key, so all the glyphs that give a
    // declaration are covered without listing them.
    const bool withVariables = make(key).member("kind").text != "declare";
    J document = newDocument();
    J function = make(QStringLiteral("fn.define"));
    // The fresh id is replaced by a fixed one, so that placeFor can name this function as an
    // owner.
    function.memberRef("id") = J::fromQString(QStringLiteral("fn-body"));
    // The statement to be inserted will itself be called function1, so the one already present
    // gives way. No call to function1 is in the document in that case.
    if (key == QLatin1String("fn.define")) setStringField(function, "name", QStringLiteral("helper"));
    document.memberRef("functions").items.push_back(function);
    J& body = document.memberRef("body");
    // Set explicitly, so that the items pushed below belong to an array whatever the new document
    // held in this member.
    body.type = J::Type::Array;
    if (withVariables) {
        for (const Variable& variable : kContextVariables) body.items.push_back(declaration(variable));
    }
    // The kind is used as the id as well, so placeFor can point to these blocks by the same
    // strings. This works because the context holds just one of each.
    for (const char* kind : {"flow.while", "flow.switch", "fn.parallel"}) {
        J statement = make(QString::fromUtf8(kind));
        statement.memberRef("id") = J::fromQString(QString::fromUtf8(kind));
        // The switch glyph comes with an empty body. With one case in it, an inserted case or
        // default lands behind an existing branch.
        if (statement.member("kind").text == "flow.switch")
            statement.memberRef("body").items.push_back(make(QStringLiteral("flow.case")));
        // Pushed last because the body receives a copy: a change to the local statement after this
        // would not reach the document.
        body.items.push_back(statement);
    }
    return document;
}

// The block a glyph's statement is inserted into.
FragmentDestination placeFor(const QString& key)
{
    // Only the owner and the member are chosen here. The caller fills in ownerKind and index,
    // which depend on the document.
    FragmentDestination place;
    // With the owner id left empty this means the main program, where most glyphs go.
    place.member = "body";
    if (key == QLatin1String("fn.define")) {
        place.member = "functions";
    } else if (key == QLatin1String("flow.case") || key == QLatin1String("flow.default")) {
        // The owner ids in this chain are the fixed ones that contextDocument assigns, so the two
        // functions have to be changed together.
        place.ownerId = QStringLiteral("flow.switch");
    } else if (key == QLatin1String("fn.process")) {
        place.ownerId = QStringLiteral("fn.parallel");
    } else if (key == QLatin1String("flow.break") || key == QLatin1String("flow.continue")) {
        place.ownerId = QStringLiteral("flow.while");
    } else if (key == QLatin1String("fn.recurse") || key == QLatin1String("flow.return")) {
        // Both go into the default function, since they need one around them.
        place.ownerId = QStringLiteral("fn-body");
    }
    return place;
}

std::vector<Diagnostic> findings(const J& document)
{
    // The library rules are handed to the context, so library statements are checked along with
    // the core ones.
    return CheckContext(library::libraryRules()).validateProgram(document);
}

// Findings are compared as text with an empty string, so a failing test prints the node, code and
// message and not merely a count.
std::string lines(const std::vector<Diagnostic>& diagnostics)
{
    std::string text;
    for (const Diagnostic& d : diagnostics) text += d.nodeId + " " + d.code + " " + d.message + "\n";
    return text;
}

TEST(NodeFactory, TheValidationContextIsCleanItself)
{
    // The three keys stand for the three forms of the context: with the variables, without them,
    // and with the function renamed to helper. As long as all are free of findings, a finding in
    // the next test comes from the inserted statement.
    for (const char* key : {"io.output", "data.scalar", "fn.define"})
        EXPECT_EQ(lines(findings(contextDocument(QString::fromUtf8(key)))), "") << key;
}

// Each palette glyph's default statement, inserted where it belongs, adds no
// finding to a clean program. What a default would be refused for anywhere
// is inherent, and the context supplies it: the variables it names but does
// not declare, the function1 its call calls, a function around recursion and
// return, a loop around break and continue. The one clash the context would
// cause itself (a second x or function1) is left out of it.
TEST(NodeFactory, EveryPaletteGlyphsDefaultStatementValidatesInPlace)
{
    // The list comes from the registry and not from a table here, so a newly added glyph is tested
    // at once and may need a variable in the context or a branch in placeFor.
    for (const CoreGlyphEntry& entry : coreGlyphOrder()) {
        const QString key = QString::fromUtf8(entry.key);
        // Modifiers change a statement that is already there, so they have no default statement to
        // insert.
        if (isModifierKey(key)) continue;
        const J statement = make(key);
        J document = contextDocument(key);
        FragmentDestination place = placeFor(key);
        // An empty owner id stands for the document root. The pointer leads into the document and
        // is read only before the insertion, which changes the tree it points into.
        const J* owner = place.ownerId.isEmpty() ? &document : document.findById(place.ownerId);
        ASSERT_NE(owner, nullptr) << entry.key;
        place.ownerKind = owner->member("kind").text;
        // The statement goes at the end of the block. In the main program that puts it behind the
        // variable declarations, so the names it uses are already declared; in the parallel block,
        // which starts with two processes, the index is 2.
        place.index = static_cast<unsigned>(owner->member(place.member).items.size());
        // Checked before inserting, so a wrong branch in placeFor shows up as a broken rule and
        // not as a validation finding that is harder to trace.
        ASSERT_EQ(brokenPlacementRule(key, placementContextOf(place.ownerKind, place.member)), PlacementRule::None) << entry.key;
        // An empty id means that nothing was inserted. Without this check the untouched context
        // would pass the last expectation.
        ASSERT_FALSE(insertStatement(document, place, statement).isEmpty()) << entry.key;
        EXPECT_EQ(lines(findings(document)), "") << entry.key;
    }
}

}  // namespace
}  // namespace vek
