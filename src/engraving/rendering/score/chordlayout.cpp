#include "chordlayout.h"

#include "engraving/dom/articulation.h"
#include "engraving/dom/beam.h"
#include "engraving/dom/note.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/slur.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/system.h"
#include "engraving/dom/stem.h"
#include "engraving/dom/tremolotwochord.h"

#include "tlayout.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;

void ChordLayout::layout(Chord* item, LayoutContext& ctx)
{
    // Least form: heads on their lines, the stem as it is, the chord's box around them.
    const Staff* staff = item->staff();
    const double lineDist = staff ? staff->lineDistance(item->tick()) : 1.0;
    const double halfLine = item->spatium() * lineDist * 0.5;
    Shape shape;
    for (Note* note : item->notes()) {
        TLayout::layoutItem(note, ctx);
        note->mutldata()->setPos(0.0, note->line() * halfLine);
        shape.add(note->ldata()->shape().translated(note->ldata()->pos()));
    }
    if (Stem* stem = item->stem()) {
        TLayout::layoutItem(stem, ctx);
    }
    item->mutldata()->setShape(shape);
}

void ChordLayout::layoutChords1(LayoutContext&, Segment*, staff_idx_t)
{
}

ChordPosInfo ChordLayout::calculateChordPosInfo(Segment*, staff_idx_t, track_idx_t, track_idx_t, LayoutContext&)
{
    return {};
}

void ChordLayout::calculateMaxNoteWidths(ChordPosInfo&, const Fraction&, const Staff*, LayoutContext&)
{
}

OffsetInfo ChordLayout::centreChords(const Segment*, ChordPosInfo&, staff_idx_t, const Fraction&, LayoutContext&)
{
    return {};
}

void ChordLayout::calculateChordOffsets(Segment*, staff_idx_t, const Fraction&, OffsetInfo&, ChordPosInfo&,
                                        LayoutContext&)
{
}

void ChordLayout::applyChordOffsets(Segment*, staff_idx_t, track_idx_t, track_idx_t, const OffsetInfo&, ChordPosInfo&,
                                    LayoutContext&)
{
}

double ChordLayout::centerX(const Chord*)
{
    return 0.0;
}

void ChordLayout::computeUp(ChordRest*, LayoutContext&)
{
}

void ChordLayout::computeUp(const Chord*, ChordRest::LayoutData*, const LayoutContext&)
{
}

int ChordLayout::computeAutoStemDirection(const std::vector<int>&)
{
    return 0;
}

bool ChordLayout::isChordPosBelowBeam(Chord*, Beam*)
{
    return false;
}

bool ChordLayout::isChordPosBelowTrem(const Chord*, TremoloTwoChord*)
{
    return true;
}

void ChordLayout::layoutStem(Chord*, LayoutContext&)
{
}

void ChordLayout::updateLedgerLines(Chord*, LayoutContext&)
{
}

void ChordLayout::layoutArticulations3(Chord*, Slur*, LayoutContext&)
{
}

void ChordLayout::layoutChordBaseFingering(Chord*, System*, LayoutContext&)
{
}

bool ChordLayout::leaveSpaceForTie(const Articulation*)
{
    return false;
}

void ChordLayout::crossMeasureSetup(Chord*, bool, LayoutContext&)
{
}

void ChordLayout::fillShape(const ChordRest*, ChordRest::LayoutData*, const LayoutConfiguration&)
{
}

void ChordLayout::checkAndFillShape(const ChordRest*, ChordRest::LayoutData*, const LayoutConfiguration&)
{
}

Shape ChordLayout::chordRestShape(const ChordRest*)
{
    return {};
}
