/*
 * Implements the behaviour every item on the score shares: track, staff and voice numbers,
 * positions on canvas and page, colour, styled properties and their links to the master score,
 * parentheses, the drag and grip-edit protocol, accessibility objects, clipboard data and drawing
 * of music-font symbols. Most geometry comes from walking explicit parents up to a measure,
 * segment, system or page and adding their positions. The layout data is created on first access
 * and also holds the two-way links to snapped neighbours. Edits run start, then drag or dragGrip,
 * then end: the start step pushes old property values into EditData so the end step can record
 * them for undo.
 */
#include "engravingitem.h"

// Accessibility objects of items
#include "engraving/accessibility/accessibleitem.h"
#include "engraving/accessibility/accessibleroot.h"

#include <cmath>

#include "global/log.h"
#include "global/translation.h"

#include "engraving/editing/changeproperty.h"
#include "engraving/editing/link.h"
#include "engraving/editing/undo.h"
#include "engraving/iengravingconfiguration.h"
#include "engraving/iengravingfont.h"
#include "engraving/rendering/paintoptions.h"
#include "engraving/rendering/score/autoplace.h"
#include "engraving/style/style.h"
#include "engraving/rw/compat/dummyelement.h"
#include "engraving/rw/rwregister.h"
#include "engraving/rw/xmlreader.h"
#include "engraving/rw/xmlwriter.h"
#include "global/io/buffer.h"
#include "engraving/types/typesconv.h"

#include "editdata.h"
#include "rootitem.h"
#include "quenor.h"
#include "stafflines.h"
#include "elementgroup.h"
#include "factory.h"
#include "linkedobjects.h"
#include "masterscore.h"
#include "measure.h"
#include "note.h"
#include "chord.h"
#include "page.h"
#include "parenthesis.h"
#include "part.h"
#include "score.h"
#include "segment.h"
#include "sig.h"
#include "spanner.h"
#include "staff.h"
#include "stafftype.h"
#include "system.h"

using namespace tes::engraving;
using orva::PointF;
using orva::RectF;

namespace {
// A measure or one of the four box types; the ancestor walks below stop at the first of these.
bool isMeasureBaseType(ElementType t)
{
    return t == ElementType::MEASURE || t == ElementType::HBOX || t == ElementType::VBOX
           || t == ElementType::TBOX || t == ElementType::FBOX;
}

// The explicit parent as an item, or null.
EngravingItem* explicitParentItem(const EngravingItem* item)
{
    EngravingObject* p = item->explicitParent();
    return (p && p->isEngravingItem()) ? static_cast<EngravingItem*>(p) : nullptr;
}
}

EngravingItem::EngravingItem(const ElementType& type, EngravingObject* parent, ElementFlags flags)
    : EngravingObject(type, parent), m_flags(flags)
{
    // The colour comes from the configuration when the item's score has one, else black.
    if (const IEngravingConfiguration* conf = configuration()) {
        m_color = conf->defaultColor();
    } else {
        m_color = orva::Color::BLACK;
    }
}

EngravingItem::EngravingItem(const EngravingItem& e, bool link)
    : EngravingObject(e)
{
    m_offset = e.m_offset;
    m_track = e.m_track;
    // Every flag is copied except SELECTED, so a copy never starts out selected.
    m_flags = ElementFlags(uint32_t(e.m_flags) & ~uint32_t(ElementFlag::SELECTED));
    m_z = e.m_z;
    m_color = e.m_color;
    m_minDistance = e.m_minDistance;
    m_excludeVerticalAlign = e.m_excludeVerticalAlign;
    m_accessibleEnabled = e.m_accessibleEnabled;

    // Each parenthesis is cloned and reparented to the copy with the copy's track; when link is
    // set and a score exists, the clone is tied to its source through an undoable Link.
    auto copyParen = [this, &e, link](Parenthesis* src, Parenthesis*& dst) {
        if (!src) {
            return;
        }
        Parenthesis* p = static_cast<Parenthesis*>(src->clone());
        p->setParentInternal(this);
        p->setTrack(track());
        dst = p;
        if (link && score()) {
            score()->undo(new Link(p, src));
        }
        (void)e;
    };
    copyParen(e.m_leftParenthesis, m_leftParenthesis);
    copyParen(e.m_rightParenthesis, m_rightParenthesis);
}

EngravingItem::~EngravingItem()
{
    // The score is told first so it can drop its references to this item.
    if (Score* s = score()) {
        s->onElementDestruction(this);
    }
    // Snapped neighbours are disconnected before the layout data that holds the links is freed.
    if (m_layoutData) {
        // No snapped neighbour may keep a pointer to an item that is gone.
        m_layoutData->disconnectSnappedItems();
        delete m_layoutData;
        m_layoutData = nullptr;
    }
    m_accessible.reset();
}

const IEngravingConfiguration* EngravingItem::configuration() const
{
    return score() ? score()->configuration() : nullptr;
}

void EngravingItem::setFlag(ElementFlag f, bool v)
{
    if (v) {
        m_flags = ElementFlags(uint32_t(m_flags) | uint32_t(f));
    } else {
        m_flags = ElementFlags(uint32_t(m_flags) & ~uint32_t(f));
    }
}

void EngravingItem::setVisible(bool f)
{
    setFlag(ElementFlag::INVISIBLE, !f);
    // The parentheses follow the item's visibility.
    if (m_leftParenthesis) {
        m_leftParenthesis->setVisible(f);
    }
    if (m_rightParenthesis) {
        m_rightParenthesis->setVisible(f);
    }
}

EngravingItem* EngravingItem::linkedClone()
{
    EngravingItem* e = clone();
    // Without a score the result is a plain, unlinked clone.
    if (score()) {
        score()->undo(new Link(e, this));
    }
    return e;
}

EngravingItem* EngravingItem::parentItem(bool explicitParent) const
{
    // A parent that is no item gives null, so callers can test for null alone.
    EngravingObject* p = explicitParent ? this->explicitParent() : parent();
    return (p && p->isEngravingItem()) ? static_cast<EngravingItem*>(p) : nullptr;
}

std::vector<EngravingItem*> EngravingItem::childrenItems(ChildrenDepth depth) const
{
    std::vector<EngravingItem*> result;
    for (EngravingObject* child : children()) {
        // A child that is not an item is skipped together with its whole subtree.
        if (!child->isEngravingItem()) {
            continue;
        }
        EngravingItem* item = static_cast<EngravingItem*>(child);
        result.push_back(item);
        // With SUBTREE each child is followed at once by its own descendants, giving depth-first
        // pre-order.
        if (depth == ChildrenDepth::SUBTREE) {
            std::vector<EngravingItem*> sub = item->childrenItems(ChildrenDepth::SUBTREE);
            result.insert(result.end(), sub.begin(), sub.end());
        }
    }
    return result;
}

EngravingItem* EngravingItem::findAncestor(ElementType t)
{
    // The non-const overload reuses the const one and casts the result back.
    return const_cast<EngravingItem*>(std::as_const(*this).findAncestor(t));
}

const EngravingItem* EngravingItem::findAncestor(ElementType t) const
{
    // The walk starts at the item itself, so an item of type t returns itself; null when no
    // ancestor has that type.
    const EngravingItem* e = this;
    while (e && e->type() != t) {
        e = explicitParentItem(e);
    }
    return e;
}

Measure* EngravingItem::findMeasure()
{
    return const_cast<Measure*>(std::as_const(*this).findMeasure());
}

const Measure* EngravingItem::findMeasure() const
{
    return static_cast<const Measure*>(findAncestor(ElementType::MEASURE));
}

MeasureBase* EngravingItem::findMeasureBase()
{
    return const_cast<MeasureBase*>(std::as_const(*this).findMeasureBase());
}

const MeasureBase* EngravingItem::findMeasureBase() const
{
    const EngravingItem* e = this;
    // Same walk, stopping at the first measure or box.
    while (e && !isMeasureBaseType(e->type())) {
        e = explicitParentItem(e);
    }
    return static_cast<const MeasureBase*>(e);
}

// ---------------------------------------------------------------------------
// Track, staff and voice
// ---------------------------------------------------------------------------

void EngravingItem::setTrack(track_idx_t val)
{
    Score* s = score();
    // A track must be below the score's track count; 0 and nidx pass as well, and a palette score
    // takes any number. When the check fails the track stays as it was.
    ON_ASSERT_FAILED(!s || val < s->ntracks() || val == 0 || val == orva::nidx || s->isPaletteScore()) {
        return;
    }
    m_track = val;
    // The parentheses move with the item to the new track.
    if (m_leftParenthesis) {
        m_leftParenthesis->setTrack(val);
    }
    if (m_rightParenthesis) {
        m_rightParenthesis->setTrack(val);
    }
}

int EngravingItem::z() const
{
    // -1 marks a z not yet set; the default type × 100 is computed on first read and kept.
    // Example: a type with value 12 gets z 1200.
    if (m_z == -1) {
        m_z = int(type()) * 100;
    }
    return m_z;
}

staff_idx_t EngravingItem::staffIdx() const
{
    // Four voices per staff: track 9 is staff 9 >> 2 = 2.
    return m_track == orva::nidx ? orva::nidx : m_track >> 2;
}

void EngravingItem::setStaffIdx(staff_idx_t val)
{
    if (val == orva::nidx) {
        setTrack(orva::nidx);
        return;
    }
    // The voice is kept: an item on track 9 (staff 2, voice 1) moved to staff 0 lands on track 1.
    // An item with no track takes voice 0.
    const voice_idx_t v = m_track == orva::nidx ? 0 : voice();
    setTrack(val * 4 + v);
}

voice_idx_t EngravingItem::voice() const
{
    // Track 9 is voice 9 & 3 = 1.
    return m_track == orva::nidx ? orva::nidx : m_track & 3;
}

void EngravingItem::setVoice(voice_idx_t v)
{
    // The staff is kept: track 9 with voice 3 becomes 8 + 3 = 11; an item with no track takes
    // staff 0.
    const track_idx_t base = m_track == orva::nidx ? 0 : (m_track & ~track_idx_t(3));
    setTrack(base + v);
}

Staff* EngravingItem::staff() const
{
    // No staff without a track or without a score.
    if (m_track == orva::nidx || !score()) {
        return nullptr;
    }
    return score()->staff(staffIdx());
}

const StaffType* EngravingItem::staffType() const
{
    const Staff* st = staff();
    return st ? st->staffTypeForElement(this) : nullptr;
}

bool EngravingItem::onTabStaff() const
{
    const StaffType* stt = staffType();
    return stt && stt->group() == StaffGroup::TAB;
}

Part* EngravingItem::part() const
{
    const Staff* st = staff();
    return st ? st->part() : nullptr;
}

// Drawing order: z first; at equal z an unselected item comes before a selected one and an
// invisible before a visible one, so selected and visible items are painted on top; track breaks
// the last tie.
bool EngravingItem::elementLessThan(const EngravingItem* e1, const EngravingItem* e2)
{
    if (e1->z() != e2->z()) {
        return e1->z() < e2->z();
    }
    if (e1->selected() != e2->selected()) {
        return e2->selected();
    }
    if (e1->visible() != e2->visible()) {
        return e2->visible();
    }
    return e1->track() < e2->track();
}

// ---------------------------------------------------------------------------
// Spatium and magnification
// ---------------------------------------------------------------------------

double EngravingItem::spatium() const
{
    if (!score()) {
        return 0.0;
    }
    const EngravingItem* p = explicitParentItem(this);
    // System items, and items whose parent is one, take the score style's spatium; other items
    // take their staff's, which may differ from it.
    if (systemFlag() || (p && p->systemFlag())) {
        return style().spatium();
    }
    if (const Staff* st = staff()) {
        return st->spatium(this);
    }
    return style().spatium();
}

double EngravingItem::mag() const
{
    // Before any layout data exists the magnification is 1.
    return m_layoutData ? m_layoutData->mag() : 1.0;
}

double EngravingItem::magS() const
{
    if (!score()) {
        return mag();
    }
    // The magnification scaled by the score's spatium against the default: a spatium twice the
    // default with mag 1 gives 2.
    return mag() * (style().spatium() / MStyle::defaultSpatium());
}

double EngravingItem::defaultSpatium() const
{
    return MStyle::defaultSpatium();
}

bool EngravingItem::concertPitch() const
{
    return score() && style().value(Sid::concertPitch).value<bool>();
}

double EngravingItem::styleP(Sid idx) const
{
    return style().valueMM(idx);
}

bool EngravingItem::offsetIsSpatiumDependent() const
{
    // The offset scales with spatium when the size does or when the item sits on a staff.
    return sizeIsSpatiumDependent() || flag(ElementFlag::ON_STAFF);
}

void EngravingItem::spatiumChanged(double oldValue, double newValue)
{
    if (offsetIsSpatiumDependent()) {
        // Example: spatium going from 1.5 to 3.0 turns offset (10, 4) into (20, 8). A ratio that
        // is not finite, as with an old value of 0, becomes 0.
        const double q = orva::finiteOrZero(newValue / oldValue);
        m_offset = PointF(m_offset.x() * q, m_offset.y() * q);
    }
}

void EngravingItem::localSpatiumChanged(double oldValue, double newValue)
{
    // A staff's own spatium scales the offset as the score's does; the call is
    // qualified so that an override of spatiumChanged() is not run twice.
    EngravingItem::spatiumChanged(oldValue, newValue);
}

PointF EngravingItem::staffOffset() const
{
    const Staff* st = staff();
    if (!st) {
        return PointF();
    }
    // The staff type's vertical offset in spaces times spatium, as a y shift; zero without a staff
    // or a staff type.
    const StaffType* stt = st->staffTypeForElement(this);
    if (!stt) {
        return PointF();
    }
    return PointF(0.0, stt->yoffset().val() * spatium());
}

// ---------------------------------------------------------------------------
// Colour and visibility
// ---------------------------------------------------------------------------

orva::Color EngravingItem::curColor(const PaintOptions& opt) const
{
    // Visibility is read through getProperty, so an override of the VISIBLE property is honoured.
    return curColor(getProperty(Pid::VISIBLE).value<bool>(), color(), opt);
}

orva::Color EngravingItem::curColor(bool isVisible, const PaintOptions& opt) const
{
    return curColor(isVisible, color(), opt);
}

orva::Color EngravingItem::curColor(bool isVisible, orva::Color normalColor, const PaintOptions& opt) const
{
    const IEngravingConfiguration* conf = configuration();
    const orva::Color defaultColor = conf ? conf->defaultColor() : orva::Color::BLACK;
    // The cases are checked in priority order: print output, drop target, selection or note mark,
    // invisibility, inverted colours. For print the default colour becomes black and any other
    // colour stays.
    if (opt.forPrint) {
        return normalColor == defaultColor ? orva::Color::BLACK : normalColor;
    }
    // An item without a track takes the first voice's colours.
    const int voiceIdx = m_track == orva::nidx ? 0 : int(voice());
    if (flag(ElementFlag::DROP_TARGET)) {
        return conf ? conf->highlightSelectionColor(voiceIdx) : normalColor;
    }
    bool marked = false;
    if (isNote()) {
        marked = static_cast<const Note*>(this)->mark();
    }
    if (selected() || marked) {
        int idx = voiceIdx;
        // An item that applies to more than its own voice uses selection colour index 4 rather
        // than a voice's colour.
        if (hasVoiceAssignmentProperties()
            && getProperty(Pid::VOICE_ASSIGNMENT).value<VoiceAssignment>() != VoiceAssignment::CURRENT_VOICE_ONLY) {
            idx = 4;
        }
        return conf ? conf->selectionColor(idx, isVisible, isUnlinkedFromMaster()) : normalColor;
    }
    if (!isVisible) {
        return conf ? conf->invisibleColor() : normalColor;
    }
    if (!opt.colorsInverted) {
        return normalColor;
    }
    // In an inverted scheme the default colour takes the configured inversion colour; without a
    // configuration it is simply inverted.
    if (normalColor == defaultColor) {
        return conf ? conf->scoreInversionColor() : normalColor.inverted();
    }
    return normalColor.inverted();
}

orva::String EngravingItem::translatedSubtypeUserName() const
{
    return subtypeUserName().translated();
}

void EngravingItem::undoSetVisible(bool v)
{
    undoChangeProperty(Pid::VISIBLE, PropertyValue(v), propertyFlags(Pid::VISIBLE));
}

bool EngravingItem::isInteractionAvailable() const
{
    // An invisible item can be used only while invisible items are shown and the score is not
    // printing.
    if (getProperty(Pid::VISIBLE).value<bool>()) {
        return true;
    }
    if (score()->printing()) {
        return false;
    }
    return score()->showInvisible();
}

bool EngravingItem::collectForDrawing() const
{
    // Invisible items are collected only while the score shows them.
    return visible() || (score() && score()->showInvisible());
}

bool EngravingItem::isPrintable() const
{
    // The listed container and tool types report false; every other type reports true.
    switch (type()) {
    case ElementType::SPACER:
    case ElementType::MEASURE:
    case ElementType::LASSO:
    case ElementType::SHADOW_NOTE:
    case ElementType::PAGE:
    case ElementType::SEGMENT:
    case ElementType::SYSTEM:
    case ElementType::HBOX:
    case ElementType::VBOX:
    case ElementType::TBOX:
    case ElementType::FBOX:
        return false;
    default:
        return true;
    }
}

bool EngravingItem::isPlayable() const
{
    switch (type()) {
    case ElementType::NOTE:
    case ElementType::CHORD:
        return true;
    case ElementType::HARMONY: {
        // A harmony plays only when it sits directly under a segment.
        const EngravingObject* p = explicitParent();
        return p && p->isSegment();
    }
    default:
        return false;
    }
}

bool EngravingItem::autoplace() const
{
    if (!score()) {
        return false;
    }
    // Both the style switch must be on and the item's NO_AUTOPLACE flag off; without a score there
    // is no autoplace.
    return style().value(Sid::autoplaceEnabled).value<bool>() && !flag(ElementFlag::NO_AUTOPLACE);
}

// ---------------------------------------------------------------------------
// Time position
// ---------------------------------------------------------------------------

Fraction EngravingItem::tick() const
{
    // The first measure, box or segment found from the parent upward supplies the tick; an item
    // under neither has tick 0.
    const EngravingItem* e = explicitParentItem(this);
    while (e) {
        if (isMeasureBaseType(e->type())) {
            return static_cast<const MeasureBase*>(e)->tick();
        }
        if (e->isSegment()) {
            return static_cast<const Segment*>(e)->tick();
        }
        e = explicitParentItem(e);
    }
    return Fraction(0, 1);
}

Fraction EngravingItem::rtick() const
{
    // Only a segment counts here; an item hanging straight under a measure gets 0.
    const EngravingItem* e = explicitParentItem(this);
    while (e) {
        if (e->isSegment()) {
            return static_cast<const Segment*>(e)->rtick();
        }
        e = explicitParentItem(e);
    }
    return Fraction(0, 1);
}

BarBeat EngravingItem::barbeat() const
{
    // The walk starts at the item itself, so a measure or segment answers for its own position.
    const EngravingItem* e = this;
    while (e && !e->isMeasure() && !e->isSegment()) {
        e = explicitParentItem(e);
    }
    if (!e) {
        return BarBeat();
    }
    if (e->isMeasure()) {
        const int no = static_cast<const Measure*>(e)->no();
        // A measure gives its number + 1 as both bar and displayed bar, with beat 0, which
        // formatBarsAndBeats leaves out.
        return BarBeat { no + 1, no + 1, 0.0 };
    }
    // A segment: bar and beat counted through the time signatures; the displayed bar is its
    // measure's number, which follows numbering offsets and measures left out of the count.
    const Segment* seg = static_cast<const Segment*>(e);
    const Score* sc = seg->score();
    const TimeSigMap* sigmap = sc ? sc->sigmap() : nullptr;
    if (!sigmap) {
        return BarBeat();
    }
    const int tick = seg->tick().ticks();
    int bar = 0;
    int beat = 0;
    int ticks = 0;
    sigmap->tickValues(tick, &bar, &beat, &ticks);
    // Ticks per beat for the time signature's denominator, at least 1 so the divisions below never
    // divide by zero.
    const int beatTicks = std::max(1, ticks_beat(sigmap->timesig(tick).timesig().den()));
    const Measure* m = seg->findMeasure();
    const int displayed = m ? m->no() : 0;
    // Example: beat index 1 and 240 ticks into a 480-tick beat give 1 + 1 + 240/480 = 2.5.
    const float b = float(beat + 1) + float(ticks) / float(beatTicks);
    return BarBeat { bar + 1, displayed + 1, double(b) };
}

Fraction EngravingItem::beat() const
{
    // Counted through the time signatures, so an item that hangs under no measure (a line
    // whose parent is its system) has a beat as well.
    const Score* sc = score();
    const TimeSigMap* sigmap = sc ? sc->sigmap() : nullptr;
    if (!sigmap) {
        return Fraction(0, 1);
    }
    const int t = tick().ticks();
    int bar = 0;
    int beat = 0;
    int ticks = 0;
    sigmap->tickValues(t, &bar, &beat, &ticks);
    const int beatTicks = std::max(1, ticks_beat(sigmap->timesig(t).timesig().den()));
    // The same position as a fraction: beat index 1, 240 ticks, 480 per beat gives (2 × 480 +
    // 240)/480 = 1200/480, reduced to 5/2.
    return Fraction((beat + 1) * beatTicks + ticks, beatTicks).reduced();
}

orva::String EngravingItem::formatBarsAndBeats() const
{
    const BarBeat bb = barbeat();
    // A bar number of 0 gives an empty string.
    if (bb.bar == 0) {
        return orva::String();
    }
    orva::String result = orva::mtrc("engraving", "Measure: %1").arg(bb.bar);
    // The displayed measure is added only when it differs from the counted one, the beat only when
    // it is not zero.
    if (bb.displayedBar != bb.bar) {
        result += orva::String(u"; ") + orva::mtrc("engraving", "Displayed measure: %1").arg(bb.displayedBar);
    }
    if (std::abs(bb.beat) > 1e-9) {
        result += orva::String(u"; ") + orva::mtrc("engraving", "Beat: %1").arg(orva::String::number(bb.beat, 6));
    }
    return result;
}

// ---------------------------------------------------------------------------
// Children
// ---------------------------------------------------------------------------

void EngravingItem::scanElements(std::function<void(EngravingItem*)> func)
{
    // The parentheses are visited before the item itself.
    if (m_leftParenthesis) {
        m_leftParenthesis->scanElements(func);
    }
    if (m_rightParenthesis) {
        m_rightParenthesis->scanElements(func);
    }
    func(this);
}

void EngravingItem::add(EngravingItem* e)
{
    // Only parentheses can be attached here: each takes the item's visibility and fills the slot
    // for its direction; one with another direction fills neither slot.
    if (e->isParenthesis()) {
        Parenthesis* p = static_cast<Parenthesis*>(e);
        p->setVisible(!flag(ElementFlag::INVISIBLE));
        if (p->direction() == DirectionH::LEFT) {
            m_leftParenthesis = p;
        } else if (p->direction() == DirectionH::RIGHT) {
            m_rightParenthesis = p;
        }
        return;
    }
    // Any other type is only logged and not attached.
    LOGD("EngravingItem: cannot add %s to %s", e->typeName(), typeName());
}

void EngravingItem::remove(EngravingItem* e)
{
    if (e->isParenthesis()) {
        // Whichever slot holds this parenthesis is cleared; another parenthesis leaves both slots
        // as they are.
        if (m_leftParenthesis == e) {
            m_leftParenthesis = nullptr;
        }
        if (m_rightParenthesis == e) {
            m_rightParenthesis = nullptr;
        }
        return;
    }
    ON_ASSERT_FAILED(!"EngravingItem: cannot remove %1 from %2") {
        LOGE() << "EngravingItem: cannot remove " << e->typeName() << " from " << typeName();
    }
}

void EngravingItem::change(EngravingItem* o, EngravingItem* n)
{
    // Removal comes first, so the new item finds its slot already free.
    remove(o);
    add(n);
}

// ---------------------------------------------------------------------------
// Parentheses
// ---------------------------------------------------------------------------

ParenthesesMode EngravingItem::parenthesesMode() const
{
    if (m_leftParenthesis && m_rightParenthesis) {
        return ParenthesesMode::BOTH;
    }
    if (m_leftParenthesis) {
        return ParenthesesMode::LEFT;
    }
    if (m_rightParenthesis) {
        return ParenthesesMode::RIGHT;
    }
    return ParenthesesMode::NONE;
}

void EngravingItem::setParenthesesMode(const ParenthesesMode& v, LinkedCopies linked, ParenthesisOrigin origin)
{
    // The mode's numeric value is read as bits: 1 asks for a left parenthesis and 2 for a right
    // one.
    const int m = int(v);
    setHasLeftParenthesis(m & 1, linked, origin);
    setHasRightParenthesis(m & 2, linked, origin);
}

namespace {
void setHasParenthesis(EngravingItem* item, Parenthesis* existing, DirectionH dir, bool has, LinkedCopies linked,
                       ParenthesisOrigin origin)
{
    const bool addToLinked = linked == LinkedCopies::INCLUDE;
    const bool generated = origin == ParenthesisOrigin::GENERATED;
    Score* s = item->score();
    if (existing) {
        // An existing parenthesis is removed only when it is no longer wanted and has the same
        // origin as the request, so a generated request does not take away a user's parenthesis or
        // the other way round.
        if (!has && existing->generated() == generated && s) {
            s->undoRemoveElement(existing, addToLinked);
        }
        return;
    }
    // A missing parenthesis is created only when it is wanted and the item is in a score.
    if (!has || !s) {
        return;
    }
    // The new parenthesis takes the item's track, the asked direction and origin, and is added
    // through undo, to linked copies as well when asked.
    Parenthesis* p = Factory::createParenthesis(item, true);
    p->setParentInternal(item);
    p->setTrack(item->track());
    p->setDirection(dir);
    p->setGenerated(generated);
    s->undoAddElement(p, addToLinked, false, nullptr);
}
}

void EngravingItem::setHasLeftParenthesis(bool has, LinkedCopies linked, ParenthesisOrigin origin)
{
    setHasParenthesis(this, m_leftParenthesis, DirectionH::LEFT, has, linked, origin);
}

void EngravingItem::setHasRightParenthesis(bool has, LinkedCopies linked, ParenthesisOrigin origin)
{
    setHasParenthesis(this, m_rightParenthesis, DirectionH::RIGHT, has, linked, origin);
}

// ---------------------------------------------------------------------------
// Resets, copies, deletion
// ---------------------------------------------------------------------------

void EngravingItem::reset()
{
    for (Pid pid : { Pid::AUTOPLACE, Pid::PLACEMENT, Pid::MIN_DISTANCE, Pid::OFFSET, Pid::LEADING_SPACE }) {
        // Each property goes back to its default; an unstyled flag becomes styled again, so the
        // style drives the value from then on.
        PropertyFlags f = propertyFlags(pid);
        if (f == PropertyFlags::UNSTYLED) {
            f = PropertyFlags::STYLED;
        }
        undoChangeProperty(pid, propertyDefault(pid), f);
    }
    // The record that the offset was changed is cleared too, before the base reset runs.
    setOffsetChanged(false, true, PointF());
    EngravingObject::reset();
}

void EngravingItem::setOffsetChanged(bool v, bool absolute, const PointF& diff)
{
    Autoplace::setOffsetChanged(this, mutldata(), v, absolute, diff);
}

void EngravingItem::deleteLater()
{
    // A selected item is deselected first so the selection holds no pointer to it; deletion itself
    // is left to the master score.
    if (selected() && score()) {
        score()->deselect(this);
    }
    if (MasterScore* ms = masterScore()) {
        ms->deleteLater(this);
    }
}

void EngravingItem::undoAddElement(EngravingItem* element, LinkedCopies linked)
{
    score()->undoAddElement(element, linked == LinkedCopies::INCLUDE, false, nullptr);
}

// ---------------------------------------------------------------------------
// Layout requests
// ---------------------------------------------------------------------------

void EngravingItem::triggerLayout() const
{
    // Only an item that has a parent and a score asks for layout, from its tick on its staff.
    if (explicitParent() && score()) {
        score()->setLayout(tick(), staffIdx(), const_cast<EngravingItem*>(this));
    }
}

void EngravingItem::triggerLayoutAll() const
{
    if (explicitParent() && score()) {
        score()->setLayoutAll(staffIdx(), this);
    }
}

void EngravingItem::triggerLayoutToEnd() const
{
    if (explicitParent() && score()) {
        // The layout range runs from the item's tick to the end of the score, on its own staff
        // only.
        score()->setLayout(tick(), score()->endTick(), staffIdx(), staffIdx(), this);
    }
}

// ---------------------------------------------------------------------------
// Accessibility
// ---------------------------------------------------------------------------

std::shared_ptr<AccessibleItem> EngravingItem::createAccessible()
{
    // Containers group their contents for the screen reader; everything else is an item on the score.
    switch (type()) {
    case ElementType::SYSTEM:
    case ElementType::SEGMENT:
    case ElementType::PAGE:
    case ElementType::MEASURE:
    case ElementType::CHORD:
    case ElementType::DUMMY:
        return std::make_shared<AccessibleItem>(this, AccessibleItem::Role::Group);
    default:
        return std::make_shared<AccessibleItem>(this, AccessibleItem::Role::ElementOnScore);
    }
}

void EngravingItem::setupAccessible()
{
    // Each item gets its accessibility object once; palette items get none.
    if (m_accessible || !score() || score()->isPaletteScore()) {
        return;
    }
    // Ledger lines get no accessibility object.
    if (type() == ElementType::LEDGER_LINE) {
        return;
    }
    m_accessible = createAccessible();
    if (m_accessible) {
        m_accessible->setup();
    }
}

void EngravingItem::doInitAccessible()
{
    // The ancestors are collected upward and set up from the top down, so each parent has its
    // object before its child builds one.
    std::vector<EngravingItem*> chain;
    EngravingObject* p = parent();
    while (p && p->isEngravingItem()) {
        chain.push_back(static_cast<EngravingItem*>(p));
        p = p->parent();
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        (*it)->setupAccessible();
    }
    setupAccessible();
}

void EngravingItem::initAccessibleIfNeed()
{
    const IEngravingConfiguration* conf = configuration();
    // Needs accessibility switched on both in the configuration and for this item; readMimeData
    // switches it off for the items it builds.
    if (conf && conf->isAccessibleEnabled() && m_accessibleEnabled) {
        doInitAccessible();
    }
}

void EngravingItem::notifyAboutNameChanged()
{
    // Only a selected item that has an accessibility object reports its new name to the screen
    // reader.
    if (selected() && m_accessible) {
        doInitAccessible();
        if (AccessibleRoot* root = m_accessible->accessibleRoot()) {
            root->notifyAboutFocusedElementNameChanged();
        }
    }
}

void EngravingItem::dump() const
{
    LOGD("---EngravingItem: %s, pos(%4.2f,%4.2f)\n   bbox(%g,%g,%g,%g)\n   abox(%g,%g,%g,%g)\n  parent: %p",
         typeName(), ldata()->pos().x(), ldata()->pos().y(),
         ldata()->bbox().x(), ldata()->bbox().y(), ldata()->bbox().width(), ldata()->bbox().height(),
         pageBoundingRect().x(), pageBoundingRect().y(), pageBoundingRect().width(), pageBoundingRect().height(),
         static_cast<void*>(explicitParent()));
}

// ---------------------------------------------------------------------------
// Layout data
// ---------------------------------------------------------------------------

const EngravingItem::LayoutData* EngravingItem::ldataInternal() const
{
    // Created on first access even from const code, with a back-pointer to the item that later
    // calls rely on.
    if (!m_layoutData) {
        m_layoutData = createLayoutData();
        m_layoutData->m_item = const_cast<EngravingItem*>(this);
    }
    return m_layoutData;
}

EngravingItem::LayoutData* EngravingItem::mutldataInternal()
{
    if (!m_layoutData) {
        m_layoutData = createLayoutData();
        m_layoutData->m_item = this;
    }
    return m_layoutData;
}

void EngravingItem::LayoutData::reset()
{
    m_shape.clear();
    m_mask.clear();
}

const RectF& EngravingItem::LayoutData::bbox(LD_ACCESS) const
{
    // Notes and ornaments report the rectangle of their first shape element, not the union of all;
    // an empty shape gives one shared empty rectangle.
    if (m_item && (m_item->isNote() || m_item->type() == ElementType::ORNAMENT)) {
        static const RectF kEmpty;
        return m_shape.empty() ? kEmpty : static_cast<const RectF&>(m_shape.elements().front());
    }
    return m_shape.bbox();
}

namespace {
// Reported only: the rectangle is stored all the same.
void checkFinite(const RectF& r)
{
    ON_ASSERT_FAILED(!std::isnan(r.x()) && !std::isinf(r.x())) {}
    ON_ASSERT_FAILED(!std::isnan(r.y()) && !std::isinf(r.y())) {}
    ON_ASSERT_FAILED(!std::isnan(r.width()) && !std::isinf(r.width())) {}
    ON_ASSERT_FAILED(!std::isnan(r.height()) && !std::isinf(r.height())) {}
}
}

void EngravingItem::LayoutData::setBbox(const RectF& r)
{
    checkFinite(r);
    // Every layout of every item sets its box: no temporary shape, and the stored shape's
    // memory is reused.
    m_shape.reset(r, m_item);
}

void EngravingItem::LayoutData::addBbox(const RectF& r)
{
    checkFinite(r);
    m_shape.add(r, m_item);
}

Shape EngravingItem::LayoutData::shape(LD_ACCESS mode) const
{
    (void)mode;
    // The result is copied, so the scratch shape may be local here.
    Shape scratch;
    return shapeRef(scratch);
}

const Shape& EngravingItem::LayoutData::shapeRef(Shape& scratch) const
{
    // Without parentheses the stored shape is returned directly and the caller's scratch is left
    // untouched.
    if (!m_item || (!m_item->leftParen() && !m_item->rightParen())) {
        return m_shape;
    }
    switch (m_item->type()) {
    case ElementType::REST:
    case ElementType::MMREST:
    case ElementType::MEASURE_REPEAT:
    case ElementType::CHORD:
    case ElementType::TUPLET:
    case ElementType::TRILL_SEGMENT:
    case ElementType::GUITAR_BEND_SEGMENT:
        // Their shapes are refreshed by the layout code before they are read.
    case ElementType::HAIRPIN_SEGMENT:
        // These types, hairpin segments included, return the stored shape as it is, without the
        // parentheses' outline.
        return m_shape;
    default:
        break;
    }
    // Only the other items carry their parentheses' outline: copy just for them.
    scratch = m_shape;
    for (const Parenthesis* p : { m_item->leftParen(), m_item->rightParen() }) {
        // A parenthesis adds its outline only when visible, autoplaced and drawn; its own shapeRef
        // gets a scratch of its own, shifted by the parenthesis's position.
        if (p && !p->flag(ElementFlag::INVISIBLE) && !p->flag(ElementFlag::NO_AUTOPLACE) && !p->ldata()->isSkipDraw()) {
            Shape parenScratch;
            scratch.addTranslated(p->ldata()->shapeRef(parenScratch), p->pos());
        }
    }
    // The returned reference points into the caller's scratch, so it is valid only while that
    // scratch lives.
    return scratch;
}

void EngravingItem::LayoutData::connectItemSnappedBefore(EngravingItem* itemBefore)
{
    // Refused: null, the item itself, the item already snapped after this one, and an item that
    // already has this one snapped before it, which would make a two-item loop.
    ON_ASSERT_FAILED(itemBefore && itemBefore != m_item && itemBefore != m_itemSnappedAfter
                     && itemBefore->ldata()->itemSnappedBefore() != m_item) {
        return;
    }
    // An old neighbour on this side is let go first, so it keeps no link to us.
    disconnectItemSnappedBefore();
    // The new neighbour's old partner on that side loses its link, so each link stays a single
    // pair. Example: A snapped before X; Y connecting A before itself clears X's before link and
    // leaves A before Y.
    if (EngravingItem* oldAfter = itemBefore->mutldata()->m_itemSnappedAfter) {
        oldAfter->mutldata()->m_itemSnappedBefore = nullptr;
    }
    m_itemSnappedBefore = itemBefore;
    itemBefore->mutldata()->m_itemSnappedAfter = m_item;
}

void EngravingItem::LayoutData::connectItemSnappedAfter(EngravingItem* itemAfter)
{
    ON_ASSERT_FAILED(itemAfter && itemAfter != m_item && itemAfter != m_itemSnappedBefore
                     && itemAfter->ldata()->itemSnappedAfter() != m_item) {
        return;
    }
    // The mirror of connectItemSnappedBefore: the old links on both sides are cut before the new
    // pair is set.
    disconnectItemSnappedAfter();
    if (EngravingItem* oldBefore = itemAfter->mutldata()->m_itemSnappedBefore) {
        oldBefore->mutldata()->m_itemSnappedAfter = nullptr;
    }
    m_itemSnappedAfter = itemAfter;
    itemAfter->mutldata()->m_itemSnappedBefore = m_item;
}

void EngravingItem::LayoutData::disconnectItemSnappedBefore()
{
    // Both ends are cleared, so the two items never point at each other one-sidedly.
    if (m_itemSnappedBefore) {
        m_itemSnappedBefore->mutldata()->m_itemSnappedAfter = nullptr;
        m_itemSnappedBefore = nullptr;
    }
}

void EngravingItem::LayoutData::disconnectItemSnappedAfter()
{
    if (m_itemSnappedAfter) {
        m_itemSnappedAfter->mutldata()->m_itemSnappedBefore = nullptr;
        m_itemSnappedAfter = nullptr;
    }
}

void EngravingItem::LayoutData::disconnectSnappedItems()
{
    disconnectItemSnappedBefore();
    disconnectItemSnappedAfter();
}

void EngravingItem::LayoutData::dump(std::stringstream& ss) const
{
    ss << "\n";
    if (m_item) {
        ss << m_item->typeName() << " id: " << m_item->eid().toStdString() << "\n";
    }
    ss << "skip: " << (m_isSkipDraw ? "yes" : "no") << "\n";
    ss << "mag: " << m_mag << "\n";
    ss << "pos: {x: " << m_pos.x() << ", y: " << m_pos.y() << "}\n";
    ss << "shape: ";
    tes::engraving::dump(m_shape, ss);
    ss << "\n";
    supDump(ss);
}

// ---------------------------------------------------------------------------
// Positions and hit tests
// ---------------------------------------------------------------------------

PointF EngravingItem::pos() const
{
    // The position from layout plus the user's offset.
    return ldata()->pos() + m_offset;
}

double EngravingItem::x() const
{
    return ldata()->pos().x() + m_offset.x();
}

double EngravingItem::y() const
{
    return ldata()->pos().y() + m_offset.y();
}

void EngravingItem::setPos(double x, double y)
{
    mutldata()->setPos(x, y);
}

void EngravingItem::setPos(const PointF& p)
{
    mutldata()->setPos(p);
}

void EngravingItem::move(const PointF& s)
{
    mutldata()->move(s);
}

PointF EngravingItem::systemPos() const
{
    // An item outside any system fails the check and gets the origin.
    if (!findAncestor(ElementType::SYSTEM)) {
        ON_ASSERT_FAILED(findAncestor(ElementType::SYSTEM)) {}
        return PointF();
    }
    PointF p = pos();
    const EngravingItem* e = explicitParentItem(this);
    // Adds the position of each ancestor up to the system, leaving the system's own position out.
    while (e && !e->isSystem()) {
        p += e->pos();
        e = explicitParentItem(e);
    }
    return p;
}

namespace {
// The y of the staff lines item of that staff in the measure; 0 for a null measure, missing lines
// or an index beyond the measure's staves, the last also logged.
double staffLinesY(const Measure* m, staff_idx_t idx, const EngravingItem* item)
{
    if (!m) {
        return 0.0;
    }
    if (idx < m->staffCount()) {
        const EngravingItem* sl = m->staffLines(idx);
        return sl ? sl->y() : 0.0;
    }
    LOGD("staffIdx out of bounds: %s", item->typeName());
    return 0.0;
}

// The staff's y on the page taken from the system; 0 for a null system or an index beyond its
// staves, the last also logged.
double staffYPage(const System* s, staff_idx_t idx, const EngravingItem* item)
{
    if (!s) {
        return 0.0;
    }
    if (idx < s->staves().size()) {
        return s->staffYpage(idx);
    }
    LOGD("staffIdx out of bounds: %s", item->typeName());
    return 0.0;
}

const System* asSystem(const EngravingObject* o)
{
    return (o && o->isSystem()) ? static_cast<const System*>(o) : nullptr;
}
}

PointF EngravingItem::pagePos() const
{
    PointF p = pos();
    EngravingItem* parent = explicitParentItem(this);
    if (!explicitParent()) {
        return p;
    }
    // The effective staff comes first, since a system object may be shown on another staff; when
    // it is nidx the vStaffIdx is used.
    staff_idx_t idx = effectiveStaffIdx();
    if (idx == orva::nidx) {
        idx = vStaffIdx();
    }
    if (!flag(ElementFlag::ON_STAFF)) {
        // An item off the staff adds its parent's page position, unless that parent has no parent
        // of its own.
        if (parent && parent->explicitParent()) {
            return p + parent->pagePos();
        }
        return p;
    }
    if (!parent) {
        return p;
    }
    double y = 0.0;
    if (parent->isMeasure()) {
        const Measure* m = static_cast<const Measure*>(parent);
        // A measure parent: y of its staff lines plus the staff's y in the system that holds the
        // measure.
        y = staffLinesY(m, idx, this) + staffYPage(asSystem(m->explicitParent()), idx, this);
    } else if (parent->isSystem()) {
        y = staffYPage(static_cast<const System*>(parent), idx, this);
    } else if (parent->isSegment()) {
        // A segment parent reaches its measure first; under anything other than a measure y stays
        // 0.
        const EngravingObject* mo = parent->explicitParent();
        const Measure* m = (mo && mo->isMeasure()) ? static_cast<const Measure*>(mo) : nullptr;
        if (m) {
            y = staffLinesY(m, idx, this) + staffYPage(asSystem(m->explicitParent()), idx, this);
        }
    } else {
        // Any other parent type simply adds that parent's page position.
        return p + parent->pagePos();
    }
    // x comes from the sum of ancestor x values, y from the item's own y plus the staff's place.
    return PointF(pageX(), p.y() + y);
}

PointF EngravingItem::canvasPos() const
{
    PointF p = pos();
    EngravingItem* parent = explicitParentItem(this);
    if (!explicitParent() || !parent) {
        return p;
    }
    staff_idx_t idx = effectiveStaffIdx();
    if (idx == orva::nidx) {
        idx = vStaffIdx();
    }
    if (!flag(ElementFlag::ON_STAFF)) {
        return p + parent->canvasPos();
    }
    // The canvas adds the page: this is the y of the item that holds the system.
    auto pageY = [](const EngravingObject* sys) {
        const EngravingObject* g = sys ? sys->explicitParent() : nullptr;
        return (g && g->isEngravingItem()) ? static_cast<const EngravingItem*>(g)->y() : 0.0;
    };
    double y = 0.0;
    if (parent->isMeasure()) {
        // A measure covered by a multi-measure rest takes the place of that rest's measure.
        const Measure* cover = static_cast<const Measure*>(parent)->coveringMMRestOrThis();
        const Measure* m = cover ? cover : static_cast<const Measure*>(parent);
        const EngravingObject* s = m->explicitParent();
        y = staffLinesY(m, idx, this) + staffYPage(asSystem(s), idx, this) + pageY(s);
    } else if (parent->isSystem()) {
        y = staffYPage(static_cast<const System*>(parent), idx, this);
    } else if (parent->isSegment()) {
        const EngravingObject* mo = parent->explicitParent();
        const Measure* m = (mo && mo->isMeasure()) ? static_cast<const Measure*>(mo) : nullptr;
        if (m) {
            // A measure that has no parent yet contributes only its staff lines' y.
            if (!m->explicitParent()) {
                y = staffLinesY(m, idx, this);
            } else {
                const EngravingObject* s = m->parent();
                y = staffLinesY(m, idx, this) + staffYPage(asSystem(s), idx, this) + pageY(s);
            }
        }
    } else {
        return p + parent->canvasPos();
    }
    return PointF(canvasX(), p.y() + y);
}

double EngravingItem::pageX() const
{
    double xp = x();
    // Sums the x of every ancestor but the topmost, so the result is relative to the top of the
    // tree, unlike canvasX, which adds that one too.
    for (const EngravingItem* e = explicitParentItem(this); e && explicitParentItem(e); e = explicitParentItem(e)) {
        xp += e->x();
    }
    return xp;
}

double EngravingItem::canvasX() const
{
    double xp = x();
    for (const EngravingItem* e = explicitParentItem(this); e; e = explicitParentItem(e)) {
        xp += e->x();
    }
    return xp;
}

RectF EngravingItem::canvasBoundingRect(LD_ACCESS mode) const
{
    // The layout box shifted to canvas coordinates.
    return ldata()->bbox(mode).translated(canvasPos());
}

RectF EngravingItem::pageBoundingRect(LD_ACCESS mode) const
{
    return ldata()->bbox(mode).translated(pagePos());
}

bool EngravingItem::contains(const PointF& p) const
{
    // The point is moved into item coordinates by subtracting the page position before the shape
    // test.
    return ldata()->shape(LD_ACCESS::NORMAL).contains(p - pagePos());
}

bool EngravingItem::intersects(const RectF& rr) const
{
    return ldata()->shape(LD_ACCESS::NORMAL).intersects(rr.translated(-pagePos()));
}

bool EngravingItem::hitShapeContains(const PointF& p) const
{
    return hitShape().contains(p - pagePos());
}

bool EngravingItem::hitShapeIntersects(const RectF& rr) const
{
    return hitShape().intersects(rr.translated(-pagePos()));
}

// By default the hit area is the full shape, parentheses included where shapeRef adds them.
Shape EngravingItem::hitShape() const
{
    return ldata()->shape(LD_ACCESS::NORMAL);
}

RectF EngravingItem::hitBBox() const
{
    return ldata()->bbox(LD_ACCESS::NORMAL);
}

// ---------------------------------------------------------------------------
// Edit protocol
// ---------------------------------------------------------------------------

std::unique_ptr<ElementGroup> EngravingItem::getDragGroup(std::function<bool(const EngravingItem*)>)
{
    // By default an item is dragged alone.
    return std::make_unique<SingleElementGroup>(this);
}

void EngravingItem::startDrag(EditData& ed)
{
    // An item that cannot move takes part in no drag.
    if (!isMovable()) {
        return;
    }
    auto eed = std::make_shared<ElementEditData>();
    eed->e = this;
    // Offset and autoplace are saved for undo before anything moves.
    eed->pushProperty(Pid::OFFSET);
    eed->pushProperty(Pid::AUTOPLACE);
    ed.addData(eed);
    // With Alt held autoplace is switched off, so layout does not pull the item away from where it
    // is dragged.
    if (ed.modifiers & EditData::AltModifier) {
        setAutoplace(false);
    }
}

RectF EngravingItem::drag(EditData& ed)
{
    if (!isMovable()) {
        return RectF();
    }
    // The old rectangle is kept so the result covers both old and new areas for repainting.
    const RectF r(canvasBoundingRect());

    double x = ed.stepDelta.x() + m_offset.x();
    double y = ed.stepDelta.y() + m_offset.y();
    const double sp = spatium();
    // Raster snap rounds to a grid of spatium / raster. Example: spatium 20 and _hRaster 4 give a
    // grid of 5; x 12.4 becomes 5 × 2 = 10.
    if (ed.hRasterSnap && Quenor::_hRaster > 0) {
        const double hRaster = sp / Quenor::_hRaster;
        x = hRaster * int(std::nearbyint(x / hRaster));
    }
    if (ed.vRasterSnap && Quenor::_vRaster > 0) {
        const double vRaster = sp / Quenor::_vRaster;
        y = vRaster * int(std::nearbyint(y / vRaster));
    }
    setOffset(PointF(x, y));
    // The offset is marked as changed by the user, as an absolute value.
    Autoplace::setOffsetChanged(this, mutldata(), true, true, PointF());

    // A text item is pushed back inside its page: an overhang of 3 past the right edge moves the
    // offset 3 to the left. The right edge is tested before the left, the bottom before the top.
    if (isTextBase()) {
        const EngravingItem* page = findAncestor(ElementType::PAGE);
        if (page) {
            const RectF t = canvasBoundingRect();
            const RectF g = page->canvasBoundingRect();
            double nx = x;
            double ny = y;
            if (t.right() > g.right()) {
                nx -= t.right() - g.right();
            } else if (t.left() < g.left()) {
                nx += g.left() - t.left();
            }
            if (t.bottom() > g.bottom()) {
                ny -= t.bottom() - g.bottom();
            } else if (t.top() < g.top()) {
                ny += g.top() - t.top();
            }
            if (nx != x || ny != y) {
                setOffset(PointF(nx, ny));
            }
        }
    }
    return canvasBoundingRect().united(r);
}

void EngravingItem::endDrag(EditData& ed)
{
    if (!isMovable()) {
        return;
    }
    // Without a record from startDrag there is nothing to commit.
    std::shared_ptr<ElementEditData> eed = ed.getData(this);
    if (!eed) {
        return;
    }
    for (const PropertyData& pd : eed->propertyData) {
        // The saved flags come back first, then the score records the old value for undo; a saved
        // STYLED flag is recorded as UNSTYLED. The item is then no longer generated.
        setPropertyFlags(pd.id, pd.f);
        const PropertyFlags f = pd.f == PropertyFlags::STYLED ? PropertyFlags::UNSTYLED : pd.f;
        score()->undoPropertyChanged(this, pd.id, pd.data, f);
        setGenerated(false);
    }
    score()->resetShowAnchors();
}

void EngravingItem::startEdit(EditData& ed)
{
    // An empty record is added, to be filled by later steps such as startDragGrip.
    auto elementData = std::make_shared<ElementEditData>();
    elementData->e = this;
    ed.addData(elementData);
}

bool EngravingItem::isEditAllowed(EditData& ed) const
{
    // By default only the Home key may be used; edit() answers it by clearing the offset.
    return ed.key == EditData::Key_Home;
}

bool EngravingItem::edit(EditData& ed)
{
    if (ed.key == EditData::Key_Home) {
        setOffset(PointF());
        return true;
    }
    return false;
}

void EngravingItem::startDragGrip(EditData& ed)
{
    // A record left by startEdit is reused, so each item keeps one record; the values are pushed
    // again for every grip drag.
    std::shared_ptr<ElementEditData> eed = ed.getData(this);
    if (!eed) {
        eed = std::make_shared<ElementEditData>();
        eed->e = this;
        ed.addData(eed);
    }
    eed->pushProperty(Pid::OFFSET);
    eed->pushProperty(Pid::AUTOPLACE);
    if (ed.modifiers & EditData::AltModifier) {
        setAutoplace(false);
    }
}

void EngravingItem::dragGrip(EditData& ed)
{
    // Needs a current grip; both the old and the new area are queued for repainting around the
    // move by delta.
    ON_ASSERT_FAILED(ed.curGrip != Grip::NO_GRIP) {
        return;
    }
    score()->addRefresh(canvasBoundingRect());
    setOffset(m_offset + ed.delta);
    Autoplace::setOffsetChanged(this, mutldata(), true, true, PointF());
    score()->addRefresh(canvasBoundingRect());
}

void EngravingItem::endDragGrip(EditData& ed)
{
    std::shared_ptr<ElementEditData> eed = ed.getData(this);
    if (eed) {
        // changed collects whether any property was really recorded; only then does the item stop
        // being generated, through undo.
        bool changed = false;
        for (const PropertyData& pd : eed->propertyData) {
            setPropertyFlags(pd.id, pd.f);
            const PropertyFlags f = pd.f == PropertyFlags::STYLED ? PropertyFlags::UNSTYLED : pd.f;
            changed |= score()->undoPropertyChanged(this, pd.id, pd.data, f);
        }
        // The saved values are dropped, so a later grip drag in the same edit starts fresh.
        eed->propertyData.clear();
        if (changed) {
            undoChangeProperty(Pid::GENERATED, PropertyValue(false), propertyFlags(Pid::GENERATED));
        }
    }
    score()->resetShowAnchors();
}

void EngravingItem::endEdit(EditData&)
{
    score()->resetShowAnchors();
}

bool EngravingItem::nextGrip(EditData& ed) const
{
    // Past the last grip the index wraps to 0 and false is returned: with 3 grips, grip 2 goes to
    // 0.
    const int n = int(ed.curGrip) + 1;
    if (n < ed.gripCount) {
        ed.curGrip = Grip(n);
        return true;
    }
    ed.curGrip = Grip(0);
    return false;
}

bool EngravingItem::prevGrip(EditData& ed) const
{
    // From grip 0 the index wraps to the last grip and false is returned.
    const int n = int(ed.curGrip);
    if (n > 0) {
        ed.curGrip = Grip(n - 1);
        return true;
    }
    ed.curGrip = Grip(ed.gripCount - 1);
    return false;
}

void EngravingItem::updateGrips(EditData& ed) const
{
    const std::vector<PointF> positions = gripsPositions(ed);
    // Only the rectangles that exist are moved: a short list is never written past.
    const size_t n = std::min(positions.size(), ed.gripRects.size());
    for (size_t i = 0; i < n; ++i) {
        ed.gripRects[i].translate(positions[i]);
    }
}

std::vector<orva::LineF> EngravingItem::genericDragAnchorLines() const
{
    // The x of the anchor: the sum of every ancestor's x.
    double xp = 0.0;
    for (const EngravingItem* e = explicitParentItem(this); e; e = explicitParentItem(e)) {
        xp += e->x();
    }
    const EngravingItem* p = explicitParentItem(this);
    // Without a parent the line runs from the origin to the item.
    if (!p) {
        return { orva::LineF(PointF(), canvasPos()) };
    }
    double yp = 0.0;
    // Under any other parent the anchor's y is the parent's canvas y.
    if (!p->isMeasure() && !p->isSegment()) {
        yp = p->canvasPos().y();
    } else {
        const EngravingItem* m = p->isSegment() ? explicitParentItem(p) : p;
        const EngravingItem* s = m ? explicitParentItem(m) : nullptr;
        const System* system = (s && s->isSystem()) ? static_cast<const System*>(s) : nullptr;
        const staff_idx_t stIdx = effectiveStaffIdx();
        if (stIdx == orva::nidx) {
            // With no effective staff the anchor line has zero length at the origin.
            return { orva::LineF(PointF(), PointF()) };
        }
        yp = system ? system->staffCanvasYpage(stIdx) : 0.0;
        // Below placement, or a system object shown below the bottom staff, moves the anchor to
        // the bottom of the staff.
        if (!flag(ElementFlag::PLACE_ABOVE) || isSystemObjectBelowBottomStaff()) {
            if (system && stIdx < system->staves().size()) {
                yp += system->staffHeight(stIdx);
            }
        }
        if (hasStaff() && score()->staff(staffIdx())) {
            const Staff* st = score()->staff(staffIdx());
            // The staff type's vertical offset moves the anchor as it moves the staff.
            if (const StaffType* stt = st->staffTypeForElement(this)) {
                yp += stt->yoffset().val() * spatium();
            }
        }
    }
    return { orva::LineF(PointF(xp, yp), canvasPos()) };
}

// ---------------------------------------------------------------------------
// Properties
// ---------------------------------------------------------------------------

PropertyValue EngravingItem::getProperty(Pid propertyId) const
{
    switch (propertyId) {
    case Pid::TRACK:
        return PropertyValue(track());
    case Pid::VOICE:
        return PropertyValue(voice());
    case Pid::POSITION_LINKED_TO_MASTER:
        return PropertyValue(m_positionLinkedToMaster);
    case Pid::APPEARANCE_LINKED_TO_MASTER:
        return PropertyValue(m_appearanceLinkedToMaster);
    case Pid::EXCLUDE_FROM_PARTS:
        return PropertyValue(m_excludeFromOtherParts);
    case Pid::GENERATED:
        return PropertyValue(generated());
    case Pid::COLOR:
        return PropertyValue(color());
    case Pid::VISIBLE:
        return PropertyValue(visible());
    case Pid::SELECTED:
        return PropertyValue(selected());
    case Pid::OFFSET:
        return PropertyValue(m_offset);
    case Pid::MIN_DISTANCE:
        return PropertyValue(m_minDistance);
    case Pid::PLACEMENT:
        return PropertyValue(placement());
    case Pid::AUTOPLACE:
        return PropertyValue(autoplace());
    case Pid::Z:
        return PropertyValue(z());
    case Pid::SYSTEM_FLAG:
        return PropertyValue(systemFlag());
    case Pid::SIZE_IS_SPATIUM_DEPENDENT:
        return PropertyValue(sizeIsSpatiumDependent());
    case Pid::ITEM_TICK:
        return PropertyValue(tick());
    case Pid::PARENTHESES:
        return PropertyValue(parenthesesMode());
    case Pid::EXCLUDE_VERTICAL_ALIGN:
        return PropertyValue(m_excludeVerticalAlign);
    default:
        // Any id not handled here is forwarded to the explicit parent; without one an invalid
        // value comes back.
        if (EngravingObject* p = explicitParent()) {
            return p->getProperty(propertyId);
        }
        return PropertyValue();
    }
}

bool EngravingItem::setProperty(Pid propertyId, const PropertyValue& v)
{
    switch (propertyId) {
    case Pid::TRACK:
        // A value that is not a size gives track 0.
        setTrack(v.type() == P_TYPE::SIZE_T ? v.value<size_t>() : 0);
        break;
    case Pid::VOICE: {
        // The staff is kept as in setVoice; a value that is not a size gives voice 0.
        const track_idx_t base = m_track == orva::nidx ? 0 : (m_track & ~track_idx_t(3));
        setTrack(base + (v.type() == P_TYPE::SIZE_T ? v.value<size_t>() : 0));
        break;
    }
    case Pid::GENERATED:
        setGenerated(v.value<bool>());
        break;
    case Pid::COLOR:
        // A value that is not a colour gives a default Color.
        setColor(v.type() == P_TYPE::COLOR ? v.value<orva::Color>() : orva::Color());
        break;
    case Pid::VISIBLE:
        setVisible(v.value<bool>());
        break;
    case Pid::SELECTED:
        setSelected(v.value<bool>());
        break;
    case Pid::OFFSET:
        m_offset = v.value<PointF>();
        break;
    case Pid::MIN_DISTANCE:
        // Accepts a spatium or a plain number; anything else gives 0.
        m_minDistance = v.type() == P_TYPE::SPATIUM ? v.value<Spatium>()
                        : (v.type() == P_TYPE::REAL ? Spatium(v.value<double>()) : Spatium(0.0));
        break;
    case Pid::PLACEMENT: {
        bool above = true;
        if (v.type() == P_TYPE::PLACEMENT_V) {
            above = v.value<PlacementV>() == PlacementV::ABOVE;
        } else if (v.type() == P_TYPE::INT) {
            above = v.value<int>() == int(PlacementV::ABOVE);
        }
        setFlag(ElementFlag::PLACE_ABOVE, above);
        break;
    }
    case Pid::AUTOPLACE:
        setAutoplace(v.value<bool>());
        break;
    case Pid::Z:
        setZ(v.value<int>());
        break;
    case Pid::SYSTEM_FLAG:
        setSystemFlag(v.value<bool>());
        break;
    case Pid::SIZE_IS_SPATIUM_DEPENDENT:
        setFlag(ElementFlag::SIZE_NOT_SPATIUM_DEPENDENT, !v.value<bool>());
        break;
    case Pid::PARENTHESES: {
        ParenthesesMode mode = ParenthesesMode::NONE;
        if (v.type() == P_TYPE::PARENTHESES_MODE) {
            mode = v.value<ParenthesesMode>();
        } else if (v.type() == P_TYPE::INT) {
            // An integer is masked to its two low bits before it becomes a mode.
            mode = static_cast<ParenthesesMode>(v.value<int>() & 3);
        }
        setParenthesesMode(mode, LinkedCopies::INCLUDE, ParenthesisOrigin::USER);
        break;
    }
    case Pid::POSITION_LINKED_TO_MASTER:
        if (m_positionLinkedToMaster != v.value<bool>()) {
            // Going from unlinked to linked first copies the master's values for the whole group;
            // going to unlinked only stores the flag.
            if (!m_positionLinkedToMaster) {
                relinkPropertiesToMaster(PropertyGroup::POSITION);
            }
            m_positionLinkedToMaster = v.value<bool>();
        }
        break;
    case Pid::APPEARANCE_LINKED_TO_MASTER:
        if (m_appearanceLinkedToMaster != v.value<bool>()) {
            if (!m_appearanceLinkedToMaster) {
                relinkPropertiesToMaster(PropertyGroup::APPEARANCE);
            }
            m_appearanceLinkedToMaster = v.value<bool>();
        }
        break;
    case Pid::EXCLUDE_FROM_PARTS:
        m_excludeFromOtherParts = v.value<bool>();
        break;
    case Pid::EXCLUDE_VERTICAL_ALIGN:
        m_excludeVerticalAlign = v.value<bool>();
        break;
    default:
        if (EngravingObject* p = explicitParent()) {
            // The parent's result is returned as it is, without a layout request from this item.
            return p->setProperty(propertyId, v);
        }
        return false;
    }
    // Each id handled here asks for layout.
    triggerLayout();
    return true;
}

PropertyValue EngravingItem::propertyDefault(Pid pid) const
{
    // The style's value when the property has a style id and that value is valid, else an invalid
    // value.
    auto styled = [this, pid]() -> PropertyValue {
        const Sid sid = getPropertyStyle(pid);
        if (sid != Sid::NOSTYLE) {
            PropertyValue v = styleValue(pid, sid);
            if (v.isValid()) {
                return v;
            }
        }
        return PropertyValue();
    };
    switch (pid) {
    case Pid::GENERATED:
    case Pid::SELECTED:
    case Pid::EXCLUDE_FROM_PARTS:
    case Pid::EXCLUDE_VERTICAL_ALIGN:
        return PropertyValue(false);
    case Pid::VISIBLE:
    case Pid::AUTOPLACE:
    case Pid::POSITION_LINKED_TO_MASTER:
    case Pid::APPEARANCE_LINKED_TO_MASTER:
        return PropertyValue(true);
    case Pid::COLOR: {
        const IEngravingConfiguration* conf = configuration();
        return PropertyValue(conf ? conf->defaultColor() : orva::Color::BLACK);
    }
    case Pid::Z:
        return PropertyValue(int(type()) * 100);
    case Pid::PARENTHESES:
        return PropertyValue(ParenthesesMode::NONE);
    case Pid::OFFSET: {
        // Offset, placement and minimum distance take the style's value first, then a fixed
        // fallback.
        PropertyValue v = styled();
        return v.isValid() ? v : PropertyValue(PointF());
    }
    case Pid::PLACEMENT: {
        PropertyValue v = styled();
        return v.isValid() ? v : PropertyValue(PlacementV::BELOW);
    }
    case Pid::MIN_DISTANCE: {
        PropertyValue v = styled();
        return v.isValid() ? v : PropertyValue(Spatium(0.0));
    }
    default: {
        // Any other id tries the style, then the parent's default, else an invalid value.
        PropertyValue v = styled();
        if (v.isValid()) {
            return v;
        }
        if (EngravingObject* p = explicitParent()) {
            return p->propertyDefault(pid);
        }
        return PropertyValue();
    }
    }
}

bool EngravingItem::custom(Pid id) const
{
    // A property is custom when its value differs from its default.
    return propertyDefault(id) != getProperty(id);
}

bool EngravingItem::isUserModified() const
{
    for (const StyledProperty& spp : *styledProperties()) {
        const PropertyValue value = getProperty(spp.pid);
        const PropertyValue defaultValue = propertyDefault(spp.pid);
        // Millimetre values are compared within 0.0001, reading a plain number as millimetres and
        // anything else as 0.
        if (propertyType(spp.pid) == P_TYPE::MILLIMETRE) {
            auto mm = [](const PropertyValue& v) {
                if (v.type() == P_TYPE::MILLIMETRE) {
                    return v.value<orva::Millimetre>().val();
                }
                return v.type() == P_TYPE::REAL ? v.value<double>() : 0.0;
            };
            if (std::abs(mm(value) - mm(defaultValue)) > 0.0001) {
                return true;
            }
        } else if (value != defaultValue) {
            return true;
        }
    }
    // After the styled properties, visibility, offset, colour, z and autoplace are compared with
    // their defaults.
    for (Pid p : { Pid::VISIBLE, Pid::OFFSET, Pid::COLOR, Pid::Z }) {
        if (getProperty(p) != propertyDefault(p)) {
            return true;
        }
    }
    return getProperty(Pid::AUTOPLACE) != propertyDefault(Pid::AUTOPLACE);
}

void EngravingItem::undoChangeProperty(Pid id, const PropertyValue& val, PropertyFlags ps)
{
    if (id == Pid::AUTOPLACE && val.value<bool>() && !autoplace()) {
        // Layout will move the item: undo must bring back what it has now.
        undoPushProperty(Pid::PLACEMENT);
        undoPushProperty(Pid::OFFSET);
    }
    EngravingObject::undoChangeProperty(id, val, ps);
}

// ---------------------------------------------------------------------------
// Links to the master score
// ---------------------------------------------------------------------------

bool EngravingItem::isPropertyLinkedToMaster(Pid id) const
{
    // Properties outside the position and appearance groups always follow the master.
    switch (propertyGroup(id)) {
    case PropertyGroup::POSITION:
        return m_positionLinkedToMaster;
    case PropertyGroup::APPEARANCE:
        return m_appearanceLinkedToMaster;
    default:
        return true;
    }
}

bool EngravingItem::isUnlinkedFromMaster() const
{
    // Unlinked as soon as either group's link flag is off.
    return !(getProperty(Pid::POSITION_LINKED_TO_MASTER).value<bool>()
             && getProperty(Pid::APPEARANCE_LINKED_TO_MASTER).value<bool>());
}

void EngravingItem::unlinkPropertyFromMaster(Pid id)
{
    Pid linkPid = Pid::END;
    switch (propertyGroup(id)) {
    case PropertyGroup::POSITION: linkPid = Pid::POSITION_LINKED_TO_MASTER;
        break;
    case PropertyGroup::APPEARANCE: linkPid = Pid::APPEARANCE_LINKED_TO_MASTER;
        break;
    default:
        // A property in any other group has no link flag to clear.
        return;
    }
    // The group's link flag is cleared through undo.
    score()->undo(new ChangeProperty(this, linkPid, PropertyValue(false), PropertyFlags::NOSTYLE));
}

namespace {
EngravingObject* masterCopy(const EngravingItem* item)
{
    // The first linked copy that lives in the master score.
    for (EngravingObject* o : item->linkListForPropertyPropagation()) {
        if (o->score() && o->score()->isMaster()) {
            return o;
        }
    }
    return nullptr;
}
}

void EngravingItem::relinkPropertyToMaster(Pid id)
{
    EngravingObject* m = masterCopy(this);
    if (!m) {
        return;
    }
    // The master's value and flag are set directly, not through undo.
    setProperty(id, m->getProperty(id));
    setPropertyFlags(id, m->propertyFlags(id));
}

void EngravingItem::relinkPropertiesToMaster(PropertyGroup propGroup)
{
    EngravingObject* m = masterCopy(this);
    if (!m) {
        return;
    }
    // Every property id is scanned; only those in the group whose value or flag differs from the
    // master's are written.
    for (int i = 0; i < int(Pid::END); ++i) {
        const Pid pid = static_cast<Pid>(i);
        if (propertyGroup(pid) != propGroup) {
            continue;
        }
        const PropertyValue mv = m->getProperty(pid);
        if (getProperty(pid) != mv) {
            setProperty(pid, mv);
        }
        const PropertyFlags mf = m->propertyFlags(pid);
        if (propertyFlags(pid) != mf) {
            setPropertyFlags(pid, mf);
        }
    }
}

PropertyPropagation EngravingItem::propertyPropagation(const EngravingItem* destinationItem, Pid propertyId) const
{
    // A property that is always linked propagates everywhere.
    if (propertyLink(propertyId)) {
        return PropertyPropagation::PROPAGATE;
    }
    const PropertyGroup group = propertyGroup(propertyId);
    if (group == PropertyGroup::NONE) {
        return PropertyPropagation::NONE;
    }
    const Score* sourceScore = score();
    const Score* destScore = destinationItem->score();
    // In the same score a property goes to a copy on the same staff when it links within the
    // score; to another staff it goes only when it is neither colour, visibility nor in the
    // position group.
    if (sourceScore == destScore) {
        const bool r = propertyLinkSameScore(propertyId);
        const bool s = (propertyId == Pid::COLOR || propertyId == Pid::VISIBLE) || group == PropertyGroup::POSITION;
        if (staff() == destinationItem->staff()) {
            return r ? PropertyPropagation::PROPAGATE : PropertyPropagation::NONE;
        }
        return (r && !s) ? PropertyPropagation::PROPAGATE : PropertyPropagation::NONE;
    }
    const bool sourceIsMaster = sourceScore && sourceScore->isMaster();
    // Text properties follow the part-side link flag: the destination's when the source is the
    // master, the source's own otherwise.
    if (group == PropertyGroup::TEXT) {
        if ((sourceIsMaster && destinationItem->isPropertyLinkedToMaster(propertyId))
            || (!sourceIsMaster && isPropertyLinkedToMaster(propertyId))) {
            return PropertyPropagation::PROPAGATE;
        }
    }
    if (sourceIsMaster) {
        // From the master, a system item off track 0 never propagates; everything else follows the
        // destination's link flag.
        if (systemFlag() && track() != 0) {
            return PropertyPropagation::NONE;
        }
        return destinationItem->isPropertyLinkedToMaster(propertyId) ? PropertyPropagation::PROPAGATE
               : PropertyPropagation::NONE;
    }
    // A change made in a part that does not propagate unlinks the property there.
    return PropertyPropagation::UNLINK;
}

void EngravingItem::manageExclusionFromParts(bool exclude)
{
    if (!exclude) {
        // Including the item again adds it back to its linked scores through undo.
        score()->undoAddElement(this, true, false, this);
        return;
    }
    const EngravingObjectList links = linkList();
    for (EngravingObject* l : links) {
        // Copies in this score and objects that are not items are left alone.
        if (l->score() == score() || !l->isEngravingItem()) {
            continue;
        }
        EngravingItem* item = static_cast<EngravingItem*>(l);
        if (item->selected()) {
            item->score()->deselect(item);
        }
        // Unlinked first: the removal may hand the item to the history, which owns it then.
        item->undoUnlink();
        item->score()->undoRemoveElement(item, false);
    }
}

EngravingItem* EngravingItem::findLinkedInScore(const Score* s) const
{
    // Needs a score, a staff and at least one link.
    if (!s || !hasStaff() || !staff() || !links() || links()->empty()) {
        return nullptr;
    }
    // A system item on track 0 matches any other linked copy in that score, whatever its staff.
    if (systemFlag() && track() == 0) {
        for (EngravingObject* o : *links()) {
            if (o != this && o->score() == s && o->isEngravingItem()) {
                return static_cast<EngravingItem*>(o);
            }
        }
        return nullptr;
    }
    // Otherwise the copy must sit on the staff linked to this item's staff in that score.
    const Staff* linkedStaff = staff()->findLinkedInScore(s);
    if (!linkedStaff) {
        return nullptr;
    }
    for (EngravingObject* o : *links()) {
        if (o->isEngravingItem() && static_cast<EngravingItem*>(o)->staff() == linkedStaff) {
            return static_cast<EngravingItem*>(o);
        }
    }
    return nullptr;
}

EngravingItem* EngravingItem::findLinkedInStaff(const Staff* st) const
{
    if (!links() || links()->empty()) {
        return nullptr;
    }
    for (EngravingObject* o : *links()) {
        // The first linked item on the given staff.
        if (o->isEngravingItem() && static_cast<EngravingItem*>(o)->staff() == st) {
            return static_cast<EngravingItem*>(o);
        }
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// Staff placement and voice assignment
// ---------------------------------------------------------------------------

PlacementV EngravingItem::placement() const
{
    // A set PLACE_ABOVE flag gives above, unless the item is a system object shown below the
    // bottom staff.
    if (!flag(ElementFlag::PLACE_ABOVE)) {
        return PlacementV::BELOW;
    }
    return isSystemObjectBelowBottomStaff() ? PlacementV::BELOW : PlacementV::ABOVE;
}

bool EngravingItem::isSystemObjectBelowBottomStaff() const
{
    if (!systemFlag() || !hasStaff()) {
        return false;
    }
    const Staff* st = staff();
    return st && st->hasSystemObjectsBelowBottomStaff();
}

bool EngravingItem::isTopSystemObject() const
{
    return systemFlag() && track() == 0;
}

namespace {
bool measureShowsStaff(const Measure* m, staff_idx_t idx)
{
    // A staff hidden in the measure, or a cutaway staff whose measure is empty, is not shown.
    if (!m->visible(idx)) {
        return false;
    }
    const Staff* st = m->score()->staff(idx);
    const bool cutaway = st && st->cutaway();
    return !(cutaway && m->isEmpty(idx));
}

bool systemShowsStaff(const System* system, staff_idx_t idx)
{
    const Staff* st = system->score()->staff(idx);
    // The staff must exist, be shown, and be visible in this system.
    return st && st->show() && system->staffVisible(idx);
}
}

staff_idx_t EngravingItem::effectiveStaffIdx() const
{
    // Only system objects may move to another staff; other items keep vStaffIdx.
    if (!systemFlag()) {
        return vStaffIdx();
    }
    const System* system = static_cast<const System*>(findAncestor(ElementType::SYSTEM));
    if (!system || system->vbox()) {
        return vStaffIdx();
    }
    // A system object shown below the bottom staff goes to the last visible staff.
    if (isSystemObjectBelowBottomStaff()) {
        return system->lastVisibleStaff();
    }
    const staff_idx_t s = staffIdx();
    if (s == orva::nidx) {
        return orva::nidx;
    }
    const Measure* m = findMeasure();
    const bool isMeasureNumber = type() == ElementType::MEASURE_NUMBER;
    // Finds the nearest system-object staff above s, 0 when none. Example: system-object staves 0
    // and 3 with the item on staff 5: staves 3 and 4 are checked.
    if (s > 0) {
        staff_idx_t t = 0;
        for (const Staff* sysStaff : score()->systemObjectStaves()) {
            const staff_idx_t i = sysStaff->idx();
            if (i < s && i > t) {
                t = i;
            }
        }
        bool found = false;
        for (staff_idx_t i = t; i < s; ++i) {
            if (systemShowsStaff(system, i) && (!isMeasureNumber || !m || measureShowsStaff(m, i))) {
                found = true;
                break;
            }
        }
        // When no staff in that range is shown, nidx is returned and the item is not placed.
        if (!found) {
            return orva::nidx;
        }
    }
    // Measure numbers also need the measure to show the staff; when staff s is not shown the next
    // visible staff takes the item.
    if (systemShowsStaff(system, s) && !(m && isMeasureNumber && !measureShowsStaff(m, s))) {
        return s;
    }
    return system->nextVisibleStaff(s);
}

bool EngravingItem::appliesToAllVoicesInInstrument() const
{
    // True only for the instrument-wide voice assignment.
    return hasVoiceAssignmentProperties()
           && getProperty(Pid::VOICE_ASSIGNMENT).value<VoiceAssignment>() == VoiceAssignment::ALL_VOICE_IN_INSTRUMENT;
}

void EngravingItem::setInitialTrackAndVoiceAssignment(track_idx_t track, bool curVoiceOnly)
{
    ON_ASSERT_FAILED(track != orva::nidx) {
        return;
    }
    const IEngravingConfiguration* conf = configuration();
    const bool allVoices = conf && conf->dynamicsApplyToAllVoices();
    // With the all-voices setting on and curVoiceOnly off, the item goes to voice 0 of its staff
    // with the instrument-wide assignment: track 6 becomes 4. Otherwise it keeps the track and
    // applies to that voice only.
    if (!allVoices || curVoiceOnly) {
        setTrack(track);
        setProperty(Pid::VOICE_ASSIGNMENT, PropertyValue(VoiceAssignment::CURRENT_VOICE_ONLY));
    } else {
        setTrack(track & ~track_idx_t(3));
        setProperty(Pid::VOICE_ASSIGNMENT, PropertyValue(VoiceAssignment::ALL_VOICE_IN_INSTRUMENT));
    }
}

void EngravingItem::checkVoiceAssignmentCompatibleWithTrack()
{
    // Any assignment wider than the current voice needs voice 0: track 7 becomes 4.
    if (getProperty(Pid::VOICE_ASSIGNMENT).value<VoiceAssignment>() != VoiceAssignment::CURRENT_VOICE_ONLY
        && voice() != 0 && track() != orva::nidx) {
        setProperty(Pid::TRACK, PropertyValue(size_t(track() & ~track_idx_t(3))));
    }
}

bool EngravingItem::elementAppliesToTrack(const track_idx_t refTrack) const
{
    if (!hasVoiceAssignmentProperties()) {
        return track() == refTrack;
    }
    // Items without voice assignment apply to their own track only.
    return elementAppliesToTrack(track(), refTrack, getProperty(Pid::VOICE_ASSIGNMENT).value<VoiceAssignment>(), part());
}

bool EngravingItem::elementAppliesToTrack(const track_idx_t elementTrack, const track_idx_t refTrack,
                                          const VoiceAssignment voiceAssignment, const Part* part)
{
    switch (voiceAssignment) {
    case VoiceAssignment::CURRENT_VOICE_ONLY:
        return elementTrack == refTrack;
    case VoiceAssignment::ALL_VOICE_IN_STAFF:
        if (elementTrack == orva::nidx) {
            return refTrack == orva::nidx;
        }
        // Staves are compared by track >> 2: tracks 5 and 7 are both staff 1. An item with no
        // track matches only a reference with none.
        return refTrack != orva::nidx && (elementTrack >> 2) == (refTrack >> 2);
    case VoiceAssignment::ALL_VOICE_IN_INSTRUMENT:
        // The reference track must lie in the part's range, start inclusive and end exclusive.
        return part && refTrack >= part->startTrack() && refTrack < part->endTrack();
    }
    return false;
}

void EngravingItem::setPlacementBasedOnVoiceAssignment(DirectionV styledDirection)
{
    const PlacementV oldPlacement = placement();
    const PropertyFlags offsetFlags = propertyFlags(Pid::OFFSET);
    PlacementV newPlacement = PlacementV::BELOW;

    const DirectionV dir = getProperty(Pid::DIRECTION).value<DirectionV>();
    const Part* pt = part();
    // The order decides: an explicit direction, then the styled one, then centring between the
    // staves of a multi-staff part (bottom staff above, others below), then the voice assignment.
    if (dir != DirectionV::AUTO) {
        newPlacement = dir == DirectionV::UP ? PlacementV::ABOVE : PlacementV::BELOW;
    } else if (styledDirection != DirectionV::AUTO) {
        newPlacement = styledDirection == DirectionV::UP ? PlacementV::ABOVE : PlacementV::BELOW;
    } else if (pt && pt->nstaves() >= 2 && getProperty(Pid::CENTER_BETWEEN_STAVES).value<AutoOnOff>() == AutoOnOff::ON) {
        newPlacement = staff() == pt->staves().back() ? PlacementV::ABOVE : PlacementV::BELOW;
    } else {
        switch (getProperty(Pid::VOICE_ASSIGNMENT).value<VoiceAssignment>()) {
        case VoiceAssignment::ALL_VOICE_IN_INSTRUMENT:
        case VoiceAssignment::ALL_VOICE_IN_STAFF: {
            // Items for several voices go below, or above on vocal staves when the style asks for
            // it.
            const bool vocal = pt && pt->instrument() && pt->instrument()->isVocalInstrument();
            newPlacement = (style().value(Sid::dynamicsHairpinsAboveForVocalStaves).value<bool>() && vocal)
                           ? PlacementV::ABOVE : PlacementV::BELOW;
            break;
        }
        case VoiceAssignment::CURRENT_VOICE_ONLY: {
            const voice_idx_t v = voice();
            // Voice indices 1 and 3 go below, index 2 above.
            if (v == 1 || v == 3) {
                newPlacement = PlacementV::BELOW;
            } else if (v == 2) {
                newPlacement = PlacementV::ABOVE;
            } else {
                // The first voice goes above only where another voice sounds on its staff. A
                // line has no segment parent: its own time range counts, found by its tick (its
                // parent is no measure).
                const Measure* m = score() ? score()->tick2measure(tick()) : nullptr;
                Fraction start;
                Fraction len;
                if (m && isSpanner()) {
                    start = tick();
                    len = static_cast<const Spanner*>(this)->ticks();
                } else if (m) {
                    start = m->tick();
                    len = m->ticks();
                    for (const EngravingItem* e = this; e; e = explicitParentItem(e)) {
                        if (!e->isSegment()) {
                            continue;
                        }
                        const Segment* seg = static_cast<const Segment*>(e);
                        if (seg->segmentType() == SegmentType::TimeTick && seg->measure() != m) {
                            // A time tick at a bar line belongs to the previous measure's end.
                            seg = seg->prev1(SegmentType::ChordRest | SegmentType::TimeTick);
                            m = seg ? seg->measure() : nullptr;
                        }
                        if (seg) {
                            start = seg->tick();
                            len = seg->ticks();
                        }
                        break;
                    }
                }
                // The first voice goes above only when the measure has more voices on this staff
                // within that time range.
                newPlacement = m && m->hasVoices(staffIdx(), start, len, false) ? PlacementV::ABOVE : PlacementV::BELOW;
            }
            break;
        }
        }
    }

    // An unchanged placement leaves everything as it is.
    if (newPlacement == oldPlacement) {
        return;
    }
    setFlag(ElementFlag::PLACE_ABOVE, newPlacement == PlacementV::ABOVE);
    // A styled offset is reset, so it takes the style's value for the new side.
    if (offsetFlags == PropertyFlags::STYLED) {
        resetProperty(Pid::OFFSET);
    }
}

bool EngravingItem::isBefore(const EngravingItem* other) const
{
    // A null item gives false.
    if (!other) {
        return false;
    }
    // Tick decides first, then measure order, then segment order; false when none of these tells
    // them apart.
    const Fraction t1 = tick();
    const Fraction t2 = other->tick();
    if (t1 != t2) {
        return t1 < t2;
    }
    const Measure* m1 = findMeasure();
    const Measure* m2 = other->findMeasure();
    if (m1 && m2 && m1 != m2) {
        return m1->isBefore(m2);
    }
    const Segment* s1 = static_cast<const Segment*>(findAncestor(ElementType::SEGMENT));
    const Segment* s2 = static_cast<const Segment*>(other->findAncestor(ElementType::SEGMENT));
    if (s1 && s2) {
        return s1->goesBefore(s2);
    }
    return false;
}

// ---------------------------------------------------------------------------
// Navigation
// ---------------------------------------------------------------------------

namespace {
EngravingItem* selectedForNavigation(const Score* score, bool first)
{
    const std::vector<EngravingItem*>& sel = score->selection().elements();
    if (sel.empty()) {
        return nullptr;
    }
    // The first selected item for next, the last for previous; null with an empty selection.
    return first ? sel.front() : sel.back();
}
}

namespace {
EngravingItem* navigationElement(EngravingItem* self, bool next)
{
    EngravingItem* e = self->score() ? selectedForNavigation(self->score(), next) : nullptr;
    if (!e) {
        return nullptr;
    }
    // From a bar line, clef, key or time signature the move is by segment; from a measure or
    // segment it stays on this item's staff; otherwise the selected item's parent supplies the
    // neighbour.
    switch (e->type()) {
    case ElementType::BAR_LINE:
    case ElementType::CLEF:
    case ElementType::KEYSIG:
    case ElementType::TIMESIG:
        return next ? self->nextSegmentElement() : self->prevSegmentElement();
    case ElementType::MEASURE:
        return next ? static_cast<Measure*>(e)->nextElementStaff(self->staffIdx(), nullptr)
               : static_cast<Measure*>(e)->prevElementStaff(self->staffIdx(), nullptr);
    case ElementType::SEGMENT:
        return next ? static_cast<Segment*>(e)->nextElement(self->staffIdx())
               : static_cast<Segment*>(e)->prevElement(self->staffIdx());
    default: {
        EngravingItem* p = e->parentItem(false);
        if (!p || p == e) {
            return nullptr;
        }
        return next ? p->nextElement() : p->prevElement();
    }
    }
}
}

EngravingItem* EngravingItem::nextElement()
{
    return navigationElement(this, true);
}

EngravingItem* EngravingItem::prevElement()
{
    return navigationElement(this, false);
}

namespace {
EngravingItem* segmentElement(EngravingItem* self, bool next)
{
    const staff_idx_t staff = self->staffIdx();
    // Walks up from the item: the first non-grace note, rest or multi-measure rest found is
    // returned, a chord gives its last note for next and its first for previous, and a segment,
    // measure or system hands out its own first or last element.
    for (EngravingItem* p = self; p; p = explicitParentItem(p)) {
        switch (p->type()) {
        case ElementType::NOTE:
            if (!static_cast<Note*>(p)->isGrace()) {
                return p;
            }
            break;
        case ElementType::REST:
        case ElementType::MMREST:
            return p;
        case ElementType::CHORD: {
            Chord* c = static_cast<Chord*>(p);
            if (!c->isGrace() && !c->notes().empty()) {
                return next ? c->notes().back() : c->notes().front();
            }
            break;
        }
        case ElementType::SEGMENT: {
            Segment* seg = static_cast<Segment*>(p);
            return next ? seg->firstElementForNavigation(staff) : seg->lastElementForNavigation(staff);
        }
        case ElementType::MEASURE:
            return next ? static_cast<Measure*>(p)->nextElementStaff(staff, nullptr)
                   : static_cast<Measure*>(p)->prevElementStaff(staff, nullptr);
        case ElementType::SYSTEM:
            return next ? static_cast<System*>(p)->nextSegmentElement() : static_cast<System*>(p)->prevSegmentElement();
        default:
            break;
        }
    }
    // When the walk finds nothing, the score's first element is returned.
    return self->score() ? self->score()->firstElement(true) : nullptr;
}
}

EngravingItem* EngravingItem::nextSegmentElement()
{
    return segmentElement(this, true);
}

EngravingItem* EngravingItem::prevSegmentElement()
{
    return segmentElement(this, false);
}

// ---------------------------------------------------------------------------
// Clipboard and symbols
// ---------------------------------------------------------------------------

orva::ByteArray EngravingItem::mimeData(const PointF& dragOffset) const
{
    orva::io::Buffer buffer;
    buffer.open(orva::io::IODevice::WriteOnly);
    {
        XmlWriter xml(&buffer);
        xml.startElement("EngravingItem");
        // A note carries its chord's duration, so a paste knows its length.
        if (isNote()) {
            const Chord* chord = static_cast<const Note*>(this)->chord();
            if (chord) {
                xml.tagFraction("duration", chord->ticks());
            }
        }
        // The drag offset is written only when it is not the null point.
        if (!dragOffset.isNull()) {
            xml.tagPoint("dragOffset", dragOffset);
        }
        rw::RWRegister::writer(score() ? score()->iocContext() : nullptr)->doWriteItem(this, xml);
        xml.endElement();
        xml.flush();
    }
    buffer.close();
    return buffer.data();
}

ElementType EngravingItem::readType(XmlReader& e, PointF* dragOffset, Fraction* duration)
{
    while (e.readNextStartElement()) {
        if (e.name() != "EngravingItem") {
            e.unknown();
            continue;
        }
        // Inside the EngravingItem element, duration and dragOffset fill the outputs and the first
        // other tag names the type; an unknown tag ends the inner loop and reading goes on.
        while (e.readNextStartElement()) {
            const orva::AsciiStringView tag = e.name();
            if (tag == "duration") {
                *duration = e.readFraction();
            } else if (tag == "dragOffset") {
                *dragOffset = e.readPoint();
            } else {
                const ElementType type = TConv::fromXml(tag, ElementType::INVALID);
                if (type != ElementType::INVALID) {
                    return type;
                }
                break;
            }
        }
    }
    return ElementType::INVALID;
}

EngravingItem* EngravingItem::readMimeData(Score* score, const orva::ByteArray& data, PointF* dragOffset,
                                           Fraction* duration)
{
    XmlReader e(data);
    const ElementType type = EngravingItem::readType(e, dragOffset, duration);
    if (type == ElementType::INVALID) {
        LOGD() << "cannot read type";
        return nullptr;
    }
    // The new item hangs under the root's dummy item until it is placed.
    EngravingItem* el = Factory::doCreateItem(type, score->rootItem()->dummy());
    if (!el) {
        return nullptr;
    }
    // Accessibility is switched off before the item's data is read in.
    el->setAccessibleEnabled(false);
    rw::RWRegister::reader()->doReadItem(el, e);
    return el;
}

// Every symbol operation takes the score's current music font at this item's magS.
void EngravingItem::drawSymbol(SymId id, orva::draw::Painter* p, const PointF& o, double scale) const
{
    // Without a score or music font there is nothing to measure or draw.
    IEngravingFontPtr f = score() ? score()->engravingFont() : nullptr;
    if (!f) {
        return;
    }
    // The symbol is drawn at magS times the given scale.
    f->draw(id, p, magS() * scale, o, 0);
}

void EngravingItem::drawSymbols(const SymIdList& symbols, orva::draw::Painter* p, const PointF& o, double scale) const
{
    // Without a score or music font there is nothing to measure or draw.
    IEngravingFontPtr f = score() ? score()->engravingFont() : nullptr;
    if (!f) {
        return;
    }
    f->draw(symbols, p, magS() * scale, o, 0);
}

void EngravingItem::drawSymbols(const SymIdList& symbols, orva::draw::Painter* p, const PointF& o,
                                const orva::SizeF& scale) const
{
    // Without a score or music font there is nothing to measure or draw.
    IEngravingFontPtr f = score() ? score()->engravingFont() : nullptr;
    if (!f) {
        return;
    }
    const double m = magS();
    // A scale that is not finite draws at zero size, like any other non-finite size.
    const double w = orva::finiteOrZero(scale.width());
    const double h = orva::finiteOrZero(scale.height());
    f->draw(symbols, p, orva::SizeF(w * m, h * m), o, 0);
}

double EngravingItem::symHeight(SymId id) const
{
    // Without a score or music font there is nothing to measure or draw.
    IEngravingFontPtr f = score() ? score()->engravingFont() : nullptr;
    if (!f) {
        return 0.0;
    }
    // Measurements are scaled by magS, like drawing.
    return f->height(id, magS());
}

double EngravingItem::symWidth(SymId id) const
{
    // Without a score or music font there is nothing to measure or draw.
    IEngravingFontPtr f = score() ? score()->engravingFont() : nullptr;
    if (!f) {
        return 0.0;
    }
    return f->width(id, magS());
}

double EngravingItem::symWidth(const SymIdList& symbols) const
{
    // Without a score or music font there is nothing to measure or draw.
    IEngravingFontPtr f = score() ? score()->engravingFont() : nullptr;
    if (!f) {
        return 0.0;
    }
    return f->width(symbols, magS());
}

double EngravingItem::symAdvance(SymId id) const
{
    // Without a score or music font there is nothing to measure or draw.
    IEngravingFontPtr f = score() ? score()->engravingFont() : nullptr;
    if (!f) {
        return 0.0;
    }
    return f->advance(id, magS());
}

RectF EngravingItem::symBbox(SymId id) const
{
    // Without a score or music font there is nothing to measure or draw.
    IEngravingFontPtr f = score() ? score()->engravingFont() : nullptr;
    if (!f) {
        return RectF();
    }
    return f->bbox(id, magS());
}

RectF EngravingItem::symBbox(const SymIdList& symbols) const
{
    // Without a score or music font there is nothing to measure or draw.
    IEngravingFontPtr f = score() ? score()->engravingFont() : nullptr;
    if (!f) {
        return RectF();
    }
    return f->bbox(symbols, magS());
}

PointF EngravingItem::symSmuflAnchor(SymId symId, SmuflAnchorId anchorId) const
{
    // Without a score or music font there is nothing to measure or draw.
    IEngravingFontPtr f = score() ? score()->engravingFont() : nullptr;
    if (!f) {
        return PointF();
    }
    return f->smuflAnchor(symId, anchorId, magS());
}

bool EngravingItem::symIsValid(SymId id) const
{
    // Without a score or music font there is nothing to measure or draw.
    IEngravingFontPtr f = score() ? score()->engravingFont() : nullptr;
    if (!f) {
        return false;
    }
    return f->isValid(id);
}

Shape EngravingItem::symShapeWithCutouts(SymId id) const
{
    // Without a score or music font there is nothing to measure or draw.
    IEngravingFontPtr f = score() ? score()->engravingFont() : nullptr;
    if (!f) {
        return Shape();
    }
    Shape shape = f->shapeWithCutouts(id, magS());
    // Each shape element is tagged with this item as its owner.
    for (ShapeElement& e : shape.elements()) {
        e.setItem(this);
    }
    return shape;
}
