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

const char* NC_INSTRUMENTS_XML_PATH = ":/engraving/instruments/instruments.xml";
const char* NC_SCORE_ORDERS_XML_PATH = ":/engraving/instruments/orders.xml";
const char* NC_STRING_TUNINGS_PRESETS_PATH = ":/engraving/instruments/string_tunings_presets.json";

Settings* ncSettings()
{
    return Settings::instance();
}
}

void NotationConfiguration::init()
{
    Settings* s = ncSettings();
    auto notifyOn = [this, s](const Settings::Key& key, ivra::async::Notification n) {
        s->valueChanged(key).onReceive(this, [n](const Val&) mutable { n.notify(); });
    };

    // Canvas background: the per-theme colours, the wallpaper and the switch between them
    s->setDefaultValue(BACKGROUND_USE_COLOR, Val(true));
    notifyOn(BACKGROUND_USE_COLOR, m_backgroundChanged);

    if (uiConfiguration.get()) {
        uiConfiguration.get()->currentThemeChanged().onNotify(this, [this]() {
            m_backgroundChanged.notify();
        });
    }

    const std::pair<const Settings::Key*, const char*> themeBackgrounds[] = {
        { &LIGHT_SCORE_BACKGROUND_COLOR, "#BCC1CC" },
        { &DARK_SCORE_BACKGROUND_COLOR, "#27272B" },
        { &HC_BLACK_SCORE_BACKGROUND_COLOR, "#000000" },
        { &HC_WHITE_SCORE_BACKGROUND_COLOR, "#000000" },
    };
    for (const auto& [key, color] : themeBackgrounds) {
        s->setDefaultValue(*key, Val(QColor::fromString(QString::fromLatin1(color))));
        notifyOn(*key, m_backgroundChanged);
    }

    s->setDefaultValue(BACKGROUND_WALLPAPER_PATH, Val());
    notifyOn(BACKGROUND_WALLPAPER_PATH, m_backgroundChanged);

    // Canvas foreground and score inversion
    s->setDefaultValue(FOREGROUND_USE_COLOR, Val(true));
    notifyOn(FOREGROUND_USE_COLOR, m_foregroundChanged);
    s->setDefaultValue(FOREGROUND_COLOR, Val(QColor::fromString(QStringLiteral("#f9f9f9"))));
    notifyOn(FOREGROUND_COLOR, m_foregroundChanged);

    s->setDefaultValue(INVERT_SCORE_COLOR, Val(false));
    s->valueChanged(INVERT_SCORE_COLOR).onReceive(this, [this](const Val&) {
        m_scoreInversionChanged.notify();
        m_foregroundChanged.notify();
    });
    s->setDefaultValue(ONLY_INVERT_IN_DARK_THEME, Val(false));
    s->valueChanged(ONLY_INVERT_IN_DARK_THEME).onReceive(this, [this](const Val&) {
        m_isOnlyInvertInDarkThemeChanged.notify();
        m_foregroundChanged.notify();
    });

    // The preview colour follows voice 1's selection colour as it was at start-up.
    s->setDefaultValue(NOTE_INPUT_PREVIEW_COLOR, Val(selectionColor(0)));
    s->setCanBeManuallyEdited(NOTE_INPUT_PREVIEW_COLOR, true, Val(), Val());
    s->setDescription(NOTE_INPUT_PREVIEW_COLOR, trc("notation", "Note input preview note color"));

    s->setDefaultValue(USE_NOTE_INPUT_CURSOR_IN_INPUT_BY_DURATION, Val(false));
    notifyOn(USE_NOTE_INPUT_CURSOR_IN_INPUT_BY_DURATION, m_useNoteInputCursorInInputByDurationChanged);
    s->setDefaultValue(THIN_NOTE_INPUT_CURSOR, Val(false));
    s->setDefaultValue(FOREGROUND_WALLPAPER_PATH, Val());
    notifyOn(FOREGROUND_WALLPAPER_PATH, m_foregroundChanged);

    // Zoom
    s->setDefaultValue(DEFAULT_ZOOM_TYPE, Val(static_cast<int>(ZoomType::Percentage)));
    notifyOn(DEFAULT_ZOOM_TYPE, m_defaultZoomChanged);
    s->setDefaultValue(DEFAULT_ZOOM, Val(100));
    notifyOn(DEFAULT_ZOOM, m_defaultZoomChanged);
    s->setDefaultValue(KEYBOARD_ZOOM_PRECISION, Val(2));
    s->setDefaultValue(MOUSE_ZOOM_PRECISION, Val(6));
    notifyOn(MOUSE_ZOOM_PRECISION, m_mouseZoomPrecisionChanged);

    // User styles: the folder and a link to the shipped styles inside it. Both are
    // conveniences: a folder that cannot be made changes nothing else.
    io::path_t userDataPath = globalConfiguration.get() ? globalConfiguration.get()->userDataPath() : io::path_t();
    s->setDefaultValue(USER_STYLES_PATH, Val(io::path_t(userDataPath.toStdString() + "/Styles")));
    s->valueChanged(USER_STYLES_PATH).onReceive(this, [this](const Val& val) {
        m_userStylesPathChanged.send(val.toPath());
    });
    const io::path_t stylesPath = userStylesPath();
    if (!stylesPath.empty() && fileSystem.get()) {
        fileSystem.get()->makePath(stylesPath);
        const io::path_t appDataPath = globalConfiguration.get() ? globalConfiguration.get()->appDataPath() : io::path_t();
        fileSystem.get()->makeLink(io::path_t(appDataPath.toStdString() + "/styles"),
                                   io::path_t(stylesPath.toStdString() + "/Built-in styles"));
    }

    // Fonts, note input and MIDI input
    s->setDefaultValue(USER_MUSIC_FONTS_PATH, Val(io::path_t()));
    s->valueChanged(USER_MUSIC_FONTS_PATH).onReceive(this, [this](const Val& val) {
        m_userMusicFontsPathChanged.send(io::path_t(val.toString()));
    });
    s->setDefaultValue(DEFAULT_NOTE_INPUT_METHOD, Val("BY_NOTE_NAME"));
    notifyOn(DEFAULT_NOTE_INPUT_METHOD, m_defaultNoteInputMethodChanged);
    s->setDefaultValue(ADD_ACCIDENTAL_DOTS_ARTICULATIONS_TO_NEXT_NOTE_ENTERED, Val(true));
    notifyOn(ADD_ACCIDENTAL_DOTS_ARTICULATIONS_TO_NEXT_NOTE_ENTERED, m_addAccidentalDotsArticulationsToNextNoteEnteredChanged);
    s->setDefaultValue(SELECTION_PROXIMITY, Val(2));
    s->valueChanged(SELECTION_PROXIMITY).onReceive(this, [this](const Val& val) {
        m_selectionProximityChanged.send(val.toInt());
    });
    s->setDefaultValue(IS_MIDI_INPUT_ENABLED, Val(true));
    notifyOn(IS_MIDI_INPUT_ENABLED, m_isMidiInputEnabledChanged);
    s->setDefaultValue(START_NOTE_INPUT_AT_SELECTION_WHEN_PRESSING_MIDI_KEY, Val(true));
    notifyOn(START_NOTE_INPUT_AT_SELECTION_WHEN_PRESSING_MIDI_KEY, m_startNoteInputAtSelectedNoteRestWhenPressingMidiKeyChanged);

    // Playback
    s->setDefaultValue(IS_AUTOMATICALLY_PAN_ENABLED, Val(true));
    notifyOn(IS_AUTOMATICALLY_PAN_ENABLED, m_isAutomaticallyPanEnabledChanged);
    // The setter of play repeats notifies by itself, also without a change.
    s->setDefaultValue(IS_PLAY_REPEATS_ENABLED, Val(true));
    s->setDefaultValue(IS_METRONOME_ENABLED, Val(false));
    notifyOn(IS_METRONOME_ENABLED, m_isMetronomeEnabledChanged);
    s->setDefaultValue(IS_COUNT_IN_ENABLED, Val(false));
    s->setDefaultValue(IS_PLAY_CHORD_SYMBOLS_ENABLED, Val(true));
    notifyOn(IS_PLAY_CHORD_SYMBOLS_ENABLED, m_isPlayChordSymbolsChanged);
    s->setDefaultValue(PLAY_PREVIEW_NOTES_IN_INPUT_BY_DURATION, Val(true));
    notifyOn(PLAY_PREVIEW_NOTES_IN_INPUT_BY_DURATION, m_isPlayPreviewNotesInInputByDurationChanged);
    s->setDefaultValue(PLAY_PREVIEW_NOTES_WITH_SCORE_DYNAMICS, Val(true));
    notifyOn(PLAY_PREVIEW_NOTES_WITH_SCORE_DYNAMICS, m_playPreviewNotesWithScoreDynamicsChanged);

    // Canvas orientation, warnings, real-time input
    s->setDefaultValue(IS_CANVAS_ORIENTATION_VERTICAL, Val(false));
    s->valueChanged(IS_CANVAS_ORIENTATION_VERTICAL).onReceive(this, [this](const Val&) {
        m_canvasOrientationChanged.send(canvasOrientation().val);
    });
    s->setDefaultValue(COLOR_NOTES_OUTSIDE_OF_USABLE_PITCH_RANGE, Val(true));
    s->valueChanged(COLOR_NOTES_OUTSIDE_OF_USABLE_PITCH_RANGE).onReceive(this, [this](const Val& val) {
        m_colorNotesOutsideOfUsablePitchRangeChanged.send(val.toBool());
    });
    s->setDefaultValue(WARN_GUITAR_BENDS, Val(true));
    s->valueChanged(WARN_GUITAR_BENDS).onReceive(this, [this](const Val& val) {
        m_warnGuitarBendsChanged.send(val.toBool());
    });
    s->setDefaultValue(REALTIME_DELAY, Val(750));
    s->valueChanged(REALTIME_DELAY).onReceive(this, [this](const Val& val) {
        m_delayBetweenNotesInRealTimeModeMillisecondsChanged.send(val.toInt());
    });
    s->setDefaultValue(USE_MIDI_VELOCITY_AND_DURATION_DURING_NOTE_INPUT, Val(true));
    s->valueChanged(USE_MIDI_VELOCITY_AND_DURATION_DURING_NOTE_INPUT).onReceive(this, [this](const Val& val) {
        m_useMidiVelocityAndDurationDuringNoteInputChanged.send(val.toBool());
    });
    s->setDefaultValue(NOTE_DEFAULT_PLAY_DURATION, Val(500));
    s->valueChanged(NOTE_DEFAULT_PLAY_DURATION).onReceive(this, [this](const Val& val) {
        m_notePlayDurationMillisecondsChanged.send(val.toInt());
    });
    s->setDefaultValue(STYLE_FILE_IMPORT_PATH, Val(std::string()));
    s->valueChanged(STYLE_FILE_IMPORT_PATH).onReceive(this, [this](const Val& val) {
        m_styleFileImportPathChanged.send(val.toString());
    });
    s->setDefaultValue(USER_INSTRUMENTS_FOLDER, Val(std::string()));
    s->valueChanged(USER_INSTRUMENTS_FOLDER).onReceive(this, [this](const Val& val) {
        m_userInstrumentsFolderChanged.send(val.toPath());
    });

    // Grid and MIDI pitch
    s->setDefaultValue(HORIZONTAL_GRID_SIZE, Val(2));
    s->setDefaultValue(VERTICAL_GRID_SIZE, Val(2));
    s->setDefaultValue(MIDI_USE_WRITTEN_PITCH, Val(true));
    m_midiUseWrittenPitch.val = s->value(MIDI_USE_WRITTEN_PITCH).toBool();
    s->valueChanged(MIDI_USE_WRITTEN_PITCH).onReceive(this, [this](const Val& val) {
        m_midiUseWrittenPitch.set(val.toBool());
    });

    // The engraving library reads these flags directly.
    Quenor::warnPitchRange = colorNotesOutsideOfUsablePitchRange();
    Quenor::warnGuitarBends = warnGuitarBends();
    Quenor::_hRaster = s->value(HORIZONTAL_GRID_SIZE).toInt();
    Quenor::_vRaster = s->value(VERTICAL_GRID_SIZE).toInt();
}

// --- style files

io::path_t NotationConfiguration::userStylesPath() const
{
    return ncSettings()->value(USER_STYLES_PATH).toPath();
}

void NotationConfiguration::setUserStylesPath(const io::path_t& path)
{
    ncSettings()->setSharedValue(USER_STYLES_PATH, Val(path));
}

ivra::async::Channel<io::path_t> NotationConfiguration::userStylesPathChanged() const
{
    return m_userStylesPathChanged;
}

io::path_t NotationConfiguration::defaultStyleFilePath() const
{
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
    const std::string stored = ncSettings()->value(DEFAULT_NOTE_INPUT_METHOD).toString();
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
    for (const auto& [m, t] : kNcNoteInputMethods) {
        if (m == method) {
            text = t;
            break;
        }
    }
    ncSettings()->setSharedValue(DEFAULT_NOTE_INPUT_METHOD, Val(text));
}

ivra::async::Notification NotationConfiguration::defaultNoteInputMethodChanged() const
{
    return m_defaultNoteInputMethodChanged;
}

bool NotationConfiguration::addAccidentalDotsArticulationsToNextNoteEntered() const
{
    return ncSettings()->value(ADD_ACCIDENTAL_DOTS_ARTICULATIONS_TO_NEXT_NOTE_ENTERED).toBool();
}

void NotationConfiguration::setAddAccidentalDotsArticulationsToNextNoteEntered(bool value)
{
    ncSettings()->setSharedValue(ADD_ACCIDENTAL_DOTS_ARTICULATIONS_TO_NEXT_NOTE_ENTERED, Val(value));
}

ivra::async::Notification NotationConfiguration::addAccidentalDotsArticulationsToNextNoteEnteredChanged() const
{
    return m_addAccidentalDotsArticulationsToNextNoteEnteredChanged;
}

io::path_t NotationConfiguration::userMusicFontsPath() const
{
    return ncSettings()->value(USER_MUSIC_FONTS_PATH).toPath();
}

void NotationConfiguration::setUserMusicFontsPath(const io::path_t& path)
{
    ncSettings()->setSharedValue(USER_MUSIC_FONTS_PATH, Val(path));
}

ivra::async::Channel<io::path_t> NotationConfiguration::userMusicFontsPathChanged() const
{
    return m_userMusicFontsPathChanged;
}

// --- MIDI input

bool NotationConfiguration::isMidiInputEnabled() const
{
    return ncSettings()->value(IS_MIDI_INPUT_ENABLED).toBool();
}

void NotationConfiguration::setIsMidiInputEnabled(bool enabled)
{
    ncSettings()->setSharedValue(IS_MIDI_INPUT_ENABLED, Val(enabled));
}

ivra::async::Notification NotationConfiguration::isMidiInputEnabledChanged() const
{
    return m_isMidiInputEnabledChanged;
}

bool NotationConfiguration::startNoteInputAtSelectedNoteRestWhenPressingMidiKey() const
{
    return ncSettings()->value(START_NOTE_INPUT_AT_SELECTION_WHEN_PRESSING_MIDI_KEY).toBool();
}

void NotationConfiguration::setStartNoteInputAtSelectedNoteRestWhenPressingMidiKey(bool value)
{
    ncSettings()->setSharedValue(START_NOTE_INPUT_AT_SELECTION_WHEN_PRESSING_MIDI_KEY, Val(value));
}

ivra::async::Notification NotationConfiguration::startNoteInputAtSelectedNoteRestWhenPressingMidiKeyChanged() const
{
    return m_startNoteInputAtSelectedNoteRestWhenPressingMidiKeyChanged;
}

// --- playback

bool NotationConfiguration::isAutomaticallyPanEnabled() const
{
    return ncSettings()->value(IS_AUTOMATICALLY_PAN_ENABLED).toBool();
}

void NotationConfiguration::setIsAutomaticallyPanEnabled(bool enabled)
{
    ncSettings()->setSharedValue(IS_AUTOMATICALLY_PAN_ENABLED, Val(enabled));
}

ivra::async::Notification NotationConfiguration::isAutomaticallyPanEnabledChanged() const
{
    return m_isAutomaticallyPanEnabledChanged;
}

bool NotationConfiguration::isPlayRepeatsEnabled() const
{
    return ncSettings()->value(IS_PLAY_REPEATS_ENABLED).toBool();
}

void NotationConfiguration::setIsPlayRepeatsEnabled(bool enabled)
{
    ncSettings()->setSharedValue(IS_PLAY_REPEATS_ENABLED, Val(enabled));
    m_isPlayRepeatsChanged.notify();
}

ivra::async::Notification NotationConfiguration::isPlayRepeatsChanged() const
{
    return m_isPlayRepeatsChanged;
}

bool NotationConfiguration::isPlayChordSymbolsEnabled() const
{
    return ncSettings()->value(IS_PLAY_CHORD_SYMBOLS_ENABLED).toBool();
}

void NotationConfiguration::setIsPlayChordSymbolsEnabled(bool enabled)
{
    ncSettings()->setSharedValue(IS_PLAY_CHORD_SYMBOLS_ENABLED, Val(enabled));
}

ivra::async::Notification NotationConfiguration::isPlayChordSymbolsChanged() const
{
    return m_isPlayChordSymbolsChanged;
}

bool NotationConfiguration::isPlayPreviewNotesInInputByDuration() const
{
    return ncSettings()->value(PLAY_PREVIEW_NOTES_IN_INPUT_BY_DURATION).toBool();
}

void NotationConfiguration::setIsPlayPreviewNotesInInputByDuration(bool play)
{
    ncSettings()->setSharedValue(PLAY_PREVIEW_NOTES_IN_INPUT_BY_DURATION, Val(play));
}

ivra::async::Notification NotationConfiguration::isPlayPreviewNotesInInputByDurationChanged() const
{
    return m_isPlayPreviewNotesInInputByDurationChanged;
}

bool NotationConfiguration::playPreviewNotesWithScoreDynamics() const
{
    return ncSettings()->value(PLAY_PREVIEW_NOTES_WITH_SCORE_DYNAMICS).toBool();
}

void NotationConfiguration::setPlayPreviewNotesWithScoreDynamics(bool play)
{
    ncSettings()->setSharedValue(PLAY_PREVIEW_NOTES_WITH_SCORE_DYNAMICS, Val(play));
}

ivra::async::Notification NotationConfiguration::playPreviewNotesWithScoreDynamicsChanged() const
{
    return m_playPreviewNotesWithScoreDynamicsChanged;
}

bool NotationConfiguration::isMetronomeEnabled() const
{
    return ncSettings()->value(IS_METRONOME_ENABLED).toBool();
}

void NotationConfiguration::setIsMetronomeEnabled(bool enabled)
{
    ncSettings()->setSharedValue(IS_METRONOME_ENABLED, Val(enabled));
}

ivra::async::Notification NotationConfiguration::isMetronomeEnabledChanged() const
{
    return m_isMetronomeEnabledChanged;
}

bool NotationConfiguration::isCountInEnabled() const
{
    return ncSettings()->value(IS_COUNT_IN_ENABLED).toBool();
}

void NotationConfiguration::setIsCountInEnabled(bool enabled)
{
    ncSettings()->setSharedValue(IS_COUNT_IN_ENABLED, Val(enabled));
}

// --- warnings

bool NotationConfiguration::colorNotesOutsideOfUsablePitchRange() const
{
    return ncSettings()->value(COLOR_NOTES_OUTSIDE_OF_USABLE_PITCH_RANGE).toBool();
}

void NotationConfiguration::setColorNotesOutsideOfUsablePitchRange(bool value)
{
    Quenor::warnPitchRange = value;
    ncSettings()->setSharedValue(COLOR_NOTES_OUTSIDE_OF_USABLE_PITCH_RANGE, Val(value));
}

ivra::async::Channel<bool> NotationConfiguration::colorNotesOutsideOfUsablePitchRangeChanged() const
{
    return m_colorNotesOutsideOfUsablePitchRangeChanged;
}

bool NotationConfiguration::warnGuitarBends() const
{
    return ncSettings()->value(WARN_GUITAR_BENDS).toBool();
}

void NotationConfiguration::setWarnGuitarBends(bool value)
{
    Quenor::warnGuitarBends = value;
    ncSettings()->setSharedValue(WARN_GUITAR_BENDS, Val(value));
}

ivra::async::Channel<bool> NotationConfiguration::warnGuitarBendsChanged() const
{
    return m_warnGuitarBendsChanged;
}

// --- real-time input and note preview

int NotationConfiguration::delayBetweenNotesInRealTimeModeMilliseconds() const
{
    return ncSettings()->value(REALTIME_DELAY).toInt();
}

void NotationConfiguration::setDelayBetweenNotesInRealTimeModeMilliseconds(int delayMs)
{
    ncSettings()->setSharedValue(REALTIME_DELAY, Val(delayMs));
}

ivra::async::Channel<int> NotationConfiguration::delayBetweenNotesInRealTimeModeMillisecondsChanged() const
{
    return m_delayBetweenNotesInRealTimeModeMillisecondsChanged;
}

bool NotationConfiguration::useMidiVelocityAndDurationDuringNoteInput() const
{
    return ncSettings()->value(USE_MIDI_VELOCITY_AND_DURATION_DURING_NOTE_INPUT).toBool();
}

void NotationConfiguration::setUseMidiVelocityAndDurationDuringNoteInput(bool use)
{
    ncSettings()->setSharedValue(USE_MIDI_VELOCITY_AND_DURATION_DURING_NOTE_INPUT, Val(use));
}

ivra::async::Channel<bool> NotationConfiguration::useMidiVelocityAndDurationDuringNoteInputChanged() const
{
    return m_useMidiVelocityAndDurationDuringNoteInputChanged;
}

int NotationConfiguration::notePlayDurationMilliseconds() const
{
    return ncSettings()->value(NOTE_DEFAULT_PLAY_DURATION).toInt();
}

void NotationConfiguration::setNotePlayDurationMilliseconds(int durationMs)
{
    ncSettings()->setSharedValue(NOTE_DEFAULT_PLAY_DURATION, Val(durationMs));
}

ivra::async::Channel<int> NotationConfiguration::notePlayDurationMillisecondsChanged() const
{
    return m_notePlayDurationMillisecondsChanged;
}

// --- process-wide modes

void NotationConfiguration::setTemplateModeEnabled(std::optional<bool> enabled)
{
    Quenor::saveTemplateMode = enabled.value_or(false);
}

void NotationConfiguration::setTestModeEnabled(std::optional<bool> enabled)
{
    Quenor::testMode = enabled.value_or(false);
}

// --- instruments

io::path_t NotationConfiguration::instrumentsXmlPath() const
{
    return io::path_t(NC_INSTRUMENTS_XML_PATH);
}

io::path_t NotationConfiguration::scoreOrdersXmlPath() const
{
    return io::path_t(NC_SCORE_ORDERS_XML_PATH);
}

io::path_t NotationConfiguration::userInstrumentsFolder() const
{
    return ncSettings()->value(USER_INSTRUMENTS_FOLDER).toPath();
}

io::paths_t NotationConfiguration::userInstrumentsAndScoreOrdersPaths() const
{
    const io::path_t folder = userInstrumentsFolder();
    if (folder.empty() || !fileSystem.get()) {
        return {};
    }

    RetVal<io::paths_t> files = fileSystem.get()->scanFiles(folder, { "*.xml" }, io::ScanMode::FilesInCurrentDir);
    if (!files.ret.success()) {
        return {};
    }
    return files.val;
}

void NotationConfiguration::setUserInstrumentsFolder(const io::path_t& path)
{
    ncSettings()->setSharedValue(USER_INSTRUMENTS_FOLDER, Val(path));
}

ivra::async::Channel<io::path_t> NotationConfiguration::userInstrumentsFolderChanged() const
{
    return m_userInstrumentsFolderChanged;
}

io::path_t NotationConfiguration::stringTuningsPresetsPath() const
{
    return io::path_t(NC_STRING_TUNINGS_PRESETS_PATH);
}

// --- dialogs

bool NotationConfiguration::needToShowQuenorError(const std::string& errorKey) const
{
    const Settings::Key key(kModuleName, kNeedToShowQuenorErrorPrefix + errorKey);
    ncSettings()->setDefaultValue(key, Val(true));
    return ncSettings()->value(key).toBool();
}

void NotationConfiguration::setNeedToShowQuenorError(const std::string& errorKey, bool show)
{
    const Settings::Key key(kModuleName, kNeedToShowQuenorErrorPrefix + errorKey);
    ncSettings()->setSharedValue(key, Val(show));
}

// --- MIDI pitch and style import

ValCh<bool> NotationConfiguration::midiUseWrittenPitch() const
{
    return m_midiUseWrittenPitch;
}

void NotationConfiguration::setMidiUseWrittenPitch(bool useWrittenPitch)
{
    ncSettings()->setSharedValue(MIDI_USE_WRITTEN_PITCH, Val(useWrittenPitch));
}

io::path_t NotationConfiguration::styleFileImportPath() const
{
    return io::path_t(ncSettings()->value(STYLE_FILE_IMPORT_PATH).toString());
}

void NotationConfiguration::setStyleFileImportPath(const io::path_t& path)
{
    ncSettings()->setSharedValue(STYLE_FILE_IMPORT_PATH, Val(path.toStdString()));
}

ivra::async::Channel<std::string> NotationConfiguration::styleFileImportPathChanged() const
{
    return m_styleFileImportPathChanged;
}
