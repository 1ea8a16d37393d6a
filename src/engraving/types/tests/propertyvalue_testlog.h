#pragma once

#include "global/tests/log_testsupport.h"

namespace tes::engraving::testing {
// Recorded lines read "type|tag|message".
using LogRecorder = ivra::logger::testing::LineRecorder;
}
