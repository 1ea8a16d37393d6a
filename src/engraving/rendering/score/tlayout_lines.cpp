// Layout of spanners across systems: which segment of a line serves a system, its kind
// (single, begin, middle, end), where it starts and ends, and a whole line laid out over all
// its systems; then the segment layouts of the lines other than text lines and note-anchored
// lines (ottavas, pedals, voltas, trills, vibratos and the guitar lines). After it, each system
// a line crosses holds one placed segment of it with finite positions, and the segments no
// system claimed wait in the line's pool for reuse.

#include <functional>

#include "tlayout.h"
#include "tlayout_chords.h"
#include "tlayout_lines.h"
#include "linegeometry.h"
#include "layoutcontext.h"

#include <cmath>

#include "global/log.h"

#include "engraving/rendering/layoutground.h"

#include "engraving/dom/accidental.h"
#include "engraving/dom/gradualtempochange.h"
#include "engraving/dom/harmonicmark.h"
#include "engraving/dom/keysig.h"
#include "engraving/dom/letring.h"
#include "engraving/dom/linesegment.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/ottava.h"
#include "engraving/dom/palmmute.h"
#include "engraving/dom/pedal.h"
#include "engraving/dom/pickscrape.h"
#include "engraving/dom/rasgueado.h"
#include "engraving/dom/score.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/sline.h"
#include "engraving/dom/slur.h"
#include "engraving/dom/spanner.h"
#include "engraving/dom/spannersegment.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/stafftype.h"
#include "engraving/dom/system.h"
#include "engraving/iengravingfont.h"
#include "engraving/dom/lyricsline.h"
#include "engraving/dom/text.h"
#include "engraving/dom/textline.h"
#include "engraving/dom/vibrato.h"
#include "engraving/dom/volta.h"
#include "engraving/dom/whammybar.h"
#include "engraving/style/style.h"
#include "engraving/types/symid.h"

#include "autoplace.h"
#include "slurtielayout.h"
#include "lyricslayout.h"
#include "textlayout.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;

namespace tlayout_lines_detail {

// A pedal whose 45-degree end hook joins the next pedal keeps going at the end of a system.
bool continuesPast(const SLine* line, const Fraction& etick)
{
    // Any tick2 past the system's end tick continues. At exactly etick, only the pedal case below
    // does. Example: a line with tick2 1920 in a system ending at 1920 ends here unless it is such
    // a pedal.
    if (line->tick2() > etick) {
        return true;
    }
    return line->tick2() == etick && line->type() == ElementType::PEDAL
           && static_cast<const Pedal*>(line)->connect45HookToNext();
}

void setPlacement(SpannerSegment* seg, const SLine* line)
{
    // Anything not placed above goes below.
    seg->setPlacement(line->placeAbove() ? PlacementV::ABOVE : PlacementV::BELOW);
}

std::function<SpannerSegment*(System*)> segmentFactory(SLine* line)
{
    // The lambda holds the raw line pointer, so it must not be called after the line is gone.
    return [line](System* parent) -> SpannerSegment* {
        return line->createLineSegment(parent);
    };
}

// The tablature check shared by the guitar lines: hidden segments keep their old geometry.
bool hiddenOnTab(EngravingItem* item, Sid common, Sid simple)
{
    const StaffType* st = item->staffType();
    // A missing staff type counts as not hidden. The skip-draw flag is written either way, so a
    // segment hidden earlier is drawn again once it is no longer hidden.
    const bool hidden = st && st->isHiddenElementOnTab(common, simple);
    item->mutldata()->setIsSkipDraw(hidden);
    return hidden;
}

void autoplace(SpannerSegment* item, LayoutContext& ctx)
{
    // The spatium passed is the style value, not the segment's own.
    Autoplace::autoplaceSpannerSegment(item, item->mutldata(), ctx.conf().styleD(Sid::spatium));
}

// Magnification, below placement and staff offset of the symbol-row lines (trills, vibratos).
void placeSymbolRow(LineSegment* item, const SLine* line)
{
    const Staff* staff = item->staff();
    const Fraction tick = item->tick();
    if (staff) {
        // Magnification comes from the staff at the segment's tick.
        item->mutldata()->setMag(staff->staffMag(tick));
    }
    // Lines below start at the staff height; lines above keep their current y. In both cases the
    // staff offset is then added, and a non-finite result becomes 0.
    if (line->placeBelow()) {
        item->mutldata()->setPosY(staff ? staff->staffHeight(tick) : 0.0);
    }
    const double y = item->ldata()->pos().y() + item->staffOffset().y();
    item->mutldata()->setPosY(rendering::finiteOrZero(y));
}
}

// ---------------------------------------------------------------------------
// Segments per system
// ---------------------------------------------------------------------------

void TLayout::layoutSpanner(Spanner* item, LayoutContext& ctx)
{
    layoutItem(item, ctx);
}

void TLayout::layoutLineSegment(LineSegment* item, LayoutContext& ctx)
{
    layoutItem(item, ctx);
}

SpannerSegment* TLayout::layoutSystem(SLine* line, System* system, LayoutContext& ctx)
{
    // Forwards to the Spanner overload.
    return layoutSystem(static_cast<Spanner*>(line), system, ctx);
}

SpannerSegment* TLayout::layoutSystem(Spanner* spanner, System* system, LayoutContext& ctx)
{
    if (!spanner || !system) {
        return nullptr;
    }
    // Segments no system claimed during this run go to the pool when the run ends.
    ctx.mutState().processedSpanners.insert(spanner);
    // Slurs and their guitar kinds go to SlurTieLayout and lyrics lines to LyricsLayout. Voltas
    // are laid out as lines and then update their tempo. Other lines fall through to
    // layoutSystemSLine below.
    switch (spanner->type()) {
    case ElementType::SLUR:
    case ElementType::HAMMER_ON_PULL_OFF:
    case ElementType::TAPPING_HALF_SLUR:
        return SlurTieLayout::layoutSystem(static_cast<Slur*>(spanner), system, ctx);
    case ElementType::LYRICSLINE:
    case ElementType::PARTIAL_LYRICSLINE:
        return LyricsLayout::layoutSystem(static_cast<LyricsLine*>(spanner), system, ctx);
    case ElementType::VOLTA: {
        Volta* volta = static_cast<Volta*>(spanner);
        SpannerSegment* seg = layoutSystemSLine(volta, system, ctx);
        volta->setTempo();
        return seg;
    }
    default:
        break;
    }
    if (spanner->isSLine()) {
        return layoutSystemSLine(static_cast<SLine*>(spanner), system, ctx);
    }
    // found is constant false, so any spanner type not handled above trips the assertion and
    // yields nullptr.
    const bool found = false;
    ON_ASSERT_FAILED(found) {
        return nullptr;
    }
    return nullptr;
}

SpannerSegment* TLayout::getNextLayoutSystemSegment(Spanner* spanner, System* system,
                                                    const std::function<SpannerSegment*(System*)>& createSegment)
{
    SpannerSegment* seg = nullptr;
    // The first segment not bound to a system is taken. A tapping half-slur segment is taken even
    // when it already has a system.
    for (SpannerSegment* ss : spanner->spannerSegments()) {
        if (!ss->system() || ss->type() == ElementType::TAPPING_HALF_SLUR_SEGMENT) {
            seg = ss;
            break;
        }
    }
    if (!seg) {
        // Only without such a segment is one popped from the pool and reused, or else created
        // through the factory and added to the spanner.
        if ((seg = spanner->popUnusedSegment())) {
            spanner->reuse(seg);
        } else {
            ON_ASSERT_FAILED(createSegment) {
                return nullptr;
            }
            seg = createSegment(system);
            ON_ASSERT_FAILED(seg) {
                return nullptr;
            }
            spanner->add(seg);
        }
    }
    // Whatever the source, the segment is rebound to this system and takes the spanner's track and
    // visibility.
    seg->setSystem(system);
    seg->setSpanner(spanner);
    seg->setTrack(spanner->track());
    seg->EngravingItem::setVisible(spanner->visible());
    return seg;
}

SpannerSegment* TLayout::layoutSystemSLine(SLine* line, System* system, LayoutContext& ctx)
{
    const Measure* firstMeasure = system->firstMeasure();
    const Measure* lastMeasure = system->lastMeasure();
    // A system without measures produces no segment.
    if (!firstMeasure || !lastMeasure) {
        return nullptr;
    }
    const Fraction stick = firstMeasure->tick();
    const Fraction etick = lastMeasure->endTick();

    SpannerSegment* seg = getNextLayoutSystemSegment(line, system, tlayout_lines_detail::segmentFactory(line));
    if (!seg) {
        return nullptr;
    }

    System* s = nullptr;
    // A line whose start tick lies at or after the system's first tick starts in this system.
    // Start and end elements are recomputed before linePos is asked.
    if (line->tick() >= stick) {
        line->computeStartElement();
        line->computeEndElement();
        const bool continues = tlayout_lines_detail::continuesPast(line, etick);
        if (line->hasVoiceAssignmentProperties()) {
            // Voice-based placement is resolved before the placement is copied to the segment.
            line->setPlacementBasedOnVoiceAssignment(ctx.conf().style().value(Sid::dynamicsHairpinVoiceBasedPlacement)
                                                     .value<DirectionV>());
        }
        seg->setSpannerSegmentType(continues ? SpannerSegmentType::BEGIN : SpannerSegmentType::SINGLE);
        tlayout_lines_detail::setPlacement(seg, line);
        const orva::PointF p1 = line->linePos(Grip::START, &s);
        // A continuing line runs from its start to the system's open end. Example: p1.x 30 and
        // ending x 200 give a length of 170.
        if (continues) {
            seg->setPos(p1);
            seg->setPos2(orva::PointF(system->endingXForOpenEndedLines() - p1.x(), 0.0));
        } else {
            const orva::PointF p2 = line->linePos(Grip::END, &s);
            seg->setPos(p1);
            // pos2 holds the end relative to the start, not an absolute point.
            seg->setPos2(p2 - p1);
        }
    } else {
        // The line started in an earlier system, so this segment is a middle one if the line
        // continues past the system, otherwise an end one.
        const bool middle = tlayout_lines_detail::continuesPast(line, etick);
        seg->setSpannerSegmentType(middle ? SpannerSegmentType::MIDDLE : SpannerSegmentType::END);
        tlayout_lines_detail::setPlacement(seg, line);
        // Voltas use their own continuation start. Other lines start at the system's first note or
        // rest.
        const double x = line->type() == ElementType::VOLTA
                         ? voltaMidEndSegmentStartX(static_cast<Volta*>(line), system, ctx)
                         : system->firstNoteRestSegmentX(true);
        if (middle) {
            const orva::PointF p1 = line->linePos(Grip::START, &s);
            seg->setPos(orva::PointF(x, p1.y()));
            seg->setPos2(orva::PointF(system->endingXForOpenEndedLines() - x, 0.0));
        } else {
            // Not clamped: an end left of the first note gives a negative length.
            const orva::PointF p2 = line->linePos(Grip::END, &s);
            const double len = p2.x() - x;
            // pos x always comes out equal to x. Example: p2.x 10 and x 25 give len −15 and pos x
            // 25.
            seg->setPos(orva::PointF(p2.x() - len, p2.y()));
            seg->setPos2(orva::PointF(len, 0.0));
        }
    }
    // Dispatches on the segment's own type, such as the segment layouts further down.
    layoutItem(seg, ctx);
    return seg;
}

double TLayout::voltaMidEndSegmentStartX(const Volta* volta, const System* system, LayoutContext& ctx)
{
    // Returns 0 for a null system or one without measures.
    const Measure* m = system ? system->firstMeasure() : nullptr;
    if (!m) {
        return 0.0;
    }
    const Segment* seg = nullptr;
    bool keySig = false;
    // A repeat-start barline wins over the key signature style.
    if (m->repeatStart()) {
        seg = m->first(SegmentType::StartRepeatBarLine);
    } else if (ctx.conf().styleB(Sid::voltaAlignStartBeforeKeySig)) {
        seg = m->first(SegmentType::KeySig);
        keySig = true;
    }
    // With neither segment present, the volta starts at the first note or rest.
    if (!seg) {
        return system->firstNoteRestSegmentX(true);
    }
    double x = seg->x();
    if (keySig) {
        const EngravingItem* e = seg->element(volta->track());
        // A key signature segment without a key signature on the volta's track, or one with no
        // symbols, yields 0.
        if (!e || !e->isKeySig()) {
            return 0.0;
        }
        const KeySig* ks = static_cast<const KeySig*>(e);
        const auto* kld = static_cast<const KeySig::LayoutData*>(ks->ldata());
        if (kld->keySymbols.empty()) {
            return 0.0;
        }
        const KeySig::KeySym& first = kld->keySymbols.front();
        const IEngravingFontPtr font = ctx.engravingFont();
        // Without a font, the anchor offset is 0.
        const double anchor = font ? font->smuflAnchor(first.sym, SmuflAnchorId::cutOutNW, 1.0).x() : 0.0;
        // From the segment x, moves on to the key signature's position and offset, its first
        // symbol's position, and that symbol's cut-out anchor.
        x += ks->ldata()->pos().x() + ks->offset().x() + first.pos.x() + anchor;
    }
    // Segment x is measure-relative, so the measure's position and offset bring it into the system
    // frame.
    const double r = x + m->ldata()->pos().x() + m->offset().x();
    return finiteOrZero(r);
}

void TLayout::layoutSystemsDone(Spanner* item)
{
    if (!item) {
        return;
    }
    // Compacted in place: this runs for every spanner at the end of every run. Pooling a
    // segment leaves the segment list alone.
    std::vector<SpannerSegment*>& segments = item->spannerSegments();
    // Order of the kept segments is preserved. Example: [A with system, B without, C with system]
    // becomes [A, C], and B goes to the pool.
    size_t kept = 0;
    for (size_t i = 0; i < segments.size(); ++i) {
        SpannerSegment* s = segments[i];
        if (s->system()) {
            segments[kept++] = s;
        } else {
            item->pushUnusedSegment(s);
        }
    }
    segments.resize(kept);
}

// ---------------------------------------------------------------------------
// A whole line over all its systems
// ---------------------------------------------------------------------------

void TLayout::layoutLine(SLine* item, LayoutContext& ctx)
{
    if (!item) {
        return;
    }
    // Start and end elements must be current before linePos is asked for either grip.
    item->computeStartElement();
    item->computeEndElement();
    System* s1 = nullptr;
    System* s2 = nullptr;
    const orva::PointF p1 = item->linePos(Grip::START, &s1);
    const orva::PointF p2 = item->linePos(Grip::END, &s2);

    const std::vector<System*>& systems = ctx.dom().systems();
    const auto it1 = std::find(systems.begin(), systems.end(), s1);
    const auto it2 = std::find(systems.begin(), systems.end(), s2);
    // If either end has no system, or its system is not in the layout's list, nothing changes.
    if (!s1 || !s2 || it1 == systems.end() || it2 == systems.end()) {
        return;
    }
    const size_t i1 = size_t(it1 - systems.begin());
    const size_t i2 = size_t(it2 - systems.begin());

    size_t count = 0;
    // Counts non-vbox systems from the start system to the end system. The loop is empty when the
    // end lies before the start.
    for (size_t i = i1; i <= i2 && i2 >= i1; ++i) {
        if (!systems[i]->vbox()) {
            ++count;
        }
    }
    const size_t before = item->nsegments();
    if (count != before) {
        // fixupSegments brings the segment count to count.
        item->fixupSegments(count, tlayout_lines_detail::segmentFactory(item));
        // New segments keep the vertical user offset of the one before them.
        std::vector<SpannerSegment*>& segs = item->spannerSegments();
        for (size_t i = before; i < segs.size(); ++i) {
            // The first segment takes the line's own y offset. Later new segments copy their
            // predecessor's, so the y value carries down the chain.
            const double y = i == 0 ? item->offset().y() : segs[i - 1]->offset().y();
            segs[i]->setOffset(orva::PointF(0.0, y));
        }
    }
    // A reversed range stops here, after the segment count was already brought to 0.
    if (i2 < i1) {
        return;
    }

    size_t segIdx = 0;
    std::vector<SpannerSegment*>& segs = item->spannerSegments();
    for (size_t i = i1; i <= i2 && segIdx < segs.size(); ++i) {
        System* system = systems[i];
        // Vertical boxes consume no segment.
        if (system->vbox()) {
            continue;
        }
        SpannerSegment* seg = segs[segIdx++];
        seg->setTrack(item->track());
        seg->setSystem(system);
        // A line within one system is a single segment from p1 to p2.
        if (system == s1 && system == s2) {
            seg->setSpannerSegmentType(SpannerSegmentType::SINGLE);
            seg->setPos(p1);
            seg->setPos2(p2 - p1);
        } else if (system == s1) {
            seg->setSpannerSegmentType(SpannerSegmentType::BEGIN);
            seg->setPos(p1);
            seg->setPos2(orva::PointF(system->endingXForOpenEndedLines() - p1.x(), 0.0));
        } else if (system != s2) {
            // Systems strictly between the start and the end get a middle segment from the first
            // note or rest to the open end.
            const double x = system->firstNoteRestSegmentX(true);
            seg->setSpannerSegmentType(SpannerSegmentType::MIDDLE);
            seg->setPos(orva::PointF(x, p1.y()));
            seg->setPos2(orva::PointF(system->endingXForOpenEndedLines() - x, 0.0));
        } else {
            const double x = system->firstNoteRestSegmentX(true);
            // Here len is clamped at 0. Example: p2.x 10 and x 25 give len 0 and pos x 10, while
            // p2.x 40 gives len 15 and pos x 25.
            const double len = std::max(p2.x() - x, 0.0);
            seg->setSpannerSegmentType(SpannerSegmentType::END);
            seg->setPos(orva::PointF(p2.x() - len, p2.y()));
            seg->setPos2(orva::PointF(len, 0.0));
        }
        layoutItem(seg, ctx);
    }
}

void TLayout::layoutTextLine(TextLine* item, LayoutContext& ctx)
{
    layoutLine(item, ctx);
}

void TLayout::layoutTextLineBase(TextLineBase* item, LayoutContext& ctx)
{
    layoutLine(item, ctx);
}

void TLayout::layoutOttava(Ottava* item, LayoutContext& ctx)
{
    layoutLine(item, ctx);
}

void TLayout::layoutPedal(Pedal* item, LayoutContext& ctx)
{
    layoutLine(item, ctx);
}

void TLayout::layoutLetRing(LetRing* item, LayoutContext& ctx)
{
    layoutLine(item, ctx);
}

void TLayout::layoutPalmMute(PalmMute* item, LayoutContext& ctx)
{
    layoutLine(item, ctx);
}

void TLayout::layoutTrill(Trill* item, LayoutContext& ctx)
{
    layoutLine(item, ctx);
}

void TLayout::layoutVolta(Volta* item, LayoutContext& ctx)
{
    layoutLine(item, ctx);
}

void TLayout::layoutGradualTempoChange(GradualTempoChange* item, LayoutContext& ctx)
{
    layoutLine(item, ctx);
}

// ---------------------------------------------------------------------------
// Segments of the other lines
// ---------------------------------------------------------------------------

void TLayout::layoutOttavaSegment(OttavaSegment* item, LayoutContext& ctx)
{
    // Lays out the text line base, then autoplaces; the segment layouts that follow share this
    // pattern.
    layoutTextLineBaseSegment(item, ctx);
    tlayout_lines_detail::autoplace(item, ctx);
}

void TLayout::layoutPickScrapeSegment(PickScrapeSegment* item, LayoutContext& ctx)
{
    layoutTextLineBaseSegment(item, ctx);
    tlayout_lines_detail::autoplace(item, ctx);
}

void TLayout::layoutWhammyBarSegment(WhammyBarSegment* item, LayoutContext& ctx)
{
    layoutTextLineBaseSegment(item, ctx);
    tlayout_lines_detail::autoplace(item, ctx);
}

void TLayout::layoutLetRingSegment(LetRingSegment* item, LayoutContext& ctx)
{
    // A segment hidden on tablature returns before layout and autoplacement.
    if (tlayout_lines_detail::hiddenOnTab(item, Sid::letRingShowTabCommon, Sid::letRingShowTabSimple)) {
        return;
    }
    layoutTextLineBaseSegment(item, ctx);
    tlayout_lines_detail::autoplace(item, ctx);
}

void TLayout::layoutPalmMuteSegment(PalmMuteSegment* item, LayoutContext& ctx)
{
    if (tlayout_lines_detail::hiddenOnTab(item, Sid::palmMuteShowTabCommon, Sid::palmMuteShowTabSimple)) {
        return;
    }
    layoutTextLineBaseSegment(item, ctx);
    tlayout_lines_detail::autoplace(item, ctx);
}

void TLayout::layoutRasgueadoSegment(RasgueadoSegment* item, LayoutContext& ctx)
{
    if (tlayout_lines_detail::hiddenOnTab(item, Sid::rasgueadoShowTabCommon, Sid::rasgueadoShowTabSimple)) {
        return;
    }
    layoutTextLineBaseSegment(item, ctx);
    tlayout_lines_detail::autoplace(item, ctx);
}

void TLayout::layoutHarmonicMarkSegment(HarmonicMarkSegment* item, LayoutContext& ctx)
{
    if (tlayout_lines_detail::hiddenOnTab(item, Sid::harmonicMarkShowTabCommon, Sid::harmonicMarkShowTabSimple)) {
        return;
    }
    // Harmonic marks belong to tablature only.
    const StaffType* st = item->staffType();
    // A missing staff type counts as not tablature.
    if (!st || !st->isTabStaff()) {
        item->mutldata()->setIsSkipDraw(true);
        return;
    }
    layoutTextLineBaseSegment(item, ctx);
    tlayout_lines_detail::autoplace(item, ctx);
}

void TLayout::layoutVoltaSegment(VoltaSegment* item, LayoutContext& ctx)
{
    layoutTextLineBaseSegment(item, ctx);
    if (item->placeBelow()) {
        // Below the staff the texts hang under the line instead of standing on it.
        for (Text* t : { item->text(), item->endText() }) {
            if (!t) {
                continue;
            }
            // Each existing text's y offset becomes its height minus the old y offset. Example:
            // height 2 and offset 0.5 give 1.5. The shape is then rebuilt because the texts moved.
            const double h = t->ldata()->bbox(LD_ACCESS::MAYBE_NOTINITED).height();
            t->setOffset(orva::PointF(t->offset().x(), h - t->offset().y()));
        }
        item->mutldata()->setShape(recalculateTextLineBaseSegmentShape(item));
    }
    tlayout_lines_detail::autoplace(item, ctx);
}

void TLayout::layoutPedalSegment(PedalSegment* item, LayoutContext& ctx)
{
    layoutTextLineBaseSegment(item, ctx);
    Text* end = item->endText();
    TextLineBaseSegment::LayoutData* ld = item->mutldata();
    // Applies only with a non-empty end text and at least one line point.
    if (end && !end->xmlText().empty() && ld->npoints > 0) {
        // The end text never moves left of the begin text.
        double x = item->pos2().x() - end->ldata()->bbox(LD_ACCESS::MAYBE_NOTINITED).width();
        if (const Text* first = item->text()) {
            x = std::max(x, first->ldata()->bbox(LD_ACCESS::MAYBE_NOTINITED).width());
        }
        end->mutldata()->setPosX(x);
        const TextLineBase* tl = item->textLineBase();
        // The last line point stops a gap short of the end text. Example: pos2 x 20 and end text
        // width 3 give x 17. A begin text width 5 leaves 17. A gap of 0.5 times spatium 1.75 puts
        // the point at 16.125.
        const double gap = tl ? item->spatium() * tl->gapBetweenTextAndLine().val() : 0.0;
        ld->points[size_t(ld->npoints - 1)].setX(x - gap);
        ld->setShape(recalculateTextLineBaseSegmentShape(item));
    }
    tlayout_lines_detail::autoplace(item, ctx);
}

void TLayout::takeTrillOrnamentSettings(Trill* trill)
{
    const Ornament* ornament = trill->ornament();
    // Without an ornament, the trill keeps its own settings.
    if (!ornament) {
        return;
    }
    // Down-prall lines take the ornament's lower accidental; every other type takes the upper one.
    trill->setAccidental(trill->trillType() == TrillType::DOWNPRALL_LINE ? ornament->accidentalBelow()
                         : ornament->accidentalAbove());
    trill->setCueNoteChord(ornament->cueNoteChord());
    const ArticulationAnchor anchor = ornament->anchor();
    // An AUTO anchor puts the trill above on even tracks and below on odd ones.
    const bool above = anchor == ArticulationAnchor::TOP
                       || (anchor == ArticulationAnchor::AUTO && trill->track() % 2 == 0);
    trill->setPlacement(above ? PlacementV::ABOVE : PlacementV::BELOW);
    trill->setPropertyFlags(Pid::PLACEMENT, PropertyFlags::STYLED);
}

void TLayout::layoutTrillSegment(TrillSegment* item, LayoutContext& ctx)
{
    Trill* trill = item->trill();
    if (!trill) {
        return;
    }
    // A trill on a cross-staff chord follows the chord.
    if (trill->startElement() && trill->startElement()->isChord()) {
        const Chord* c = static_cast<const Chord*>(trill->startElement());
        // The segment moves to the chord's visual staff.
        item->setStaffIdx(c->staffIdx() + c->staffMove());
    }
    tlayout_lines_detail::placeSymbolRow(item, trill);

    if (Ornament* ornament = trill->ornament()) {
        // The ornament is laid out only for a single or begin segment, but every segment takes its
        // settings.
        if (item->isSingleBeginType()) {
            TLayout::layoutOrnament(ornament, ornament->mutldata(), ctx.conf());
        }
        takeTrillOrnamentSettings(trill);
    }

    const bool first = item->isSingleBeginType();
    switch (trill->trillType()) {
    case TrillType::TRILL_LINE:
        // Only a single or begin segment opens with the sign; later segments repeat the wiggle
        // alone.
        if (first) {
            item->symbolLine(SymId::ornamentTrill, SymId::wiggleTrill);
        } else {
            item->symbolLine(SymId::wiggleTrill, SymId::wiggleTrill);
        }
        break;
    case TrillType::UPPRALL_LINE:
    case TrillType::DOWNPRALL_LINE:
        if (first) {
            item->symbolLine(trill->trillType() == TrillType::UPPRALL_LINE ? SymId::ornamentBottomLeftConcaveStroke
                             : SymId::ornamentLeftVerticalStroke,
                             SymId::ornamentZigZagLineNoRightEnd, SymId::ornamentZigZagLineWithRightEnd);
        } else {
            item->symbolLine(SymId::ornamentZigZagLineNoRightEnd, SymId::ornamentZigZagLineNoRightEnd,
                             SymId::ornamentZigZagLineWithRightEnd);
        }
        break;
    case TrillType::PRALLPRALL_LINE:
        item->symbolLine(SymId::wiggleTrill, SymId::wiggleTrill);
        break;
    }

    Accidental* acc = trill->accidental();
    // Only the first segment carries the accidental.
    if (first && acc) {
        const IEngravingFontPtr font = ctx.engravingFont();
        // An empty symbol list uses noSym, and a missing font gives an empty rectangle.
        const SymId sym = item->symbols().empty() ? SymId::noSym : item->symbols().front();
        const orva::RectF s = font ? font->bbox(sym, item->magS()) : orva::RectF();
        TLayout::layoutItem(acc, ctx);
        const double w = acc->ldata()->bbox(LD_ACCESS::MAYBE_NOTINITED).width();
        // The accidental is the segment's child: it stands by the sign in the segment's own
        // frame, wherever the segment itself is placed.
        const Shape signShape(s);
        const Shape accShape = acc->ldata()->shape(LD_ACCESS::MAYBE_NOTINITED);
        const double sp = item->spatium();
        double y = 0.0;
        // For a down-prall the accidental sits below the sign (positive y); otherwise above it. In
        // both cases a fixed gap scaled by spatium is added. It is centred on the sign. Example:
        // sign width 2 and accidental width 0.8 give x 0.6.
        if (trill->trillType() == TrillType::DOWNPRALL_LINE) {
            y = kTrillLineAccidentalGap * sp + signShape.minVerticalDistance(accShape);
        } else {
            y = -kTrillLineAccidentalGap * sp - accShape.minVerticalDistance(signShape);
        }
        acc->mutldata()->setPos(orva::PointF((s.width() - w) / 2.0, y));
        acc->setParent(item);
    }
    fillTrillSegmentShape(item, item->mutldata());
    tlayout_lines_detail::autoplace(item, ctx);
}

void TLayout::fillTrillSegmentShape(const TrillSegment* item, TrillSegment::LayoutData* ldata)
{
    const IEngravingFontPtr font = item->score() ? item->score()->engravingFont() : nullptr;
    Shape shape;
    if (font) {
        double x = 0.0;
        const double mag = item->magS();
        // Each symbol's box is placed at the running sum of the advances before it. Example:
        // advances 1.5 and 1.5 put the third box at x 3.
        for (SymId sym : item->symbols()) {
            shape.add(font->bbox(sym, mag).translated(orva::PointF(x, 0.0)), item);
            x += font->advance(sym, mag);
        }
    }
    const Trill* trill = item->trill();
    const Accidental* acc = trill ? trill->accidental() : nullptr;
    // The accidental is added only for a single or begin segment, and only when it is visible, at
    // its position in the segment's frame.
    if (item->isSingleBeginType() && acc && acc->visible()) {
        shape.add(acc->ldata()->shape(LD_ACCESS::MAYBE_NOTINITED).translated(acc->pos()));
    }
    ldata->setShape(shape);
}

void TLayout::layoutVibrato(Vibrato* item, LayoutContext& ctx)
{
    layoutLine(item, ctx);
    // Only logs; a vibrato without segments is left as it is.
    if (!ctx.conf().isPaletteMode() && item->spannerSegments().empty()) {
        LOGD() << "Vibrato: no segments";
    }
}

void TLayout::layoutVibratoSegment(VibratoSegment* item, LayoutContext& ctx)
{
    const Vibrato* vibrato = static_cast<const Vibrato*>(item->spanner());
    if (!vibrato) {
        return;
    }
    tlayout_lines_detail::placeSymbolRow(item, vibrato);
    // Vibrato types not listed leave the segment's symbols unchanged.
    switch (vibrato->vibratoType()) {
    case VibratoType::GUITAR_VIBRATO:
        item->symbolLine(SymId::guitarVibratoStroke, SymId::guitarVibratoStroke);
        break;
    case VibratoType::GUITAR_VIBRATO_WIDE:
        item->symbolLine(SymId::guitarWideVibratoStroke, SymId::guitarWideVibratoStroke);
        break;
    case VibratoType::VIBRATO_SAWTOOTH:
        item->symbolLine(SymId::wiggleSawtooth, SymId::wiggleSawtooth);
        break;
    case VibratoType::VIBRATO_SAWTOOTH_WIDE:
        item->symbolLine(SymId::wiggleSawtoothWide, SymId::wiggleSawtoothWide);
        break;
    default:
        break;
    }
    tlayout_lines_detail::autoplace(item, ctx);
}
