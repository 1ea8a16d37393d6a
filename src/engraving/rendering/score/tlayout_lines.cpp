#include "tlayout.h"

#include "engraving/dom/linesegment.h"
#include "engraving/dom/sline.h"
#include "engraving/dom/spannersegment.h"
#include "engraving/dom/system.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;

// Spanners and line segments across systems.

void TLayout::layoutSpanner(Spanner* item, LayoutContext& ctx)
{
    layoutItem(item, ctx);
}

void TLayout::layoutLineSegment(LineSegment* item, LayoutContext& ctx)
{
    layoutItem(item, ctx);
}

void TLayout::layoutSystemsDone(Spanner* item)
{
    if (!item) {
        return;
    }
    std::vector<SpannerSegment*> kept;
    std::vector<SpannerSegment*>& segments = item->spannerSegments();
    kept.reserve(segments.size());
    std::vector<SpannerSegment*> unused;
    for (SpannerSegment* s : segments) {
        if (s->system()) {
            kept.push_back(s);
        } else {
            unused.push_back(s);
        }
    }
    segments = std::move(kept);
    for (SpannerSegment* s : unused) {
        item->pushUnusedSegment(s);
    }
}

SpannerSegment* TLayout::layoutSystem(SLine*, System*, LayoutContext&)
{
    return nullptr;
}

void TLayout::layoutLine(SLine*, LayoutContext&)
{
}

void TLayout::layoutGlissando(Glissando*, LayoutContext&)
{
}

void TLayout::layoutGlissandoSegment(GlissandoSegment*, LayoutContext&)
{
}

void TLayout::layoutNoteLine(NoteLine*, LayoutContext&)
{
}

void TLayout::layoutNoteLineSegment(NoteLineSegment*, LayoutContext&)
{
}

void TLayout::layoutHammerOnPullOffSegment(HammerOnPullOffSegment*, LayoutContext&)
{
}

void TLayout::layoutTextLineSegment(TextLineSegment*, LayoutContext&)
{
}

void TLayout::layoutHairpinSegment(HairpinSegment*, LayoutContext&)
{
}

void TLayout::manageTempoChangeSnapping(GradualTempoChangeSegment*, LayoutContext&)
{
}

void TLayout::doLayoutGradualTempoChangeSegment(GradualTempoChangeSegment*, LayoutContext&)
{
}

void TLayout::layoutVibrato(Vibrato*, LayoutContext&)
{
}

void TLayout::layoutVoltaSegment(VoltaSegment*, LayoutContext&)
{
}

void TLayout::layoutOttavaSegment(OttavaSegment*, LayoutContext&)
{
}

void TLayout::layoutTrillSegment(TrillSegment*, LayoutContext&)
{
}

void TLayout::fillTrillSegmentShape(const TrillSegment*, TrillSegment::LayoutData*)
{
}

void TLayout::layoutLetRingSegment(LetRingSegment*, LayoutContext&)
{
}

void TLayout::layoutVibratoSegment(VibratoSegment*, LayoutContext&)
{
}

void TLayout::layoutPalmMuteSegment(PalmMuteSegment*, LayoutContext&)
{
}

void TLayout::layoutWhammyBarSegment(WhammyBarSegment*, LayoutContext&)
{
}

void TLayout::layoutRasgueadoSegment(RasgueadoSegment*, LayoutContext&)
{
}

void TLayout::layoutHarmonicMarkSegment(HarmonicMarkSegment*, LayoutContext&)
{
}

void TLayout::layoutPickScrapeSegment(PickScrapeSegment*, LayoutContext&)
{
}

void TLayout::layoutPedalSegment(PedalSegment*, LayoutContext&)
{
}
