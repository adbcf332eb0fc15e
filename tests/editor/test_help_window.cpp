// The help window: its documents and topics, the search, the language
// choice, the text size and the Help menu's commands.
#include "editor/window/editor.h"
#include "editor/window/help_topics.h"
#include "editor/window/help_window.h"
#include "glyphregistry/glyph_catalog.h"

#include "ui_editor_window.h"

#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include "fresh_editor_state.h"

namespace vek {
namespace {

// ---------------------------------------------------------------- documents

TEST(HelpTopics, SplitsTheManualAtEveryChapterHeadingOnly)
{
    // The sample holds a "## " heading and a "# " in the middle of a line. Neither opens a
    // chapter: only a "# " at the start of a line does, so two chapters come back.
    const auto chapters = splitManualChapters(
        QStringLiteral("# 01  First\nIntro\n## Section\n\n# 02  Second \n**bold** # not a heading"));
    ASSERT_EQ(chapters.size(), 2u);
    EXPECT_EQ(chapters[0].title, QStringLiteral("01  First"));
    // The content keeps its own heading line and loses only the one line break right before the
    // next heading. Of the two breaks after "## Section", one therefore remains.
    EXPECT_EQ(chapters[0].content, QStringLiteral("# 01  First\nIntro\n## Section\n"));
    // The title drops the "# " and the space at the end of the line but keeps the two spaces after
    // the number. The content below keeps that last space.
    EXPECT_EQ(chapters[1].title, QStringLiteral("02  Second"));
    EXPECT_EQ(chapters[1].content, QStringLiteral("# 02  Second \n**bold** # not a heading"));
}

TEST(HelpTopics, ReadsDocumentsTrimmedAsUtf8AndNamesAMissingOne)
{
    QTemporaryDir folder;
    // The root has to end in a slash, because the document name is joined to it directly, as the
    // expected path of the missing file shows.
    const QString root = folder.path() + QLatin1Char('/');
    QFile file(root + QStringLiteral("DOC_it.md"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The line breaks around the heading are there to be trimmed. The accented letter takes two
    // bytes in UTF-8, so reading the file in another encoding would give a different text.
    file.write(QString::fromUtf8("\n# Proprietà\n\n").toUtf8());
    // Closing flushes the buffered bytes to disk. The loader opens the file on its own and could
    // otherwise find it empty.
    file.close();
    EXPECT_EQ(loadHelpDocument(QStringLiteral("DOC"), false, root), QString::fromUtf8("# Proprietà"));
    // Only the Italian file exists. Asking for the English one gives a small Markdown text in the
    // requested language, with the full path that was tried, rather than an empty string.
    EXPECT_EQ(loadHelpDocument(QStringLiteral("DOC"), true, root),
              QStringLiteral("# Missing resource\n\n") + root + QStringLiteral("DOC_en.md"));
    // Without a root argument the path starts at the embedded ":/docs/" folder.
    EXPECT_EQ(loadHelpDocument(QStringLiteral("NONE"), false),
              QStringLiteral("# Risorsa mancante\n\n:/docs/NONE_it.md"));
}

QJsonObject glyphFixture(const char* json)
{
    // Malformed text gives an empty object here, not an error, so a typing slip in a fixture shows
    // up only as failed expectations in the tests that use it.
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

// Both languages are filled in with different words, except for the object, so a text taken from
// the wrong language is noticed.
const char* const kRunnableGlyph = R"({"id": "io.print", "label_en": "Print", "label_it": "Stampa",
  "smart_help": {"state": "istruzione", "summary_en": "Writes a line.", "summary_it": "Scrive una riga.",
    "signature_en": "text", "signature_it": "testo", "object_en": "Console", "object_it": "Console",
    "action_en": "Write", "action_it": "Scrivere"}})";
// This glyph has no English label, which exercises the fallback to the id. Its summary must not
// show up: the "solo catalogo" state replaces the whole text with a fixed sentence.
const char* const kCatalogOnlyGlyph = R"({"id": "rev.dream", "label_it": "Sogno",
  "smart_help": {"state": "solo catalogo", "summary_en": "unused"}})";

TEST(HelpTopics, GlyphTopicTextsInBothLanguages)
{
    const QJsonObject runnable = glyphFixture(kRunnableGlyph);
    // The text is the summary, the signature under its heading, and the object and action joined
    // by a middle dot. Blank lines part these blocks, and glyphTopicHtml turns such blank lines
    // into paragraphs.
    EXPECT_EQ(glyphTopicContent(runnable, true),
              QString::fromUtf8("Writes a line.\n\nTypes and operands\ntext\n\nConsole  ·  Write"));
    EXPECT_EQ(glyphTopicContent(runnable, false),
              QString::fromUtf8("Scrive una riga.\n\nTipi e operandi\ntesto\n\nConsole  ·  Scrivere"));
    const QJsonObject catalogOnly = glyphFixture(kCatalogOnlyGlyph);
    EXPECT_EQ(glyphTopicContent(catalogOnly, true), QStringLiteral("Catalog only. This glyph cannot be executed."));
    EXPECT_EQ(glyphTopicContent(catalogOnly, false), QString::fromUtf8("Solo catalogo. Il glifo non è eseguibile."));
    // Without a label in the language the id stands in.
    EXPECT_EQ(glyphTopicLabel(catalogOnly, true), QStringLiteral("rev.dream"));
    EXPECT_EQ(glyphTopicLabel(catalogOnly, false), QStringLiteral("Sogno"));
    // Only the end of the search text is checked: the id and then the label of the other language,
    // each on its own line. They make a glyph findable by words that its shown text may not
    // contain.
    EXPECT_TRUE(glyphTopicSearchText(runnable, true).endsWith(QStringLiteral("\nio.print\nStampa")));
}

TEST(HelpTopics, GlyphHtmlIsEscapedWithParagraphsAndBreaks)
{
    // The arguments are label, id and content, and each is escaped so that "<" and "&" show as
    // typed. A blank line starts a new paragraph, while a single line break becomes <br>.
    EXPECT_EQ(glyphTopicHtml(QStringLiteral("a<b"), QStringLiteral("x&y"), QStringLiteral("1 < 2\n\nline\nnext")),
              QStringLiteral("<h1>a&lt;b</h1><p><code>x&amp;y</code></p><p>1 &lt; 2</p><p>line<br>next</p>"));
}

TEST(HelpTopics, WindowSizeIsBoundedByTheScreen)
{
    // The window takes nine tenths of the screen, rounded to the nearest pixel, but at most 1010
    // by 720. A width of 1121 gives 1008.9, so 1009, and a height of 799 gives 719.1, so 719. At
    // 1123 by 801 both results pass the limit and are cut to it.
    const struct {
        QSize available;
        QSize expected;
    } cases[] = {
        {{2560, 1440}, {1010, 720}},
        {{1000, 700}, {900, 630}},
        {{1123, 801}, {1010, 720}},
        {{1121, 799}, {1009, 719}},
    };
    for (const auto& c : cases) EXPECT_EQ(helpWindowSize(c.available), c.expected) << c.available.width();
}

// ------------------------------------------------------------------ window

// A small manual in both languages, a licence and three glyphs.
class HelpWindow : public ::testing::Test {
protected:
    // Writes the documents before any window is built, since the loader looks for them by name
    // under root_. Both languages have the same six chapters, so a topic has a counterpart after a
    // language change.
    void SetUp() override
    {
        root_ = folder_.path() + QLatin1Char('/');
        QString english;
        QString italian;
        for (int chapter = 1; chapter <= 6; ++chapter) {
            // Pads the number to two digits with zeros, so chapter 1 gets the heading "# 01
            // Chapter 1".
            const QString number = QStringLiteral("%1").arg(chapter, 2, 10, QLatin1Char('0'));
            // The marker %2 occurs twice in the pattern, and the second arg() call fills both
            // places.
            english += QStringLiteral("# %1  Chapter %2\n\nText of chapter %2.\n\n").arg(number).arg(chapter);
            italian += QStringLiteral("# %1  Capitolo %2\n\nTesto del capitolo %2.\n\n").arg(number).arg(chapter);
        }
        // This goes to the end of the English chapter 06 only. The 200 filler paragraphs make that
        // chapter long enough to scroll and put the one "zeppelin" far below the first view. Its
        // "## " heading keeps it from becoming a seventh chapter.
        english += QStringLiteral("## Long\n\n") + QStringLiteral("Filler line.\n\n").repeated(200) +
                   QStringLiteral("The zeppelin appears once.\n");
        write(QStringLiteral("VEK_en.md"), english);
        write(QStringLiteral("VEK_it.md"), italian);
        write(QStringLiteral("LICENSE_en.md"), QStringLiteral("# Freeware license\n\nFree."));
        write(QStringLiteral("LICENSE_it.md"), QStringLiteral("# Licenza freeware\n\nGratis."));
        // The order here is deliberately not alphabetical in Italian, so the sorting of the glyph
        // topics can be seen.
        glyphs_ = QJsonArray{glyphFixture(kRunnableGlyph), glyphFixture(kCatalogOnlyGlyph),
                             glyphFixture(R"({"id": "calc.add", "label_en": "Add", "label_it": "Addizione",
                               "smart_help": {"state": "espressione", "summary_en": "Sum of two numbers."}})")};
        // Only io.print has an icon. The pixmap's content does not matter, just its presence, and
        // it is made here because a QPixmap needs the running application object.
        icons_.insert(QStringLiteral("io.print"), QIcon(QPixmap(32, 32)));
    }

    void write(const QString& name, const QString& text)
    {
        QFile file(root_ + name);
        // A failed assertion leaves only this helper. SetUp goes on to the next file, though the
        // test is marked as failed.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
    }

    // An empty root means the fixture's own folder; another one lets a test point the window at a
    // place without documents. The window has no parent, so the returned pointer is its only
    // owner.
    std::unique_ptr<VekHelp> makeHelp(const QString& root = QString())
    {
        return std::make_unique<VekHelp>(nullptr, glyphs_, icons_, root.isEmpty() ? root_ : root);
    }

    static QString currentKey(const VekHelp& help)
    {
        const QTreeWidgetItem* item = help.topicTree->currentItem();
        // The marker tells "no current topic" apart from a current item whose key is empty.
        return item ? item->data(0, kHelpKeyRole).toString() : QStringLiteral("<none>");
    }

    // Finds a topic by its key, hidden ones included, and gives nullptr when there is none. Items
    // with children are passed over, so a group heading is not taken for a topic. Look the item up
    // again after a language change, because the tree is then rebuilt.
    static QTreeWidgetItem* topic(const VekHelp& help, const QString& key)
    {
        for (QTreeWidgetItemIterator it(help.topicTree); *it; ++it)
            if ((*it)->childCount() == 0 && (*it)->data(0, kHelpKeyRole).toString() == key) return *it;
        return nullptr;
    }

    // Deletes the folder and its files when the fixture ends. Each test has its own fixture, so
    // the documents of one test are not seen by another.
    QTemporaryDir folder_;
    QString root_;
    QJsonArray glyphs_;
    QHash<QString, QIcon> icons_;
};

TEST_F(HelpWindow, BuildsTheTopicTreeWithEveryEntryCounted)
{
    // A new window starts in Italian, which is index 0 of the language box; the expected texts
    // below rely on that.
    auto help = makeHelp();
    QTreeWidget& tree = *help->topicTree;
    ASSERT_EQ(tree.topLevelItemCount(), 3);
    EXPECT_EQ(tree.topLevelItem(0), help->manualRoot);
    EXPECT_EQ(tree.topLevelItem(1), help->licenseItem);
    EXPECT_EQ(tree.topLevelItem(2), help->glyphRoot);
    EXPECT_EQ(help->manualRoot->text(0), QStringLiteral("Manuale VEK"));
    EXPECT_EQ(help->glyphRoot->text(0), QStringLiteral("Glifi (3)"));
    EXPECT_EQ(help->manualRoot->childCount(), 6);
    EXPECT_TRUE(help->manualRoot->font(0).bold());
    // The group heading cannot be selected by the reader, but code can still make it the current
    // item. AChapterRootPassesOnToItsFirstVisibleTopic covers that case.
    EXPECT_FALSE(help->manualRoot->flags() & Qt::ItemIsSelectable);
    EXPECT_TRUE(help->manualRoot->isExpanded());
    EXPECT_FALSE(help->glyphRoot->isExpanded());
    // Glyph topics sorted by their label.
    EXPECT_EQ(help->glyphRoot->child(0)->text(0), QStringLiteral("Addizione"));
    // The order follows the Italian labels: Addizione, Sogno, Stampa. The array in SetUp has these
    // glyphs as the third, second and first.
    EXPECT_EQ(help->glyphRoot->child(1)->text(0), QStringLiteral("Sogno"));
    EXPECT_EQ(help->glyphRoot->child(2)->text(0), QStringLiteral("Stampa"));
    // Six chapters, one licence and three glyphs make ten. The two group headings are not counted.
    EXPECT_EQ(help->countLabel->text(), QStringLiteral("10 voci"));
    EXPECT_EQ(help->windowTitle(), QString::fromUtf8("VEK · Guida e licenza"));
    // A chapter's key is its position counted from zero, written as text: "0" is chapter 01 and
    // "5" is chapter 06.
    EXPECT_EQ(currentKey(*help), QStringLiteral("0"));
    EXPECT_TRUE(help->textView->toPlainText().startsWith(QStringLiteral("01  Capitolo 1")));
}

TEST_F(HelpWindow, SearchFindsGlyphsByIdAndOtherLabelAndChaptersByTheirText)
{
    auto help = makeHelp();
    // English is needed for the second row below, where "Stampa" must be the label that is not
    // shown.
    help->languageCombo->setCurrentIndex(1);
    help->show();
    // The window has to be really on screen, because the scroll position checked at the end
    // depends on a finished layout.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(help.get()));
    // The rows share one window and their order matters. "chapter" matches all six chapters and
    // expects key "5" only because the "zeppelin" row before it made that chapter current.
    const struct {
        const char* query;
        const char* key;
        int count;
        const char* selected;  // the first occurrence in the shown text
    } cases[] = {
        {"io.print", "io.print", 1, "io.print"},  // the id
        {"Stampa", "io.print", 1, ""},            // the label in the other language, not shown
        {"  ZEPPELIN ", "5", 1, "zeppelin"},      // chapter text only, trimmed, any case
        {"chapter", "5", 6, "chapter"},           // the shown chapter stays current
        {"Freeware", "license", 1, "freeware"},
    };
    for (const auto& c : cases) {
        help->searchEdit->setText(QString::fromUtf8(c.query));
        EXPECT_EQ(currentKey(*help), QString::fromUtf8(c.key)) << c.query;
        EXPECT_EQ(help->countLabel->text(), QStringLiteral("%1 entries").arg(c.count)) << c.query;
        // Among these keys only those of glyphs contain a dot. The line thus says that the glyph
        // group is hidden exactly when the expected topic is not a glyph.
        EXPECT_EQ(help->glyphRoot->isHidden(), QString::fromUtf8(c.key).contains(QLatin1Char('.')) == false)
            << c.query;
        // The selection keeps the spelling of the document, such as "Chapter", hence the change to
        // lower case. For "Stampa" it stays empty: the topic is found, but the word is not in its
        // English text.
        EXPECT_EQ(help->textView->textCursor().selectedText().toLower(), QString::fromUtf8(c.selected)) << c.query;
    }
    EXPECT_TRUE(help->glyphRoot->isExpanded() || help->glyphRoot->isHidden());
    // The found chapter shows its first occurrence selected, deep in the text.
    help->searchEdit->setText(QStringLiteral("zeppelin"));
    // The loop ended on the licence, so this search has to change the topic and scroll as well. A
    // value above zero shows that the view has left the top.
    EXPECT_GT(help->textView->verticalScrollBar()->value(), 0);
}

TEST_F(HelpWindow, SearchWithoutMatchLeavesNothingSelected)
{
    auto help = makeHelp();
    help->languageCombo->setCurrentIndex(1);
    // No document or glyph contains this phrase, so both groups end up hidden and the count falls
    // to zero.
    help->searchEdit->setText(QStringLiteral("two words"));
    // The current item is cleared rather than left on a topic that the filter has hidden.
    EXPECT_EQ(help->topicTree->currentItem(), nullptr);
    EXPECT_EQ(help->textView->toPlainText(), QStringLiteral("No matches. Try a single word."));
    EXPECT_EQ(help->countLabel->text(), QStringLiteral("0 entries"));
    EXPECT_TRUE(help->manualRoot->isHidden());
    EXPECT_TRUE(help->glyphRoot->isHidden());
    help->languageCombo->setCurrentIndex(0);  // a rebuild clears the search
    EXPECT_EQ(help->searchEdit->text(), QString());
    // The full count shows that the filter itself is gone and not just the text in the search box.
    EXPECT_EQ(help->countLabel->text(), QStringLiteral("10 voci"));
    // Searching again in Italian checks that the message follows the language chosen last.
    help->searchEdit->setText(QStringLiteral("due parole"));
    EXPECT_EQ(help->textView->toPlainText(), QString::fromUtf8("Nessuna corrispondenza. Prova con una sola parola."));
}

TEST_F(HelpWindow, LanguageChangeKeepsTheChapterOrGlyphShown)
{
    auto help = makeHelp();
    // Key "4" is neither the first nor the last chapter, so a window that fell back to its start
    // would be noticed.
    help->selectTopic(topic(*help, QStringLiteral("4")));
    help->languageCombo->setCurrentIndex(1);
    EXPECT_TRUE(help->english());
    // The key is what ties the old topic to the new one. The labels differ between the languages,
    // and the item is read afresh from the rebuilt tree.
    EXPECT_EQ(currentKey(*help), QStringLiteral("4"));
    EXPECT_EQ(help->topicTree->currentItem()->text(0), QStringLiteral("05  Chapter 5"));
    EXPECT_TRUE(help->textView->toPlainText().startsWith(QStringLiteral("05  Chapter 5")));

    help->selectTopic(topic(*help, QStringLiteral("io.print")));
    help->languageCombo->setCurrentIndex(0);
    EXPECT_EQ(currentKey(*help), QStringLiteral("io.print"));
    // The glyph group starts collapsed, so it must be opened for the kept glyph to be visible in
    // the tree.
    EXPECT_TRUE(help->glyphRoot->isExpanded());
    const QString shown = help->textView->toPlainText();
    EXPECT_TRUE(shown.contains(QStringLiteral("Stampa"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("Tipi e operandi"))) << shown.toStdString();
    // The glyph's icon leads the text as an image.
    EXPECT_EQ(help->textView->document()->begin().text().at(0), QChar(QChar::ObjectReplacementCharacter));
}

TEST_F(HelpWindow, AChapterRootPassesOnToItsFirstVisibleTopic)
{
    auto help = makeHelp();
    help->searchEdit->setText(QStringLiteral("a"));  // every glyph matches "a"
    // Code can make the unselectable heading current, and the window then moves on to a topic
    // below it. With all three glyphs visible, that is the first child.
    help->topicTree->setCurrentItem(help->glyphRoot);
    EXPECT_EQ(help->topicTree->currentItem(), help->glyphRoot->child(0));
}

TEST_F(HelpWindow, SizeButtonsClampAndKeepTheScrollPosition)
{
    auto help = makeHelp();
    help->languageCombo->setCurrentIndex(1);
    help->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(help.get()));
    EXPECT_EQ(help->textPointSize(), 11);
    // Three clicks bring the size from 11 to 8. The other two fall on a button that is disabled by
    // then and have no effect.
    for (int click = 0; click < 5; ++click) QTest::mouseClick(help->smallerButton, Qt::LeftButton);
    EXPECT_EQ(help->textPointSize(), 8);
    EXPECT_FALSE(help->smallerButton->isEnabled());
    EXPECT_TRUE(help->largerButton->isEnabled());
    // The size must reach the font of the document, not just the stored number.
    EXPECT_EQ(help->textView->document()->defaultFont().pointSize(), 8);
    // The direct call goes past the disabled button, so the method has to keep the lower limit by
    // itself.
    help->changeTextSize(-1);
    EXPECT_EQ(help->textPointSize(), 8);
    // From 8, sixteen steps reach 24 and the last four must change nothing.
    for (int click = 0; click < 20; ++click) help->changeTextSize(+1);
    EXPECT_EQ(help->textPointSize(), 24);
    EXPECT_FALSE(help->largerButton->isEnabled());
    EXPECT_TRUE(help->smallerButton->isEnabled());

    // Chapter 06 is the long one, needed here for something to scroll.
    help->selectTopic(topic(*help, QStringLiteral("5")));
    QScrollBar* bar = help->textView->verticalScrollBar();
    // With little or no range, half of the maximum would be near zero and the comparison below
    // would prove nothing.
    ASSERT_GT(bar->maximum(), 100);
    // The middle leaves room on both sides. Smaller text shortens the document and lowers the
    // maximum, which would cut off a position close to the end.
    bar->setValue(bar->maximum() / 2);
    const int position = bar->value();
    QTest::mouseClick(help->smallerButton, Qt::LeftButton);
    EXPECT_EQ(help->textPointSize(), 23);
    // What is kept is the value of the scroll bar, not the line of text at the top of the view.
    EXPECT_EQ(bar->value(), position);
}

TEST_F(HelpWindow, MissingDocumentsAreNamedInTheirTopics)
{
    QTemporaryDir empty;
    const QString root = empty.path() + QLatin1Char('/');
    auto help = makeHelp(root);
    help->languageCombo->setCurrentIndex(1);
    // The replacement text has a single "# " heading, so the manual consists of one topic named
    // after it. The assertion also guards the child(0) access that follows.
    ASSERT_EQ(help->manualRoot->childCount(), 1);
    EXPECT_EQ(help->manualRoot->child(0)->text(0), QStringLiteral("Missing resource"));
    EXPECT_TRUE(help->textView->toPlainText().contains(root + QStringLiteral("VEK_en.md")));
    // The item stores its content as Markdown, so it can be compared with the loader's text
    // without opening the topic.
    EXPECT_EQ(help->licenseItem->data(0, kHelpContentRole).toString(),
              QStringLiteral("# Missing resource\n\n") + root + QStringLiteral("LICENSE_en.md"));
    help->languageCombo->setCurrentIndex(0);
    EXPECT_EQ(help->manualRoot->child(0)->text(0), QStringLiteral("Risorsa mancante"));
}

// ------------------------------------------------------- shipped documents

int chapterHeadings(const QString& manual)
{
    // Counts headings such as "# 07  Title", at the start of the text or right after a line break,
    // without using splitManualChapters. The second alternative is needed because "^" matches only
    // the very start of the text here. "## " headings do not match.
    return manual.count(QRegularExpression(QStringLiteral("(^|\\n)# \\d\\d  \\S")));
}

TEST(HelpDocuments, TheEmbeddedManualGivesOneEntryPerChapterLicenceAndGlyph)
{
    const QJsonArray glyphs = catalogObject().value(QStringLiteral("glyphs")).toArray();
    const QHash<QString, QIcon> icons;
    VekHelp help(nullptr, glyphs, icons);
    for (const bool english : {false, true}) {
        help.languageCombo->setCurrentIndex(english ? 1 : 0);
        // The expected number is counted from the document itself, so this test goes on holding
        // when chapters are added.
        const int chapters = chapterHeadings(loadHelpDocument(QStringLiteral("VEK"), english));
        // A missing manual stops here: its replacement heading has no two-digit number, so the
        // count is 0.
        ASSERT_GT(chapters, 0) << "no manual chapters assembled";
        EXPECT_EQ(help.manualRoot->childCount(), chapters);
        // The one added is the licence.
        const int entries = chapters + 1 + glyphs.size();
        EXPECT_EQ(help.countLabel->text(),
                  (english ? QStringLiteral("%1 entries") : QStringLiteral("%1 voci")).arg(entries));
    }
}

// The manual's twenty chapters, English and Italian.
const char* const kChapterTitles[][2] = {
    {"Your first program", "Il primo programma"},
    {"Glyphs, blocks and the AST", "Glifi, blocchi e albero AST"},
    {"Palette, inspector and properties", "Palette, lente e proprietà"},
    {"Documents and block editing", "Documenti e modifica dei blocchi"},
    {"Types, expressions and formatting", "Tipi, espressioni e formati"},
    {"Loops and conditions", "Cicli e condizioni"},
    {"Vectors, matrices and matrix64", "Vettori, matrici e matrix64"},
    {"Lists, trees and databases", "Liste, alberi e archivi"},
    {"Functions and parameters", "Funzioni e parametri"},
    {"Validation and debugging", "Validazione e debugger"},
    {"Smart Console and keyboard", "Smart Console e tastiera"},
    {"Plots, FFT and oscilloscope", "Grafici, FFT e oscilloscopio"},
    {"Files, text and images", "File, testo e immagini"},
    {"Timing and concurrent processes", "Tempi e processi concorrenti"},
    {"TCP and local testing", "TCP e prova locale"},
    {"Native libraries and Eigen", "Librerie native ed Eigen"},
    {"Budgets, memory and limits", "Budget, memoria e limiti"},
    {"Command line", "Riga di comando"},
    {"Troubleshooting", "Risolvere i problemi"},
    {"Keyboard shortcuts", "Scorciatoie da tastiera"},
};

// Every chapter topic of the embedded manual is one of the twenty, in
// order: a heading inside a chapter would split it into a stray topic.
TEST(HelpDocuments, EveryManualTopicIsAChapterOfTheManualInOrder)
{
    // The index is the column of kChapterTitles, where 0 is English. The language box of the
    // window counts the other way, with 0 for Italian.
    for (const int language : {0, 1}) {
        const bool english = language == 0;
        int previous = 0;
        for (const HelpChapter& chapter : splitManualChapters(loadHelpDocument(QStringLiteral("VEK"), english))) {
            // toInt() gives 0 when the title does not begin with a number, so a stray heading
            // fails the next check.
            const int number = chapter.title.left(2).toInt();
            // The numbers must rise and stay within 1 to 20, which also keeps the access to
            // kChapterTitles in bounds. A skipped number would pass here; the fixed total of the
            // next test covers that.
            ASSERT_TRUE(number > previous && number <= 20) << chapter.title.toStdString();
            EXPECT_EQ(chapter.title, chapter.title.left(2) + QStringLiteral("  ") +
                                         QString::fromUtf8(kChapterTitles[number - 1][language]));
            previous = number;
        }
    }
}

// The shipped manual is complete: 20 chapters, the licence and 128 glyphs.
TEST(HelpDocuments, TheShippedHelpHas149Entries)
{
    const QJsonArray glyphs = catalogObject().value(QStringLiteral("glyphs")).toArray();
    const QHash<QString, QIcon> icons;
    VekHelp help(nullptr, glyphs, icons);
    // These totals are fixed numbers, 20 + 1 + 128, and have to be changed together with the
    // shipped manual or the glyph catalog.
    EXPECT_EQ(help.countLabel->text().toStdString(), "149 voci");
    help.languageCombo->setCurrentIndex(1);
    EXPECT_EQ(help.countLabel->text().toStdString(), "149 entries");
    EXPECT_EQ(help.glyphRoot->text(0).toStdString(), "Glyphs (128)");
}

TEST(HelpDocuments, TheLicenceNamesProductMakerAndComponentsInBothLanguages)
{
    const struct {
        bool english;
        const char* heading;
        QStringList sections;
    } cases[] = {
        {true, "# Freeware license",
         {"Free use", "Programs and results", "Redistribution of the application",
          "Third-party components and applicable law", "Warranties and liability"}},
        {false, "# Licenza freeware",
         {"Uso gratuito", "Programmi e risultati", QString::fromUtf8("Ridistribuzione dell’applicazione"),
          "Componenti di terze parti e legge applicabile", QString::fromUtf8("Garanzie e responsabilità")}},
    };
    for (const auto& c : cases) {
        const QString licence = loadHelpDocument(QStringLiteral("LICENSE"), c.english);
        const QStringList lines = licence.split(QLatin1Char('\n'));
        EXPECT_EQ(lines.value(0), QString::fromUtf8(c.heading));
        EXPECT_TRUE(lines.value(2).contains(QStringLiteral("VEK")) && lines.value(2).contains(QStringLiteral("Lumora Varnesi")));
        // Collects the "## " headings in their order, without the three leading characters.
        // Comparing whole lists catches a missing, an added and a moved section alike.
        QStringList sections;
        for (const QString& line : lines)
            if (line.startsWith(QStringLiteral("## "))) sections << line.mid(3);
        EXPECT_EQ(sections, c.sections);
        for (const char* component : {"Qt 5", "LGPL v3", "Eigen", "MPL 2.0"})
            EXPECT_TRUE(licence.contains(QString::fromUtf8(component))) << component;
    }
}

// --------------------------------------------------------- the Help menu

class HelpMenu : public vek_test::FreshEditorState<> {};

TEST_F(HelpMenu, OpensTheManualAtTheUsersPlaceAndTheLicenceAfresh)
{
    Editor editor;
    editor.form().actionEnglish->setChecked(true);
    // The help window is made on the first use of the command, not together with the editor.
    EXPECT_EQ(editor.helpWindow(), nullptr);
    editor.form().actionManual->trigger();
    VekHelp* help = editor.helpWindow();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_TRUE(help->english());
    // The limit is taken from the free area of the screen that shows the editor, so the test holds
    // on a display of another size.
    EXPECT_EQ(help->size(), helpWindowSize(editor.screen()->availableGeometry().size()));
    EXPECT_EQ(help->topicTree->currentItem(), help->manualRoot->child(0));

    // The reader's place and search stay across closing and reopening.
    help->searchEdit->setText(QStringLiteral("io."));
    // The loop has no break, so the last visible match is taken, which need not be the topic that
    // the search itself made current.
    QTreeWidgetItem* reading = nullptr;
    for (int index = 0; index < help->glyphRoot->childCount(); ++index)
        if (!help->glyphRoot->child(index)->isHidden()) reading = help->glyphRoot->child(index);
    ASSERT_NE(reading, nullptr);
    help->selectTopic(reading);
    help->close();
    editor.form().actionManual->trigger();
    // The same pointer shows that closing only hid the window, which is how its topic and search
    // survive.
    EXPECT_EQ(editor.helpWindow(), help);
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(help->topicTree->currentItem(), reading);
    EXPECT_EQ(help->searchEdit->text(), QStringLiteral("io."));

    editor.form().actionLicense->trigger();
    // The search has to be cleared when the licence opens, since the "io." filter could otherwise
    // keep its entry hidden.
    EXPECT_EQ(help->searchEdit->text(), QString());
    EXPECT_EQ(help->topicTree->currentItem(), help->licenseItem);

    // A language switch turns the open help window too.
    editor.form().actionEnglish->setChecked(false);
    EXPECT_FALSE(help->english());
    editor.form().actionEnglish->setChecked(true);
    EXPECT_TRUE(help->english());

    // From the licence the manual starts again at its first chapter, in the
    // editor's language.
    editor.form().actionEnglish->setChecked(false);
    editor.form().actionManual->trigger();
    EXPECT_FALSE(help->english());
    EXPECT_EQ(help->topicTree->currentItem(), help->manualRoot->child(0));
}

}  // namespace
}  // namespace vek
