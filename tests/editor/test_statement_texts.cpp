// The one-line texts of statements: the summary of every kind and the
// listing lines with their marker characters.
#include "editor/programview/statement_texts.h"

#include "glyphregistry/glyph_maps.h"
#include "program_text_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vek {
namespace {

using test::integer;
using test::node;
using test::text;
using test::var;

// Marker n spelled out independently of markerText.
std::string M(int n)
{
    // For n = 4 this gives U+E004 followed by two spaces, as UTF-8. Building it here means that a
    // wrong code or gap in markerText shows up as a difference.
    return QString(QChar(char16_t(0xE000 + n)) + QStringLiteral("  ")).toStdString();
}

// One statement as JSON with its two expected texts. The summary spells everything out in words,
// while the listing line may replace words with marker characters or drop them.
struct TextCase {
    std::string json;
    std::string summary;
    // nullptr: the listing line is the summary.
    const char* listing = nullptr;
    // Appended to listing, for the part that is built at run time from M(n) and cannot be in the
    // literal. For a loop with a timeout, "go " and M(4) + "250 ms" form one line. It is ignored
    // when listing is null.
    std::string listingOwn = {};
};

// Checks both texts of each case. The JSON is added to the message of a failure, because the cases
// of one table share the same source line.
void expectTexts(const std::vector<TextCase>& cases)
{
    const GlyphMaps maps = test::fixtureMaps();
    for (const TextCase& c : cases) {
        const J statement = node(c.json);
        const QString summary = statementSummary(statement, maps);
        EXPECT_EQ(summary.toStdString(), c.summary) << c.json;
        const std::string expectedListing = c.listing != nullptr ? std::string(c.listing) + c.listingOwn : c.summary;
        // listingText gets the summary just computed, not the expected one, so a wrong summary can
        // also make this second check fail.
        EXPECT_EQ(listingText(statement, summary, maps).toStdString(), expectedListing) << c.json;
    }
}

TEST(StatementTexts, MarkersAreThePrivateUseCharactersWithTheirGap)
{
    // The markers are the nine characters U+E000 to U+E008. The numbers just outside the range, -1
    // and 9, must give empty text and not a neighbouring character.
    for (int n = 0; n <= 8; ++n) EXPECT_EQ(markerText(n).toStdString(), M(n)) << n;
    EXPECT_TRUE(markerText(-1).isEmpty());
    EXPECT_TRUE(markerText(9).isEmpty());
    // The lock belongs to the summaries; in the listing lines below, a read-only declaration shows
    // marker 0 in its place.
    EXPECT_EQ(lockMarker, QString::fromUtf8("🔒 "));
}

TEST(StatementTexts, LibraryStatementSummaries)
{
    // Arguments are joined by commas and the target follows an arrow, with the error variable
    // after it, as in "names, err". Reading puts the target first, "t ← f", and writing sends the
    // value to the file, "t → f". Missing parts leave no separators behind: a statement with only
    // a target is just its name, and one with no operands is empty.
    expectTexts({
        // A native operation that has a picture is not named; one without is.
        {R"({"kind":"ext.call","operation":"lib.known","args":[)" + var("a") + "," + var("b") + R"(],"target":)"
             + var("c") + "}",
         "a, b → c"},
        {R"({"kind":"ext.call","operation":"lib.missing","args":[)" + var("a") + R"(],"target":)" + var("c") + "}",
         "lib.missing : a → c"},
        {R"({"kind":"net.send","args":[)" + var("sock") + "," + var("data") + R"(],"target":)" + var("n") + "}",
         "sock, data → n"},
        {R"({"kind":"key.inkey","target":)" + var("k") + "}", "k"},
        {R"({"kind":"term.cursor","args":[)" + integer(1) + "," + integer(2) + "]}", "1, 2"},
        {R"({"kind":"term.reset"})", ""},
        {R"({"kind":"draw.point","args":[)" + var("c") + "," + integer(3) + "," + integer(4) + R"(],"target":)"
             + var("img") + "}",
         "c, 3, 4 → img"},
        {R"({"kind":"db.insert","args":[)" + text("ann") + "," + integer(30) + R"(],"target":)" + var("db") + "}",
         "\"ann\", 30 → db"},
        {R"({"kind":"io.listdir","folder":)" + text("data") + R"(,"target":)" + var("names") + R"(,"error":)"
             + var("err") + "}",
         "\"data\" → names, err"},
        {R"({"kind":"io.read","target":)" + var("t") + R"(,"file":)" + var("f") + "}", "t ← f"},
        {R"({"kind":"io.binary_read","target":)" + var("t") + R"(,"file":)" + var("f") + "}", "t ← f"},
        {R"({"kind":"io.image_read","target":)" + var("t") + R"(,"file":)" + var("f") + "}", "t ← f"},
        {R"({"kind":"io.write","value":)" + var("t") + R"(,"file":)" + var("f") + "}", "t → f"},
        {R"({"kind":"io.image_write","value":)" + var("t") + R"(,"file":)" + var("f") + "}", "t → f"},
        {R"({"kind":"tree.add","target":)" + var("tr") + R"(,"parent":)" + integer(0) + R"(,"value":)" + text("x")
             + "}",
         "tr : add(0, \"x\")"},
        {R"({"kind":"list.append","target":)" + var("xs") + R"(,"value":)" + integer(4) + "}", "xs ← append(4)"},
        {R"({"kind":"list.pop","target":)" + var("xs") + "}", "xs : pop"},
        {R"({"kind":"io.input","prompt":)" + text("Name?") + R"(,"target":)" + var("n") + "}", "\"Name?\" → n"},
        {R"({"kind":"sys.progress","current":)" + var("i") + R"(,"total":)" + integer(10) + R"(,"text":"loading"})",
         "i / 10  loading"},
        {R"({"kind":"sys.comment","text":"check <b> & go"})", "check <b> & go"},
    });
}

TEST(StatementTexts, ManipulationSummaries)
{
    // A literal sort direction becomes an arrow, up for true and down for false, while a variable
    // is shown by name because its value is unknown here. A filter with a comparison reads "x >
    // 3", without one just the value. A find shows only the value even when it has a comparison.
    expectTexts({
        {R"({"kind":"op.copy","source":)" + var("a") + R"(,"target":)" + var("b") + "}", "a → b"},
        {R"({"kind":"op.move","source":)" + var("a") + R"(,"target":)" + var("b") + "}", "a → b"},
        {R"({"kind":"op.delete","target":)" + var("items") + R"(,"value":)" + integer(2) + "}", "items[2]"},
        {R"({"kind":"op.sort","target":)" + var("items") + R"(,"value":{"kind":"literal","type":"bool","value":true}})",
         "items, ↑"},
        {R"({"kind":"op.sort","target":)" + var("t") + R"(,"column":)" + text("age")
             + R"(,"value":{"kind":"literal","type":"bool","value":false}})",
         "t, \"age\" ↓"},
        {R"({"kind":"op.sort","target":)" + var("items") + R"(,"value":)" + var("ascending") + "}",
         "items, ascending"},
        {R"({"kind":"op.find","source":)" + var("t") + R"(,"column":)" + text("age") + R"(,"value":)" + integer(3)
             + R"(,"target":)" + var("r") + R"(,"compare":">"})",
         "t, \"age\", 3 → r"},
        {R"({"kind":"op.filter","source":)" + var("t") + R"(,"column":)" + text("age") + R"(,"value":)" + integer(3)
             + R"(,"target":)" + var("r") + R"(,"compare":">"})",
         "t, \"age\", x > 3 → r"},
        {R"({"kind":"op.filter","source":)" + var("xs") + R"(,"value":)" + integer(3) + R"(,"target":)" + var("r")
             + "}",
         "xs, 3 → r"},
        {R"({"kind":"op.assign","left":)" + var("x") + R"(,"right":{"kind":"binary","op":"+","left":)" + var("x")
             + R"(,"right":)" + integer(1) + "}}",
         "x ← (x + 1)"},
        {R"({"kind":"op.swap","left":)" + var("a") + R"(,"right":)" + var("b") + "}", "a ↔ b"},
    });
}

TEST(StatementTexts, FlowAndFunctionTexts)
{
    // Used twice: as a case of its own, where the text is empty, and three times as a child of
    // fn.parallel, whose text is the number of its processes.
    const std::string process = R"({"kind":"fn.process","body":[]})";
    // The step appears only when given, after the range as "Δ 2". An unbounded loop hides its
    // condition: the case has the condition "go", but its summary is "unbounded [500 ms]" and its
    // listing only markers 5 and 4 with the time. In the function head, readonly, value and
    // reference become markers 0, 2 and 3 and matrix64 becomes marker 8, while "in" and the other
    // types stay words.
    expectTexts({
        {R"({"kind":"flow.for","var":"i","from":)" + integer(1) + R"(,"to":)" + integer(10) + "}", "i : 1 → 10"},
        {R"({"kind":"flow.for","var":"i","from":)" + integer(1) + R"(,"to":)" + var("n") + R"(,"step":)"
             + integer(2) + "}",
         "i : 1 → n  Δ 2"},
        {R"({"kind":"flow.switch","selector":)" + var("s") + "}", "s"},
        {R"({"kind":"flow.case","value":)" + integer(1) + "}", "1"},
        {R"({"kind":"flow.default"})", "*"},
        {R"({"kind":"flow.if","condition":)" + var("ok") + "}", "ok"},
        {R"({"kind":"fn.async","body":[]})", ""},
        {process, ""},
        {R"({"kind":"fn.parallel","body":[)" + process + "," + process + "," + process + "]}", "3"},
        {R"({"kind":"fn.wait","expr":)" + integer(100) + "}", "100 ms"},
        {R"({"kind":"fn.timer","target":)" + var("t") + "}", "→ t"},
        {R"({"kind":"fn.call","name":"g","result":)" + var("r") + R"(,"args":[)" + integer(1) + "," + var("y")
             + "]}",
         "r ← g(1, y)"},
        {R"({"kind":"fn.call","name":"g","args":[]})", "g()"},
        {R"({"kind":"fn.recurse","name":"g","args":[)" + var("n") + "]}", "(n)"},
        // Loops: condition or unbounded, and the timeout.
        {R"({"kind":"flow.while","condition":)" + var("go") + "}", "go"},
        {R"({"kind":"flow.while","condition":)" + var("go") + R"(,"timeout_ms":250})", "go [250 ms]", "go ",
         M(4) + "250 ms"},
        {R"({"kind":"flow.while","condition":)" + var("go") + R"(,"unbounded":true,"timeout_ms":500})",
         "unbounded [500 ms]", "", M(5) + " " + M(4) + "500 ms"},
        // Function heads: modes and the matrix64 type as markers in the listing.
        {R"({"kind":"fn.define","name":"f","return":"matrix64","params":[)"
         R"({"mode":"readonly","type":"matrix64","name":"m"},{"mode":"reference","type":"int64","name":"n"},)"
         R"({"mode":"value","type":"bool","name":"b"},{"mode":"in","type":"string","name":"s"}],"body":[]})",
         "f(readonly matrix64 m, reference int64 n, value bool b, in string s) → matrix64", "f(",
         M(0) + M(8) + "m, " + M(3) + "int64 n, " + M(2) + "bool b, in string s) → " + M(8)},
        {R"({"kind":"fn.define","name":"main","return":"int64","params":[]})", "main() → int64"},
    });
}

// An empty listing string is not the same as a null one here: it demands a blank line, whereas
// null demands the summary. A return with an expression keeps its text even though its kind has a
// picture. A statement without a kind must give empty text and not fail.
TEST(StatementTexts, JumpsShowOnlyTheirPictureWhenThereIsOne)
{
    // flow.break and flow.return have icons in the fixture, flow.continue none.
    expectTexts({
        {R"({"kind":"flow.break"})", "Break", ""},
        {R"({"kind":"flow.continue"})", "flow.continue"},
        {R"({"kind":"flow.return"})", "flow.return", ""},
        {R"({"kind":"flow.return","expr":)" + var("x") + "}", "x"},
        // Other kinds: the expression, else the label, else the kind itself.
        {R"({"kind":"io.display","expr":)" + var("x") + "}", "x"},
        {R"({"kind":"sys.debug"})", "Debug"},
        {R"({"kind":"vendor.unknown"})", "vendor.unknown"},
        {R"({})", ""},
    });
}

TEST(StatementTexts, DeclarationTexts)
{
    // An untyped fill, written as "fill(2, 2, 0)": the dimensions first, then the value.
    const std::string fill = R"({"kind":"fill","dims":[)" + integer(2) + "," + integer(2) + R"(],"value":)"
                             + integer(0) + "}";
    // The matrix64 type turns the word into matrixfill. The value is a float64 literal stored as
    // 0, and the text must still show it as 0.0, so the literal's type decides the format.
    const std::string matrixFill = R"({"kind":"fill","type":"matrix64","dims":[)" + integer(3) + "," + integer(3)
                                   + R"(],"value":{"kind":"literal","type":"float64","value":0}})";
    // Carries the type of the missing value. The summary shows it, none("int64"), while the
    // listing shrinks the whole expression to the empty-set sign.
    const std::string none = R"({"kind":"optional.none","type":"int64"})";
    // The same text as M(6), the marker that replaces the word optional in listing lines.
    const std::string optionalMark = QString(QChar(char16_t(0xE006))).toStdString() + "  ";
    // Read-only has three states: true gives marker 0, an explicit false gives marker 1, and an
    // absent field gives no marker, so the line equals the summary. With protected as well, the
    // order is marker 7, marker 0, then the optional mark, and the summary still has a single
    // lock. Types are shortened too: int64[][] becomes int64, three dimensions become "[rank 3]",
    // and matrix64, file, database and string disappear. A declaration without a start value keeps
    // its arrow.
    expectTexts({
        {R"({"kind":"declare","type":"int64[][]","name":"M","readonly":true,"init":)" + fill + "}",
         "🔒 int64[][] M ← fill(2, 2, 0)", "", M(0) + "int64 M ← fill(2, 2, 0)"},
        {R"({"kind":"declare","type":"matrix64","name":"M","init":)" + matrixFill + "}",
         "matrix64 M ← matrixfill(3, 3, 0.0)", "M ← matrixfill(3, 3, 0.0)"},
        {R"({"kind":"declare","type":"int64","name":"x","readonly":false,"init":)" + integer(5) + "}",
         "int64 x ← 5", "", M(1) + "int64 x ← 5"},
        {R"({"kind":"declare","type":"int64","name":"x","init":)" + integer(5) + "}", "int64 x ← 5"},
        {R"({"kind":"declare","type":"int64","name":"n"})", "int64 n ← "},
        {R"({"kind":"declare","type":"optional<int64>","name":"x","init":)" + none + "}",
         "optional<int64> x ← none(\"int64\")", "", optionalMark + "int64 x ← ∅"},
        {R"({"kind":"declare","type":"optional<int64>","name":"x","protected":true,"readonly":true,"init":)" + none
             + "}",
         "🔒 optional<int64> x ← none(\"int64\")", "", M(7) + M(0) + optionalMark + "int64 x ← ∅"},
        {R"({"kind":"declare","type":"optional<string>","name":"y","init":{"kind":"optional.some","expr":)"
             + text("a") + "}}",
         "optional<string> y ← some(\"a\")", "", optionalMark + "string y ← \"a\""},
        {R"({"kind":"declare","type":"file","name":"f","init":{"kind":"file","value":)" + text("a.txt") + "}}",
         "file f ← file(\"a.txt\")", "f ← \"a.txt\""},
        {R"({"kind":"declare","type":"file","name":"f","init":{"kind":"file","value":)" + var("path") + "}}",
         "file f ← file(path)", "f ← (path)"},
        {R"({"kind":"declare","type":"tree<string>","name":"t","init":{"kind":"tree","value":)" + text("root")
             + "}}",
         "tree<string> t ← tree(\"root\")", "string t ← \"root\""},
        {R"({"kind":"declare","type":"list<int64>","name":"xs","init":{"kind":"list","items":[)" + integer(1) + ","
             + integer(2) + "]}}",
         "list<int64> xs ← [1, 2]", "int64 xs ← [1, 2]"},
        {R"({"kind":"declare","type":"database","name":"db","init":{"kind":"database","args":[)" + text("name")
             + "," + text("string") + "]}}",
         "database db ← database(\"name\", \"string\")", "db ← (\"name\", \"string\")"},
        {R"({"kind":"declare","type":"float64[][][]","name":"T","init":)" + var("src") + "}",
         "float64[][][] T ← src", "float64 [rank 3] T ← src"},
        {R"({"kind":"declare","type":"int64[]","name":"v","init":)" + var("w") + "}", "int64[] v ← w",
         "int64 v ← w"},
        {R"({"kind":"declare","type":"string","name":"s","init":)" + text("hi") + "}", "string s ← \"hi\"",
         "s ← \"hi\""},
    });
}

TEST(StatementTexts, EveryMarkerHasATokenIcon)
{
    // Uses the maps built by the program's own code instead of the fixture's, since the fixture
    // has icons for some kinds only.
    const GlyphMaps maps = buildGlyphMaps(true, false);
    const QHash<QString, QIcon> tokens = listingTokenIcons(maps);
    // The range has to match the one in the marker test above, so a tenth marker means extending
    // both loops.
    for (int n = 0; n <= 8; ++n) {
        // The key is the complete marker text including its two spaces. QHash::value returns a
        // null icon for a missing key, so the separate contains check tells a missing entry from
        // an entry whose picture is empty.
        ASSERT_TRUE(tokens.contains(markerText(n))) << n;
        EXPECT_FALSE(tokens.value(markerText(n)).isNull()) << n;
    }
}

}  // namespace
}  // namespace vek
