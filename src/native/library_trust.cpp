/*
 * Decides whether a native library may be loaded, and loads it. Approvals are kept in the user
 * settings, one fingerprint per folder. autoloadNativeLibraries scans the folders and hands those
 * whose stored approval matches their files to loadNativeLibrary. That hashes the files again,
 * then either shares a module already loaded from the same path or has openHashedLibrary open the
 * DLL and registers the new module. The loading functions return a message, and an empty string
 * means success.
 */
#include "native/library_trust.h"

#include "native/library_trust_hooks.h"

#include <QDir>
#include <QJsonValue>
#include <QSettings>
#include <QStringList>

namespace vek::native {

namespace {

const QString kCannotFingerprint = QStringLiteral("Cannot fingerprint library");
const QString kReviewTrust = QStringLiteral("Library changed; review trust");
const QString kRestartIde = QStringLiteral("Library changed; restart IDE");
const QString kStaleApproval = QStringLiteral(": changed or invalid; review in Library Manager");

BeforeOpenHook beforeOpenHook = nullptr;

QSettings approvalSettings()
{
    return QSettings(kApprovalSettingsOrganization, kApprovalSettingsApplication);
}

QByteArray storedApproval(const QString& folder)
{
    return approvalSettings().value(autoloadApprovalKey(folder)).toByteArray();
}

// True when the hashed manifest is the one the record was read from, so the
// approval covers the declarations in use.
bool isRecordManifest(const LibraryRecord& record, const HashedLibrary& hashed)
{
    // Both trees are written out by the same function and compared as text, so a difference in the
    // file's spacing alone does not count.
    J hashedManifest;
    return parseManifestBytes(hashed.manifestBytes, hashedManifest)
           && writeJson(hashedManifest) == writeJson(record.manifest);
}

}  // namespace

void setBeforeLibraryOpenHook(BeforeOpenHook hook)
{
    beforeOpenHook = hook;
}

QString autoloadApprovalKey(const QString& folder)
{
    return QStringLiteral("nativeAutoload/") + folder;
}

void storeAutoloadApproval(const QString& folder, const QByteArray& fingerprint)
{
    QSettings settings = approvalSettings();
    settings.setValue(autoloadApprovalKey(folder), fingerprint);
    settings.sync();
}

void removeAutoloadApproval(const QString& folder)
{
    QSettings settings = approvalSettings();
    settings.remove(autoloadApprovalKey(folder));
    settings.sync();
}

bool isAutoloadApproved(const LibraryRecord& record)
{
    const QByteArray fingerprint = libraryFingerprint(record.dllPath, record.manifestPath);
    // A failed hash gives an empty fingerprint and a folder without an approval gives an empty
    // value; without the first test the two would match and count as approved.
    return !fingerprint.isEmpty() && storedApproval(record.folder) == fingerprint;
}

QString openHashedLibrary(const HashedLibrary& hashed, const QString& dllPath, const std::string& expectedLibraryId,
                          std::shared_ptr<Module>& module)
{
    if (beforeOpenHook) beforeOpenHook();
    auto opened = std::make_shared<Module>();
    const QString message = opened->open(QDir::toNativeSeparators(dllPath), expectedLibraryId);
    if (!message.isEmpty()) return message;
    // This has to follow the opening, since only then is there a mapping to compare with the
    // hashed file. The caller's module is set afterwards, so it never receives a refused library.
    if (!platform::isMappedFrom(opened->handle(), hashed.dll.get()) || !isDllUnchanged(hashed))
        return kReviewTrust;  // dropping the module unloads it
    module = std::move(opened);
    return {};
}

QString loadNativeLibrary(LibraryRecord& record, const QByteArray& approval)
{
    const HashedLibrary hashed = hashLibrary(record.dllPath, record.manifestPath);
    if (hashed.fingerprint.isEmpty()) return kCannotFingerprint;
    if (!approval.isEmpty() && approval != hashed.fingerprint) return kReviewTrust;
    const auto loaded = loadedModules().constFind(record.dllPath);
    if (loaded != loadedModules().constEnd()) {
        // The module in memory belongs to the fingerprint it was loaded with, so it is not shared
        // when the files on disk now give another one.
        if (loadedFingerprints().value(record.dllPath) != hashed.fingerprint) return kRestartIde;
        record.module = loaded.value();
        return {};
    }
    if (!isRecordManifest(record, hashed)) return kReviewTrust;
    std::shared_ptr<Module> module;
    const QString message = openHashedLibrary(hashed, record.dllPath, record.id.toStdString(), module);
    if (!message.isEmpty()) return message;
    // Registering comes before the move below, which leaves module empty.
    rememberLoadedModule(record.dllPath, module, hashed.fingerprint);
    record.module = std::move(module);
    return {};
}

void autoloadNativeLibraries(const LibraryScanSetup& setup, const std::function<void(const QString&)>& warn)
{
    QStringList lines;
    for (LibraryRecord& record : scanLibraries(setup)) {
        // A folder without a stored approval is passed over silently; one whose approval no longer
        // holds gets a line in the report.
        if (!approvalSettings().contains(autoloadApprovalKey(record.folder))) continue;
        if (!record.error.isEmpty() || !isAutoloadApproved(record)) {
            lines << record.folder + kStaleApproval;
            continue;
        }
        // The files are hashed anew in this call, so a change made since isAutoloadApproved is
        // still noticed.
        const QString message = loadNativeLibrary(record, storedApproval(record.folder));
        if (!message.isEmpty()) lines << record.folder + QStringLiteral(": ") + message;
    }
    if (!lines.isEmpty() && warn) warn(lines.join(QLatin1Char('\n')));
}

}  // namespace vek::native
