/*
 * Opens a native library, accepts it only when its function table fits the interface and names the
 * expected library id, and keeps process-wide maps of the modules held open. open loads the file,
 * then openLoaded fetches and checks the table; api_ is set as the last step, so a non-null api()
 * means that the checks passed. The two registries are separate maps changed as a pair under one
 * path key, without a lock.
 */
#include "native/native_module.h"

#include <QFile>

#include <cstring>

namespace vek::native {
namespace {

// These records cross the library boundary as raw memory, so a changed field or padding that
// alters a size stops the build here.
static_assert(sizeof(VekInput) == 48 && sizeof(VekOutput) == 48, "operand records must match the interface");
static_assert(sizeof(VekContext) == 24 && sizeof(VekApi) == 24, "context and table must match the interface");

QMap<QString, std::shared_ptr<Module>>& moduleRegistry()
{
    static QMap<QString, std::shared_ptr<Module>> modules;
    return modules;
}

QMap<QString, QByteArray>& fingerprintRegistry()
{
    static QMap<QString, QByteArray> fingerprints;
    return fingerprints;
}

// The library's table for VEK_ABI_VERSION; null when it has none or throws,
// so nothing thrown by library code reaches the host.
const VekApi* queryApi(VekGetApi getApi)
{
    try {
        return getApi(VEK_ABI_VERSION);
    } catch (...) {
        return nullptr;
    }
}

bool isUsableTable(const VekApi* api)
{
    // The order matters: the null test guards the reads, and size is compared before the fields
    // behind it are relied on.
    return api && api->size == sizeof(VekApi) && api->version == VEK_ABI_VERSION && api->invoke
           && api->library_id;
}

}  // namespace

Module::~Module()
{
    close();
}

QString Module::open(const QString& dllPath, const std::string& expectedLibraryId)
{
    if (handle_)
        return QStringLiteral("Already open; unload first");
    try {
        const platform::LibraryLoad load = platform::loadLibrary(QFile::encodeName(dllPath).toStdString());
        if (!load.handle)
            return QStringLiteral("LoadLibraryExW error ") + QString::fromStdString(load.error);
        // Stored before the checks, so that close can free the library on each failing path below,
        // the catch included.
        handle_ = load.handle;
        const QString message = openLoaded(expectedLibraryId);
        if (!message.isEmpty())
            close();
        return message;
    } catch (...) {
        close();
        return QStringLiteral("Out of memory");
    }
}

QString Module::openLoaded(const std::string& expectedLibraryId)
{
    auto getApi = reinterpret_cast<VekGetApi>(platform::librarySymbol(handle_, "vek_get_api"));
    if (!getApi)
        return QStringLiteral("Missing vek_get_api");
    const VekApi* table = queryApi(getApi);
    if (!isUsableTable(table))
        return QStringLiteral("ABI mismatch");
    // Equal lengths are required first, so memcmp stays within library_id.
    if (std::strlen(table->library_id) != expectedLibraryId.size()
        || std::memcmp(table->library_id, expectedLibraryId.data(), expectedLibraryId.size()) != 0)
        return QStringLiteral("Manifest / DLL library ID mismatch");
    api_ = table;
    return {};
}

void Module::close()
{
    // The table belongs to the library, so the pointer is dropped before the library can be
    // unmapped.
    api_ = nullptr;
    if (handle_ && platform::freeLibrary(handle_))
        handle_ = nullptr;
}

const QMap<QString, std::shared_ptr<Module>>& loadedModules()
{
    return moduleRegistry();
}

const QMap<QString, QByteArray>& loadedFingerprints()
{
    return fingerprintRegistry();
}

void rememberLoadedModule(const QString& dllPath, std::shared_ptr<Module> module, const QByteArray& fingerprint)
{
    moduleRegistry().insert(dllPath, std::move(module));
    fingerprintRegistry().insert(dllPath, fingerprint);
}

void forgetLoadedModule(const QString& dllPath)
{
    // This gives up only the registry's share; a run still holding the module keeps the library
    // loaded.
    moduleRegistry().remove(dllPath);
    fingerprintRegistry().remove(dllPath);
}

}  // namespace vek::native
