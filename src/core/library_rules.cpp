/*
 * Holds the process-wide copy of the library function table: the first setLibraryRules call fills
 * it, later calls change nothing, and libraryRules aborts if none came before.
 */
#include "core/library_rules.h"

#include <cstdio>
#include <cstdlib>
#include <atomic>
#include <mutex>

namespace vek {
namespace {

LibraryRules installedRules;
std::once_flag installOnce;
std::atomic<bool> installed{false};

}  // namespace

void setLibraryRules(const LibraryRules& rules)
{
    std::call_once(installOnce, [&rules] {
        installedRules = rules;
        // Set after the copy, so a reader that sees true also sees the complete rules.
        installed.store(true, std::memory_order_release);
    });
}

const LibraryRules& libraryRules()
{
    if (!installed.load(std::memory_order_acquire)) {
        std::fputs("vek: library rules used before vek::library::installLibraryRules()\n", stderr);
        std::abort();
    }
    return installedRules;
}

}  // namespace vek
