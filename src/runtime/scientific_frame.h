#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vek {

class Value;

// The data of one scientific display, immutable once built.
struct ScientificFrame {
    std::string id;
    std::string view;
    std::string type;
    std::uint64_t rows = 0;
    std::uint64_t cols = 0;
    std::vector<double> values;
};

// Throws std::runtime_error with the frame messages.
ScientificFrame makeScientificFrame(const Value& value, const std::string& nodeId, const std::string& view);

}  // namespace vek
