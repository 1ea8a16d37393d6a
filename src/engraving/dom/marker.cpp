/*
 * Implements repeat markers such as Segno, Coda and Fine. A static table gives each marker type
 * its default text, the label jumps use, and whether it sits at the right end of its measure.
 * setMarkerType reads that table to fill in an empty text, update a label still at its default,
 * and choose the left or right repeat text style. The label, type and centring flag live in
 * members and pass through getProperty, setProperty and propertyDefault; setProperty also asks for
 * a new layout. Drag anchors and keyboard navigation depend on which side of the measure the
 * marker type belongs to.
 */
#include "marker.h"

#include <cmath>

#include "global/translation.h"

#include "engraving/style/styledef.h"
#include "engraving/types/typesconv.h"

#include "measure.h"
#include "segment.h"

using namespace tes::engraving;
using orva::String;

namespace {
const ElementStyle kMarkerStyle {
    { Sid::repeatLeftPlacement, Pid::PLACEMENT },
    { Sid::repeatMinDistance, Pid::MIN_DISTANCE },
};

// Whether jumps leave the measure at its end: the marker then stands at the right.
bool markerIsRightHandType(MarkerType t)
{
    // Relies on the declaration order of MarkerType: every value from FINE through DA_DBLCODA
    // counts as right-hand.
    return t >= MarkerType::FINE && t <= MarkerType::DA_DBLCODA;
}

// The first navigable element on the staff at the segment; null without one.
EngravingItem* markerNavigationTarget(const Segment* s, staff_idx_t staffIdx)
{
    // Navigation is per staff, so the same segment can lead to different elements on different
    // staves.
    return s ? s->firstElementForNavigation(staffIdx) : nullptr;
}
}

const std::vector<MarkerTypeTableItem>& tes::engraving::markerTypeTable()
{
    // Built once on the first call, so the returned reference stays valid for the rest of the
    // program. Rows marked true switch a marker to the right-hand repeat text style.
    static const std::vector<MarkerTypeTableItem> table {
        { MarkerType::SEGNO, u"<sym>segno</sym>", u"segno", false },
        { MarkerType::VARSEGNO, u"<sym>segnoSerpent1</sym>", u"varsegno", false },
        { MarkerType::CODA, u"<sym>coda</sym>", u"codab", false },
        { MarkerType::VARCODA, u"<sym>codaSquare</sym>", u"varcoda", false },
        { MarkerType::CODETTA, u"<sym>coda</sym><sym>coda</sym>", u"codetta", false },
        { MarkerType::FINE, u"Fine", u"fine", true },
        { MarkerType::TOCODA, u"To Coda", u"coda", true },
        { MarkerType::TOCODASYM, u"To <sym>coda</sym>", u"coda", true },
        { MarkerType::DA_CODA, u"Da Coda", u"coda", true },
        { MarkerType::DA_DBLCODA, u"Da Doppia Coda", u"coda", true },
    };
    return table;
}

Marker::Marker(EngravingItem* parent, TextStyleType tid)
    : TextBase(ElementType::MARKER, parent, tid, ElementFlag::MOVABLE | ElementFlag::ON_STAFF | ElementFlag::SYSTEM)
{
    // Connects placement and minimum distance to the left-repeat style entries.
    initElementStyle(&kMarkerStyle);
    // Sets the symbol size to the default from propertyDefault, 18.0.
    resetProperty(Pid::MUSIC_SYMBOL_SIZE);
}

// Besides the text base, the copy takes the type, label and centring flag.
Marker::Marker(const Marker& other)
    : TextBase(other), m_markerType(other.m_markerType), m_label(other.m_label), m_centerOnSymbol(other.m_centerOnSymbol)
{
}

Marker* Marker::clone() const
{
    return new Marker(*this);
}

const MarkerTypeTableItem* Marker::tableRow(MarkerType t) const
{
    // A linear search in table order that returns the first row with the given type.
    for (const MarkerTypeTableItem& row : markerTypeTable()) {
        if (row.type == t) {
            return &row;
        }
    }
    return nullptr;
}

void Marker::setMarkerType(MarkerType t)
{
    // This must be checked before m_markerType changes, because the default label comes from the
    // current type's row. A CODA still labelled "codab" that becomes FINE gets "fine"; a label the
    // user changed to "A" stays "A".
    const bool labelIsDefault = m_label == propertyDefault(Pid::LABEL).value<String>();
    m_markerType = t;
    const MarkerTypeTableItem* row = tableRow(t);
    if (!row) {
        return;
    }
    // Only empty text is replaced, so text the user has written survives a type change.
    if (xmlText().empty()) {
        setXmlText(String(row->text));
    }
    if (labelIsDefault) {
        m_label = String(row->label);
    }
    const TextStyleType tst = row->isRightHand ? TextStyleType::REPEAT_RIGHT : TextStyleType::REPEAT_LEFT;
    // The text style is re-initialised only when the marker moves to the other side; a type on the
    // same side leaves the current style as it is.
    if (tst != textStyleType()) {
        initTextStyleType(tst);
    }
}

String Marker::markerTypeUserName() const
{
    return TConv::translatedUserName(m_markerType);
}

String Marker::symbolString() const
{
    // Checked in array order, so text holding both a coda and a segno symbol returns the coda.
    static const char16_t* const symbols[] = {
        u"<sym>coda</sym>", u"<sym>codaSquare</sym>", u"<sym>codaJapanes</sym>", u"<sym>segno</sym>",
        u"<sym>segnoSerpent1</sym>", u"<sym>segnoSerpent2</sym>", u"<sym>segnoJapanese</sym>",
    };
    const String text = xmlText();
    for (const char16_t* sym : symbols) {
        const String s(sym);
        if (text.contains(s)) {
            return s;
        }
    }
    return String();
}

orva::TranslatableString Marker::subtypeUserName() const
{
    return TConv::userName(m_markerType);
}

String Marker::accessibleInfo() const
{
    // Joins the base description and the translated type name as "<base>: <type name>".
    return String(u"%1: %2").arg(EngravingItem::accessibleInfo(), markerTypeUserName());
}

std::vector<orva::LineF> Marker::dragAnchorLines() const
{
    std::vector<orva::LineF> lines = TextBase::dragAnchorLines();
    const EngravingItem* p = parentItem();
    // Left-hand types, and markers without a parent, keep the base anchor lines unchanged.
    if (!p || !markerIsRightHandType(m_markerType)) {
        return lines;
    }
    // Jumps leave at the end of the measure: the line starts there.
    double w = p->ldata()->bbox(LD_ACCESS::MAYBE_NOTINITED).width();
    // A bounding box that is not laid out yet can give a non-finite width. It counts as 0, so the
    // lines stay where they are.
    if (!std::isfinite(w)) {
        w = 0.0;
    }
    for (orva::LineF& l : lines) {
        // Only the start point moves. With a measure width of 30, each line starts 30 units
        // further right, at the measure's end.
        l.setP1(l.p1() + orva::PointF(w, 0.0));
    }
    return lines;
}

EngravingItem* Marker::nextSegmentElement()
{
    Measure* m = findMeasure();
    if (!m) {
        return EngravingItem::nextSegmentElement();
    }
    // Fine leads to the last segment of its own measure. Every other type leads to the last
    // segment of the previous measure, or of the multi-measure rest that covers it.
    if (m_markerType == MarkerType::FINE) {
        return markerNavigationTarget(m->last(), staffIdx());
    }
    Measure* prev = m->prevMeasure();
    // In the first measure no previous measure exists, so the base class navigation applies.
    if (!prev) {
        return EngravingItem::nextSegmentElement();
    }
    return markerNavigationTarget(prev->coveringMMRestOrThis()->last(), staffIdx());
}

EngravingItem* Marker::prevSegmentElement()
{
    return nextSegmentElement();
}

PropertyValue Marker::getProperty(Pid id) const
{
    switch (id) {
    case Pid::LABEL:
        return m_label;
    case Pid::MARKER_TYPE:
        return m_markerType;
    case Pid::MARKER_CENTER_ON_SYMBOL:
        return m_centerOnSymbol;
    default:
        return TextBase::getProperty(id);
    }
}

// Returns false only when TextBase rejects the property, and then no layout is asked for.
bool Marker::setProperty(Pid id, const PropertyValue& v)
{
    switch (id) {
    case Pid::LABEL:
        m_label = v.value<String>();
        break;
    case Pid::MARKER_TYPE:
        // Goes through setMarkerType, so the text, label and style follow the new type.
        setMarkerType(v.value<MarkerType>());
        break;
    case Pid::MARKER_CENTER_ON_SYMBOL:
        m_centerOnSymbol = v.value<bool>();
        break;
    default:
        if (!TextBase::setProperty(id, v)) {
            return false;
        }
        break;
    }
    triggerLayout();
    return true;
}

PropertyValue Marker::propertyDefault(Pid id) const
{
    switch (id) {
    case Pid::LABEL: {
        const MarkerTypeTableItem* row = tableRow(m_markerType);
        // The default label follows the current type. A type without a table row, such as the user
        // marker, gets an empty label.
        return row ? String(row->label) : String();
    }
    case Pid::MARKER_TYPE:
        return MarkerType::FINE;
    case Pid::PLACEMENT:
        return PlacementV::ABOVE;
    case Pid::MUSIC_SYMBOL_SIZE:
        // The constructor applies this size through resetProperty.
        return 18.0;
    case Pid::MARKER_CENTER_ON_SYMBOL:
        return true;
    default:
        return TextBase::propertyDefault(id);
    }
}
