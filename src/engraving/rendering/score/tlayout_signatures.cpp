// Layout of the staff header signs: clefs, key signatures and time signatures. After it, a clef
// holds its symbol, its height on the staff and its shape; a key signature its accidentals
// (symbol, staff line and x) in order, the naturals that cancel the key before included; a time
// signature the symbols of its numbers and where they stand, and its shape.

#include <cmath>
#include <cstdlib>
#include <string_view>

#include "tlayout_signatures.h"
#include "signaturegeometry.h"
#include "layoutcontext.h"

#include "global/log.h"

#include "engraving/dom/clef.h"
#include "engraving/dom/instrument.h"
#include "engraving/dom/key.h"
#include "engraving/dom/keysig.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/part.h"
#include "engraving/dom/score.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/stafftype.h"
#include "engraving/dom/timesig.h"
#include "engraving/dom/utils.h"
#include "engraving/iengravingfont.h"
#include "engraving/style/style.h"
#include "engraving/types/symnames.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;
using orva::PointF;
using orva::RectF;

namespace tlayout_signatures_detail {
// One tick: 1/1920 of a whole note.
const Fraction kOneTick(1, 1920);

// Returns the item's explicit parent when it is a segment. Callers treat null as the item not
// being placed in a segment.
Segment* parentSegment(const EngravingItem* item)
{
    EngravingObject* p = item->explicitParent();
    return (p && p->isSegment()) ? static_cast<Segment*>(p) : nullptr;
}

// The clef type whose key-signature lines a key signature uses.
ClefType clefInForce(const KeySig* item, const Segment* kseg)
{
    // Without a staff, the G clef's lines are used.
    const Staff* staff = item->staff();
    if (!staff) {
        return ClefType::G;
    }
    if (kseg) {
        // Repeat courtesy key signatures also accept the matching repeat courtesy clefs.
        const bool repeatAnnounce = kseg->segmentType() == SegmentType::KeySigRepeatCourtesy;
        const bool repeatStartAnnounce = kseg->segmentType() == SegmentType::KeySigRepeatStartCourtesy;
        SegmentType clefTypes = SegmentType::HeaderClef | SegmentType::Clef;
        if (repeatAnnounce) {
            clefTypes = clefTypes | SegmentType::ClefRepeatCourtesy;
        }
        if (repeatStartAnnounce) {
            clefTypes = clefTypes | SegmentType::ClefRepeatStartCourtesy;
        }
        // Scans backward through segments at the same tick. The first enabled clef-type segment
        // that holds a clef on this track decides.
        for (const Segment* s = kseg->prev1(); s && s->tick() == kseg->tick(); s = s->prev1()) {
            if (!hasAny(s->segmentType(), clefTypes) || !s->enabled()) {
                continue;
            }
            const EngravingItem* e = s->element(item->track());
            if (e && e->isClef()) {
                return static_cast<const Clef*>(e)->clefType();
            }
        }
    }
    // With no clef at this tick, the clef in force one tick earlier is used.
    return staff->clef(item->tick() - kOneTick);
}

// Bit i stands for the i-th accidental of the key's order.
int naturalsMask(int key)
{
    // Sets the lowest |key| bits; key −3 gives 0b111 = 7. Keys of 8 or more accidentals are logged
    // and give 0.
    const int n = std::abs(key);
    if (n >= 8) {
        LOGD("illegal key %d", key);
        return 0;
    }
    return (1 << n) - 1;
}

// Shared state for building keySymbols in order. x is in spaces, line is in staff steps, and step
// is half the line distance in spaces. lines is the clef's line table, holding sharp positions at
// 0–6 and flat positions from 7.
struct KeySigRun {
    const KeySig* item = nullptr;
    KeySig::LayoutData* ldata = nullptr;
    const signed char* lines = nullptr;
    double sp = 1.0;
    double step = 0.5;
    double accidentalDistance = 0.0; // in spaces
    double naturalDistance = 0.0;    // in spaces

    void add(SymId sym, int line)
    {
        std::vector<KeySig::KeySym>& syms = ldata->keySymbols;
        KeySig::KeySym ks;
        ks.sym = sym;
        ks.line = line;
        // The first symbol gets no computed x. Each later one follows the previous symbol's right
        // edge.
        if (!syms.empty()) {
            const KeySig::KeySym& prev = syms.back();
            // Repeating a symbol uses the plain accidental distance, and repeating naturals uses
            // the natural distance. Changing symbol doubles the gap, so a sharp after a flat sits
            // two accidental distances away.
            double gap = accidentalDistance;
            if (sym != prev.sym) {
                gap *= 2.0;
            } else if (sym == SymId::accidentalNatural) {
                gap = naturalDistance;
            }
            double x = prev.x + item->symWidth(prev.sym) / sp + gap;
            // Slide into the neighbour's cut-out when the corners allow it.
            const double u = sp * step;
            // A smaller line number is higher. The new symbol's lower or upper left cut-out is
            // compared with the previous symbol's matching right cut-out. When it clears, the
            // symbol shifts left by that anchor's x.
            const bool higher = line < prev.line;
            const PointF a = item->symSmuflAnchor(sym, higher ? SmuflAnchorId::cutOutSW : SmuflAnchorId::cutOutNW);
            const PointF b = item->symSmuflAnchor(prev.sym, higher ? SmuflAnchorId::cutOutNE : SmuflAnchorId::cutOutSE);
            const double ya = line * u + a.y();
            const double yb = prev.line * u + b.y();
            if ((higher && ya < yb) || (!higher && ya > yb)) {
                x -= a.x() / sp;
            }
            ks.x = x;
        }
        fill(ks);
        syms.push_back(ks);
    }

    // Keeps the older point fields in step with line and x.
    void fill(KeySig::KeySym& ks) const
    {
        // spos holds x and line height in spaces, while pos holds the same point in pixels.
        ks.spos = PointF(ks.x, ks.line * step);
        ks.pos = PointF(ks.x * sp, ks.line * step * sp);
    }

    void addKeyAccidentals(int t1)
    {
        // Keys of 8 or more accidentals are logged and add nothing. Key 0 also adds nothing.
        if (std::abs(t1) >= 8) {
            LOGD("illegal t1 key %d", t1);
            return;
        }
        // Flats use lines[7 + i] and sharps use lines[i]. For t1 = −2, flats go on lines[7] and
        // lines[8].
        for (int i = 0; i < std::abs(t1); ++i) {
            if (t1 < 1) {
                add(SymId::accidentalFlat, lines[7 + i]);
            } else {
                add(SymId::accidentalSharp, lines[i]);
            }
        }
    }

    void addNaturals(int t2, int mask)
    {
        // Naturals cancelling a flat key use the flat lines, those cancelling a sharp key use the
        // sharp lines. Only mask bits 0–6 are read.
        const int base = t2 <= 0 ? 7 : 0;
        for (int i = 0; i < 7; ++i) {
            if (mask & (1 << i)) {
                add(SymId::accidentalNatural, lines[base + i]);
            }
        }
    }
};

int posMod7(int v)
{
    // Remainder kept in 0–6, so −1 gives 6.
    const int r = v % 7;
    return r < 0 ? r + 7 : r;
}

void layoutCustomKey(KeySigRun& run, const KeySigEvent& ev, int t1)
{
    std::vector<KeySig::KeySym>& syms = run.ldata->keySymbols;
    const double gap = run.accidentalDistance;
    auto nextX = [&]() {
        const KeySig::KeySym& prev = syms.back();
        return prev.x + run.item->symWidth(prev.sym) / run.sp + gap;
    };
    auto push = [&](SymId sym, int line, double x) {
        KeySig::KeySym ks;
        ks.sym = sym;
        ks.line = line;
        ks.x = x;
        run.fill(ks);
        syms.push_back(ks);
    };
    // The standard accidentals of the key are placed first, each skipped when a custom definition
    // claims its degree. For t1 = 2 and i = 1, want is 1, matched by a definition whose degInKey
    // is 3, since 2·3 + 2 = 8 and 8 mod 7 = 1.
    if (std::abs(t1) < 8) {
        for (int i = 1; i <= std::abs(t1); ++i) {
            // These positions come from the same line table as addKeyAccidentals, here indexed
            // from i = 1. The x follows the previous symbol with the plain gap and no cut-out
            // sliding.
            const int want = posMod7(t1 > 0 ? i : 8 - i);
            bool replaced = false;
            for (const CustDef& cd : ev.customKeyDefs()) {
                if (posMod7(2 * ev.degInKey(cd.degree) + 2) == want) {
                    replaced = true;
                    break;
                }
            }
            if (replaced) {
                continue;
            }
            const SymId sym = t1 > 0 ? SymId::accidentalSharp : SymId::accidentalFlat;
            const int line = t1 > 0 ? run.lines[i - 1] : run.lines[6 + i];
            push(sym, line, syms.empty() ? 0.0 : nextX());
        }
    }
    for (const CustDef& cd : ev.customKeyDefs()) {
        const SymId sym = ev.symInKey(cd.sym, cd.degree);
        const int d = ev.degInKey(cd.degree);
        const int h = posMod7(2 * d + 1);
        const orva::AsciiStringView name = SymNames::nameForSymId(sym);
        const bool isFlat = std::string_view(name.ascii() ? name.ascii() : "", name.size()).find("Flat")
                            != std::string_view::npos;
        // A symbol whose name contains "Flat" reads the flat half of the line table at 13 − h;
        // others read index h. Each octave alteration moves the line by 7 steps.
        const int index = isFlat ? 13 - h : h;
        const int line = run.lines[index] + 7 * cd.octAlt;
        double x = cd.xAlt + (syms.empty() ? 0.0 : nextX());
        // When symInKey gives no symbol, two glyphs are placed on the same line, the second
        // advanced by a fixed amount. For a triple sharp both are double sharps; otherwise a sharp
        // or flat by the key's sign, then the definition's own symbol.
        if (sym == SymId::noSym) {
            const bool triple = cd.sym == SymId::accidentalTripleSharp;
            SymId first = triple ? SymId::accidentalDoubleSharp : (t1 > 0 ? SymId::accidentalSharp : SymId::accidentalFlat);
            push(first, line, x);
            x += t1 < 0 ? kCustomKeyAfterFlatAdvance : kCustomKeyAfterSharpAdvance;
            push(triple ? SymId::accidentalDoubleSharp : cd.sym, line, x);
        } else if (sym == SymId::accidentalNatural && cd.sym != SymId::accidentalNatural) {
            continue;
        } else {
            push(sym, line, x);
        }
    }
}

// Whether the key signature may show naturals of the key before it.
bool considerNaturals(const KeySig* item, const Segment* kseg, int t1)
{
    // Naturals are never shown when hidden on the item or when it has no track.
    if (item->hideNaturals() || item->track() == orva::nidx) {
        return false;
    }
    // For a non-C key, naturals need the keySigNaturals style to be non-zero; key 0 always passes
    // this check.
    if (!(t1 == 0 || item->style().value(Sid::keySigNaturals).toInt() != 0)) {
        return false;
    }
    if (!kseg) {
        return false;
    }
    // Courtesy key signatures, and those not at the measure start, always consider naturals.
    if (hasAny(kseg->segmentType(), SegmentType::CourtesyKeySigType) || (kseg->rtick() != Fraction(0, 1))) {
        return true;
    }
    const Measure* m = kseg->measure();
    const Measure* prev = m ? m->prevMeasureMM() : nullptr;
    // At the start of a section, or with no previous measure, there is nothing to cancel.
    if (!prev || prev->sectionBreak()) {
        return false;
    }
    // If the previous measure ends its system and already carries an enabled courtesy key
    // signature on this track, the naturals are not shown again here.
    if (prev->system() && prev->isLastInSystem()) {
        const Segment* courtesy = prev->findSegmentR(SegmentType::KeySigCourtesy, prev->ticks());
        if (courtesy && courtesy->enabled() && courtesy->element(item->track())) {
            return false;
        }
    }
    return true;
}

// The key symbols of the key signature in force before this one.
const KeySig* previousKeySig(const KeySig* item)
{
    const Staff* staff = item->staff();
    Score* score = item->score();
    // There is no earlier key at tick 0, nor without a staff or score.
    if (!staff || !score || (item->tick() == Fraction(0, 1))) {
        return nullptr;
    }
    // Finds the tick where the key in force one tick earlier began, then the key signature segment
    // at that tick on this track.
    const Fraction prevTick = staff->currentKeyTick(item->tick() - kOneTick);
    const Segment* s = score->tick2segment(prevTick, true, SegmentType::KeySig);
    const EngravingItem* e = s ? s->element(item->track()) : nullptr;
    return (e && e->isKeySig()) ? static_cast<const KeySig*>(e) : nullptr;
}
}

void TLayout::layoutClef(const Clef* item, Clef::LayoutData* ldata, const LayoutConfiguration& conf)
{
    (void)conf;
    // Defaults used when the clef has no segment or staff: 5 lines, line distance 1, no offsets.
    int lines = 5;
    double lineDist = 1.0;
    int stepOffset = 0;
    double yOffset = 0.0;
    ClefType clefType = item->clefType();

    const Segment* clefSeg = tlayout_signatures_detail::parentSegment(item);
    const Staff* staff = item->staff();
    if (clefSeg && staff) {
        const StaffType* own = staff->staffType(item->tick());
        const bool show = own ? own->genClef() : true;

        const Measure* measure = clefSeg->measure();
        Fraction refTick = item->tick();
        // The staff type is read at the measure start. A clef at the measure's end that is not a
        // system trailer uses its own tick instead.
        if (measure && !(clefSeg->rtick() == measure->ticks() && !item->isSystemTrailer())) {
            refTick = measure->tick();
        }
        const Fraction prevTick = refTick - tlayout_signatures_detail::kOneTick;
        const StaffType* st = staff->staffType(refTick);
        // At tick 0 the previous tick is negative, so there is no previous staff type.
        const StaffType* stPrev = (prevTick < Fraction(0, 1)) ? nullptr : staff->staffType(prevTick);

        StaffGroup group = StaffGroup::STANDARD;
        bool hideIncompatible = false;
        // On a tab staff, later clefs hide by the hideTabClefAfterFirst style. Otherwise they hide
        // when clef generation is off, and the group is percussion when the instrument uses a
        // drumset.
        if (st && st->group() == StaffGroup::TAB) {
            group = StaffGroup::TAB;
            hideIncompatible = item->style().value(Sid::hideTabClefAfterFirst).value<bool>();
        } else {
            hideIncompatible = !item->style().value(Sid::genClef).value<bool>();
            const Part* part = staff->part();
            const Instrument* instr = part ? part->instrument(item->tick()) : nullptr;
            group = (instr && instr->useDrumset()) ? StaffGroup::PERCUSSION : StaffGroup::STANDARD;
        }

        bool hidden = !show;
        if (ClefInfo::isValidType(clefType) && ClefInfo::staffGroup(clefType) != group) {
            // A clef not matching the staff's group is hidden after tick 0 when it was not
            // generated or hiding is on.
            if ((refTick != Fraction(0, 1)) && (refTick > Fraction(0, 1)) && (!item->generated() || hideIncompatible)) {
                hidden = true;
            } else {
                // The clef does not fit the staff: take the staff's own first clef.
                const ClefTypeList initial = staff->clefType(Fraction(0, 1));
                Clef* mutableClef = const_cast<Clef*>(item);
                mutableClef->setClefType(initial);
                clefType = item->clefType();
            }
        }
        if (hidden) {
            // A hidden clef keeps no bounding box and no symbol.
            ldata->clearBbox();
            ldata->symId = SymId::noSym;
            LOGD("invisible clef at tick %d(%d) staff %zu", clefSeg->tick().ticks(), clefSeg->tick().ticks() / 1920,
                 item->staffIdx());
            return;
        }
        if (st) {
            lines = st->lines();
            lineDist = st->lineDistance().val();
            stepOffset = st->stepOffset();
            // Header clefs take no staff-type offset. A mid-measure clef after a staff type change
            // takes only the difference of the two offsets; otherwise the full offset applies.
            if (item->isHeader()) {
                yOffset = 0.0;
            } else if (stPrev && (clefSeg->rtick() != Fraction(0, 1))) {
                yOffset = st->yoffset().val() - stPrev->yoffset().val();
            } else {
                yOffset = st->yoffset().val();
            }
        }
    }

    const double sp = item->spatium();
    // An invalid type leaves the position and box untouched and only clears the symbol.
    if (!ClefInfo::isValidType(clefType)) {
        ldata->symId = SymId::noSym;
        LOGD("Clef::layout: invalid type");
        return;
    }
    const SymId sym = ClefInfo::symId(clefType);
    double y = lineDist * (5 - ClefInfo::line(clefType));
    if (clefType == ClefType::C_19C) {
        y = lineDist * kClefC19LineOffset;
    } else if (clefType >= ClefType::PERC && clefType <= ClefType::TAB4_SERIF) {
        stepOffset = 0;
        y = lineDist * (lines - 1) * 0.5;
    }
    ldata->symId = sym;

    const Shape outline = item->symShapeWithCutouts(sym);
    // A mid-measure clef is shifted left by its outline's right edge so it ends at its anchor. It
    // uses the cut-out shape, while other clefs use the plain symbol box.
    const double x = item->isMidMeasureClef() ? -outline.right() : 0.0;
    ldata->setPos(x, sp * (yOffset + y + stepOffset * 0.5));
    if (item->isMidMeasureClef()) {
        ldata->setShape(outline);
    } else {
        ldata->setBbox(item->symBbox(sym));
    }
}

void TLayout::layoutKeySig(const KeySig* item, KeySig::LayoutData* ldata, const LayoutConfiguration& conf)
{
    (void)conf;
    // Layout data is cleared first, so an early return leaves an empty signature.
    ldata->clearBbox();
    ldata->keySymbols.clear();

    const Staff* staff = item->staff();
    const StaffType* st = staff ? staff->staffType(item->tick()) : nullptr;
    if (st && !st->genKeysig()) {
        return;
    }

    tlayout_signatures_detail::KeySigRun run;
    run.item = item;
    run.ldata = ldata;
    run.step = st ? st->lineDistance().val() * 0.5 : 0.5;
    run.sp = item->spatium();
    // A non-positive spatium is replaced by 1, because add() and nextX() divide by it.
    if (run.sp <= 0.0) {
        run.sp = 1.0;
    }
    run.accidentalDistance = item->style().value(Sid::keysigAccidentalDistance).toReal();
    run.naturalDistance = item->style().value(Sid::keysigNaturalDistance).toReal();

    const Segment* kseg = tlayout_signatures_detail::parentSegment(item);
    run.lines = ClefInfo::lines(tlayout_signatures_detail::clefInForce(item, kseg));

    const KeySigEvent& ev = item->keySigEvent();
    const int t1 = static_cast<int>(item->key());

    // Atonal custom keys take the standard path, not the custom one.
    if (ev.custom() && !ev.isAtonal()) {
        tlayout_signatures_detail::layoutCustomKey(run, ev, t1);
    } else {
        bool naturalsShown = false;
        int t2 = static_cast<int>(Key::INVALID);
        const bool consider = tlayout_signatures_detail::considerNaturals(item, kseg, t1);
        if (consider) {
            // The previous key is the one in force one tick earlier. At a repeat start courtesy,
            // it is instead the key of the repeat courtesy signature at the end of the previous
            // measure.
            t2 = staff ? static_cast<int>(staff->key(item->tick() - tlayout_signatures_detail::kOneTick))
                       : static_cast<int>(Key::INVALID);
            if (kseg && kseg->segmentType() == SegmentType::KeySigRepeatStartCourtesy) {
                const Measure* m = kseg->measure();
                const Measure* pm = m ? m->prevMeasure() : nullptr;
                const Segment* ann = pm ? pm->findSegmentR(SegmentType::KeySigRepeatCourtesy, pm->ticks()) : nullptr;
                const EngravingItem* e = ann ? ann->element(item->track()) : nullptr;
                if (e && e->isKeySig()) {
                    t2 = static_cast<int>(static_cast<const KeySig*>(e)->key());
                }
            }
        }
        // A previous key of 0 has no accidentals to cancel.
        if (consider && t2 != 0) {
            // Opposite signs mean sharps change to flats or back. Naturals are then shown only
            // when the style allows it.
            const bool changing = t2 * t1 < 0;
            if (!changing || item->style().value(Sid::keySigShowNaturalsChangingSharpsFlats).value<bool>()) {
                int mask = tlayout_signatures_detail::naturalsMask(t2);
                // When the direction stays the same, accidentals the new key keeps get no natural.
                // Going from t2 = 4 to t1 = 2 gives mask 0b1111 & ~0b11 = 0b1100, so only the
                // third and fourth sharps are cancelled.
                if ((t1 <= 0 && t2 <= 0) || (t1 > 0 && t2 > 0)) {
                    mask &= ~tlayout_signatures_detail::naturalsMask(t1);
                }
                // Style value 1 or a change of direction puts the naturals before the new
                // accidentals; otherwise they come after.
                if (item->style().value(Sid::keySigNaturals).toInt() == 1 || changing) {
                    run.addNaturals(t2, mask);
                    run.addKeyAccidentals(t1);
                } else {
                    run.addKeyAccidentals(t1);
                    run.addNaturals(t2, mask);
                }
                naturalsShown = true;
            }
        }
        if (!naturalsShown && staff && (item->tick() != Fraction(0, 1))) {
            // After a custom key, each non-natural symbol of the previous signature is cancelled
            // on its own line. This reads that signature's layout data, so it relies on it having
            // been laid out already.
            const KeySigEvent prevEv = staff->keySigEvent(item->tick() - tlayout_signatures_detail::kOneTick);
            if (prevEv.custom()) {
                if (const KeySig* prevSig = tlayout_signatures_detail::previousKeySig(item)) {
                    for (const KeySig::KeySym& ks : prevSig->ldata()->keySymbols) {
                        if (ks.sym != SymId::accidentalNatural) {
                            run.add(SymId::accidentalNatural, ks.line);
                        }
                    }
                }
                // The new key's own accidentals follow the cancelling naturals.
                run.addKeyAccidentals(t1);
            }
        }
        // If nothing was placed yet, the plain accidentals of the key are added.
        if (ldata->keySymbols.empty()) {
            run.addKeyAccidentals(t1);
        }
    }

    const double stepOffset = st ? st->stepOffset() : 0.0;
    // The vertical position applies the staff type's step offset in half line distances, plus the
    // item's staff offset.
    ldata->setPosY(run.sp * run.step * stepOffset + item->staffOffset().y());

    Shape shape;
    for (const KeySig::KeySym& ks : ldata->keySymbols) {
        // Each symbol's box is moved to x × sp and line × step × sp, matching pos.
        shape.add(item->symBbox(ks.sym).translated(PointF(ks.x * run.sp, ks.line * run.sp * run.step)), item);
    }
    ldata->setShape(shape);
}

void TLayout::layoutTimeSig(const TimeSig* item, TimeSig::LayoutData* ldata, LayoutContext& ctx)
{
    // All positions and the box are reset before any early return.
    ldata->setPos(0.0, 0.0);
    ldata->clearBbox();
    ldata->pz = PointF();
    ldata->pn = PointF();
    ldata->pointLargeLeftParen = PointF();
    ldata->pointLargeRightParen = PointF();

    const auto placement = static_cast<TimeSigPlacement>(item->style().value(Sid::timeSigPlacement).toInt());
    // Any placement other than NORMAL marks the signature as a system item; this changes the item
    // through const_cast.
    const_cast<TimeSig*>(item)->setSystemFlag(placement != TimeSigPlacement::NORMAL);

    const Staff* staff = item->staff();
    const Segment* tseg = tlayout_signatures_detail::parentSegment(item);
    const Measure* measure = tseg ? tseg->measure() : nullptr;
    const Fraction tick = measure ? measure->tick() : item->tick();
    int lines = 5;
    double lineDist = 1.0;
    if (staff) {
        const StaffType* st = staff->staffType(item->tick());
        // A staff type that doesn't generate time signatures returns with positions and box reset.
        if (st && !st->genTimesig()) {
            return;
        }
        lines = staff->lines(tick);
        lineDist = staff->lineDistance(tick);
    }

    const double sp = item->spatium();
    // yoff is the staff's vertical middle: with 5 lines and line distance 1, it is 2 sp.
    const double yoff = lineDist * sp * (lines - 1) * 0.5;
    const double magX = item->scale().width() * item->mag();
    const double magY = item->scale().height() * item->mag();
    const orva::SizeF mag(magX, magY);
    const TimeSigStyle sigStyle = item->timeSigStyle();
    const double numDist = item->numDist();

    IEngravingFontPtr font = ctx.engravingFont();
    auto boxOf = [&](const SymIdList& syms) {
        // Without an engraving font, every box is empty.
        return font ? font->bbox(syms, mag) : RectF();
    };

    Shape shape;
    const TimeSigType type = item->timeSigType();
    if (type != TimeSigType::NORMAL && static_cast<int>(type) <= static_cast<int>(TimeSigType::CUT_TRIPLE)) {
        static const SymId glyphs[4][3] = {
            { SymId::timeSigCommon, SymId::timeSigCommonNarrow, SymId::timeSigCommonLarge },
            { SymId::timeSigCutCommon, SymId::timeSigCutCommonNarrow, SymId::timeSigCutCommonLarge },
            { SymId::timeSigCut2, SymId::timeSigCut2Narrow, SymId::timeSigCut2Large },
            { SymId::timeSigCut3, SymId::timeSigCut3Narrow, SymId::timeSigCut3Large },
        };
        // The row is the type value minus one, and the column is the style value 0–2; any other
        // style uses column 0. The single symbol is centred at yoff with no denominator.
        const int styleIdx = static_cast<int>(sigStyle) <= 2 ? static_cast<int>(sigStyle) : 0;
        const SymId sym = glyphs[static_cast<int>(type) - 1][styleIdx];
        ldata->pz = PointF(0.0, yoff);
        ldata->ns = { sym };
        ldata->ds.clear();
        shape.add(boxOf(ldata->ns).translated(ldata->pz), item);
    } else {
        // Any other type value is drawn as numbers.
        if (item->numeratorString().empty()) {
            ldata->ns = timeSigSymIdsFromString(orva::String::number(item->numerator()), sigStyle);
            const orva::String d = item->denominatorString().empty()
                                   ? orva::String::number(item->denominator()) : item->denominatorString();
            ldata->ds = timeSigSymIdsFromString(d, sigStyle);
        } else {
            ldata->ns = timeSigSymIdsFromString(item->numeratorString(), sigStyle);
            ldata->ds = timeSigSymIdsFromString(item->denominatorString(), sigStyle);
        }
        const RectF n = boxOf(ldata->ns);
        const RectF d = boxOf(ldata->ds);
        const double dist = numDist * item->scale().height();
        // The denominator sits below the middle line and the numerator above it, each by half of
        // the gap plus its own height. With yoff 20, dist 4 and a denominator 16 high, yd is 30. A
        // denominator narrower than kTimeSigEmptyDenominatorWidth centres the numerator on the
        // middle line.
        const double yd = yoff + (dist + d.height()) * 0.5;
        const double yn = d.width() < kTimeSigEmptyDenominatorWidth ? yoff : yoff - (dist + n.height()) * 0.5;
        double xn = 0.0;
        double xd = 0.0;
        // The narrower of the two is centred under or over the wider: widths 30 and 20 give an x
        // of 5 for the narrower.
        if (n.width() >= d.width()) {
            xd = (n.width() - d.width()) * 0.5;
        } else {
            xn = (d.width() - n.width()) * 0.5;
        }
        // pz holds the numerator's position and pn the denominator's.
        ldata->pz = PointF(xn, yn);
        ldata->pn = PointF(xd, yd);

        // Large parentheses sit at trunc(sp + yoff/2). The left one is a space before 0, and the
        // right one is a space past the wider number, truncated.
        const double centre = std::trunc(sp + yoff * 0.5);
        ldata->pointLargeLeftParen = PointF(-sp, centre);
        ldata->pointLargeRightParen = PointF(sp + std::trunc(std::max(n.width(), d.width())), centre);

        shape.add(n.translated(ldata->pz), item);
        shape.add(d.translated(ldata->pn), item);
        if (item->largeParentheses()) {
            const double h = n.height() + d.height();
            // Each parenthesis box is sp × kTimeSigParenWidth wide and as tall as both numbers.
            // Its top is the denominator's height above the centre.
            shape.add(RectF(ldata->pointLargeLeftParen.x(), centre - d.height(), sp * kTimeSigParenWidth, h), item);
            shape.add(RectF(ldata->pointLargeRightParen.x(), centre - d.height(), sp * kTimeSigParenWidth, h), item);
        }
    }
    ldata->setShape(shape);

    const RectF box = shape.bbox();
    double y = 0.0;
    const bool below = staff && staff->hasSystemObjectsBelowBottomStaff();
    if (placement == TimeSigPlacement::ABOVE_STAVES) {
        // Above the staves, the box's top goes to the bottom staff line when system objects sit
        // below the bottom staff. Otherwise the box's bottom goes to y = 0.
        y = below ? lineDist * sp * (lines - 1) - box.top() : -(box.top() + box.height());
    } else if (placement == TimeSigPlacement::ACROSS_STAVES) {
        // Across the staves, the box's top is aligned with y = 0.
        y = -box.top();
    }
    y += item->yPos();
    // The x shift makes the shape start at 0. The item's own y position is added after the
    // placement offset.
    ldata->setPos(-box.left(), y);
}
