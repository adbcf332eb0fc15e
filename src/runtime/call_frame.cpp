#include "runtime/runtime.h"

#include <type_traits>

namespace vek {

static_assert(std::is_nothrow_move_constructible<CallFrame::BlockScope>::value,
              "slots point into the scopes' bindings, which must survive the scopes' vector growing");

void CallFrame::pushScope()
{
    scopes.emplace_back();
    if (!slots.empty() && slotUndo.size() < scopes.size()) slotUndo.emplace_back();
}

// Restores the slots the scope's declarations shadowed before its bindings go.
void CallFrame::popScope()
{
    if (!slots.empty()) {
        std::vector<SlotUndo>& log = slotUndo[scopes.size() - 1];
        for (const SlotUndo& undo : log) slots[undo.index] = undo.previous;
        log.clear();
    }
    scopes.pop_back();
}

// A name already bound in the innermost scope keeps its binding object, so
// the slot that points to it stays valid.
void CallFrame::define(const std::string& name, ValueReference reference, std::uint32_t slotIndex)
{
    BlockScope& scope = scopes.back();
    if (slots.empty()) {
        scope.insert_or_assign(name, std::move(reference));
        return;
    }
    const auto found = scope.find(name);
    if (found != scope.end()) {
        found->second = std::move(reference);
        return;
    }
    ValueReference& binding = scope.emplace_hint(found, name, std::move(reference))->second;
    if (slotIndex != 0 && slotIndex < slots.size()) {
        slotUndo[scopes.size() - 1].push_back({slotIndex, slots[slotIndex]});
        slots[slotIndex] = &binding;
    }
}

}  // namespace vek
