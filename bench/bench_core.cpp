// Costs of loading a large program document and of parsing expression text.
// Goals: reading plus validation within 3x of the JSON parse alone,
// validation time growing linearly with the node count, and a document's
// node model taking at most 5x its JSON bytes.
#include "core/check_context.h"
#include "core/json_node.h"
#include "expression/expression_parser.h"
#include "libraries/library_statements.h"
#include "heap_bytes.h"
#include "program_writer.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <map>
#include <stdexcept>

namespace {

using vek::bench::heapBytesInUse;
using vek::bench::ProgramWriter;

// One generated program in two forms: tree is the node model read from exactly the bytes in json,
// so timings on either form describe the same program. nodes is the count the writer reports,
// which the counters show instead of the requested size.
struct Document {
    QByteArray json;
    vek::J tree;
    int nodes = 0;
};

// Text that does not parse, or whose root is not an object, ends up as an empty object here,
// because object() returns one in both cases; no parse error is raised.
vek::J treeOf(const QByteArray& json)
{
    return vek::readJson(QJsonValue(QJsonDocument::fromJson(json).object()));
}

// One document per size, built and checked once per process.
const Document& documentOf(int targetNodes)
{
    // The library may call a benchmark function several times while it settles the iteration
    // count, so the document is kept between calls. Inserting into a std::map does not move its
    // existing entries, so references handed out earlier stay valid.
    static std::map<int, Document> documents;
    auto found = documents.find(targetNodes);
    if (found != documents.end())
        return found->second;
    ProgramWriter writer;
    Document document;
    document.json = writer.write(targetNodes);
    document.nodes = writer.nodes();
    document.tree = treeOf(document.json);
    // Errors or warnings would make the benchmarks time diagnostic handling too. The throw comes
    // before emplace, so a rejected document is never cached.
    vek::CheckContext context(vek::library::libraryRules());
    if (!context.validateProgram(document.tree).empty() || !context.warnings.empty())
        throw std::logic_error("the generated program does not validate cleanly");
    return documents.emplace(targetNodes, std::move(document)).first->second;
}

void setNodeCounters(benchmark::State& state, const Document& document)
{
    state.counters["nodes"] = document.nodes;
    state.counters["bytes"] = document.json.size();
}

void BM_FromJson(benchmark::State& state)
{
    const Document& document = documentOf(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // parsed is destroyed at the end of each pass, so freeing the document is part of the
        // measured time.
        QJsonDocument parsed = QJsonDocument::fromJson(document.json);
        benchmark::DoNotOptimize(parsed);
    }
    setNodeCounters(state, document);
}

void BM_ReadAndValidate(benchmark::State& state)
{
    const Document& document = documentOf(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const vek::J tree = treeOf(document.json);
        // The context holds the warnings of its run, so each pass gets a new one; building it is
        // timed as well.
        vek::CheckContext context(vek::library::libraryRules());
        const std::vector<vek::Diagnostic> errors = context.validateProgram(tree);
        benchmark::DoNotOptimize(errors);
    }
    setNodeCounters(state, document);
}

// Validates the tree built beforehand, leaving out parsing and reading. With linear growth, the
// 200,000 run takes about twice as long as the 100,000 run.
void BM_Validate(benchmark::State& state)
{
    const Document& document = documentOf(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        vek::CheckContext context(vek::library::libraryRules());
        const std::vector<vek::Diagnostic> errors = context.validateProgram(document.tree);
        benchmark::DoNotOptimize(errors);
    }
    setNodeCounters(state, document);
}

// The heap growth of reading the parsed document into its node model, per
// byte of JSON text. The Qt document is parsed beforehand, so only the model
// is counted.
void BM_ModelMemory(benchmark::State& state)
{
    const Document& document = documentOf(static_cast<int>(state.range(0)));
    const QJsonValue parsed(QJsonDocument::fromJson(document.json).object());
    double modelBytes = 0;
    for (auto _ : state) {
        const double before = heapBytesInUse();
        vek::J tree = vek::readJson(parsed);
        // Measured while tree is still alive. The tree is freed when the pass ends, so the next
        // one starts without it, and the counters report the last pass only.
        modelBytes = heapBytesInUse() - before;
        benchmark::DoNotOptimize(tree);
    }
    setNodeCounters(state, document);
    state.counters["model_bytes"] = modelBytes;
    state.counters["model_bytes_per_json_byte"] = modelBytes / document.json.size();
}

// 10,000 expression texts mixing every precedence level, postfix forms,
// calls, string and float literals.
QStringList expressionTexts()
{
    static const char* const patterns[] = {
        "a + b * (c - %1)",
        "x[%1] + m[i, j] * 2.5e-3",
        "NOT done AND (count >= %1 OR name = \"item %1\")",
        "format(\"%d of %d\", size(items) + %1, total div 2)",
        "t[%1][\"price\"] * 1.%1 - float64(n % 7)",
        "-m.rows + tree_value(nodes, %1) XOR flag",
    };
    QStringList texts;
    // arg replaces every %1 in a pattern, while %d and "% 7" are left alone because no digit
    // follows the percent sign directly. For i = 10 the pattern is 10 % 6 = 4, giving
    // t[10]["price"] * 1.10 - float64(n % 7).
    for (int i = 0; i < 10000; ++i)
        texts << QString::fromLatin1(patterns[i % 6]).arg(i);
    return texts;
}

void BM_ParseExpressions(benchmark::State& state)
{
    const QStringList texts = expressionTexts();
    for (auto _ : state) {
        for (const QString& text : texts) {
            vek::J node = vek::parseTypedExpression(text, QString());
            benchmark::DoNotOptimize(node);
        }
    }
    // One iteration parses the whole list, so a reported 1 ms means 100 ns per expression.
    state.counters["expressions"] = texts.size();
}

constexpr int kLargeDocument = 200000;
constexpr int kHalfDocument = 100000;

BENCHMARK(BM_FromJson)->Arg(kLargeDocument)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAndValidate)->Arg(kLargeDocument)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Validate)->Arg(kHalfDocument)->Arg(kLargeDocument)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModelMemory)->Arg(kLargeDocument)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseExpressions)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // Initialize takes the flags it knows out of argv, so whatever is left afterwards is
    // unrecognized and ends the program with 1 before any benchmark runs.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
