#include "systeminfo.h"

#include <QString>
#include <QSysInfo>

using namespace orva;

namespace {
const std::string CPU_ARCHITECTURE_KEY = "cpuArchitecture";
const std::string PRODUCT_TYPE_KEY = "productType";
const std::string PRODUCT_VERSION_KEY = "productVersion";

ISystemInfo::ProductType buildProductType()
{
#if defined(Q_OS_MACOS)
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
    const CpuArchitecture arch = architectureFromText(QSysInfo::buildCpuArchitecture().toStdString());
    m_values[CPU_ARCHITECTURE_KEY] = Val(static_cast<int>(arch));
    m_values[PRODUCT_TYPE_KEY] = Val(static_cast<int>(buildProductType()));

    const Version version(String::fromQString(QSysInfo::productVersion()));
    m_values[PRODUCT_VERSION_KEY] = Val(version.toStdString());
}

Val SystemInfo::value(const std::string& key) const
{
    const auto it = m_values.find(key);
    return it == m_values.end() ? Val() : it->second;
}

SystemInfo::CpuArchitecture SystemInfo::cpuArchitecture() const
{
    return static_cast<CpuArchitecture>(value(CPU_ARCHITECTURE_KEY).toInt());
}

SystemInfo::ProductType SystemInfo::productType() const
{
    return static_cast<ProductType>(value(PRODUCT_TYPE_KEY).toInt());
}

Version SystemInfo::productVersion() const
{
    return Version(value(PRODUCT_VERSION_KEY).toString());
}
