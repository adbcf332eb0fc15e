#pragma once

#include "platform/file_identity.h"
#include "platform/unique_fd.h"

#include <QByteArray>
#include <QString>

namespace vek::native {

// The fingerprint of a library's DLL and manifest together with what it was
// taken from: the DLL stays open, so the file whose bytes were hashed can be
// compared with the one the loader maps, and its inode cannot be reused
// meanwhile. The manifest's bytes are kept when they are few enough to be
// a manifest at all.
struct HashedLibrary {
    QByteArray fingerprint;  // empty when either file was unusable
    platform::UniqueFd dll;
    platform::FileIdentity dllIdentity;
    QByteArray manifestBytes;
};

// SHA-256 of the DLL's size in decimal, ":", its bytes, then the manifest's
// size, ":" and its bytes. Each file must be a regular file, not a symbolic
// link, readable, and unchanged while it is read; else the fingerprint is
// empty.
HashedLibrary hashLibrary(const QString& dllPath, const QString& manifestPath);

// The fingerprint alone (empty when either file is unusable).
QByteArray libraryFingerprint(const QString& dllPath, const QString& manifestPath);

// True while the hashed DLL is still the same file, of the same size and
// modification time, as when it was hashed.
bool isDllUnchanged(const HashedLibrary& hashed);

}  // namespace vek::native
