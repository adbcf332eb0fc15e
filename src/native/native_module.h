#pragma once

#include "vek_plugin_api.h"

#include "platform/library_loader.h"

#include <QByteArray>
#include <QMap>
#include <QString>

#include <memory>
#include <string>

namespace vek::native {

// One opened native library and its checked table. Held only through a
// shared pointer; the last owner's release unloads the library.
class Module {
public:
    Module() = default;
    ~Module();
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;

    // Loads the library at an absolute path, checks its table and that it
    // names expectedLibraryId. A message text on failure, empty on success;
    // a failure leaves the module closed. Never throws.
    QString open(const QString& dllPath, const std::string& expectedLibraryId);

    // Forgets the table and frees the library; the handle is kept only when
    // the system refused to free it.
    void close();

    platform::LibraryHandle handle() const { return handle_; }
    const VekApi* api() const { return api_; }

private:
    QString openLoaded(const std::string& expectedLibraryId);

    platform::LibraryHandle handle_ = nullptr;
    const VekApi* api_ = nullptr;
};

// The modules kept open by start-up loading and the Library Manager, keyed by
// the absolute DLL path with forward slashes, and the fingerprint taken when
// each was opened. Both always hold the same keys. GUI thread only.
const QMap<QString, std::shared_ptr<Module>>& loadedModules();
const QMap<QString, QByteArray>& loadedFingerprints();

void rememberLoadedModule(const QString& dllPath, std::shared_ptr<Module> module, const QByteArray& fingerprint);
void forgetLoadedModule(const QString& dllPath);

}  // namespace vek::native
