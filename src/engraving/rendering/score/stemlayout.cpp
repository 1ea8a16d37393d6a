// Stem lengths and positions: the default length of a chord's stem in quarter spaces (the
// standard length, lengthened for beams, flags and tremolos, shortened where it points away from
// the staff, kept reaching into the staff), its attachment point at the heads, and the stems of
// tablature chords and rests.
//
// Pure rules: nothing here changes the score. Callers (the chord's stem layout, the beam and
// tremolo passes) write what they take into the chord's and stem's layout data.

#include "stemlayout.h"

#include <algorithm>
#include <cmath>

#include "global/realfn.h"

#include "engraving/dom/chord.h"
#include "engraving/dom/chordrest.h"
#include "engraving/dom/guitarbend.h"
#include "engraving/dom/hook.h"
#include "engraving/dom/note.h"
#include "engraving/dom/rest.h"
#include "engraving/dom/score.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/stafftype.h"
#include "engraving/dom/tremolosinglechord.h"
#include "engraving/dom/tremolotwochord.h"
#include "engraving/rendering/layoutground.h"
#include "engraving/style/style.h"

#include "layoutcontext.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;
using orva::PointF;

namespace stemlayout_detail {
// Stem lengths are counted in quarter spaces.
constexpr double kStemQuartersPerSpace = 1.0 / rendering::kQuarterSpace;
// With wide beams a stem is never shorter than three spaces, in quarter spaces.
constexpr int kWideBeamShortestStem = 12;
// Tablature with stems through the staff: the stem is this much longer than on a standard
// staff, since its lines are further apart.
constexpr double kTabStemThroughLengthening = 1.5;
// Tablature with stems beside the staff: stem length, and a shorter one for half notes drawn
// short; wide beams lengthen them by this ratio. In staff spaces (line distances with stems
// through the staff).
constexpr double kTabStemThroughLength = 3.5;
constexpr double kTabStemBesideLength = 3.0;
constexpr double kTabShortMinimStemLength = 1.5;
constexpr double kTabWideBeamStemLengthening = 1.25;
// Tablature stems beside the staff start this far above or below it.
constexpr double kTabStemBesideStaffGap = 1.0;
// A stem reaches at least this far into its staff, the middle of five lines (in line distances on
// a staff with narrow lines); a staff lower than this is crossed whole.
constexpr double kStemLeastReachIntoStaff = 2.0;
// A buzz roll on a stem takes twice the room of its drawn height.
constexpr double kStemBuzzRollRoomFactor = 2.0;
// A flag beside a single-chord tremolo, in quarter spaces: it counts at most this high, a
// traditional flag less its curl, and a traditional flag then gives some of it back (more on a
// down stem, less with two flags or more).
constexpr int kTremoloFlagMaxQuarters = 11;
constexpr int kTremoloFlagCurlQuarters = 2;
constexpr int kTremoloFlagUpTrimQuarters = 5;
constexpr int kTremoloFlagDownTrimQuarters = 7;
constexpr int kTremoloMultiFlagTrimReliefQuarters = 2;

// A flag keeps a quarter space of white from the note head it reaches back toward.
constexpr double kFlagHeadClearance = 0.25;

// Beam addition for beam counts 0 to 3, in quarter spaces.
constexpr int kStemBeamAddition[4] = { 0, 0, 0, 2 };
// Minimum inner length of a beamed stem by min(beam count, 3), in quarter spaces.
constexpr int kStemMinInnerLength[4] = { 10, 9, 8, 7 };
// How far a stem pointing away from the staff may be shortened: rows by beam count,
// columns by half the quarter spaces it reaches beyond the short-stem start (at most 4).
constexpr int kStemMaxReduction[4][5] = {
    { 1, 2, 3, 4, 4 },
    { 0, 1, 2, 3, 3 },
    { 0, 1, 1, 1, 1 },
    { 0, 0, 0, 1, 1 },
};

double styleSp(const Chord* c, Sid id)
{
    return c->style().value(id).toReal();
}

bool styleB(const Chord* c, Sid id)
{
    return c->style().value(id).value<bool>();
}

const StaffType* staffType(const Chord* c)
{
    const Staff* st = c->staff();
    return st ? st->staffTypeForElement(c) : nullptr;
}

int lineCount(const Chord* c)
{
    const Staff* st = c->staff();
    return st ? st->lines(c->tick()) : 5;
}

// Steps (quarter spaces) per staff position: 2 on an ordinary staff.
int stepsPerPosition(const Chord* c)
{
    const Staff* st = c->staff();
    const double ld = st ? st->lineDistance(c->tick()) : 1.0;
    return int(std::floor(2.0 * ld));
}

bool fullSize(const Chord* c)
{
    return c->noteType() == NoteType::NORMAL && !c->isSmall();
}

// True when the top note of an up-stem chord stands right of the stem, beside a second below it:
// the heads of a chord alternate sides along a run of seconds, from the bottom note on the left.
bool topNoteRightOfUpStem(const Chord* c)
{
    bool onLeft = true;
    bool mirrored = false;
    int prevLine = 1000;
    bool prevVisible = false;
    for (const Note* n : c->notes()) {
        const int line = n->line();
        if (std::abs(prevLine - line) < 2 && n->visible() && prevVisible) {
            onLeft = !onLeft;
        }
        switch (n->userMirror()) {
        case DirectionH::AUTO: mirrored = !onLeft;
            break;
        case DirectionH::LEFT: mirrored = false;
            break;
        case DirectionH::RIGHT: mirrored = true;
            break;
        }
        prevLine = line;
        prevVisible = n->visible();
    }
    return mirrored;
}

// The shortest stem, in quarter spaces from the note nearest the flag, whose flag keeps clear of
// the head on the flag's side of the stem: a down stem's flag rises toward the lowest head, which
// stands right of the stem as the flag does; an up stem's flag hangs toward the top head only
// when that head stands right of the stem. 0 when no head is in the flag's way.
int flagClearLength(const Chord* c, const Hook* hook, bool up, double imag, double sp)
{
    const Note* n = up ? c->upNote() : c->downNote();
    if (!n || !hook->visible() || imag <= 0.0 || sp <= 0.0 || (up && !topNoteRightOfUpStem(c))) {
        return 0;
    }
    const orva::RectF flag = hook->symBbox(hook->sym());
    const orva::RectF head = n->symBbox(n->noteHead());
    if (flag.isNull() || head.isNull()) {
        return 0;
    }
    const double clearance = kFlagHeadClearance * sp * imag;
    const double reach = up ? flag.bottom() - head.top() + clearance : head.bottom() + clearance - flag.top();
    return int(std::ceil(reach / (imag * sp) * kStemQuartersPerSpace - rendering::kLayoutTolerance));
}

PointF noteAnchor(const Note* n, bool up)
{
    if (!n || !n->score() || !n->score()->engravingFont()) {
        return PointF();
    }
    return n->symSmuflAnchor(n->noteHead(), up ? SmuflAnchorId::stemUpSE : SmuflAnchorId::stemDownNW);
}
}

int StemLayout::beamCount(const Chord* chord)
{
    int n = 0;
    if (const TremoloTwoChord* t = chord->tremoloTwoChord()) {
        n += t->lines();
    }
    if (chord->beam()) {
        n += chord->durationType().hooks();
    }
    return n;
}

double StemLayout::calcDefaultStemLength(Chord* item, const LayoutContext& ctx)
{
    (void)ctx;
    const bool up = item->ldata()->up;
    const Staff* staff = item->staff();
    const double sp = item->spatium();
    const double lineDistance = staff ? staff->lineDistance(item->tick()) : 1.0;
    const StaffType* type = stemlayout_detail::staffType(item);

    bool isTab = false;
    if (type && type->isTabStaff()) {
        if (!type->stemless() && !type->stemThrough()) {
            return tabStemLength(item, type) * sp;
        }
        isTab = true;
    }

    const bool wide = stemlayout_detail::styleB(item, Sid::useWideBeams);
    int L = int(stemlayout_detail::styleSp(item, Sid::stemLength) * stemlayout_detail::kStemQuartersPerSpace)
        + stemLengthBeamAddition(item, ctx);
    if (isTab) {
        L = int(L * stemlayout_detail::kTabStemThroughLengthening);
    }

    const double imag = item->intrinsicMag();
    const Note* startNote = up ? item->upNote() : item->downNote();
    double extraHeight = 0.0;
    if (startNote && imag > 0.0 && sp > 0.0) {
        extraHeight = stemlayout_detail::noteAnchor(startNote, up).y() / imag / sp;
    }
    const int S = wide
        ? stemlayout_detail::kWideBeamShortestStem
        : int((std::abs(extraHeight) + stemlayout_detail::styleSp(item, Sid::shortestStem)) * stemlayout_detail::kStemQuartersPerSpace);

    const int y = stemlayout_detail::stepsPerPosition(item);
    const int H = item->downLine() - item->upLine();
    const int M = calcMinStemLength(item, ctx);
    const int n = stemlayout_detail::lineCount(item);
    const int T = item->style().value(Sid::shortStemStartLocation).toInt() * y;
    const int B = beamCount(item);
    const int P = minStaffOverlap(up, n, B, item->hook() != nullptr, wide ? 4 : 3, wide, stemlayout_detail::fullSize(item));

    // Only a stem that points away from the middle of the staff is shortened: a note on the
    // middle line, or one whose stem runs back across it, keeps its octave-long stem however
    // far past the staff that stem reaches.
    const int middle = n - 1;
    if (up) {
        const double E = item->upLine() * y - imag * L;
        if (E <= -T - 1 && item->upLine() < middle) {
            L = std::max(L - maxReduction(item, ctx, std::abs(int(std::floor(E)) + T + 1)), S);
        } else {
            const int E2 = item->upLine() * y - L;
            if (E2 <= P) {
                L = std::max(L - stemOpticalAdjustment(item, E2), S);
            }
        }
    } else {
        const double E = item->downLine() * y + imag * L;
        const int D = 2 * y * (n - 1) + T + 1;
        if (E >= D && item->downLine() > middle) {
            L = std::max(L - maxReduction(item, ctx, std::abs(int(std::ceil(E)) - D)), S);
        } else {
            const int E2 = item->downLine() * y + L;
            if (E2 >= P) {
                L = std::max(L - stemOpticalAdjustment(item, E2), S);
            }
        }
    }

    L = std::max(L, M);
    if (B == 4 && !item->hook()) {
        L = calc4BeamsException(item, L);
    }
    // A flag never touches a head of its own chord: the stem grows as far as the flag needs.
    if (const Hook* hook = item->hook(); hook && !item->beam() && !isTab) {
        L = std::max(L, stemlayout_detail::flagClearLength(item, hook, up, imag, sp));
    }

    const double F
        = double(H) * y / stemlayout_detail::kStemQuartersPerSpace * sp + imag * sp * L / stemlayout_detail::kStemQuartersPerSpace;

    const Note* baseNote = up ? item->downNote() : item->upNote();
    if (!baseNote || baseNote->fixed()) {
        return rendering::finiteOrZero(F);
    }
    const double N = baseNote->ldata()->pos().y();
    const double d = sp * lineDistance;
    const double h = d * (n - 1);
    double G = 0.0;
    if (lineDistance > 1.0 || orva::RealIsEqual(lineDistance, 1.0)) {
        if (h < stemlayout_detail::kStemLeastReachIntoStaff * sp) {
            G = up ? 0.0 : h;
        } else if (orva::RealIsEqual(lineDistance, 1.0)) {
            G = d * P / stemlayout_detail::kStemQuartersPerSpace;
        } else {
            G = up ? h - stemlayout_detail::kStemLeastReachIntoStaff * sp : stemlayout_detail::kStemLeastReachIntoStaff * sp;
        }
    } else {
        if (n <= 2) {
            G = up ? 0.0 : h;
        } else {
            G = up ? h - stemlayout_detail::kStemLeastReachIntoStaff * d : stemlayout_detail::kStemLeastReachIntoStaff * d;
        }
    }
    double growth = 0.0;
    if (up) {
        const double tip = N - F;
        if (tip > G) {
            growth = tip - G;
        }
    } else {
        const double tip = N + F;
        if (tip < G) {
            growth = G - tip;
        }
    }
    return rendering::finiteOrZero(F + growth);
}

int StemLayout::stemLengthBeamAddition(const Chord* item, const LayoutContext&)
{
    if (item->hook()) {
        return 0;
    }
    const int B = beamCount(item);
    if (B < 4) {
        return stemlayout_detail::kStemBeamAddition[std::max(B, 0)];
    }
    return (B - 3) * (stemlayout_detail::styleB(item, Sid::useWideBeams) ? 4 : 3);
}

int StemLayout::calcMinStemLength(Chord* item, const LayoutContext&)
{
    const bool up = item->ldata()->up;
    const double imag = item->intrinsicMag() > 0.0 ? item->intrinsicMag() : 1.0;
    const double sp = item->spatium();
    int length = 0;

    if (const TremoloSingleChord* trem = item->tremoloSingleChord()) {
        const double k = trem->tremoloType() == TremoloType::BUZZ_ROLL ? stemlayout_detail::kStemBuzzRollRoomFactor : 1.0;
        const int tremHeight = int(std::ceil(k * trem->minHeight() / imag * 4.0));
        const double scoreSp = item->style().spatium();
        const int outsidePadding = sp > 0.0 ? int(stemlayout_detail::styleSp(item, Sid::tremoloOutSidePadding) * scoreSp / sp * 4.0) : 0;
        const int noteSidePadding = sp > 0.0 ? int(stemlayout_detail::styleSp(item, Sid::tremoloNoteSidePadding) * scoreSp / sp * 4.0) : 0;
        int outsideStaff = 0;
        const Staff* staff = item->staff();
        if (!(staff && staff->isTabStaff(item->tick()))) {
            Note* n = up ? item->upNote() : item->downNote();
            if (n) {
                if (n->line() == Note::kInvalidLine) {
                    n->updateLine();
                }
                const int q = 2 * n->line();
                const int lines = stemlayout_detail::lineCount(item);
                if (!up && q < -2) {
                    outsideStaff = -q;
                } else if (up && q > 4 * lines) {
                    outsideStaff = q - 4 * lines + 4;
                }
            }
        }
        length = tremHeight + outsidePadding + std::max(outsideStaff, noteSidePadding);

        if (const Hook* hook = item->hook()) {
            const bool straight = stemlayout_detail::styleB(item, Sid::useStraightNoteFlags);
            const double a = up ? hook->smuflAnchor().y() : -hook->smuflAnchor().y();
            const double b = hook->ldata()->bbox(LD_ACCESS::MAYBE_NOTINITED).height();
            const int c = straight ? 0 : stemlayout_detail::kTremoloFlagCurlQuarters;
            int hookHeight = sp > 0.0 ? int(std::floor((a + b / imag) / sp * 4.0)) - c : 0;
            hookHeight = std::min(hookHeight, stemlayout_detail::kTremoloFlagMaxQuarters);
            length += hookHeight;
            if (!straight) {
                int adj = up ? -stemlayout_detail::kTremoloFlagUpTrimQuarters : -stemlayout_detail::kTremoloFlagDownTrimQuarters;
                if (item->actualDurationType().hooks() >= 2) {
                    adj += stemlayout_detail::kTremoloMultiFlagTrimReliefQuarters;
                }
                length += adj;
            }
        }
    }

    if (!item->beam() && !item->tremoloTwoChord()) {
        return length;
    }

    const int B = beamCount(item);
    const bool wide = stemlayout_detail::styleB(item, Sid::useWideBeams);
    int X = std::max(length, stemlayout_detail::kStemMinInnerLength[std::clamp(B, 0, 3)]) + B * (wide ? 4 : 3);
    const int lines = stemlayout_detail::lineCount(item);
    const bool beamSideInside = up ? item->upLine() > 0 : item->downLine() < 2 * lines - 2;
    if (!(B >= 4 && beamSideInside)) {
        X -= 1;
    }
    return std::max(length, X);
}

int StemLayout::maxReduction(const Chord* item, const LayoutContext&, int extension)
{
    if (!stemlayout_detail::styleB(item, Sid::shortenStem)) {
        return 0;
    }
    const bool hasHook = item->hook() != nullptr;
    const int B = hasHook ? 0 : beamCount(item);
    if (B >= 4) {
        return 0;
    }
    const bool straight = stemlayout_detail::styleB(item, Sid::useStraightNoteFlags);
    const bool traditionalHook = hasHook && !straight;
    const bool straightHook = hasHook && straight;

    const int half = std::max(extension, 0) / 2;
    const int column = std::min(half, 4);
    int reduction = stemlayout_detail::kStemMaxReduction[std::max(B, 0)][column];

    if (item->intrinsicMag() < 1.0) {
        if (traditionalHook) {
            reduction = std::min(reduction, 1);
        }
        return reduction;
    }
    if (B == 1 && half < 2) {
        reduction = 2;
    } else if (B == 3 && half == 3) {
        reduction = 0;
    }
    if (traditionalHook) {
        reduction = std::min(reduction, 1);
    } else if (straightHook && item->actualDurationType().hooks() >= 3) {
        reduction += 1;
    }
    return reduction;
}

int StemLayout::minStaffOverlap(bool up, int staffLines, int beamCount, bool hasHook, int beamSpacing, bool useWideBeams,
                                bool isFullSize)
{
    int offset = -4;
    int limit = 8;
    if (isFullSize) {
        offset = -1;
        if (beamCount == 3 && !hasHook) {
            limit = 12;
        } else if (beamCount < 4 || hasHook) {
            limit = 8;
        } else {
            limit = (beamCount - 4) * beamSpacing + (useWideBeams ? 16 : 14);
        }
    }
    const int down = std::min((staffLines + offset) * 4, limit);
    return up ? 4 * staffLines - down - 4 : down;
}

int StemLayout::stemOpticalAdjustment(const Chord* item, int stemEndPosition)
{
    if (item->hook() && !item->beam()) {
        return 0;
    }
    const int B = beamCount(item);
    if (B == 0 || B > 2) {
        return 0;
    }
    return std::fmod(double(stemEndPosition + 4), 4.0) == 2.0 ? 1 : 0;
}

int StemLayout::calc4BeamsException(const Chord* item, int stemLength)
{
    const int n = stemlayout_detail::lineCount(item);
    const bool up = item->ldata()->up;
    int distance = 0;
    if (up && item->upLine() > 2 * n - 2) {
        distance = item->upLine() - (2 * n - 2);
    } else if (!up && item->downLine() < 0) {
        distance = -item->downLine();
    } else {
        return stemLength;
    }
    if (distance == 3 || distance == 4) {
        return std::max(stemLength, 23);
    }
    if (distance == 2) {
        return std::max(stemLength, 21);
    }
    return stemLength;
}

double StemLayout::tabStemLength(const Chord* item, const StaffType* type)
{
    if (!type) {
        return stemlayout_detail::kTabStemThroughLength;
    }
    if (type->stemThrough()) {
        return stemlayout_detail::kTabStemThroughLength * type->lineDistance().val();
    }
    double len = stemlayout_detail::kTabStemBesideLength;
    if (item->actualDurationType().type() == DurationType::V_HALF && type->minimStyle() == TablatureMinimStyle::SHORTER) {
        len = stemlayout_detail::kTabShortMinimStemLength;
    }
    if (stemlayout_detail::styleB(item, Sid::useWideBeams)) {
        len *= stemlayout_detail::kTabWideBeamStemLengthening;
    }
    len *= item->mag();
    const Staff* staff = item->staff();
    const double staffMag = staff ? staff->staffMag(item->tick()) : 1.0;
    return staffMag > 0.0 ? len / staffMag : len;
}

double StemLayout::stemPosX(const Chord* item)
{
    const bool up = item->ldata()->up;
    const StaffType* type = stemlayout_detail::staffType(item);
    if (type && type->isTabStaff()) {
        const Note* n = up ? item->upNote() : item->downNote();
        if (!n) {
            return 0.0;
        }
        double x
            = rendering::finiteOrZero(n->ldata()->pos().x() + n->offset().x()) + n->ldata()->bbox(LD_ACCESS::MAYBE_NOTINITED).width() * 0.5;
        if (item->isGraceBendEnd()) {
            const GraceNotesGroup& before = item->graceNotesBefore();
            if (!before.empty()) {
                x += before.front()->x();
            }
        }
        return rendering::finiteOrZero(x);
    }
    const Note* n = up ? item->upNote() : item->downNote();
    if (!n) {
        return 0.0;
    }
    const PointF anchor = stemlayout_detail::noteAnchor(n, up);
    if (std::abs(anchor.x()) <= 1.0000000000000002e-7 && std::abs(anchor.y()) <= 1.0000000000000002e-7) {
        return up ? item->noteHeadWidth() : 0.0;
    }
    if (!up) {
        return rendering::finiteOrZero(anchor.x());
    }
    return rendering::finiteOrZero(anchor.x() - (n->headBodyWidth() - item->noteHeadWidth()));
}

double StemLayout::stemPosX(const Rest* item)
{
    const orva::RectF& b = item->ldata()->bbox(LD_ACCESS::MAYBE_NOTINITED);
    return item->ldata()->up ? rendering::finiteOrZero(b.x() + b.width()) : rendering::finiteOrZero(b.x());
}

double StemLayout::stemPosX(const ChordRest* item)
{
    if (item->isChord()) {
        return stemPosX(static_cast<const Chord*>(item));
    }
    const orva::RectF& b = item->ldata()->bbox(LD_ACCESS::MAYBE_NOTINITED);
    return item->ldata()->up ? rendering::finiteOrZero(b.x() + b.width()) : rendering::finiteOrZero(b.x());
}

PointF StemLayout::stemPos(const Chord* item)
{
    const PointF page = item->pagePos();
    const StaffType* type = stemlayout_detail::staffType(item);
    if (type && type->isTabStaff()) {
        const PointF p = page + tabStemPos(item, type) * item->spatium();
        return PointF(rendering::finiteOrZero(p.x()), rendering::finiteOrZero(p.y()));
    }
    const bool up = item->ldata()->up;
    double x = page.x();
    const Note* ref = nullptr;
    if (up) {
        ref = item->downNote();
        if (item->notes().size() == 1 && ref) {
            x += ref->bboxRightPos();
        } else {
            x += item->noteHeadWidth();
        }
    } else {
        ref = item->upNote();
    }
    double y = page.y();
    if (ref) {
        y += ref->ldata()->pos().y() + ref->offset().y();
    }
    return PointF(rendering::finiteOrZero(x), rendering::finiteOrZero(y));
}

PointF StemLayout::stemPos(const Rest* item)
{
    const PointF p = item->pagePos();
    return PointF(rendering::finiteOrZero(p.x()), rendering::finiteOrZero(p.y()));
}

PointF StemLayout::stemPos(const ChordRest* item)
{
    if (item->isChord()) {
        return stemPos(static_cast<const Chord*>(item));
    }
    const PointF p = item->pagePos();
    return PointF(rendering::finiteOrZero(p.x()), rendering::finiteOrZero(p.y()));
}

PointF StemLayout::tabStemPos(const Chord* item, const StaffType* type)
{
    if (!type) {
        return PointF();
    }
    const bool up = item->ldata()->up;
    const double ld = type->lineDistance().val();
    double y = 0.0;
    if (type->stemThrough()) {
        y = ld * (up ? item->downString() : item->upString());
    } else {
        y = tabStemPosY(up, item->actualDurationType().type() == DurationType::V_HALF, type);
    }
    double x = 0.0;
    const Score* score = item->score();
    const double sp = item->spatium();
    if (score && score->engravingFont() && sp > 0.0) {
        const double headW = score->engravingFont()->width(SymId::noteheadBlack, item->style().spatium() / MStyle::defaultSpatium());
        x = headW * 0.5 * item->mag() / sp;
    }
    return PointF(rendering::finiteOrZero(x), rendering::finiteOrZero(y));
}

double StemLayout::tabStemPosY(bool up, bool half, const StaffType* type)
{
    double y = 0.0;
    if (half && type->minimStyle() == TablatureMinimStyle::SHORTER) {
        y = up ? -stemlayout_detail::kTabShortMinimStemLength : stemlayout_detail::kTabShortMinimStemLength;
    }
    const double ld = type->lineDistance().val();
    if (!type->onLines() && up) {
        y -= ld * 0.5;
    }
    y += up ? -stemlayout_detail::kTabStemBesideStaffGap : (type->lines() - 1) * ld + stemlayout_detail::kTabStemBesideStaffGap;
    return y;
}

double StemLayout::tabRestStemPosY(const ChordRest* item, const StaffType* type)
{
    if (!type || type->stemThrough()) {
        return 0.0;
    }
    const TDuration d = item->actualDurationType();
    return tabStemPosY(item->ldata()->up, d.type() == DurationType::V_HALF, type);
}
