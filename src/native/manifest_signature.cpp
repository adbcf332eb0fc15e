/*
 * Reads an operation's declared types from its manifest nodes, to write them out as signature text
 * or to test that they are all matrices.
 */
#include "native/manifest_signature.h"

#include "core/json_node.h"

namespace vek::native {

std::string manifestSignature(const J& params, const std::string& returns)
{
    std::string signature = "(";
    for (const J& param : params.items) {
        // The opening bracket alone has size 1, so the first parameter gets no comma before it.
        if (signature.size() > 1) signature += ", ";
        signature += param.member("type").text;
        signature += ' ';
        signature += param.member("name").text;
    }
    signature += ") -> ";
    signature += returns;
    return signature;
}

bool isMatrixOperation(const J& operation)
{
    static const std::string matrix = "float64[][]";
    if (operation.member("returns").text != matrix) return false;
    // Without parameters the loop finds nothing to refuse, so a matrix result is enough.
    for (const J& param : operation.member("params").items)
        if (param.member("type").text != matrix) return false;
    return true;
}

}  // namespace vek::native
