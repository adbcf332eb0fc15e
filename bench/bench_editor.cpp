// Costs of the editor's document handling on a generated 10,000-statement
// program. Goals: opening it (read, checks and the window's first refresh)
// within 4x of QJsonDocument::fromJson of the same bytes; 100 undo steps
// holding at most 10x the memory of one copy of its model; painting one
// screen of the listing of it within 1.5x of one screen of a 1,000-statement
// program (the cost follows what is visible); and rebuilding tree and listing
// after one edit within 2x of validateProgram of it. A language or a theme
// switch with a 1,000-statement program open (palettes, tree and listing
// rebuilt) costs at most 3x one palette rebuild.
//
// The first refresh is what the window does after loading a document: the
// program tree built from it, the listing's rows from the tree, Undo and Redo
// enablement, the tab's text and tooltip and the window title.
#include "core/check_context.h"
#include "core/json_node.h"
#include "editor/documents/document_dialogs.h"
#include "editor/documents/document_tabs.h"
#include "editor/programview/glyph_listing.h"
#include "editor/window/editor.h"
#include "heap_bytes.h"
#include "libraries/library_statements.h"
#include "program_writer.h"
#include "ui_editor_window.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using vek::bench::heapBytesInUse;

constexpr int kStatements = 10000;
constexpr int kSmallStatements = 1000;
// One screen of the listing, in pixels.
constexpr int kScreenWidth = 1200;
constexpr int kScreenHeight = 800;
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
    void inform(QWidget* parent, const QString& title, const QString& text) override { warn(parent, title, text); }
    bool askYesNo(QWidget*, const QString&, const QString&) override { return false; }
};

// A generated document, written once to a file of its own.
struct GeneratedDocument {
    QTemporaryDir folder;
    QString path;
    QByteArray bytes;
    int statements = 0;
};

// The document of at least `statements` statements, made on first use.
const GeneratedDocument& generatedDocument(int statements = kStatements)
{
    static std::map<int, std::unique_ptr<GeneratedDocument>> documents;
    std::unique_ptr<GeneratedDocument>& document = documents[statements];
    if (!document) {
        auto made = std::make_unique<GeneratedDocument>();
        vek::bench::ProgramWriter writer;
        made->bytes = writer.writeStatements(statements);
        made->statements = writer.statements();
        made->path = made->folder.filePath(QStringLiteral("generated.vek"));
        QFile file(made->path);
        if (!file.open(QIODevice::WriteOnly) || file.write(made->bytes) != made->bytes.size())
            throw std::runtime_error("cannot write the generated document");
        document = std::move(made);
    }
    return *document;
}

// The one window, made by main once the application exists and deleted
// before it.
vek::Editor* theEditor = nullptr;

vek::Editor& editor()
{
    return *theEditor;
}

// Opens a generated document into the editor's one, empty tab.
vek::DocumentTabs& openGenerated(int statements = kStatements)
{
    vek::DocumentTabs& documents = editor().documents();
    documents.openProgram(generatedDocument(statements).path);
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

void setDocumentCounters(benchmark::State& state, int statements = kStatements)
{
    state.counters["statements"] = generatedDocument(statements).statements;
    state.counters["bytes"] = generatedDocument(statements).bytes.size();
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

// Paints the screen of the listing that starts halfway down, as an exposed
// rectangle of the widget, and returns the seconds it took.
double paintMiddleScreen(QImage& screen)
{
    vek::GlyphListing& listing = editor().listing();
    const QRect exposed(0, listing.height() / 2, kScreenWidth, kScreenHeight);
    const auto start = std::chrono::steady_clock::now();
    listing.render(&screen, QPoint(), QRegion(exposed));
    return secondsSince(start);
}

// The median time of one screen of the 1,000-statement listing, taken once
// per process as the reference of the paint ratio.
double smallPaintSeconds()
{
    static const double seconds = [] {
        vek::DocumentTabs& documents = openGenerated(kSmallStatements);
        QImage screen(kScreenWidth, kScreenHeight, QImage::Format_ARGB32_Premultiplied);
        std::vector<double> times;
        for (int run = 0; run < 15; ++run)
            times.push_back(paintMiddleScreen(screen));
        closeGenerated(documents);
        return median(times);
    }();
    return seconds;
}

// One screen of the listing of a document of range(0) statements.
void BM_ListingPaint(benchmark::State& state)
{
    const int statements = static_cast<int>(state.range(0));
    const double reference = smallPaintSeconds();
    vek::DocumentTabs& documents = openGenerated(statements);
    if (editor().listing().height() < 2 * kScreenHeight)
        throw std::logic_error("the listing is shorter than two screens");
    QImage screen(kScreenWidth, kScreenHeight, QImage::Format_ARGB32_Premultiplied);
    std::vector<double> times;
    for (auto _ : state) {
        const double seconds = paintMiddleScreen(screen);
        state.SetIterationTime(seconds);
        times.push_back(seconds);
    }
    closeGenerated(documents);
    setDocumentCounters(state, statements);
    state.counters["ratio_to_1000"] = median(times) / reference;
}

// The median time of validateProgram of the generated document, the
// reference of the rebuild ratio.
double validateSeconds(const vek::J& document)
{
    static const double seconds = [&document] {
        std::vector<double> times;
        for (int run = 0; run < 9; ++run) {
            const auto start = std::chrono::steady_clock::now();
            vek::CheckContext context(vek::library::libraryRules());
            benchmark::DoNotOptimize(context.validateProgram(document));
            times.push_back(secondsSince(start));
        }
        return median(times);
    }();
    return seconds;
}

// One property edit of a loop bound and the refresh that ends it: the program
// tree and the listing's rows rebuilt, the titles updated.
void BM_RebuildAfterEdit(benchmark::State& state)
{
    vek::DocumentTabs& documents = openGenerated();
    const double reference = validateSeconds(documents.document());
    const std::size_t loops = documents.document().member("body").items.size() - 1;
    std::vector<double> times;
    int step = 0;
    for (auto _ : state) {
        state.PauseTiming();
        editLoopBound(documents.document(), static_cast<std::size_t>(step) * 37 % loops, step);
        ++step;
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        editor().refreshProgramTree(QString());
        times.push_back(secondsSince(start));
    }
    closeGenerated(documents);
    setDocumentCounters(state);
    state.counters["ratio_to_validate"] = median(times) / reference;
}

// The median time of one palette rebuild with the open document: the unit
// of the switch ratios.
double paletteRebuildSeconds()
{
    std::vector<double> times;
    for (int run = 0; run < 9; ++run) {
        const auto start = std::chrono::steady_clock::now();
        editor().rebuildPalettes();
        times.push_back(secondsSince(start));
    }
    return median(times);
}

// One switch of `action` as the user makes it (the setting written, the
// window redone), timed against one palette rebuild on the same document.
void measureSwitch(benchmark::State& state, QAction* action)
{
    vek::DocumentTabs& documents = openGenerated(kSmallStatements);
    // A shown window: the theme restyles every visible widget.
    editor().show();
    QApplication::processEvents();
    const double reference = paletteRebuildSeconds();
    std::vector<double> times;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        action->toggle();
        // The repaint and layout the switch posted belong to its cost.
        QApplication::processEvents();
        times.push_back(secondsSince(start));
    }
    editor().hide();
    // An even number of switches leaves the window as it was.
    if (times.size() % 2 != 0)
        action->toggle();
    closeGenerated(documents);
    setDocumentCounters(state, kSmallStatements);
    state.counters["palette_rebuild_ms"] = reference * 1000.0;
    state.counters["ratio_to_palette_rebuild"] = median(times) / reference;
}

void BM_PaletteRebuild(benchmark::State& state)
{
    vek::DocumentTabs& documents = openGenerated(kSmallStatements);
    for (auto _ : state)
        editor().rebuildPalettes();
    closeGenerated(documents);
    setDocumentCounters(state, kSmallStatements);
}

void BM_LanguageSwitch(benchmark::State& state)
{
    measureSwitch(state, editor().form().actionEnglish);
}

void BM_ThemeSwitch(benchmark::State& state)
{
    measureSwitch(state, editor().form().actionDark);
}

BENCHMARK(BM_FromJson)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenDocument)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoMemory)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ListingPaint)->Arg(kSmallStatements)->Arg(kStatements)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RebuildAfterEdit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaletteRebuild)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LanguageSwitch)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThemeSwitch)->Iterations(10)->Unit(benchmark::kMillisecond);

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
