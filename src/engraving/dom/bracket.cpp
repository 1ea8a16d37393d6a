/*
 * Draws the bracket or brace at the left of a system. The bracket is generated, and its lasting
 * settings live in a bracket item that most property reads and all writes are passed to, so
 * changes survive relayout. setStaffSpan chooses the brace glyph and its horizontal scale from the
 * number of visible staves. Down and Up grow or shrink the span, and Shift with Left or Right
 * changes the column. A grip drag changes the drawn height; endDragGrip then snaps that height to
 * staff edges using the y recorded by startEdit, and writes the span.
 */
#include "bracket.h"

#include "global/translation.h"

#include "engraving/style/style.h"
#include "engraving/types/symid.h"
#include "engraving/types/typesconv.h"

#include "bracketitem.h"
#include "editdata.h"
#include "measure.h"
#include "score.h"
#include "system.h"

using orva::PointF;

namespace tes::engraving {
namespace {
// Key codes and modifiers of the edit data (the toolkit's values).
constexpr int kBracketKeyLeft = 0x01000012;
constexpr int kBracketKeyUp = 0x01000013;
constexpr int kBracketKeyRight = 0x01000014;
constexpr int kBracketKeyDown = 0x01000015;
// Tested with a bitwise AND, so other modifiers may be held as well.
constexpr int kBracketShift = 0x02000000;

const System* bracketSystem(const Bracket* b)
{
    // Returns null unless the parent is a system, which blocks span growth and grip snapping.
    const EngravingItem* p = b->parentItem(false);
    return p && p->type() == ElementType::SYSTEM ? static_cast<const System*>(p) : nullptr;
}
}

Bracket::Bracket(EngravingItem* parent)
    : EngravingItem(ElementType::BRACKET, parent)
{
    // Generated by layout rather than placed by the user.
    setFlag(ElementFlag::GENERATED, true);
}

// The copy refers to the same bracket item, so its edits reach the same staff settings.
Bracket::Bracket(const Bracket& other)
    : EngravingItem(other), m_bracketItem(other.m_bracketItem), m_startY(other.m_startY),
    m_firstStaff(other.m_firstStaff), m_lastStaff(other.m_lastStaff), m_braceSymbol(other.m_braceSymbol),
    m_magx(other.m_magx), m_measure(other.m_measure)
{
}

Bracket* Bracket::clone() const
{
    return new Bracket(*this);
}

BracketType Bracket::bracketType() const
{
    return m_bracketItem ? m_bracketItem->bracketType() : BracketType::NO_BRACKET;
}

void Bracket::setStaffSpan(size_t first, size_t last)
{
    m_firstStaff = first;
    m_lastStaff = last;
    // Only braces need a glyph and scale; other types stop after storing the span.
    if (bracketType() != BracketType::BRACE) {
        return;
    }
    const orva::String font = score() ? score()->style().value(Sid::musicalSymbolFont).value<orva::String>() : orva::String();
    // These fonts draw braces of any height from one glyph.
    if (font == u"Dadadezavo" || font == u"Gonville") {
        return;
    }
    int count = last >= first ? static_cast<int>(last - first + 1) : 0;
    if (const System* sys = bracketSystem(this)) {
        for (size_t i = first; i <= last; ++i) {
            const SysStaff* ss = sys->staff(i);
            // Hidden staves do not add to the brace height.
            if (ss && !ss->show()) {
                --count;
            }
        }
    }
    if (font == u"Corvel") {
        count = std::min(count, 4);
    }
    // For example, three staves with one hidden give count 2, so m_magx is 2 + 1 × 1.625 = 3.625
    // with the plain brace glyph.
    m_magx = count + (count - 1) * 1.625;
    if (count == 1) {
        m_braceSymbol = SymId::braceSmall;
    } else if (count == 3) {
        m_braceSymbol = SymId::braceLarge;
    } else if (count >= 4) {
        m_braceSymbol = SymId::braceLarger;
    } else {
        m_braceSymbol = SymId::brace;
    }
}

PropertyValue Bracket::getProperty(Pid id) const
{
    PropertyValue v = EngravingItem::getProperty(id);
    // Properties of the item itself win; only invalid results are looked up in the bracket item.
    if (v.isValid() || !m_bracketItem) {
        return v;
    }
    return m_bracketItem->getProperty(id);
}

bool Bracket::setProperty(Pid id, const PropertyValue& v)
{
    // Every write goes to the bracket item; without one, nothing is stored and the call fails.
    return m_bracketItem ? m_bracketItem->setProperty(id, v) : false;
}

PropertyValue Bracket::propertyDefault(Pid id) const
{
    if (id == Pid::LEVEL) {
        // Column 0 is the column nearest the staff.
        return size_t(0);
    }
    PropertyValue v = EngravingItem::propertyDefault(id);
    if (v.isValid() || !m_bracketItem) {
        return v;
    }
    return m_bracketItem->propertyDefault(id);
}

void Bracket::undoChangeProperty(Pid id, const PropertyValue& v, PropertyFlags ps)
{
    if (id == Pid::COLOR) {
        // Sets the color here as well, so this drawn bracket shows it at once; a value that is not
        // a color resets it.
        setColor(v.type() == P_TYPE::COLOR ? v.value<orva::Color>() : orva::Color());
    }
    // Recorded against the staff's description, so the change survives relayout.
    if (m_bracketItem) {
        m_bracketItem->undoChangeProperty(id, v, ps);
    }
}

void Bracket::setSelected(bool f)
{
    if (m_bracketItem) {
        m_bracketItem->setSelected(f);
    }
    // Selection is mirrored into the bracket item so both report the same state.
    EngravingItem::setSelected(f);
}

Fraction Bracket::tick() const
{
    return m_measure ? m_measure->tick() : EngravingItem::tick();
}

int Bracket::subtype() const
{
    return static_cast<int>(bracketType());
}

orva::TranslatableString Bracket::subtypeUserName() const
{
    return TConv::userName(bracketType());
}

orva::Color Bracket::color() const
{
    return m_bracketItem ? m_bracketItem->color() : EngravingItem::color();
}

bool Bracket::acceptDrop(EditData& data) const
{
    return data.dropElement && data.dropElement->type() == ElementType::BRACKET;
}

EngravingItem* Bracket::drop(EditData& data)
{
    EngravingItem* e = data.dropElement;
    if (e && e->type() == ElementType::BRACKET) {
        const Bracket* b = static_cast<const Bracket*>(e);
        undoChangeProperty(Pid::TYPE, static_cast<int>(b->bracketType()));
    }
    // The dropped element is always deleted, and the pointer is cleared so that the caller does
    // not use it again.
    delete e;
    data.dropElement = nullptr;
    return this;
}

void Bracket::startEdit(EditData& ed)
{
    EngravingItem::startEdit(ed);
    // Records the top of the bracket, which endDragGrip compares with the staff positions.
    m_startY = pagePos().y();
}

bool Bracket::isEditAllowed(EditData& ed) const
{
    if (!m_bracketItem) {
        return false;
    }
    const bool shift = ed.modifiers & kBracketShift;
    const System* sys = bracketSystem(this);
    switch (ed.key) {
    case kBracketKeyDown:
        // Grows only while a staff exists below the last spanned one.
        return sys && m_lastStaff + 1 < sys->staves().size();
    case kBracketKeyUp:
        // The span never shrinks below one staff.
        return m_bracketItem->bracketSpan() > 1;
    case kBracketKeyLeft:
    case kBracketKeyRight:
        return shift;
    default:
        return false;
    }
}

bool Bracket::edit(EditData& ed)
{
    if (!isEditAllowed(ed)) {
        return false;
    }
    const int span = m_bracketItem->bracketSpan();
    const size_t column = m_bracketItem->column();
    switch (ed.key) {
    case kBracketKeyDown:
        m_bracketItem->undoChangeProperty(Pid::BRACKET_SPAN, span + 1);
        break;
    case kBracketKeyUp:
        m_bracketItem->undoChangeProperty(Pid::BRACKET_SPAN, span - 1);
        break;
    case kBracketKeyLeft:
        // A higher column places the bracket further from the staff.
        m_bracketItem->undoChangeProperty(Pid::LEVEL, column + 1);
        break;
    case kBracketKeyRight:
        // Already nearest the staff: handled, nothing to change.
        if (column > 0) {
            m_bracketItem->undoChangeProperty(Pid::LEVEL, column - 1);
        }
        break;
    default:
        return false;
    }
    return true;
}

std::vector<PointF> Bracket::gripsPositions(const EditData&) const
{
    const double h = ldata() ? ldata()->bracketHeight : 0.0;
    // The one grip sits at the bottom end of the bracket.
    return { PointF(pagePos().x(), pagePos().y() + h) };
}

void Bracket::dragGrip(EditData& ed)
{
    // Changes only the drawn height while dragging; the span is snapped in endDragGrip.
    mutldata()->bracketHeight += ed.delta.y();
}

void Bracket::endDragGrip(EditData& ed)
{
    EngravingItem::endDragGrip(ed);
    const System* sys = bracketSystem(this);
    if (!sys || !m_bracketItem) {
        return;
    }
    const size_t s = staffIdx();
    const size_t n = sys->staves().size();
    size_t last = s;
    double height = mutldata()->bracketHeight;
    if (s < n) {
        const double h = sys->staffHeight(s);
        double o = sys->pagePos().y() + sys->staff(s)->y();
        for (size_t i = s + 1; i < n; ++i) {
            const double top = sys->pagePos().y() + sys->staff(i)->y();
            const double t = top - o;
            // Stops at the first gap whose midpoint lies below the bracket end. With o = 100, h =
            // 40 and the next top at 160, t is 60, so the limit is 150, and a bracket that ends at
            // 145 stays on staff s.
            if (m_startY + height < o + (h + t) / 2) {
                break;
            }
            o = top;
            last = i;
        }
        // Snaps the height to span exactly from the top of the first staff to the bottom of the
        // last staff.
        height = sys->staff(last)->y() + sys->staffHeight(last) - sys->staff(s)->y();
    }
    mutldata()->bracketHeight = height;
    // A start staff outside the system keeps the dragged height and writes a span of 1.
    m_bracketItem->undoChangeProperty(Pid::BRACKET_SPAN, static_cast<int>(last - s + 1));
}

void Bracket::endEdit(EditData& ed)
{
    // Relayout covers the whole score, since a span or column change can move other systems.
    triggerLayoutAll();
    ed.clear();
}
}
