// The property table's rows for each statement kind.
#include "editor/properties/property_rows.h"

#include "../editing/editing_documents.h"

#include <gtest/gtest.h>

namespace {

using vek::J;
using vek::PropertyRow;
using vek_test::nodeOf;

// A document with two functions and a main program holding the statement
// under test (id "s"); the database declaration feeds the column hint.
J documentWith(const char* statement)
{
    // The statement replaces %1 at the end of the main body, after the database declaration. Two
    // functions share the name "sq" on purpose: the first has two parameters and the second none,
    // and the call cases expect the signature of the first. The recursion "r" inside the first
    // function passes one argument instead of two, which the recursion test relies on.
    const QString text = QStringLiteral(R"({"schema":"vek.ast","version":1,"functions":[
        {"kind":"fn.define","id":"f","name":"sq","return":"int64","params":[
            {"kind":"param","id":"f-n","name":"n","type":"int64","mode":"value"},
            {"kind":"param","id":"f-o","name":"out","type":"float64[]","mode":"reference"}],
         "body":[{"kind":"fn.recurse","id":"r","args":[{"kind":"var","name":"n"}]}]},
        {"kind":"fn.define","id":"g","name":"sq","return":"void","params":[],"body":[]}],
      "body":[
        {"kind":"declare","id":"db","name":"people","type":"database","init":{"kind":"database","args":[
            {"kind":"literal","type":"string","value":"name"},{"kind":"literal","type":"string","value":"string"},
            {"kind":"literal","type":"string","value":"age"},{"kind":"literal","type":"string","value":"int64"}]}},
        %1]})")
                             .arg(QString::fromUtf8(statement));
    // The temporary byte array lives until the end of this statement, long enough for nodeOf to
    // read the pointer.
    return nodeOf(text.toUtf8().constData());
}

std::vector<PropertyRow> rowsOf(const J& document, const char* id, bool english = true,
                                vek::ProcessPlace place = {})
{
    vek::PropertyRowContext context;
    context.english = english;
    context.processPlace = place;
    const J* node = document.findById(QString::fromUtf8(id));
    // A fatal assertion can't be used in a function that returns a value. The failure is recorded
    // here and the empty list below keeps a null node from being dereferenced.
    EXPECT_NE(node, nullptr) << id;
    return node ? vek::propertyRows(document, *node, context) : std::vector<PropertyRow>{};
}

// Every row as "key=value [label]", a read-only row with a leading "!".
QStringList summary(const std::vector<PropertyRow>& rows)
{
    QStringList lines;
    // For example, a read-only row with key info:count, value 2 and label Process count becomes
    // "!info:count=2 [Process count]".
    for (const PropertyRow& row : rows)
        lines << (row.readOnly ? QStringLiteral("!") : QString()) + row.key + '=' + row.value + " [" + row.label + ']';
    return lines;
}

// The result points into `rows`. The tests below pass a temporary vector and read the tooltip in
// the same expression, and the pointer must not be kept beyond that.
const PropertyRow* rowOf(const std::vector<PropertyRow>& rows, const char* key)
{
    for (const PropertyRow& row : rows) {
        if (row.key == QLatin1String(key)) return &row;
    }
    // ADD_FAILURE records the missing key without leaving the function, so the return below still
    // runs.
    ADD_FAILURE() << "no row " << key;
    return nullptr;
}

// These macros rely on adjacent string literals being joined, so their arguments must be literals
// themselves. The value is quoted whatever the type: LIT("int64", "9") gives
// {"kind":"literal","type":"int64","value":"9"}.
#define LIT(type, value) R"({"kind":"literal","type":")" type R"(","value":")" value R"("})"
#define VAR(name) R"({"kind":"var","name":")" name R"("})"

// `rows` holds the expected lines in the format of summary(), in display order.
struct RowsCase {
    const char* statement;
    QStringList rows;
};

TEST(PropertyRows, EachKindGetsItsRowsInOrder)
{
    // Members the statement lacks still get a row with a default or a blank: readonly=false,
    // timeout_ms=0, view=auto, "step=". In "compare==" the second sign is the value. Calls get one
    // row per argument when the count fits the signature, and otherwise a single "args" row, as
    // for "sq" with one argument or the unknown "nope". Parallel's process count can be edited,
    // whereas async shows it read-only. The unknown kind gadget.spin gets one read-only row.
    const std::vector<RowsCase> cases = {
        {R"({"kind":"declare","id":"s","name":"x","type":"int64","init":)" LIT("int64", "0") "}",
         {"name=x [Name]", "type=int64 [Type]", "init=0 [Initial value]", "readonly=false [Read only]",
          "protected=false [Protected]"}},
        {R"({"kind":"sys.progress","id":"s","current":)" VAR("i") R"(,"total":)" LIT("int64", "9") R"(,"text":"go"})",
         {"current=i [Current]", "total=9 [Total]", "text=go [Text]"}},
        {R"({"kind":"sys.comment","id":"s","text":"hi"})", {"text=hi [Text]"}},
        {R"({"kind":"ext.call","id":"s","operation":"eig.add","target":)" VAR("m") R"(,"args":[)" VAR("a") "," VAR(
             "b") "]}",
         {"!info:operation=eig.add [Operation]", "target=m [Target]", "arg:0=a [arg:0]", "arg:1=b [arg:1]"}},
        {R"({"kind":"op.filter","id":"s","target":)" VAR("t") R"(,"source":)" VAR("u") R"(,"value":)" LIT(
             "int64", "1") "}",
         {"target=t [Target]", "source=u [Source]", "value=1 [Value]", "column= [Column]", "compare== [Comparison]"}},
        {R"({"kind":"op.delete","id":"s","target":)" VAR("t") R"(,"value":)" LIT("int64", "2") "}",
         {"target=t [Target]", "value=2 [Index (0-based)]"}},
        {R"({"kind":"op.sort","id":"s","target":)" VAR("t") "}",
         {"target=t [Target]", "value= [Ascending (bool)]", "column= [Column]"}},
        {R"({"kind":"fn.wait","id":"s","expr":)" LIT("int64", "5") "}", {"expr=5 [Wait (ms)]"}},
        {R"({"kind":"io.listdir","id":"s","folder":)" VAR("d") R"(,"target":)" VAR("l") R"(,"error":)" VAR("e") "}",
         {"folder=d [Folder]", "target=l [Target]", "error=e [Error target]"}},
        {R"({"kind":"op.swap","id":"s","left":)" VAR("a") R"(,"right":)" VAR("b") "}",
         {"left=a [Destination / left]", "right=b [Right]"}},
        {R"({"kind":"flow.for","id":"s","var":"i","from":)" LIT("int64", "1") R"(,"to":)" LIT("int64", "3") "}",
         {"var=i [Loop index]", "from=1 [Start]", "to=3 [End]", "step= [Step]"}},
        {R"({"kind":"flow.while","id":"s","condition":)" VAR("ok") "}",
         {"condition=ok [Condition]", "unbounded=false [Unbounded]", "timeout_ms=0 [Timeout (ms)]"}},
        {R"({"kind":"flow.while","id":"s","condition":)" VAR("ok") R"(,"unbounded":true,"timeout_ms":"1500"})",
         {"condition=ok [Condition]", "unbounded=true [Unbounded]", "timeout_ms=1500 [Timeout (ms)]"}},
        {R"({"kind":"io.display","id":"s","expr":)" VAR("v") "}", {"expr=v [Expression]", "view=auto [View]"}},
        {R"({"kind":"fn.parallel","id":"s","body":[{"kind":"fn.process","id":"p1","body":[]},
             {"kind":"fn.process","id":"p2","body":[]},{"kind":"fn.process","id":"p3","body":[]}]})",
         {"process_count=3 [Process count]", "!info:scope=Shared protected variables only [Scope]"}},
        {R"({"kind":"fn.async","id":"s","body":[{"kind":"fn.process","id":"p1","body":[]},
             {"kind":"fn.process","id":"p2","body":[]}]})",
         {"!info:count=2 [Process count]", "!info:scope=Shared protected variables only [Scope]"}},
        {R"({"kind":"fn.call","id":"s","name":"sq","args":[)" VAR("a") "," VAR("b") R"(],"result":)" VAR("y") "}",
         {"name=sq [Name]", "arg:0=a [n : int64 [value]]", "arg:1=b [out : float64[] [reference]]",
          "result=y [Result target]"}},
        {R"({"kind":"fn.call","id":"s","name":"sq","args":[)" VAR("a") "]}",
         {"name=sq [Name]", "args=a [Arguments]", "result= [Result target]"}},
        {R"({"kind":"fn.call","id":"s","name":"nope","args":[)" VAR("a") "," LIT("int64", "2") "]}",
         {"name=nope [Name]", "args=a, 2 [Arguments]", "result= [Result target]"}},
        {R"({"kind":"db.insert","id":"s","target":)" VAR("people") R"(,"args":[)" LIT("string", "ann") "," LIT(
             "int64", "7") "]}",
         {"target=people [Target]", R"(arg:0="ann" [name : string])", "arg:1=7 [age : int64]"}},
        {R"({"kind":"draw.line","id":"s","target":)" VAR("img") R"(,"args":[)" LIT("int64", "1") "," LIT(
             "int64", "2") "," LIT("int64", "3") "," LIT("int64", "4") "," LIT("int64", "9") "]}",
         {"target=img [Target]", "arg:0=1 [X1 : int64]", "arg:1=2 [Y1 : int64]", "arg:2=3 [X2 : int64]",
          "arg:3=4 [Y2 : int64]", "arg:4=9 [Intensity : int64]"}},
        {R"({"kind":"term.size","id":"s","args":[)" LIT("int64", "80") "," LIT("int64", "24") "]}",
         {"arg:0=80 [Columns : int64]", "arg:1=24 [Rows : int64]"}},
        {R"({"kind":"term.clear","id":"s"})", {"!info:terminal=No parameters [Terminal]"}},
        {R"({"kind":"net.close","id":"s"})", {"!info:network=No parameters [TCP]"}},
        {R"({"kind":"net.available","id":"s","target":)" VAR("n") "}", {"target=n [Target]"}},
        {R"({"kind":"key.flush","id":"s"})", {"!info:keyboard=No parameters [Keyboard]"}},
        {R"({"kind":"flow.break","id":"s"})", {"!info:operands=No parameters [Operands]"}},
        {R"({"kind":"gadget.spin","id":"s"})", {"!info:unsupported=gadget.spin [Editor unavailable]"}},
    };
    for (const RowsCase& c : cases) {
        const J document = documentWith(c.statement);
        // Comparing the whole list checks the order and number of rows along with their texts, and
        // it also catches a row that shouldn't be there.
        EXPECT_EQ(summary(rowsOf(document, "s")), c.rows) << c.statement;
    }
}

TEST(PropertyRows, ExtraDrawingArgumentsAreNumberedInBothLanguages)
{
    // Seven arguments are passed, and the last two have no named field of their own.
    const J document = documentWith(R"({"kind":"draw.text","id":"s","target":)" VAR("img") R"(,"args":[)" LIT(
        "int64", "1") "," LIT("int64", "2") "," LIT("string", "t") "," LIT("int64", "1") "," LIT("int64", "9") "," LIT(
        "int64", "6") "," LIT("int64", "7") "]}");
    for (const bool english : {true, false}) {
        const auto rows = rowsOf(document, "s", english);
        // One target row plus seven argument rows. The argument with index n is therefore at
        // rows[n + 1].
        ASSERT_EQ(rows.size(), 8u);
        EXPECT_EQ(rows[3].label, english ? "Text : string" : "Testo : string");
        // rows[6] is arg:5. The numbering for the user starts at 1, hence "Argument 6", and this
        // label is the same in both languages.
        EXPECT_EQ(rows[6].label, "Argument 6");
        EXPECT_EQ(rows[7].label, "Argument 7");
        // An argument without a named field has no description, so its tooltip is empty.
        EXPECT_EQ(rows[7].tooltip, "");
    }
    // rows[5] is arg:4, the last argument with a named field, and rows[3] is arg:2, the text.
    EXPECT_EQ(rowsOf(document, "s")[5].tooltip, "Gray level [0..255]");
    EXPECT_EQ(rowsOf(document, "s")[3].tooltip, "Text content");
}

TEST(PropertyRows, ArgumentTooltipsCarryTheSignatureOrTheFieldText)
{
    // Two arguments match the two parameters of the first "sq", so each gets a row of its own.
    const J matching = documentWith(
        R"({"kind":"fn.call","id":"s","name":"sq","args":[)" VAR("a") "," VAR("b") "]}");
    // Row 0 is the name, so rows[1] is the first argument. The tooltip counts from 1 and repeats
    // the parameter's signature after a dash. fromUtf8 is needed because that dash isn't ASCII.
    EXPECT_EQ(rowsOf(matching, "s", false)[1].tooltip, QString::fromUtf8("Argomento 1 — n : int64 [value]"));
    EXPECT_EQ(rowsOf(matching, "s", true)[2].tooltip, QString::fromUtf8("Argument 2 — out : float64[] [reference]"));

    // No arguments for two parameters is a mismatch. The single row then lists the full signature,
    // so the user can see what is expected.
    const J mismatch = documentWith(R"({"kind":"fn.call","id":"s","name":"sq","args":[]})");
    EXPECT_EQ(rowOf(rowsOf(mismatch, "s"), "args")->tooltip, "n : int64 [value], out : float64[] [reference]");

    // No function is called "zz", so there is no signature to show and the tooltip falls back to
    // the general hint in the chosen language.
    const J unknown = documentWith(R"({"kind":"fn.call","id":"s","name":"zz","args":[]})");
    EXPECT_EQ(rowOf(rowsOf(unknown, "s"), "args")->tooltip, "Comma-separated expressions.");
    EXPECT_EQ(rowOf(rowsOf(unknown, "s", false), "args")->tooltip, "Espressioni separate da virgole.");
}

TEST(PropertyRows, RecursionCallsTheEnclosingFunction)
{
    // The comment is just a filler for the slot. The rows come from "r", the recursion that is
    // already in the body of the first function.
    const J document = documentWith(R"({"kind":"sys.comment","id":"s","text":""})");
    // One argument for a two-parameter function: the single row, with the signature.
    EXPECT_EQ(summary(rowsOf(document, "r")), (QStringList{"args=n [Arguments]", "result= [Result target]"}));
    // The recursion names no function. The signature comes from the definition around it, here the
    // first "sq" with its two parameters.
    EXPECT_EQ(rowsOf(document, "r")[0].tooltip, "n : int64 [value], out : float64[] [reference]");
}

TEST(PropertyRows, ProcessRoleFollowsItsPlace)
{
    // The process stands directly in the main body, so its role can't be read from a parent node
    // and comes from the place given in the context.
    const J document = documentWith(R"({"kind":"fn.process","id":"s","body":[{"kind":"flow.break","id":"b"}]})");
    struct Case {
        vek::ProcessPlace place;
        bool english;
        const char* role;
    };
    // The index in the place counts from 0. Under fn.async, index 0 is the task and index 1 the
    // continuation. Under fn.parallel the role is the number counted from 1, so index 2 shows "3".
    const std::vector<Case> cases = {
        {{0, "fn.async"}, true, "Task"},
        {{1, "fn.async"}, true, "Continuation"},
        {{1, "fn.async"}, false, "Continuazione"},
        {{2, "fn.parallel"}, true, "3"},
    };
    for (const Case& c : cases) {
        const auto rows = rowsOf(document, "s", c.english, c.place);
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0].value, c.role);
        // Both rows are information, so neither may be offered for editing.
        EXPECT_TRUE(rows[0].readOnly && rows[1].readOnly);
        // The body holds one statement, the break, and the second row shows 1.
        EXPECT_EQ(rows[1].value, "1");
    }
}

TEST(PropertyRows, ItalianLabelsAndFixedTooltips)
{
    const J document = documentWith(R"({"kind":"fn.define","id":"s","name":"f","return":"void","params":[
        {"kind":"param","id":"p","name":"n","type":"int64","mode":"value"},
        {"kind":"param","id":"q","name":"o","type":"float64[]","mode":"reference"}]})");
    // The row joins the parameters as "mode type name" with commas, the same form that the commit
    // of a "params" row reads back.
    EXPECT_EQ(summary(rowsOf(document, "s", false)),
              (QStringList{"name=f [Nome]", "return=void [Tipo restituito]",
                           "params=value int64 n, reference float64[] o [Parametri formali]"}));
    // An empty body is enough here, because the tooltips under test don't depend on the number of
    // processes.
    const J parallel = documentWith(R"({"kind":"fn.parallel","id":"s","body":[]})");
    const auto rows = rowsOf(parallel, "s", false);
    // Only the first 15 characters, the opening sentence, are compared, so the rest of the tooltip
    // may change freely.
    EXPECT_EQ(rows[0].tooltip.left(15), "Numero di rami.");
    EXPECT_EQ(rows[1].tooltip, "Modificare le dichiarazioni esterne per condividere variabili.");
}

TEST(PropertyRows, DatabaseHintNeedsAVisibleDatabaseDeclaration)
{
    // The insert has no arguments, so the column names can't come from it. They come from the
    // declaration of "people", whose four literals are read in pairs of name and type and give two
    // columns.
    const J document = documentWith(R"({"kind":"db.insert","id":"s","target":)" VAR("people") R"(,"args":[]})");
    EXPECT_EQ(vek::databaseColumnsHint(document, *document.findById("s")), "name : string, age : int64");
    // No declaration is named "ghost", so the hint is an empty string and not an error.
    const J other = documentWith(R"({"kind":"db.insert","id":"s","target":)" VAR("ghost") R"(,"args":[]})");
    EXPECT_EQ(vek::databaseColumnsHint(other, *other.findById("s")), "");
}

}  // namespace
