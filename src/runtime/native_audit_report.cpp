/*
 * Formats the native-call counters as the text block that Runtime::profileReport appends to the
 * run report: a header with the completed calls and the size of a Value, a line per phase in
 * milliseconds, then element and byte totals.
 */
#include "runtime/native_audit_report.h"

#include "values/value.h"

#include <array>

namespace vek {

namespace {

// The index is the phase number that the native call statement charges, so this order must follow
// its Phase enum. The loop below also indexes phaseNanoseconds by this array's size, so both need
// the same length of five.
const std::array<const char*, 5> kPhaseLabels = {
    "Evaluate / copy inputs",
    "Flatten inputs",
    "Native service (incl. allocation and DLL)",
    "Rebuild Value output",
    "Assign output",
};

}  // namespace

std::string nativeAuditReport(const NativeAuditCounters& counters)
{
    std::string text = "Native audit (inclusive phases; completed calls: " + std::to_string(counters.completedCalls) +
                       ")\nsizeof(Value): " + std::to_string(sizeof(Value)) + " bytes\n";
    for (std::size_t phase = 0; phase < kPhaseLabels.size(); ++phase)
        text += std::string(kPhaseLabels[phase]) + ": " + millisecondsText(counters.phaseNanoseconds[phase]) + " ms\n";
    text += "Input elements: " + std::to_string(counters.inputElements) +
            "; output elements: " + std::to_string(counters.outputElements) +
            "\nInput Value capacity bytes (cumulative): " + std::to_string(counters.inputBytes) +
            "; output: " + std::to_string(counters.outputBytes) + "\n";
    return text;
}

}  // namespace vek
