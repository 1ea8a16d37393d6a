// The main stroke shared by beams and two-chord tremolos: where it starts and ends.
//
// calculateAnchors lays out the chords' stems, picks the slant the notes ask for (limited by the
// beam's width and the staff), puts the dictating end at a valid position in quarter spaces
// (see the header), and moves the stroke away from the notes until the stems are long enough and
// no other ink is under it; a tremolo inside a beam takes the beam's heights, and cross-staff
// beams take their own path (calculateAnchorsCross). After it the layout data holds the stroke's
// start and end anchors and its slope, every one a finite number.

#include "beamtremololayout.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <iterator>

#include "global/log.h"
#include "global/realfn.h"

#include "engraving/dom/beam.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/chordrest.h"
#include "engraving/dom/hook.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/note.h"
#include "engraving/dom/score.h"
#include "engraving/dom/rest.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/stafftype.h"
#include "engraving/dom/stem.h"
#include "engraving/dom/stemslash.h"
#include "engraving/dom/system.h"
#include "engraving/dom/tremolotwochord.h"
#include "engraving/rendering/layoutground.h"
#include "engraving/style/style.h"
#include "engraving/types/symid.h"

#include "chordlayout.h"
#include "layoutcontext.h"
#include "stemlayout.h"
#include "tlayout_notes.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;
using orva::RealIsEqual;
using orva::RealIsEqualOrLess;
using orva::RealIsNull;

namespace beamtremololayout_detail {
// Shortest stem, in quarter spaces, that still shows its beams, by beam count 1 to 8.
constexpr int kMinStemLengths[] = { 11, 13, 15, 18, 21, 24, 27, 30 };
// The steepest slope of a beam, in quarter spaces, grows with its width: below the first width
// (staff spaces) it is 1, below the second 2, and so on; wider beams take one more.
constexpr double kMaxSlopeWidths[] = { 3.0, 5.0, 7.5, 10.0, 15.0, 20.0 };
// A sloped beam may lie nearer the note than a flat one: a shallow one (slope up to 3 quarter
// spaces) a quarter space, a middle one (up to 6) a half space, a steep one this much, in staff
// spaces.
constexpr int kShallowSlopeMax = 3;
constexpr int kMiddleSlopeMax = 6;
// offsetBeamToRemoveCollisions scales these by the spatium and lets a middle chord's anchor lie up
// to this much past the beam line before it counts as a collision; a flat beam gets no reduction
// at all.
constexpr double kShallowStemReduction = 0.25;
constexpr double kMiddleStemReduction = 0.5;
constexpr double kSteepStemReduction = 0.75;
// Beams stand this many quarter spaces apart, wide beams a full space.
constexpr int kBeamSpacing = 3;
// setupLData picks this spacing when the style asks for wide beams. The value also serves as the
// test for a wide beam in getTargetStaffLine, addMiddleLineSlant, is64thBeamPositionException and
// the spread loop of setValidBeamPositions.
constexpr int kWideBeamSpacing = 4;
// A flat group of three beams of normal spacing gets a slight slant: its dictating end moves an
// eighth of a space away from the notes, and its beams spread a sixteenth of a space.
constexpr double kEighthSpaceSlant = 0.125;
// add8thSpaceSlant adds this times the spatium to beamDist. With a spatium of 2, for example, the
// strokes end up 0.125 farther apart.
constexpr double kEighthSlantSpread = 0.0625;
// The last index of kMinStemLengths (eight entries). It clamps stroke counts above eight to the
// longest listed stem, 30 quarter spaces.
constexpr int kMaxStemTableIdx = 7;
// No staff asks for more than a few dozen quarter-space steps; the cap only guards odd data.
constexpr int kMaxSearchSteps = 400;
// A beam keeps a quarter space of white from ink under it that is not its own; it moves at most
// four spaces for it (a head further off is a voice crossing the beam, not one under it).
constexpr double kInkClearance = 0.25;
// If no step up to this count clears the ink, offsetBeamToClearInk leaves both ends where they
// were.
constexpr int kMaxInkSteps = 16;


// These helpers read a value from the item's own style. styleB and styleD unwrap plain values.
// styleSp strips a Spatium value to a bare number of spaces, which callers then multiply by a
// spatium themselves.
bool styleB(const EngravingItem* item, Sid sid)
{
    return item->style().value(sid).value<bool>();
}

double styleD(const EngravingItem* item, Sid sid)
{
    return item->style().value(sid).value<double>();
}

double styleSp(const EngravingItem* item, Sid sid)
{
    return item->style().value(sid).value<Spatium>().val();
}

// A NaN or infinite input, such as a division by a zero spatium, gives 0 rather than an undefined
// conversion. lround rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3.
int roundToInt(double v)
{
    return std::isfinite(v) ? int(std::lround(v)) : 0;
}

// The position modulo 4, kept in 0..3 for negatives too: -1 gives ((-1 % 4) + 4) % 4 = 3. Staff
// lines sit at multiples of 4 (see isBeamInsideStaff), so residue 0 is on a line and 2 is midway
// between two lines.
int residue(int pos)
{
    return ((pos % 4) + 4) % 4;
}

// A count of zero or less maps to index 0 (11). A count of 3 gives 15, and any count above 8
// clamps to the last entry, 30.
int minStemLengthForCount(int count)
{
    const int idx = std::clamp(std::max(count, 1) - 1, 0, kMaxStemTableIdx);
    return kMinStemLengths[idx];
}

// Returns null unless the stored beam really is a Beam. This lets callers that need Beam-only
// members ask without a separate type check.
const Beam* beamOf(const BeamBase::LayoutData* ldata)
{
    return (ldata->beam && ldata->beam->isType(ElementType::BEAM)) ? static_cast<const Beam*>(ldata->beam) : nullptr;
}

// Returns null unless the stored tremolo is a two-chord tremolo. strokeCount and calculateAnchors
// rely on this before reading its lines or chords.
const TremoloTwoChord* tremoloOf(const BeamBase::LayoutData* ldata)
{
    return (ldata->trem && ldata->trem->isType(ElementType::TREMOLO_TWOCHORD))
           ? static_cast<const TremoloTwoChord*>(ldata->trem) : nullptr;
}

// When both are set, as for a tremolo inside a beam, the tremolo wins. Its style then supplies the
// grace scale in setSmallInnerBeamPos.
const BeamBase* ownerOf(const BeamBase::LayoutData* ldata)
{
    if (ldata->trem) {
        return ldata->trem;
    }
    return ldata->beam;
}

//! Line of the note on the side the chord's own stem points to, and its vertical staff.
BeamBase::NotePosition chordPosition(const Chord* c)
{
    // The chord's own stem direction is used, not the beam's. A chord with no layout data counts
    // as up. The staff is the one the chord is moved to, its own index plus its staff move.
    const bool up = c->ldata() ? c->ldata()->up : true;
    const staff_idx_t st = staff_idx_t(int(c->staffIdx()) + c->staffMove());
    return BeamBase::NotePosition { up ? c->upLine() : c->downLine(), int(st) };
}

// True for four or more strokes at a mid-space position (residue 2). For example, count 4 at
// position 6 gives true, and at position 4 false. The walks in offsetBeamWithAnchorShortening stop
// on it.
bool fourBeamException(int count, int pos)
{
    return count >= 4 && residue(pos + 400) == 2;
}

//! The settings of an item's score, without the bookkeeping of a whole layout run.
class ScoreRef : public IGetScoreInternal
{
public:
    explicit ScoreRef(Score* s)
        : m_score(s)
    { }
    // Only the score is supplied. extendStem wraps the chord's score in this object to build the
    // LayoutConfiguration that stem layout takes, outside any layout run.
    Score* score() const override { return m_score; }

private:
    Score* m_score = nullptr;
};
}

// ---------------------------------------------------------------------------------------------
// Record and anchors
// ---------------------------------------------------------------------------------------------

void BeamTremoloLayout::setupLData(const BeamBase* item, BeamBase::LayoutData* ldata, const LayoutContext& ctx)
{
    (void)ctx;
    // On a null or foreign item, or a null record, the assert branch returns without writing
    // anything.
    ON_ASSERT_FAILED(item && (item->isType(ElementType::BEAM) || item->isType(ElementType::TREMOLO_TWOCHORD))) {
        return;
    }
    ON_ASSERT_FAILED(ldata) {
        return;
    }
    bool grace = false;
    if (item->isType(ElementType::BEAM)) {
        const Beam* beam = static_cast<const Beam*>(item);
        // The type code is 1 for a beam and 2 for a two-chord tremolo. strokeCount,
        // getSlopeConstraint and calculateAnchors branch on these codes.
        ldata->beamType = 1;
        ldata->up = beam->up();
        ldata->beam = beam;
        ldata->trem = nullptr;
        // A beam counts as grace when its first element is a grace chord; an empty beam does not.
        grace = !beam->elements().empty() && beam->elements().front()->isGrace();
    } else {
        TremoloTwoChord* trem = static_cast<TremoloTwoChord*>(const_cast<BeamBase*>(item));
        ldata->beamType = 2;
        ldata->trem = trem;
        Chord* c1 = trem->chord1();
        Chord* c2 = trem->chord2();
        // For a tremolo, ldata->beam is the beam both of its chords share, or null. That link
        // makes calculateAnchors copy the beam's heights instead of computing its own.
        ldata->beam = (c1 && c2 && c1->beam() && c1->beam() == c2->beam()) ? c1->beam() : nullptr;
        bool up = trem->up();
        // Inside a cross-staff beam the tremolo's direction follows the first moved chord-rest.
        // With firstMove -1, chords both moved -1 give (true != true), so down. Unmoved chords
        // give (true != false), so up: each side points toward the beam between the staves.
        if (beamtremololayout_detail::beamOf(ldata) && beamtremololayout_detail::beamOf(ldata)->cross()) {
            int firstMove = 0;
            for (const ChordRest* cr : beamtremololayout_detail::beamOf(ldata)->elements()) {
                if (cr->staffMove() != 0) {
                    firstMove = cr->staffMove();
                    break;
                }
            }
            // Chords on different staves keep the tremolo's own direction. computeTremoloUp
            // repeats this same rule.
            if (c1->staffMove() == c2->staffMove()) {
                up = (firstMove < 0) != (firstMove == c1->staffMove());
            }
        }
        // The direction is written back to the tremolo as well, so the item and its layout data
        // agree.
        trem->setUp(up);
        ldata->up = up;
        grace = c1 && c1->isGrace();
    }
    ldata->isGrace = grace;
    ldata->spatium = item->spatium();
    ldata->tick = item->tick();
    // With no layout data yet the item counts as full size.
    const double mag = item->ldata() ? item->ldata()->mag() : 1.0;
    ldata->beamSpacing = beamtremololayout_detail::styleB(item, Sid::useWideBeams) ? beamtremololayout_detail::kWideBeamSpacing
                                                                                   : beamtremololayout_detail::kBeamSpacing;
    // Grace strokes shrink in thickness as well as in distance: full-width beams a grace
    // distance apart would leave no white between them.
    const double graceMag = grace ? beamtremololayout_detail::styleD(item, Sid::graceNoteMag) : 1.0;
    // beamDist is the stroke spacing, converted through the spatium, the item's mag and, for grace
    // beams, the grace scale.
    ldata->beamDist = ldata->beamSpacing * rendering::kQuarterSpace * ldata->spatium * mag * graceMag;
    ldata->beamWidth = beamtremololayout_detail::styleSp(item, Sid::beamWidth) * ldata->spatium * mag * graceMag;

    const StaffType* st = item->staffType();
    // A tab staff is recorded. When its stems are neither hidden nor drawn through the staff,
    // chordBeamAnchorY takes the tab stem geometry instead of noteheads.
    if (st && st->isTabStaff()) {
        ldata->tab = st;
        ldata->isBesideTabStaff = !st->stemless() && !st->stemThrough();
    } else {
        ldata->tab = nullptr;
        ldata->isBesideTabStaff = false;
    }
}

// X is measured from the owner's page x, the tremolo's if there is one, else the beam's. All
// anchors therefore share one origin.
double BeamTremoloLayout::chordBeamAnchorX(const BeamBase::LayoutData* ldata, const ChordRest* cr, BeamBase::ChordBeamAnchorType type)
{
    double origin = 0.0;
    if (ldata->trem) {
        origin = ldata->trem->pagePos().x();
    } else if (ldata->beam) {
        origin = ldata->beam->pagePos().x();
    }
    const double stemPosX = StemLayout::stemPosX(cr);
    const double x = stemPosX + cr->pagePos().x() - origin;

    if (cr->isChord()) {
        const Chord* chord = static_cast<const Chord*>(cr);
        if (const Stem* stem = chord->stem()) {
            const double w = stem->lineWidthMag();
            // On tablature the stem is centred on x, so Start and End lie half a stem width to
            // either side.
            if (ldata->tab) {
                switch (type) {
                case BeamBase::ChordBeamAnchorType::Start: return x - w / 2;
                case BeamBase::ChordBeamAnchorType::End: return x + w / 2;
                case BeamBase::ChordBeamAnchorType::Middle: return x;
                }
                return x;
            }
            // The beam covers the outer edge of each end stem. For example, with x 10 and width
            // 0.1, an up stem gives Start 9.9, End 10 and Middle 9.95; a down stem gives Start 10,
            // End 10.1 and Middle 10.05.
            const bool up = chord->ldata()->up;
            switch (type) {
            case BeamBase::ChordBeamAnchorType::Start: return up ? x - w : x;
            case BeamBase::ChordBeamAnchorType::End: return up ? x : x + w;
            case BeamBase::ChordBeamAnchorType::Middle: return up ? x - w / 2 : x + w / 2;
            }
            return x;
        }
    }
    // A rest or a stemless chord keeps the stem offset only for an up beam. For a down beam it
    // uses the chord-rest's own x from the origin.
    return ldata->up ? x : x - stemPosX;
}

double BeamTremoloLayout::chordBeamAnchorY(const BeamBase::LayoutData* ldata, const ChordRest* cr)
{
    // A rest gives its own page y, so a rest at a beam end takes part at its drawn height.
    if (!cr->isChord()) {
        return cr->pagePos().y();
    }
    const Chord* chord = static_cast<const Chord*>(cr);
    const bool up = chord->ldata()->up;
    // The stem grows from the note farthest from the beam, the bottom note of an up stem. The
    // result sits half a beam width back toward the notes from the stem's default end.
    const Note* note = up ? chord->downNote() : chord->upNote();
    const double s = up ? -1.0 : 1.0;
    const double half = ldata->beamWidth / 2 * s;

    // Beside a tab staff the stem starts where the tab rule places it and runs its tab length. The
    // length is signed by the beam's direction, in spaces scaled by the spatium from the chord's
    // page y.
    if (ldata->isBesideTabStaff && ldata->tab) {
        const double len = StemLayout::tabStemLength(chord, ldata->tab);
        const double y = StemLayout::tabRestStemPosY(chord, ldata->tab) + (ldata->up ? -len : len);
        return y * ldata->spatium - half + chord->pagePos().y();
    }
    if (!note) {
        return chord->pagePos().y();
    }
    // The note's own offset is taken out, so a dragged note does not drag the beam anchor with it.
    return note->pagePos().y() - note->offset().y() + s * chord->defaultStemLength() - half;
}

orva::PointF BeamTremoloLayout::chordBeamAnchor(const BeamBase::LayoutData* ldata, const ChordRest* cr,
                                                BeamBase::ChordBeamAnchorType type)
{
    return orva::PointF(chordBeamAnchorX(ldata, cr, type), chordBeamAnchorY(ldata, cr));
}

// Without a stem nothing changes. Otherwise the stem is lengthened or shortened to meet the line
// between the anchors, plus the given addition, and every shape that holds the stem is refreshed.
void BeamTremoloLayout::extendStem(const BeamBase::LayoutData* ldata, Chord* chord, double addition)
{
    if (!chord || !chord->stem()) {
        return;
    }
    beamtremololayout_detail::ScoreRef scoreRef(chord->score());
    const LayoutConfiguration conf(&scoreRef);
    const orva::PointF anchor = chordBeamAnchor(ldata, chord, BeamBase::ChordBeamAnchorType::Middle);
    double desiredY = 0.0;
    // The beam's height at the stem's middle x is found on the line between the anchors. For
    // example, anchors (0,10) and (20,14) with the stem at x 5 give proportion 0.25 and y 11. If
    // the anchors are not in left-to-right order, the lower of the two y values is taken.
    if (ldata->endAnchor.x() > ldata->startAnchor.x()) {
        const double proportion = (anchor.x() - ldata->startAnchor.x()) / (ldata->endAnchor.x() - ldata->startAnchor.x());
        desiredY = ldata->startAnchor.y() + (ldata->endAnchor.y() - ldata->startAnchor.y()) * proportion;
    } else {
        desiredY = std::max(ldata->endAnchor.y(), ldata->startAnchor.y());
    }
    // The extension is positive when the stem must grow: an up chord's anchor lies below the beam
    // line, a down chord's above it.
    const double ext = chord->ldata()->up ? anchor.y() - desiredY : desiredY - anchor.y();
    chord->setBeamExtension(rendering::finiteOrZero(ext + addition));

    Stem* stem = chord->stem();
    // The stem and its slash are laid out again, so their boxes reflect the new extension before
    // the shapes copy them.
    TLayout::layoutStem(stem, stem->mutldata(), conf);
    if (StemSlash* slash = chord->stemSlash()) {
        TLayout::layoutStemSlash(slash, slash->mutldata(), conf);
    }

    // The chord's own shape holds the stem as it was too; the skylines and a later layout
    // read it, so it must follow the beam.
    Shape chordShape = chord->ldata()->storedShape();
    // The stored chord shape is copied, and only the stem's element is replaced, with its new box
    // in chord coordinates. The shape is stored back only when a stem entry was found.
    bool chordShapeChanged = false;
    for (ShapeElement& el : chordShape.elements()) {
        if (el.item() == stem) {
            el = ShapeElement(stem->ldata()->bbox().translated(stem->pos()), stem);
            chordShapeChanged = true;
        }
    }
    if (chordShapeChanged) {
        chordShape.invalidateBBox();
        chord->mutldata()->setShape(chordShape);
    }

    // The segment's shape holds the stem as it was: put the new one in its place.
    Segment* seg = chord->segment();
    if (!seg) {
        return;
    }
    // The segment keeps one shape per staff, and the stem lives in the shape of the staff the
    // chord is moved to. Its box is put in segment coordinates by adding the chord's position.
    const staff_idx_t staffIdx = staff_idx_t(int(chord->staffIdx()) + chord->staffMove());
    Shape& shape = seg->staffShape(staffIdx);
    const orva::RectF box = stem->ldata()->bbox().translated(stem->pos() + chord->pos());
    for (ShapeElement& el : shape.elements()) {
        if (el.item() == stem) {
            el = ShapeElement(box, stem);
        }
    }
    // The cached bounding box must be dropped, otherwise readers would still see the old stem's
    // extent.
    shape.invalidateBBox();
}

// ---------------------------------------------------------------------------------------------
// Counting and slant
// ---------------------------------------------------------------------------------------------

int BeamTremoloLayout::strokeCount(const BeamBase::LayoutData* ldata, const ChordRest* cr)
{
    // A rest counts the hooks of its duration: a sixteenth rest counts 2.
    if (cr->isRest()) {
        return cr->durationType().hooks();
    }
    if (!cr->isChord()) {
        return 0;
    }
    const Chord* c = static_cast<const Chord*>(cr);
    int strokes = 0;
    // In a beam, a chord's own two-chord tremolo adds its lines; a bare tremolo counts its own
    // lines. Inside a beam the duration hooks are added on top. For example, a three-line tremolo
    // between beamed eighths counts 3 + 1 = 4.
    if (ldata->beamType == 1) {
        if (const TremoloTwoChord* t = c->tremoloTwoChord()) {
            strokes = t->lines();
        }
    } else if (ldata->beamType == 2 && beamtremololayout_detail::tremoloOf(ldata)) {
        strokes = beamtremololayout_detail::tremoloOf(ldata)->lines();
    }
    if (ldata->beam) {
        strokes += c->durationType().hooks();
    }
    return strokes;
}

// The largest stroke count over the chords only; rests are ignored, and a group with no chords
// gives 0.
int BeamTremoloLayout::getBeamCount(const BeamBase::LayoutData* ldata, const std::vector<ChordRest*>& chordRests)
{
    int count = 0;
    for (const ChordRest* cr : chordRests) {
        if (cr->isChord()) {
            count = std::max(count, strokeCount(ldata, cr));
        }
    }
    return count;
}

// Counts above 8 are logged and take the longest entry. Counts of 0 or less take the shortest
// through the helper's clamp.
int BeamTremoloLayout::minStemLength(const ChordRest* cr, const BeamBase::LayoutData* ldata)
{
    const int count = strokeCount(ldata, cr);
    if (count <= 8) {
        return beamtremololayout_detail::minStemLengthForCount(count);
    }
    LOGE() << "Beam count " << count << " out of range (" << beamtremololayout_detail::kMaxStemTableIdx << ")";
    return beamtremololayout_detail::kMinStemLengths[beamtremololayout_detail::kMaxStemTableIdx];
}

// Recomputes the direction setupLData gave a tremolo in a cross-staff beam, by the same
// first-moved-chord rule. Any other record keeps its stored or own direction.
bool BeamTremoloLayout::computeTremoloUp(const BeamBase::LayoutData* ldata)
{
    const TremoloTwoChord* trem = beamtremololayout_detail::tremoloOf(ldata);
    if (!trem) {
        return ldata->up;
    }
    if (ldata->beam && beamtremololayout_detail::beamOf(ldata)->cross() && trem->chord1() && trem->chord2()) {
        int m = 0;
        for (const ChordRest* cr : beamtremololayout_detail::beamOf(ldata)->elements()) {
            if (cr->staffMove() != 0) {
                m = cr->staffMove();
                break;
            }
        }
        const int k = trem->chord1()->staffMove();
        if (k == trem->chord2()->staffMove()) {
            return (m < 0) != (k == m);
        }
    }
    return trem->up();
}

// Width runs from the first chord-rest's End anchor to the last one's Start anchor, in spaces. For
// example, 6 spaces is not below 3 or 5 but is below 7.5, giving 3. Widths of 20 or more give 7,
// and an empty group or a zero spatium gives 1.
int BeamTremoloLayout::getMaxSlope(const BeamBase::LayoutData* ldata)
{
    if (ldata->elements.empty() || ldata->spatium <= 0.0) {
        return 1;
    }
    const double x1 = chordBeamAnchorX(ldata, ldata->elements.front(), BeamBase::ChordBeamAnchorType::End);
    const double x2 = chordBeamAnchorX(ldata, ldata->elements.back(), BeamBase::ChordBeamAnchorType::Start);
    const double w = rendering::finiteOrZero((x2 - x1) / ldata->spatium);
    for (size_t i = 0; i < std::size(beamtremololayout_detail::kMaxSlopeWidths); ++i) {
        if (w < beamtremololayout_detail::kMaxSlopeWidths[i]) {
            return int(i) + 1;
        }
    }
    return int(std::size(beamtremololayout_detail::kMaxSlopeWidths)) + 1;
}

// Returns 0 for a free slope, 1 for a flat beam, and 2 for a slope of one step. notes[0], notes[1]
// and notes[2] (from the back for a down beam) are read as the positions nearest the beam in turn,
// and h is the end nearer the beam.
int BeamTremoloLayout::getSlopeConstraint(const BeamBase::LayoutData* ldata, const BeamBase::NotePosition& start,
                                          const BeamBase::NotePosition& end)
{
    const std::vector<BeamBase::NotePosition>& notes = ldata->notes;
    if (notes.empty()) {
        return 0;
    }
    // Equal ends give a flat beam. A two-chord tremolo or a group of at most two chord-rests is
    // never constrained.
    if (start == end) {
        return 1;
    }
    if (ldata->beamType == 2) {
        return 0;
    }
    const std::vector<ChordRest*>& els = ldata->elements;
    if (els.size() <= 2) {
        return 0;
    }
    const size_t n = notes.size();
    auto chordAt = [&els](size_t i) -> const Chord* {
        return (i < els.size() && els[i]->isChord()) ? static_cast<const Chord*>(els[i]) : nullptr;
    };
    auto chordEdge = [](const Chord* c, bool high) {
        return BeamBase::NotePosition { high ? c->upLine() : c->downLine(), int(c->staffIdx()) + c->staffMove() };
    };

    if (ldata->up) {
        const BeamBase::NotePosition h = end < start ? end : start;
        if (notes[0] < h) {
            return 1;
        }
        if (notes[0] > h) {
            return 0;
        }
        if (n < 2 || notes[1] > h) {
            return 0;
        }
        // Two notes reach h and the rest lie below. When the second one sits right beside the
        // higher end, as the second chord or the penultimate chord, the slope is one step. Any
        // other pair forces flat.
        if (notes[1] == h && n > 2 && notes[2] > h) {
            const Chord* second = chordAt(1);
            const Chord* penultimate = chordAt(els.size() - 2);
            if ((start < end && second && chordEdge(second, true) == h)
                || (end.line < start.line && penultimate && chordEdge(penultimate, true) == h)) {
                return 2;
            }
        }
        return 1;
    }

    // Down beam, read from the back: the same rules with the comparisons mirrored.
    const BeamBase::NotePosition h = end > start ? end : start;
    if (notes[n - 1] > h) {
        return 1;
    }
    if (notes[n - 1] < h) {
        return 0;
    }
    if (n < 2 || notes[n - 2] < h) {
        return 0;
    }
    if (notes[n - 2] == h && n > 2 && notes[n - 3] < h) {
        const Chord* second = chordAt(1);
        const Chord* penultimate = chordAt(els.size() - 2);
        if ((second && chordEdge(second, false) == h && end.line < start.line)
            || (start.line < end.line && penultimate && chordEdge(penultimate, false) == h)) {
            return 2;
        }
    }
    return 1;
}

// The slant is in quarter spaces, positive for an up beam and negative for a down one; 0 means
// flat. A no-slope beam is always flat.
int BeamTremoloLayout::computeDesiredSlant(const BeamBase* item, const BeamBase::LayoutData* ldata,
                                           const BeamBase::NotePosition& start, const BeamBase::NotePosition& end,
                                           std::vector<const Chord*> chordsOnStaff, int targetLine, int dictator,
                                           int pointer)
{
    if (item && item->isType(ElementType::BEAM) && noSlope(static_cast<const Beam*>(item))) {
        return 0;
    }
    const bool up = ldata->up;
    // Both ends already lie on the target line or on the notes' side of it, so the beam stays
    // flat.
    if ((up && targetLine <= dictator && targetLine <= pointer) || (!up && targetLine >= dictator && targetLine >= pointer)) {
        return 0;
    }
    if (start == end) {
        return 0;
    }
    const int constraint = getSlopeConstraint(ldata, start, end);
    if (constraint == 1) {
        return 0;
    }
    if (constraint == 2) {
        // A one-step slope rises toward the pointer end: -1 when the pointer's position is
        // smaller, otherwise 1.
        return pointer < dictator ? -1 : 1;
    }
    // A cross-staff beam with all notes on one side looks at the chords on the fragment's staff.
    // If their first and last positions differ and run against the end notes, the beam is flat. If
    // those chords do not differ and the ends lie on different staves, the slant is a single step.
    if (ldata->crossStaffBeamPos == BeamTremoloLayout::kCrossNotesBelow
        || ldata->crossStaffBeamPos == BeamTremoloLayout::kCrossNotesAbove) {
        const int noteDir = start == end ? 0 : (end < start ? 1 : -1);
        bool chordsDiffer = false;
        if (!chordsOnStaff.empty()) {
            const BeamBase::NotePosition first = beamtremololayout_detail::chordPosition(chordsOnStaff.front());
            const BeamBase::NotePosition last = beamtremololayout_detail::chordPosition(chordsOnStaff.back());
            if (first != last) {
                chordsDiffer = true;
                const int chordDir = last < first ? 1 : -1;
                if (noteDir != 0 && noteDir != chordDir) {
                    return 0;
                }
            }
        }
        if (!chordsDiffer && noteDir != 0 && start.staff != end.staff) {
            return up ? 1 : -1;
        }
    }
    const int slant = std::min({ std::abs(end.line - start.line), 7, getMaxSlope(ldata) });
    return up ? slant : -slant;
}

int BeamTremoloLayout::getTargetStaffLine(const BeamBase::LayoutData* ldata, const LayoutContext& ctx,
                                          const Chord* startCr, const Chord* endCr, int staffLines, int measuredStaff,
                                          int beamStaff)
{
    (void)ctx;
    // The start end's full-size flag tests mag and grace, but the end end's tests grace only.
    const bool wide = ldata->beamSpacing == beamtremololayout_detail::kWideBeamSpacing;
    const bool fullSize = RealIsEqual(ldata->mag(), 1.0) && !ldata->isGrace;
    const int startOverlap = StemLayout::minStaffOverlap(ldata->up, staffLines, strokeCount(ldata, startCr), false,
                                                         ldata->beamSpacing, wide, fullSize);
    const int endOverlap = StemLayout::minStaffOverlap(ldata->up, staffLines, strokeCount(ldata, endCr), false,
                                                       ldata->beamSpacing, wide, !ldata->isGrace);
    int t = 0;
    // For a cross-staff beam with the notes on one side, t is the distance between the measured
    // staff and the beam's staff, in quarter spaces, negated for an up beam. For example, staves 8
    // spaces apart give 32, or -32 up.
    const bool oneSide = ldata->crossStaffBeamPos == BeamTremoloLayout::kCrossNotesBelow
                         || ldata->crossStaffBeamPos == BeamTremoloLayout::kCrossNotesAbove;
    const Measure* m = startCr->measure();
    const System* system = m ? m->system() : nullptr;
    if (oneSide && measuredStaff != beamStaff && system && ldata->spatium > 0.0) {
        const double y1 = system->staffYpage(size_t(measuredStaff));
        const double y2 = system->staffYpage(size_t(beamStaff));
        t = beamtremololayout_detail::roundToInt(std::abs(y1 - y2) / ldata->spatium * 4);
        if (ldata->up) {
            t = -t;
        }
    }
    // The least staff overlap the end stroke counts need, shifted by t and taken one step toward
    // the notes. For example, a down beam with overlaps 9 and 7 and t 0 gives 9 - 1 = 8.
    if (ldata->up) {
        return std::min(t + startOverlap, t + endOverlap) + 1;
    }
    return std::max(t + startOverlap, t + endOverlap) - 1;
}

void BeamTremoloLayout::addMiddleLineSlant(const BeamBase::LayoutData* ldata, int& dictator, int& pointer, int beamCount,
                                           int middleLine, int interval, int desiredSlant)
{
    // Applies only with a nonzero line interval, a beam that is thin, small or wide, a beam
    // allowed to slope, the pointer exactly on middleLine (calculateAnchors passes its target
    // line) and the dictator within one step of it.
    const bool small = ldata->isGrace || ldata->mag() < 1.0;
    if (interval == 0 || !(beamCount < 3 || small || ldata->beamSpacing == beamtremololayout_detail::kWideBeamSpacing)
        || noSlope(beamtremololayout_detail::beamOf(ldata)) || pointer != middleLine || std::abs(middleLine - dictator) >= 2) {
        return;
    }
    // The dictator moves one or two quarter spaces away from the notes, two only when the interval
    // and slant exceed 1 and a double beam is wide or small. For example, up, middleLine 8,
    // dictator 9, interval 3, slant 2, one beam: dictator = 8 - 2 = 6.
    const int away = ldata->up ? -1 : 1;
    const bool twoSteps = interval != 1 && std::abs(desiredSlant) != 1
        && (beamCount != 2 || ldata->beamSpacing == beamtremololayout_detail::kWideBeamSpacing || small);
    dictator = middleLine + away * (twoSteps ? 2 : 1);
}

void BeamTremoloLayout::add8thSpaceSlant(BeamBase::LayoutData* ldata, orva::PointF& dictatorAnchor, int dictator,
                                         int pointer, int beamCount, int interval, int middleLine, bool isFlat)
{
    // Only a flat three-stroke beam of normal spacing that may slope, with a nonzero interval, is
    // slanted, and only when the flat beam lies on the middle line passed in.
    if (beamCount != 3 || noSlope(beamtremololayout_detail::beamOf(ldata)) || (isFlat && dictator != middleLine)
        || ldata->beamSpacing != beamtremololayout_detail::kBeamSpacing || dictator != pointer || interval == 0) {
        return;
    }
    // Positions of residue 3 for an up beam, or 1 for a down beam, are left alone.
    const int r = (dictator + 4) % 4;
    if ((ldata->up && r == 3) || (!ldata->up && r == 1)) {
        return;
    }
    // The dictating anchor moves an eighth space away from the notes, and the strokes spread a
    // sixteenth of a space further. For example, a spatium of 2 gives y minus 0.25 for an up beam
    // and beamDist plus 0.125.
    dictatorAnchor.setY(rendering::finiteOrZero(dictatorAnchor.y()
                                                + (ldata->up ? -ldata->spatium * beamtremololayout_detail::kEighthSpaceSlant
                                                             : ldata->spatium * beamtremololayout_detail::kEighthSpaceSlant)));
    ldata->beamDist += ldata->spatium * beamtremololayout_detail::kEighthSlantSpread;
}

bool BeamTremoloLayout::noSlope(const Beam* beam)
{
    // A null beam, such as a tremolo outside any beam, counts as free to slope.
    return beam && beam->noSlope();
}

bool BeamTremoloLayout::calculateAnchorsCross(const BeamBase* item, BeamBase::LayoutData* ldata, const LayoutConfiguration& conf)
{
    (void)conf;
    // Only a beam with notes on both sides is handled here. For any other beam the false return
    // lets calculateAnchors go on with its normal path.
    if (ldata->crossStaffBeamPos != BeamTremoloLayout::kCrossBetween) {
        return false;
    }
    const std::vector<ChordRest*>& els = ldata->elements;
    // With no chord-rests, true is returned with the anchors as calculateAnchors cleared them.
    if (els.empty()) {
        return true;
    }

    // Per side: first and last chord, and whether the inner notes repeat or stand out.
    struct Side {
        // first and last are the side's end chords. extreme is the furthest inner line toward the
        // beam: the largest line above it, the smallest below. repeat marks a line equal to the
        // one before; secondEqualsFirst marks a side whose second chord repeats its first.
        const Chord* first = nullptr;
        const Chord* last = nullptr;
        int prevLine = 0;
        int extreme = 0;
        bool repeat = false;
        bool secondEqualsFirst = false;
        int count = 0;
    };
    Side upper;
    Side lower;
    // The sentinels make a side with no inner lines pass the later test that its extreme lies
    // inside its end lines.
    upper.prevLine = INT_MIN;
    upper.extreme = INT_MIN;
    lower.prevLine = INT_MAX;
    lower.extreme = INT_MAX;

    // The beam goes midway between the lowest anchor above it and the highest anchor below it.
    double maxUpperY = -std::numeric_limits<double>::max();
    double minLowerY = std::numeric_limits<double>::max();
    // staffChangeDir is +1 when a chord moves to a smaller staff index on the same side, -1 for a
    // larger one, and 0 once a second change is seen. switchDir is +1 for a switch to the upper
    // side, -1 for the lower, and 0 after a second switch.
    int staffChangeDir = 0;
    bool staffChangeSeen = false;
    int switchDir = 0;
    bool switchSeen = false;
    // The walk starts from the first element, a rest too: a beam that begins with a rest on
    // one side reaches its first chord across the beam.
    bool prevLowerSide = els.front()->isBelowCrossBeam(item);
    int prevStaff = int(els.front()->vStaffIdx());
    const Chord* prevChord = nullptr;

    for (const ChordRest* cr : els) {
        if (!cr->isChord()) {
            continue;
        }
        const Chord* c = static_cast<const Chord*>(cr);
        const bool lowerSide = c->isBelowCrossBeam(item);
        const int staff = int(c->staffIdx()) + c->staffMove();
        if (lowerSide == prevLowerSide && staff != prevStaff) {
            if (!staffChangeSeen) {
                staffChangeDir = staff < prevStaff ? 1 : -1;
                staffChangeSeen = true;
            } else {
                staffChangeDir = 0;
            }
        } else if (lowerSide != prevLowerSide) {
            if (!lowerSide) {
                switchDir = switchSeen ? 0 : 1;
            } else {
                switchDir = switchSeen ? 0 : -1;
            }
            switchSeen = true;
        }
        Side& side = lowerSide ? lower : upper;
        // The chord's line on its stem side: the note nearest the beam.
        const int x = c->ldata()->up ? c->upLine() : c->downLine();
        auto takeExtreme = [&side, lowerSide](int v) {
            side.extreme = lowerSide ? std::min(side.extreme, v) : std::max(side.extreme, v);
        };
        // A line joins extreme only once a later chord on the same side is reached, so the side's
        // last line, an end of the beam, never counts. A line equal to the one before is held back
        // by repeat and taken at the chord after.
        if (side.repeat) {
            takeExtreme(side.prevLine);
        }
        ++side.count;
        if (side.count == 1) {
            side.first = c;
            side.repeat = false;
        } else {
            side.repeat = side.prevLine == x;
            if (!side.repeat) {
                takeExtreme(side.prevLine);
            }
            side.last = c;
        }
        // The register holds inner lines only: the first chord's line would make any side whose
        // first chord is its extreme count as poking out, and such a beam never slanted.
        if (side.count >= 2) {
            // From the side's second chord on, prevLine keeps the line just seen. When the chord
            // before was the side's first, only secondEqualsFirst is set and prevLine is left as
            // it was.
            const int firstLine = side.first->ldata()->up ? side.first->upLine() : side.first->downLine();
            if (prevChord == side.first) {
                side.secondEqualsFirst = x == firstLine;
            } else {
                side.prevLine = x;
            }
        }
        const double anchorY = chordBeamAnchorY(ldata, c);
        if (lowerSide) {
            minLowerY = std::min(minLowerY, anchorY);
        } else {
            maxUpperY = std::max(maxUpperY, anchorY);
        }
        prevLowerSide = lowerSide;
        prevStaff = staff;
        prevChord = c;
    }

    double y = (maxUpperY + minLowerY) / 2;
    if (item->isType(ElementType::BEAM)) {
        const Beam* beam = static_cast<const Beam*>(item);
        // When the beam already holds segments and both limiting chords are set, y is pulled by a
        // quarter of how far those chords' top segments lie from the first segment. For example,
        // midlines m0 10, m1 12 and m2 14 give y -= (2 + 4) / 4 = 1.5.
        if (!beam->beamSegments().empty() && ldata->limitingChordAbove && ldata->limitingChordBelow) {
            const BeamSegment* s0 = beam->beamSegments().front();
            const double m0 = (s0->line.y1() + s0->line.y2()) / 2;
            const BeamSegment* s1 = beam->topLevelSegmentForElement(ldata->limitingChordAbove);
            const BeamSegment* s2 = beam->topLevelSegmentForElement(ldata->limitingChordBelow);
            if (s1 && s2) {
                const double m1 = (s1->line.y1() + s1->line.y2()) / 2;
                const double m2 = (s2->line.y1() + s2->line.y2()) / 2;
                y -= ((m1 - m0) + (m2 - m0)) / 4;
            }
        }
    }
    y = rendering::finiteOrZero(y);
    // Both ends start level at the shared y, with x taken from the first and last chord-rests,
    // rests included.
    ldata->startAnchor = orva::PointF(chordBeamAnchorX(ldata, els.front(), BeamBase::ChordBeamAnchorType::Start), y);
    ldata->endAnchor = orva::PointF(chordBeamAnchorX(ldata, els.back(), BeamBase::ChordBeamAnchorType::End), y);
    ldata->slope = 0.0;

    if (item->isType(ElementType::BEAM) && noSlope(static_cast<const Beam*>(item))) {
        return true;
    }
    // The upper side's end chords give their bottom lines, the lower side's their top lines: the
    // notes nearest the beam. A side with one chord uses its line at both ends.
    const int a1 = upper.first ? upper.first->downLine() : 0;
    const int a2 = upper.last ? upper.last->downLine() : (upper.first ? upper.first->downLine() : 0);
    const int b1 = lower.first ? lower.first->upLine() : 0;
    const int b2 = lower.last ? lower.last->upLine() : (lower.first ? lower.first->upLine() : 0);
    const double styleSp = item->style().spatium();
    const int maxSlope = getMaxSlope(ldata);
    double shift = 0.0;

    // One chord on each side: they are put in beam order, and their stem height difference in
    // spaces, capped at the width's maximum, sets the slant. For example, styleSp 20, n 3,
    // maxSlope 2: whole = 5 * 2 = 10, so shift 5.
    if (upper.count == 1 && lower.count == 1) {
        const Chord* c1 = upper.first;
        const Chord* c2 = lower.first;
        for (const ChordRest* cr : els) {
            if (cr == lower.first) {
                std::swap(c1, c2);
                break;
            }
            if (cr == upper.first) {
                break;
            }
        }
        const int n = beamtremololayout_detail::roundToInt((StemLayout::stemPos(c1).y() - StemLayout::stemPos(c2).y()) / styleSp);
        const int sign = n > 0 ? 1 : (n < 0 ? -1 : 0);
        const int whole = int(sign * styleSp / 4 * std::min(std::abs(n), maxSlope));
        shift = whole / 2;
    } else {
        auto sgn = [](int v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); };
        int upperSlant = 0;
        if (upper.last) {
            // A side's slant shrinks to one step when its inner notes argue against more: falling
            // with the second chord equal to the first, or rising with the line repeated at the
            // end.
            upperSlant = a1 - a2;
            if ((a1 > a2 && upper.secondEqualsFirst) || (a1 < a2 && upper.repeat)) {
                upperSlant = sgn(upperSlant);
            }
        }
        int lowerSlant = 0;
        if (lower.last) {
            lowerSlant = b1 - b2;
            if ((b1 < b2 && lower.secondEqualsFirst) || (b1 > b2 && lower.repeat)) {
                lowerSlant = sgn(lowerSlant);
            }
        }
        // The direction is taken from the upper side first, then the lower side, then a side
        // switch, then a staff change.
        int dir = sgn(upperSlant);
        if (dir == 0) {
            dir = sgn(lowerSlant);
        }
        if (dir == 0) {
            dir = switchDir;
        }
        if (dir == 0) {
            dir = staffChangeDir;
        }
        // The beam slants only when a direction exists, no inner line passes the ends toward the
        // beam, and the sides, the switch and the staff change all agree with that direction.
        bool slants = dir != 0 && upper.extreme < std::max(a1, a2) && std::min(b1, b2) < lower.extreme;
        slants = slants && (!upper.last || !lower.last || sgn(upperSlant) == sgn(lowerSlant) || switchDir != 0);
        if (slants && upperSlant != 0) {
            slants = sgn(upperSlant) == dir
                     && (lowerSlant == 0 || sgn(lowerSlant) == dir)
                     && (switchDir == 0 || switchDir == dir);
        }
        slants = slants && (staffChangeDir == 0 || staffChangeDir == dir);
        if (slants) {
            // The gentler of the two side slants is used. For example, styleSp 20, slant 3,
            // maxSlope 2, dir 1 give 5 * 2 * 0.5 = 5.
            int slant = 0;
            if (upperSlant != 0 && lowerSlant != 0) {
                slant = std::abs(upperSlant) < std::abs(lowerSlant) ? upperSlant : lowerSlant;
            } else {
                slant = upperSlant != 0 ? upperSlant : lowerSlant;
            }
            shift = dir * styleSp / 4 * std::min(std::abs(slant), maxSlope) * 0.5;
        }
    }
    // The ends move by equal amounts in opposite directions, so the beam's middle stays at y. A
    // zero width leaves a slope of 0.
    ldata->startAnchor.setY(rendering::finiteOrZero(ldata->startAnchor.y() + shift));
    ldata->endAnchor.setY(rendering::finiteOrZero(ldata->endAnchor.y() - shift));
    const double dx = ldata->endAnchor.x() - ldata->startAnchor.x();
    ldata->slope = rendering::finiteOrZero((ldata->endAnchor.y() - ldata->startAnchor.y()) / dx);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Ink under a beam

namespace beamtremololayout_detail {
// Ink under a beam that is not its own, on the page, and how many strokes of the beam pass over it.
struct Ink
{
    // The box is in page coordinates until offsetBeamToClearInk moves it into the anchors' frame.
    // strokes starts at 1 and grows to the count of strokes passing over it.
    orva::RectF box;
    int strokes = 1;
};

orva::RectF headInk(const Note* n)
{
    // The notehead symbol's box, placed at the note's page position.
    return n->symBbox(n->noteHead()).translated(n->pagePos());
}

void unite(orva::RectF& box, const orva::RectF& r)
{
    // A null rect is skipped, and a null box takes the first real rect as it stands.
    if (!r.isNull()) {
        box = box.isNull() ? r : box.united(r);
    }
}

// A grace chord inside the group: its heads, its stem (to its own beam's outer edge) and its flag.
orva::RectF graceInk(const Chord* g)
{
    // An invisible grace chord gives a null box, which collectInk drops. Only visible heads, stem
    // and flag are united.
    orva::RectF box;
    if (!g->visible()) {
        return box;
    }
    for (const Note* n : g->notes()) {
        if (n->visible()) {
            unite(box, headInk(n));
        }
    }
    if (const Stem* stem = g->stem(); stem && stem->visible()) {
        unite(box, stem->ldata()->bbox().translated(stem->pagePos()));
    }
    if (const Hook* hook = g->hook(); hook && hook->visible()) {
        unite(box, hook->ldata()->bbox().translated(hook->pagePos()));
    }
    return box;
}

// Where a chord's stem leaves its far note, from the beam's page y.
double stemBaseY(const BeamBase* item, const BeamBase::LayoutData* ldata, const Chord* chord)
{
    // The stem's attach point on the far note's head, from its stemUpSE or stemDownNW anchor. A
    // chord with no note gives its own y, in both cases from the item's page y.
    const Note* note = ldata->up ? chord->downNote() : chord->upNote();
    if (!note) {
        return chord->pagePos().y() - item->pagePos().y();
    }
    const double attach = note->symSmuflAnchor(note->noteHead(), ldata->up ? SmuflAnchorId::stemUpSE : SmuflAnchorId::stemDownNW).y();
    return attach + note->pagePos().y() - item->pagePos().y();
}

// True when the valid-position rule leaves the two ends where they are.
bool settled(const BeamBase::LayoutData* ldata, int dictator, int pointer, bool isStartDictator, const BeamTremoloLayout::BeamEnds& ends)
{
    // Grace beams skip setValidBeamPositions in calculateAnchors, so any place counts. For others
    // a copy of the ends is run through it, and only a place it leaves unchanged is accepted.
    if (ends.grace) {
        return true;
    }
    int d = dictator;
    int p = pointer;
    BeamTremoloLayout::setValidBeamPositions(ldata, d, p, ends.countD, ends.countP, ends.staffLines, isStartDictator,
                                             ends.isFlat, ends.isAscending);
    return d == dictator && p == pointer;
}

// The heads of the staff's other voices between the group's first and last chord-rest, and the
// grace notes standing between its chords.
void collectInk(const Beam* beam, const std::vector<ChordRest*>& chordRests, std::vector<Ink>& ink)
{
    // Other voices are looked for only when the measure of the first or last chord-rest has voices
    // on that staff. The walk covers chord-rest segments from the first to the last, both
    // included.
    const ChordRest* first = chordRests.front();
    const ChordRest* last = chordRests.back();
    bool voices = false;
    for (const ChordRest* cr : { first, last }) {
        const Measure* m = cr->measure();
        voices = voices || (m && m->hasVoices(cr->staffIdx()));
    }
    if (voices && first->segment() && last->segment()) {
        const staff_idx_t staff = first->staffIdx();
        const staff_idx_t vStaff = first->vStaffIdx();
        const Segment* end = last->segment();
        for (const Segment* s = first->segment(); s; s = s->next1(SegmentType::ChordRest)) {
            // Every voice track of the staff is scanned. The beam's own chords, chords shown on
            // another staff and invisible chords are skipped.
            for (track_idx_t t = staff * kVoices; t < (staff + 1) * kVoices; ++t) {
                const EngravingItem* e = s->element(t);
                if (!e || !e->isChord() || static_cast<const Chord*>(e)->beam() == beam || e->vStaffIdx() != vStaff
                    || !e->visible()) {
                    continue;
                }
                for (const Note* n : static_cast<const Chord*>(e)->notes()) {
                    if (n->visible()) {
                        ink.push_back({ headInk(n), 1 });
                    }
                }
            }
            if (s == end) {
                break;
            }
        }
    }
    // Only grace notes standing between the group's chords are taken: those before any chord but
    // the first, and those after any chord but the last.
    for (size_t i = 0; i < chordRests.size(); ++i) {
        if (!chordRests[i]->isChord()) {
            continue;
        }
        const Chord* c = static_cast<const Chord*>(chordRests[i]);
        if (i > 0) {
            for (const Chord* g : c->graceNotesBefore()) {
                if (const orva::RectF box = graceInk(g); !box.isNull()) {
                    ink.push_back({ box, 1 });
                }
            }
        }
        if (i + 1 < chordRests.size()) {
            for (const Chord* g : c->graceNotesAfter()) {
                if (const orva::RectF box = graceInk(g); !box.isNull()) {
                    ink.push_back({ box, 1 });
                }
            }
        }
    }
}
}

void BeamTremoloLayout::offsetBeamToClearInk(const BeamBase* item, const BeamBase::LayoutData* ldata,
                                             const std::vector<ChordRest*>& chordRests, int& dictator, int& pointer,
                                             double startX, double endX, bool isStartDictator, const BeamEnds& ends)
{
    // Only a beam laid out as itself is checked, not a tremolo inside it or a tab staff, and only
    // with a group of positive width.
    const Beam* beam = beamtremololayout_detail::beamOf(ldata);
    if (!beam || beam != item || ldata->tab || chordRests.empty() || !(startX < endX)) {
        return;
    }
    std::vector<beamtremololayout_detail::Ink> ink;
    beamtremololayout_detail::collectInk(beam, chordRests, ink);
    if (ink.empty()) {
        return;
    }

    // Into the frame of the anchors: x as the anchors count it, y from the beam's page y.
    const orva::PointF itemPos = item->pagePos();
    const double originX = itemPos.x() + beam->pagePos().x();
    const size_t n = chordRests.size();
    std::vector<double> stemX(n);
    for (size_t i = 0; i < n; ++i) {
        // Each stem's middle x, relative to the item's page x, is what lineY and the stroke counts
        // measure against.
        stemX[i] = chordBeamAnchorX(ldata, chordRests[i], BeamBase::ChordBeamAnchorType::Middle) - itemPos.x();
    }
    const double sp = ldata->spatium;
    const double beamletLength = beamtremololayout_detail::styleSp(item, Sid::beamMinLen) * item->style().spatium();
    for (beamtremololayout_detail::Ink& k : ink) {
        k.box.translate(-originX, -itemPos.y());
        // The strokes over the ink: those joining the chord-rests on either side of it, and the
        // short strokes of a chord-rest near it.
        for (size_t i = 0; i < n; ++i) {
            const int count = strokeCount(ldata, chordRests[i]);
            // Ink lying in the span between two neighbouring stems sits under the strokes they
            // share, the smaller of their two counts. For example, neighbours with 2 and 3 strokes
            // give 2.
            if (i + 1 < n && stemX[i + 1] >= k.box.left() && stemX[i] <= k.box.right()) {
                k.strokes = std::max(k.strokes, std::min(count, strokeCount(ldata, chordRests[i + 1])));
            }
            // Ink within a beamlet's length, scaled by the chord-rest's mag, of a stem also counts
            // all of that chord-rest's strokes.
            const double reach = beamletLength * chordRests[i]->mag();
            if (stemX[i] + reach >= k.box.left() && stemX[i] - reach <= k.box.right()) {
                k.strokes = std::max(k.strokes, count);
            }
        }
    }

    const bool up = ldata->up;
    const int away = up ? -1 : 1;
    // For example, spatium 2 at full size gives 0.5. Grace beams shrink the clearance by the grace
    // scale too.
    const double clearance = beamtremololayout_detail::kInkClearance * sp * ldata->mag()
        * (ldata->isGrace ? beamtremololayout_detail::styleD(item, Sid::graceNoteMag) : 1.0);
    auto lineY = [&](double x) {
        // Quarter-space ends become a line in item y: x is clamped to the span. For example,
        // positions 4 and 8 with spatium 2 give y 2 at startX and 4 at endX, and 3 midway.
        const double y1 = sp * (isStartDictator ? dictator : pointer) / 4;
        const double y2 = sp * (isStartDictator ? pointer : dictator) / 4;
        return y1 + (std::clamp(x, startX, endX) - startX) / (endX - startX) * (y2 - y1);
    };
    // Whether the beam keeps clear of one piece of ink. Ink between the notes and the main stroke
    // is cleared by the strokes' inner edge, ink beyond it by the main stroke's outer edge; only
    // the ink on the side asked about counts.
    auto clear = [&](const beamtremololayout_detail::Ink& k, bool beyond) {
        // Ink outside the beam's x span never counts.
        const double x1 = std::max(k.box.left(), startX);
        const double x2 = std::min(k.box.right(), endX);
        if (x1 > x2) {
            return true;
        }
        const double mid = lineY((x1 + x2) / 2);
        const bool isBeyond = up ? k.box.center().y() < mid : k.box.center().y() > mid;
        if (isBeyond != beyond) {
            return true;
        }
        const double y1 = lineY(x1);
        const double y2 = lineY(x2);
        const double half = ldata->beamWidth / 2;
        if (beyond) {
            // Ink beyond the beam must clear the main stroke's outer edge plus the clearance at
            // the nearer end of the overlap.
            return up ? std::min(y1, y2) - half - clearance >= k.box.bottom() : std::max(y1, y2) + half + clearance <= k.box.top();
        }
        // Ink under the beam must clear the inner edge of its innermost stroke. For example, 3
        // strokes, beamDist 1.5 and width 1 give 2 * 1.5 + 0.5 = 2.5 from the line.
        const double inner = (k.strokes - 1) * ldata->beamDist + half;
        return up ? std::max(y1, y2) + inner + clearance <= k.box.top() : std::min(y1, y2) - inner - clearance >= k.box.bottom();
    };
    auto allClear = [&](bool beyond) {
        return std::all_of(ink.begin(), ink.end(), [&](const beamtremololayout_detail::Ink& k) { return clear(k, beyond); });
    };

    auto clearAt = [&](int d, int p) {
        // lineY reads dictator and pointer by reference, so the candidate is swapped in for the
        // test and swapped back afterwards. The caller's values stay as they were.
        std::swap(d, dictator);
        std::swap(p, pointer);
        const bool ok = allClear(false) && allClear(true);
        std::swap(d, dictator);
        std::swap(p, pointer);
        return ok;
    };
    if (clearAt(dictator, pointer)) {
        return;
    }
    // Every stem keeps its least length when the beam comes nearer the notes.
    auto stemsLongEnough = [&](int d, int p) {
        std::swap(d, dictator);
        std::swap(p, pointer);
        bool ok = true;
        for (size_t i = 0; i < n && ok; ++i) {
            const ChordRest* cr = chordRests[i];
            if (cr->isChord()) {
                const double base = beamtremololayout_detail::stemBaseY(item, ldata, static_cast<const Chord*>(cr));
                // The stem's length from its attach point to the beam, in quarter spaces plus one,
                // must reach the chord's least length scaled by its mag.
                ok = std::abs(beamtremololayout_detail::roundToInt((lineY(stemX[i]) - base) / sp * 4)) + 1
                    >= beamtremololayout_detail::roundToInt(cr->mag() * minStemLength(cr, ldata));
            }
        }
        std::swap(d, dictator);
        std::swap(p, pointer);
        return ok;
    };
    // The nearest place, both ends moved alike, where the beam clears the ink and may lie:
    // farther from the notes first, then as near as the stems allow.
    bool towardOpen = true;
    // Each distance tries away from the notes before toward them; the first place that is clear
    // and settled wins.
    for (int k = 1; k <= beamtremololayout_detail::kMaxInkSteps; ++k) {
        const int dAway = dictator + k * away;
        const int pAway = pointer + k * away;
        if (clearAt(dAway, pAway) && beamtremololayout_detail::settled(ldata, dAway, pAway, isStartDictator, ends)) {
            dictator = dAway;
            pointer = pAway;
            return;
        }
        const int dToward = dictator - k * away;
        const int pToward = pointer - k * away;
        towardOpen = towardOpen && stemsLongEnough(dToward, pToward);
        if (towardOpen && clearAt(dToward, pToward) && beamtremololayout_detail::settled(ldata, dToward, pToward, isStartDictator, ends)) {
            dictator = dToward;
            pointer = pToward;
            return;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Valid positions and collision offsets
// ---------------------------------------------------------------------------------------------

bool BeamTremoloLayout::isBeamInsideStaff(int pos, int staffLines, bool narrowBand)
{
    // Positions are in quarter spaces, with the top line at 0. For example, 5 lines put the bottom
    // at 16: inside means -3 < pos < 19, or -2 < pos < 18 for the narrow band.
    const int margin = narrowBand ? 2 : 3;
    return pos > -margin && pos < 4 * (staffLines - 1) + margin;
}

bool BeamTremoloLayout::isValidBeamPosition(bool up, int pos, bool isStart, bool isAscending, bool isFlat, int staffLines,
                                            bool isOuter)
{
    // An outer stroke uses the narrow band when the beam is flat or this end's slant runs against
    // the stem side.
    const bool narrow = isOuter && (isFlat || (isStart != isAscending) != up);
    if (!isBeamInsideStaff(pos, staffLines, narrow)) {
        return true;
    }
    // Outside the staff any position is valid. Inside, residue 2 never is, residue 0 always is,
    // and a flat beam also takes 1 and 3.
    const int r = beamtremololayout_detail::residue(pos);
    if (r == 2) {
        return false;
    }
    if (r == 0 || isFlat) {
        return true;
    }
    // A sloped end takes residue 1 or 3 by its slant. For example, a start end on a descending
    // beam accepts 3 and rejects 1.
    return ((isStart != isAscending) != (r == 1));
}

int BeamTremoloLayout::getOuterBeamPosOffset(const BeamBase::LayoutData* ldata, int innerBeam, int beamCount,
                                             int staffLines)
{
    // The offset runs from the stroke nearest the notes to the outermost one, pulled back one
    // spacing at a time, on the narrow band, while that stroke lies outside the staff. For
    // example, down, spacing 3, 3 strokes, inner 14 on 5 lines: 20 is outside, so 17 and offset 3.
    const int s = ldata->up ? -ldata->beamSpacing : ldata->beamSpacing;
    int offset = (beamCount - 1) * s;
    bool narrow = false;
    while (offset != 0 && !isBeamInsideStaff(innerBeam + offset, staffLines, narrow)) {
        offset -= s;
        narrow = true;
    }
    return offset;
}

bool BeamTremoloLayout::is64thBeamPositionException(int beamSpacing, int& pos, int staffLines)
{
    // Wide beams have no exception. Otherwise the positions listed are exempt; on 5 lines they are
    // -2, 2, 14 and 18.
    if (beamSpacing == beamtremololayout_detail::kWideBeamSpacing) {
        return false;
    }
    return pos == -2 || pos == 2 || pos == 4 * staffLines - 6 || pos == 4 * staffLines - 2;
}

int BeamTremoloLayout::findValidBeamOffset(const BeamBase::LayoutData* ldata, int outer, int beamCount, int staffLines,
                                           bool isStart, bool isAscending, bool isFlat)
{
    const bool up = ldata->up;
    // The stroke nearest the notes is found from the outer one passed in. The search then steps
    // away from the notes until that inner stroke and the outermost stroke inside the staff are
    // both valid, or a four-stroke end meets its exception.
    const int inner = outer + (beamCount - 1) * (up ? ldata->beamSpacing : -ldata->beamSpacing);
    const int step = up ? -1 : 1;
    int offset = 0;
    for (int guard = 0; guard < beamtremololayout_detail::kMaxSearchSteps; ++guard) {
        // A lone stroke is also the outer one, so it is checked on the outer band.
        while (!isValidBeamPosition(up, inner + offset, isStart, isAscending, isFlat, staffLines, beamCount < 2)
               && std::abs(offset) < beamtremololayout_detail::kMaxSearchSteps) {
            offset += step;
        }
        int outerPos = inner + offset + getOuterBeamPosOffset(ldata, inner + offset, beamCount, staffLines);
        if (isValidBeamPosition(up, outerPos, isStart, isAscending, isFlat, staffLines, true)
            || (beamCount == 4 && is64thBeamPositionException(ldata->beamSpacing, outerPos, staffLines))) {
            return offset;
        }
        offset += step;
    }
    return offset;
}

void BeamTremoloLayout::setValidBeamPositions(const BeamBase::LayoutData* ldata, int& dictator, int& pointer, int beamCountD,
                                              int beamCountP, int staffLines, bool isStartDictator, bool isFlat,
                                              bool isAscending)
{
    const bool up = ldata->up;
    const int spacing = ldata->beamSpacing;
    const int awayStep = up ? -1 : 1;

    bool goFlat = isFlat;
    // With more than two strokes at an end and normal spacing, the beam is made flat at the
    // dictator while the dictator's strokes reach more than one spacing into the staff. If neither
    // end needs a move, a sloped request returns here flat and a flat one goes on to the flat
    // phase.
    if (beamCountD > 2 || beamCountP > 2) {
        for (int guard = 0; spacing != beamtremololayout_detail::kWideBeamSpacing && guard < beamtremololayout_detail::kMaxSearchSteps;
             ++guard) {
            const int innerD = dictator + (beamCountD - 1) * (up ? spacing : -spacing);
            if (std::abs(getOuterBeamPosOffset(ldata, innerD, beamCountD, staffLines)) <= spacing) {
                break;
            }
            const int offD = findValidBeamOffset(ldata, dictator, beamCountD, staffLines, isStartDictator, false, true);
            const int offP = findValidBeamOffset(ldata, pointer, beamCountP, staffLines, isStartDictator, false, true);
            const int off = offD != 0 ? offD : offP;
            if (dictator == pointer) {
                dictator += off;
            }
            pointer = dictator;
            if (off == 0) {
                if (!isFlat) {
                    return;
                }
                goFlat = true;
                break;
            }
        }
    }

    // Sloped phase: both ends move by the dictator's offset, then the pointer moves to its own
    // valid place. The result stands only if the pointer ends nearer the notes; otherwise the
    // dictator is put one step beyond the pointer and the search repeats.
    if (!goFlat) {
        for (int guard = 0; guard < beamtremololayout_detail::kMaxSearchSteps; ++guard) {
            const int offD = findValidBeamOffset(ldata, dictator, beamCountD, staffLines, isStartDictator, isAscending, false);
            dictator += offD;
            pointer += offD;
            pointer += findValidBeamOffset(ldata, pointer, beamCountP, staffLines, !isStartDictator, isAscending, false);
            if ((up && pointer > dictator) || (!up && pointer < dictator)) {
                return;
            }
            dictator = pointer + awayStep;
        }
        return;
    }

    // Flat phase: the dictator is made valid, then every chord, and a rest at either end, is
    // checked at that height with its own stroke count. The first that needs a move moves the
    // beam, and the check starts over.
    const std::vector<ChordRest*>& els = ldata->elements;
    if (els.empty()) {
        dictator += findValidBeamOffset(ldata, dictator, beamCountD, staffLines, isStartDictator, isAscending, true);
        pointer = dictator;
        return;
    }
    for (int guard = 0; guard < beamtremololayout_detail::kMaxSearchSteps; ++guard) {
        dictator += findValidBeamOffset(ldata, dictator, beamCountD, staffLines, isStartDictator, isAscending, true);
        pointer = dictator;
        bool moved = false;
        for (size_t i = 0; i < els.size(); ++i) {
            const ChordRest* cr = els[i];
            if (!cr->isChord() && i != 0 && i != els.size() - 1) {
                continue;
            }
            const int off = findValidBeamOffset(ldata, dictator, strokeCount(ldata, cr), staffLines, isStartDictator,
                                                isAscending, true);
            if (off != 0) {
                dictator += off;
                pointer = dictator;
                moved = true;
                break;
            }
        }
        if (!moved) {
            return;
        }
    }
}

void BeamTremoloLayout::setSmallInnerBeamPos(const BeamBase::LayoutData* ldata, int& dictator, int& pointer, int staffLines,
                                             bool isFlat, bool isSmall, const LayoutContext& ctx)
{
    (void)ctx;
    // Only flat, small beams are moved, and only when some chord's line on the beam side passes
    // the bound tested here.
    if (!isFlat || !isSmall || ldata->elements.empty()) {
        return;
    }
    int b = 0;
    bool farOut = false;
    for (const ChordRest* cr : ldata->elements) {
        if (!cr->isChord()) {
            continue;
        }
        const Chord* c = static_cast<const Chord*>(cr);
        b = std::max(b, strokeCount(ldata, c));
        if (ldata->up ? c->upLine() > 10 : c->downLine() < -2) {
            farOut = true;
        }
    }
    if (!farOut) {
        return;
    }
    const EngravingItem* owner = beamtremololayout_detail::ownerOf(ldata);
    const double x = ldata->isGrace ? (owner ? beamtremololayout_detail::styleD(owner, Sid::graceNoteMag) : 1.0) : ldata->mag();
    const double spacing = ldata->beamSpacing;
    int d = 0;
    if (ldata->up) {
        // For example, up, 5 lines, 2 strokes, spacing 3, scale 0.7 and dictator 18 give floor(15
        // - 20.1) = -6, so the dictator moves to 12. The cap at 0 lets it move only away from the
        // notes; the down case mirrors this with ceil.
        d = int(std::floor(4.0 * staffLines - 5 - ((b - 1) * spacing * x + dictator)));
        d = std::min(d, 0);
    } else {
        d = int(std::ceil(1 - ((1 - b) * spacing * x + dictator)));
        d = std::max(d, 0);
    }
    dictator += d;
    pointer = dictator;
}

void BeamTremoloLayout::offsetBeamWithAnchorShortening(const BeamBase::LayoutData* ldata,
                                                       const std::vector<ChordRest*>& chordRests, int& dictator,
                                                       int& pointer, int staffLines, bool isStartDictator,
                                                       int stemLengthDictator, int targetLine)
{
    const Chord* first = nullptr;
    const Chord* last = nullptr;
    for (const ChordRest* cr : chordRests) {
        if (cr->isChord()) {
            if (!first) {
                first = static_cast<const Chord*>(cr);
            }
            last = static_cast<const Chord*>(cr);
        }
    }
    // A group with no chords is left as it is.
    if (!first) {
        return;
    }
    const Chord* dictChord = isStartDictator ? first : last;
    const Chord* pointChord = isStartDictator ? last : first;
    const int countD = strokeCount(ldata, dictChord);
    const int countP = strokeCount(ldata, pointChord);
    const int minLen = beamtremololayout_detail::minStemLengthForCount(countD);
    const bool isFlat = dictator == pointer;
    const BeamBase::NotePosition firstPos = beamtremololayout_detail::chordPosition(first);
    const BeamBase::NotePosition lastPos = beamtremololayout_detail::chordPosition(last);
    const bool isAscending = lastPos < firstPos;
    const bool up = ldata->up;
    const int away = up ? -1 : 1;
    const int toward = -away;

    auto dictValid = [&](int pos) {
        return isValidBeamPosition(up, pos, isStartDictator, isAscending, isFlat, staffLines, true);
    };
    auto pointValid = [&](int pos) {
        return isValidBeamPosition(up, pos, !isStartDictator, isAscending, isFlat, staffLines, true);
    };

    if (!beamtremololayout_detail::fourBeamException(countD, dictator)) {
        // The dictator may walk toward the notes by at most its distance to the target line and
        // its stem's surplus over the least length. For example, dictator 2, target 8, stem 14 and
        // least 13 allow one step.
        const int allowed = std::max(0, std::min(std::abs(dictator - targetLine), stemLengthDictator - minLen));
        const int d0 = dictator;
        const int p0 = pointer;
        int steps = 0;
        // If the dictator needs more steps than allowed, both ends are restored and walked away
        // from the notes instead until valid. Reaching a four-stroke exception stops the walk
        // toward the notes.
        while (!dictValid(dictator)) {
            if (steps + 1 > allowed) {
                dictator = d0;
                pointer = p0;
                for (int guard = 0; !dictValid(dictator) && guard < beamtremololayout_detail::kMaxSearchSteps; ++guard) {
                    dictator += away;
                    pointer += away;
                }
                break;
            }
            dictator += toward;
            pointer += toward;
            ++steps;
            if (countD >= 4 && beamtremololayout_detail::fourBeamException(countD, dictator)) {
                break;
            }
        }
    }

    // The pointer may not lie nearer the notes than the target line.
    pointer = up ? std::min(pointer, targetLine) : std::max(pointer, targetLine);

    if (!(countD >= 4 && beamtremololayout_detail::fourBeamException(countD, dictator))) {
        for (int guard = 0; guard < beamtremololayout_detail::kMaxSearchSteps; ++guard) {
            if (countP >= 4 && beamtremololayout_detail::fourBeamException(countP, pointer)) {
                break;
            }
            if (dictValid(dictator) && pointValid(pointer)) {
                break;
            }
            // Both ends are then made valid. A flat beam moves whole; a one-step slope moves its
            // dictator away, making it steeper; a steeper slope moves its pointer away, making it
            // gentler.
            if (isFlat) {
                dictator += away;
                pointer += away;
            } else if (std::abs(dictator - pointer) == 1) {
                dictator += away;
            } else {
                pointer += away;
                if (countP >= 4 && beamtremololayout_detail::fourBeamException(countP, pointer)) {
                    break;
                }
                continue;
            }
            if (countD >= 4 && beamtremololayout_detail::fourBeamException(countD, dictator)) {
                break;
            }
        }
    }
    // A flat beam ends level at the dictator.
    if (isFlat) {
        pointer = dictator;
    }
}

void BeamTremoloLayout::offsetBeamToRemoveCollisions(const BeamBase* item, const BeamBase::LayoutData* ldata,
                                                     const std::vector<ChordRest*>& chordRests, int& dictator, int& pointer,
                                                     double startX, double endX, bool isFlat, bool isStartDictator)
{
    if (RealIsEqual(startX, endX)) {
        return;
    }
    // A beam said to be flat with unequal ends is logged and levelled at the dictator.
    ON_ASSERT_FAILED(!isFlat || (isFlat == (dictator == pointer))) {
        LOGE() << "Beam is flat, dictator and pointer should be equal";
        pointer = dictator;
    }
    const bool up = ldata->up;
    const double sp = ldata->spatium;
    // A quarter of the beam width, signed away from the notes, is added to the line's height.
    const double tolerance = ldata->beamWidth / 4 * (up ? -1 : 1);
    const bool small = ldata->isGrace || ldata->mag() < 1.0;
    const int away = up ? -1 : 1;
    double startY = 0.0;
    double endY = 0.0;
    auto recompute = [&]() {
        startY = tolerance + sp * (isStartDictator ? dictator : pointer) / 4;
        endY = tolerance + sp * (isStartDictator ? pointer : dictator) / 4;
    };
    recompute();

    const std::vector<ChordRest*>& els = ldata->elements;
    if (els.empty()) {
        return;
    }
    const orva::PointF itemPos = item->pagePos();
    const size_t n = els.size();
    auto beamSideLine = [up](const ChordRest* cr) -> int {
        const Chord* c = static_cast<const Chord*>(cr);
        return up ? c->upLine() : c->downLine();
    };

    for (const ChordRest* cr : chordRests) {
        // Only inner chords are checked; the group's first and last elements set the ends
        // themselves.
        if (!cr->isChord() || cr == els.front() || cr == els.back()) {
            continue;
        }
        const Chord* chord = static_cast<const Chord*>(cr);
        const orva::PointF anchor = chordBeamAnchor(ldata, chord, BeamBase::ChordBeamAnchorType::Middle) - itemPos;
        int required = minStemLength(chord, ldata);
        const auto it = std::find(els.begin(), els.end(), cr);
        const size_t idx = size_t(it - els.begin());
        if (it != els.end()) {
            bool sameAsEnd = false;
            // A chord next to an end chord with the same beam-side line needs one quarter space
            // less stem.
            if (idx == 1 && els[0]->isChord() && beamSideLine(els[0]) == beamSideLine(chord)) {
                sameAsEnd = true;
            }
            if (!sameAsEnd && idx + 2 == n && els[n - 1]->isChord() && beamSideLine(els[n - 1]) == beamSideLine(chord)) {
                sameAsEnd = true;
            }
            if (sameAsEnd) {
                --required;
            }
        }
        const double proportion = (anchor.x() - startX) / (endX - startX);
        if (!(up ? chord->downNote() : chord->upNote())) {
            continue;
        }
        const double base = beamtremololayout_detail::stemBaseY(item, ldata, chord);
        const int requiredScaled = beamtremololayout_detail::roundToInt(chord->mag() * required);

        // The beam moves until its line at this chord, allowing the slope's reduction, reaches
        // past the anchor and leaves the stem its least length. Every move takes an end away from
        // the notes, so chords already cleared stay clear.
        for (int guard = 0; guard < beamtremololayout_detail::kMaxSearchSteps; ++guard) {
            double reduction = 0.0;
            if (!isFlat) {
                const int slope = std::abs(dictator - pointer);
                // For example, a slope of 4 quarter spaces is in the middle band and allows 0.5
                // spatium.
                reduction = slope <= beamtremololayout_detail::kShallowSlopeMax
                    ? beamtremololayout_detail::kShallowStemReduction * sp
                    : (slope <= beamtremololayout_detail::kMiddleSlopeMax ? beamtremololayout_detail::kMiddleStemReduction * sp
                                                                          : beamtremololayout_detail::kSteepStemReduction * sp);
            }
            const double desiredY = startY + proportion * (endY - startY);
            const bool clears = up ? RealIsEqualOrLess(desiredY, anchor.y() + reduction)
                                : RealIsEqualOrLess(anchor.y() - reduction, desiredY);
            if (clears) {
                const int len = std::abs(beamtremololayout_detail::roundToInt((desiredY - base) / sp * 4)) + 1;
                if (len >= requiredScaled) {
                    break;
                }
            }
            // A flat beam, or a level small one, moves whole. A one-step slope moves its dictator
            // and a steeper one its pointer, as in offsetBeamWithAnchorShortening.
            if (isFlat || (dictator == pointer && small)) {
                dictator += away;
                pointer += away;
            } else if (std::abs(dictator - pointer) == 1) {
                dictator += away;
            } else {
                pointer += away;
            }
            recompute();
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The anchor computation
// ---------------------------------------------------------------------------------------------

bool BeamTremoloLayout::calculateAnchors(const BeamBase* item, BeamBase::LayoutData* ldata, const LayoutContext& ctx,
                                         const std::vector<ChordRest*>& chordRests,
                                         const std::vector<BeamBase::NotePosition>& notes)
{
    // Anchors are cleared first, so every false return leaves zeros rather than a previous result.
    ldata->startAnchor = orva::PointF();
    ldata->endAnchor = orva::PointF();

    // A tremolo inside a beam takes its heights from the beam.
    if (ldata->beamType == 2 && beamtremololayout_detail::beamOf(ldata) && beamtremololayout_detail::tremoloOf(ldata)) {
        const TremoloTwoChord* trem = beamtremololayout_detail::tremoloOf(ldata);
        const double x1 = chordBeamAnchorX(ldata, trem->chord1(), BeamBase::ChordBeamAnchorType::Middle);
        const double x2 = chordBeamAnchorX(ldata, trem->chord2(), BeamBase::ChordBeamAnchorType::Middle);
        for (const Beam::TremAnchor& a : beamtremololayout_detail::beamOf(ldata)->tremAnchors()) {
            if (a.chord1 == trem->chord1()) {
                ldata->startAnchor = orva::PointF(x1, a.y1);
                ldata->endAnchor = orva::PointF(x2, a.y2);
                ldata->slope = rendering::finiteOrZero((a.y2 - a.y1) / (x2 - x1));
                return true;
            }
        }
        return false;
    }

    // The group is stored because getMaxSlope, getSlopeConstraint, setValidBeamPositions and the
    // collision pass read it from the record. An empty group gives false.
    ldata->elements = chordRests;
    if (chordRests.empty()) {
        return false;
    }
    const Chord* startChord = nullptr;
    const Chord* endChord = nullptr;
    bool anyBelow = false;
    bool allBelow = true;
    for (ChordRest* cr : chordRests) {
        if (cr->isChord()) {
            Chord* c = static_cast<Chord*>(cr);
            // Anchors are read from laid-out stems; the run passes its context read-only here.
            ChordLayout::layoutStem(c, const_cast<LayoutContext&>(ctx));
            if (!startChord) {
                startChord = c;
            }
            endChord = c;
        }
        const bool below = cr->isBelowCrossBeam(item);
        anyBelow = anyBelow || below;
        allBelow = allBelow && below;
    }
    const ChordRest* firstCr = chordRests.front();
    const ChordRest* lastCr = chordRests.back();
    if (!startChord) {
        return false;
    }
    const bool grace = startChord->isGrace();
    ldata->notes = notes;

    ldata->crossStaffBeamPos = BeamTremoloLayout::kCrossNone;
    // When the chord-rests sit on different staves, none below the beam means the notes lie above
    // it, all below means below it, and anything else means the beam runs between them.
    if (item->minCRMove() != item->maxCRMove()) {
        if (!anyBelow) {
            ldata->crossStaffBeamPos = BeamTremoloLayout::kCrossNotesAbove;
        } else if (allBelow) {
            ldata->crossStaffBeamPos = BeamTremoloLayout::kCrossNotesBelow;
        } else {
            ldata->crossStaffBeamPos = BeamTremoloLayout::kCrossBetween;
        }
    }
    if (calculateAnchorsCross(item, ldata, ctx.conf())) {
        return true;
    }

    // A one-sided cross-staff beam is measured on the staff its notes move to, the lowest or
    // highest move. Any other beam uses the first chord's staff.
    staff_idx_t fragmentStaff = staff_idx_t(int(startChord->staffIdx()) + startChord->staffMove());
    if (ldata->crossStaffBeamPos == BeamTremoloLayout::kCrossNotesBelow) {
        fragmentStaff = staff_idx_t(int(item->staffIdx()) + item->minCRMove());
    } else if (ldata->crossStaffBeamPos == BeamTremoloLayout::kCrossNotesAbove) {
        fragmentStaff = staff_idx_t(int(item->staffIdx()) + item->maxCRMove());
    }
    std::vector<const Chord*> chordsOnStaff;
    chordsOnStaff.reserve(chordRests.size());
    for (const ChordRest* cr : chordRests) {
        if (cr->isChord() && cr->vStaffIdx() == fragmentStaff) {
            chordsOnStaff.push_back(static_cast<const Chord*>(cr));
        }
    }

    ldata->startAnchor = chordBeamAnchor(ldata, startChord, BeamBase::ChordBeamAnchorType::Start);
    ldata->endAnchor = chordBeamAnchor(ldata, endChord, BeamBase::ChordBeamAnchorType::End);

    const bool up = ldata->up;
    // On tablature the end's position is its string, not its line.
    auto endPosition = [&](const Chord* c) {
        int line = 0;
        if (ldata->tab) {
            line = up ? c->upString() : c->downString();
        } else {
            line = up ? c->upLine() : c->downLine();
        }
        return BeamBase::NotePosition { line, int(c->staffIdx()) + c->staffMove() };
    };
    const BeamBase::NotePosition startPos = endPosition(startChord);
    const BeamBase::NotePosition endPos = endPosition(endChord);
    // The dictator is the end whose note is nearer the beam side; with equal positions it is the
    // end chord.
    const bool isStartDictator = up ? startPos < endPos : endPos < startPos;

    const orva::PointF pagePos = item->pagePos();
    const double quarterSpace = ldata->spatium / 4;
    const double dictAnchorY = isStartDictator ? ldata->startAnchor.y() : ldata->endAnchor.y();
    const double pointAnchorY = isStartDictator ? ldata->endAnchor.y() : ldata->startAnchor.y();
    // Both ends are turned into quarter-space steps from the item's page y. For example, an anchor
    // 10 below it with a quarter space of 0.5 gives 20.
    int dictator = beamtremololayout_detail::roundToInt((dictAnchorY - pagePos.y()) / quarterSpace);
    int pointer = beamtremololayout_detail::roundToInt((pointAnchorY - pagePos.y()) / quarterSpace);

    const Staff* fStaff = item->score() ? item->score()->staff(fragmentStaff) : nullptr;
    // A staff that cannot be found counts as five lines.
    const int staffLines = fStaff ? fStaff->lines(ldata->tick) : 5;
    const int lineDiff = std::abs(startPos.line - endPos.line);
    const int targetLine = getTargetStaffLine(ldata, ctx, startChord, endChord, staffLines, int(fragmentStaff), int(item->staffIdx()));

    const int slant = computeDesiredSlant(item, ldata, startPos, endPos, chordsOnStaff, targetLine, dictator, pointer);
    bool forceFlat = false;
    bool smallSlope = false;
    const BeamBase::NotePosition dictPos = isStartDictator ? startPos : endPos;
    const BeamBase::NotePosition pointPos = isStartDictator ? endPos : startPos;
    if (slant != 0) {
        // If the measured ends already lie the way the notes do, the pointer is set from the
        // dictator; otherwise the dictator is set from the pointer, so the slant runs the notes'
        // way.
        if ((dictator > pointer) == (dictPos > pointPos)) {
            pointer = dictator + slant;
        } else {
            dictator = pointer - slant;
        }
    } else {
        const int constraint = getSlopeConstraint(ldata, startPos, endPos);
        forceFlat = constraint == 1;
        smallSlope = constraint == 2;
        // A flat beam takes the end farther from the notes, and the slope constraint is kept for
        // addMiddleLineSlant.
        dictator = pointer = up ? std::min(dictator, pointer) : std::max(dictator, pointer);
    }
    const bool isAscending = endPos < startPos;

    const ChordRest* dictCr = isStartDictator ? startChord : endChord;
    const ChordRest* pointCr = isStartDictator ? endChord : startChord;
    const int countD = strokeCount(ldata, dictCr);
    const int countP = strokeCount(ldata, pointCr);
    const int maxBeams = std::max(countD, countP);
    const bool small = ldata->mag() < 1.0 || grace;
    const Chord* dictChord = static_cast<const Chord*>(dictCr);
    // The dictator's default stem length in quarter spaces bounds how far
    // offsetBeamWithAnchorShortening may shorten it.
    const int stemLengthDictator = std::abs(beamtremololayout_detail::roundToInt(dictChord->defaultStemLength() / ldata->spatium * 4));

    const double startX = ldata->startAnchor.x() - pagePos.x();
    const double endX = ldata->endAnchor.x() - pagePos.x();
    // Passes that interpolate along the beam run only with a positive width. Small and grace beams
    // skip shortening.
    if (startX < endX) {
        setSmallInnerBeamPos(ldata, dictator, pointer, staffLines, slant == 0, small, ctx);
        if (!small) {
            offsetBeamWithAnchorShortening(ldata, chordRests, dictator, pointer, staffLines, isStartDictator,
                                           stemLengthDictator, targetLine);
        }
        offsetBeamToRemoveCollisions(item, ldata, chordRests, dictator, pointer, startX, endX, slant == 0, isStartDictator);
    }
    // Tab beams skip these valid-position rules. A forced-flat beam never takes the middle-line
    // slant, and a one-step slope passes as slant 1.
    if (!ldata->tab) {
        if (!grace) {
            setValidBeamPositions(ldata, dictator, pointer, countD, countP, staffLines, isStartDictator, slant == 0,
                                  isAscending);
        }
        if (!forceFlat) {
            addMiddleLineSlant(ldata, dictator, pointer, maxBeams, targetLine, lineDiff, smallSlope ? 1 : slant);
        }
        if (startX < endX) {
            const BeamEnds ends { countD, countP, staffLines, slant == 0, isAscending, grace };
            offsetBeamToClearInk(item, ldata, chordRests, dictator, pointer, startX, endX, isStartDictator, ends);
        }
    }

    // The final steps become page y again, each end from its own dictator or pointer value.
    ldata->startAnchor.setY(rendering::finiteOrZero(pagePos.y() + quarterSpace * (isStartDictator ? dictator : pointer)));
    ldata->endAnchor.setY(rendering::finiteOrZero(pagePos.y() + quarterSpace * (isStartDictator ? pointer : dictator)));

    // A beam the user has moved keeps its position without the eighth-space slant.
    if (!ldata->tab && !item->userModified()) {
        orva::PointF& dictAnchor = isStartDictator ? ldata->startAnchor : ldata->endAnchor;
        add8thSpaceSlant(ldata, dictAnchor, dictator, pointer, maxBeams, lineDiff, targetLine, slant == 0);
    }

    // X runs from the first to the last chord-rest, rests included, so a beam that starts or ends
    // with a rest reaches over it.
    ldata->startAnchor.setX(rendering::finiteOrZero(chordBeamAnchorX(ldata, firstCr, BeamBase::ChordBeamAnchorType::Start)));
    ldata->endAnchor.setX(rendering::finiteOrZero(chordBeamAnchorX(ldata, lastCr, BeamBase::ChordBeamAnchorType::End)));
    return true;
}
