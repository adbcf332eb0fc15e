// Cost of one palette rebuild's glyph pictures: every catalog glyph coloured
// and drawn at 26 px, in the adaptive modes against Original mode (no
// adaptation, dark lightening only). Goal: adaptive at most 3x Original.
#include "glyphregistry/glyph_catalog.h"
#include "glyphregistry/glyph_color_settings.h"
#include "glyphregistry/glyph_colorize.h"
#include "glyphregistry/svg_icon_engine.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QJsonArray>
#include <QPixmap>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

constexpr int kIconPixels = 26;

std::vector<QJsonObject> catalogGlyphs()
{
    std::vector<QJsonObject> glyphs;
    for (const QJsonValue& entry : vek::catalogObject().value("glyphs").toArray()) glyphs.push_back(entry.toObject());
    return glyphs;
}

void useMode(int mode)
{
    vek::GlyphColorSettings settings;
    settings.mode = mode;
    settings.background = "#101116"; // the dark theme's page
    vek::glyphColorSettings() = settings;
}

// Colours and draws every glyph once, as a rebuild of the palettes does;
// returns a checksum of the drawn pixmaps so nothing is optimised away.
qint64 rebuildGlyphPictures(const std::vector<QJsonObject>& glyphs)
{
    qint64 sum = 0;
    for (const QJsonObject& entry : glyphs) {
        vek::VekSvgIconEngine engine(vek::glyphIconSvgText(entry, true).toUtf8());
        sum += engine.pixmap(QSize(kIconPixels, kIconPixels), QIcon::Normal, QIcon::Off).cacheKey() != 0;
    }
    return sum;
}

// Median wall time of one Original-mode rebuild, in seconds.
double originalRebuildSeconds(const std::vector<QJsonObject>& glyphs)
{
    useMode(vek::GlyphColorOriginal);
    std::vector<double> times;
    for (int run = 0; run < 31; ++run) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(rebuildGlyphPictures(glyphs));
        times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
    return times[times.size() / 2];
}

void rebuildInMode(benchmark::State& state, int mode)
{
    const std::vector<QJsonObject> glyphs = catalogGlyphs();
    if (glyphs.size() != 128) state.SkipWithError("the embedded catalog does not hold 128 glyphs");
    const double original = mode == vek::GlyphColorOriginal ? 0.0 : originalRebuildSeconds(glyphs);
    useMode(mode);
    double adapted = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(rebuildGlyphPictures(glyphs));
        adapted += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["glyphs"] = static_cast<double>(glyphs.size());
    if (original > 0.0) state.counters["x_original"] = adapted / state.iterations() / original;
}

void BM_RebuildOriginal(benchmark::State& state)
{
    rebuildInMode(state, vek::GlyphColorOriginal);
}
void BM_RebuildAdaptiveC(benchmark::State& state)
{
    rebuildInMode(state, vek::GlyphColorAdaptiveC);
}
void BM_RebuildAdaptiveD(benchmark::State& state)
{
    rebuildInMode(state, vek::GlyphColorAdaptiveD);
}
BENCHMARK(BM_RebuildOriginal)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RebuildAdaptiveC)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RebuildAdaptiveD)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
