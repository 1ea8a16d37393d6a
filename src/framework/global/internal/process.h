/*
 * Declares the QProcess-based implementation of the process interface.
 */
#pragma once

#include "../iprocess.h"

namespace orva {
class Process : public IProcess
{
public:
    int execute(const std::string& program, const std::vector<std::string>& args) override;
    bool startDetached(const std::string& program, const std::vector<std::string>& args) override;
};
}
