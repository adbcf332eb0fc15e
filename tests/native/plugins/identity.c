/* Offers one operation, "identity", which copies its single input. */
#include "vek_plugin_api.h"

#include <string.h>

static int32_t VEK_CALL identity_invoke(const char* operation_id, const VekInput* inputs, uint32_t input_count,
                                        VekOutput* output, const VekContext* context)
{
    (void)context;
    if (!operation_id || strcmp(operation_id, "identity") != 0)
        return VEK_UNKNOWN;
    /* The struct sizes are compared before other fields are used, so a caller built with a
       different layout is refused. */
    if (input_count != 1 || !inputs || inputs->size != sizeof(VekInput) || !output
        || output->size != sizeof(VekOutput) || output->reserved != 0)
        return VEK_INVALID;
    /* The shape is filled in before data is looked at, because a call without a buffer is a query
       for the size to allocate. */
    output->type = VEK_F64;
    output->rank = 2;
    output->rows = inputs->rows;
    output->cols = inputs->cols;
    if (!output->data)
        return output->capacity == 0 ? VEK_OK : VEK_INVALID;
    /* Capacity and count are in elements while memcpy takes bytes: 6 doubles need a capacity of 6
       and copy 48 bytes. */
    if (output->capacity < inputs->count)
        return VEK_CAPACITY;
    memcpy(output->data, inputs->data, inputs->count * sizeof(double));
    return VEK_OK;
}

static const VekApi identity_api = {sizeof(VekApi), VEK_ABI_VERSION, "test.identity", identity_invoke};

VEK_EXPORT const VekApi* VEK_CALL vek_get_api(uint32_t version)
{
    return version == VEK_ABI_VERSION ? &identity_api : NULL;
}
