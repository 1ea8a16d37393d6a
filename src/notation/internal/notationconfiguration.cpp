/*
 * Implements the settings-backed part of the notation configuration. init registers a default for
 * each key, subscribes to the settings service's change stream for that key, and forwards each
 * change into the matching notification or typed channel. It also copies a few flags into static
 * Quenor fields that the engraving code reads. Most getters read from the settings service on
 * every call and the setters write through it, so the subscriptions made in init are what turn a
 * write into a signal. init must run first, because the getters fall back on the defaults it
 * registers. The style file paths delegate to the engraving configuration, the MIDI written-pitch
 * flag is cached in a ValCh, and the play-repeats setter raises its own signal.
 */
#include "notationconfiguration.h"

#include <cstring>
#include <utility>

#include "global/log.h"
#include "global/settings.h"
#include "global/translation.h"

#include "engraving/dom/input.h"
#include "engraving/dom/quenor.h"

#include "notationconfiguration_p.h"

using namespace orva;
using namespace tes::notation;
using namespace tes::notation::confkeys;
using tes::engraving::NoteEntryMethod;
using tes::engraving::Quenor;

namespace {
// The stored texts of the note input methods; the texts are what users' settings hold.
const std::pair<NoteEntryMethod, const char*> kNcNoteInputMethods[] = {
    { NoteEntryMethod::BY_NOTE_NAME, "BY_NOTE_NAME" },
    { NoteEntryMethod::BY_DURATION, "BY_DURATION" },
    { NoteEntryMethod::REPITCH, "REPITCH" },
    { NoteEntryMethod::RHYTHM, "RHYTHM" },
    { NoteEntryMethod::REALTIME_AUTO, "REALTIME_AUTO" },
    { NoteEntryMethod::REALTIME_MANUAL, "REALTIME_MANUAL" },
    { NoteEntryMethod::TIMEWISE, "TIMEWISE" },
};

// These are Qt resource paths; the leading colon selects the resource system. The instrument,
// order and tuning getters below return them unchanged and never consult the settings.
const char* kNcInstrumentsXmlPath = ":/engraving/instruments/instruments.xml";
const char* kNcScoreOrdersXmlPath = ":/engraving/instruments/orders.xml";
const char* kNcStringTuningsPresetsPath = ":/engraving/instruments/string_tunings_presets.json";

// Every read and write of a setting in this file goes through this one settings instance; apart
// from m_midiUseWrittenPitch, the class keeps no copy of a value.
Settings* ncSettings()
{
    return Settings::instance();
}
}

void NotationConfiguration::init()
{
    Settings* s = ncSettings();
    // Binds a key to a payload-free notification. Each value change of the key calls notify on the
    // lambda's own copy of n, which is why the inner lambda is mutable. The new value is dropped,
    // so listeners must read it back through the getter.
    auto notifyOn = [this, s](const Settings::Key& key, ivra::async::Notification n) {
        s->valueChanged(key).onReceive(this, [n](const Val&) mutable { n.notify(); });
    };

    // Canvas background: the per-theme colours, the wallpaper and the switch between them
    s->setDefaultValue(kBackgroundUseColor, Val(true));
    notifyOn(kBackgroundUseColor, m_backgroundChanged);

    // The UI configuration may be absent. When it exists, a theme switch also raises
    // backgroundChanged, even though no background key changed, because the per-theme colours
    // registered below can change which background is in use.
    if (uiConfiguration.get()) {
        uiConfiguration.get()->currentThemeChanged().onNotify(this, [this]() {
            m_backgroundChanged.notify();
        });
    }

    // One default colour per theme key. The loop registers each default and hooks all four keys to
    // the same background notification, so a change to any theme's colour notifies listeners even
    // when that theme is not the current one.
    const std::pair<const Settings::Key*, const char*> themeBackgrounds[] = {
        { &kLightScoreBackgroundColor, "#BCC1CC" },
        { &kDarkScoreBackgroundColor, "#27272B" },
        { &kHcBlackScoreBackgroundColor, "#000000" },
        { &kHcWhiteScoreBackgroundColor, "#000000" },
    };
    for (const auto& [key, color] : themeBackgrounds) {
        s->setDefaultValue(*key, Val(QColor::fromString(QString::fromLatin1(color))));
        notifyOn(*key, m_backgroundChanged);
    }

    // The wallpaper path defaults to an empty Val and raises the same background notification as
    // the colours and the use-colour switch.
    s->setDefaultValue(kBackgroundWallpaperPath, Val());
    notifyOn(kBackgroundWallpaperPath, m_backgroundChanged);

    // Canvas foreground and score inversion
    s->setDefaultValue(kForegroundUseColor, Val(true));
    // The foreground keys mirror the background ones but feed m_foregroundChanged, which the two
    // inversion keys below also raise.
    notifyOn(kForegroundUseColor, m_foregroundChanged);
    s->setDefaultValue(kForegroundColor, Val(QColor::fromString(QStringLiteral("#f9f9f9"))));
    notifyOn(kForegroundColor, m_foregroundChanged);

    s->setDefaultValue(kInvertScoreColor, Val(false));
    // Inversion raises two signals, first its own and then foregroundChanged, so listeners that
    // only follow the foreground also hear when inversion flips.
    s->valueChanged(kInvertScoreColor).onReceive(this, [this](const Val&) {
        m_scoreInversionChanged.notify();
        m_foregroundChanged.notify();
    });
    s->setDefaultValue(kOnlyInvertInDarkTheme, Val(false));
    // Raises the same pair of signals as the inversion key, in the same order: its own change
    // first, then the foreground change.
    s->valueChanged(kOnlyInvertInDarkTheme).onReceive(this, [this](const Val&) {
        m_isOnlyInvertInDarkThemeChanged.notify();
        m_foregroundChanged.notify();
    });

    // The preview colour follows voice 1's selection colour as it was at start-up.
    s->setDefaultValue(kNoteInputPreviewColor, Val(selectionColor(0)));
    s->setCanBeManuallyEdited(kNoteInputPreviewColor, true, Val(), Val());
    s->setDescription(kNoteInputPreviewColor, trc("notation", "Note input preview note color"));

    s->setDefaultValue(kUseNoteInputCursorInInputByDuration, Val(false));
    // Of the two cursor keys, only this one gets a notification. kThinNoteInputCursor has a
    // default but no subscription, so nothing is signalled when it changes.
    notifyOn(kUseNoteInputCursorInInputByDuration, m_useNoteInputCursorInInputByDurationChanged);
    s->setDefaultValue(kThinNoteInputCursor, Val(false));
    // The foreground wallpaper path is registered here, apart from the other foreground keys, yet
    // it raises the same foregroundChanged signal.
    s->setDefaultValue(kForegroundWallpaperPath, Val());
    notifyOn(kForegroundWallpaperPath, m_foregroundChanged);

    // Zoom
    s->setDefaultValue(kDefaultZoomType, Val(static_cast<int>(ZoomType::Percentage)));
    notifyOn(kDefaultZoomType, m_defaultZoomChanged);
    s->setDefaultValue(kDefaultZoom, Val(100));
    notifyOn(kDefaultZoom, m_defaultZoomChanged);
    // Keyboard zoom precision gets a default but no change signal. Only the mouse precision and
    // the two default-zoom keys notify.
    s->setDefaultValue(kKeyboardZoomPrecision, Val(2));
    s->setDefaultValue(kMouseZoomPrecision, Val(6));
    notifyOn(kMouseZoomPrecision, m_mouseZoomPrecisionChanged);

    // User styles: the folder and a link to the shipped styles inside it. Both are
    // conveniences: a folder that cannot be made changes nothing else.
    io::path_t userDataPath = globalConfiguration.get() ? globalConfiguration.get()->userDataPath() : io::path_t();
    s->setDefaultValue(kUserStylesPath, Val(io::path_t(userDataPath.toStdString() + "/Styles")));
    // Path and value channels carry the converted new value, unlike the notifications above, so
    // their subscribers need not read the setting again.
    s->valueChanged(kUserStylesPath).onReceive(this, [this](const Val& val) {
        m_userStylesPathChanged.send(val.toPath());
    });
    // The path is read back through the settings, so a path the user stored earlier wins over the
    // default just registered. An empty path or a missing file system skips both steps, and the
    // results of makePath and makeLink are not checked.
    const io::path_t stylesPath = userStylesPath();
    if (!stylesPath.empty() && fileSystem.get()) {
        fileSystem.get()->makePath(stylesPath);
        const io::path_t appDataPath = globalConfiguration.get() ? globalConfiguration.get()->appDataPath() : io::path_t();
        // The shipped styles sit under the app data path. The link exposes them as "Built-in
        // styles" inside the user folder; with the default folder on data path D, that entry is
        // "D/Styles/Built-in styles".
        fileSystem.get()->makeLink(io::path_t(appDataPath.toStdString() + "/styles"),
                                   io::path_t(stylesPath.toStdString() + "/Built-in styles"));
    }

    // Fonts, note input and MIDI input
    s->setDefaultValue(kUserMusicFontsPath, Val(io::path_t()));
    s->valueChanged(kUserMusicFontsPath).onReceive(this, [this](const Val& val) {
        // This channel converts the new value through toString and then builds a path, while the
        // getter uses toPath. Either way, subscribers and callers receive an io::path_t.
        m_userMusicFontsPathChanged.send(io::path_t(val.toString()));
    });
    // The default is stored as the text form from kNcNoteInputMethods, not as the enum, so
    // defaultNoteInputMethod can map it back.
    s->setDefaultValue(kDefaultNoteInputMethod, Val("BY_NOTE_NAME"));
    notifyOn(kDefaultNoteInputMethod, m_defaultNoteInputMethodChanged);
    s->setDefaultValue(kAddAccidentalDotsArticulationsToNextNoteEntered, Val(true));
    notifyOn(kAddAccidentalDotsArticulationsToNextNoteEntered, m_addAccidentalDotsArticulationsToNextNoteEnteredChanged);
    s->setDefaultValue(kSelectionProximity, Val(2));
    // Selection proximity defaults to 2, and its channel sends the new integer as it is; no range
    // check happens here.
    s->valueChanged(kSelectionProximity).onReceive(this, [this](const Val& val) {
        m_selectionProximityChanged.send(val.toInt());
    });
    s->setDefaultValue(kIsMidiInputEnabled, Val(true));
    notifyOn(kIsMidiInputEnabled, m_isMidiInputEnabledChanged);
    s->setDefaultValue(kStartNoteInputAtSelectionWhenPressingMidiKey, Val(true));
    notifyOn(kStartNoteInputAtSelectionWhenPressingMidiKey, m_startNoteInputAtSelectedNoteRestWhenPressingMidiKeyChanged);

    // Playback
    s->setDefaultValue(kIsAutomaticallyPanEnabled, Val(true));
    notifyOn(kIsAutomaticallyPanEnabled, m_isAutomaticallyPanEnabledChanged);
    // The setter of play repeats notifies by itself, also without a change.
    s->setDefaultValue(kIsPlayRepeatsEnabled, Val(true));
    s->setDefaultValue(kIsMetronomeEnabled, Val(false));
    notifyOn(kIsMetronomeEnabled, m_isMetronomeEnabledChanged);
    // Count-in has a default but neither a subscription nor a channel, so no listener hears when
    // it changes.
    s->setDefaultValue(kIsCountInEnabled, Val(false));
    s->setDefaultValue(kIsPlayChordSymbolsEnabled, Val(true));
    notifyOn(kIsPlayChordSymbolsEnabled, m_isPlayChordSymbolsChanged);
    s->setDefaultValue(kPlayPreviewNotesInInputByDuration, Val(true));
    notifyOn(kPlayPreviewNotesInInputByDuration, m_isPlayPreviewNotesInInputByDurationChanged);
    s->setDefaultValue(kPlayPreviewNotesWithScoreDynamics, Val(true));
    notifyOn(kPlayPreviewNotesWithScoreDynamics, m_playPreviewNotesWithScoreDynamicsChanged);

    // Canvas orientation, warnings, real-time input
    s->setDefaultValue(kIsCanvasOrientationVertical, Val(false));
    // The orientation is recomputed through canvasOrientation() rather than taken from the new
    // Val, so the channel sends an Orientation rather than the stored bool.
    s->valueChanged(kIsCanvasOrientationVertical).onReceive(this, [this](const Val&) {
        m_canvasOrientationChanged.send(canvasOrientation().val);
    });
    s->setDefaultValue(kColorNotesOutsideOfUsablePitchRange, Val(true));
    s->valueChanged(kColorNotesOutsideOfUsablePitchRange).onReceive(this, [this](const Val& val) {
        m_colorNotesOutsideOfUsablePitchRangeChanged.send(val.toBool());
    });
    s->setDefaultValue(kWarnGuitarBends, Val(true));
    s->valueChanged(kWarnGuitarBends).onReceive(this, [this](const Val& val) {
        m_warnGuitarBendsChanged.send(val.toBool());
    });
    // Both delays are in milliseconds: 750 between notes in real-time mode, and, further below,
    // 500 for the default note play duration.
    s->setDefaultValue(kRealtimeDelay, Val(750));
    s->valueChanged(kRealtimeDelay).onReceive(this, [this](const Val& val) {
        m_delayBetweenNotesInRealTimeModeMillisecondsChanged.send(val.toInt());
    });
    s->setDefaultValue(kUseMidiVelocityAndDurationDuringNoteInput, Val(true));
    s->valueChanged(kUseMidiVelocityAndDurationDuringNoteInput).onReceive(this, [this](const Val& val) {
        m_useMidiVelocityAndDurationDuringNoteInputChanged.send(val.toBool());
    });
    s->setDefaultValue(kNoteDefaultPlayDuration, Val(500));
    s->valueChanged(kNoteDefaultPlayDuration).onReceive(this, [this](const Val& val) {
        m_notePlayDurationMillisecondsChanged.send(val.toInt());
    });
    // The import path is kept as plain text, with a std::string default, and its channel sends
    // that text rather than a path.
    s->setDefaultValue(kStyleFileImportPath, Val(std::string()));
    s->valueChanged(kStyleFileImportPath).onReceive(this, [this](const Val& val) {
        m_styleFileImportPathChanged.send(val.toString());
    });
    // The instruments folder also defaults to an empty string but is read and sent as a path. An
    // empty folder makes userInstrumentsAndScoreOrdersPaths return no files.
    s->setDefaultValue(kUserInstrumentsFolder, Val(std::string()));
    s->valueChanged(kUserInstrumentsFolder).onReceive(this, [this](const Val& val) {
        m_userInstrumentsFolderChanged.send(val.toPath());
    });

    // Grid and MIDI pitch
    s->setDefaultValue(kHorizontalGridSize, Val(2));
    s->setDefaultValue(kVerticalGridSize, Val(2));
    s->setDefaultValue(kMidiUseWrittenPitch, Val(true));
    // The cache is filled before the subscription is made, so the ValCh starts with the stored or
    // default value; each later change of the key reaches it through set.
    m_midiUseWrittenPitch.val = s->value(kMidiUseWrittenPitch).toBool();
    s->valueChanged(kMidiUseWrittenPitch).onReceive(this, [this](const Val& val) {
        m_midiUseWrittenPitch.set(val.toBool());
    });

    // The engraving library reads these flags directly.
    Quenor::warnPitchRange = colorNotesOutsideOfUsablePitchRange();
    Quenor::warnGuitarBends = warnGuitarBends();
    // The grid sizes go in exactly as stored, 2 by default, with no range check.
    Quenor::_hRaster = s->value(kHorizontalGridSize).toInt();
    Quenor::_vRaster = s->value(kVerticalGridSize).toInt();
}

// --- style files

io::path_t NotationConfiguration::userStylesPath() const
{
    // Returns whatever path is stored, or the "<data path>/Styles" default registered in init.
    return ncSettings()->value(kUserStylesPath).toPath();
}

void NotationConfiguration::setUserStylesPath(const io::path_t& path)
{
    // The change comes back through init's subscription, which sends the new path on
    // m_userStylesPathChanged.
    ncSettings()->setSharedValue(kUserStylesPath, Val(path));
}

ivra::async::Channel<io::path_t> NotationConfiguration::userStylesPathChanged() const
{
    return m_userStylesPathChanged;
}

io::path_t NotationConfiguration::defaultStyleFilePath() const
{
    // The style file paths are not stored here but delegated to the engraving configuration.
    // Without it, the getters return an empty path, the setters do nothing, and the channel
    // getters hand back a default-constructed channel.
    return engravingConfiguration.get() ? engravingConfiguration.get()->defaultStyleFilePath() : io::path_t();
}

void NotationConfiguration::setDefaultStyleFilePath(const io::path_t& path)
{
    if (engravingConfiguration.get()) {
        engravingConfiguration.get()->setDefaultStyleFilePath(io::path_t(path.toStdString()));
    }
}

ivra::async::Channel<io::path_t> NotationConfiguration::defaultStyleFilePathChanged() const
{
    return engravingConfiguration.get() ? engravingConfiguration.get()->defaultStyleFilePathChanged()
           : ivra::async::Channel<io::path_t>();
}

io::path_t NotationConfiguration::partStyleFilePath() const
{
    return engravingConfiguration.get() ? engravingConfiguration.get()->partStyleFilePath() : io::path_t();
}

void NotationConfiguration::setPartStyleFilePath(const io::path_t& path)
{
    if (engravingConfiguration.get()) {
        engravingConfiguration.get()->setPartStyleFilePath(io::path_t(path.toStdString()));
    }
}

ivra::async::Channel<io::path_t> NotationConfiguration::partStyleFilePathChanged() const
{
    return engravingConfiguration.get() ? engravingConfiguration.get()->partStyleFilePathChanged()
           : ivra::async::Channel<io::path_t>();
}

// --- note input

NoteEntryMethod NotationConfiguration::defaultNoteInputMethod() const
{
    // Maps the stored text back through the table by exact, case-sensitive comparison. Text that
    // matches no entry, such as a value edited by hand, falls back to BY_NOTE_NAME.
    const std::string stored = ncSettings()->value(kDefaultNoteInputMethod).toString();
    for (const auto& [method, text] : kNcNoteInputMethods) {
        if (stored == text) {
            return method;
        }
    }
    return NoteEntryMethod::BY_NOTE_NAME;
}

void NotationConfiguration::setDefaultNoteInputMethod(NoteEntryMethod method)
{
    std::string text;
    // Linear search for the method's text. A method absent from the table leaves text empty, and
    // an empty text matches no entry, so it reads back as BY_NOTE_NAME.
    for (const auto& [m, t] : kNcNoteInputMethods) {
        if (m == method) {
            text = t;
            break;
        }
    }
    // init's subscription turns this write into defaultNoteInputMethodChanged.
    ncSettings()->setSharedValue(kDefaultNoteInputMethod, Val(text));
}

ivra::async::Notification NotationConfiguration::defaultNoteInputMethodChanged() const
{
    return m_defaultNoteInputMethodChanged;
}

bool NotationConfiguration::addAccidentalDotsArticulationsToNextNoteEntered() const
{
    return ncSettings()->value(kAddAccidentalDotsArticulationsToNextNoteEntered).toBool();
}

void NotationConfiguration::setAddAccidentalDotsArticulationsToNextNoteEntered(bool value)
{
    ncSettings()->setSharedValue(kAddAccidentalDotsArticulationsToNextNoteEntered, Val(value));
}

ivra::async::Notification NotationConfiguration::addAccidentalDotsArticulationsToNextNoteEnteredChanged() const
{
    return m_addAccidentalDotsArticulationsToNextNoteEnteredChanged;
}

io::path_t NotationConfiguration::userMusicFontsPath() const
{
    return ncSettings()->value(kUserMusicFontsPath).toPath();
}

void NotationConfiguration::setUserMusicFontsPath(const io::path_t& path)
{
    ncSettings()->setSharedValue(kUserMusicFontsPath, Val(path));
}

ivra::async::Channel<io::path_t> NotationConfiguration::userMusicFontsPathChanged() const
{
    return m_userMusicFontsPathChanged;
}

// --- MIDI input

bool NotationConfiguration::isMidiInputEnabled() const
{
    return ncSettings()->value(kIsMidiInputEnabled).toBool();
}

void NotationConfiguration::setIsMidiInputEnabled(bool enabled)
{
    ncSettings()->setSharedValue(kIsMidiInputEnabled, Val(enabled));
}

ivra::async::Notification NotationConfiguration::isMidiInputEnabledChanged() const
{
    return m_isMidiInputEnabledChanged;
}

bool NotationConfiguration::startNoteInputAtSelectedNoteRestWhenPressingMidiKey() const
{
    return ncSettings()->value(kStartNoteInputAtSelectionWhenPressingMidiKey).toBool();
}

void NotationConfiguration::setStartNoteInputAtSelectedNoteRestWhenPressingMidiKey(bool value)
{
    ncSettings()->setSharedValue(kStartNoteInputAtSelectionWhenPressingMidiKey, Val(value));
}

ivra::async::Notification NotationConfiguration::startNoteInputAtSelectedNoteRestWhenPressingMidiKeyChanged() const
{
    return m_startNoteInputAtSelectedNoteRestWhenPressingMidiKeyChanged;
}

// --- playback

bool NotationConfiguration::isAutomaticallyPanEnabled() const
{
    return ncSettings()->value(kIsAutomaticallyPanEnabled).toBool();
}

void NotationConfiguration::setIsAutomaticallyPanEnabled(bool enabled)
{
    ncSettings()->setSharedValue(kIsAutomaticallyPanEnabled, Val(enabled));
}

ivra::async::Notification NotationConfiguration::isAutomaticallyPanEnabledChanged() const
{
    return m_isAutomaticallyPanEnabledChanged;
}

bool NotationConfiguration::isPlayRepeatsEnabled() const
{
    return ncSettings()->value(kIsPlayRepeatsEnabled).toBool();
}

void NotationConfiguration::setIsPlayRepeatsEnabled(bool enabled)
{
    ncSettings()->setSharedValue(kIsPlayRepeatsEnabled, Val(enabled));
    // Since init does not subscribe to this key, writing it by any other path raises nothing.
    m_isPlayRepeatsChanged.notify();
}

ivra::async::Notification NotationConfiguration::isPlayRepeatsChanged() const
{
    return m_isPlayRepeatsChanged;
}

bool NotationConfiguration::isPlayChordSymbolsEnabled() const
{
    return ncSettings()->value(kIsPlayChordSymbolsEnabled).toBool();
}

void NotationConfiguration::setIsPlayChordSymbolsEnabled(bool enabled)
{
    ncSettings()->setSharedValue(kIsPlayChordSymbolsEnabled, Val(enabled));
}

ivra::async::Notification NotationConfiguration::isPlayChordSymbolsChanged() const
{
    return m_isPlayChordSymbolsChanged;
}

bool NotationConfiguration::isPlayPreviewNotesInInputByDuration() const
{
    return ncSettings()->value(kPlayPreviewNotesInInputByDuration).toBool();
}

void NotationConfiguration::setIsPlayPreviewNotesInInputByDuration(bool play)
{
    ncSettings()->setSharedValue(kPlayPreviewNotesInInputByDuration, Val(play));
}

ivra::async::Notification NotationConfiguration::isPlayPreviewNotesInInputByDurationChanged() const
{
    return m_isPlayPreviewNotesInInputByDurationChanged;
}

bool NotationConfiguration::playPreviewNotesWithScoreDynamics() const
{
    return ncSettings()->value(kPlayPreviewNotesWithScoreDynamics).toBool();
}

void NotationConfiguration::setPlayPreviewNotesWithScoreDynamics(bool play)
{
    ncSettings()->setSharedValue(kPlayPreviewNotesWithScoreDynamics, Val(play));
}

ivra::async::Notification NotationConfiguration::playPreviewNotesWithScoreDynamicsChanged() const
{
    return m_playPreviewNotesWithScoreDynamicsChanged;
}

bool NotationConfiguration::isMetronomeEnabled() const
{
    return ncSettings()->value(kIsMetronomeEnabled).toBool();
}

void NotationConfiguration::setIsMetronomeEnabled(bool enabled)
{
    ncSettings()->setSharedValue(kIsMetronomeEnabled, Val(enabled));
}

ivra::async::Notification NotationConfiguration::isMetronomeEnabledChanged() const
{
    return m_isMetronomeEnabledChanged;
}

bool NotationConfiguration::isCountInEnabled() const
{
    return ncSettings()->value(kIsCountInEnabled).toBool();
}

void NotationConfiguration::setIsCountInEnabled(bool enabled)
{
    ncSettings()->setSharedValue(kIsCountInEnabled, Val(enabled));
}

// --- warnings

bool NotationConfiguration::colorNotesOutsideOfUsablePitchRange() const
{
    return ncSettings()->value(kColorNotesOutsideOfUsablePitchRange).toBool();
}

void NotationConfiguration::setColorNotesOutsideOfUsablePitchRange(bool value)
{
    // Quenor is set before the settings write, so the flag already holds the new value when the
    // write triggers init's subscription and the channel sends.
    Quenor::warnPitchRange = value;
    ncSettings()->setSharedValue(kColorNotesOutsideOfUsablePitchRange, Val(value));
}

ivra::async::Channel<bool> NotationConfiguration::colorNotesOutsideOfUsablePitchRangeChanged() const
{
    return m_colorNotesOutsideOfUsablePitchRangeChanged;
}

bool NotationConfiguration::warnGuitarBends() const
{
    return ncSettings()->value(kWarnGuitarBends).toBool();
}

void NotationConfiguration::setWarnGuitarBends(bool value)
{
    // Same order as for the pitch-range flag: first the static Quenor field, then the stored
    // setting.
    Quenor::warnGuitarBends = value;
    ncSettings()->setSharedValue(kWarnGuitarBends, Val(value));
}

ivra::async::Channel<bool> NotationConfiguration::warnGuitarBendsChanged() const
{
    return m_warnGuitarBendsChanged;
}

// --- real-time input and note preview

int NotationConfiguration::delayBetweenNotesInRealTimeModeMilliseconds() const
{
    return ncSettings()->value(kRealtimeDelay).toInt();
}

void NotationConfiguration::setDelayBetweenNotesInRealTimeModeMilliseconds(int delayMs)
{
    ncSettings()->setSharedValue(kRealtimeDelay, Val(delayMs));
}

ivra::async::Channel<int> NotationConfiguration::delayBetweenNotesInRealTimeModeMillisecondsChanged() const
{
    return m_delayBetweenNotesInRealTimeModeMillisecondsChanged;
}

bool NotationConfiguration::useMidiVelocityAndDurationDuringNoteInput() const
{
    return ncSettings()->value(kUseMidiVelocityAndDurationDuringNoteInput).toBool();
}

void NotationConfiguration::setUseMidiVelocityAndDurationDuringNoteInput(bool use)
{
    ncSettings()->setSharedValue(kUseMidiVelocityAndDurationDuringNoteInput, Val(use));
}

ivra::async::Channel<bool> NotationConfiguration::useMidiVelocityAndDurationDuringNoteInputChanged() const
{
    return m_useMidiVelocityAndDurationDuringNoteInputChanged;
}

int NotationConfiguration::notePlayDurationMilliseconds() const
{
    return ncSettings()->value(kNoteDefaultPlayDuration).toInt();
}

void NotationConfiguration::setNotePlayDurationMilliseconds(int durationMs)
{
    ncSettings()->setSharedValue(kNoteDefaultPlayDuration, Val(durationMs));
}

ivra::async::Channel<int> NotationConfiguration::notePlayDurationMillisecondsChanged() const
{
    return m_notePlayDurationMillisecondsChanged;
}

// --- process-wide modes

void NotationConfiguration::setTemplateModeEnabled(std::optional<bool> enabled)
{
    // An empty optional disables the mode, so nullopt and false behave alike. Nothing is stored in
    // the settings; only the static Quenor flag changes.
    Quenor::saveTemplateMode = enabled.value_or(false);
}

void NotationConfiguration::setTestModeEnabled(std::optional<bool> enabled)
{
    // Same rule as template mode: nullopt clears Quenor::testMode.
    Quenor::testMode = enabled.value_or(false);
}

// --- instruments

io::path_t NotationConfiguration::instrumentsXmlPath() const
{
    return io::path_t(kNcInstrumentsXmlPath);
}

io::path_t NotationConfiguration::scoreOrdersXmlPath() const
{
    return io::path_t(kNcScoreOrdersXmlPath);
}

io::path_t NotationConfiguration::userInstrumentsFolder() const
{
    return ncSettings()->value(kUserInstrumentsFolder).toPath();
}

io::paths_t NotationConfiguration::userInstrumentsAndScoreOrdersPaths() const
{
    const io::path_t folder = userInstrumentsFolder();
    // Returns no files when no folder is set or no file system is injected.
    if (folder.empty() || !fileSystem.get()) {
        return {};
    }

    // Lists only the *.xml files directly in the folder, not those in subfolders. A failed scan
    // yields an empty list rather than an error.
    RetVal<io::paths_t> files = fileSystem.get()->scanFiles(folder, { "*.xml" }, io::ScanMode::FilesInCurrentDir);
    if (!files.ret.success()) {
        return {};
    }
    return files.val;
}

void NotationConfiguration::setUserInstrumentsFolder(const io::path_t& path)
{
    ncSettings()->setSharedValue(kUserInstrumentsFolder, Val(path));
}

ivra::async::Channel<io::path_t> NotationConfiguration::userInstrumentsFolderChanged() const
{
    return m_userInstrumentsFolderChanged;
}

io::path_t NotationConfiguration::stringTuningsPresetsPath() const
{
    return io::path_t(kNcStringTuningsPresetsPath);
}

// --- dialogs

bool NotationConfiguration::needToShowQuenorError(const std::string& errorKey) const
{
    // Each error gets its own key, the shared prefix followed by errorKey. The default of true is
    // registered on every query, so an error key never stored before reads as true.
    const Settings::Key key(kModuleName, kNeedToShowQuenorErrorPrefix + errorKey);
    ncSettings()->setDefaultValue(key, Val(true));
    return ncSettings()->value(key).toBool();
}

void NotationConfiguration::setNeedToShowQuenorError(const std::string& errorKey, bool show)
{
    const Settings::Key key(kModuleName, kNeedToShowQuenorErrorPrefix + errorKey);
    // Unlike the getter, the setter registers no default. Reading the value back goes through
    // needToShowQuenorError, which registers the default first.
    ncSettings()->setSharedValue(key, Val(show));
}

// --- MIDI pitch and style import

ValCh<bool> NotationConfiguration::midiUseWrittenPitch() const
{
    // Returns the cache that init keeps in step with the settings, rather than reading the
    // settings.
    return m_midiUseWrittenPitch;
}

void NotationConfiguration::setMidiUseWrittenPitch(bool useWrittenPitch)
{
    // The cache is not touched here; it updates when init's subscription receives the change.
    ncSettings()->setSharedValue(kMidiUseWrittenPitch, Val(useWrittenPitch));
}

io::path_t NotationConfiguration::styleFileImportPath() const
{
    // The import path round-trips as text: the setter stores path.toStdString(), and this getter
    // rebuilds a path from it.
    return io::path_t(ncSettings()->value(kStyleFileImportPath).toString());
}

void NotationConfiguration::setStyleFileImportPath(const io::path_t& path)
{
    ncSettings()->setSharedValue(kStyleFileImportPath, Val(path.toStdString()));
}

ivra::async::Channel<std::string> NotationConfiguration::styleFileImportPathChanged() const
{
    return m_styleFileImportPathChanged;
}
