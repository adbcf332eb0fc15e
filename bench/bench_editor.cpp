// Costs of the editor's document handling on a generated 10,000-statement
// program. Goals: opening it (read, checks and the window's first refresh)
// within 4x of QJsonDocument::fromJson of the same bytes, and 100 undo steps
// holding at most 10x the memory of one copy of its model.
//
// The first refresh is what the window does today after loading a document:
// Undo and Redo enablement, the tab's text and tooltip and the window title.
// There is no program listing or program tree to fill yet; when those come,
// they are part of the same open path and of this figure.
#include "core/json_node.h"
#include "editor/documents/document_dialogs.h"
#include "editor/documents/document_tabs.h"
#include "editor/window/editor.h"
#include "heap_bytes.h"
#include "program_writer.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using vek::bench::heapBytesInUse;

constexpr int kStatements = 10000;
constexpr int kUndoSteps = 100;

// No question is ever answered yes and no box is shown: a warning means the
// generated document was refused, which ends the benchmark.
class SilentDialogs : public vek::DocumentDialogs {
public:
    QString openPath(QWidget*, bool) override { return {}; }
    QString savePath(QWidget*, const QString&, bool) override { return {}; }
    bool confirmReplace(QWidget*, const QString&, bool) override { return false; }
    vek::SaveChoice askSaveChanges(QWidget*, bool) override { return vek::SaveChoice::Discard; }
    bool confirmStopRun(QWidget*, bool) override { return false; }
    void warn(QWidget*, const QString& title, const QString& text) override
    {
        throw std::runtime_error((title + QStringLiteral(": ") + text).toStdString());
    }
};

// The generated document, written once to a file of its own.
struct GeneratedDocument {
    QTemporaryDir folder;
    QString path;
    QByteArray bytes;
    int statements = 0;
};

const GeneratedDocument& generatedDocument()
{
    static const std::unique_ptr<GeneratedDocument> document = [] {
        auto made = std::make_unique<GeneratedDocument>();
        vek::bench::ProgramWriter writer;
        made->bytes = writer.writeStatements(kStatements);
        made->statements = writer.statements();
        made->path = made->folder.filePath(QStringLiteral("generated.vek"));
        QFile file(made->path);
        if (!file.open(QIODevice::WriteOnly) || file.write(made->bytes) != made->bytes.size())
            throw std::runtime_error("cannot write the generated document");
        return made;
    }();
    return *document;
}

// The one window, made by main once the application exists and deleted
// before it.
vek::Editor* theEditor = nullptr;

vek::Editor& editor()
{
    return *theEditor;
}

// Opens the generated document into the editor's one, empty tab.
vek::DocumentTabs& openGenerated()
{
    vek::DocumentTabs& documents = editor().documents();
    documents.openProgram(generatedDocument().path);
    if (documents.count() != 1 || documents.path().isEmpty())
        throw std::logic_error("the generated document did not open into the one tab");
    return documents;
}

// Closes the document again; the editor is left with one empty tab.
void closeGenerated(vek::DocumentTabs& documents)
{
    documents.closeTab(documents.currentIndex());
}

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The median time of QJsonDocument::fromJson of the document's bytes, the
// parsed document freed again as BM_FromJson does, taken once per process as
// the reference of the open ratio.
double fromJsonSeconds()
{
    static const double seconds = [] {
        std::vector<double> times;
        for (int run = 0; run < 15; ++run) {
            const auto start = std::chrono::steady_clock::now();
            {
                QJsonDocument parsed = QJsonDocument::fromJson(generatedDocument().bytes);
                benchmark::DoNotOptimize(parsed);
            }
            times.push_back(secondsSince(start));
        }
        return median(times);
    }();
    return seconds;
}

void setDocumentCounters(benchmark::State& state)
{
    state.counters["statements"] = generatedDocument().statements;
    state.counters["bytes"] = generatedDocument().bytes.size();
}

void BM_FromJson(benchmark::State& state)
{
    const QByteArray& bytes = generatedDocument().bytes;
    for (auto _ : state) {
        QJsonDocument parsed = QJsonDocument::fromJson(bytes);
        benchmark::DoNotOptimize(parsed);
    }
    setDocumentCounters(state);
}

// The editor's open path as the Open command runs it, the tab closed again
// outside the timing.
void BM_OpenDocument(benchmark::State& state)
{
    std::vector<double> times;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        vek::DocumentTabs& documents = openGenerated();
        times.push_back(secondsSince(start));
        state.PauseTiming();
        closeGenerated(documents);
        state.ResumeTiming();
    }
    setDocumentCounters(state);
    state.counters["ratio_to_from_json"] = median(times) / fromJsonSeconds();
}

// Changes one literal of the `index`-th loop, as a property edit would.
void editLoopBound(vek::J& document, std::size_t index, int step)
{
    vek::J& body = document.memberRef("body");
    vek::J& loop = body.items[1 + index % (body.items.size() - 1)];
    loop.memberRef("to").memberRef("value").text = std::to_string(4 + step);
}

// The heap held by 100 edits' undo snapshots, against one copy of the model.
void BM_UndoMemory(benchmark::State& state)
{
    double historyBytes = 0;
    double modelBytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        vek::DocumentTabs& documents = openGenerated();
        const std::size_t loops = documents.document().member("body").items.size() - 1;
        double before = heapBytesInUse();
        {
            const vek::J copy = documents.document();
            modelBytes = heapBytesInUse() - before;
        }
        state.ResumeTiming();
        before = heapBytesInUse();
        for (int step = 0; step < kUndoSteps; ++step) {
            documents.pushUndo();
            editLoopBound(documents.document(), static_cast<std::size_t>(step) * loops / kUndoSteps, step);
        }
        historyBytes = heapBytesInUse() - before;
        state.PauseTiming();
        if (documents.history().undoCount() != kUndoSteps)
            throw std::logic_error("the history did not keep every step");
        closeGenerated(documents);
        state.ResumeTiming();
    }
    setDocumentCounters(state);
    state.counters["model_bytes"] = modelBytes;
    state.counters["history_bytes"] = historyBytes;
    state.counters["ratio_to_model"] = modelBytes > 0 ? historyBytes / modelBytes : 0;
}

BENCHMARK(BM_FromJson)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenDocument)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoMemory)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv)
{
    // The editor reads and writes its settings in a folder of its own, and
    // needs no display.
    QTemporaryDir settingsFolder;
    qputenv("XDG_CONFIG_HOME", settingsFolder.path().toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const auto window = std::make_unique<vek::Editor>(std::make_unique<SilentDialogs>());
    theEditor = window.get();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    try {
        benchmark::RunSpecifiedBenchmarks();
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "bench_editor: %s\n", failure.what());
        return 1;
    }
    benchmark::Shutdown();
    return 0;
}
