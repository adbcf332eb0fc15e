#pragma once

#include "glyphregistry/glyph_color_settings.h"
#include "glyphregistry/glyph_pictures.h"

// Sets the process-wide glyph colour settings and reviewed switch for one
// test and puts the earlier ones back afterwards.
class GlyphSettingsScope {
public:
    GlyphSettingsScope(const vek::GlyphColorSettings& settings, bool reviewed)
        : savedSettings_(vek::glyphColorSettings()), savedReviewed_(vek::reviewedGlyphsEnabled())
    {
        vek::glyphColorSettings() = settings;
        vek::reviewedGlyphsEnabled() = reviewed;
    }
    ~GlyphSettingsScope()
    {
        vek::glyphColorSettings() = savedSettings_;
        vek::reviewedGlyphsEnabled() = savedReviewed_;
    }
    GlyphSettingsScope(const GlyphSettingsScope&) = delete;
    GlyphSettingsScope& operator=(const GlyphSettingsScope&) = delete;

private:
    vek::GlyphColorSettings savedSettings_;
    bool savedReviewed_;
};
