#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <QColor>
#include <QList>
#include <QPixmap>

#include "global/async/channel.h"
#include "global/async/notification.h"
#include "global/io/path.h"
#include "global/modularity/imoduleinterface.h"
#include "global/types/color.h"
#include "global/types/valch.h"

namespace tes::engraving {
enum class NoteEntryMethod : uint8_t;
}

namespace tes::notation {
//! How a view chooses its zoom; stored in the settings as its integer value.
enum class ZoomType : uint8_t {
    Percentage = 0,
    PageWidth = 1,
    WholePage = 2,
    TwoPages = 3,
};

//! The scrolling direction of the score canvas, and the axis of the snapping grid.
//! Other values may reach the operations that take one; each says what it does then.
enum class Orientation : int {
    Horizontal = 1,
    Vertical = 2,
};

//! The settings of the notation layer: canvas appearance, zoom and grid, note and MIDI
//! input, playback switches and resource paths. Every value lives in the settings
//! service; setters notify through the channels only when the stored value changes.
class INotationConfiguration : public ivra::modularity::IModuleGlobalInterface
{
    INTERFACE_ID(INotationConfiguration)

public:
    ~INotationConfiguration() override = default;

    // Canvas appearance
    virtual QColor notationColor() const = 0;

    virtual QColor backgroundColor() const = 0;
    virtual void setBackgroundColor(const QColor& color) = 0;
    virtual orva::io::path_t backgroundWallpaperPath() const = 0;
    //! A null picture when the path is empty or the file cannot be read.
    virtual const QPixmap& backgroundWallpaper() const = 0;
    virtual void setBackgroundWallpaperPath(const orva::io::path_t& path) = 0;
    virtual bool backgroundUseColor() const = 0;
    virtual void setBackgroundUseColor(bool value) = 0;
    virtual void resetBackground() = 0;
    virtual ivra::async::Notification backgroundChanged() const = 0;

    virtual QColor foregroundColor() const = 0;
    virtual void setForegroundColor(const QColor& color) = 0;
    virtual orva::io::path_t foregroundWallpaperPath() const = 0;
    virtual const QPixmap& foregroundWallpaper() const = 0;
    virtual void setForegroundWallpaperPath(const orva::io::path_t& path) = 0;
    virtual bool foregroundUseColor() const = 0;
    virtual void setForegroundUseColor(bool value) = 0;
    virtual void resetForeground() = 0;
    virtual ivra::async::Notification foregroundChanged() const = 0;

    virtual orva::io::path_t wallpapersDefaultDirPath() const = 0;

    virtual bool shouldInvertScore() const = 0;
    virtual bool scoreInversionEnabled() const = 0;
    virtual void setScoreInversionEnabled(bool value) = 0;
    virtual ivra::async::Notification scoreInversionChanged() const = 0;
    virtual bool isOnlyInvertInDarkTheme() const = 0;
    virtual void setOnlyInvertInDarkTheme(bool value) = 0;
    virtual ivra::async::Notification isOnlyInvertInDarkThemeChanged() const = 0;

    virtual QColor borderColor() const = 0;
    virtual int borderWidth() const = 0;

    virtual QColor playbackCursorColor() const = 0;
    virtual QColor loopMarkerColor() const = 0;
    virtual int cursorOpacity() const = 0;
    virtual bool thinNoteInputCursor() const = 0;

    virtual QColor selectionColor(size_t voiceIndex = 0) const = 0;
    virtual QColor highlightSelectionColor(size_t voice = 0) const = 0;
    virtual QColor dropRectColor() const = 0;
    virtual orva::Color noteInputPreviewColor() const = 0;

    virtual bool useNoteInputCursorInInputByDuration() const = 0;
    virtual void setUseNoteInputCursorInInputByDuration(bool use) = 0;
    virtual ivra::async::Notification useNoteInputCursorInInputByDurationChanged() const = 0;

    // Selection, zoom and view
    virtual int selectionProximity() const = 0;
    virtual void setSelectionProximity(int proximity) = 0;
    virtual ivra::async::Channel<int> selectionProximityChanged() const = 0;

    virtual ZoomType defaultZoomType() const = 0;
    virtual void setDefaultZoomType(ZoomType zoomType) = 0;
    virtual int defaultZoom() const = 0;
    virtual void setDefaultZoom(int zoomPercentage) = 0;
    virtual ivra::async::Notification defaultZoomChanged() const = 0;

    virtual QList<int> possibleZoomPercentageList() const = 0;
    virtual double scalingFromZoomPercentage(int zoomPercentage) const = 0;
    //! Rounded to the nearest integer, halves away from zero.
    virtual int zoomPercentageFromScaling(double scaling) const = 0;

    virtual int mouseZoomPrecision() const = 0;
    virtual void setMouseZoomPrecision(int precision) = 0;
    virtual ivra::async::Notification mouseZoomPrecisionChanged() const = 0;

    //! The interface font; empty and 0 without a user interface.
    virtual std::string fontFamily() const = 0;
    virtual int fontSize() const = 0;

    // Style files
    virtual orva::io::path_t userStylesPath() const = 0;
    virtual void setUserStylesPath(const orva::io::path_t& path) = 0;
    virtual ivra::async::Channel<orva::io::path_t> userStylesPathChanged() const = 0;

    virtual orva::io::path_t defaultStyleFilePath() const = 0;
    virtual void setDefaultStyleFilePath(const orva::io::path_t& path) = 0;
    virtual ivra::async::Channel<orva::io::path_t> defaultStyleFilePathChanged() const = 0;

    virtual orva::io::path_t partStyleFilePath() const = 0;
    virtual void setPartStyleFilePath(const orva::io::path_t& path) = 0;
    virtual ivra::async::Channel<orva::io::path_t> partStyleFilePathChanged() const = 0;

    // Note input
    //! Input by note name when the stored text is none of the methods.
    virtual engraving::NoteEntryMethod defaultNoteInputMethod() const = 0;
    virtual void setDefaultNoteInputMethod(engraving::NoteEntryMethod method) = 0;
    virtual ivra::async::Notification defaultNoteInputMethodChanged() const = 0;

    virtual bool addAccidentalDotsArticulationsToNextNoteEntered() const = 0;
    virtual void setAddAccidentalDotsArticulationsToNextNoteEntered(bool value) = 0;
    virtual ivra::async::Notification addAccidentalDotsArticulationsToNextNoteEnteredChanged() const = 0;

    virtual orva::io::path_t userMusicFontsPath() const = 0;
    virtual void setUserMusicFontsPath(const orva::io::path_t& path) = 0;
    virtual ivra::async::Channel<orva::io::path_t> userMusicFontsPathChanged() const = 0;

    // MIDI input
    virtual bool isMidiInputEnabled() const = 0;
    virtual void setIsMidiInputEnabled(bool enabled) = 0;
    virtual ivra::async::Notification isMidiInputEnabledChanged() const = 0;

    virtual bool startNoteInputAtSelectedNoteRestWhenPressingMidiKey() const = 0;
    virtual void setStartNoteInputAtSelectedNoteRestWhenPressingMidiKey(bool value) = 0;
    virtual ivra::async::Notification startNoteInputAtSelectedNoteRestWhenPressingMidiKeyChanged() const = 0;

    // Playback
    virtual bool isAutomaticallyPanEnabled() const = 0;
    virtual void setIsAutomaticallyPanEnabled(bool enabled) = 0;
    virtual ivra::async::Notification isAutomaticallyPanEnabledChanged() const = 0;

    virtual bool isPlayRepeatsEnabled() const = 0;
    //! Always notifies, also when the value stays the same.
    virtual void setIsPlayRepeatsEnabled(bool enabled) = 0;
    virtual ivra::async::Notification isPlayRepeatsChanged() const = 0;

    virtual bool isPlayChordSymbolsEnabled() const = 0;
    virtual void setIsPlayChordSymbolsEnabled(bool enabled) = 0;
    virtual ivra::async::Notification isPlayChordSymbolsChanged() const = 0;

    virtual bool isPlayPreviewNotesInInputByDuration() const = 0;
    virtual void setIsPlayPreviewNotesInInputByDuration(bool play) = 0;
    virtual ivra::async::Notification isPlayPreviewNotesInInputByDurationChanged() const = 0;

    virtual bool playPreviewNotesWithScoreDynamics() const = 0;
    virtual void setPlayPreviewNotesWithScoreDynamics(bool play) = 0;
    virtual ivra::async::Notification playPreviewNotesWithScoreDynamicsChanged() const = 0;

    virtual bool isMetronomeEnabled() const = 0;
    virtual void setIsMetronomeEnabled(bool enabled) = 0;
    virtual ivra::async::Notification isMetronomeEnabledChanged() const = 0;

    virtual bool isCountInEnabled() const = 0;
    virtual void setIsCountInEnabled(bool enabled) = 0;

    //! 1.0 without a user interface.
    virtual double guiScaling() const = 0;
    //! The display resolution over 1200 dots per inch; 1.0 without a user interface.
    virtual double notationScaling() const = 0;

    virtual orva::ValCh<Orientation> canvasOrientation() const = 0;
    virtual void setCanvasOrientation(Orientation orientation) = 0;

    // Warnings
    virtual bool colorNotesOutsideOfUsablePitchRange() const = 0;
    virtual void setColorNotesOutsideOfUsablePitchRange(bool value) = 0;
    virtual ivra::async::Channel<bool> colorNotesOutsideOfUsablePitchRangeChanged() const = 0;

    virtual bool warnGuitarBends() const = 0;
    virtual void setWarnGuitarBends(bool value) = 0;
    virtual ivra::async::Channel<bool> warnGuitarBendsChanged() const = 0;

    // Real-time input and note preview
    virtual int delayBetweenNotesInRealTimeModeMilliseconds() const = 0;
    virtual void setDelayBetweenNotesInRealTimeModeMilliseconds(int delayMs) = 0;
    virtual ivra::async::Channel<int> delayBetweenNotesInRealTimeModeMillisecondsChanged() const = 0;

    virtual bool useMidiVelocityAndDurationDuringNoteInput() const = 0;
    virtual void setUseMidiVelocityAndDurationDuringNoteInput(bool use) = 0;
    virtual ivra::async::Channel<bool> useMidiVelocityAndDurationDuringNoteInputChanged() const = 0;

    virtual int notePlayDurationMilliseconds() const = 0;
    virtual void setNotePlayDurationMilliseconds(int durationMs) = 0;
    virtual ivra::async::Channel<int> notePlayDurationMillisecondsChanged() const = 0;

    // Process-wide modes of the engraving library: on exactly when given true.
    virtual void setTemplateModeEnabled(std::optional<bool> enabled) = 0;
    virtual void setTestModeEnabled(std::optional<bool> enabled) = 0;

    // Instruments
    virtual orva::io::path_t instrumentsXmlPath() const = 0;
    virtual orva::io::path_t scoreOrdersXmlPath() const = 0;
    virtual orva::io::path_t userInstrumentsFolder() const = 0;
    //! The ".xml" files directly in the user instruments folder; empty without one.
    virtual orva::io::paths_t userInstrumentsAndScoreOrdersPaths() const = 0;
    virtual void setUserInstrumentsFolder(const orva::io::path_t& path) = 0;
    virtual ivra::async::Channel<orva::io::path_t> userInstrumentsFolderChanged() const = 0;

    virtual orva::io::path_t stringTuningsPresetsPath() const = 0;

    // Snapping grid: orientations other than horizontal and vertical are not snapped,
    // have 2 steps per space and are ignored by the setters.
    virtual bool isSnappedToGrid(Orientation gridOrientation) const = 0;
    virtual void setIsSnappedToGrid(Orientation gridOrientation, bool isSnapped) = 0;
    virtual int gridSizeSpatium(Orientation gridOrientation) const = 0;
    virtual void setGridSize(Orientation gridOrientation, int sizeSpatium) = 0;

    //! True for an error never answered.
    virtual bool needToShowQuenorError(const std::string& errorKey) const = 0;
    virtual void setNeedToShowQuenorError(const std::string& errorKey, bool show) = 0;

    //! The cached flag, false before init.
    virtual orva::ValCh<bool> midiUseWrittenPitch() const = 0;
    virtual void setMidiUseWrittenPitch(bool useWrittenPitch) = 0;

    virtual orva::io::path_t styleFileImportPath() const = 0;
    virtual void setStyleFileImportPath(const orva::io::path_t& path) = 0;
    virtual ivra::async::Channel<std::string> styleFileImportPathChanged() const = 0;
};

using INotationConfigurationPtr = std::shared_ptr<INotationConfiguration>;
}
