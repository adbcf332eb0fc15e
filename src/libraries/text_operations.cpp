#include "libraries/text_operations.h"

#include <stdexcept>

namespace vek::library {

// The text, CSV and format functions are not in place yet: each one fails.
std::string formatValues(const std::vector<Value>&)
{
    throw std::runtime_error("Unsupported expression: format");
}

std::vector<std::vector<std::string>> csvParse(const std::string&)
{
    throw std::runtime_error("Unsupported expression: csv_parse");
}

std::int64_t textParseInt(const std::string&)
{
    throw std::runtime_error("Unsupported expression: text_parse_int");
}

std::vector<std::string> textSplit(const std::string&, const std::string&, std::int64_t)
{
    throw std::runtime_error("Unsupported expression: text_split");
}

std::string transformText(const std::string& kind, const std::string&)
{
    throw std::runtime_error("Unsupported expression: " + kind);
}

}  // namespace vek::library
