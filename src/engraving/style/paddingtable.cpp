/*
 * Builds the padding grid of PaddingTable from a style. createTable first sets every cell to a
 * tenth of the spatium through initPaddingTable. A local Builder then writes into the table's own
 * storage: single cells, whole rows and columns, and copies of rows and columns. padding reads a
 * single cell back, and falls back to the minimum padding for a type outside the grid. Each value
 * is either a multiple of the spatium or a style distance read through valueMM, so the whole grid
 * must be rebuilt when either one changes.
 */
#include "paddingtable.h"

#include <algorithm>

#include "global/log.h"

#include "style.h"

// The rules run in a fixed order and a later rule overwrites what an earlier one
// wrote to the same cell; several rows and columns are copies of others as they
// stand at that moment, so the order below is part of the result.

namespace tes::engraving {
namespace {
using T = ElementType;

// The enum value used directly as an array index. createTable passes only named types, and padding
// checks the bound itself before indexing.
constexpr size_t idx(ElementType t)
{
    return static_cast<size_t>(t);
}

// The cells in the order of the rules, with the small operations they are made of.
class Builder
{
public:
    using Cells = std::array<std::array<double, kTotElementTypes>, kTotElementTypes>;

    // Builder keeps a reference, not a copy, so every write lands in PaddingTable::m_cells at
    // once. Cells has the same shape as that member, which is what lets the reference bind.
    // Builder must not outlive the table it writes.
    explicit Builder(Cells& cells)
        : m_cells(cells) {}

    // Returns a reference, so the same call serves reads as well as writes. Ledger lines use it to
    // read the note-to-accidental cell that was written earlier.
    double& at(ElementType left, ElementType right) { return m_cells[idx(left)][idx(right)]; }

    // Overwrites every right-hand type for this left type, including cells that earlier rules set
    // one by one.
    void setRow(ElementType left, double v) { m_cells[idx(left)].fill(v); }

    // Overwrites this right-hand type in every row. In step 11, for example, it replaces the bar
    // line to ambitus gap along with all the others.
    void setColumn(ElementType right, double v)
    {
        for (auto& row : m_cells) {
            row[idx(right)] = v;
        }
    }

    // Copies the row as it stands at this moment. Later writes to the source row do not reach the
    // copy.
    void copyRow(ElementType to, ElementType from) { m_cells[idx(to)] = m_cells[idx(from)]; }

    // Like copyRow, this takes a snapshot of the column, cell by cell in each row.
    void copyColumn(ElementType to, ElementType from)
    {
        for (auto& row : m_cells) {
            row[idx(to)] = row[idx(from)];
        }
    }

private:
    Cells& m_cells;
};
}

// m_minPadding keeps this value as the fallback that padding returns for a type outside the grid.
void PaddingTable::initPaddingTable(double padding)
{
    m_minPadding = padding;
    for (Row& row : m_cells) {
        row.fill(padding);
    }
}

void PaddingTable::createTable(const MStyle& style)
{
    const double sp = style.spatium();
    // With a spatium of 10, a pair that no rule names gets 1, and a note followed by a rest gets
    // 5. Cells taken from mm follow the style's own distance instead.
    auto mm = [&style](Sid sid) { return style.valueMM(sid); };

    // 1. Every pair that no rule names.
    initPaddingTable(0.1 * sp);

    Builder t(m_cells);
    // Ledger lines reach beyond the note head. Cells that involve them subtract half or all of
    // this length from the note's gap, then are floored at 0.25 sp so a gap remains.
    const double ledgerLength = mm(Sid::ledgerLineLength);

    // 2. Notes.
    t.at(T::NOTE, T::LEDGER_LINE) = 0.35 * sp;
    t.at(T::NOTE, T::ACCIDENTAL) = std::max(mm(Sid::accidentalNoteDistance), 0.35 * sp);
    t.at(T::NOTE, T::REST) = 0.5 * sp;
    t.at(T::NOTE, T::CLEF) = 0.8 * sp;
    t.at(T::NOTE, T::ARPEGGIO) = 0.6 * sp;
    t.at(T::NOTE, T::BAR_LINE) = mm(Sid::noteBarDistance);
    t.at(T::NOTE, T::KEYSIG) = 0.75 * sp;
    t.at(T::NOTE, T::TIMESIG) = 0.75 * sp;

    // 3. Ledger lines: the line already reaches a little beyond the note.
    t.at(T::LEDGER_LINE, T::NOTE) = 0.35 * sp;
    t.at(T::LEDGER_LINE, T::LEDGER_LINE) = 0.25 * sp;
    // Reads the cell set at the start of step 2, so it must come after it. Example with sp 10,
    // accidentalNoteDistance 2 and ledgerLength 6: the note cell is max(2, 3.5) = 3.5, so this
    // cell is max(2, 3.5 - 3) = 2.
    t.at(T::LEDGER_LINE, T::ACCIDENTAL) = std::max(mm(Sid::accidentalNoteDistance),
                                                  t.at(T::NOTE, T::ACCIDENTAL) - ledgerLength / 2);
    t.at(T::LEDGER_LINE, T::REST) = 0.35 * sp;
    t.at(T::LEDGER_LINE, T::ARPEGGIO) = 0.5 * sp;
    // Example with noteBarDistance 5, ledgerLength 6 and sp 10: 5 - 6 = -1 loses to the floor,
    // giving 2.5.
    t.at(T::LEDGER_LINE, T::BAR_LINE) = std::max(mm(Sid::noteBarDistance) - ledgerLength, 0.25 * sp);
    t.at(T::LEDGER_LINE, T::CLEF) = std::max(0.8 * sp - ledgerLength / 2, 0.25 * sp);
    t.at(T::LEDGER_LINE, T::KEYSIG) = std::max(0.75 * sp - ledgerLength / 2, 0.25 * sp);
    t.at(T::LEDGER_LINE, T::TIMESIG) = std::max(0.75 * sp - ledgerLength / 2, 0.25 * sp);

    // 4. Hooks.
    t.at(T::HOOK, T::NOTE) = 0.35 * sp;
    t.at(T::HOOK, T::REST) = 0.35 * sp;
    t.at(T::HOOK, T::ACCIDENTAL) = 0.35 * sp;
    t.at(T::HOOK, T::ARPEGGIO) = 0.35 * sp;
    t.at(T::HOOK, T::LEDGER_LINE) = std::max(0.35 * sp - ledgerLength, 0.25 * sp);
    t.at(T::HOOK, T::CLEF) = 0.5 * sp;
    t.at(T::HOOK, T::BAR_LINE) = 1.0 * sp;
    t.at(T::HOOK, T::KEYSIG) = 1.15 * sp;
    t.at(T::HOOK, T::TIMESIG) = 1.15 * sp;

    // 5. Augmentation dots.
    const double dotDistance = std::max(mm(Sid::dotNoteDistance), mm(Sid::dotDotDistance));
    t.at(T::NOTEDOT, T::NOTE) = dotDistance;
    t.at(T::NOTEDOT, T::REST) = dotDistance;
    t.at(T::NOTEDOT, T::LEDGER_LINE) = std::max(dotDistance - ledgerLength, 0.25 * sp);
    t.at(T::NOTEDOT, T::ACCIDENTAL) = 0.35 * sp;
    t.at(T::NOTEDOT, T::ARPEGGIO) = 0.5 * sp;
    t.at(T::NOTEDOT, T::BAR_LINE) = 0.8 * sp;
    t.at(T::NOTEDOT, T::CLEF) = 1.0 * sp;
    t.at(T::NOTEDOT, T::KEYSIG) = 1.35 * sp;
    t.at(T::NOTEDOT, T::TIMESIG) = 1.35 * sp;

    // 6. Rests.
    t.at(T::REST, T::NOTE) = 0.5 * sp;
    t.at(T::REST, T::REST) = 0.5 * sp;
    t.at(T::REST, T::LEDGER_LINE) = std::max(0.5 * sp - ledgerLength / 2, 0.25 * sp);
    t.at(T::REST, T::ACCIDENTAL) = 0.45 * sp;
    t.at(T::REST, T::CLEF) = 0.8 * sp;
    t.at(T::REST, T::BAR_LINE) = 1.65 * sp;
    t.at(T::REST, T::KEYSIG) = 1.5 * sp;
    t.at(T::REST, T::TIMESIG) = 1.5 * sp;

    // 7. Clefs.
    t.at(T::CLEF, T::NOTE) = mm(Sid::clefKeyRightMargin);
    t.at(T::CLEF, T::REST) = mm(Sid::clefKeyRightMargin);
    t.at(T::CLEF, T::LEDGER_LINE) = std::max(mm(Sid::clefKeyRightMargin) - ledgerLength / 2, 0.25 * sp);
    t.at(T::CLEF, T::ACCIDENTAL) = 0.6 * sp;
    t.at(T::CLEF, T::CLEF) = 0.75 * sp;
    t.at(T::CLEF, T::ARPEGGIO) = 0.65 * sp;
    t.at(T::CLEF, T::BAR_LINE) = mm(Sid::clefBarlineDistance);
    t.at(T::CLEF, T::KEYSIG) = mm(Sid::clefKeyDistance);
    t.at(T::CLEF, T::TIMESIG) = mm(Sid::clefTimesigDistance);

    // 8. Bar lines.
    t.at(T::BAR_LINE, T::NOTE) = mm(Sid::barNoteDistance);
    t.at(T::BAR_LINE, T::REST) = mm(Sid::barNoteDistance);
    t.at(T::BAR_LINE, T::LEDGER_LINE) = std::max(mm(Sid::barNoteDistance) - ledgerLength, 0.25 * sp);
    t.at(T::BAR_LINE, T::ACCIDENTAL) = mm(Sid::barAccidentalDistance);
    t.at(T::BAR_LINE, T::CLEF) = mm(Sid::clefLeftMargin);
    t.at(T::BAR_LINE, T::ARPEGGIO) = 0.65 * sp;
    t.at(T::BAR_LINE, T::BAR_LINE) = 1.35 * sp;
    t.at(T::BAR_LINE, T::KEYSIG) = mm(Sid::keysigLeftMargin);
    t.at(T::BAR_LINE, T::TIMESIG) = mm(Sid::timesigLeftMargin);

    // 9. Key signatures.
    t.at(T::KEYSIG, T::NOTE) = 1.75 * sp;
    t.at(T::KEYSIG, T::REST) = 1.75 * sp;
    t.at(T::KEYSIG, T::LEDGER_LINE) = std::max(1.75 * sp - ledgerLength, 0.25 * sp);
    t.at(T::KEYSIG, T::ACCIDENTAL) = 1.6 * sp;
    t.at(T::KEYSIG, T::CLEF) = 1.0 * sp;
    t.at(T::KEYSIG, T::KEYSIG) = 1.0 * sp;
    t.at(T::KEYSIG, T::ARPEGGIO) = 1.35 * sp;
    t.at(T::KEYSIG, T::BAR_LINE) = mm(Sid::keyBarlineDistance);
    t.at(T::KEYSIG, T::TIMESIG) = mm(Sid::keyTimesigDistance);

    // 10. Time signatures.
    t.at(T::TIMESIG, T::NOTE) = 1.35 * sp;
    t.at(T::TIMESIG, T::REST) = 1.35 * sp;
    t.at(T::TIMESIG, T::ARPEGGIO) = 1.35 * sp;
    t.at(T::TIMESIG, T::LEDGER_LINE) = std::max(1.35 * sp - ledgerLength, 0.25 * sp);
    t.at(T::TIMESIG, T::ACCIDENTAL) = 0.8 * sp;
    t.at(T::TIMESIG, T::CLEF) = 1.0 * sp;
    t.at(T::TIMESIG, T::TIMESIG) = 1.0 * sp;
    t.at(T::TIMESIG, T::BAR_LINE) = mm(Sid::timesigBarlineDistance);
    t.at(T::TIMESIG, T::KEYSIG) = mm(Sid::keyTimesigDistance);

    // 11. Ambitus, on both sides.
    t.setRow(T::AMBITUS, mm(Sid::ambitusMargin));
    t.setColumn(T::AMBITUS, mm(Sid::ambitusMargin));

    // 12. Arpeggios.
    t.at(T::ARPEGGIO, T::NOTE) = mm(Sid::arpeggioNoteDistance);
    t.at(T::ARPEGGIO, T::LEDGER_LINE) = 0.3 * sp;
    t.at(T::ARPEGGIO, T::ACCIDENTAL) = mm(Sid::arpeggioAccidentalDistance);

    // 13. Chord brackets keep their distance on the right and are approached like arpeggios.
    t.setRow(T::CHORD_BRACKET, mm(Sid::chordBracketNoteDistance));
    // The arpeggio column as it stands after step 12, including the ambitus row. The ambitus to
    // chord bracket cell therefore becomes ambitusMargin.
    t.copyColumn(T::CHORD_BRACKET, T::ARPEGGIO);

    // 14. Breath marks.
    t.setRow(T::BREATH, 1.0 * sp);
    // Also overwrites the ambitus and chord bracket cells that meet breath marks, giving 1 sp.
    t.setColumn(T::BREATH, 1.0 * sp);

    // 15. Chord symbols and fret diagrams.
    t.at(T::BAR_LINE, T::HARMONY) = 0.5 * mm(Sid::harmonyHarmonyDistance);
    t.at(T::HARMONY, T::HARMONY) = mm(Sid::harmonyHarmonyDistance);
    t.at(T::HARMONY, T::FRET_DIAGRAM) = 0.3 * sp;
    t.at(T::FRET_DIAGRAM, T::HARMONY) = 0.3 * sp;
    t.at(T::FRET_DIAGRAM, T::FRET_DIAGRAM) = 0.25 * sp;

    // 16. Chord lines.
    t.setRow(T::CHORDLINE, 0.35 * sp);
    t.setColumn(T::CHORDLINE, 0.35 * sp);
    // Written after the chord line row and column, so these two cells keep 0.65 sp and not 0.35
    // sp.
    t.at(T::BAR_LINE, T::CHORDLINE) = 0.65 * sp;
    t.at(T::CHORDLINE, T::BAR_LINE) = 0.65 * sp;

    // 17. Fingerings are approached like accidentals.
    t.copyColumn(T::FINGERING, T::ACCIDENTAL);

    // 18. Beams and single-chord tremolos.
    t.setRow(T::BEAM, 0.35 * sp);
    // Copied right after the beam row is filled, so the tremolo row is 0.35 sp throughout, apart
    // from columns that later steps overwrite in every row.
    t.copyRow(T::TREMOLO_SINGLECHORD, T::BEAM);

    // 19. Lyrics.
    t.setRow(T::LYRICS, mm(Sid::lyricsMinDistance));
    t.setColumn(T::LYRICS, mm(Sid::lyricsMinDistance));
    // Overrides the note cell of the lyrics column just set above.
    t.at(T::NOTE, T::LYRICS) = mm(Sid::lyricsMelismaPad);

    // 20. Accidentals before their notes.
    t.at(T::ACCIDENTAL, T::NOTE) = mm(Sid::accidentalNoteDistance);
    t.at(T::ACCIDENTAL, T::LEDGER_LINE) = 0.18 * sp;

    // 21. Laissez vibrer ties.
    t.at(T::LAISSEZ_VIB_SEGMENT, T::NOTE) = 0.5 * sp;
    t.at(T::LAISSEZ_VIB_SEGMENT, T::REST) = 0.5 * sp;
    t.at(T::LAISSEZ_VIB_SEGMENT, T::ACCIDENTAL) = 0.35 * sp;
    t.at(T::LAISSEZ_VIB_SEGMENT, T::BAR_LINE) = 0.35 * sp;

    // 22. Measure repeats are spaced like notes.
    t.copyRow(T::MEASURE_REPEAT, T::NOTE);
    t.copyColumn(T::MEASURE_REPEAT, T::NOTE);

    // 23. Stems start out like notes, with their own distances to notes and each other.
    t.copyRow(T::STEM, T::NOTE);
    t.copyColumn(T::STEM, T::NOTE);
    t.at(T::NOTE, T::STEM) = mm(Sid::minNoteDistance);
    t.at(T::REST, T::STEM) = mm(Sid::minNoteDistance);
    t.at(T::STEM, T::NOTE) = mm(Sid::minNoteDistance);
    t.at(T::CLEF, T::STEM) = 0.75 * sp;
    t.at(T::LAISSEZ_VIB_SEGMENT, T::STEM) = 0.35 * sp;
    t.at(T::LEDGER_LINE, T::STEM) = 0.35 * sp;
    t.at(T::STEM, T::STEM) = 0.85 * sp;
    t.at(T::STEM, T::ACCIDENTAL) = 0.35 * sp;
    t.at(T::STEM, T::LEDGER_LINE) = 0.35 * sp;

    // 24. Articulations and fermatas.
    t.setRow(T::ARTICULATION, 0.35 * sp);
    t.setColumn(T::ARTICULATION, 0.35 * sp);
    t.setRow(T::FERMATA, 0.35 * sp);
    t.setColumn(T::FERMATA, 0.35 * sp);

    // 25. Tapping marks are spaced like articulations.
    t.copyRow(T::TAPPING, T::ARTICULATION);
    t.copyColumn(T::TAPPING, T::ARTICULATION);
    t.copyRow(T::TAPPING_HALF_SLUR_SEGMENT, T::ARTICULATION);
    t.copyColumn(T::TAPPING_HALF_SLUR_SEGMENT, T::ARTICULATION);
}

double PaddingTable::padding(ElementType left, ElementType right) const
{
    // A value at or past MAXTYPE fails this check, as does a negative one, which the size_t cast
    // wraps to a huge index.
    ON_ASSERT_FAILED(idx(left) < kTotElementTypes && idx(right) < kTotElementTypes) {
        return m_minPadding;
    }
    return m_cells[idx(left)][idx(right)];
}
}
