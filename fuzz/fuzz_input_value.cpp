// Feeds console answers to parseInputValue for every input type and checks
// the result against the grammar of an answer: white space, an optional sign
// and digits for int64 (within range), a decimal number with an optional
// exponent for float64 (finite), one of four words for bool, anything for
// string. A refused answer must leave the value untouched.
#include "values/value.h"

#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>

namespace {

// The last two entries, an array type and an empty name, match no branch of expectedValue, so each
// answer given for them has to be refused.
const char* const kTypes[] = {"int64", "float64", "bool", "string", "int64[]", ""};

[[noreturn]] void report(const char* what, const std::string& type, const std::string& text)
{
    // The byte count is printed beside the text because %s stops at the first NUL byte.
    std::fprintf(stderr, "%s\ntype: %s\ntext (%zu bytes): [%s]\n", what, type.c_str(), text.size(), text.c_str());
    std::abort();
}

bool isSpace(char c)
{
    // The six characters are spelled out, so the current locale has no influence on what is
    // trimmed.
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

std::string trimmed(const std::string& text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && isSpace(text[begin])) ++begin;
    while (end > begin && isSpace(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

// Counts the digits in a row from position on; a position at the end of the text gives 0.
std::size_t digitsFrom(const std::string& text, std::size_t position)
{
    std::size_t end = position;
    while (end < text.size() && isDigit(text[end])) ++end;
    return end - position;
}

bool isIntegerText(const std::string& text)
{
    // A sign alone is refused: for "-" start is 1, which is not below the size of 1.
    const std::size_t start = !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
    return start < text.size() && digitsFrom(text, start) == text.size() - start;
}

bool isDecimalText(const std::string& text)
{
    std::size_t position = !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
    const std::size_t whole = digitsFrom(text, position);
    position += whole;
    std::size_t fraction = 0;
    if (position < text.size() && text[position] == '.') {
        fraction = digitsFrom(text, position + 1);
        position += 1 + fraction;
    }
    // One side of the point may be empty but not both: "5." and ".5" pass, while "." and "+" stop
    // here.
    if (whole + fraction == 0) return false;
    if (position < text.size() && (text[position] == 'e' || text[position] == 'E')) {
        ++position;
        if (position < text.size() && (text[position] == '+' || text[position] == '-')) ++position;
        const std::size_t exponent = digitsFrom(text, position);
        // An exponent mark needs at least one digit after its optional sign, so "1e" and "1e+" are
        // refused.
        if (exponent == 0) return false;
        position += exponent;
    }
    // For "-1.5e+3" position goes from 1 to 2 after the whole part, 4 after the fraction, 6 after
    // the exponent's sign and 7 at the end, which is the size.
    return position == text.size();
}

// What the answer should give: false when it is refused, else the value in `expected`.
bool expectedValue(const std::string& text, const std::string& type, vek::Value& expected)
{
    expected.type = type;
    if (type == "string") {
        expected.setText(text);
        return true;
    }
    const std::string word = trimmed(text);
    if (word.find('\0') != std::string::npos) return false;
    if (type == "int64") {
        if (!isIntegerText(word)) return false;
        // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would
        // otherwise refuse a good number.
        errno = 0;
        expected.setIntValue(std::strtoll(word.c_str(), nullptr, 10));
        return errno != ERANGE;
    }
    if (type == "float64") {
        if (!isDecimalText(word)) return false;
        expected.setFloatValue(std::strtod(word.c_str(), nullptr));
        // The grammar admits "1e999", but strtod turns it into infinity, so the range is checked
        // on the result.
        return std::isfinite(expected.floatValue());
    }
    if (type == "bool") {
        expected.setBoolValue(word == "true" || word == "1");
        // A true value was set by an accepted word; a false one still has to come from "false" or
        // "0", not from an unknown word.
        return expected.boolValue() || word == "false" || word == "0";
    }
    return false;
}

// Two NaNs count as equal here, though == says otherwise.
bool sameValue(const vek::Value& a, const vek::Value& b)
{
    return a.type == b.type && a.intValue() == b.intValue() && a.boolValue() == b.boolValue() && a.text() == b.text() &&
           (a.floatValue() == b.floatValue() || (std::isnan(a.floatValue()) && std::isnan(b.floatValue())));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    // The first byte selects the type and the rest is the answer: a first byte of 8 gives 8 % 6 =
    // 2, "bool".
    const std::string type = kTypes[data[0] % std::size(kTypes)];
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    // A recognisable value set beforehand reveals a write made by a call that then refuses the
    // answer.
    vek::Value untouched;
    untouched.type = "string";
    untouched.setText("untouched");
    vek::Value parsed = untouched;
    const bool accepted = vek::parseInputValue(text, type, parsed);
    vek::Value expected;
    const bool shouldAccept = expectedValue(text, type, expected);
    if (accepted != shouldAccept) report(accepted ? "answer accepted against the grammar" : "answer refused", type, text);
    if (!accepted && !sameValue(parsed, untouched)) report("refused answer changed the value", type, text);
    if (accepted && !sameValue(parsed, expected)) report("answer read as another value", type, text);
    return 0;
}
