/*
 * Pins how raise ends: an exception thrown by fail passes through unchanged, and when fail returns
 * or is empty, raise throws std::logic_error itself.
 */
#include "libraries/library_callbacks.h"

#include "values/runtime_error.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

TEST(RuntimeCallbacks, RaiseThrowsWhatFailThrows)
{
    vek::library::RuntimeCallbacks callbacks;
    callbacks.fail = [](const std::string& message) { throw vek::RuntimeError("node-1", message); };
    try {
        callbacks.raise("Container limit exceeded");
        // Without this line a raise that returned would pass, since the checks sit in the handler.
        FAIL() << "raise returned";
    } catch (const vek::RuntimeError& error) {
        EXPECT_EQ(error.location, "node-1");
        EXPECT_EQ(std::string(error.what()), "Container limit exceeded");
    }
}

TEST(RuntimeCallbacks, RaiseNeverReturnsEvenWhenFailDoes)
{
    vek::library::RuntimeCallbacks callbacks;
    std::string seen;
    callbacks.fail = [&seen](const std::string& message) { seen = message; };
    EXPECT_THROW(callbacks.raise("Read-only matrix"), std::logic_error);
    EXPECT_EQ(seen, "Read-only matrix");

    // With no function to call, raise must still not return.
    callbacks.fail = nullptr;
    EXPECT_THROW(callbacks.raise("Read-only matrix"), std::logic_error);
}

}  // namespace
