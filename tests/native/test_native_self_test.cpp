// The Library Manager's self-test calls on the matrix plug-in.
#include "native/library_folders.h"

#include "native/native_self_test.h"

#include <gtest/gtest.h>

namespace vek::native {
namespace {

struct SelfTestCase {
    const char* operation;
    bool multiply;
    bool passes;
};

// Only the product and the transpose give the expected samples; any other
// operation fails by shape, result code or values.
const SelfTestCase kCases[] = {
    {"ext.eigen.multiply", true, true},   {"ext.eigen.transpose", false, true},
    {"ext.eigen.transpose", true, false}, {"ext.eigen.multiply", false, false},
    {"ext.eigen.add", true, false},       {"ext.eigen.inverse", false, false},
    {"ext.eigen.absent", false, false},
};

TEST(NativeSelfTest, PassesOnlyTheProductAndTheTranspose)
{
    Module module;
    ASSERT_EQ(module.open(QStringLiteral(VEK_EIGEN_PLUGIN), "ext.eigen"), QString());
    for (const SelfTestCase& test : kCases) {
        SCOPED_TRACE(test.operation);
        EXPECT_EQ(runNativeSelfTest(module, test.operation, test.multiply), test.passes);
    }
    module.close();
    EXPECT_FALSE(runNativeSelfTest(module, "ext.eigen.multiply", true));
}

// The identity plug-in copies its input: the right values in the wrong shape.
TEST(NativeSelfTest, FailsOnAWrongShape)
{
    Module module;
    ASSERT_EQ(module.open(testing::identityPluginPath(), "test.identity"), QString());
    EXPECT_FALSE(runNativeSelfTest(module, "test.identity.copy", false));
}

}  // namespace
}  // namespace vek::native
