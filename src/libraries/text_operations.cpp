/*
 * Formats values, parses CSV and integers, splits text and rewrites it as trimmed, lower-case,
 * CSV-quoted or HTML-escaped text. formatValues walks the format string; each conversion becomes a
 * Conversion that convertArgument applies to the next value, and padded widens the result before
 * it is appended. csvParse hands its text to a one-use CsvParser, whose flags carry the quoting
 * state from byte to byte. Nothing is kept between calls, size limits come from runtimeLimits()
 * during the call, and failures leave as std::runtime_error.
 */
#include "libraries/text_operations.h"

#include "values/runtime_limits.h"

#include <array>
#include <charconv>
#include <stdexcept>

namespace vek::library {

namespace {

// ---- format ----------------------------------------------------------------

constexpr unsigned kMaxFieldNumber = 1024;
// Keeps the longest fixed result inside floatPiece's buffer: a sign, 309 integer digits, the point
// and 64 decimals make 375 characters, below 512.
constexpr unsigned kMaxPrecision = 64;
constexpr unsigned kDefaultFloatPrecision = 6;

[[noreturn]] void formatError(const std::string& message)
{
    throw std::runtime_error("Format: " + message);
}

// The decimal number at position (0 when there is none); position ends past its digits.
unsigned readFormatNumber(const std::string& format, std::size_t& position)
{
    unsigned value = 0;
    while (position < format.size() && format[position] >= '0' && format[position] <= '9') {
        value = value * 10 + static_cast<unsigned>(format[position] - '0');
        // Checked after every digit, so value is at most 1024 before the next multiplication and
        // cannot overflow however long the digit run is. "1025" fails at its last digit.
        if (value > kMaxFieldNumber) formatError("field width or precision exceeds 1024");
        ++position;
    }
    return value;
}

struct Conversion {
    bool left = false;
    bool zero = false;
    bool plus = false;
    unsigned width = 0;
    bool hasPrecision = false;
    unsigned precision = 0;
    char letter = 0;
};

// Reads flags, width, precision and letter after a "%"; position ends past the letter.
Conversion readConversion(const std::string& format, std::size_t& position)
{
    Conversion conversion;
    // Flags may repeat and come in any order. A leading 0 is taken here and not as part of the
    // width, so "-08d" gives left, zero and width 8.
    for (; position < format.size(); ++position) {
        const char flag = format[position];
        if (flag == '-') conversion.left = true;
        else if (flag == '0') conversion.zero = true;
        else if (flag == '+') conversion.plus = true;
        else break;
    }
    conversion.width = readFormatNumber(format, position);
    if (position < format.size() && format[position] == '.') {
        ++position;
        // Set even when no digits follow the point: "%.f" means precision 0, not the default of 6.
        conversion.hasPrecision = true;
        conversion.precision = readFormatNumber(format, position);
        if (conversion.precision > kMaxPrecision) formatError("precision exceeds 64");
    }
    // Reached by formats that end early, such as "%", "%5" or "%.2". The letter itself is not
    // judged here; convertArgument refuses unknown ones.
    if (position >= format.size()) formatError("incomplete format or missing argument");
    conversion.letter = format[position++];
    return conversion;
}

// Types must match exactly, with no numeric conversion: an int64 given to "%f" fails instead of
// being widened.
void requireType(const Value& value, const char* type, const char* message)
{
    if (value.type != type) formatError(message);
}

std::string integerPiece(const Conversion& conversion, const Value& value)
{
    requireType(value, "int64", "integer required");
    if (conversion.hasPrecision) formatError("integer precision unsupported");
    if (conversion.letter == 'd') {
        const std::string digits = std::to_string(value.intValue());
        return conversion.plus && value.intValue() >= 0 ? "+" + digits : digits;
    }
    // The zero flag stays allowed for hex; only plus is refused, because the digits show a bit
    // pattern without a sign.
    if (conversion.plus) formatError("plus flag unsupported for hex");
    static const char kLower[] = "0123456789abcdef";
    static const char kUpper[] = "0123456789ABCDEF";
    const char* digits = conversion.letter == 'x' ? kLower : kUpper;
    // The unsigned cast makes a negative value print as its 64-bit two's complement, so -1 becomes
    // sixteen f digits, and makes the shift below fill with zeros so that the loop ends.
    auto bits = static_cast<std::uint64_t>(value.intValue());
    std::string piece;
    // Takes the lowest four bits first and puts each digit in front: 26 yields "a", then "1a".
    // Testing at the end lets zero still produce "0".
    do {
        piece.insert(piece.begin(), digits[bits & 0xF]);
        bits >>= 4;
    } while (bits != 0);
    return piece;
}

// Independent of the process locale: the decimal point is always ".".
std::string floatPiece(const Conversion& conversion, const Value& value)
{
    requireType(value, "float64", "float64 required");
    const std::chars_format style = conversion.letter == 'f'   ? std::chars_format::fixed
                                    : conversion.letter == 'e' ? std::chars_format::scientific
                                                               : std::chars_format::general;
    const int precision = static_cast<int>(conversion.hasPrecision ? conversion.precision : kDefaultFloatPrecision);
    // Room for 309 integer digits, the point, 64 decimals and the sign.
    std::array<char, 512> buffer{};
    const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value.floatValue(), style, precision);
    // to_chars writes no terminating null, so the end pointer it returns sets the length of the
    // piece.
    std::string piece(buffer.data(), written.ptr);
    // A negative number brings its own minus, negative zero included, so plus is added only when
    // no sign is there yet.
    if (conversion.plus && piece.front() != '-') piece.insert(piece.begin(), '+');
    return piece;
}

std::string textPiece(const Conversion& conversion, const Value& value)
{
    // Text conversions accept just a width and the left flag. Refusing zero here also keeps padded
    // from filling text with zeros.
    if (conversion.plus || conversion.zero || conversion.hasPrecision) formatError("unsupported text flag or precision");
    switch (conversion.letter) {
    case 's':
        requireType(value, "string", "string required");
        return value.text();
    case 'b':
        requireType(value, "bool", "bool required");
        return value.boolValue() ? "true" : "false";
    default:
        // Only 'v' arrives here, since convertArgument sends no other letter than s, b and v. It
        // accepts a value of any type.
        return valueText(value);
    }
}

std::string convertArgument(const Conversion& conversion, const Value& value)
{
    switch (conversion.letter) {
    case 'd':
    case 'x':
    case 'X':
        return integerPiece(conversion, value);
    case 'f':
    case 'e':
    case 'g':
        return floatPiece(conversion, value);
    case 's':
    case 'b':
    case 'v':
        return textPiece(conversion, value);
    default:
        formatError("unsupported conversion");
    }
}

// Widens the piece to the field width, counted in bytes, and never cuts a longer one. Left wins
// over zero, so "%-05d" fills with spaces on the right.
std::string padded(std::string piece, const Conversion& conversion)
{
    if (piece.size() >= conversion.width) return piece;
    const std::size_t fill = conversion.width - piece.size();
    if (conversion.left) return piece.append(fill, ' ');
    if (!conversion.zero) return piece.insert(0, fill, ' ');
    const bool signed_ = !piece.empty() && (piece.front() == '-' || piece.front() == '+');
    // Zeros go behind a sign: "%06d" with -42 has a fill of 3 inserted at index 1, giving
    // "-00042".
    return piece.insert(signed_ ? 1 : 0, fill, '0');
}

// ---- CSV -------------------------------------------------------------------

// The state of one csvParse call; every failure names the record and field it stopped in.
class CsvParser {
public:
    CsvParser() : containerNodes_(runtimeLimits().containerNodes), databaseColumns_(runtimeLimits().databaseColumns) {}

    std::vector<std::vector<std::string>> parse(const std::string& text, std::size_t start)
    {
        // Each reader handles one byte, or two for a doubled quote or a CR LF pair, and returns
        // the position to go on from.
        for (std::size_t position = start; position < text.size();)
            position = inQuotes_ ? readQuoted(text, position) : readUnquoted(text, position);
        if (inQuotes_) fail("unterminated quoted field");
        // Closes a last record that has no line break after it. After a final line break all three
        // conditions are false, so no extra record appears, and empty text gives no records. "a,"
        // still ends here with two fields, the second one empty.
        if (started_ || closed_ || !record_.empty()) endRecord();
        // Moves the records out, so a parser serves for one parse call only.
        return std::move(records_);
    }

    // Both limits are tested before the field is stored, so fail, which adds one to the stored
    // count, names the field being closed. Clearing the flags lets the next field open with a
    // quote again.
    void endField()
    {
        countNode();
        if (record_.size() >= databaseColumns_) fail("column limit exceeded");
        record_.push_back(std::move(field_));
        field_.clear();
        closed_ = false;
        started_ = false;
    }

    void endRecord()
    {
        // The pending field must be stored before the widths are compared. It also means a record
        // has at least one field: a blank line becomes a record with a single empty field.
        endField();
        // The first record sets the width for the rest. The last field is already stored, so the
        // message names the one after it: two fields where three are expected reports field 3.
        if (!records_.empty() && record_.size() != records_.front().size()) fail("inconsistent field count");
        countNode();
        records_.push_back(std::move(record_));
        record_.clear();
    }

    [[noreturn]] void fail(const std::string& message) const
    {
        throw std::runtime_error("CSV record " + std::to_string(records_.size() + 1) + ", field " +
                                 std::to_string(record_.size() + 1) + ": " + message);
    }

private:
    void countNode()
    {
        if (nodes_ >= containerNodes_) fail("container limit exceeded");
        ++nodes_;
    }

    std::size_t readQuoted(const std::string& text, std::size_t position)
    {
        // Inside quotes, commas and line breaks are ordinary data. Only a quote needs a decision:
        // doubled it stands for one quote, single it closes the field.
        if (text[position] != '"') {
            field_.push_back(text[position]);
        } else if (position + 1 < text.size() && text[position + 1] == '"') {
            field_.push_back('"');
            ++position;
        } else {
            inQuotes_ = false;
            closed_ = true;
        }
        return position + 1;
    }

    std::size_t readUnquoted(const std::string& text, std::size_t position)
    {
        const char byte = text[position];
        if (byte == ',') {
            endField();
        } else if (byte == '\r' || byte == '\n') {
            // A lone CR, a lone LF and a CR LF pair each end one record; the LF of a pair is
            // skipped so that it does not add a blank record.
            endRecord();
            // The separators are tested before closed_ because they, or the end of the text, are
            // all that may follow a closing quote.
            if (byte == '\r' && position + 1 < text.size() && text[position + 1] == '\n') ++position;
        } else if (closed_) {
            fail("unexpected character after closing quote");
        } else if (byte == '"') {
            // A quote may only open a field, so ab"c fails here, as started_ is already set by the
            // first letter.
            if (started_) fail("quote in unquoted field");
            inQuotes_ = true;
            started_ = true;
        } else {
            field_.push_back(byte);
            started_ = true;
        }
        return position + 1;
    }

    const std::uint64_t containerNodes_;
    const std::uint64_t databaseColumns_;
    std::vector<std::vector<std::string>> records_;
    std::vector<std::string> record_;
    std::string field_;
    // Starts at 1 for the outer list; each field and each record then adds one. Two records of two
    // fields come to 1 + 4 + 2 = 7.
    std::uint64_t nodes_ = 1;
    bool inQuotes_ = false;
    // Set from a closing quote until the field ends.
    bool closed_ = false;
    // Set by a field's first byte or its opening quote. It stays set after the closing quote, so
    // text made of just two quotes yields one record with one empty field.
    bool started_ = false;
};

// ---- text transforms -------------------------------------------------------

bool isAsciiSpace(char byte)
{
    // A fixed list in place of std::isspace, so the result does not depend on the locale and bytes
    // above 127 are not misread.
    return byte == ' ' || byte == '\t' || byte == '\r' || byte == '\n' || byte == '\v' || byte == '\f';
}

std::string trimAscii(const std::string& text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && isAsciiSpace(text[begin])) ++begin;
    while (end > begin && isAsciiSpace(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

const char* htmlEntity(char byte)
{
    switch (byte) {
    case '&': return "&amp;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    case '"': return "&quot;";
    case '\'': return "&#39;";
    // Null tells the caller to copy the byte unchanged.
    default: return nullptr;
    }
}

// Appends the rewriting of each byte, failing as soon as the output passes room bytes.
template <typename Rewrite>
void appendRewritten(std::string& output, const std::string& text, std::uint64_t room, Rewrite rewrite)
{
    for (const char byte : text) {
        rewrite(output, byte);
        // The size includes whatever output held before the call. Since the check follows each
        // byte, output can pass room by only the few bytes of one rewriting before the throw.
        if (output.size() > room) throw std::runtime_error("Text output limit exceeded");
    }
}

}  // namespace

std::string formatValues(const std::vector<Value>& values)
{
    if (values.empty() || values.front().type != "string") formatError("format string required");
    const std::uint64_t limit = runtimeLimits().textBytes;
    const std::string& format = values.front().text();
    if (format.size() > limit) formatError("format too long");
    std::string output;
    std::size_t next = 1;
    for (std::size_t position = 0; position < format.size();) {
        // With output below the limit here, one literal byte cannot pass it, and longer pieces are
        // checked separately before they are appended.
        if (output.size() >= limit) formatError("output limit exceeded");
        const char byte = format[position++];
        if (byte != '%') {
            output.push_back(byte);
        } else if (position < format.size() && format[position] == '%') {
            output.push_back('%');
            ++position;
        } else {
            // Takes arguments strictly in order: "%s=%03d" with "n" and 7 gives "n=007". Too few
            // arguments fail below, and leftover ones fail after the loop.
            const Conversion conversion = readConversion(format, position);
            if (next >= values.size()) formatError("incomplete format or missing argument");
            const std::string piece = padded(convertArgument(conversion, values[next++]), conversion);
            if (output.size() + piece.size() > limit) formatError("output limit exceeded");
            output += piece;
        }
    }
    if (next < values.size()) formatError("unused arguments");
    return output;
}

std::vector<std::vector<std::string>> csvParse(const std::string& text)
{
    if (text.size() > runtimeLimits().textBytes) throw std::runtime_error("CSV text limit exceeded");
    // The UTF-8 byte order mark is skipped, as it would otherwise join the first field and make an
    // opening quote there an error.
    const bool byteOrderMark = text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0;
    return CsvParser().parse(text, byteOrderMark ? 3 : 0);
}

std::int64_t textParseInt(const std::string& text)
{
    const bool negative = !text.empty() && text.front() == '-';
    const std::size_t start = !text.empty() && (negative || text.front() == '+') ? 1 : 0;
    if (start == text.size()) throw std::runtime_error("Invalid integer text");
    // All characters are checked before any arithmetic, so a long number with a stray letter
    // reports invalid text and not a range error. Spaces are refused too, and a sign alone has
    // already failed.
    for (std::size_t i = start; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') throw std::runtime_error("Invalid integer text");
    }
    // The negative side reaches one further: 9223372036854775808 is allowed after a minus,
    // 9223372036854775807 otherwise.
    const std::uint64_t largest = negative ? std::uint64_t{1} << 63 : (std::uint64_t{1} << 63) - 1;
    std::uint64_t magnitude = 0;
    for (std::size_t i = start; i < text.size(); ++i) {
        const auto digit = static_cast<std::uint64_t>(text[i] - '0');
        // Tests before multiplying, so magnitude never wraps. For a positive number at
        // 922337203685477580, a next digit 7 gives the bound 922337203685477580 and passes; 8
        // gives a bound one lower and fails.
        if (magnitude > (largest - digit) / 10) throw std::runtime_error("Integer text out of int64 range");
        magnitude = magnitude * 10 + digit;
    }
    if (!negative) return static_cast<std::int64_t>(magnitude);
    // Subtracting one first lets the magnitude 2^63 fit in int64 before it is negated, which
    // yields the smallest int64. Zero is split off because magnitude - 1 would wrap.
    return magnitude == 0 ? 0 : -static_cast<std::int64_t>(magnitude - 1) - 1;
}

std::vector<std::string> textSplit(const std::string& text, const std::string& separator, std::int64_t limit)
{
    const std::uint64_t nodes = runtimeLimits().containerNodes;
    if (separator.empty()) throw std::runtime_error("Empty text separator");
    if (limit < 0 || static_cast<std::uint64_t>(limit) > nodes) throw std::runtime_error("Invalid text split limit");
    if (text.size() > runtimeLimits().textBytes) throw std::runtime_error("Text input limit exceeded");
    const auto maximum = static_cast<std::uint64_t>(limit);
    std::vector<std::string> parts;
    std::size_t position = 0;
    for (;;) {
        // A limit of 0 means no cap. Otherwise the search stops one part early and the last part
        // keeps the rest: "a,b,c" with limit 2 gives "a" and "b,c".
        const bool search = maximum == 0 || parts.size() + 1 < maximum;
        const std::size_t found = search ? text.find(separator, position) : std::string::npos;
        if (found == std::string::npos) {
            parts.push_back(text.substr(position));
            return parts;
        }
        parts.push_back(text.substr(position, found - position));
        position = found + separator.size();
        // Another part always follows a found separator, even if empty, so a list that is already
        // full must fail now.
        if (parts.size() >= nodes) throw std::runtime_error("Text split container limit exceeded");
    }
}

std::string transformText(const std::string& kind, const std::string& text)
{
    // Trimming cannot lengthen the text, so this path has no output limit.
    if (kind == "text_trim_ascii") return trimAscii(text);
    const std::uint64_t limit = runtimeLimits().textBytes;
    std::string output;
    if (kind == "text_lower_ascii") {
        appendRewritten(output, text, limit, [](std::string& out, char byte) {
            // Only A to Z change; the bytes of multi-byte UTF-8 characters pass through untouched.
            out.push_back(byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte - 'A' + 'a') : byte);
        });
    } else if (kind == "text_csv") {
        output.push_back('"');
        // Holds back one byte for the closing quote; the opening one is already counted in output.
        // The test for 0 keeps the unsigned subtraction from wrapping.
        appendRewritten(output, text, limit == 0 ? 0 : limit - 1, [](std::string& out, char byte) {
            out.push_back(byte);
            if (byte == '"') out.push_back('"');
        });
        output.push_back('"');
    } else if (kind == "text_html") {
        appendRewritten(output, text, limit, [](std::string& out, char byte) {
            const char* entity = htmlEntity(byte);
            if (entity) out += entity;
            else out.push_back(byte);
        });
    } else {
        throw std::runtime_error("Unsupported expression: " + kind);
    }
    return output;
}

}  // namespace vek::library
