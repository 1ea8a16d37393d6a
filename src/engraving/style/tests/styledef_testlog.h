#pragma once

#include "global/tests/log_testsupport.h"

namespace tes::engraving::tests {
// The style tests read recorded lines as "type|message".
class StyleLogRecorder : public ivra::logger::testing::LineRecorder
{
public:
    StyleLogRecorder()
        : LineRecorder("${type}|${message}") {}
};
}
