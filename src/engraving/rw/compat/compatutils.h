#pragma once

#include <map>
#include <set>
#include <vector>

#include "global/types/string.h"

#include "engraving/types/idsfwd.h"
#include "engraving/types/symid.h"
#include "engraving/types/types.h"

namespace tes::engraving {
class Dynamic;
class EngravingItem;
class Excerpt;
class Harmony;
class Image;
class MasterScore;
class MStyle;
class NoteLine;
class TextLine;
class TextLineBase;
class HarmonyInfo;
enum class ArticulationAnchor : uint8_t;
}

namespace tes::engraving::compat {
//! Conversions that bring what older versions of the format wrote into the current
//! model: whole-score conversions run by the driver after a score is read, and
//! conversions of single items and values that the readers call while they read.
//! They change the model directly and report nothing.
class CompatUtils
{
public:
    //! Brings a score read from a file of an older version into the current model,
    //! running the whole-score conversions its version calls for. A null score is
    //! left alone; running it twice gives what running it once gives.
    static void doCompatibilityConversions(MasterScore* masterScore);

    //! Articulation symbols of older files that are ornaments now.
    static const std::set<SymId> ORNAMENT_IDS;
    //! Alignment settings of older versions mapped to the position settings that
    //! now hold their horizontal part.
    static const std::map<Sid, Sid> ALIGN_VALS_TO_CONVERT;

    // Texts, dynamics, capos and keys (files up to 4.39)
    static void replaceStaffTextWithPlayTechniqueAnnotation(MasterScore* score);
    static void reconstructTypeOfCustomDynamics(MasterScore* score);
    //! The longest dynamic of the table whose glyphs the dynamic's text holds;
    //! "other-dynamics" when it holds none.
    static DynamicType reconstructDynamicTypeFromString(Dynamic* dynamic);
    static void replaceOldWithNewExpressions(MasterScore* score);
    static void replaceStaffTextWithCapo(MasterScore* score);
    static void addMissingInitKeyForTransposingInstrument(MasterScore* score);
    static void mapHeaderFooterStyles(MasterScore* score);
    static void setHarmonyRootTpcFromFunction(HarmonyInfo* info, const Harmony* harmony, const orva::String& function);
    //! A move distance of a chord description of version 4.59 or older, as a
    //! fraction of the cap height of the chord-symbol text font.
    static double convertChordExtModUnits(double val);

    // Articulations, ornaments and lines (files up to 4.49)
    static void replaceOldWithNewOrnaments(MasterScore* score);
    static void resetRestVerticalOffset(MasterScore* score);
    static void splitArticulations(MasterScore* score);
    static void resetArticulationOffsets(MasterScore* score);
    static void resetStemLengthsForTwoNoteTrems(MasterScore* score);
    static void convertTextLineToNoteAnchoredLine(MasterScore* score);
    //! A note line equal to a text line anchored to notes, not yet in the score.
    static NoteLine* createNoteLineFromTextLine(TextLine* textLine);
    static void convertLaissezVibArticToTie(MasterScore* score);
    static ArticulationAnchor translateToNewArticulationAnchor(int anchor);
    //! Hooks of a line placed below pointed up when their height was positive.
    static void resetHookHeightSign(TextLineBase* line);
    static void setTextLineTextPositionFromAlign(TextLineBase* line);

    // Style, frames, images, parentheses and excerpts
    static void resetFramesExclusionFromParts(MasterScore* score);
    static void assignInitialPartToExcerpts(const std::vector<Excerpt*>& excerpts);
    //! The position setting that holds the horizontal part of an alignment
    //! setting of older versions; NOSTYLE when the setting has none.
    static Sid positionStyleFromAlign(Sid align);
    //! Copies the horizontal part of every converted alignment setting into its
    //! position setting, except for the settings in excluded.
    static void setPositionStylesFromAlign(MStyle* style, std::vector<Sid> excluded);
    //! Gives each text style a music-symbol size from its font size.
    static void setMusicSymbolSize470(MStyle* style);
    //! A frame corner radius of a version older than 4.70, in staff spaces.
    static double convertPre470FrameRadius(double radius);
    //! An image of a file older than 4.70 stored without a size gets its picture's size.
    static void convertPre470ImageSize(Image* image);
    //! A note's own parentheses become a parenthesis group of its chord (and of the
    //! chords linked to it); any other item is left alone.
    static void doMigrateNoteParens(EngravingItem* item);
};
}
