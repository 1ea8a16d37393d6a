/*
 * Tests SystemInfo's mapping from CPU architecture text to its enum, and the values init stores,
 * comparing them against QSysInfo directly.
 */
#include <gtest/gtest.h>

#include <QString>
#include <QSysInfo>

#include "global/internal/systeminfo.h"

using namespace orva;

TEST(SysInfoTests, architecture_text_is_matched_exactly)
{
    struct Case {
        const char* text;
        ISystemInfo::CpuArchitecture expected;
    };
    // Matching is exact and case-sensitive: "ARM64" and unlisted names such as "i386" map to
    // Unknown. The "arm" entry must not capture "arm64".
    const Case cases[] = {
        { "x86_64", ISystemInfo::CpuArchitecture::x86_64 },
        { "arm", ISystemInfo::CpuArchitecture::Arm },
        { "arm64", ISystemInfo::CpuArchitecture::Arm64 }, // not a prefix test against "arm"
        { "ARM64", ISystemInfo::CpuArchitecture::Unknown },
        { "i386", ISystemInfo::CpuArchitecture::Unknown },
        { "", ISystemInfo::CpuArchitecture::Unknown },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SystemInfo::architectureFromText(c.text), c.expected);
    }
}

TEST(SysInfoTests, init_fills_every_answer)
{
    SystemInfo info;
    // Before init, a new SystemInfo reports Unknown for architecture and product type and a null
    // version.
    EXPECT_EQ(info.cpuArchitecture(), ISystemInfo::CpuArchitecture::Unknown);
    EXPECT_EQ(info.productType(), ISystemInfo::ProductType::Unknown);
    EXPECT_TRUE(info.productVersion().isNull());

    info.init();
    // The expected architecture runs QSysInfo's build-time CPU architecture through the same text
    // mapping.
    EXPECT_EQ(info.cpuArchitecture(), SystemInfo::architectureFromText(QSysInfo::buildCpuArchitecture().toStdString()));
#if defined(Q_OS_LINUX)
    EXPECT_EQ(info.productType(), ISystemInfo::ProductType::Linux);
#endif
    // Stored in Version's own text form.
    const Version expected(String::fromQString(QSysInfo::productVersion()));
    EXPECT_EQ(info.productVersion(), expected);

    info.init(); // again: same answers
    EXPECT_EQ(info.productVersion(), expected);
}
