/*
 * Implements the base object of the score tree. Each object records its type, its parent and
 * children, its score, an optional shared list of linked copies and a table of flags for its
 * style-bound properties. Setting a parent adds the object to the parent's children and, through
 * doSetScore, passes the parent's score down the whole subtree. The destructor reverses this by
 * re-parenting, detaching or deleting the children. Styled properties are read from the score's
 * style through styleValue. Undoable edits go from undoChangeProperty to changeProperties, which
 * spreads them over linked copies, and then to changeProperty, which sends each one through the
 * score's undo.
 */
#include "engravingobject.h"

#include <algorithm>
#include <cmath>

#include "global/log.h"

#include "engraving/editing/changeproperty.h"
#include "engraving/editing/link.h"
#include "engraving/editing/undo.h"
#include "engraving/style/style.h"
#include "engraving/types/typesconv.h"

#include "engravingitem.h"
#include "linkedobjects.h"
#include "engraving/iengravingelementsprovider.h"
#include "masterscore.h"
#include "measure.h"
#include "rootitem.h"
#include "score.h"
#include "staff.h"
#include "bracketitem.h"
#include "engraving/style/textstyle.h"

#include "engraving/rw/compat/dummyelement.h"
#include "engraving/rendering/score/autoplace.h"

using namespace tes::engraving;

// A shared empty binding list. Every object points at it until initElementStyle gives it another,
// so m_elementStyle starts out non-null.
const ElementStyle EngravingObject::EMPTY_STYLE;

namespace {
// Returns the dummy of the score's root item, or null when there is no score or no root item.
// Objects with no real parent are parked under this dummy.
compat::DummyElement* dummyOf(const Score* score)
{
    if (!score || !score->rootItem()) {
        return nullptr;
    }
    return score->rootItem()->dummy();
}
}

// The object is attached to its parent first so that it takes the parent's score, and only then
// registers with that score's elements provider. A self-parent trips the assertion and leaves the
// object with no parent, no score and no registration.
EngravingObject::EngravingObject(const ElementType& type, EngravingObject* parent)
    : m_type(type)
{
    ON_ASSERT_FAILED(this != parent) {
        return;
    }
    doSetParent(parent);
    if (m_parent) {
        doSetScore(m_parent->score());
    }
    // A score becomes its own score in its constructor, once its Score part exists.
    if (m_type != ElementType::SCORE && m_score && m_score->elementsProvider()) {
        m_score->elementsProvider()->reg(this);
    }
}

// The parent link is copied, which adds the copy to the same parent's children, together with the
// score, the explicit-parent mark and the binding list. Links are not copied, so the copy starts
// unlinked.
EngravingObject::EngravingObject(const EngravingObject& se)
    : m_type(se.m_type)
{
    doSetParent(se.m_parent);
    m_score = se.m_score;
    m_isParentExplicitlySet = se.m_isParentExplicitlySet;
    m_elementStyle = se.m_elementStyle;
    // The flag table is deep-copied so the two objects never share one. An object with the empty
    // binding list has no table, as in initElementStyle.
    if (m_elementStyle && !m_elementStyle->empty()) {
        const size_t n = m_elementStyle->size();
        m_propertyFlagsList = new PropertyFlags[n];
        std::copy_n(se.m_propertyFlagsList, n, m_propertyFlagsList);
    }
    if (m_type != ElementType::SCORE && m_score && m_score->elementsProvider()) {
        m_score->elementsProvider()->reg(this);
    }
}

// The object leaves its parent's children. Its own children are then moved to the dummy of their
// own score when a dummy exists, only detached in a palette score, or otherwise deleted with it.
// After that it unregisters, leaves its link list and frees its flag table.
EngravingObject::~EngravingObject()
{
    if (m_parent) {
        m_parent->removeChild(this);
    }

    // A score object is past its Score part here: it is not asked anything.
    Score* score = m_type == ElementType::SCORE ? nullptr : m_score;
    // An item may outlive its score; the pointer is not followed then.
    if (score && !Score::isScoreObjectAlive(score)) {
        score = nullptr;
    }
    // A copy is walked because re-parenting or deleting a child removes it from m_children, which
    // children() returns by reference.
    const EngravingObjectList children = this->children();
    // The root item and the dummy never park children on a dummy. Their children are detached or
    // deleted instead.
    compat::DummyElement* dummy = (m_type != ElementType::ROOT_ITEM && m_type != ElementType::DUMMY) ? dummyOf(score) : nullptr;
    if (dummy) {
        for (EngravingObject* child : children) {
            compat::DummyElement* childDummy = dummyOf(child->score());
            // A child that is already on another score goes to that score's dummy, and the dummy
            // is never made its own child.
            if (childDummy && child != childDummy) {
                child->setParentInternal(childDummy);
            }
        }
    } else if (score && score->isPaletteScore()) {
        for (EngravingObject* child : children) {
            // Only the back pointer is cleared here; removeChild is not called because m_children
            // is cleared in one go below.
            child->m_parent = nullptr;
            child->m_isParentExplicitlySet = false;
        }
    } else {
        for (EngravingObject* child : children) {
            delete child;
        }
    }
    m_children.clear();
    m_childHoles = 0;
    m_childSearchFrom = 0;

    if (score && score->elementsProvider()) {
        score->elementsProvider()->unreg(this);
    }

    // The link list is freed only when this object was its last member. The other members keep it
    // otherwise.
    if (m_links) {
        m_links->remove(this);
        if (m_links->empty()) {
            delete m_links;
        }
        m_links = nullptr;
    }

    delete[] m_propertyFlagsList;
}

const char* EngravingObject::typeName() const
{
    return TConv::toXml(type()).ascii();
}

orva::TranslatableString EngravingObject::typeUserName() const
{
    return TConv::capitalizedUserName(type());
}

orva::String EngravingObject::translatedTypeUserName() const
{
    return typeUserName().translated();
}

MasterScore* EngravingObject::masterScore() const
{
    // Null when the object has no score.
    return m_score ? m_score->masterScore() : nullptr;
}

// Requires a score: unlike masterScore, this does not check for null.
const MStyle& EngravingObject::style() const
{
    return m_score->style();
}

// Does not check for duplicates. doSetParent calls it only after removing the object from any old
// parent, which keeps each child listed once.
void EngravingObject::addChild(EngravingObject* o)
{
    ON_ASSERT_FAILED(o != this) {
        return;
    }
    m_children.push_back(o);
}

// Searches outwards from the slot of the last removal, so removals in order (oldest first or
// newest first) find their child in a step or two. Example: children A B C D, m_childSearchFrom 1,
// o = D. At d=0 index 1 is checked, at d=1 indices 2 then 0, at d=2 index 3, which matches.
void EngravingObject::removeChild(EngravingObject* o)
{
    ON_ASSERT_FAILED(o->m_parent == this) {
        return;
    }
    // The back pointer is cleared even when o is not found in the list.
    o->m_parent = nullptr;
    const ptrdiff_t size = ptrdiff_t(m_children.size());
    if (size == 0) {
        return;
    }
    // After erasures the remembered slot may be past the end, so it is clamped to the last index.
    const ptrdiff_t from = std::min<ptrdiff_t>(m_childSearchFrom, size - 1);
    ptrdiff_t found = -1;
    // The loop runs while either side still has slots left. At each distance the forward slot is
    // tried first, and the backward slot is skipped at distance zero so no slot is checked twice.
    for (ptrdiff_t d = 0; found < 0 && (from - d >= 0 || from + d < size); ++d) {
        if (from + d < size && m_children[size_t(from + d)] == o) {
            found = from + d;
        } else if (d > 0 && from - d >= 0 && m_children[size_t(from - d)] == o) {
            found = from - d;
        }
    }
    if (found < 0) {
        return;
    }
    // Remembered so that the next removal starts its search here.
    m_childSearchFrom = uint32_t(found);
    constexpr size_t kSmall = 32;
    // A small list without holes erases at once. Larger lists, and lists that already hold holes,
    // get a null in place so the remaining children do not move.
    if (m_childHoles == 0 && m_children.size() <= kSmall) {
        m_children.erase(m_children.begin() + found);
        return;
    }
    m_children[size_t(found)] = nullptr;
    ++m_childHoles;
    // Compaction waits until there are more than 32 holes and the holes outnumber the live
    // children, which spreads its cost over many removals. Example: a list of 100 entries is
    // compacted at the 51st hole.
    if (m_childHoles > kSmall && size_t(m_childHoles) * 2 > m_children.size()) {
        compactChildren();
    }
}

// Called from the const children() accessor, so compaction and the counters it resets stay
// invisible to callers. The search slot goes back to 0 because indices shift.
void EngravingObject::compactChildren() const
{
    // The others keep their order.
    m_children.erase(std::remove(m_children.begin(), m_children.end(), nullptr), m_children.end());
    m_childHoles = 0;
    m_childSearchFrom = 0;
}

// Keeps the parent pointer and the child list in step. The object leaves the old parent's list
// before joining the new one, and an unchanged parent returns early so no duplicate entry is made.
void EngravingObject::doSetParent(EngravingObject* p)
{
    if (m_parent == p) {
        return;
    }
    ON_ASSERT_FAILED(p != this) {
        return;
    }
    if (m_parent) {
        m_parent->removeChild(this);
    }
    m_parent = p;
    if (m_parent) {
        m_parent->addChild(this);
    }
}

// A null parent does not orphan the object: it is parked on its score's dummy. A real parent also
// passes its score down the subtree. The explicit mark is set for any parent except a dummy, so
// explicitParent() reports null for parked objects.
void EngravingObject::setParentInternal(EngravingObject* p)
{
    ON_ASSERT_FAILED(this != p) {
        return;
    }
    if (!p) {
        moveToDummy();
        return;
    }
    doSetParent(p);
    if (m_parent) {
        doSetScore(m_parent->score());
    }
    m_isParentExplicitlySet = p->type() != ElementType::DUMMY;
}

// When the score has no dummy, this does nothing and the current parent stays.
void EngravingObject::moveToDummy()
{
    compat::DummyElement* dummy = dummyOf(m_score);
    if (dummy && this != dummy) {
        setParentInternal(dummy);
    }
}

// Stops at any object that already holds this score, so a subtree is walked only until it reaches
// objects on that score.
void EngravingObject::doSetScore(Score* score)
{
    if (m_score == score) {
        return;
    }
    m_score = score;
    for (EngravingObject* child : children()) {
        child->doSetScore(score);
    }
}

// Once the subtree has the new score, a parent on another score is swapped. A score parent becomes
// the new score itself and a dummy parent becomes the new score's dummy; any other parent is kept.
void EngravingObject::setScore(Score* s)
{
    doSetScore(s);
    if (m_parent && m_parent->score() != s) {
        if (m_parent->type() == ElementType::SCORE) {
            setParentInternal(s);
        } else if (m_parent->type() == ElementType::DUMMY) {
            compat::DummyElement* dummy = dummyOf(s);
            if (dummy && dummy != this) {
                setParentInternal(dummy);
            }
        }
    }
}

// Built from scanElements, the virtual walk that subclasses provide, rather than from m_children.
// The scan may report the object itself, which is filtered out. The base scan reports nothing, so
// the result is empty unless a subclass overrides it.
std::vector<EngravingItem*> EngravingObject::getChildren(ChildrenFilter filter) const
{
    std::vector<EngravingItem*> result;
    const_cast<EngravingObject*>(this)->scanElements([&](EngravingItem* item) {
        if (item == static_cast<const void*>(this)) {
            return;
        }
        if (filter == ChildrenFilter::VISIBLE_ONLY && !item->visible()) {
            return;
        }
        result.push_back(item);
    });
    return result;
}

void EngravingObject::scanElements(std::function<void(EngravingItem*)>)
{
}

// Identifiers are kept in the master score's register. An object with no score gets the invalid
// id, and setEID on it has no effect.
EID EngravingObject::eid() const
{
    MasterScore* ms = masterScore();
    return ms ? ms->getEIDRegister()->EIDFromItem(this) : EID::invalid();
}

void EngravingObject::setEID(EID id)
{
    if (MasterScore* ms = masterScore()) {
        ms->getEIDRegister()->registerItemEID(id, this);
    }
}

EID EngravingObject::assignNewEID()
{
    MasterScore* ms = masterScore();
    return ms ? ms->getEIDRegister()->newEIDForItem(this) : EID::invalid();
}

// ---------------------------------------------------------------------------
// Styled properties
// ---------------------------------------------------------------------------

int EngravingObject::getPropertyFlagsIdx(Pid id) const
{
    // The flag table runs parallel to the binding list: the index of the first binding for id is
    // also the index of its flag. Returns -1 when the property is not styled.
    int i = 0;
    for (const StyledProperty& p : *m_elementStyle) {
        if (p.pid == id) {
            return i;
        }
        ++i;
    }
    return -1;
}

PropertyFlags EngravingObject::propertyFlags(Pid id) const
{
    // A delegate owns the property and therefore its flag, so this object's own table is not
    // consulted.
    if (EngravingObject* delegate = const_cast<EngravingObject*>(this)->propertyDelegate(id)) {
        return delegate->propertyFlags(id);
    }
    const int i = getPropertyFlagsIdx(id);
    if (i == -1) {
        return PropertyFlags::NOSTYLE;
    }
    return m_propertyFlagsList[i];
}

void EngravingObject::setPropertyFlags(Pid id, PropertyFlags f)
{
    if (EngravingObject* delegate = propertyDelegate(id)) {
        delegate->setPropertyFlags(id, f);
        return;
    }
    const int i = getPropertyFlagsIdx(id);
    if (i == -1) {
        // A flag for a property with no binding is dropped without notice.
        return;
    }
    m_propertyFlagsList[i] = f;
}

// Returns the style setting bound to the property, or NOSTYLE. Unlike propertyFlags, it does not
// consult a delegate.
Sid EngravingObject::getPropertyStyle(Pid id) const
{
    for (const StyledProperty& p : *m_elementStyle) {
        if (p.pid == id) {
            return p.sid;
        }
    }
    return Sid::NOSTYLE;
}

// Converts a raw style value into the unit the property stores. A point is scaled by spatium when
// the offset depends on it, and also by the staff magnification for staff-bound items; otherwise
// it is scaled by dots per millimetre. Example: a style offset of (0, -2) at spatium 5 on a staff
// with magnification 0.5 gives (0, -5).
PropertyValue EngravingObject::styleValue(Pid pid, Sid sid) const
{
    // Without a score there is no style to read. The invalid value this returns makes
    // resetProperty do nothing.
    if (!m_score) {
        return PropertyValue();
    }
    const MStyle& st = style();
    switch (propertyType(pid)) {
    case P_TYPE::POINT: {
        orva::PointF val = st.value(sid).value<orva::PointF>();
        if (offsetIsSpatiumDependent()) {
            const double sp = st.spatium();
            val = orva::PointF(val.x() * sp, val.y() * sp);
            if (isEngravingItem()) {
                const EngravingItem* item = static_cast<const EngravingItem*>(this);
                // The staff index is checked against the score's staff count and system items are
                // skipped, so items outside a real staff keep the unmagnified value.
                if (item->hasStaff() && item->staffIdx() < m_score->nstaves() && !item->systemFlag()) {
                    if (const Staff* staff = item->staff()) {
                        const double mag = staff->staffMag(item->tick());
                        val = orva::PointF(val.x() * mag, val.y() * mag);
                    }
                }
            }
        } else {
            val = orva::PointF(val.x() * MStyle::kDpmm, val.y() * MStyle::kDpmm);
        }
        return PropertyValue(val);
    }
    case P_TYPE::MILLIMETRE:
        return PropertyValue(orva::Millimetre(st.valueMM(sid)));
    default:
        return st.value(sid);
    }
}

// Replaces the binding list, rebuilds the flag table at the new list's size with every entry
// STYLED, and writes each bound property's style value into the object. The indices from
// getPropertyFlagsIdx therefore always fall inside the table.
void EngravingObject::initElementStyle(const ElementStyle* ss)
{
    m_elementStyle = ss;
    delete[] m_propertyFlagsList;
    m_propertyFlagsList = nullptr;
    const size_t n = m_elementStyle->size();
    if (n) {
        m_propertyFlagsList = new PropertyFlags[n];
        std::fill_n(m_propertyFlagsList, n, PropertyFlags::STYLED);
    }
    for (const StyledProperty& spp : *m_elementStyle) {
        setProperty(spp.pid, styleValue(spp.pid, getPropertyStyle(spp.pid)));
    }
}

// Only properties still marked STYLED are read from the style again. UNSTYLED and NOSTYLE values
// are kept.
void EngravingObject::styleChanged()
{
    for (const StyledProperty& spp : *m_elementStyle) {
        if (propertyFlags(spp.pid) == PropertyFlags::STYLED) {
            setProperty(spp.pid, styleValue(spp.pid, getPropertyStyle(spp.pid)));
        }
    }
}

// Not undoable: the value is set directly. An UNSTYLED property becomes STYLED again, and a
// property with no bound style has no default and is left as it is.
void EngravingObject::resetProperty(Pid id)
{
    const PropertyValue v = propertyDefault(id);
    if (!v.isValid()) {
        return;
    }
    setProperty(id, v);
    if (propertyFlags(id) == PropertyFlags::UNSTYLED) {
        setPropertyFlags(id, PropertyFlags::STYLED);
    }
}

PropertyValue EngravingObject::propertyDefault(Pid pid) const
{
    const Sid sid = getPropertyStyle(pid);
    if (sid != Sid::NOSTYLE) {
        return styleValue(pid, sid);
    }
    return PropertyValue();
}

// The undoable form of resetting every bound property. UNSTYLED flags return to STYLED, and other
// flags are kept.
void EngravingObject::reset()
{
    for (const StyledProperty& spp : *m_elementStyle) {
        PropertyFlags f = propertyFlags(spp.pid);
        if (f == PropertyFlags::UNSTYLED) {
            f = PropertyFlags::STYLED;
        }
        undoChangeProperty(spp.pid, propertyDefault(spp.pid), f);
    }
}

// ---------------------------------------------------------------------------
// Undoable changes
// ---------------------------------------------------------------------------

void EngravingObject::undoChangeProperty(Pid id, const PropertyValue& v, PropertyFlags ps)
{
    // When both the value and the flag already match, no undo entry is made.
    if ((getProperty(id) == v) && (propertyFlags(id) == ps)) {
        return;
    }

    // Some properties need side effects before the common change at the end.
    if (id == Pid::OFFSET) {
        if (isEngravingItem()) {
            EngravingItem* item = static_cast<EngravingItem*>(this);
            const orva::PointF newOffset = v.value<orva::PointF>();
            const orva::PointF oldOffset = item->offset();
            if (newOffset != oldOffset) {
                // Two far-apart offsets can differ by more than a double holds: a
                // coordinate of the difference that is not finite counts as zero.
                const orva::PointF diff(orva::finiteOrZero(newOffset.x() - oldOffset.x()),
                                        orva::finiteOrZero(newOffset.y() - oldOffset.y()));
                // The autoplace layer is told that the offset was moved by hand, and by how much.
                Autoplace::setOffsetChanged(item, item->mutldata(), true, false, diff);
            }
        }
    } else if (id == Pid::HAIRPIN_TYPE || id == Pid::PLACEMENT) {
        changeProperties(this, id, v, ps);
        if (propertyFlags(Pid::OFFSET) == PropertyFlags::STYLED) {
            const double sp = isEngravingItem() ? static_cast<EngravingItem*>(this)->spatium()
                              : style().spatium();
            const orva::PointF so = style().value(getPropertyStyle(Pid::OFFSET)).value<orva::PointF>();
            const orva::PointF newOffset(so.x() * sp, so.y() * sp);
            // The replaced styled offset goes into the macro too, so that undo
            // restores the offset of the old placement.
            if (m_score && m_score->undoStack() && getProperty(Pid::OFFSET) != PropertyValue(newOffset)) {
                // pushWithoutPerforming records the old offset without applying anything, because
                // setProperty below sets the new one directly.
                m_score->undoStack()->pushWithoutPerforming(
                    new ChangeProperty(this, Pid::OFFSET, getProperty(Pid::OFFSET), PropertyFlags::STYLED));
            }
            setProperty(Pid::OFFSET, newOffset);
            if (isEngravingItem()) {
                EngravingItem* item = static_cast<EngravingItem*>(this);
                Autoplace::setOffsetChanged(item, item->mutldata(), false, true, orva::PointF());
            }
        }
    } else if (id == Pid::STYLE) {
        // Changing a text style resets every property the style lists to the style's values, all
        // marked STYLED. The list ends at the first entry with no setting, and an INT value is
        // also accepted as the style type.
        TextStyleType tst = TextStyleType::DEFAULT;
        if (v.type() == P_TYPE::TEXT_STYLE_TYPE) {
            tst = v.value<TextStyleType>();
        } else if (v.type() == P_TYPE::INT) {
            tst = static_cast<TextStyleType>(v.value<int>());
        }
        if (const TextStyle* ts = textStyle(tst)) {
            for (const TextStyleProperty& p : *ts) {
                if (p.sid == Sid::NOSTYLE) {
                    break;
                }
                changeProperties(this, p.pid, style().value(p.sid), PropertyFlags::STYLED);
            }
        }
    } else if (id == Pid::VOICE_ASSIGNMENT) {
        // Any voice assignment other than the current voice alone also sets the voice to 0.
        if (v.value<VoiceAssignment>() != VoiceAssignment::CURRENT_VOICE_ONLY) {
            changeProperties(this, Pid::VOICE, PropertyValue(size_t(0)), ps);
        }
    } else if (id == Pid::EXCLUDE_FROM_PARTS) {
        // Parts are updated only when the flag actually changes. The update goes through the
        // delegate when it is an item, and through this item otherwise.
        if (isEngravingItem() && getProperty(id) != v) {
            EngravingObject* delegate = propertyDelegate(id);
            EngravingItem* target = delegate && delegate->isEngravingItem() ? static_cast<EngravingItem*>(delegate)
                                    : static_cast<EngravingItem*>(this);
            target->manageExclusionFromParts(v.value<bool>());
        }
    }

    // The requested change comes last. Any edit other than of GENERATED also marks the object as
    // no longer generated.
    changeProperties(this, id, v, ps);
    if (id != Pid::GENERATED) {
        changeProperties(this, Pid::GENERATED, PropertyValue(false), PropertyFlags::NOSTYLE);
    }
}

// Walks the link list, which for an unlinked object holds only the object itself. The object
// always gets the change. For each linked item, the source's propertyPropagation decides whether
// to pass the change on, to cut that property's link to the master, or to do nothing. A non-item
// source passes changes to no copy.
void tes::engraving::changeProperties(EngravingObject* o, Pid p, const PropertyValue& v, PropertyFlags ps)
{
    for (EngravingObject* l : o->linkListForPropertyPropagation()) {
        if (l == o) {
            changeProperty(o, p, v, ps);
            continue;
        }
        if (!o->isEngravingItem() || !l->isEngravingItem()) {
            continue;
        }
        EngravingItem* oi = static_cast<EngravingItem*>(o);
        EngravingItem* li = static_cast<EngravingItem*>(l);
        switch (oi->propertyPropagation(li, p)) {
        case PropertyPropagation::PROPAGATE:
            changeProperty(l, p, v, ps);
            break;
        case PropertyPropagation::UNLINK:
            oi->unlinkPropertyFromMaster(p);
            break;
        case PropertyPropagation::NONE:
            break;
        }
    }
}

// Each call sends one command through the score's undo. Bracket items are changed through a
// command that names their staff and column instead of the object.
void tes::engraving::changeProperty(EngravingObject* o, Pid p, const PropertyValue& v, PropertyFlags ps)
{
    if (o->getProperty(p) == v && o->propertyFlags(p) == ps) {
        return;
    }
    Score* s = o->score();
    // With no score there is nothing to record the change on, so the change is dropped.
    if (!s) {
        return;
    }
    if (o->type() == ElementType::BRACKET_ITEM) {
        BracketItem* bi = static_cast<BracketItem*>(o);
        s->undo(new ChangeBracketProperty(bi->staff(), bi->column(), p, v, ps));
    } else {
        s->undo(new ChangeProperty(o, p, v, ps));
    }
}

// Records the current value as an undo step, flagged NOSTYLE, without changing anything.
void EngravingObject::undoPushProperty(Pid id)
{
    if (!m_score || !m_score->undoStack()) {
        return;
    }
    m_score->undoStack()->pushWithoutPerforming(new ChangeProperty(this, id, getProperty(id), PropertyFlags::NOSTYLE));
}

// The undoable form of resetProperty, using the same UNSTYLED-to-STYLED rule.
void EngravingObject::undoResetProperty(Pid id)
{
    PropertyFlags f = propertyFlags(id);
    if (f == PropertyFlags::UNSTYLED) {
        f = PropertyFlags::STYLED;
    }
    undoChangeProperty(id, propertyDefault(id), f);
}

// ---------------------------------------------------------------------------
// Linked copies
// ---------------------------------------------------------------------------

void EngravingObject::linkTo(EngravingObject* o)
{
    // Joins o's link group, creating one with o as its first member when o has none. Null, self
    // and a group already shared are ignored.
    if (!o || o == this) {
        return;
    }
    if (m_links && m_links == o->m_links) {
        return; // already in that list: never listed twice
    }
    // Leave an old list first, so that no list keeps a stale member.
    if (m_links) {
        unlink();
    }
    if (!o->m_links) {
        o->m_links = new LinkedObjects();
        o->m_links->push_back(o);
    }
    m_links = o->m_links;
    m_links->push_back(this);
}

// With no argument, asks whether this object is a linked copy other than its group's main element.
// With an argument, asks whether se is in the same group. An object is never linked to itself.
bool EngravingObject::isLinked(EngravingObject* se) const
{
    if (se == this || !m_links) {
        return false;
    }
    if (!se) {
        return !m_links->empty() && m_links->mainElement() != this;
    }
    return m_links->contains(se);
}

// Always holds at least one entry: an unlinked object lists only itself, so changeProperties can
// treat every object the same way.
EngravingObjectList EngravingObject::linkList() const
{
    EngravingObjectList el;
    if (m_links) {
        el.assign(m_links->begin(), m_links->end());
    } else {
        el.push_back(const_cast<EngravingObject*>(this));
    }
    return el;
}

// When only one member is left, it is unlinked as well and the list is freed.
void EngravingObject::unlink()
{
    if (!m_links) {
        return;
    }
    m_links->remove(this);
    if (m_links->size() <= 1) {
        if (!m_links->empty()) {
            m_links->front()->m_links = nullptr;
        }
        delete m_links;
    }
    m_links = nullptr;
}

// Unlinks through an undo command, and only when the object has links and a score.
void EngravingObject::undoUnlink()
{
    if (m_links && m_score) {
        m_score->undo(new Unlink(this));
    }
}

// Each type listed here answers true and every other type false; the four tables below work the
// same way.
bool EngravingObject::isSpanner() const
{
    switch (m_type) {
    case ElementType::SLUR: case ElementType::TIE: case ElementType::LAISSEZ_VIB: case ElementType::PARTIAL_TIE:
    case ElementType::VOLTA: case ElementType::HAIRPIN: case ElementType::OTTAVA: case ElementType::TRILL:
    case ElementType::LET_RING: case ElementType::GRADUAL_TEMPO_CHANGE: case ElementType::VIBRATO:
    case ElementType::PALM_MUTE: case ElementType::WHAMMY_BAR: case ElementType::RASGUEADO:
    case ElementType::HARMONIC_MARK: case ElementType::PICK_SCRAPE: case ElementType::TEXTLINE:
    case ElementType::PEDAL: case ElementType::LYRICSLINE: case ElementType::PARTIAL_LYRICSLINE:
    case ElementType::GLISSANDO: case ElementType::NOTELINE: case ElementType::GUITAR_BEND:
    case ElementType::GUITAR_BEND_HOLD: case ElementType::HAMMER_ON_PULL_OFF: case ElementType::TAPPING_HALF_SLUR:
        return true;
    default:
        return false;
    }
}

bool EngravingObject::isSpannerSegment() const
{
    switch (m_type) {
    case ElementType::SLUR_SEGMENT: case ElementType::TIE_SEGMENT: case ElementType::LAISSEZ_VIB_SEGMENT:
    case ElementType::PARTIAL_TIE_SEGMENT: case ElementType::VOLTA_SEGMENT: case ElementType::HAIRPIN_SEGMENT:
    case ElementType::OTTAVA_SEGMENT: case ElementType::TRILL_SEGMENT: case ElementType::LET_RING_SEGMENT:
    case ElementType::GRADUAL_TEMPO_CHANGE_SEGMENT: case ElementType::VIBRATO_SEGMENT:
    case ElementType::PALM_MUTE_SEGMENT: case ElementType::WHAMMY_BAR_SEGMENT: case ElementType::RASGUEADO_SEGMENT:
    case ElementType::HARMONIC_MARK_SEGMENT: case ElementType::PICK_SCRAPE_SEGMENT: case ElementType::TEXTLINE_SEGMENT:
    case ElementType::PEDAL_SEGMENT: case ElementType::LYRICSLINE_SEGMENT: case ElementType::PARTIAL_LYRICSLINE_SEGMENT:
    case ElementType::GLISSANDO_SEGMENT: case ElementType::NOTELINE_SEGMENT: case ElementType::GUITAR_BEND_SEGMENT:
    case ElementType::GUITAR_BEND_HOLD_SEGMENT: case ElementType::HAMMER_ON_PULL_OFF_SEGMENT:
    case ElementType::TAPPING_HALF_SLUR_SEGMENT:
        return true;
    default:
        return false;
    }
}

// A subset of the spanner types: slurs, ties, lyric lines and the hammer-on and tapping slurs are
// left out.
bool EngravingObject::isSLine() const
{
    switch (m_type) {
    case ElementType::VOLTA: case ElementType::HAIRPIN: case ElementType::OTTAVA: case ElementType::TRILL:
    case ElementType::LET_RING: case ElementType::GRADUAL_TEMPO_CHANGE: case ElementType::VIBRATO:
    case ElementType::PALM_MUTE: case ElementType::WHAMMY_BAR: case ElementType::RASGUEADO:
    case ElementType::HARMONIC_MARK: case ElementType::PICK_SCRAPE: case ElementType::TEXTLINE:
    case ElementType::PEDAL: case ElementType::GLISSANDO: case ElementType::NOTELINE: case ElementType::GUITAR_BEND:
    case ElementType::GUITAR_BEND_HOLD:
        return true;
    default:
        return false;
    }
}

bool EngravingObject::isSLineSegment() const
{
    switch (m_type) {
    case ElementType::VOLTA_SEGMENT: case ElementType::HAIRPIN_SEGMENT: case ElementType::OTTAVA_SEGMENT:
    case ElementType::TRILL_SEGMENT: case ElementType::LET_RING_SEGMENT: case ElementType::GRADUAL_TEMPO_CHANGE_SEGMENT:
    case ElementType::VIBRATO_SEGMENT: case ElementType::PALM_MUTE_SEGMENT: case ElementType::WHAMMY_BAR_SEGMENT:
    case ElementType::TEXTLINE_SEGMENT: case ElementType::PEDAL_SEGMENT: case ElementType::GLISSANDO_SEGMENT:
        return true;
    default:
        return false;
    }
}

bool EngravingObject::isTextBase() const
{
    switch (m_type) {
    case ElementType::TEXT: case ElementType::MEASURE_NUMBER: case ElementType::MMREST_RANGE:
    case ElementType::INSTRUMENT_NAME: case ElementType::DYNAMIC: case ElementType::EXPRESSION:
    case ElementType::LYRICS: case ElementType::FIGURED_BASS: case ElementType::MARKER: case ElementType::JUMP:
    case ElementType::FINGERING: case ElementType::TEMPO_TEXT: case ElementType::STAFF_TEXT:
    case ElementType::SYSTEM_TEXT: case ElementType::PLAY_COUNT_TEXT: case ElementType::PLAYTECH_ANNOTATION:
    case ElementType::CAPO: case ElementType::STRING_TUNINGS: case ElementType::TRIPLET_FEEL:
    case ElementType::REHEARSAL_MARK: case ElementType::INSTRUMENT_CHANGE: case ElementType::HARMONY:
    case ElementType::HARP_DIAGRAM: case ElementType::STICKING: case ElementType::GUITAR_BEND_TEXT:
    case ElementType::HAMMER_ON_PULL_OFF_TEXT:
        return true;
    default:
        return false;
    }
}
