#include "glyphregistry/adaptive_colors.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using vek::RgbColor;

bool encodedInsideGamut(const RgbColor& c)
{
    const auto inside = [](double v) { return v >= -0.000001 && v <= 1.000001; };
    return inside(c.r) && inside(c.g) && inside(c.b);
}

// The in-gamut conversion as written out: every gamut test on the encoded
// channels of oklabToSrgb.
RgbColor plainInGamut(double lightness, double chroma, double hue)
{
    if (encodedInsideGamut(vek::oklabToSrgb(lightness, chroma, hue)))
        return vek::quantizeRgb(vek::oklabToSrgb(lightness, chroma, hue));
    double low = 0.0;
    double high = chroma;
    for (int step = 0; step < 16; ++step) {
        const double mid = (low + high) / 2.0;
        (encodedInsideGamut(vek::oklabToSrgb(lightness, mid, hue)) ? low : high) = mid;
    }
    return vek::quantizeRgb(vek::oklabToSrgb(lightness, low, hue));
}

// The search decides most gamut tests on linear values; it must find the
// same colours, also where a channel ends just above 1 or just below 0.
TEST(OklchToSrgbInGamut, SameColoursAsTheTestOnEncodedChannels)
{
    for (int l = 0; l <= 100; ++l) {
        for (int c = 0; c <= 40; ++c) {
            for (int h = -12; h < 12; ++h) {
                const double lightness = l / 100.0;
                const double chroma = c * 0.01;
                const double hue = h * M_PI / 12.0 + 0.01;
                EXPECT_EQ(vek::oklchToSrgbInGamut(lightness, chroma, hue), plainInGamut(lightness, chroma, hue))
                    << lightness << " " << chroma << " " << hue;
            }
        }
    }
    // White and black with the smallest chromas: channels a hair outside 0..1.
    for (double lightness : {1.0, 0.999999, 1.000001, 0.0, 0.000001}) {
        for (double chroma : {1e-7, 1e-6, 5e-6, 1e-5, 1e-4}) {
            for (double hue : {-2.5, -1.0, 0.3, 1.7, 3.0}) {
                EXPECT_EQ(vek::oklchToSrgbInGamut(lightness, chroma, hue), plainInGamut(lightness, chroma, hue))
                    << lightness << " " << chroma << " " << hue;
            }
        }
    }
}

} // namespace
