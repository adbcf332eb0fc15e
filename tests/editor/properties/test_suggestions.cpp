/*
 * Checks which completions are offered for a statement's field, a call argument and a property
 * table row. Apart from the operation target test, the tests build the shared sample document,
 * look a node up by id, ask a suggestion function and mostly compare the answer, flattened to one
 * string, with an expected one. Order therefore counts as much as content, and an empty string
 * means that nothing is offered. The tests go from typed suggestions for a single field, through
 * operation targets and call parameters, to the vocabularies that also hold the language's words.
 */
#include "editor/properties/suggestions.h"

#include "libraries/library_statements.h"
#include "scope_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using vek_test::nodeOfText;
using vek_test::nodeWithId;
using vek_test::scopeDocument;

// Joins with single spaces and no trailing one, so an empty list gives "" and a missing, extra or
// reordered suggestion changes the result.
std::string textsOf(const std::vector<vek::Suggestion>& suggestions)
{
    std::string text;
    for (const vek::Suggestion& suggestion : suggestions) {
        if (!text.empty()) text += ' ';
        text += suggestion.text;
    }
    return text;
}

// Gives the row vocabulary's Qt list the same form, so both kinds of answer compare against the
// same style of expected string.
std::string textsOf(const QStringList& texts) { return texts.join(' ').toStdString(); }

// "text:type:w|r" per suggestion.
std::string describe(const std::vector<vek::Suggestion>& suggestions)
{
    std::string text;
    for (const vek::Suggestion& suggestion : suggestions) {
        if (!text.empty()) text += ' ';
        text += suggestion.text + ":" + suggestion.type + (suggestion.writable ? ":w" : ":r");
    }
    return text;
}

// A raw string: the last literal is the four characters quote, backslash, n, quote, not a line
// break. The order is part of the expectation.
const char* const kAllLiterals = R"(true false 0 0.0 "" "\n")";

// The expected text is a std::string because some rows build it by appending kAllLiterals.
struct FieldCase {
    const char* id;
    const char* key;
    std::string expected;
};

TEST(SuggestForField, OffersVisibleVariablesOfTheExactExpectedTypeThenItsLiterals)
{
    const vek::J document = scopeDocument();
    // Reading accepts read-only variables too, such as flag for a condition. At "loop" the name
    // ratio still means the outer float64, so only total fits the int64 bound. "out" takes
    // scalars, while "disp" adds the numeric arrays and the matrix but still leaves out names, xs,
    // db, db2 and fh.
    const FieldCase cases[] = {
        {"if", "condition", "flag true false"},
        {"loop", "from", "total 0"},  // the loop's own variable is not visible yet
        {"ratio", "init", "0.0"},     // never the declaration's own name
        {"s2", "init", "total 0"},
        {"app", "value", "ratio 0.0"},  // the element type of the list<float64> target
        {"assign", "right", "ratio 0.0"},
        {"f-first", "expr", "x 0.0"},  // the function's return type
        {"rd", "file", "fh"},
        {"out", "expr", std::string("flag ratio s total ") + kAllLiterals},
        {"disp", "expr", std::string("fixed flag grid m ratio s total vals ") + kAllLiterals},
        // Inside a task the return type is "<main>": nothing fits.
        {"proc-ret", "expr", ""},
        {"f-proc-ret", "expr", ""},
    };
    for (const FieldCase& field : cases) {
        SCOPED_TRACE(std::string(field.id) + " " + field.key);
        EXPECT_EQ(textsOf(vek::suggestForField(document, nodeWithId(document, field.id), field.key)), field.expected);
    }
}

TEST(SuggestForField, PlacesThatAreWrittenOfferOnlyWritableVariablesAndNoLiterals)
{
    const vek::J document = scopeDocument();
    // Names are filtered by type and then by writability. At "f-rec" the visible names are n
    // int64, x float64 and y float64; the call returns float64, which drops n, and x is read-only,
    // which leaves y. The two sides of "swap" expect different types here: int64 on the left,
    // float64 on the right.
    const FieldCase cases[] = {
        {"rd", "target", "s"},
        {"ls", "error", "s"},
        {"ls", "target", "db db2"},
        {"app", "target", "xs"},
        {"dot", "target", "grid"},
        {"assign", "left", "total"},
        {"swap", "left", "total"},
        {"swap", "right", "ratio"},
        // The first of two functions named g returns int64.
        {"call", "result", "total"},
        {"f-rec", "result", "y"},  // x is a read-only float64
    };
    for (const FieldCase& field : cases) {
        SCOPED_TRACE(std::string(field.id) + " " + field.key);
        EXPECT_EQ(textsOf(vek::suggestForField(document, nodeWithId(document, field.id), field.key)), field.expected);
    }
}

TEST(SuggestForField, FieldsWithoutARuleOfferNothing)
{
    const vek::J document = scopeDocument();
    // The key alone does not decide: "target" offers s on "rd" but nothing on "copy" or "in". For
    // "f" even the literals are missing, although the same key on "f-first", inside its body,
    // gives x and 0.0.
    const FieldCase cases[] = {
        {"rd", "source", ""}, {"disp", "selector", ""}, {"in", "prompt", ""},
        {"copy", "target", ""}, {"in", "target", ""}, {"call", "args", ""},
        // A definition is never reached, so its expression fields see nothing.
        {"f", "expr", ""},
    };
    for (const FieldCase& field : cases) {
        SCOPED_TRACE(std::string(field.id) + " " + field.key);
        EXPECT_EQ(textsOf(vek::suggestForField(document, nodeWithId(document, field.id), field.key)), field.expected);
    }
}

TEST(SuggestForField, TypesFlagsAndFunctionNamesCarryTheirOwnTypes)
{
    const vek::J document = scopeDocument();
    const std::vector<vek::Suggestion> types = vek::suggestForField(document, nodeWithId(document, "s"), "type");
    // Stops the test before the indexing below could read past a shorter list.
    ASSERT_EQ(types.size(), 31u);
    EXPECT_EQ(describe({types.front(), types[10], types.back()}), "int64:type:r matrix64:type:r optional<string>:type:r");

    const std::vector<vek::Suggestion> returns = vek::suggestForField(document, nodeWithId(document, "f"), "return");
    // A return type has one choice more than a variable's type: void, placed last.
    ASSERT_EQ(returns.size(), 32u);
    EXPECT_EQ(describe({returns.back()}), "void:type:r");

    EXPECT_EQ(describe(vek::suggestForField(document, nodeWithId(document, "s"), "readonly")),
              "true:bool:r false:bool:r");
    // One name per function, the first definition of a name deciding its type.
    EXPECT_EQ(describe(vek::suggestForField(document, nodeWithId(document, "call"), "name")),
              "f:float64:r g:int64:r");
    EXPECT_EQ(describe(vek::suggestForField(document, nodeWithId(document, "rd"), "target")), "s:string:w");
    // A variable carries its own type and writability, so the read-only flag shows r and total
    // shows w; literals are r.
    EXPECT_EQ(describe(vek::suggestForField(document, nodeWithId(document, "out"), "expr")),
              "flag:bool:r ratio:float64:w s:string:w total:int64:w true:bool:r false:bool:r 0:int64:r "
              "0.0:float64:r \"\":string:r \"\\n\":string:r");
}

TEST(OperationTargetType, GivesTheStoredElementTypeOrNothingWhenTheTargetDoesNotFit)
{
    struct Case {
        const char* kind;
        const char* targetType;
        const char* stored;
    };
    // Containers must match the operation's own kind and then give their element type: list<int64>
    // gives int64 for an append, but int64[] gives nothing. A database or an int64 grid is passed
    // back whole, and a float64 grid does not fit a drawing operation.
    const Case cases[] = {
        {"list.append", "list<int64>", "int64"}, {"list.pop", "list<bool>", "bool"},
        {"list.append", "int64[]", ""},          {"tree.add", "tree<string>", "string"},
        {"tree.add", "list<string>", ""},        {"db.insert", "database", "database"},
        {"db.insert", "list<int64>", ""},        {"op.sort", "bool", "bool"},
        {"draw.line", "int64[][]", "int64[][]"}, {"draw.point", "float64[][]", ""},
        {"draw.text", "list<int64>", ""},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(std::string(row.kind) + " " + row.targetType);
        const vek::library::MutationOp* op = vek::library::findOperationInfo(row.kind);
        // The pointer is dereferenced next, so an unknown kind has to end the test here.
        ASSERT_NE(op, nullptr);
        EXPECT_EQ(vek::operationTargetType(*op, row.targetType), row.stored);
    }
}

TEST(SuggestCallArguments, FollowsTheParameterTypeAndMode)
{
    const vek::J document = scopeDocument();
    const vek::J& call = nodeWithId(document, "call");
    struct Case {
        const char* parameter;
        const char* expected;
    };
    // The mode decides what may be passed. A reference needs a writable variable, so fixed is left
    // out; readonly admits fixed as well but offers no literal; value adds the literals of the
    // type, such as 0.0 after ratio.
    const Case cases[] = {
        {R"({"type": "float64[]", "mode": "reference"})", "vals:float64[]:w"},
        {R"({"type": "float64[]", "mode": "readonly"})", "fixed:float64[]:r vals:float64[]:w"},
        {R"({"type": "string", "mode": "value"})", "s:string:w \"\":string:r"},
        {R"({"type": "bool", "mode": "value"})", "flag:bool:r true:bool:r false:bool:r"},
        {R"({"type": "int64", "mode": "readonly"})", "total:int64:w"},
        {R"({"type": "float64", "mode": "value"})", "ratio:float64:w 0.0:float64:r"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.parameter);
        EXPECT_EQ(describe(vek::suggestCallArguments(document, call, nodeOfText(row.parameter))), row.expected);
    }
    // The name g exists in the document but this id does not, so no scope is found and not even a
    // literal is offered.
    const vek::J stray = nodeOfText(R"({"kind": "fn.call", "id": "elsewhere", "name": "g"})");
    EXPECT_TRUE(vek::suggestCallArguments(document, stray, nodeOfText(R"({"type": "int64", "mode": "value"})")).empty());
}

TEST(CompletionVocabulary, ExpressionRowsListTheVisibleNamesThenTheLanguageWords)
{
    const vek::J document = scopeDocument();
    const std::vector<vek::Suggestion> words =
        vek::completionVocabulary(document, nodeWithId(document, "f-rec"), "result", false);
    // Three visible names (n, x, y) and 29 language words, which makes words[3] the first language
    // word. Unlike the typed suggestions, the names are not filtered by type: n is int64 in a
    // float64 result.
    ASSERT_EQ(words.size(), 3u + 29u);
    EXPECT_EQ(describe({words[0], words[2], words[3], words.back()}),
              "n:int64:w y:float64:w true:token:r math_log:token:r");
    // A whole field gets the typed suggestions instead.
    EXPECT_EQ(textsOf(vek::completionVocabulary(document, nodeWithId(document, "f-rec"), "result", true)), "y");
    // Without a scope the language words are withheld too, not just the variables.
    EXPECT_TRUE(vek::completionVocabulary(document, nodeWithId(document, "f"), "expr", false).empty());
}

TEST(PropertyRowVocabulary, MapsTheRowKeyAndForcesWholeFieldsForNamesAndTypes)
{
    const vek::J document = scopeDocument();
    // The same 32 entries as in the vocabulary test above, spelled out in full: the three names in
    // scope, then the 29 words.
    const std::string inFunction =
        "n x y true false AND OR XOR NOT div int64 float64 matrix64 array64 matrixfill rows cols size parent value "
        "file tree database text_lower_ascii text_csv text_html text_trim_ascii text_split csv_parse text_parse_int "
        "math_exp math_log";
    struct Case {
        const char* id;
        const char* key;
        bool wholeField;
        std::string expected;
    };
    // "arg:1" and "args" give the same words in expression mode, while as a whole field "args" has
    // no rule and gives nothing. Keys are case-sensitive, so "Result" matches no row.
    const Case cases[] = {
        {"f-rec", "result", false, inFunction},
        {"f-rec", "arg:1", false, inFunction},  // an argument row completes like "args"
        {"f-rec", "args", true, ""},
        {"call", "name", false, "f g"},
        {"f", "name", false, ""},  // only a call's name is completed
        {"f-rec", "Result", false, ""},
        {"rd", "source", false, ""},
        {"f", "init", false, ""},  // nothing is visible in a definition row
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(std::string(row.id) + " " + row.key);
        EXPECT_EQ(textsOf(vek::propertyRowVocabulary(document, nodeWithId(document, row.id), row.key, row.wholeField)),
                  row.expected);
    }
    // Passing false still yields the full type list instead of expression words, since type rows
    // are always completed as whole fields. The counts, 32 with void and 31 without, match those
    // of suggestForField.
    const QStringList types = vek::propertyRowVocabulary(document, nodeWithId(document, "f"), "return", false);
    ASSERT_EQ(types.size(), 32);
    EXPECT_EQ(types.back(), "void");
    EXPECT_EQ(vek::propertyRowVocabulary(document, nodeWithId(document, "s"), "type", false).size(), 31);
}

}  // namespace
