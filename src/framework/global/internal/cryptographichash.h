#pragma once

#include "global/icryptographichash.h"

namespace orva {
class CryptographicHash : public ICryptographicHash
{
public:
    // MD4, the one algorithm there is: 16 bytes, also for empty input.
    ByteArray hash(const ByteArray& data, Algorithm alg) const override;
};
}
