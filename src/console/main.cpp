#include "console/entry_point.h"
#include "libraries/library_statements.h"

int main(int argc, char** argv)
{
    vek::library::installLibraryRules();
    return vek::runEntryPoint(argc, argv);
}
