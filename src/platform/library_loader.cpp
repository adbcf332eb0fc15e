#include "platform/library_loader.h"

#include <dlfcn.h>

namespace vek::platform {

const char* const kLibrarySuffix = ".so";

namespace {

std::string lastSystemError()
{
    const char* text = dlerror();
    return text ? text : "unknown error";
}

}  // namespace

LibraryLoad loadLibrary(const std::string& absolutePath)
{
    if (absolutePath.empty() || absolutePath.front() != '/')
        return {nullptr, absolutePath + ": not an absolute path"};
    dlerror();
    LibraryHandle handle = dlopen(absolutePath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return {nullptr, lastSystemError()};
    return {handle, {}};
}

void* librarySymbol(LibraryHandle library, const char* name)
{
    return library ? dlsym(library, name) : nullptr;
}

bool freeLibrary(LibraryHandle library)
{
    return library && dlclose(library) == 0;
}

}  // namespace vek::platform
