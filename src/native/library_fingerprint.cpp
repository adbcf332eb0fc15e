/*
 * Opens a library's DLL and manifest, runs both through one SHA-256 and returns the digest with
 * the still open DLL. hashOpenFile is called for the DLL first and the manifest second on the same
 * hash object, and that order is part of the fingerprint. isDllUnchanged later compares the DLL's
 * current identity with the one recorded here.
 */
#include "native/library_fingerprint.h"

#include "native/manifest_validation.h"

#include <QCryptographicHash>

#include <unistd.h>

namespace vek::native {

namespace {

constexpr qint64 kReadChunk = 64 * 1024;

// Feeds the size, ":" and the bytes of an open file to the hash, keeping the
// bytes in kept when there are at most keepLimit of them. False when the file
// cannot be read whole or changes while it is read.
bool hashOpenFile(int fd, QCryptographicHash& hash, platform::FileIdentity& identity, QByteArray& kept,
                  qint64 keepLimit)
{
    if (!platform::identityOfOpenFile(fd, identity)) return false;
    const bool keep = identity.size <= keepLimit;
    // The size marks where each file ends: "ab" and "c" feed 2:ab1:c, while "a" and "bc" feed
    // 1:a2:bc.
    hash.addData(QByteArray::number(static_cast<qlonglong>(identity.size)) + ':');
    QByteArray chunk(static_cast<int>(kReadChunk), Qt::Uninitialized);
    qint64 total = 0;
    for (;;) {
        const ssize_t got = platform::retryInterrupted(
            [&] { return ::read(fd, chunk.data(), static_cast<size_t>(chunk.size())); });
        if (got < 0) return false;
        if (got == 0) break;
        total += got;
        // Stops as soon as the file proves longer than first reported, so a file that keeps
        // growing cannot hold the loop.
        if (total > identity.size) return false;
        hash.addData(chunk.constData(), static_cast<int>(got));
        if (keep) kept.append(chunk.constData(), static_cast<int>(got));
    }
    platform::FileIdentity after;
    // The total catches a file that ended early; the second identity catches a change that kept
    // the size.
    return total == identity.size && platform::identityOfOpenFile(fd, after) && after == identity;
}

}  // namespace

HashedLibrary hashLibrary(const QString& dllPath, const QString& manifestPath)
{
    HashedLibrary hashed;
    platform::UniqueFd dll = platform::openRegularFileNoFollow(dllPath);
    if (!dll.isValid()) return hashed;
    platform::UniqueFd manifest = platform::openRegularFileNoFollow(manifestPath);
    if (!manifest.isValid()) return hashed;

    QCryptographicHash hash(QCryptographicHash::Sha256);
    platform::FileIdentity dllIdentity;
    platform::FileIdentity manifestIdentity;
    QByteArray unused;
    QByteArray manifestBytes;
    // A keep limit of 0 means the DLL's bytes are hashed but not held in memory. A manifest above
    // its limit is still hashed, with manifestBytes left empty.
    if (!hashOpenFile(dll.get(), hash, dllIdentity, unused, 0)
        || !hashOpenFile(manifest.get(), hash, manifestIdentity, manifestBytes, kMaxManifestBytes))
        return hashed;

    // Filled in only once both files have succeeded, so a failure returns the result without a
    // fingerprint or DLL.
    hashed.fingerprint = hash.result();
    hashed.dll = std::move(dll);
    hashed.dllIdentity = dllIdentity;
    hashed.manifestBytes = std::move(manifestBytes);
    return hashed;
}

QByteArray libraryFingerprint(const QString& dllPath, const QString& manifestPath)
{
    return hashLibrary(dllPath, manifestPath).fingerprint;
}

bool isDllUnchanged(const HashedLibrary& hashed)
{
    platform::FileIdentity now;
    return hashed.dll.isValid() && platform::identityOfOpenFile(hashed.dll.get(), now) && now == hashed.dllIdentity;
}

}  // namespace vek::native
