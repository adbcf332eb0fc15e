#include "libraries/terminal.h"

#include <algorithm>
#include <array>
#include <stdexcept>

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

void Terminal::clear()
{
    cells.assign(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows), current);
    cursorColumn = 0;
    cursorRow = 0;
}

// Past the last row the screen scrolls up one row; the new bottom row takes the current cell.
void Terminal::lineFeed()
{
    cursorColumn = 0;
    if (++cursorRow < rows) return;
    cursorRow = rows - 1;
    const auto width = static_cast<std::ptrdiff_t>(columns);
    std::move(cells.begin() + width, cells.end(), cells.begin());
    std::fill(cells.end() - width, cells.end(), current);
}

// The terminal's text writer and statements are not in place yet: they stop the run.
void writeTerminalText(Terminal&, const std::string&)
{
    throw std::runtime_error("Unsupported statement: term.write");
}

void terminalOperation(Terminal&, const std::string& kind, const std::vector<std::int64_t>&, const std::string&)
{
    throw std::runtime_error("Unsupported statement: " + kind);
}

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
