/*
 * Overrides only the write step of File, so each write sends the same number of zero bytes down
 * File's normal write path.
 */
#include "allzerosfilecorruptor.h"

#include <vector>

using namespace orva;
using namespace orva::io;

AllZerosFileCorruptor::AllZerosFileCorruptor(const path_t& filePath)
    : File(filePath)
{
}

size_t AllZerosFileCorruptor::writeData(const uint8_t*, size_t len)
{
    std::vector<uint8_t> zeros(len, 0);
    return File::writeData(zeros.data(), len);
}
