/* Exports an entry point under another name only. */
#include "vek_plugin_api.h"

VEK_EXPORT int VEK_CALL vek_get_api_v2(void)
{
    return 0;
}
