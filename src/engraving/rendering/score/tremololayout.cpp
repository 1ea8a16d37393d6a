// Tremolo layout: the strokes across one stem (their place on the stem, clear of the heads and
// the flag) and the beam-like strokes between the two chords of a two-chord tremolo (their
// direction, their anchors from the main-stroke rules shared with beams, and the stems lengthened
// to meet them).
//
// After it a tremolo's strokes stand relative to its chord (one chord) or its first chord (two
// chords), and the chords' stems reach the strokes.

#include "tremololayout.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "global/log.h"
#include "global/realfn.h"

#include "engraving/dom/beam.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/note.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/stafftype.h"
#include "engraving/dom/stem.h"
#include "engraving/dom/tremolosinglechord.h"
#include "engraving/dom/tremolotwochord.h"
#include "engraving/rendering/layoutground.h"
#include "engraving/style/style.h"

#include "beamtremololayout.h"
#include "chordlayout.h"
#include "layoutcontext.h"
#include "stemlayout.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;
using orva::RealIsEqual;
using orva::RealIsEqualOrLess;
using orva::RealIsNull;

namespace tremololayout_detail {
// In staff spaces (scaled with the chord): how far the strokes of a single-chord tremolo move
// away from the stem end to clear flags. A straight flag takes this much per flag; the first
// curved flag of an up stem reaches further than of a down stem (one space), each further curved
// flag a half space.
constexpr double kStraightFlagStep = 0.75;
constexpr double kCurvedUpFlagReach = 1.5;
constexpr double kCurvedFlagStep = 0.5;
// On a tablature staff with flags on its stems, each flag takes this much (wide beams a full
// space), less a quarter space overall.
constexpr double kTabFlagStepWide = 1.0;
constexpr double kTabFlagStep = 0.75;
constexpr double kTabFlagTrim = 0.25;
// A buzz roll on an up stem stands this much further from the stem end.
constexpr double kBuzzRollUpShift = 0.5;
// The strokes of a two-chord tremolo stand this far apart (wide beams a full space); user
// positions snap to quarter spaces.
constexpr double kTremoloStrokeDistanceWide = 1.0;
constexpr double kTremoloStrokeDistance = 0.75;
// The same distance in quarter spaces, for stems reaching through the strokes.
constexpr int kTremoloStrokeQuartersWide = 4;
constexpr int kTremoloStrokeQuarters = 3;

}

void TremoloLayout::layout(TremoloTwoChord* item, LayoutContext& ctx)
{
    ON_ASSERT_FAILED(item->explicitParent()) {
        return;
    }
    // The tremolo is hung from the first chord before anything is measured, because
    // layoutTwoNotesTremolo turns anchors into heights relative to the tremolo's page y. With
    // chord1 missing, the old parent stays and the later layout returns at once.
    if (item->chord1()) {
        item->setParent(item->chord1());
    }
    layoutTwoNotesTremolo(item, ctx, 0.0, 0.0, 0.0, item->spatium());
}

void TremoloLayout::layoutTwoNotesTremolo(TremoloTwoChord* item, LayoutContext& ctx, double x, double y, double h,
                                          double spatium)
{
    (void)x;
    (void)y;
    (void)h;
    (void)spatium;
    Chord* c1 = item->chord1();
    Chord* c2 = item->chord2();
    if (!c1 || !c2) {
        return;
    }
    // Chords under one shared beam already have their stem directions from that beam, so the
    // tremolo copies the beam's up and direction and leaves the stems alone. Otherwise calcIsUp
    // decides, and the stems are laid out again so that setupLData and the anchors see the new
    // directions. User-placed tremolos relay their stems only after their heights are set.
    if (c1->beam() && c1->beam() == c2->beam()) {
        item->setUp(c1->beam()->up());
        item->setDirection(c1->beam()->direction());
    } else {
        calcIsUp(item);
        if (!item->userModified()) {
            ChordLayout::layoutStem(c1, ctx);
            ChordLayout::layoutStem(c2, ctx);
        }
    }

    BeamBase::LayoutData* ld = item->mutldata();
    BeamTremoloLayout::setupLData(item, ld, ctx);
    // The anchors come from the shared beam code at each chord's stem. Their x is kept in both
    // branches below; only their y is replaced in the user branch.
    ld->startAnchor = BeamTremoloLayout::chordBeamAnchor(ld, c1, BeamBase::ChordBeamAnchorType::Start);
    ld->endAnchor = BeamTremoloLayout::chordBeamAnchor(ld, c2, BeamBase::ChordBeamAnchorType::End);
    // idx picks which stored pair of user heights is read in the user branch and written back at
    // the end.
    const int idx = item->userDirectionIdx();

    // Stored user heights are relative to the tremolo's page y. With snapping on, each height
    // rounds to the nearest multiple of q; for example 2.6q becomes 3q and 2.4q becomes 2q.
    if (item->userModified()) {
        double py1 = item->userPy1(idx);
        double py2 = item->userPy2(idx);
        if (item->style().value(Sid::snapCustomBeamsToGrid).value<bool>()) {
            const double q = item->spatium() * rendering::kQuarterSpace;
            py1 = std::round(py1 / q) * q;
            py2 = std::round(py2 / q) * q;
        }
        const double pageY = item->pagePos().y();
        ld->startAnchor.setY(rendering::finiteOrZero(py1 + pageY));
        ld->endAnchor.setY(rendering::finiteOrZero(py2 + pageY));
        item->setStartAnchor(ld->startAnchor);
        item->setEndAnchor(ld->endAnchor);
        // The stems are laid out after the anchors are fixed so that they reach the user's
        // heights. The early return keeps the automatic anchors from overwriting those heights.
        ChordLayout::layoutStem(c1, ctx);
        ChordLayout::layoutStem(c2, ctx);
        createBeamSegments(item, ctx);
        return;
    }

    ld->setPos(rendering::finiteOrZero(ld->pos().x()), 0.0);
    const std::vector<ChordRest*> chordRests { c1, c2 };
    const double smallMag = item->style().value(Sid::smallNoteMag).value<double>();
    // The larger of the two chords' sizes wins. With smallMag 0.7, one small chord and one normal
    // chord give 1.0; two small chords give 0.7.
    const double mag = std::max({ c1->isSmall() ? smallMag : 1.0, c2->isSmall() ? smallMag : 1.0, 0.0 });
    std::vector<BeamBase::NotePosition> notes;
    notes.reserve(c1->notes().size() + c2->notes().size());
    for (const Chord* c : { c1, c2 }) {
        // Each note is tagged with the staff it is drawn on. A chord on staff 1 moved by -1 counts
        // as staff 0, so cross-staff pairs are weighed on their real staves.
        const staff_idx_t st = staff_idx_t(int(c->staffIdx()) + c->staffMove());
        for (int d : c->noteDistances()) {
            notes.push_back(BeamBase::NotePosition { d, int(st) });
        }
    }
    // Sorting uses NotePosition's own ordering, so calculateAnchors receives the notes of both
    // chords as one sequence rather than chord by chord.
    std::sort(notes.begin(), notes.end());
    ld->setMag(mag);

    BeamTremoloLayout::calculateAnchors(item, ld, ctx, chordRests, notes);
    item->setStartAnchor(ld->startAnchor);
    item->setEndAnchor(ld->endAnchor);
    const double pageY = item->pagePos().y();
    // The automatic anchors are stored as user heights. If the tremolo later becomes
    // user-modified, the user branch starts from exactly this position.
    item->setUserPy(idx, rendering::finiteOrZero(ld->startAnchor.y() - pageY), rendering::finiteOrZero(ld->endAnchor.y() - pageY));

    createBeamSegments(item, ctx);
}

void TremoloLayout::calcIsUp(TremoloTwoChord* item)
{
    Chord* c1 = item->chord1();
    Chord* c2 = item->chord2();
    if (!c1 || !c2) {
        return;
    }
    // When user-placed, each chord's stem points up when the chord lies below the strokes. The
    // tremolo counts as up if either chord does.
    if (item->userModified()) {
        const bool below1 = ChordLayout::isChordPosBelowTrem(c1, item);
        const bool below2 = ChordLayout::isChordPosBelowTrem(c2, item);
        item->setUp(below1 || below2);
        c1->mutldata()->up = below1;
        c2->mutldata()->up = below2;
        return;
    }

    const Measure* m = c1->measure();
    // Other voices are looked up on c1's staff over the span from c1 to c2.
    const bool hasVoices = m && m->hasVoices(c1->staffIdx(), c1->tick(), c2->tick() - c1->tick());
    const int move1 = c1->staffMove();
    const int move2 = c2->staffMove();
    bool up = false;
    // Precedence: an explicit direction on c1, then one on c2, then the automatic direction from
    // both chords' notes together, but only when both share one staff move and no other voices
    // sound.
    if (c1->stemDirection() != DirectionV::AUTO) {
        up = c1->stemDirection() == DirectionV::UP;
    } else if (c2->stemDirection() != DirectionV::AUTO) {
        up = c2->stemDirection() == DirectionV::UP;
    } else if (move1 == move2 && !hasVoices) {
        std::vector<int> distances = c1->noteDistances();
        const std::vector<int> d2 = c2->noteDistances();
        distances.insert(distances.end(), d2.begin(), d2.end());
        std::sort(distances.begin(), distances.end());
        up = ChordLayout::computeAutoStemDirection(distances) > 0;
    } else if (move1 <= 0 && move2 <= 0) {
        if (move1 < 0) {
            up = true;
        } else {
            up = item->up() || move2 != 0;
            if (move2 == 0 && hasVoices) {
                up = c1->track() % 2 == 0;
            }
        }
    }
    item->setUp(up);
    // A chord on its home staff follows the tremolo, and a moved chord points the other way, so
    // cross-staff stems face each other. For example, with up true, move1 0 and move2 1, c1 points
    // up and c2 points down.
    c1->mutldata()->up = (up && move1 == 0) || (!up && move1 != 0);
    c2->mutldata()->up = (up && move2 == 0) || (!up && move2 != 0);
}

void TremoloLayout::createBeamSegments(TremoloTwoChord* item, LayoutContext& ctx)
{
    (void)ctx;
    const bool customStyle = item->customStyleApplicable() && item->tremoloStyle() != TremoloStyle::DEFAULT;
    item->clearBeamSegments();
    Chord* c1 = item->chord1();
    Chord* c2 = item->chord2();
    if (!c1 || !c2) {
        return;
    }
    const bool grace = c1->isGrace();
    BeamBase::LayoutData* ld = item->mutldata();
    const double sp = item->spatium();
    const double pageY = item->pagePos().y();
    const double x1 = rendering::finiteOrZero(ld->startAnchor.x());
    const double y1 = rendering::finiteOrZero(ld->startAnchor.y() - pageY);
    const double x2 = rendering::finiteOrZero(ld->endAnchor.x());
    const double y2 = rendering::finiteOrZero(ld->endAnchor.y() - pageY);
    // When the anchors stand at nearly the same x, the slope is taken as flat instead of dividing
    // by a near-zero width.
    const double slope = std::abs(x2 - x1) <= 1.0000000000000002e-7 ? 0.0 : (y2 - y1) / (x2 - x1);

    // Inset of the strokes from the stems, in spaces: less when the chords stand close together.
    double f = 1.0;
    // Custom styles other than TRADITIONAL_ALTERNATE put the strokes right against the stems.
    if (customStyle && item->tremoloStyle() != TremoloStyle::TRADITIONAL_ALTERNATE) {
        f = 0.0;
    } else {
        // b is the anchors' distance in spaces minus 2. At 2.6 spaces or more the inset is a full
        // space. At 2.2 spaces, b is 0.2 and f is 0.8. At 1 space the formula gives 0.2, which is
        // raised to the 0.4 floor.
        const double b = (x2 - x1) / sp - 2;
        f = (b > 0.6 || rendering::isNearlyZero(b - 0.6)) ? 1.0 : std::max(1 - 0.5 * (0.6 - b), 0.4);
    }
    const double inset = f * sp;
    const double beamWidth = item->style().value(Sid::beamWidth).value<Spatium>().val() * sp;
    const bool up = item->up();

    orva::LineF first;
    if (item->tremoloStyle() == TremoloStyle::TRADITIONAL_ALTERNATE) {
        first = orva::LineF(x1, y1, x2, y2);
    } else {
        // The inset ends are moved along the slope so that the shortened stroke stays on the
        // anchors' line.
        first = orva::LineF(x1 + inset, y1 + slope * inset, x2 - inset, y2 - slope * inset);
    }
    BeamSegment* s0 = new BeamSegment(item);
    s0->level = 0;
    s0->above = !up;
    s0->line = first;
    item->beamSegments().push_back(s0);
    // The box spans the first stroke's x and its y range, plus half a beam width on each side.
    // Each further stroke adds the same box shifted by its own offset.
    const orva::RectF firstBox(orva::PointF(first.x1(), std::min(first.y1(), first.y2()) - beamWidth / 2),
                               orva::PointF(first.x2(), std::max(first.y1(), first.y2()) + beamWidth / 2));
    orva::RectF bbox = firstBox;

    const bool wide = item->style().value(Sid::useWideBeams).value<bool>();
    const double graceMag = item->style().value(Sid::graceNoteMag).value<double>();
    // r is the step between strokes. It is positive, moving down the page, for up tremolos and
    // negative for down tremolos. With sp 10, normal beams, mag 1 and no grace, it is 7.5, so
    // stroke 2 stands 15 below the first.
    const double r = (up ? sp : -sp)
        * (wide ? tremololayout_detail::kTremoloStrokeDistanceWide : tremololayout_detail::kTremoloStrokeDistance) * item->mag()
        * (grace ? graceMag : 1.0);
    // Stroke 0 was made above, so lines() of 1 or less leaves a single stroke. Later strokes are
    // always inset, even in TRADITIONAL_ALTERNATE.
    for (int i = 1; i < item->lines(); ++i) {
        BeamSegment* s = new BeamSegment(item);
        s->level = i;
        s->above = !up;
        s->line = orva::LineF(x1 + inset, rendering::finiteOrZero(y1 + slope * inset + i * r), x2 - inset,
                              rendering::finiteOrZero(y2 - slope * inset + i * r));
        item->beamSegments().push_back(s);
        bbox |= firstBox.translated(0.0, i * r);
    }
    ld->setBbox(bbox);

    // Stems turned away from the strokes reach through all of them.
    if (c1->stem() && c2->stem() && !(c1->beam() && c1->beam() == c2->beam())) {
        const int spacing = wide ? tremololayout_detail::kTremoloStrokeQuartersWide : tremololayout_detail::kTremoloStrokeQuarters;
        for (Chord* c : { c1, c2 }) {
            double extra = 0.0;
            // Only a stem pointing against the tremolo crosses the other strokes. With 3 strokes
            // and normal beams it gains 2 × 3 = 6 quarter spaces, that is 1.5 spaces times sp and
            // mag.
            if (c->ldata()->up != up && item->lines() >= 2) {
                extra = (item->lines() - 1) * spacing * rendering::kQuarterSpace * sp * ld->mag();
            }
            BeamTremoloLayout::extendStem(ld, c, extra);
        }
    }
}

void TremoloLayout::layout(TremoloSingleChord* item, LayoutContext& ctx)
{
    ON_ASSERT_FAILED(item->explicitParent()) {
        return;
    }
    // The shape is computed first because its height sets the room below a stemless note.
    item->computeShape();
    EngravingItem* parent = item->parentItem();
    if (!parent || !parent->isChord()) {
        return;
    }
    Chord* chord = static_cast<Chord*>(parent);
    const bool up = chord->ldata()->up;
    const Note* note = up ? chord->upNote() : chord->downNote();

    double x = 0.0;
    double y = 0.0;
    double h = 0.0;
    // With a stem, x is the stem's centre line, y is the stem's origin, and h is the stem's full
    // length: the base length plus the user's length, in the stem's spaces.
    if (const Stem* stem = chord->stem()) {
        const double halfWidth = stem->ldata()->bbox().width() / 2;
        x = rendering::finiteOrZero(stem->pos().x()) + (up ? -halfWidth : halfWidth);
        y = rendering::finiteOrZero(stem->pos().y());
        h = (stem->baseLength().val() + stem->userLength().val()) * stem->spatium();
    } else if (note) {
        x = note->pos().x() + note->headWidth() / 2;
        for (const Note* n : chord->notes()) {
            if (n->ldata()->mirror) {
                x = StemLayout::stemPosX(chord);
                break;
            }
        }
        y = note->pos().y();
        h = (item->style().valueMM(Sid::tremoloNoteSidePadding) + item->ldata()->bbox().height()) * chord->intrinsicMag();
    }
    layoutOneNoteTremolo(item, ctx, x, y, h, item->spatium());
    // The strokes are part of the chord's outline, which was taken before they found their place:
    // without this, marks beside a stemless note are placed over strokes that hang off its head.
    ChordLayout::fillShape(static_cast<const Chord*>(chord), chord->mutldata());
}

void TremoloLayout::layoutOneNoteTremolo(TremoloSingleChord* item, LayoutContext& ctx, double x, double y, double h,
                                         double spatium)
{
    (void)ctx;
    EngravingItem* parent = item->parentItem();
    if (!parent || !parent->isChord()) {
        return;
    }
    const Chord* chord = static_cast<const Chord*>(parent);
    const Staff* staff = chord->staff();
    const StaffType* stt = staff ? staff->staffType(chord->tick()) : nullptr;
    if (stt && stt->isTabStaff()) {
        x = ChordLayout::centerX(chord);
    }
    const bool up = chord->ldata()->up;
    const double m = chord->intrinsicMag();
    const double s = m * spatium;
    // offset is how far from y the strokes may reach. Each flag then takes its share. With
    // straight flags, a sixteenth loses 0.75s twice, 1.5s in all. With curved flags, it loses 2s
    // on an up stem and 1.5s on a down stem.
    double offset = h - item->style().valueMM(Sid::tremoloOutSidePadding) * m;
    const bool straight = item->style().value(Sid::useStraightNoteFlags).value<bool>();
    const int hooks = chord->durationType().hooks();
    if (chord->hook()) {
        offset -= straight ? tremololayout_detail::kStraightFlagStep * s : (up ? tremololayout_detail::kCurvedUpFlagReach * s : s);
        if (hooks >= 2) {
            offset -= straight ? tremololayout_detail::kStraightFlagStep * s : tremololayout_detail::kCurvedFlagStep * s;
        }
    } else if (stt && hooks > 0 && !stt->isSimpleTabStaff()) {
        const bool wide = item->style().value(Sid::useWideBeams).value<bool>();
        offset -= (hooks * (wide ? tremololayout_detail::kTabFlagStepWide : tremololayout_detail::kTabFlagStep)
                   - tremololayout_detail::kTabFlagTrim)
            * s;
    }
    const bool buzz = item->tremoloType() == TremoloType::BUZZ_ROLL;
    if (buzz && up) {
        offset -= tremololayout_detail::kBuzzRollUpShift * s;
    }
    // Without a staff, five lines are assumed.
    const int lines = staff ? staff->lines(chord->tick()) : 5;
    double yy = 0.0;
    if (up) {
        const double height = buzz ? 0.0 : item->minHeight();
        // An up tremolo is not placed lower than the bottom staff line less its own height, with
        // the chord's scale divided out. For example, 5 lines, height 1 and m 1 give a limit of
        // 3s; a buzz roll, whose height counts as 0, may go down to 4s. A down tremolo is kept at
        // or below the top line, 0.
        yy = std::min(s * (lines - 1 - height) / m, y - offset);
    } else {
        yy = std::max(offset - s * item->minHeight() / m + y, 0.0);
    }
    item->mutldata()->setPos(rendering::finiteOrZero(x), rendering::finiteOrZero(yy));
}

std::pair<double, double> TremoloLayout::extendedStemLenWithTwoNoteTremolo(TremoloTwoChord* item, double stemLen1,
                                                                           double stemLen2)
{
    const Chord* c1 = item->chord1();
    const Chord* c2 = item->chord2();
    if (!c1 || !c2) {
        return { stemLen1, stemLen2 };
    }
    const bool up1 = c1->ldata()->up;
    const bool up2 = c2->ldata()->up;
    double e = 0.0;
    if (c1->stem() && c2->stem()) {
        // e is c2's stem-end measure minus c1's. It uses the stems' page positions when both
        // exist, and otherwise each chord's stem position moved by its length in the stem's
        // direction.
        e = (c2->stem()->pagePos().y() + stemLen2) - (c1->stem()->pagePos().y() + stemLen1);
    } else {
        e = (StemLayout::stemPos(c2).y() + (up2 ? -stemLen2 : stemLen2)) - (StemLayout::stemPos(c1).y() + (up1 ? -stemLen1 : stemLen1));
    }
    const double sp = item->spatium();
    // Only chords on the same staff move with the same direction are evened out. When their ends
    // differ by more than a space, one stem gains the excess. For example, with up stems, e -25
    // and sp 10, stemLen1 grows by 15. With down stems, a positive e lengthens stem 1; any other
    // combination lengthens stem 2.
    if (c1->staffMove() == c2->staffMove() && up1 == up2 && std::abs(e) > sp) {
        const double d = std::abs(e) - sp;
        if ((up1 && e <= 0) || (!up1 && e > 0)) {
            stemLen1 += d;
        } else {
            stemLen2 += d;
        }
    }
    return { stemLen1, stemLen2 };
}
