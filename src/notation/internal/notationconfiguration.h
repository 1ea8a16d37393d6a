/*
 * Declares NotationConfiguration together with its injected services, one getter per notation
 * setting, setters for many of them, and a change signal for most. A setting's signal is either a
 * payload-free Notification, after which listeners call the getter, or a Channel that carries the
 * new value. Which of the two a setting uses is fixed here, by the type of its accessor. The
 * private part holds those signals and the MIDI written-pitch cache.
 */
#pragma once

#include "global/async/asyncable.h"
#include "global/iglobalconfiguration.h"
#include "global/io/ifilesystem.h"
#include "global/modularity/inject.h"
#include "ui/iuiconfiguration.h"

#include "engraving/iengravingconfiguration.h"

#include "../inotationconfiguration.h"

namespace tes::notation {
//! The notation settings. Nothing is kept here but the channels and the MIDI written-pitch
//! flag: every value lives in the settings service under its key, and init registers the
//! defaults and turns the service's per-key changes into the typed channels below.
//!
//! The user-interface configuration is optional (none exists in the preview): without it
//! the light-theme background is used, the border is black with alpha 102 and width 1,
//! the font family is empty, the font size 0 and both scalings 1.0.
//!
//! The operations are split by concern over three sources: notationconfiguration.cpp
//! (keys, init, input, playback, paths), notationconfiguration_appearance.cpp (canvas
//! colours, wallpapers, inversion) and notationconfiguration_view.cpp (zoom, orientation,
//! grid).
class NotationConfiguration : public INotationConfiguration, public ivra::async::Asyncable
{
    // The global configuration may be absent. It supplies the data and app data paths used for the
    // user styles folder and its built-in styles link.
    ivra::modularity::GlobalInject<orva::IGlobalConfiguration> globalConfiguration;
    // Makes the styles folder and link and scans the user instruments folder. When it is absent,
    // those steps are skipped and the scan yields no files.
    ivra::modularity::GlobalInject<orva::io::IFileSystem> fileSystem;
    // Also the source of the theme-change notification that raises backgroundChanged.
    ivra::modularity::GlobalInject<orva::ui::IUiConfiguration> uiConfiguration;
    // Owns the default and part style file paths and their channels; the matching methods here
    // only forward to it.
    ivra::modularity::GlobalInject<engraving::IEngravingConfiguration> engravingConfiguration;

public:
    // Construction does no work; no default or subscription exists until init runs.
    NotationConfiguration() = default;

    //! Registers every default and subscribes to the changes; once, before any other call.
    void init();

    QColor notationColor() const override;

    QColor backgroundColor() const override;
    void setBackgroundColor(const QColor& color) override;
    orva::io::path_t backgroundWallpaperPath() const override;
    const QPixmap& backgroundWallpaper() const override;
    void setBackgroundWallpaperPath(const orva::io::path_t& path) override;
    bool backgroundUseColor() const override;
    void setBackgroundUseColor(bool value) override;
    void resetBackground() override;
    ivra::async::Notification backgroundChanged() const override;

    QColor foregroundColor() const override;
    void setForegroundColor(const QColor& color) override;
    orva::io::path_t foregroundWallpaperPath() const override;
    const QPixmap& foregroundWallpaper() const override;
    void setForegroundWallpaperPath(const orva::io::path_t& path) override;
    bool foregroundUseColor() const override;
    void setForegroundUseColor(bool value) override;
    void resetForeground() override;
    ivra::async::Notification foregroundChanged() const override;

    orva::io::path_t wallpapersDefaultDirPath() const override;

    bool shouldInvertScore() const override;
    bool scoreInversionEnabled() const override;
    void setScoreInversionEnabled(bool value) override;
    ivra::async::Notification scoreInversionChanged() const override;
    bool isOnlyInvertInDarkTheme() const override;
    void setOnlyInvertInDarkTheme(bool value) override;
    ivra::async::Notification isOnlyInvertInDarkThemeChanged() const override;

    QColor borderColor() const override;
    int borderWidth() const override;

    QColor playbackCursorColor() const override;
    QColor loopMarkerColor() const override;
    int cursorOpacity() const override;
    bool thinNoteInputCursor() const override;

    // Takes a voice index, 0 by default. init reads selectionColor(0) once to seed the default
    // note input preview colour.
    QColor selectionColor(size_t voiceIndex = 0) const override;
    QColor highlightSelectionColor(size_t voice = 0) const override;
    QColor dropRectColor() const override;
    orva::Color noteInputPreviewColor() const override;

    bool useNoteInputCursorInInputByDuration() const override;
    void setUseNoteInputCursorInInputByDuration(bool use) override;
    ivra::async::Notification useNoteInputCursorInInputByDurationChanged() const override;

    // Uses a Channel<int>, so subscribers receive the new proximity; its default is 2.
    int selectionProximity() const override;
    void setSelectionProximity(int proximity) override;
    ivra::async::Channel<int> selectionProximityChanged() const override;

    // The zoom type and zoom percentage share one valueless notification, defaultZoomChanged.
    ZoomType defaultZoomType() const override;
    void setDefaultZoomType(ZoomType zoomType) override;
    int defaultZoom() const override;
    void setDefaultZoom(int zoomPercentage) override;
    ivra::async::Notification defaultZoomChanged() const override;

    QList<int> possibleZoomPercentageList() const override;
    double scalingFromZoomPercentage(int zoomPercentage) const override;
    int zoomPercentageFromScaling(double scaling) const override;

    // Only the mouse precision has an accessor and a change signal. init also registers a keyboard
    // precision key, which has no accessor here.
    int mouseZoomPrecision() const override;
    void setMouseZoomPrecision(int precision) override;
    ivra::async::Notification mouseZoomPrecisionChanged() const override;

    std::string fontFamily() const override;
    int fontSize() const override;

    orva::io::path_t userStylesPath() const override;
    void setUserStylesPath(const orva::io::path_t& path) override;
    ivra::async::Channel<orva::io::path_t> userStylesPathChanged() const override;

    // Forwarded to the engraving configuration. When it is absent, the getter yields an empty path
    // and the setter does nothing.
    orva::io::path_t defaultStyleFilePath() const override;
    void setDefaultStyleFilePath(const orva::io::path_t& path) override;
    ivra::async::Channel<orva::io::path_t> defaultStyleFilePathChanged() const override;

    orva::io::path_t partStyleFilePath() const override;
    void setPartStyleFilePath(const orva::io::path_t& path) override;
    ivra::async::Channel<orva::io::path_t> partStyleFilePathChanged() const override;

    // Stored in the settings as a text taken from the source's table, not as the enum value; an
    // unknown text reads as BY_NOTE_NAME.
    engraving::NoteEntryMethod defaultNoteInputMethod() const override;
    void setDefaultNoteInputMethod(engraving::NoteEntryMethod method) override;
    ivra::async::Notification defaultNoteInputMethodChanged() const override;

    bool addAccidentalDotsArticulationsToNextNoteEntered() const override;
    void setAddAccidentalDotsArticulationsToNextNoteEntered(bool value) override;
    ivra::async::Notification addAccidentalDotsArticulationsToNextNoteEnteredChanged() const override;

    orva::io::path_t userMusicFontsPath() const override;
    void setUserMusicFontsPath(const orva::io::path_t& path) override;
    ivra::async::Channel<orva::io::path_t> userMusicFontsPathChanged() const override;

    bool isMidiInputEnabled() const override;
    void setIsMidiInputEnabled(bool enabled) override;
    ivra::async::Notification isMidiInputEnabledChanged() const override;

    bool startNoteInputAtSelectedNoteRestWhenPressingMidiKey() const override;
    void setStartNoteInputAtSelectedNoteRestWhenPressingMidiKey(bool value) override;
    ivra::async::Notification startNoteInputAtSelectedNoteRestWhenPressingMidiKeyChanged() const override;

    bool isAutomaticallyPanEnabled() const override;
    void setIsAutomaticallyPanEnabled(bool enabled) override;
    ivra::async::Notification isAutomaticallyPanEnabledChanged() const override;

    // The setter raises isPlayRepeatsChanged itself; no settings subscription feeds that signal.
    bool isPlayRepeatsEnabled() const override;
    void setIsPlayRepeatsEnabled(bool enabled) override;
    ivra::async::Notification isPlayRepeatsChanged() const override;

    bool isPlayChordSymbolsEnabled() const override;
    void setIsPlayChordSymbolsEnabled(bool enabled) override;
    ivra::async::Notification isPlayChordSymbolsChanged() const override;

    bool isPlayPreviewNotesInInputByDuration() const override;
    void setIsPlayPreviewNotesInInputByDuration(bool play) override;
    ivra::async::Notification isPlayPreviewNotesInInputByDurationChanged() const override;

    bool playPreviewNotesWithScoreDynamics() const override;
    void setPlayPreviewNotesWithScoreDynamics(bool play) override;
    ivra::async::Notification playPreviewNotesWithScoreDynamicsChanged() const override;

    bool isMetronomeEnabled() const override;
    void setIsMetronomeEnabled(bool enabled) override;
    ivra::async::Notification isMetronomeEnabledChanged() const override;

    // Count-in has no change signal.
    bool isCountInEnabled() const override;
    void setIsCountInEnabled(bool enabled) override;

    double guiScaling() const override;
    double notationScaling() const override;

    // The ValCh's val is also what init sends on m_canvasOrientationChanged after each change of
    // the stored vertical flag.
    orva::ValCh<Orientation> canvasOrientation() const override;
    void setCanvasOrientation(Orientation orientation) override;

    // These two setters also write the static Quenor warning flags before storing the value.
    bool colorNotesOutsideOfUsablePitchRange() const override;
    void setColorNotesOutsideOfUsablePitchRange(bool value) override;
    ivra::async::Channel<bool> colorNotesOutsideOfUsablePitchRangeChanged() const override;

    bool warnGuitarBends() const override;
    void setWarnGuitarBends(bool value) override;
    ivra::async::Channel<bool> warnGuitarBendsChanged() const override;

    int delayBetweenNotesInRealTimeModeMilliseconds() const override;
    void setDelayBetweenNotesInRealTimeModeMilliseconds(int delayMs) override;
    ivra::async::Channel<int> delayBetweenNotesInRealTimeModeMillisecondsChanged() const override;

    bool useMidiVelocityAndDurationDuringNoteInput() const override;
    void setUseMidiVelocityAndDurationDuringNoteInput(bool use) override;
    ivra::async::Channel<bool> useMidiVelocityAndDurationDuringNoteInputChanged() const override;

    int notePlayDurationMilliseconds() const override;
    void setNotePlayDurationMilliseconds(int durationMs) override;
    ivra::async::Channel<int> notePlayDurationMillisecondsChanged() const override;

    // Both only set static Quenor flags and treat an empty optional as false; nothing is stored.
    void setTemplateModeEnabled(std::optional<bool> enabled) override;
    void setTestModeEnabled(std::optional<bool> enabled) override;

    // Fixed Qt resource paths, not settings.
    orva::io::path_t instrumentsXmlPath() const override;
    orva::io::path_t scoreOrdersXmlPath() const override;
    orva::io::path_t userInstrumentsFolder() const override;
    // Lists the top-level XML files in the user instruments folder. The list is empty when no
    // folder is set, no file system exists or the scan fails.
    orva::io::paths_t userInstrumentsAndScoreOrdersPaths() const override;
    void setUserInstrumentsFolder(const orva::io::path_t& path) override;
    ivra::async::Channel<orva::io::path_t> userInstrumentsFolderChanged() const override;

    orva::io::path_t stringTuningsPresetsPath() const override;

    // The grid sizes come from two settings that init registers with a default of 2 and copies
    // into the Quenor raster fields.
    bool isSnappedToGrid(Orientation gridOrientation) const override;
    void setIsSnappedToGrid(Orientation gridOrientation, bool isSnapped) override;
    int gridSizeSpatium(Orientation gridOrientation) const override;
    void setGridSize(Orientation gridOrientation, int sizeSpatium) override;

    // Flags kept per error: each errorKey gets its own settings key that defaults to true, so an
    // error not yet recorded is shown.
    bool needToShowQuenorError(const std::string& errorKey) const override;
    void setNeedToShowQuenorError(const std::string& errorKey, bool show) override;

    // Unlike the other getters, this one is backed by the cached m_midiUseWrittenPitch rather than
    // a fresh read of the settings.
    orva::ValCh<bool> midiUseWrittenPitch() const override;
    void setMidiUseWrittenPitch(bool useWrittenPitch) override;

    // The path is stored as text, so the change channel is typed std::string while the getter and
    // setter use paths.
    orva::io::path_t styleFileImportPath() const override;
    void setStyleFileImportPath(const orva::io::path_t& path) override;
    ivra::async::Channel<std::string> styleFileImportPathChanged() const override;

private:
    // Payload-free signals, after which listeners re-read the value through the matching getter.
    // In the shown code, init's subscriptions raise every one of them except
    // m_isPlayRepeatsChanged.
    ivra::async::Notification m_backgroundChanged;
    // Raised by five keys in init, namely the foreground colour, use-colour and wallpaper keys and
    // both inversion switches.
    ivra::async::Notification m_foregroundChanged;
    ivra::async::Notification m_scoreInversionChanged;
    ivra::async::Notification m_isOnlyInvertInDarkThemeChanged;
    ivra::async::Notification m_defaultNoteInputMethodChanged;
    ivra::async::Notification m_addAccidentalDotsArticulationsToNextNoteEnteredChanged;
    ivra::async::Notification m_useNoteInputCursorInInputByDurationChanged;
    ivra::async::Notification m_isMidiInputEnabledChanged;
    ivra::async::Notification m_startNoteInputAtSelectedNoteRestWhenPressingMidiKeyChanged;
    ivra::async::Notification m_defaultZoomChanged;
    ivra::async::Notification m_mouseZoomPrecisionChanged;
    // Value-carrying channels: each sends the new value converted from the settings Val, so
    // subscribers need not read it again.
    ivra::async::Channel<Orientation> m_canvasOrientationChanged;
    ivra::async::Channel<orva::io::path_t> m_userStylesPathChanged;
    ivra::async::Channel<orva::io::path_t> m_userMusicFontsPathChanged;
    ivra::async::Channel<orva::io::path_t> m_userInstrumentsFolderChanged;
    ivra::async::Channel<int> m_selectionProximityChanged;
    ivra::async::Channel<bool> m_colorNotesOutsideOfUsablePitchRangeChanged;
    ivra::async::Channel<bool> m_warnGuitarBendsChanged;
    ivra::async::Channel<int> m_delayBetweenNotesInRealTimeModeMillisecondsChanged;
    ivra::async::Channel<int> m_notePlayDurationMillisecondsChanged;
    ivra::async::Channel<bool> m_useMidiVelocityAndDurationDuringNoteInputChanged;
    ivra::async::Channel<std::string> m_styleFileImportPathChanged;
    // Raised only by setIsPlayRepeatsEnabled.
    ivra::async::Notification m_isPlayRepeatsChanged;
    ivra::async::Notification m_isPlayChordSymbolsChanged;
    ivra::async::Notification m_isPlayPreviewNotesInInputByDurationChanged;
    ivra::async::Notification m_playPreviewNotesWithScoreDynamicsChanged;
    ivra::async::Notification m_isMetronomeEnabledChanged;
    // The one cached value: seeded in init from the settings and updated on each change of
    // kMidiUseWrittenPitch.
    orva::ValCh<bool> m_midiUseWrittenPitch;
    ivra::async::Notification m_isAutomaticallyPanEnabledChanged;
};
}
