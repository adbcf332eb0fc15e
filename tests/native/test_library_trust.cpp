// Loading libraries under the user's trust: approvals stored in the settings,
// start-up loading, and the same file hashed and mapped.
#include "library_folders.h"

#include "native/library_trust.h"
#include "native/library_trust_hooks.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>

namespace vek::native {
namespace {

using testing::fileBytes;
using testing::LibrariesFolder;
using testing::writeBytes;

// Folder names, not library ids: the folder VEK_Eigen holds the library ext.eigen. The folder name
// is also what a start-up warning begins with and what an approval is stored under.
const QString kEigen = QStringLiteral("VEK_Eigen");
const QString kIdentity = QStringLiteral("identity");
// One message serves three causes below: a fingerprint other than the approved one, a manifest
// rewritten since the scan, and a DLL swapped during loading. A library that is already loaded
// gives a different text, which asks for a restart.
const QString kReviewTrust = QStringLiteral("Library changed; review trust");

// Settings in a folder of their own; the modules the test loaded are dropped
// from the registry afterwards.
class LibraryTrust : public ::testing::Test {
protected:
    // QSettings::setPath affects only QSettings objects constructed later, so it has to run before
    // a test stores or reads an approval.
    void SetUp() override
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsFolder_.path());
    }

    void TearDown() override
    {
        // The hook outlives a single test, so one left set would swap files during the loads of
        // the next test.
        setBeforeLibraryOpenHook(nullptr);
        // keys() returns a list of its own, so forgetting modules inside the loop does not disturb
        // the iteration. The prefix check leaves alone the modules loaded from other folders.
        for (const QString& path : loadedModules().keys())
            if (path.startsWith(libraries_.path())) forgetLoadedModule(path);
    }

    // Scans the disk again on each call and returns a copy, so a record shows the files as they
    // were at that moment. Tests rely on this to hold an outdated record on purpose. An unknown
    // folder fails the test without stopping it and gives a default record.
    LibraryRecord record(const QString& folder) const
    {
        for (LibraryRecord& found : scanLibraries({libraries_.path(), {}}))
            if (found.folder == folder) return found;
        ADD_FAILURE() << "no folder " << folder.toStdString();
        return {};
    }

    // Fingerprints the files as they are now, so calling it again after a change approves the
    // changed files.
    void approve(const QString& folder) const
    {
        storeAutoloadApproval(folder, libraryFingerprint(libraries_.dllPath(folder), libraries_.manifestPath(folder)));
    }

    // The lines of the one warning start-up loading gave (none: empty).
    QStringList autoload() const
    {
        QStringList warnings;
        autoloadNativeLibraries({libraries_.path(), {}}, [&](const QString& text) { warnings << text; });
        EXPECT_LE(warnings.size(), 1);
        // No warning gives an empty list, while a warning with empty text would give a list of one
        // empty string. Comparing with QStringList() therefore proves that start-up stayed silent.
        return warnings.isEmpty() ? QStringList() : warnings.front().split(QLatin1Char('\n'));
    }

    bool isLoaded(const QString& folder) const { return loadedModules().contains(libraries_.dllPath(folder)); }

    QTemporaryDir settingsFolder_;
    LibrariesFolder libraries_;
};

TEST_F(LibraryTrust, LoadsOnceAndSharesTheModule)
{
    libraries_.addEigen();
    LibraryRecord first = record(kEigen);
    ASSERT_EQ(first.error, QString());
    // An empty fingerprint means that no approval is compared, and the load goes ahead.
    ASSERT_EQ(loadNativeLibrary(first, {}), QString());
    ASSERT_NE(first.module, nullptr);
    ASSERT_NE(first.module->api(), nullptr);
    EXPECT_STREQ(first.module->api()->library_id, "ext.eigen");
    EXPECT_EQ(loadedModules().value(first.dllPath), first.module);
    EXPECT_EQ(loadedFingerprints().value(first.dllPath), libraryFingerprint(first.dllPath, first.manifestPath));

    // A second scan yields a record without knowledge of the first load. It must still end up with
    // the module already registered under the same DLL path.
    LibraryRecord second = record(kEigen);
    EXPECT_EQ(loadNativeLibrary(second, loadedFingerprints().value(second.dllPath)), QString());
    EXPECT_EQ(second.module, first.module);
}

TEST_F(LibraryTrust, RefusesWhatTheApprovalOrTheRecordDoesNotCover)
{
    libraries_.addEigen();
    LibraryRecord eigen = record(kEigen);
    EXPECT_EQ(loadNativeLibrary(eigen, QByteArray(32, 'x')), kReviewTrust);

    // The manifest on disk is no longer the one the record was read from.
    writeBytes(eigen.manifestPath, fileBytes(eigen.manifestPath).replace("\"0.2.0\"", "\"0.2.1\""));
    // No approval is passed this time, so the refusal comes from the record alone. The replacement
    // needs the shipped manifest to contain "0.2.0"; with another release the bytes would stay the
    // same and this check would fail.
    EXPECT_EQ(loadNativeLibrary(eigen, {}), kReviewTrust);

    // Removed last, because the two refusals above need a DLL that can still be fingerprinted.
    QFile::remove(eigen.dllPath);
    EXPECT_EQ(loadNativeLibrary(eigen, {}), QStringLiteral("Cannot fingerprint library"));
    EXPECT_EQ(eigen.module, nullptr);
    EXPECT_FALSE(isLoaded(kEigen));
}

// The file the hook swaps, and the two ways of swapping it.
QString swappedDll;

// The extra zero byte at the end changes what is hashed but leaves the plugin's own bytes whole,
// so a refusal is due to the fingerprint and not to a damaged library.
QByteArray eigenWithOneMoreByte()
{
    return fileBytes(QStringLiteral(VEK_EIGEN_PLUGIN)) + '\0';
}

void replaceByRename()
{
    const QString temporary = swappedDll + QStringLiteral(".new");
    writeBytes(temporary, eigenWithOneMoreByte());
    // Renaming makes the path lead to a new file, while a handle or mapping opened earlier keeps
    // the old one. QFile::rename would not do here, since it refuses to overwrite an existing
    // target.
    ASSERT_EQ(::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(swappedDll).constData()), 0);
}

// Keeps the same file and changes its content, so even a handle opened before the swap sees the
// extra byte. The explicit length is needed because "\0" read as a C string is empty.
void rewriteInPlace()
{
    QFile file(swappedDll);
    ASSERT_TRUE(file.open(QIODevice::Append));
    ASSERT_EQ(file.write("\0", 1), 1);
}

TEST_F(LibraryTrust, ALoadedLibraryReplacedOnDiskNeedsARestart)
{
    libraries_.addEigen();
    LibraryRecord loaded = record(kEigen);
    ASSERT_EQ(loadNativeLibrary(loaded, {}), QString());
    const auto module = loaded.module;

    swappedDll = loaded.dllPath;
    // Swapping by rename leaves the file behind the loaded module as it was. The old module must
    // stay registered, and the new record must not receive it.
    replaceByRename();
    LibraryRecord again = record(kEigen);
    EXPECT_EQ(loadNativeLibrary(again, {}), QStringLiteral("Library changed; restart IDE"));
    EXPECT_EQ(again.module, nullptr);
    EXPECT_EQ(loadedModules().value(loaded.dllPath), module);
}

struct Swap {
    const char* name;
    BeforeOpenHook hook;
};

// GoogleTest finds this by argument-dependent lookup and prints the name; without it a failing
// case would show the raw bytes of the struct.
void PrintTo(const Swap& swap, std::ostream* out)
{
    *out << swap.name;
}

class LibraryTrustSwap : public LibraryTrust, public ::testing::WithParamInterface<Swap> {};

TEST_P(LibraryTrustSwap, AFileSwappedBetweenHashAndLoadIsRefused)
{
    libraries_.addEigen();
    LibraryRecord eigen = record(kEigen);
    // Taken before the hook is set, so the approval matches the original files and only the swap
    // during loading can cause the refusal.
    const QByteArray approval = libraryFingerprint(eigen.dllPath, eigen.manifestPath);
    swappedDll = eigen.dllPath;
    setBeforeLibraryOpenHook(GetParam().hook);

    EXPECT_EQ(loadNativeLibrary(eigen, approval), kReviewTrust);
    EXPECT_EQ(eigen.module, nullptr);
    EXPECT_FALSE(isLoaded(kEigen));
    EXPECT_FALSE(loadedFingerprints().contains(eigen.dllPath));
}

// The names become part of the test names, which allow only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Ways, LibraryTrustSwap,
                         ::testing::Values(Swap{"replaced_by_rename", replaceByRename},
                                           Swap{"rewritten_in_place", rewriteInPlace}),
                         [](const ::testing::TestParamInfo<Swap>& info) { return std::string(info.param.name); });

TEST_F(LibraryTrust, ApprovalHoldsWhileBothFilesAreUnchanged)
{
    libraries_.addIdentity();
    // One record is used throughout. The answers below change while it does not, which shows that
    // the approval is checked against the files on disk. The added space leaves the JSON valid, so
    // it is the bytes that count and not their meaning.
    const LibraryRecord identity = record(kIdentity);
    EXPECT_FALSE(isAutoloadApproved(identity));
    approve(kIdentity);
    EXPECT_TRUE(QSettings(QStringLiteral("Lumora Varnesi"), QStringLiteral("VEK Editor"))
                    .contains(QStringLiteral("nativeAutoload/identity")));
    EXPECT_TRUE(isAutoloadApproved(identity));
    writeBytes(identity.manifestPath, fileBytes(identity.manifestPath) + ' ');
    EXPECT_FALSE(isAutoloadApproved(identity));
    approve(kIdentity);
    EXPECT_TRUE(isAutoloadApproved(identity));
    removeAutoloadApproval(kIdentity);
    EXPECT_FALSE(isAutoloadApproved(identity));
}

TEST_F(LibraryTrust, StartupLoadsTheApprovedLibrariesOnly)
{
    libraries_.addEigen();
    libraries_.addIdentity();
    // This manifest names another library than its DLL does, so loading it would produce a
    // mismatch warning. The empty result below thus shows that the folder was skipped, not tried.
    libraries_.addCopy(QStringLiteral("unapproved"), testing::identityPluginPath(),
                       testing::identityManifest().replace("test.identity", "test.unapproved"));
    approve(kEigen);
    approve(kIdentity);

    EXPECT_EQ(autoload(), QStringList());
    EXPECT_TRUE(isLoaded(kEigen));
    EXPECT_TRUE(isLoaded(kIdentity));
    EXPECT_FALSE(isLoaded(QStringLiteral("unapproved")));
}

TEST_F(LibraryTrust, StartupReportsAStaleApprovalAndLoadsTheOthers)
{
    libraries_.addEigen();
    libraries_.addIdentity();
    libraries_.add(QStringLiteral("broken"), "AB", "{");  // no approval: left alone
    approve(kEigen);
    approve(kIdentity);
    // Changed after the approval was stored, which makes that approval stale. The identity library
    // must load all the same.
    const QString manifest = libraries_.manifestPath(kEigen);
    writeBytes(manifest, fileBytes(manifest).replace("\"0.2.0\"", "\"0.2.1\""));

    EXPECT_EQ(autoload(), QStringList{QStringLiteral("VEK_Eigen: changed or invalid; review in Library Manager")});
    EXPECT_FALSE(isLoaded(kEigen));
    EXPECT_TRUE(isLoaded(kIdentity));
}

TEST_F(LibraryTrust, StartupReportsEachFailingLibraryOnItsOwnLine)
{
    libraries_.addEigen();
    // A valid manifest beside a DLL that names another library.
    libraries_.addCopy(QStringLiteral("mismatch"), testing::identityPluginPath(),
                       testing::identityManifest().replace("test.identity", "test.other"));
    libraries_.add(QStringLiteral("broken"), "AB", "{");
    approve(kEigen);
    approve(QStringLiteral("mismatch"));
    approve(QStringLiteral("broken"));

    // The folders were added as mismatch, then broken, yet the lines must come in name order.
    // Approving a library does not make it valid: broken has a matching fingerprint and is still
    // reported.
    EXPECT_EQ(autoload(), (QStringList{QStringLiteral("broken: changed or invalid; review in Library Manager"),
                                       QStringLiteral("mismatch: Manifest / DLL library ID mismatch")}));
    EXPECT_TRUE(isLoaded(kEigen));
}

}  // namespace
}  // namespace vek::native
