#pragma once

#include <cstddef>

#include "global/async/channel.h"
#include "global/async/notification.h"
#include "global/io/path.h"
#include "global/modularity/imoduleinterface.h"
#include "global/types/color.h"
#include "global/types/geometry.h"
#include "global/types/string.h"

namespace ivra::modularity {
template<class I>
class GlobalInject;
}

namespace tes::engraving {
//! The engraving settings: style file paths, item colours, editing switches, the default
//! page size and the diagnostic overlays. Score objects reach it through their score.
//!
//! The operations that are not pure answer as a configuration without user settings and
//! without a user interface would, so that a test double need only override what it
//! checks; their change channels never send.
//! Voice indices are 0 to 3 for voices 1 to 4 and 4 for the all-voices colour.
class IEngravingConfiguration : public ivra::modularity::IModuleGlobalInterface
{
    INTERFACE_ID(IEngravingConfiguration)

public:
    virtual ~IEngravingConfiguration() = default;

    //! The application's data folder; empty without a global configuration.
    virtual orva::io::path_t appDataPath() const { return orva::io::path_t(); }

    //! The user's default score style file; empty when none is set.
    virtual orva::io::path_t defaultStyleFilePath() const { return orva::io::path_t(); }
    virtual void setDefaultStyleFilePath(const orva::io::path_t& path) { (void)path; }
    virtual ivra::async::Channel<orva::io::path_t> defaultStyleFilePathChanged() const { return ivra::async::Channel<orva::io::path_t>(); }

    //! The user's default part style file; empty when none is set.
    virtual orva::io::path_t partStyleFilePath() const { return orva::io::path_t(); }
    virtual void setPartStyleFilePath(const orva::io::path_t& path) { (void)path; }
    virtual ivra::async::Channel<orva::io::path_t> partStyleFilePathChanged() const { return ivra::async::Channel<orva::io::path_t>(); }

    //! The default page size in inches: Letter or A4, chosen once per process.
    virtual orva::SizeF defaultPageSize() const { return orva::SizeF(8.27, 11.69); }

    //! Whether editing icons (layout breaks, indicators) are laid out; false without a user interface.
    virtual bool canLayoutIcons() const { return false; }
    //! The font family of the editing icons; empty without a user interface.
    virtual orva::String iconsFontFamily() const { return orva::String(); }

    virtual orva::Color defaultColor() const = 0;
    virtual orva::Color scoreInversionColor() const = 0;
    //! Fully transparent (red 0x32, green 0x32, blue 0): the lasso is drawn by its outline.
    virtual orva::Color lassoColor() const { return orva::Color(0x32, 0x32, 0x00, 0x00); }
    virtual orva::Color warningColor() const { return orva::Color("#808000"); }
    virtual orva::Color warningSelectedColor() const { return orva::Color("#565600"); }
    //! The colour of items that need the user's attention, such as a misspelled chord symbol.
    virtual orva::Color criticalColor() const { return orva::Color::RED; }
    virtual orva::Color criticalBackgroundColor() const { return orva::Color::RED; }
    virtual orva::Color criticalSelectedColor() const { return orva::Color("#8B0000"); }
    virtual orva::Color thumbnailBackgroundColor() const { return orva::Color::WHITE; }
    virtual orva::Color noteBackgroundColor() const { return orva::Color::WHITE; }
    //! The interface theme's primary font colour; black without a user interface.
    virtual orva::Color fontPrimaryColor() const { return orva::Color::BLACK; }

    //! The colour of a voice (0 to 3) or of all voices (4). An index above 4 is a caller's
    //! fault: it is logged and answered with the all-voices colour.
    virtual orva::Color voiceColor(size_t voice) const
    {
        static const char* const colors[] = { "#0065BF", "#007F00", "#C53F00", "#C31989", "#6038FC" };
        return orva::Color(colors[voice < 5 ? voice : 4]);
    }

    //! The interface scaling factor; 1 without a user interface.
    virtual double guiScaling() const { return 1.0; }

    //! The voice's colour, or the unlinked colour for an item unlinked from its score;
    //! tinted towards white for an invisible item.
    virtual orva::Color selectionColor(int voiceIndex = 0, bool itemVisible = true, bool itemIsUnlinkedFromScore = false) const = 0;
    virtual void setSelectionColor(size_t voiceIndex, orva::Color color) { (void)voiceIndex; (void)color; }
    //! (voice index, colour) after a voice colour or the all-voices colour changed.
    virtual ivra::async::Channel<size_t, orva::Color> selectionColorChanged() const { return ivra::async::Channel<size_t, orva::Color>(); }

    virtual bool dynamicsApplyToAllVoices() const = 0;
    virtual void setDynamicsApplyToAllVoices(bool v) { (void)v; }
    virtual ivra::async::Channel<bool> dynamicsApplyToAllVoicesChanged() const { return ivra::async::Channel<bool>(); }

    //! The setting "score/fretboardDiagramsAutoUpdate": diagrams follow their chord symbols.
    virtual bool autoUpdateFretboardDiagrams() const { return true; }
    virtual void setAutoUpdateFretboardDiagrams(bool v) { (void)v; }
    virtual ivra::async::Channel<bool> autoUpdateFretboardDiagramsChanged() const { return ivra::async::Channel<bool>(); }

    virtual orva::Color formattingColor() const { return orva::Color("#C31989"); }
    virtual ivra::async::Channel<orva::Color> formattingColorChanged() const { return ivra::async::Channel<orva::Color>(); }

    virtual orva::Color invisibleColor() const = 0;
    virtual ivra::async::Channel<orva::Color> invisibleColorChanged() const { return ivra::async::Channel<orva::Color>(); }

    //! The colour of items unlinked from the main score.
    virtual orva::Color unlinkedColor() const { return orva::Color("#FF9300"); }
    virtual ivra::async::Channel<orva::Color> unlinkedColorChanged() const { return ivra::async::Channel<orva::Color>(); }

    virtual orva::Color frameColor() const { return orva::Color("#A0A0A4"); }
    virtual ivra::async::Channel<orva::Color> frameColorChanged() const { return ivra::async::Channel<orva::Color>(); }

    virtual orva::Color scoreGreyColor() const { return orva::Color("#A0A0A4"); }

    //! The selection colour of a visible, linked item of the voice, made lighter.
    virtual orva::Color highlightSelectionColor(int voice = 0) const = 0;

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
        bool showHideStaffIfEmpty = false;
        bool markCorruptedMeasures = true;
        bool showGapRests = false;

        bool anyEnabled() const
        {
            return showElementBoundingRects || colorElementShapes || showSegmentShapes || colorSegmentShapes || showSkylines
                   || showSystemBoundingRects || showElementMasks || showLineAttachPoints || showHideStaffIfEmpty
                   || markCorruptedMeasures || showGapRests;
        }
    };

    virtual const DebuggingOptions& debuggingOptions() const { return m_debuggingOptions; }
    //! Stores the options and notifies, also when nothing changed.
    virtual void setDebuggingOptions(const DebuggingOptions& options)
    {
        m_debuggingOptions = options;
        m_debuggingOptionsChanged.notify();
    }
    virtual ivra::async::Notification debuggingOptionsChanged() const { return m_debuggingOptionsChanged; }

    //! Whether items make accessibility objects; false without an accessibility service.
    virtual bool isAccessibleEnabled() const = 0;

    //! Whether the writer leaves element ids out, for older programs.
    virtual bool doNotSaveEIDsForBackCompat() const { return false; }
    virtual void setDoNotSaveEIDsForBackCompat(bool doNotSave) { (void)doNotSave; }

    //! Always false: a score reads images only from inside its container.
    virtual bool allowReadingImagesFromOutsideTvxz() const { return false; }

    //! The guitar-tablature import's experimental switch; false without that service.
    virtual bool guitarProImportExperimental() const { return false; }
    virtual bool negativeFretsAllowed() const { return false; }
    virtual void setGuitarProMultivoiceEnabled(bool multiVoice) { (void)multiVoice; }
    virtual bool guitarProMultivoiceEnabled() const { return false; }
    //! Whether continuous views measure distances between partial outlines.
    virtual bool minDistanceForPartialSkylineCalculated() const { return false; }
    virtual bool specificSlursLayoutWorkaround() const { return false; }

    //! Always false; the setter has no effect.
    virtual bool preferSameStringForTranspose() const { return false; }
    virtual void setPreferSameStringForTranspose(bool v) { (void)v; }

    //! The largest dimension, in pixels, to which an image is scaled before painting.
    virtual int maxScaledImageDim() const { return 4096; }
    virtual void setMaxScaledImageDim(int dim) { (void)dim; }

private:
    DebuggingOptions m_debuggingOptions;
    ivra::async::Notification m_debuggingOptionsChanged;
};

//! The process-wide injector of the engraving configuration, for code that has no score to ask:
//! built on the first call, it resolves the service from the global context on first use.
const ivra::modularity::GlobalInject<IEngravingConfiguration>& engravingConfigurationInject();
}
