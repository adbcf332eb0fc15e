#include "glyphregistry/glyph_data_resource.h"

#include <QtGlobal>

// Q_INIT_RESOURCE declares the resource's initialiser and must stand outside
// any namespace.
static void initGlyphDataResource()
{
    Q_INIT_RESOURCE(glyph_data);
}

namespace vek {

void ensureGlyphDataResource()
{
    static const bool registered = (initGlyphDataResource(), true);
    (void)registered;
}

} // namespace vek
