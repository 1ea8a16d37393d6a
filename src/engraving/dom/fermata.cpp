/*
 * Implements the fermata element. Each fermata symbol maps to a hold type, and each type maps to a
 * default playback stretch. When the placement changes, the symbol is swapped between its Above
 * and Below names. Properties are read and written through getProperty and setProperty. Changing
 * the stretch, or adding or removing the fermata, asks the score to rebuild its tempo map later,
 * and any handled property change requests a relayout at the fermata's tick and staff. Measure,
 * system and page are found by walking explicit parents upward from the segment, giving null as
 * soon as a link has the wrong type.
 */
#include "fermata.h"

#include <mutex>
#include <unordered_map>

#include "global/log.h"

#include "engraving/style/style.h"
#include "engraving/types/symnames.h"

#include "chordrest.h"
#include "measure.h"
#include "page.h"
#include "system.h"
#include "score.h"
#include "segment.h"
#include "staff.h"

using namespace tes::engraving;

namespace {
// Offset and minimum distance follow the style. initElementStyle in the constructor applies this
// table, and getPropertyStyle switches the offset to the below setting when the fermata is
// effectively below.
const ElementStyle fermataStyle {
    { Sid::fermataPosAbove, Pid::OFFSET },
    { Sid::fermataMinDistance, Pid::MIN_DISTANCE },
};

// Each type has an Above and a Below symbol, and both map to the same type, so type and default
// stretch do not depend on placement. fermataTypeOf turns any symbol not in the map into
// Undefined.
const std::unordered_map<SymId, FermataType>& fermataTypes()
{
    // Built on first use; a function-local static is initialised once even across threads.
    static const std::unordered_map<SymId, FermataType> map {
        { SymId::fermataVeryShortAbove, FermataType::VeryShort },
        { SymId::fermataVeryShortBelow, FermataType::VeryShort },
        { SymId::fermataShortAbove, FermataType::Short },
        { SymId::fermataShortBelow, FermataType::Short },
        { SymId::fermataShortHenzeAbove, FermataType::ShortHenze },
        { SymId::fermataShortHenzeBelow, FermataType::ShortHenze },
        { SymId::fermataAbove, FermataType::Normal },
        { SymId::fermataBelow, FermataType::Normal },
        { SymId::fermataLongAbove, FermataType::Long },
        { SymId::fermataLongBelow, FermataType::Long },
        { SymId::fermataLongHenzeAbove, FermataType::LongHenze },
        { SymId::fermataLongHenzeBelow, FermataType::LongHenze },
        { SymId::fermataVeryLongAbove, FermataType::VeryLong },
        { SymId::fermataVeryLongBelow, FermataType::VeryLong },
    };
    return map;
}

// The symbol whose name has `to` in place of the trailing `from`; the symbol itself when its
// name does not end so or no such symbol exists.
SymId fermataSwapSuffix(SymId id, const char* from, const char* to)
{
    // A null ascii pointer gives an empty name. An empty name is shorter than any non-empty
    // suffix, so the original id comes back.
    const orva::AsciiStringView view = SymNames::nameForSymId(id);
    const std::string name(view.ascii() ? view.ascii() : "", view.size());
    const std::string suffix(from);
    // Compares the tail of the name with the suffix. For a 12-character name and a 5-character
    // suffix, the comparison covers positions 7 to 11.
    if (name.size() < suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) {
        return id;
    }
    const std::string swapped = name.substr(0, name.size() - suffix.size()) + to;
    // id is passed as the fallback, so a swapped name that matches no symbol yields the original
    // symbol.
    return SymNames::symIdByName(orva::AsciiStringView(swapped.c_str()), id);
}

// Placement may arrive either as a plain integer or as a typed placement value, and both are
// accepted.
PlacementV fermataPlacementOf(const PropertyValue& v)
{
    return v.type() == P_TYPE::INT ? static_cast<PlacementV>(v.toInt()) : v.value<PlacementV>();
}
}

// Starts above the staff; the style table then supplies offset and minimum distance.
Fermata::Fermata(EngravingItem* parent)
    : EngravingItem(ElementType::FERMATA, parent, ElementFlag::MOVABLE | ElementFlag::ON_STAFF)
{
    setPlacement(PlacementV::ABOVE);
    initElementStyle(&fermataStyle);
}

// On top of the base item copy, copies the symbol, the stretch and the play flag, so a clone keeps
// its own timing settings.
Fermata::Fermata(const Fermata& other)
    : EngravingItem(other), m_symId(other.m_symId), m_timeStretch(other.m_timeStretch), m_play(other.m_play)
{
}

Fermata* Fermata::clone() const
{
    return new Fermata(*this);
}

// Symbols outside the table give Undefined rather than failing.
FermataType Fermata::fermataTypeOf(SymId id)
{
    const auto& map = fermataTypes();
    auto it = map.find(id);
    return it == map.end() ? FermataType::Undefined : it->second;
}

FermataType Fermata::fermataType() const
{
    return fermataTypeOf(m_symId);
}

// Normal and Undefined leave the switch and take the 2.0 after it. A Long symbol therefore gives
// 3.0, and a symbol outside the map gives 2.0.
double Fermata::defaultTimeStretch(FermataType t)
{
    switch (t) {
    case FermataType::VeryShort: return 1.25;
    case FermataType::Short:
    case FermataType::ShortHenze:
        return 1.5;
    case FermataType::Long:
    case FermataType::LongHenze:
        return 3.0;
    case FermataType::VeryLong: return 4.0;
    case FermataType::Normal:
    case FermataType::Undefined:
        break;
    }
    return 2.0;
}

void Fermata::setSymIdAndTimeStretch(SymId id)
{
    m_symId = id;
    // Readers give the symbol first: a fresh fermata takes its type's stretch, and a stretch
    // read afterwards overrides it.
    m_timeStretch = m_timeStretch == -1.0 ? defaultTimeStretch(fermataTypeOf(id)) : -1.0;
}

// Normalises to the Above name, so the Above and Below forms of one fermata report the same
// subtype. A symbol whose name does not end in Below is returned unchanged.
int Fermata::subtype() const
{
    return static_cast<int>(fermataSwapSuffix(m_symId, "Below", "Above"));
}

// Expects the chain fermata, then segment, then measure. A fermata with no parent, or whose
// grandparent is not a measure, yields null.
Measure* Fermata::measure() const
{
    const EngravingObject* seg = explicitParent();
    EngravingObject* m = seg ? seg->explicitParent() : nullptr;
    return (m && m->isMeasure()) ? static_cast<Measure*>(m) : nullptr;
}

// The measure's parent must be a system; otherwise, or with no measure, the result is null.
System* Fermata::system() const
{
    const EngravingObject* m = measure();
    EngravingObject* s = m ? m->explicitParent() : nullptr;
    return (s && s->isSystem()) ? static_cast<System*>(s) : nullptr;
}

// The system's parent must be a page; otherwise, or with no system, the result is null.
Page* Fermata::page() const
{
    const EngravingObject* s = system();
    EngravingObject* p = s ? s->explicitParent() : nullptr;
    return (p && p->isPage()) ? static_cast<Page*>(p) : nullptr;
}

// A single line from the fermata to its parent item, used while dragging; there is none without a
// parent.
std::vector<orva::LineF> Fermata::dragAnchorLines() const
{
    const EngravingItem* p = parentItem();
    if (!p) {
        return {};
    }
    return { orva::LineF(canvasPos(), p->canvasPos()) };
}

// Adding a fermata changes timing, so the tempo map is scheduled for rebuild. With no score the
// assertion branch returns and nothing is scheduled.
void Fermata::added()
{
    ON_ASSERT_FAILED(score()) {
        return;
    }
    score()->setUpTempoMapLater();
}

// Removal schedules the tempo map rebuild in the same way, so the hold stops affecting timing.
void Fermata::removed()
{
    ON_ASSERT_FAILED(score()) {
        return;
    }
    score()->setUpTempoMapLater();
}

orva::TranslatableString Fermata::subtypeUserName() const
{
    return SymNames::userNameForSymId(m_symId);
}

orva::String Fermata::accessibleInfo() const
{
    return orva::String(u"%1: %2").arg(EngravingItem::accessibleInfo(), SymNames::translatedUserNameForSymId(m_symId));
}

// Without a valid track, a score, or a staff index in range, the scale is 1.0. Otherwise it is the
// staff's scale at the tick times the articulation size style. When the parent is a chord-rest
// segment whose element on this track is a chord or rest, it is also multiplied by that element's
// intrinsic scale. For example, staff 0.8, style 1.0 and a small chord at 0.7 give 0.56.
double Fermata::mag() const
{
    if (track() == orva::nidx || !score() || staffIdx() >= score()->nstaves()) {
        return 1.0;
    }
    const Staff* st = staff();
    if (!st) {
        return 1.0;
    }
    double m = st->staffMag(tick()) * style().value(Sid::articulationMag).toReal();
    const EngravingObject* p = explicitParent();
    if (p && p->isSegment() && static_cast<const Segment*>(p)->isChordRestType()) {
        const EngravingItem* e = static_cast<const Segment*>(p)->element(track());
        if (e && e->isChordRest()) {
            m *= static_cast<const ChordRest*>(e)->intrinsicMag();
        }
    }
    return m;
}

PropertyValue Fermata::getProperty(Pid id) const
{
    switch (id) {
    case Pid::PLAY: return m_play;
    case Pid::TIME_STRETCH: return m_timeStretch;
    case Pid::SYMBOL: return PropertyValue::fromValue(m_symId);
    default: return EngravingItem::getProperty(id);
    }
}

bool Fermata::setProperty(Pid id, const PropertyValue& v)
{
    switch (id) {
    case Pid::PLAY:
        m_play = v.value<bool>();
        break;
    case Pid::TIME_STRETCH:
        m_timeStretch = v.toReal();
        if (score()) {
            score()->setUpTempoMapLater();
        }
        break;
    case Pid::SYMBOL:
        // Accepts an integer or a SymId value. setSymIdAndTimeStretch then also changes the
        // stretch.
        setSymIdAndTimeStretch(v.type() == P_TYPE::INT ? static_cast<SymId>(v.toInt()) : v.value<SymId>());
        break;
    case Pid::PLACEMENT: {
        // The fermata counts as below when it is not above, or when it is above but is a system
        // object drawn below the bottom staff. A request equal to that current side changes
        // nothing.
        const bool systemBelow = isSystemObjectBelowBottomStaff();
        const PlacementV current = !placeAbove() || (placeAbove() && systemBelow) ? PlacementV::BELOW : PlacementV::ABOVE;
        const PlacementV p = fermataPlacementOf(v);
        if (p == current) {
            break;
        }
        // If the fermata was effectively above, an Above suffix becomes Below; otherwise a Below
        // suffix becomes Above. The PLACE_ABOVE flag then follows the request.
        const bool suffixAbove = placeAbove() && !systemBelow;
        m_symId = suffixAbove ? fermataSwapSuffix(m_symId, "Above", "Below") : fermataSwapSuffix(m_symId, "Below", "Above");
        setFlag(ElementFlag::PLACE_ABOVE, p == PlacementV::ABOVE);
        break;
    }
    default:
        return EngravingItem::setProperty(id, v);
    }
    // Every handled case reaches this point, including the unchanged-placement break. Relayout
    // needs a parent, a score and a track.
    if (explicitParent() && score() && track() != orva::nidx) {
        score()->setLayout(tick(), staffIdx(), this);
    }
    return true;
}

PropertyValue Fermata::propertyDefault(Pid id) const
{
    switch (id) {
    case Pid::PLAY: return true;
    case Pid::TIME_STRETCH: return defaultTimeStretch(fermataType());
    case Pid::PLACEMENT: {
        // No track: the fermata goes above.
        const size_t v = track() == orva::nidx ? 0 : track() % kVoices;
        return PropertyValue::fromValue(v == 0 || v == 2 ? PlacementV::ABOVE : PlacementV::BELOW);
    }
    default: return EngravingItem::propertyDefault(id);
    }
}

// The stretch default depends on the current symbol, so it is written back through setProperty,
// which also schedules the tempo map rebuild. Other properties use the base reset.
void Fermata::resetProperty(Pid id)
{
    if (id == Pid::TIME_STRETCH) {
        setProperty(id, propertyDefault(id));
        return;
    }
    EngravingItem::resetProperty(id);
}

// The offset style follows the effective side. An above fermata drawn below the bottom staff uses
// the below offset, like a fermata placed below.
Sid Fermata::getPropertyStyle(Pid id) const
{
    if (id == Pid::OFFSET) {
        if (placeAbove()) {
            return isSystemObjectBelowBottomStaff() ? Sid::fermataPosBelow : Sid::fermataPosAbove;
        }
        return Sid::fermataPosBelow;
    }
    return EngravingItem::getPropertyStyle(id);
}
