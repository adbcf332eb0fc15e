#pragma once

#include "libraries/library_callbacks.h"
#include "libraries/node_operands.h"

#include <string>
#include <vector>

namespace vek {
class CheckContext;
class J;
}  // namespace vek

namespace vek::library {

struct ListOperationInfo {
    const char* name;
    bool push;
};

// The list family's own rows: "list.append" (push) and "list.pop".
const std::vector<ListOperationInfo>& listOperationTable();

void checkListOp(const std::string& name, bool push, CheckContext& context, const J& node);
void executeListOp(const std::string& name, bool push, const NodeOperands& operands, const RuntimeCallbacks& callbacks);

}  // namespace vek::library
