#include "libraries/network.h"

#include <array>

namespace vek::library {
namespace {

struct NetworkKind {
    const char* kind;
    std::vector<std::string> parameters;
    const char* result;
};

const std::array<NetworkKind, 6>& networkKinds()
{
    static const std::array<NetworkKind, 6> kinds{{
        {"net.connect", {"string", "int64", "int64"}, "bool"},
        {"net.close", {}, ""},
        {"net.send", {"int64[]", "int64"}, "int64"},
        {"net.receive", {"int64", "int64"}, "int64[]"},
        {"net.available", {}, "int64"},
        {"net.connected", {}, "bool"},
    }};
    return kinds;
}

const NetworkKind* findNetworkKind(const std::string& kind)
{
    for (const NetworkKind& row : networkKinds()) {
        if (kind == row.kind)
            return &row;
    }
    return nullptr;
}

}  // namespace

bool isNetworkKind(const std::string& kind)
{
    return findNetworkKind(kind) != nullptr;
}

std::vector<std::string> networkParameterTypes(const std::string& kind)
{
    const NetworkKind* row = findNetworkKind(kind);
    return row ? row->parameters : std::vector<std::string>{};
}

std::string networkResultType(const std::string& kind)
{
    const NetworkKind* row = findNetworkKind(kind);
    return row ? row->result : "int64";
}

}  // namespace vek::library
