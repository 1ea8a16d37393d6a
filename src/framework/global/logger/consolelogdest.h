#pragma once

#include "logdest.h"

namespace ivra::logger {
// Standard output, each line coloured by the message's colour and reset at its end.
class ConsoleLogDest : public LogDest
{
public:
    explicit ConsoleLogDest(const LogLayout& layout);

    std::string name() const override;
    void write(const LogMsg& logMsg) override;
};
}
