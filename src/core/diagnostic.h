#pragma once

#include <string>

namespace vek {

// One finding of the validator. Codes beginning E_ are errors and block a
// run; codes beginning W_ are warnings.
struct Diagnostic {
    std::string nodeId;
    std::string code;
    std::string message;

    bool operator==(const Diagnostic& other) const
    {
        return nodeId == other.nodeId && code == other.code && message == other.message;
    }
};

}  // namespace vek
