/*
 * Implements the storage behind a value, whose single heap payload is reference counted and may be
 * shared between values. Writers first make sure they are the sole holder, copying the payload if
 * not, and then change it in place. Arrays of int64 and float64 are kept as plain number vectors
 * while every element fits, and fall back to a general element list when one does not. Readers
 * that need a vector of values from a packed block get one built on demand and cached in the
 * block, so number writers update both. Comparison, printing and parsing choose their branch by
 * the type text.
 */
#include "values/value.h"

#include "core/type_strings.h"
#include "values/numeric_buffer.h"

#include <atomic>
#include <charconv>
#include <cmath>
#include <limits>
#include <locale>
#include <memory>
#include <new>
#include <sstream>
#include <stdexcept>

namespace vek {

// On 64-bit targets the three 8-byte members make 24 bytes; a further member would stop the build
// here.
static_assert(sizeof(void*) != 8 || sizeof(Value) == 24, "a value is its type handle, its scalar and its heap handle");

// fetch_sub returns the count before the decrement, so 1 means this was the last holder. The
// acquire-release order makes the other holders' earlier writes visible before the block is
// destroyed. The kind tag selects the concrete type to delete, so a new Kind needs a case here or
// its payloads are never freed.
void releasePayload(const ValuePayload* payload) noexcept
{
    if (payload->holders_.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    switch (payload->kind()) {
    case ValuePayload::Kind::Text: delete static_cast<const TextPayload*>(payload); return;
    case ValuePayload::Kind::Elements: delete static_cast<const ElementsPayload*>(payload); return;
    case ValuePayload::Kind::Int64Numbers: delete static_cast<const NumbersPayload<std::int64_t>*>(payload); return;
    case ValuePayload::Kind::Float64Numbers: delete static_cast<const NumbersPayload<double>*>(payload); return;
    case ValuePayload::Kind::Record: RecordPayload::destroy(static_cast<const RecordPayload*>(payload)); return;
    case ValuePayload::Kind::Buffer: delete static_cast<const numeric::Buffer*>(payload); return;
    }
}

const std::string& Value::noText() noexcept
{
    static const std::string none;
    return none;
}

// Empty text is stored as no payload at all. A text block with no other holder is reused;
// otherwise a new one is made and the other holders keep the old text. The parameter is a separate
// string, so it survives the release of the old payload.
void Value::setText(std::string text)
{
    ValuePayload* held = ownPayload();
    if (text.empty()) return replacePayload(nullptr);
    if (held && held->kind() == ValuePayload::Kind::Text && held->soleHolder()) {
        static_cast<TextPayload*>(held)->text = std::move(text);
        return;
    }
    replacePayload(new TextPayload(std::move(text)));
}

// Anything held that is not text is dropped for an empty string, and shared text is copied first.
// The reference lasts only until the payload is next replaced.
std::string& Value::mutableText()
{
    ValuePayload* held = ownPayload();
    if (!held || held->kind() != ValuePayload::Kind::Text) {
        replacePayload(new TextPayload(std::string()));
    } else if (!held->soleHolder()) {
        replacePayload(new TextPayload(static_cast<TextPayload*>(held)->text));
    }
    return static_cast<TextPayload*>(ownPayload())->text;
}

const std::vector<Value>& Value::noElements() noexcept
{
    static const std::vector<Value> none;
    return none;
}

namespace {

using Int64Numbers = NumbersPayload<std::int64_t>;
using Float64Numbers = NumbersPayload<double>;

Value numberValue(std::int64_t number)
{
    return makeInt64Value(number);
}

Value numberValue(double number)
{
    Value result;
    result.assignFloat64(number);
    return result;
}

template <typename Number>
std::vector<Value> numbersAsValues(const std::vector<Number>& numbers)
{
    std::vector<Value> values;
    values.reserve(numbers.size());
    for (const Number number : numbers) values.push_back(numberValue(number));
    return values;
}

std::vector<Value> asValueVector(const NumbersPayload<std::int64_t>& block)
{
    return numbersAsValues(block.numbers);
}

std::vector<Value> asValueVector(const NumbersPayload<double>& block)
{
    return numbersAsValues(block.numbers);
}

std::vector<Value> asValueVector(const RecordPayload& block)
{
    return std::vector<Value>(block.fields(), block.fields() + block.count);
}

// The packed block's elements as values, made once and kept with the block.
template <typename Block>
const std::vector<Value>& valuesOf(const Block& block)
{
    // Several readers may build the vector at once, but only the first exchange installs its copy.
    // A loser deletes its own and returns the winner's, which the failed exchange has written into
    // made. The acquire load ensures that a pointer seen here leads to a finished vector.
    std::vector<Value>* made = block.asValues.load(std::memory_order_acquire);
    if (made) return *made;
    auto* fresh = new std::vector<Value>(asValueVector(block));
    if (block.asValues.compare_exchange_strong(made, fresh, std::memory_order_acq_rel)) return *fresh;
    delete fresh;
    return *made;
}

}  // namespace

// Puts the header and its fields in a single allocation. The count is kept in 32 bits, so a larger
// one is refused before the cast could cut it: 4294967296 would become 0.
RecordPayload* RecordPayload::make(std::size_t count)
{
    if (count > std::numeric_limits<std::uint32_t>::max()) throw std::length_error("record too long");
    void* memory = ::operator new(sizeof(RecordPayload) + count * sizeof(Value));
    auto* block = new (memory) RecordPayload(static_cast<std::uint32_t>(count));
    // The memory after the header is raw; the fields must be constructed before makeRecord's
    // caller can assign to them.
    std::uninitialized_default_construct_n(block->fields(), count);
    return block;
}

// Undoes make() step by step: the fields, the cached vector, the header, then the raw memory. It
// runs after the last holder has let go, so a relaxed load of the cache is enough.
void RecordPayload::destroy(const RecordPayload* block) noexcept
{
    auto* owned = const_cast<RecordPayload*>(block);
    std::destroy_n(owned->fields(), owned->count);
    delete owned->asValues.load(std::memory_order_relaxed);
    owned->~RecordPayload();
    ::operator delete(owned);
}

// The numbers of elements when every one fits, packed into a new block.
template <typename Number>
ValuePayload* Value::packedNumbers(const std::vector<Value>& elements)
{
    // Stops at the first element that does not fit and returns null with the input untouched, so
    // callers can still store it as a general list. An empty input gives an empty packed block,
    // not null.
    std::vector<Number> numbers(elements.size());
    for (std::size_t i = 0; i < elements.size(); ++i) {
        if (!numberFits(elements[i], numbers[i])) return nullptr;
    }
    return new NumbersPayload<Number>(std::move(numbers));
}

// Needs a payload to be present. For a packed kind the vector belongs to the block, so the
// reference must not be kept once this value changes or lets go of it.
const std::vector<Value>& Value::elementsOfPacked() const
{
    const ValuePayload* held = payload();
    switch (held->kind()) {
    case ValuePayload::Kind::Int64Numbers: return valuesOf(*static_cast<const Int64Numbers*>(held));
    case ValuePayload::Kind::Float64Numbers: return valuesOf(*static_cast<const Float64Numbers*>(held));
    case ValuePayload::Kind::Record: return valuesOf(*static_cast<const RecordPayload*>(held));
    default: return noElements();
    }
}

namespace {

// A sole holder's values move over; others keep theirs.
template <typename Block>
std::vector<Value> takeValues(Block& block)
{
    // Exchanging the cache for null moves ownership out of the block, which would otherwise delete
    // the vector when released. With other holders the cache stays, since they may be reading it,
    // and a separate vector is built.
    if (block.soleHolder()) {
        std::unique_ptr<std::vector<Value>> made(block.asValues.exchange(nullptr));
        if (made) return std::move(*made);
    }
    return asValueVector(block);
}

bool isPacked(const ValuePayload* held)
{
    switch (held->kind()) {
    case ValuePayload::Kind::Int64Numbers:
    case ValuePayload::Kind::Float64Numbers:
    case ValuePayload::Kind::Record: return true;
    default: return false;
    }
}

}  // namespace

// Call only when isPacked() holds for the payload: the default branch takes whatever is not a
// number block for a record.
void Value::unpackElements()
{
    ValuePayload* held = ownPayload();
    std::vector<Value> values;
    switch (held->kind()) {
    case ValuePayload::Kind::Int64Numbers: values = takeValues(*static_cast<Int64Numbers*>(held)); break;
    case ValuePayload::Kind::Float64Numbers: values = takeValues(*static_cast<Float64Numbers*>(held)); break;
    default: values = takeValues(*static_cast<RecordPayload*>(held)); break;
    }
    replacePayload(new ElementsPayload(std::move(values)));
}

// Returns the first of count default values for the caller to fill in place. The block is new and
// not yet shared, and the pointer is good until the payload is replaced. The type is left as it
// was.
Value* Value::makeRecord(std::size_t count)
{
    RecordPayload* block = RecordPayload::make(count);
    replacePayload(block);
    return block->fields();
}

// Ends with a general element list that this value alone holds, whatever was there before. Packed
// elements are converted, while a missing payload or one of another kind becomes an empty list. A
// number array changed this way stays unpacked until compactElements() or a setter packs it again.
std::vector<Value>& Value::mutableElements()
{
    ValuePayload* held = ownPayload();
    if (held && isPacked(held)) {
        unpackElements();
    } else if (!held || held->kind() != ValuePayload::Kind::Elements) {
        replacePayload(new ElementsPayload());
    } else if (!held->soleHolder()) {
        // One level only: the copied items still share their own payloads.
        replacePayload(new ElementsPayload(static_cast<ElementsPayload*>(held)->elements));
    }
    return static_cast<ElementsPayload*>(ownPayload())->elements;
}

// Reads type to decide on packing, so the type must be set before the elements. The vector is
// moved only if no packed block was made.
void Value::setElements(std::vector<Value> elements)
{
    ValuePayload* packed = nullptr;
    if (type == commonTypes().int64Array) packed = packedNumbers<std::int64_t>(elements);
    if (type == commonTypes().float64Array) packed = packedNumbers<double>(elements);
    replacePayload(packed ? packed : new ElementsPayload(std::move(elements)));
}

// Brings an array back to packed form after edits through mutableElements(). The items still live
// in the old payload, so it is replaced only once the packed copy is complete; if one element does
// not fit, nothing changes.
void Value::compactElements()
{
    const ValuePayload* held = payload();
    if (!held || held->kind() != ValuePayload::Kind::Elements) return;
    const std::vector<Value>& items = static_cast<const ElementsPayload*>(held)->elements;
    ValuePayload* packed = nullptr;
    if (type == commonTypes().int64Array) packed = packedNumbers<std::int64_t>(items);
    if (type == commonTypes().float64Array) packed = packedNumbers<double>(items);
    if (packed) replacePayload(packed);
}

// Takes one element straight from a float64 or record block, without building the cached vector
// for the whole block. The index is the caller's to check.
Value Value::elementValueOfOthers(std::size_t index) const
{
    const ValuePayload* held = payload();
    if (held && held->kind() == ValuePayload::Kind::Float64Numbers)
        return numberValue(static_cast<const Float64Numbers*>(held)->numbers[index]);
    if (held && held->kind() == ValuePayload::Kind::Record) return static_cast<const RecordPayload*>(held)->fields()[index];
    return elements()[index];
}

// The cast is unchecked, so callers must already know the payload holds this Number type. A shared
// block is copied before this value releases its hold on it.
template <typename Number>
NumbersPayload<Number>* Value::ownNumbersOf()
{
    auto* block = static_cast<NumbersPayload<Number>*>(ownPayload());
    if (!block->soleHolder()) replacePayload(block = new NumbersPayload<Number>(*block));
    return block;
}

// Tests the fit before touching the block, so a false result means that nothing was copied or
// changed and the caller may fall back to the general list.
template <typename Number>
bool Value::setNumberAt(std::size_t index, const Value& element)
{
    Number number{};
    if (!numberFits(element, number)) return false;
    NumbersPayload<Number>* block = ownNumbersOf<Number>();
    block->numbers[index] = number;
    // A cached vector is handed out without being compared to the numbers, so it has to receive
    // the same change. Relaxed order suffices because the block has no other holder by now.
    if (std::vector<Value>* values = block->asValues.load(std::memory_order_relaxed)) (*values)[index] = element;
    return true;
}

template <typename Number>
bool Value::appendNumber(const Value& element)
{
    Number number{};
    if (!numberFits(element, number)) return false;
    NumbersPayload<Number>* block = ownNumbersOf<Number>();
    block->numbers.push_back(number);
    if (std::vector<Value>* values = block->asValues.load(std::memory_order_relaxed)) values->push_back(element);
    return true;
}

// Both packed attempts take the element by reference, so after a refusal it is still whole and can
// be moved into the list. One element that does not fit therefore unpacks the entire array.
void Value::setElementValueOfOthers(std::size_t index, Value element)
{
    const ValuePayload* held = payload();
    if (held && held->kind() == ValuePayload::Kind::Int64Numbers && setNumberAt<std::int64_t>(index, element)) return;
    if (held && held->kind() == ValuePayload::Kind::Float64Numbers && setNumberAt<double>(index, element)) return;
    mutableElements()[index] = std::move(element);
}

// With no payload yet the element goes into a general list even for int64[], so an array grown
// from nothing is packed only when compactElements() is called.
void Value::appendElement(Value element)
{
    const ValuePayload* held = payload();
    if (held && held->kind() == ValuePayload::Kind::Int64Numbers && appendNumber<std::int64_t>(element)) return;
    if (held && held->kind() == ValuePayload::Kind::Float64Numbers && appendNumber<double>(element)) return;
    mutableElements().push_back(std::move(element));
}

// At least one element must be present, since pop_back on an empty vector is undefined.
void Value::removeLastElement()
{
    const ValuePayload* held = payload();
    if (!held || !holdsNumbers()) return mutableElements().pop_back();
    const auto dropLast = [](auto* block) {
        block->numbers.pop_back();
        if (std::vector<Value>* values = block->asValues.load(std::memory_order_relaxed)) values->pop_back();
    };
    if (held->kind() == ValuePayload::Kind::Int64Numbers) return dropLast(ownNumbersOf<std::int64_t>());
    if (held->kind() == ValuePayload::Kind::Float64Numbers) return dropLast(ownNumbersOf<double>());
}

// Packs when the type and the element allow it: three times 7 in an int64[] becomes one vector of
// 3 numbers, not 3 values. As in setElements(), the type must be set first.
void Value::fillElements(std::size_t count, const Value& element)
{
    std::int64_t integer = 0;
    double real = 0.0;
    if (type == commonTypes().int64Array && numberFits(element, integer))
        return replacePayload(new Int64Numbers(std::vector<std::int64_t>(count, integer)));
    if (type == commonTypes().float64Array && numberFits(element, real))
        return replacePayload(new Float64Numbers(std::vector<double>(count, real)));
    replacePayload(new ElementsPayload(std::vector<Value>(count, element)));
}

// Neither this nor the float64 setter looks at type; the caller must keep it in step with the
// numbers.
void Value::setInt64Elements(std::vector<std::int64_t> numbers)
{
    replacePayload(new Int64Numbers(std::move(numbers)));
}

void Value::setFloat64Elements(std::vector<double> numbers)
{
    replacePayload(new Float64Numbers(std::move(numbers)));
}

const numeric::Buffer* Value::buffer() const noexcept
{
    const ValuePayload* held = payload();
    return held && held->kind() == ValuePayload::Kind::Buffer ? static_cast<const numeric::Buffer*>(held) : nullptr;
}

// Requires a buffer payload, because neither its presence nor its kind is tested. Shared data is
// copied in full before the reference is given out, so writes do not reach other holders.
numeric::Buffer& Value::mutableBuffer()
{
    auto* held = static_cast<numeric::Buffer*>(ownPayload());
    if (!held->soleHolder()) replacePayload(held = new numeric::Buffer(*held));
    return *held;
}

void Value::setBuffer(PayloadPtr<numeric::Buffer> buffer) noexcept
{
    replacePayload(buffer.release());
}

// The hold is added before adopt(), which takes over an existing one. The result then keeps the
// buffer alive even if this value is changed or destroyed.
PayloadPtr<const numeric::Buffer> Value::sharedBuffer() const noexcept
{
    const numeric::Buffer* held = buffer();
    if (!held) return {};
    held->retain();
    return PayloadPtr<const numeric::Buffer>::adopt(held);
}

// The left side's type alone picks the comparison, so both sides should have the same type. false
// sorts before true, and types without a branch are compared by their text.
bool Value::operator<(const Value& other) const
{
    const CommonTypes& types = commonTypes();
    if (type == types.int64) return intValue() < other.intValue();
    if (type == types.float64) return floatValue() < other.floatValue();
    if (type == types.boolean) return !boolValue() && other.boolValue();
    return text() < other.text();
}

bool scalarEquals(const Value& a, const Value& b)
{
    const CommonTypes& types = commonTypes();
    if (a.type == types.int64) return a.intValue() == b.intValue();
    if (a.type == types.float64) return a.floatValue() == b.floatValue();
    if (a.type == types.boolean) return a.boolValue() == b.boolValue();
    return a.text() == b.text();
}

namespace {

// General notation, 16 significant digits, "." whatever the locale; the
// exponent carries its sign and at least two digits, as printf writes it.
std::string float64Text(double value)
{
    // Sixteen digits with sign, point and exponent stay far below 64 characters, so the error code
    // needs no test. to_chars writes no terminator, hence the end pointer. One third gives
    // 0.3333333333333333 and 1e20 gives 1e+20.
    char digits[64];
    const auto result = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::general, 16);
    return std::string(digits, result.ptr);
}

// A buffer of 2 rows and 3 columns reads "matrix64[2 x 3]". It must have at least two axes, or
// axisExtent throws.
std::string matrixText(const Value& value)
{
    const numeric::Buffer* buffer = value.buffer();
    if (!buffer) return "matrix64[empty]";
    return "matrix64[" + std::to_string(buffer->axisExtent(0)) + " x " + std::to_string(buffer->axisExtent(1)) + "]";
}

// True when only white space is left in the stream.
bool onlySpaceLeft(std::istream& stream)
{
    // Reading "42" already hits the end of the text. "42 " gets there once the space is skipped,
    // while "42x" stops at the x and is refused.
    if (stream.eof()) return true;
    stream >> std::ws;
    return stream.eof();
}

template <typename Number>
bool readNumber(std::istream& stream, Number& number)
{
    return static_cast<bool>(stream >> number) && onlySpaceLeft(stream);
}

// Words are matched exactly, so "True" is refused; flag is written only on success.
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
    if (value.type == types.int64) return std::to_string(value.intValue());
    if (value.type == types.string || value.type == types.file) return value.text();
    if (value.type == types.boolean) return value.boolValue() ? "true" : "false";
    if (value.type == types.float64) return float64Text(value.floatValue());
    if (value.type == types.matrix64) return matrixText(value);
    // An optional keeps its content as its single element, so the text is that of the inner value,
    // or a marker when there is none.
    if (!optionalInnerType(value.type).empty()) {
        return value.elementCount() == 0 ? "<absent>" : valueText(value.elements().front());
    }
    return float64Text(value.floatValue());
}

// out is assigned only on success; bad text or a type without a branch returns false and leaves it
// alone. A string takes the text whole, spaces and emptiness included, while the other types allow
// white space around one word or number.
bool parseInputValue(const std::string& text, const std::string& type, Value& out)
{
    Value parsed;
    parsed.type = type;
    if (type == "string") {
        parsed.setText(text);
        out = std::move(parsed);
        return true;
    }
    std::istringstream stream(text);
    // Keeps "." as the decimal point and rules out digit grouping, whatever the global locale is.
    stream.imbue(std::locale::classic());
    bool ok = false;
    if (type == "int64") {
        std::int64_t number = 0;
        ok = readNumber(stream, number);
        parsed.setIntValue(number);
    } else if (type == "float64") {
        double number = 0.0;
        ok = readNumber(stream, number) && std::isfinite(number);
        parsed.setFloatValue(number);
    } else if (type == "bool") {
        bool flag = false;
        ok = readBool(stream, flag);
        parsed.setBoolValue(flag);
    }
    if (ok) out = std::move(parsed);
    return ok;
}

}  // namespace vek
