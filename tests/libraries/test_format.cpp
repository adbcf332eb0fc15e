/*
 * Runs formatValues over tables of argument lists and compares the result with one expected string
 * per row. The first Value of a row is the format and the others feed its conversions. formatted
 * folds success and failure into one string, so output rows and error rows can share the loop in
 * expectCases. The suite is parameterised by locale, because number text has to keep its decimal
 * point even where the C library would print a comma.
 */
#include "libraries/text_operations.h"

#include "text_test_support.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using vek::Value;

Value integer(std::int64_t number)
{
    return vek::makeInt64Value(number);
}

Value real(double number)
{
    Value value;
    value.type = "float64";
    value.setFloatValue(number);
    return value;
}

Value text(const std::string& bytes)
{
    Value value;
    value.type = "string";
    value.setText(bytes);
    return value;
}

Value truth(bool flag)
{
    return vek::makeBoolValue(flag);
}

struct FormatCase {
    std::vector<Value> arguments;
    std::string expected;  // the output, or the error message when it starts with "Format: "
};

// The output of formatValues, or the message it failed with.
std::string formatted(const std::vector<Value>& arguments)
{
    // Stays empty when the call fails. An empty error text is what marks success, so the format ""
    // with output "" still counts as a success.
    std::string output;
    const std::string error = vek_test::errorOf([&] { output = vek::library::formatValues(arguments); });
    return error.empty() ? output : error;
}

void expectCases(const std::vector<FormatCase>& cases)
{
    for (const FormatCase& c : cases) {
        // front() on an empty vector is undefined, so the row without arguments gets a fixed
        // label.
        const std::string format = c.arguments.empty() ? "(none)" : c.arguments.front().text();
        EXPECT_EQ(formatted(c.arguments), c.expected) << format;
    }
}

using FormatValues = vek_test::UnderLocale;

TEST_P(FormatValues, ConvertsNumbersWithAPointAndPadsThem)
{
    if (std::strcmp(GetParam(), "C") != 0) {
        // Proves that the comma locale is really in force; otherwise the rows below would say
        // nothing about the separator.
        ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    }
    // The sign counts towards the width, so "%05d" of -5 gives "-0005", and "-" wins over "0", so
    // "%-04d" of 7 pads with spaces on the right. Hex shows the two's complement bits: -1 becomes
    // sixteen f digits. -2.25 is an exact tie at one decimal and rounds to the even digit, "-2.2".
    // The last rows sit on the limits: 64 decimals and a width of 1024.
    expectCases({
        {{text("N=%04d  T=%.2f"), integer(7), real(23.456)}, "N=0007  T=23.46"},
        {{text("%05d"), integer(-5)}, "-0005"},
        {{text("%+d %+d %+d"), integer(5), integer(0), integer(-3)}, "+5 +0 -3"},
        {{text("[%-04d]"), integer(7)}, "[7   ]"},
        {{text("[%3d]"), integer(-12345)}, "[-12345]"},
        {{text("%d"), integer(INT64_MIN)}, "-9223372036854775808"},
        {{text("%x %X"), integer(255), integer(255)}, "ff FF"},
        {{text("%x"), integer(-1)}, "ffffffffffffffff"},
        {{text("%06X|%-4x|"), integer(255), integer(10)}, "0000FF|a   |"},
        {{text("%f"), real(1.5)}, "1.500000"},
        {{text("%.0f %.1f"), real(0.75), real(-2.25)}, "1 -2.2"},
        {{text("%e"), real(12345.678)}, "1.234568e+04"},
        {{text("%.2e"), real(1e-300)}, "1.00e-300"},
        {{text("%g %g %g"), real(0.0001), real(1e-5), real(1e6)}, "0.0001 1e-05 1e+06"},
        {{text("%.3g"), real(1234.5)}, "1.23e+03"},
        {{text("%+08.2f|%08.2f|%+.1e"), real(3.14159), real(-3.14159), real(0.0)}, "+0003.14|-0003.14|+0.0e+00"},
        {{text("%-8.1f|"), real(2.5)}, "2.5     |"},
        {{text("%.64f"), real(1.0)}, "1." + std::string(64, '0')},
        {{text("%.1f"), real(std::ldexp(1.0, 100))}, "1267650600228229401496703205376.0"},
        {{text("%1024d"), integer(1)}, std::string(1023, ' ') + "1"},
    });
}

TEST_P(FormatValues, ConvertsTextBooleansAndDisplayText)
{
    // A width pads but does not cut, so "%3b" of false still prints five letters. The explicit
    // length 3 keeps the zero byte inside the text, and "%%" takes no argument.
    expectCases({
        {{text("%s|%5s|%-5s|"), text("a"), text("ab"), text("ab")}, "a|   ab|ab   |"},
        {{text("%s"), text(std::string("a\0b", 3))}, std::string("a\0b", 3)},
        {{text("%b %3b"), truth(true), truth(false)}, "true false"},
        {{text("%v %v %v %v"), integer(42), real(2.5), truth(false), text("x")}, "42 2.5 false x"},
        {{text("100%% of %d"), integer(3)}, "100% of 3"},
        {{text("%%%%")}, "%%"},
        {{text("")}, ""},
        {{text("caf\xC3\xA9 %s"), text("\xC3\xA0")}, "caf\xC3\xA9 \xC3\xA0"},
    });
}

TEST_P(FormatValues, RejectsBadFormatsAndArguments)
{
    // Rows with two problems pin which one is reported. "%+.1x" names the precision, not the plus
    // flag; "%.1x" with a string names the argument type first; "%+b" with an integer names the
    // flag before the type. "%c" without an argument reports the missing argument, not the
    // conversion. The width of twenty nines does not fit in 64 bits, so reading the digits must
    // not wrap round to a small number.
    expectCases({
        {{}, "Format: format string required"},
        {{integer(1)}, "Format: format string required"},
        {{text("%+x"), integer(1)}, "Format: plus flag unsupported for hex"},
        {{text("%.2d"), integer(1)}, "Format: integer precision unsupported"},
        {{text("%+.1x"), integer(1)}, "Format: integer precision unsupported"},
        {{text("%.1x"), text("a")}, "Format: integer required"},
        {{text("%d"), real(1.0)}, "Format: integer required"},
        {{text("%f"), integer(1)}, "Format: float64 required"},
        {{text("%g"), text("1")}, "Format: float64 required"},
        {{text("%s"), integer(1)}, "Format: string required"},
        {{text("%b"), integer(1)}, "Format: bool required"},
        {{text("%.2s"), text("ab")}, "Format: unsupported text flag or precision"},
        {{text("%05s"), text("ab")}, "Format: unsupported text flag or precision"},
        {{text("%+b"), integer(1)}, "Format: unsupported text flag or precision"},
        {{text("%0v"), integer(1)}, "Format: unsupported text flag or precision"},
        {{text("%c"), integer(1)}, "Format: unsupported conversion"},
        {{text("%c")}, "Format: incomplete format or missing argument"},
        {{text("50%")}, "Format: incomplete format or missing argument"},
        {{text("%-08.3")}, "Format: incomplete format or missing argument"},
        {{text("%d %d"), integer(1)}, "Format: incomplete format or missing argument"},
        {{text("%d"), integer(1), integer(2)}, "Format: unused arguments"},
        {{text("plain"), integer(1)}, "Format: unused arguments"},
        {{text("%1025d"), integer(1)}, "Format: field width or precision exceeds 1024"},
        {{text("%99999999999999999999d"), integer(1)}, "Format: field width or precision exceeds 1024"},
        {{text("%.1025f"), real(1.0)}, "Format: field width or precision exceeds 1024"},
        {{text("%.65f"), real(1.0)}, "Format: precision exceeds 64"},
    });
}

TEST_P(FormatValues, KeepsOutputWithinTheTextLimit)
{
    vek::runtimeLimits().textBytes = 5;
    // The limit of 5 applies to the format and to the output separately. "%6d" is a 3-byte format
    // that fails on its 6-byte output, and "ab%sc" fits as a format but would produce 2 + 3 + 1 =
    // 6 bytes.
    expectCases({
        {{text("abcde")}, "abcde"},
        {{text("abcdef")}, "Format: format too long"},
        {{text("%5d"), integer(1)}, "    1"},
        {{text("%6d"), integer(1)}, "Format: output limit exceeded"},
        {{text("%s"), text("abcdef")}, "Format: output limit exceeded"},
        {{text("ab%sc"), text("xyz")}, "Format: output limit exceeded"},
        {{text("%s%s"), text("abcde"), text("")}, "Format: output limit exceeded"},
    });
}

// TEST_P only defines the test bodies; this line creates one run of each per locale in
// kTestLocales.
INSTANTIATE_TEST_SUITE_P(Locales, FormatValues, testing::ValuesIn(vek_test::kTestLocales), vek_test::localeName);

}  // namespace
