#pragma once

#include "engraving/rw/read460/read460.h"

namespace tes::engraving::read410 {
//! The reader of file format versions 4.10 to 4.59: the current-format reader with a context
//! of this format, which switches it to this format's rules. Linked copies are joined by the
//! location of their main copy; the link table goes from the master's read to the reads of
//! part scores through the in/out data.
class Read410 : public read460::Read460
{
public:
    ~Read410() override = default;

protected:
    std::unique_ptr<read460::ReadContext> makeContext(Score* score) const override;
};
}
