/*
 * Declares a global hashing service that turns a byte array into its digest in one call; MD4 is
 * its only algorithm.
 */
#pragma once

#include "global/modularity/imoduleinterface.h"
#include "global/types/bytearray.h"

namespace orva {
class ICryptographicHash : public ivra::modularity::IModuleGlobalInterface
{
    INTERFACE_ID(ICryptographicHash)

public:
    enum class Algorithm {
        Md4 = 0,
    };

    virtual ~ICryptographicHash() = default;

    // The digest of the bytes, in one step.
    virtual ByteArray hash(const ByteArray& data, Algorithm alg) const = 0;
};
}
