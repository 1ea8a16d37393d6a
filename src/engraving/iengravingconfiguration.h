#pragma once

#include "global/types/color.h"
#include "global/types/string.h"

namespace tes::engraving {
//! The engraving settings that items read: colours and a few switches.
class IEngravingConfiguration
{
public:
    virtual ~IEngravingConfiguration() = default;

    virtual orva::Color defaultColor() const = 0;
    virtual orva::Color scoreInversionColor() const = 0;
    virtual orva::Color invisibleColor() const = 0;
    virtual orva::Color highlightSelectionColor(int voice = 0) const = 0;
    virtual orva::Color selectionColor(int voiceIndex = 0, bool itemVisible = true, bool itemIsUnlinkedFromScore = false) const = 0;
    virtual bool dynamicsApplyToAllVoices() const = 0;
    virtual bool isAccessibleEnabled() const = 0;
    // Whether continuous views measure distances between partial outlines
    virtual bool minDistanceForPartialSkylineCalculated() const { return false; }
    // The font family of the editing icons (sound flags, indicators, palette actions); none by default
    virtual orva::String iconsFontFamily() const { return orva::String(); }
    // Chord symbols and fret diagrams
    //! The colour of items that need the user's attention, such as a misspelled chord symbol.
    virtual orva::Color criticalColor() const { return orva::Color(255, 0, 0); }
    //! The setting "score/fretboardDiagramsAutoUpdate": diagrams follow their chord symbols.
    virtual bool autoUpdateFretboardDiagrams() const { return true; }
    // Item layout: editing icons (layout breaks, indicators) need a UI font
    //! Whether editing icons are laid out at all; false without a user interface.
    virtual bool canLayoutIcons() const { return false; }
};
}
