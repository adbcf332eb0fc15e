#pragma once

#include "core/type_strings.h"

#include <string>

// Spellings that the expression parser and printer must agree on.
namespace vek {

// Library functions written name(arguments...) and stored as a node of kind
// name with an "args" array.
inline bool isCallFunctionName(const std::string& name)
{
    return name == "format" || isDatabaseFunction(name) || isTextFunctionName(name)
        || isMathFunctionName(name) || isBitFunction(name);
}

// The cast written array64(m) converts to this type.
inline constexpr const char* kArrayCastName = "array64";
inline constexpr const char* kArrayCastType = "float64[][]";

}  // namespace vek
