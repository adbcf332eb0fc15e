#include "libraries/file_operations.h"

#include "core/json_node.h"

namespace vek::library {

bool isIoOperation(const std::string& kind)
{
    return kind == "io.binary_read" || kind == "io.read" || kind == "io.write" || kind == "io.listdir" ||
           kind == "io.image_read" || kind == "io.image_write";
}

// The file statements' operand checks are not in place yet.
void checkFileIo(CheckContext&, const J&) {}

// The file statements' run-time half is not in place yet: it stops the run.
void executeFileIo(const J& node, const FileServices&, const RuntimeCallbacks& callbacks)
{
    callbacks.raise("Unsupported statement: " + node.member("kind").text);
}

const std::vector<std::pair<std::string, std::string>>& directoryListingSchema()
{
    static const std::vector<std::pair<std::string, std::string>> schema{
        {"path", "string"}, {"name", "string"},  {"extension", "string"},
        {"kind", "string"}, {"bytes", "int64"}, {"modified", "string"},
    };
    return schema;
}

}  // namespace vek::library
