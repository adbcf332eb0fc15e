// Printing and exporting the glyph listing: rows of the unfolded program
// painted in fixed light colours, paged onto PDF or a printer, or one SVG
// picture per row in a self-contained HTML document.
#include "editor/window/source_export.h"

#include "editor/programview/item_roles.h"
#include "glyphregistry/glyph_catalog.h"
#include "glyphregistry/glyph_pictures.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QJsonArray>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QSvgGenerator>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>

namespace vek {

namespace {

// Stands under the title on PDF pages and in the HTML header, and is the PDF's creator. The HTML
// takes it unescaped, so it has to stay free of markup characters.
const char* const ideSignature = "VEK IDE 0.13.0.13";

// Climbs from the item to its root and stops at the first selected one; a null item gives false.
bool selectedOrUnderSelection(const QTreeWidgetItem* item)
{
    for (; item; item = item->parent())
        if (item->isSelected()) return true;
    return false;
}

// Only root titles and "else" rows of the placeholder rows are printed.
bool printablePlaceholder(const QTreeWidgetItem* item)
{
    // An item without a parent is a root title. Of the nested placeholders, only those whose
    // member is "else" pass.
    return !item->parent() || item->data(0, BlockMemberRole).toString() == QLatin1String("else");
}

// Both ends of a guide's range are inclusive, and a depth shared by several guides is kept once,
// so its line is not painted twice. Guides over rows 2 to 5 at depth 1 and rows 4 to 8 at depth 2
// give {1, 2} for row 4.
std::vector<int> guideDepthsAt(const std::vector<ListingGuide>& guides, int index)
{
    std::vector<int> depths;
    for (const ListingGuide& guide : guides)
        if (guide.firstRow <= index && index <= guide.lastRow &&
            std::find(depths.begin(), depths.end(), guide.depth) == depths.end())
            depths.push_back(guide.depth);
    return depths;
}

// Where depth 0 begins. Measuring in listingExportWidth() and painting in paintPrintRow() both
// start here, so the computed width fits what is painted.
int leftEdge(const GlyphListing& listing, const PrintOptions& options)
{
    return options.lineNumbers ? listing.gutterWidth : 12;
}

// Sets GlyphListing::printing for a scope, clearing it on every way out.
class PrintingScope {
public:
    explicit PrintingScope(GlyphListing& listing) : listing_(listing) { listing_.printing = true; }
    // Clears the flag instead of restoring an earlier value, so these scopes must not be nested:
    // the inner one would end printing for the outer one.
    ~PrintingScope() { listing_.printing = false; }
    // A copy's destructor would clear the flag while the first scope is still running.
    PrintingScope(const PrintingScope&) = delete;
    PrintingScope& operator=(const PrintingScope&) = delete;

private:
    GlyphListing& listing_;
};

// The paper and the 12 mm margins match the @page rule that exportListingHtml() writes.
QPageLayout printPageLayout(bool landscape)
{
    return QPageLayout(QPageSize(QPageSize::A4), landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter);
}

// Works in the page units set up by paintPrintPage(), before the row scale applies. The header
// ends with the line at 44 and the footer takes the lowest 24 units; the rows must stay between
// them. `page` counts from 0 and is shown from 1.
void paintPageFrame(const GlyphListing& listing, QPainter& painter, double pageWidth, double pageHeight,
                    const QString& title, const QString& date, int page, int pages)
{
    QFont font = listing.font();
    // A pixel size follows the painter's scale alone. A point size would be converted with the
    // device's resolution as well and come out enlarged twice.
    font.setPixelSize(15);
    painter.setFont(font);
    painter.setPen(QColor(QStringLiteral("#18212b")));
    const QString elided = QFontMetricsF(font).elidedText(title, Qt::ElideRight, pageWidth);
    painter.drawText(QRectF(0, 0, pageWidth, 22), Qt::AlignLeft | Qt::AlignVCenter, elided);
    font.setPixelSize(10);
    painter.setFont(font);
    painter.drawText(QRectF(0, 23, pageWidth, 18), Qt::AlignLeft | Qt::AlignVCenter,
                     QLatin1String(ideSignature) + QStringLiteral(" | ") + date);
    painter.setPen(QColor(QStringLiteral("#adb8c1")));
    painter.drawLine(QPointF(0, 44), QPointF(pageWidth, 44));
    painter.setPen(QColor(QStringLiteral("#52606b")));
    painter.drawText(QRectF(0, pageHeight - 24, pageWidth, 20), Qt::AlignRight | Qt::AlignVCenter,
                     QStringLiteral("%1 / %2").arg(page + 1).arg(pages));
}

// Size and view box have the same numbers, so paintPrintRow() can use listing units unchanged.
QByteArray rowSvg(const GlyphListing& listing, const PrintRow& row, const PrintOptions& options, int width)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(QSize(width, listing.rowHeight));
    generator.setViewBox(QRect(0, 0, width, listing.rowHeight));
    generator.setResolution(96);
    QPainter painter(&generator);
    paintPrintRow(listing, painter, row, options, width);
    // The generator completes its output when painting ends, so the buffer may be read only after
    // this.
    painter.end();
    return buffer.data();
}

}  // namespace

std::vector<PrintRow> collectPrintRows(GlyphListing& listing, bool selectionOnly)
{
    // A rebuild without folds gives the rows of the whole program; the
    // second rebuild with the folds back gives exactly the rows on screen.
    const std::set<QString> folds = listing.foldedIds;
    // The folds are emptied on the listing itself, so nothing may return between here and the
    // second rebuild, or the user's folds would be lost.
    listing.foldedIds.clear();
    listing.rebuildRows();
    // Copies, because the second rebuild fills the listing's own rows and guides again. The copied
    // rows still point to the tree's items, which must therefore live until printing is over.
    const std::vector<ListingRow> allRows = listing.rows;
    const std::vector<ListingGuide> allGuides = listing.guides;
    listing.foldedIds = folds;
    listing.rebuildRows();

    std::vector<PrintRow> printed;
    for (int i = 0; i < int(allRows.size()); ++i) {
        const ListingRow& row = allRows[size_t(i)];
        if (selectionOnly && !selectedOrUnderSelection(row.item)) continue;
        if (row.placeholder && !printablePlaceholder(row.item)) continue;
        // A placeholder, or an item whose id has no entry in lineOfId, gets 0, and paintPrintRow()
        // then leaves the number out.
        const int line = row.placeholder ? 0 : listing.lineOfId.value(row.item->data(0, NodeIdRole).toString(), 0);
        // The guide ranges count the rows of the whole program, so the lookup uses `i` and not the
        // position in `printed`, which falls behind as soon as a row is skipped.
        printed.push_back({row, line, guideDepthsAt(allGuides, i)});
    }
    return printed;
}

int listingExportWidth(GlyphListing& listing, const std::vector<PrintRow>& rows, const PrintOptions& options)
{
    // The flag found here is put back at the end, so the function works alone as well as inside a
    // PrintingScope.
    const bool wasPrinting = listing.printing;
    listing.printing = true;
    const int left = leftEdge(listing, options);
    int width = 400;
    for (const PrintRow& printed : rows) {
        const ListingRow& row = printed.row;
        const QFont font = listing.rowFont(row.placeholder, isCommentItem(row.item));
        const double text = QFontMetricsF(font, &listing).horizontalAdvance(listing.rowText(row));
        // Text starts 33 after the row's indent, so 45 leaves 12 free on its right. With a left
        // edge of 12, depth 2, an indent step of 20 and text 300.2 wide, the row needs 12 + 40 +
        // 301 + 45 = 398, and the minimum of 400 wins.
        width = std::max(width, left + row.depth * listing.indentStep + int(std::ceil(text)) + 45);
    }
    listing.printing = wasPrinting;
    return width;
}

void buildGlyphSvgCache(GlyphListing& listing)
{
    // Both exports refill the cache before painting, so no picture from an earlier filling stays
    // behind.
    listing.svgCache.clear();
    for (const QJsonValue& element : catalogObject().value(QLatin1String("glyphs")).toArray()) {
        const QJsonObject entry = element.toObject();
        listing.svgCache.insert(entry.value(QLatin1String("id")).toString(), glyphSvgText(entry, false).toUtf8());
    }
}

void paintPrintRow(const GlyphListing& listing, QPainter& painter, const PrintRow& printed,
                   const PrintOptions& options, int width)
{
    const ListingRow& row = printed.row;
    const int height = listing.rowHeight;
    const int left = leftEdge(listing, options);
    const int x0 = left + row.depth * listing.indentStep;
    // Keeps the pen, font and render hint of this row from reaching whatever the caller paints
    // next.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The background covers the full row and so has to come before everything else.
    painter.fillRect(QRect(0, 0, width, height), Qt::white);
    for (const int depth : printed.guideDepths) {
        painter.setPen(QPen(QColor(QStringLiteral("#8ca5b7")), 1.2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        // A guide stands 8 to the left of its depth's indent: with a left edge of 12 and a step of
        // 20, depth 1 gives x = 24. It spans the full row height, so the pieces in adjoining rows
        // meet as one line.
        const double x = left + depth * listing.indentStep - 8;
        painter.drawLine(QPointF(x, 0), QPointF(x, height));
    }
    if (options.lineNumbers && printed.line != 0) {
        painter.setPen(QColor(QStringLiteral("#687685")));
        painter.setFont(listing.rowFont(true, false));
        // Numbers are right-aligned and end 12 before the left edge, so their last digits line up.
        painter.drawText(QRect(0, 0, left - 12, height), Qt::AlignRight | Qt::AlignVCenter,
                         QString::number(printed.line));
    }
    const bool comment = isCommentItem(row.item);
    const QFont font = listing.rowFont(row.placeholder, comment);
    painter.setFont(font);
    if (row.placeholder) {
        painter.setPen(QColor(QStringLiteral("#52606b")));
        // Among the rows kept by collectPrintRows(), a placeholder with a parent is an "else" row
        // and gets a fixed word in the listing's language; a root shows its own title.
        const QString text = row.item->parent() ? (listing.english ? QStringLiteral("Else") : QStringLiteral("Altrimenti"))
                                                : row.item->text(0);
        painter.drawText(QRect(x0, 0, width - x0, height), Qt::AlignLeft | Qt::AlignVCenter, text);
    } else {
        // The 24 unit picture is centred in the row's height, at y = 3 for a row of 30, and leaves
        // a gap of 9 before the text at x0 + 33.
        drawCachedGlyph(listing, painter, row.item->data(0, GlyphKeyRole).toString(),
                        QRectF(x0, (height - 24) / 2.0, 24, 24), row.item->icon(0));
        listing.drawLine(&painter, listing.rowText(row), font, x0 + 33, 0, comment, nullptr);
    }
    painter.restore();
}

bool paintPrintPage(GlyphListing& listing, QPagedPaintDevice& device, const std::vector<PrintRow>& rows,
                    const PrintOptions& options, const QString& title, const QString& date, int resolution)
{
    buildGlyphSvgCache(listing);
    PrintingScope printing(listing);
    const int width = listingExportWidth(listing, rows, options);
    QPainter painter;
    if (!painter.begin(&device)) return false;

    // Device pixels per page unit. At 300 dpi with a 96 dpi listing this is 3.125, so a page 3300
    // pixels wide counts as 1056 units.
    const double d = double(resolution) / std::max(1, listing.logicalDpiY());
    const double pageWidth = device.width() / d;
    const double pageHeight = device.height() / d;
    // Wide rows shrink to the page and narrow ones grow no further than maxScale. On 1056 units, a
    // width of 2112 gives 0.5, while 528 with maxScale 150 gives 1.5 and not 2.
    const double scale = std::min(pageWidth / width, options.maxScale / 100.0);
    // The 88 units are the 50 above the rows and 38 kept free below. A page height of 700 with
    // rows of 34 at scale 0.5 holds 612 / 17 = 36 rows. At least one row is assumed, which also
    // keeps the division below valid.
    const int rowsPerPage = std::max(1, int((pageHeight - 88) / (listing.rowHeight * scale)));
    const int rowCount = int(rows.size());
    // Rounds up: 73 rows at 36 per page make 3 pages. An empty listing still gives one page with
    // its frame.
    const int pages = std::max(1, (rowCount + rowsPerPage - 1) / rowsPerPage);
    for (int page = 0; page < pages; ++page) {
        // The first page is there once painting begins, so only later ones are requested.
        if (page > 0 && !device.newPage()) {
            painter.end();
            return false;
        }
        painter.save();
        painter.scale(d, d);
        paintPageFrame(listing, painter, pageWidth, pageHeight, title, date, page, pages);
        // Moves before scaling, so the rows start at 50 page units whatever their scale.
        painter.translate(0, 50);
        painter.scale(scale, scale);
        const int first = page * rowsPerPage;
        const int end = std::min(rowCount, first + rowsPerPage);
        for (int k = first; k < end; ++k) {
            painter.save();
            // Steps in unscaled row heights, counted from the page's first row, because the row
            // scale is already on the painter.
            painter.translate(0, (k - first) * listing.rowHeight);
            paintPrintRow(listing, painter, rows[size_t(k)], options, width);
            painter.restore();
        }
        painter.restore();
    }
    return painter.end();
}

QByteArray exportListingHtml(GlyphListing& listing, const std::vector<PrintRow>& rows, const PrintOptions& options,
                             const QString& title, const QString& date)
{
    buildGlyphSvgCache(listing);
    PrintingScope printing(listing);
    const int width = listingExportWidth(listing, rows, options);
    // Limits the width on screen: 800 at 50 percent gives 400 px. The print style lifts this
    // limit, so on paper the pictures fill the page width.
    const int maxWidth = std::max(1, width * options.maxScale / 100);
    // Used for both the title element and the heading.
    const QString escapedTitle = title.toHtmlEscaped();
    QByteArray html = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>";
    html += escapedTitle.toUtf8();
    html += "</title><style>body{background:#fff;color:#18212b;font-family:system-ui,sans-serif;margin:24px}"
            "header{border-bottom:1px solid #aab6c0;margin-bottom:12px}"
            "img.row{display:block;width:100%;height:auto;break-inside:avoid;page-break-inside:avoid}"
            ".listing{max-width:";
    html += QByteArray::number(maxWidth);
    html += "px}@page{size:A4 ";
    html += options.landscape ? "landscape" : "portrait";
    html += ";margin:12mm}@media print{body{margin:0}.listing{max-width:none}}</style></head><body><header><h2>";
    html += escapedTitle.toUtf8();
    html += "</h2><p>";
    html += ideSignature;
    html += " | ";
    html += date.toHtmlEscaped().toUtf8();
    html += "</p></header><main class=\"listing\">";
    for (const PrintRow& row : rows) {
        const QByteArray svg = rowSvg(listing, row, options, width);
        // One failed picture gives up the whole document; exportListingFile() takes the empty
        // result as failure.
        if (!svg.contains("<svg")) return QByteArray();
        html += "<img class=\"row\" alt=\"";
        // The row's text stays available beside its picture. Escaping also replaces double quotes,
        // which would otherwise end the attribute.
        html += listing.rowText(row.row).toHtmlEscaped().toUtf8();
        html += "\" src=\"data:image/svg+xml;base64,";
        // Base64 has no characters that need escaping in the attribute, and it keeps the picture
        // inside the document.
        html += svg.toBase64();
        html += "\">";
    }
    html += "</main></body></html>";
    return html;
}

bool exportListingFile(GlyphListing& listing, const QString& path, bool pdf, const std::vector<PrintRow>& rows,
                       const PrintOptions& options, const QString& title, const QString& date, QString& error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        error = file.errorString();
        return false;
    }
    bool ok = false;
    if (pdf) {
        QPdfWriter writer(&file);
        // Must equal the resolution handed to paintPrintPage() below, which derives its page units
        // from it.
        writer.setResolution(300);
        writer.setPageLayout(printPageLayout(options.landscape));
        writer.setTitle(title);
        writer.setCreator(QLatin1String(ideSignature));
        ok = paintPrintPage(listing, writer, rows, options, title, date, 300);
    } else {
        const QByteArray bytes = exportListingHtml(listing, rows, options, title, date);
        // A short write counts as failure too.
        ok = !bytes.isEmpty() && file.write(bytes) == bytes.size();
    }
    if (!ok) {
        // Discards what was written so far, so the existing target stays as it is.
        file.cancelWriting();
        error = listing.english ? QStringLiteral("Export failed.") : QStringLiteral("Esportazione non riuscita.");
        return false;
    }
    // Only here does the new content take the target's place, and this step can fail on its own.
    if (!file.commit()) {
        error = file.errorString();
        return false;
    }
    return true;
}

}  // namespace vek
