#pragma once

#include <string>
#include <vector>

namespace vek {

class CheckContext;
class J;

namespace library {
struct MutationOp;
}

// What the validator needs of the library families. The families sit above
// the core (their validation halves use CheckContext), so the library layer
// lends these functions to each CheckContext: vek::library::libraryRules()
// gives the table.
struct LibraryRules {
    const library::MutationOp* (*findStatement)(const std::string& kind) = nullptr;
    void (*checkStatement)(const library::MutationOp& row, CheckContext& context, const J& node) = nullptr;
    bool (*isIoOperation)(const std::string& kind) = nullptr;
    void (*checkFileIo)(CheckContext& context, const J& node) = nullptr;
    std::string (*inferTreeBuiltin)(CheckContext& context, const J& node) = nullptr;
    std::string (*inferDatabaseBuiltin)(CheckContext& context, const J& node) = nullptr;
    bool (*isNetworkKind)(const std::string& kind) = nullptr;
    std::vector<std::string> (*networkParameterTypes)(const std::string& kind) = nullptr;
    std::string (*networkResultType)(const std::string& kind) = nullptr;
    bool (*isKeyOperation)(const std::string& kind) = nullptr;
    bool (*isTerminalKind)(const std::string& kind) = nullptr;
    int (*terminalOperandCount)(const std::string& kind) = nullptr;
    std::string (*terminalOperandType)(const std::string& kind) = nullptr;
};

}  // namespace vek
