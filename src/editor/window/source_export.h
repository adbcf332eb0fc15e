#pragma once

#include "editor/programview/glyph_listing.h"

#include <QByteArray>
#include <QString>

#include <vector>

class QPagedPaintDevice;
class QPainter;

namespace vek {

// The choices of the print / export dialog.
struct PrintOptions {
    bool lineNumbers = true;
    bool selectionOnly = false;
    bool landscape = true;
    int maxScale = 100;  // percent, 50 to 150
};

// One printed row: the listing row, its line number (0 for none) and the
// depths of the block guides running through it.
struct PrintRow {
    ListingRow row;
    int line = 0;
    std::vector<int> guideDepths;
};

// The rows of the whole program with every fold open, or only those whose
// item or an ancestor is selected. The "+ insert in block" rows of empty
// blocks are dropped. The listing's rows, guides and folds are left as they were.
std::vector<PrintRow> collectPrintRows(GlyphListing& listing, bool selectionOnly);
// The unzoomed width the rows need in print fonts, at least 400.
int listingExportWidth(GlyphListing& listing, const std::vector<PrintRow>& rows, const PrintOptions& options);
// The catalog's uncoloured glyph pictures by id, into listing.svgCache.
void buildGlyphSvgCache(GlyphListing& listing);
// Paints one row, its top at the painter's origin, in print colours.
void paintPrintRow(const GlyphListing& listing, QPainter& painter, const PrintRow& row, const PrintOptions& options,
                   int width);
// Paints every page with its header and footer; false when painting failed.
bool paintPrintPage(GlyphListing& listing, QPagedPaintDevice& device, const std::vector<PrintRow>& rows,
                    const PrintOptions& options, const QString& title, const QString& date, int resolution);
// A self-contained HTML document, one SVG picture per row; empty on failure.
QByteArray exportListingHtml(GlyphListing& listing, const std::vector<PrintRow>& rows, const PrintOptions& options,
                             const QString& title, const QString& date);
// Writes a PDF (300 dpi, A4) or the HTML document to `path` through a save
// file: the target is replaced only when everything was written. False with
// `error` set otherwise; the target is then untouched.
bool exportListingFile(GlyphListing& listing, const QString& path, bool pdf, const std::vector<PrintRow>& rows,
                       const PrintOptions& options, const QString& title, const QString& date, QString& error);

}  // namespace vek
