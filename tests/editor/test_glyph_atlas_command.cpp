// Help > Glyph Atlas: the embedded page saved as a copy and handed to the
// desktop services, whose "file" handler the tests replace.
#include "support/file_size_limit.h"
#include "editor_test_support.h"
#include "glyphregistry/glyph_data_resource.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QObject>
#include <QTemporaryDir>
#include <QUrl>

#include <csignal>
#include <sys/resource.h>

namespace {

// Records the URLs the desktop services are asked to open.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public Q_SLOTS:
    // Found by its name "open" through the meta-object when the handler is set, so it must stay a
    // slot that takes one QUrl.
    void open(const QUrl& url) { opened << url; }
};

// A file that can't be opened gives the same empty array as an empty file, so callers compare with
// known content or check the size.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Opening with WriteOnly truncates what was there; a short write counts as failure.
bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

using vek_test::FileSizeLimit;

class GlyphAtlasCommand : public vek_test::RecordedEditorTest {
protected:
    void SetUp() override
    {
        RecordedEditorTest::SetUp();
        // Has to run before the read below, which takes the page from the resource path.
        vek::ensureGlyphDataResource();
        atlas = fileBytes(QStringLiteral(":/docs/qov04/atlas.html"));
        // Catches a missing page, which would read as empty, and guarantees that the 4096 byte
        // limit in WriteErrorLeavesTheOldFile really cuts the save short.
        ASSERT_GT(atlas.size(), 4096);
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "open");
    }
    void TearDown() override
    {
        // The handler is registered for the whole process and points at this fixture's recorder,
        // so it must go before the recorder is destroyed.
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        RecordedEditorTest::TearDown();
    }

    void openAtlas() { editor->form().actionGlyphAtlas->trigger(); }

    QTemporaryDir dir;
    QByteArray atlas;
    UrlRecorder recorder;
};

TEST_F(GlyphAtlasCommand, CancelAsksOnceAndWritesNothing)
{
    // No file name is queued in saveFileNames, which makes the save dialog answer as cancelled.
    openAtlas();
    EXPECT_EQ(dialogs->asked, QStringList{"Open HTML atlas (save a copy)|VEK_Glyph_Atlas.html|HTML (*.html)"});
    EXPECT_TRUE(dialogs->boxes.empty());
    EXPECT_TRUE(recorder.opened.isEmpty());
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());

    editor->form().actionEnglish->setChecked(false);
    openAtlas();
    EXPECT_EQ(dialogs->asked.last(), "Apri atlante HTML (salva una copia)|VEK_Glyph_Atlas.html|HTML (*.html)");
}

// Saving over an existing, longer file replaces it whole with the page's bytes.
TEST_F(GlyphAtlasCommand, SavedCopyIsThePageByteForByteAndIsOpened)
{
    const QString path = dir.filePath("atlas copy.html");
    // With 1000 bytes more than the page, a save that overwrote without truncating would leave a
    // tail of x characters.
    ASSERT_TRUE(writeBytes(path, QByteArray(atlas.size() + 1000, 'x')));
    dialogs->saveFileNames.push_back(path);
    openAtlas();
    EXPECT_TRUE(dialogs->boxes.empty());
    EXPECT_EQ(fileBytes(path), atlas);
    // The space in the file name shows that the URL is built from a local path and not parsed from
    // raw text.
    EXPECT_EQ(recorder.opened, QList<QUrl>{QUrl::fromLocalFile(path)});
    EXPECT_TRUE(recorder.opened.value(0).isLocalFile());
}

TEST_F(GlyphAtlasCommand, WriteErrorLeavesTheOldFile)
{
    const QString path = dir.filePath("VEK_Glyph_Atlas.html");
    const QByteArray old("<p>the old page</p>");
    ASSERT_TRUE(writeBytes(path, old));
    dialogs->saveFileNames.push_back(path);
    {
        // The inner scope ends the limit before the checks run. The page is larger than 4096
        // bytes, so the save fails part way.
        const FileSizeLimit limit(4096);
        openAtlas();
    }
    ASSERT_EQ(dialogs->boxes.size(), 1u);
    EXPECT_EQ(dialogs->boxes[0], (vek_test::Box{"VEK", "Atlas write error"}));
    EXPECT_EQ(fileBytes(path), old);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{"VEK_Glyph_Atlas.html"})
        << "no temporary is left behind";
    EXPECT_TRUE(recorder.opened.isEmpty());
}

// The offscreen platform has no browser to open.
TEST_F(GlyphAtlasCommand, BrowserFailureIsReported)
{
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        GTEST_SKIP() << "only the offscreen platform is known to refuse";
    // Takes the recorder out, so that the request reaches the platform itself. The unset in
    // TearDown then finds nothing to remove.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    const QString path = dir.filePath("atlas.html");
    dialogs->saveFileNames.push_back(path);
    openAtlas();
    // A failed opening comes after the save, so the copy stays complete on disk.
    EXPECT_EQ(fileBytes(path), atlas);
    ASSERT_EQ(dialogs->boxes.size(), 1u);
    EXPECT_EQ(dialogs->boxes[0], (vek_test::Box{"VEK", "Cannot open browser"}));
}

}  // namespace

#include "test_glyph_atlas_command.moc"
