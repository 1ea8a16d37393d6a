/*
 * Collects the build CPU architecture, the platform and the system version once in init. Each is
 * stored as a Val under a string key, and the getters read them back through value. Architecture
 * and platform are kept as enum codes, the version as text.
 */
#include "systeminfo.h"

#include <QString>
#include <QSysInfo>

using namespace orva;

namespace {
const std::string kCpuArchitectureKey = "cpuArchitecture";
const std::string kProductTypeKey = "productType";
const std::string kProductVersionKey = "productVersion";

ISystemInfo::ProductType buildProductType()
{
#if defined(Q_OS_MACOS)
    // Chosen at compile time from Qt's platform macros, so it names the platform the program was
    // built for.
    return ISystemInfo::ProductType::MacOS;
#elif defined(Q_OS_WIN)
    return ISystemInfo::ProductType::Windows;
#elif defined(Q_OS_LINUX)
    return ISystemInfo::ProductType::Linux;
#else
    return ISystemInfo::ProductType::Unknown;
#endif
}
}

SystemInfo::CpuArchitecture SystemInfo::architectureFromText(const std::string& text)
{
    if (text == "x86_64") {
        return CpuArchitecture::x86_64;
    }
    if (text == "arm") {
        return CpuArchitecture::Arm;
    }
    if (text == "arm64") {
        return CpuArchitecture::Arm64;
    }
    return CpuArchitecture::Unknown;
}

void SystemInfo::init()
{
    // buildCpuArchitecture names the architecture the program was compiled for, so an x86_64 build
    // running under emulation still stores x86_64.
    const CpuArchitecture arch = architectureFromText(QSysInfo::buildCpuArchitecture().toStdString());
    m_values[kCpuArchitectureKey] = Val(static_cast<int>(arch));
    m_values[kProductTypeKey] = Val(static_cast<int>(buildProductType()));

    // The system text goes through Version and back to a string, so productVersion rebuilds it the
    // same way.
    const Version version(String::fromQString(QSysInfo::productVersion()));
    m_values[kProductVersionKey] = Val(version.toStdString());
}

Val SystemInfo::value(const std::string& key) const
{
    const auto it = m_values.find(key);
    // A missing key, as before init, gives an empty Val.
    return it == m_values.end() ? Val() : it->second;
}

SystemInfo::CpuArchitecture SystemInfo::cpuArchitecture() const
{
    return static_cast<CpuArchitecture>(value(kCpuArchitectureKey).toInt());
}

SystemInfo::ProductType SystemInfo::productType() const
{
    return static_cast<ProductType>(value(kProductTypeKey).toInt());
}

Version SystemInfo::productVersion() const
{
    return Version(value(kProductVersionKey).toString());
}
