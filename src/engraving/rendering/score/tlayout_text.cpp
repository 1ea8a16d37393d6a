// Layout of the text items attached to segments and measures. Every one lays out its
// text first; what follows is what is particular to each kind.

#include <algorithm>
#include <limits>

#include "tlayout_text.h"
#include "diagramgeometry.h"

#include "global/log.h"
#include "global/realfn.h"

#include "engraving/dom/barline.h"
#include "engraving/dom/capo.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/dynamic.h"
#include "engraving/dom/expression.h"
#include "engraving/dom/instrumentchange.h"
#include "engraving/dom/instrumentname.h"
#include "engraving/dom/jump.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/note.h"
#include "engraving/dom/part.h"
#include "engraving/dom/playcounttext.h"
#include "engraving/dom/playtechannotation.h"
#include "engraving/dom/rehearsalmark.h"
#include "engraving/dom/score.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/soundflag.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/stafftext.h"
#include "engraving/dom/sticking.h"
#include "engraving/dom/stringdata.h"
#include "engraving/dom/stringtunings.h"
#include "engraving/dom/system.h"
#include "engraving/dom/systemtext.h"
#include "engraving/dom/tempotext.h"
#include "engraving/dom/text.h"
#include "engraving/dom/textblock.h"
#include "engraving/dom/textfragment.h"
#include "engraving/dom/timesig.h"
#include "engraving/dom/tripletfeel.h"
#include "engraving/style/style.h"

#include "autoplace.h"
#include "textlayout.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;
using orva::PointF;
using orva::RectF;

namespace tlayout_text_detail {
// Text item distances, in staff spaces unless said.
// A sound flag's icon is a square this big.
constexpr double kSoundFlagIconSize = 3.0;
// Text of this point size keeps this much clear of a rehearsal mark or a bar line beside it;
// larger text keeps more, in proportion.
constexpr double kTextPadReferencePointSize = 10.0;
// Example: 20 pt text with spatium 1.75 keeps 20 / 10 * 1.75 * 0.5 = 1.75 clear.
constexpr double kTextBesidePad = 0.5;
// The air between a sound flag's icon and its parent.
constexpr double kSoundFlagIconGap = 0.5;
// String tunings with no string shown still take a box this tall, to stay selectable.
constexpr double kStringTuningsHiddenHeight = 2.5;

// Common last step for segment-anchored text: segment autoplacement on the side placeAbove picks,
// with the same fixed flag for every caller.
void autoplaceInSegment(const TextBase* item, TextBase::LayoutData* ldata)
{
    Autoplace::autoplaceSegmentElement(item, ldata, item->placeAbove(), true);
}

// Returns null when there is no parent or the parent is not a segment; callers then skip their
// segment-relative adjustments.
const Segment* segmentOf(const EngravingItem* item)
{
    const EngravingObject* p = item->explicitParent();
    return (p && p->isSegment()) ? static_cast<const Segment*>(p) : nullptr;
}

// Right edge of an item's box in its own parent's coordinates.
double rightEdge(const EngravingItem* e)
{
    return e->x() + e->ldata()->bbox().right();
}
}

// Plain text and instrument names only lay out their text and are not autoplaced here.
void TLayout::layoutText(const Text* item, Text::LayoutData* ldata)
{
    TextLayout::layoutBaseTextBase(item, ldata);
}

void TLayout::layoutInstrumentName(const InstrumentName* item, InstrumentName::LayoutData* ldata)
{
    TextLayout::layoutBaseTextBase(item, ldata);
}

void TLayout::layoutStaffText(const StaffText* item, StaffText::LayoutData* ldata)
{
    TextLayout::layoutBaseTextBase(item, ldata);
    tlayout_text_detail::autoplaceInSegment(item, ldata);
    // The flag is laid out after the text has been placed, because layoutSoundFlag builds the
    // flag's box from its parent's box.
    if (SoundFlag* flag = item->soundFlag()) {
        layoutSoundFlag(flag, flag->mutldata());
    }
}

void TLayout::layoutSystemText(const SystemText* item, SystemText::LayoutData* ldata)
{
    TextLayout::layoutBaseTextBase(item, ldata);
    tlayout_text_detail::autoplaceInSegment(item, ldata);
}

void TLayout::layoutSticking(const Sticking* item, Sticking::LayoutData* ldata)
{
    TextLayout::layoutBaseTextBase(item, ldata);
    tlayout_text_detail::autoplaceInSegment(item, ldata);
}

void TLayout::layoutInstrumentChange(const InstrumentChange* item, InstrumentChange::LayoutData* ldata)
{
    TextLayout::layoutBaseTextBase(item, ldata);
    tlayout_text_detail::autoplaceInSegment(item, ldata);
}

void TLayout::layoutCapo(const Capo* item, Capo::LayoutData* ldata)
{
    // Text is generated from the string count when auto generation is on or the text is empty.
    // Without string data for this tick and staff, the stored text stays.
    if (item->shouldAutomaticallyGenerateText() || item->xmlText().empty()) {
        const Part* part = item->part();
        const StringData* sd = part ? part->stringData(item->tick(), item->staffIdx()) : nullptr;
        if (sd) {
            // The text is written before layoutBaseTextBase, so the layout measures the new text.
            const_cast<Capo*>(item)->setXmlText(item->generateText(static_cast<size_t>(sd->strings())));
        }
    }
    TextLayout::layoutBaseTextBase(item, ldata);
    tlayout_text_detail::autoplaceInSegment(item, ldata);
}

void TLayout::layoutSoundFlag(const SoundFlag* item, SoundFlag::LayoutData* ldata)
{
    const Score* score = item->score();
    const EngravingItem* parent = item->parentItem();
    // With sound flags hidden, or with no score or no parent, nothing is set and the old box
    // stays.
    if (!score || !score->showSoundFlags() || !parent) {
        return;
    }
    const double sp = item->spatium();
    const double s = tlayout_text_detail::kSoundFlagIconSize * sp;
    const RectF p = parent->ldata()->bbox();
    // Gives a square left of the parent, centred on it vertically: spatium 1 and a parent box with
    // x 0, y -2 and height 4 give x = -3.5, y = -1.5 and size 3.
    ldata->setBbox(RectF(p.x() - s - tlayout_text_detail::kSoundFlagIconGap * sp, p.y() + p.height() / 2.0 - s / 2.0, s, s));
}

void TLayout::layoutExpression(const Expression* item, Expression::LayoutData* ldata)
{
    ON_ASSERT_FAILED(item->explicitParent()) {
        return;
    }
    Expression* expr = const_cast<Expression*>(item);
    // The voice-based placement from the style is set before the text is laid out.
    expr->setPlacementBasedOnVoiceAssignment(
        static_cast<DirectionV>(item->style().value(Sid::dynamicsHairpinVoiceBasedPlacement).toInt()));
    TextLayout::layoutBaseTextBase(item, ldata);

    const Segment* seg = tlayout_text_detail::segmentOf(item);
    const AlignH align = item->align().horizontal;
    // Centred or right-aligned text on a staff shifts by the head width of the first note of the
    // first chord among the staff's voice tracks. Centred text takes half and right-aligned text
    // takes all, so a head width of 1.2 gives 0.6 or 1.2.
    if (seg && align != AlignH::LEFT && item->staffIdx() != orva::nidx) {
        const track_idx_t first = item->staffIdx() * kVoices;
        for (track_idx_t t = first; t < first + kVoices; ++t) {
            const EngravingItem* e = seg->element(t);
            if (e && e->isChord()) {
                const Chord* c = static_cast<const Chord*>(e);
                // A chord with no notes gives no shift but still ends the search.
                const double headW = c->notes().empty() ? 0.0 : c->notes().front()->headWidth();
                ldata->move(PointF(headW * (align == AlignH::HCENTER ? 0.5 : 1.0), 0.0));
                break;
            }
        }
    }
    // Snap links are dropped on every layout and remade only below, so a link cannot outlive a
    // change of dynamic or a switch away from autoplacement.
    ldata->disconnectItemSnappedBefore();
    ldata->disconnectItemSnappedAfter();

    if (!item->autoplace()) {
        return;
    }
    if (seg) {
        const Dynamic* dyn = nullptr;
        const EngravingItem* d = seg->findAnnotation(ElementType::DYNAMIC, item->track(), item->track());
        // A dynamic anchored between notes stands in the time-tick segment at the same place.
        if (!d && seg->measure()) {
            if (const Segment* tt = seg->measure()->findSegmentR(SegmentType::TimeTick, seg->rtick())) {
                d = tt->findAnnotation(ElementType::DYNAMIC, item->track(), item->track());
            }
        }
        if (d) {
            dyn = static_cast<const Dynamic*>(d);
        }
        // Only a visible dynamic on the same side and with the same voice assignment pushes the
        // expression.
        if (dyn && dyn->placement() == item->placement() && dyn->voiceAssignment() == item->voiceAssignment()
            && dyn->visible()) {
            const double dist = item->computeDynamicExpressionDistance(dyn);
            const RectF dynShape = dyn->ldata()->shape().bbox().translated(dyn->pos());
            const double left = item->x() + item->ldata()->bbox().x();
            // Moves the left edge to dist past the dynamic's right edge: a dynamic right of 5,
            // dist 0.5 and expression left of 2 give a move of 3.5.
            ldata->move(PointF(dynShape.right() + dist - left, 0.0));
            // The shift happens either way; snapToDynamics only adds the link.
            if (item->snapToDynamics()) {
                ldata->connectItemSnappedBefore(const_cast<Dynamic*>(dyn));
            }
        }
    }
    tlayout_text_detail::autoplaceInSegment(item, ldata);
}

void TLayout::layoutTempoText(const TempoText* item, TempoText::LayoutData* ldata)
{
    using namespace tlayout_text_detail;
    ON_ASSERT_FAILED(item->explicitParent()) {
        return;
    }
    // Snap links are cleared first, even when autoplacement is off, and nothing in this method
    // remakes them.
    ldata->disconnectItemSnappedBefore();
    ldata->disconnectItemSnappedAfter();
    TextLayout::layoutBaseTextBase(item, ldata);
    if (!item->autoplace()) {
        return;
    }
    const Segment* seg = segmentOf(item);
    // Without a segment, only the generic autoplacement applies.
    if (!seg) {
        autoplaceInSegment(item, ldata);
        return;
    }
    const double sp = item->spatium();
    // At a measure's start, the text moves back to a visible time-signature segment, then to this
    // staff's signature, then past its width plus a space when signatures stand above staves.
    // Segment x 10, time-signature segment x 6, signature x 0.5 and width 3 with spatium 1 give -4
    // + 0.5 + 4.
    if ((seg->rtick() == Fraction(0, 1))) {
        const Segment* tss = seg->prev(SegmentType::TimeSig);
        if (tss && !tss->allElementsInvisible()) {
            ldata->move(PointF(-(seg->x() - tss->x()), 0.0));
            const track_idx_t t = item->staffIdx() != orva::nidx ? item->staffIdx() * kVoices : 0;
            const EngravingItem* e = tss->element(t);
            if (e && e->isTimeSig()) {
                ldata->move(PointF(e->x(), 0.0));
                if (tss->hasTimeSigAboveStaves()) {
                    ldata->move(PointF(e->ldata()->bbox().width() + sp, 0.0));
                }
            }
        }
    }
    const EngravingItem* rm = seg->findAnnotation(ElementType::REHEARSAL_MARK, item->track(), item->track());
    if (rm && item->tempoAlignRightOfRehearsalMark()) {
        const RectF r = rm->ldata()->bbox().translated(rm->pos());
        const RectF me = ldata->bbox().translated(item->pos());
        // Tests for vertical overlap, counting touching edges: below the staff, the mark's top
        // must not lie below the text's bottom; above the staff, the text's top must not lie below
        // the mark's bottom.
        const bool collide = item->placeBelow()
                             ? (r.top() <= me.bottom() || orva::RealIsEqual(r.top(), me.bottom()))
                             : (me.top() <= r.bottom() || orva::RealIsEqual(me.top(), r.bottom()));
        if (collide && rm->placement() == item->placement()) {
            // The text only moves right: a mark right edge of 4, 10 pt text and spatium 1 give
            // 4.5, so text at 3 goes to 4.5 and text at 6 stays.
            const double x = std::max(item->x(), r.right() + item->size() / kTextPadReferencePointSize * sp * kTextBesidePad);
            ldata->setPosX(x - item->offset().x());
        }
    }
    autoplaceInSegment(item, ldata);
}

void TLayout::layoutRehearsalMark(const RehearsalMark* item, RehearsalMark::LayoutData* ldata)
{
    TextLayout::layoutBaseTextBase(item, ldata);
    const Segment* seg = tlayout_text_detail::segmentOf(item);
    // Only marks in a measure's first segment are realigned; any other mark skips the
    // time-signature check as well.
    if (!seg || !(seg->rtick() == Fraction(0, 1))) {
        return;
    }
    const Measure* m = seg->measure();
    // Walks back over chord/rest and time-tick segments to the segment before the notes.
    const Segment* header = seg->prev1();
    while (header && (header->isChordRestType() || header->segmentType() == SegmentType::TimeTick)) {
        header = header->prev1();
    }
    const Segment* repeat = m ? m->findSegmentR(SegmentType::StartRepeatBarLine, Fraction(0, 1)) : nullptr;
    // By default the mark moves to the start-repeat bar line, or else to the measure's origin,
    // because the move cancels the segment's own x.
    double x = repeat ? repeat->x() - seg->x() : -seg->x();
    // At a system's start without a start repeat, the mark aligns to the end of that segment's
    // item on its track, or of the whole segment when the track has none.
    if (m && m->system() && m->isFirstInSystem() && header && !repeat) {
        const EngravingItem* e = header->element(item->track());
        const double w = e ? e->ldata()->bbox().width() : header->ldata()->bbox().width();
        x = header->x() + w - seg->x();
        if (item->position() == AlignH::RIGHT) {
            // Example: a header end of 8 and segment x 12 give -4; a mark 3 wide makes min(-4, 3 -
            // 12) = -9.
            x = std::min(x, ldata->bbox().width() - seg->x());
        }
    }
    ldata->move(PointF(x, 0.0));
    // Runs after the move because it reads the mark's final x.
    checkRehearsalMarkVSBigTimeSig(item, ldata);
}

void TLayout::checkRehearsalMarkVSBigTimeSig(const RehearsalMark* item, RehearsalMark::LayoutData* ldata)
{
    // Applies only when time signatures are placed above the staves.
    const auto placement = static_cast<TimeSigPlacement>(item->style().value(Sid::timeSigPlacement).toInt());
    if (placement != TimeSigPlacement::ABOVE_STAVES) {
        return;
    }
    const Segment* seg = tlayout_text_detail::segmentOf(item);
    if (!seg) {
        return;
    }
    // Checks active segments backwards at the same tick. The first time-signature segment with a
    // visible element on the mark's track decides, and the loop ends there.
    for (const Segment* s = seg->prevActive(); s && s->tick() == seg->tick(); s = s->prevActive()) {
        if (!hasAny(s->segmentType(), SegmentType::TimeSigType)) {
            continue;
        }
        const EngravingItem* ts = s->element(item->track());
        if (!ts || !ts->visible()) {
            continue;
        }
        const double markLeft = item->x() + ldata->bbox().x();
        const double tsRight = s->x() - seg->x() + tlayout_text_detail::rightEdge(ts);
        const double gap = markLeft - tsRight;
        const double half = item->fontMetrics().xHeight() / 2.0;
        // Keeps at least half an x-height of clearance: half 0.5 and gap 0.2 move the mark 0.3
        // right, and an overlap (a negative gap) moves it further.
        if (half > gap) {
            ldata->move(PointF(half - gap, 0.0));
        }
        break;
    }
}

void TLayout::layoutJump(const Jump* item, Jump::LayoutData* ldata)
{
    TextLayout::layoutBaseTextBase(item, ldata);
    const EngravingObject* p = item->explicitParent();
    const Measure* m = (p && p->isMeasure()) ? static_cast<const Measure*>(p) : nullptr;
    // A jump not anchored to a measure falls back to measure autoplacement with no offset.
    if (!m) {
        Autoplace::autoplaceMeasureElement(item, ldata, item->placeAbove(), true);
        return;
    }
    const BarLine* endBar = m->endBarLine();
    // b starts at the measure's right end: the end bar line's segment x plus its width, or the
    // measure's width when there is no end bar line.
    double b = endBar ? endBar->segment()->x() + endBar->ldata()->bbox().width() : m->ldata()->bbox().width();
    const staff_idx_t staffIdx = item->staffIdx();
    // Only staves below the first adjust for the staff above, and centred jumps never do.
    if (staffIdx != orva::nidx && staffIdx > 0 && item->position() != AlignH::HCENTER) {
        const double sp = item->spatium();
        // No pad is kept next to repeats; otherwise the pad is the same size-scaled one used
        // beside rehearsal marks.
        const double pad = (m->repeatStart() || m->repeatEnd()) ? 0.0 : item->size() / tlayout_text_detail::kTextPadReferencePointSize * sp * tlayout_text_detail::kTextBesidePad;
        if (item->position() == AlignH::RIGHT) {
            // Right-aligned: pulled left by the pad and the width of the staff above's end bar
            // line.
            const BarLine* above = m->endBarLine(staffIdx - 1, false);
            b -= pad + (above ? above->ldata()->bbox().width() : 0.0);
        } else if (m->repeatStart()) {
            const Segment* rs = m->findSegmentR(SegmentType::StartRepeatBarLine, Fraction(0, 1));
            const EngravingItem* above = rs ? rs->element((staffIdx - 1) * kVoices) : nullptr;
            b += pad + (above ? above->ldata()->bbox().width() : 0.0);
        } else {
            b += pad;
        }
    }
    ldata->move(PointF(b, 0.0));
    Autoplace::autoplaceMeasureElement(item, ldata, item->placeAbove(), true);
}

void TLayout::layoutPlayTechAnnotation(const PlayTechAnnotation* item, PlayTechAnnotation::LayoutData* ldata)
{
    TextLayout::layoutBaseTextBase(item, ldata);
    // Handbells symbols are centred on a notehead before autoplacement; other play-technique text
    // is only autoplaced.
    if (item->isHandbellsSymbol()) {
        const Segment* seg = tlayout_text_detail::segmentOf(item);
        double c = item->score() ? item->score()->noteHeadWidth() / 2.0 : 0.0;
        if (seg && item->staffIdx() != orva::nidx) {
            const track_idx_t first = item->staffIdx() * kVoices;
            for (track_idx_t t = first; t < first + kVoices; ++t) {
                const EngravingItem* e = seg->element(t);
                if (e && e->isChord()) {
                    const Chord* chord = static_cast<const Chord*>(e);
                    // The first chord among the staff's voices decides: its downNote when the text
                    // is placed below, its upNote when above.
                    const Note* n = item->placeBelow() ? chord->downNote() : chord->upNote();
                    if (n) {
                        c = n->x() + n->ldata()->bbox().width() / 2.0 + chord->x();
                    }
                    break;
                }
            }
        }
        // A centre of 1.5 and a width of 4 give x = -0.5; this replaces any earlier x.
        ldata->setPosX(c - ldata->bbox().width() / 2.0);
    }
    tlayout_text_detail::autoplaceInSegment(item, ldata);
}

void TLayout::layoutPlayCountText(const PlayCountText* item, PlayCountText::LayoutData* ldata)
{
    TextLayout::layoutBaseTextBase(item, ldata);
    const EngravingItem* bar = item->barline();
    const Segment* seg = tlayout_text_detail::segmentOf(item);
    double a = 0.0;
    const staff_idx_t staffIdx = item->staffIdx();
    if (seg && staffIdx != orva::nidx && staffIdx > 0) {
        const EngravingItem* e = seg->element((staffIdx - 1) * kVoices);
        if (e && e->type() == ElementType::BAR_LINE && static_cast<const BarLine*>(e)->spanStaff()) {
            a = e->ldata()->bbox().width();
        }
    }
    const double barW = bar ? bar->ldata()->bbox().width() : 0.0;
    // Moves left by the text width minus the bar width, plus the width of a spanning bar line on
    // the staff above: width 3, bar 0.5 and span 0.4 give -2.9. No autoplacement follows.
    ldata->move(PointF(-(a + (ldata->bbox().width() - barW)), 0.0));
}

void TLayout::layoutStringTunings(StringTunings* item, StringTunings::LayoutData* ldata)
{
    using namespace tlayout_text_detail;
    item->updateText();
    TextLayout::layoutBaseTextBase(item, ldata);
    const double sp = item->spatium();
    // With no string shown, the box becomes one space wide and 2.5 spaces tall above the old top:
    // an old top of -1 with spatium 1 gives (0, -3.5, 1, 2.5).
    if (item->noStringVisible()) {
        const RectF b = ldata->bbox();
        ldata->setBbox(RectF(0.0, b.y() - kStringTuningsHiddenHeight * sp, sp, kStringTuningsHiddenHeight * sp));
    }

    // The accidental symbols of the tunings sit a little lower than the letters and form one
    // column over all lines.
    auto isSymbol = [](const TextFragment& f) { return f.format.fontFamily() == kScoreTextFamily; };
    const double drop = kStringTuningsSymbolDrop * sp * item->musicalSymbolsScale();
    // The lowest double means no symbol has been seen; column ends as the rightmost symbol x over
    // all blocks.
    double column = -std::numeric_limits<double>::max();
    for (TextBlock& block : ldata->blocks) {
        for (TextFragment& f : block.fragments()) {
            if (isSymbol(f)) {
                f.pos.setY(f.pos.y() + drop);
                column = std::max(column, f.pos.x());
            }
        }
    }
    // In each block the first fragment never moves. Each later symbol sets the shift that puts it
    // on the column, and the fragments after it follow until the next symbol: column 5 and a
    // symbol at 3 give a shift of 2.
    if (column > -std::numeric_limits<double>::max()) {
        for (TextBlock& block : ldata->blocks) {
            double shift = 0.0;
            bool first = true;
            for (TextFragment& f : block.fragments()) {
                if (!first && isSymbol(f)) {
                    shift = column - f.pos.x();
                }
                f.pos.setX(f.pos.x() + shift);
                first = false;
            }
        }
    }

    const Segment* seg = segmentOf(item);
    // The move cancels the segment's x, so the text sits one space right of the segment's parent
    // origin.
    ldata->move(PointF(sp - (seg ? seg->x() : 0.0), 0.0));
    autoplaceInSegment(item, ldata);
}
