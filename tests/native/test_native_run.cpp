// Programs whose native calls go through the whole chain: binding, the
// interpreter's ext.call and both passes of the matrix plug-in.
#include "library_folders.h"
#include "scripted_questions.h"

#include "core/json_node.h"
#include "native/run_binding.h"
#include "runtime/runtime.h"
#include "values/runtime_error.h"
#include "values/value.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

#include <chrono>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace vek::native {
namespace {

using testing::LibrariesFolder;
using testing::ScriptedQuestions;

// Text that isn't valid JSON gives an empty object here, not an error, so a typing slip in a
// program shows up only later as missing content.
J parse(const std::string& text)
{
    return readJson(QJsonValue(QJsonDocument::fromJson(QByteArray::fromStdString(text)).object()));
}

// The ids of the inner literals are built from the given id with -r, -c and -v, so they stay
// distinct as long as callers pass distinct ids. Integers are written as strings and the float as
// a number.
std::string fill(const std::string& id, int rows, int columns)
{
    return R"({"kind":"fill","id":")" + id + R"(","type":"matrix64","dims":[{"kind":"literal","id":")" + id
           + R"(-r","type":"int64","value":")" + std::to_string(rows) + R"("},{"kind":"literal","id":")" + id
           + R"(-c","type":"int64","value":")" + std::to_string(columns)
           + R"("}],"value":{"kind":"literal","id":")" + id + R"(-v","type":"float64","value":1.5}})";
}

// a (rows x columns) times its square partner, `times` times over.
J multiplyProgram(int rows, int columns, int times)
{
    // The partner is columns x columns, so the product keeps the shape of a whatever the sizes
    // are. p starts as 1 x 1 and takes the product's shape when the call assigns it. The loop
    // includes both ends, so times = 1 makes one call, and the output after it prints element (0,
    // 0).
    return parse(R"({"schema":"vek.ast","version":1,"functions":[],"body":[
      {"kind":"declare","id":"a","name":"a","type":"matrix64","init":)" + fill("a-init", rows, columns) + R"(},
      {"kind":"declare","id":"b","name":"b","type":"matrix64","init":)" + fill("b-init", columns, columns) + R"(},
      {"kind":"declare","id":"p","name":"p","type":"matrix64","init":)" + fill("p-init", 1, 1) + R"(},
      {"kind":"flow.for","id":"loop","var":"i","from":{"kind":"literal","id":"from","type":"int64","value":"1"},
       "to":{"kind":"literal","id":"to","type":"int64","value":")" + std::to_string(times) + R"("},"body":[
        {"kind":"ext.call","id":"call","operation":"ext.eigen.multiply",
         "args":[{"kind":"var","id":"call-a","name":"a"},{"kind":"var","id":"call-b","name":"b"}],
         "target":{"kind":"var","id":"call-p","name":"p"}}]},
      {"kind":"io.output","id":"out","expr":{"kind":"matrix.element","id":"e","base":{"kind":"var","id":"e-p","name":"p"},
       "row":{"kind":"literal","id":"e-r","type":"int64","value":"0"},
       "col":{"kind":"literal","id":"e-c","type":"int64","value":"0"}}}]})");
}

// getline adds no empty entry for a final newline, so a text that ends with one yields just its
// real lines.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> result;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) result.push_back(line);
    return result;
}

class NativeRun : public ::testing::Test {
protected:
    NativeRun() { libraries_.addEigen(); }

    // Binds the program's calls (the question answered Yes) and runs it;
    // the run's error message, empty when it completed.
    std::string run(const J& program)
    {
        library::FileServices services;
        // A failed binding is recorded but doesn't stop the function, so the run that follows may
        // add an error of its own.
        EXPECT_TRUE(bindNativeCalls(questions_, program, {libraries_.path(), {}}, services));
        runtime_.services = services;
        try {
            runtime_.run(program, [this](const std::string& text, bool) { output_ += text; });
            return {};
        } catch (const RuntimeError& error) {
            return error.what();
        }
    }

    LibrariesFolder libraries_;
    ScriptedQuestions questions_;
    Runtime runtime_{~0ull};
    std::string output_;
};

TEST_F(NativeRun, TheAuditReportsEachPhaseOfTheCalls)
{
    runtime_.nativeAudit = true;
    ASSERT_EQ(run(multiplyProgram(2, 3, 1)), "");
    // Each element of the product sums three terms, 3 * 1.5 * 1.5 = 6.75.
    EXPECT_EQ(output_, "6.75");  // three products of 1.5 and 1.5
    const std::vector<std::string> report = lines(runtime_.profileReport());
    ASSERT_EQ(report.size(), 9u);
    EXPECT_EQ(report[0], "Native audit (inclusive phases; completed calls: 1)");
    EXPECT_EQ(report[1], "sizeof(Value): " + std::to_string(sizeof(Value)) + " bytes");
    const char* const phases[] = {"Evaluate / copy inputs", "Flatten inputs", "Native service (incl. allocation and DLL)",
                                  "Rebuild Value output", "Assign output"};
    // The timings differ from run to run, so only the phase name at the start and the format,
    // milliseconds with three decimals, are fixed. rfind with position 0 tests for a prefix.
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(report[2 + i]);
        EXPECT_EQ(report[2 + i].rfind(std::string(phases[i]) + ": ", 0), 0u);
        EXPECT_TRUE(std::regex_match(report[2 + i], std::regex(R"(.+: \d+\.\d{3} ms)")));
    }
    // The inputs are 2 * 3 + 3 * 3 = 15 elements and the product has 2 * 3 = 6.
    EXPECT_EQ(report[7], "Input elements: 15; output elements: 6");
}

// Nearly all of the run is spent inside the library (each product is the
// largest it accepts), so the stop comes during a multiply; the host or the
// library notices it, whichever tests first.
TEST_F(NativeRun, AStopDuringALongMultiplyEndsTheRunWithTheCancellation)
{
    const auto start = std::chrono::steady_clock::now();
    // The start time is captured by value, and once 300 ms have passed the hook goes on answering
    // yes, so whoever asks next sees the stop.
    runtime_.cancelHook = [start] { return std::chrono::steady_clock::now() - start > std::chrono::milliseconds(300); };
    // One product takes about 1000 * 1000 * 1000 = 10^9 multiply-adds, and a million of them can't
    // finish before the stop.
    const std::string error = run(multiplyProgram(1000, 1000, 1000000));
    EXPECT_TRUE(error == "Native call cancelled" || error == "ext.eigen.multiply: ABI error 5") << error;
    // The output statement stands after the loop, so a cancelled run must not reach it.
    EXPECT_EQ(output_, "");
}

}  // namespace
}  // namespace vek::native
