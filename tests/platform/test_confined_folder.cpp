/*
 * Checks ConfinedFolder against a real temporary directory, looking at the results through plain
 * streams and system calls instead of through the class itself. Two tests plant a hook that runs
 * just before a write's rename, to kill the writer or to make the rename fail at that point. Both
 * then look at the folder's listing as well as the target, since a leftover temporary would show
 * up only there. The hook is set outside the fixture object, so TearDown clears it after each
 * test.
 */
#include "platform/confined_folder.h"
#include "platform/confined_folder_hooks.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <csignal>
#include <fstream>
#include <iterator>
#include <string>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using vek::platform::ConfinedFolder;
using vek::platform::FolderFailure;

void writeBytes(const std::string& path, const std::string& bytes)
{
    // The stream is a temporary, so it is closed at the end of this statement and the bytes are in
    // the file before the next step looks at it.
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string readBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

QStringList namesIn(const std::string& folder)
{
    // Hidden and system entries are included so that a leftover temporary is seen even if its name
    // starts with a dot.
    return QDir(QString::fromStdString(folder)).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                                          QDir::NoDotAndDotDot, QDir::Name);
}

class ConfinedFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temporary.isValid());
        // The canonical path has no symbolic links, so the only links in play are those a test
        // makes itself.
        root = QDir(temporary.path()).canonicalPath().toStdString();
    }
    void TearDown() override { vek::platform::setBeforeReplaceHook(nullptr); }

    std::string path(const std::string& name) const { return root + "/" + name; }

    QTemporaryDir temporary;
    std::string root;
};

TEST_F(ConfinedFolderTest, ReplacingAFileKeepsItsPermissions)
{
    writeBytes(path("private.txt"), "old");
    ASSERT_EQ(::chmod(path("private.txt").c_str(), 0600), 0);
    const ConfinedFolder folder(root);
    ASSERT_FALSE(folder.writeFile("private.txt", "new").failed());

    struct stat status;
    ASSERT_EQ(::stat(path("private.txt").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    EXPECT_EQ(readBytes(path("private.txt")), "new");
    EXPECT_EQ(namesIn(root), QStringList{"private.txt"});
}

// The writer is killed after its temporary is complete and flushed, just
// before the rename: the old file must be intact under its name.
TEST_F(ConfinedFolderTest, AWriterKilledBeforeTheRenameLeavesTheOldFileWhole)
{
    const std::string old(4096, 'o');
    const std::string replacement(1 << 20, 'n');
    writeBytes(path("target.txt"), old);

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Set after the fork, so only the child's copy of the hook is armed. A child that gets
        // past the write ends through _exit, which skips the destructors that would delete the
        // folder the parent still reads.
        vek::platform::setBeforeReplaceHook([] { ::raise(SIGKILL); });
        ConfinedFolder(root).writeFile("target.txt", replacement);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the write never reached its rename";

    EXPECT_EQ(readBytes(path("target.txt")), old);
    QStringList others = namesIn(root);
    others.removeAll("target.txt");
    // A killed process cannot clean up, so exactly one other file must remain, holding the full 1
    // MiB replacement.
    ASSERT_EQ(others.size(), 1);
    EXPECT_EQ(readBytes(path(others.front().toStdString())), replacement);
}

std::string hookedFolder;

// A rename that fails (the name became a folder) removes the temporary.
TEST_F(ConfinedFolderTest, AFailedRenameLeavesNoTemporaryBehind)
{
    writeBytes(path("target.txt"), "old");
    hookedFolder = root;
    // The hook captures nothing and reads the folder from hookedFolder. A file cannot be renamed
    // over a directory, so the rename fails; the file inside shows afterwards that the directory
    // was left alone.
    vek::platform::setBeforeReplaceHook([] {
        const std::string target = hookedFolder + "/target.txt";
        ::unlink(target.c_str());
        ::mkdir(target.c_str(), 0700);
        writeBytes(target + "/keep", "x");
    });

    const vek::platform::FolderError error = ConfinedFolder(root).writeFile("target.txt", "new");
    EXPECT_EQ(error.failure, FolderFailure::System);
    EXPECT_NE(error.code, 0);
    EXPECT_EQ(namesIn(root), QStringList{"target.txt"});
    EXPECT_EQ(readBytes(path("target.txt/keep")), "x");
}

// The listing stops one entry past the limit instead of reading the whole folder.
TEST_F(ConfinedFolderTest, ListingStopsOneEntryPastTheLimit)
{
    for (const char* name : {"a", "b", "c", "d", "e"}) writeBytes(path(name), "");
    const ConfinedFolder folder(root);
    // Three entries for a limit of 2 tell a caller that the folder holds more; five for a limit of
    // 5 mean that nothing was cut off.
    EXPECT_EQ(folder.list({}, 2).entries.size(), 3u);
    EXPECT_EQ(folder.list({}, 5).entries.size(), 5u);
}

TEST_F(ConfinedFolderTest, OpensOnlyAFolderThatIsNoLink)
{
    ASSERT_EQ(::mkdir(path("real").c_str(), 0700), 0);
    // The link points to a folder that does open, so the refusal below is due to the link and not
    // to its target.
    ASSERT_EQ(::symlink(path("real").c_str(), path("link").c_str()), 0);
    writeBytes(path("file"), "");

    EXPECT_TRUE(ConfinedFolder(path("real")).isStillAtRoot());
    EXPECT_FALSE(ConfinedFolder(path("link")).isOpen());
    EXPECT_FALSE(ConfinedFolder(path("file")).isOpen());
    EXPECT_FALSE(ConfinedFolder("").isOpen());
}

}  // namespace
