#pragma once

#include "libraries/host_services.h"
#include "libraries/library_callbacks.h"

namespace vek {
class CheckContext;
class J;
}  // namespace vek

namespace vek::library {

// draw.clear, draw.point, draw.line, draw.rect, draw.circle and draw.text.
void checkDraw(CheckContext& context, const J& node);
void executeDraw(const J& node, const RuntimeCallbacks& callbacks,
                 const decltype(FileServices::textRaster)& textRaster);

}  // namespace vek::library
