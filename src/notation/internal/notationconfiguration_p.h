/*
 * Declares, as inline constants in one namespace, the settings keys that the notation
 * configuration's getters, setters and reset methods read and write. Each key pairs a module name
 * with a slash-separated path. The appearance code picks one of the four score background keys by
 * theme and resets groups of keys together. The view code maps each orientation choice to one key
 * of a horizontal and vertical pair.
 */
#pragma once

// The settings keys of the notation configuration, shared by its three sources. The key
// texts are what the settings storage holds: they are part of every user's settings file.

#include <string>

#include "global/settings.h"

namespace tes::notation::confkeys {
// Module name for every key below except kInvertScoreColor. Because the constants are inline, each
// one is a single object across all translation units that include this header.
inline const std::string kModuleName("notation");

// Chooses between a colour and a wallpaper for the background layer; kForegroundUseColor does the
// same for the foreground layer.
inline const orva::Settings::Key kBackgroundUseColor(kModuleName, "ui/canvas/background/useColor");
// One background colour per theme. ncaBackgroundKey maps the current theme's code key to one of
// these four, and resetBackground resets all four at once.
inline const orva::Settings::Key kLightScoreBackgroundColor(kModuleName, "ui/canvas/background/lightTheme_score_background_color");
inline const orva::Settings::Key kDarkScoreBackgroundColor(kModuleName, "ui/canvas/background/darkTheme_score_background_color");
inline const orva::Settings::Key kHcBlackScoreBackgroundColor(kModuleName, "ui/canvas/background/hc_black_score_background_color");
inline const orva::Settings::Key kHcWhiteScoreBackgroundColor(kModuleName, "ui/canvas/background/hc_white_score_background_color");
// Holds a file path as text. An empty value means no wallpaper, and the decoded image is cached in
// memory per path.
inline const orva::Settings::Key kBackgroundWallpaperPath(kModuleName, "ui/canvas/background/wallpaper");
inline const orva::Settings::Key kForegroundUseColor(kModuleName, "ui/canvas/foreground/useColor");
inline const orva::Settings::Key kForegroundColor(kModuleName, "ui/canvas/foreground/color");
// Filed under the module name "engraving" rather than kModuleName, and its path also begins with
// "engraving/". Changing either part names a different stored value.
inline const orva::Settings::Key kInvertScoreColor("engraving", "engraving/scoreColorInversion");
// Only consulted by shouldInvertScore when kInvertScoreColor is on.
inline const orva::Settings::Key kOnlyInvertInDarkTheme(kModuleName, "ui/canvas/onlyInvertInDarkTheme");
inline const orva::Settings::Key kNoteInputPreviewColor(kModuleName, "ui/canvas/noteInputPreviewColor");
inline const orva::Settings::Key kUseNoteInputCursorInInputByDuration(kModuleName, "ui/canvas/useNoteInputCursorInInputByDuration");
inline const orva::Settings::Key kThinNoteInputCursor(kModuleName, "ui/canvas/thinNoteInputCursor");
inline const orva::Settings::Key kForegroundWallpaperPath(kModuleName, "ui/canvas/foreground/wallpaper");
// Stored as an int. defaultZoomType keeps only its low eight bits before the cast to ZoomType.
inline const orva::Settings::Key kDefaultZoomType(kModuleName, "ui/canvas/zoomDefaultType");
// A zoom percentage, stored as an int.
inline const orva::Settings::Key kDefaultZoom(kModuleName, "ui/canvas/zoomDefaultLevel");
inline const orva::Settings::Key kKeyboardZoomPrecision(kModuleName, "ui/canvas/zoomPrecisionKeyboard");
inline const orva::Settings::Key kMouseZoomPrecision(kModuleName, "ui/canvas/zoomPrecisionMouse");
inline const orva::Settings::Key kUserStylesPath(kModuleName, "application/paths/myStyles");
inline const orva::Settings::Key kUserMusicFontsPath(kModuleName, "application/paths/myMusicFonts");
inline const orva::Settings::Key kDefaultNoteInputMethod(kModuleName, "score/defaultInputMethod");
inline const orva::Settings::Key kAddAccidentalDotsArticulationsToNextNoteEntered(kModuleName,
                                                                                       "score/addAccidentalDotsArticulationsToNextNoteEntered");
// An int whose change channel carries the new int value, unlike the plain notifications of most
// other keys.
inline const orva::Settings::Key kSelectionProximity(kModuleName, "ui/canvas/misc/selectionProximity");
inline const orva::Settings::Key kIsMidiInputEnabled(kModuleName, "io/midi/enableInput");
inline const orva::Settings::Key kStartNoteInputAtSelectionWhenPressingMidiKey(kModuleName,
                                                                                    "score/startNoteInputAtSelectionWhenPressingMidiKey");
inline const orva::Settings::Key kIsAutomaticallyPanEnabled(kModuleName, "application/playback/panPlayback");
inline const orva::Settings::Key kIsPlayRepeatsEnabled(kModuleName, "application/playback/playRepeats");
inline const orva::Settings::Key kIsMetronomeEnabled(kModuleName, "application/playback/metronomeEnabled");
inline const orva::Settings::Key kIsCountInEnabled(kModuleName, "application/playback/countInEnabled");
inline const orva::Settings::Key kIsPlayChordSymbolsEnabled(kModuleName, "application/playback/playChordSymbols");
inline const orva::Settings::Key kPlayPreviewNotesInInputByDuration(kModuleName,
                                                                       "application/playback/playPreviewNotesInInputByDuration");
inline const orva::Settings::Key kPlayPreviewNotesWithScoreDynamics(kModuleName,
                                                                       "application/playback/playPreviewNotesWithScoreDynamics");
// A bool: true stands for vertical orientation and false for horizontal.
inline const orva::Settings::Key kIsCanvasOrientationVertical(kModuleName, "ui/canvas/scroll/verticalOrientation");
inline const orva::Settings::Key kColorNotesOutsideOfUsablePitchRange(kModuleName, "score/note/warnPitchRange");
inline const orva::Settings::Key kWarnGuitarBends(kModuleName, "score/note/warnGuitarBends");
inline const orva::Settings::Key kRealtimeDelay(kModuleName, "io/midi/realtimeDelay");
inline const orva::Settings::Key kUseMidiVelocityAndDurationDuringNoteInput(kModuleName,
                                                                                 "io/midi/useMidiVelocityAndDurationDuringNoteInput");
inline const orva::Settings::Key kNoteDefaultPlayDuration(kModuleName, "score/note/defaultPlayDuration");
inline const orva::Settings::Key kStyleFileImportPath(kModuleName, "import/style/styleFile");
inline const orva::Settings::Key kUserInstrumentsFolder(kModuleName, "application/paths/userInstruments");
// Grid sizes in spatium, stored as ints. setGridSize writes the same value to a static on Quenor
// before storing it here.
inline const orva::Settings::Key kHorizontalGridSize(kModuleName, "ui/application/raster/horizontal");
inline const orva::Settings::Key kVerticalGridSize(kModuleName, "ui/application/raster/vertical");
inline const orva::Settings::Key kMidiUseWrittenPitch(kModuleName, "io/midi/useWrittenPitch");
// Snap flags, one per grid orientation. isSnappedToGrid and setIsSnappedToGrid choose between them
// by the orientation passed in.
inline const orva::Settings::Key kIsSnappedToVerticalGrid(kModuleName, "ui/application/raster/isSnappedToVerticalGrid");
inline const orva::Settings::Key kIsSnappedToHorizontalGrid(kModuleName, "ui/application/raster/isSnappedToHorizontalGrid");

// A plain string rather than a Settings::Key, and it ends in a slash, unlike every key path above.
inline const std::string kNeedToShowQuenorErrorPrefix("ui/dialogs/needToShowQuenorError/");
}
