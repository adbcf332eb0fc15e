// Cost of the plug-in's C interface: a 512 x 512 product and a 256 x 256
// inverse through vek_get_api and invoke (shape query and fill), beside the
// same Eigen calls made directly on the same buffers. Goal: the interface path
// within 1.05x of the direct call. The same product called from a VEK program
// (interpreter, run binding, both passes, result stored as a matrix64) has the
// goal 1.10x of the direct call. On a shared machine compare the medians of
//   bench_eigen --benchmark_repetitions=25 --benchmark_enable_random_interleaving=true
#include "core/json_node.h"
#include "libraries/authorization.h"
#include "native/native_module.h"
#include "native/run_binding.h"
#include "runtime/runtime.h"
#include "vek_plugin_api.h"

#include <benchmark/benchmark.h>

#include <Eigen/Dense>

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

using RowMajorMatrix = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;
using InputView = Eigen::Map<const RowMajorMatrix>;
using OutputView = Eigen::Map<RowMajorMatrix>;

RowMajorMatrix sample(Eigen::Index rows, Eigen::Index cols, unsigned seed)
{
    std::mt19937 generator(seed);
    std::uniform_real_distribution<double> entry(-1.0, 1.0);
    RowMajorMatrix m(rows, cols);
    for (Eigen::Index i = 0; i < m.size(); ++i)
        m.data()[i] = entry(generator);
    return m;
}

// Diagonally dominant, so that the inverse exists and is well conditioned.
RowMajorMatrix invertible(Eigen::Index order)
{
    return sample(order, order, 3) + double(order) * RowMajorMatrix::Identity(order, order);
}

VekInput record(const RowMajorMatrix& m)
{
    const auto rows = uint64_t(m.rows()), cols = uint64_t(m.cols());
    return {sizeof(VekInput), VEK_F64, 2, 0, rows, cols, rows * cols, m.data()};
}

// The plug-in opened once as the host opens it; the benchmarks use its table.
const VekApi& plugin()
{
    static const std::shared_ptr<vek::native::Module> module = [] {
        auto opened = std::make_shared<vek::native::Module>();
        const QString error = opened->open(QStringLiteral(VEK_EIGEN_PLUGIN), "ext.eigen");
        if (!error.isEmpty()) {
            std::fprintf(stderr, "bench_eigen: %s\n", error.toLocal8Bit().constData());
            std::exit(2);
        }
        return opened;
    }();
    return *module->api();
}

// Both passes of one call into out; out already has the result's size.
void invokeTwoPasses(benchmark::State& state, const char* id, const std::vector<VekInput>& inputs,
                     std::vector<double>& out)
{
    VekOutput output{};
    output.size = sizeof(VekOutput);
    const VekApi& api = plugin();
    if (api.invoke(id, inputs.data(), uint32_t(inputs.size()), &output, nullptr) != VEK_OK
        || output.rows * output.cols != out.size()) {
        state.SkipWithError("shape query failed");
        return;
    }
    output.capacity = out.size();
    output.data = out.data();
    if (api.invoke(id, inputs.data(), uint32_t(inputs.size()), &output, nullptr) != VEK_OK)
        state.SkipWithError("fill failed");
}

constexpr Eigen::Index kProductOrder = 512;
constexpr Eigen::Index kInverseOrder = 256;

void BM_MultiplyThroughInvoke(benchmark::State& state)
{
    const RowMajorMatrix a = sample(kProductOrder, kProductOrder, 1), b = sample(kProductOrder, kProductOrder, 2);
    const std::vector<VekInput> inputs = {record(a), record(b)};
    std::vector<double> out(std::size_t(kProductOrder * kProductOrder));
    for (auto _ : state) {
        invokeTwoPasses(state, "ext.eigen.multiply", inputs, out);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}

void BM_MultiplyDirect(benchmark::State& state)
{
    const RowMajorMatrix a = sample(kProductOrder, kProductOrder, 1), b = sample(kProductOrder, kProductOrder, 2);
    std::vector<double> out(std::size_t(kProductOrder * kProductOrder));
    for (auto _ : state) {
        OutputView(out.data(), kProductOrder, kProductOrder).noalias() =
            InputView(a.data(), kProductOrder, kProductOrder) * InputView(b.data(), kProductOrder, kProductOrder);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}

void BM_InverseThroughInvoke(benchmark::State& state)
{
    const RowMajorMatrix a = invertible(kInverseOrder);
    const std::vector<VekInput> inputs = {record(a)};
    std::vector<double> out(std::size_t(kInverseOrder * kInverseOrder));
    for (auto _ : state) {
        invokeTwoPasses(state, "ext.eigen.inverse", inputs, out);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}

void BM_InverseDirect(benchmark::State& state)
{
    const RowMajorMatrix a = invertible(kInverseOrder);
    std::vector<double> out(std::size_t(kInverseOrder * kInverseOrder));
    for (auto _ : state) {
        const Eigen::FullPivLU<RowMajorMatrix> lu(InputView(a.data(), kInverseOrder, kInverseOrder));
        if (!lu.isInvertible()) state.SkipWithError("singular");
        OutputView(out.data(), kInverseOrder, kInverseOrder) = lu.inverse();
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}

// The products one program run makes, so that filling its operands once
// weighs little beside the calls.
constexpr int kProductsPerRun = 8;

void BM_MultiplyDirectRepeated(benchmark::State& state)
{
    const RowMajorMatrix a = sample(kProductOrder, kProductOrder, 1), b = sample(kProductOrder, kProductOrder, 2);
    std::vector<double> out(std::size_t(kProductOrder * kProductOrder));
    for (auto _ : state) {
        for (int i = 0; i < kProductsPerRun; ++i) {
            OutputView(out.data(), kProductOrder, kProductOrder).noalias() =
                InputView(a.data(), kProductOrder, kProductOrder) * InputView(b.data(), kProductOrder, kProductOrder);
            benchmark::DoNotOptimize(out.data());
            benchmark::ClobberMemory();
        }
    }
}

// Every trust question answered Yes, as a user loading the library would.
class AnswerYes : public vek::library::AuthorizationQuestions {
public:
    QString chooseFolder(const QString&) override { return {}; }
    bool askYesNo(const QString&, const QString&) override { return true; }
    void warn(const QString&, const QString& text) override
    {
        std::fprintf(stderr, "bench_eigen: %s\n", text.toLocal8Bit().constData());
    }
    std::optional<QString> askText(const QString&, const QString&, const QString&) override { return {}; }
    std::optional<int> askInteger(const QString&, const QString&, int, int, int) override { return {}; }
};

std::string matrixFill(const char* id)
{
    const std::string order = std::to_string(kProductOrder);
    return std::string(R"({"kind":"fill","id":")") + id + R"(","type":"matrix64","dims":[)"
           + R"({"kind":"literal","id":")" + id + R"(-r","type":"int64","value":")" + order + R"("},)"
           + R"({"kind":"literal","id":")" + id + R"(-c","type":"int64","value":")" + order + R"("}],)"
           + R"("value":{"kind":"literal","id":")" + id + R"(-v","type":"float64","value":0.5}})";
}

// p = a * b, kProductsPerRun times, on 512 x 512 matrix64 values.
vek::J productProgram()
{
    const std::string text = R"({"schema":"vek.ast","version":1,"functions":[],"body":[)"
        R"({"kind":"declare","id":"a","name":"a","type":"matrix64","init":)" + matrixFill("a-init") + "},"
        R"({"kind":"declare","id":"b","name":"b","type":"matrix64","init":)" + matrixFill("b-init") + "},"
        R"({"kind":"declare","id":"p","name":"p","type":"matrix64","init":)" + matrixFill("p-init") + "},"
        R"({"kind":"flow.for","id":"loop","var":"i","from":{"kind":"literal","id":"from","type":"int64","value":"1"},)"
        R"("to":{"kind":"literal","id":"to","type":"int64","value":")" + std::to_string(kProductsPerRun) + R"("},)"
        R"("body":[{"kind":"ext.call","id":"call","operation":"ext.eigen.multiply",)"
        R"("args":[{"kind":"var","id":"call-a","name":"a"},{"kind":"var","id":"call-b","name":"b"}],)"
        R"("target":{"kind":"var","id":"call-p","name":"p"}}]}]})";
    return vek::readJson(QJsonValue(QJsonDocument::fromJson(QByteArray::fromStdString(text)).object()));
}

void BM_MultiplyFromProgram(benchmark::State& state)
{
    const vek::J program = productProgram();
    AnswerYes answers;
    vek::library::FileServices services;
    // The folder of libraries the build fills, VEK_Eigen among them.
    const QString libraries = QFileInfo(QFileInfo(QStringLiteral(VEK_EIGEN_PLUGIN)).absolutePath()).absolutePath();
    if (!vek::native::bindNativeCalls(answers, program, {libraries, {}}, services)) {
        state.SkipWithError("binding failed");
        return;
    }
    for (auto _ : state) {
        vek::Runtime runtime(~0ull);
        runtime.services = services;
        runtime.run(program, [](const std::string&, bool) {});
    }
}

// With --benchmark_repetitions, the fastest repetition is the one least
// disturbed by other load on the machine.
double fastest(const std::vector<double>& times) { return *std::min_element(times.begin(), times.end()); }

BENCHMARK(BM_MultiplyThroughInvoke)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);
BENCHMARK(BM_MultiplyDirect)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);
BENCHMARK(BM_MultiplyFromProgram)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);
BENCHMARK(BM_MultiplyDirectRepeated)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);
BENCHMARK(BM_InverseThroughInvoke)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);
BENCHMARK(BM_InverseDirect)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);

}  // namespace

BENCHMARK_MAIN();
