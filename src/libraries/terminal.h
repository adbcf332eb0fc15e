#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vek::library {

struct TerminalCell {
    std::uint32_t codePoint = 32;
    std::uint32_t foreground = 0xD0D0D0;
    std::uint32_t background = 0x101010;
    std::uint32_t attributes = 0;
};

// The character screen of a run.
struct Terminal {
    std::int32_t columns = 80;
    std::int32_t rows = 25;
    std::int32_t cursorColumn = 0;
    std::int32_t cursorRow = 0;
    bool cursorVisible = true;
    TerminalCell current;
    std::vector<TerminalCell> cells = std::vector<TerminalCell>(80 * 25);

    void clear();
    void lineFeed();
};

// Writes UTF-8 text at the cursor, wrapping and scrolling; never fails.
void writeTerminalText(Terminal& terminal, const std::string& text);
// Performs one terminal statement; on a range error throws std::runtime_error
// and leaves the terminal unchanged. Other kinds do nothing.
void terminalOperation(Terminal& terminal, const std::string& kind, const std::vector<std::int64_t>& operands,
                       const std::string& text);

bool isTerminalKind(const std::string& kind);
int terminalOperandCount(const std::string& kind);
std::string terminalOperandType(const std::string& kind);
bool isKeyOperation(const std::string& kind);

}  // namespace vek::library
