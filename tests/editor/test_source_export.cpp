// Printing and exporting the listing: the rows of the unfolded program or of
// the selection, the self-contained HTML document, the PDF file and saves
// that never leave a partial file.
#include "support/file_size_limit.h"
#include "editor/window/source_export.h"

#include "listing_fixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace vek {
namespace {

using vek_test::addBlock;
using vek_test::addIf;
using vek_test::addLoop;
using vek_test::addStatement;

// Main program: first; while loop { inner-a; inner-b }; if branch { then:
// empty; else: other }; last. The loop and the if are folded.
struct PrintFixture : vek_test::ListingFixture {
    // Kept as a member so that tests can select the if statement itself; its else block is filled
    // in the constructor.
    vek_test::IfBlocks branch;

    PrintFixture()
    {
        addStatement(body, "first", "sys.comment", "first note");
        QTreeWidgetItem* loopBody = addLoop(body, "loop");
        addStatement(loopBody, "inner-a", "io.print", "print a");
        addStatement(loopBody, "inner-b", "io.print", "print b");
        branch = addIf(body, "branch");
        addStatement(branch.elseBlock, "other", "io.print", "print other");
        addStatement(body, "last", "io.print", "print last");
        // These are the ids given to addLoop and addIf above. The set is assigned directly, so
        // rebuildRows has to follow for the listing's rows to reflect the folds.
        listing->foldedIds = {"loop", "branch"};
        listing->rebuildRows();
    }

    // Turns print rows into the listing's own texts, in order, so a test can compare a whole
    // export with one list. Each PrintRow wraps the listing row that rowText needs.
    QStringList texts(const std::vector<PrintRow>& rows) const
    {
        QStringList result;
        for (const PrintRow& row : rows) result << listing->rowText(row.row);
        return result;
    }
};

TEST(SourceExportRows, UnfoldWholeProgramKeepLineNumbersAndLeaveFoldsAlone)
{
    PrintFixture f;
    // A copy, not a reference: compared at the end of the test, a reference would only be checked
    // against itself.
    const std::vector<ListingRow> shownBefore = f.listing->rows;
    const std::vector<PrintRow> rows = collectPrintRows(*f.listing, false);

    // The empty then block's insert row is dropped; root titles and the else row stay.
    EXPECT_EQ(f.texts(rows), QStringList({"Functions", "Main program", "first note", "while loop", "print a", "print b",
                                          "if branch", "False", "print other", "print last"}));
    // Zero stands for a row without a number: the two root titles and the else row. The statements
    // count on across folded blocks, so the loop is 2, its body 3 and 4, the if 5 and the else
    // statement 6.
    std::vector<int> lines;
    for (const PrintRow& row : rows) lines.push_back(row.line);
    EXPECT_EQ(lines, std::vector<int>({0, 0, 1, 2, 3, 4, 5, 0, 6, 7}));
    // The loop's statements run along the loop body's guide.
    EXPECT_EQ(rows[4].guideDepths, std::vector<int>({1}));
    // Row 2 is "first note", a statement directly in the main program, so no guide runs beside it.
    EXPECT_TRUE(rows[2].guideDepths.empty());

    EXPECT_EQ(f.listing->foldedIds, std::set<QString>({"loop", "branch"}));
    ASSERT_EQ(f.listing->rows.size(), shownBefore.size());
    // Items are compared by pointer: the listing must still show the same tree items, not equal
    // copies. The size is asserted first because the loop indexes both vectors.
    for (size_t i = 0; i < shownBefore.size(); ++i) EXPECT_EQ(f.listing->rows[i].item, shownBefore[i].item);
}

TEST(SourceExportRows, SelectionBringsItsBlocksAndNothingSelectedGivesNoRows)
{
    PrintFixture f;
    // An empty selection gives an empty result and does not fall back to the whole program, which
    // lets a caller tell the user that nothing is selected.
    EXPECT_TRUE(collectPrintRows(*f.listing, true).empty());

    f.branch.statement->setSelected(true);
    const std::vector<PrintRow> rows = collectPrintRows(*f.listing, true);
    // Only the if statement is selected, yet its else block comes along. The first row is numbered
    // 5 because "first" is 1, the loop 2 and the loop's two statements 3 and 4.
    EXPECT_EQ(f.texts(rows), QStringList({"if branch", "False", "print other"}));
    // Line numbers stay the listing's.
    EXPECT_EQ(rows.front().line, 5);
}

TEST(SourceExportWidth, GrowsWithTheLongestRowAndIsAtLeast400)
{
    PrintFixture f;
    const PrintOptions options;
    // The fixture's short rows need less than the minimum, so the result is exactly 400.
    EXPECT_EQ(listingExportWidth(*f.listing, collectPrintRows(*f.listing, false), options), 400);
    // With 200 characters, a width above 1000 means more than five units per character. The test
    // sets only this lower bound and no exact width.
    addStatement(f.body, "long", "io.print", QString(200, QLatin1Char('x')));
    f.listing->rebuildRows();
    EXPECT_GT(listingExportWidth(*f.listing, collectPrintRows(*f.listing, false), options), 1000);
    // Measuring must leave the printing flag off, or the listing would stay in its printing state
    // after the call.
    EXPECT_FALSE(f.listing->printing);
}

TEST(SourceExportHtml, IsSelfContainedWithOneSvgPicturePerRow)
{
    PrintFixture f;
    const std::vector<PrintRow> rows = collectPrintRows(*f.listing, false);
    PrintOptions options;
    // Portrait is set here to check the @page rule; the PDF test below keeps the default options
    // and expects landscape.
    options.landscape = false;
    // The title holds a character that HTML must escape, and the time is passed in as text, so
    // both can be checked literally.
    const QString html = QString::fromUtf8(exportListingHtml(*f.listing, rows, options, "a<b", "2027-01-01T01:00:00"));
    EXPECT_FALSE(f.listing->printing);

    EXPECT_TRUE(html.startsWith("<!DOCTYPE html>"));
    EXPECT_TRUE(html.contains("<title>a&lt;b</title>"));
    EXPECT_TRUE(html.contains("@page{size:A4 portrait;margin:12mm}"));
    EXPECT_TRUE(html.contains("VEK IDE 0.13.0.13 | 2027-01-01T01:00:00"));

    // The custom delimiter is needed because the pattern itself contains a parenthesis followed by
    // a quote, which would end a plain raw string. Group 1 is the alternative text, group 2 the
    // picture's address.
    const QRegularExpression image(R"re(<img class="row" alt="([^"]*)" src="([^"]*)">)re");
    QStringList alts;
    for (auto match = image.globalMatch(html); match.hasNext();) {
        const QRegularExpressionMatch m = match.next();
        // Collected without unescaping, which works because the fixture's row texts hold no
        // characters that HTML escapes.
        alts << m.captured(1);
        const QString prefix = "data:image/svg+xml;base64,";
        // Asserted, not just expected, because the next step cuts off the prefix by its length and
        // decodes the rest as base64.
        ASSERT_TRUE(m.captured(2).startsWith(prefix));
        const QByteArray svg = QByteArray::fromBase64(m.captured(2).mid(prefix.size()).toLatin1());
        EXPECT_TRUE(svg.contains("<svg"));
    }
    // The else row's alternative text is its block title.
    EXPECT_EQ(alts, f.texts(rows));
    // Nothing points outside the document.
    EXPECT_EQ(html.count("src="), int(rows.size()));
    EXPECT_FALSE(html.contains("href"));
}

int countOf(const QByteArray& bytes, const QByteArray& what) { return bytes.count(what); }

TEST(SourceExportPdf, IsA4WithTitleCreatorAndMorePagesForLongerPrograms)
{
    PrintFixture f;
    QTemporaryDir dir;
    const QString shortPath = dir.filePath("short.pdf");
    QString error;
    PrintOptions options;
    ASSERT_TRUE(exportListingFile(*f.listing, shortPath, true, collectPrintRows(*f.listing, false), options,
                                  "Prog", "now", error))
        << error.toStdString();
    QFile shortFile(shortPath);
    ASSERT_TRUE(shortFile.open(QIODevice::ReadOnly));
    const QByteArray pdf = shortFile.readAll();
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    EXPECT_TRUE(pdf.contains("/Title"));
    EXPECT_TRUE(pdf.contains("/Creator"));
    // A4 landscape in points.
    EXPECT_TRUE(pdf.contains("/MediaBox [0 0 842.000000 595.000000]"));
    // The line end after "/Page" matters: without it the "/Type /Pages" node of the page tree
    // would be counted as a page too. Both line endings are accepted.
    EXPECT_EQ(countOf(pdf, "/Type /Page\n") + countOf(pdf, "/Type /Page\r"), 1);

    // Together with the ten rows of the fixture this makes 130 rows, more than one page can take.
    // The ids s0 to s119 keep the statements distinct.
    for (int i = 0; i < 120; ++i) addStatement(f.body, QString("s%1").arg(i), "io.print", "print more");
    f.listing->rebuildRows();
    const QString longPath = dir.filePath("long.pdf");
    ASSERT_TRUE(exportListingFile(*f.listing, longPath, true, collectPrintRows(*f.listing, false), options, "Prog",
                                  "now", error));
    QFile longFile(longPath);
    ASSERT_TRUE(longFile.open(QIODevice::ReadOnly));
    const QByteArray longPdf = longFile.readAll();
    EXPECT_GT(countOf(longPdf, "/Type /Page\n") + countOf(longPdf, "/Type /Page\r"), 1);
}

TEST(SourceExportPdf, TextHoldsEveryLineIncludingFoldedOnes)
{
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    // The check depends on an external tool, so a machine without it skips the test instead of
    // failing.
    if (pdftotext.isEmpty()) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    PrintFixture f;
    QTemporaryDir dir;
    const QString path = dir.filePath("listing.pdf");
    QString error;
    const std::vector<PrintRow> rows = collectPrintRows(*f.listing, false);
    ASSERT_TRUE(exportListingFile(*f.listing, path, true, rows, PrintOptions(), "Prog", "now", error));
    QProcess process;
    // The dash as output name makes pdftotext write to standard output, where the text is read
    // below.
    process.start(pdftotext, {path, QStringLiteral("-")});
    ASSERT_TRUE(process.waitForFinished(30000));
    // Letter spacing may come out as spaces: compare without any.
    const QString text = QString::fromUtf8(process.readAllStandardOutput()).remove(QRegularExpression(R"(\s)"));
    for (const PrintRow& row : rows) {
        // The parent condition limits the skip to placeholders inside the tree; root titles have
        // no parent and are still compared. The else row is checked on its own after the loop,
        // since its printed word differs from rowText.
        if (row.row.placeholder && row.row.item->parent()) continue;  // the else row reads "Altrimenti"
        EXPECT_TRUE(text.contains(f.listing->rowText(row.row).remove(QLatin1Char(' '))))
            << f.listing->rowText(row.row).toStdString();
    }
    EXPECT_TRUE(text.contains("Altrimenti"));
}

using vek_test::FileSizeLimit;

TEST(SourceExportSave, FailedWriteLeavesTheTargetUntouchedAndNoTemporaryFile)
{
    for (const bool pdf : {false, true}) {
        SCOPED_TRACE(pdf ? "pdf" : "html");
        PrintFixture f;
        QTemporaryDir dir;
        const QString path = dir.filePath(pdf ? "out.pdf" : "out.html");
        {
            // The inner block closes the file, so "old" is on disk before the export starts.
            QFile old(path);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("old");
        }
        QString error;
        {
            // Both formats produce more than 512 bytes for this fixture, so the write must fail
            // midway. The limit lives only in this block and is gone before the checks below.
            const FileSizeLimit limit(512);
            EXPECT_FALSE(exportListingFile(*f.listing, path, pdf, collectPrintRows(*f.listing, false), PrintOptions(),
                                           "Prog", "now", error));
        }
        EXPECT_FALSE(error.isEmpty());
        QFile target(path);
        ASSERT_TRUE(target.open(QIODevice::ReadOnly));
        EXPECT_EQ(target.readAll(), QByteArray("old"));
        // The target must be the only file listed, so a temporary file left beside it would show
        // up here as an extra name.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({pdf ? "out.pdf" : "out.html"}));
    }
}

TEST(SourceExportSave, DirectoryInPlaceOfTheFileIsAnErrorNotAWrite)
{
    PrintFixture f;
    QTemporaryDir dir;
    const QString path = dir.filePath("taken.html");
    // A directory with the target's name makes the save fail whatever its content, and it must
    // still be a directory afterwards.
    ASSERT_TRUE(QDir(dir.path()).mkdir("taken.html"));
    QString error;
    EXPECT_FALSE(exportListingFile(*f.listing, path, false, collectPrintRows(*f.listing, false), PrintOptions(),
                                   "Prog", "now", error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(QFileInfo(path).isDir());
}

}  // namespace
}  // namespace vek
