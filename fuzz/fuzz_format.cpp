// Feeds formatValues two kinds of input: a free format text with arguments of
// any type, which must either succeed within the output limit or fail with a
// "Format: " message; and one conversion built from flags, width, precision,
// letter and argument, whose result must be the one the rules give: the C
// library's printf text for the numeric and text conversions, or the refusal
// the rules name.
#include "libraries/text_operations.h"
#include "values/runtime_limits.h"
#include "values/value.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Small enough that long widths and many conversions reach the output limit.
constexpr std::uint64_t kTextBytes = 8192;

// Aborting is what makes the fuzzer keep the input as a crash. The texts are printed as C strings,
// so one holding a NUL byte is shown only up to it.
[[noreturn]] void report(const std::string& what, const std::string& format, const std::string& got,
                         const std::string& expected)
{
    std::fprintf(stderr, "%s\nformat:   [%s]\ngot:      [%s]\nexpected: [%s]\n", what.c_str(), format.c_str(),
                 got.c_str(), expected.c_str());
    std::abort();
}

// ConsumeFloatingPoint yields finite numbers only, so infinities, NaN and negative zero need cases
// of their own.
double someDouble(FuzzedDataProvider& input)
{
    switch (input.ConsumeIntegralInRange(0, 5)) {
    case 0: return std::numeric_limits<double>::infinity();
    case 1: return -std::numeric_limits<double>::infinity();
    case 2: return std::numeric_limits<double>::quiet_NaN();
    case 3: return -0.0;
    case 4: return input.ConsumeFloatingPointInRange(-1e6, 1e6);
    default: return input.ConsumeFloatingPoint<double>();
    }
}

// Kinds run from 0 to 5, the range both callers draw from; 5 lands in the default case.
vek::Value someValue(FuzzedDataProvider& input, int kind)
{
    vek::Value value;
    switch (kind) {
    case 0:
        value.type = "int64";
        value.setIntValue(input.ConsumeIntegral<std::int64_t>());
        break;
    case 1:
        value.type = "float64";
        value.setFloatValue(someDouble(input));
        break;
    case 2:
        value.type = "string";
        value.setText(input.ConsumeRandomLengthString(64));
        break;
    case 3:
        value.type = "bool";
        value.setBoolValue(input.ConsumeBool());
        break;
    case 4: {
        value.type = "optional<int64>";
        // On false no elements are set, which leaves the optional without a value.
        if (input.ConsumeBool()) {
            vek::Value inner;
            inner.type = "int64";
            inner.setIntValue(input.ConsumeIntegral<std::int64_t>());
            value.setElements({inner});
        }
        break;
    }
    default:
        value.type = "file";
        value.setText(input.ConsumeRandomLengthString(16));
        break;
    }
    return value;
}

bool startsWith(const std::string& text, const std::string& prefix)
{
    // A text shorter than the prefix compares as unequal instead of throwing, because position 0
    // is valid even in an empty string.
    return text.compare(0, prefix.size(), prefix) == 0;
}

// What formatValues gives: its text, or the failure message.
struct Outcome {
    bool failed = false;
    std::string text;

    // The flag counts as well as the text, so a result that merely spells out a refusal message
    // does not pass for the refusal.
    bool operator==(const Outcome& other) const { return failed == other.failed && text == other.text; }
    std::string shown() const { return (failed ? "failure " : "text ") + text; }
};

// The first value is the format, the rest are its arguments. Only runtime_error becomes an
// outcome; an exception of another kind leaves the fuzz target and ends the run.
Outcome outcome(const std::vector<vek::Value>& values)
{
    try {
        return {false, vek::library::formatValues(values)};
    } catch (const std::runtime_error& error) {
        return {true, error.what()};
    }
}

// The message has to match the thrown one word for word, since outcomes are compared as whole
// strings.
Outcome refusal(const char* message)
{
    return {true, std::string("Format: ") + message};
}

Outcome text(const std::string& piece)
{
    return {false, piece};
}

void fuzzFreeFormat(FuzzedDataProvider& input)
{
    vek::Value format;
    format.type = "string";
    format.setText(input.ConsumeRandomLengthString(512));
    std::vector<vek::Value> values{format};
    // At most 64 arguments follow the format, fewer when the input runs out first.
    while (values.size() < 65 && input.remaining_bytes() > 0)
        values.push_back(someValue(input, input.ConsumeIntegralInRange(0, 5)));
    const Outcome result = outcome(values);
    if (result.failed && !startsWith(result.text, "Format: "))
        report("failure without the format prefix", format.text(), result.text, "");
    if (!result.failed && result.text.size() > kTextBytes) report("output past the limit", format.text(), result.text, "");
}

struct ConversionText {
    bool left = false;
    bool zero = false;
    bool plus = false;
    // 0 means no width and is left out of the format text, where a written 0 would read as the
    // zero flag.
    unsigned width = 0;
    // A separate flag is needed because precision 0 is meaningful: "%.0f" and "%f" print
    // differently.
    bool hasPrecision = false;
    unsigned precision = 0;
    char letter = 'd';
};

// Flags come before the width and the precision after it, as printf expects: left, plus, width 8
// and precision 3 with letter f give "%-+8.3f".
std::string formatText(const ConversionText& conversion)
{
    std::string text = "%";
    if (conversion.left) text += '-';
    if (conversion.zero) text += '0';
    if (conversion.plus) text += '+';
    if (conversion.width) text += std::to_string(conversion.width);
    if (conversion.hasPrecision) text += "." + std::to_string(conversion.precision);
    return text + conversion.letter;
}

// The C library's rendering of the conversion (with "ll" for the integers).
std::string printed(const ConversionText& conversion, const vek::Value& value)
{
    std::string cFormat = formatText(conversion);
    // Drops the letter so that a length modifier can go before it: "%+5d" becomes "%+5" and then
    // "%+5lld".
    cFormat.pop_back();
    // expectedOutcome calls this only with width up to 1024 and precision up to 64, and text
    // arguments have at most 64 bytes. The longest unpadded number, a "%f" of the largest double,
    // takes under 400 characters. So the output is never cut and the returned length stays inside
    // the buffer.
    std::vector<char> buffer(4096);
    int length = 0;
    switch (conversion.letter) {
    case 'd':
        length = std::snprintf(buffer.data(), buffer.size(), (cFormat + "lld").c_str(),
                               static_cast<long long>(value.intValue()));
        break;
    case 'x':
    case 'X':
        // Negative integers print as their 64-bit two's complement, so -1 gives sixteen f digits.
        length = std::snprintf(buffer.data(), buffer.size(), (cFormat + "ll" + conversion.letter).c_str(),
                               static_cast<unsigned long long>(value.intValue()));
        break;
    case 'f':
    case 'e':
    case 'g':
        length = std::snprintf(buffer.data(), buffer.size(), (cFormat + conversion.letter).c_str(), value.floatValue());
        break;
    default:
        length = std::snprintf(buffer.data(), buffer.size(), (cFormat + "s").c_str(), value.text().c_str());
        break;
    }
    return std::string(buffer.data(), static_cast<std::size_t>(length));
}

// The outcome the rules give; none where only success is known.
std::optional<Outcome> expectedOutcome(const ConversionText& conversion, const vek::Value& value)
{
    // The order of the tests matters when a conversion breaks several rules, because the first one
    // decides the message. A precision of 1050 is refused here, one of 100 by the next test, and
    // both come before any look at the argument's type.
    if (conversion.width > 1024 || (conversion.hasPrecision && conversion.precision > 1024))
        return refusal("field width or precision exceeds 1024");
    if (conversion.hasPrecision && conversion.precision > 64) return refusal("precision exceeds 64");
    const std::string type = value.type.text();
    switch (conversion.letter) {
    case 'd':
    case 'x':
    case 'X':
        // The type goes first: "%.2d" with a string argument expects the integer message, not the
        // precision one.
        if (type != "int64") return refusal("integer required");
        if (conversion.hasPrecision) return refusal("integer precision unsupported");
        if (conversion.plus && conversion.letter != 'd') return refusal("plus flag unsupported for hex");
        return text(printed(conversion, value));
    case 'f':
    case 'e':
    case 'g':
        if (type != "float64") return refusal("float64 required");
        // printf never pads infinities and NaN with zeros; the rules do.
        if (std::isfinite(value.floatValue()) || !conversion.zero) return text(printed(conversion, value));
        // An infinity or NaN with the zero flag only has to succeed; its text is not compared.
        return std::nullopt;
    case 's':
    case 'b':
    case 'v':
        // Here the flags go before the type, the reverse of the numeric letters: "%+s" with an
        // integer expects the flag message.
        if (conversion.plus || conversion.zero || conversion.hasPrecision) return refusal("unsupported text flag or precision");
        if (conversion.letter == 's' && type != "string") return refusal("string required");
        if (conversion.letter == 'b' && type != "bool") return refusal("bool required");
        // printed passes a C string, which would end at an embedded NUL, so such texts fall
        // through to the success-only case, as do b and v.
        if (conversion.letter == 's' && value.text().find('\0') == std::string::npos) return text(printed(conversion, value));
        return std::nullopt;
    default:
        return refusal("unsupported conversion");
    }
}

void fuzzOneConversion(FuzzedDataProvider& input)
{
    static const char kLetters[] = "dxXfegsbv%q";
    ConversionText conversion;
    conversion.left = input.ConsumeBool();
    conversion.zero = input.ConsumeBool();
    conversion.plus = input.ConsumeBool();
    // Half the draws stay small, so that many conversions are accepted; the other half can pass
    // the 1024 limit. The precision below is drawn the same way and can also pass 64.
    conversion.width = input.ConsumeBool() ? input.ConsumeIntegralInRange(0u, 40u) : input.ConsumeIntegralInRange(0u, 1100u);
    conversion.hasPrecision = input.ConsumeBool();
    conversion.precision = input.ConsumeBool() ? input.ConsumeIntegralInRange(0u, 20u) : input.ConsumeIntegralInRange(0u, 1100u);
    // sizeof counts the terminating NUL, so the last valid letter index is sizeof - 2, here 10 for
    // q.
    conversion.letter = kLetters[input.ConsumeIntegralInRange<std::size_t>(0, sizeof kLetters - 2)];
    if (conversion.letter == '%') return;  // "%%" takes no argument: the free format covers it
    vek::Value format;
    format.type = "string";
    format.setText(formatText(conversion));
    // The argument's kind is drawn independently of the letter, so mismatched types, and with them
    // the type refusals, come up too.
    const vek::Value argument = someValue(input, input.ConsumeIntegralInRange(0, 5));
    const Outcome result = outcome({format, argument});
    const std::optional<Outcome> expected = expectedOutcome(conversion, argument);
    // Without an exact expectation only a failure is reported.
    if (!expected) {
        if (result.failed) report("conversion failed", format.text(), result.shown(), "a text");
        return;
    }
    if (!(result == *expected)) report("conversion differs", format.text(), result.shown(), expected->shown());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Runs once, before the first input, and the lowered limit holds for the whole process. A
    // conversion compared with printf gives at most 1024 bytes, so it stays far below the limit.
    vek::runtimeLimits().textBytes = kTextBytes;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    // An exhausted input yields false, so empty data takes the free format path with an empty
    // format.
    if (input.ConsumeBool()) {
        fuzzOneConversion(input);
    } else {
        fuzzFreeFormat(input);
    }
    return 0;
}
