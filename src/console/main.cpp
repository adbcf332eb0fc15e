/*
 * Hands the process arguments to the entry point and returns its exit code.
 */
#include "console/entry_point.h"

int main(int argc, char** argv)
{
    return vek::runEntryPoint(argc, argv);
}
