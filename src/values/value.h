#pragma once

#include "values/type_name.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vek {

namespace numeric {
class Buffer;
}

// A runtime value, tagged by its type string. Elements are shared between
// copies and copied on the first write through mutableElements(), so a copy
// costs a reference count whatever the size of the array, list, tree or
// database; the numeric buffer of a matrix64 is shared the same way.
class Value {
public:
    TypeName type;
    std::int64_t intValue = 0;
    double floatValue = 0.0;
    bool boolValue = false;
    std::string text;
    std::shared_ptr<numeric::Buffer> buffer;

    // Inline, and an empty text is neither copied nor moved: scalars pass
    // through evaluation by the million.
    Value() = default;
    Value(const Value& other)
        : type(other.type),
          intValue(other.intValue),
          floatValue(other.floatValue),
          boolValue(other.boolValue),
          buffer(other.buffer),
          elements_(other.elements_)
    {
        if (!other.text.empty()) text = other.text;
    }
    Value(Value&& other) noexcept
        : type(other.type),
          intValue(other.intValue),
          floatValue(other.floatValue),
          boolValue(other.boolValue),
          buffer(std::move(other.buffer)),
          elements_(std::move(other.elements_))
    {
        other.type.clear();
        if (!other.text.empty()) takeText(other);
    }
    // Elements go last: other may live inside the elements being replaced.
    Value& operator=(const Value& other)
    {
        if (this == &other) return *this;
        type = other.type;
        intValue = other.intValue;
        floatValue = other.floatValue;
        boolValue = other.boolValue;
        if (other.text.empty()) {
            text.clear();
        } else {
            text = other.text;
        }
        buffer = other.buffer;
        elements_ = other.elements_;
        return *this;
    }
    Value& operator=(Value&& other) noexcept
    {
        if (this == &other) return *this;
        type = other.type;
        other.type.clear();
        intValue = other.intValue;
        floatValue = other.floatValue;
        boolValue = other.boolValue;
        if (other.text.empty()) {
            text.clear();
        } else {
            takeText(other);
        }
        buffer = std::move(other.buffer);
        elements_ = std::move(other.elements_);
        return *this;
    }
    ~Value() = default;

    const std::vector<Value>& elements() const;
    // The elements for writing; detaches them first when another value shares them.
    std::vector<Value>& mutableElements();
    std::size_t elementCount() const { return elements_ ? elements_->size() : 0; }
    // Replaces the elements without copying the vector.
    void setElements(std::vector<Value> elements);
    // Becomes a default value; a text long enough to own storage gives it back.
    void reset()
    {
        if (!text.empty()) text = std::string();
        setScalar(TypeName(), 0, 0.0, false);
    }
    // Becomes the scalar of these payloads, as assigning a fresh value built
    // from them would; the text keeps its storage.
    void setScalar(TypeName scalarType, std::int64_t intPayload, double floatPayload, bool boolPayload)
    {
        type = scalarType;
        intValue = intPayload;
        floatValue = floatPayload;
        boolValue = boolPayload;
        text.clear();
        buffer.reset();
        elements_.reset();
    }

    // Ordering of sorting and ordered comparisons; only this value's type is examined.
    bool operator<(const Value& other) const;

private:
    void takeText(Value& other) noexcept
    {
        text = std::move(other.text);
        other.text.clear();
    }

    std::shared_ptr<std::vector<Value>> elements_;
};

// Equality of two values of one scalar type, judged by the first one's type:
// int64 and bool by payload, float64 numerically, any other type by its text.
bool scalarEquals(const Value& a, const Value& b);

inline Value makeInt64Value(std::int64_t value)
{
    Value result;
    result.type = commonTypes().int64;
    result.intValue = value;
    return result;
}

inline Value makeBoolValue(bool value)
{
    Value result;
    result.type = commonTypes().boolean;
    result.boolValue = value;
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
