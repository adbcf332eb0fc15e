// The glyph lens and the application event filter of the window.
#include "editor/window/application_event_filter.h"
#include "editor/window/editor.h"
#include "editor/window/glyph_lens.h"
#include "console/smart_console.h"
#include "editor/programview/glyph_listing.h"
#include "editor/window/view_zoom.h"

#include "ui_editor_window.h"

#include <QScrollArea>

namespace vek {

// Builds the glyph lens and the event filter that works with it, handing both the widgets they
// observe. The widget pointers are copied here, so listing_, console_ and the form must be set up
// first. The filter holds a reference to the lens, hence the lens is created first and
// removeGlyphLens deletes the filter before closing the lens.
void Editor::createGlyphLens()
{
    LensViews lensViews;
    lensViews.window = this;
    lensViews.listing = listing_;
    lensViews.programTree = form_->programTree;
    lensViews.paletteList = form_->paletteList;
    lensViews.libraryList = form_->libraryList;
    lensViews.operatorsList = form_->operatorsList;
    // Language and glyph maps are passed as callbacks, so each call reads the editor's present
    // state.
    lensViews.english = [this] { return isEnglish(); };
    lensViews.glyphMaps = [this]() -> const GlyphMaps& { return glyphMaps_; };
    lens_ = new GlyphLens(std::move(lensViews), this);

    FilterViews filterViews;
    filterViews.window = this;
    filterViews.console = console_;
    filterViews.listing = listing_;
    filterViews.listingViewport = form_->listingScroll->viewport();
    filterViews.treeViewport = form_->programTree->viewport();
    filterViews.paletteViewports = {form_->paletteList->viewport(), form_->libraryList->viewport(),
                                    form_->operatorsList->viewport()};
    // The step count is signed and relative: 2 adds twice ViewZoom::kStep to the present zoom, -1
    // takes one step off.
    filterViews.zoomSource = [this](int steps, QPoint anchor) {
        setSourceZoom(sourceZoom() + ViewZoom::kStep * steps, anchor);
    };
    filterViews.zoomPalettes = [this](int steps) { setPaletteZoom(paletteZoom() + ViewZoom::kStep * steps); };
    eventFilter_ = new ApplicationEventFilter(*lens_, std::move(filterViews), this);
}

void Editor::removeGlyphLens()
{
    delete eventFilter_;
    eventFilter_ = nullptr;
    lens_->close();
}

}  // namespace vek
