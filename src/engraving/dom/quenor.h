#pragma once

#include <cstdint>

#include "global/types/bytearray.h"

namespace tes::engraving {
//! The code of the last failed editing command.
enum class TsError : uint8_t {
    TS_NO_ERROR = 0,
    NO_NOTE_SELECTED,
    NO_CHORD_REST_SELECTED,
    NO_LYRICS_SELECTED,
    NO_NOTE_REST_SELECTED,
    NO_FLIPPABLE_SELECTED,
    NO_MEASURE_SELECTED,
    NO_STAFF_SELECTED,
    NO_NOTE_FIGUREDBASS_SELECTED,
    NO_NOTE_REST_HARMONY_SELECTED,
    CANNOT_INSERT_TUPLET,
    CANNOT_SPLIT_TUPLET,
    CANNOT_SPLIT_MEASURE_FIRST_BEAT,
    CANNOT_SPLIT_MEASURE_TUPLET,
    INSUFFICIENT_MEASURES,
    CANNOT_SPLIT_MEASURE_REPEAT,
    CANNOT_SPLIT_MEASURE_TOO_SHORT,
    CANNOT_REMOVE_TIME_TUPLET,
    CANNOT_REMOVE_TIME_MEASURE_REPEAT,
    NO_DEST,
    SOURCE_PARTIAL_TUPLET,
    DEST_TUPLET,
    TUPLET_CROSSES_BAR,
    DEST_LOCAL_TIME_SIGNATURE,
    SOURCE_PARTIAL_TREMOLO,
    DEST_TREMOLO,
    NO_MIME,
    DEST_NO_CR,
    CANNOT_CHANGE_LOCAL_TIMESIG_MEASURE_NOT_EMPTY,
    CANNOT_CHANGE_LOCAL_TIMESIG_HAS_EXCERPTS,
    CORRUPTED_MEASURE,
    CANNOT_REMOVE_KEY_SIG,
    CANNOT_JOIN_MEASURE_STAFFTYPE_CHANGE,
    CANNOT_REPEAT_SELECTION,
    TRANSPOSE_NO_FRET_DIAGRAM,
    CANNOT_EXPLODE_IMPLODE_LOCAL_TIMESIG,
};

//! Process-wide settings of the engraving library.
class Quenor
{
public:
    static bool useFallbackFont;
    static bool testMode;
    // Load and save road: reading no pictures (previews), and whether a test write puts the
    // master score's style into the score element
    static bool noImages;
    static bool testWriteStyleToScore;
    // Extra diagnostic lines for developers; off unless switched on.
    static bool debugMode;

    // Raster steps per spatium of dragging, set from the grid settings.
    static int _hRaster;
    static int _vRaster;

    // Arrow-key nudges of an item, in staff spaces (plain and with Control)
    static double nudgeStep;
    static double nudgeStep10;

    static TsError _error;
    static bool _errorIsWarning;

    // Page layout: gaps between pages shown side by side or stacked, and the vertical stretch switch
    static const double verticalPageGap;
    static const double horizontalPageGapEven;
    static const double horizontalPageGapOdd;
    static bool _verticalOrientation;
    static bool noVerticalStretch;

    // Score writer: a template save leaves out the platform and creation date tags
    static bool saveTemplateMode;

    static orva::ByteArray errorToString(TsError err);
    static void registerUiTypes();

    // Layout: systems keep their natural width (no justification) while set
    static bool noHorizontalStretch;

    // Painting: set while a score is painted for print or export (left set afterwards); one flag
    // per thread, so previews painted on two threads do not see each other's
    static thread_local bool pdfPrinting;
    // Image export: set only while one SVG page is written
    static bool svgPrinting;
    // Notes outside their instrument's range are coloured on screen while set
    static bool warnPitchRange;

    // Engraving module start-up: guitar-bend warnings, the shortest pedal event and the fine nudge
    static bool warnGuitarBends;
    static int pedalEventsMinTicks;
    static double nudgeStep50;
};
}
