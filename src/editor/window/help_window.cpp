/*
 * Builds the help dialog around a topic tree whose items carry their own key, content and search
 * text in data roles, so that filtering and display need no second model. A rebuild reads the
 * language from the combo, refills the tree with signals blocked, filters it and then returns to
 * the remembered topic. Filtering hides items, picks the topic to show and renders it; a change of
 * the current item renders through the same showCurrentItem. The root pointers belong to the
 * latest rebuild, since clearing the tree deletes the items they pointed to.
 */
#include "editor/window/help_window.h"

#include <QAbstractTextDocumentLayout>
#include <QComboBox>
#include <QFont>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStyle>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <algorithm>

// Q_INIT_RESOURCE declares the resource's initialiser and must stand outside
// any namespace.
static void initHelpDocumentsResource()
{
    Q_INIT_RESOURCE(help_documents);
}

namespace vek {

namespace {

constexpr int kMinTextSize = 8;
constexpr int kMaxTextSize = 24;

QString inLanguage(bool english, const char* italian, const char* englishText)
{
    return QString::fromUtf8(english ? englishText : italian);
}

bool isTopic(const QTreeWidgetItem& item)
{
    // A glyph root without glyphs has no children either, so the key is what tells it from a
    // topic.
    return item.childCount() == 0 && item.data(0, kHelpKeyRole).isValid();
}

QString keyOf(const QTreeWidgetItem& item)
{
    return item.data(0, kHelpKeyRole).toString();
}

}  // namespace

QTreeWidgetItem* addHelpChapterItem(QTreeWidget& tree, const QString& title)
{
    auto* item = new QTreeWidgetItem(&tree, QStringList{title});
    // Enabled but not selectable: the root can still be expanded, and if it becomes current,
    // showCurrentItem moves on to one of its topics.
    item->setFlags(Qt::ItemIsEnabled);
    QFont font = item->font(0);
    font.setWeight(QFont::Bold);
    item->setFont(0, font);
    return item;
}

VekHelp::VekHelp(QWidget* parent, const QJsonArray& glyphs, const QHash<QString, QIcon>& glyphIcons,
                 const QString& documentRoot)
    : QDialog(parent), glyphs_(glyphs), glyphIcons_(glyphIcons), documentRoot_(documentRoot)
{
    // The static makes the registration run once per process, however many help windows are
    // created. It must come before rebuild, which reads the documents from the resource path by
    // default.
    static const bool registered = (initHelpDocumentsResource(), true);
    (void)registered;
    setObjectName(QStringLiteral("VekHelp"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // Without a parent the primary screen counts; with no screen at all the wanted size is used
    // unbounded.
    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    resize(screen ? helpWindowSize(screen->availableGeometry().size()) : QSize(1010, 720));
    // The order matters: connecting needs the widgets, and filling the language combo before it is
    // connected keeps that from starting a rebuild on a tree that does not exist yet.
    createWidgets();
    connectWidgets();
    rebuild();
}

VekHelp::~VekHelp()
{
    // The search is recursive because the tree and the text view are children of the splitter, not
    // of the dialog. The base class deletes them after this class's members are gone, and the
    // handlers cut off here use those members.
    for (QObject* child : findChildren<QObject*>()) QObject::disconnect(child, nullptr, this, nullptr);
}

void VekHelp::createWidgets()
{
    searchEdit = new QLineEdit(this);
    searchEdit->setClearButtonEnabled(true);
    countLabel = new QLabel(this);
    smallerButton = new QToolButton(this);
    smallerButton->setText(QString::fromUtf8("A\u2212"));
    largerButton = new QToolButton(this);
    largerButton->setText(QStringLiteral("A+"));
    languageCombo = new QComboBox(this);
    // The order is fixed by rebuild, which takes index 1 as English and anything else as Italian.
    languageCombo->addItems({QStringLiteral("Italiano"), QStringLiteral("English")});
    auto* topRow = new QHBoxLayout;
    topRow->addWidget(searchEdit, 1);
    for (QWidget* widget : std::initializer_list<QWidget*>{countLabel, smallerButton, largerButton, languageCombo})
        topRow->addWidget(widget);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    topicTree = new QTreeWidget(splitter);
    topicTree->setHeaderHidden(true);
    topicTree->setIndentation(14);
    topicTree->setIconSize(QSize(26, 26));
    topicTree->setWordWrap(true);
    topicTree->setTextElideMode(Qt::ElideNone);
    topicTree->setStyleSheet(QStringLiteral("QTreeView::item { padding: 3px 1px; }"));
    textView = new QTextBrowser(splitter);
    // A clicked link must not load another document, or the view would no longer match the current
    // tree item.
    textView->setOpenLinks(false);
    textView->document()->setDocumentMargin(18);
    splitter->setChildrenCollapsible(false);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({315, 675});

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(topRow);
    layout->addWidget(splitter, 1);
}

void VekHelp::connectWidgets()
{
    connect(topicTree, &QTreeWidget::currentItemChanged, this, [this] { showCurrentItem(); });
    connect(searchEdit, &QLineEdit::textChanged, this, [this] { filterTopics(); });
    // Return moves the keyboard focus to the results, so the arrow keys can browse them right
    // after typing.
    connect(searchEdit, &QLineEdit::returnPressed, topicTree, [this] { topicTree->setFocus(); });
    connect(languageCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] { rebuild(); });
    connect(smallerButton, &QToolButton::clicked, this, [this] { changeTextSize(-1); });
    connect(largerButton, &QToolButton::clicked, this, [this] { changeTextSize(+1); });
    auto* find = new QShortcut(QKeySequence::Find, this);
    find->setContext(Qt::WindowShortcut);
    connect(find, &QShortcut::activated, searchEdit, [this] {
        searchEdit->setFocus();
        searchEdit->selectAll();
    });
}

void VekHelp::applyLanguageTexts()
{
    setWindowTitle(inLanguage(english_, "VEK · Guida e licenza", "VEK · Help and license"));
    const QString placeholder =
        inLanguage(english_, "Cerca nei capitoli e nei glifi (Ctrl+F)", "Search chapters and glyphs (Ctrl+F)");
    searchEdit->setPlaceholderText(placeholder);
    searchEdit->setAccessibleName(placeholder);
    smallerButton->setToolTip(inLanguage(english_, "Riduci il testo", "Smaller text"));
    largerButton->setToolTip(inLanguage(english_, "Ingrandisci il testo", "Larger text"));
    languageCombo->setAccessibleName(inLanguage(english_, "Lingua della guida", "Help language"));
}

void VekHelp::rebuild()
{
    const QTreeWidgetItem* current = topicTree->currentItem();
    // The key is copied as text because the item itself is deleted by the clear below. Titles
    // change with the language, while a chapter index, "license" and a glyph id do not.
    const QString rememberedKey = current ? keyOf(*current) : QString();
    english_ = languageCombo->currentIndex() == 1;
    applyLanguageTexts();
    {
        // With signals on, clearing the search text would run filterTopics and clearing the tree
        // would run showCurrentItem, both in the middle of the refill. filterTopics would then
        // also use roots that are already deleted or not yet filled.
        const QSignalBlocker searchBlocker(searchEdit);
        const QSignalBlocker treeBlocker(topicTree);
        searchEdit->clear();
        topicTree->clear();
        addManualTopics();
        licenseItem = addTopicItem(nullptr, QStringLiteral("license"),
                                   inLanguage(english_, "Licenza freeware", "Freeware license"),
                                   loadHelpDocument(QStringLiteral("LICENSE"), english_, documentRoot_), false);
        licenseItem->setIcon(0, style()->standardIcon(QStyle::SP_FileDialogDetailedView));
        addGlyphTopics();
        manualRoot->setExpanded(true);
    }
    // The search text is empty now, so all topics match and the first one is shown when no item is
    // current. Restoring comes afterwards, with signals on, so that selecting the remembered topic
    // also displays it. If its key no longer exists, the choice made here stands.
    filterTopics();
    if (!rememberedKey.isEmpty()) restoreTopic(rememberedKey);
}

void VekHelp::addManualTopics()
{
    manualRoot = addHelpChapterItem(*topicTree, inLanguage(english_, "Manuale VEK", "VEK manual"));
    const auto chapters = splitManualChapters(loadHelpDocument(QStringLiteral("VEK"), english_, documentRoot_));
    for (std::size_t index = 0; index < chapters.size(); ++index) {
        const HelpChapter& chapter = chapters[index];
        // The index serves as the key, so after a language change chapter "3" leads to the chapter
        // at the same position in the other document.
        QTreeWidgetItem* item = addTopicItem(manualRoot, QString::number(index), chapter.title, chapter.content, false);
        item->setData(0, kHelpSearchRole, chapter.title + QLatin1Char('\n') + chapter.content);
    }
}

void VekHelp::addGlyphTopics()
{
    glyphRoot = addHelpChapterItem(*topicTree, inLanguage(english_, "Glifi", "Glyphs") + QStringLiteral(" (") +
                                                   QString::number(glyphs_.size()) + QLatin1Char(')'));
    for (const QJsonValue& value : glyphs_) {
        const QJsonObject glyph = value.toObject();
        const QString id = glyph.value(QStringLiteral("id")).toString();
        QTreeWidgetItem* item = addTopicItem(glyphRoot, id, glyphTopicLabel(glyph, english_),
                                             glyphTopicContent(glyph, english_), true);
        // An id without an icon yields a null icon, and showGlyphTopic then leaves the picture
        // out.
        item->setIcon(0, glyphIcons_.value(id));
        // Replaces the title and content stored by addTopicItem with a text that also holds the id
        // and the label in the other language.
        item->setData(0, kHelpSearchRole, glyphTopicSearchText(glyph, english_));
    }
    // Sorted by the displayed label, so the order can differ between languages. Chapters stay
    // unsorted, in the order of the manual.
    glyphRoot->sortChildren(0, Qt::AscendingOrder);
}

QTreeWidgetItem* VekHelp::addTopicItem(QTreeWidgetItem* parent, const QString& key, const QString& title,
                                       const QString& content, bool glyph)
{
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(topicTree);
    item->setText(0, title);
    item->setToolTip(0, title);
    // Having this role set is what makes an item a topic for isTopic; the chapter roots never get
    // it.
    item->setData(0, kHelpKeyRole, key);
    item->setData(0, kHelpContentRole, content);
    item->setData(0, kHelpSearchRole, title + QLatin1Char('\n') + content);
    if (glyph) item->setData(0, kHelpGlyphRole, true);
    return item;
}

void VekHelp::selectTopic(QTreeWidgetItem* item)
{
    if (item->parent()) item->parent()->setExpanded(true);
    // Unless the tree's signals are blocked, a change of the current item calls showCurrentItem
    // from within this line, so the topic is already displayed when it returns.
    topicTree->setCurrentItem(item);
    topicTree->scrollToItem(item);
}

void VekHelp::restoreTopic(const QString& key)
{
    for (QTreeWidgetItemIterator it(topicTree); *it; ++it) {
        if (keyOf(**it) == key && isTopic(**it)) {
            selectTopic(*it);
            return;
        }
    }
}

void VekHelp::showCurrentItem()
{
    QTreeWidgetItem* item = topicTree->currentItem();
    if (!item) return;
    // Selecting the child re-enters this method through currentItemChanged, and that inner call
    // fills the text view. The outer call therefore returns at once. If all children are hidden,
    // the text view keeps what it shows.
    if (item->childCount() > 0) {
        for (int index = 0; index < item->childCount(); ++index) {
            if (!item->child(index)->isHidden()) {
                selectTopic(item->child(index));
                return;
            }
        }
        return;
    }
    QFont font = this->font();
    font.setPointSize(textPointSize_);
    // The default font is set before the content, so the new text is laid out in the current size.
    textView->document()->setDefaultFont(font);
    if (item->data(0, kHelpGlyphRole).toBool())
        showGlyphTopic(*item);
    else
        textView->setMarkdown(item->data(0, kHelpContentRole).toString());
    // Searching starts at the text cursor, so it has to be at the start for the first match to be
    // found. A hit is selected and scrolled into view. A query that matched just the label in the
    // other language finds nothing here, and the view stays at the top.
    textView->moveCursor(QTextCursor::Start);
    textView->verticalScrollBar()->setValue(0);
    const QString query = searchEdit->text().trimmed();
    if (!query.isEmpty()) textView->find(query);
}

void VekHelp::showGlyphTopic(const QTreeWidgetItem& item)
{
    textView->setHtml(glyphTopicHtml(item.text(0), keyOf(item), item.data(0, kHelpContentRole).toString()));
    const QIcon icon = item.icon(0);
    if (icon.isNull()) return;
    // The HTML opens with the title heading, so inserting at the start puts the picture on the
    // title line, with two spaces between them.
    QTextCursor cursor(textView->document());
    cursor.movePosition(QTextCursor::Start);
    cursor.insertImage(icon.pixmap(64, 64, QIcon::Normal, QIcon::Off).toImage());
    cursor.insertText(QStringLiteral("  "));
}

void VekHelp::filterTopics()
{
    const QString query = searchEdit->text().trimmed();
    int visible = 0;
    QTreeWidgetItem* firstVisible = nullptr;
    for (QTreeWidgetItemIterator it(topicTree); *it; ++it) {
        if (!isTopic(**it)) continue;
        // The query is matched as one piece of text, ignoring case: "add row" needs these words
        // side by side. An empty query is contained in any text and so shows all topics.
        const bool shown = (*it)->data(0, kHelpSearchRole).toString().contains(query, Qt::CaseInsensitive);
        (*it)->setHidden(!shown);
        if (!shown) continue;
        ++visible;
        if (!firstVisible) firstVisible = *it;
    }
    // A root follows its children: it is hidden when none of them matched, which includes a root
    // that has no children.
    for (QTreeWidgetItem* root : {manualRoot, glyphRoot}) {
        bool anyVisible = false;
        for (int index = 0; index < root->childCount(); ++index) anyVisible |= !root->child(index)->isHidden();
        root->setHidden(!anyVisible);
    }
    manualRoot->setExpanded(true);
    // Without a query the long glyph list stays folded, and a search opens it to show the hits.
    // selectTopic below unfolds it again if the current topic is a glyph.
    glyphRoot->setExpanded(!query.isEmpty());
    countLabel->setText(inLanguage(english_, "%1 voci", "%1 entries").arg(visible));
    if (!firstVisible) {
        // Signals are blocked while the current item is dropped, then the message replaces the
        // text. With no current item, showCurrentItem returns early, so a later change of text
        // size leaves the message in place.
        const QSignalBlocker blocker(topicTree);
        topicTree->setCurrentItem(nullptr);
        textView->setPlainText(inLanguage(english_, "Nessuna corrispondenza. Prova con una sola parola.",
                                          "No matches. Try a single word."));
        return;
    }
    QTreeWidgetItem* current = topicTree->currentItem();
    // The topic being read stays current as long as it still matches; otherwise the first match in
    // tree order takes over.
    QTreeWidgetItem* target = (current && !current->isHidden() && isTopic(*current)) ? current : firstVisible;
    {
        // Blocking the signal and calling showCurrentItem afterwards renders exactly once. The
        // explicit call is needed because an unchanged current item sends no signal, yet its text
        // must be searched for the new query.
        const QSignalBlocker blocker(topicTree);
        selectTopic(target);
    }
    showCurrentItem();
}

void VekHelp::changeTextSize(int step)
{
    // At 24 points a further step leaves 24, and the button for that direction is disabled; the
    // same holds at 8.
    textPointSize_ = std::max(kMinTextSize, std::min(textPointSize_ + step, kMaxTextSize));
    smallerButton->setEnabled(textPointSize_ > kMinTextSize);
    largerButton->setEnabled(textPointSize_ < kMaxTextSize);
    // Has to be read first, because showCurrentItem refills the view and scrolls it to the top or
    // to a search hit.
    const int scrollPosition = textView->verticalScrollBar()->value();
    showCurrentItem();
    // Asking for the size makes the layout finish for the whole document. Until then the scroll
    // bar's range could be too short, and the restored value would be cut to it.
    textView->document()->documentLayout()->documentSize();
    textView->verticalScrollBar()->setValue(scrollPosition);
}

}  // namespace vek
