#include "editor/programview/program_tree.h"

#include "core/json_node.h"
#include "editor/programview/glyph_listing.h"
#include "editor/programview/item_roles.h"
#include "editor/programview/statement_texts.h"
#include "glyphregistry/glyph_key_rules.h"
#include "glyphregistry/glyph_maps.h"

#include <QApplication>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace vek {
namespace {

constexpr int kTooltipCodePoints = 240;

QString pick(bool english, const char* italian, const char* englishText)
{
    return QString::fromUtf8(english ? englishText : italian);
}

bool isStatementItem(const QTreeWidgetItem* item) { return item->data(0, BlockMemberRole).toString().isEmpty(); }

bool isDatabaseRead(const std::string& kind)
{
    return kind == "db_int" || kind == "db_real" || kind == "db_bool" || kind == "db_string";
}

void normalizeInPlace(J& node)
{
    for (auto& entry : node.members) normalizeInPlace(entry.second);
    for (J& item : node.items) normalizeInPlace(item);
    if (node.type != J::Type::Object || !isDatabaseRead(node.member("kind").text)) return;
    const J& args = node.member("args");
    if (args.type != J::Type::Array || args.items.size() != 3) return;
    J taken = std::move(node.memberRef("args"));
    node.members.erase("args");
    node.memberRef("kind") = J::fromStdString("db_field");
    node.memberRef("base") = std::move(taken.items[0]);
    node.memberRef("row") = std::move(taken.items[1]);
    node.memberRef("column") = std::move(taken.items[2]);
}

bool isBlockMember(std::string_view key) { return key == "body" || key == "then" || key == "else"; }

// findById over UTF-8 text: the node itself or any object below it.
bool holdsId(const J& node, const std::string& id)
{
    if (node.type == J::Type::Object && node.member("id").text == id) return true;
    for (const auto& entry : node.members) {
        if (holdsId(entry.second, id)) return true;
    }
    for (const J& item : node.items) {
        if (holdsId(item, id)) return true;
    }
    return false;
}

// True when the statement itself or one of its own fields (not its blocks)
// is an object with the id.
bool ownFieldsHold(const J& statement, const std::string& id)
{
    if (statement.member("id").text == id) return true;
    for (const auto& entry : statement.members) {
        if (isBlockMember(entry.first.text())) continue;
        if (holdsId(entry.second, id)) return true;
    }
    return false;
}

bool readsDatabase(const J& node)
{
    if (node.type == J::Type::Object && isDatabaseRead(node.member("kind").text)) return true;
    for (const auto& entry : node.members) {
        if (readsDatabase(entry.second)) return true;
    }
    for (const J& item : node.items) {
        if (readsDatabase(item)) return true;
    }
    return false;
}

// The database reads are rewritten only in the statement's own fields' texts;
// a statement without any keeps its texts and needs no copy.
bool ownFieldsReadDatabase(const J& statement)
{
    if (isDatabaseRead(statement.member("kind").text)) return true;
    for (const auto& entry : statement.members) {
        if (!isBlockMember(entry.first.text()) && readsDatabase(entry.second)) return true;
    }
    return false;
}

using NodeIndex = std::unordered_map<std::string, const J*>;

// Every object with an id, the first one in findById's order winning.
void indexNodes(const J& node, NodeIndex& index)
{
    if (node.type == J::Type::Object) {
        const std::string& id = node.member("id").text;
        if (!id.empty()) index.emplace(id, &node);
    }
    for (const auto& entry : node.members) indexNodes(entry.second, index);
    for (const J& item : node.items) indexNodes(item, index);
}

QTreeWidgetItem* statementItemWithId(const QTreeWidget& tree, const QString& id)
{
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(&tree)); *it; ++it) {
        if (isStatementItem(*it) && (*it)->data(0, NodeIdRole).toString() == id) return *it;
    }
    return nullptr;
}

QString cutToCodePoints(const QString& text, int count)
{
    int end = 0;
    for (int taken = 0; end < text.size() && taken < count; ++taken) {
        const bool pair = text.at(end).isHighSurrogate() && end + 1 < text.size() && text.at(end + 1).isLowSurrogate();
        end += pair ? 2 : 1;
    }
    return text.left(end);
}

// The listing text of the statement after normalizeDatabaseAccess; `summary`
// is the statement's own.
QString listingLine(const J& statement, const QString& summary, const GlyphMaps& maps)
{
    if (!ownFieldsReadDatabase(statement)) return listingText(statement, summary, maps);
    const J shown = normalizeDatabaseAccess(statement);
    return listingText(shown, statementSummary(shown, maps), maps);
}

QString glyphKeyOf(const J& statement, const QString& kind)
{
    if (kind == QLatin1String("ext.call")) return J::memberText(statement, "operation");
    if (kind == QLatin1String("declare")) return declarationGlyph(statement);
    return kind;
}

QString labelOf(const J& statement, const QString& kind, const GlyphMaps& maps)
{
    const QString key = kind == QLatin1String("ext.call") ? J::memberText(statement, "operation") : kind;
    return maps.labels.value(key, kind);
}

// A process directly in an async block is titled by its place: the first is
// the task, the others its continuations.
void titleAsyncBranch(QTreeWidgetItem* item, const ProgramTreeContext& context)
{
    QTreeWidgetItem* block = item->parent();
    if (block == nullptr || block->parent() == nullptr) return;
    if (block->parent()->data(0, KindRole).toString() != QLatin1String("fn.async")) return;
    const QString title =
        block->childCount() == 1 ? QStringLiteral("Task") : pick(context.english, "Continuazione", "Continuation");
    item->setText(0, title);
    item->setData(0, ListingTextRole, title);
    item->setToolTip(0, listingTooltip(item, title, context.maps));
}

void styleComment(QTreeWidgetItem* item)
{
    QFont font = item->font(0);
    font.setItalic(true);
    item->setFont(0, font);
    const QTreeWidget* tree = item->treeWidget();
    const QPalette palette = tree != nullptr ? tree->window()->palette() : QApplication::palette();
    item->setForeground(0, palette.color(QPalette::Mid));
}

void addStatementBlocks(QTreeWidgetItem* item, const J& statement, const QString& kind, const QString& id,
                        const ProgramTreeContext& context)
{
    QTreeWidget& tree = *item->treeWidget();
    const bool english = context.english;
    if (statement.hasMember("body")) {
        addBlockItem(tree, item, id, QStringLiteral("body"), pick(english, "Corpo", "Body"), statement.member("body"),
                     context);
    }
    if (kind != QLatin1String("flow.if")) return;
    addBlockItem(tree, item, id, QStringLiteral("then"), pick(english, "Vero", "True"), statement.member("then"),
                 context);
    addBlockItem(tree, item, id, QStringLiteral("else"), pick(english, "Falso", "False"), statement.member("else"),
                 context);
}

}  // namespace

J normalizeDatabaseAccess(J node)
{
    normalizeInPlace(node);
    return node;
}

QString listingTooltip(const QTreeWidgetItem* item, const QString& text, const GlyphMaps& maps)
{
    const QString card = maps.tips.value(item->data(0, GlyphKeyRole).toString());
    // Wrapped in a paragraph so that the tool tip is always read as rich
    // text: an escaped "&" alone would otherwise show as "&amp;".
    if (card.isEmpty()) return QStringLiteral("<p>") + text.toHtmlEscaped() + QStringLiteral("</p>");
    return card + QStringLiteral("<p>") + cutToCodePoints(text, kTooltipCodePoints).toHtmlEscaped()
        + QStringLiteral("</p>");
}

QTreeWidgetItem* addBlockItem(QTreeWidget& tree, QTreeWidgetItem* parent, const QString& ownerId,
                              const QString& member, const QString& title, const J& statements,
                              const ProgramTreeContext& context)
{
    const QStringList columns = {title, pick(context.english, "Blocco", "Block")};
    auto* item = parent != nullptr ? new QTreeWidgetItem(parent, columns) : new QTreeWidgetItem(&tree, columns);
    item->setData(0, NodeIdRole, ownerId);
    item->setData(0, BlockMemberRole, member);
    if (statements.type != J::Type::Array) return item;
    for (const J& statement : statements.items) addStatementItem(item, statement, context);
    return item;
}

QTreeWidgetItem* addStatementItem(QTreeWidgetItem* parent, const J& statement, const ProgramTreeContext& context)
{
    const GlyphMaps& maps = context.maps;
    const QString kind = J::memberText(statement, "kind");
    const QString id = J::memberText(statement, "id");
    const QString summary = statementSummary(statement, maps);
    auto* item = new QTreeWidgetItem(parent, QStringList{summary, labelOf(statement, kind, maps)});
    const QString glyphKey = glyphKeyOf(statement, kind);
    item->setIcon(0, maps.icons.value(glyphKey));
    item->setData(0, GlyphKeyRole, glyphKey);
    item->setData(0, NodeIdRole, id);
    item->setData(0, KindRole, kind);
    item->setData(0, ListingTextRole, listingLine(statement, summary, maps));
    item->setToolTip(0, listingTooltip(item, summary, maps));
    if (kind == QLatin1String("fn.process")) titleAsyncBranch(item, context);
    if (kind == QLatin1String("sys.comment")) styleComment(item);
    addStatementBlocks(item, statement, kind, id, context);
    return item;
}

void refreshProgramTree(QTreeWidget& tree, const J& document, const GlyphMaps& maps, bool english,
                        GlyphListing* listing, const QString& keepSelectedId)
{
    const ProgramTreeContext context{maps, english};
    tree.clear();
    addBlockItem(tree, nullptr, QString(), QStringLiteral("functions"), pick(english, "Funzioni", "Functions"),
                 document.member("functions"), context);
    QTreeWidgetItem* body = addBlockItem(tree, nullptr, QString(), QStringLiteral("body"),
                                         pick(english, "Programma principale", "Main program"),
                                         document.member("body"), context);
    tree.expandAll();
    tree.setCurrentItem(body);
    if (!keepSelectedId.isEmpty()) selectTreePath(tree, document, listing, keepSelectedId);
}

QTreeWidgetItem* statementItemHolding(const QTreeWidget& tree, const J& document, const QString& id)
{
    if (id.isEmpty()) return nullptr;
    NodeIndex index;
    indexNodes(document, index);
    const std::string wanted = id.toStdString();
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(&tree)); *it; ++it) {
        if (!isStatementItem(*it)) continue;
        const auto found = index.find((*it)->data(0, NodeIdRole).toString().toStdString());
        if (found != index.end() && ownFieldsHold(*found->second, wanted)) return *it;
    }
    return nullptr;
}

bool selectTreePath(QTreeWidget& tree, const J& document, GlyphListing* listing, const QString& id)
{
    if (id.isEmpty()) return false;
    QTreeWidgetItem* target = statementItemWithId(tree, id);
    if (target == nullptr) target = statementItemHolding(tree, document, id);
    if (target == nullptr) return false;
    if (listing != nullptr) listing->unfoldAncestors(target);
    tree.setCurrentItem(target);
    return true;
}

int listingLineOfNode(const GlyphListing& listing, const J& document, const QString& id)
{
    if (id.isEmpty()) return 0;
    const int line = listing.lineOfId.value(id);
    if (line != 0 || listing.tree == nullptr) return line;
    const QTreeWidgetItem* holder = statementItemHolding(*listing.tree, document, id);
    return holder != nullptr ? listing.lineOfId.value(holder->data(0, NodeIdRole).toString()) : 0;
}

}  // namespace vek
