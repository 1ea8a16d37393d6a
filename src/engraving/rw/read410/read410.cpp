/*
 * Gives the current-format reader a 4.10 context, which switches it to that format's rules.
 */
#include "read410.h"

#include "readcontext.h"

namespace tes::engraving::read410 {
std::unique_ptr<read460::ReadContext> Read410::makeContext(Score* score) const
{
    return std::make_unique<ReadContext>(score);
}
}
