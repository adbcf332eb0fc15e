// Costs of whole program runs through the interpreter, with the options a
// standard run ships with (no profiling) and no budget. The programs are those that
// bench/compare.sh times against their Python and Lua twins: recursive
// calls, a tight integer while loop, element stores and loads on a large
// array, sorting a large list and filtering a large database.
#include "core/json_node.h"
#include "runtime/runtime.h"
#include "values/runtime_error.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdint>
#include <stdexcept>
#include <string>

namespace {

vek::J loadProgram(const char* name)
{
    QFile file(QStringLiteral(VEK_BENCH_PROGRAMS "/") + QString::fromLatin1(name));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(std::string("cannot read ") + name);
    return vek::readJson(QJsonValue(QJsonDocument::fromJson(file.readAll()).object()));
}

std::string runProgram(const vek::J& program)
{
    vek::Runtime runtime(UINT64_MAX);
    std::string output;
    runtime.run(program, [&output](const std::string& text, bool lineBreak) {
        output += text;
        if (lineBreak)
            output += '\n';
    });
    return output;
}

// Each iteration is one complete run, validation and preparation included;
// a run that fails or prints anything else than `expected` stops the benchmark.
void BM_Program(benchmark::State& state, const char* name, const char* expected)
{
    try {
        const vek::J program = loadProgram(name);
        for (auto _ : state) {
            if (runProgram(program) != expected) {
                state.SkipWithError("unexpected program output");
                return;
            }
        }
    } catch (const vek::RuntimeError& error) {
        state.SkipWithError(("Error [" + error.location + "]: " + error.what()).c_str());
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
    }
}

BENCHMARK_CAPTURE(BM_Program, fib30, "fib.vek", "832040\n")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Program, while3M, "while_sum.vek", "8999997\n")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Program, array200k, "array_sum.vek", "19999900000\n")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Program, sort200k, "sort_list.vek", "29237 1074020570 2147465837\n")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Program, filter100k, "filter_database.vek", "49899 4 99999\n")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
