#pragma once

namespace vek::native {

// Called by openHashedLibrary after the library was hashed, just before the
// loader opens it by name. Only tests set it, to swap the file at its most
// delicate point; null by default.
using BeforeOpenHook = void (*)();
void setBeforeLibraryOpenHook(BeforeOpenHook hook);

}  // namespace vek::native
