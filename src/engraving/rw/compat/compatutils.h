#pragma once

#include <map>
#include <vector>

#include "engraving/types/idsfwd.h"

namespace tes::engraving {
class MasterScore;
class MStyle;
}

namespace tes::engraving::compat {
//! Conversions of values written by older versions of the format.
class CompatUtils
{
public:
    //! Brings a score read from a file of an older version into the current model,
    //! running the whole-score conversions its version calls for. A null score is
    //! left alone; running it twice gives what running it once gives.
    static void doCompatibilityConversions(MasterScore* masterScore);

    //! Alignment settings of older versions mapped to the position settings that
    //! now hold their horizontal part.
    static const std::map<Sid, Sid> ALIGN_VALS_TO_CONVERT;

    //! A move distance of a chord description of version 4.59 or older, as a
    //! fraction of the cap height of the chord-symbol text font.
    static double convertChordExtModUnits(double val);
    //! A frame corner radius of a version older than 4.70, in staff spaces.
    static double convertPre470FrameRadius(double radius);

    //! The position setting that holds the horizontal part of an alignment
    //! setting of older versions; NOSTYLE when the setting has none.
    static Sid positionStyleFromAlign(Sid align);
    //! Copies the horizontal part of every converted alignment setting into its
    //! position setting, except for the settings in excluded.
    static void setPositionStylesFromAlign(MStyle* style, std::vector<Sid> excluded);
    //! Gives each text style a music-symbol size from its font size.
    static void setMusicSymbolSize470(MStyle* style);
};
}
