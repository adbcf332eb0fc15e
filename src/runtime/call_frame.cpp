#include "runtime/runtime.h"

#include <atomic>
#include <cstring>

namespace vek {

namespace {

// True when the pointer is the only holder of its value object.
bool holdsAlone(const std::shared_ptr<Value>& value)
{
    if (!value || value.use_count() != 1) return false;
    // A holder on another thread may just have let go: see its reads done before writing.
    std::atomic_thread_fence(std::memory_order_acquire);
    return true;
}

// Names mostly differ in their first byte, which is tested before any call.
bool sameName(const std::string& a, const std::string& b)
{
    const std::size_t size = a.size();
    if (size != b.size()) return false;
    if (size == 0) return true;
    return a[0] == b[0] && (size == 1 || std::memcmp(a.data() + 1, b.data() + 1, size - 1) == 0);
}

}  // namespace

void Binding::clear()
{
    ValueReference& reference = second;
    if (holdsAlone(reference.value)) {
        reference.value->reset();
    } else {
        reference.value.reset();
    }
    if (reference.path.size() != 0) reference.path = IndexPath();
}

void CallFrame::pushScope()
{
    scopes.push();
    if (!slots.empty()) undoStarts.push_back(static_cast<std::uint32_t>(slotUndo.size()));
}

// Restores the slots the scope's declarations shadowed before its bindings go.
void CallFrame::popScope()
{
    if (!slots.empty()) {
        const std::size_t start = undoStarts.back();
        for (std::size_t i = start; i < slotUndo.size(); ++i) slots[slotUndo[i].index] = slotUndo[i].previous;
        slotUndo.resize(start);
        undoStarts.pop_back();
    }
    scopes.pop_back();
}

void CallFrame::clear()
{
    while (!scopes.empty()) popScope();
    unslottedBindings = false;
}

// A name already bound in the innermost scope keeps its binding, whose
// content is replaced; its slot designates it already.
void CallFrame::define(const std::string& name, ValueReference reference, std::uint32_t slotIndex)
{
    if (ValueReference* existing = innermostBinding(name, slotIndex)) {
        *existing = std::move(reference);
        return;
    }
    addBinding(name, std::move(reference), slotIndex);
}

// The slot finds a name the innermost scope holds without a search; when
// every binding has a slot, it also tells that the name is not there.
ValueReference* CallFrame::innermostBinding(const std::string& name, std::uint32_t slotIndex)
{
    BlockScope& scope = scopes.back();
    if (!slots.empty() && slotIndex != 0 && slotIndex < slots.size()) {
        const SlotRef slot = slots[slotIndex];
        if (slot.scope == scopes.size() - 1 && sameName(scope[slot.binding].first, name))
            return &scope[slot.binding].second;
        if (!unslottedBindings) return nullptr;
    }
    for (auto& [bound, reference] : scope) {
        if (sameName(bound, name)) return &reference;
    }
    return nullptr;
}

void CallFrame::addBinding(const std::string& name, ValueReference reference, std::uint32_t slotIndex)
{
    appendBinding(name, slotIndex) = std::move(reference);
}

void CallFrame::defineValue(const std::string& name, Value&& value, bool writable, bool isProtected,
                            std::uint32_t slotIndex)
{
    newValue(name, writable, isProtected, slotIndex) = std::move(value);
}

Value& CallFrame::newValue(const std::string& name, bool writable, bool isProtected, std::uint32_t slotIndex)
{
    ValueReference* existing = innermostBinding(name, slotIndex);
    ValueReference& reference = existing ? *existing : appendBinding(name, slotIndex);
    if (reference.path.size() != 0) reference.path = IndexPath();
    if (!holdsAlone(reference.value)) reference.value = makeSharedValue(Value());
    reference.writable = writable;
    reference.isProtected = isProtected;
    return *reference.value;
}

ValueReference& CallFrame::appendBinding(const std::string& name, std::uint32_t slotIndex)
{
    BlockScope& scope = scopes.back();
    Binding& binding = scope.push();
    // A kept binding often had this very name: a frame's bindings repeat call after call.
    if (!sameName(binding.first, name)) binding.first = name;
    if (!slots.empty() && slotIndex != 0 && slotIndex < slots.size()) {
        slotUndo.push_back({slotIndex, slots[slotIndex]});
        slots[slotIndex] = {static_cast<std::uint32_t>(scopes.size() - 1), static_cast<std::uint32_t>(scope.size() - 1)};
    } else {
        unslottedBindings = true;
    }
    return binding.second;
}

const ValueReference* CallFrame::find(const std::string& name) const
{
    for (auto scope = scopes.rbegin(); scope != scopes.rend(); ++scope) {
        for (const auto& [bound, reference] : *scope) {
            if (sameName(bound, name)) return &reference;
        }
    }
    return nullptr;
}

}  // namespace vek
