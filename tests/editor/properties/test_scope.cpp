#include "editor/properties/scope.h"

#include "scope_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using vek_test::scopeDocument;

// "name type w|r" per visible entry, in the scope's order.
std::string describe(const vek::VisibleScope& scope)
{
    std::string text;
    for (const auto& [name, entry] : scope.vars) {
        if (!text.empty()) text += ", ";
        text += name + " " + entry.type + (entry.writable ? " w" : " r");
    }
    return text;
}

const std::string kMainDeclarations =
    "db database w, db2 database w, fh file w, fixed float64[] r, flag bool r, grid int64[][] w, "
    "m matrix64 w, names string[] w, ratio float64 w, s string w, total int64 w, vals float64[] w, "
    "xs list<float64> w";

struct ScopeCase {
    const char* id;
    std::string visible;
    const char* returnType;
    const char* functionName;
};

TEST(ScopeAt, SeesWhatIsDeclaredBeforeAndAroundTheStatement)
{
    const vek::J document = scopeDocument();
    ASSERT_GT(document.member("body").items.size(), 0u);
    const std::string mainAndLoop = "db database w, db2 database w, fh file w, fixed float64[] r, flag bool r, "
                                    "grid int64[][] w, local string w, m matrix64 w, names string[] w, "
                                    "ratio int64 r, s string w, total int64 w, vals float64[] w, xs list<float64> w";
    const std::string mainWithInnerS = "db database w, db2 database w, fh file w, fixed float64[] r, flag bool r, "
                                       "grid int64[][] w, m matrix64 w, names string[] w, ratio float64 w, "
                                       "s int64 w, total int64 w, vals float64[] w, xs list<float64> w";
    const ScopeCase cases[] = {
        // Parameters, read-only by mode; nothing of the main program.
        {"f-first", "n int64 w, x float64 r", "float64", "f"},
        // A declaration is not visible at itself, and is after it.
        {"f-y", "n int64 w, x float64 r", "float64", "f"},
        {"f-rec", "n int64 w, x float64 r, y float64 w", "float64", "f"},
        // A process sees only the protected variables, and no function.
        {"f-proc-ret", "y float64 w", "<main>", ""},
        {"proc-ret", "total int64 w", "<main>", ""},
        {"async-out", "total int64 w", "<main>", ""},
        {"db", "", "<main>", ""},
        {"ratio", "db database w, db2 database w, fh file w, fixed float64[] r, flag bool r, grid int64[][] w, "
                  "m matrix64 w, names string[] w",
         "<main>", ""},
        // Nested blocks see the surroundings; an inner declaration shadows.
        {"s2", kMainDeclarations, "<main>", ""},
        {"then-out", mainWithInnerS, "<main>", ""},
        {"else-out", kMainDeclarations, "<main>", ""},
        // The loop variable is read-only, replaces a name, and is only in the body.
        {"loop", kMainDeclarations, "<main>", ""},
        {"loop-out", mainAndLoop, "<main>", ""},
        // Nothing of a block is visible after it.
        {"end", kMainDeclarations, "<main>", ""},
    };
    for (const ScopeCase& expected : cases) {
        SCOPED_TRACE(expected.id);
        const vek::VisibleScope scope = vek::scopeAt(document, expected.id);
        EXPECT_TRUE(scope.found);
        EXPECT_EQ(describe(scope), expected.visible);
        EXPECT_EQ(scope.returnType, expected.returnType);
        EXPECT_EQ(scope.functionName, expected.functionName);
    }
}

TEST(ScopeAt, NodesThatAreNoStatementOfABlockAreNeverFound)
{
    const vek::J document = scopeDocument();
    // A definition, a parameter, an expression, an unknown id and no id.
    for (const char* id : {"f", "f-n", "app-t", "nowhere", ""}) {
        SCOPED_TRACE(id);
        const vek::VisibleScope scope = vek::scopeAt(document, id);
        EXPECT_FALSE(scope.found);
        EXPECT_TRUE(scope.vars.empty());
        EXPECT_EQ(scope.returnType, "<main>");
        EXPECT_EQ(scope.functionName, "");
    }
}

TEST(ScopeAt, EntriesCarryProtectionDeclaringIdAndDatabaseColumns)
{
    const vek::VisibleScope scope = vek::scopeAt(scopeDocument(), "end");
    const std::map<std::string, std::string> columns = {{"age", "int64"}, {"name", "string"}};
    EXPECT_EQ(scope.vars.at("db").columns, columns);
    // A database copied from another keeps that one's columns.
    EXPECT_EQ(scope.vars.at("db2").columns, columns);
    EXPECT_TRUE(scope.vars.at("total").isProtected);
    EXPECT_FALSE(scope.vars.at("s").isProtected);
    EXPECT_EQ(scope.vars.at("total").declarationId, "total");

    const vek::VisibleScope inFunction = vek::scopeAt(scopeDocument(), "f-rec");
    EXPECT_EQ(inFunction.vars.at("n").declarationId, "");
    EXPECT_EQ(vek::scopeAt(scopeDocument(), "loop-out").vars.at("ratio").declarationId, "");
}

TEST(ScopeAt, ALaterParameterOfTheSameNameWins)
{
    const vek::J document = vek_test::nodeOfText(R"({"functions": [{"kind": "fn.define", "id": "h", "name": "h",
        "return": "void", "params": [{"name": "p", "type": "int64", "mode": "value"},
                                     {"name": "p", "type": "string", "mode": "readonly"}],
        "body": [{"kind": "sys.comment", "id": "h-1"}]}], "body": []})");
    EXPECT_EQ(describe(vek::scopeAt(document, "h-1")), "p string r");
}

}  // namespace
