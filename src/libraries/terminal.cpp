#include "libraries/terminal.h"

#include <array>

namespace vek::library {
namespace {

struct TerminalKind {
    const char* kind;
    int operandCount;
    const char* operandType;
};

const TerminalKind* findTerminalKind(const std::string& kind)
{
    static const std::array<TerminalKind, 9> kinds{{
        {"term.size", 2, "int64"},
        {"term.clear", 0, "int64"},
        {"term.cursor", 2, "int64"},
        {"term.colors", 2, "int64"},
        {"term.attributes", 1, "int64"},
        {"term.write", 1, "string"},
        {"term.line", 0, "int64"},
        {"term.visible", 1, "bool"},
        {"term.reset", 0, "int64"},
    }};
    for (const TerminalKind& row : kinds) {
        if (kind == row.kind)
            return &row;
    }
    return nullptr;
}

}  // namespace

bool isTerminalKind(const std::string& kind)
{
    return findTerminalKind(kind) != nullptr;
}

int terminalOperandCount(const std::string& kind)
{
    const TerminalKind* row = findTerminalKind(kind);
    return row ? row->operandCount : 0;
}

std::string terminalOperandType(const std::string& kind)
{
    const TerminalKind* row = findTerminalKind(kind);
    return row ? row->operandType : "int64";
}

bool isKeyOperation(const std::string& kind)
{
    return kind == "key.inkey" || kind == "key.getkey" || kind == "key.available" || kind == "key.flush";
}

}  // namespace vek::library
