// Renders every glyph of a catalog at 64 px with its English label under it,
// once on the dark background (with the dark lightening of Original mode) and
// once on the light one, into one PNG.
//
//   vek_glyph_sheet OUT.png [CATALOG.json]
//
// Without a catalog path the embedded catalog is drawn.

#include "glyphregistry/glyph_catalog.h"
#include "glyphregistry/glyph_pictures.h"
#include "glyphregistry/glyph_svg_colors.h"
#include "glyphregistry/svg_icon_engine.h"

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QPainter>
#include <QPixmap>
#include <QTextStream>

#include <vector>

namespace {

// The sheet's width follows from these: two margins of 16 and 12 cells of 124 give 1520 pixels.
constexpr int kColumns = 12;
constexpr int kGlyphSize = 64;
constexpr int kCellWidth = 124;
constexpr int kCellHeight = 116;
// Measured from the top of the cell. The picture is drawn 4 pixels down and ends at 68, so a label
// starting at 76 keeps a gap of 8 and has 40 pixels left in the cell.
constexpr int kLabelTop = kGlyphSize + 12;
constexpr int kPanelMargin = 16;
constexpr int kTitleHeight = 36;

struct Theme {
    const char* title;
    QColor background;
    QColor text;
    bool dark;
};

struct SheetGlyph {
    QString label;
    QJsonObject entry;
};

// Keeps catalog order. A missing "glyphs" array gives an empty result, while an element that is
// not an object still takes a cell, with an empty label and entry.
std::vector<SheetGlyph> glyphsOf(const QJsonObject& catalog)
{
    std::vector<SheetGlyph> glyphs;
    for (const QJsonValue& element : catalog.value(QLatin1String("glyphs")).toArray()) {
        const QJsonObject entry = element.toObject();
        glyphs.push_back({entry.value(QLatin1String("label_en")).toString(), entry});
    }
    return glyphs;
}

QString pictureFor(const QJsonObject& entry, bool dark)
{
    const QString svg = vek::glyphSvgText(entry, dark);
    return dark ? vek::lightenGlyphSvgForDark(svg) : svg;
}

// Rounds the row count up, so 13 glyphs need (13 + 11) / 12 = 2 rows and 36 + 2 * 116 + 16 = 284
// pixels. Both main and drawPanel rely on it, which keeps the panels flush.
int panelHeight(int glyphCount)
{
    const int rows = (glyphCount + kColumns - 1) / kColumns;
    return kTitleHeight + rows * kCellHeight + kPanelMargin;
}

void drawPanel(QPainter& painter, const std::vector<SheetGlyph>& glyphs, const Theme& theme, int top, int width)
{
    painter.fillRect(QRect(0, top, width, panelHeight(static_cast<int>(glyphs.size()))), theme.background);
    painter.setPen(theme.text);
    QFont titleFont = painter.font();
    titleFont.setPointSize(13);
    titleFont.setBold(true);
    painter.setFont(titleFont);
    painter.drawText(QRect(kPanelMargin, top, width, kTitleHeight), Qt::AlignVCenter, QString::fromLatin1(theme.title));
    // This copies the title font just set on the painter, so bold has to be switched off again.
    QFont labelFont = painter.font();
    labelFont.setPointSize(8);
    labelFont.setBold(false);
    painter.setFont(labelFont);
    for (int i = 0; i < static_cast<int>(glyphs.size()); ++i) {
        // Cells fill row by row: glyph 13 lands in column 1 of row 1, at x = 16 + 124 = 140 and y
        // = top + 36 + 116.
        const QPoint cell(kPanelMargin + (i % kColumns) * kCellWidth, top + kTitleHeight + (i / kColumns) * kCellHeight);
        vek::VekSvgIconEngine engine(pictureFor(glyphs[i].entry, theme.dark).toUtf8());
        const QPixmap picture = engine.pixmap(QSize(kGlyphSize, kGlyphSize), QIcon::Normal, QIcon::Off);
        painter.drawPixmap(cell + QPoint((kCellWidth - kGlyphSize) / 2, 4), picture);
        const QRect labelRect(cell.x() + 2, cell.y() + kLabelTop, kCellWidth - 4, kCellHeight - kLabelTop);
        painter.drawText(labelRect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, glyphs[i].label);
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Must exist before any QPixmap or font is used.
    QGuiApplication application(argc, argv);
    QTextStream err(stderr);
    const QStringList arguments = application.arguments();
    if (arguments.size() < 2 || arguments.size() > 3) {
        err << "usage: vek_glyph_sheet OUT.png [CATALOG.json]\n";
        return 2;
    }
    const QJsonObject catalog = arguments.size() == 3 ? vek::loadCatalogFile(arguments[2]) : vek::catalogObject();
    const std::vector<SheetGlyph> glyphs = glyphsOf(catalog);
    if (glyphs.empty()) {
        err << "The catalog holds no glyphs.\n";
        return 1;
    }
    const int width = 2 * kPanelMargin + kColumns * kCellWidth;
    const int height = panelHeight(static_cast<int>(glyphs.size()));
    // A new QImage has undefined pixels; the two panels, each filling its own background over half
    // the height, cover all of it.
    QImage sheet(width, 2 * height, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&sheet);
    painter.setRenderHint(QPainter::TextAntialiasing);
    drawPanel(painter, glyphs, {"Dark theme", QColor(0x07, 0x0b, 0x14), QColor(0xe7, 0xed, 0xf7), true}, 0, width);
    drawPanel(painter, glyphs, {"Light theme", QColor(Qt::white), QColor(0x20, 0x24, 0x2c), false}, height, width);
    painter.end();
    // The format is named, so the file is a PNG whatever its suffix.
    if (!sheet.save(arguments[1], "PNG")) {
        err << "Cannot write " << arguments[1] << "\n";
        return 1;
    }
    return 0;
}
