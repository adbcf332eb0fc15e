/*
 * Applies the palette filter to the three list widgets and fills the combos it is chosen from.
 * Filtering works on the items in place: a glyph key is derived from each item, its catalog entry
 * gives the search texts, and the match decides whether the row is hidden. Because rows are hidden
 * and not removed, the next filter again sees every item.
 */
#include "glyphs/palette_filtering.h"

#include "glyphregistry/glyph_catalog.h"

#include <QComboBox>
#include <QListWidget>
#include <QSignalBlocker>

namespace vek {

QString paletteItemGlyphKey(const PaletteLists& lists, const QListWidget& list, const QListWidgetItem& item)
{
    const QString token = item.data(Qt::UserRole).toString();
    return &list == lists.operators ? operatorItemGlyphKey(token) : token;
}

QStringList paletteGlyphKeys(const PaletteLists& lists)
{
    QStringList keys;
    for (const QListWidget* list : lists.inOrder()) {
        for (int row = 0; row < list->count(); ++row) keys << paletteItemGlyphKey(lists, *list, *list->item(row));
    }
    return keys;
}

void fillSemanticCombo(QComboBox& combo, const QMap<QString, QString>& vocabulary, const QString& allText)
{
    const QSignalBlocker blocker(combo);
    // Taken before clear(), which drops the current item and its data.
    const QString selected = combo.currentData().toString();
    combo.clear();
    combo.addItem(allText, QString());
    for (const QString& italian : vocabularyOrder(vocabulary)) combo.addItem(vocabulary.value(italian), italian);
    const int index = selected.isEmpty() ? -1 : combo.findData(selected);
    // Index 0 is the item for any text, and -1 means the old choice has left the vocabulary; both
    // end at 0.
    combo.setCurrentIndex(index > 0 ? index : 0);
}

PaletteFilterCounts filterPaletteLists(const PaletteLists& lists, const PaletteFilter& filter)
{
    PaletteFilterCounts counts;
    const std::array<QListWidget*, 3> ordered = lists.inOrder();
    for (std::size_t tab = 0; tab < ordered.size(); ++tab) {
        QListWidget& list = *ordered[tab];
        for (int row = 0; row < list.count(); ++row) {
            const QListWidgetItem& item = *list.item(row);
            const QString glyphKey = paletteItemGlyphKey(lists, list, item);
            const QJsonObject entry = catalogEntry(glyphKey);
            const GlyphSearchTexts texts =
                glyphSearchTexts(item.text(), glyphKey, item.data(Qt::UserRole).toString(), entry);
            const bool matches = paletteFilterMatches(filter, texts, entry);
            list.setRowHidden(row, !matches);
            // Counted before the match is tested, so the total includes hidden rows.
            ++counts.total;
            if (!matches) continue;
            ++counts.visible;
            ++counts.perList[tab];
        }
    }
    return counts;
}

}  // namespace vek
