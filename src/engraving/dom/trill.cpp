/*
 * Builds trill lines: a Trill spanner splits into TrillSegments, one per system, each drawn as a
 * row of symbols that lineSymbolRow fits to the segment's width. The trill owns an ornament whose
 * symbol follows the trill type. setTrillType creates the ornament on its first call and keeps it
 * under the trill; computeStartElement later moves it under the start chord, and moves its
 * cue-note chord under that chord's segment. A segment hands its subtype, placement and ornament
 * style to the trill. trillLinePos places the line's ends and pulls the end left past a clef or
 * grace notes at the end tick.
 */
#include "trill.h"

#include <cmath>

#include "engraving/editing/link.h"
#include "engraving/iengravingfont.h"
#include "engraving/style/style.h"
#include "engraving/style/styledef.h"

#include "accidental.h"
#include "chord.h"
#include "factory.h"
#include "measure.h"
#include "segment.h"
#include "system.h"
#include "ornament.h"
#include "rootitem.h"
#include "score.h"
#include "engraving/rw/compat/dummyelement.h"
#include "engraving/types/symid.h"

using namespace tes::engraving;

namespace {
// Placement and offset of the whole trill follow the style; getPropertyStyle switches the offset
// to the below value when the trill is placed below.
const ElementStyle trillStyle {
    { Sid::trillPlacement, Pid::PLACEMENT },
    { Sid::trillPosAbove, Pid::OFFSET },
};

// Segments take their offset and minimum distance from the style, not the trill's placement entry.
const ElementStyle trillSegmentStyle {
    { Sid::trillPosAbove, Pid::OFFSET },
    { Sid::trillMinDistance, Pid::MIN_DISTANCE },
};
}

orva::RectF tes::engraving::lineSymbolRow(SymIdList& symbols, const IEngravingFont* font, double mag, double width,
                                         SymId start, SymId body, SymId end)
{
    // The start symbol goes in before the font check, so with no font the row holds only the start
    // symbol and the box is empty.
    symbols.clear();
    symbols.push_back(start);
    if (!font) {
        return orva::RectF();
    }
    const double bodyAdvance = font->advance(body, mag);
    // Example: width 10, start and end advances 2 each and body advance 1.5 leave rest 6, and
    // lrint(4.0) gives 4 body symbols; a rest of 6.8 gives lrint(4.53), which is 5.
    double rest = width - font->advance(start, mag);
    if (end != SymId::noSym) {
        rest -= font->advance(end, mag);
    }
    // A zero or negative body advance, or a non-finite rest, adds no body instead of dividing
    // badly; a negative rest gives a negative count and the loop adds nothing.
    if (bodyAdvance > 0.0 && std::isfinite(rest)) {
        const long n = std::lrint(rest / bodyAdvance);
        for (long i = 0; i < n; ++i) {
            symbols.push_back(body);
        }
    }
    if (end != SymId::noSym) {
        symbols.push_back(end);
    }
    return font->bbox(symbols, mag);
}

// ---------------------------------------------------------------------------------------------
// TrillSegment

TrillSegment::TrillSegment(Trill* sp, System* parent)
    : LineSegment(ElementType::TRILL_SEGMENT, sp, parent, ElementFlag::MOVABLE | ElementFlag::ON_STAFF)
{
}

TrillSegment::TrillSegment(System* parent)
    : LineSegment(ElementType::TRILL_SEGMENT, parent, ElementFlag::MOVABLE | ElementFlag::ON_STAFF)
{
}

TrillSegment::TrillSegment(const TrillSegment& other)
    : LineSegment(other), m_symbols(other.m_symbols)
{
}

Trill* TrillSegment::trill() const
{
    return static_cast<Trill*>(spanner());
}

void TrillSegment::symbolLine(SymId start, SymId fill)
{
    // The row spans the segment's length, read from pos2's x; without a score no font is passed,
    // so only the start symbol remains.
    const orva::RectF box = lineSymbolRow(m_symbols, score() ? score()->engravingFont().get() : nullptr, magS(),
                                          pos2().x(), start, fill);
    mutldata()->setBbox(box);
}

void TrillSegment::symbolLine(SymId start, SymId fill, SymId end)
{
    // Same as the two-symbol form, with an end symbol whose advance is taken off the space left
    // for the body.
    const orva::RectF box = lineSymbolRow(m_symbols, score() ? score()->engravingFont().get() : nullptr, magS(),
                                          pos2().x(), start, fill, end);
    mutldata()->setBbox(box);
}

EngravingObject* TrillSegment::propertyDelegate(Pid id)
{
    // These belong to the whole trill, so editing them through any segment changes the trill and
    // therefore every segment.
    if (id == Pid::SUBTYPE || id == Pid::PLACEMENT || id == Pid::ORNAMENT_STYLE) {
        return spanner();
    }
    return LineSegment::propertyDelegate(id);
}

Sid TrillSegment::getPropertyStyle(Pid id) const
{
    // The offset's style entry follows the trill's current placement, not the segment's own.
    if (id == Pid::OFFSET && spanner()) {
        return spanner()->placeAbove() ? Sid::trillPosAbove : Sid::trillPosBelow;
    }
    return LineSegment::getPropertyStyle(id);
}

void TrillSegment::rebaseAnchors(EditData& ed, Grip grip)
{
    const Trill* t = trill();
    const EngravingItem* start = t ? t->startElement() : nullptr;
    // Returning before the base call leaves the start and end anchors unchanged for a trill whose
    // start chord has a staff move.
    if (start && start->isChord() && static_cast<const Chord*>(start)->staffMove() != 0) {
        return;
    }
    LineSegment::rebaseAnchors(ed, grip);
}

void TrillSegment::scanElements(std::function<void(EngravingItem*)> func)
{
    func(this);
    Trill* t = trill();
    // The accidental and the cue-note chord are reported only from a single or begin segment, so a
    // trill spanning several systems reports them once.
    if (t && isSingleBeginType()) {
        if (t->accidental()) {
            func(t->accidental());
        }
        if (t->cueNoteChord()) {
            t->cueNoteChord()->scanElements(func);
        }
    }
}

void TrillSegment::remove(EngravingItem* e)
{
    // Trill::remove acts only on its accidental; any other item passed here is ignored.
    if (Trill* t = trill()) {
        t->remove(e);
    }
}

// ---------------------------------------------------------------------------------------------
// Trill

Trill::Trill(EngravingItem* parent)
    : SLine(ElementType::TRILL, parent)
{
    initElementStyle(&trillStyle);
}

// The accidental and cue-note chord pointers are not copied; the copy starts with both null.
Trill::Trill(const Trill& other)
    : SLine(other), m_trillType(other.m_trillType), m_ornamentStyle(other.m_ornamentStyle)
{
    // A copy never shares the ornament: each trill has its own, under itself until laid out.
    if (other.m_ornament) {
        m_ornament = other.m_ornament->clone();
        m_ornament->setParent(this);
    }
    initElementStyle(&trillStyle);
}

Trill::~Trill()
{
    // The ornament hangs in the item tree (under this trill, or under the start chord once laid
    // out) and goes with that parent; deleting it here would free it a second time when the
    // chord died first and left it to the score's dummy.
    m_ornament = nullptr;
}

Trill* Trill::clone() const
{
    return new Trill(*this);
}

EngravingItem* Trill::linkedClone()
{
    // clone() already gave the copy an unlinked ornament; it is deleted and replaced by a linked
    // clone so that the ornaments are linked as the trills are. The Link is recorded through undo.
    Trill* linked = clone();
    if (m_ornament) {
        delete linked->m_ornament;
        linked->m_ornament = static_cast<Ornament*>(m_ornament->linkedClone());
        linked->m_ornament->setParent(linked);
    }
    linked->setAutoplace(true);
    if (score()) {
        score()->undo(new Link(linked, this));
    }
    return linked;
}

const ElementStyle& Trill::segmentStyle()
{
    return trillSegmentStyle;
}

SymId Trill::ornamentSymbol(TrillType type)
{
    // Prallprall lines and any unlisted type share the plain trill symbol.
    switch (type) {
    case TrillType::UPPRALL_LINE:
        return SymId::ornamentUpPrall;
    case TrillType::DOWNPRALL_LINE:
        return SymId::ornamentDownMordent;
    case TrillType::TRILL_LINE:
    case TrillType::PRALLPRALL_LINE:
    default:
        return SymId::ornamentTrill;
    }
}

void Trill::setTrillType(TrillType type)
{
    m_trillType = type;
    if (!m_ornament) {
        // The ornament is created with the score's dummy chord as parent (null without a score)
        // and then placed under the trill. Each later call reuses it, updating only its track and
        // symbol.
        Chord* dummyChord = score() ? score()->rootItem()->dummy()->chord() : nullptr;
        m_ornament = Factory::createOrnament(dummyChord);
        // Held under the trill, so that it goes with the trill and with nothing else.
        m_ornament->setParent(this);
    }
    m_ornament->setTrack(track());
    m_ornament->setProperty(Pid::SYMBOL, PropertyValue::fromValue(ornamentSymbol(type)));
}

orva::TranslatableString Trill::trillTypeName(TrillType type)
{
    // Unlisted types are named as a plain trill line.
    switch (type) {
    case TrillType::UPPRALL_LINE:
        return orva::TranslatableString("engraving/trilltype", "Upprall line");
    case TrillType::DOWNPRALL_LINE:
        return orva::TranslatableString("engraving/trilltype", "Downprall line");
    case TrillType::PRALLPRALL_LINE:
        return orva::TranslatableString("engraving/trilltype", "Prallprall line");
    case TrillType::TRILL_LINE:
    default:
        return orva::TranslatableString("engraving/trilltype", "Trill line");
    }
}

orva::String Trill::trillTypeUserName() const
{
    return trillTypeName(m_trillType).translated();
}

orva::String Trill::accessibleInfo() const
{
    // The result is the base description, then a colon, then the translated type name.
    return orva::String(u"%1: %2").arg(EngravingItem::accessibleInfo(), trillTypeUserName());
}

LineSegment* Trill::createLineSegment(System* parent)
{
    // Track and colour are copied from the trill at creation; setTrack and colour changes on the
    // trill reach segments afterwards.
    TrillSegment* seg = new TrillSegment(this, parent);
    seg->setTrack(track());
    seg->setColor(color());
    seg->initElementStyle(&trillSegmentStyle);
    return seg;
}

void Trill::setScore(Score* s)
{
    // The ornament is moved to the same score as the trill.
    SLine::setScore(s);
    if (m_ornament) {
        m_ornament->setScore(s);
    }
}

void Trill::setTrack(track_idx_t track)
{
    SLine::setTrack(track);
    // Every segment and the ornament follow the trill to the new track.
    for (SpannerSegment* seg : spannerSegments()) {
        seg->setTrack(track);
    }
    if (m_ornament) {
        m_ornament->setTrack(track);
    }
}

void Trill::remove(EngravingItem* e)
{
    // Only the trill's own accidental is removed; any other item is ignored. The pointer is
    // cleared before removed() is called.
    if (e && e == m_accidental) {
        m_accidental = nullptr;
        e->removed();
    }
}

PropertyValue Trill::getProperty(Pid propertyId) const
{
    switch (propertyId) {
    case Pid::SUBTYPE:
        return int(m_trillType);
    case Pid::ORNAMENT_STYLE:
        return PropertyValue::fromValue(m_ornamentStyle);
    default:
        return SLine::getProperty(propertyId);
    }
}

bool Trill::setProperty(Pid propertyId, const PropertyValue& v)
{
    switch (propertyId) {
    case Pid::SUBTYPE:
        // The subtype goes through setTrillType so that the ornament's symbol changes with it.
        setTrillType(TrillType(uint8_t(v.toInt())));
        break;
    case Pid::ORNAMENT_STYLE:
        m_ornamentStyle = v.value<OrnamentStyle>();
        break;
    case Pid::COLOR:
        // Drawn in the trill's own colour: it and the line's change together.
        setColor(v.value<orva::Color>());
        // Colour returns straight after the base call and skips the layout trigger below.
        return SLine::setProperty(propertyId, v);
    default:
        // A property the base class refuses returns false without triggering layout.
        if (!SLine::setProperty(propertyId, v)) {
            return false;
        }
        break;
    }
    triggerLayout();
    return true;
}

PropertyValue Trill::propertyDefault(Pid id) const
{
    switch (id) {
    case Pid::SUBTYPE:
        // The default subtype 0 is passed as a plain int, as getProperty returns it.
        return 0;
    case Pid::ORNAMENT_STYLE:
        return PropertyValue::fromValue(OrnamentStyle::DEFAULT);
    default:
        return SLine::propertyDefault(id);
    }
}

Sid Trill::getPropertyStyle(Pid id) const
{
    if (id == Pid::OFFSET) {
        return placeAbove() ? Sid::trillPosAbove : Sid::trillPosBelow;
    }
    return SLine::getPropertyStyle(id);
}

// ---------------------------------------------------------------------------------------------
// Ends of the trill
// ---------------------------------------------------------------------------------------------

void Trill::computeStartElement()
{
    // The base computation runs first; with no ornament or with a start that is not a chord the
    // ornament stays where it was.
    Spanner::computeStartElement();
    EngravingItem* start = startElement();
    if (!m_ornament || !start || !start->isChord()) {
        return;
    }
    Chord* chord = static_cast<Chord*>(start);
    m_ornament->setParent(chord);
    if (Chord* cue = m_ornament->cueNoteChord()) {
        // The cue-note chord goes under the chord's segment, not under the chord.
        cue->setParent(chord->segment());
    }
}

void Trill::doComputeEndElement()
{
    Score* s = score();
    if (!s) {
        return;
    }
    // Without a second track the trill's own track is used; with neither, no end element is set.
    const track_idx_t t2 = track2() == orva::nidx ? track() : track2();
    if (t2 == orva::nidx) {
        return;
    }
    // t2 / kVoices gives the staff index; the end is the chord or rest ending before tick2 on that
    // staff and in the trill's voice.
    setEndElement(s->findChordRestEndingBeforeTickInStaffAndVoice(tick2(), t2 / kVoices, true, voice()));
}

orva::PointF Trill::linePos(Grip grip, System** sys) const
{
    return trillLinePos(this, grip, sys);
}

orva::PointF tes::engraving::trillLinePos(const SLine* line, Grip grip, System** sys)
{
    // Any non-finite coordinate becomes 0 so that a bad layout value cannot reach the line; y is
    // always 0.
    auto finite = [](double x) { return std::isfinite(x) ? x : 0.0; };
    if (grip == Grip::START) {
        const Segment* s = line->startSegment();
        const Measure* m = s ? s->measure() : nullptr;
        if (!m) {
            return orva::PointF();
        }
        *sys = m->system();
        // The start x is the start segment's x in system coordinates: segment x plus measure x
        // plus measure offset.
        return orva::PointF(finite(s->x() + m->x() + m->offset().x()), 0.0);
    }
    Segment* end = line->endSegment();
    if (!end) {
        return orva::PointF();
    }
    const track_idx_t track = line->track2() == orva::nidx ? line->track() : line->track2();
    const bool mmRests = line->style().value(Sid::createMultiMeasureRests).value<bool>();
    Segment* first = end;
    Segment* clefSeg = nullptr;
    Segment* withElement = nullptr;
    // Walking back across every segment at the end tick, using the multi-measure-rest chain when
    // those are on, leaves first as the earliest segment at that tick, clefSeg as the earliest
    // clef segment and withElement as the earliest segment holding an item on the track.
    for (Segment* s = end; s && s->tick() == end->tick(); s = mmRests ? s->prev1MMenabled() : s->prev1()) {
        first = s;
        if (hasAny(s->segmentType(), SegmentType::Clef | SegmentType::HeaderClef)) {
            clefSeg = s;
        }
        if (track != orva::nidx && s->element(track)) {
            withElement = s;
        }
    }
    double clefDist = 0.0;
    if (clefSeg && track != orva::nidx) {
        if (const EngravingItem* clef = clefSeg->element(track)) {
            // Measured from first to the clef's page position and corrected by the clef's
            // bounding-box left edge.
            clefDist = first->pagePos().x() - clef->pagePos().x() + clef->ldata()->bbox().left();
        }
    }
    double graceDist = 0.0;
    if (withElement && track != orva::nidx) {
        const EngravingItem* e = withElement->element(track);
        if (e && e->type() == ElementType::GRACE_NOTES_GROUP) {
            const GraceNotesGroup* g = static_cast<const GraceNotesGroup*>(e);
            double left = 0.0;
            bool any = false;
            // The leftmost grace chord's page x is kept, and its distance from first becomes
            // graceDist.
            for (const Chord* c : *g) {
                const double x = c->pagePos().x();
                left = any ? std::min(left, x) : x;
                any = true;
            }
            if (any) {
                graceDist = first->pagePos().x() - left;
            }
        }
    }
    const Measure* m = first->measure();
    if (!m) {
        return orva::PointF();
    }
    *sys = m->system();
    // Example: first at system x 50, spatium 1.75, graceDist 6 and clefDist 0 give 50 − 1.75 − 6 =
    // 42.25.
    const double x = first->x() + m->x() + m->offset().x() - line->spatium() - std::max(graceDist, clefDist);
    return orva::PointF(finite(x), 0.0);
}
