#pragma once

#include "libraries/host_services.h"
#include "libraries/library_callbacks.h"

#include <string>
#include <utility>
#include <vector>

namespace vek {
class CheckContext;
class J;
class Value;
}  // namespace vek

namespace vek::library {

// io.binary_read, io.read, io.write, io.listdir, io.image_read, io.image_write.
bool isIoOperation(const std::string& kind);
void checkFileIo(CheckContext& context, const J& node);
// Runs one file statement through the granted services. Every refusal comes
// before the target is written; a service's own failure propagates to the
// executor with the statement as the location of the run error.
void executeFileIo(const J& node, const FileServices& services, const RuntimeCallbacks& callbacks);
// The six (column, type) pairs of a directory listing database, in listing order.
const std::vector<std::pair<std::string, std::string>>& directoryListingSchema();
// A "string" value of one listing field; a text over 4096 bytes throws
// std::runtime_error "Directory field too long".
Value directoryFieldValue(const std::string& text);

}  // namespace vek::library
