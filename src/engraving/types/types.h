/*
 * Declares scoped enumerations with a fixed underlying integer type and an explicit value on every
 * enumerator, then small aggregate records whose fields default to a neutral member of those
 * enumerations. Each record except BeatsPerSecond gets a defaulted operator==, so two values are
 * equal exactly when every field matches, including the std::set in CapoParams. BeatsPerSecond
 * wraps a double and offers only ordering. FontStyle is the only enumeration here given bitwise
 * operators, so its bits combine into sets that hasFontStyle tests. Nothing holds state or needs a
 * call order; <cstdint> supplies the fixed-width types and <set> the capo string set.
 */
#pragma once

#include <cstdint>
#include <set>

// The value vocabulary of the engraving library: the enumerations that score and
// style files name by token, and the small value records built from them. Their
// file tokens and user names are in TConv (typesconv.h). Numbers are fixed: files,
// property values and other tables store them.
namespace tes::engraving {
// INVALID is 0, so a value-initialised ElementType{} reads as INVALID. The values run without gaps
// from 0 to MAXTYPE, 151, which fits in uint8_t with room to spare.
enum class ElementType : uint8_t {
    // Zero is kept for "no type", so a zeroed field or table slot never names a real element.
    INVALID = 0,
    BRACKET_ITEM = 1,
    PART = 2,
    STAFF = 3,
    SCORE = 4,
    TEXT = 5,
    LAYOUT_BREAK = 6,
    MEASURE_NUMBER = 7,
    MMREST_RANGE = 8,
    INSTRUMENT_NAME = 9,
    BAR_LINE = 10,
    STAFF_LINES = 11,
    SYSTEM_DIVIDER = 12,
    SLUR = 13,
    // Where a type has a _SEGMENT counterpart, the segment sits exactly one higher, as SLUR 13 and
    // SLUR_SEGMENT 14 or HAIRPIN 72 and HAIRPIN_SEGMENT 73.
    SLUR_SEGMENT = 14,
    TIE = 15,
    TIE_SEGMENT = 16,
    LAISSEZ_VIB = 17,
    LAISSEZ_VIB_SEGMENT = 18,
    PARTIAL_TIE = 19,
    PARTIAL_TIE_SEGMENT = 20,
    STEM_SLASH = 21,
    ARPEGGIO = 22,
    CHORD_BRACKET = 23,
    ACCIDENTAL = 24,
    LEDGER_LINE = 25,
    STEM = 26,
    HOOK = 27,
    NOTE = 28,
    CLEF = 29,
    KEYSIG = 30,
    AMBITUS = 31,
    TIMESIG = 32,
    REST = 33,
    MMREST = 34,
    DEAD_SLAPPED = 35,
    SYMBOL = 36,
    BREATH = 37,
    MEASURE_REPEAT = 38,
    ARTICULATION = 39,
    ORNAMENT = 40,
    FERMATA = 41,
    CHORDLINE = 42,
    DYNAMIC = 43,
    EXPRESSION = 44,
    BEAM = 45,
    LYRICS = 46,
    FIGURED_BASS = 47,
    FIGURED_BASS_ITEM = 48,
    MARKER = 49,
    JUMP = 50,
    FINGERING = 51,
    TUPLET = 52,
    TEMPO_TEXT = 53,
    STAFF_TEXT = 54,
    SYSTEM_TEXT = 55,
    SOUND_FLAG = 56,
    PLAY_COUNT_TEXT = 57,
    PLAYTECH_ANNOTATION = 58,
    CAPO = 59,
    STRING_TUNINGS = 60,
    TRIPLET_FEEL = 61,
    REHEARSAL_MARK = 62,
    INSTRUMENT_CHANGE = 63,
    STAFFTYPE_CHANGE = 64,
    FRET_DIAGRAM = 65,
    HARMONY = 66,
    HARP_DIAGRAM = 67,
    BEND = 68,
    TREMOLOBAR = 69,
    VOLTA = 70,
    VOLTA_SEGMENT = 71,
    HAIRPIN = 72,
    HAIRPIN_SEGMENT = 73,
    OTTAVA = 74,
    OTTAVA_SEGMENT = 75,
    TRILL = 76,
    TRILL_SEGMENT = 77,
    LET_RING = 78,
    LET_RING_SEGMENT = 79,
    GRADUAL_TEMPO_CHANGE = 80,
    GRADUAL_TEMPO_CHANGE_SEGMENT = 81,
    VIBRATO = 82,
    VIBRATO_SEGMENT = 83,
    PALM_MUTE = 84,
    PALM_MUTE_SEGMENT = 85,
    WHAMMY_BAR = 86,
    WHAMMY_BAR_SEGMENT = 87,
    RASGUEADO = 88,
    RASGUEADO_SEGMENT = 89,
    HARMONIC_MARK = 90,
    HARMONIC_MARK_SEGMENT = 91,
    PICK_SCRAPE = 92,
    PICK_SCRAPE_SEGMENT = 93,
    TEXTLINE = 94,
    TEXTLINE_SEGMENT = 95,
    PEDAL = 96,
    PEDAL_SEGMENT = 97,
    LYRICSLINE = 98,
    LYRICSLINE_SEGMENT = 99,
    PARTIAL_LYRICSLINE = 100,
    PARTIAL_LYRICSLINE_SEGMENT = 101,
    GLISSANDO = 102,
    GLISSANDO_SEGMENT = 103,
    NOTELINE = 104,
    NOTELINE_SEGMENT = 105,
    STAFF_VISIBILITY_INDICATOR = 106,
    // Unlike the line types around it, TEXTLINE_BASE has no _SEGMENT value after it.
    SYSTEM_LOCK_INDICATOR = 107,
    SPACER = 108,
    STAFF_STATE = 109,
    NOTEHEAD = 110,
    NOTEDOT = 111,
    IMAGE = 112,
    MEASURE = 113,
    SELECTION = 114,
    LASSO = 115,
    SHADOW_NOTE = 116,
    TAB_DURATION_SYMBOL = 117,
    FSYMBOL = 118,
    PAGE = 119,
    TEXTLINE_BASE = 120,
    BRACKET = 121,
    SEGMENT = 122,
    SYSTEM = 123,
    CHORD = 124,
    HBOX = 125,
    VBOX = 126,
    TBOX = 127,
    FBOX = 128,
    ACTION_ICON = 129,
    BAGPIPE_EMBELLISHMENT = 130,
    STICKING = 131,
    GRACE_NOTES_GROUP = 132,
    GUITAR_BEND = 133,
    GUITAR_BEND_SEGMENT = 134,
    GUITAR_BEND_HOLD = 135,
    GUITAR_BEND_HOLD_SEGMENT = 136,
    GUITAR_BEND_TEXT = 137,
    TREMOLO_TWOCHORD = 138,
    TREMOLO_SINGLECHORD = 139,
    TIME_TICK_ANCHOR = 140,
    PARENTHESIS = 141,
    HAMMER_ON_PULL_OFF = 142,
    HAMMER_ON_PULL_OFF_SEGMENT = 143,
    HAMMER_ON_PULL_OFF_TEXT = 144,
    TAPPING = 145,
    TAPPING_HALF_SLUR = 146,
    TAPPING_HALF_SLUR_SEGMENT = 147,
    TAPPING_TEXT = 148,
    ROOT_ITEM = 149,
    DUMMY = 150,
    // A count, not an element kind: 151 is the number of values from INVALID 0 through DUMMY 150,
    // one past the last real type.
    MAXTYPE = 151,
};

// Paired with AlignV inside Align; LEFT is 0, so a zeroed AlignH is left-aligned.
enum class AlignH : uint8_t {
    LEFT = 0,
    RIGHT = 1,
    HCENTER = 2,
    JUSTIFY = 3,
};

enum class AlignV : uint8_t {
    TOP = 0,
    VCENTER = 1,
    BOTTOM = 2,
    BASELINE = 3,
};

enum class PlacementV : uint8_t {
    ABOVE = 0,
    BELOW = 1,
};

enum class PlacementH : uint8_t {
    LEFT = 0,
    RIGHT = 1,
    CENTER = 2,
};

// AUTO is 0, so an unset placement means automatic rather than a fixed side.
enum class TextPlace : uint8_t {
    AUTO = 0,
    ABOVE = 1,
    BELOW = 2,
    LEFT = 3,
};

// AUTO is 0 in both direction enums, so a default-built direction leaves the choice open rather
// than forcing up or down.
enum class DirectionV : uint8_t {
    AUTO = 0,
    UP = 1,
    DOWN = 2,
};

enum class DirectionH : uint8_t {
    AUTO = 0,
    LEFT = 1,
    RIGHT = 2,
};

enum class Orientation : int8_t {
    VERTICAL = 0,
    HORIZONTAL = 1,
};

// NONE is -1, which needs the signed int8_t base; values 0 to 2 name the actual directions.
enum class PartialSpannerDirection : int8_t {
    NONE = -1,
    INCOMING = 0,
    OUTGOING = 1,
    BOTH = 2,
};

enum class VoiceAssignment : uint8_t {
    ALL_VOICE_IN_INSTRUMENT = 0,
    ALL_VOICE_IN_STAFF = 1,
    CURRENT_VOICE_ONLY = 2,
};

// AUTO, ON and OFF keep AUTO at 0 so zero-initialised settings fall back to the automatic
// behaviour.
enum class AutoOnOff : uint8_t {
    AUTO = 0,
    ON = 1,
    OFF = 2,
};

enum class AutoCustomHide : uint8_t {
    AUTO = 0,
    CUSTOM = 1,
    HIDE = 2,
};

// The 75 groups, 0 through HEAD_CUSTOM 74, fit in int8_t; there is no count sentinel here, unlike
// NoteHeadType and NoteHeadScheme.
enum class NoteHeadGroup : int8_t {
    HEAD_NORMAL = 0,
    HEAD_CROSS = 1,
    HEAD_PLUS = 2,
    HEAD_XCIRCLE = 3,
    HEAD_WITHX = 4,
    HEAD_TRIANGLE_UP = 5,
    HEAD_TRIANGLE_DOWN = 6,
    HEAD_SLASHED1 = 7,
    HEAD_SLASHED2 = 8,
    HEAD_DIAMOND = 9,
    HEAD_DIAMOND_OLD = 10,
    HEAD_CIRCLED = 11,
    HEAD_CIRCLED_LARGE = 12,
    HEAD_LARGE_ARROW = 13,
    HEAD_BREVIS_ALT = 14,
    HEAD_SLASH = 15,
    HEAD_LARGE_DIAMOND = 16,
    HEAD_SOL = 17,
    HEAD_LA = 18,
    HEAD_FA = 19,
    HEAD_MI = 20,
    HEAD_DO = 21,
    HEAD_RE = 22,
    HEAD_TI = 23,
    HEAD_HEAVY_CROSS = 24,
    HEAD_HEAVY_CROSS_HAT = 25,
    HEAD_DO_WALKER = 26,
    HEAD_RE_WALKER = 27,
    HEAD_TI_WALKER = 28,
    HEAD_DO_FUNK = 29,
    HEAD_RE_FUNK = 30,
    HEAD_TI_FUNK = 31,
    HEAD_DO_NAME = 32,
    HEAD_DI_NAME = 33,
    HEAD_RA_NAME = 34,
    HEAD_RE_NAME = 35,
    HEAD_RI_NAME = 36,
    HEAD_ME_NAME = 37,
    HEAD_MI_NAME = 38,
    HEAD_FA_NAME = 39,
    HEAD_FI_NAME = 40,
    HEAD_SE_NAME = 41,
    HEAD_SOL_NAME = 42,
    HEAD_LE_NAME = 43,
    HEAD_LA_NAME = 44,
    HEAD_LI_NAME = 45,
    HEAD_TE_NAME = 46,
    HEAD_TI_NAME = 47,
    HEAD_SI_NAME = 48,
    HEAD_A_SHARP_NAME = 49,
    HEAD_A_NAME = 50,
    HEAD_A_FLAT_NAME = 51,
    HEAD_B_SHARP_NAME = 52,
    HEAD_B_NAME = 53,
    HEAD_B_FLAT_NAME = 54,
    HEAD_C_SHARP_NAME = 55,
    HEAD_C_NAME = 56,
    HEAD_C_FLAT_NAME = 57,
    HEAD_D_SHARP_NAME = 58,
    HEAD_D_NAME = 59,
    HEAD_D_FLAT_NAME = 60,
    HEAD_E_SHARP_NAME = 61,
    HEAD_E_NAME = 62,
    HEAD_E_FLAT_NAME = 63,
    HEAD_F_SHARP_NAME = 64,
    HEAD_F_NAME = 65,
    HEAD_F_FLAT_NAME = 66,
    HEAD_G_SHARP_NAME = 67,
    HEAD_G_NAME = 68,
    HEAD_G_FLAT_NAME = 69,
    HEAD_H_NAME = 70,
    HEAD_H_SHARP_NAME = 71,
    HEAD_SWISS_RUDIMENTS_FLAM = 72,
    HEAD_SWISS_RUDIMENTS_DOUBLE = 73,
    HEAD_CUSTOM = 74,
};

enum class NoteHeadType : int8_t {
    // HEAD_AUTO is -1 and is not a drawable head.
    HEAD_AUTO = -1,
    HEAD_WHOLE = 0,
    HEAD_HALF = 1,
    HEAD_QUARTER = 2,
    HEAD_BREVIS = 3,
    // A count: 4 equals the number of real types, HEAD_WHOLE 0 through HEAD_BREVIS 3.
    HEAD_TYPES = 4,
};

enum class NoteHeadScheme : int8_t {
    HEAD_AUTO = -1,
    HEAD_NORMAL = 0,
    HEAD_PITCHNAME = 1,
    HEAD_PITCHNAME_NO_ACC = 2,
    HEAD_PITCHNAME_GERMAN = 3,
    HEAD_PITCHNAME_GERMAN_NO_ACC = 4,
    HEAD_SOLFEGE = 5,
    HEAD_SOLFEGE_FIXED = 6,
    HEAD_SHAPE_NOTE_4 = 7,
    HEAD_SHAPE_NOTE_7_AIKIN = 8,
    HEAD_SHAPE_NOTE_7_FUNK = 9,
    HEAD_SHAPE_NOTE_7_WALKER = 10,
    // A count: 11 equals the number of real schemes, 0 through 10; HEAD_AUTO -1 is outside it.
    HEAD_SCHEMES = 11,
};

// Notated durations, longest first; V_ZERO, V_MEASURE and V_INVALID are not note values.
enum class DurationType : uint8_t {
    // Because values rise as notes get shorter, comparing numbers compares length: V_EIGHTH 5 is
    // greater than V_QUARTER 4, and it is the shorter of the two.
    V_LONG = 0,
    V_BREVE = 1,
    V_WHOLE = 2,
    V_HALF = 3,
    V_QUARTER = 4,
    V_EIGHTH = 5,
    V_16TH = 6,
    V_32ND = 7,
    V_64TH = 8,
    V_128TH = 9,
    V_256TH = 10,
    V_512TH = 11,
    V_1024TH = 12,
    V_ZERO = 13,
    V_MEASURE = 14,
    V_INVALID = 15,
};

// INVALID is -1 so that AUTO can be 0; BEGIN16 and BEGIN32 sit between BEGIN and MID.
enum class BeamMode : int8_t {
    INVALID = -1,
    AUTO = 0,
    NONE = 1,
    BEGIN = 2,
    BEGIN16 = 3,
    BEGIN32 = 4,
    MID = 5,
    END = 6,
};

enum class NoteSpellingType : uint8_t {
    STANDARD = 0,
    GERMAN = 1,
    GERMAN_PURE = 2,
    SOLFEGGIO = 3,
    FRENCH = 4,
};

enum class TiePlacement : uint8_t {
    AUTO = 0,
    INSIDE = 1,
    OUTSIDE = 2,
};

enum class TieDotsPlacement : uint8_t {
    AUTO = 0,
    BEFORE_DOTS = 1,
    AFTER_DOTS = 2,
};

// Numerically BOTH equals LEFT | RIGHT (1 | 2 = 3), though no bitwise operators are declared for
// this type.
enum class ParenthesesMode : uint8_t {
    NONE = 0,
    LEFT = 1,
    RIGHT = 2,
    BOTH = 3,
};

// INVALID is -1, outside the real clefs 0 through 36.
enum class ClefType : int8_t {
    INVALID = -1,
    G = 0,
    G15_MB = 1,
    G8_VB = 2,
    G8_VA = 3,
    G15_MA = 4,
    G8_VB_O = 5,
    G8_VB_P = 6,
    G_1 = 7,
    C1 = 8,
    C2 = 9,
    C3 = 10,
    C4 = 11,
    C5 = 12,
    C_19C = 13,
    C1_F18C = 14,
    C3_F18C = 15,
    C4_F18C = 16,
    C1_F20C = 17,
    C3_F20C = 18,
    C4_F20C = 19,
    F = 20,
    F15_MB = 21,
    F8_VB = 22,
    F_8VA = 23,
    F_15MA = 24,
    F_B = 25,
    F_C = 26,
    F_F18C = 27,
    F_19C = 28,
    PERC = 29,
    PERC2 = 30,
    TAB = 31,
    TAB4 = 32,
    TAB_SERIF = 33,
    TAB4_SERIF = 34,
    C4_8VB = 35,
    G8_VB_C = 36,
    // A count: 37 equals the number of real clefs, G 0 through G8_VB_C 36.
    MAX = 37,
};

//! How a score is laid out: pages, one endless system, or systems without pages.
enum class LayoutMode : uint8_t {
    PAGE = 0,
    FLOAT = 1,
    LINE = 2,
    SYSTEM = 3,
    HORIZONTAL_FIXED = 4,
};

enum class ClefToBarlinePosition : uint8_t {
    AUTO = 0,
    BEFORE = 1,
    AFTER = 2,
};

// DEFAULT is 0; the twelve USER styles occupy 61 through 72.
enum class TextStyleType : uint8_t {
    DEFAULT = 0,
    TITLE = 1,
    SUBTITLE = 2,
    COMPOSER = 3,
    LYRICIST = 4,
    TRANSLATOR = 5,
    FRAME = 6,
    INSTRUMENT_EXCERPT = 7,
    INSTRUMENT_LONG = 8,
    INSTRUMENT_SHORT = 9,
    INSTRUMENT_CHANGE = 10,
    HEADER = 11,
    FOOTER = 12,
    COPYRIGHT = 13,
    PAGE_NUMBER = 14,
    MEASURE_NUMBER = 15,
    MEASURE_NUMBER_ALTERNATE = 16,
    MMREST_RANGE = 17,
    TEMPO = 18,
    TEMPO_CHANGE = 19,
    METRONOME = 20,
    REPEAT_PLAY_COUNT = 21,
    REPEAT_LEFT = 22,
    REPEAT_RIGHT = 23,
    REHEARSAL_MARK = 24,
    SYSTEM = 25,
    STAFF = 26,
    EXPRESSION = 27,
    DYNAMICS = 28,
    HAIRPIN = 29,
    LYRICS_ODD = 30,
    LYRICS_EVEN = 31,
    HARMONY_A = 32,
    HARMONY_B = 33,
    HARMONY_ROMAN = 34,
    HARMONY_NASHVILLE = 35,
    TUPLET = 36,
    ARTICULATION = 37,
    STICKING = 38,
    FINGERING = 39,
    TAB_FRET_NUMBER = 40,
    LH_GUITAR_FINGERING = 41,
    RH_GUITAR_FINGERING = 42,
    HAMMER_ON_PULL_OFF = 43,
    STRING_NUMBER = 44,
    STRING_TUNINGS = 45,
    FRET_DIAGRAM_FINGERING = 46,
    FRET_DIAGRAM_FRET_NUMBER = 47,
    HARP_PEDAL_DIAGRAM = 48,
    HARP_PEDAL_TEXT_DIAGRAM = 49,
    TEXTLINE = 50,
    SYSTEM_TEXTLINE = 51,
    NOTELINE = 52,
    VOLTA = 53,
    OTTAVA = 54,
    GLISSANDO = 55,
    PEDAL = 56,
    BEND = 57,
    LET_RING = 58,
    WHAMMY_BAR = 59,
    PALM_MUTE = 60,
    USER1 = 61,
    USER2 = 62,
    USER3 = 63,
    USER4 = 64,
    USER5 = 65,
    USER6 = 66,
    USER7 = 67,
    USER8 = 68,
    USER9 = 69,
    USER10 = 70,
    USER11 = 71,
    USER12 = 72,
    // A count: 73 equals the number of styles 0 through USER12 72; IGNORED_TYPES follows at 74 and
    // is not counted.
    TEXT_TYPES = 73,
    IGNORED_TYPES = 74,
};

// Undefined is -1, so the signed base is needed; the named techniques start at 0.
enum class PlayingTechniqueType : int8_t {
    Undefined = -1,
    Natural = 0,
    Pizzicato = 1,
    Open = 2,
    Mute = 3,
    Tremolo = 4,
    Detache = 5,
    Martele = 6,
    ColLegno = 7,
    SulPonticello = 8,
    SulTasto = 9,
    Vibrato = 10,
    Legato = 11,
    Distortion = 12,
    Overdrive = 13,
    Harmonics = 14,
    JazzTone = 15,
    HandbellsSwing = 16,
    HandbellsSwingUp = 17,
    HandbellsSwingDown = 18,
    HandbellsEcho1 = 19,
    HandbellsEcho2 = 20,
    HandbellsDamp = 21,
    HandbellsLV = 22,
    HandbellsR = 23,
};

// As in PlayingTechniqueType, Undefined is -1 and real changes start at 0.
enum class GradualTempoChangeType : int8_t {
    Undefined = -1,
    Accelerando = 0,
    Allargando = 1,
    Calando = 2,
    Lentando = 3,
    Morendo = 4,
    Precipitando = 5,
    Rallentando = 6,
    Ritardando = 7,
    Smorzando = 8,
    Sostenuto = 9,
    Stringendo = 10,
};

enum class ChangeMethod : int8_t {
    NORMAL = 0,
    EXPONENTIAL = 1,
    EASE_IN = 2,
    EASE_OUT = 3,
    EASE_IN_OUT = 4,
};

// OTHER is 0, so a default dynamic type is the catch-all rather than a marking.
enum class DynamicType : uint8_t {
    OTHER = 0,
    // Values 1 through 14 form one unbroken run from PPPPPP to FFFFFF, so a test 1 <= v <= 14
    // selects exactly that run.
    PPPPPP = 1,
    PPPPP = 2,
    PPPP = 3,
    PPP = 4,
    PP = 5,
    P = 6,
    MP = 7,
    MF = 8,
    F = 9,
    FF = 10,
    FFF = 11,
    FFFF = 12,
    FFFFF = 13,
    FFFFFF = 14,
    FP = 15,
    PF = 16,
    SF = 17,
    SFZ = 18,
    SFF = 19,
    SFFZ = 20,
    SFFF = 21,
    SFFFZ = 22,
    SFP = 23,
    SFPP = 24,
    RFZ = 25,
    RF = 26,
    FZ = 27,
    M = 28,
    R = 29,
    S = 30,
    Z = 31,
    N = 32,
    // A count: 33 is one past N 32, the last named dynamic.
    LAST = 33,
};

enum class DynamicSpeed : uint8_t {
    SLOW = 0,
    NORMAL = 1,
    FAST = 2,
};

enum class VeloType : uint8_t {
    OFFSET_VAL = 0,
    USER_VAL = 1,
};

// The value is the number of steps above UNISON: THIRD is 2 and OCTAVE is 7.
enum class IntervalStep : uint8_t {
    UNISON = 0,
    SECOND = 1,
    THIRD = 2,
    FOURTH = 3,
    FIFTH = 4,
    SIXTH = 5,
    SEVENTH = 6,
    OCTAVE = 7,
};

// AUTO is 0, the default taken by OrnamentInterval.
enum class IntervalType : uint8_t {
    AUTO = 0,
    AUGMENTED = 1,
    MAJOR = 2,
    PERFECT = 3,
    MINOR = 4,
    DIMINISHED = 5,
};

enum class OrnamentStyle : uint8_t {
    DEFAULT = 0,
    BAROQUE = 1,
};

enum class OrnamentShowAccidental : uint8_t {
    DEFAULT = 0,
    ANY_ALTERATION = 1,
    ALWAYS = 2,
};

// INVALID_TREMOLO is -1; the R values 0 to 3 and the C values 5 to 8 form two runs split by
// BUZZ_ROLL 4, so 5 <= v <= 8 selects the C group.
enum class TremoloType : int8_t {
    INVALID_TREMOLO = -1,
    R8 = 0,
    R16 = 1,
    R32 = 2,
    R64 = 3,
    BUZZ_ROLL = 4,
    C8 = 5,
    C16 = 6,
    C32 = 7,
    C64 = 8,
};

enum class TremoloBarType : uint8_t {
    DIP = 0,
    DIVE = 1,
    RELEASE_UP = 2,
    INVERTED_DIP = 3,
    RETURN = 4,
    RELEASE_DOWN = 5,
    CUSTOM = 6,
};

// NONE is -1, so a vibrato kind needs the signed base; the four kinds are 0 through 3.
enum class VibratoType : int8_t {
    NONE = -1,
    GUITAR_VIBRATO = 0,
    GUITAR_VIBRATO_WIDE = 1,
    VIBRATO_SAWTOOTH = 2,
    VIBRATO_SAWTOOTH_WIDE = 3,
};

enum class TrillType : uint8_t {
    TRILL_LINE = 0,
    UPPRALL_LINE = 1,
    DOWNPRALL_LINE = 2,
    PRALLPRALL_LINE = 3,
};

// The only enumeration here besides BarLineType and MeasureNumberPlacement with a 32-bit base;
// INVALID is -1.
enum class TappingHand : int32_t {
    INVALID = -1,
    LEFT = 0,
    RIGHT = 1,
};

enum class LHTappingSymbol : uint8_t {
    DOT = 0,
    CIRCLED_T = 1,
};

enum class RHTappingSymbol : uint8_t {
    T = 0,
    PLUS = 1,
};

enum class ArpeggioType : uint8_t {
    NORMAL = 0,
    UP = 1,
    DOWN = 2,
    BRACKET = 3,
    UP_STRAIGHT = 4,
    DOWN_STRAIGHT = 5,
};

enum class GlissandoType : uint8_t {
    STRAIGHT = 0,
    WAVY = 1,
};

enum class GlissandoStyle : uint8_t {
    CHROMATIC = 0,
    WHITE_KEYS = 1,
    BLACK_KEYS = 2,
    DIATONIC = 3,
    PORTAMENTO = 4,
};

enum class ChordLineType : uint8_t {
    NOTYPE = 0,
    FALL = 1,
    DOIT = 2,
    PLOP = 3,
    SCOOP = 4,
};

// Single bits, so that a set of bar-line types fits in one value.
enum class BarLineType : int32_t {
    // NORMAL is bit 0 (1), not 0, so an empty set (0) differs from every type; DOUBLE | END_REPEAT
    // gives 2 | 8 = 10. No operators are declared, so such sets are built on the int32_t value.
    NORMAL = 1,
    DOUBLE = 2,
    START_REPEAT = 4,
    END_REPEAT = 8,
    DASHED = 16,
    END = 32,
    END_START_REPEAT = 64,
    DOTTED = 128,
    REVERSE_END = 256,
    HEAVY = 512,
    // Bit 10, the highest in use.
    DOUBLE_HEAVY = 1024,
};

enum class JumpType : uint8_t {
    DC = 0,
    DC_AL_FINE = 1,
    DC_AL_CODA = 2,
    DS_AL_CODA = 3,
    DS_AL_FINE = 4,
    DS = 5,
    DC_AL_DBLCODA = 6,
    DS_AL_DBLCODA = 7,
    DSS = 8,
    DSS_AL_CODA = 9,
    DSS_AL_DBLCODA = 10,
    DSS_AL_FINE = 11,
    USER = 12,
};

enum class MarkerType : uint8_t {
    SEGNO = 0,
    VARSEGNO = 1,
    CODA = 2,
    VARCODA = 3,
    CODETTA = 4,
    FINE = 5,
    TOCODA = 6,
    TOCODASYM = 7,
    DA_CODA = 8,
    DA_DBLCODA = 9,
    USER = 10,
};

enum class RepeatPlayCountPreset : uint8_t {
    X_N = 0,
    N_X = 1,
    PLAY_N_TIMES = 2,
    N_REPEATS = 3,
};

enum class LayoutBreakType : uint8_t {
    PAGE = 0,
    LINE = 1,
    SECTION = 2,
    NOBREAK = 3,
};

// NO_BRACKET is -1 so that real bracket kinds start at 0.
enum class BracketType : int8_t {
    NO_BRACKET = -1,
    NORMAL = 0,
    BRACE = 1,
    SQUARE = 2,
    LINE = 3,
};

enum class StaffGroup : uint8_t {
    STANDARD = 0,
    PERCUSSION = 1,
    TAB = 2,
};

// How a time signature is drawn: numbers or one of the symbols.
enum class TimeSigType : uint8_t {
    NORMAL = 0,
    FOUR_FOUR = 1,
    ALLA_BREVE = 2,
    CUT_BACH = 3,
    CUT_TRIPLE = 4,
};

enum class TimeSigPlacement : uint8_t {
    NORMAL = 0,
    ABOVE_STAVES = 1,
    ACROSS_STAVES = 2,
};

enum class TimeSigStyle : uint8_t {
    NORMAL = 0,
    NARROW = 1,
    LARGE = 2,
};

enum class TimeSigVSMargin : uint8_t {
    HANG_INTO_MARGIN = 0,
    RIGHT_ALIGN_TO_BARLINE = 1,
    CREATE_SPACE = 2,
};

// UNKNOWN -1 differs from NONE 0: the first is signed-only, the second a real value.
enum class KeyMode : int8_t {
    UNKNOWN = -1,
    NONE = 0,
    MAJOR = 1,
    MINOR = 2,
    DORIAN = 3,
    PHRYGIAN = 4,
    LYDIAN = 5,
    MIXOLYDIAN = 6,
    AEOLIAN = 7,
    IONIAN = 8,
    LOCRIAN = 9,
};

// The number of sharps (positive) or flats (negative) of a key signature.
enum class Key : int8_t {
    C_B = -7,
    G_B = -6,
    D_B = -5,
    A_B = -4,
    E_B = -3,
    B_B = -2,
    F = -1,
    C = 0,
    G = 1,
    D = 2,
    A = 3,
    E = 4,
    B = 5,
    F_S = 6,
    C_S = 7,
    // MIN and MAX alias C_B -7 and C_S 7, so the range holds 15 keys, as NUM_OF records; adding 7
    // maps C_B..C_S onto 0..14.
    MIN = -7,
    MAX = 7,
    // -8 is one below MIN, so a range check MIN <= k <= MAX rejects it.
    INVALID = -8,
    NUM_OF = 15,
    DELTA_ENHARMONIC = 12,
};

enum class ChordStylePreset : uint8_t {
    STANDARD = 0,
    JAZZ = 1,
    LEGACY = 2,
    CUSTOM = 3,
};

enum class LineType : uint8_t {
    SOLID = 0,
    DASHED = 1,
    DOTTED = 2,
};

// Written to files as its number; only the first four have a (nameless) row.
enum class HookType : uint8_t {
    NONE = 0,
    HOOK_90 = 1,
    HOOK_45 = 2,
    HOOK_90T = 3,
    ARROW = 4,
    ARROW_FILLED = 5,
    ROSETTE = 6,
};

enum class LyricsSyllabic : uint8_t {
    SINGLE = 0,
    BEGIN = 1,
    END = 2,
    MIDDLE = 3,
};

enum class LyricsDashSystemStart : uint8_t {
    STANDARD = 0,
    UNDER_HEADER = 1,
    UNDER_FIRST_NOTE = 2,
};

enum class MeasureNumberPlacement : int32_t {
    ABOVE_SYSTEM = 0,
    BELOW_SYSTEM = 1,
    ON_SYSTEM_OBJECT_STAVES = 2,
    ON_ALL_STAVES = 3,
};

// An alteration in semitones.
enum class AccidentalVal : int8_t {
    SHARP3 = 3,
    SHARP2 = 2,
    SHARP = 1,
    NATURAL = 0,
    FLAT = -1,
    FLAT2 = -2,
    FLAT3 = -3,
    // MIN and MAX alias FLAT3 and SHARP3, so the seven alterations run -3 to 3.
    MIN = -3,
    MAX = 3,
};

enum class AccidentalRole : uint8_t {
    AUTO = 0,
    USER = 1,
};

enum class ArticulationTextType : uint8_t {
    NO_TEXT = 0,
    SLAP = 1,
    POP = 2,
    TD = 3,
    BD = 4,
    RT = 5,
    PL = 6,
    SB = 7,
    VIB = 8,
};

// Undefined is -1; Solid 0 is the first drawable style.
enum class SlurStyleType : int8_t {
    Undefined = -1,
    Solid = 0,
    Dotted = 1,
    Dashed = 2,
    WideDashed = 3,
};

enum class NoteLineEndPlacement : uint8_t {
    LEFT_EDGE = 0,
    OFFSET_ENDS = 1,
};

// The index of a bagpipe embellishment (a row of the embellishment table, 0 to 213).
enum class EmbellishmentType : uint8_t {};

// A General MIDI drum note number.
enum class DrumNum : uint8_t {};

// Every field has a default, so CapoParams{} is an inactive capo at fret 0 with no strings
// ignored.
struct CapoParams {
    // Nested so that the mode names are scoped under CapoParams.
    enum class TransposeMode : int32_t {
        PLAYBACK = 0,
        STANDARD = 1,
        TAB = 2,
    };

    // The settings of one capo placement
    bool active = false;
    int fretPosition = 0;
    TransposeMode transposeMode = TransposeMode::PLAYBACK;
    // A std::set keeps strings sorted and unique: inserting 3 twice leaves one 3.
    std::set<int> ignoredStrings;

    // Compares all four fields memberwise, the set by content, so capos that differ only in
    // ignored strings are unequal.
    friend bool operator==(const CapoParams&, const CapoParams&) = default;
};

// The written text of an alignment is "<horizontal>,<vertical>".
struct Align {
    // Both defaults are 0 in their enums, so Align{} is left and top.
    AlignH horizontal = AlignH::LEFT;
    AlignV vertical = AlignV::TOP;

    friend bool operator==(const Align&, const Align&) = default;
};

// The interval of an ornament's auxiliary note, written "<step>,<type>".
struct OrnamentInterval {
    // A default interval is a SECOND whose type is left to AUTO.
    IntervalStep step = IntervalStep::SECOND;
    IntervalType type = IntervalType::AUTO;

    friend bool operator==(const OrnamentInterval&, const OrnamentInterval&) = default;
};

// A tempo in beats per second.
class BeatsPerSecond
{
public:
    // A default tempo is 0.0.
    constexpr BeatsPerSecond() = default;
    // Not explicit, so a double converts implicitly: BeatsPerSecond b = 2.0 works, and b < 1.5
    // compiles because the friend is found through b and 1.5 converts.
    constexpr BeatsPerSecond(double v)
        : m_val(v) {}

    constexpr double val() const { return m_val; }

    // Only < and > are defined; there is no ==, so equality must go through val(). Example: 2.0
    // beats per second is 120 per minute and compares greater than 1.5.
    friend constexpr bool operator<(BeatsPerSecond a, BeatsPerSecond b) { return a.m_val < b.m_val; }
    friend constexpr bool operator>(BeatsPerSecond a, BeatsPerSecond b) { return a.m_val > b.m_val; }

private:
    double m_val = 0.0;
};

struct DurationTypeWithDots {
    // V_INVALID with 0 dots, so a default-built value is not a note value.
    DurationType type = DurationType::V_INVALID;
    int dots = 0;

    friend bool operator==(const DurationTypeWithDots&, const DurationTypeWithDots&) = default;
};

// Swing settings in force on a staff
struct SwingParameters {
    //! The swing unit in ticks (240: eighths).
    int swingUnit = 240;
    //! Percent of a swing pair given to its first unit; 50 is straight.
    int swingRatio = 60;

    // Equal only when both the unit and the ratio match.
    friend bool operator==(const SwingParameters&, const SwingParameters&) = default;
};

// A beam-group node of a time signature: a position and the beam actions there.
struct GroupNode {
    int pos = 0;
    int action = 0;

    // Equal only when both pos and action match.
    friend bool operator==(const GroupNode&, const GroupNode&) = default;
};

// The key of the chord-line name table: a chord line's kind and its drawn variant.
struct ChordLineNameType {
    ChordLineType type = ChordLineType::NOTYPE;
    // Both flags default to false, so ChordLineNameType{} is NOTYPE with neither variant.
    bool straight = false;
    bool wavy = false;

    // All three fields take part, so the same type with a different straight or wavy flag is a
    // different key.
    friend bool operator==(const ChordLineNameType&, const ChordLineNameType&) = default;
};

// Chords: grace kinds, tremolo roles and who edited the play events
enum class NoteType : uint8_t {
    // NORMAL sets no bit; each grace kind is one bit from 0x1 to 0x80, which fills all eight bits
    // of the uint8_t base.
    NORMAL = 0,
    ACCIACCATURA = 0x1,
    APPOGGIATURA = 0x2,
    GRACE4 = 0x4,
    GRACE16 = 0x8,
    GRACE32 = 0x10,
    GRACE8_AFTER = 0x20,
    GRACE16_AFTER = 0x40,
    GRACE32_AFTER = 0x80,
};

// TremoloNone is 0, so a default chord has no tremolo role.
enum class TremoloChordType : uint8_t {
    TremoloNone = 0,
    TremoloSingle = 1,
    TremoloFirstChord = 2,
    TremoloSecondChord = 3,
};

enum class PlayEventType : uint8_t {
    Auto = 0,
    User = 1,
};

// Rich text: the style bits of a run of text and its script alignment
enum class FontStyle : uint8_t {
    // Normal is 0, the empty set of style bits.
    Normal = 0,
    Bold = 1 << 0,
    Italic = 1 << 1,
    Underline = 1 << 2,
    Strike = 1 << 3,
};

// Works on the raw uint8_t values: Bold | Italic gives 1 | 2 = 3.
constexpr FontStyle operator|(FontStyle a, FontStyle b) { return FontStyle(uint8_t(a) | uint8_t(b)); }
constexpr FontStyle operator&(FontStyle a, FontStyle b) { return FontStyle(uint8_t(a) & uint8_t(b)); }
// ~Bold gives ~1, stored as 254 (0xFE), so the unused high bits are set too; the result is meant
// for masking, as s &= ~Bold clears only Bold.
constexpr FontStyle operator~(FontStyle a) { return FontStyle(~uint8_t(a)); }
// Returns the left operand by reference, so assignments can be chained.
constexpr FontStyle& operator|=(FontStyle& a, FontStyle b) { a = a | b; return a; }
constexpr FontStyle& operator&=(FontStyle& a, FontStyle b) { a = a & b; return a; }
// True when any bit of bit is in set, so a combined bit such as Bold | Italic matches if either is
// present, and Normal (0) never matches.
constexpr bool hasFontStyle(FontStyle set, FontStyle bit) { return (uint8_t(set) & uint8_t(bit)) != 0; }

//! 255 marks a mixed selection in the cursor's report; no run holds it.
enum class VerticalAlignment : uint8_t {
    // AlignNormal is 0, so unset runs use normal alignment.
    AlignNormal = 0,
    AlignSuperScript = 1,
    AlignSubScript = 2,
    AlignUndefined = 255,
};
}
