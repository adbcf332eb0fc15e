// The native binding of a run, shared by the editor's run commands and the
// stand-alone run.
#include "console/native_run_binding.h"

#include "console/message_box.h"
#include "core/json_node.h"
#include "libraries/host_services.h"

#include <QString>

#include <set>
#include <string>

namespace vek {
namespace {

void collectNativeOperations(const J& node, std::set<std::string>& operations)
{
    if (node.member("kind").text == "ext.call")
        operations.insert(node.member("operation").text);
    for (const J& item : node.items)
        collectNativeOperations(item, operations);
    for (const auto& entry : node.members)
        collectNativeOperations(entry.second, operations);
}

}  // namespace

bool showNativeWarning(QWidget* parent, const QString& message)
{
    showEntryWarning(message, parent);
    return false;
}

// Until native libraries can be bound, no library offers any operation: a
// program that calls one is refused as the binding refuses an operation it
// cannot resolve, naming the first in id order.
bool bindNativeLibrariesForRun(QWidget* parent, const J& program, library::FileServices&)
{
    if (!program.containsKind("ext.call"))
        return true;
    std::set<std::string> operations;
    collectNativeOperations(program, operations);
    return showNativeWarning(parent, QStringLiteral("Unavailable, ambiguous or incompatible native operation: ")
                                         + QString::fromStdString(*operations.begin()));
}

}  // namespace vek
