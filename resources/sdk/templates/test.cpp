// Native checks of the library "@NAMESPACE@"; the library path is the only argument.
#include "vek_plugin_api.h"

#include <dlfcn.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// main fills this in once the table has been verified; the helpers below use it without testing
// for null.
const VekApi* api = nullptr;
int failures = 0;

void check(const char* name, bool passed)
{
    std::printf("%s %s\n", passed ? "PASS" : "FAIL", name);
    // The run goes on after a failure, and the total decides the exit status.
    if (!passed) ++failures;
}

// Builds a well-formed record around an array it does not own; checks that need a bad call vary
// the shapes, the count or the output instead.
VekInput matrix(uint64_t rows, uint64_t cols, const double* data)
{
    return VekInput{sizeof(VekInput), VEK_F64, 2, 0, rows, cols, rows * cols, data};
}

// The shape fields start at zero, so the expected rows and cols can only come from the library.
VekOutput output(double* data, uint64_t capacity)
{
    return VekOutput{sizeof(VekOutput), 0, 0, 0, 0, 0, capacity, data};
}

int32_t call(const char* operation, const VekInput* inputs, uint32_t count, VekOutput* out,
             const VekContext* context = nullptr)
{
    return api->invoke(operation, inputs, count, out, context);
}

// Compares the first n elements with an absolute tolerance; the expected values are small whole
// numbers, so 1e-12 is ample.
bool equal(const double* a, const double* b, int n)
{
    for (int i = 0; i < n; ++i)
        if (std::fabs(a[i] - b[i]) > 1e-12) return false;
    return true;
}

int32_t VEK_CALL alwaysCancel(void*) { return 1; }

void runChecks(VekGetApi getApi)
{
    const std::string ns = "@NAMESPACE@";
    const std::string transpose = ns + ".transpose";
    const std::string multiply = ns + ".multiply";
    const double a[6] = {1, 2, 3, 4, 5, 6};
    const double b[6] = {7, 8, 9, 10, 11, 12};
    double result[9] = {};

    check("ABI mismatch", getApi(999) == nullptr);
    check("library ID", std::strcmp(api->library_id, "@NAMESPACE@") == 0);

    VekInput in = matrix(2, 3, a);
    // No data and no capacity: the library must answer with the shape alone.
    VekOutput query = output(nullptr, 0);
    check("transpose query", call(transpose.c_str(), &in, 1, &query) == VEK_OK && query.rows == 3 && query.cols == 2);

    VekOutput out = output(result, 9);
    const double transposed[6] = {1, 4, 2, 5, 3, 6};
    check("transpose values", call(transpose.c_str(), &in, 1, &out) == VEK_OK && out.rows == 3 && out.cols == 2 &&
                                  equal(result, transposed, 6));

    const VekInput pair[2] = {matrix(2, 3, a), matrix(3, 2, b)};
    // A fresh record, so that the shape left by the transpose cannot be mistaken for that of the
    // product.
    out = output(result, 9);
    // Row by column: 1 * 7 + 2 * 9 + 3 * 11 = 58 and 4 * 8 + 5 * 10 + 6 * 12 = 154.
    const double product[4] = {58, 64, 139, 154};
    check("multiply values", call(multiply.c_str(), pair, 2, &out) == VEK_OK && out.rows == 2 && out.cols == 2 &&
                                 equal(result, product, 4));

    // Three elements are offered where the 3 x 2 result needs six.
    out = output(result, 3);
    check("short output", call(transpose.c_str(), &in, 1, &out) == VEK_CAPACITY);

    // Three columns meet two rows, so the product is undefined although both inputs are valid on
    // their own.
    const VekInput mismatched[2] = {matrix(2, 3, a), matrix(2, 3, b)};
    out = output(result, 9);
    check("shape mismatch", call(multiply.c_str(), mismatched, 2, &out) == VEK_SHAPE);

    const std::string unknown = ns + ".unknown";
    check("unknown operation", call(unknown.c_str(), &in, 1, &out) == VEK_UNKNOWN);

    const VekContext cancelling{sizeof(VekContext), 0, &alwaysCancel, nullptr};
    // Everything else about this call is valid, so only the callback's answer can stop it.
    check("cancel", call(transpose.c_str(), &in, 1, &out, &cancelling) == VEK_CANCELLED);

    double shared[9] = {1, 2, 3, 4, 5, 6, 0, 0, 0};
    const VekInput aliased = matrix(2, 3, shared);
    // The output is the input's own array and is large enough, which leaves the overlap as the one
    // fault.
    VekOutput into = output(shared, 9);
    check("alias", call(transpose.c_str(), &aliased, 1, &into) == VEK_INVALID);

    // One record is passed where two are needed, so the count must be checked before a second one
    // is read.
    check("invalid count", call(multiply.c_str(), &in, 1, &out) == VEK_INVALID);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <library path>\n", argv[0]);
        return 2;
    }
    // A bare file name would make the loader search its path list.
    std::string path = argv[1];
    if (path.find('/') == std::string::npos) path = "./" + path;
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    // A failed load and a missing entry point both end as a null pointer, so one test covers them.
    auto getApi = module ? reinterpret_cast<VekGetApi>(dlsym(module, "vek_get_api")) : nullptr;
    if (!getApi) {
        std::printf("FAIL loading plugin\n");
        return 2;
    }
    api = getApi(VEK_ABI_VERSION);
    // The entry point is found by name only, so the table's fields are checked before its function
    // pointer is used.
    if (!api || api->size != sizeof(VekApi) || api->version != VEK_ABI_VERSION || !api->library_id || !api->invoke) {
        std::printf("FAIL malformed table\n");
        return 2;
    }
    runChecks(getApi);
    // 1 reports failed checks, as distinct from 2 above for a library that could not be used.
    return failures == 0 ? 0 : 1;
}
