#pragma once

#include <QString>

class QIcon;

namespace vek {

// The help card of a glyph: a small self-contained HTML fragment with its
// picture (the icon over glyphBackgroundColor as a PNG data URL; left out
// for a null icon), label, summary, catalog-only mark, types and operands,
// semantic reading and a footer with the key, in English or Italian. Every
// catalog text is HTML-escaped. A key without an entry gives the escaped key
// alone. Needs a GUI application when the icon is not null.
QString glyphHelpCard(const QString& key, const QIcon& icon, bool english);

} // namespace vek
