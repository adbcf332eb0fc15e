#pragma once

#include <QIcon>
#include <QString>
#include <QTreeWidgetItem>
#include <QVariant>

#include <cstdint>

namespace vek {

// The rich-text tool tip of a help card (HTML, empty for none) and a
// statement text: the card followed by at most 240 code points of the text,
// or the whole text when there is no card. The text is always HTML-escaped.
QString tooltipHtml(const QString& card, const QString& text);

// What a statement item shows, computed once from its node.
struct StatementItemTexts {
    QString columnText;   // the summary, or an async branch's title
    QString label;        // column 1
    QString id;
    QString kind;
    QString glyphKey;
    QString listingText;
    QIcon icon;
    QString card;         // the glyph's help card; the tool tip's head
};

// The program tree's items keep their own roles in fields rather than in the
// item's role list: a tree of ten thousand items is built, read and deleted
// after every edit, and each role in the list costs allocations. They answer
// data() and setData() exactly as a plain item would.

// A statement item. Its column 0 tool tip is composed when asked for, from
// the card and the column text shared with the item, so building it copies no
// card; a tool tip set later replaces it as usual.
class StatementItem : public QTreeWidgetItem {
public:
    explicit StatementItem(const StatementItemTexts& texts);

    QVariant data(int column, int role) const override;
    void setData(int column, int role, const QVariant& value) override;
    QTreeWidgetItem* clone() const override;

    // For a statement directly in a root block: the fingerprint of the node
    // and everything below it when the item was built; 0 elsewhere.
    std::uint64_t nodeFingerprint = 0;

private:
    // The field of a role kept in one, or null.
    const QVariant* ownRole(int column, int role) const;

    QVariant icon_;
    QVariant id_;
    QVariant kind_;
    QVariant listingText_;
    QVariant glyphKey_;
    QString tipCard_;
    QString tipText_;
    bool lazyTip_ = true;
};

// A block item: its owner's id and its member name.
class BlockItem : public QTreeWidgetItem {
public:
    BlockItem(const QString& title, const QString& blockLabel, const QString& ownerId, const QString& member);

    QVariant data(int column, int role) const override;
    void setData(int column, int role, const QVariant& value) override;
    QTreeWidgetItem* clone() const override;

private:
    // The field of a role kept in one, or null.
    const QVariant* ownRole(int column, int role) const;

    QVariant ownerId_;
    QVariant member_;
};

}  // namespace vek
