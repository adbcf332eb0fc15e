#pragma once

#include <string>

namespace vek::platform {

// An opened shared library; null when none.
using LibraryHandle = void*;

// File name suffix of a shared library on this system.
extern const char* const kLibrarySuffix;

struct LibraryLoad {
    LibraryHandle handle = nullptr;
    std::string error;  // the system's text when handle is null
};

// Loads the library at an absolute path, resolving all its symbols now and
// keeping them out of the global namespace. A relative path is refused
// before the system sees it, so nothing is taken from the current folder;
// the library's own dependencies are found through its RUNPATH ($ORIGIN for
// plug-ins) and the system locations.
LibraryLoad loadLibrary(const std::string& absolutePath);

// The address of an exported symbol; null when the library has none.
void* librarySymbol(LibraryHandle library, const char* name);

// True when the system mapped the loaded library from the very file open as
// fd (same device and inode in the process's own memory map); false when it
// was mapped from another file or this cannot be told.
bool isMappedFrom(LibraryHandle library, int fd);

// True when the system released the library.
bool freeLibrary(LibraryHandle library);

}  // namespace vek::platform
