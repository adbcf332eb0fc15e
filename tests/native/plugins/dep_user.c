/* Valid only when its dependency dep_helper can be loaded with it. */
#include "vek_plugin_api.h"

#include <stddef.h>

/* Defined in dep_helper, so this reference is what ties the plug-in to that library. */
int vek_test_dep_helper_id(void);

static int32_t VEK_CALL dep_invoke(const char* operation_id, const VekInput* inputs, uint32_t input_count,
                                   VekOutput* output, const VekContext* context)
{
    (void)operation_id, (void)inputs, (void)input_count, (void)output, (void)context;
    /* Calling the helper proves it was really loaded: the reply is VEK_UNKNOWN when it answers 7
       and VEK_INTERNAL otherwise. */
    return vek_test_dep_helper_id() == 7 ? VEK_UNKNOWN : VEK_INTERNAL;
}

static const VekApi dep_api = {sizeof(VekApi), VEK_ABI_VERSION, "test.dep", dep_invoke};

VEK_EXPORT const VekApi* VEK_CALL vek_get_api(uint32_t version)
{
    return version == VEK_ABI_VERSION ? &dep_api : NULL;
}
