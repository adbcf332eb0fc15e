#pragma once

#include "glyphregistry/palette_search.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <array>

class QComboBox;
class QListWidget;
class QListWidgetItem;

namespace vek {

// The three palette lists in tab order: Core, Libraries, Operators.
struct PaletteLists {
    QListWidget* core;
    QListWidget* libraries;
    QListWidget* operators;

    std::array<QListWidget*, 3> inOrder() const { return {core, libraries, operators}; }
};

// The glyph key of an item of `list`: the key it carries, or for an
// Operators item the glyph of its token.
QString paletteItemGlyphKey(const PaletteLists& lists, const QListWidget& list, const QListWidgetItem& item);

// The glyph keys of every item of the three lists, hidden ones included.
QStringList paletteGlyphKeys(const PaletteLists& lists);

// Refills the combo without signals: `allText` with empty data first, then
// one item per vocabulary entry in the order of its shown text, with the
// Italian text as data. The item with the data selected before stays
// selected, else the first.
void fillSemanticCombo(QComboBox& combo, const QMap<QString, QString>& vocabulary, const QString& allText);

// How many items a filter left visible: per list in tab order, in all, and
// how many there are.
struct PaletteFilterCounts {
    std::array<int, 3> perList{};
    int visible = 0;
    int total = 0;
};

// Hides the rows of every item the filter does not match and shows the others.
PaletteFilterCounts filterPaletteLists(const PaletteLists& lists, const PaletteFilter& filter);

}  // namespace vek
