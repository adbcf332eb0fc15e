#pragma once

namespace vek::platform {

// Called by ConfinedFolder::writeFile after the temporary is flushed and
// closed, just before it replaces the target name. Only tests set it, to
// interrupt a write at its most delicate point; null by default.
using ReplaceHook = void (*)();
void setBeforeReplaceHook(ReplaceHook hook);

}  // namespace vek::platform
