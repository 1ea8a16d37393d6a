// Readers of slurs, ties, laissez-vibrer and partial ties and hammer-on/pull-off arcs.

#include "tread.h"

#include <algorithm>
#include <cmath>

#include "global/log.h"

#include "engraving/dom/hammeronpulloff.h"
#include "engraving/dom/laissezvib.h"
#include "engraving/dom/partialtie.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/score.h"
#include "engraving/dom/slur.h"
#include "engraving/dom/slurtie.h"
#include "engraving/dom/tie.h"
#include "engraving/rw/compat/dummyelement.h"
#include "engraving/rw/read460/readcontext.h"
#include "engraving/rw/xmlreader.h"
#include "engraving/style/style.h"

using namespace orva;
using namespace tes::engraving;

namespace tes::engraving::read460 {

namespace {
// A file may name any segment index; a hostile one must not make the reader build
// millions of empty segments.
constexpr int kTslurMaxIndex = 1000;

// Any of the six segment tags is accepted on any slur or tie kind; the segment's actual type comes
// from newSlurTieSegment, not from the tag.
bool tslurIsSegmentTag(const AsciiStringView& tag)
{
    return tag == "SlurSegment" || tag == "TieSegment" || tag == "LaissezVibSegment" || tag == "PartialTieSegment"
           || tag == "HammerOnPullOffSegment" || tag == "TappingHalfSlurSegment";
}

// Coordinates that overflow to infinity or come out NaN become 0, so no grip offset read here is
// non-finite.
double tslurFinite(double v)
{
    return std::isfinite(v) ? v : 0.0;
}

System* tslurDummySystem(const SlurTie* s)
{
    return s->score() ? s->score()->rootItem()->dummy()->system() : nullptr;
}
}

bool TRead::readProperties(SlurTie* s, XmlReader& e, ReadContext& ctx)
{
    const AsciiStringView tag(e.name());

    // UP is tried first; a match needs no further work, hence the empty branch.
    if (readProperty(s, tag, e, ctx, Pid::UP)) {
    } else if (tslurIsSegmentTag(tag)) {
        // A missing or negative "no" reads as 0, and anything above kTslurMaxIndex reads as the
        // bound itself.
        const int idx = std::clamp(e.intAttribute("no", 0), 0, kTslurMaxIndex);
        System* parent = tslurDummySystem(s);
        // Blank segments pad the list so the read one lands at index idx: with no="2" on an empty
        // list, two blank segments are added and the read one becomes the third. When the list
        // already holds idx or more, nothing is padded and the segment goes to the end.
        while (static_cast<int>(s->spannerSegments().size()) < idx) {
            s->add(s->newSlurTieSegment(parent));
        }
        SlurTieSegment* segment = s->newSlurTieSegment(parent);
        // The segment is filled before it is added, so it enters the list with its offsets already
        // set.
        read(segment, e, ctx);
        s->add(segment);
    } else if (tag == "lineType") {
        // Painting switches on the style; an unknown one reads as solid.
        const int type = e.readInt();
        // Only 0 to 3 are cast straight to SlurStyleType.
        s->setStyleType(type >= 0 && type <= 3 ? static_cast<SlurStyleType>(type) : SlurStyleType::Solid);
    } else {
        // Tags no slur or tie rule claims fall back to the general spanner properties, whose
        // result is returned as is.
        return readProperties(static_cast<Spanner*>(s), e, ctx);
    }
    return true;
}

void TRead::read(SlurTieSegment* s, XmlReader& e, ReadContext& ctx)
{
    // Offsets are stored in spatium units; the score's style spatium is preferred, and the item's
    // own is used when it has no score.
    const double sp = s->score() ? s->score()->style().spatium() : s->spatium();
    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        // DRAG serves only as "no grip tag": any tag other than o1 to o4 keeps it and goes on to
        // the text and item-property branches.
        SlurTieGrip grip = SlurTieGrip::DRAG;
        if (tag == "o1") {
            grip = SlurTieGrip::START;
        } else if (tag == "o2") {
            grip = SlurTieGrip::BEZIER1;
        } else if (tag == "o3") {
            grip = SlurTieGrip::BEZIER2;
        } else if (tag == "o4") {
            grip = SlurTieGrip::END;
        }
        if (grip != SlurTieGrip::DRAG && ctx.isFormat400() && ctx.tvxVersion() < 400) {
            // Shapes of files before 4.00 do not fit today's layout: they start from the defaults.
            e.skipCurrentElement();
        } else if (grip != SlurTieGrip::DRAG) {
            const PointF p = e.readPoint();
            // Each point is scaled to absolute units: o2 of (0.5, -1) with a spatium of 1.75 gives
            // an offset of (0.875, -1.75).
            s->ups(grip).off = PointF(tslurFinite(p.x() * sp), tslurFinite(p.y() * sp));
        } else if (tag == "HammerOnPullOffText") {
            if (s->type() == ElementType::HAMMER_ON_PULL_OFF_SEGMENT) {
                // The text's index is bounded like a segment index and padded the same way in
                // readHopoText.
                const int idx = std::clamp(e.intAttribute("idx", 0), 0, kTslurMaxIndex);
                readHopoText(static_cast<HammerOnPullOffSegment*>(s), e, ctx, idx);
            } else {
                // On any other segment kind the element is logged and skipped whole, so the reader
                // stays in step with the file.
                LOGE() << "ASSERT FAILED: s->type() == ElementType::HAMMER_ON_PULL_OFF_SEGMENT";
                e.skipCurrentElement();
            }
        } else if (!readItemProperties(s, e, ctx)) {
            e.unknown();
        }
    }
}

void TRead::readHopoText(HammerOnPullOffSegment* s, XmlReader& e, ReadContext& ctx, int idx)
{
    // Blank texts fill every slot below idx, so the read one becomes entry idx when the list is
    // shorter; otherwise it is appended.
    while (static_cast<int>(s->hopoText().size()) < idx) {
        s->addHopoText(new HammerOnPullOffText(s));
    }
    HammerOnPullOffText* t = new HammerOnPullOffText(s);
    while (e.readNextStartElement()) {
        if (!readProperties(static_cast<TextBase*>(t), e, ctx)) {
            e.unknown();
        }
    }
    s->addHopoText(t);
}

void TRead::read(SlurTie* s, XmlReader& e, ReadContext& ctx)
{
    while (e.readNextStartElement()) {
        if (!readProperties(s, e, ctx)) {
            e.unknown();
        }
    }
}

bool TRead::readProperties(Slur* s, XmlReader& e, ReadContext& ctx)
{
    const AsciiStringView tag(e.name());
    // PARTIAL_SPANNER_DIRECTION is the only slur-specific property; everything else goes to the
    // shared slur and tie reader.
    if (readProperty(s, tag, e, ctx, Pid::PARTIAL_SPANNER_DIRECTION)) {
        return true;
    }
    return readProperties(static_cast<SlurTie*>(s), e, ctx);
}

void TRead::read(Slur* s, XmlReader& e, ReadContext& ctx)
{
    while (e.readNextStartElement()) {
        if (!readProperties(s, e, ctx)) {
            e.unknown();
        }
    }
}

void TRead::read(Tie* t, XmlReader& e, ReadContext& ctx)
{
    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        // Each of these readers tries the item's own properties first and only then the shared
        // slur and tie ones, so the item's own property wins when both would match a tag.
        if (readProperty(t, tag, e, ctx, Pid::TIE_PLACEMENT)) {
            continue;
        }
        if (!readProperties(static_cast<SlurTie*>(t), e, ctx)) {
            e.unknown();
        }
    }
}

void TRead::read(LaissezVib* l, XmlReader& e, ReadContext& ctx)
{
    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        // A laissez-vibrer also keeps its minimum length.
        if (readProperty(l, tag, e, ctx, Pid::TIE_PLACEMENT) || readProperty(l, tag, e, ctx, Pid::MIN_LENGTH)) {
            continue;
        }
        if (!readProperties(static_cast<SlurTie*>(l), e, ctx)) {
            e.unknown();
        }
    }
}

void TRead::read(PartialTie* t, XmlReader& e, ReadContext& ctx)
{
    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        if (readProperty(t, tag, e, ctx, Pid::TIE_PLACEMENT)
            || readProperty(t, tag, e, ctx, Pid::PARTIAL_SPANNER_DIRECTION)) {
            continue;
        }
        if (!readProperties(static_cast<SlurTie*>(t), e, ctx)) {
            e.unknown();
        }
    }
}

void TRead::read(HammerOnPullOff* h, XmlReader& e, ReadContext& ctx)
{
    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        if (readProperty(h, tag, e, ctx, Pid::PARTIAL_SPANNER_DIRECTION)) {
            continue;
        }
        if (!readProperties(static_cast<SlurTie*>(h), e, ctx)) {
            e.unknown();
        }
    }
}
}
