#pragma once

#include "libraries/host_services.h"
#include "libraries/library_callbacks.h"

#include <string>
#include <utility>
#include <vector>

namespace vek {
class CheckContext;
class J;
}  // namespace vek

namespace vek::library {

// io.binary_read, io.read, io.write, io.listdir, io.image_read, io.image_write.
bool isIoOperation(const std::string& kind);
void checkFileIo(CheckContext& context, const J& node);
void executeFileIo(const J& node, const FileServices& services, const RuntimeCallbacks& callbacks);
// The six (column, type) pairs of a directory listing database.
const std::vector<std::pair<std::string, std::string>>& directoryListingSchema();

}  // namespace vek::library
