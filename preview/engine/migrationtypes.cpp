/*
 * Returns a copy of a list built once: Pre_3_6, then Ver_3_6.
 */
#include "migrationtypes.h"

std::vector<tes::project::MigrationType> tes::project::allMigrationTypes()
{
    static const std::vector<MigrationType> types { MigrationType::Pre_3_6, MigrationType::Ver_3_6 };
    return types;
}
