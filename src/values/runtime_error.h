#pragma once

#include <stdexcept>
#include <string>

namespace vek {

// The failure of a run: an English message and where it happened (the
// executing node's id, or "input" / "keyboard").
struct RuntimeError : std::runtime_error {
    std::string location;

    RuntimeError(std::string where, const std::string& message)
        : std::runtime_error(message), location(std::move(where))
    {
    }
};

}  // namespace vek
