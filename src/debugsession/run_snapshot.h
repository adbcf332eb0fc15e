#pragma once

#include "debugsession/transcript_text.h"
#include "libraries/terminal.h"
#include "runtime/scientific_frame.h"

#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vek {

enum class StepMode : std::int32_t { Run = 0, StepInto = 1, StepOver = 2, StepOut = 3, RunToNode = 4 };

inline const char* const kStatusRunning = "Running";
inline const char* const kStatusPaused = "Paused";
inline const char* const kStatusWaitingForInput = "Waiting for input";
inline const char* const kStatusCompleted = "Completed";
inline const char* const kStatusStopped = "Stopped";

// One variable of the paused frame, rendered for the debugger panel.
struct WatchRow {
    std::string name;
    std::string type;
    std::string value;
    bool writable = false;
};

// Where and in which state the run paused.
struct PausedFrame {
    std::string nodeId;
    std::uint64_t operations = 0;
    std::uint64_t callDepth = 0;
    std::vector<std::string> callStack;
    std::vector<WatchRow> rows;
};

using ScientificFrames = std::map<std::string, std::shared_ptr<const ScientificFrame>>;

// What the windows copy on every poll. Every field is a scalar, an
// implicitly shared text or a pointer to immutable data, so a copy costs the
// same whatever the size of the transcript, the screen, the frames or the
// paused frame's rows; pausedFrame and frames are never null.
struct RunSnapshot {
    RunSnapshot();

    std::shared_ptr<const library::Terminal> terminal;
    std::uint64_t terminalRevision = 0;
    std::uint64_t budget = 0;
    std::uint64_t operations = 0;
    double elapsedSeconds = 0.0;
    double etaSeconds = -1.0;
    std::int64_t progressCurrent = 0;
    std::int64_t progressTotal = 0;
    QString progressText;
    QString currentNode;
    bool running = false;
    bool paused = false;
    std::shared_ptr<const PausedFrame> pausedFrame;
    TranscriptText transcript;
    QString status;
    QString prompt;
    QString inputType;
    QString report;
    bool awaitingInput = false;
    bool keysUsed = false;
    std::uint64_t revision = 0;
    std::uint64_t inputRequestId = 0;
    std::uint64_t runId = 0;
    std::uint64_t framesRevision = 0;
    std::shared_ptr<const ScientificFrames> frames;
};

}  // namespace vek
