/*
 * ChordRest is the shared base of chords and rests. It owns their lyrics, other attached items and
 * tab duration symbol, and keeps their track and score in step with its own. It also holds beam
 * membership, the plain and cross-measure duration values and the cross-staff move, and serves the
 * property get/set and undo paths for these. Keyboard and screen-reader navigation step through
 * articulations, then lyrics and their separator lines, before handing over to the segment. Drops
 * of palette or score elements are placed here or passed on to the measure, and the dropped
 * element is deleted on each path that does not add it.
 */
#include "chordrest.h"
#include "engraving/rendering/iscorerenderer.h"

#include "engraving/style/styledef.h"
#include "engraving/types/symid.h"

#include <algorithm>
#include <memory>

#include "global/log.h"

#include "beam.h"
#include "chord.h"
#include "factory.h"
#include "actionicon.h"
#include "arpeggio.h"
#include "barline.h"
#include "editdata.h"
#include "figuredbass.h"
#include "harmony.h"
#include "hook.h"
#include "keysig.h"
#include "clef.h"
#include "harppedaldiagram.h"
#include "instrument.h"
#include "instrumentchange.h"
#include "rehearsalmark.h"
#include "articulation.h"
#include "lyrics.h"
#include "lyricsline.h"
#include "navigate.h"
#include "slur.h"
#include "note.h"
#include "select.h"
#include "selectionfilter.h"
#include "spanner.h"
#include "spannermap.h"
#include "measure.h"
#include "part.h"
#include "score.h"
#include "segment.h"
#include "staff.h"
#include "stafftype.h"
#include "tabdurationsymbol.h"
#include "tremolosinglechord.h"
#include "tremolotwochord.h"
#include "tuplet.h"
#include "rootitem.h"
#include "engraving/editing/link.h"
#include "engraving/rw/compat/dummyelement.h"
#include "engraving/editing/splitjoin.h"
#include "engraving/editing/transpose/transpose.h"
#include "engraving/types/typesconv.h"
#include "engraving/style/style.h"

using namespace tes::engraving;

// A chord-rest is created movable and tied to a staff; its parent is the segment it sits in.
ChordRest::ChordRest(const ElementType& type, Segment* parent)
    : DurationElement(type, parent, ElementFlag::MOVABLE | ElementFlag::ON_STAFF)
{
}

// Copies the beam mode, size, melisma end, cross-measure state, both duration values and both
// staff moves. The beam and the tab duration symbol are not copied. Each lyric is cloned and
// re-parented to the copy.
ChordRest::ChordRest(const ChordRest& other, bool link)
    : DurationElement(other),
    m_beamMode(other.m_beamMode),
    m_isSmall(other.m_isSmall),
    m_melismaEnd(other.m_melismaEnd),
    m_crossMeasure(other.m_crossMeasure),
    m_durationType(other.m_durationType),
    m_staffMove(other.m_staffMove),
    m_storedStaffMove(other.m_storedStaffMove)
{
    // A copy stands outside any tuplet until its caller puts it in one.
    setTuplet(nullptr);
    for (Lyrics* l : other.m_lyrics) {
        Lyrics* nl = Factory::copyLyrics(*l);
        // Linking goes through the score's undo stack, so a chord-rest copied without a score gets
        // unlinked lyric copies even when link is true.
        if (link && score()) {
            score()->undo(new Link(nl, l));
        }
        nl->setParent(this);
        nl->setTrack(track());
        m_lyrics.push_back(nl);
    }
}

// Lyrics, the items in m_el and the tab duration symbol are owned and deleted here. The beam is
// shared with other chord-rests, so it is only told to drop this member.
ChordRest::~ChordRest()
{
    for (Lyrics* l : m_lyrics) {
        delete l;
    }
    m_lyrics.clear();
    for (EngravingItem* e : m_el) {
        delete e;
    }
    m_el.clear();
    delete m_tabDur;
    m_tabDur = nullptr;
    if (m_beam) {
        // The beam outlives its members; it only forgets this one.
        m_beam->remove(this);
        m_beam = nullptr;
    }
    // The beamlet is only forgotten here, never deleted.
    m_beamlet = nullptr;
}

// Gives a measure only when the explicit parent itself is one. A chord-rest whose parent is a
// segment gets null here, and every caller in this file treats null as "no measure".
Measure* ChordRest::measure() const
{
    EngravingObject* p = explicitParent();
    return (p && p->isMeasure()) ? static_cast<Measure*>(p) : nullptr;
}

Segment* ChordRest::segment() const
{
    EngravingObject* p = explicitParent();
    return (p && p->isSegment()) ? static_cast<Segment*>(p) : nullptr;
}

// The base class has no stem direction to compute; reaching this version is reported through
// UNREACHABLE.
void ChordRest::computeUp()
{
    UNREACHABLE;
}

// Deletes every attached item and lyric at once without undo. The flag argument is ignored.
void ChordRest::removeMarkings(bool)
{
    for (EngravingItem* e : m_el) {
        delete e;
    }
    m_el.clear();
    for (Lyrics* l : m_lyrics) {
        delete l;
    }
    m_lyrics.clear();
}

// Parent and track are set before the type is checked, so even an element that is not stored ends
// up pointing at this chord-rest. A null element is ignored.
void ChordRest::add(EngravingItem* e)
{
    if (!e) {
        return;
    }
    e->setParent(this);
    e->setTrack(track());
    switch (e->type()) {
    case ElementType::LYRICS:
        // A lyric whose offset still follows the style gets that style default written as an
        // explicit value when it is attached.
        if (e->propertyFlags(Pid::OFFSET) == PropertyFlags::STYLED) {
            e->setOffset(e->propertyDefault(Pid::OFFSET).value<orva::PointF>());
        }
        m_lyrics.push_back(static_cast<Lyrics*>(e));
        e->added();
        break;
    case ElementType::ARTICULATION:
        // Articulations are not kept in any list here. The call only logs; the parent and track
        // set above stay in place.
        LOGD("ChordRest::add: unknown element %s", e->typeName());
        break;
    default:
        EngravingItem::add(e);
        break;
    }
}

void ChordRest::remove(EngravingItem* e)
{
    if (!e) {
        return;
    }
    // Lyrics are matched by pointer. A lyric not in the list is logged and left alone, and the
    // score links below are not touched.
    if (e->type() == ElementType::LYRICS) {
        auto it = std::find(m_lyrics.begin(), m_lyrics.end(), e);
        if (it == m_lyrics.end()) {
            LOGD("ChordRest::remove: %s %p not found", e->typeName(), static_cast<void*>(e));
            return;
        }
        // Out of the score's lyric bookkeeping first: the melisma end it marked, the dash
        // that led to it, its own line.
        static_cast<Lyrics*>(e)->removeScoreLinks();
        m_lyrics.erase(it);
        e->removed();
        return;
    }
    // Every other type is removed by the base class.
    EngravingItem::remove(e);
}

// Visits, in this order, the beam, the tab duration symbol, each lyric, the tuplet and each item
// in m_el. The beam and tuplet are shared with other chord-rests, so a value pushed through here
// also reaches those chord-rests' shared parts.
void ChordRest::processSiblings(const std::function<void(EngravingItem*)>& func)
{
    if (m_beam) {
        func(m_beam);
    }
    if (m_tabDur) {
        func(m_tabDur);
    }
    for (Lyrics* l : m_lyrics) {
        func(l);
    }
    if (tuplet()) {
        func(tuplet());
    }
    for (EngravingItem* e : m_el) {
        func(e);
    }
}

void ChordRest::setTrack(track_idx_t val)
{
    EngravingItem::setTrack(val);
    // The chord-rest's own track is set first, then every sibling gets the same value.
    processSiblings([val](EngravingItem* e) { e->setTrack(val); });
}

void ChordRest::setScore(Score* s)
{
    EngravingObject::setScore(s);
    // The score pointer is passed the same way, so children moved to another score follow their
    // chord-rest.
    processSiblings([s](EngravingItem* e) { e->setScore(s); });
}

// Only lyrics and the items in m_el rescale with the staff's spatium. The beam, tuplet and tab
// symbol are not passed the change here.
void ChordRest::localSpatiumChanged(double oldValue, double newValue)
{
    EngravingItem::localSpatiumChanged(oldValue, newValue);
    for (Lyrics* l : m_lyrics) {
        l->localSpatiumChanged(oldValue, newValue);
    }
    for (EngravingItem* e : m_el) {
        e->localSpatiumChanged(oldValue, newValue);
    }
}

// Shared parents are visited once, from their first member. A beam is scanned only from its first
// chord-rest, and never on a stemless staff. The items in m_el are not visited here.
void ChordRest::scanElements(std::function<void(EngravingItem*)> func)
{
    const Measure* m = measure();
    const bool stemless = m && m->stemless(staffIdx());
    if (m_beam && !m_beam->elements().empty() && m_beam->elements().front() == this && !stemless) {
        m_beam->scanElements(func);
    }
    for (Lyrics* l : m_lyrics) {
        l->scanElements(func);
    }
    // A tuplet is visited from its first element only, nested ones outward.
    const DurationElement* from = this;
    // Example: a chord that starts an inner triplet that in turn starts an outer tuplet visits
    // both. If the inner triplet is not the outer one's first element, the walk stops after the
    // inner one.
    for (Tuplet* t = tuplet(); t; t = t->tuplet()) {
        if (t->elements().empty() || t->elements().front() != from) {
            break;
        }
        t->scanElements(func);
        from = t;
    }
    if (m_tabDur) {
        func(m_tabDur);
    }
}

void ChordRest::undoUnlink()
{
    DurationElement::undoUnlink();
    for (Lyrics* l : m_lyrics) {
        l->undoUnlink();
    }
}

// On a stemless staff the chord-rest reports no beam, although m_beam stays set.
Beam* ChordRest::beam() const
{
    const Measure* m = measure();
    if (m && m->stemless(staffIdx())) {
        return nullptr;
    }
    return m_beam;
}

namespace {
// The renderer comes from the score's injection context. Without a score there is none, and the
// callers below then skip layout.
const std::shared_ptr<rendering::IScoreRenderer> scoreRenderer(const Score* score)
{
    if (!score) {
        return nullptr;
    }
    const ivra::modularity::InjectBase<rendering::IScoreRenderer> renderer(score->iocContext());
    return renderer.get();
}

//! Takes the chord-rest out of its beam: an emptied beam leaves the score, a remaining one
//! is laid out again for its other members.
void leaveBeam(ChordRest* cr, Beam* b)
{
    b->remove(cr);
    Score* score = cr->score();
    // Without a score the beam only loses the member: an emptied beam is neither removed through
    // undo nor laid out again.
    if (!score) {
        return;
    }
    if (b->elements().empty()) {
        score->doUndoRemoveElement(b);
    } else if (const auto r = scoreRenderer(score)) {
        r->layoutBeam1(b);
    }
}
}

// The beamlet is always cleared. m_beam is reset before leaving, so layout of the remaining beam
// no longer finds this chord-rest through it. With beamed true the hook is left as it is, and
// rests stop after leaving the beam.
void ChordRest::removeDeleteBeam(bool beamed)
{
    m_beamlet = nullptr;
    if (m_beam) {
        Beam* b = m_beam;
        m_beam = nullptr;
        leaveBeam(this, b);
    }
    if (beamed || !isChord()) {
        return;
    }
    // Out of its beam a chord that should have a flag gets one back; one that should not loses it.
    Chord* c = static_cast<Chord*>(this);
    if (c->shouldHaveHook()) {
        if (!c->hook()) {
            c->createHook();
        }
    } else if (Hook* h = c->hook()) {
        // Inside a score the hook is removed through undo. A free-standing chord removes and
        // deletes it directly.
        if (score()) {
            score()->doUndoRemoveElement(h);
        } else {
            c->remove(h);
            delete h;
        }
    }
    // The stem is laid out again because the hook was added or removed above. This needs a score.
    if (const auto r = scoreRenderer(score())) {
        r->layoutStem(c);
    }
}

// Rejoining the same beam does nothing, not even clearing the beamlet. m_beam is not assigned
// here; joining the new beam goes through newBeam->add.
void ChordRest::replaceBeam(Beam* newBeam)
{
    if (m_beam == newBeam) {
        return;
    }
    m_beamlet = nullptr;
    if (m_beam) {
        Beam* old = m_beam;
        m_beam = nullptr;
        leaveBeam(this, old);
    }
    if (newBeam) {
        newBeam->add(this);
    }
}

TDuration ChordRest::actualDurationType() const
{
    // FIRST marks the part of a note that crosses a bar line and is drawn in the first measure; it
    // is drawn with the cross-measure value instead of the full duration.
    return m_crossMeasure == CrossMeasure::FIRST ? m_crossMeasureDurationType : m_durationType;
}

// The second part of a cross-measure value is drawn without dots; the first part uses the dots of
// its own value.
int ChordRest::dots() const
{
    switch (m_crossMeasure) {
    case CrossMeasure::FIRST: return m_crossMeasureDurationType.dots();
    case CrossMeasure::SECOND: return 0;
    default: return m_durationType.dots();
    }
}

void ChordRest::setDurationType(DurationType t)
{
    m_durationType.setType(t);
    // Each duration setter resets the cross-measure state to UNKNOWN, so an earlier split no
    // longer applies to the new value.
    m_crossMeasure = CrossMeasure::UNKNOWN;
}

void ChordRest::setDurationType(const TDuration& v)
{
    m_durationType = v;
    m_crossMeasure = CrossMeasure::UNKNOWN;
}

void ChordRest::setDurationType(const Fraction& ticks)
{
    // Fraction(-1, 1) is passed on as -1. Any other fraction is stored by its tick count.
    m_durationType.setVal(ticks == Fraction(-1, 1) ? -1 : ticks.ticks());
    m_crossMeasure = CrossMeasure::UNKNOWN;
}

// Builds the spoken duration: the tuplet word, a space only when there is a tuplet, then the
// dotted name. Example: in a tuplet with ratio numerator 3 and a one-dot value this gives "Triplet
// Dotted <name>". A numerator of 11 gives "11 note tuplet ...".
orva::String ChordRest::durationUserName() const
{
    orva::String tupletType;
    if (const Tuplet* t = tuplet()) {
        switch (t->ratio().numerator()) {
        case 2: tupletType = orva::mtrc("engraving", "Duplet");
            break;
        case 3: tupletType = orva::mtrc("engraving", "Triplet");
            break;
        case 4: tupletType = orva::mtrc("engraving", "Quadruplet");
            break;
        case 5: tupletType = orva::mtrc("engraving", "Quintuplet");
            break;
        case 6: tupletType = orva::mtrc("engraving", "Sextuplet");
            break;
        case 7: tupletType = orva::mtrc("engraving", "Septuplet");
            break;
        case 8: tupletType = orva::mtrc("engraving", "Octuplet");
            break;
        case 9: tupletType = orva::mtrc("engraving", "Nonuplet");
            break;
        default: tupletType = orva::mtrc("engraving", "%1 note tuplet").arg(int(t->ratio().numerator()));
            break;
        }
    }
    orva::String dotsType = tupletType.empty() ? orva::String() : orva::String(u" ");
    // The second part of a cross-measure value is named by its plain type without dots, matching
    // dots().
    if (m_crossMeasure == CrossMeasure::SECOND) {
        dotsType += TConv::translatedUserName(m_durationType.type());
    } else {
        const TDuration d = actualDurationType();
        const orva::String name = TConv::translatedUserName(d.type());
        switch (d.dots()) {
        case 1: dotsType += orva::mtrc("engraving", "Dotted %1").arg(name);
            break;
        case 2: dotsType += orva::mtrc("engraving", "Double dotted %1").arg(name);
            break;
        case 3: dotsType += orva::mtrc("engraving", "Triple dotted %1").arg(name);
            break;
        case 4: dotsType += orva::mtrc("engraving", "Quadruple dotted %1").arg(name);
            break;
        default: dotsType += name;
            break;
        }
    }
    return tupletType + dotsType;
}

staff_idx_t ChordRest::vStaffIdx() const
{
    // The staff the chord-rest is drawn on. Example: staff 2 with a move of -1 is drawn on staff
    // 1.
    return staffIdx() + m_staffMove;
}

// Checks the active move, or the stored one when there is no active move. The target staff must
// exist in the score, be visible, lie in the same part, have a staff type of the same group, and
// match the own staff in whether it has links. A valid stored move is restored. An invalid active
// move is parked in m_storedStaffMove and set to 0, so a later check can bring it back.
void ChordRest::checkStaffMoveValidity()
{
    const Staff* own = staff();
    if (!own || !score()) {
        return;
    }
    const staff_idx_t ownIdx = staffIdx();
    const int move = m_staffMove ? m_staffMove : m_storedStaffMove;
    // Computed as long so a negative target can be caught by the range test instead of wrapping.
    const long target = long(ownIdx) + move;
    const Part* p = own->part();
    // The part's staves are found from its track range; end is exclusive. Example: a part holding
    // staves 2 and 3 gives first 2 and end 4, so a chord on staff 3 with move +1 targets 4 and is
    // parked.
    const staff_idx_t first = p ? p->startTrack() / kVoices : 0;
    const staff_idx_t end = p ? p->endTrack() / kVoices : score()->nstaves();

    bool valid = target >= 0 && size_t(target) < score()->nstaves();
    if (valid) {
        const Staff* ts = score()->staff(size_t(target));
        valid = ts && !ts->flag(ElementFlag::INVISIBLE) && size_t(target) >= first && size_t(target) < end;
        if (valid) {
            const StaffType* ownType = own->staffTypeForElement(this);
            const StaffType* targetType = ts->staffTypeForElement(this);
            valid = ownType && targetType && ownType->group() == targetType->group()
                    && (own->links() != nullptr) == (ts->links() != nullptr);
        }
    }
    if (valid) {
        if (m_staffMove == 0 && m_storedStaffMove != 0) {
            m_staffMove = m_storedStaffMove;
        }
        m_storedStaffMove = 0;
        return;
    }
    LOGD("staffMove out of scope %zu + %d min %zu max %zu", ownIdx, m_staffMove, first, end);
    if (m_staffMove != 0) {
        m_storedStaffMove = m_staffMove;
        m_staffMove = 0;
    }
}

bool ChordRest::isGrace() const
{
    // Any note type other than NORMAL counts as grace. The before/after tests below read the note
    // type's numeric value; rests are never grace.
    return isChord() && static_cast<const Chord*>(this)->noteType() != NoteType::NORMAL;
}

bool ChordRest::isGraceBefore() const
{
    return isChord() && (uint8_t(static_cast<const Chord*>(this)->noteType()) & 0x1F);
}

bool ChordRest::isGraceAfter() const
{
    return isChord() && uint8_t(static_cast<const Chord*>(this)->noteType()) >= 0x20;
}

// Orders by tick first; a note stands for its parent chord-rest. At equal ticks: before-graces
// come first, in rising graceIndex; then the main chord-rest; then after-graces, in falling
// graceIndex. Example: a main chord against its before-grace returns false, and the reverse
// returns true. Ties otherwise return false.
bool ChordRest::isBefore(const EngravingItem* other) const
{
    if (!other || other == this) {
        return false;
    }
    const ChordRest* partner = nullptr;
    if (other->isNote()) {
        const EngravingObject* p = other->explicitParent();
        if (!p || !p->isChordRest()) {
            return EngravingItem::isBefore(other);
        }
        partner = static_cast<const ChordRest*>(p);
    } else if (other->isChordRest()) {
        partner = static_cast<const ChordRest*>(other);
    } else {
        return EngravingItem::isBefore(other);
    }
    const Fraction t1 = tick();
    const Fraction t2 = partner->tick();
    if (t1 != t2) {
        return t1 < t2;
    }
    if (isChord()) {
        const Chord* c1 = static_cast<const Chord*>(this);
        if (partner->isChord()) {
            const Chord* c2 = static_cast<const Chord*>(partner);
            const bool b1 = isGraceBefore();
            const bool b2 = c2->isGraceBefore();
            if (b1 != b2) {
                return b1;
            }
            if (b1 && b2) {
                return c1->graceIndex() < c2->graceIndex();
            }
            const bool a1 = isGraceAfter();
            const bool a2 = c2->isGraceAfter();
            if (a1 != a2) {
                return a2;
            }
            if (a1 && a2) {
                return c1->graceIndex() > c2->graceIndex();
            }
            return false;
        }
        return isGraceBefore();
    }
    // A rest comes before a partner at the same tick only if that partner is an after-grace chord.
    return partner->isChord() && partner->isGraceAfter();
}

// A breath mark sits in the Breath segment at this chord-rest's end tick; only the element on this
// track counts.
EngravingItem* ChordRest::hasBreathMark() const
{
    Measure* m = measure();
    if (!m) {
        return nullptr;
    }
    Segment* s = m->findSegment(SegmentType::Breath, tick() + actualTicks());
    return s ? s->element(track()) : nullptr;
}

// Walks segments of the given types across measures with next1MM and skips those still inside this
// chord-rest's duration. Example: at tick t with length L, the first segment at tick t+L or later
// is returned.
Segment* ChordRest::nextSegmentAfterCR(SegmentType types) const
{
    const Fraction end = tick() + actualTicks();
    for (Segment* s = segment() ? segment()->next1MM(types) : nullptr; s; s = s->next1MM(types)) {
        if (s->tick() >= end) {
            return s;
        }
    }
    return nullptr;
}

// Inside a multimeasure rest the annotation is put on the first ChordRest segment at relative tick
// 0 of the rest's first measure, not on the rest's own segment. With no segment or score nothing
// is added and the element stays with the caller.
void ChordRest::undoAddAnnotation(EngravingItem* a)
{
    Segment* seg = segment();
    Measure* m = measure();
    if (m && m->isMMRest()) {
        if (Measure* first = m->mmRestFirst()) {
            seg = first->findSegmentR(SegmentType::ChordRest, Fraction(0, 1));
        }
    }
    if (!seg || !score()) {
        return;
    }
    a->setTrack(track());
    a->setParent(seg);
    score()->undoAddElement(a);
}

// Finds the slur-like spanner that runs from this chord-rest to secondChordRest. By default that
// is the next chord-rest in an adjacent segment, grace notes included and measure-repeat rests
// skipped. A match with AUTO direction wins at once; otherwise the last match is returned.
Slur* ChordRest::slur(const ChordRest* secondChordRest) const
{
    Score* sc = score();
    if (!sc) {
        return nullptr;
    }
    if (!secondChordRest) {
        ChordRestNavigateOptions options;
        options.skipGrace = false;
        options.skipMeasureRepeatRests = true;
        options.adjacentSegmentsOnly = true;
        secondChordRest = nextChordRest(this, options);
    }
    const int t = tick().ticks();
    // Copied: the map's result list is reused by the next query.
    const std::vector<interval_tree::Interval> found = sc->spannerMap().findOverlapping(t, t + 1);
    Slur* result = nullptr;
    for (const interval_tree::Interval& iv : found) {
        Spanner* sp = iv.value;
        if (!sp || !(sp->type() == ElementType::SLUR || sp->type() == ElementType::HAMMER_ON_PULL_OFF
                     || sp->type() == ElementType::TAPPING_HALF_SLUR)) {
            continue;
        }
        if (sp->startElement() != this || sp->endElement() != secondChordRest) {
            continue;
        }
        Slur* s = static_cast<Slur*>(sp);
        if (s->slurDirection() == DirectionV::AUTO) {
            return s;
        }
        result = s;
    }
    return result;
}

Lyrics* ChordRest::lyrics(int verse) const
{
    for (Lyrics* l : m_lyrics) {
        // The first lyric of the verse, whatever its placement.
        if (l && l->verse() == verse) {
            return l;
        }
    }
    return nullptr;
}

Lyrics* ChordRest::lyrics(int verse, PlacementV placement) const
{
    for (Lyrics* l : m_lyrics) {
        if (l && l->verse() == verse && l->placement() == placement) {
            return l;
        }
    }
    return nullptr;
}

int ChordRest::lastVerse(PlacementV placement) const
{
    // Stays -1 when no lyric has that placement.
    int last = -1;
    for (const Lyrics* l : m_lyrics) {
        if (l && l->placement() == placement) {
            last = std::max(last, l->verse());
        }
    }
    return last;
}

PropertyValue ChordRest::getProperty(Pid propertyId) const
{
    switch (propertyId) {
    case Pid::SMALL: return m_isSmall;
    case Pid::BEAM_MODE: return m_beamMode;
    case Pid::STAFF_MOVE: return m_staffMove;
    // Reports the plain duration value with dots, not the cross-measure one.
    case Pid::DURATION_TYPE: return m_durationType.typeWithDots();
    default: return DurationElement::getProperty(propertyId);
    }
}

bool ChordRest::setProperty(Pid propertyId, const PropertyValue& v)
{
    switch (propertyId) {
    case Pid::SMALL:
        setSmall(v.value<bool>());
        break;
    case Pid::BEAM_MODE:
        // The beam mode may arrive as its own type or as an int; any other value type falls back
        // to AUTO.
        if (v.type() == P_TYPE::BEAM_MODE) {
            setBeamMode(v.value<BeamMode>());
        } else if (v.type() == P_TYPE::INT) {
            setBeamMode(BeamMode(v.toInt()));
        } else {
            setBeamMode(BeamMode::AUTO);
        }
        break;
    case Pid::STAFF_MOVE:
        setStaffMove(v.toInt());
        break;
    case Pid::VISIBLE:
        setVisible(v.value<bool>());
        // A change of visibility makes the measure check again whether the staff still holds
        // several voices.
        if (Measure* m = measure()) {
            m->checkMultiVoices(staffIdx());
        }
        break;
    case Pid::DURATION_TYPE:
        if (v.type() == P_TYPE::DURATION_TYPE_WITH_DOTS) {
            setDurationType(TDuration(v.value<DurationTypeWithDots>()));
        } else {
            // A value of another type resets the duration to a default TDuration.
            setDurationType(TDuration());
        }
        break;
    default:
        return DurationElement::setProperty(propertyId, v);
    }
    // Only the cases handled here trigger a layout; the delegated ones return before this line.
    triggerLayout();
    return true;
}

PropertyValue ChordRest::propertyDefault(Pid propertyId) const
{
    switch (propertyId) {
    case Pid::SMALL: return false;
    case Pid::BEAM_MODE: return BeamMode::AUTO;
    case Pid::STAFF_MOVE: return 0;
    default: return DurationElement::propertyDefault(propertyId);
    }
}

// Beam-mode changes the duration cannot show are dropped without an undo entry. A chord with no
// hooks ignores every beam-mode change. BEGIN32 needs at least 3 hooks and BEGIN16 at least 2.
// Example: with hooks() = 1, BEGIN is applied but BEGIN16 and BEGIN32 are dropped. Rests skip only
// the first test.
void ChordRest::undoChangeProperty(Pid id, const PropertyValue& v, PropertyFlags ps)
{
    if (id == Pid::BEAM_MODE) {
        // A beam mode the value cannot draw is dropped without a trace.
        const BeamMode mode = v.value<BeamMode>();
        const int hooks = m_durationType.hooks();
        if (isChord() && hooks <= 0) {
            return;
        }
        if ((mode == BeamMode::BEGIN32 && hooks < 3) || (mode == BeamMode::BEGIN16 && hooks < 2)) {
            return;
        }
    }
    DurationElement::undoChangeProperty(id, v, ps);
}

// Cross-staff beams
bool ChordRest::isBelowCrossBeam(const BeamBase* beam) const
{
    // A chord-rest counts as below a cross-staff beam when its staff move is at least the beam's
    // cross-staff index; a null beam gives false.
    return beam && m_staffMove >= beam->crossStaffIdx();
}

// ---------------------------------------------------------------------------------------------
// Navigation and screen-reader texts

namespace {
bool crIsArticulationLike(const EngravingItem* e)
{
    return e->type() == ElementType::ARTICULATION || e->type() == ElementType::ORNAMENT
           || e->type() == ElementType::TAPPING;
}

bool crIsLyricsLine(const EngravingItem* e)
{
    return e->type() == ElementType::LYRICSLINE || e->type() == ElementType::PARTIAL_LYRICSLINE;
}

const std::vector<Articulation*>* crArticulations(const ChordRest* cr)
{
    // Rests have no articulation list, so callers get null for them.
    return cr->isChord() ? &static_cast<const Chord*>(cr)->articulations() : nullptr;
}
}

// Navigation starts from the single selected element. For a list selection it starts from the
// first element going forward and from the last going back. With no score or an empty selection
// there is no start.
EngravingItem* ChordRest::navigationStart(bool forward) const
{
    const Score* sc = score();
    if (!sc) {
        return nullptr;
    }
    const Selection& sel = sc->selection();
    if (EngravingItem* e = sel.element()) {
        return e;
    }
    const std::vector<EngravingItem*>& list = sel.elements();
    if (list.empty()) {
        return nullptr;
    }
    return forward ? list.front() : list.back();
}

// Within one chord-rest the order is: articulations in list order, then each lyric followed by its
// separator line if it has one. Null means the end of this chord-rest was reached, so the caller
// moves on to the segment.
EngravingItem* ChordRest::nextArticulationOrLyric(EngravingItem* e)
{
    if (!e) {
        return nullptr;
    }
    if (e->type() == ElementType::LYRICS) {
        if (LyricsLine* sep = static_cast<Lyrics*>(e)->separator()) {
            return sep;
        }
    } else if (crIsLyricsLine(e)) {
        Lyrics* l = static_cast<LyricsLine*>(e)->lyrics();
        ON_ASSERT_FAILED(l) { // "lyrics"
            return nullptr;
        }
        e = l;
    }
    // An articulation not in this chord's list gives null. After the last articulation comes the
    // first lyric.
    if (isChord() && crIsArticulationLike(e)) {
        const std::vector<Articulation*>& arts = static_cast<Chord*>(this)->articulations();
        const auto it = std::find(arts.begin(), arts.end(), e);
        if (it == arts.end()) {
            return nullptr;
        }
        if (std::next(it) != arts.end()) {
            return *std::next(it);
        }
        return m_lyrics.empty() ? nullptr : m_lyrics.front();
    }
    const auto it = std::find(m_lyrics.begin(), m_lyrics.end(), e);
    if (it == m_lyrics.end() || std::next(it) == m_lyrics.end()) {
        return nullptr;
    }
    return *std::next(it);
}

// Runs the order of nextArticulationOrLyric backwards: a line goes back to its lyric, the first
// lyric to the last articulation, any other lyric to the previous lyric's separator or that lyric.
// The first articulation gives null.
EngravingItem* ChordRest::prevArticulationOrLyric(EngravingItem* e)
{
    if (!e) {
        return nullptr;
    }
    if (crIsLyricsLine(e)) {
        return static_cast<LyricsLine*>(e)->lyrics();
    }
    const auto it = std::find(m_lyrics.begin(), m_lyrics.end(), e);
    if (it != m_lyrics.end()) {
        if (it == m_lyrics.begin()) {
            const std::vector<Articulation*>* arts = crArticulations(this);
            return arts && !arts->empty() ? arts->back() : nullptr;
        }
        Lyrics* prev = *std::prev(it);
        ON_ASSERT_FAILED(prev) { // "lyrics"
            return nullptr;
        }
        if (LyricsLine* sep = prev->separator()) {
            return sep;
        }
        return prev;
    }
    if (const std::vector<Articulation*>* arts = crArticulations(this)) {
        const auto ait = std::find(arts->begin(), arts->end(), e);
        if (ait != arts->end() && ait != arts->begin()) {
            return *std::prev(ait);
        }
    }
    return nullptr;
}

// The last item of this chord-rest's articulation-and-lyrics order. With no lyrics it is null even
// when articulations exist.
EngravingItem* ChordRest::lastElementBeforeSegment()
{
    if (m_lyrics.empty()) {
        return nullptr;
    }
    Lyrics* last = m_lyrics.back();
    ON_ASSERT_FAILED(last) { // "lyrics"
        return nullptr;
    }
    if (LyricsLine* sep = last->separator()) {
        return sep;
    }
    return last;
}

// From an articulation, lyric or lyrics line it steps within the chord-rest. From anything else it
// enters at the first articulation, then the first lyric. When nothing is left it asks the segment
// for the next element on the starting element's staff.
EngravingItem* ChordRest::nextElement()
{
    EngravingItem* e = navigationStart(true);
    if (!e) {
        return nullptr;
    }
    if (crIsArticulationLike(e) || e->type() == ElementType::LYRICS || e->type() == ElementType::LYRICSLINE) {
        if (EngravingItem* r = nextArticulationOrLyric(e)) {
            return r;
        }
    } else {
        const std::vector<Articulation*>* arts = crArticulations(this);
        if (arts && !arts->empty()) {
            return arts->front();
        }
        if (!m_lyrics.empty()) {
            return m_lyrics.front();
        }
    }
    Segment* s = segment();
    return s ? s->nextElement(e->staffIdx()) : nullptr;
}

// Going back from the start of the articulations and lyrics, a chord steps to its single-chord
// tremolo, then its two-chord tremolo, then its arpeggio, then the first note's last element. A
// chord-rest that opens a tuplet goes back to the tuplet before the previous segment.
EngravingItem* ChordRest::prevElement()
{
    EngravingItem* e = navigationStart(false);
    if (!e) {
        return nullptr;
    }
    if (crIsArticulationLike(e) || e->type() == ElementType::LYRICS || e->type() == ElementType::LYRICSLINE) {
        if (EngravingItem* r = prevArticulationOrLyric(e)) {
            return r;
        }
        if (isChord()) {
            Chord* c = static_cast<Chord*>(this);
            if (c->tremoloSingleChord()) {
                return c->tremoloSingleChord();
            }
            if (c->tremoloTwoChord()) {
                return c->tremoloTwoChord();
            }
            if (c->arpeggio()) {
                return c->arpeggio();
            }
            Note* first = c->notes().empty() ? nullptr : c->notes().front();
            return first ? first->lastElementBeforeSegment() : nullptr;
        }
    }
    if (const Tuplet* t = tuplet()) {
        if (!t->elements().empty() && t->elements().front() == this) {
            return const_cast<Tuplet*>(t);
        }
    }
    Segment* s = segment();
    EngravingItem* prev = s ? s->prevElement(e->staffIdx()) : nullptr;
    // When the previous element is a note whose chord has articulations, navigation lands on that
    // chord's last articulation, so its articulations are visited backwards too.
    if (prev && prev->isNote()) {
        const Chord* c = static_cast<Note*>(prev)->chord();
        if (c && !c->articulations().empty()) {
            return c->articulations().back();
        }
    }
    return prev;
}

// These jumps skip this chord-rest's own children and go straight to the neighbouring segments on
// this staff.
EngravingItem* ChordRest::nextSegmentElement()
{
    Segment* s = segment();
    return s ? s->firstInNextSegments(staffIdx()) : nullptr;
}

EngravingItem* ChordRest::prevSegmentElement()
{
    Segment* s = segment();
    return s ? s->lastInPrevSegments(staffIdx()) : nullptr;
}

// Each part is prefixed by a space, so a non-empty result starts with one. Lyrics and annotations
// on this track are included if the selection filter allows them. Ties, laissez vibrer, partial
// ties and voltas are left out.
orva::String ChordRest::accessibleExtraInfo() const
{
    Score* sc = score();
    if (!sc) {
        return orva::String();
    }
    const SelectionFilter& filter = sc->selectionFilter();
    orva::String rez;
    for (const Lyrics* l : m_lyrics) {
        if (l && filter.canSelect(l)) {
            rez += orva::String(u" ") + l->screenReaderInfo();
        }
    }
    const Segment* s = segment();
    if (s) {
        for (const EngravingItem* a : s->annotations()) {
            if (a->track() == track() && filter.canSelect(a)) {
                rez += orva::String(u" ") + a->screenReaderInfo();
            }
        }
    }
    const int t = tick().ticks();
    // Copied: the map's result list is reused by the next query.
    const std::vector<interval_tree::Interval> found = sc->spannerMap().findOverlapping(t, t);
    for (const interval_tree::Interval& iv : found) {
        const Spanner* sp = iv.value;
        if (!sp || !filter.canSelect(sp)) {
            continue;
        }
        switch (sp->type()) {
        case ElementType::TIE:
        case ElementType::LAISSEZ_VIB:
        case ElementType::PARTIAL_TIE:
        case ElementType::VOLTA:
            continue;
        case ElementType::SLUR:
        case ElementType::HAMMER_ON_PULL_OFF:
        case ElementType::TAPPING_HALF_SLUR:
            // Slur-like spanners are matched by tick and track at each end, using tick2 and track2
            // for the end.
            if (sp->tick() == tick() && sp->track() == track()) {
                rez += orva::String(u" ") + orva::mtrc("engraving", "Start of %1").arg(sp->screenReaderInfo());
            }
            if (sp->tick2() == tick() && sp->track2() == track()) {
                rez += orva::String(u" ") + orva::mtrc("engraving", "End of %1").arg(sp->screenReaderInfo());
            }
            break;
        default: {
            // Other spanners must be on this staff. Their end counts when tick2 equals this
            // chord-rest's end tick. Example: a hairpin from this tick to tick() + ticks() reads
            // "Start and end of ...".
            if (sp->staffIdx() != staffIdx()) {
                break;
            }
            const bool start = sp->tick() == tick();
            const bool end = sp->tick2() == tick() + ticks();
            if (start && end) {
                rez += orva::String(u" ") + orva::mtrc("engraving", "Start and end of %1").arg(sp->screenReaderInfo());
            } else if (start) {
                rez += orva::String(u" ") + orva::mtrc("engraving", "Start of %1").arg(sp->screenReaderInfo());
            } else if (end) {
                rez += orva::String(u" ") + orva::mtrc("engraving", "End of %1").arg(sp->screenReaderInfo());
            }
            break;
        }
        }
    }
    return rez;
}

// ---------------------------------------------------------------------------------------------
// Drops

namespace {
//! The beam mode a beam-mode action icon sets; INVALID for other icons.
BeamMode crBeamModeForIcon(ActionIconType t)
{
    switch (t) {
    case ActionIconType::BEAM_AUTO: return BeamMode::AUTO;
    case ActionIconType::BEAM_NONE: return BeamMode::NONE;
    case ActionIconType::BEAM_BREAK_LEFT: return BeamMode::BEGIN;
    case ActionIconType::BEAM_BREAK_INNER_8TH: return BeamMode::BEGIN16;
    case ActionIconType::BEAM_BREAK_INNER_16TH: return BeamMode::BEGIN32;
    case ActionIconType::BEAM_JOIN: return BeamMode::MID;
    default: return BeamMode::INVALID;
    }
}

//! Where a bar line dropped on the chord-rest goes: before it for a start repeat, else after it.
Fraction crBarLineTick(const ChordRest* cr, const BarLine* bl)
{
    return bl->barLineType() == BarLineType::START_REPEAT ? cr->tick() : cr->tick() + cr->actualTicks();
}
}

// The listed types and beam-mode action icons are accepted outright. Every other element is left
// to the measure, which gives false when there is no measure parent.
bool ChordRest::acceptDrop(EditData& data) const
{
    const EngravingItem* e = data.dropElement;
    if (!e) {
        return false;
    }
    switch (e->type()) {
    case ElementType::BAR_LINE:
    case ElementType::CLEF:
    case ElementType::KEYSIG:
    case ElementType::TIMESIG:
    case ElementType::BREATH:
    case ElementType::FERMATA:
    case ElementType::DYNAMIC:
    case ElementType::EXPRESSION:
    case ElementType::TEMPO_TEXT:
    case ElementType::STAFF_TEXT:
    case ElementType::SYSTEM_TEXT:
    case ElementType::PLAYTECH_ANNOTATION:
    case ElementType::CAPO:
    case ElementType::TRIPLET_FEEL:
    case ElementType::REHEARSAL_MARK:
    case ElementType::INSTRUMENT_CHANGE:
    case ElementType::FRET_DIAGRAM:
    case ElementType::HARMONY:
    case ElementType::HARP_DIAGRAM:
    case ElementType::TREMOLOBAR:
    case ElementType::STAFF_STATE:
        return true;
    case ElementType::ACTION_ICON:
        if (crBeamModeForIcon(static_cast<const ActionIcon*>(e)->actionType()) != BeamMode::INVALID) {
            return true;
        }
        break;
    default:
        break;
    }
    const Measure* m = measure();
    return m && m->acceptDrop(data);
}

// Returns the element now in the score, or null when the drop was consumed. Each path that does
// not add the dropped element deletes it, or leaves it to the measure's drop.
EngravingItem* ChordRest::drop(EditData& data)
{
    EngravingItem* e = data.dropElement;
    Score* sc = score();
    Measure* m = measure();
    if (!e || !sc || !m) {
        return nullptr;
    }
    const track_idx_t fromTrack = e->track();
    Segment* seg = segment();
    // The shared ending: parent to this chord-rest's segment and add through undo.
    auto commonEnd = [&]() -> EngravingItem* {
        e->setParent(seg);
        sc->undoAddElement(e);
        return e;
    };
    switch (e->type()) {
    case ElementType::BAR_LINE: {
        BarLine* bl = static_cast<BarLine*>(e);
        const Fraction blTick = crBarLineTick(this, bl);
        // With Control the measure is split at the bar-line tick first. The measure is looked up
        // again by this chord-rest's tick, and Control is cleared so the measure's drop does not
        // split again. Example: an end bar line on a chord at t with length L splits at t+L, which
        // is then that measure's end tick.
        if (data.modifiers & EditData::ControlModifier) {
            // Split first: the tick becomes a measure boundary, which the measure's drop handles.
            if (MasterScore* ms = sc->masterScore()) {
                SplitJoinMeasure::splitMeasure(ms, blTick);
            }
            m = sc->tick2measure(tick());
            data.modifiers &= ~EditData::ControlModifier;
            if (!m) {
                delete e;
                return nullptr;
            }
        }
        // A bar line at a measure boundary is the measure's to handle.
        if (blTick == m->tick() || blTick == m->endTick()) {
            return m->drop(data);
        }
        bl->mutldata()->setPos(orva::PointF());
        bl->setTrack(staffIdx() * kVoices);
        bl->setFlag(ElementFlag::GENERATED, false);
        BarLine* first = nullptr;
        // One bar line goes on each linked staff, in that staff's score. The first is a clone of
        // the dropped one and the rest are linked clones of the first, so all of them are linked.
        // The dropped original is then deleted.
        for (Staff* st : staff()->staffList()) {
            Score* lscore = st->score();
            Measure* lm = lscore ? lscore->tick2measure(m->tick()) : nullptr;
            if (!lm) {
                continue;
            }
            Segment* bs = lm->undoGetSegment(SegmentType::BarLine, blTick);
            BarLine* nbl = first ? static_cast<BarLine*>(first->linkedClone()) : bl->clone();
            nbl->setTrack(st->idx() * kVoices);
            nbl->setParent(bs);
            lscore->undoAddElement(nbl, false);
            if (!first) {
                first = nbl;
            }
        }
        delete e;
        return nullptr;
    }
    case ElementType::NOTE: {
        // A rest becomes a chord of the same value holding the note; a chord has its own ways.
        if (!isRest()) {
            return m->drop(data);
        }
        Note* note = static_cast<Note*>(e);
        // tpc2 is derived from tpc1 through the reversed staff transposition at this tick.
        Interval iv = staff() ? staff()->transpose(tick()) : Interval();
        iv.flip();
        note->setTpc2(Transpose::transposeTpc(note->tpc1(), iv, true));
        // Tick, value, length, tuplet, track and measure are read before the rest is removed
        // through undo. The new chord waits in the dummy segment until undoAddCR places it at the
        // same tick.
        const Fraction t = tick();
        const TDuration d = actualDurationType();
        const Fraction len = ticks();
        Tuplet* tup = tuplet();
        const track_idx_t tr = track();
        Measure* cm = m;
        sc->undoRemoveElement(this);
        Chord* chord = Factory::createChord(sc->rootItem()->dummy()->segment());
        chord->setTrack(tr);
        chord->setDurationType(d);
        chord->setTicks(len);
        chord->setTuplet(tup);
        chord->add(note);
        sc->undoAddCR(chord, cm, t);
        return note;
    }
    case ElementType::CLEF:
        // Only the clef type is used; the change is made at this chord-rest and the dropped clef
        // is deleted.
        sc->undoChangeClef(staff(), this, static_cast<Clef*>(e)->clefType(), false, nullptr);
        delete e;
        return nullptr;
    case ElementType::KEYSIG: {
        if (!(data.modifiers & EditData::ControlModifier)) {
            return m->drop(data);
        }
        // With Control the key changes at this chord-rest's tick. The event is copied out before
        // the key signature is deleted.
        const KeySigEvent k = static_cast<KeySig*>(e)->keySigEvent();
        delete e;
        sc->undoChangeKeySig(staff(), tick(), k);
        return nullptr;
    }
    case ElementType::SYMBOL:
    case ElementType::EXPRESSION:
    case ElementType::TEMPO_TEXT:
    case ElementType::FRET_DIAGRAM:
    case ElementType::TREMOLOBAR:
    case ElementType::IMAGE:
        // These attach to this chord-rest's own voice track in its segment.
        e->setTrack(track());
        return commonEnd();
    case ElementType::DYNAMIC:
        e->setTrack(track());
        // A dynamic also checks that its voice assignment fits the new track.
        e->checkVoiceAssignmentCompatibleWithTrack();
        return commonEnd();
    case ElementType::BREATH: {
        e->mutldata()->setPos(orva::PointF());
        e->setTrack(track());
        // Goes to the Breath segment at the end tick, created through undo when missing. Even
        // tracks place it above and odd ones below; track 5 gives below.
        e->setPlacement(track() % 2 == 0 ? PlacementV::ABOVE : PlacementV::BELOW);
        Segment* bs = m->undoGetSegment(SegmentType::Breath, tick() + actualTicks());
        e->setParent(bs);
        sc->undoAddElement(e);
        return e;
    }
    case ElementType::FERMATA: {
        e->setPlacement(track() % 2 == 0 ? PlacementV::ABOVE : PlacementV::BELOW);
        // Only the first fermata on this track is checked. The same subtype keeps the existing one
        // and deletes the drop. A different subtype replaces it through undo and keeps its
        // placement.
        for (EngravingItem* a : seg->annotations()) {
            if (a->type() != ElementType::FERMATA || a->track() != track()) {
                continue;
            }
            if (a->subtype() == e->subtype()) {
                delete e;
                return a;
            }
            e->setPlacement(a->placement());
            e->setTrack(track());
            e->setParent(seg);
            sc->undoChangeElement(a, e);
            return e;
        }
        e->setTrack(track());
        return commonEnd();
    }
    case ElementType::FIGURED_BASS: {
        FiguredBass* fb = static_cast<FiguredBass*>(e);
        fb->setParent(seg);
        // Figured bass goes on the staff's first track for this chord-rest's duration. It is added
        // to the score only when addFiguredBassToSegment reports it as new.
        fb->setTrack(staffIdx() * kVoices);
        fb->setTicks(ticks());
        fb->setOnNote(true);
        bool isNew = false;
        FiguredBass::addFiguredBassToSegment(seg, fb->track(), fb->ticks(), &isNew);
        if (isNew) {
            sc->undoAddElement(fb);
        }
        return fb;
    }
    case ElementType::INSTRUMENT_CHANGE: {
        InstrumentChange* ic = static_cast<InstrumentChange*>(e);
        Part* p = part();
        // A part takes one instrument change per tick; a second one is refused and deleted.
        if (p && p->instruments().count(tick().ticks())) {
            LOGD() << "InstrumentChange already exists at tick = " << tick().ticks();
            delete e;
            return nullptr;
        }
        ic->setParent(seg);
        ic->setTrack(staffIdx() * kVoices);
        const Instrument* prevInstr = p ? p->instrument(tick()) : nullptr;
        // The dropped change's own instrument is copied before setInstrument replaces it with the
        // instrument in effect here. The copy is set up after adding, and only when the dropped
        // element came with a track.
        std::unique_ptr<Instrument> carried = ic->instrument() ? std::make_unique<Instrument>(*ic->instrument()) : nullptr;
        ON_ASSERT_FAILED(prevInstr) { // "prevInstr"
            delete e;
            return nullptr;
        }
        ic->setInstrument(*prevInstr);
        sc->undoAddElement(ic);
        if (fromTrack != orva::nidx && carried) {
            ic->setupInstrument(carried.get());
        }
        return ic;
    }
    case ElementType::HARMONY:
        // When the score is not shown in concert pitch and the staff transposes, the chord symbol
        // is transposed by the reversed interval. It is then placed like the texts below.
        if (!sc->style().value(Sid::concertPitch).value<bool>()) {
            Interval iv = staff()->transpose(tick());
            if (!iv.isZero()) {
                iv.flip();
                Transpose::undoTransposeHarmony(sc, static_cast<Harmony*>(e), iv, true);
            }
        }
        [[fallthrough]];
    case ElementType::TEXT:
    case ElementType::STAFF_TEXT:
    case ElementType::SYSTEM_TEXT:
    case ElementType::PLAYTECH_ANNOTATION:
    case ElementType::CAPO:
    case ElementType::TRIPLET_FEEL:
    case ElementType::REHEARSAL_MARK:
    case ElementType::HARP_DIAGRAM:
    case ElementType::STAFF_STATE:
    case ElementType::STICKING: {
        e->setParent(seg);
        // These belong to the staff's first track; nidx stays nidx. Example: were kVoices 4, track
        // 6 would become 4.
        const track_idx_t t = track() == orva::nidx ? orva::nidx : (track() / kVoices) * kVoices;
        e->setTrack(t);
        // Only elements that had no track before the drop get a generated rehearsal text or take
        // the pedal state of the part's previous harp diagram.
        if (e->type() == ElementType::REHEARSAL_MARK && fromTrack == orva::nidx) {
            RehearsalMark* rm = static_cast<RehearsalMark*>(e);
            rm->setXmlText(sc->createRehearsalMarkText(rm));
        } else if (e->type() == ElementType::HARP_DIAGRAM && fromTrack == orva::nidx) {
            if (const Part* p = part()) {
                if (const HarpPedalDiagram* prev = p->prevHarpDiagram(seg->tick())) {
                    static_cast<HarpPedalDiagram*>(e)->setPedalState(prev->getPedalState());
                }
            }
        }
        sc->undoAddElement(e);
        return e;
    }
    case ElementType::ACTION_ICON: {
        const BeamMode mode = crBeamModeForIcon(static_cast<ActionIcon*>(e)->actionType());
        if (mode == BeamMode::INVALID) {
            // Frames, measures and the other actions are the measure's.
            return m->drop(data);
        }
        // The icon is deleted and the mode goes through undoChangeProperty, so the hook rules
        // there can still refuse it.
        delete e;
        undoChangeProperty(Pid::BEAM_MODE, mode);
        return nullptr;
    }
    default:
        break;
    }
    // A dropped spanner starts at this tick. System spanners use track 0 for both ends and others
    // use this track. The end tick is not set here.
    if (e->isSpanner()) {
        Spanner* sp = static_cast<Spanner*>(e);
        sp->setTick(tick());
        if (sp->systemFlag()) {
            sp->setTrack(0);
            sp->setTrack2(0);
        } else {
            sp->setTrack(track());
            sp->setTrack2(track());
        }
        sc->undoAddElement(sp);
        return sp;
    }
    // Every type not handled above is left to the measure.
    return m->drop(data);
}
