/*
 * Builds detached tree items from statement nodes by mutual recursion: statementItem gathers the
 * texts, creates the item and has addBlocks attach its blocks, and blockItem calls statementItem
 * for each statement inside. The column text is the summary of the statement as stored, while the
 * listing text may come from a rewritten copy in which database reads take the form of field
 * accesses. Decoded kinds and declaration glyphs are cached in the builder and shared by the
 * statements it builds. The builder holds only a reference to its context, which must outlive it.
 */
#include "editor/programview/item_builder.h"

#include "core/json_node.h"
#include "editor/programview/statement_texts.h"
#include "glyphregistry/glyph_key_rules.h"
#include "glyphregistry/glyph_maps.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

#include <utility>

namespace vek {
namespace {

QString pick(bool english, const char* italian, const char* englishText)
{
    return QString::fromUtf8(english ? englishText : italian);
}

bool isDatabaseRead(const std::string& kind)
{
    return kind == "db_int" || kind == "db_real" || kind == "db_bool" || kind == "db_string";
}

void normalizeInPlace(J& node)
{
    // Children come first, so reads nested in the arguments are already rewritten when those
    // arguments are moved. A db_int with args [b, r, c] becomes a db_field with base b, row r and
    // column c; all four read kinds end up alike.
    for (auto& entry : node.members) normalizeInPlace(entry.second);
    for (J& item : node.items) normalizeInPlace(item);
    if (node.type != J::Type::Object || !isDatabaseRead(node.member("kind").text)) return;
    const J& args = node.member("args");
    // A read without exactly three arguments keeps its form, since the items are indexed directly
    // below.
    if (args.type != J::Type::Array || args.items.size() != 3) return;
    // The arguments are moved out before the member is erased, because erasing destroys what it
    // still holds.
    J taken = std::move(node.memberRef("args"));
    node.members.erase("args");
    node.memberRef("kind") = J::fromStdString("db_field");
    node.memberRef("base") = std::move(taken.items[0]);
    node.memberRef("row") = std::move(taken.items[1]);
    node.memberRef("column") = std::move(taken.items[2]);
}

bool readsDatabase(const J& node)
{
    // The argument count is not checked, so a malformed read also answers true; that costs a copy
    // which the rewriting leaves as it is at that node.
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
        // Nested blocks are skipped because their statements get their own check when their own
        // items are built.
        if (!isBlockMember(entry.first.text()) && readsDatabase(entry.second)) return true;
    }
    return false;
}

// The listing text of the statement after normalizeDatabaseAccess; `summary`
// is the statement's own.
QString listingLine(const J& statement, const QString& summary, const GlyphMaps& maps)
{
    if (!ownFieldsReadDatabase(statement)) return listingText(statement, summary, maps);
    const J shown = normalizeDatabaseAccess(statement);
    // The summary passed in describes the statement before rewriting, so it is computed again from
    // the copy.
    return listingText(shown, statementSummary(shown, maps), maps);
}

const std::string& stringMember(const J& node, const char* key)
{
    // Static, so that the reference returned for a missing or non-string member stays valid.
    // Otherwise the reference points into the node and lasts only as long as it does.
    static const std::string none;
    const J& value = node.member(key);
    return value.type == J::Type::String ? value.text : none;
}

QString labelOf(const J& statement, const QString& kind, const GlyphMaps& maps)
{
    const QString key = kind == QLatin1String("ext.call") ? J::memberText(statement, "operation") : kind;
    // An operation without a label falls back to the kind, so it shows "ext.call" and not the
    // operation's name.
    return maps.labels.value(key, kind);
}

}  // namespace

// Titles are chosen here once, so a change of language needs a new builder. Comments take their
// colour from the window's palette, or from the application's when there is no tree.
ItemBuilder::ItemBuilder(const ProgramTreeContext& context, const QWidget* tree)
    : functionsTitle(pick(context.english, "Funzioni", "Functions")),
      mainTitle(pick(context.english, "Programma principale", "Main program")),
      context_(context),
      blockLabel_(pick(context.english, "Blocco", "Block")),
      bodyTitle_(pick(context.english, "Corpo", "Body")),
      thenTitle_(pick(context.english, "Vero", "True")),
      elseTitle_(pick(context.english, "Falso", "False")),
      taskTitle_(QStringLiteral("Task")),
      continuationTitle_(pick(context.english, "Continuazione", "Continuation"))
{
    commentFont_.setItalic(true);
    const QPalette palette = tree != nullptr ? tree->window()->palette() : QApplication::palette();
    commentBrush_ = palette.color(QPalette::Mid);
}

QString ItemBuilder::kindOf(const J& statement) const
{
    const J& kind = statement.member("kind");
    // Other types return before the cache is touched, so they cannot store an entry under a key
    // they share with a real kind.
    if (kind.type != J::Type::String && kind.type != J::Type::Number) return QString();
    return kinds_.get(kind.text, [&] { return J::memberText(statement, "kind"); });
}

// The declaration's glyph follows from its type alone.
QString ItemBuilder::glyphKeyOf(const J& statement, const QString& kind) const
{
    if (kind == QLatin1String("ext.call")) return J::memberText(statement, "operation");
    if (kind != QLatin1String("declare")) return kind;
    // The first declaration of a type decides the glyph for later ones in this builder; if
    // declarationGlyph came to depend on another member, this key would have to include it.
    return declarationGlyphs_.get(stringMember(statement, "type"), [&] { return declarationGlyph(statement); });
}

// Items are built without a tree and put into it whole: a detached item
// changes without telling any model.
QTreeWidgetItem* ItemBuilder::blockItem(const QString& ownerId, const QString& ownerKind, const QString& member,
                                        const QString& title, const J& statements) const
{
    auto* item = new BlockItem(title, blockLabel_, ownerId, member);
    // A value that is not an array gives a block without children. The caller owns the returned
    // item until it is added to a parent.
    if (statements.type != J::Type::Array) return item;
    // The child count is read before the new item is added, so the first statement gets place 0.
    for (const J& statement : statements.items) item->addChild(statementItem(statement, ownerKind, item->childCount()));
    return item;
}

// A process directly in an async block is titled by its place: the first is
// the task, the others its continuations.
StatementItemTexts ItemBuilder::textsOf(const J& statement, const QString& ownerKind, int place) const
{
    const GlyphMaps& maps = context_.maps;
    StatementItemTexts texts;
    texts.kind = kindOf(statement);
    texts.id = J::memberText(statement, "id");
    texts.glyphKey = glyphKeyOf(statement, texts.kind);
    texts.label = labelOf(statement, texts.kind, maps);
    texts.icon = maps.icons.value(texts.glyphKey);
    texts.card = maps.tips.value(texts.glyphKey);
    // Place counts all items before this one, not just processes: three processes alone read Task,
    // Continuation, Continuation, and a process after some other statement is a continuation too.
    const bool asyncBranch = texts.kind == QLatin1String("fn.process") && ownerKind == QLatin1String("fn.async");
    if (asyncBranch) {
        texts.columnText = place == 0 ? taskTitle_ : continuationTitle_;
        texts.listingText = texts.columnText;
        return texts;
    }
    // Computed before the listing text, which reuses this summary when there is no read to
    // rewrite.
    texts.columnText = statementSummary(statement, maps);
    texts.listingText = listingLine(statement, texts.columnText, maps);
    return texts;
}

StatementItem* ItemBuilder::statementItem(const J& statement, const QString& ownerKind, int place) const
{
    const StatementItemTexts texts = textsOf(statement, ownerKind, place);
    auto* item = new StatementItem(texts);
    if (texts.kind == QLatin1String("sys.comment")) {
        item->setFont(0, commentFont_);
        item->setForeground(0, commentBrush_);
    }
    addBlocks(item, statement, texts.kind, texts.id);
    return item;
}

void ItemBuilder::addBlocks(QTreeWidgetItem* item, const J& statement, const QString& kind, const QString& id) const
{
    // Any kind may own a body, but only flow.if gets the other two, and it gets both even when a
    // branch has no statements, so each branch has an item to insert into.
    if (statement.hasMember("body"))
        item->addChild(blockItem(id, kind, QStringLiteral("body"), bodyTitle_, statement.member("body")));
    if (kind != QLatin1String("flow.if")) return;
    item->addChild(blockItem(id, kind, QStringLiteral("then"), thenTitle_, statement.member("then")));
    item->addChild(blockItem(id, kind, QStringLiteral("else"), elseTitle_, statement.member("else")));
}

// Takes the node by value, so the rewriting works on a copy and a caller passing an lvalue keeps
// its statement unchanged.
J normalizeDatabaseAccess(J node)
{
    normalizeInPlace(node);
    return node;
}

}  // namespace vek
