#pragma once

#include "values/type_name.h"
#include "values/value_payload.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace vek {

namespace numeric {
class Buffer;
}

template <typename Number>
struct NumbersPayload;

// A read-only view of contiguous numbers, or of values (heldValues).
template <typename Number>
struct NumberSpan {
    const Number* data = nullptr;
    std::size_t size = 0;

    const Number* begin() const noexcept { return data; }
    const Number* end() const noexcept { return data + size; }
    bool empty() const noexcept { return size == 0; }
    const Number& operator[](std::size_t index) const noexcept { return data[index]; }
};

// The block of a text payload.
struct TextPayload final : ValuePayload {
    explicit TextPayload(std::string content) : ValuePayload(Kind::Text), text(std::move(content)) {}
    std::string text;
};

// A runtime value, tagged by its type string: 24 bytes, the type handle, one
// scalar payload (int64, float64 or bool) and one handle to a heap payload
// (a text, the elements of an array, list, tree or database, or the numeric
// buffer of a matrix64). A copy shares the heap payload and costs a reference
// count whatever its size; a write detaches it first when others hold it.
// A payload the value does not hold reads as that of a fresh value: 0, 0.0,
// false, "", no elements, no buffer.
class Value {
public:
    TypeName type;

    // Inline: scalars pass through evaluation by the million.
    Value() noexcept = default;
    Value(const Value& other) noexcept : type(other.type), scalar_(other.scalar_), heap_(other.heap_)
    {
        if (const ValuePayload* payload = other.payload()) payload->retain();
    }
    // The source keeps its scalar and loses its type and heap payload.
    Value(Value&& other) noexcept : type(other.type), scalar_(other.scalar_), heap_(other.heap_)
    {
        other.type.clear();
        other.heap_ &= kScalarKindMask;
    }
    // The old heap payload goes last: other may live inside it.
    Value& operator=(const Value& other) noexcept
    {
        if (const ValuePayload* payload = other.payload()) payload->retain();
        const ValuePayload* old = payload();
        type = other.type;
        scalar_ = other.scalar_;
        heap_ = other.heap_;
        if (old) releasePayload(old);
        return *this;
    }
    Value& operator=(Value&& other) noexcept
    {
        if (this == &other) return *this;
        const ValuePayload* old = payload();
        type = other.type;
        scalar_ = other.scalar_;
        heap_ = other.heap_;
        other.type.clear();
        other.heap_ &= kScalarKindMask;
        if (old) releasePayload(old);
        return *this;
    }
    ~Value()
    {
        if (const ValuePayload* old = payload()) releasePayload(old);
    }

    std::int64_t intValue() const noexcept { return scalarAs<std::int64_t>(ScalarKind::Int); }
    double floatValue() const noexcept { return scalarAs<double>(ScalarKind::Float); }
    bool boolValue() const noexcept { return scalarKind() == ScalarKind::Bool && scalar_ != 0; }
    // Each sets the one scalar payload the value then holds; the type and the
    // heap payload stay.
    void setIntValue(std::int64_t number) noexcept { setScalarPayload(ScalarKind::Int, number); }
    void setFloatValue(double number) noexcept { setScalarPayload(ScalarKind::Float, number); }
    void setBoolValue(bool flag) noexcept { setScalarPayload(ScalarKind::Bool, std::uint64_t{flag}); }

    const std::string& text() const noexcept
    {
        const ValuePayload* held = payload();
        return held && held->kind() == ValuePayload::Kind::Text ? static_cast<const TextPayload*>(held)->text
                                                                : noText();
    }
    // Replaces the heap payload by this text (none for an empty text).
    void setText(std::string text);
    // The text for writing; detaches it first when another value shares it.
    std::string& mutableText();

    // The elements as values. An int64[] or float64[] value keeps its
    // elements as numbers (see below); for one, this vector is made on first
    // request and kept with the numbers, so that walking such an array by
    // its element API instead costs no memory.
    inline const std::vector<Value>& elements() const;
    // The elements for writing; detaches them first when another value shares
    // them. Numbers become values: the array is no longer held as numbers.
    std::vector<Value>& mutableElements();
    // Replaces the heap payload by these elements without copying the vector;
    // an int64[] or float64[] value whose elements all fit keeps them as numbers.
    void setElements(std::vector<Value> elements);
    // Replaces the heap payload by a record: count fresh elements held in the
    // payload block itself, one allocation for a database row. Returns them
    // for the caller to fill before the value is copied or read. A record reads
    // like any elements; writing one makes it an ordinary elements payload.
    Value* makeRecord(std::size_t count);
    bool holdsRecord() const noexcept
    {
        const ValuePayload* held = payload();
        return held && held->kind() == ValuePayload::Kind::Record;
    }
    // The elements held as values, read in place without making any: those of
    // an elements payload or a record, none for numbers or other payloads.
    inline NumberSpan<Value> heldValues() const noexcept;

    // The element API, whichever way the elements are held. An index must be
    // below elementCount().
    inline std::size_t elementCount() const noexcept;
    // True when the elements are held as contiguous int64 or float64 numbers.
    bool holdsNumbers() const noexcept
    {
        const ValuePayload* held = payload();
        return held && (held->kind() == ValuePayload::Kind::Int64Numbers ||
                        held->kind() == ValuePayload::Kind::Float64Numbers);
    }
    // A copy of element index: a scalar for numbers.
    inline Value elementValue(std::size_t index) const;
    // Makes element index this value, detaching shared elements first; a
    // value that is not a number of the array's kind turns the numbers into values.
    inline void setElementValue(std::size_t index, Value element);
    void appendElement(Value element);
    void removeLastElement();
    // The numbers of an int64[] or float64[] array held as numbers, else empty.
    inline NumberSpan<std::int64_t> int64Elements() const noexcept;
    inline NumberSpan<double> float64Elements() const noexcept;
    // Replaces the heap payload by these numbers; the type must be int64[] / float64[].
    void setInt64Elements(std::vector<std::int64_t> numbers);
    void setFloat64Elements(std::vector<double> numbers);
    // Holds the elements as numbers again when the type and every element allow it.
    void compactElements();
    // Replaces the elements by count copies of element, as numbers when the type and element allow.
    void fillElements(std::size_t count, const Value& element);

    // The numeric buffer of a matrix64, or null.
    const numeric::Buffer* buffer() const noexcept;
    // The buffer for writing, detached first when shared; the value holds one.
    numeric::Buffer& mutableBuffer();
    void setBuffer(PayloadPtr<numeric::Buffer> buffer) noexcept;
    // A holder's handle to the buffer, or null.
    PayloadPtr<const numeric::Buffer> sharedBuffer() const noexcept;

    // Becomes a default value; the heap payload is let go.
    void reset() noexcept
    {
        const ValuePayload* old = payload();
        type.clear();
        scalar_ = 0;
        heap_ = 0;
        if (old) releasePayload(old);
    }
    // Each becomes the scalar, as assigning a fresh value made from it would.
    void assignInt64(std::int64_t number) noexcept { assignScalar(commonTypes().int64, ScalarKind::Int, number); }
    void assignFloat64(double number) noexcept { assignScalar(commonTypes().float64, ScalarKind::Float, number); }
    void assignBool(bool flag) noexcept
    {
        assignScalar(commonTypes().boolean, ScalarKind::Bool, std::uint64_t{flag});
    }

    // Ordering of sorting and ordered comparisons; only this value's type is examined.
    bool operator<(const Value& other) const;

private:
    // Which scalar payload is held, in the low bits of the heap handle (a
    // payload block is aligned to more than that).
    enum class ScalarKind : std::uintptr_t { None = 0, Int = 1, Float = 2, Bool = 3 };
    static constexpr std::uintptr_t kScalarKindMask = 3;
    static_assert(alignof(ValuePayload) > kScalarKindMask, "the scalar kind fits below a block's address");

    static const std::string& noText() noexcept;
    // What elementValue and setElementValue leave to out-of-line code: every
    // read but of int64 numbers, every write but to a sole holder's unviewed int64 numbers.
    Value elementValueOfOthers(std::size_t index) const;
    void setElementValueOfOthers(std::size_t index, Value element);
    static const std::vector<Value>& noElements() noexcept;
    // elements() of a payload that is no Elements block.
    const std::vector<Value>& elementsOfPacked() const;
    inline std::size_t packedCount() const noexcept;
    // Turns held numbers or a record into an Elements block, detached.
    void unpackElements();
    // An element stored as a number reads back as exactly this value: the
    // scalar type, its number (or none yet) and no heap payload.
    static bool numberFits(const Value& element, std::int64_t& number) noexcept
    {
        number = element.intValue();
        return element.type == commonTypes().int64 && (element.heap_ & ~static_cast<std::uintptr_t>(ScalarKind::Int)) == 0;
    }
    static bool numberFits(const Value& element, double& number) noexcept
    {
        number = element.floatValue();
        return element.type == commonTypes().float64 && (element.heap_ & ~static_cast<std::uintptr_t>(ScalarKind::Float)) == 0;
    }
    template <typename Number>
    static ValuePayload* packedNumbers(const std::vector<Value>& elements);
    // The held numbers for writing, detached first when shared.
    template <typename Number>
    NumbersPayload<Number>* ownNumbersOf();
    // False, writing nothing, when element is no number of this kind.
    template <typename Number>
    bool setNumberAt(std::size_t index, const Value& element);
    template <typename Number>
    bool appendNumber(const Value& element);

    ScalarKind scalarKind() const noexcept { return static_cast<ScalarKind>(heap_ & kScalarKindMask); }
    const ValuePayload* payload() const noexcept
    {
        return reinterpret_cast<const ValuePayload*>(heap_ & ~kScalarKindMask);
    }
    ValuePayload* ownPayload() noexcept { return reinterpret_cast<ValuePayload*>(heap_ & ~kScalarKindMask); }
    // Takes over one holder's count of payload (may be null), letting go of the old one.
    void replacePayload(ValuePayload* payload) noexcept
    {
        const ValuePayload* old = this->payload();
        heap_ = reinterpret_cast<std::uintptr_t>(payload) | (heap_ & kScalarKindMask);
        if (old) releasePayload(old);
    }
    template <typename Number>
    Number scalarAs(ScalarKind kind) const noexcept
    {
        Number number{};
        if (scalarKind() == kind) std::memcpy(&number, &scalar_, sizeof number);
        return number;
    }
    template <typename Number>
    void setScalarPayload(ScalarKind kind, Number number) noexcept
    {
        static_assert(sizeof(Number) == sizeof scalar_, "a scalar fills the payload");
        std::memcpy(&scalar_, &number, sizeof number);
        heap_ = (heap_ & ~kScalarKindMask) | static_cast<std::uintptr_t>(kind);
    }
    // Every field written once, the old heap payload let go last.
    template <typename Number>
    void assignScalar(TypeName scalarType, ScalarKind kind, Number number) noexcept
    {
        static_assert(sizeof(Number) == sizeof scalar_, "a scalar fills the payload");
        const ValuePayload* old = payload();
        type = scalarType;
        std::memcpy(&scalar_, &number, sizeof number);
        heap_ = static_cast<std::uintptr_t>(kind);
        if (old) releasePayload(old);
    }

    std::uint64_t scalar_ = 0;
    // A ValuePayload address or'ed with the ScalarKind.
    std::uintptr_t heap_ = 0;
};

// The block of an elements payload.
struct ElementsPayload final : ValuePayload {
    ElementsPayload() : ValuePayload(Kind::Elements) {}
    explicit ElementsPayload(std::vector<Value> items) : ValuePayload(Kind::Elements), elements(std::move(items)) {}
    std::vector<Value> elements;
};

// The block of an int64[] or float64[] array held as numbers. Its elements as
// values, once asked for, are kept beside the numbers and written with them.
template <typename Number>
struct NumbersPayload final : ValuePayload {
    static constexpr Kind kKind = std::is_same_v<Number, double> ? Kind::Float64Numbers : Kind::Int64Numbers;
    NumbersPayload() : ValuePayload(kKind) {}
    explicit NumbersPayload(std::vector<Number> items) : ValuePayload(kKind), numbers(std::move(items)) {}
    NumbersPayload(const NumbersPayload& other) : ValuePayload(kKind), numbers(other.numbers) {}
    NumbersPayload& operator=(const NumbersPayload&) = delete;
    ~NumbersPayload() { delete asValues.load(std::memory_order_relaxed); }

    std::vector<Number> numbers;
    // Made at most once while shared; written only by a sole holder.
    mutable std::atomic<std::vector<Value>*> asValues{nullptr};
};

// The block of a record: its count of values follows it in the same
// allocation. Its elements as a vector, once asked for, are kept beside them,
// as for numbers; a record is never written in place.
struct RecordPayload final : ValuePayload {
    // A block of count default values.
    static RecordPayload* make(std::size_t count);
    static void destroy(const RecordPayload* block) noexcept;
    RecordPayload(const RecordPayload&) = delete;
    RecordPayload& operator=(const RecordPayload&) = delete;

    Value* fields() noexcept { return reinterpret_cast<Value*>(this + 1); }
    const Value* fields() const noexcept { return reinterpret_cast<const Value*>(this + 1); }

    // A database row has at most a few thousand fields. First, so that it
    // may share the base's padding.
    std::uint32_t count;
    // Made at most once while shared.
    mutable std::atomic<std::vector<Value>*> asValues{nullptr};

private:
    explicit RecordPayload(std::uint32_t fieldCount) noexcept : ValuePayload(Kind::Record), count(fieldCount) {}
    ~RecordPayload() = default;
};
static_assert(sizeof(RecordPayload) % alignof(Value) == 0, "the fields follow the block aligned");

inline const std::vector<Value>& Value::elements() const
{
    const ValuePayload* held = payload();
    if (!held) return noElements();
    return held->kind() == ValuePayload::Kind::Elements ? static_cast<const ElementsPayload*>(held)->elements
                                                        : elementsOfPacked();
}

inline NumberSpan<Value> Value::heldValues() const noexcept
{
    const ValuePayload* held = payload();
    if (!held) return {};
    if (held->kind() == ValuePayload::Kind::Elements) {
        const auto& elements = static_cast<const ElementsPayload*>(held)->elements;
        return {elements.data(), elements.size()};
    }
    if (held->kind() == ValuePayload::Kind::Record) {
        const auto* record = static_cast<const RecordPayload*>(held);
        return {record->fields(), record->count};
    }
    return {};
}

inline NumberSpan<std::int64_t> Value::int64Elements() const noexcept
{
    const ValuePayload* held = payload();
    if (!held || held->kind() != ValuePayload::Kind::Int64Numbers) return {};
    const auto& numbers = static_cast<const NumbersPayload<std::int64_t>*>(held)->numbers;
    return {numbers.data(), numbers.size()};
}

inline NumberSpan<double> Value::float64Elements() const noexcept
{
    const ValuePayload* held = payload();
    if (!held || held->kind() != ValuePayload::Kind::Float64Numbers) return {};
    const auto& numbers = static_cast<const NumbersPayload<double>*>(held)->numbers;
    return {numbers.data(), numbers.size()};
}

// Inline for int64 numbers, which loops over arrays read and write by the million.
inline Value Value::elementValue(std::size_t index) const
{
    const ValuePayload* held = payload();
    if (held && held->kind() == ValuePayload::Kind::Int64Numbers) {
        Value number;
        number.assignInt64(static_cast<const NumbersPayload<std::int64_t>*>(held)->numbers[index]);
        return number;
    }
    return elementValueOfOthers(index);
}

inline void Value::setElementValue(std::size_t index, Value element)
{
    ValuePayload* held = ownPayload();
    std::int64_t number = 0;
    if (held && held->kind() == ValuePayload::Kind::Int64Numbers && held->soleHolder() && numberFits(element, number)) {
        auto* block = static_cast<NumbersPayload<std::int64_t>*>(held);
        if (!block->asValues.load(std::memory_order_relaxed)) {
            block->numbers[index] = number;
            return;
        }
    }
    setElementValueOfOthers(index, std::move(element));
}

inline std::size_t Value::packedCount() const noexcept
{
    const ValuePayload* held = payload();
    switch (held->kind()) {
    case ValuePayload::Kind::Int64Numbers: return static_cast<const NumbersPayload<std::int64_t>*>(held)->numbers.size();
    case ValuePayload::Kind::Float64Numbers: return static_cast<const NumbersPayload<double>*>(held)->numbers.size();
    case ValuePayload::Kind::Record: return static_cast<const RecordPayload*>(held)->count;
    default: return 0;
    }
}

inline std::size_t Value::elementCount() const noexcept
{
    const ValuePayload* held = payload();
    if (!held) return 0;
    return held->kind() == ValuePayload::Kind::Elements ? static_cast<const ElementsPayload*>(held)->elements.size()
                                                        : packedCount();
}

// Equality of two values of one scalar type, judged by the first one's type:
// int64 and bool by payload, float64 numerically, any other type by its text.
bool scalarEquals(const Value& a, const Value& b);

inline Value makeInt64Value(std::int64_t value)
{
    Value result;
    result.assignInt64(value);
    return result;
}

inline Value makeBoolValue(bool value)
{
    Value result;
    result.assignBool(value);
    return result;
}

// The printed form of a value (output, format conversions, watch rows).
std::string valueText(const Value& value);
// Converts a console answer into a value of the wanted type; false leaves out unchanged.
bool parseInputValue(const std::string& text, const std::string& type, Value& out);

}  // namespace vek
