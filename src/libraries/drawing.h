#pragma once

namespace vek {
class CheckContext;
class J;
}  // namespace vek

namespace vek::library {

// draw.clear, draw.point, draw.line, draw.rect, draw.circle and draw.text.
void checkDraw(CheckContext& context, const J& node);

}  // namespace vek::library
