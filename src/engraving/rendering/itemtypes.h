/*
 * Maps every ElementType to a bitmask of ItemRendering flags that says which layout and drawing
 * paths handle it, and checks the map's shape at compile time. kItemTypeRendering is indexed by
 * the enum's numeric value, so each row must sit at the index equal to its own type.
 * itemTypeRenderingInOrder verifies that, and that the row count equals MAXTYPE, and the
 * static_assert turns any mismatch into a build error. isRendered relies on that check to find a
 * type by direct indexing instead of a search, testing the requested flag against the row's mask.
 */
#pragma once

// Which rendering each element type gets: one row per type, in the order of ElementType.
// A new element type does not compile until it has a row here, and the rendering tests
// check that the layout and drawing dispatches handle exactly the types their flag names
// (a type without the flag is one that dispatch never meets, or reports as unknown).

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "engraving/types/types.h"

namespace tes::engraving::rendering {
// Each flag is its own bit, so a row can combine several with |. NOT_RENDERED is zero and so means
// no flag at all; isRendered with NOT_RENDERED as the flag is always false.
enum ItemRendering : uint8_t {
    NOT_RENDERED = 0,
    LAID_OUT = 1 << 0,      // TLayout::layoutItem has a case for it
    // Every row of the table that carries this flag has LAID_OUT set as well.
    INDEPENDENT = 1 << 1,   // laid out before systems exist, as it does not depend on position
    DRAWN = 1 << 2,         // TDraw::drawItem draws it on a score page
    // Every row with this flag also has DRAWN, so no type is drawn alone without also being drawn
    // on a page.
    SINGLE_DRAWN = 1 << 3,  // SingleDraw::drawItem draws it alone (palettes, previews)
};

// One table row; itemTypeRenderingInOrder reads both fields, and isRendered reads only the mask.
struct ItemTypeRendering {
    // Repeats the row's index, so the compile-time check can confirm the row stands where its enum
    // value says.
    ElementType type;
    // Held as uint8_t rather than ItemRendering because OR-ing unscoped enumerators yields an int,
    // and a row such as LAID_OUT | DRAWN (value 5) names no single enumerator.
    uint8_t rendering;
};

// inline constexpr gives one definition shared by all translation units and usable in constant
// expressions. Spanners and their segments split the flags: SLUR carries only LAID_OUT while
// SLUR_SEGMENT carries DRAWN and SINGLE_DRAWN. Rows marked NOT_RENDERED, such as SELECTION or
// DUMMY, carry no flag, so isRendered answers false for them whatever flag is asked.
inline constexpr ItemTypeRendering kItemTypeRendering[] = {
    { ElementType::INVALID, NOT_RENDERED },
    { ElementType::BRACKET_ITEM, NOT_RENDERED },
    { ElementType::PART, NOT_RENDERED },
    { ElementType::STAFF, NOT_RENDERED },
    { ElementType::SCORE, NOT_RENDERED },
    { ElementType::TEXT, LAID_OUT | DRAWN | SINGLE_DRAWN },
    { ElementType::LAYOUT_BREAK, LAID_OUT | INDEPENDENT | DRAWN | SINGLE_DRAWN },
    { ElementType::MEASURE_NUMBER, LAID_OUT | DRAWN | SINGLE_DRAWN },
    { ElementType::MMREST_RANGE, LAID_OUT | DRAWN },
    { ElementType::INSTRUMENT_NAME, LAID_OUT | INDEPENDENT | DRAWN | SINGLE_DRAWN },
    { ElementType::BAR_LINE, LAID_OUT | DRAWN | SINGLE_DRAWN },
    { ElementType::STAFF_LINES, DRAWN | SINGLE_DRAWN },
    { ElementType::SYSTEM_DIVIDER, LAID_OUT | INDEPENDENT | DRAWN | SINGLE_DRAWN },
    { ElementType::SLUR, LAID_OUT },
    { ElementType::SLUR_SEGMENT, DRAWN | SINGLE_DRAWN },
    { ElementType::TIE, LAID_OUT },
    { ElementType::TIE_SEGMENT, DRAWN | SINGLE_DRAWN },
    { ElementType::LAISSEZ_VIB, LAID_OUT },
    { ElementType::LAISSEZ_VIB_SEGMENT, DRAWN },
    { ElementType::PARTIAL_TIE, NOT_RENDERED },
    { ElementType::PARTIAL_TIE_SEGMENT, DRAWN },
    { ElementType::STEM_SLASH, LAID_OUT | DRAWN | SINGLE_DRAWN },
    { ElementType::ARPEGGIO, LAID_OUT | DRAWN | SINGLE_DRAWN },
    { ElementType::CHORD_BRACKET, LAID_OUT | DRAWN | SINGLE_DRAWN },
    { ElementType::ACCIDENTAL, LAID_OUT | INDEPENDENT | DRAWN | SINGLE_DRAWN },
    { ElementType::LEDGER_LINE, LAID_OUT | DRAWN | SINGLE_DRAWN },
    { ElementType::STEM, LAID_OUT | INDEPENDENT | DRAWN | SINGLE_DRAWN },
    { ElementType::HOOK, LAID_OUT | INDEPENDENT | DRAWN | SINGLE_DRAWN },
    { ElementType::NOTE, LAID_OUT | INDEPENDENT | DRAWN | SINGLE_DRAWN },
    { ElementType::CLEF, LAID_OUT | INDEPENDENT | DRAWN | SINGLE_DRAWN },
    { ElementType::KEYSIG, LAID_OUT | INDEPENDENT | DRAWN | SINGLE_DRAWN },
    { ElementType::AMBITUS, LAID_OUT | INDEPENDENT | DRAWN | SINGLE_DRAWN },
    { ElementType::TIMESIG, LAID_OUT | INDEPENDENT | DRAWN | SINGLE_DRAWN },
    { ElementType::REST, LAID_OUT | DRAWN | SINGLE_DRAWN },
    { ElementType::MMREST, LAID_OUT | DRAWN },
    { ElementType::DEAD_SLAPPED, LAID_OUT | INDEPENDENT | DRAWN | SINGLE_DRAWN },
    { ElementType::SYMBOL, LAID_OUT | INDEPENDENT | DRAWN | SINGLE_DRAWN },
    { ElementType::BREATH, LAID_OUT | INDEPENDENT | DRAWN | SINGLE_DRAWN },
    { ElementType::MEASURE_REPEAT, LAID_OUT | DRAWN | SINGLE_DRAWN },
    { ElementType::ARTICULATION, LAID_OUT | DRAWN | SINGLE_DRAWN },
    { ElementType::ORNAMENT, LAID_OUT | DRAWN | SINGLE_DRAWN },
    { ElementType::FERMATA, LAID_OUT | DRAWN | SINGLE_DRAWN },
    { ElementType::CHORDLINE, LAID_OUT | DRAWN | SINGLE_DRAWN },
    { ElementType::DYNAMIC, LAID_OUT | DRAWN | SINGLE_DRAWN },
    { ElementType::EXPRESSION, LAID_OUT | DRAWN | SINGLE_DRAWN },
    { ElementType::BEAM, LAID_OUT | DRAWN | SINGLE_DRAWN },
    { ElementType::LYRICS, LAID_OUT | DRAWN | SINGLE_DRAWN },
    { ElementType::FIGURED_BASS, LAID_OUT | DRAWN | SINGLE_DRAWN },
    { ElementType::FIGURED_BASS_ITEM, NOT_RENDERED },
    { ElementType::MARKER, LAID_OUT | DRAWN | SINGLE_DRAWN },
    { ElementType::JUMP, LAID_OUT | DRAWN | SINGLE_DRAWN },
    { ElementType::FINGERING, LAID_OUT | DRAWN | SINGLE_DRAWN },
    { ElementType::TUPLET, LAID_OUT | DRAWN | SINGLE_DRAWN },
    { ElementType::TEMPO_TEXT, LAID_OUT | DRAWN | SINGLE_DRAWN },
    { ElementType::STAFF_TEXT, LAID_OUT | DRAWN | SINGLE_DRAWN },
    { ElementType::SYSTEM_TEXT, LAID_OUT | DRAWN | SINGLE_DRAWN },
    { ElementType::SOUND_FLAG, LAID_OUT | DRAWN | SINGLE_DRAWN },
    { ElementType::PLAY_COUNT_TEXT, LAID_OUT | DRAWN | SINGLE_DRAWN },
    { ElementType::PLAYTECH_ANNOTATION, LAID_OUT | DRAWN | SINGLE_DRAWN },
    { ElementType::CAPO, LAID_OUT | DRAWN | SINGLE_DRAWN },
    { ElementType::STRING_TUNINGS, LAID_OUT | DRAWN | SINGLE_DRAWN },
    { ElementType::TRIPLET_FEEL, LAID_OUT | DRAWN | SINGLE_DRAWN },
    { ElementType::REHEARSAL_MARK, LAID_OUT | DRAWN | SINGLE_DRAWN },
    { ElementType::INSTRUMENT_CHANGE, LAID_OUT | DRAWN | SINGLE_DRAWN },
    { ElementType::STAFFTYPE_CHANGE, LAID_OUT | INDEPENDENT | DRAWN | SINGLE_DRAWN },
    { ElementType::FRET_DIAGRAM, LAID_OUT | DRAWN | SINGLE_DRAWN },
    { ElementType::HARMONY, LAID_OUT | INDEPENDENT | DRAWN | SINGLE_DRAWN },
    { ElementType::HARP_DIAGRAM, LAID_OUT | DRAWN | SINGLE_DRAWN },
    { ElementType::BEND, LAID_OUT | DRAWN | SINGLE_DRAWN },
    { ElementType::TREMOLOBAR, LAID_OUT | INDEPENDENT | DRAWN | SINGLE_DRAWN },
    { ElementType::VOLTA, LAID_OUT },
    { ElementType::VOLTA_SEGMENT, LAID_OUT | DRAWN | SINGLE_DRAWN },
    { ElementType::HAIRPIN, LAID_OUT },
    { ElementType::HAIRPIN_SEGMENT, LAID_OUT | DRAWN | SINGLE_DRAWN },
    { ElementType::OTTAVA, LAID_OUT },
    { ElementType::OTTAVA_SEGMENT, LAID_OUT | DRAWN | SINGLE_DRAWN },
    { ElementType::TRILL, LAID_OUT },
    { ElementType::TRILL_SEGMENT, LAID_OUT | DRAWN | SINGLE_DRAWN },
    { ElementType::LET_RING, LAID_OUT },
    { ElementType::LET_RING_SEGMENT, LAID_OUT | DRAWN | SINGLE_DRAWN },
    { ElementType::GRADUAL_TEMPO_CHANGE, LAID_OUT },
    { ElementType::GRADUAL_TEMPO_CHANGE_SEGMENT, LAID_OUT | DRAWN | SINGLE_DRAWN },
    { ElementType::VIBRATO, LAID_OUT },
    { ElementType::VIBRATO_SEGMENT, LAID_OUT | DRAWN | SINGLE_DRAWN },
    { ElementType::PALM_MUTE, LAID_OUT },
    { ElementType::PALM_MUTE_SEGMENT, LAID_OUT | DRAWN | SINGLE_DRAWN },
    { ElementType::WHAMMY_BAR, LAID_OUT },
    { ElementType::WHAMMY_BAR_SEGMENT, LAID_OUT | DRAWN | SINGLE_DRAWN },
    { ElementType::RASGUEADO, NOT_RENDERED },
    { ElementType::RASGUEADO_SEGMENT, LAID_OUT | DRAWN | SINGLE_DRAWN },
    { ElementType::HARMONIC_MARK, NOT_RENDERED },
    { ElementType::HARMONIC_MARK_SEGMENT, LAID_OUT | DRAWN | SINGLE_DRAWN },
    { ElementType::PICK_SCRAPE, NOT_RENDERED },
    { ElementType::PICK_SCRAPE_SEGMENT, LAID_OUT | DRAWN | SINGLE_DRAWN },
    { ElementType::TEXTLINE, LAID_OUT },
    { ElementType::TEXTLINE_SEGMENT, LAID_OUT | DRAWN | SINGLE_DRAWN },
    { ElementType::PEDAL, LAID_OUT },
    { ElementType::PEDAL_SEGMENT, LAID_OUT | DRAWN | SINGLE_DRAWN },
    { ElementType::LYRICSLINE, NOT_RENDERED },
    { ElementType::LYRICSLINE_SEGMENT, LAID_OUT | DRAWN },
    { ElementType::PARTIAL_LYRICSLINE, NOT_RENDERED },
    { ElementType::PARTIAL_LYRICSLINE_SEGMENT, LAID_OUT | DRAWN },
    { ElementType::GLISSANDO, LAID_OUT },
    { ElementType::GLISSANDO_SEGMENT, LAID_OUT | DRAWN | SINGLE_DRAWN },
    { ElementType::NOTELINE, LAID_OUT },
    { ElementType::NOTELINE_SEGMENT, LAID_OUT | DRAWN | SINGLE_DRAWN },
    { ElementType::STAFF_VISIBILITY_INDICATOR, DRAWN },
    { ElementType::SYSTEM_LOCK_INDICATOR, LAID_OUT | DRAWN },
    { ElementType::SPACER, LAID_OUT | DRAWN | SINGLE_DRAWN },
    { ElementType::STAFF_STATE, LAID_OUT | INDEPENDENT | DRAWN | SINGLE_DRAWN },
    { ElementType::NOTEHEAD, LAID_OUT | DRAWN | SINGLE_DRAWN },
    { ElementType::NOTEDOT, LAID_OUT | INDEPENDENT | DRAWN },
    { ElementType::IMAGE, LAID_OUT | DRAWN | SINGLE_DRAWN },
    { ElementType::MEASURE, DRAWN },
    { ElementType::SELECTION, NOT_RENDERED },
    { ElementType::LASSO, DRAWN },
    { ElementType::SHADOW_NOTE, LAID_OUT | DRAWN | SINGLE_DRAWN },
    { ElementType::TAB_DURATION_SYMBOL, DRAWN },
    { ElementType::FSYMBOL, LAID_OUT | INDEPENDENT | DRAWN | SINGLE_DRAWN },
    { ElementType::PAGE, DRAWN },
    { ElementType::TEXTLINE_BASE, NOT_RENDERED },
    { ElementType::BRACKET, LAID_OUT | DRAWN | SINGLE_DRAWN },
    { ElementType::SEGMENT, DRAWN },
    { ElementType::SYSTEM, DRAWN },
    { ElementType::CHORD, LAID_OUT | DRAWN },
    { ElementType::HBOX, LAID_OUT | DRAWN },
    { ElementType::VBOX, LAID_OUT | DRAWN },
    { ElementType::TBOX, LAID_OUT | DRAWN },
    { ElementType::FBOX, LAID_OUT | DRAWN },
    { ElementType::ACTION_ICON, LAID_OUT | INDEPENDENT | DRAWN | SINGLE_DRAWN },
    { ElementType::BAGPIPE_EMBELLISHMENT, DRAWN | SINGLE_DRAWN },
    { ElementType::STICKING, LAID_OUT | DRAWN | SINGLE_DRAWN },
    { ElementType::GRACE_NOTES_GROUP, DRAWN },
    { ElementType::GUITAR_BEND, LAID_OUT },
    { ElementType::GUITAR_BEND_SEGMENT, LAID_OUT | DRAWN | SINGLE_DRAWN },
    { ElementType::GUITAR_BEND_HOLD, NOT_RENDERED },
    { ElementType::GUITAR_BEND_HOLD_SEGMENT, LAID_OUT | DRAWN },
    { ElementType::GUITAR_BEND_TEXT, DRAWN | SINGLE_DRAWN },
    { ElementType::TREMOLO_TWOCHORD, LAID_OUT | DRAWN | SINGLE_DRAWN },
    { ElementType::TREMOLO_SINGLECHORD, LAID_OUT | DRAWN | SINGLE_DRAWN },
    { ElementType::TIME_TICK_ANCHOR, LAID_OUT | DRAWN },
    { ElementType::PARENTHESIS, LAID_OUT | DRAWN },
    { ElementType::HAMMER_ON_PULL_OFF, LAID_OUT },
    { ElementType::HAMMER_ON_PULL_OFF_SEGMENT, LAID_OUT | DRAWN | SINGLE_DRAWN },
    { ElementType::HAMMER_ON_PULL_OFF_TEXT, LAID_OUT | DRAWN | SINGLE_DRAWN },
    { ElementType::TAPPING, LAID_OUT | DRAWN | SINGLE_DRAWN },
    { ElementType::TAPPING_HALF_SLUR, LAID_OUT },
    { ElementType::TAPPING_HALF_SLUR_SEGMENT, DRAWN },
    { ElementType::TAPPING_TEXT, NOT_RENDERED },
    { ElementType::ROOT_ITEM, NOT_RENDERED },
    { ElementType::DUMMY, NOT_RENDERED },
};

// Walks the rows in order and fails at the first whose type value differs from its index. If one
// row were left out in the middle, every later row would sit one index too low, and the loop would
// stop at the first of them.
constexpr bool itemTypeRenderingInOrder()
{
    for (size_t i = 0; i < std::size(kItemTypeRendering); ++i) {
        if (static_cast<size_t>(kItemTypeRendering[i].type) != i) {
            return false;
        }
    }
    // Catches rows missing after the last one present, which leave every present row at its right
    // index. MAXTYPE itself has no row, so the count must equal its value.
    return std::size(kItemTypeRendering) == static_cast<size_t>(ElementType::MAXTYPE);
}
// The check runs on the constexpr table while compiling, and isRendered's direct indexing is
// correct only because of it.
static_assert(itemTypeRenderingInOrder(), "every element type needs its row, in enumeration order");

// Looks the type up by using its numeric value as an index, which the assertion above makes valid.
// A value at or past the table's end, such as MAXTYPE or an out-of-range cast, answers false
// instead of reading past the array. The answer is true when any bit of how is set in the row.
constexpr bool isRendered(ElementType type, ItemRendering how)
{
    const auto i = static_cast<size_t>(type);
    // Example: NOTEDOT has LAID_OUT | INDEPENDENT | DRAWN, so asking for DRAWN gives true and
    // asking for SINGLE_DRAWN gives false; MMREST, with LAID_OUT | DRAWN, gives false for
    // INDEPENDENT.
    return i < std::size(kItemTypeRendering) && (kItemTypeRendering[i].rendering & how) != 0;
}
}
