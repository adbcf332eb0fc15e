// What the on-screen keypad types into a cell text and which snippet an
// Operators token puts into an expression row.
#include "editor/properties/keyboard_keys.h"

#include <gtest/gtest.h>

namespace {

// `before` is the text already in the cell and `after` is the whole text expected once the key is
// pressed, not just the part that was added.
struct KeyCase {
    const char* before;
    const char* key;
    const char* after;
};

TEST(KeypadKeyText, EachKindOfKeyChangesTheTextAsTyped)
{
    // Word operators bring a blank on both sides even into an empty text, so NOT gives " NOT ",
    // while a symbol such as + goes in bare. BACK on an empty text must still return a value, the
    // empty text, rather than nullopt.
    const KeyCase cases[] = {
        {"1", "2", "12"},           {"x", "+", "x+"},           {"", " ", " "},
        {"1", "AND", "1 AND "},     {"a", "div", "a div "},     {"", "NOT", " NOT "},
        {"\"a", "NEWLINE", "\"a\\n"}, {"", "QUOTE", "\""},      {"", "BACKSLASH", "\\"},
        {"12", "BACK", "1"},        {"", "BACK", ""},           {"abc", "CLEAR", ""},
    };
    for (const KeyCase& c : cases) {
        const std::optional<QString> after = vek::keypadKeyText(QString::fromUtf8(c.before), QString::fromUtf8(c.key));
        // The fatal check has to come first, because the next line dereferences the optional.
        ASSERT_TRUE(after.has_value()) << c.key;
        EXPECT_EQ(after->toStdString(), c.after) << c.key;
    }
}

TEST(KeypadKeyText, NewlineIsTheTwoCharacterEscapeNotALineBreak)
{
    const QString after = *vek::keypadKeyText(QString(), QStringLiteral("NEWLINE"));
    // Two characters, a backslash and the letter n, so the cell text stays on one line.
    EXPECT_EQ(after.size(), 2);
    EXPECT_FALSE(after.contains(QLatin1Char('\n')));
}

TEST(KeypadKeyText, UnknownKeysAndTheFormatKeyChangeNothing)
{
    // Key names are case sensitive: "and" is refused here although "AND" is accepted above.
    for (const char* key : {"format", "apply", "and", "", "ENTER", "#"}) {
        EXPECT_FALSE(vek::keypadKeyText(QStringLiteral("1"), QString::fromUtf8(key)).has_value()) << key;
        EXPECT_FALSE(vek::keypadKeyInsertion(QString::fromUtf8(key)).has_value()) << key;
    }
    // BACK and CLEAR work on text that is already there, so keypadKeyText handles them but they
    // have no insertion of their own.
    EXPECT_FALSE(vek::keypadKeyInsertion(QStringLiteral("BACK")).has_value());
    EXPECT_FALSE(vek::keypadKeyInsertion(QStringLiteral("CLEAR")).has_value());
}

TEST(ExpressionPropertyKey, ExpressionRowsAndArgumentRowsOnly)
{
    // "arg:count" shows that what follows the "arg:" prefix need not be a number.
    for (const char* key : {"init", "condition", "column", "args", "arg:0", "arg:count", "value", "file"})
        EXPECT_TRUE(vek::isExpressionPropertyKey(QString::fromUtf8(key))) << key;
    // A bare "arg" lacks the colon, and "Init" differs from "init" by case alone.
    for (const char* key : {"name", "type", "info:scope", "", "arg", "Init", "then"})
        EXPECT_FALSE(vek::isExpressionPropertyKey(QString::fromUtf8(key))) << key;
}

TEST(ExpressionSnippet, FunctionsGetTheirTemplateAndOperatorsBlanks)
{
    // Function templates come with sample operands to overwrite, while operators get a blank on
    // both sides, "<=" becoming " <= ".
    const std::pair<const char*, const char*> cases[] = {
        {"matrixfill", "matrixfill(3, 3, 0.0)"},
        {"rows", "rows(M)"},
        {"array64", "array64(M)"},
        {"format", "format(\"%v\", x)"},
        {"bit_not", "bit_not(x)"},
        {"byte_ascii", "byte_ascii(x)"},
        {"bit_shl", "bit_shl(x, y)"},
        {"text_split", "text_split(x, \"|\", 0)"},
        {"text_trim_ascii", "text_trim_ascii(x)"},
        {"math_log", "math_log(x)"},
        {"+", " + "},
        {"<=", " <= "},
        {"AND", " AND "},
    };
    for (const auto& [token, snippet] : cases)
        EXPECT_EQ(vek::expressionSnippet(QString::fromUtf8(token)).toStdString(), snippet) << token;
}

}  // namespace
