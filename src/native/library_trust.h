#pragma once

#include "native/library_fingerprint.h"
#include "native/library_scan.h"
#include "native/native_module.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <string>

namespace vek::native {

// The user settings that hold start-up approvals.
inline const QString kApprovalSettingsOrganization = QStringLiteral("Lumora Varnesi");
inline const QString kApprovalSettingsApplication = QStringLiteral("VEK Editor");

// "nativeAutoload/" and the folder: the settings key of a folder's approval,
// present only while Auto-load is ticked for it.
QString autoloadApprovalKey(const QString& folder);
void storeAutoloadApproval(const QString& folder, const QByteArray& fingerprint);
void removeAutoloadApproval(const QString& folder);

// True when the record's files have a fingerprint equal, byte for byte, to
// the approval stored for its folder.
bool isAutoloadApproved(const LibraryRecord& record);

// Opens a hashed DLL by its path and makes sure that what the loader mapped
// is the very file that was hashed, unchanged since: a file swapped or
// rewritten in between is unloaded again with "Library changed; review
// trust". Other failures give Module::open's message. Empty on success, with
// module set.
QString openHashedLibrary(const HashedLibrary& hashed, const QString& dllPath, const std::string& expectedLibraryId,
                          std::shared_ptr<Module>& module);

// Loads the record's library into the process-wide registry, or shares the
// module already there, after checking the approval (when not empty) and
// that the files are those the record was read from. Empty on success, with
// the record's module set; otherwise why not.
QString loadNativeLibrary(LibraryRecord& record, const QByteArray& approval);

// Loads every library approved for start-up whose files are unchanged; the
// others with a stored approval are reported, one line each, through warn
// (called once, and only when there is something to report).
void autoloadNativeLibraries(const LibraryScanSetup& setup, const std::function<void(const QString&)>& warn);

}  // namespace vek::native
