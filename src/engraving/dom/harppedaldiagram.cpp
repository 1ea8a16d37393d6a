/*
 * Implements the harp pedal item, which shows the seven pedal positions either as a graphic
 * diagram or as text naming pedal changes. Every change to the pedal state goes through
 * setPlayableTpcs(), which turns each set pedal into the tpc its string can play.
 * createDiagramText() builds the symbol markup. In text form it walks back through the part's
 * earlier harp diagrams to find the last different setting and lists only the strings that differ
 * from it. setIsDiagram() switches between the two style tables, and undo-aware edits are spread
 * to every linked copy.
 */
#include "harppedaldiagram.h"

#include "global/translation.h"

#include "engraving/editing/diagramcommands.h"
#include "engraving/style/styledef.h"
#include "engraving/types/typesconv.h"

#include "part.h"
#include "pitchspelling.h"
#include "score.h"
#include "segment.h"

using namespace orva;

namespace tes::engraving {
namespace {
// Placement and minimum distance for the graphic form. The text form uses the table below, and
// setIsDiagram() swaps between them.
const ElementStyle harpPedalDiagramStyle {
    { Sid::harpPedalDiagramPlacement, Pid::PLACEMENT },
    { Sid::harpPedalDiagramMinDistance, Pid::MIN_DISTANCE },
};

const ElementStyle harpPedalTextDiagramStyle {
    { Sid::harpPedalTextDiagramPlacement, Pid::PLACEMENT },
    { Sid::harpPedalTextDiagramMinDistance, Pid::MIN_DISTANCE },
};

// A full state with every pedal at natural, which is how a new diagram starts.
HarpPedalDiagram::PedalState harpAllNatural()
{
    HarpPedalDiagram::PedalState s;
    s.fill(PedalPosition::NATURAL);
    return s;
}

// A full state with every pedal unset, used as the reference when no earlier setting differs.
HarpPedalDiagram::PedalState harpAllUnset()
{
    HarpPedalDiagram::PedalState s;
    s.fill(PedalPosition::UNSET);
    return s;
}
}

String harpStringTypeToString(HarpStringType type)
{
    // Gives the letter name of a string. A value outside the listed cases yields an empty string.
    switch (type) {
    case HarpStringType::D: return String(u"D");
    case HarpStringType::C: return String(u"C");
    case HarpStringType::B: return String(u"B");
    case HarpStringType::E: return String(u"E");
    case HarpStringType::F: return String(u"F");
    case HarpStringType::G: return String(u"G");
    case HarpStringType::A: return String(u"A");
    }
    return String();
}

HarpPedalDiagram::HarpPedalDiagram(Segment* parent)
    : TextBase(ElementType::HARP_DIAGRAM, parent, TextStyleType::HARP_PEDAL_DIAGRAM, ElementFlag::MOVABLE | ElementFlag::ON_STAFF),
    m_pedalState(harpAllNatural())
{
    initElementStyle(&harpPedalDiagramStyle);
    setPlayableTpcs();
}

HarpPedalDiagram::HarpPedalDiagram(const HarpPedalDiagram& other)
    : TextBase(other), m_pedalState(other.m_pedalState), m_isDiagram(other.m_isDiagram)
{
    // The playable tpcs are recomputed from the copied state rather than copied.
    setPlayableTpcs();
}

HarpPedalDiagram* HarpPedalDiagram::clone() const
{
    return new HarpPedalDiagram(*this);
}

void HarpPedalDiagram::setPedalState(const PedalState& state)
{
    m_pedalState = state;
    // Runs before setPlayableTpcs(), so every stored position is one the switch there knows.
    for (PedalPosition& p : m_pedalState) {
        // A position beyond the four known ones (from a file) counts as unset.
        if (p > PedalPosition::UNSET) {
            p = PedalPosition::UNSET;
        }
    }
    setPlayableTpcs();
}

void HarpPedalDiagram::setPedal(HarpStringType harpString, PedalPosition pedal)
{
    const size_t idx = static_cast<size_t>(harpString);
    // An index past the last string is ignored, which leaves both the state and the playable tpcs
    // unchanged.
    if (idx >= kHarpStringNo) {
        return;
    }
    // Clamped the same way as in setPedalState().
    m_pedalState[idx] = pedal > PedalPosition::UNSET ? PedalPosition::UNSET : pedal;
    setPlayableTpcs();
}

void HarpPedalDiagram::setPlayableTpcs()
{
    // Step of each pedal's letter (C 0 .. B 6) in diagram order.
    static const int stepOfString[kHarpStringNo] = { 1, 0, 6, 2, 3, 4, 5 };
    // Rebuilt from scratch, so a pedal moved to unset drops its old tpc.
    m_playableTpcs.clear();
    for (size_t i = 0; i < kHarpStringNo; ++i) {
        AccidentalVal acc;
        switch (m_pedalState[i]) {
        case PedalPosition::FLAT: acc = AccidentalVal::FLAT;
            break;
        case PedalPosition::NATURAL: acc = AccidentalVal::NATURAL;
            break;
        case PedalPosition::SHARP: acc = AccidentalVal::SHARP;
            break;
        default:
            // An unset pedal gives the harp no string it can be sure of.
            continue;
        }
        m_playableTpcs.insert(step2tpc(stepOfString[i], acc));
    }
}

void HarpPedalDiagram::undoChangePedalState(const PedalState& state)
{
    // With no links the item edits only itself. Otherwise each linked copy that is a harp diagram
    // and has a score gets its own undo command on its own score.
    EngravingObjectList linked = linkList();
    if (linked.empty()) {
        linked.push_back(this);
    }
    for (EngravingObject* obj : linked) {
        if (obj->type() != ElementType::HARP_DIAGRAM || !obj->score()) {
            continue;
        }
        HarpPedalDiagram* item = static_cast<HarpPedalDiagram*>(obj);
        item->score()->undo(new ChangeHarpPedalState(item, state));
    }
}

void HarpPedalDiagram::setIsDiagram(bool diagram)
{
    m_isDiagram = diagram;
    if (diagram) {
        // The text style type is set before initElementStyle() binds placement and distance to the
        // matching style table.
        setTextStyleType(TextStyleType::HARP_PEDAL_DIAGRAM);
        initElementStyle(&harpPedalDiagramStyle);
    } else {
        setTextStyleType(TextStyleType::HARP_PEDAL_TEXT_DIAGRAM);
        initElementStyle(&harpPedalTextDiagramStyle);
    }
}

String HarpPedalDiagram::createDiagramText() const
{
    if (m_isDiagram) {
        String s;
        for (size_t i = 0; i < kHarpStringNo; ++i) {
            // Inserts a divider symbol just before the string at index E, which splits the graphic
            // into two groups. An unset pedal adds no symbol.
            if (i == static_cast<size_t>(HarpStringType::E)) {
                s += u"<sym>harpPedalDivider</sym>";
            }
            switch (m_pedalState[i]) {
            case PedalPosition::FLAT: s += u"<sym>harpPedalRaised</sym>";
                break;
            case PedalPosition::NATURAL: s += u"<sym>harpPedalCentered</sym>";
                break;
            case PedalPosition::SHARP: s += u"<sym>harpPedalLowered</sym>";
                break;
            case PedalPosition::UNSET: break;
            }
        }
        return s;
    }

    // The text names only what changed since the part's previous pedal setting.
    PedalState reference = harpAllUnset();
    Part* pt = part();
    const EngravingObject* seg = explicitParent();
    if (pt && seg && seg->isSegment()) {
        Fraction t = static_cast<const Segment*>(seg)->tick();
        // Walks back from this tick. The first earlier diagram whose state differs becomes the
        // reference. A graphic diagram with the same state stops the walk and leaves everything
        // unset, so every set pedal gets listed. A text diagram with the same state lets the walk
        // go further back. The tick check stops the loop if the lookup does not move earlier.
        for (HarpPedalDiagram* prev = pt->prevHarpDiagram(t); prev; prev = pt->prevHarpDiagram(t)) {
            if (prev->getPedalState() != m_pedalState) {
                reference = prev->getPedalState();
                break;
            }
            if (prev->isDiagram()) {
                break;
            }
            const Fraction prevTick = prev->tick();
            if (prevTick >= t) {
                break;
            }
            t = prevTick;
        }
    }

    String left;
    String right;
    for (size_t i = 0; i < kHarpStringNo; ++i) {
        if (m_pedalState[i] == reference[i]) {
            continue;
        }
        // Each changed string becomes its letter plus an accidental symbol and a trailing space. A
        // changed string that is now unset gives only its letter.
        String piece = harpStringTypeToString(static_cast<HarpStringType>(i));
        switch (m_pedalState[i]) {
        case PedalPosition::FLAT: piece += u"<sym>csymAccidentalFlat</sym> ";
            break;
        case PedalPosition::NATURAL: piece += u"<sym>csymAccidentalNatural</sym> ";
            break;
        case PedalPosition::SHARP: piece += u"<sym>csymAccidentalSharp</sym> ";
            break;
        case PedalPosition::UNSET: break;
        }
        (i < static_cast<size_t>(HarpStringType::E) ? left : right) += piece;
    }
    // Strings below E go on the second line and the rest on the first. If only a string below E
    // changed, the right part is empty and the text is that single line with no newline.
    return right.empty() ? left : right + String(u"\n") + left;
}

void HarpPedalDiagram::updateDiagramText()
{
    // Written as an undoable, styled TEXT property change, so recomputing the text can be undone
    // like any other edit.
    undoChangeProperty(Pid::TEXT, createDiagramText(), PropertyFlags::STYLED);
}

String HarpPedalDiagram::styleName() const
{
    // Uses the score's own name for the text style if there is a score, and otherwise the built-in
    // translated name.
    if (const Score* s = score()) {
        return s->getTextStyleUserName(textStyleType()).translated();
    }
    return TConv::translatedUserName(textStyleType());
}

String HarpPedalDiagram::accessibleInfo() const
{
    String info;
    for (size_t i = 0; i < kHarpStringNo; ++i) {
        info += harpStringTypeToString(static_cast<HarpStringType>(i));
        switch (m_pedalState[i]) {
        case PedalPosition::FLAT: info += u"♭ ";
            break;
        case PedalPosition::NATURAL: info += u"♮ ";
            break;
        case PedalPosition::SHARP: info += u"♯ ";
            break;
        case PedalPosition::UNSET: info += u" unset ";
            break;
        }
    }
    // Removes the trailing space left by the last string's piece.
    if (!info.empty()) {
        info.chop(1);
    }
    return String(u"%1: %2").arg(styleName(), info);
}

String HarpPedalDiagram::screenReaderInfo() const
{
    String info;
    for (size_t i = 0; i < kHarpStringNo; ++i) {
        info += harpStringTypeToString(static_cast<HarpStringType>(i)) + String(u" ");
        switch (m_pedalState[i]) {
        case PedalPosition::FLAT:
            info += mtrc("engraving", TConv::userName(AccidentalVal::FLAT, true)) + String(u" ");
            break;
        case PedalPosition::NATURAL:
            info += mtrc("engraving", TConv::userName(AccidentalVal::NATURAL, true)) + String(u" ");
            break;
        case PedalPosition::SHARP:
            info += mtrc("engraving", TConv::userName(AccidentalVal::SHARP, true)) + String(u" ");
            break;
        case PedalPosition::UNSET:
            info += u" unset ";
            break;
        }
    }
    return String(u"%1: %2").arg(styleName(), info);
}

PropertyValue HarpPedalDiagram::getProperty(Pid propertyId) const
{
    // IS_DIAGRAM is stored in m_isDiagram rather than in TextBase, so it is read and written here.
    if (propertyId == Pid::IS_DIAGRAM) {
        return m_isDiagram;
    }
    return TextBase::getProperty(propertyId);
}

bool HarpPedalDiagram::setProperty(Pid propertyId, const PropertyValue& v)
{
    if (propertyId == Pid::IS_DIAGRAM) {
        // Goes through setIsDiagram() so the text style and the element style change along with
        // the flag.
        setIsDiagram(v.value<bool>());
        return true;
    }
    return TextBase::setProperty(propertyId, v);
}

PropertyValue HarpPedalDiagram::propertyDefault(Pid id) const
{
    switch (id) {
    // The defaults, diagram form and the diagram text style, match the style a new diagram gets in
    // its constructor.
    case Pid::IS_DIAGRAM:
        return true;
    case Pid::STYLE:
        return TextStyleType::HARP_PEDAL_DIAGRAM;
    default:
        return TextBase::propertyDefault(id);
    }
}
}
