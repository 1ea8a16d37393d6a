#pragma once

#include <cstddef>

#include "global/async/notification.h"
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

    // Painting: the colours of marks and aids, interface scaling, image scaling and the
    // diagnostic overlays. The defaults are those of a configuration without user settings.
    virtual orva::Color frameColor() const { return orva::Color("#A0A0A4"); }
    virtual orva::Color scoreGreyColor() const { return orva::Color("#A0A0A4"); }
    virtual orva::Color formattingColor() const { return orva::Color("#C31989"); }
    //! The interface theme's primary font colour; black without an interface.
    virtual orva::Color fontPrimaryColor() const { return orva::Color::BLACK; }
    virtual orva::Color lassoColor() const { return orva::Color::fromString("#00323200"); }
    virtual orva::Color warningColor() const { return orva::Color("#808000"); }
    virtual orva::Color warningSelectedColor() const { return orva::Color("#565600"); }
    virtual orva::Color criticalBackgroundColor() const { return orva::Color::RED; }
    virtual orva::Color criticalSelectedColor() const { return orva::Color("#8B0000"); }
    virtual orva::Color noteBackgroundColor() const { return orva::Color::WHITE; }
    //! Voices 0 to 3, and 4 for all voices.
    virtual orva::Color voiceColor(size_t voice) const
    {
        static const char* const colors[] = { "#0065BF", "#007F00", "#C53F00", "#C31989", "#6038FC" };
        return voice < 5 ? orva::Color(colors[voice]) : orva::Color();
    }
    //! The interface scaling factor; 1 without an interface.
    virtual double guiScaling() const { return 1.0; }
    //! The largest dimension, in pixels, to which an image is scaled before painting.
    virtual int maxScaledImageDim() const { return 4096; }
    virtual bool negativeFretsAllowed() const { return false; }

    //! Switches of the diagnostic overlays, kept in memory only.
    struct DebuggingOptions {
        bool showElementBoundingRects = false;
        bool colorElementShapes = false;
        bool showSegmentShapes = false;
        bool colorSegmentShapes = false;
        bool showSkylines = false;
        bool showSystemBoundingRects = false;
        bool showElementMasks = false;
        bool showLineAttachPoints = false;
        bool markEmptyStaffVisibilityOverrides = false;
        bool markCorruptedMeasures = true;
        bool showGapRests = false;

        bool anyEnabled() const
        {
            return showElementBoundingRects || colorElementShapes || showSegmentShapes || colorSegmentShapes || showSkylines
                   || showSystemBoundingRects || showElementMasks || showLineAttachPoints || markEmptyStaffVisibilityOverrides
                   || markCorruptedMeasures || showGapRests;
        }
    };

    virtual DebuggingOptions debuggingOptions() const { return m_debuggingOptions; }
    //! Stores the options and notifies.
    virtual void setDebuggingOptions(const DebuggingOptions& options)
    {
        m_debuggingOptions = options;
        m_debuggingOptionsChanged.notify();
    }
    virtual ivra::async::Notification debuggingOptionsChanged() const { return m_debuggingOptionsChanged; }

private:
    DebuggingOptions m_debuggingOptions;
    ivra::async::Notification m_debuggingOptionsChanged;
};
}
