#pragma once

#include <cstdint>
#include <map>

namespace tes::engraving {
class Staff;
}

namespace tes::engraving::rw::compat {
//! How files before 4.60 stored a staff's hiding when empty: one number per staff, which
//! the part reader turns into the part's and the staves' settings once the part is read.
enum class StaffHideMode : uint8_t {
    //! No setting of the staff's own; with the style hiding empty staves the part may hide its
    //! staves one by one.
    AUTO = 0,
    ALWAYS = 1,
    NEVER = 2,
    //! No setting of the staff's own, and the part must not hide its staves one by one.
    INSTRUMENT = 3,
};

//! The hide modes of the staves of one part; a staff not listed counts as AUTO.
using StaffHideModes = std::map<Staff*, StaffHideMode>;
}
