// One faulty entry point or table per build, chosen by a BAD_ABI_* definition.
#include "vek_plugin_api.h"

#if defined(BAD_ABI_NULL_TABLE)
extern "C" VEK_EXPORT const VekApi* VEK_CALL vek_get_api(uint32_t)
{
    return nullptr;
}
#elif defined(BAD_ABI_THROWS)
extern "C" VEK_EXPORT const VekApi* VEK_CALL vek_get_api(uint32_t)
{
    // An int is not a std::exception, so a handler for that type alone would miss it.
    throw 42;
}
#else
namespace {

// The build with a null invoke pointer never refers to this function, hence the attribute.
[[maybe_unused]] int32_t VEK_CALL noInvoke(const char*, const VekInput*, uint32_t, VekOutput*, const VekContext*)
{
    return VEK_INTERNAL;
}

#if defined(BAD_ABI_WRONG_SIZE)
// Only the size is wrong, eight bytes too large, so a rejection can be traced to that field.
const VekApi table = {sizeof(VekApi) + 8, VEK_ABI_VERSION, "test.bad", noInvoke};
#elif defined(BAD_ABI_WRONG_VERSION)
const VekApi table = {sizeof(VekApi), VEK_ABI_VERSION + 1, "test.bad", noInvoke};
#elif defined(BAD_ABI_NULL_INVOKE)
const VekApi table = {sizeof(VekApi), VEK_ABI_VERSION, "test.bad", nullptr};
#elif defined(BAD_ABI_NULL_LIBRARY_ID)
const VekApi table = {sizeof(VekApi), VEK_ABI_VERSION, nullptr, noInvoke};
#endif

}  // namespace

// Ignores the requested version, so the faulty table is handed out whatever the host asks for.
extern "C" VEK_EXPORT const VekApi* VEK_CALL vek_get_api(uint32_t)
{
    return &table;
}
#endif
