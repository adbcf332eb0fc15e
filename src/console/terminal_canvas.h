#pragma once

#include "libraries/terminal.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>

class QKeyEvent;

namespace vek {

// The codes key.inkey and key.getkey deliver: a character's code point or a
// special key above 0x10FFFF, with the modifier bits OR-ed in.
using TerminalKeyCode = std::int64_t;

constexpr TerminalKeyCode kTerminalShiftBit = 0x200000;
constexpr TerminalKeyCode kTerminalControlBit = 0x400000;
constexpr TerminalKeyCode kTerminalAltBit = 0x800000;

// The code of a key press; 0 when the key produces none.
TerminalKeyCode terminalKeyCode(const QKeyEvent& event);

// Paints a run's character screen and offers the user's keys to the program.
class TerminalCanvas : public QWidget {
    Q_OBJECT
public:
    // Answers whether the program's key queue took the code.
    using KeyCallback = std::function<bool(TerminalKeyCode)>;

    explicit TerminalCanvas(QWidget* parent = nullptr);
    ~TerminalCanvas() override;

    void setScreen(std::shared_ptr<const library::Terminal> screen);
    void setKeyCallback(KeyCallback callback);
    // The grid's size in the widget's font: "M" advance x columns by line height x rows.
    QSize gridSize() const;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    std::shared_ptr<const library::Terminal> screen_;
    KeyCallback keyCallback_;
};

}  // namespace vek
