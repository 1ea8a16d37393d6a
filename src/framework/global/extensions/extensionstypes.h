#pragma once

#include <string>

#include "global/types/translatablestring.h"

namespace orva::extensions {
// A named point of the application at which extensions can run.
struct ExecPoint {
    std::string name;
    TranslatableString title;
};
}
