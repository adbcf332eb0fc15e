#pragma once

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
    std::string type;
    std::int64_t intValue = 0;
    double floatValue = 0.0;
    bool boolValue = false;
    std::string text;
    std::shared_ptr<numeric::Buffer> buffer;

    Value() = default;
    Value(const Value&) = default;
    Value(Value&& other) noexcept;
    Value& operator=(const Value&) = default;
    Value& operator=(Value&& other) noexcept;
    ~Value() = default;

    const std::vector<Value>& elements() const;
    // The elements for writing; detaches them first when another value shares them.
    std::vector<Value>& mutableElements();
    std::size_t elementCount() const { return elements_ ? elements_->size() : 0; }
    // Replaces the elements without copying the vector.
    void setElements(std::vector<Value> elements);

    // Ordering of sorting and ordered comparisons; only this value's type is examined.
    bool operator<(const Value& other) const;

private:
    std::shared_ptr<std::vector<Value>> elements_;
};

Value makeInt64Value(std::int64_t value);
Value makeBoolValue(bool value);

// The printed form of a value (output, format conversions, watch rows).
std::string valueText(const Value& value);
// Converts a console answer into a value of the wanted type; false leaves out unchanged.
bool parseInputValue(const std::string& text, const std::string& type, Value& out);

}  // namespace vek
