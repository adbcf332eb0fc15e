#include "values/value.h"

#include "core/type_strings.h"
#include "values/numeric_buffer.h"

#include <atomic>
#include <charconv>
#include <cmath>
#include <locale>
#include <sstream>

namespace vek {

const std::vector<Value>& Value::elements() const
{
    static const std::vector<Value> none;
    return elements_ ? *elements_ : none;
}

std::vector<Value>& Value::mutableElements()
{
    if (!elements_) {
        elements_ = std::make_shared<std::vector<Value>>();
    } else if (elements_.use_count() > 1) {
        // One level only: the copied items still share their own elements.
        elements_ = std::make_shared<std::vector<Value>>(*elements_);
    } else {
        // A holder on another thread may just have let go: see its reads done before writing.
        std::atomic_thread_fence(std::memory_order_acquire);
    }
    return *elements_;
}

void Value::setElements(std::vector<Value> elements)
{
    elements_ = std::make_shared<std::vector<Value>>(std::move(elements));
}

bool Value::operator<(const Value& other) const
{
    const CommonTypes& types = commonTypes();
    if (type == types.int64) return intValue < other.intValue;
    if (type == types.float64) return floatValue < other.floatValue;
    if (type == types.boolean) return !boolValue && other.boolValue;
    return text < other.text;
}

bool scalarEquals(const Value& a, const Value& b)
{
    const CommonTypes& types = commonTypes();
    if (a.type == types.int64) return a.intValue == b.intValue;
    if (a.type == types.float64) return a.floatValue == b.floatValue;
    if (a.type == types.boolean) return a.boolValue == b.boolValue;
    return a.text == b.text;
}

namespace {

// General notation, 16 significant digits, "." whatever the locale; the
// exponent carries its sign and at least two digits, as printf writes it.
std::string float64Text(double value)
{
    char digits[64];
    const auto result = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::general, 16);
    return std::string(digits, result.ptr);
}

std::string matrixText(const Value& value)
{
    if (!value.buffer) return "matrix64[empty]";
    return "matrix64[" + std::to_string(value.buffer->axisExtent(0)) + " x " +
           std::to_string(value.buffer->axisExtent(1)) + "]";
}

// True when only white space is left in the stream.
bool onlySpaceLeft(std::istream& stream)
{
    if (stream.eof()) return true;
    stream >> std::ws;
    return stream.eof();
}

template <typename Number>
bool readNumber(std::istream& stream, Number& number)
{
    return static_cast<bool>(stream >> number) && onlySpaceLeft(stream);
}

bool readBool(std::istream& stream, bool& flag)
{
    std::string word;
    if (!(stream >> word) || !onlySpaceLeft(stream)) return false;
    if (word == "true" || word == "1") {
        flag = true;
        return true;
    }
    if (word == "false" || word == "0") {
        flag = false;
        return true;
    }
    return false;
}

}  // namespace

// The scalar types are tested first: none of them is a matrix or an optional.
std::string valueText(const Value& value)
{
    const CommonTypes& types = commonTypes();
    if (value.type == types.int64) return std::to_string(value.intValue);
    if (value.type == types.string || value.type == types.file) return value.text;
    if (value.type == types.boolean) return value.boolValue ? "true" : "false";
    if (value.type == types.float64) return float64Text(value.floatValue);
    if (value.type == types.matrix64) return matrixText(value);
    if (!optionalInnerType(value.type).empty()) {
        return value.elementCount() == 0 ? "<absent>" : valueText(value.elements().front());
    }
    return float64Text(value.floatValue);
}

bool parseInputValue(const std::string& text, const std::string& type, Value& out)
{
    Value parsed;
    parsed.type = type;
    if (type == "string") {
        parsed.text = text;
        out = std::move(parsed);
        return true;
    }
    std::istringstream stream(text);
    stream.imbue(std::locale::classic());
    bool ok = false;
    if (type == "int64") {
        ok = readNumber(stream, parsed.intValue);
    } else if (type == "float64") {
        ok = readNumber(stream, parsed.floatValue) && std::isfinite(parsed.floatValue);
    } else if (type == "bool") {
        ok = readBool(stream, parsed.boolValue);
    }
    if (ok) out = std::move(parsed);
    return ok;
}

}  // namespace vek
