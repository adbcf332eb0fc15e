#pragma once

#include <string>
#include <vector>

namespace vek {

class CheckContext;
class J;

namespace library {
struct MutationOp;
}

// What the kind table and the validator need of the library families. The
// families sit above the core (their validation halves use CheckContext), so
// the library layer lends these functions once at start-up through
// vek::library::installLibraryRules().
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

// Installs the rules; later calls replace nothing once the first is in place.
void setLibraryRules(const LibraryRules& rules);
// The installed rules; aborts with a message when none were installed, since
// every program must install them before it prepares or validates a tree.
const LibraryRules& libraryRules();

}  // namespace vek
