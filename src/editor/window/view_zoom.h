#pragma once

#include <QFont>
#include <QObject>
#include <QPoint>

#include <functional>
#include <map>
#include <vector>

class QAction;
class QListWidget;
class QScrollArea;
class QSettings;
class QStatusBar;
class QTreeWidget;
class QWidget;
class Ui_EditorWindow;

namespace vek {

class GlyphListing;

// The widgets and state the two zoom levels act on.
struct ZoomViews {
    GlyphListing* listing = nullptr;
    QScrollArea* listingScroll = nullptr;
    QTreeWidget* programTree = nullptr;
    std::vector<QListWidget*> palettes;
    QAction* fixedCode = nullptr;
    QStatusBar* statusBar = nullptr;
    QSettings* settings = nullptr;
    std::function<bool()> english;
};

// The source zoom (listing and program tree) and the palette zoom, in
// percent, each clamped to 50..250 and stored in the user settings at every
// accepted change.
class ViewZoom : public QObject {
public:
    static constexpr int kMinimum = 50;
    static constexpr int kMaximum = 250;
    static constexpr int kDefault = 100;
    static constexpr int kStep = 10;

    ViewZoom(ZoomViews views, QObject* parent);

    int sourceZoom() const { return sourceZoom_; }
    int paletteZoom() const { return paletteZoom_; }

    // Scales listing and tree, keeping the content point under `anchor`
    // (listingScroll viewport coordinates; a negative coordinate means the
    // viewport's centre) in place. An unchanged level does nothing at all.
    void setSourceZoom(int percent, QPoint anchor);
    // Scales the palette lists from their fonts before any zoom, so that
    // repeated steps never compound rounding. Always stores and reports.
    void setPaletteZoom(int percent);
    // Font, icon size and indentation of the program tree for the fixed-font
    // setting and the source zoom.
    void applyTreeFont();

    // Takes each palette's current font as its unzoomed font, once.
    void recordPaletteBaseFonts();
    // Start-up: the stored source zoom applied silently, then the stored
    // palette zoom through setPaletteZoom.
    void restoreStoredLevels();

private:
    void scrollToContentPoint(int zoom, double contentX, double contentY, QPoint anchor);
    void showMessage(const char* italian, const char* english, int percent);

    ZoomViews views_;
    int sourceZoom_ = kDefault;
    int paletteZoom_ = kDefault;
    // Counts source zoom changes; a deferred scroll correction applies only
    // when no later change happened.
    int zoomGeneration_ = 0;
    std::map<QWidget*, QFont> paletteBaseFonts_;
};

// Start-up wiring of the zoom commands: the six viewMenu actions, the four
// shortcuts on the listing, the tree and each palette list, and the stored
// levels.
void setupZoom(Ui_EditorWindow& form, QWidget* listing, ViewZoom& zoom);

}  // namespace vek
