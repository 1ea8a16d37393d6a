#pragma once

#include <vector>

#include "project/iprojectconfiguration.h"

namespace tes::project {
// Every migration type that has options of its own, oldest first.
std::vector<MigrationType> allMigrationTypes();
}
