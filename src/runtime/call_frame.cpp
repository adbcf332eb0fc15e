#include "runtime/runtime.h"

namespace vek {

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

// The slot finds a name the innermost scope holds without a search.
ValueReference* CallFrame::innermostBinding(const std::string& name, std::uint32_t slotIndex)
{
    BlockScope& scope = scopes.back();
    if (!slots.empty() && slotIndex != 0 && slotIndex < slots.size()) {
        const SlotRef slot = slots[slotIndex];
        if (slot.scope == scopes.size() - 1 && scope[slot.binding].first == name) return &scope[slot.binding].second;
    }
    for (auto& [bound, reference] : scope) {
        if (bound == name) return &reference;
    }
    return nullptr;
}

void CallFrame::addBinding(const std::string& name, ValueReference reference, std::uint32_t slotIndex)
{
    BlockScope& scope = scopes.back();
    scope.emplace_back(name, std::move(reference));
    if (slots.empty() || slotIndex == 0 || slotIndex >= slots.size()) return;
    slotUndo.push_back({slotIndex, slots[slotIndex]});
    slots[slotIndex] = {static_cast<std::uint32_t>(scopes.size() - 1), static_cast<std::uint32_t>(scope.size() - 1)};
}

const ValueReference* CallFrame::find(const std::string& name) const
{
    for (auto scope = scopes.rbegin(); scope != scopes.rend(); ++scope) {
        for (const auto& [bound, reference] : *scope) {
            if (bound == name) return &reference;
        }
    }
    return nullptr;
}

}  // namespace vek
