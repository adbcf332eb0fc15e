/*
 * Drives text splitting, byte transforms and integer parsing from tables in which a row gives
 * either a result or an error message. The helpers run the call through errorOf, which turns a
 * thrown runtime_error into its message, so good and bad input share one loop. Some tests lower
 * the process-wide limits to a few bytes or nodes to reach the boundaries with short text; the
 * fixture puts the limits back afterwards.
 */
#include "libraries/text_operations.h"

#include "text_test_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using TextOperations = vek_test::LimitsTest;

struct SplitCase {
    std::string text;
    std::string separator;
    // Zero means no maximum. Otherwise it is the largest number of parts, and the last part keeps
    // the unsplit rest: a,,b with 2 gives a and ,b.
    std::int64_t maximum;
    std::vector<std::string> parts;
    std::string error;
};

void expectSplits(const std::vector<SplitCase>& cases)
{
    for (const SplitCase& c : cases) {
        // Stays empty when textSplit throws, which is what the error rows list as their parts.
        std::vector<std::string> parts;
        const std::string error =
            vek_test::errorOf([&] { parts = vek::library::textSplit(c.text, c.separator, c.maximum); });
        EXPECT_EQ(error, c.error) << c.text << " / " << c.maximum;
        EXPECT_EQ(parts, c.parts) << c.text << " / " << c.maximum;
    }
}

TEST_F(TextOperations, SplitsAtEverySeparatorUpToTheMaximum)
{
    // Separators are matched from the left without overlap, so aaa split at aa gives an empty part
    // and then a. Empty text gives one empty part, not an empty list.
    expectSplits({
        {"a,,b", ",", 0, {"a", "", "b"}, ""},
        {"a,,b", ",", 2, {"a", ",b"}, ""},
        {"a,,b", ",", 1, {"a,,b"}, ""},
        {"a,,b", ",", 9, {"a", "", "b"}, ""},
        {"", ",", 0, {""}, ""},
        {",a,", ",", 0, {"", "a", ""}, ""},
        {"a--b--c", "--", 0, {"a", "b", "c"}, ""},
        {"aaa", "aa", 0, {"", "a"}, ""},
        {"a,b", "", 0, {}, "Empty text separator"},
        {"a,b", ",", -1, {}, "Invalid text split limit"},
    });
}

TEST_F(TextOperations, SplitStaysWithinTheNodeAndTextLimits)
{
    // Four parts exceed this limit, but a maximum of 3 keeps a,b,c,d within it by leaving c,d
    // whole. A maximum above the limit is refused even for text without a separator, and an empty
    // separator is reported before that.
    vek::runtimeLimits().containerNodes = 3;
    // The text a,b,c,d has exactly seven bytes and passes; abcdefgh has eight and fails.
    vek::runtimeLimits().textBytes = 7;
    expectSplits({
        {"a,b,c", ",", 3, {"a", "b", "c"}, ""},
        {"a,b,c", ",", 0, {"a", "b", "c"}, ""},
        {"a,b,c,d", ",", 0, {}, "Text split container limit exceeded"},
        {"a,b,c,d", ",", 3, {"a", "b", "c,d"}, ""},
        {"a", ",", 4, {}, "Invalid text split limit"},
        {"a,b,c,d", "", 4, {}, "Empty text separator"},
        {"abcdefgh", ",", 0, {}, "Text input limit exceeded"},
    });
}

struct TransformCase {
    std::string kind;
    std::string text;
    std::string expected;  // the result, or the error message
};

void expectTransforms(const std::vector<TransformCase>& cases)
{
    for (const TransformCase& c : cases) {
        std::string output;
        const std::string error = vek_test::errorOf([&] { output = vek::library::transformText(c.kind, c.text); });
        EXPECT_EQ(error.empty() ? output : error, c.expected) << c.kind << ": " << c.text;
    }
}

TEST_F(TextOperations, TransformsAsciiBytesAndKeepsTheRest)
{
    // The characters @ and [ lie just outside A to Z and stay as they are. Trimming leaves the
    // no-break space C2 A0, and text_html escapes the ampersand of an existing entity again.
    expectTransforms({
        {"text_trim_ascii", "\ta \r", "a"},
        {"text_trim_ascii", " \t\r\n\v\f", ""},
        {"text_trim_ascii", "\na b\f", "a b"},
        {"text_trim_ascii", "\xC2\xA0" "a", "\xC2\xA0" "a"},
        {"text_lower_ascii", "\xC3\x80" "BcZ-9@[", "\xC3\x80" "bcz-9@["},
        {"text_csv", "", "\"\""},
        {"text_csv", "plain", "\"plain\""},
        {"text_csv", "a\"b,\n", "\"a\"\"b,\n\""},
        {"text_html", "&<>\"'x", "&amp;&lt;&gt;&quot;&#39;x"},
        {"text_html", "caf\xC3\xA9 &amp;", "caf\xC3\xA9 &amp;amp;"},
    });
}

TEST_F(TextOperations, TransformsFailOncePastTheTextLimit)
{
    // Lowering, CSV and HTML count output bytes: abc with its two quotes makes 5 and passes, while
    // ab" doubles the inner quote, makes 6 and fails. Trimming may return more than the limit.
    vek::runtimeLimits().textBytes = 5;
    expectTransforms({
        {"text_trim_ascii", " abcdefgh ", "abcdefgh"},
        {"text_lower_ascii", "ABCDE", "abcde"},
        {"text_lower_ascii", "ABCDEF", "Text output limit exceeded"},
        {"text_csv", "abc", "\"abc\""},
        {"text_csv", "abcd", "Text output limit exceeded"},
        {"text_csv", "a\"", "\"a\"\"\""},
        {"text_csv", "ab\"", "Text output limit exceeded"},
        {"text_html", "&", "&amp;"},
        {"text_html", "a&", "Text output limit exceeded"},
    });
}

TEST_F(TextOperations, ParsesSignedDecimalIntegers)
{
    // Range depends on the value, not on the number of digits, so leading zeros do no harm.
    // 18446744073709551626 is 2^64 + 10 and would wrap to 10 in unsigned arithmetic. A stray
    // character takes precedence over the range error, even after too many digits.
    const struct {
        std::string text;
        std::int64_t value;
        std::string error;
    } cases[] = {
        {"+42", 42, ""},
        {"007", 7, ""},
        {"-0", 0, ""},
        {"-15", -15, ""},
        {"000000000000000000000000009", 9, ""},
        {"9223372036854775807", INT64_MAX, ""},
        {"-9223372036854775808", INT64_MIN, ""},
        {"9223372036854775808", 0, "Integer text out of int64 range"},
        {"-9223372036854775809", 0, "Integer text out of int64 range"},
        {"18446744073709551626", 0, "Integer text out of int64 range"},
        {"99999999999999999999x", 0, "Invalid integer text"},
        {"", 0, "Invalid integer text"},
        {"-", 0, "Invalid integer text"},
        {"+", 0, "Invalid integer text"},
        {" 1", 0, "Invalid integer text"},
        {"1 ", 0, "Invalid integer text"},
        {"+-1", 0, "Invalid integer text"},
        {"1e3", 0, "Invalid integer text"},
        {"0x10", 0, "Invalid integer text"},
    };
    for (const auto& c : cases) {
        std::int64_t value = 0;
        const std::string error = vek_test::errorOf([&] { value = vek::library::textParseInt(c.text); });
        EXPECT_EQ(error, c.error) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
}

}  // namespace
