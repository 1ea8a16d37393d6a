#pragma once

// RetVal lives with Ret.
#include "global/types/ret.h"
