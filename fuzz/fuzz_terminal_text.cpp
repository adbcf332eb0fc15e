// Drives the run's character terminal with arbitrary statements and text.
// After every statement the screen must be whole (columns x rows cells, the
// cursor on it, only printable Unicode scalar values in the cells). Text
// without control bytes written to a fresh screen it fits must show exactly
// the characters of an independent reading of the UTF-8 rules.
#include "libraries/terminal.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using vek::library::Terminal;

const char* const kKinds[] = {"term.size",  "term.clear", "term.cursor",  "term.colors", "term.attributes",
                              "term.write", "term.line",  "term.visible", "term.reset",  "term.unknown"};

[[noreturn]] void report(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

bool isScalarValue(std::uint32_t code)
{
    return code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
}

void checkWhole(const Terminal& terminal)
{
    if (terminal.columns < 1 || terminal.columns > 240 || terminal.rows < 1 || terminal.rows > 100)
        report("screen size out of range");
    if (terminal.cells.size() != static_cast<std::size_t>(terminal.columns) * static_cast<std::size_t>(terminal.rows))
        report("cell count differs from the screen size");
    if (terminal.cursorColumn < 0 || terminal.cursorColumn >= terminal.columns || terminal.cursorRow < 0 ||
        terminal.cursorRow >= terminal.rows)
        report("cursor off the screen");
    for (const vek::library::TerminalCell& cell : terminal.cells) {
        if (!isScalarValue(cell.codePoint) || cell.codePoint < 32 || cell.codePoint == 127)
            report("cell holds no printable character");
    }
}

// The decoding rules, read byte class by byte class: the number of
// continuation bytes a lead byte announces and the range the second byte
// must fall in for the sequence to be well formed.
struct Lead {
    int continuations;
    unsigned char secondLow;
    unsigned char secondHigh;
};

bool leadOf(unsigned char byte, Lead& lead)
{
    if (byte >= 0xC2 && byte <= 0xDF) lead = {1, 0x80, 0xBF};
    else if (byte == 0xE0) lead = {2, 0xA0, 0xBF};
    else if (byte == 0xED) lead = {2, 0x80, 0x9F};
    else if (byte >= 0xE1 && byte <= 0xEF) lead = {2, 0x80, 0xBF};
    else if (byte == 0xF0) lead = {3, 0x90, 0xBF};
    else if (byte == 0xF4) lead = {3, 0x80, 0x8F};
    else if (byte >= 0xF1 && byte <= 0xF3) lead = {3, 0x80, 0xBF};
    else return false;
    return true;
}

// Every byte from 0x80 up that is a continuation byte.
bool isContinuation(unsigned char byte)
{
    return byte >= 0x80 && byte <= 0xBF;
}

// One character per step: a well-formed sequence gives its value; a lead
// byte with its continuation bytes (as many as are there, in any range) that
// does not form one gives a single U+FFFD; any other byte from 0x80 up gives
// U+FFFD alone.
std::vector<std::uint32_t> expectedCharacters(const std::string& text)
{
    std::vector<std::uint32_t> characters;
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        Lead lead{};
        if (byte < 0x80 || !leadOf(byte, lead)) {
            characters.push_back(byte < 0x80 ? byte : 0xFFFD);
            ++i;
            continue;
        }
        std::size_t end = i + 1;
        while (end < text.size() && end - i <= static_cast<std::size_t>(lead.continuations) &&
               isContinuation(static_cast<unsigned char>(text[end])))
            ++end;
        const bool complete = end - i == static_cast<std::size_t>(lead.continuations) + 1;
        const auto second = static_cast<unsigned char>(end > i + 1 ? text[i + 1] : 0);
        if (!complete || second < lead.secondLow || second > lead.secondHigh) {
            characters.push_back(0xFFFD);
        } else {
            std::uint32_t value = byte & (0x7Fu >> (lead.continuations + 1));
            for (std::size_t k = i + 1; k < end; ++k) value = (value << 6) | (static_cast<unsigned char>(text[k]) & 0x3Fu);
            characters.push_back(value);
        }
        i = end;
    }
    return characters;
}

// Text without control bytes on a fresh screen large enough never to scroll.
void checkDecoding(std::string text)
{
    for (char& byte : text) {
        if (static_cast<unsigned char>(byte) < 32 || byte == 127) byte = 'A';
    }
    if (text.size() >= 240 * 100) return;
    Terminal terminal;
    vek::library::terminalOperation(terminal, "term.size", {240, static_cast<std::int64_t>(text.size() / 240 + 1)}, "");
    vek::library::writeTerminalText(terminal, text);
    const std::vector<std::uint32_t> expected = expectedCharacters(text);
    for (std::size_t i = 0; i < terminal.cells.size(); ++i) {
        const std::uint32_t want = i < expected.size() ? expected[i] : 32;
        if (terminal.cells[i].codePoint != want) report("decoded characters differ from the UTF-8 rules");
    }
}

std::int64_t someOperand(FuzzedDataProvider& input)
{
    return input.ConsumeBool() ? input.ConsumeIntegralInRange<std::int64_t>(-2, 260) : input.ConsumeIntegral<std::int64_t>();
}

bool sameScreen(const Terminal& a, const Terminal& b)
{
    if (a.columns != b.columns || a.rows != b.rows || a.cursorColumn != b.cursorColumn ||
        a.cursorRow != b.cursorRow || a.cells.size() != b.cells.size())
        return false;
    for (std::size_t i = 0; i < a.cells.size(); ++i) {
        const vek::library::TerminalCell& x = a.cells[i];
        const vek::library::TerminalCell& y = b.cells[i];
        if (x.codePoint != y.codePoint || x.foreground != y.foreground || x.background != y.background ||
            x.attributes != y.attributes)
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    if (input.ConsumeBool()) {
        checkDecoding(input.ConsumeRemainingBytesAsString());
        return 0;
    }
    Terminal terminal;
    while (input.remaining_bytes() > 0) {
        const char* kind = kKinds[input.ConsumeIntegralInRange<std::size_t>(0, std::size(kKinds) - 1)];
        const std::vector<std::int64_t> operands{someOperand(input), someOperand(input)};
        const std::string text = input.ConsumeRandomLengthString(256);
        const Terminal before = terminal;
        try {
            vek::library::terminalOperation(terminal, kind, operands, text);
        } catch (const std::runtime_error&) {
            if (!sameScreen(terminal, before)) report("a refused statement changed the screen");
        }
        checkWhole(terminal);
    }
    return 0;
}
