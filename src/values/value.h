#pragma once

#include "values/type_name.h"
#include "values/value_payload.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace vek {

namespace numeric {
class Buffer;
}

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

    inline const std::vector<Value>& elements() const noexcept;
    // The elements for writing; detaches them first when another value shares them.
    std::vector<Value>& mutableElements();
    std::size_t elementCount() const noexcept { return elements().size(); }
    // Replaces the heap payload by these elements without copying the vector.
    void setElements(std::vector<Value> elements);

    // The numeric buffer of a matrix64, or null.
    const numeric::Buffer* buffer() const noexcept;
    // The buffer for writing, detached first when shared; the value holds one.
    numeric::Buffer& mutableBuffer();
    void setBuffer(PayloadPtr<numeric::Buffer> buffer) noexcept;
    // A holder's handle to the buffer, or null.
    PayloadPtr<const numeric::Buffer> sharedBuffer() const noexcept;

    // Becomes a default value; the heap payload is let go.
    void reset() noexcept { *this = Value(); }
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
    static const std::vector<Value>& noElements() noexcept;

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
    template <typename Number>
    void assignScalar(TypeName scalarType, ScalarKind kind, Number number) noexcept
    {
        replacePayload(nullptr);
        type = scalarType;
        setScalarPayload(kind, number);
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

inline const std::vector<Value>& Value::elements() const noexcept
{
    const ValuePayload* held = payload();
    return held && held->kind() == ValuePayload::Kind::Elements ? static_cast<const ElementsPayload*>(held)->elements
                                                                : noElements();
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

// A new root value for a variable binding. The blocks come from a pool of the
// calling thread, so that declarations and calls rarely reach the heap.
std::shared_ptr<Value> makeSharedValue(Value&& value);

// The printed form of a value (output, format conversions, watch rows).
std::string valueText(const Value& value);
// Converts a console answer into a value of the wanted type; false leaves out unchanged.
bool parseInputValue(const std::string& text, const std::string& type, Value& out);

}  // namespace vek
