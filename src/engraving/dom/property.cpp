/*
 * Describes every property id with one compile-time row holding its value type, group, link flag,
 * file name and translatable user name. The rows sit in id order, which a static_assert checks, so
 * each per-id lookup is a direct index through row(), and ids outside the table are sent to the
 * END row. propertyId goes the other way, with a linear scan over a compile-time array of the
 * names that returns the first row matching. propertyToString turns values into text, naming the
 * subtype ids through their own tables and writing strings, points and sizes generically;
 * propertyFromString is the reverse entry point.
 */
#include "property.h"

#include <array>
#include <string_view>

#include <QtCore/qglobal.h>

#include "global/log.h"
#include "global/translation.h"
#include "engraving/types/propertyvalue.h"
#include "engraving/types/typesconv.h"

#include "accidental.h"
#include "ottava.h"

using namespace tes::engraving;

namespace {
// One row per property id. Every field is read only through the lookup functions below, and the
// table is constexpr, so rows cannot change at run time.
struct PropertyMetaData {
    // Must equal the row's index in propertyList. The static_assert below rejects the build
    // otherwise, and row() relies on it to index by id.
    Pid id;
    // The value type reported by propertyType. propertyToString also uses it to pick out
    // TDURATION, TEMPO and GROUPS, which have no text form.
    P_TYPE type;
    // Returned as is by propertyGroup; NONE is the group of the END row that out-of-range ids fall
    // back to.
    PropertyGroup group;
    // Returned by propertyLink. propertyLinkSameScore does not read it and decides from its own
    // short list of ids instead.
    bool link;
    // The name propertyId matches against and propertyName returns. It may be empty, and several
    // rows share one: "subtype" is used by SUBTYPE, BARLINE_TYPE, ACCIDENTAL_TYPE, OTTAVA_TYPE and
    // others, "velocity" by USER_VELOCITY and VELOCITY, and "anchor" by ARTICULATION_ANCHOR and
    // ANCHOR.
    const char* name;
    // Translation source text, marked with QT_TRANSLATE_NOOP in the context
    // "engraving/propertyName" so that it is only collected for translation. It is null for rows
    // without a user-visible name, and propertyUserName turns null into an empty string.
    const char* userName;
};

// clang-format off
constexpr std::array<PropertyMetaData, size_t(Pid::END) + 1> propertyList { {
    { Pid::SUBTYPE, P_TYPE::INT, PropertyGroup::APPEARANCE, false, "subtype", QT_TRANSLATE_NOOP("engraving/propertyName", "subtype") },
    { Pid::SELECTED, P_TYPE::BOOL, PropertyGroup::NONE, false, "selected", QT_TRANSLATE_NOOP("engraving/propertyName", "selected") },
    { Pid::GENERATED, P_TYPE::BOOL, PropertyGroup::NONE, false, "generated", QT_TRANSLATE_NOOP("engraving/propertyName", "generated") },
    { Pid::COLOR, P_TYPE::COLOR, PropertyGroup::APPEARANCE, false, "color", QT_TRANSLATE_NOOP("engraving/propertyName", "color") },
    { Pid::VISIBLE, P_TYPE::BOOL, PropertyGroup::APPEARANCE, false, "visible", QT_TRANSLATE_NOOP("engraving/propertyName", "visible") },
    { Pid::Z, P_TYPE::INT, PropertyGroup::APPEARANCE, false, "z", QT_TRANSLATE_NOOP("engraving/propertyName", "stacking order") },
    { Pid::SMALL, P_TYPE::BOOL, PropertyGroup::APPEARANCE, false, "small", QT_TRANSLATE_NOOP("engraving/propertyName", "small") },
    { Pid::HIDE_WHEN_EMPTY, P_TYPE::AUTO_ON_OFF, PropertyGroup::APPEARANCE, false, "hideWhenEmpty", QT_TRANSLATE_NOOP("engraving/propertyName", "hide when empty") },
    { Pid::HIDE_STAVES_WHEN_INDIVIDUALLY_EMPTY, P_TYPE::BOOL, PropertyGroup::APPEARANCE, false, "hideStavesWhenIndividuallyEmpty", QT_TRANSLATE_NOOP("engraving/propertyName", "hide staves when individually empty") },
    { Pid::SHOW_IF_ENTIRE_SYSTEM_EMPTY, P_TYPE::BOOL, PropertyGroup::APPEARANCE, false, "showIfEntireSystemEmpty", QT_TRANSLATE_NOOP("engraving/propertyName", "show if entire system empty") },
    { Pid::SHOW_COURTESY_SIG, P_TYPE::BOOL, PropertyGroup::APPEARANCE, false, "showCourtesySig", QT_TRANSLATE_NOOP("engraving/propertyName", "show courtesy") },
    { Pid::KEYSIG_MODE, P_TYPE::KEY_MODE, PropertyGroup::APPEARANCE, false, "keysig_mode", QT_TRANSLATE_NOOP("engraving/propertyName", "key signature mode") },
    { Pid::LINE_TYPE, P_TYPE::SLUR_STYLE_TYPE, PropertyGroup::APPEARANCE, false, "lineType", QT_TRANSLATE_NOOP("engraving/propertyName", "line type") },
    { Pid::PITCH, P_TYPE::INT, PropertyGroup::NONE, true, "pitch", QT_TRANSLATE_NOOP("engraving/propertyName", "pitch") },
    { Pid::CENT_OFFSET, P_TYPE::REAL, PropertyGroup::NONE, true, "centOffset", QT_TRANSLATE_NOOP("engraving/propertyName", "cent offset") },
    { Pid::TPC, P_TYPE::INT, PropertyGroup::NONE, true, "tpc", QT_TRANSLATE_NOOP("engraving/propertyName", "tonal pitch class") },
    { Pid::TPC2, P_TYPE::INT, PropertyGroup::NONE, true, "tpc2", QT_TRANSLATE_NOOP("engraving/propertyName", "transposed tonal pitch class") },
    { Pid::LINE, P_TYPE::INT, PropertyGroup::NONE, false, "line", QT_TRANSLATE_NOOP("engraving/propertyName", "line") },
    { Pid::FIXED, P_TYPE::BOOL, PropertyGroup::APPEARANCE, true, "fixed", QT_TRANSLATE_NOOP("engraving/propertyName", "fixed") },
    { Pid::FIXED_LINE, P_TYPE::INT, PropertyGroup::NONE, true, "fixedLine", QT_TRANSLATE_NOOP("engraving/propertyName", "fixed line") },
    { Pid::HEAD_TYPE, P_TYPE::NOTE_HEAD_TYPE, PropertyGroup::APPEARANCE, false, "headType", QT_TRANSLATE_NOOP("engraving/propertyName", "head type") },
    { Pid::HEAD, P_TYPE::NOTE_HEAD_GROUP, PropertyGroup::APPEARANCE, true, "head", QT_TRANSLATE_NOOP("engraving/propertyName", "head") },
    { Pid::VELO_TYPE, P_TYPE::VELO_TYPE, PropertyGroup::APPEARANCE, false, "veloType", QT_TRANSLATE_NOOP("engraving/propertyName", "velocity type") },
    { Pid::USER_VELOCITY, P_TYPE::INT, PropertyGroup::APPEARANCE, false, "velocity", QT_TRANSLATE_NOOP("engraving/propertyName", "velocity") },
    { Pid::ARTICULATION_ANCHOR, P_TYPE::INT, PropertyGroup::POSITION, false, "anchor", QT_TRANSLATE_NOOP("engraving/propertyName", "anchor") },
    { Pid::DIRECTION, P_TYPE::DIRECTION_V, PropertyGroup::POSITION, false, "direction", QT_TRANSLATE_NOOP("engraving/propertyName", "direction") },
    { Pid::HORIZONTAL_DIRECTION, P_TYPE::DIRECTION_H, PropertyGroup::POSITION, false, "horizontalDirection", QT_TRANSLATE_NOOP("engraving/propertyName", "horizontal direction") },
    { Pid::STEM_DIRECTION, P_TYPE::DIRECTION_V, PropertyGroup::APPEARANCE, false, "StemDirection", QT_TRANSLATE_NOOP("engraving/propertyName", "stem direction") },
    { Pid::NO_STEM, P_TYPE::BOOL, PropertyGroup::APPEARANCE, false, "noStem", QT_TRANSLATE_NOOP("engraving/propertyName", "stemless") },
    { Pid::UP, P_TYPE::DIRECTION_V, PropertyGroup::POSITION, false, "up", QT_TRANSLATE_NOOP("engraving/propertyName", "up") },
    { Pid::LEADING_SPACE, P_TYPE::SPATIUM, PropertyGroup::POSITION, false, "leadingSpace", QT_TRANSLATE_NOOP("engraving/propertyName", "leading space") },
    { Pid::END_OF_MEASURE_CHANGE, P_TYPE::BOOL, PropertyGroup::NONE, false, "endOfMeasureChange", QT_TRANSLATE_NOOP("engraving/propertyName", "end of measure change") },
    { Pid::MIRROR, P_TYPE::DIRECTION_H, PropertyGroup::POSITION, false, "mirror", QT_TRANSLATE_NOOP("engraving/propertyName", "mirror") },
    { Pid::PARENTHESES, P_TYPE::PARENTHESES_MODE, PropertyGroup::NONE, true, "parentheses", QT_TRANSLATE_NOOP("engraving/propertyName", "parentheses") },
    { Pid::HIDE_GENERATED_PARENTHESES, P_TYPE::BOOL, PropertyGroup::NONE, false, "hideGeneratedParentheses", QT_TRANSLATE_NOOP("engraving/propertyName", "hide generated parentheses") },
    { Pid::DOT_POSITION, P_TYPE::DIRECTION_V, PropertyGroup::POSITION, false, "dotPosition", QT_TRANSLATE_NOOP("engraving/propertyName", "dot position") },
    { Pid::COMBINE_VOICE, P_TYPE::AUTO_ON_OFF, PropertyGroup::POSITION, true, "combineVoice", QT_TRANSLATE_NOOP("engraving/propertyName", "combine voice") },
    { Pid::TUNING, P_TYPE::REAL, PropertyGroup::APPEARANCE, false, "tuning", QT_TRANSLATE_NOOP("engraving/propertyName", "tuning") },
    { Pid::PAUSE, P_TYPE::REAL, PropertyGroup::APPEARANCE, true, "pause", QT_TRANSLATE_NOOP("engraving/propertyName", "pause") },
    { Pid::BARLINE_TYPE, P_TYPE::BAR_LINE_TYPE, PropertyGroup::APPEARANCE, false, "subtype", QT_TRANSLATE_NOOP("engraving/propertyName", "barline type") },
    { Pid::SPAN, P_TYPE::BOOL, PropertyGroup::APPEARANCE, false, "span", QT_TRANSLATE_NOOP("engraving/propertyName", "span") },
    { Pid::SPAN_FROM_OFFSET, P_TYPE::INT, PropertyGroup::APPEARANCE, false, "spanFromOffset", QT_TRANSLATE_NOOP("engraving/propertyName", "span from") },
    { Pid::SPAN_TO_OFFSET, P_TYPE::INT, PropertyGroup::APPEARANCE, false, "spanToOffset", QT_TRANSLATE_NOOP("engraving/propertyName", "span to") },
    { Pid::SHOW_TIPS, P_TYPE::BOOL, PropertyGroup::APPEARANCE, false, "showTips", QT_TRANSLATE_NOOP("engraving/propertyName", "show tips") },
    { Pid::OFFSET, P_TYPE::POINT, PropertyGroup::POSITION, false, "offset", QT_TRANSLATE_NOOP("engraving/propertyName", "offset") },
    { Pid::FRET, P_TYPE::INT, PropertyGroup::APPEARANCE, true, "fret", QT_TRANSLATE_NOOP("engraving/propertyName", "fret") },
    { Pid::STRING, P_TYPE::INT, PropertyGroup::APPEARANCE, true, "string", QT_TRANSLATE_NOOP("engraving/propertyName", "string") },
    { Pid::GHOST, P_TYPE::BOOL, PropertyGroup::APPEARANCE, true, "ghost", QT_TRANSLATE_NOOP("engraving/propertyName", "ghost") },
    { Pid::DEAD, P_TYPE::BOOL, PropertyGroup::APPEARANCE, true, "dead", QT_TRANSLATE_NOOP("engraving/propertyName", "dead") },
    { Pid::PLAY, P_TYPE::BOOL, PropertyGroup::NONE, false, "play", QT_TRANSLATE_NOOP("engraving/propertyName", "played") },
    { Pid::TIMESIG_NOMINAL, P_TYPE::FRACTION, PropertyGroup::APPEARANCE, false, "timesigNominal", QT_TRANSLATE_NOOP("engraving/propertyName", "nominal time signature") },
    { Pid::TIMESIG_ACTUAL, P_TYPE::FRACTION, PropertyGroup::APPEARANCE, true, "timesigActual", QT_TRANSLATE_NOOP("engraving/propertyName", "actual time signature") },
    { Pid::NUMBER_TYPE, P_TYPE::INT, PropertyGroup::APPEARANCE, false, "numberType", QT_TRANSLATE_NOOP("engraving/propertyName", "number type") },
    { Pid::BRACKET_TYPE, P_TYPE::INT, PropertyGroup::APPEARANCE, false, "bracketType", QT_TRANSLATE_NOOP("engraving/propertyName", "bracket type") },
    { Pid::NORMAL_NOTES, P_TYPE::INT, PropertyGroup::APPEARANCE, false, "normalNotes", QT_TRANSLATE_NOOP("engraving/propertyName", "normal notes") },
    { Pid::ACTUAL_NOTES, P_TYPE::INT, PropertyGroup::APPEARANCE, false, "actualNotes", QT_TRANSLATE_NOOP("engraving/propertyName", "actual notes") },
    { Pid::P1, P_TYPE::POINT, PropertyGroup::POSITION, false, "p1", QT_TRANSLATE_NOOP("engraving/propertyName", "bracket start offset") },
    { Pid::P2, P_TYPE::POINT, PropertyGroup::POSITION, false, "p2", QT_TRANSLATE_NOOP("engraving/propertyName", "bracket end offset") },
    { Pid::GROW_LEFT, P_TYPE::REAL, PropertyGroup::APPEARANCE, false, "growLeft", QT_TRANSLATE_NOOP("engraving/propertyName", "grow left") },
    { Pid::GROW_RIGHT, P_TYPE::REAL, PropertyGroup::APPEARANCE, false, "growRight", QT_TRANSLATE_NOOP("engraving/propertyName", "grow right") },
    { Pid::HEIGHT, P_TYPE::SPATIUM, PropertyGroup::APPEARANCE, false, "height", QT_TRANSLATE_NOOP("engraving/propertyName", "height") },
    { Pid::WIDTH, P_TYPE::SPATIUM, PropertyGroup::APPEARANCE, false, "width", QT_TRANSLATE_NOOP("engraving/propertyName", "width") },
    { Pid::BOX_AUTO_SIZE, P_TYPE::BOOL, PropertyGroup::APPEARANCE, false, "boxAutoSize", QT_TRANSLATE_NOOP("engraving/propertyName", "autosize frame") },
    { Pid::TOP_GAP, P_TYPE::SPATIUM, PropertyGroup::POSITION, false, "topGap", QT_TRANSLATE_NOOP("engraving/propertyName", "top gap") },
    { Pid::BOTTOM_GAP, P_TYPE::SPATIUM, PropertyGroup::POSITION, false, "bottomGap", QT_TRANSLATE_NOOP("engraving/propertyName", "bottom gap") },
    { Pid::LEFT_MARGIN, P_TYPE::REAL, PropertyGroup::APPEARANCE, false, "leftMargin", QT_TRANSLATE_NOOP("engraving/propertyName", "left padding") },
    { Pid::RIGHT_MARGIN, P_TYPE::REAL, PropertyGroup::APPEARANCE, false, "rightMargin", QT_TRANSLATE_NOOP("engraving/propertyName", "right padding") },
    { Pid::TOP_MARGIN, P_TYPE::REAL, PropertyGroup::APPEARANCE, false, "topMargin", QT_TRANSLATE_NOOP("engraving/propertyName", "top padding") },
    { Pid::BOTTOM_MARGIN, P_TYPE::REAL, PropertyGroup::APPEARANCE, false, "bottomMargin", QT_TRANSLATE_NOOP("engraving/propertyName", "bottom padding") },
    { Pid::PADDING_TO_NOTATION_ABOVE, P_TYPE::SPATIUM, PropertyGroup::POSITION, false, "paddingToNotationAbove", QT_TRANSLATE_NOOP("engraving/propertyName", "padding to notation above") },
    { Pid::PADDING_TO_NOTATION_BELOW, P_TYPE::SPATIUM, PropertyGroup::POSITION, false, "paddingToNotationBelow", QT_TRANSLATE_NOOP("engraving/propertyName", "padding to notation below") },
    { Pid::LAYOUT_BREAK_TYPE, P_TYPE::LAYOUT_BREAK_TYPE, PropertyGroup::APPEARANCE, false, "subtype", QT_TRANSLATE_NOOP("engraving/propertyName", "layout break type") },
    { Pid::AUTO_SCALE, P_TYPE::BOOL, PropertyGroup::APPEARANCE, false, "autoScale", QT_TRANSLATE_NOOP("engraving/propertyName", "autoscale") },
    { Pid::SIZE, P_TYPE::SIZE, PropertyGroup::APPEARANCE, false, "size", QT_TRANSLATE_NOOP("engraving/propertyName", "size") },
    { Pid::IMAGE_HEIGHT, P_TYPE::REAL, PropertyGroup::APPEARANCE, false, "imageHeight", QT_TRANSLATE_NOOP("engraving/propertyName", "image height") },
    { Pid::IMAGE_WIDTH, P_TYPE::REAL, PropertyGroup::APPEARANCE, false, "imageWidth", QT_TRANSLATE_NOOP("engraving/propertyName", "image width") },
    { Pid::IMAGE_FRAMED, P_TYPE::BOOL, PropertyGroup::APPEARANCE, false, "imageFramed", QT_TRANSLATE_NOOP("engraving/propertyName", "image framed") },
    { Pid::FRET_FRAME_TEXT_SCALE, P_TYPE::REAL, PropertyGroup::APPEARANCE, false, "fretFrameTextScale", QT_TRANSLATE_NOOP("engraving/propertyName", "text scale") },
    { Pid::FRET_FRAME_DIAGRAM_SCALE, P_TYPE::REAL, PropertyGroup::APPEARANCE, false, "fretFrameDiagramScale", QT_TRANSLATE_NOOP("engraving/propertyName", "diagram scale") },
    { Pid::FRET_FRAME_COLUMN_GAP, P_TYPE::SPATIUM, PropertyGroup::APPEARANCE, false, "fretFrameColumnGap", QT_TRANSLATE_NOOP("engraving/propertyName", "column gap") },
    { Pid::FRET_FRAME_ROW_GAP, P_TYPE::SPATIUM, PropertyGroup::APPEARANCE, false, "fretFrameRowGap", QT_TRANSLATE_NOOP("engraving/propertyName", "row gap") },
    { Pid::FRET_FRAME_CHORDS_PER_ROW, P_TYPE::INT, PropertyGroup::APPEARANCE, false, "fretFrameChordsPerRow", QT_TRANSLATE_NOOP("engraving/propertyName", "chord symbols per row") },
    { Pid::FRET_FRAME_HORIZONTAL_ALIGN, P_TYPE::INT, PropertyGroup::APPEARANCE, false, "fretFrameHorizontalAlign", QT_TRANSLATE_NOOP("engraving/propertyName", "horizontal alignment") },
    { Pid::FRET_FRAME_DIAGRAMS_ORDER, P_TYPE::STRING, PropertyGroup::NONE, false, "fretFrameDiagramsOrder", QT_TRANSLATE_NOOP("engraving/propertyName", "diagrams order") },
    { Pid::SCALE, P_TYPE::SCALE, PropertyGroup::APPEARANCE, false, "scale", QT_TRANSLATE_NOOP("engraving/propertyName", "scale") },
    { Pid::LOCK_ASPECT_RATIO, P_TYPE::BOOL, PropertyGroup::APPEARANCE, false, "lockAspectRatio", QT_TRANSLATE_NOOP("engraving/propertyName", "aspect ratio locked") },
    { Pid::SIZE_IS_SPATIUM, P_TYPE::BOOL, PropertyGroup::APPEARANCE, false, "sizeIsSpatium", QT_TRANSLATE_NOOP("engraving/propertyName", "size is spatium") },
    { Pid::TEXT, P_TYPE::STRING, PropertyGroup::TEXT, false, "text", QT_TRANSLATE_NOOP("engraving/propertyName", "text") },
    { Pid::UNNAMED_TEXT, P_TYPE::STRING, PropertyGroup::TEXT, false, "", nullptr },
    { Pid::USER_MODIFIED, P_TYPE::BOOL, PropertyGroup::APPEARANCE, false, "", nullptr },
    { Pid::BEAM_POSITION, P_TYPE::PAIR_REAL, PropertyGroup::POSITION, false, "", QT_TRANSLATE_NOOP("engraving/propertyName", "beam position") },
    { Pid::BEAM_MODE, P_TYPE::BEAM_MODE, PropertyGroup::APPEARANCE, true, "BeamMode", QT_TRANSLATE_NOOP("engraving/propertyName", "beam mode") },
    { Pid::NO_SLOPE, P_TYPE::BOOL, PropertyGroup::APPEARANCE, true, "noSlope", QT_TRANSLATE_NOOP("engraving/propertyName", "without slope") },
    { Pid::CROSS_STAFF_MOVE, P_TYPE::INT, PropertyGroup::APPEARANCE, true, "crossStaffMove", QT_TRANSLATE_NOOP("engraving/propertyName", "beam staff move") },
    { Pid::USER_LEN, P_TYPE::SPATIUM, PropertyGroup::APPEARANCE, false, "userLen", QT_TRANSLATE_NOOP("engraving/propertyName", "length") },
    { Pid::SHOW_STEM_SLASH, P_TYPE::BOOL, PropertyGroup::APPEARANCE, true, "showStemSlash", QT_TRANSLATE_NOOP("engraving/propertyName", "show stem slash") },
    { Pid::SPACE, P_TYPE::SPATIUM, PropertyGroup::APPEARANCE, false, "space", QT_TRANSLATE_NOOP("engraving/propertyName", "space") },
    { Pid::TEMPO, P_TYPE::TEMPO, PropertyGroup::APPEARANCE, true, "tempo", QT_TRANSLATE_NOOP("engraving/propertyName", "tempo") },
    { Pid::FOLLOW_TEXT, P_TYPE::BOOL, PropertyGroup::APPEARANCE, true, "followText", QT_TRANSLATE_NOOP("engraving/propertyName", "following text") },
    { Pid::TEMPO_ALIGN_RIGHT_OF_REHEARSAL_MARK, P_TYPE::BOOL, PropertyGroup::APPEARANCE, false, "tempoAlignRightOfRehearsalMark", QT_TRANSLATE_NOOP("engraving/propertyName", "tempo align right of rehearsal mark") },
    { Pid::BRACKET, P_TYPE::INT, PropertyGroup::APPEARANCE, false, "bracket", QT_TRANSLATE_NOOP("engraving/propertyName", "bracket") },
    { Pid::ACCIDENTAL_TYPE, P_TYPE::INT, PropertyGroup::APPEARANCE, true, "subtype", QT_TRANSLATE_NOOP("engraving/propertyName", "accidental type") },
    { Pid::STACKING_ORDER_OFFSET, P_TYPE::INT, PropertyGroup::NONE, true, "stackingOrderOffset", QT_TRANSLATE_NOOP("engraving/propertyName", "stacking order offset") },
    { Pid::TEXT_N, P_TYPE::STRING, PropertyGroup::APPEARANCE, false, "textN", QT_TRANSLATE_NOOP("engraving/propertyName", "numerator string") },
    { Pid::TEXT_D, P_TYPE::STRING, PropertyGroup::APPEARANCE, false, "textD", QT_TRANSLATE_NOOP("engraving/propertyName", "denominator string") },
    { Pid::PREFIX, P_TYPE::INT, PropertyGroup::APPEARANCE, false, "prefix", QT_TRANSLATE_NOOP("engraving/propertyName", "prefix") },
    { Pid::DIGIT, P_TYPE::INT, PropertyGroup::APPEARANCE, false, "digit", QT_TRANSLATE_NOOP("engraving/propertyName", "digit") },
    { Pid::SUFFIX, P_TYPE::INT, PropertyGroup::APPEARANCE, false, "suffix", QT_TRANSLATE_NOOP("engraving/propertyName", "suffix") },
    { Pid::CONTINUATION_LINE, P_TYPE::INT, PropertyGroup::APPEARANCE, false, "continuationLine", QT_TRANSLATE_NOOP("engraving/propertyName", "continuation line") },
    { Pid::FBPARENTHESIS1, P_TYPE::INT, PropertyGroup::APPEARANCE, false, "", nullptr },
    { Pid::FBPARENTHESIS2, P_TYPE::INT, PropertyGroup::APPEARANCE, false, "", nullptr },
    { Pid::FBPARENTHESIS3, P_TYPE::INT, PropertyGroup::APPEARANCE, false, "", nullptr },
    { Pid::FBPARENTHESIS4, P_TYPE::INT, PropertyGroup::APPEARANCE, false, "", nullptr },
    { Pid::FBPARENTHESIS5, P_TYPE::INT, PropertyGroup::APPEARANCE, false, "", nullptr },
    { Pid::OTTAVA_TYPE, P_TYPE::INT, PropertyGroup::APPEARANCE, true, "subtype", QT_TRANSLATE_NOOP("engraving/propertyName", "ottava type") },
    { Pid::NUMBERS_ONLY, P_TYPE::BOOL, PropertyGroup::APPEARANCE, false, "numbersOnly", QT_TRANSLATE_NOOP("engraving/propertyName", "numbers only") },
    { Pid::TRILL_TYPE, P_TYPE::INT, PropertyGroup::APPEARANCE, false, "subtype", QT_TRANSLATE_NOOP("engraving/propertyName", "trill type") },
    { Pid::VIBRATO_TYPE, P_TYPE::INT, PropertyGroup::APPEARANCE, false, "subtype", QT_TRANSLATE_NOOP("engraving/propertyName", "vibrato type") },
    { Pid::HAIRPIN_CIRCLED_TIP, P_TYPE::BOOL, PropertyGroup::APPEARANCE, false, "hairpinCircledTip", QT_TRANSLATE_NOOP("engraving/propertyName", "hairpin with circled tip") },
    { Pid::HAIRPIN_TYPE, P_TYPE::INT, PropertyGroup::APPEARANCE, true, "subtype", QT_TRANSLATE_NOOP("engraving/propertyName", "hairpin type") },
    { Pid::HAIRPIN_HEIGHT, P_TYPE::SPATIUM, PropertyGroup::POSITION, false, "hairpinHeight", QT_TRANSLATE_NOOP("engraving/propertyName", "hairpin height") },
    { Pid::HAIRPIN_CONT_HEIGHT, P_TYPE::SPATIUM, PropertyGroup::POSITION, false, "hairpinContHeight", QT_TRANSLATE_NOOP("engraving/propertyName", "hairpin cont height") },
    { Pid::VELO_CHANGE, P_TYPE::INT, PropertyGroup::APPEARANCE, true, "veloChange", QT_TRANSLATE_NOOP("engraving/propertyName", "velocity change") },
    { Pid::VELO_CHANGE_METHOD, P_TYPE::CHANGE_METHOD, PropertyGroup::APPEARANCE, true, "veloChangeMethod", QT_TRANSLATE_NOOP("engraving/propertyName", "velocity change method") },
    { Pid::VELO_CHANGE_SPEED, P_TYPE::DYNAMIC_SPEED, PropertyGroup::APPEARANCE, true, "veloChangeSpeed", QT_TRANSLATE_NOOP("engraving/propertyName", "velocity change speed") },
    { Pid::DYNAMIC_TYPE, P_TYPE::DYNAMIC_TYPE, PropertyGroup::APPEARANCE, true, "subtype", QT_TRANSLATE_NOOP("engraving/propertyName", "dynamic type") },
    { Pid::SINGLE_NOTE_DYNAMICS, P_TYPE::BOOL, PropertyGroup::APPEARANCE, true, "singleNoteDynamics", QT_TRANSLATE_NOOP("engraving/propertyName", "single note dynamics") },
    { Pid::CHANGE_METHOD, P_TYPE::CHANGE_METHOD, PropertyGroup::APPEARANCE, true, "changeMethod", QT_TRANSLATE_NOOP("engraving/propertyName", "change method") },
    { Pid::PLACEMENT, P_TYPE::PLACEMENT_V, PropertyGroup::POSITION, false, "placement", QT_TRANSLATE_NOOP("engraving/propertyName", "placement") },
    { Pid::HPLACEMENT, P_TYPE::PLACEMENT_H, PropertyGroup::POSITION, false, "hplacement", QT_TRANSLATE_NOOP("engraving/propertyName", "horizontal placement") },
    { Pid::MMREST_RANGE_BRACKET_TYPE, P_TYPE::INT, PropertyGroup::APPEARANCE, false, "mmrestRangeBracketType", QT_TRANSLATE_NOOP("engraving/propertyName", "multimeasure rest range bracket type") },
    { Pid::VELOCITY, P_TYPE::INT, PropertyGroup::APPEARANCE, false, "velocity", QT_TRANSLATE_NOOP("engraving/propertyName", "velocity") },
    { Pid::JUMP_TO, P_TYPE::STRING, PropertyGroup::APPEARANCE, true, "jumpTo", QT_TRANSLATE_NOOP("engraving/propertyName", "jump to") },
    { Pid::PLAY_UNTIL, P_TYPE::STRING, PropertyGroup::APPEARANCE, true, "playUntil", QT_TRANSLATE_NOOP("engraving/propertyName", "play until") },
    { Pid::CONTINUE_AT, P_TYPE::STRING, PropertyGroup::APPEARANCE, true, "continueAt", QT_TRANSLATE_NOOP("engraving/propertyName", "continue at") },
    { Pid::LABEL, P_TYPE::STRING, PropertyGroup::APPEARANCE, true, "label", QT_TRANSLATE_NOOP("engraving/propertyName", "label") },
    { Pid::MARKER_TYPE, P_TYPE::MARKER_TYPE, PropertyGroup::APPEARANCE, true, "markerType", QT_TRANSLATE_NOOP("engraving/propertyName", "marker type") },
    { Pid::MUSIC_SYMBOL_SIZE, P_TYPE::REAL, PropertyGroup::APPEARANCE, true, "musicSymbolSize", QT_TRANSLATE_NOOP("engraving/propertyName", "music symbol size") },
    { Pid::MARKER_CENTER_ON_SYMBOL, P_TYPE::BOOL, PropertyGroup::APPEARANCE, true, "markerCenterOnSymbol", QT_TRANSLATE_NOOP("engraving/propertyName", "marker center on symbol") },
    { Pid::ARP_USER_LEN1, P_TYPE::REAL, PropertyGroup::APPEARANCE, false, "arpUserLen1", QT_TRANSLATE_NOOP("engraving/propertyName", "length 1") },
    { Pid::ARP_USER_LEN2, P_TYPE::REAL, PropertyGroup::APPEARANCE, false, "arpUserLen2", QT_TRANSLATE_NOOP("engraving/propertyName", "length 2") },
    { Pid::REPEAT_END, P_TYPE::BOOL, PropertyGroup::APPEARANCE, true, "repeatEnd", QT_TRANSLATE_NOOP("engraving/propertyName", "repeat end") },
    { Pid::REPEAT_START, P_TYPE::BOOL, PropertyGroup::APPEARANCE, true, "repeatStart", QT_TRANSLATE_NOOP("engraving/propertyName", "repeat start") },
    { Pid::REPEAT_JUMP, P_TYPE::BOOL, PropertyGroup::APPEARANCE, true, "repeatJump", QT_TRANSLATE_NOOP("engraving/propertyName", "repeat jump") },
    { Pid::MEASURE_NUMBER_MODE, P_TYPE::INT, PropertyGroup::APPEARANCE, false, "measureNumberMode", QT_TRANSLATE_NOOP("engraving/propertyName", "measure number mode") },
    { Pid::GLISS_TYPE, P_TYPE::GLISSANDO_TYPE, PropertyGroup::APPEARANCE, false, "subtype", QT_TRANSLATE_NOOP("engraving/propertyName", "glissando type") },
    { Pid::GLISS_TEXT, P_TYPE::STRING, PropertyGroup::APPEARANCE, false, "text", QT_TRANSLATE_NOOP("engraving/propertyName", "text") },
    { Pid::GLISSANDO_SHOW_TEXT, P_TYPE::BOOL, PropertyGroup::APPEARANCE, false, "glissandoShowText", QT_TRANSLATE_NOOP("engraving/propertyName", "showing text") },
    { Pid::GLISSANDO_STYLE, P_TYPE::GLISSANDO_STYLE, PropertyGroup::APPEARANCE, true, "glissandoStyle", QT_TRANSLATE_NOOP("engraving/propertyName", "glissando style") },
    { Pid::GLISSANDO_SHIFT, P_TYPE::BOOL, PropertyGroup::APPEARANCE, false, "glissandoShift", QT_TRANSLATE_NOOP("engraving/propertyName", "glissando shift") },
    { Pid::EASE_IN_SPIN, P_TYPE::INT, PropertyGroup::APPEARANCE, false, "easeInSpin", QT_TRANSLATE_NOOP("engraving/propertyName", "ease in") },
    { Pid::EASE_OUT_SPIN, P_TYPE::INT, PropertyGroup::APPEARANCE, false, "easeOutSpin", QT_TRANSLATE_NOOP("engraving/propertyName", "ease out") },
    { Pid::DIAGONAL, P_TYPE::BOOL, PropertyGroup::APPEARANCE, false, "diagonal", QT_TRANSLATE_NOOP("engraving/propertyName", "diagonal") },
    { Pid::GROUPS, P_TYPE::GROUPS, PropertyGroup::NONE, false, "", QT_TRANSLATE_NOOP("engraving/propertyName", "groups") },
    { Pid::LINE_STYLE, P_TYPE::LINE_TYPE, PropertyGroup::APPEARANCE, true, "lineStyle", QT_TRANSLATE_NOOP("engraving/propertyName", "line style") },
    { Pid::LINE_WIDTH, P_TYPE::SPATIUM, PropertyGroup::APPEARANCE, false, "lineWidth", QT_TRANSLATE_NOOP("engraving/propertyName", "line width") },
    { Pid::TIME_STRETCH, P_TYPE::REAL, PropertyGroup::APPEARANCE, true, "timeStretch", QT_TRANSLATE_NOOP("engraving/propertyName", "time stretch") },
    { Pid::ORNAMENT_STYLE, P_TYPE::ORNAMENT_STYLE, PropertyGroup::APPEARANCE, true, "ornamentStyle", QT_TRANSLATE_NOOP("engraving/propertyName", "ornament style") },
    { Pid::INTERVAL_ABOVE, P_TYPE::ORNAMENT_INTERVAL, PropertyGroup::APPEARANCE, true, "intervalAbove", QT_TRANSLATE_NOOP("engraving/propertyName", "interval above") },
    { Pid::INTERVAL_BELOW, P_TYPE::ORNAMENT_INTERVAL, PropertyGroup::APPEARANCE, true, "intervalBelow", QT_TRANSLATE_NOOP("engraving/propertyName", "interval below") },
    { Pid::ORNAMENT_SHOW_ACCIDENTAL, P_TYPE::ORNAMENT_SHOW_ACCIDENTAL, PropertyGroup::APPEARANCE, true, "ornamentShowAccidental", QT_TRANSLATE_NOOP("engraving/propertyName", "ornament show accidental") },
    { Pid::ORNAMENT_SHOW_CUE_NOTE, P_TYPE::AUTO_ON_OFF, PropertyGroup::APPEARANCE, true, "ornamentShowCueNote", QT_TRANSLATE_NOOP("engraving/propertyName", "ornament show cue note") },
    { Pid::START_ON_UPPER_NOTE, P_TYPE::BOOL, PropertyGroup::APPEARANCE, true, "startOnUpperNote", QT_TRANSLATE_NOOP("engraving/propertyName", "start on upper note") },
    { Pid::TIMESIG, P_TYPE::FRACTION, PropertyGroup::APPEARANCE, false, "timesig", QT_TRANSLATE_NOOP("engraving/propertyName", "time signature") },
    { Pid::TIME_SIGNATURE_STRETCH, P_TYPE::FRACTION, PropertyGroup::APPEARANCE, false, "", QT_TRANSLATE_NOOP("engraving/propertyName", "time signature stretch") },
    { Pid::TIMESIG_TYPE, P_TYPE::INT, PropertyGroup::APPEARANCE, true, "subtype", QT_TRANSLATE_NOOP("engraving/propertyName", "time signature type") },
    { Pid::TICK, P_TYPE::FRACTION, PropertyGroup::APPEARANCE, true, "tick", QT_TRANSLATE_NOOP("engraving/propertyName", "tick") },
    { Pid::TICKS, P_TYPE::FRACTION, PropertyGroup::APPEARANCE, true, "ticks", QT_TRANSLATE_NOOP("engraving/propertyName", "ticks") },
    { Pid::TRACK2, P_TYPE::SIZE_T, PropertyGroup::NONE, false, "track2", QT_TRANSLATE_NOOP("engraving/propertyName", "end track") },
    { Pid::USER_OFF2, P_TYPE::POINT, PropertyGroup::POSITION, false, "userOff2", QT_TRANSLATE_NOOP("engraving/propertyName", "end offset") },
    { Pid::BREAK_MULTI_MEASURE_REST, P_TYPE::BOOL, PropertyGroup::APPEARANCE, false, "breakMultiMeasureRest", QT_TRANSLATE_NOOP("engraving/propertyName", "breaking multimeasure rest") },
    { Pid::MM_REST_NUMBER_POS, P_TYPE::SPATIUM, PropertyGroup::APPEARANCE, false, "mmRestNumberPos", QT_TRANSLATE_NOOP("engraving/propertyName", "vertical position of multimeasure rest number") },
    { Pid::MM_REST_NUMBER_OFFSET, P_TYPE::SPATIUM, PropertyGroup::APPEARANCE, false, "mmRestNumberOffset", QT_TRANSLATE_NOOP("engraving/propertyName", "vertical offset of multimeasure rest number") },
    { Pid::MM_REST_NUMBER_VISIBLE, P_TYPE::BOOL, PropertyGroup::APPEARANCE, false, "mmRestNumberVisible", QT_TRANSLATE_NOOP("engraving/propertyName", "visibility of multimeasure rest number") },
    { Pid::MEASURE_REPEAT_NUMBER_POS, P_TYPE::SPATIUM, PropertyGroup::APPEARANCE, false, "measureRepeatNumberPos", QT_TRANSLATE_NOOP("engraving/propertyName", "vertical position of measure repeat number") },
    { Pid::REPEAT_COUNT, P_TYPE::INT, PropertyGroup::APPEARANCE, true, "repeatCount", QT_TRANSLATE_NOOP("engraving/propertyName", "repeat count") },
    { Pid::STRETCH, P_TYPE::REAL, PropertyGroup::NONE, false, "stretch", QT_TRANSLATE_NOOP("engraving/propertyName", "stretch") },
    { Pid::NO_OFFSET, P_TYPE::INT, PropertyGroup::APPEARANCE, true, "noOffset", QT_TRANSLATE_NOOP("engraving/propertyName", "numbering offset") },
    { Pid::IRREGULAR, P_TYPE::BOOL, PropertyGroup::APPEARANCE, true, "irregular", QT_TRANSLATE_NOOP("engraving/propertyName", "irregular") },
    { Pid::ANCHOR, P_TYPE::INT, PropertyGroup::APPEARANCE, false, "anchor", QT_TRANSLATE_NOOP("engraving/propertyName", "anchor") },
    { Pid::O1, P_TYPE::POINT, PropertyGroup::POSITION, false, "o1", QT_TRANSLATE_NOOP("engraving/propertyName", "start offset") },
    { Pid::O2, P_TYPE::POINT, PropertyGroup::POSITION, false, "o2", QT_TRANSLATE_NOOP("engraving/propertyName", "left shoulder offset") },
    { Pid::O3, P_TYPE::POINT, PropertyGroup::POSITION, false, "o3", QT_TRANSLATE_NOOP("engraving/propertyName", "right shoulder offset") },
    { Pid::O4, P_TYPE::POINT, PropertyGroup::POSITION, false, "o4", QT_TRANSLATE_NOOP("engraving/propertyName", "end offset") },
    { Pid::STAFF_MOVE, P_TYPE::INT, PropertyGroup::APPEARANCE, true, "staffMove", QT_TRANSLATE_NOOP("engraving/propertyName", "staff move") },
    { Pid::NO, P_TYPE::INT, PropertyGroup::APPEARANCE, true, "no", QT_TRANSLATE_NOOP("engraving/propertyName", "verse") },
    { Pid::SYLLABIC, P_TYPE::INT, PropertyGroup::APPEARANCE, true, "syllabic", QT_TRANSLATE_NOOP("engraving/propertyName", "syllabic") },
    { Pid::TICKS_F, P_TYPE::FRACTION, PropertyGroup::APPEARANCE, true, "ticks_f", QT_TRANSLATE_NOOP("engraving/propertyName", "ticks") },
    { Pid::ENDINGS, P_TYPE::INT_LIST, PropertyGroup::APPEARANCE, true, "endings", QT_TRANSLATE_NOOP("engraving/propertyName", "endings") },
    { Pid::LINE_VISIBLE, P_TYPE::BOOL, PropertyGroup::APPEARANCE, true, "lineVisible", QT_TRANSLATE_NOOP("engraving/propertyName", "visible line") },
    { Pid::MAG, P_TYPE::REAL, PropertyGroup::APPEARANCE, false, "mag", QT_TRANSLATE_NOOP("engraving/propertyName", "magnification") },
    { Pid::USE_DRUMSET, P_TYPE::BOOL, PropertyGroup::APPEARANCE, false, "useDrumset", QT_TRANSLATE_NOOP("engraving/propertyName", "using drumset") },
    { Pid::DURATION, P_TYPE::FRACTION, PropertyGroup::APPEARANCE, true, "", QT_TRANSLATE_NOOP("engraving/propertyName", "duration") },
    { Pid::DURATION_TYPE, P_TYPE::TDURATION, PropertyGroup::APPEARANCE, true, "", QT_TRANSLATE_NOOP("engraving/propertyName", "duration type") },
    { Pid::ROLE, P_TYPE::ACCIDENTAL_ROLE, PropertyGroup::APPEARANCE, false, "role", QT_TRANSLATE_NOOP("engraving/propertyName", "role") },
    { Pid::TRACK, P_TYPE::SIZE_T, PropertyGroup::NONE, false, "", QT_TRANSLATE_NOOP("engraving/propertyName", "track") },
    { Pid::STRINGS, P_TYPE::INT, PropertyGroup::APPEARANCE, true, "strings", QT_TRANSLATE_NOOP("engraving/propertyName", "strings") },
    { Pid::FRETS, P_TYPE::INT, PropertyGroup::APPEARANCE, true, "frets", QT_TRANSLATE_NOOP("engraving/propertyName", "frets") },
    { Pid::SHOW_NUT, P_TYPE::BOOL, PropertyGroup::APPEARANCE, true, "showNut", QT_TRANSLATE_NOOP("engraving/propertyName", "show nut") },
    { Pid::FRET_OFFSET, P_TYPE::INT, PropertyGroup::POSITION, true, "fretOffset", QT_TRANSLATE_NOOP("engraving/propertyName", "fret offset") },
    { Pid::FRET_NUM_POS, P_TYPE::INT, PropertyGroup::POSITION, true, "fretNumPos", QT_TRANSLATE_NOOP("engraving/propertyName", "fret number position") },
    { Pid::ORIENTATION, P_TYPE::ORIENTATION, PropertyGroup::APPEARANCE, true, "orientation", QT_TRANSLATE_NOOP("engraving/propertyName", "orientation") },
    { Pid::FRET_SHOW_FINGERING, P_TYPE::BOOL, PropertyGroup::APPEARANCE, true, "fretShowFingering", QT_TRANSLATE_NOOP("engraving/propertyName", "fretboard diagram fingering visible") },
    { Pid::FRET_FINGERING, P_TYPE::INT_LIST, PropertyGroup::APPEARANCE, true, "fretFingering", QT_TRANSLATE_NOOP("engraving/propertyName", "fretboard diagram fingering") },
    { Pid::HARMONY_VOICE_LITERAL, P_TYPE::BOOL, PropertyGroup::APPEARANCE, true, "harmonyVoiceLiteral", QT_TRANSLATE_NOOP("engraving/propertyName", "chord symbol interpretation") },
    { Pid::HARMONY_VOICING, P_TYPE::INT, PropertyGroup::APPEARANCE, true, "harmonyVoicing", QT_TRANSLATE_NOOP("engraving/propertyName", "chord symbol voicing") },
    { Pid::HARMONY_DURATION, P_TYPE::INT, PropertyGroup::APPEARANCE, true, "harmonyDuration", QT_TRANSLATE_NOOP("engraving/propertyName", "chord symbol duration") },
    { Pid::HARMONY_BASS_SCALE, P_TYPE::REAL, PropertyGroup::APPEARANCE, true, "harmonyBassScale", QT_TRANSLATE_NOOP("engraving/propertyName", "chord symbol bass scale") },
    { Pid::HARMONY_DO_NOT_STACK_MODIFIERS, P_TYPE::BOOL, PropertyGroup::APPEARANCE, true, "harmonyDoNotStackModifiers", QT_TRANSLATE_NOOP("engraving/propertyName", "chord symbol do not stack modifiers") },
    { Pid::TYPE, P_TYPE::INT, PropertyGroup::APPEARANCE, false, "type", QT_TRANSLATE_NOOP("engraving/propertyName", "type") },
    { Pid::GAP, P_TYPE::BOOL, PropertyGroup::NONE, false, "", QT_TRANSLATE_NOOP("engraving/propertyName", "gap") },
    { Pid::AUTOPLACE, P_TYPE::BOOL, PropertyGroup::POSITION, false, "autoplace", QT_TRANSLATE_NOOP("engraving/propertyName", "autoplace") },
    { Pid::DASH_LINE_LENGTH, P_TYPE::REAL, PropertyGroup::APPEARANCE, false, "dashLineLength", QT_TRANSLATE_NOOP("engraving/propertyName", "dash line length") },
    { Pid::DASH_GAP_LENGTH, P_TYPE::REAL, PropertyGroup::APPEARANCE, false, "dashGapLength", QT_TRANSLATE_NOOP("engraving/propertyName", "dash gap length") },
    { Pid::ITEM_TICK, P_TYPE::FRACTION, PropertyGroup::NONE, false, "", QT_TRANSLATE_NOOP("engraving/propertyName", "tick") },
    { Pid::PLAYBACK_VOICE1, P_TYPE::BOOL, PropertyGroup::APPEARANCE, false, "playbackVoice1", QT_TRANSLATE_NOOP("engraving/propertyName", "playback voice 1") },
    { Pid::PLAYBACK_VOICE2, P_TYPE::BOOL, PropertyGroup::APPEARANCE, false, "playbackVoice2", QT_TRANSLATE_NOOP("engraving/propertyName", "playback voice 2") },
    { Pid::PLAYBACK_VOICE3, P_TYPE::BOOL, PropertyGroup::APPEARANCE, false, "playbackVoice3", QT_TRANSLATE_NOOP("engraving/propertyName", "playback voice 3") },
    { Pid::PLAYBACK_VOICE4, P_TYPE::BOOL, PropertyGroup::APPEARANCE, false, "playbackVoice4", QT_TRANSLATE_NOOP("engraving/propertyName", "playback voice 4") },
    { Pid::SYMBOL, P_TYPE::SYMID, PropertyGroup::APPEARANCE, true, "symbol", QT_TRANSLATE_NOOP("engraving/propertyName", "symbol") },
    { Pid::PLAY_REPEATS, P_TYPE::BOOL, PropertyGroup::APPEARANCE, true, "playRepeats", QT_TRANSLATE_NOOP("engraving/propertyName", "playing repeats") },
    { Pid::CREATE_SYSTEM_HEADER, P_TYPE::BOOL, PropertyGroup::APPEARANCE, false, "createSystemHeader", QT_TRANSLATE_NOOP("engraving/propertyName", "creating system header") },
    { Pid::LINES, P_TYPE::INT, PropertyGroup::APPEARANCE, true, "lines", QT_TRANSLATE_NOOP("engraving/propertyName", "lines") },
    { Pid::LINE_DISTANCE, P_TYPE::SPATIUM, PropertyGroup::APPEARANCE, true, "lineDistance", QT_TRANSLATE_NOOP("engraving/propertyName", "line distance") },
    { Pid::STEP_OFFSET, P_TYPE::INT, PropertyGroup::APPEARANCE, true, "stepOffset", QT_TRANSLATE_NOOP("engraving/propertyName", "step offset") },
    { Pid::STAFF_SHOW_BARLINES, P_TYPE::BOOL, PropertyGroup::APPEARANCE, false, "", QT_TRANSLATE_NOOP("engraving/propertyName", "showing barlines") },
    { Pid::STAFF_SHOW_LEDGERLINES, P_TYPE::BOOL, PropertyGroup::APPEARANCE, false, "", QT_TRANSLATE_NOOP("engraving/propertyName", "showing ledgerlines") },
    { Pid::STAFF_STEMLESS, P_TYPE::BOOL, PropertyGroup::APPEARANCE, false, "", QT_TRANSLATE_NOOP("engraving/propertyName", "stemless") },
    { Pid::STAFF_INVISIBLE, P_TYPE::BOOL, PropertyGroup::APPEARANCE, false, "", QT_TRANSLATE_NOOP("engraving/propertyName", "invisible") },
    { Pid::STAFF_COLOR, P_TYPE::COLOR, PropertyGroup::APPEARANCE, false, "color", QT_TRANSLATE_NOOP("engraving/propertyName", "color") },
    { Pid::HEAD_SCHEME, P_TYPE::NOTE_HEAD_SCHEME, PropertyGroup::APPEARANCE, false, "headScheme", QT_TRANSLATE_NOOP("engraving/propertyName", "notehead scheme") },
    { Pid::STAFF_GEN_CLEF, P_TYPE::BOOL, PropertyGroup::APPEARANCE, false, "", QT_TRANSLATE_NOOP("engraving/propertyName", "generating clefs") },
    { Pid::STAFF_GEN_TIMESIG, P_TYPE::BOOL, PropertyGroup::APPEARANCE, false, "", QT_TRANSLATE_NOOP("engraving/propertyName", "generating time signature") },
    { Pid::STAFF_GEN_KEYSIG, P_TYPE::BOOL, PropertyGroup::APPEARANCE, false, "", QT_TRANSLATE_NOOP("engraving/propertyName", "generating key signature") },
    { Pid::Y_OFFSET, P_TYPE::SPATIUM, PropertyGroup::APPEARANCE, false, "", QT_TRANSLATE_NOOP("engraving/propertyName", "y-offset") },
    { Pid::DIST_OFFSET, P_TYPE::SPATIUM, PropertyGroup::APPEARANCE, false, "distOffset", QT_TRANSLATE_NOOP("engraving/propertyName", "distance offset") },
    { Pid::BAR_LINE_SPAN, P_TYPE::BOOL, PropertyGroup::APPEARANCE, false, "barLineSpan", QT_TRANSLATE_NOOP("engraving/propertyName", "barline span") },
    { Pid::BAR_LINE_SPAN_FROM, P_TYPE::INT, PropertyGroup::APPEARANCE, false, "barLineSpanFrom", QT_TRANSLATE_NOOP("engraving/propertyName", "barline span from") },
    { Pid::BAR_LINE_SPAN_TO, P_TYPE::INT, PropertyGroup::APPEARANCE, false, "barLineSpanTo", QT_TRANSLATE_NOOP("engraving/propertyName", "barline span to") },
    { Pid::BRACKET_SPAN, P_TYPE::INT, PropertyGroup::APPEARANCE, false, "bracketSpan", QT_TRANSLATE_NOOP("engraving/propertyName", "bracket span") },
    { Pid::LEVEL, P_TYPE::SIZE_T, PropertyGroup::APPEARANCE, false, "level", QT_TRANSLATE_NOOP("engraving/propertyName", "level") },
    { Pid::LAYOUT_POSITION, P_TYPE::INT, PropertyGroup::APPEARANCE, false, "layoutPosition", QT_TRANSLATE_NOOP("engraving/propertyName", "layout position") },
    { Pid::STYLE, P_TYPE::TEXT_STYLE_TYPE, PropertyGroup::TEXT, false, "style", QT_TRANSLATE_NOOP("engraving/propertyName", "style") },
    { Pid::FAMILY, P_TYPE::STRING, PropertyGroup::TEXT, false, "family", QT_TRANSLATE_NOOP("engraving/propertyName", "family") },
    { Pid::FONT_SIZE, P_TYPE::REAL, PropertyGroup::TEXT, false, "size", QT_TRANSLATE_NOOP("engraving/propertyName", "size") },
    { Pid::FONT_STYLE, P_TYPE::INT, PropertyGroup::TEXT, false, "fontStyle", QT_TRANSLATE_NOOP("engraving/propertyName", "font style") },
    { Pid::TEXT_LINE_SPACING, P_TYPE::REAL, PropertyGroup::TEXT, false, "textLineSpacing", QT_TRANSLATE_NOOP("engraving/propertyName", "user line distancing") },
    { Pid::FRAME_TYPE, P_TYPE::INT, PropertyGroup::APPEARANCE, false, "frameType", QT_TRANSLATE_NOOP("engraving/propertyName", "frame type") },
    { Pid::FRAME_WIDTH, P_TYPE::SPATIUM, PropertyGroup::APPEARANCE, false, "frameWidth", QT_TRANSLATE_NOOP("engraving/propertyName", "frame width") },
    { Pid::FRAME_PADDING, P_TYPE::SPATIUM, PropertyGroup::APPEARANCE, false, "framePadding", QT_TRANSLATE_NOOP("engraving/propertyName", "frame padding") },
    { Pid::FRAME_ROUND, P_TYPE::SPATIUM, PropertyGroup::APPEARANCE, false, "frameRound", QT_TRANSLATE_NOOP("engraving/propertyName", "frame round") },
    { Pid::FRAME_FG_COLOR, P_TYPE::COLOR, PropertyGroup::APPEARANCE, false, "frameFgColor", QT_TRANSLATE_NOOP("engraving/propertyName", "frame foreground color") },
    { Pid::FRAME_BG_COLOR, P_TYPE::COLOR, PropertyGroup::APPEARANCE, false, "frameBgColor", QT_TRANSLATE_NOOP("engraving/propertyName", "frame background color") },
    { Pid::SIZE_IS_SPATIUM_DEPENDENT, P_TYPE::BOOL, PropertyGroup::APPEARANCE, false, "sizeIsSpatiumDependent", QT_TRANSLATE_NOOP("engraving/propertyName", "spatium dependent size") },
    { Pid::TEXT_SIZE_IS_SPATIUM_DEPENDENT, P_TYPE::BOOL, PropertyGroup::APPEARANCE, false, "textSizeIsSpatiumDependent", QT_TRANSLATE_NOOP("engraving/propertyName", "spatium dependent text size") },
    { Pid::MUSICAL_SYMBOLS_SCALE, P_TYPE::REAL, PropertyGroup::APPEARANCE, false, "musicalSymbolsScale", QT_TRANSLATE_NOOP("engraving/propertyName", "musical symbols scale") },
    { Pid::ALIGN, P_TYPE::ALIGN, PropertyGroup::POSITION, false, "align", QT_TRANSLATE_NOOP("engraving/propertyName", "align") },
    { Pid::TEXT_SCRIPT_ALIGN, P_TYPE::INT, PropertyGroup::POSITION, false, "align", QT_TRANSLATE_NOOP("engraving/propertyName", "text script align") },
    { Pid::SYSTEM_FLAG, P_TYPE::BOOL, PropertyGroup::APPEARANCE, false, "systemFlag", QT_TRANSLATE_NOOP("engraving/propertyName", "system flag") },
    { Pid::BEGIN_TEXT, P_TYPE::STRING, PropertyGroup::APPEARANCE, true, "beginText", QT_TRANSLATE_NOOP("engraving/propertyName", "begin text") },
    { Pid::BEGIN_TEXT_ALIGN, P_TYPE::ALIGN, PropertyGroup::APPEARANCE, false, "beginTextAlign", QT_TRANSLATE_NOOP("engraving/propertyName", "begin text align") },
    { Pid::BEGIN_TEXT_POSITION, P_TYPE::ALIGN_H, PropertyGroup::APPEARANCE, false, "beginTextPosition", QT_TRANSLATE_NOOP("engraving/propertyName", "begin text position") },
    { Pid::BEGIN_TEXT_PLACE, P_TYPE::TEXT_PLACE, PropertyGroup::APPEARANCE, false, "beginTextPlace", QT_TRANSLATE_NOOP("engraving/propertyName", "begin text place") },
    { Pid::BEGIN_HOOK_TYPE, P_TYPE::HOOK_TYPE, PropertyGroup::APPEARANCE, true, "beginHookType", QT_TRANSLATE_NOOP("engraving/propertyName", "begin hook type") },
    { Pid::BEGIN_HOOK_HEIGHT, P_TYPE::SPATIUM, PropertyGroup::APPEARANCE, false, "beginHookHeight", QT_TRANSLATE_NOOP("engraving/propertyName", "begin hook height") },
    { Pid::BEGIN_LINE_ARROW_HEIGHT, P_TYPE::SPATIUM, PropertyGroup::APPEARANCE, false, "beginLineArrowHeight", QT_TRANSLATE_NOOP("engraving/propertyName", "begin line arrow height") },
    { Pid::BEGIN_LINE_ARROW_WIDTH, P_TYPE::SPATIUM, PropertyGroup::APPEARANCE, false, "beginLineArrowWidth", QT_TRANSLATE_NOOP("engraving/propertyName", "begin line arrow width") },
    { Pid::BEGIN_FILLED_ARROW_HEIGHT, P_TYPE::SPATIUM, PropertyGroup::APPEARANCE, false, "beginFilledArrowHeight", QT_TRANSLATE_NOOP("engraving/propertyName", "begin filled arrow height") },
    { Pid::BEGIN_FILLED_ARROW_WIDTH, P_TYPE::SPATIUM, PropertyGroup::APPEARANCE, false, "beginFilledArrowWidth", QT_TRANSLATE_NOOP("engraving/propertyName", "begin filled arrow width") },
    { Pid::BEGIN_FONT_FACE, P_TYPE::STRING, PropertyGroup::APPEARANCE, false, "beginFontFace", QT_TRANSLATE_NOOP("engraving/propertyName", "begin font face") },
    { Pid::BEGIN_FONT_SIZE, P_TYPE::REAL, PropertyGroup::APPEARANCE, false, "beginFontSize", QT_TRANSLATE_NOOP("engraving/propertyName", "begin font size") },
    { Pid::BEGIN_FONT_STYLE, P_TYPE::INT, PropertyGroup::APPEARANCE, false, "beginFontStyle", QT_TRANSLATE_NOOP("engraving/propertyName", "begin font style") },
    { Pid::BEGIN_TEXT_MUSICAL_SYMBOLS_SCALE, P_TYPE::REAL, PropertyGroup::APPEARANCE, false, "beginTextMusicalSymbolsScale", QT_TRANSLATE_NOOP("engraving/propertyName", "begin text musical symbols scale") },
    { Pid::CONTINUE_TEXT_MUSICAL_SYMBOLS_SCALE, P_TYPE::REAL, PropertyGroup::APPEARANCE, false, "continueTextMusicalSymbolsScale", QT_TRANSLATE_NOOP("engraving/propertyName", "continue text musical symbols scale") },
    { Pid::END_TEXT_MUSICAL_SYMBOLS_SCALE, P_TYPE::REAL, PropertyGroup::APPEARANCE, false, "endTextMusicalSymbolsScale", QT_TRANSLATE_NOOP("engraving/propertyName", "end text musical symbols scale") },
    { Pid::BEGIN_TEXT_MUSIC_SYMBOLS_SIZE, P_TYPE::REAL, PropertyGroup::APPEARANCE, false, "beginTextMusicSymbolsSize", QT_TRANSLATE_NOOP("engraving/propertyName", "begin text music symbols size") },
    { Pid::CONTINUE_TEXT_MUSIC_SYMBOLS_SIZE, P_TYPE::REAL, PropertyGroup::APPEARANCE, false, "continueTextMusicSymbolsSize", QT_TRANSLATE_NOOP("engraving/propertyName", "continue text music symbols size") },
    { Pid::END_TEXT_MUSIC_SYMBOLS_SIZE, P_TYPE::REAL, PropertyGroup::APPEARANCE, false, "endTextMusicSymbolsSize", QT_TRANSLATE_NOOP("engraving/propertyName", "end text music symbols size") },
    { Pid::BEGIN_TEXT_OFFSET, P_TYPE::POINT, PropertyGroup::POSITION, false, "beginTextOffset", QT_TRANSLATE_NOOP("engraving/propertyName", "begin text offset") },
    { Pid::GAP_BETWEEN_TEXT_AND_LINE, P_TYPE::SPATIUM, PropertyGroup::APPEARANCE, false, "gapBetweenTextAndLine", QT_TRANSLATE_NOOP("engraving/propertyName", "gap between text and line") },
    { Pid::CONTINUE_TEXT, P_TYPE::STRING, PropertyGroup::APPEARANCE, true, "continueText", QT_TRANSLATE_NOOP("engraving/propertyName", "continue text") },
    { Pid::CONTINUE_TEXT_ALIGN, P_TYPE::ALIGN, PropertyGroup::APPEARANCE, false, "continueTextAlign", QT_TRANSLATE_NOOP("engraving/propertyName", "continue text align") },
    { Pid::CONTINUE_TEXT_POSITION, P_TYPE::ALIGN_H, PropertyGroup::APPEARANCE, false, "continueTextPosition", QT_TRANSLATE_NOOP("engraving/propertyName", "continue text position") },
    { Pid::CONTINUE_TEXT_PLACE, P_TYPE::TEXT_PLACE, PropertyGroup::APPEARANCE, false, "continueTextPlace", QT_TRANSLATE_NOOP("engraving/propertyName", "continue text place") },
    { Pid::CONTINUE_FONT_FACE, P_TYPE::STRING, PropertyGroup::APPEARANCE, false, "continueFontFace", QT_TRANSLATE_NOOP("engraving/propertyName", "continue font face") },
    { Pid::CONTINUE_FONT_SIZE, P_TYPE::REAL, PropertyGroup::APPEARANCE, false, "continueFontSize", QT_TRANSLATE_NOOP("engraving/propertyName", "continue font size") },
    { Pid::CONTINUE_FONT_STYLE, P_TYPE::INT, PropertyGroup::APPEARANCE, false, "continueFontStyle", QT_TRANSLATE_NOOP("engraving/propertyName", "continue font style") },
    { Pid::CONTINUE_TEXT_OFFSET, P_TYPE::POINT, PropertyGroup::POSITION, false, "continueTextOffset", QT_TRANSLATE_NOOP("engraving/propertyName", "continue text offset") },
    { Pid::END_TEXT, P_TYPE::STRING, PropertyGroup::APPEARANCE, true, "endText", QT_TRANSLATE_NOOP("engraving/propertyName", "end text") },
    { Pid::END_TEXT_ALIGN, P_TYPE::ALIGN, PropertyGroup::APPEARANCE, false, "endTextAlign", QT_TRANSLATE_NOOP("engraving/propertyName", "end text align") },
    { Pid::END_TEXT_POSITION, P_TYPE::ALIGN_H, PropertyGroup::APPEARANCE, false, "endTextPosition", QT_TRANSLATE_NOOP("engraving/propertyName", "end text position") },
    { Pid::END_TEXT_PLACE, P_TYPE::TEXT_PLACE, PropertyGroup::APPEARANCE, false, "endTextPlace", QT_TRANSLATE_NOOP("engraving/propertyName", "end text place") },
    { Pid::END_HOOK_TYPE, P_TYPE::HOOK_TYPE, PropertyGroup::APPEARANCE, true, "endHookType", QT_TRANSLATE_NOOP("engraving/propertyName", "end hook type") },
    { Pid::END_HOOK_HEIGHT, P_TYPE::SPATIUM, PropertyGroup::APPEARANCE, false, "endHookHeight", QT_TRANSLATE_NOOP("engraving/propertyName", "end hook height") },
    { Pid::END_LINE_ARROW_HEIGHT, P_TYPE::SPATIUM, PropertyGroup::APPEARANCE, false, "endLineArrowHeight", QT_TRANSLATE_NOOP("engraving/propertyName", "end line arrow height") },
    { Pid::END_LINE_ARROW_WIDTH, P_TYPE::SPATIUM, PropertyGroup::APPEARANCE, false, "endLineArrowWidth", QT_TRANSLATE_NOOP("engraving/propertyName", "end line arrow width") },
    { Pid::END_FILLED_ARROW_HEIGHT, P_TYPE::SPATIUM, PropertyGroup::APPEARANCE, false, "endFilledArrowHeight", QT_TRANSLATE_NOOP("engraving/propertyName", "end filled arrow height") },
    { Pid::END_FILLED_ARROW_WIDTH, P_TYPE::SPATIUM, PropertyGroup::APPEARANCE, false, "endFilledArrowWidth", QT_TRANSLATE_NOOP("engraving/propertyName", "end filled arrow width") },
    { Pid::END_FONT_FACE, P_TYPE::STRING, PropertyGroup::APPEARANCE, false, "endFontFace", QT_TRANSLATE_NOOP("engraving/propertyName", "end font face") },
    { Pid::END_FONT_SIZE, P_TYPE::REAL, PropertyGroup::APPEARANCE, false, "endFontSize", QT_TRANSLATE_NOOP("engraving/propertyName", "end font size") },
    { Pid::END_FONT_STYLE, P_TYPE::INT, PropertyGroup::APPEARANCE, false, "endFontStyle", QT_TRANSLATE_NOOP("engraving/propertyName", "end font style") },
    { Pid::END_TEXT_OFFSET, P_TYPE::POINT, PropertyGroup::POSITION, false, "endTextOffset", QT_TRANSLATE_NOOP("engraving/propertyName", "end text offset") },
    { Pid::NOTE_LINE_PLACEMENT, P_TYPE::NOTE_LINE_END_PLACEMENT, PropertyGroup::APPEARANCE, false, "noteLinePlacement", QT_TRANSLATE_NOOP("engraving/propertyName", "note-anchored line placement") },
    { Pid::AVOID_BAR_LINES, P_TYPE::BOOL, PropertyGroup::APPEARANCE, false, "avoidBarLines", QT_TRANSLATE_NOOP("engraving/propertyName", "avoid barlines") },
    { Pid::DYNAMICS_SIZE, P_TYPE::REAL, PropertyGroup::APPEARANCE, false, "dynamicsSize", QT_TRANSLATE_NOOP("engraving/propertyName", "dynamic size") },
    { Pid::CENTER_ON_NOTEHEAD, P_TYPE::BOOL, PropertyGroup::POSITION, false, "centerOnNotehead", QT_TRANSLATE_NOOP("engraving/propertyName", "use text alignment") },
    { Pid::ANCHOR_TO_END_OF_PREVIOUS, P_TYPE::BOOL, PropertyGroup::NONE, true, "anchorToEndOfPrevious", QT_TRANSLATE_NOOP("engraving/propertyName", "anchor to end of previous") },
    { Pid::SNAP_TO_DYNAMICS, P_TYPE::BOOL, PropertyGroup::POSITION, false, "snapToDynamics", QT_TRANSLATE_NOOP("engraving/propertyName", "snap expression") },
    { Pid::SNAP_BEFORE, P_TYPE::BOOL, PropertyGroup::POSITION, false, "snapBefore", QT_TRANSLATE_NOOP("engraving/propertyName", "snap before") },
    { Pid::SNAP_AFTER, P_TYPE::BOOL, PropertyGroup::POSITION, false, "snapAfter", QT_TRANSLATE_NOOP("engraving/propertyName", "snap after") },
    { Pid::VOICE_ASSIGNMENT, P_TYPE::VOICE_ASSIGNMENT, PropertyGroup::NONE, true, "voiceAssignment", QT_TRANSLATE_NOOP("engraving/propertyName", "voice assignment") },
    { Pid::CENTER_BETWEEN_STAVES, P_TYPE::AUTO_ON_OFF, PropertyGroup::POSITION, false, "centerBetweenStaves", QT_TRANSLATE_NOOP("engraving/propertyName", "center between staves") },
    { Pid::POS_ABOVE, P_TYPE::MILLIMETRE, PropertyGroup::POSITION, false, "posAbove", QT_TRANSLATE_NOOP("engraving/propertyName", "position above") },
    { Pid::STAVES, P_TYPE::INT, PropertyGroup::APPEARANCE, false, "staves", QT_TRANSLATE_NOOP("engraving/propertyName", "staves distance") },
    { Pid::VOICES, P_TYPE::INT, PropertyGroup::APPEARANCE, false, "voices", QT_TRANSLATE_NOOP("engraving/propertyName", "voices distance") },
    { Pid::MEASURES, P_TYPE::INT, PropertyGroup::APPEARANCE, false, "measures", QT_TRANSLATE_NOOP("engraving/propertyName", "measures distance") },
    { Pid::FRACTIONS, P_TYPE::FRACTION, PropertyGroup::APPEARANCE, false, "fractions", QT_TRANSLATE_NOOP("engraving/propertyName", "position distance") },
    { Pid::GRACE, P_TYPE::INT, PropertyGroup::APPEARANCE, false, "grace", QT_TRANSLATE_NOOP("engraving/propertyName", "grace note index") },
    { Pid::NOTE, P_TYPE::INT, PropertyGroup::APPEARANCE, false, "note", QT_TRANSLATE_NOOP("engraving/propertyName", "note index") },
    { Pid::VOICE, P_TYPE::SIZE_T, PropertyGroup::NONE, true, "voice", QT_TRANSLATE_NOOP("engraving/propertyName", "voice") },
    { Pid::POSITION, P_TYPE::ALIGN_H, PropertyGroup::POSITION, false, "position", QT_TRANSLATE_NOOP("engraving/propertyName", "position") },
    { Pid::CONCERT_CLEF_TYPE, P_TYPE::CLEF_TYPE, PropertyGroup::APPEARANCE, true, "concertClefType", QT_TRANSLATE_NOOP("engraving/propertyName", "concert clef type") },
    { Pid::TRANSPOSING_CLEF_TYPE, P_TYPE::CLEF_TYPE, PropertyGroup::APPEARANCE, true, "transposingClefType", QT_TRANSLATE_NOOP("engraving/propertyName", "transposing clef type") },
    { Pid::CLEF_TO_BARLINE_POS, P_TYPE::CLEF_TO_BARLINE_POSITION, PropertyGroup::APPEARANCE, true, "clefToBarlinePos", QT_TRANSLATE_NOOP("engraving/propertyName", "clef to barline position") },
    { Pid::IS_HEADER, P_TYPE::BOOL, PropertyGroup::APPEARANCE, true, "isHeader", QT_TRANSLATE_NOOP("engraving/propertyName", "is header") },
    { Pid::CONCERT_KEY, P_TYPE::INT, PropertyGroup::APPEARANCE, true, "concertKey", QT_TRANSLATE_NOOP("engraving/propertyName", "concert key") },
    { Pid::ACTUAL_KEY, P_TYPE::INT, PropertyGroup::APPEARANCE, true, "actualKey", QT_TRANSLATE_NOOP("engraving/propertyName", "key") },
    { Pid::ACTION, P_TYPE::STRING, PropertyGroup::APPEARANCE, false, "action", nullptr },
    { Pid::MIN_DISTANCE, P_TYPE::SPATIUM, PropertyGroup::POSITION, false, "minDistance", QT_TRANSLATE_NOOP("engraving/propertyName", "autoplace minimum distance") },
    { Pid::ARPEGGIO_TYPE, P_TYPE::INT, PropertyGroup::APPEARANCE, true, "subtype", QT_TRANSLATE_NOOP("engraving/propertyName", "arpeggio type") },
    { Pid::CHORD_LINE_TYPE, P_TYPE::INT, PropertyGroup::APPEARANCE, true, "subtype", QT_TRANSLATE_NOOP("engraving/propertyName", "chord line type") },
    { Pid::STRAIGHT, P_TYPE::BOOL, PropertyGroup::APPEARANCE, true, "straight", QT_TRANSLATE_NOOP("engraving/propertyName", "straight chord line") },
    { Pid::WAVY, P_TYPE::BOOL, PropertyGroup::APPEARANCE, true, "wavy", QT_TRANSLATE_NOOP("engraving/propertyName", "wavy chord line") },
    { Pid::TREMOLO_TYPE, P_TYPE::INT, PropertyGroup::APPEARANCE, true, "subtype", QT_TRANSLATE_NOOP("engraving/propertyName", "tremolo type") },
    { Pid::STROKE_STYLE, P_TYPE::INT, PropertyGroup::APPEARANCE, true, "strokeStyle", QT_TRANSLATE_NOOP("engraving/propertyName", "tremolo style") },
    { Pid::HARMONY_TYPE, P_TYPE::INT, PropertyGroup::APPEARANCE, true, "harmonyType", QT_TRANSLATE_NOOP("engraving/propertyName", "harmony type") },
    { Pid::ARPEGGIO_SPAN, P_TYPE::INT, PropertyGroup::NONE, true, "arpeggioSpan", QT_TRANSLATE_NOOP("engraving/propertyName", "arpeggio span") },
    { Pid::BRACKET_HOOK_LEN, P_TYPE::SPATIUM, PropertyGroup::APPEARANCE, true, "bracketHookLen", QT_TRANSLATE_NOOP("engraving/propertyName", "bracket hook length") },
    { Pid::BRACKET_HOOK_POS, P_TYPE::DIRECTION_V, PropertyGroup::NONE, true, "bracketHookPos", QT_TRANSLATE_NOOP("engraving/propertyName", "bracket hook position") },
    { Pid::BRACKET_RIGHT_SIDE, P_TYPE::BOOL, PropertyGroup::NONE, true, "bracketRightSide", QT_TRANSLATE_NOOP("engraving/propertyName", "bracket right side") },
    { Pid::BEND_TYPE, P_TYPE::INT, PropertyGroup::APPEARANCE, true, "bendType", QT_TRANSLATE_NOOP("engraving/propertyName", "bend type") },
    { Pid::BEND_CURVE, P_TYPE::PITCH_VALUES, PropertyGroup::APPEARANCE, true, "bendCurve", QT_TRANSLATE_NOOP("engraving/propertyName", "bend curve") },
    { Pid::BEND_VERTEX_OFFSET, P_TYPE::POINT, PropertyGroup::POSITION, false, "bendVertexOffset", QT_TRANSLATE_NOOP("engraving/propertyName", "bend vertex offset") },
    { Pid::BEND_SHOW_HOLD_LINE, P_TYPE::INT, PropertyGroup::APPEARANCE, false, "bendShowHoldLine", QT_TRANSLATE_NOOP("engraving/propertyName", "bend show hold line") },
    { Pid::BEND_START_TIME_FACTOR, P_TYPE::REAL, PropertyGroup::APPEARANCE, true, "bendStartTimeFactor", QT_TRANSLATE_NOOP("engraving/propertyName", "bend start time factor") },
    { Pid::BEND_TARGET_TIME_FACTOR, P_TYPE::REAL, PropertyGroup::APPEARANCE, true, "bendTargetTimeFactor", QT_TRANSLATE_NOOP("engraving/propertyName", "bend target time factor") },
    { Pid::BEND_END_TIME_FACTOR, P_TYPE::REAL, PropertyGroup::APPEARANCE, true, "bendEndTimeFactor", QT_TRANSLATE_NOOP("engraving/propertyName", "bend end time factor") },
    { Pid::GUITAR_DIVE_TAB_POS, P_TYPE::DIRECTION_V, PropertyGroup::POSITION, true, "guitarDiveTabPos", QT_TRANSLATE_NOOP("engraving/propertyName", "guitar dive tab pos") },
    { Pid::GUITAR_BEND_AMOUNT, P_TYPE::INT, PropertyGroup::NONE, true, "guitarBendAmount", QT_TRANSLATE_NOOP("engraving/propertyName", "guitar bend amount") },
    { Pid::GUITAR_DIP_TREMOLO_LINE, P_TYPE::INT, PropertyGroup::NONE, true, "guitarDipTremoloLine", QT_TRANSLATE_NOOP("engraving/propertyName", "guitar dip tremolo line") },
    { Pid::GUITAR_DIVE_IS_SLACK, P_TYPE::BOOL, PropertyGroup::NONE, true, "guitarDiveIsSlack", QT_TRANSLATE_NOOP("engraving/propertyName", "guitar dive is slack") },
    { Pid::TREMOLO_BAR_TYPE, P_TYPE::INT, PropertyGroup::APPEARANCE, true, "tremoloBarType", QT_TRANSLATE_NOOP("engraving/propertyName", "tremolobar type") },
    { Pid::TREMOLO_BAR_CURVE, P_TYPE::PITCH_VALUES, PropertyGroup::APPEARANCE, true, "tremoloBarCurve", QT_TRANSLATE_NOOP("engraving/propertyName", "tremolobar curve") },
    { Pid::START_WITH_LONG_NAMES, P_TYPE::BOOL, PropertyGroup::APPEARANCE, false, "startWithLongNames", QT_TRANSLATE_NOOP("engraving/propertyName", "start with long names") },
    { Pid::START_WITH_MEASURE_ONE, P_TYPE::BOOL, PropertyGroup::APPEARANCE, true, "startWithMeasureOne", QT_TRANSLATE_NOOP("engraving/propertyName", "start with measure one") },
    { Pid::FIRST_SYSTEM_INDENTATION, P_TYPE::BOOL, PropertyGroup::APPEARANCE, true, "firstSystemIndentation", QT_TRANSLATE_NOOP("engraving/propertyName", "first system indentation") },
    { Pid::PATH, P_TYPE::PAINTER_PATH, PropertyGroup::APPEARANCE, false, "path", QT_TRANSLATE_NOOP("engraving/propertyName", "path") },
    { Pid::PREFER_SHARP_FLAT, P_TYPE::INT, PropertyGroup::APPEARANCE, true, "preferSharpFlat", QT_TRANSLATE_NOOP("engraving/propertyName", "prefer sharps or flats") },
    { Pid::PLAY_TECH_TYPE, P_TYPE::PLAYING_TECHNIQUE_TYPE, PropertyGroup::APPEARANCE, true, "playTechType", QT_TRANSLATE_NOOP("engraving/propertyName", "playing technique type") },
    { Pid::TEMPO_CHANGE_TYPE, P_TYPE::GRADUAL_TEMPO_CHANGE_TYPE, PropertyGroup::APPEARANCE, true, "tempoChangeType", QT_TRANSLATE_NOOP("engraving/propertyName", "gradual tempo change type") },
    { Pid::TEMPO_EASING_METHOD, P_TYPE::CHANGE_METHOD, PropertyGroup::APPEARANCE, true, "tempoEasingMethod", QT_TRANSLATE_NOOP("engraving/propertyName", "tempo easing method") },
    { Pid::TEMPO_CHANGE_FACTOR, P_TYPE::REAL, PropertyGroup::APPEARANCE, true, "tempoChangeFactor", QT_TRANSLATE_NOOP("engraving/propertyName", "tempo change factor") },
    { Pid::IS_DIAGRAM, P_TYPE::BOOL, PropertyGroup::APPEARANCE, false, "isDiagram", QT_TRANSLATE_NOOP("engraving/propertyName", "is diagram") },
    { Pid::ACTIVE, P_TYPE::BOOL, PropertyGroup::APPEARANCE, true, "active", QT_TRANSLATE_NOOP("engraving/propertyName", "active") },
    { Pid::FRET_POSITION, P_TYPE::INT, PropertyGroup::APPEARANCE, true, "fretPosition", QT_TRANSLATE_NOOP("engraving/propertyName", "fret position") },
    { Pid::IGNORED_STRINGS, P_TYPE::INT_LIST, PropertyGroup::APPEARANCE, true, "ignoredStrings", QT_TRANSLATE_NOOP("engraving/propertyName", "ignored strings") },
    { Pid::GENERATE_TEXT, P_TYPE::BOOL, PropertyGroup::APPEARANCE, true, "generateText", QT_TRANSLATE_NOOP("engraving/propertyName", "automatically generate text") },
    { Pid::TRANSPOSE_MODE, P_TYPE::INT, PropertyGroup::APPEARANCE, true, "transposeMode", QT_TRANSLATE_NOOP("engraving/propertyName", "transposition behaviour") },
    { Pid::TIE_PLACEMENT, P_TYPE::TIE_PLACEMENT, PropertyGroup::APPEARANCE, true, "tiePlacement", QT_TRANSLATE_NOOP("engraving/propertyName", "tie placement") },
    { Pid::MIN_LENGTH, P_TYPE::SPATIUM, PropertyGroup::APPEARANCE, true, "minLength", QT_TRANSLATE_NOOP("engraving/propertyName", "minimum length") },
    { Pid::PARTIAL_SPANNER_DIRECTION, P_TYPE::PARTIAL_SPANNER_DIRECTION, PropertyGroup::NONE, true, "partialSpannerDirection", QT_TRANSLATE_NOOP("engraving/propertyName", "partial spanner direction") },
    { Pid::POSITION_LINKED_TO_MASTER, P_TYPE::BOOL, PropertyGroup::NONE, false, "positionLinkedToMaster", QT_TRANSLATE_NOOP("engraving/propertyName", "position linked to main score") },
    { Pid::APPEARANCE_LINKED_TO_MASTER, P_TYPE::BOOL, PropertyGroup::NONE, false, "appearanceLinkedToMaster", QT_TRANSLATE_NOOP("engraving/propertyName", "appearance linked to main score") },
    { Pid::TEXT_LINKED_TO_MASTER, P_TYPE::BOOL, PropertyGroup::NONE, false, "textLinkedToMaster", QT_TRANSLATE_NOOP("engraving/propertyName", "text linked to main score") },
    { Pid::EXCLUDE_FROM_PARTS, P_TYPE::BOOL, PropertyGroup::NONE, false, "excludeFromParts", QT_TRANSLATE_NOOP("engraving/propertyName", "exclude from parts") },
    { Pid::STRINGS_COUNT, P_TYPE::INT, PropertyGroup::APPEARANCE, true, "stringsCount", QT_TRANSLATE_NOOP("engraving/propertyName", "strings count") },
    { Pid::PRESET, P_TYPE::STRING, PropertyGroup::APPEARANCE, true, "preset", QT_TRANSLATE_NOOP("engraving/propertyName", "strings preset") },
    { Pid::VISIBLE_STRINGS, P_TYPE::INT_LIST, PropertyGroup::APPEARANCE, true, "visibleStrings", QT_TRANSLATE_NOOP("engraving/propertyName", "visible strings") },
    { Pid::SCORE_FONT, P_TYPE::STRING, PropertyGroup::APPEARANCE, true, "scoreFont", QT_TRANSLATE_NOOP("engraving/propertyName", "score font") },
    { Pid::SYMBOLS_SIZE, P_TYPE::REAL, PropertyGroup::APPEARANCE, false, "symbolsSize", QT_TRANSLATE_NOOP("engraving/propertyName", "symbols size") },
    { Pid::SYMBOL_ANGLE, P_TYPE::REAL, PropertyGroup::APPEARANCE, false, "symbolAngle", QT_TRANSLATE_NOOP("engraving/propertyName", "symbol angle") },
    { Pid::APPLY_TO_ALL_STAVES, P_TYPE::BOOL, PropertyGroup::NONE, false, "applyToAllStaves", QT_TRANSLATE_NOOP("engraving/propertyName", "apply to all staves") },
    { Pid::IS_COURTESY, P_TYPE::BOOL, PropertyGroup::NONE, false, "isCourtesy", QT_TRANSLATE_NOOP("engraving/propertyName", "is courtesy") },
    { Pid::EXCLUDE_VERTICAL_ALIGN, P_TYPE::BOOL, PropertyGroup::POSITION, false, "excludeVerticalAlign", QT_TRANSLATE_NOOP("engraving/propertyName", "exclude vertical align") },
    { Pid::SHOW_MEASURE_NUMBERS, P_TYPE::AUTO_ON_OFF, PropertyGroup::NONE, false, "showMeasureNumbers", QT_TRANSLATE_NOOP("engraving/propertyName", "show measure numbers") },
    { Pid::PLAY_COUNT_TEXT_SETTING, P_TYPE::AUTO_CUSTOM_HIDE, PropertyGroup::APPEARANCE, false, "playCountTextSetting", QT_TRANSLATE_NOOP("engraving/propertyName", "play count text setting") },
    { Pid::PLAY_COUNT_CUSTOM_TEXT, P_TYPE::STRING, PropertyGroup::APPEARANCE, false, "playCountCustomText", QT_TRANSLATE_NOOP("engraving/propertyName", "play count text") },
    { Pid::ALIGN_WITH_OTHER_RESTS, P_TYPE::BOOL, PropertyGroup::POSITION, false, "alignWithOtherRests", QT_TRANSLATE_NOOP("engraving/propertyName", "align with other rests in the same voice") },
    { Pid::CUTAWAY, P_TYPE::BOOL, PropertyGroup::APPEARANCE, false, "", QT_TRANSLATE_NOOP("engraving/propertyName", "cutaway") },
    { Pid::HIDE_SYSTEM_BAR_LINE, P_TYPE::BOOL, PropertyGroup::APPEARANCE, false, "", QT_TRANSLATE_NOOP("engraving/propertyName", "hide system barline") },
    { Pid::MERGE_MATCHING_RESTS, P_TYPE::INT, PropertyGroup::APPEARANCE, false, "", QT_TRANSLATE_NOOP("engraving/propertyName", "merge matching rests") },
    { Pid::REFLECT_TRANSPOSITION_IN_LINKED_TAB, P_TYPE::BOOL, PropertyGroup::APPEARANCE, false, "", QT_TRANSLATE_NOOP("engraving/propertyName", "reflect transposition") },
    { Pid::END, P_TYPE::INT, PropertyGroup::NONE, false, "++end++", nullptr },
} };
// clang-format on

// An id outside the table is a caller's error; it gets the END row's neutral answer.
const PropertyMetaData& row(Pid id)
{
    // The id is turned into an int so that a value below zero and a value above END are both
    // caught by one test.
    const auto idx = static_cast<int>(id);
    // END itself is a valid index because the table has END + 1 rows, so the bound is inclusive.
    ON_ASSERT_FAILED(idx >= 0 && idx <= static_cast<int>(Pid::END)) {
        return propertyList[size_t(Pid::END)];
    }
    // The index is the id, because the rows are in id order; for example, Pid::PITCH reads the row
    // whose name is "pitch".
    return propertyList[size_t(idx)];
}
}

// Runs at compile time over all rows and requires row i to carry id i. A row out of order fails
// the check. Too many rows cannot compile into an array of END + 1. Too few leaves
// value-initialized trailing rows whose id converts to 0, which fails for every index above 0.
static_assert([] {
    for (size_t i = 0; i < propertyList.size(); ++i) {
        if (static_cast<size_t>(propertyList[i].id) != i) {
            return false;
        }
    }
    return true;
}(), "property table rows must be in id order");

// The file names with their lengths, so that the scan compares lengths first.
constexpr auto propertyNames = [] {
    // Built once at compile time, so the name scan does no work to set up at run time.
    std::array<std::string_view, propertyList.size()> names {};
    for (size_t i = 0; i < propertyList.size(); ++i) {
        // Every row has a non-null name, so each view is built from a null-terminated literal
        // whose length is taken when the array is built.
        names[i] = propertyList[i].name;
    }
    return names;
}();

// Scans the rows from the first id to END and returns the first exact match, so a shared name
// always gives the lowest id using it. For example, "velocity" gives USER_VELOCITY and never
// VELOCITY, "color" gives COLOR and not STAFF_COLOR, and "align" gives ALIGN and not
// TEXT_SCRIPT_ALIGN.
Pid tes::engraving::propertyId(const orva::AsciiStringView& name)
{
    const std::string_view n(name.ascii() ? name.ascii() : "", name.size());
    for (size_t i = 0; i < propertyNames.size(); ++i) {
        // The comparison is exact and case-sensitive: "StemDirection" finds STEM_DIRECTION and
        // "BeamMode" finds BEAM_MODE, but "stemDirection" finds nothing.
        if (propertyNames[i] == n) {
            return static_cast<Pid>(i);
        }
    }
    // END doubles as the "not found" answer. The END row's own name "++end++" also maps to END, so
    // both cases look alike to the caller.
    return Pid::END;
}

// An out-of-range id reads the END row and so reports INT.
P_TYPE tes::engraving::propertyType(Pid id)
{
    return row(id).type;
}

// An out-of-range id reads the END row and so reports NONE.
PropertyGroup tes::engraving::propertyGroup(Pid id)
{
    return row(id).group;
}

// An out-of-range id reads the END row and so reports false.
bool tes::engraving::propertyLink(Pid id)
{
    return row(id).link;
}

// Decided by this switch alone, independent of the table's link flag: the three bar line span ids
// answer false and every other id answers true, including ids whose table link flag is false, such
// as COLOR.
bool tes::engraving::propertyLinkSameScore(Pid id)
{
    switch (id) {
    case Pid::BAR_LINE_SPAN:
    case Pid::BAR_LINE_SPAN_FROM:
    case Pid::BAR_LINE_SPAN_TO:
        return false;
    default:
        return true;
    }
}

// The pointer is to a string literal in the table and stays valid for the life of the program.
// Because names are shared, propertyId(propertyName(id)) does not always give id back:
// BARLINE_TYPE gives "subtype", which maps to SUBTYPE.
const char* tes::engraving::propertyName(Pid id)
{
    return row(id).name;
}

orva::String tes::engraving::propertyUserName(Pid id)
{
    // Out-of-range ids read the END row, whose user name is null, so they also end up with an
    // empty string.
    const char* userName = row(id).userName;
    // Rows such as UNNAMED_TEXT, USER_MODIFIED, the FBPARENTHESIS ids and ACTION have no user name
    // and give an empty string here.
    if (!userName) {
        return orva::String();
    }
    // The context string must match the one used with QT_TRANSLATE_NOOP in the table, or the
    // lookup would not find the collected translation.
    return orva::mtrc("engraving/propertyName", userName, nullptr, -1);
}

// Tries three stages in order: the subtype ids with their own name tables, then a report for value
// types with no text form, then generic text chosen by the value's stored type. subtypeNamesOnly
// stops after the first two stages, so only subtype ids can give text in that mode.
orva::String tes::engraving::propertyToString(Pid id, const PropertyValue& value, bool subtypeNamesOnly)
{
    // An invalid value gives an empty string before any id is looked at, so no report is made for
    // it.
    if (!value.isValid()) {
        return orva::String();
    }

    // Copies exactly s.size() characters from the view, so the result does not rely on a
    // terminator after the view.
    auto fromAscii = [](const orva::AsciiStringView& s) { return orva::String::fromAscii(s.ascii(), s.size()); };

    switch (id) {
    // Only the low byte of the stored int is used as the accidental type. For example, 0x105 is
    // read as 5.
    case Pid::ACCIDENTAL_TYPE:
        return orva::String::fromAscii(Accidental::subtype2name(static_cast<AccidentalType>(value.value<int>() & 0xff)).ascii());
    case Pid::OTTAVA_TYPE: {
        // The index comes from a file: only rows of the table are named.
        const size_t idx = static_cast<size_t>(value.value<int>() & 0xff);
        if (idx >= Ottava::ottavaDefault.size()) {
            // An index past the table is logged and answers an empty string instead of a name.
            LOGE() << "ottava type out of range: " << idx;
            return orva::String();
        }
        return orva::String::fromAscii(Ottava::ottavaDefault[idx].name);
    }
    // Unlike the accidental and ottava cases, these four casts take the whole int without masking.
    // Each name comes from the XML form of its enum.
    case Pid::TRILL_TYPE:
        return fromAscii(TConv::toXml(static_cast<TrillType>(value.value<int>())));
    case Pid::VIBRATO_TYPE:
        return fromAscii(TConv::toXml(static_cast<VibratoType>(value.value<int>())));
    case Pid::TYPE:
        return fromAscii(TConv::toXml(static_cast<BracketType>(value.value<int>())));
    case Pid::TREMOLO_TYPE:
        return fromAscii(TConv::toXml(static_cast<TremoloType>(value.value<int>())));
    // Every id without its own name table goes on to the generic stages below.
    default:
        break;
    }

    // Reported with the bare text, which names the type no text stands for.
    const char* unknown = nullptr;
    // The switch is on the table's type for the id, not on the stored value's type, so the report
    // depends only on which property is asked for.
    switch (propertyType(id)) {
    case P_TYPE::TDURATION:
        unknown = "unknown: TDURATION";
        break;
    case P_TYPE::TEMPO:
        unknown = "unknown: TEMPO";
        break;
    case P_TYPE::GROUPS:
        unknown = "unknown: GROUPS";
        break;
    default:
        break;
    }
    // The failure is reported with the function, file and line, but the function then goes on, so
    // the value may still be written by the generic stage.
    if (unknown) {
        ivra::logger::reportAssertFailed(__PRETTY_FUNCTION__, unknown, __FILE__, __LINE__);
    }

    // In this mode every id other than the six subtype ids above ends here with an empty string.
    if (subtypeNamesOnly) {
        return orva::String();
    }

    // The stored value's own type decides the format, so a STRING value gives its text for any id.
    switch (value.type()) {
    case P_TYPE::STRING:
        return value.value<orva::String>();
    case P_TYPE::POINT: {
        const orva::PointF p = value.value<orva::PointF>();
        // Writes "x;y" with both coordinates formatted with a precision of 6.
        return orva::String(u"%1;%2").arg(orva::String::number(p.x(), 6), orva::String::number(p.y(), 6));
    }
    case P_TYPE::SIZE: {
        const orva::SizeF s = value.value<orva::SizeF>();
        // Writes "widthxheight" with a lowercase x between the two numbers, each formatted with a
        // precision of 6.
        return orva::String(u"%1x%2").arg(orva::String::number(s.width(), 6), orva::String::number(s.height(), 6));
    }
    default:
        break;
    }
    // Values of every other type, such as bools, ints, reals and colours, give an empty string.
    return orva::String();
}

// The text argument is not read. BEAM_MODE answers the value 0, and every other type answers an
// empty, invalid PropertyValue.
PropertyValue tes::engraving::propertyFromString(P_TYPE type, const orva::String&)
{
    if (type == P_TYPE::BEAM_MODE) {
        return PropertyValue(0);
    }
    return PropertyValue();
}
