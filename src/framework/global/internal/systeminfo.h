#pragma once

#include <string>
#include <unordered_map>

#include "global/isysteminfo.h"
#include "global/types/val.h"

namespace orva {
// Filled once by init() during the global module's start-up; before that every
// answer is Unknown or 0.0.0.
class SystemInfo : public ISystemInfo
{
public:
    // Reads the toolkit's build and system information; calling it again overwrites
    // the stored values.
    void init();

    CpuArchitecture cpuArchitecture() const override;
    ProductType productType() const override;
    Version productVersion() const override;

    // The code of an architecture text: exact, case-sensitive matches of "x86_64",
    // "arm" and "arm64"; anything else is Unknown.
    static CpuArchitecture architectureFromText(const std::string& text);

private:
    Val value(const std::string& key) const;

    std::unordered_map<std::string, Val> m_values;
};
}
