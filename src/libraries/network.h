#pragma once

#include <string>
#include <vector>

namespace vek::library {

bool isNetworkKind(const std::string& kind);
// Operand types of a net.* statement, in order; none for an unknown kind.
std::vector<std::string> networkParameterTypes(const std::string& kind);
// Type stored in "target"; empty for net.close, "int64" for an unknown kind.
std::string networkResultType(const std::string& kind);

}  // namespace vek::library
