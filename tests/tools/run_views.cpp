/*
 * Turns the end state of a run into plain text, and the text of a key file into key codes. Each
 * scientific frame passes through frameText, which adds samples or a full listing depending on its
 * size, while the terminal's cells become lines without trailing blanks. In the other direction
 * parseKeyCodes hands each line to keyCode, and one line it cannot read rejects the whole text.
 * The functions share nothing but a constant table of key names, so they can be called in any
 * order.
 */
#include "tools/run_views.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <map>
#include <numeric>

namespace vek::tools {
namespace {

// A long vector is shown by this many steps between its first and last values.
constexpr std::size_t kVectorSamples = 16;

// Locale independent, as the console's own number texts.
QString numberText(double value)
{
    // Six significant digits: 0.12345678 gives 0.123457 and 1234567 gives 1.23457e+06.
    return QString::number(value, 'g', 6);
}

std::string frameText(const ScientificFrame& frame)
{
    QString text = QStringLiteral("[display %1] %2 %3 %4 x %5")
                       .arg(QString::fromStdString(frame.id), QString::fromStdString(frame.view),
                            QString::fromStdString(frame.type))
                       .arg(frame.rows)
                       .arg(frame.cols);
    // An empty frame has no minimum to dereference and its mean would divide by zero, so it keeps
    // the bare heading.
    if (!frame.values.empty()) {
        const auto [low, high] = std::minmax_element(frame.values.begin(), frame.values.end());
        const double mean =
            std::accumulate(frame.values.begin(), frame.values.end(), 0.0) / static_cast<double>(frame.values.size());
        text += QStringLiteral(", min %1, max %2, mean %3").arg(numberText(*low), numberText(*high), numberText(mean));
    }
    text += QLatin1Char('\n');
    if (frame.values.size() > kListedFrameValues && frame.rows == 1) {
        QStringList samples;
        const std::size_t last = frame.values.size() - 1;
        // Multiplying before dividing spreads the rounding and hits both ends: with last = 399,
        // step 1 reads index 24, step 8 index 199 and step 16 index 399.
        for (std::size_t step = 0; step <= kVectorSamples; ++step)
            samples << numberText(frame.values[step * last / kVectorSamples]);
        text += QStringLiteral("    %1 evenly spaced: ").arg(kVectorSamples + 1) + samples.join(QLatin1Char(' '))
            + QLatin1Char('\n');
    }
    // Small frames are listed whole, row by row. A large one with several rows gets neither
    // samples nor a listing, just its heading line.
    if (frame.values.size() <= kListedFrameValues) {
        for (std::uint64_t row = 0; row < frame.rows; ++row) {
            QStringList cells;
            for (std::uint64_t column = 0; column < frame.cols; ++column)
                cells << numberText(frame.values[row * frame.cols + column]);
            text += QStringLiteral("    ") + cells.join(QLatin1Char(' ')) + QLatin1Char('\n');
        }
    }
    return text.toStdString();
}

// Built on the first call and shared afterwards. The codes from 0x110001 up lie beyond the last
// Unicode code point, 0x10FFFF, so they cannot clash with a typed character.
const std::map<QString, std::int64_t>& keyNames()
{
    static const std::map<QString, std::int64_t> names = [] {
        std::map<QString, std::int64_t> table = {
            {QStringLiteral("Escape"), 27},         {QStringLiteral("Tab"), 9},
            {QStringLiteral("Backspace"), 8},       {QStringLiteral("Return"), 13},
            {QStringLiteral("Space"), 32},          {QStringLiteral("Up"), 0x110001},
            {QStringLiteral("Down"), 0x110002},     {QStringLiteral("Left"), 0x110003},
            {QStringLiteral("Right"), 0x110004},    {QStringLiteral("Home"), 0x110005},
            {QStringLiteral("End"), 0x110006},      {QStringLiteral("PageUp"), 0x110007},
            {QStringLiteral("PageDown"), 0x110008}, {QStringLiteral("Insert"), 0x110009},
            {QStringLiteral("Delete"), 0x11000A},
        };
        // F1 becomes 0x110020 and F12 0x11002B.
        for (int n = 1; n <= 12; ++n)
            table[QStringLiteral("F%1").arg(n)] = 0x110020 + n - 1;
        return table;
    }();
    return names;
}

// The order of the attempts matters: a name wins, then a single character, then a decimal number.
// So "5" is the character code 53, while "27" is the number 27. Zero and negative numbers are
// refused.
std::optional<std::int64_t> keyCode(const QString& line)
{
    const auto named = keyNames().find(line);
    if (named != keyNames().end())
        return named->second;
    // Counted in code points, since a character outside the basic plane takes two QChars.
    const QVector<uint> codePoints = line.toUcs4();
    if (codePoints.size() == 1)
        return codePoints.front();
    bool ok = false;
    const qlonglong code = line.toLongLong(&ok);
    if (ok && code > 0)
        return code;
    return std::nullopt;
}

}  // namespace

// Without frames the result is empty, whereas terminalScreenText returns at least its heading.
std::string scientificFramesText(const ScientificFrames& frames)
{
    std::string text;
    for (const auto& entry : frames)
        text += frameText(*entry.second);
    return text;
}

std::string terminalScreenText(const library::Terminal& screen)
{
    QStringList lines;
    for (int row = 0; row < screen.rows; ++row) {
        QVector<uint> codePoints;
        for (int column = 0; column < screen.columns; ++column)
            codePoints << screen.cells[static_cast<std::size_t>(row * screen.columns + column)].codePoint;
        lines << QString::fromUcs4(codePoints.constData(), codePoints.size());
        // Trimming here also turns a row of spaces into an empty line, which the loop after the
        // rows relies on.
        while (lines.back().endsWith(QLatin1Char(' ')))
            lines.back().chop(1);
    }
    // Blank lines at the bottom are dropped but those between text stay; the heading still gives
    // the full size.
    while (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    QString text = QStringLiteral("[terminal %1 x %2]\n").arg(screen.columns).arg(screen.rows);
    for (const QString& line : lines)
        text += line + QLatin1Char('\n');
    return text.toStdString();
}

std::optional<std::deque<std::int64_t>> parseKeyCodes(const QByteArray& text, std::string& problem)
{
    std::deque<std::int64_t> codes;
    for (const QByteArray& rawLine : text.split('\n')) {
        QString line = QString::fromUtf8(rawLine);
        // Accepts files with CR LF line ends; a leftover CR would keep names such as "Tab" from
        // matching.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // Skips blank lines, including the empty piece after a final line feed. A line holding one
        // space is not empty and yields 32.
        if (line.isEmpty())
            continue;
        const std::optional<std::int64_t> code = keyCode(line);
        if (!code) {
            problem = "Unknown key: " + line.toStdString();
            return std::nullopt;
        }
        codes.push_back(*code);
    }
    return codes;
}

}  // namespace vek::tools
