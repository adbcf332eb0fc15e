#pragma once

#include <array>
#include <cstdint>

class QSettings;
class QString;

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
// The settings key of a row: "limits/" and the row's key.
QString runtimeLimitSettingKey(const RuntimeLimitInfo& row);

// The current limits. Written only on the GUI thread while no run is active.
RuntimeLimits& runtimeLimits();
void loadRuntimeLimits(QSettings& settings);
std::uint64_t textBytesLimit();

constexpr std::int64_t kUnlimitedBudget = -1;
constexpr std::int64_t kMaximumBudgetMillions = 100000;
// The global budget setting, in millions of AST operations.
inline constexpr char kBudgetSettingKey[] = "executionBudgetMillions";
// The document's own "budget_millions" when it is an integer 1..100000, else
// 0 (the global budget applies). "budget_unlimited" is not looked at.
std::int64_t documentBudgetMillions(const J& root);
// The global setting (default 2) clamped to 1..100000.
std::int64_t settingBudgetMillions(QSettings& settings);
// The instruction budget of a document: its own, else the global setting.
std::int64_t executionBudgetSteps(const J& root, QSettings& settings);

bool nativeShapeFits(std::uint64_t rows, std::uint64_t columns);

class Value;
std::uint64_t memoryEstimate(const Value& value);

}  // namespace vek
