#pragma once

#include <string>

namespace vek::library {

bool isTerminalKind(const std::string& kind);
int terminalOperandCount(const std::string& kind);
std::string terminalOperandType(const std::string& kind);
bool isKeyOperation(const std::string& kind);

}  // namespace vek::library
