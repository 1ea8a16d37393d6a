#pragma once

#include "file.h"

namespace orva::io {
// A File that writes zero bytes in place of the bytes it is given, so the file gets
// its normal size filled with zeros: a way to try out the handling of damaged files.
class AllZerosFileCorruptor : public File
{
public:
    explicit AllZerosFileCorruptor(const path_t& filePath);

protected:
    size_t writeData(const uint8_t* data, size_t len) override;
};
}
