/*
 * Applies term.* statements to a Terminal: a grid of cells stored row after row, a cursor, and a
 * current cell that gives its look to whatever is written or cleared. terminalOperation finds the
 * statement in a static table, checks the operands and then changes the terminal. Text to be
 * written is decoded from UTF-8 one character at a time and put at the cursor, which wraps and
 * scrolls as needed. The cell index and the row fills rely on the cursor lying inside the grid, so
 * each change of cursor or size must keep it there.
 */
#include "libraries/terminal.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace vek::library {
namespace {

enum class TerminalStatement { Size, Clear, Cursor, Colors, Attributes, Write, Line, Visible, Reset };

// One operand type serves all operands of a statement.
struct TerminalKind {
    const char* kind;
    TerminalStatement statement;
    int operandCount;
    const char* operandType;
};

const TerminalKind* findTerminalKind(const std::string& kind)
{
    static const std::array<TerminalKind, 9> kinds{{
        {"term.size", TerminalStatement::Size, 2, "int64"},
        {"term.clear", TerminalStatement::Clear, 0, "int64"},
        {"term.cursor", TerminalStatement::Cursor, 2, "int64"},
        {"term.colors", TerminalStatement::Colors, 2, "int64"},
        {"term.attributes", TerminalStatement::Attributes, 1, "int64"},
        {"term.write", TerminalStatement::Write, 1, "string"},
        {"term.line", TerminalStatement::Line, 0, "int64"},
        {"term.visible", TerminalStatement::Visible, 1, "bool"},
        {"term.reset", TerminalStatement::Reset, 0, "int64"},
    }};
    for (const TerminalKind& row : kinds) {
        if (kind == row.kind)
            return &row;
    }
    return nullptr;
}

constexpr std::uint32_t kReplacementCharacter = 0xFFFD;
// Together with the row limit this bounds the grid at 240 * 100 = 24000 cells.
constexpr std::int64_t kMaxColumns = 240;
constexpr std::int64_t kMaxRows = 100;
constexpr std::int64_t kMaxRgb = 0xFFFFFF;
constexpr std::int64_t kMaxAttributes = 7;

bool isContinuationByte(char byte)
{
    // Continuation bytes have the form 10xxxxxx, so the top two bits decide.
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// The shape of a multi-byte sequence, chosen by its lead byte.
struct SequenceForm {
    int continuations;
    std::uint32_t leadBits;
    std::uint32_t smallest;  // below it the sequence is overlong
};

// Null for a byte that cannot start a sequence: 0x80..0xBF are continuations, 0xC0 and 0xC1 could
// only begin overlong forms, and 0xF5 upwards would exceed U+10FFFF.
const SequenceForm* sequenceForm(unsigned char lead)
{
    static const SequenceForm two{1, 0x1F, 0x80};
    static const SequenceForm three{2, 0x0F, 0x800};
    static const SequenceForm four{3, 0x07, 0x10000};
    if (lead >= 0xC2 && lead <= 0xDF) return &two;
    if (lead >= 0xE0 && lead <= 0xEF) return &three;
    if (lead >= 0xF0 && lead <= 0xF4) return &four;
    return nullptr;
}

// Decodes the character at position and moves past it. Malformed input gives
// U+FFFD; a byte that breaks a sequence is left to start the next character.
std::uint32_t nextCharacter(const std::string& text, std::size_t& position)
{
    // Needs position below the text's size. At least this one byte is consumed, which is what
    // makes the caller's loop end.
    const auto lead = static_cast<unsigned char>(text[position++]);
    if (lead < 0x80) return lead;
    const SequenceForm* form = sequenceForm(lead);
    if (!form) return kReplacementCharacter;
    // For the bytes C3 A9 the lead leaves 3, and the loop makes (3 << 6) | 0x29 = 0xE9.
    std::uint32_t value = lead & form->leadBits;
    for (int i = 0; i < form->continuations; ++i) {
        // For E2 82 41 the first two bytes become one U+FFFD and 41 is then read as "A".
        if (position >= text.size() || !isContinuationByte(text[position])) return kReplacementCharacter;
        value = (value << 6) | (static_cast<unsigned char>(text[position++]) & 0x3Fu);
    }
    // A well-shaped sequence can still hold a bad value: E0 80 80 gives 0, below 0x800; ED A0 80
    // gives the surrogate 0xD800; F4 90 80 80 gives 0x110000.
    const bool surrogate = value >= 0xD800 && value <= 0xDFFF;
    return value < form->smallest || value > 0x10FFFF || surrogate ? kReplacementCharacter : value;
}

void putCharacter(Terminal& terminal, std::uint32_t character)
{
    if (character == '\n') {
        terminal.lineFeed();
        return;
    }
    if (character == '\r') {
        terminal.cursorColumn = 0;
        return;
    }
    // Other control characters, tab among them, are dropped without moving the cursor.
    if (character < 32 || character == 127) return;
    // Row by row: with 80 columns, row 2 and column 5 give cell 165.
    const auto index = static_cast<std::size_t>(terminal.cursorRow) * static_cast<std::size_t>(terminal.columns) +
                       static_cast<std::size_t>(terminal.cursorColumn);
    TerminalCell& cell = terminal.cells[index];
    // Copies colours and attributes first; the code point must be set afterwards or this copy
    // would overwrite it.
    cell = terminal.current;
    cell.codePoint = character;
    // Wraps as soon as the last column is filled, so the next character always has a valid cell.
    // Filling the bottom right cell therefore scrolls at once.
    if (++terminal.cursorColumn == terminal.columns) terminal.lineFeed();
}

// Operand i; an unchecked statement that lacks it reads 0.
std::int64_t operandAt(const std::vector<std::int64_t>& operands, std::size_t index)
{
    return index < operands.size() ? operands[index] : 0;
}

bool within(std::int64_t value, std::int64_t lowest, std::int64_t highest)
{
    return value >= lowest && value <= highest;
}

void require(bool holds, const char* message)
{
    if (!holds) throw std::runtime_error(message);
}

}  // namespace

void Terminal::clear()
{
    // Also sizes the grid, so columns and rows must be set before the call. The blank cells take
    // the current colours and attributes.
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
    // Moving forwards is correct for these overlapping ranges because the destination starts
    // before the source. With a single row nothing moves and the fill blanks that row.
    std::move(cells.begin() + width, cells.end(), cells.begin());
    std::fill(cells.end() - width, cells.end(), current);
}

// Never fails: malformed UTF-8 shows as U+FFFD.
void writeTerminalText(Terminal& terminal, const std::string& text)
{
    std::size_t position = 0;
    while (position < text.size()) putCharacter(terminal, nextCharacter(text, position));
}

// Every range check precedes the first change, so a failing statement leaves the terminal as it was.
void terminalOperation(Terminal& terminal, const std::string& kind, const std::vector<std::int64_t>& operands,
                       const std::string& text)
{
    const TerminalKind* row = findTerminalKind(kind);
    // An unknown kind is ignored, not reported.
    if (!row) return;
    const std::int64_t first = operandAt(operands, 0);
    const std::int64_t second = operandAt(operands, 1);
    switch (row->statement) {
    case TerminalStatement::Size:
        require(within(first, 1, kMaxColumns) && within(second, 1, kMaxRows),
                "Terminal size: 1..240 columns, 1..100 rows");
        // Both dimensions change before clear() rebuilds the grid from them; the old contents are
        // lost and the cursor returns to the top left.
        terminal.columns = static_cast<std::int32_t>(first);
        terminal.rows = static_cast<std::int32_t>(second);
        terminal.clear();
        break;
    case TerminalStatement::Clear:
        terminal.clear();
        break;
    case TerminalStatement::Cursor:
        // Positions count from 0, column first: 80 columns allow 0..79.
        require(within(first, 0, terminal.columns - 1) && within(second, 0, terminal.rows - 1),
                "Terminal cursor outside screen");
        terminal.cursorColumn = static_cast<std::int32_t>(first);
        terminal.cursorRow = static_cast<std::int32_t>(second);
        break;
    case TerminalStatement::Colors:
        require(within(first, 0, kMaxRgb) && within(second, 0, kMaxRgb), "RGB outside 0..FFFFFF");
        // Affects what is written or blanked from now on; cells already on the screen keep their
        // colours.
        terminal.current.foreground = static_cast<std::uint32_t>(first);
        terminal.current.background = static_cast<std::uint32_t>(second);
        break;
    case TerminalStatement::Attributes:
        require(within(first, 0, kMaxAttributes), "Attributes outside 0..7");
        terminal.current.attributes = static_cast<std::uint32_t>(first);
        break;
    case TerminalStatement::Write:
        writeTerminalText(terminal, text);
        break;
    case TerminalStatement::Line: {
        // Blanks the whole row of the cursor, whatever its column, and leaves the cursor in place.
        const auto start = terminal.cells.begin() + static_cast<std::ptrdiff_t>(terminal.cursorRow) * terminal.columns;
        std::fill(start, start + terminal.columns, terminal.current);
        break;
    }
    case TerminalStatement::Visible:
        terminal.cursorVisible = first != 0;
        break;
    case TerminalStatement::Reset:
        // Restores the default look only; the cells, the cursor and its visibility stay as they
        // are.
        terminal.current = TerminalCell{};
        break;
    }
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

// These kinds are matched by name alone and have no row in the term.* table, so isTerminalKind is
// false for them.
bool isKeyOperation(const std::string& kind)
{
    return kind == "key.inkey" || kind == "key.getkey" || kind == "key.available" || kind == "key.flush";
}

}  // namespace vek::library
