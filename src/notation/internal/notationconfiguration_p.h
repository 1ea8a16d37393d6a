#pragma once

// The settings keys of the notation configuration, shared by its three sources. The key
// texts are what the settings storage holds: they are part of every user's settings file.

#include <string>

#include "global/settings.h"

namespace tes::notation::confkeys {
inline const std::string MODULE_NAME("notation");

inline const orva::Settings::Key BACKGROUND_USE_COLOR(MODULE_NAME, "ui/canvas/background/useColor");
inline const orva::Settings::Key LIGHT_SCORE_BACKGROUND_COLOR(MODULE_NAME, "ui/canvas/background/lightTheme_score_background_color");
inline const orva::Settings::Key DARK_SCORE_BACKGROUND_COLOR(MODULE_NAME, "ui/canvas/background/darkTheme_score_background_color");
inline const orva::Settings::Key HC_BLACK_SCORE_BACKGROUND_COLOR(MODULE_NAME, "ui/canvas/background/hc_black_score_background_color");
inline const orva::Settings::Key HC_WHITE_SCORE_BACKGROUND_COLOR(MODULE_NAME, "ui/canvas/background/hc_white_score_background_color");
inline const orva::Settings::Key BACKGROUND_WALLPAPER_PATH(MODULE_NAME, "ui/canvas/background/wallpaper");
inline const orva::Settings::Key FOREGROUND_USE_COLOR(MODULE_NAME, "ui/canvas/foreground/useColor");
inline const orva::Settings::Key FOREGROUND_COLOR(MODULE_NAME, "ui/canvas/foreground/color");
inline const orva::Settings::Key INVERT_SCORE_COLOR("engraving", "engraving/scoreColorInversion");
inline const orva::Settings::Key ONLY_INVERT_IN_DARK_THEME(MODULE_NAME, "ui/canvas/onlyInvertInDarkTheme");
inline const orva::Settings::Key NOTE_INPUT_PREVIEW_COLOR(MODULE_NAME, "ui/canvas/noteInputPreviewColor");
inline const orva::Settings::Key USE_NOTE_INPUT_CURSOR_IN_INPUT_BY_DURATION(MODULE_NAME, "ui/canvas/useNoteInputCursorInInputByDuration");
inline const orva::Settings::Key THIN_NOTE_INPUT_CURSOR(MODULE_NAME, "ui/canvas/thinNoteInputCursor");
inline const orva::Settings::Key FOREGROUND_WALLPAPER_PATH(MODULE_NAME, "ui/canvas/foreground/wallpaper");
inline const orva::Settings::Key DEFAULT_ZOOM_TYPE(MODULE_NAME, "ui/canvas/zoomDefaultType");
inline const orva::Settings::Key DEFAULT_ZOOM(MODULE_NAME, "ui/canvas/zoomDefaultLevel");
inline const orva::Settings::Key KEYBOARD_ZOOM_PRECISION(MODULE_NAME, "ui/canvas/zoomPrecisionKeyboard");
inline const orva::Settings::Key MOUSE_ZOOM_PRECISION(MODULE_NAME, "ui/canvas/zoomPrecisionMouse");
inline const orva::Settings::Key USER_STYLES_PATH(MODULE_NAME, "application/paths/myStyles");
inline const orva::Settings::Key USER_MUSIC_FONTS_PATH(MODULE_NAME, "application/paths/myMusicFonts");
inline const orva::Settings::Key DEFAULT_NOTE_INPUT_METHOD(MODULE_NAME, "score/defaultInputMethod");
inline const orva::Settings::Key ADD_ACCIDENTAL_DOTS_ARTICULATIONS_TO_NEXT_NOTE_ENTERED(MODULE_NAME,
                                                                                       "score/addAccidentalDotsArticulationsToNextNoteEntered");
inline const orva::Settings::Key SELECTION_PROXIMITY(MODULE_NAME, "ui/canvas/misc/selectionProximity");
inline const orva::Settings::Key IS_MIDI_INPUT_ENABLED(MODULE_NAME, "io/midi/enableInput");
inline const orva::Settings::Key START_NOTE_INPUT_AT_SELECTION_WHEN_PRESSING_MIDI_KEY(MODULE_NAME,
                                                                                    "score/startNoteInputAtSelectionWhenPressingMidiKey");
inline const orva::Settings::Key IS_AUTOMATICALLY_PAN_ENABLED(MODULE_NAME, "application/playback/panPlayback");
inline const orva::Settings::Key IS_PLAY_REPEATS_ENABLED(MODULE_NAME, "application/playback/playRepeats");
inline const orva::Settings::Key IS_METRONOME_ENABLED(MODULE_NAME, "application/playback/metronomeEnabled");
inline const orva::Settings::Key IS_COUNT_IN_ENABLED(MODULE_NAME, "application/playback/countInEnabled");
inline const orva::Settings::Key IS_PLAY_CHORD_SYMBOLS_ENABLED(MODULE_NAME, "application/playback/playChordSymbols");
inline const orva::Settings::Key PLAY_PREVIEW_NOTES_IN_INPUT_BY_DURATION(MODULE_NAME,
                                                                       "application/playback/playPreviewNotesInInputByDuration");
inline const orva::Settings::Key PLAY_PREVIEW_NOTES_WITH_SCORE_DYNAMICS(MODULE_NAME,
                                                                       "application/playback/playPreviewNotesWithScoreDynamics");
inline const orva::Settings::Key IS_CANVAS_ORIENTATION_VERTICAL(MODULE_NAME, "ui/canvas/scroll/verticalOrientation");
inline const orva::Settings::Key COLOR_NOTES_OUTSIDE_OF_USABLE_PITCH_RANGE(MODULE_NAME, "score/note/warnPitchRange");
inline const orva::Settings::Key WARN_GUITAR_BENDS(MODULE_NAME, "score/note/warnGuitarBends");
inline const orva::Settings::Key REALTIME_DELAY(MODULE_NAME, "io/midi/realtimeDelay");
inline const orva::Settings::Key USE_MIDI_VELOCITY_AND_DURATION_DURING_NOTE_INPUT(MODULE_NAME,
                                                                                 "io/midi/useMidiVelocityAndDurationDuringNoteInput");
inline const orva::Settings::Key NOTE_DEFAULT_PLAY_DURATION(MODULE_NAME, "score/note/defaultPlayDuration");
inline const orva::Settings::Key STYLE_FILE_IMPORT_PATH(MODULE_NAME, "import/style/styleFile");
inline const orva::Settings::Key USER_INSTRUMENTS_FOLDER(MODULE_NAME, "application/paths/userInstruments");
inline const orva::Settings::Key HORIZONTAL_GRID_SIZE(MODULE_NAME, "ui/application/raster/horizontal");
inline const orva::Settings::Key VERTICAL_GRID_SIZE(MODULE_NAME, "ui/application/raster/vertical");
inline const orva::Settings::Key MIDI_USE_WRITTEN_PITCH(MODULE_NAME, "io/midi/useWrittenPitch");
inline const orva::Settings::Key IS_SNAPPED_TO_VERTICAL_GRID(MODULE_NAME, "ui/application/raster/isSnappedToVerticalGrid");
inline const orva::Settings::Key IS_SNAPPED_TO_HORIZONTAL_GRID(MODULE_NAME, "ui/application/raster/isSnappedToHorizontalGrid");

inline const std::string kNeedToShowQuenorErrorPrefix("ui/dialogs/needToShowQuenorError/");
}
