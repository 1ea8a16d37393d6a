#pragma once

#include <string>

#include "global/types/string.h"

namespace orva {
// A version major.minor.patch with an optional pre-release suffix and suffix
// number, as in 4.5.0-beta.2. A pre-release sorts before its release; pre-releases
// sort by their stage (dev, alpha, beta, rc) and then by their number.
class Version
{
public:
    Version() = default;
    // Stored as given; the suffix is not split.
    Version(int major, int minor = 0, int patch = 0, const String& suffix = String(), int suffixVersion = 0);
    // Unreadable text gives 0.0.0 without suffix (see isNull).
    explicit Version(const String& versionStr);
    explicit Version(const std::string& versionStr);

    int major() const { return m_major; }
    int minor() const { return m_minor; }
    int patch() const { return m_patch; }
    const String& suffix() const { return m_suffix; }
    int suffixVersion() const { return m_suffixVersion; }

    // "beta.2" sets the suffix "beta" and the number 2; a second piece that is not a
    // number gives 0. An empty text changes nothing.
    void setSuffix(const String& suffix);

    // Major, minor and patch all 0; the suffix is not looked at.
    bool isNull() const;
    bool preRelease() const;

    // "4.5.0", then "-" and the suffix, then "." and the number when it is 1 or more.
    String toString() const;
    std::string toStdString() const;

    bool operator==(const Version& other) const;
    bool operator!=(const Version& other) const { return !operator==(other); }
    // A strict weak ordering. A suffix that names no known stage is logged as an
    // error and sorts after every known stage (before the release), by its text.
    bool operator<(const Version& other) const;
    bool operator<=(const Version& other) const;

private:
    int m_major = 0;
    int m_minor = 0;
    int m_patch = 0;
    String m_suffix;
    int m_suffixVersion = 0;
};
}
