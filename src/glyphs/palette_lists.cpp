/*
 * Fills the palette lists from the glyph maps, with signals blocked while a list is rebuilt. Every
 * item goes through appendItem, so icon, text, tooltip and the data in the user role are set in
 * one way for all lists. Glyph items carry their glyph key there, operator items the token they
 * insert, which is why the operator rows need separate keys to look up an icon and a help card.
 */
#include "glyphs/palette_lists.h"

#include "glyphregistry/core_glyph_order.h"
#include "glyphregistry/glyph_catalog.h"

#include <QListWidget>
#include <QSignalBlocker>

namespace vek {
namespace {

// One operator item: what it inserts, what it shows, the glyph whose icon it
// shows (none when null) and the glyph whose help card is its tooltip (the
// token itself when null).
struct OperatorItem {
    const char* token;
    const char* text;
    const char* iconKey;
    const char* cardKey;
};

// Table order is display order. The "=" row, for example, has no icon but shows the card of
// logic.eq, while "+" has neither and gets its own token as tooltip.
const OperatorItem kOperatorItems[] = {
    {"AND", "AND", "logic.and", "logic.and"},
    {"OR", "OR", "logic.or", "logic.or"},
    {"XOR", "XOR", "logic.xor", "logic.xor"},
    {"NOT", "NOT", "logic.not", "logic.not"},
    {"+", "+", nullptr, nullptr},
    {"-", "\u2212", nullptr, nullptr},
    {"*", "\u00d7", nullptr, nullptr},
    {"/", "\u00f7", nullptr, nullptr},
    {"%", "%", nullptr, nullptr},
    {"div", "div", nullptr, nullptr},
    {"=", "=", nullptr, "logic.eq"},
    {"!=", "\u2260", nullptr, "logic.ne"},
    {"<", "<", nullptr, "logic.lt"},
    {">", ">", nullptr, "logic.gt"},
    {"<=", "\u2264", nullptr, nullptr},
    {">=", "\u2265", nullptr, nullptr},
};

const QString kFormatToken = QStringLiteral("format");
const QString kFormatGlyph = QStringLiteral("expr.format");

void appendItem(QListWidget& list, const QIcon& icon, const QString& text, const QString& data,
                const QString& tip)
{
    // Passing the list as parent appends the item and makes the list its owner, so nothing here
    // deletes it.
    auto* item = new QListWidgetItem(icon, text, &list);
    item->setData(Qt::UserRole, data);
    item->setToolTip(tip);
}

void appendOperator(QListWidget& list, const OperatorItem& op, const GlyphMaps& maps)
{
    const QString token = QString::fromLatin1(op.token);
    const QIcon icon = op.iconKey ? maps.icons.value(QString::fromLatin1(op.iconKey)) : QIcon();
    const QString tip = op.cardKey ? maps.tips.value(QString::fromLatin1(op.cardKey)) : token;
    // The shown text is decoded as UTF-8 because it may hold characters such as U+2212, while the
    // token stays the plain "-" that is inserted.
    appendItem(list, icon, QString::fromUtf8(op.text), token, tip);
}

}  // namespace

void fillGlyphPalettes(QListWidget& core, QListWidget& libraries, const GlyphMaps& maps)
{
    const QSignalBlocker coreBlocker(core);
    const QSignalBlocker librariesBlocker(libraries);
    core.clear();
    libraries.clear();
    for (const CoreGlyphEntry& entry : coreGlyphOrder()) {
        const QString key = QString::fromLatin1(entry.key);
        appendItem(entry.library ? libraries : core, maps.icons.value(key), maps.labels.value(key, key), key,
                   maps.tips.value(key));
    }
    for (const QString& key : nativeGlyphEntries().keys())
        appendItem(libraries, maps.icons.value(key), maps.labels.value(key, key), key, maps.tips.value(key));
}

void buildOperatorPalette(QListWidget& operators, const GlyphMaps& maps, bool english)
{
    const QSignalBlocker blocker(operators);
    operators.clear();
    for (const OperatorItem& op : kOperatorItems) appendOperator(operators, op, maps);
    // The language changes just the shown text; the token is the same in both.
    appendItem(operators, maps.icons.value(kFormatGlyph),
               english ? QStringLiteral("Format") : QStringLiteral("Formato"), kFormatToken,
               maps.tips.value(kFormatGlyph));
    for (const QString& name : expressionFunctionNames()) {
        // The glyph key is the function name behind a prefix, so a name "abs" would look up
        // "expr.abs"; the item itself carries the bare name.
        const QString glyph = QStringLiteral("expr.") + name;
        appendItem(operators, maps.icons.value(glyph), maps.labels.value(glyph, name), name, maps.tips.value(glyph));
    }
}

}  // namespace vek
