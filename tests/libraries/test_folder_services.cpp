/*
 * Exercises file services bound to a single granted folder, plus a text rasterizer, against a real
 * temporary directory. A fixture builds the granted folder beside outside files, and the tests
 * plant files, links and FIFOs there with direct system calls and then reach them through the
 * services by relative name. Reads, writes and image calls report failure by throwing, while
 * listings return an error string inside their result, so the two kinds are checked differently. A
 * snapshot of the outside files is compared after risky calls to show that nothing leaked or
 * changed. Runtime limits are process-wide, so a test that lowers one first creates a guard that
 * puts them back.
 */
#include "libraries/host_services.h"
#include "values/runtime_limits.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using vek::library::DirectoryEntry;
using vek::library::DirectoryListing;
using vek::library::FileServices;
using vek::library::GrayImage;
using vek::library::makeFolderFileServices;

// Creates or truncates the file directly on the host, bypassing the services under test. The
// temporary stream is flushed and closed at the end of the statement, so the bytes are on hand for
// the next call.
void writeBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// Reads through stream buffer iterators, which skip no whitespace and stop at no NUL, so binary
// content compares exactly. A file that cannot be opened yields "".
std::string readBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Resolves links in the temporary path itself, because the tests compare error messages that
// contain the full folder path. Qt returns an empty string for a path that does not exist.
std::string canonical(const std::string& path)
{
    return QDir(QString::fromStdString(path)).canonicalPath().toStdString();
}

// The message a call throws, "" when it returns.
std::string thrownBy(const std::function<void()>& call)
{
    // Other exception types pass through and fail the test, so a match also proves that the call
    // threw a runtime_error.
    try {
        call();
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "";
}

// Restores the process-wide limits a test lowered.
class LimitsGuard {
public:
    // Copies the whole limits object, so a test may change several fields after creating the
    // guard. The destructor also runs when a failed ASSERT returns early, which keeps a lowered
    // limit from reaching the next test.
    LimitsGuard() : saved_(vek::runtimeLimits()) {}
    ~LimitsGuard() { vek::runtimeLimits() = saved_; }

private:
    vek::RuntimeLimits saved_;
};

TEST(SafeRelativePath, AcceptsOnlyPlainComponentsThatAreNoDevices)
{
    // Device names are matched without regard to case and with their extensions ignored, so
    // "x/Nul.tar.gz" fails while "COM10" and "CONSOLE" pass as longer names. Bytes that are not
    // UTF-8 are accepted, and the length limit lies at 4096 bytes. The NUL case needs its explicit
    // length of 3, or the string would end after "a". The split literal in the "and" case stops
    // the hex escape from swallowing the letter a.
    const struct {
        std::string path;
        bool safe;
    } cases[] = {
        {"", true},
        {"a/b", true},
        {"with space/x", true},
        {".hidden", true},
        {"\xC3\xB1" "and\xC3\xBA", true},
        {"\xFF\xFE", true},
        {"COM10/CONSOLE", true},
        {"/a", false},
        {"a/", false},
        {"a//b", false},
        {"a/./b", false},
        {"a/../b", false},
        {"..", false},
        {"...", false},
        {"a.", false},
        {"a ", false},
        {"a:b", false},
        {"a\\b", false},
        {"a|b", false},
        {"a\tb", false},
        {"a\x7F", false},
        {std::string("a\0b", 3), false},
        {"aux .txt", false},
        {"x/Nul.tar.gz", false},
        {"com1", false},
        {"LPT9/x", false},
        {std::string(4096, 'a'), true},
        {std::string(4097, 'a'), false},
    };
    for (const auto& c : cases) EXPECT_EQ(vek::library::isSafeRelativePath(c.path), c.safe) << c.path;
}

// data/ is the authorised folder; outside.txt and outside/ lie next to it.
class FolderServicesTest : public ::testing::Test {
protected:
    // The order matters: the folder has to exist before the services are made, since a grant for a
    // missing folder refuses every call. A failed ASSERT here keeps the test body from running on
    // a half-built tree.
    void SetUp() override
    {
        ASSERT_TRUE(base.isValid());
        const std::string top = canonical(base.path().toStdString());
        root = top + "/data";
        outsideFile = top + "/outside.txt";
        outsideFolder = top + "/outside";
        ASSERT_EQ(::mkdir(root.c_str(), 0700), 0);
        ASSERT_EQ(::mkdir(outsideFolder.c_str(), 0700), 0);
        writeBytes(outsideFile, "secret");
        writeBytes(outsideFolder + "/secret.txt", "secret");
        services = makeFolderFileServices(root);
    }

    // Gives the absolute host path for direct access; the services themselves take names relative
    // to the root.
    std::string path(const std::string& name) const { return root + "/" + name; }

    // The outside file's content and modification time, and the outside folder's names.
    std::string outsideState() const
    {
        // Zeroed so that a failing stat yields a fixed time instead of indeterminate values.
        struct stat status {};
        ::stat(outsideFile.c_str(), &status);
        // The modification time down to nanoseconds reveals a rewrite with identical bytes, which
        // the content alone would hide. In a fresh fixture the result has the form
        // "secret|seconds.nanoseconds|secret.txt".
        return readBytes(outsideFile) + "|" + std::to_string(status.st_mtim.tv_sec) + "." +
               std::to_string(status.st_mtim.tv_nsec) + "|" +
               QDir(QString::fromStdString(outsideFolder)).entryList(QDir::NoDotAndDotDot | QDir::AllEntries)
                   .join(",")
                   .toStdString();
    }

    // Removes the whole tree on destruction. Being declared first, it is destroyed last, after the
    // services that refer to the folder.
    QTemporaryDir base;
    std::string root;
    std::string outsideFile;
    std::string outsideFolder;
    FileServices services;
};

TEST_F(FolderServicesTest, FillsOnlyTheFiveFolderServices)
{
    // A service that is not provided stays empty and tests as false, so callers can check for it
    // before calling.
    EXPECT_TRUE(services.listDirectory && services.readText && services.writeText && services.readImage &&
                services.writeImage);
    EXPECT_FALSE(services.nativeCall || services.network || services.textRaster);
}

TEST_F(FolderServicesTest, WritesAndReadsBytesAsStored)
{
    // The explicit count of 12 keeps the embedded NUL and what follows it. CR LF, NUL and 0xFF
    // would each expose a text-mode or encoding conversion.
    const std::string bytes("line\r\n\0\xFF end", 12);
    services.writeText("new.txt", bytes);
    EXPECT_EQ(readBytes(path("new.txt")), bytes);
    EXPECT_EQ(services.readText("new.txt"), bytes);

    // Overwriting with fewer bytes must leave no tail of the old 12-byte content.
    services.writeText("new.txt", "shorter");
    EXPECT_EQ(services.readText("new.txt"), "shorter");
    // Hidden names are included so that a temporary file left behind by a write would show up too.
    EXPECT_EQ(QDir(QString::fromStdString(root)).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
              QStringList{"new.txt"});
}

TEST_F(FolderServicesTest, ReadsAtMostOneByteMoreThanTheTextLimit)
{
    // With a limit of 8, the 8-byte file comes back whole and the 16-byte file comes back as 9
    // bytes. The ninth byte lets a caller tell a file over the limit from one that just fills it,
    // without loading the rest.
    LimitsGuard guard;
    vek::runtimeLimits().textBytes = 8;
    writeBytes(path("exact.txt"), "12345678");
    writeBytes(path("long.txt"), "1234567890abcdef");
    EXPECT_EQ(services.readText("exact.txt"), "12345678");
    EXPECT_EQ(services.readText("long.txt"), "123456789");
}

// Every way out of the folder, or to something that is no regular file in
// it, is refused with its message, and nothing outside is read or touched.
TEST_F(FolderServicesTest, RefusesEveryPathOutOfTheFolder)
{
    writeBytes(path("inner.txt"), "inner");
    ASSERT_EQ(::mkdir(path("sub").c_str(), 0700), 0);
    ASSERT_EQ(::symlink(outsideFile.c_str(), path("link_out").c_str()), 0);
    // Carries the .png ending because writeImage refuses other names, and this case has to get as
    // far as the link check.
    ASSERT_EQ(::symlink(outsideFile.c_str(), path("link_out.png").c_str()), 0);
    // Points to a file inside the folder and is still refused: the rule is that no link is
    // followed, wherever it leads.
    ASSERT_EQ(::symlink(path("inner.txt").c_str(), path("link_in").c_str()), 0);
    ASSERT_EQ(::symlink(outsideFolder.c_str(), path("dir_out").c_str()), 0);
    ASSERT_EQ(::symlink(outsideFolder.c_str(), path("sub/deep_out").c_str()), 0);
    // A plain open of a FIFO waits for the other end, so these cases also show that the services
    // do not block on one.
    ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
    // Taken after the setup and before the first service call, so any later difference comes from
    // a service.
    const std::string before = outsideState();

    const std::string invalidName = "Invalid data folder or file name";
    const std::string invalidPath = "Invalid data folder or relative path";
    const std::string notRegular = "Not a regular file in the data folder";
    const std::string notDirectory = "Not an accessible regular directory: ";
    // One pixel for a 1 x 1 picture is a valid image, so a refusal can only be about the path.
    const GrayImage image{1, 1, {7}};
    FileServices& s = services;
    // Turns a throwing call into one that returns its message, giving it the same shape as a
    // listing, so one table covers both. The closure keeps its own copy of the call because the
    // parameter is gone once this lambda returns.
    const auto thrown = [](std::function<void()> call) { return [call] { return thrownBy(call); }; };
    const auto listed = [&s](std::string relative) {
        return [&s, relative] { return s.listDirectory(relative).error; };
    };
    // Three layers of refusal appear here: names that are malformed or climb out, names that are
    // well formed but lead to the wrong kind of object, and the system's own error for a missing
    // file. Directory messages name the component where the walk stopped, so listing "sub/none/x"
    // reports "sub/none".
    const struct {
        const char* label;
        std::function<std::string()> call;
        std::string message;
    } cases[] = {
        {"read ../", thrown([&] { s.readText("../outside.txt"); }), invalidName},
        {"read absolute", thrown([&] { s.readText(outsideFile); }), invalidName},
        {"write ../", thrown([&] { s.writeText("../outside.txt", "x"); }), invalidName},
        {"image write ../", thrown([&] { s.writeImage("../outside.png", image); }), invalidName},
        {"list ..", listed(".."), invalidPath},
        {"list ../outside", listed("../outside"), invalidPath},
        {"list absolute", listed(outsideFolder), invalidPath},
        {"read link out", thrown([&] { s.readText("link_out"); }), notRegular},
        {"write link out", thrown([&] { s.writeText("link_out", "x"); }), notRegular},
        {"image read link out", thrown([&] { s.readImage("link_out"); }), notRegular},
        {"image write link out", thrown([&] { s.writeImage("link_out.png", image); }), notRegular},
        {"read link in", thrown([&] { s.readText("link_in"); }), notRegular},
        {"read folder", thrown([&] { s.readText("sub"); }), notRegular},
        {"write folder", thrown([&] { s.writeText("sub", "x"); }), notRegular},
        {"read pipe", thrown([&] { s.readText("pipe"); }), notRegular},
        {"write pipe", thrown([&] { s.writeText("pipe", "x"); }), notRegular},
        {"image read pipe", thrown([&] { s.readImage("pipe"); }), notRegular},
        {"list link", listed("dir_out"), notDirectory + root + "/dir_out"},
        {"list deep link", listed("sub/deep_out"), notDirectory + root + "/sub/deep_out"},
        {"list file", listed("inner.txt"), notDirectory + root + "/inner.txt"},
        {"list missing", listed("sub/none/x"), notDirectory + root + "/sub/none"},
        {"read missing", thrown([&] { s.readText("missing.txt"); }), "No such file or directory"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.call(), c.message) << c.label;
        // Compared after each case rather than once at the end, so the label names the call that
        // touched the outside.
        EXPECT_EQ(outsideState(), before) << c.label;
    }
    // Shows that no write went through link_in, and that a refused write did not truncate its
    // target.
    EXPECT_EQ(readBytes(path("inner.txt")), "inner");
    EXPECT_TRUE(services.listDirectory("..").entries.empty());
}

// One thread keeps exchanging files and a folder with links to the outside
// while this one reads, writes and lists them: no read or listing ever shows
// outside content, and the outside stays as it was.
TEST_F(FolderServicesTest, ALinkSwappedInBetweenCheckAndOpenNeverLeadsOutside)
{
    writeBytes(path("race"), "inside");
    ASSERT_EQ(::symlink(outsideFile.c_str(), path("swap").c_str()), 0);
    // Writes get their own pair of names, because they change the content to "mine" while the
    // reads of the first pair expect "inside" throughout.
    writeBytes(path("wrace"), "inside");
    ASSERT_EQ(::symlink(outsideFile.c_str(), path("wswap").c_str()), 0);
    ASSERT_EQ(::mkdir(path("flip").c_str(), 0700), 0);
    writeBytes(path("flip/a.txt"), "");
    ASSERT_EQ(::symlink(outsideFolder.c_str(), path("flop").c_str()), 0);
    const std::string before = outsideState();

    std::atomic<bool> stop{false};
    // RENAME_EXCHANGE swaps two names atomically, so each name exists at every moment and only its
    // kind changes. A missing-file error is therefore not an acceptable outcome in the loop below.
    std::thread swapper([&] {
        while (!stop) {
            ::renameat2(AT_FDCWD, path("race").c_str(), AT_FDCWD, path("swap").c_str(), RENAME_EXCHANGE);
            ::renameat2(AT_FDCWD, path("wrace").c_str(), AT_FDCWD, path("wswap").c_str(), RENAME_EXCHANGE);
            ::renameat2(AT_FDCWD, path("flip").c_str(), AT_FDCWD, path("flop").c_str(), RENAME_EXCHANGE);
        }
    });
    int refused = 0;
    for (int i = 0; i < 1000; ++i) {
        try {
            // Odd rounds read "race" and even rounds "swap". Either name may be the file or the
            // link at that moment, so both success and refusal are valid, but no other content is.
            const std::string read = services.readText(i % 2 ? "race" : "swap");
            EXPECT_EQ(read, "inside");
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "Not a regular file in the data folder");
            ++refused;
        }
        if (i % 10 == 0) {
            // Runs in every tenth round: i = 0, 20, 40 write to "wswap" and i = 10, 30, 50 to
            // "wrace".
            const std::string written = thrownBy([&] { services.writeText(i % 20 ? "wrace" : "wswap", "mine"); });
            EXPECT_TRUE(written.empty() || written == "Not a regular file in the data folder") << written;
        }
        const DirectoryListing listing = services.listDirectory(i % 2 ? "flip" : "flop");
        if (listing.error.empty()) {
            // The outside folder also holds exactly one entry, so the count alone proves nothing;
            // the name "a.txt" is what shows that the inside folder was listed.
            ASSERT_EQ(listing.entries.size(), 1u);
            EXPECT_EQ(listing.entries[0].name, "a.txt");
        } else {
            // Searching backwards from position 0 is a starts-with test. The rest of the message
            // is the path, which differs between rounds.
            EXPECT_EQ(listing.error.rfind("Not an accessible regular directory: ", 0), 0u) << listing.error;
        }
    }
    stop = true;
    // Waits for the last exchange to finish, so the final comparison sees a tree at rest.
    swapper.join();
    // With no refusal at all, the loop would never have met a link and the test would show
    // nothing.
    EXPECT_GT(refused, 0);
    EXPECT_EQ(outsideState(), before);
}

// The folder removed, moved or replaced after the grant makes every call fail.
TEST(FolderServicesGrant, EndsWhenTheFolderIsNoLongerWhereItWasGranted)
{
    // Each change leaves the granted path either absent or naming a different object. In the last
    // case the link leads to the very folder that was granted, and access still ends.
    const struct {
        const char* label;
        std::function<void(const std::string& folder, const std::string& moved)> change;
    } cases[] = {
        {"removed",
         [](const std::string& f, const std::string&) { QDir(QString::fromStdString(f)).removeRecursively(); }},
        {"moved", [](const std::string& f, const std::string& m) { ::rename(f.c_str(), m.c_str()); }},
        {"replaced by a new folder",
         [](const std::string& f, const std::string& m) {
             ::rename(f.c_str(), m.c_str());
             ::mkdir(f.c_str(), 0700);
         }},
        {"replaced by a link to it",
         [](const std::string& f, const std::string& m) {
             ::rename(f.c_str(), m.c_str());
             ::symlink(m.c_str(), f.c_str());
         }},
    };
    for (const auto& c : cases) {
        // A fresh directory per case, since each change destroys the layout the next one starts
        // from.
        QTemporaryDir base;
        ASSERT_TRUE(base.isValid());
        const std::string folder = canonical(base.path().toStdString()) + "/data";
        const std::string moved = canonical(base.path().toStdString()) + "/moved";
        ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
        writeBytes(folder + "/a.txt", "kept");
        const FileServices services = makeFolderFileServices(folder);
        // Establishes that the grant worked before the change, so the failures below are caused by
        // the change itself.
        ASSERT_EQ(services.readText("a.txt"), "kept") << c.label;

        c.change(folder, moved);
        EXPECT_EQ(thrownBy([&] { services.readText("a.txt"); }), "Invalid data folder or file name") << c.label;
        EXPECT_EQ(thrownBy([&] { services.writeText("a.txt", "x"); }), "Invalid data folder or file name") << c.label;
        EXPECT_EQ(thrownBy([&] { services.readImage("a.txt"); }), "Invalid data folder or file name") << c.label;
        EXPECT_EQ(services.listDirectory("").error, "Invalid data folder or relative path") << c.label;
        // Which copies survive depends on the case: none after removal, only the moved one after a
        // move, and both paths when a link leads to it. Any that exist must still hold "kept",
        // which shows that the refused write of "x" reached neither place.
        for (const std::string& copy : {folder + "/a.txt", moved + "/a.txt"}) {
            if (QFileInfo::exists(QString::fromStdString(copy))) {
                EXPECT_EQ(readBytes(copy), "kept") << c.label;
            }
        }
    }
}

TEST(FolderServicesGrant, AFolderThatDoesNotExistGrantsNothing)
{
    // Making the services does not throw for a missing folder; the failure appears at each later
    // call, in the same form as for a grant that has ended.
    const FileServices services = makeFolderFileServices("/nonexistent/vek-folder");
    EXPECT_EQ(thrownBy([&] { services.readText("a.txt"); }), "Invalid data folder or file name");
    EXPECT_EQ(thrownBy([&] { services.writeImage("a.png", GrayImage{1, 1, {0}}); }),
              "Invalid data folder or file name");
    EXPECT_EQ(services.listDirectory("").error, "Invalid data folder or relative path");
}

TEST_F(FolderServicesTest, ListsEntriesSortedByNameBytesWithTheirDetails)
{
    writeBytes(path("B.txt"), "12345");
    // The pair holds access time and modification time. 1714552200 seconds is 2024-05-01 08:30:00
    // UTC, the text expected further down.
    const timespec may1st[2] = {{1714552200, 0}, {1714552200, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path("B.txt").c_str(), may1st, 0), 0);
    writeBytes(path("a.tar.gz"), "xy");
    writeBytes(path("noext"), "");
    ASSERT_EQ(::mkdir(path("sub").c_str(), 0700), 0);
    writeBytes(path("sub/inner.txt"), "");
    ASSERT_EQ(::symlink(path("B.txt").c_str(), path("alias").c_str()), 0);
    ASSERT_EQ(::symlink(outsideFolder.c_str(), path("dirlink").c_str()), 0);
    ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
    writeBytes(path("trail."), "");
    writeBytes(path("tab\tname"), "");
    writeBytes(path("bad\xFF"), "");

    const DirectoryListing listing = services.listDirectory("");
    ASSERT_EQ(listing.error, "");
    // Order is by byte value, so "B.txt" (0x42) precedes "a.tar.gz" (0x61). Links, FIFOs and names
    // that are not safe relative paths are still listed, but as "skipped" without details. The
    // invalid byte 0xFF is shown as U+FFFD, and only the part after the last dot counts as the
    // extension.
    const struct {
        std::string name, kind, extension;
        std::int64_t bytes;
    } expected[] = {
        {"B.txt", "file", "txt", 5},     {"a.tar.gz", "file", "gz", 2},   {"alias", "skipped", "", 0},
        {"bad\xEF\xBF\xBD", "skipped", "", 0}, {"dirlink", "skipped", "", 0}, {"noext", "file", "", 0},
        {"pipe", "skipped", "", 0},      {"sub", "directory", "", 0},     {"tab\tname", "skipped", "", 0},
        {"trail.", "skipped", "", 0},
    };
    // Has to be fatal, because the loop below indexes the expected table by the listing's size.
    ASSERT_EQ(listing.entries.size(), std::size(expected));
    for (std::size_t i = 0; i < listing.entries.size(); ++i) {
        const DirectoryEntry& entry = listing.entries[i];
        EXPECT_EQ(entry.name, expected[i].name);
        EXPECT_EQ(entry.path, expected[i].name);
        EXPECT_EQ(entry.kind, expected[i].kind) << entry.name;
        EXPECT_EQ(entry.extension, expected[i].extension) << entry.name;
        EXPECT_EQ(entry.bytes, expected[i].bytes) << entry.name;
        // A time is present exactly when the entry is not skipped, so directories carry one even
        // though their size is given as 0.
        EXPECT_EQ(entry.modified.empty(), entry.kind == "skipped") << entry.name;
    }
    EXPECT_EQ(listing.entries[0].modified, "2024-05-01T08:30:00Z");

    const DirectoryListing inner = services.listDirectory("sub");
    ASSERT_EQ(inner.entries.size(), 1u);
    // The path is relative to the granted folder, not to the folder listed, so it can be passed
    // straight back to the other services.
    EXPECT_EQ(inner.entries[0].path, "sub/inner.txt");
    ::unlink(path("bad\xFF").c_str());  // QTemporaryDir cannot remove a name that is no UTF-8
}

TEST_F(FolderServicesTest, HoldsTheEntryLimitExactly)
{
    LimitsGuard guard;
    // The folder "empty" counts as an entry too: with "a" and "b" the root holds 3 and is listed,
    // and adding "c" makes 4. Going over the limit gives an error and no partial list.
    vek::runtimeLimits().directoryEntries = 3;
    ASSERT_EQ(::mkdir(path("empty").c_str(), 0700), 0);
    const DirectoryListing empty = services.listDirectory("empty");
    EXPECT_TRUE(empty.entries.empty());
    EXPECT_EQ(empty.error, "");

    writeBytes(path("a"), "");
    writeBytes(path("b"), "");
    EXPECT_EQ(services.listDirectory("").entries.size(), 3u);
    writeBytes(path("c"), "");
    const DirectoryListing over = services.listDirectory("");
    EXPECT_EQ(over.error, "Directory entry limit exceeded");
    EXPECT_TRUE(over.entries.empty());
}

TEST_F(FolderServicesTest, WritesAGreyPngAndReadsItBackEqual)
{
    // Pixels are stored row by row without padding: 0, 255, 128 and then 64, 1, 2. A width of 3 is
    // telling because QImage aligns its rows to 4 bytes, so padding copied along would break the
    // comparison. The upper-case ending shows that the .png check ignores case.
    const GrayImage image{3, 2, {0, 255, 128, 64, 1, 2}};
    services.writeImage("x.PNG", image);
    EXPECT_EQ(readBytes(path("x.PNG")).substr(0, 4), "\x89PNG");
    const GrayImage read = services.readImage("x.PNG");
    EXPECT_EQ(read.width, 3u);
    EXPECT_EQ(read.height, 2u);
    EXPECT_EQ(read.pixels, image.pixels);
}

// Saves a white 4 x 3 picture in `format` as `file`; false when no writer is installed.
bool saveWhitePicture(const std::string& file, const char* format)
{
    // Writers come from Qt plugins and vary by installation, so callers can skip a format instead
    // of failing.
    if (!QImageWriter::supportedImageFormats().contains(format)) return false;
    // A colour format makes the reader convert to grey. White maps to 255 whatever the channel
    // weights and survives lossy compression.
    QImage colour(4, 3, QImage::Format_RGB32);
    colour.fill(QColor(255, 255, 255));
    return colour.save(QString::fromStdString(file), format);
}

// The decoder is chosen by the content, whatever the name says.
TEST_F(FolderServicesTest, ReadsSelfContainedRasterFormatsAsGrey)
{
    for (const char* format : {"bmp", "png", "jpeg", "pbm", "pgm", "ppm", "tiff", "webp", "ico"}) {
        const std::string name = std::string("picture_") + format + ".dat";
        // The file is named .dat, so only its content can tell the decoder which format it holds.
        if (!saveWhitePicture(path(name), format)) continue;
        const GrayImage read = services.readImage(name);
        EXPECT_EQ(read.width, 4u) << format;
        EXPECT_EQ(read.height, 3u) << format;
        EXPECT_EQ(read.pixels, std::vector<std::uint8_t>(12, 255)) << format;
    }
    // A 1 x 1 GIF whose one pixel takes the first palette entry, white.
    writeBytes(path("one.gif"), std::string("GIF89a\x01\0\x01\0\x80\0\0\xff\xff\xff\0\0\0\x2c\0\0\0\0\x01\0\x01\0\0"
                                            "\x02\x02\x44\x01\0\x3b",
                                            35));
    // Qt's GIF support reads but does not write, which is why this file is spelled out in bytes
    // instead of going through saveWhitePicture.
    const GrayImage gif = services.readImage("one.gif");
    EXPECT_EQ(gif.width, 1u);
    EXPECT_EQ(gif.pixels, std::vector<std::uint8_t>{255});
}

bool isDecoderRefusal(const std::string& message)
{
    const std::string prefix = "Image decoder/read error: ";
    const std::string hint = " (check Qt imageformats plugins for this format)";
    // The length check comes first so that the subtraction below cannot wrap around and the prefix
    // and hint cannot overlap. The text between them is left free, since it varies with the cause.
    return message.size() >= prefix.size() + hint.size() && message.compare(0, prefix.size(), prefix) == 0 &&
           message.compare(message.size() - hint.size(), hint.size(), hint) == 0;
}

// The linked picture covers the whole 4 x 3 canvas. The reference is inserted without escaping, so
// it must hold no quotes or markup characters.
std::string svgShowing(const std::string& href)
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
           "width=\"4\" height=\"3\"><image x=\"0\" y=\"0\" width=\"4\" height=\"3\" xlink:href=\"" +
           href + "\"/></svg>";
}

// Formats that may reference other files, or that are no plain raster, are
// refused by their content before any of it is parsed.
TEST_F(FolderServicesTest, RefusesImageFormatsOffTheRasterList)
{
    // The linked picture really exists and is readable, so the refusal cannot be put down to a
    // broken link.
    ASSERT_TRUE(saveWhitePicture(outsideFolder + "/secret.png", "png"));
    writeBytes(path("linked.svg"), svgShowing(outsideFolder + "/secret.png"));
    writeBytes(path("plain.png"), svgShowing("data:,"));
    writeBytes(path("packed.svgz"), std::string("\x1f\x8b\x08\0\0\0\0\0", 8));
    const std::string message = thrownBy([&] { services.readImage("linked.svg"); });
    EXPECT_TRUE(isDecoderRefusal(message)) << message;
    // The message has to name the detected format, which shows that the content was recognised and
    // then turned down.
    EXPECT_NE(message.find("svg"), std::string::npos) << message;
    std::vector<std::string> refused = {"plain.png", "packed.svgz"};
    for (const char* format : {"xpm", "xbm", "icns", "wbmp"}) {
        const std::string name = std::string("picture_") + format + ".png";
        // Only formats with an installed writer join the list, each under a .png name that must
        // not help it through.
        if (saveWhitePicture(path(name), format)) refused.push_back(name);
    }
    for (const std::string& name : refused) {
        const std::string refusal = thrownBy([&] { services.readImage(name); });
        EXPECT_TRUE(isDecoderRefusal(refusal)) << name << ": " << refusal;
    }
    // A PNG under an SVG name is still a PNG.
    ASSERT_TRUE(saveWhitePicture(path("really_png.svg"), "png"));
    EXPECT_EQ(services.readImage("really_png.svg").width, 4u);
}

// An image link to a FIFO outside the folder would wait for a writer forever.
TEST_F(FolderServicesTest, SvgLinkToAFifoNeitherBlocksNorReadsIt)
{
    const std::string fifo = outsideFolder + "/pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    writeBytes(path("pipe.svg"), svgShowing(fifo));
    // The explicit launch policy forces a separate thread; a deferred task would not start until
    // get() and the timeout would be meaningless.
    auto read = std::async(std::launch::async, [&] { return thrownBy([&] { services.readImage("pipe.svg"); }); });
    if (read.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        // Let the blocked reader go before failing.
        const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        // A non-blocking open for writing succeeds only while a reader holds the FIFO. Closing it
        // gives that reader end of file, without which get() below would wait forever.
        if (writer >= 0) ::close(writer);
        ADD_FAILURE() << "reading the image blocked on the FIFO outside the folder";
    }
    const std::string message = read.get();
    EXPECT_TRUE(isDecoderRefusal(message)) << message;
}

TEST_F(FolderServicesTest, RefusesImagesItCannotReadOrWrite)
{
    LimitsGuard guard;
    // Written before the pixel limit is lowered, so that the last check meets the limit while
    // reading.
    services.writeImage("small.png", GrayImage{3, 2, {1, 2, 3, 4, 5, 6}});
    writeBytes(path("notes.txt"), "not an image");
    const std::string decoderError = thrownBy([&] { services.readImage("notes.txt"); });
    EXPECT_EQ(decoderError.rfind("Image decoder/read error: ", 0), 0u) << decoderError;
    const std::string hint = " (check Qt imageformats plugins for this format)";
    // The min keeps the start position from wrapping around when the message is shorter than the
    // hint; the comparison then simply fails.
    EXPECT_EQ(decoderError.substr(decoderError.size() - std::min(decoderError.size(), hint.size())), hint);

    EXPECT_EQ(thrownBy([&] { services.writeImage("x.jpg", GrayImage{1, 1, {0}}); }), "Image output requires .png");
    EXPECT_EQ(thrownBy([&] { services.writeImage("png", GrayImage{1, 1, {0}}); }), "Image output requires .png");
    EXPECT_EQ(thrownBy([&] { services.writeImage("empty.png", GrayImage{}); }), "Image allocation failed");
    // A 2 x 2 picture needs four pixels and gets one, so the sizes have to agree before anything
    // is written.
    EXPECT_EQ(thrownBy([&] { services.writeImage("short.png", GrayImage{2, 2, {0}}); }), "Image allocation failed");
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(path("empty.png"))));

    // The stored picture has 3 x 2 = 6 pixels, one more than allowed. The second maximum in the
    // message is a separate limit that this test leaves alone.
    vek::runtimeLimits().imagePixels = 5;
    EXPECT_EQ(thrownBy([&] { services.readImage("small.png"); }),
              "Image dimensions/limit: requested 3 x 2; maximum pixels=5, maximum matrix nodes=25000000 "
              "(includes rows and root)");
}

// The text raster needs the GUI application object, made once for the process.
void ensureGuiApplication()
{
    // Qt permits one application object per process, so an existing one is reused whichever test
    // ran first.
    if (QCoreApplication::instance()) return;
    // QGuiApplication keeps referring to argc and argv for its whole life, so they must be static
    // and writable. The offscreen platform lets the tests run without a display.
    static int argc = 3;
    static char name[] = "vek_libraries_tests";
    static char option[] = "-platform";
    static char platform[] = "offscreen";
    static char* argv[] = {name, option, platform, nullptr};
    static QGuiApplication* application = new QGuiApplication(argc, argv);
    (void)application;
}

TEST(RasterizeText, MeasuresLinesAndClipsToTheMaxima)
{
    ensureGuiApplication();
    using vek::library::rasterizeText;
    // Even empty text occupies one line: a 2-pixel-wide strip of background value 0. Its height
    // serves as the line height for the checks below.
    const GrayImage empty = rasterizeText("", 1, 1000, 1000);
    EXPECT_EQ(empty.width, 2u);
    ASSERT_GT(empty.height, 0u);
    EXPECT_EQ(empty.pixels, std::vector<std::uint8_t>(2 * empty.height, 0));

    // A newline separates lines rather than ending one, so "\n" alone makes two. The following
    // check shows that the second argument enlarges the text.
    const GrayImage twoEmptyLines = rasterizeText("\n", 1, 1000, 1000);
    EXPECT_EQ(twoEmptyLines.height, 2 * empty.height);
    EXPECT_GT(rasterizeText("", 2, 1000, 1000).height, empty.height);

    const GrayImage word = rasterizeText("Hi\nthere", 1, 1000, 1000);
    EXPECT_GT(word.width, 2u);
    EXPECT_EQ(word.height, 2 * empty.height);
    EXPECT_EQ(word.pixels.size(), word.width * word.height);
    EXPECT_TRUE(std::any_of(word.pixels.begin(), word.pixels.end(), [](std::uint8_t p) { return p > 128; }));

    // The service runs on the run's worker thread.
    GrayImage onWorker;
    // Joined within the same statement, so the result can be read afterwards without a lock.
    std::thread([&] { onWorker = rasterizeText("Hi\nthere", 1, 1000, 1000); }).join();
    EXPECT_EQ(onWorker.pixels, word.pixels);

    // Both maxima apply at once, and the buffer shrinks with them to 5 x 3 = 15 pixels.
    const GrayImage clipped = rasterizeText("Hi\nthere", 1, 5, 3);
    EXPECT_EQ(clipped.width, 5u);
    EXPECT_EQ(clipped.height, 3u);
    EXPECT_EQ(clipped.pixels.size(), 15u);

    // A maximum of 0 in one direction empties the image in both, so no picture with a width but no
    // height comes back.
    for (const GrayImage& none : {rasterizeText("", 1, 0, 1000), rasterizeText("Hi", 1, 1000, 0)}) {
        EXPECT_EQ(none.width, 0u);
        EXPECT_EQ(none.height, 0u);
        EXPECT_TRUE(none.pixels.empty());
    }
}

// Every character takes the same width, also where the platform's fixed font
// is a proportional one (offscreen).
TEST(RasterizeText, DrawsInAFixedPitchFont)
{
    ensureGuiApplication();
    using vek::library::rasterizeText;
    // The letters i and M lie at opposite ends of the width range in proportional fonts, so equal
    // totals over eight characters show that the pitch is fixed.
    EXPECT_EQ(rasterizeText("iiiiiiii", 1, 1000, 1000).width, rasterizeText("MMMMMMMM", 1, 1000, 1000).width);
}

}  // namespace
