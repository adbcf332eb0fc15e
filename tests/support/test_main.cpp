/*
 * Installs the library rules before GoogleTest reads its flags and runs the tests.
 */
#include "libraries/library_statements.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    vek::library::installLibraryRules();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
