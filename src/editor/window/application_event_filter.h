#pragma once

#include <QObject>
#include <QPoint>

#include <functional>
#include <map>
#include <vector>

class QKeyEvent;
class QMouseEvent;
class QWheelEvent;
class QWidget;

namespace vek {

class GlyphLens;

// Partial Ctrl+wheel angles per watched object: whole steps of 120 are
// handed out, the rest (with its sign) waits for the next turn.
class WheelSteps {
public:
    static constexpr int kStepAngle = 120;
    // Adds the vertical angle delta to the object's remainder and returns the
    // whole steps it makes, truncated toward zero.
    int add(const QObject* object, int angleDelta);
    int remainder(const QObject* object) const;

private:
    std::map<const QObject*, int> remainders_;
};

// What the filter acts on besides the lens.
struct FilterViews {
    QWidget* window = nullptr;
    // The Smart Console: F8 with the focus in it is left to it.
    QWidget* console = nullptr;
    // The listing, listingScroll's viewport and programTree's viewport.
    QWidget* listing = nullptr;
    QWidget* listingViewport = nullptr;
    QWidget* treeViewport = nullptr;
    std::vector<QWidget*> paletteViewports;
    // Steps of the source zoom, anchored in listingScroll's viewport
    // ((-1, -1): its centre), and of the palette zoom.
    std::function<void(int steps, QPoint anchor)> zoomSource;
    std::function<void(int steps)> zoomPalettes;
};

// Watches every event of the application: the right button held on a glyph
// picture or F8 held over a glyph shows the lens, and Ctrl+wheel over the
// program views and the palettes zooms them. Installs itself on the
// application; other events pass untouched.
class ApplicationEventFilter : public QObject {
public:
    ApplicationEventFilter(GlyphLens& lens, FilterViews views, QObject* parent);
    ~ApplicationEventFilter() override;
    ApplicationEventFilter(const ApplicationEventFilter&) = delete;
    ApplicationEventFilter& operator=(const ApplicationEventFilter&) = delete;

    bool eventFilter(QObject* watched, QEvent* event) override;

    bool suppressesContextMenu() const { return suppressContextMenu_; }
    const WheelSteps& wheelSteps() const { return wheelSteps_; }

private:
    bool editorAvailable() const;
    bool focusInConsole() const;
    bool contextMenu(QEvent* event);
    bool mousePress(QMouseEvent* event);
    // The key and release cases; false when the event goes on.
    bool mouseRelease(QMouseEvent* event);
    bool f8Release(QKeyEvent* event);
    bool keyPress(QKeyEvent* event);
    bool controlWheel(QObject* watched, QWheelEvent* event);

    GlyphLens& lens_;
    FilterViews views_;
    bool suppressContextMenu_ = false;
    WheelSteps wheelSteps_;
};

}  // namespace vek
