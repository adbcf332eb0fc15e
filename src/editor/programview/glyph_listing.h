#pragma once

#include <QColor>
#include <QHash>
#include <QIcon>
#include <QRect>
#include <QString>
#include <QWidget>

#include <map>
#include <set>
#include <vector>

class QPainter;
class QTreeWidget;
class QTreeWidgetItem;

namespace vek {

// One visible row: a statement item, or a block item's own row (a root's
// title, an "else" row, an empty block).
struct ListingRow {
    QTreeWidgetItem* item = nullptr;
    int depth = 0;
    bool placeholder = false;
};

// A vertical guide along the rows of one block.
struct ListingGuide {
    QTreeWidgetItem* item = nullptr;  // the block item
    int depth = 0;                    // depth of the block's rows
    int firstRow = 0;                 // indices into rows, inclusive
    int lastRow = 0;
    QColor color;
};

// Where drawLine put the icon of one glyph token.
struct GlyphTokenHit {
    QRect square;
    QString glyphKey;
};

// The program as an indented glyph listing. It has no model of its own: it
// walks the program tree's items and keeps a flat table of rows pointing at
// them, emptied as soon as the tree loses items and refilled by rebuildRows.
// All geometry is in unzoomed pixels; painting scales by zoom and input
// points are divided by it.
class GlyphListing : public QWidget {
public:
    explicit GlyphListing(QTreeWidget* tree, QWidget* parent = nullptr);
    ~GlyphListing() override;
    GlyphListing(const GlyphListing&) = delete;
    GlyphListing& operator=(const GlyphListing&) = delete;

    // Rows, guides, line numbers, gutter, row height and content width from
    // the tree; then updateMinimumSize.
    void rebuildRows();
    // Empties foldedIds; with fold, folds every statement that owns blocks.
    void foldAll(bool fold);
    void toggleFold(QTreeWidgetItem* item);
    // Unfolds and expands every ancestor of the item.
    void unfoldAncestors(QTreeWidgetItem* item);
    void setExecutionState(const QString& id, const QString& note, const std::set<QString>& breakpoints);
    // Listing line to severity: 1 warning, 2 error.
    void setMarkers(const std::map<int, int>& lineSeverities);
    // The current item's row in zoomed widget coordinates; null without one.
    QRect currentRowRect() const;
    void updateMinimumSize();
    // Role 259 of a statement row, else the item's column 0 text.
    QString rowText(const ListingRow& row) const;
    // The item under a point in unzoomed listing coordinates, or null.
    QTreeWidgetItem* itemAtPoint(const QPoint& point) const;
    // Draws one line of text in the row whose top is y, or only measures it
    // without a painter; returns the natural width. `hits` receives a square
    // and glyph key per glyph token.
    double drawLine(QPainter* painter, const QString& text, const QFont& font, double x, double y, bool comment,
                    std::vector<GlyphTokenHit>* hits) const;
    QFont rowFont(bool placeholder, bool italic) const;
    QFont fontForRow(const ListingRow& row) const;
    QColor guideColor(const QTreeWidgetItem* owner) const;

    QTreeWidget* tree = nullptr;
    std::vector<ListingRow> rows;
    std::vector<ListingGuide> guides;
    int rowHeight = 30;
    int indentStep = 25;
    int margin = 24;
    int gutterWidth = 50;
    QHash<QString, int> lineOfId;
    std::set<QString> foldedIds;
    bool honourFolds = false;
    bool english = false;
    bool fixedFont = true;
    bool syntaxColors = true;
    QHash<QString, QIcon> tokenIcons;
    QHash<QString, QByteArray> svgCache;
    bool printing = false;
    int zoom = 100;
    int contentWidth = 480;
    QString executionId;
    QString executionNote;
    std::set<QString> breakpoints;
    std::map<int, int> markers;
    QTreeWidgetItem* pressedItem = nullptr;

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void collectRows(QTreeWidgetItem* item, int depth);
    void forgetRows();
    void walkTree();
    void numberLines();
    void measureRows();
    bool darkVariant() const;
    QPoint logicalPoint(const QPoint& widgetPoint) const;
    int rowOfItem(const QTreeWidgetItem* item) const;
    bool pressFoldMark(const QPoint& point);
    void selectFromPress(QTreeWidgetItem* item, Qt::KeyboardModifiers modifiers);
    void paintGuides(QPainter& painter, int firstRow, int lastRow) const;
    void paintRow(QPainter& painter, int index, int visibleWidth) const;
    void paintGutter(QPainter& painter, const ListingRow& row, int y, int line) const;
    void paintExecutionNote(QPainter& painter, double lineEnd, int y, int visibleWidth) const;
    QString placeholderText(const ListingRow& row) const;

    // Text widths of the last rebuild, per row font and text: a rebuild after
    // one edit measures only the lines that changed. Dropped when the fonts
    // change.
    struct MeasuredWidths {
        QString fontsKey;
        QHash<QString, double> byText[3];
    };
    MeasuredWidths measured_;
};

// Renders the SVG bytes svgCache holds for the key into the rectangle when
// they form a valid picture, else paints the fallback icon centred.
void drawCachedGlyph(const GlyphListing& listing, QPainter& painter, const QString& key, const QRectF& rect,
                     const QIcon& fallback);

}  // namespace vek
