#include "libraries/list_operations.h"

namespace vek::library {

const std::vector<ListOperationInfo>& listOperationTable()
{
    static const std::vector<ListOperationInfo> table{{"list.append", true}, {"list.pop", false}};
    return table;
}

// The list statements' operand checks are not in place yet: the statement
// node itself has been checked by the validator, its operands pass unchecked.
void checkListOp(const std::string&, bool, CheckContext&, const J&) {}

// The list statements' run-time half is not in place yet: it stops the run.
void executeListOp(const std::string& name, bool, const J&, const RuntimeCallbacks& callbacks)
{
    callbacks.raise("Unsupported statement: " + name);
}

}  // namespace vek::library
