#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <unordered_map>
#include <utility>

#include "global/types/id.h"
#include "global/types/string.h"

#include "engraving/infrastructure/eid.h"
#include "engraving/types/types.h"

namespace tes::engraving {
//! The kind of an automation curve.
enum class AutomationType : uint8_t {
    Undefined = 0,
    Dynamics = 1,
};

//! One point of an automation curve.
struct AutomationPoint {
    //! How the curve runs from this point to the next.
    enum class InterpolationType : uint8_t {
        Linear = 0,
        Exponential = 1,
    };

    double inValue = 0.0;   // value with which the curve arrives at the point
    double outValue = 0.0;  // value with which the curve leaves the point
    InterpolationType interpolation = InterpolationType::Linear;
    std::optional<EID> itemEid; // the item that produced the point; never stored in files
};

//! Which curve: a kind of automation for one staff, or for one voice of it.
struct AutomationCurveKey {
    AutomationType type = AutomationType::Undefined;
    orva::ID staffId;
    std::optional<size_t> voiceId; // absent: all voices of the staff

    //! The staff id is not checked.
    bool isValid() const { return type != AutomationType::Undefined; }

    bool operator==(const AutomationCurveKey& o) const
    {
        return type == o.type && staffId == o.staffId && voiceId == o.voiceId;
    }
    //! By type, staff id, then voice; a key without a voice comes first.
    bool operator<(const AutomationCurveKey& o) const
    {
        if (type != o.type) {
            return type < o.type;
        }
        if (staffId != o.staffId) {
            return staffId < o.staffId;
        }
        return voiceId < o.voiceId;
    }
};

//! The points of one curve by tick, at most one per tick.
using AutomationCurve = std::map<int, AutomationPoint>;

//! Names written to and read from the automation JSON data ("type" and "interpolation").
extern const std::unordered_map<AutomationType, orva::String> AUTOMATION_TYPE_NAMES;
extern const std::unordered_map<AutomationPoint::InterpolationType, orva::String> INTERPOLATION_TYPE_NAMES;

//! Loudness level (0 to 1) of an ordinary dynamic: fourteenths from n to ffffff.
extern const std::unordered_map<DynamicType, double> AUTOMATION_DYNAMIC_LEVELS;
//! Level of an accent dynamic: that of the plain dynamic it stresses.
extern const std::unordered_map<DynamicType, double> AUTOMATION_ACCENT_LEVELS;
//! First and following level of a dynamic that changes at once (fp, pf, sfp, sfpp).
extern const std::unordered_map<DynamicType, std::pair<double, double> > AUTOMATION_TWO_LEVEL_DYNAMICS;
}
