#pragma once

#include "engraving/types/spatium.h"
#include "engraving/types/types.h"

namespace tes::engraving {
//! The kind of a staff: its group, vertical offset and magnification.
class StaffType
{
public:
    StaffType() = default;
    explicit StaffType(StaffGroup group)
        : m_group(group) {}

    StaffGroup group() const { return m_group; }
    void setGroup(StaffGroup g) { m_group = g; }
    const Spatium& yoffset() const { return m_yoffset; }
    void setYoffset(const Spatium& s) { m_yoffset = s; }
    double userMag() const { return m_userMag; }
    void setUserMag(double m) { m_userMag = m; }

private:
    StaffGroup m_group = StaffGroup::STANDARD;
    Spatium m_yoffset;
    double m_userMag = 1.0;
};
}
