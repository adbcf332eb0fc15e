/*
 * Draws a shared, read-only character screen cell by cell and turns Qt key events into the integer
 * codes a program reads. Keys come in through event, which diverts those Qt would use itself, and
 * go on through keyPressEvent and terminalKeyCode to the callback, whose answer decides whether
 * the event is consumed. Painting and gridSize both derive the cell size from the widget's font,
 * so the two must keep using the same metrics.
 */
#include "console/terminal_canvas.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>

#include <utility>

namespace vek {
namespace {

// F1 to F12 become 0x110020 to 0x11002B: above the last Unicode code point, and below the lowest
// modifier bit, 0x200000.
constexpr TerminalKeyCode kFunctionKeyBase = 0x110020;
const QColor kBackdrop(16, 16, 16);
const QColor kCursorOutline(180, 180, 180);

constexpr std::uint32_t kBoldBit = 1u << 0;
constexpr std::uint32_t kUnderlineBit = 1u << 1;
constexpr std::uint32_t kInverseBit = 1u << 2;

struct NamedKey {
    int key;
    TerminalKeyCode code;
};

// Tab and Backtab share code 9, so a program tells them apart by the shift bit: 9 becomes
// 0x200009.
constexpr NamedKey kNamedKeys[] = {
    {Qt::Key_Escape, 27},        {Qt::Key_Tab, 9},           {Qt::Key_Backtab, 9},
    {Qt::Key_Backspace, 8},
    {Qt::Key_Return, 13},        {Qt::Key_Enter, 13},        {Qt::Key_Up, 0x110001},
    {Qt::Key_Down, 0x110002},    {Qt::Key_Left, 0x110003},   {Qt::Key_Right, 0x110004},
    {Qt::Key_Home, 0x110005},    {Qt::Key_End, 0x110006},    {Qt::Key_PageUp, 0x110007},
    {Qt::Key_PageDown, 0x110008}, {Qt::Key_Insert, 0x110009}, {Qt::Key_Delete, 0x11000A},
};

// Tab and Shift+Tab (which arrives as Backtab) would move the focus out of
// the terminal if they travelled on to the parents.
bool isFocusKey(const QKeyEvent& event)
{
    return event.key() == Qt::Key_Tab || event.key() == Qt::Key_Backtab;
}

// The table is searched first, so a listed key gets its fixed code whatever text the event
// carries. Other keys give the first code point of their text; toUcs4 joins surrogate pairs, so an
// emoji arrives as one code. A bare Shift press has no text and gives 0.
TerminalKeyCode baseCode(const QKeyEvent& event)
{
    for (const NamedKey& named : kNamedKeys) {
        if (named.key == event.key())
            return named.code;
    }
    if (event.key() >= Qt::Key_F1 && event.key() <= Qt::Key_F12)
        return kFunctionKeyBase + (event.key() - Qt::Key_F1);
    const QVector<uint> codePoints = event.text().toUcs4();
    return codePoints.isEmpty() ? 0 : static_cast<TerminalKeyCode>(codePoints.front());
}

QColor opaque(std::uint32_t rgb)
{
    // The top byte is replaced by full alpha, so 0x00FF8000 becomes 0xFFFF8000; otherwise a cell
    // colour with a zero top byte would be transparent.
    return QColor::fromRgb(static_cast<QRgb>(0xFF000000u | (rgb & 0xFFFFFFu)));
}

QString cellText(std::uint32_t codePoint)
{
    const char32_t character = codePoint;
    return QString::fromUcs4(&character, 1);
}

void paintCell(QPainter& painter, const QFont& baseFont, const library::TerminalCell& cell, const QRect& rect)
{
    QColor foreground = opaque(cell.foreground);
    QColor background = opaque(cell.background);
    if (cell.attributes & kInverseBit)
        std::swap(foreground, background);
    painter.fillRect(rect, background);
    QFont font = baseFont;
    font.setWeight((cell.attributes & kBoldBit) ? QFont::Bold : QFont::Normal);
    font.setUnderline((cell.attributes & kUnderlineBit) != 0);
    painter.setFont(font);
    painter.setPen(foreground);
    painter.save();
    // Keeps a glyph wider than its cell from spilling into its neighbours; the save and restore
    // around it lift the clip before the next cell.
    painter.setClipRect(rect);
    // drawText takes the baseline, not the top edge: a cell at y 32 with an ascent of 12 is drawn
    // at y 44.
    painter.drawText(QPoint(rect.left(), rect.top() + painter.fontMetrics().ascent()), cellText(cell.codePoint));
    painter.restore();
}

}  // namespace

TerminalKeyCode terminalKeyCode(const QKeyEvent& event)
{
    TerminalKeyCode code = baseCode(event);
    // Checked before the modifiers are added, or a bare Shift press would be reported as 0x200000.
    if (code == 0)
        return 0;
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    // The base codes stay below 0x200000, so OR-ing loses nothing: Shift+Up is 0x110001 with
    // 0x200000, giving 0x310001.
    if (modifiers & Qt::ShiftModifier)
        code |= kTerminalShiftBit;
    if (modifiers & Qt::ControlModifier)
        code |= kTerminalControlBit;
    if (modifiers & Qt::AltModifier)
        code |= kTerminalAltBit;
    return code;
}

TerminalCanvas::TerminalCanvas(QWidget* parent) : QWidget(parent)
{
    // A plain QWidget takes no keyboard focus, and without focus no key presses arrive here.
    setFocusPolicy(Qt::StrongFocus);
}

TerminalCanvas::~TerminalCanvas() = default;

// Swaps the pointer without scheduling a repaint or a resize; null is allowed and leaves just the
// backdrop.
void TerminalCanvas::setScreen(std::shared_ptr<const library::Terminal> screen)
{
    screen_ = std::move(screen);
}

void TerminalCanvas::setKeyCallback(KeyCallback callback)
{
    keyCallback_ = std::move(callback);
}

QSize TerminalCanvas::gridSize() const
{
    // The default QSize is invalid (-1 x -1), which callers can tell from a real grid.
    if (!screen_)
        return QSize();
    const QFontMetrics metrics(font());
    return QSize(metrics.horizontalAdvance(QLatin1Char('M')) * screen_->columns, metrics.height() * screen_->rows);
}

// F1 is kept from the application's help shortcut, and Tab and Shift+Tab
// from focus navigation, so they reach the program like any other key.
bool TerminalCanvas::event(QEvent* event)
{
    // Accepting the override makes Qt deliver F1 as an ordinary KeyPress instead of triggering the
    // shortcut.
    if (event->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
        event->accept();
        return true;
    }
    if (event->type() == QEvent::KeyPress && isFocusKey(*static_cast<QKeyEvent*>(event))) {
        keyPressEvent(static_cast<QKeyEvent*>(event));
        return true;
    }
    return QWidget::event(event);
}

// A refused or unmapped key is ignored, so it travels on to the parents;
// Tab and Shift+Tab are dropped instead, and the focus stays here.
void TerminalCanvas::keyPressEvent(QKeyEvent* event)
{
    const TerminalKeyCode code = terminalKeyCode(*event);
    // The callback is tested before the call because invoking an empty std::function throws.
    if ((code != 0 && keyCallback_ && keyCallback_(code)) || isFocusKey(*event)) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TerminalCanvas::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), kBackdrop);
    if (!screen_)
        return;
    const library::Terminal& screen = *screen_;
    const QFontMetrics metrics(font());
    const int cellWidth = metrics.horizontalAdvance(QLatin1Char('M'));
    const int cellHeight = metrics.height();
    for (int row = 0; row < screen.rows; ++row) {
        for (int column = 0; column < screen.columns; ++column) {
            // Cells are stored row by row: row 2, column 5 of an 80-column screen is index 165. A
            // cell list shorter than the grid ends the painting at the first absent cell.
            const std::size_t index = static_cast<std::size_t>(row) * screen.columns + column;
            if (index >= screen.cells.size())
                return;
            paintCell(painter, font(), screen.cells[index],
                      QRect(column * cellWidth, row * cellHeight, cellWidth, cellHeight));
        }
    }
    // Drawn after the cells so that none paints over it. A one-pixel outline covers one pixel more
    // than the given size, hence the - 1.
    if (screen.cursorVisible) {
        painter.setPen(kCursorOutline);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(cellWidth * screen.cursorColumn, cellHeight * screen.cursorRow, cellWidth - 1,
                         cellHeight - 1);
    }
}

}  // namespace vek
