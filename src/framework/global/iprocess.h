#pragma once

#include <string>
#include <vector>

#include "modularity/imoduleinterface.h"

namespace orva {
// Runs other programs. Arguments are handed to the program one by one, never
// through a shell, so blanks and shell characters inside them stay literal.
class IProcess : public ivra::modularity::IModuleGlobalInterface
{
    INTERFACE_ID(orva::IProcess)

public:
    virtual ~IProcess() = default;

    // Runs the program to its end and gives its exit code: -2 when it cannot be
    // started, -1 when it crashed.
    virtual int execute(const std::string& program, const std::vector<std::string>& args) = 0;
    // Starts the program in the current folder without waiting; true when it started.
    virtual bool startDetached(const std::string& program, const std::vector<std::string>& args) = 0;
};
}
