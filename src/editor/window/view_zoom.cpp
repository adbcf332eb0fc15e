/*
 * Keeps two independent percent levels, one for the listing and program tree and one for the
 * palette lists, and applies them to the widgets. Menu actions and shortcuts request the current
 * level plus or minus a step; the setters clamp it, store it, resize their views and report it in
 * the status bar. A source change also moves the scroll bars, at once and again from a queued call
 * that zoomGeneration_ guards. Palette fonts must be recorded before the first scaling, which is
 * why setupZoom() does that first and restores the stored levels last.
 */
#include "editor/window/view_zoom.h"

#include "editor/programview/glyph_listing.h"
#include "editor/window/editor_settings.h"
#include "libraries/fixed_pitch_font.h"

#include "ui_editor_window.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QShortcut>
#include <QStatusBar>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>

namespace vek {
namespace {

// Sizes at 100 percent. Each change scales from these and not from a widget's current size, so
// rounding does not add up.
constexpr int kPaletteIconPixels = 26;
constexpr int kTreeIconPixels = 30;
constexpr int kTreeIndentPixels = 20;
constexpr int kCodeFontPoints = 12;
constexpr qreal kCodeLetterSpacing = 0.65;
constexpr int kMessageMillis = 1800;

int clampZoom(int percent)
{
    return std::clamp(percent, ViewZoom::kMinimum, ViewZoom::kMaximum);
}

// Rounds to the nearest pixel: 26 at 110 percent is 28.6 and becomes 29.
int scaledPixels(double pixels, double factor)
{
    return std::max(1, static_cast<int>(std::lround(pixels * factor)));
}

// A point size is scaled as it is, a pixel size to a whole pixel of at least 1.
QFont scaledFont(QFont font, double factor)
{
    // pointSizeF() is -1 for a font whose size was set in pixels.
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * factor);
    else
        font.setPixelSize(scaledPixels(font.pixelSize(), factor));
    return font;
}

// The four zoom keys on one view, live while it or a child has the focus.
void addZoomShortcuts(QWidget* view, const std::function<void(int)>& step, const std::function<void()>& reset)
{
    const auto add = [view](const char* keys, const std::function<void()>& command) {
        // The view owns the shortcut. The narrow context lets several views use the same keys for
        // different levels without becoming ambiguous.
        auto* shortcut = new QShortcut(QKeySequence(QString::fromLatin1(keys)), view, nullptr, nullptr,
                                       Qt::WidgetWithChildrenShortcut);
        QObject::connect(shortcut, &QShortcut::activated, view, command);
    };
    add("Ctrl++", [step] { step(ViewZoom::kStep); });
    // On many keyboards plus is the shifted equals key, so this one works without Shift.
    add("Ctrl+=", [step] { step(ViewZoom::kStep); });
    add("Ctrl+-", [step] { step(-ViewZoom::kStep); });
    add("Ctrl+0", reset);
}

}  // namespace

ViewZoom::ViewZoom(ZoomViews views, QObject* parent) : QObject(parent), views_(std::move(views)) {}

void ViewZoom::setSourceZoom(int percent, QPoint anchor)
{
    const int zoom = clampZoom(percent);
    // Compared after clamping, so another step up at 250 also ends here, without storing or
    // reporting.
    if (zoom == sourceZoom_)
        return;
    if (anchor.x() < 0 || anchor.y() < 0)
        anchor = views_.listingScroll->viewport()->rect().center();
    const int old = sourceZoom_;
    // The point under the anchor, independent of zoom, taken before anything is resized. With the
    // bar at 300, the anchor at 100 and an old level of 100 it is 4; at 150 the bar then goes to
    // 150 * 4 - 100 = 500.
    const double contentX = (views_.listingScroll->horizontalScrollBar()->value() + anchor.x()) / double(old);
    const double contentY = (views_.listingScroll->verticalScrollBar()->value() + anchor.y()) / double(old);
    // Has to be set before applyTreeFont(), which reads it.
    sourceZoom_ = zoom;
    views_.settings->setValue(kSourceZoomKey, zoom);
    views_.listing->zoom = zoom;
    views_.listing->updateMinimumSize();
    applyTreeFont();
    scrollToContentPoint(zoom, contentX, contentY, anchor);
    // The scroll bars' ranges grow only once the scroll area has laid out the
    // resized listing: the same position is set again then, unless a newer
    // zoom replaced this one.
    const int generation = ++zoomGeneration_;
    // Runs once control is back in the event loop. With `this` as context, the call is dropped if
    // the object is gone by then.
    QTimer::singleShot(0, this, [this, generation, zoom, contentX, contentY, anchor] {
        if (generation == zoomGeneration_)
            scrollToContentPoint(zoom, contentX, contentY, anchor);
    });
    showMessage("Zoom sorgente: %1%", "Source zoom: %1%", zoom);
}

void ViewZoom::scrollToContentPoint(int zoom, double contentX, double contentY, QPoint anchor)
{
    // A scroll bar limits the value to its range, so near an edge the point may not stay exactly
    // under the anchor.
    views_.listingScroll->horizontalScrollBar()->setValue(static_cast<int>(std::lround(zoom * contentX - anchor.x())));
    views_.listingScroll->verticalScrollBar()->setValue(static_cast<int>(std::lround(zoom * contentY - anchor.y())));
}

void ViewZoom::setPaletteZoom(int percent)
{
    // There is no early return for an unchanged level, because restoreStoredLevels() needs the
    // lists sized even when the stored level is the default.
    const int zoom = clampZoom(percent);
    paletteZoom_ = zoom;
    views_.settings->setValue(kPaletteZoomKey, zoom);
    const double factor = zoom / 100.0;
    const int icon = scaledPixels(kPaletteIconPixels, factor);
    for (QListWidget* list : views_.palettes) {
        const auto base = paletteBaseFonts_.find(list);
        list->setIconSize(QSize(icon, icon));
        // A list without a recorded font is scaled from its current one.
        list->setFont(scaledFont(base != paletteBaseFonts_.end() ? base->second : list->font(), factor));
        list->doItemsLayout();
    }
    showMessage("Zoom palette: %1%", "Palette zoom: %1%", zoom);
}

void ViewZoom::applyTreeFont()
{
    const double factor = sourceZoom_ / 100.0;
    // Starts from the application font or the fixed one, not the tree's own, so repeated calls do
    // not multiply the factor.
    QFont font = QApplication::font();
    if (views_.fixedCode->isChecked()) {
        font = fixedPitchFont();
        font.setPointSize(kCodeFontPoints);
        font.setKerning(false);
        // The spacing is absolute and scaledFont() changes only the size, so the factor is applied
        // here as well.
        font.setLetterSpacing(QFont::AbsoluteSpacing, kCodeLetterSpacing * factor);
    }
    QTreeWidget* tree = views_.programTree;
    tree->setFont(scaledFont(font, factor));
    // Needs no lower bound: at the minimum of 50 percent the icon is 15 and the indentation 10.
    const int icon = static_cast<int>(std::lround(kTreeIconPixels * factor));
    tree->setIconSize(QSize(icon, icon));
    tree->setIndentation(static_cast<int>(std::lround(kTreeIndentPixels * factor)));
    tree->doItemsLayout();
}

void ViewZoom::recordPaletteBaseFonts()
{
    // emplace() keeps an existing entry, so a later call cannot replace a base font with a zoomed
    // one.
    for (QListWidget* list : views_.palettes)
        paletteBaseFonts_.emplace(list, list->font());
}

// Sets the source level directly, since setSourceZoom() would return early for a stored 100 and
// leave the tree without its first sizing.
void ViewZoom::restoreStoredLevels()
{
    // A value that is not a number reads as 0 and is clamped like any other.
    sourceZoom_ = clampZoom(views_.settings->value(kSourceZoomKey, kDefault).toInt());
    views_.listing->zoom = sourceZoom_;
    views_.listing->updateMinimumSize();
    applyTreeFont();
    setPaletteZoom(views_.settings->value(kPaletteZoomKey, kDefault).toInt());
}

void ViewZoom::showMessage(const char* italian, const char* english, int percent)
{
    // Only "%1" is replaced and the last percent sign stays: 110 gives "Source zoom: 110%".
    const QString text = QString::fromUtf8(views_.english() ? english : italian).arg(percent);
    views_.statusBar->showMessage(text, kMessageMillis);
}

void setupZoom(Ui_EditorWindow& form, QWidget* listing, ViewZoom& zoom)
{
    zoom.recordPaletteBaseFonts();
    ViewZoom* target = &zoom;
    // The lambdas outlive this function and so copy the pointer. The shortcuts are tied to their
    // views, so `zoom` must live as long as those can fire.
    const auto stepSource = [target](int step) { target->setSourceZoom(target->sourceZoom() + step, {-1, -1}); };
    const auto resetSource = [target] { target->setSourceZoom(ViewZoom::kDefault, {-1, -1}); };
    const auto stepPalette = [target](int step) { target->setPaletteZoom(target->paletteZoom() + step); };
    const auto resetPalette = [target] { target->setPaletteZoom(ViewZoom::kDefault); };
    QObject::connect(form.actionZoomIn, &QAction::triggered, target, [stepSource] { stepSource(ViewZoom::kStep); });
    QObject::connect(form.actionZoomOut, &QAction::triggered, target, [stepSource] { stepSource(-ViewZoom::kStep); });
    QObject::connect(form.actionZoomReset, &QAction::triggered, target, resetSource);
    QObject::connect(form.actionPaletteZoomIn, &QAction::triggered, target,
                     [stepPalette] { stepPalette(ViewZoom::kStep); });
    QObject::connect(form.actionPaletteZoomOut, &QAction::triggered, target,
                     [stepPalette] { stepPalette(-ViewZoom::kStep); });
    QObject::connect(form.actionPaletteZoomReset, &QAction::triggered, target, resetPalette);
    for (QWidget* view : {listing, static_cast<QWidget*>(form.programTree)})
        addZoomShortcuts(view, stepSource, resetSource);
    for (QWidget* view : {form.paletteList, form.libraryList, form.operatorsList})
        addZoomShortcuts(view, stepPalette, resetPalette);
    // Comes last because it scales the palettes, whose unzoomed fonts must already be recorded.
    zoom.restoreStoredLevels();
}

}  // namespace vek
