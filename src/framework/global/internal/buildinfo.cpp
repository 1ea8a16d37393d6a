#include "buildinfo.h"

// Stand-ins, replaced at link time by the generated definitions of tes_buildinfo.
__attribute__((weak)) const char* orva::buildinfo::buildNumber()
{
    return "000000000";
}

__attribute__((weak)) const char* orva::buildinfo::revision()
{
    return "0000000";
}

__attribute__((weak)) bool orva::buildinfo::revisionKnown()
{
    return false;
}
