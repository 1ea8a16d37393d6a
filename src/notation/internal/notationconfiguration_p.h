#pragma once

// The settings keys of the notation configuration, shared by its three sources. The key
// texts are what the settings storage holds: they are part of every user's settings file.

#include <string>

#include "global/settings.h"

namespace tes::notation::confkeys {
inline const std::string kModuleName("notation");

inline const orva::Settings::Key BACKGROUND_USE_COLOR(kModuleName, "ui/canvas/background/useColor");
inline const orva::Settings::Key LIGHT_SCORE_BACKGROUND_COLOR(kModuleName, "ui/canvas/background/lightTheme_score_background_color");
inline const orva::Settings::Key DARK_SCORE_BACKGROUND_COLOR(kModuleName, "ui/canvas/background/darkTheme_score_background_color");
inline const orva::Settings::Key HC_BLACK_SCORE_BACKGROUND_COLOR(kModuleName, "ui/canvas/background/hc_black_score_background_color");
inline const orva::Settings::Key HC_WHITE_SCORE_BACKGROUND_COLOR(kModuleName, "ui/canvas/background/hc_white_score_background_color");
inline const orva::Settings::Key BACKGROUND_WALLPAPER_PATH(kModuleName, "ui/canvas/background/wallpaper");
inline const orva::Settings::Key FOREGROUND_USE_COLOR(kModuleName, "ui/canvas/foreground/useColor");
inline const orva::Settings::Key FOREGROUND_COLOR(kModuleName, "ui/canvas/foreground/color");
inline const orva::Settings::Key INVERT_SCORE_COLOR("engraving", "engraving/scoreColorInversion");
inline const orva::Settings::Key ONLY_INVERT_IN_DARK_THEME(kModuleName, "ui/canvas/onlyInvertInDarkTheme");
inline const orva::Settings::Key NOTE_INPUT_PREVIEW_COLOR(kModuleName, "ui/canvas/noteInputPreviewColor");
inline const orva::Settings::Key USE_NOTE_INPUT_CURSOR_IN_INPUT_BY_DURATION(kModuleName, "ui/canvas/useNoteInputCursorInInputByDuration");
inline const orva::Settings::Key THIN_NOTE_INPUT_CURSOR(kModuleName, "ui/canvas/thinNoteInputCursor");
inline const orva::Settings::Key FOREGROUND_WALLPAPER_PATH(kModuleName, "ui/canvas/foreground/wallpaper");
inline const orva::Settings::Key DEFAULT_ZOOM_TYPE(kModuleName, "ui/canvas/zoomDefaultType");
inline const orva::Settings::Key DEFAULT_ZOOM(kModuleName, "ui/canvas/zoomDefaultLevel");
inline const orva::Settings::Key KEYBOARD_ZOOM_PRECISION(kModuleName, "ui/canvas/zoomPrecisionKeyboard");
inline const orva::Settings::Key MOUSE_ZOOM_PRECISION(kModuleName, "ui/canvas/zoomPrecisionMouse");
inline const orva::Settings::Key USER_STYLES_PATH(kModuleName, "application/paths/myStyles");
inline const orva::Settings::Key USER_MUSIC_FONTS_PATH(kModuleName, "application/paths/myMusicFonts");
inline const orva::Settings::Key DEFAULT_NOTE_INPUT_METHOD(kModuleName, "score/defaultInputMethod");
inline const orva::Settings::Key ADD_ACCIDENTAL_DOTS_ARTICULATIONS_TO_NEXT_NOTE_ENTERED(kModuleName,
                                                                                       "score/addAccidentalDotsArticulationsToNextNoteEntered");
inline const orva::Settings::Key SELECTION_PROXIMITY(kModuleName, "ui/canvas/misc/selectionProximity");
inline const orva::Settings::Key IS_MIDI_INPUT_ENABLED(kModuleName, "io/midi/enableInput");
inline const orva::Settings::Key START_NOTE_INPUT_AT_SELECTION_WHEN_PRESSING_MIDI_KEY(kModuleName,
                                                                                    "score/startNoteInputAtSelectionWhenPressingMidiKey");
inline const orva::Settings::Key IS_AUTOMATICALLY_PAN_ENABLED(kModuleName, "application/playback/panPlayback");
inline const orva::Settings::Key IS_PLAY_REPEATS_ENABLED(kModuleName, "application/playback/playRepeats");
inline const orva::Settings::Key IS_METRONOME_ENABLED(kModuleName, "application/playback/metronomeEnabled");
inline const orva::Settings::Key IS_COUNT_IN_ENABLED(kModuleName, "application/playback/countInEnabled");
inline const orva::Settings::Key IS_PLAY_CHORD_SYMBOLS_ENABLED(kModuleName, "application/playback/playChordSymbols");
inline const orva::Settings::Key PLAY_PREVIEW_NOTES_IN_INPUT_BY_DURATION(kModuleName,
                                                                       "application/playback/playPreviewNotesInInputByDuration");
inline const orva::Settings::Key PLAY_PREVIEW_NOTES_WITH_SCORE_DYNAMICS(kModuleName,
                                                                       "application/playback/playPreviewNotesWithScoreDynamics");
inline const orva::Settings::Key IS_CANVAS_ORIENTATION_VERTICAL(kModuleName, "ui/canvas/scroll/verticalOrientation");
inline const orva::Settings::Key COLOR_NOTES_OUTSIDE_OF_USABLE_PITCH_RANGE(kModuleName, "score/note/warnPitchRange");
inline const orva::Settings::Key WARN_GUITAR_BENDS(kModuleName, "score/note/warnGuitarBends");
inline const orva::Settings::Key REALTIME_DELAY(kModuleName, "io/midi/realtimeDelay");
inline const orva::Settings::Key USE_MIDI_VELOCITY_AND_DURATION_DURING_NOTE_INPUT(kModuleName,
                                                                                 "io/midi/useMidiVelocityAndDurationDuringNoteInput");
inline const orva::Settings::Key NOTE_DEFAULT_PLAY_DURATION(kModuleName, "score/note/defaultPlayDuration");
inline const orva::Settings::Key STYLE_FILE_IMPORT_PATH(kModuleName, "import/style/styleFile");
inline const orva::Settings::Key USER_INSTRUMENTS_FOLDER(kModuleName, "application/paths/userInstruments");
inline const orva::Settings::Key HORIZONTAL_GRID_SIZE(kModuleName, "ui/application/raster/horizontal");
inline const orva::Settings::Key VERTICAL_GRID_SIZE(kModuleName, "ui/application/raster/vertical");
inline const orva::Settings::Key MIDI_USE_WRITTEN_PITCH(kModuleName, "io/midi/useWrittenPitch");
inline const orva::Settings::Key IS_SNAPPED_TO_VERTICAL_GRID(kModuleName, "ui/application/raster/isSnappedToVerticalGrid");
inline const orva::Settings::Key IS_SNAPPED_TO_HORIZONTAL_GRID(kModuleName, "ui/application/raster/isSnappedToHorizontalGrid");

inline const std::string kNeedToShowQuenorErrorPrefix("ui/dialogs/needToShowQuenorError/");
}
