// The token around a cell's cursor, the string test and the replacement.
#include "editor/properties/completion_tokens.h"

#include <gtest/gtest.h>

namespace {

using vek::TokenSpan;

TEST(CompletionTokens, TheTokenAroundTheCursor)
{
    struct Case {
        const char* text;
        int cursor;
        TokenSpan span;
    } cases[] = {
        {"foobar", 3, {0, 6}},       // inside: both sides belong
        {"a + count_2", 6, {4, 11}}, // digits and "_" are token characters
        {"a + count", 9, {4, 9}},    // at the end
        {"a + b", 2, {2, 2}},        // between two separators
        {"", 0, {0, 0}},
        {"x+y", 1, {0, 1}},          // right after a token
        {"x+y", 2, {2, 3}},          // right before one
    };
    for (const Case& c : cases)
        EXPECT_EQ(vek::tokenAt(QString::fromUtf8(c.text), c.cursor), c.span) << c.text << " at " << c.cursor;
    // Unicode letters are token characters.
    EXPECT_EQ(vek::tokenAt(QString::fromUtf8("1 + però"), 8), (TokenSpan{4, 8}));
}

TEST(CompletionTokens, TheCursorInsideAStringLiteral)
{
    struct Case {
        const char* text;
        bool inString;
    } cases[] = {
        {R"("abc)", true},
        {R"("a\"tr)", true},      // an escaped quote does not close it
        {R"("a\\" + tr)", false}, // an escaped backslash does not escape the quote
        {R"("a" + tr)", false},
        {R"(a \ "b" tr)", false}, // a backslash outside a string is plain
        {R"(tr)", false},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(vek::cursorInString(text, static_cast<int>(text.size())), c.inString) << c.text;
    }
    // Only the text before the cursor counts.
    EXPECT_FALSE(vek::cursorInString(QStringLiteral("ab \"cd\""), 2));
}

TEST(CompletionTokens, AWholeFieldAndTheReplacementOfTheWholeToken)
{
    EXPECT_TRUE(vek::tokenIsWholeField(QStringLiteral("  tr "), {2, 4}));
    EXPECT_FALSE(vek::tokenIsWholeField(QStringLiteral("a AND tr"), {6, 8}));
    EXPECT_FALSE(vek::tokenIsWholeField(QStringLiteral("tr + 1"), {0, 2}));

    const vek::TokenReplacement replaced = vek::replaceToken(QStringLiteral("1 + foobar * 2"), {4, 10}, "total");
    EXPECT_EQ(replaced.text, QStringLiteral("1 + total * 2"));
    EXPECT_EQ(replaced.cursor, 9);
}

}  // namespace
