#include "libraries/file_operations.h"

namespace vek::library {

bool isIoOperation(const std::string& kind)
{
    return kind == "io.binary_read" || kind == "io.read" || kind == "io.write" || kind == "io.listdir" ||
           kind == "io.image_read" || kind == "io.image_write";
}

// The file statements' operand checks are not in place yet.
void checkFileIo(CheckContext&, const J&) {}

const std::vector<std::pair<std::string, std::string>>& directoryListingSchema()
{
    static const std::vector<std::pair<std::string, std::string>> schema{
        {"path", "string"}, {"name", "string"},  {"extension", "string"},
        {"kind", "string"}, {"bytes", "int64"}, {"modified", "string"},
    };
    return schema;
}

}  // namespace vek::library
