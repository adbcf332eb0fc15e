#pragma once

#include <QIcon>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>

class QAbstractItemView;
class QFrame;
class QLabel;
class QListWidget;
class QTimer;
class QTreeWidget;
class QWidget;

namespace vek {

class GlyphListing;
struct GlyphMaps;

// The views the lens reads glyphs from, and what it needs of the window.
struct LensViews {
    QWidget* window = nullptr;
    GlyphListing* listing = nullptr;
    QTreeWidget* programTree = nullptr;
    QListWidget* paletteList = nullptr;
    QListWidget* libraryList = nullptr;
    QListWidget* operatorsList = nullptr;
    std::function<bool()> english;
    std::function<const GlyphMaps&()> glyphMaps;
};

// The glyph inspector: while it is on, a floating tool-tip window next to
// the cursor shows the glyph under it enlarged, with its catalog reading.
// It is switched on and off from outside (the application event filter);
// a 65 ms timer follows the mouse meanwhile.
class GlyphLens : public QObject {
public:
    GlyphLens(LensViews views, QObject* parent);
    ~GlyphLens() override;
    GlyphLens(const GlyphLens&) = delete;
    GlyphLens& operator=(const GlyphLens&) = delete;

    // The glyph key under a screen point, or empty; `context` (may be null)
    // gets the listing line or tree item text, cut to 240 characters. When
    // strict, only the item's picture counts in the tree and the palettes.
    QString glyphKeyAt(QPoint global, QString* context, bool strict) const;
    // Whether the key has a catalog entry and a non-null icon.
    bool canShow(const QString& key) const;

    // Switches the inspector on and refreshes it at once.
    void open(bool heldByMouse);
    // One refresh: turns the inspector off when the window is not available
    // (or the right button was released), else shows or hides the popup.
    void update();
    // Hides the popup; the inspector stays on.
    void hidePopup();
    // Switches the inspector off.
    void close();

    bool isActive() const { return active_; }
    bool isHeldByMouse() const { return heldByMouse_; }
    // The key, a line feed and the context of what the popup shows; empty
    // when it shows nothing.
    const QString& shownGlyph() const { return shownGlyph_; }
    QFrame* popup() const { return popup_; }
    QLabel* text() const { return text_; }
    QTimer* timer() const { return timer_; }
    // The pressed mouse buttons; the application's state unless replaced.
    std::function<Qt::MouseButtons()> mouseButtons;

private:
    void createPopup();
    bool windowAvailable() const;
    QString listGlyphKeyAt(QListWidget* list, QPoint global, bool strict) const;
    QString treeGlyphKeyAt(QPoint global, QString* context, bool strict) const;
    void show(const QString& key, const QString& context, QPoint cursor);

    LensViews views_;
    QFrame* popup_ = nullptr;
    QLabel* picture_ = nullptr;
    QLabel* text_ = nullptr;
    QTimer* timer_ = nullptr;
    bool active_ = false;
    bool heldByMouse_ = false;
    QString shownGlyph_;
};

// The listing part of the hit test, at a point in listing widget coordinates.
QString listingGlyphKeyAt(const GlyphListing& listing, QPoint point, QString* context);

// Whether the point lies on the decoration (icon) of an item view row.
bool itemIconContains(const QAbstractItemView& view, const QRect& itemRect, const QIcon& icon, const QString& text,
                      QPoint point);

// Where the popup of `size` goes for the cursor: below right of it, flipped
// left or up at the available area's edges and kept inside it.
QPoint lensPosition(QPoint cursor, QSize size, const QRect& available);

}  // namespace vek
