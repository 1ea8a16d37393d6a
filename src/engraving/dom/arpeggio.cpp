/*
 * Implements the arpeggio item, which keeps the chords it covers in step with its span count and
 * moves its top and bottom ends between tracks of one part. The parent chord sits on the top
 * track, the span counts tracks downwards from it, and each chord in that range points back
 * through its span arpeggio. Span changes go through the ARPEGGIO_SPAN property and re-parenting
 * through undoChangeParent, so keyboard edits and grip drags stay undoable. The destructor clears
 * every back-pointer that still names this item.
 */
#include "arpeggio.h"

#include <algorithm>

#include "global/log.h"

#include "engraving/types/typesconv.h"

#include "chord.h"
#include "editdata.h"
#include "note.h"
#include "page.h"
#include "part.h"
#include "score.h"
#include "segment.h"
#include "tessivaview.h"

using namespace orva;
using namespace tes::engraving;

namespace {
// Qt's codes of the keys and modifier that move an arpeggio's end.
constexpr int kArpKeyUp = 0x01000013;
constexpr int kArpKeyDown = 0x01000015;
constexpr int kArpShiftModifier = 0x02000000;
}

Arpeggio::Arpeggio(Chord* parent, ElementType type)
    : EngravingItem(type, parent, ElementFlag::MOVABLE)
{
    // Only a real arpeggio registers as the parent's span arpeggio; a chord bracket built here is
    // never recorded on the chord.
    if (type == ElementType::ARPEGGIO && parent) {
        parent->setSpanArpeggio(this);
    }
}

// This constructor calls setSpanArpeggio on no chord, so a clone is not registered with any chord.
Arpeggio::Arpeggio(const Arpeggio& other)
    : EngravingItem(other), m_arpeggioType(other.m_arpeggioType), m_userLen1(other.m_userLen1),
    m_userLen2(other.m_userLen2), m_span(other.m_span), m_playArpeggio(other.m_playArpeggio),
    m_stretch(other.m_stretch)
{
}

Arpeggio::~Arpeggio()
{
    // No chord may keep pointing at an arpeggio that is gone. The parent chord's segment
    // deletes its chords by ascending track, so the spanned (lower) chords are still alive.
    // Chord brackets never become span arpeggios (and are deleted with their chord's other
    // items, when the chord is no longer whole).
    if (type() != ElementType::ARPEGGIO) {
        return;
    }
    Chord* c = chord();
    // The parent chord is cleared first, even when the item has no segment or track.
    if (Chord* own = c; own && own->spanArpeggio() == this) {
        own->setSpanArpeggio(nullptr);
    }
    Segment* s = chordSegment();
    // Without a segment or a valid track there are no further chords to look up.
    if (!s || track() == orva::nidx) {
        return;
    }
    // A span below 1 counts as 1, and the bound is capped by the segment's element list size.
    // Example: track 4 with span 2 gives last = 6, so tracks 4, 5 and 6 are checked. Only chords
    // that still point at this item are cleared, so the extra track changes nothing for other
    // chords.
    const track_idx_t last = std::min(track() + track_idx_t(std::max(m_span, 1)), track_idx_t(s->elist().size()));
    for (track_idx_t t = track(); t <= last; ++t) {
        EngravingItem* e = s->element(t);
        if (e && e->isChord() && static_cast<Chord*>(e)->spanArpeggio() == this) {
            static_cast<Chord*>(e)->setSpanArpeggio(nullptr);
        }
    }
}

Arpeggio* Arpeggio::clone() const
{
    return new Arpeggio(*this);
}

Chord* Arpeggio::chord() const
{
    EngravingObject* p = parent();
    return p && p->isChord() ? static_cast<Chord*>(p) : nullptr;
}

Segment* Arpeggio::chordSegment() const
{
    const Chord* c = chord();
    return c ? c->segment() : nullptr;
}

Chord* Arpeggio::chordOnTrack(track_idx_t t) const
{
    const Segment* s = chordSegment();
    EngravingItem* e = s ? s->element(t) : nullptr;
    return e && e->isChord() ? static_cast<Chord*>(e) : nullptr;
}

// Without a part the range shrinks to the item's own track: start is track(), and the exclusive
// end is track() + 1.
track_idx_t Arpeggio::partStartTrack() const
{
    const Part* p = part();
    return p ? p->startTrack() : track();
}

track_idx_t Arpeggio::partEndTrack() const
{
    const Part* p = part();
    return p ? p->endTrack() : track() + 1;
}

TranslatableString Arpeggio::subtypeUserName() const
{
    return TConv::userName(m_arpeggioType);
}

String Arpeggio::arpeggioTypeName() const
{
    return TConv::translatedUserName(m_arpeggioType);
}

staff_idx_t Arpeggio::vStaffIdx() const
{
    const Chord* c = chord();
    if (!c) {
        return EngravingItem::vStaffIdx();
    }
    // The visual staff is the chord's staff shifted by its staff move, so a chord moved to another
    // staff takes the arpeggio with it.
    return staff_idx_t(long(c->staffIdx()) + c->staffMove());
}

bool Arpeggio::crossStaff() const
{
    // The last spanned track divided by kVoices gives that track's staff; any difference from the
    // visual staff means the arpeggio crosses staves.
    return vStaffIdx() != lastTrack() / kVoices;
}

// ---------------------------------------------------------------------------------------------
// Chords spanned

void Arpeggio::changeSpan(int span)
{
    // Goes through the undoable property, so setProperty clamps the value to the part.
    undoChangeProperty(Pid::ARPEGGIO_SPAN, span);
}

void Arpeggio::moveToChord(Chord* c)
{
    if (Score* s = score()) {
        // The chord must not be null, since its staff index is read; the new parent and staff are
        // set together in one undoable step.
        s->undoChangeParent(this, c, c->staffIdx());
    }
}

void Arpeggio::findAndAttachToChords()
{
    // With the exclusive part end below track() + span, the last track lies outside the part, so
    // the end is pulled back to the nearest chord before any chord is attached.
    if (partEndTrack() < track() + track_idx_t(m_span)) {
        rebaseEndAnchor(AnchorRebaseDirection::UP);
    }
    track_idx_t lastFound = track();
    // The nidx test stops the loop when the track is invalid.
    for (track_idx_t t = track(); t <= lastTrack() && t != orva::nidx; ++t) {
        if (Chord* c = chordOnTrack(t)) {
            // Only chords that do not already point here get an undoable change.
            if (c->spanArpeggio() != this) {
                c->undoChangeSpanArpeggio(this);
            }
            lastFound = t;
        }
    }
    // Shrinks the span to the last chord found. Example: track 0, span 4, chords on tracks 0 and
    // 2: the span becomes 3.
    if (lastFound != lastTrack()) {
        changeSpan(int(lastFound - track()) + 1);
    }
}

void Arpeggio::rebaseEndAnchor(AnchorRebaseDirection direction)
{
    if (direction == AnchorRebaseDirection::DOWN) {
        // Searches the tracks below the current bottom, up to the exclusive part end, and
        // stretches the span to the first chord found. Example: track 0, span 1, next chord on
        // track 2: the span becomes 3.
        for (track_idx_t t = track() + track_idx_t(m_span); t < partEndTrack(); ++t) {
            if (Chord* c = chordOnTrack(t)) {
                c->undoChangeSpanArpeggio(this);
                changeSpan(int(t - track()) + 1);
                return;
            }
        }
        return;
    }
    // A span of one track has no bottom to move up.
    if (m_span <= 1) {
        return;
    }
    const track_idx_t oldLast = lastTrack();
    // Walks from the track above the old bottom up to the own track, so the own chord ends the
    // search if nothing lies between. The tracks skipped over hold no chord, so only the old
    // bottom's chord needs releasing. Example: track 0, span 4, chord on track 1: track 3 lets go
    // and the span becomes 2.
    for (track_idx_t t = oldLast; t-- > track();) {
        if (chordOnTrack(t)) {
            // The part may have shrunk below the old last track: its chord, if any, lets go.
            if (Chord* old = chordOnTrack(oldLast); old && old->spanArpeggio() == this) {
                old->undoChangeSpanArpeggio(nullptr);
            }
            changeSpan(int(t - track()) + 1);
            return;
        }
    }
}

void Arpeggio::rebaseStartAnchor(AnchorRebaseDirection direction)
{
    if (direction == AnchorRebaseDirection::DOWN) {
        // Moves the top down to the first chord inside the span. The old parent releases the
        // arpeggio, and the span asks for the same bottom from the new top. Example: track 0, span
        // 4, chord on track 2: span 2 over tracks 2 and 3.
        for (track_idx_t t = track() + 1; t <= lastTrack(); ++t) {
            if (Chord* c = chordOnTrack(t)) {
                if (Chord* own = chord(); own && own->spanArpeggio() == this) {
                    own->undoChangeSpanArpeggio(nullptr);
                }
                // The span is changed while the item still sits on its old track, and is only then
                // re-parented.
                changeSpan(int(track() + track_idx_t(m_span) - t));
                moveToChord(c);
                return;
            }
        }
        return;
    }
    const track_idx_t start = partStartTrack();
    // A top already on the part's first track cannot move up.
    if (track() <= start) {
        return;
    }
    // Searches upwards from the track above the own track, and asks for a span from the found
    // chord to the old bottom. Example: track 4, span 1, chord on track 2: span 3.
    for (track_idx_t t = track(); t-- > start;) {
        if (Chord* c = chordOnTrack(t)) {
            changeSpan(int(track() + track_idx_t(m_span) - t));
            moveToChord(c);
            return;
        }
    }
}

void Arpeggio::detachFromChords(track_idx_t first, track_idx_t last)
{
    // Both bounds are inclusive, and chords that point at another arpeggio are left as they are.
    for (track_idx_t t = first; t <= last; ++t) {
        Chord* c = chordOnTrack(t);
        if (c && c->spanArpeggio() == this) {
            c->undoChangeSpanArpeggio(nullptr);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Editing

std::vector<PointF> Arpeggio::gripsPositions(const EditData&) const
{
    // The top, bottom and middle grips in page coordinates. Without layout data the box is empty,
    // so all three fall on the page position.
    const PointF p = pagePos();
    const RectF r = ldata() ? ldata()->bbox() : RectF();
    const double w = r.width();
    const double h = r.height();
    return {
        PointF(p.x() + w / 2, p.y() + r.y()),
        PointF(p.x() + w / 2, p.y() + r.y() + h),
        PointF(p.x() + r.x() + w / 2, p.y() + r.y() + h / 2),
    };
}

std::vector<LineF> Arpeggio::gripAnchorLines(Grip grip) const
{
    const Chord* c = chord();
    // The middle grip and out-of-range grips get no anchor line.
    if (!c || int(grip) < 0 || int(grip) >= gripsCount() || grip == Grip::MIDDLE) {
        return {};
    }
    const std::vector<PointF> grips = gripsPositions(EditData());
    const Page* page = static_cast<const Page*>(findAncestor(ElementType::PAGE));
    // Grips are page positions while notes give canvas positions, so the page's offset is added to
    // the grip.
    const PointF pageOffset = page ? page->pos() : PointF();
    const Note* n = nullptr;
    if (grip == Grip::START) {
        const Chord* top = chordOnTrack(track());
        // The top grip links to the highest note of the chord on the top track, the bottom grip to
        // the lowest note on the last track. When that track has no chord, the parent chord is
        // used instead.
        n = (top ? top : c)->upNote();
    } else {
        const Chord* bottom = chordOnTrack(lastTrack());
        n = (bottom ? bottom : c)->downNote();
    }
    if (!n) {
        return {};
    }
    return { LineF(n->canvasPos(), grips[size_t(grip)] + pageOffset) };
}

std::vector<LineF> Arpeggio::dragAnchorLines() const
{
    const Chord* c = chord();
    const Note* n = c ? c->upNote() : nullptr;
    if (!n) {
        return {};
    }
    return { LineF(canvasPos(), n->canvasPos()) };
}

void Arpeggio::startEdit(EditData& ed)
{
    EngravingItem::startEdit(ed);
    if (std::shared_ptr<ElementEditData> eed = ed.getData(this)) {
        eed->pushProperty(Pid::ARP_USER_LEN1);
        eed->pushProperty(Pid::ARP_USER_LEN2);
    }
}

void Arpeggio::startDragGrip(EditData& ed)
{
    EngravingItem::startDragGrip(ed);
    if (std::shared_ptr<ElementEditData> eed = ed.getData(this)) {
        eed->pushProperty(Pid::ARP_USER_LEN1);
        eed->pushProperty(Pid::ARP_USER_LEN2);
    }
}

bool Arpeggio::isEditAllowed(EditData& ed) const
{
    // Only the two end grips react to keys, and only with Shift and the up or down key.
    if (ed.curGrip != Grip::START && ed.curGrip != Grip::END) {
        return false;
    }
    return (ed.modifiers & kArpShiftModifier) && (ed.key == kArpKeyUp || ed.key == kArpKeyDown);
}

bool Arpeggio::edit(EditData& ed)
{
    if (!isEditAllowed(ed)) {
        return false;
    }
    const bool down = ed.key == kArpKeyDown;
    if (ed.curGrip == Grip::START) {
        rebaseStartAnchor(down ? AnchorRebaseDirection::DOWN : AnchorRebaseDirection::UP);
    } else if (down) {
        rebaseEndAnchor(AnchorRebaseDirection::DOWN);
    } else if (m_span > 1) {
        rebaseEndAnchor(AnchorRebaseDirection::UP);
    }
    triggerLayout();
    return true;
}

void Arpeggio::dragGrip(EditData& ed)
{
    switch (ed.curGrip) {
    case Grip::MIDDLE:
        // The middle grip only shifts the offset; the chords covered stay the same.
        setOffset(offset() + ed.delta);
        break;
    case Grip::END:
    case Grip::START:
        dragEndGrip(ed);
        break;
    default:
        // An unexpected grip returns before the layout is triggered.
        UNREACHABLE;
        return;
    }
    triggerLayout();
}

const Note* Arpeggio::noteNearGrip(const EditData& ed) const
{
    // The note under the pointer, looked for in the column of the arpeggio's chord.
    const Chord* c = chord();
    if (!ed.view || !c) {
        return nullptr;
    }
    // The probe takes the chord column's x with the pointer's y, so a pointer beside the column
    // still finds the notes in it; notes of other parts are ignored.
    const EngravingItem* e = ed.view->elementNear(PointF(c->canvasPos().x(), ed.pos.y()));
    if (!e || !e->isNote() || e->part() != part()) {
        return nullptr;
    }
    return static_cast<const Note*>(e);
}

void Arpeggio::dragEndGrip(EditData& ed)
{
    const Note* note = noteNearGrip(ed);
    if (ed.curGrip == Grip::END) {
        // Dragging down lengthens the bottom; the length is kept while no note of another track is
        // reached.
        m_userLen2 += ed.delta.y();
        if (!note || note->track() == lastTrack()) {
            return;
        }
        // The bottom end goes to the note's track: chords below it leave the arpeggio.
        const track_idx_t noteTrack = note->track();
        // Moving the bottom up releases the chords below the note's track; a note above the own
        // track leaves a span of 1. Example: track 0, span 3, note on track 1: track 2 is released
        // and the span becomes 2. The user length is then reset, as the end now sits on the note.
        if (noteTrack < lastTrack()) {
            detachFromChords(noteTrack + 1, lastTrack());
        }
        changeSpan(noteTrack >= track() ? int(noteTrack - track()) + 1 : 1);
        m_userLen2 = 0.0;
        return;
    }
    // Dragging up (negative y) lengthens the top.
    m_userLen1 -= ed.delta.y();
    Chord* top = note ? note->chord() : nullptr;
    if (!top || top->track() == track()) {
        return;
    }
    // The top end goes to the note's chord, which becomes the arpeggio's parent; chords above it
    // leave the arpeggio.
    const track_idx_t topTrack = top->track();
    // Keeps the bottom where it is. Example: track 2, span 2, new top on track 0: span 4. A top
    // moved to track 3 gives span 1 and releases track 2.
    const int span = std::max(1, m_span + int(track()) - int(topTrack));
    if (topTrack > track()) {
        detachFromChords(track(), topTrack - 1);
    }
    changeSpan(span);
    moveToChord(top);
    m_userLen1 = 0.0;
}

void Arpeggio::spatiumChanged(double oldValue, double newValue)
{
    // An old spatium of zero is ignored so nothing is divided by zero; otherwise both lengths
    // scale by the ratio.
    if (oldValue == 0.0) {
        return;
    }
    m_userLen1 *= newValue / oldValue;
    m_userLen2 *= newValue / oldValue;
}

void Arpeggio::reset()
{
    // The user lengths are reset through undoable changes before the base class reset.
    undoChangeProperty(Pid::ARP_USER_LEN1, 0.0);
    undoChangeProperty(Pid::ARP_USER_LEN2, 0.0);
    EngravingItem::reset();
}

bool Arpeggio::acceptDrop(EditData& ed) const
{
    const EngravingItem* e = ed.dropElement;
    return e && (e->type() == ElementType::ARPEGGIO || e->type() == ElementType::CHORD_BRACKET);
}

EngravingItem* Arpeggio::drop(EditData& ed)
{
    EngravingItem* e = ed.dropElement;
    if (!e) {
        return nullptr;
    }
    // Any other type is deleted here and cleared from the edit data, since the drop owns the
    // dropped item.
    if (e->type() != ElementType::ARPEGGIO && e->type() != ElementType::CHORD_BRACKET) {
        delete e;
        ed.dropElement = nullptr;
        return nullptr;
    }
    Score* s = score();
    Chord* c = chord();
    // Track and parent are set before the item is added, so the add places it on this chord.
    e->setTrack(track());
    e->setParent(c);
    if (s && c) {
        // The removal command owns the replaced arpeggio from here on.
        s->undoRemoveElement(this);
        s->undoAddElement(e);
        // As in the constructor, only a real arpeggio becomes the chord's span arpeggio. Without a
        // score or chord nothing is replaced, and the item is returned as it is.
        if (e->type() == ElementType::ARPEGGIO) {
            c->setSpanArpeggio(static_cast<Arpeggio*>(e));
        }
    }
    return e;
}

// ---------------------------------------------------------------------------------------------
// Properties

PropertyValue Arpeggio::getProperty(Pid id) const
{
    switch (id) {
    case Pid::PLAY: return m_playArpeggio;
    case Pid::ARP_USER_LEN1: return m_userLen1;
    case Pid::ARP_USER_LEN2: return m_userLen2;
    case Pid::TIME_STRETCH: return m_stretch;
    // The arpeggio type is the property the file, the inspector and plugins name; the plain
    // subtype stays an alias for callers that ask an item for its subtype.
    case Pid::ARPEGGIO_TYPE:
    case Pid::SUBTYPE: return int(m_arpeggioType);
    case Pid::ARPEGGIO_SPAN: return m_span;
    default:
        return EngravingItem::getProperty(id);
    }
}

bool Arpeggio::setProperty(Pid id, const PropertyValue& v)
{
    switch (id) {
    case Pid::PLAY:
        m_playArpeggio = v.value<bool>();
        break;
    case Pid::ARP_USER_LEN1:
        m_userLen1 = v.toReal();
        break;
    case Pid::ARP_USER_LEN2:
        m_userLen2 = v.toReal();
        break;
    case Pid::TIME_STRETCH:
        m_stretch = v.toReal();
        break;
    case Pid::ARPEGGIO_TYPE:
    case Pid::SUBTYPE:
        m_arpeggioType = v.value<ArpeggioType>();
        break;
    case Pid::ARPEGGIO_SPAN: {
        // Spans come from files: at least the own track, and never past the part's last track.
        int span = std::max(v.toInt(), 1);
        if (part() && track() != orva::nidx && partEndTrack() > track()) {
            span = std::min(span, int(partEndTrack() - track()));
        }
        m_span = span;
        break;
    }
    default:
        // Unknown properties return false without triggering layout; every property handled here
        // triggers it.
        if (!EngravingItem::setProperty(id, v)) {
            return false;
        }
        break;
    }
    triggerLayout();
    return true;
}

PropertyValue Arpeggio::propertyDefault(Pid id) const
{
    switch (id) {
    case Pid::PLAY: return true;
    case Pid::ARP_USER_LEN1: return 0.0;
    case Pid::ARP_USER_LEN2: return 0.0;
    case Pid::TIME_STRETCH: return 1.0;
    // The arpeggio type has no default here and falls through to the base class.
    case Pid::ARPEGGIO_SPAN: return 1;
    default:
        return EngravingItem::propertyDefault(id);
    }
}
