/*
 * Models a chord line (fall, doit, plop or scoop) as a painter path kept in the layout data,
 * together with its type, straight and wavy flags and drag lengths. The type picks the slide a
 * linked note plays, the wave symbol, the subtype number and the accessible name. Properties route
 * type, flags, play state and path through getProperty and setProperty. Grip editing runs in
 * order: startDragGrip records the path, and each dragGrip call rebuilds the path from the moved
 * grip and marks the line modified so that later code can tell an edited path from a computed one.
 */
#include "chordline.h"

#include "global/log.h"

#include "engraving/types/symid.h"
#include "engraving/types/typesconv.h"

#include "chord.h"
#include "editdata.h"
#include "note.h"

using orva::PointF;
using orva::draw::PainterPath;

namespace tes::engraving {
ChordLine::ChordLine(Chord* parent)
    : EngravingItem(ElementType::CHORDLINE, parent, ElementFlag::MOVABLE)
{
}

ChordLine::ChordLine(const ChordLine& other)
    : EngravingItem(other), m_straight(other.m_straight), m_wavy(other.m_wavy), m_chordLineType(other.m_chordLineType),
    m_modified(other.m_modified), m_lengthX(other.m_lengthX), m_lengthY(other.m_lengthY), m_note(other.m_note)
{
}

ChordLine* ChordLine::clone() const
{
    return new ChordLine(*this);
}

// Each of the four line types maps to its own number from 1 to 4, and any other type maps to 0.
// setNote passes this number on to the note.
int ChordLine::slideTypeFor(ChordLineType t)
{
    switch (t) {
    case ChordLineType::FALL: return 4;
    case ChordLineType::DOIT: return 3;
    case ChordLineType::PLOP: return 2;
    case ChordLineType::SCOOP: return 1;
    default: return 0;
    }
}

// A null note is stored as the link and no slide is attached.
void ChordLine::setNote(Note* n)
{
    m_note = n;
    if (n) {
        // The note plays the slide the line draws; 0 (no type) attaches nothing.
        n->attachSlide(slideTypeFor(m_chordLineType));
    }
}

orva::TranslatableString ChordLine::chordLineTypeName() const
{
    return TConv::userName(m_chordLineType, m_straight, m_wavy);
}

SymId ChordLine::waveSym() const
{
    // Falls and plops take the rough fall symbol, and every other type, including no type, takes
    // the short lift.
    return m_chordLineType == ChordLineType::FALL || m_chordLineType == ChordLineType::PLOP
           ? SymId::brassFallRoughShort : SymId::brassLiftShort;
}

int ChordLine::subtype() const
{
    // The type's integer value is XOR-combined with the straight flag at bit 1 and the wavy flag
    // at bit 2, then cut to one byte. For example, type value 1 with straight set gives 1 ^ 2 = 3,
    // and with wavy set gives 1 ^ 4 = 5.
    return static_cast<uint8_t>(static_cast<int>(m_chordLineType) ^ (int(m_straight) << 1) ^ (int(m_wavy) << 2));
}

orva::String ChordLine::accessibleInfo() const
{
    const orva::String base = EngravingItem::accessibleInfo();
    // A line without a type has no type name to add, so only the base description is returned.
    if (m_chordLineType == ChordLineType::NOTYPE) {
        return base;
    }
    return orva::String(u"%1: %2").arg(base, chordLineTypeName().translated());
}

PropertyValue ChordLine::getProperty(Pid id) const
{
    switch (id) {
    case Pid::CHORD_LINE_TYPE:
        return static_cast<int>(m_chordLineType);
    case Pid::STRAIGHT:
        return m_straight;
    case Pid::WAVY:
        return m_wavy;
    case Pid::PLAY:
        return m_playChordLine;
    case Pid::PATH:
        return ldata()->path;
    default:
        return EngravingItem::getProperty(id);
    }
}

bool ChordLine::setProperty(Pid id, const PropertyValue& v)
{
    switch (id) {
    case Pid::CHORD_LINE_TYPE: {
        const int t = v.toInt();
        // Integers outside 0 to 4 do not name a line type and become NOTYPE.
        setChordLineType(t >= 0 && t <= 4 ? static_cast<ChordLineType>(t) : ChordLineType::NOTYPE);
        break;
    }
    case Pid::STRAIGHT:
        m_straight = v.value<bool>();
        break;
    case Pid::WAVY:
        m_wavy = v.value<bool>();
        break;
    case Pid::PLAY:
        m_playChordLine = v.value<bool>();
        break;
    case Pid::PATH:
        // A value that is not a painter path clears the path.
        mutldata()->path = v.type() == P_TYPE::PAINTER_PATH ? v.value<PainterPath>() : PainterPath();
        break;
    default:
        return EngravingItem::setProperty(id, v);
    }
    // Only the cases handled here reach this point; a property passed to the base class returns
    // before it.
    triggerLayout();
    return true;
}

PropertyValue ChordLine::propertyDefault(Pid id) const
{
    switch (id) {
    case Pid::STRAIGHT:
    case Pid::WAVY:
        return false;
    case Pid::PLAY:
        return true;
    default:
        return EngravingItem::propertyDefault(id);
    }
}

int ChordLine::gripsCount() const
{
    // A straight line has a single grip at its end. Otherwise there is one grip for each path
    // element, control points included.
    return m_straight ? 1 : static_cast<int>(ldata()->path.elementCount());
}

Grip ChordLine::defaultGrip() const
{
    if (m_straight) {
        return Grip::START;
    }
    // The last element; an empty path wraps to 255 in the one-byte grip number.
    return static_cast<Grip>(static_cast<int8_t>(static_cast<uint8_t>(ldata()->path.elementCount() - 1)));
}

std::vector<PointF> ChordLine::gripsPositions(const EditData&) const
{
    // Wavy lines offer no grip positions, so the list is empty.
    if (m_wavy) {
        LOGD("Not implemented!!");
        return {};
    }
    const PainterPath& path = ldata()->path;
    const PointF p = pagePos();
    if (m_straight) {
        if (path.elementCount() < 2) {
            return {};
        }
        // The single grip sits half a unit away from the line end, diagonally, in the direction
        // that type draws. For example, a fall's grip is shifted by (0.5, -0.5). With no type
        // there is no shift.
        PointF shift;
        switch (m_chordLineType) {
        case ChordLineType::FALL: shift = PointF(0.5, -0.5);
            break;
        case ChordLineType::DOIT: shift = PointF(0.5, 0.5);
            break;
        case ChordLineType::PLOP: shift = PointF(-0.5, -0.5);
            break;
        case ChordLineType::SCOOP: shift = PointF(-0.5, 0.5);
            break;
        default:
            break;
        }
        return { p + path.elementAt(1).point() + shift };
    }
    std::vector<PointF> grips;
    grips.reserve(path.elementCount());
    for (size_t i = 0; i < path.elementCount(); ++i) {
        // Path points are relative to the item, so the page position is added to place the grips
        // on the page.
        grips.push_back(p + path.elementAt(i).point());
    }
    return grips;
}

void ChordLine::startDragGrip(EditData& ed)
{
    EngravingItem::startDragGrip(ed);
    if (std::shared_ptr<ElementEditData> eed = ed.getData(this)) {
        // The path as it is before the drag is recorded with the edit data.
        eed->pushProperty(Pid::PATH);
    }
}

void ChordLine::dragGrip(EditData& ed)
{
    const PointF d = ed.delta;
    const int g = static_cast<int>(ed.curGrip);
    m_lengthX += d.x();
    m_lengthY += d.y();
    const ChordLineType t = m_chordLineType;
    // Only the first matching clamp in this chain applies. For example, a fall whose lengthY
    // reaches -7 is set back to -5, and lengthX is not checked in that call.
    if ((t == ChordLineType::FALL || t == ChordLineType::PLOP) && m_lengthY < -5) {
        m_lengthY = -5;
    } else if ((t == ChordLineType::FALL || t == ChordLineType::DOIT) && m_lengthX < -5) {
        m_lengthX = -5;
    } else if ((t == ChordLineType::SCOOP || t == ChordLineType::DOIT) && m_lengthY > 5) {
        m_lengthY = 5;
    } else if ((t == ChordLineType::SCOOP || t == ChordLineType::PLOP) && m_lengthX > 5) {
        m_lengthX = 5;
    }

    const PainterPath& path = ldata()->path;
    const size_t n = path.elementCount();
    PainterPath newPath;
    if (!m_straight && !m_wavy) {
        // Only the element whose index equals the current grip moves by the drag delta; all other
        // elements keep their points.
        auto moved = [&](size_t i) { return path.elementAt(i).point() + (static_cast<int>(i) == g ? d : PointF()); };
        for (size_t i = 0; i < n; ++i) {
            const PainterPath::Element& e = path.elementAt(i);
            if (e.isMoveTo()) {
                newPath.moveTo(moved(i));
            } else if (e.isLineTo()) {
                newPath.lineTo(moved(i));
            } else if (e.isCurveTo() && i + 2 < n) {
                newPath.cubicTo(moved(i), moved(i + 1), moved(i + 2));
                i += 2;
            }
        }
    } else {
        if (n < 2) {
            return;
        }
        const PointF start = path.elementAt(0).point();
        const PointF end = path.elementAt(1).point();
        const PointF to = end + d;
        bool refused = false;
        switch (t) {
        // The drag is refused when the end would cross the start against the direction of the
        // type. For example, a fall's end must stay right of and below-or-level with its start in
        // path coordinates.
        case ChordLineType::FALL: refused = to.x() < start.x() || to.y() < start.y();
            break;
        case ChordLineType::DOIT: refused = to.x() < start.x() || to.y() > start.y();
            break;
        case ChordLineType::PLOP: refused = to.x() > start.x() || to.y() > start.y();
            break;
        case ChordLineType::SCOOP: refused = to.x() > start.x() || to.y() < start.y();
            break;
        default:
            break;
        }
        if (refused) {
            return;
        }
        // A straight or wavy path is rebuilt as one segment from the origin. The end moves only
        // while grip 0 is being dragged.
        newPath.moveTo(0, 0);
        newPath.lineTo(g == 0 ? to : end);
    }
    mutldata()->path = newPath;
    // The flag marks the path as edited by the user.
    m_modified = true;
}
}
