#pragma once

#include "libraries/host_services.h"
#include "libraries/library_callbacks.h"

#include <cstdint>
#include <string>

namespace vek {
class CheckContext;
class J;
class Value;
}  // namespace vek

namespace vek::library {

// A rectangular int64[][] surface being drawn on with one intensity.
struct PlotContext {
    std::int64_t width = 0;
    std::int64_t height = 0;
    Value* surface = nullptr;
    std::int64_t intensity = 0;
};

// Sets cell (x, y) to the intensity; points off the surface are ignored.
void plot(const PlotContext& context, std::int64_t x, std::int64_t y);
// Bresenham's line in every direction, both end points included.
void drawLine(const PlotContext& context, std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1);

// draw.clear, draw.point, draw.line, draw.rect, draw.circle and draw.text.
bool isDrawKind(const std::string& kind);
// The operand count of a drawing kind; 5 for any text that is not one of the shorter kinds.
int drawOperandCount(const std::string& kind);

// Whether a width x height grey image fits imagePixels and, as an int64[][]
// (root, rows and cells), containerNodes; never overflows.
bool imageFitsLimits(std::uint64_t width, std::uint64_t height);
// The refusal of an image that fails imageFitsLimits.
std::string imageLimitMessage(std::uint64_t width, std::uint64_t height);

void checkDraw(CheckContext& context, const J& node);
// Every check comes before the first cell is written: a failing statement leaves the surface unchanged.
void executeDraw(const J& node, const RuntimeCallbacks& callbacks,
                 const decltype(FileServices::textRaster)& textRaster);

}  // namespace vek::library
