#include "platform/library_loader.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>

#include <dlfcn.h>
#include <link.h>
#include <sys/mman.h>

namespace vek::platform {

const char* const kLibrarySuffix = ".so";

namespace {

std::string lastSystemError()
{
    const char* text = dlerror();
    return text ? text : "unknown error";
}

// Any address inside the library's own file mapping: its dynamic section,
// which every shared object has.
std::uintptr_t addressInside(LibraryHandle library)
{
    struct link_map* map = nullptr;
    if (dlinfo(library, RTLD_DI_LINKMAP, &map) != 0 || !map || !map->l_ld) return 0;
    return reinterpret_cast<std::uintptr_t>(map->l_ld);
}

struct MappedFile {
    unsigned deviceMajor = 0;
    unsigned deviceMinor = 0;
    std::uint64_t inode = 0;
    bool found = false;

    bool isSameFile(const MappedFile& other) const
    {
        return found && other.found && inode != 0 && inode == other.inode && deviceMajor == other.deviceMajor
               && deviceMinor == other.deviceMinor;
    }
};

// The files behind the mappings that hold two addresses, as the kernel
// reports them in /proc/self/maps.
bool mappedFilesAt(std::uintptr_t first, std::uintptr_t second, MappedFile& atFirst, MappedFile& atSecond)
{
    std::FILE* maps = std::fopen("/proc/self/maps", "re");
    if (!maps) return false;
    char* line = nullptr;
    size_t capacity = 0;
    while ((!atFirst.found || !atSecond.found) && ::getline(&line, &capacity, maps) > 0) {
        std::uintptr_t start = 0;
        std::uintptr_t end = 0;
        MappedFile entry;
        if (std::sscanf(line, "%" SCNxPTR "-%" SCNxPTR " %*s %*s %x:%x %" SCNu64, &start, &end, &entry.deviceMajor,
                        &entry.deviceMinor, &entry.inode) != 5)
            continue;
        entry.found = true;
        if (first >= start && first < end) atFirst = entry;
        if (second >= start && second < end) atSecond = entry;
    }
    std::free(line);
    std::fclose(maps);
    return atFirst.found && atSecond.found;
}

}  // namespace

// The open file is mapped for a moment so that both sides are told by the
// same report of the kernel: stat's device numbers differ from the mapping's
// on some file systems.
bool isMappedFrom(LibraryHandle library, int fd)
{
    const std::uintptr_t libraryAddress = library ? addressInside(library) : 0;
    if (!libraryAddress) return false;
    void* view = ::mmap(nullptr, 1, PROT_READ, MAP_PRIVATE, fd, 0);
    if (view == MAP_FAILED) return false;
    MappedFile ofLibrary;
    MappedFile ofFile;
    const bool found = mappedFilesAt(libraryAddress, reinterpret_cast<std::uintptr_t>(view), ofLibrary, ofFile);
    ::munmap(view, 1);
    return found && ofLibrary.isSameFile(ofFile);
}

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
