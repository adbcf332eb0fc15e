#pragma once

#include "values/value.h"

#include <cstdint>
#include <string>
#include <vector>

// Text, CSV and format functions. They throw std::runtime_error with their
// fixed messages; the evaluator turns those into run errors at its node.
namespace vek::library {

std::string formatValues(const std::vector<Value>& values);
std::vector<std::vector<std::string>> csvParse(const std::string& text);
std::int64_t textParseInt(const std::string& text);
std::vector<std::string> textSplit(const std::string& text, const std::string& separator, std::int64_t limit);
std::string transformText(const std::string& kind, const std::string& text);

}  // namespace vek::library
