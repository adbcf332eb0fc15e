#pragma once

// Text forms of what a run shows outside its transcript, for the headless
// runner: the scientific displays, the character terminal and the keys typed
// into it.

#include "debugsession/run_snapshot.h"
#include "libraries/terminal.h"

#include <QByteArray>

#include <cstdint>
#include <deque>
#include <optional>
#include <string>

namespace vek::tools {

// One header line per display node, in node id order: its view, type, shape
// and the smallest, largest and mean value; the values themselves follow,
// one line per row, when the frame holds at most kListedFrameValues, and a
// longer vector is shown by 17 evenly spaced values from its first to its last.
std::string scientificFramesText(const ScientificFrames& frames);
constexpr std::size_t kListedFrameValues = 64;

// The screen as lines of text: trailing blanks of each row and blank rows at
// the bottom dropped, under a header line with the screen's size.
std::string terminalScreenText(const library::Terminal& screen);

// Key codes, one a line: a key name (Up, Down, Left, Right, Home, End,
// PageUp, PageDown, Insert, Delete, Escape, Tab, Backspace, Return, Space,
// F1 ... F12), a single character (its code point), or a decimal code.
// Empty lines are skipped. None when a line is none of these; `problem`
// then names it.
std::optional<std::deque<std::int64_t>> parseKeyCodes(const QByteArray& text, std::string& problem);

}  // namespace vek::tools
