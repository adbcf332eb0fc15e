// The host side of a native call, against the matrix plug-in and a plug-in
// that misreports its results.
#include "native/native_call.h"

#include "platform/library_loader.h"
#include "values/numeric_buffer.h"
#include "values/runtime_limits.h"

#include <gtest/gtest.h>

#include <QString>

#include <atomic>
#include <stdexcept>
#include <string>
#include <vector>

namespace vek::native {
namespace {

using library::NativeMatrix;

// EXPECT is used because gtest's ASSERT macros need a function returning void. A failed open is
// therefore reported, and the module is still returned.
std::shared_ptr<Module> openModule(const QString& path, const std::string& libraryId)
{
    auto module = std::make_shared<Module>();
    const QString message = module->open(path, libraryId);
    EXPECT_TRUE(message.isEmpty()) << message.toStdString();
    return module;
}

// The number beside each module is the argument count the call must match: two for multiply, one
// for the rest. ext.eigen.transpose is left out on purpose, because a test below needs an
// operation that the binding doesn't hold.
Binding eigenAndFaultyBinding()
{
    const auto eigen = openModule(QStringLiteral(VEK_EIGEN_PLUGIN), "ext.eigen");
    const auto faulty =
        openModule(QStringLiteral(VEK_TEST_PLUGINS "/faulty") + QLatin1String(platform::kLibrarySuffix), "test.faulty");
    Binding binding;
    binding.operations["ext.eigen.multiply"] = {eigen, 2};
    binding.operations["ext.eigen.inverse"] = {eigen, 1};
    // All six entries share one module, so the plug-in is opened once for each binding and stays
    // open while any entry holds it.
    for (const char* operation : {"zero_rows", "huge", "grows", "fails", "first", "wait"})
        binding.operations[operation] = {faulty, 1};
    return binding;
}

// The value count isn't checked against rows and columns, which lets tests build malformed
// operands such as 2 x 2 with three values.
NativeMatrix matrix(std::uint64_t rows, std::uint64_t columns, std::vector<double> values)
{
    NativeMatrix m;
    m.rows = rows;
    m.columns = columns;
    m.values = std::move(values);
    return m;
}

// This really allocates the elements: 4096 x 4096 takes 128 MiB. For shapes meant to be refused,
// use matrix() with an empty list instead.
NativeMatrix zeros(std::uint64_t rows, std::uint64_t columns)
{
    return matrix(rows, columns, std::vector<double>(rows * columns, 0.0));
}

// The message a call stops with; empty when it returns.
std::string failureOf(const Binding& binding, const std::string& operation, const std::vector<NativeMatrix>& operands,
                      const library::CancelTest& cancelled = {})
{
    // Only std::runtime_error is turned into text. An exception of another type leaves this
    // function and fails the test.
    try {
        callNativeOperation(binding, operation, operands, cancelled);
        return {};
    } catch (const std::runtime_error& error) {
        return error.what();
    }
}

class NativeCall : public ::testing::Test {
protected:
    // runtimeLimits() hands out shared state by reference, so a limit lowered in one test would
    // otherwise stay in force for the tests after it.
    void TearDown() override { runtimeLimits() = saved_; }

    Binding binding_ = eigenAndFaultyBinding();
    RuntimeLimits saved_ = runtimeLimits();
};

TEST_F(NativeCall, MultipliesRowsAndSharedBuffersInPlace)
{
    // The strides count elements, not bytes: element (r, c) lies at 2r + c, so row 1 starts at
    // index 2 with the 9.
    auto buffer = PayloadPtr<numeric::Buffer>::adopt(new numeric::Buffer());
    buffer->rank = 2;
    buffer->dims = {3, 2, 0, 0};
    buffer->strides = {2, 1, 0, 0};
    buffer->data = {7, 8, 9, 10, 11, 12};
    // The values vector stays empty here, so the elements can come only from the buffer, while the
    // left operand of the same call carries its own values.
    NativeMatrix shared;
    shared.rows = 3;
    shared.columns = 2;
    shared.buffer = std::move(buffer);

    const NativeMatrix product =
        callNativeOperation(binding_, "ext.eigen.multiply", {matrix(2, 3, {1, 2, 3, 4, 5, 6}), shared}, {});
    EXPECT_EQ(product.rows, 2u);
    EXPECT_EQ(product.columns, 2u);
    // Worked by hand: 1*7 + 2*9 + 3*11 = 58 and 1*8 + 2*10 + 3*12 = 64 in the first row, then 139
    // and 154 in the second.
    EXPECT_EQ(product.values, (std::vector<double>{58, 64, 139, 154}));
    EXPECT_FALSE(product.buffer);
}

TEST_F(NativeCall, RefusesOperandsOutsideTheBindingAndTheLimits)
{
    // The buffer is 2 x 1 and the operand claims 1 x 2. Both have two elements, so comparing
    // counts can't tell them apart; the dimensions must be compared.
    auto mismatched = PayloadPtr<numeric::Buffer>::adopt(new numeric::Buffer());
    mismatched->rank = 2;
    mismatched->dims = {2, 1, 0, 0};
    mismatched->data = {1, 2};
    NativeMatrix disagreeing;
    disagreeing.rows = 1;
    disagreeing.columns = 2;
    disagreeing.buffer = std::move(mismatched);

    // The last row guards against overflow: 2^32 times 2^32 wraps to 0 in 64 bits, which equals
    // the size of the empty value list, so a plain product check would let it through. 4097 x 4096
    // is one row more than the shape the next test accepts.
    const struct {
        const char* name;
        std::string operation;
        std::vector<NativeMatrix> operands;
        std::string message;
    } cases[] = {
        {"unbound", "ext.eigen.transpose", {zeros(1, 1)}, "Native operation not authorized: ext.eigen.transpose"},
        {"arity", "ext.eigen.multiply", {zeros(1, 1)}, "Native arity mismatch: ext.eigen.multiply"},
        {"no rows", "first", {matrix(0, 3, {})}, "Invalid ABI input shape"},
        {"no columns", "first", {matrix(3, 0, {})}, "Invalid ABI input shape"},
        {"too few values", "first", {matrix(2, 2, {1, 2, 3})}, "Invalid ABI input shape"},
        {"buffer of another shape", "first", {disagreeing}, "Invalid ABI input shape"},
        {"more than the element budget", "first", {matrix(4097, 4096, {})}, "Invalid ABI input shape"},
        {"rows times columns wraps", "first", {matrix(std::uint64_t(1) << 32, std::uint64_t(1) << 32, {})},
         "Invalid ABI input shape"},
    };
    for (const auto& c : cases) EXPECT_EQ(failureOf(binding_, c.operation, c.operands), c.message) << c.name;
}

TEST_F(NativeCall, ShapeLimitsCountTheMatrixAndItsRowNodes)
{
    EXPECT_EQ(failureOf(binding_, "first", {zeros(4096, 4096)}), "");
    // With a limit of 1,000,000, a 1000 x 1000 matrix needs 1,000,000 elements + 1000 rows + 1
    // matrix = 1,001,001 nodes and is refused. 999 x 1000 needs 999,000 + 999 + 1 = 1,000,000 and
    // just fits.
    runtimeLimits().containerNodes = 1000000;
    EXPECT_EQ(failureOf(binding_, "first", {zeros(1000, 1000)}), "Invalid ABI input shape");
    EXPECT_EQ(failureOf(binding_, "first", {zeros(999, 1000)}), "");
}

TEST_F(NativeCall, NeverTrustsTheLibrarysOutputDescription)
{
    const struct {
        const char* operation;
        std::string message;
    } cases[] = {
        {"zero_rows", "Invalid ABI output shape"},
        {"huge", "Invalid ABI output shape"},
        {"grows", "ABI output metadata changed"},
        {"fails", "fails: ABI error 3"},
    };
    for (const auto& c : cases) EXPECT_EQ(failureOf(binding_, c.operation, {zeros(1, 1)}), c.message) << c.operation;
    // The same module still answers properly after the refused calls, giving a single value from a
    // two-element operand.
    EXPECT_EQ(callNativeOperation(binding_, "first", {matrix(1, 2, {4.5, 1})}, {}).values, std::vector<double>{4.5});
}

TEST_F(NativeCall, ASingularInverseIsTheLibrarysError)
{
    // The determinant is 1*4 - 2*2 = 0, so no inverse exists. The library's result code reaches
    // the caller behind the operation's name.
    EXPECT_EQ(failureOf(binding_, "ext.eigen.inverse", {matrix(2, 2, {1, 2, 2, 4})}), "ext.eigen.inverse: ABI error 1");
}

TEST_F(NativeCall, AModuleWithoutTableFailsAsInvalid)
{
    Binding closed;
    // This module was never opened, so it has no function table. The call must end in the ordinary
    // error form rather than go through a null pointer.
    closed.operations["ext.eigen.inverse"] = {std::make_shared<Module>(), 1};
    EXPECT_EQ(failureOf(closed, "ext.eigen.inverse", {zeros(1, 1)}), "ext.eigen.inverse: ABI error 1");
}

// The host tests before the query, before the fill and after it; a stop at
// any of these discards the call, and a library that notices first says so.
TEST_F(NativeCall, CancellationIsTestedAroundBothPassesAndByTheLibrary)
{
    for (int stopAt = 1; stopAt <= 3; ++stopAt) {
        int tests = 0;
        // The answer is no until test number stopAt. The count checked below shows that the host
        // doesn't ask again once it has heard yes.
        const library::CancelTest cancelled = [&] { return ++tests >= stopAt; };
        EXPECT_EQ(failureOf(binding_, "first", {zeros(1, 1)}, cancelled), "Native call cancelled") << stopAt;
        EXPECT_EQ(tests, stopAt);
    }
    int tests = 0;
    // The first five answers are no. The host itself tests at most three times, so the sixth test
    // comes from inside the library, which then returns its own code. The 5 in the message is that
    // code and is unrelated to this threshold.
    const library::CancelTest stopInLibrary = [&] { return ++tests > 5; };
    EXPECT_EQ(failureOf(binding_, "wait", {zeros(1, 1)}, stopInLibrary), "wait: ABI error 5");
}

TEST(NativeCancelCallback, AnswersForTheCallsTest)
{
    const library::CancelTest none;
    const library::CancelTest stop = [] { return true; };
    const library::CancelTest go = [] { return false; };
    const library::CancelTest broken = []() -> bool { throw std::runtime_error("broken"); };
    // The callback takes a pointer to a non-const test, hence the casts. A missing test means "go
    // on", and one that throws counts as a stop, so the exception doesn't travel into the library
    // that asked.
    EXPECT_EQ(nativeCancelCallback(const_cast<library::CancelTest*>(&none)), 0);
    EXPECT_EQ(nativeCancelCallback(const_cast<library::CancelTest*>(&stop)), 1);
    EXPECT_EQ(nativeCancelCallback(const_cast<library::CancelTest*>(&go)), 0);
    EXPECT_EQ(nativeCancelCallback(const_cast<library::CancelTest*>(&broken)), 1);
}

}  // namespace
}  // namespace vek::native
