#pragma once

#include <string>
#include <vector>

namespace orva::actions {
// The name under which an action is dispatched, such as "file-open".
using ActionCode = std::string;
using ActionCodeList = std::vector<ActionCode>;
}
