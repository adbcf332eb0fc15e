// Native checks of the Eigen library "@NAMESPACE@"; the library path is the only argument.
#include "vek_plugin_api.h"

#include <dlfcn.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Set by main before runChecks starts; call() dereferences it without a test.
const VekApi* api = nullptr;
int failures = 0;

// A failure is counted rather than ending the run, so one run reports every check; main turns the
// count into the exit status.
void check(const char* name, bool passed)
{
    std::printf("%s %s\n", passed ? "PASS" : "FAIL", name);
    if (!passed) ++failures;
}

// The record only points at data, so the array must outlive it. count is derived from the
// dimensions and therefore agrees with them.
VekInput matrix(uint64_t rows, uint64_t cols, const double* data)
{
    return VekInput{sizeof(VekInput), VEK_F64, 2, 0, rows, cols, rows * cols, data};
}

// Type, rank, rows and cols start at zero, so a shape seen after a call was written by the
// library. Null data with capacity 0 makes a shape query.
VekOutput output(double* data, uint64_t capacity)
{
    return VekOutput{sizeof(VekOutput), 0, 0, 0, 0, 0, capacity, data};
}

int32_t call(const char* operation, const VekInput* inputs, uint32_t count, VekOutput* out,
             const VekContext* context = nullptr)
{
    return api->invoke(operation, inputs, count, out, context);
}

bool equal(const double* a, const double* b, int n, double tolerance = 1e-12)
{
    // The comparison is negated so that a NaN difference fails too; testing for greater than the
    // tolerance would let it pass.
    for (int i = 0; i < n; ++i)
        if (!(std::fabs(a[i] - b[i]) <= tolerance)) return false;
    return true;
}

// Calls `name` with the given inputs into `result` (capacity `capacity`) and
// compares the rows x cols result with `expected` within 1e-10.
bool computes(const std::string& name, const VekInput* inputs, uint32_t count, uint64_t rows, uint64_t cols,
              const double* expected, double* result, uint64_t capacity)
{
    VekOutput out = output(result, capacity);
    // The numbers are compared only after the code and the shape match, so stale contents of
    // result cannot count as success.
    return call(name.c_str(), inputs, count, &out) == VEK_OK && out.rows == rows && out.cols == cols &&
           equal(result, expected, int(rows * cols), 1e-10);
}

// For checks that expect a refusal: the 16 scratch elements are more than the 2 x 2 cases need, so
// capacity is not what makes them fail.
int32_t codeOf(const std::string& name, const VekInput* inputs, uint32_t count)
{
    double result[16] = {};
    VekOutput out = output(result, 16);
    return call(name.c_str(), inputs, count, &out);
}

// U (2 x 2), the singular values, then V (3 x 2) rebuild the input and the
// values are sorted and not negative.
bool reconstructs(const double* a, const double* stacked)
{
    // Row-major with two columns: U takes elements 0 to 3, the singular values 4 and 5, and V 6 to
    // 11.
    const double* u = stacked;
    const double* sigma = stacked + 4;
    const double* v = stacked + 6;
    if (!(sigma[0] >= sigma[1] && sigma[1] >= 0.0)) return false;
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 3; ++j) {
            // Singular vectors are unique only up to sign, so the factors are not compared with
            // fixed numbers; their product must give back each input element instead.
            double sum = 0.0;
            for (int t = 0; t < 2; ++t) sum += u[i * 2 + t] * sigma[t] * v[j * 2 + t];
            if (!(std::fabs(sum - a[i * 3 + j]) <= 1e-10)) return false;
        }
    return true;
}

void runEigenChecks(const std::string& ns, const double* a)
{
    // Symmetric and invertible, with determinant 4 * 3 - 1 * 1 = 11, so it serves most of the
    // checks below.
    const double s[4] = {4, 1, 1, 3};
    // The second row is twice the first, so the determinant is 1 * 4 - 2 * 2 = 0.
    const double singular[4] = {1, 2, 2, 4};
    const double upper[4] = {1, 2, 0, 1};
    const double rightSide[2] = {1, 2};
    double result[16] = {};

    const double three = 3;
    const VekInput order = matrix(1, 1, &three);
    const double identity3[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    check("identity", computes(ns + ".identity", &order, 1, 3, 3, identity3, result, 16));

    const VekInput twice[2] = {matrix(2, 2, s), matrix(2, 2, s)};
    const double sum[4] = {8, 2, 2, 6};
    check("add", computes(ns + ".add", twice, 2, 2, 2, sum, result, 16));

    const VekInput square = matrix(2, 2, s);
    const double det = 11;
    check("determinant", computes(ns + ".determinant", &square, 1, 1, 1, &det, result, 16));

    // The 2 x 2 inverse swaps the diagonal, negates the other two elements and divides by the
    // determinant 11.
    const double inverse[4] = {3.0 / 11, -1.0 / 11, -1.0 / 11, 4.0 / 11};
    check("inverse", computes(ns + ".inverse", &square, 1, 2, 2, inverse, result, 16));

    const VekInput system[2] = {matrix(2, 2, s), matrix(2, 1, rightSide)};
    // The inverse applied to {1, 2}: (3 * 1 - 1 * 2) / 11 = 1/11 and (-1 * 1 + 4 * 2) / 11 = 7/11.
    const double solution[2] = {1.0 / 11, 7.0 / 11};
    check("solve", computes(ns + ".solve", system, 2, 2, 1, solution, result, 16));

    // The squares of the elements add up to 16 + 1 + 1 + 9 = 27.
    const double norm = std::sqrt(27.0);
    check("norm", computes(ns + ".norm", &square, 1, 1, 1, &norm, result, 16));

    const VekInput rectangular = matrix(2, 3, a);
    VekOutput stacked = output(result, 16);
    // Six rows are 2 for U, 1 for the singular values and 3 for V; the 12 elements fit the 16
    // available.
    check("rectangular SVD reconstruction", call((ns + ".svd").c_str(), &rectangular, 1, &stacked) == VEK_OK &&
                                                stacked.rows == 6 && stacked.cols == 2 && reconstructs(a, result));

    // Trace 7 and determinant 11 give x * x - 7x + 11 = 0, whose discriminant is 49 - 44 = 5. The
    // smaller root comes first because the library returns increasing values.
    const double eigenvalues[2] = {(7 - std::sqrt(5.0)) / 2, (7 + std::sqrt(5.0)) / 2};
    check("eigenvalues", computes(ns + ".eigenvalues", &square, 1, 2, 1, eigenvalues, result, 16));

    const VekInput singularInput = matrix(2, 2, singular);
    check("singular inverse", codeOf(ns + ".inverse", &singularInput, 1) == VEK_INVALID);
    const VekInput singularSystem[2] = {matrix(2, 2, singular), matrix(2, 1, rightSide)};
    check("singular solve", codeOf(ns + ".solve", singularSystem, 2) == VEK_INVALID);
    const VekInput nonsymmetric = matrix(2, 2, upper);
    check("nonsymmetric eigenvalues", codeOf(ns + ".eigenvalues", &nonsymmetric, 1) == VEK_INVALID);

    // Each value breaks a different rule: not whole, below 1, above 4096, not a number.
    const double badOrders[4] = {2.5, 0, 4097, std::nan("")};
    bool refused = true;
    for (const double& bad : badOrders) {
        const VekInput badOrder = matrix(1, 1, &bad);
        // A shape query is enough, because identity has to read its order to know the shape.
        VekOutput query = output(nullptr, 0);
        refused = refused && call((ns + ".identity").c_str(), &badOrder, 1, &query) == VEK_INVALID;
    }
    check("invalid identity order", refused);
}

// Any nonzero return asks the library to stop.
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
    // With no buffer the call must still report the shape, 3 x 2 for a 2 x 3 input.
    VekOutput query = output(nullptr, 0);
    check("transpose query", call(transpose.c_str(), &in, 1, &query) == VEK_OK && query.rows == 3 && query.cols == 2);

    VekOutput out = output(result, 9);
    const double transposed[6] = {1, 4, 2, 5, 3, 6};
    check("transpose values", call(transpose.c_str(), &in, 1, &out) == VEK_OK && out.rows == 3 && out.cols == 2 &&
                                  equal(result, transposed, 6));

    const VekInput pair[2] = {matrix(2, 3, a), matrix(3, 2, b)};
    // Each call writes into the record, so it is rebuilt to start again from a zero shape.
    out = output(result, 9);
    // The first element is 1 * 7 + 2 * 9 + 3 * 11 = 58.
    const double product[4] = {58, 64, 139, 154};
    check("multiply values", call(multiply.c_str(), pair, 2, &out) == VEK_OK && out.rows == 2 && out.cols == 2 &&
                                 equal(result, product, 4));

    // The transpose needs 6 elements, so a capacity of 3 must be refused even though the array is
    // larger.
    out = output(result, 3);
    check("short output", call(transpose.c_str(), &in, 1, &out) == VEK_CAPACITY);

    const VekInput mismatched[2] = {matrix(2, 3, a), matrix(2, 3, b)};
    out = output(result, 9);
    check("shape mismatch", call(multiply.c_str(), mismatched, 2, &out) == VEK_SHAPE);

    const std::string unknown = ns + ".unknown";
    check("unknown operation", call(unknown.c_str(), &in, 1, &out) == VEK_UNKNOWN);

    const VekContext cancelling{sizeof(VekContext), 0, &alwaysCancel, nullptr};
    // The same call succeeded above without a context, so the code can only come from the
    // cancellation.
    check("cancel", call(transpose.c_str(), &in, 1, &out, &cancelling) == VEK_CANCELLED);

    // Input and output share this array, which has room for the result, so the overlap is the only
    // reason to refuse.
    double shared[9] = {1, 2, 3, 4, 5, 6, 0, 0, 0};
    const VekInput aliased = matrix(2, 3, shared);
    VekOutput into = output(shared, 9);
    check("alias", call(transpose.c_str(), &aliased, 1, &into) == VEK_INVALID);

    // multiply needs two inputs; the library must refuse on the count alone, since there is no
    // second record to read.
    check("invalid count", call(multiply.c_str(), &in, 1, &out) == VEK_INVALID);

    runEigenChecks(ns, a);
}

} // namespace

int main(int argc, char** argv)
{
    // Exit status 2 means that the checks could not run, 1 that at least one failed and 0 that all
    // passed.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <library path>\n", argv[0]);
        return 2;
    }
    // A bare file name would make the loader search its path list.
    std::string path = argv[1];
    if (path.find('/') == std::string::npos) path = "./" + path;
    // RTLD_NOW resolves symbols while loading, so a missing function shows up here and not in the
    // middle of a check. The module is not closed, because api points into it.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    auto getApi = module ? reinterpret_cast<VekGetApi>(dlsym(module, "vek_get_api")) : nullptr;
    if (!getApi) {
        std::printf("FAIL loading plugin\n");
        return 2;
    }
    api = getApi(VEK_ABI_VERSION);
    // The table's size and version are confirmed before anything is called through it.
    if (!api || api->size != sizeof(VekApi) || api->version != VEK_ABI_VERSION || !api->library_id || !api->invoke) {
        std::printf("FAIL malformed table\n");
        return 2;
    }
    runChecks(getApi);
    return failures == 0 ? 0 : 1;
}
