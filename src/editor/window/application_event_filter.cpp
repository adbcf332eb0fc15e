/*
 * Decides, ahead of the widgets, which application events belong to the glyph lens or to the zoom.
 * eventFilter first closes the lens when the window or the application is deactivated, then sends
 * mouse, key and context menu events to their handlers, where true ends the event's travel and
 * false lets it go on. The lens knows whether it is open and whether the mouse holds it, while
 * suppressContextMenu_ carries the memory of a right press over to its release and its context
 * menu. Wheel events come last and pass through WheelSteps.
 */
#include "editor/window/application_event_filter.h"

#include "editor/window/glyph_lens.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>

#include <algorithm>

namespace vek {

int WheelSteps::add(const QObject* object, int angleDelta)
{
    int& remainder = remainders_[object];
    // The sign stays with the rest: with 80 waiting, a delta of 50 gives 130, so one step and 10
    // left; with nothing waiting, -50 gives no step and leaves -50, which a later 50 cancels.
    const int value = remainder + angleDelta;
    const int steps = value / kStepAngle;
    remainder = value - steps * kStepAngle;
    return steps;
}

int WheelSteps::remainder(const QObject* object) const
{
    const auto found = remainders_.find(object);
    return found == remainders_.end() ? 0 : found->second;
}

ApplicationEventFilter::ApplicationEventFilter(GlyphLens& lens, FilterViews views, QObject* parent)
    : QObject(parent), lens_(lens), views_(std::move(views))
{
    qApp->installEventFilter(this);
}

ApplicationEventFilter::~ApplicationEventFilter()
{
    qApp->removeEventFilter(this);
}

bool ApplicationEventFilter::editorAvailable() const
{
    return QApplication::activeWindow() == views_.window && !QApplication::activeModalWidget() &&
           !QApplication::activePopupWidget();
}

bool ApplicationEventFilter::focusInConsole() const
{
    QWidget* focus = QApplication::focusWidget();
    return focus && views_.console && (focus == views_.console || views_.console->isAncestorOf(focus));
}

bool ApplicationEventFilter::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // Once inactive, the application may never see the button or key release that would close the
    // lens, so both the lens and the waiting menu suppression end here.
    if (type == QEvent::ApplicationDeactivate || (type == QEvent::WindowDeactivate && watched == views_.window)) {
        if (lens_.isActive()) lens_.close();
        suppressContextMenu_ = false;
    }
    bool lensEventsApply = true;
    switch (type) {
    case QEvent::ContextMenu:
        if (contextMenu(event)) return true;
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (mousePress(static_cast<QMouseEvent*>(event))) return true;
        break;
    case QEvent::MouseButtonRelease:
        if (mouseRelease(static_cast<QMouseEvent*>(event))) return true;
        break;
    case QEvent::KeyRelease: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_F8) break;
        if (!lens_.isActive()) lensEventsApply = false;
        else if (f8Release(key)) return true;
        break;
    }
    case QEvent::KeyPress:
        if (keyPress(static_cast<QKeyEvent*>(event))) return true;
        break;
    default:
        break;
    }
    if (lensEventsApply && lens_.isActive()) {
        if (type == QEvent::ToolTip) return true;
        if (type == QEvent::MouseButtonPress || type == QEvent::Wheel) lens_.close();
    }
    if (type == QEvent::Wheel && controlWheel(watched, static_cast<QWheelEvent*>(event))) return true;
    return QObject::eventFilter(watched, event);
}

// The context menu that the platform sends with (or after) a right press
// that opened the lens is swallowed.
bool ApplicationEventFilter::contextMenu(QEvent* event)
{
    auto* menu = static_cast<QContextMenuEvent*>(event);
    if (!suppressContextMenu_ || menu->reason() != QContextMenuEvent::Mouse) return false;
    // While the button is still down the flag stays, because mouseRelease needs it to recognise
    // its press; after the release this menu is the one waited for, and the next passes.
    if (!lens_.isHeldByMouse()) suppressContextMenu_ = false;
    menu->accept();
    return true;
}

bool ApplicationEventFilter::mousePress(QMouseEvent* event)
{
    suppressContextMenu_ = false;
    if (event->button() != Qt::RightButton) return false;
    lens_.close();
    if (!editorAvailable()) return false;
    const QString key = lens_.glyphKeyAt(event->globalPos(), nullptr, true);
    if (!lens_.canShow(key)) return false;
    suppressContextMenu_ = true;
    lens_.open(true);
    event->accept();
    return true;
}

bool ApplicationEventFilter::mouseRelease(QMouseEvent* event)
{
    // The flag tells that this button's press opened the lens. It is left set, so a context menu
    // sent after the release is swallowed too.
    if (event->button() != Qt::RightButton || !suppressContextMenu_) return false;
    lens_.close();
    event->accept();
    return true;
}

// The release of an F8 that opened the lens closes it, unless it repeats.
bool ApplicationEventFilter::f8Release(QKeyEvent* event)
{
    if (lens_.isHeldByMouse()) return false;
    if (!event->isAutoRepeat()) lens_.close();
    return true;
}

bool ApplicationEventFilter::keyPress(QKeyEvent* event)
{
    const bool lensKey = event->key() == Qt::Key_F8 && event->modifiers() == Qt::NoModifier && editorAvailable() &&
                         !focusInConsole();
    if (!lensKey) {
        // Another key closes the lens but still does its own work, as false lets it travel on.
        if (lens_.isActive()) lens_.close();
        return false;
    }
    if (lens_.isActive()) return true;
    // A repeating F8 cannot open the lens; otherwise a key kept down would bring it up as soon as
    // the pointer reached a glyph.
    if (event->isAutoRepeat()) return false;
    if (lens_.glyphKeyAt(QCursor::pos(), nullptr, false).isEmpty()) return false;
    lens_.open(false);
    return true;
}

bool ApplicationEventFilter::controlWheel(QObject* watched, QWheelEvent* event)
{
    if (event->modifiers() != Qt::ControlModifier) return false;
    const bool source = watched == views_.listing || watched == views_.listingViewport || watched == views_.treeViewport;
    const auto& palettes = views_.paletteViewports;
    const bool palette = std::find(palettes.begin(), palettes.end(), watched) != palettes.end();
    if (!source && !palette) return false;
    const int steps = wheelSteps_.add(watched, event->angleDelta().y());
    if (steps != 0 && source) {
        const QPoint anchor = watched == views_.treeViewport
                                  ? QPoint(-1, -1)
                                  : views_.listingViewport->mapFromGlobal(event->globalPosition().toPoint());
        views_.zoomSource(steps, anchor);
    } else if (steps != 0) {
        views_.zoomPalettes(steps);
    }
    // Accepted even when no whole step came out, so the view does not scroll by the partial turn
    // that add has kept.
    event->accept();
    return true;
}

}  // namespace vek
