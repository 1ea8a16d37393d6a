/*
 * Holds the storage and start values for the engraving library's process-wide settings, which are
 * static members of Quenor and are shared by every score and every thread, except pdfPrinting, of
 * which each thread has its own. errorToString turns a TsError code into its enumerator name.
 * registerUiTypes makes a set of engraving enums known to Qt's meta-type system under fixed names.
 */
#include "quenor.h"

#include <array>

#include <QMetaType>

#include "figuredbassitem.h"
#include "hairpin.h"
#include "ottava.h"
#include "segmenttype.h"
#include "spanner.h"
#include "volta.h"

using namespace tes::engraving;

bool Quenor::useFallbackFont = true;
bool Quenor::testMode = false;
// Load and save road
bool Quenor::noImages = false;
bool Quenor::testWriteStyleToScore = true;
bool Quenor::debugMode = false;
// Score writer
bool Quenor::saveTemplateMode = false;
// Layout: systems keep their natural width while set
bool Quenor::noHorizontalStretch = false;
// Painting
thread_local bool Quenor::pdfPrinting = false;
bool Quenor::svgPrinting = false;
bool Quenor::warnPitchRange = true;
int Quenor::_hRaster = 2;
int Quenor::_vRaster = 2;
// Arrow-key nudge steps
double Quenor::nudgeStep = 0.1;
double Quenor::nudgeStep10 = 1.0;
// Starts at TS_NO_ERROR, which errorToString names from index 0.
TsError Quenor::_error = TsError::TS_NO_ERROR;
bool Quenor::_errorIsWarning = false;
// Page layout: gaps between pages shown side by side or stacked, and the vertical stretch switch
const double Quenor::verticalPageGap = 16.53543307086614;
const double Quenor::horizontalPageGapEven = 3.3070866141732287;
const double Quenor::horizontalPageGapOdd = 165.35433070866142;
bool Quenor::_verticalOrientation = false;
bool Quenor::noVerticalStretch = false;

namespace {
// Indexed directly by the TsError value, so the entries must stay in the enum's order, one per
// enumerator. There are 36 of each now; an enumerator added without a name here would come back as
// an empty name.
constexpr std::array<const char*, 36> kErrorNames = {
    "TS_NO_ERROR",
    "NO_NOTE_SELECTED",
    "NO_CHORD_REST_SELECTED",
    "NO_LYRICS_SELECTED",
    "NO_NOTE_REST_SELECTED",
    "NO_FLIPPABLE_SELECTED",
    "NO_MEASURE_SELECTED",
    "NO_STAFF_SELECTED",
    "NO_NOTE_FIGUREDBASS_SELECTED",
    "NO_NOTE_REST_HARMONY_SELECTED",
    "CANNOT_INSERT_TUPLET",
    "CANNOT_SPLIT_TUPLET",
    "CANNOT_SPLIT_MEASURE_FIRST_BEAT",
    "CANNOT_SPLIT_MEASURE_TUPLET",
    "INSUFFICIENT_MEASURES",
    "CANNOT_SPLIT_MEASURE_REPEAT",
    "CANNOT_SPLIT_MEASURE_TOO_SHORT",
    "CANNOT_REMOVE_TIME_TUPLET",
    "CANNOT_REMOVE_TIME_MEASURE_REPEAT",
    "NO_DEST",
    "SOURCE_PARTIAL_TUPLET",
    "DEST_TUPLET",
    "TUPLET_CROSSES_BAR",
    "DEST_LOCAL_TIME_SIGNATURE",
    "SOURCE_PARTIAL_TREMOLO",
    "DEST_TREMOLO",
    "NO_MIME",
    "DEST_NO_CR",
    "CANNOT_CHANGE_LOCAL_TIMESIG_MEASURE_NOT_EMPTY",
    "CANNOT_CHANGE_LOCAL_TIMESIG_HAS_EXCERPTS",
    "CORRUPTED_MEASURE",
    "CANNOT_REMOVE_KEY_SIG",
    "CANNOT_JOIN_MEASURE_STAFFTYPE_CHANGE",
    "CANNOT_REPEAT_SELECTION",
    "TRANSPOSE_NO_FRET_DIAGRAM",
    "CANNOT_EXPLODE_IMPLODE_LOCAL_TIMESIG",
};
}

orva::ByteArray Quenor::errorToString(TsError err)
{
    // The enum's uint8_t value is used as the index. For example, NO_DEST is 19, so
    // kErrorNames[19] gives "NO_DEST".
    const size_t idx = static_cast<size_t>(err);
    // A value at or past 36 can only come from casting a number to TsError; it yields an empty
    // ByteArray.
    if (idx >= kErrorNames.size()) {
        return orva::ByteArray();
    }
    return orva::ByteArray(kErrorNames[idx]);
}

void Quenor::registerUiTypes()
{
    // Qt looks these types up by the names given here, which differ from the C++ names for some
    // types. For example, Volta::Type is registered as "VoltaType" and LyricsSyllabic as
    // "Syllabic".
    qRegisterMetaType<Spanner::Anchor>("Anchor");
    qRegisterMetaType<SegmentType>("SegmentType");
    qRegisterMetaType<FiguredBassItem::Modifier>("Modifier");
    qRegisterMetaType<FiguredBassItem::Parenthesis>("Parenthesis");
    qRegisterMetaType<FiguredBassItem::ContLine>("ContLine");
    qRegisterMetaType<Volta::Type>("VoltaType");
    qRegisterMetaType<OttavaType>("OttavaType");
    qRegisterMetaType<TrillType>("TrillType");
    qRegisterMetaType<JumpType>("JumpType");
    qRegisterMetaType<MarkerType>("MarkerType");
    qRegisterMetaType<HairpinType>("HairpinType");
    qRegisterMetaType<LyricsSyllabic>("Syllabic");
}

// Engraving module start-up: set again there to these values
bool Quenor::warnGuitarBends = true;
int Quenor::pedalEventsMinTicks = 1;
double Quenor::nudgeStep50 = 0.01;
