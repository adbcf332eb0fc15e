#pragma once

#include <array>
#include <cstdint>

class QSettings;

namespace vek {

class J;

// Process-wide upper bounds on the data a program may build.
struct RuntimeLimits {
    std::uint64_t databaseRows = 1000000;
    std::uint64_t directoryEntries = 1000000;
    std::uint64_t databaseFieldBytes = 65536;
    std::uint64_t databaseColumns = 128;
    std::uint64_t containerNodes = 25000000;
    std::uint64_t imagePixels = 20000000;
    std::uint64_t textBytes = 268435456;
    std::uint64_t scientificValues = 25000000;
    std::uint64_t scientificTotal = 50000000;
    std::uint64_t scientificFrames = 128;
    std::uint64_t inputEchoBytes = 2000000;

    std::uint64_t& field(int index);
    std::uint64_t field(int index) const;
    bool isConsistent() const;
};

struct RuntimeLimitInfo {
    const char* key;
    int fieldIndex;
    std::uint32_t maximum;
    const char* italianLabel;
    const char* englishLabel;
};

const std::array<RuntimeLimitInfo, 11>& runtimeLimitTable();

// The current limits. Written only on the GUI thread while no run is active.
RuntimeLimits& runtimeLimits();
void loadRuntimeLimits(QSettings& settings);
std::uint64_t textBytesLimit();

constexpr std::int64_t kUnlimitedBudget = -1;
// The instruction budget of a document: its own, else the global setting.
std::int64_t executionBudgetSteps(const J& root, QSettings& settings);

bool nativeShapeFits(std::uint64_t rows, std::uint64_t columns);

class Value;
std::uint64_t memoryEstimate(const Value& value);

}  // namespace vek
