/*
 * Decides whether a range selection may take a given voice, note of a chord, tuplet or kind of
 * item. The settings are three bit words (voices, note positions, element kinds) plus a flag for
 * lone notes. isFiltered and setFiltered reach a word through field, and a true bit means "may be
 * selected". canSelectVoice, canSelectNoteIdx and canSelect each turn their input into one bit of
 * the matching word and test it. canSelectTuplet walks a tuplet's members and applies the other
 * checks to each of them.
 */
#include "selectionfilter.h"

#include "global/log.h"

#include "chord.h"
#include "engravingitem.h"
#include "rest.h"
#include "tuplet.h"

using namespace tes::engraving;

// A Kind value outside the three enumerators gets null, so callers must check the pointer before
// reading the word.
uint32_t* SelectionFilter::field(SelectionFilterTypesVariant::Kind kind)
{
    switch (kind) {
    case SelectionFilterTypesVariant::Kind::VOICES: return &m_voices;
    case SelectionFilterTypesVariant::Kind::NOTES_IN_CHORD: return &m_notesInChord;
    case SelectionFilterTypesVariant::Kind::ELEMENTS: return &m_elements;
    }
    return nullptr;
}

const uint32_t* SelectionFilter::field(SelectionFilterTypesVariant::Kind kind) const
{
    // Reuses the non-const mapping so both overloads keep one switch; the pointer returned here is
    // only read through the const type.
    return const_cast<SelectionFilter*>(this)->field(kind);
}

namespace {
// Gives the ALL mask for a word, which isFiltered and setFiltered need so they can tell "the whole
// word" apart from single bits; any kind that is not voices or notes gets the elements mask.
uint32_t selectFilterAllBits(SelectionFilterTypesVariant::Kind kind)
{
    switch (kind) {
    case SelectionFilterTypesVariant::Kind::VOICES: return static_cast<uint32_t>(VoicesSelectionFilterTypes::ALL);
    case SelectionFilterTypesVariant::Kind::NOTES_IN_CHORD: return static_cast<uint32_t>(NotesInChordSelectionFilterTypes::ALL);
    case SelectionFilterTypesVariant::Kind::ELEMENTS: break;
    }
    return static_cast<uint32_t>(ElementsSelectionFilterTypes::ALL);
}

//! The bit of a note index counted from the lowest note (indices 0 to 6).
constexpr uint32_t kSelectNoteIdxBits[7] = { 128, 64, 32, 16, 8, 4, 2 };
}

bool SelectionFilter::isFiltered(const SelectionFilterTypesVariant& type) const
{
    const uint32_t* fp = field(type.kind);
    if (!fp) {
        UNREACHABLE;
        return true;
    }
    const uint32_t f = *fp;
    // For example, with voices set to 0b0101, asking for ALL or NONE gives false, and asking for
    // FIRST_VOICE gives true.
    if (type.value == 0 || type.value == selectFilterAllBits(type.kind)) {
        // NONE and ALL ask for the field as a whole.
        return f == type.value;
    }
    // Any other mask, including one with several bits, passes if at least one of its bits is set.
    return (f & type.value) != 0;
}

void SelectionFilter::setFiltered(const SelectionFilterTypesVariant& type, bool filtered)
{
    uint32_t* fp = field(type.kind);
    if (!fp) {
        UNREACHABLE;
        return;
    }
    uint32_t& f = *fp;
    // NONE stands for the whole word: passing true clears every bit and passing false sets the ALL
    // mask, the reverse of the meaning for single bits.
    if (type.value == 0) {
        f = filtered ? 0 : selectFilterAllBits(type.kind);
        return;
    }
    if (filtered) {
        f |= type.value;
    } else {
        f &= ~type.value;
    }
}

bool SelectionFilter::canSelectVoice(track_idx_t track) const
{
    if (track == orva::nidx) {
        return true;
    }
    // Only the track modulo 4 is used as the voice, so track 5 tests bit 2 (SECOND_VOICE).
    return isFiltered(static_cast<VoicesSelectionFilterTypes>(1u << (track % 4)));
}

bool SelectionFilter::canSelectNoteIdx(size_t index, size_t noteCount, bool rangeContainsMultiNoteChords) const
{
    if (noteCount == 1) {
        // A lone note is admitted unless the range also holds chords of several notes; in that
        // case includeSingleNotes decides.
        return !rangeContainsMultiNoteChords || m_includeSingleNotes;
    }
    const SelectionFilterTypesVariant top = NotesInChordSelectionFilterTypes::TOP_NOTE;
    if (index > 6) {
        // From the eighth note upward no position bit exists, so every such note follows TOP_NOTE.
        return isFiltered(top);
    }
    const SelectionFilterTypesVariant bit = static_cast<NotesInChordSelectionFilterTypes>(kSelectNoteIdxBits[index]);
    if (index + 1 == noteCount) {
        // The highest note passes through either TOP_NOTE or its own position bit; for example,
        // with noteCount 3 and index 2, TOP_NOTE or 32 (THIRD_NOTE) admits it.
        return isFiltered(top) || isFiltered(bit);
    }
    return isFiltered(bit);
}

namespace {
// The caller must pass a non-null item; canSelect checks this first.
ElementsSelectionFilterTypes selectFilterKind(const EngravingItem* e)
{
    using E = ElementsSelectionFilterTypes;
    switch (e->type()) {
    case ElementType::DYNAMIC: return E::DYNAMIC;
    case ElementType::HAIRPIN:
    case ElementType::HAIRPIN_SEGMENT: return E::HAIRPIN;
    case ElementType::FINGERING: return E::FINGERING;
    case ElementType::LYRICS:
    case ElementType::LYRICSLINE:
    case ElementType::LYRICSLINE_SEGMENT:
    case ElementType::PARTIAL_LYRICSLINE:
    case ElementType::PARTIAL_LYRICSLINE_SEGMENT: return E::LYRICS;
    case ElementType::HARMONY: return E::CHORD_SYMBOL;
    case ElementType::ARTICULATION:
    case ElementType::FERMATA:
    case ElementType::VIBRATO:
    case ElementType::VIBRATO_SEGMENT:
    case ElementType::TAPPING: return E::ARTICULATION;
    case ElementType::ORNAMENT:
    case ElementType::TRILL:
    case ElementType::TRILL_SEGMENT: return E::ORNAMENT;
    case ElementType::SLUR:
    case ElementType::SLUR_SEGMENT:
    case ElementType::HAMMER_ON_PULL_OFF:
    case ElementType::HAMMER_ON_PULL_OFF_SEGMENT: return E::SLUR;
    case ElementType::TIE:
    case ElementType::TIE_SEGMENT: return E::TIE;
    case ElementType::FIGURED_BASS: return E::FIGURED_BASS;
    case ElementType::OTTAVA:
    case ElementType::OTTAVA_SEGMENT: return E::OTTAVA;
    case ElementType::PEDAL:
    case ElementType::PEDAL_SEGMENT: return E::PEDAL_LINE;
    case ElementType::ARPEGGIO:
    case ElementType::CHORD_BRACKET: return E::ARPEGGIO;
    case ElementType::GLISSANDO:
    case ElementType::GLISSANDO_SEGMENT: return E::GLISSANDO;
    case ElementType::FRET_DIAGRAM: return E::FRET_DIAGRAM;
    case ElementType::BREATH: return E::BREATH;
    case ElementType::TREMOLO_TWOCHORD:
    case ElementType::TREMOLO_SINGLECHORD: return E::TREMOLO;
    default:
        break;
    }
    // Named kinds first: only then do texts, lines and grace chords fall into the wide kinds.
    if (e->isTextBase()) {
        return E::OTHER_TEXT;
    }
    if (e->isSLine() || e->isSLineSegment()) {
        return E::OTHER_LINE;
    }
    if (e->isChord() && static_cast<const Chord*>(e)->isGrace()) {
        return E::GRACE_NOTE;
    }
    return E::NONE;
}
}

bool SelectionFilter::canSelect(const EngravingItem* e) const
{
    if (!e) {
        return false;
    }
    // Notes and tuplets must go through their own checks; if one arrives here, this is logged and
    // the item is admitted anyway.
    ON_ASSERT_FAILED(!e->isNote() && !e->isTuplet()) {
        LOGE() << "Using canSelect on a Note or Tuplet - use canSelectNoteIdx or canSelectTuplet instead";
        return true;
    }
    const ElementsSelectionFilterTypes kind = selectFilterKind(e);
    if (kind == ElementsSelectionFilterTypes::NONE) {
        // Items that map to no filter kind, such as plain chords and rests, are always selectable.
        return true;
    }
    return isFiltered(kind);
}


bool SelectionFilter::canSelectTuplet(const Tuplet* tuplet, const Fraction& startTick, const Fraction& endTick,
                                      bool rangeContainsMultiNoteChords) const
{
    if (!tuplet) {
        return false;
    }
    // All members must pass, so the first failure ends the check; a tuplet with no elements
    // passes.
    for (const DurationElement* de : tuplet->elements()) {
        // Membership is half-open: a member that starts exactly at endTick already lies outside
        // the range.
        if (de->tick() < startTick || de->tick() >= endTick) {
            return false;
        }
        if (de->isRest()) {
            if (!canSelect(de)) {
                return false;
            }
        } else if (de->isTuplet()) {
            if (!canSelectTuplet(static_cast<const Tuplet*>(de), startTick, endTick, rangeContainsMultiNoteChords)) {
                return false;
            }
        } else if (de->isChord()) {
            // A chord passes only if each of its notes passes at its own index.
            const size_t n = static_cast<const Chord*>(de)->notes().size();
            for (size_t i = 0; i < n; ++i) {
                if (!canSelectNoteIdx(i, n, rangeContainsMultiNoteChords)) {
                    return false;
                }
            }
        } else {
            UNREACHABLE;
        }
    }
    return true;
}
