/* Offers operations that misreport their results, for the host's checks:
 * "zero_rows" and "huge" report unusable shapes, "grows" reports another
 * shape in the fill than in the query, "fails" returns VEK_CAPACITY, "first"
 * gives the first element of its input as a 1 x 1 matrix, and "wait" polls
 * the context until it is told to stop. */
#include "vek_plugin_api.h"

#include <string.h>

static int is(const char* operation_id, const char* name)
{
    return operation_id && strcmp(operation_id, name) == 0;
}

static int32_t VEK_CALL faulty_invoke(const char* operation_id, const VekInput* inputs, uint32_t input_count,
                                      VekOutput* output, const VekContext* context)
{
    if (!output || output->size != sizeof(VekOutput))
        return VEK_INVALID;
    output->type = VEK_F64;
    output->rank = 2;
    output->rows = 1;
    output->cols = 1;
    if (is(operation_id, "zero_rows"))
        output->rows = 0;
    else if (is(operation_id, "huge"))
        output->rows = output->cols = UINT64_C(1) << 32; /* the product wraps to 0 */
    else if (is(operation_id, "grows"))
        output->cols = output->data ? 2 : 1;
    else if (is(operation_id, "fails"))
        return VEK_CAPACITY;
    else if (is(operation_id, "wait")) {
        if (!context || !context->cancelled)
            return VEK_INVALID;
        while (!context->cancelled(context->user)) {
        }
        return VEK_CANCELLED;
    } else if (!is(operation_id, "first"))
        return VEK_UNKNOWN;
    if (output->data && input_count > 0 && inputs && inputs->count > 0)
        output->data[0] = inputs->data[0];
    return VEK_OK;
}

static const VekApi faulty_api = {sizeof(VekApi), VEK_ABI_VERSION, "test.faulty", faulty_invoke};

VEK_EXPORT const VekApi* VEK_CALL vek_get_api(uint32_t version)
{
    return version == VEK_ABI_VERSION ? &faulty_api : NULL;
}
