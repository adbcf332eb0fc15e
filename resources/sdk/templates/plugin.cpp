// Native operation library "@NAMESPACE@": dense row-major float64 matrices.
#define VEK_PLUGIN_BUILD
#include "vek_plugin_api.h"
@EIGEN_INCLUDE@

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>

namespace {

const char* const kTranspose = "@NAMESPACE@.transpose";
const char* const kMultiply = "@NAMESPACE@.multiply";

// A missing context or callback means that the call cannot be cancelled.
bool isCancelled(const VekContext* context)
{
    return context && context->cancelled && context->cancelled(context->user) != 0;
}

bool validInput(const VekInput& in)
{
    if (in.size != sizeof(VekInput) || in.type != VEK_F64 || in.rank != 2 || in.reserved != 0) return false;
    // Zero dimensions are refused before the division, and the division keeps rows * cols from
    // wrapping in the next line.
    if (in.rows == 0 || in.cols == 0 || in.rows > VEK_MAX_ELEMENTS / in.cols) return false;
    return in.count == in.rows * in.cols && in.data != nullptr;
}

// Half-open byte ranges, so blocks that merely touch do not overlap. The output counts with its
// whole capacity, not only the elements the result fills.
bool overlaps(const VekInput& in, const VekOutput& out)
{
    const auto inBegin = reinterpret_cast<std::uintptr_t>(in.data);
    const auto inEnd = inBegin + in.count * sizeof(double);
    const auto outBegin = reinterpret_cast<std::uintptr_t>(out.data);
    const auto outEnd = outBegin + out.capacity * sizeof(double);
    return inBegin < outEnd && outBegin < inEnd;
}

@IMPLEMENTATION@

int32_t invokeChecked(const char* id, const VekInput* inputs, uint32_t count, VekOutput* out,
                      const VekContext* context)
{
    if (!id || !out || out->size != sizeof(VekOutput) || out->reserved != 0) return VEK_INVALID;
    if (context && (context->size != sizeof(VekContext) || context->reserved != 0)) return VEK_INVALID;
    const bool transpose = std::strcmp(id, kTranspose) == 0;
    const bool multiply = std::strcmp(id, kMultiply) == 0;
    if (!transpose && !multiply) return VEK_UNKNOWN;
    const uint32_t expected = transpose ? 1u : 2u;
    if (count != expected || !inputs) return VEK_INVALID;
    for (uint32_t i = 0; i < count; ++i)
        if (!validInput(inputs[i])) return VEK_INVALID;
    if (multiply && inputs[0].cols != inputs[1].rows) return VEK_SHAPE;
    // A 2 x 3 transpose gives r = 3 and k = 2; 2 x 3 times 3 x 2 gives r = 2 and k = 2.
    const uint64_t r = transpose ? inputs[0].cols : inputs[0].rows;
    const uint64_t k = transpose ? inputs[0].rows : inputs[1].cols;
    if (r > VEK_MAX_ELEMENTS / k) return VEK_CAPACITY;
    // r * k was bounded on the line before, so it cannot wrap here. The test limits the
    // multiply-adds, r * k times the inner dimension, to 1e9.
    if (multiply && inputs[0].cols > UINT64_C(1000000000) / (r * k)) return VEK_CAPACITY;
    if (isCancelled(context)) return VEK_CANCELLED;
    // Stored before the buffer checks, so both a shape query and a too small buffer leave the
    // needed shape in the record.
    out->type = VEK_F64;
    out->rank = 2;
    out->rows = r;
    out->cols = k;
    if (!out->data) return out->capacity == 0 ? VEK_OK : VEK_INVALID;
    if (out->capacity < r * k) return VEK_CAPACITY;
    // Has to come before the computation, which would otherwise overwrite elements it still has to
    // read.
    for (uint32_t i = 0; i < count; ++i)
        if (overlaps(inputs[i], *out)) return VEK_INVALID;
    const int32_t code = transpose ? computeTranspose(inputs[0], *out, context)
                                   : computeMultiply(inputs[0], inputs[1], *out, context);
    if (code != VEK_OK) return code;
    // A cancellation that arrives during the work is still reported, although the result has been
    // computed by then.
    return isCancelled(context) ? VEK_CANCELLED : VEK_OK;
}

int32_t VEK_CALL invoke(const char* id, const VekInput* inputs, uint32_t count, VekOutput* out,
                        const VekContext* context)
{
    // Exceptions must not cross the C interface, so they become VEK_INTERNAL.
    try {
        return invokeChecked(id, inputs, count, out, context);
    } catch (...) {
        return VEK_INTERNAL;
    }
}

const VekApi kApi = {sizeof(VekApi), VEK_ABI_VERSION, "@NAMESPACE@", &invoke};

} // namespace

extern "C" VEK_EXPORT const VekApi* VEK_CALL vek_get_api(uint32_t version)
{
    // Any other version, newer or older, gets a null pointer instead of a table.
    return version == VEK_ABI_VERSION ? &kApi : nullptr;
}
