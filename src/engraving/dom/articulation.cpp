/*
 * Implements articulation marks on chord-rests, where the chosen symbol sets the mark's
 * categories, its tab-staff visibility styles and its default anchor. setUp moves between the
 * Above, Below and Turned forms of a symbol by editing its name, and subtype folds those forms
 * back into one value. The free functions work on sets of symbols: they split combined marks into
 * their parts, join pairs of Above marks back together, toggle one mark, and flip a set to above
 * or below. The split tables hold the combined marks, and the join table is derived from the Above
 * split table.
 */
#include "articulation.h"

#include <algorithm>
#include <map>
#include <vector>

#include "global/translation.h"

#include "engraving/style/defaultstyle.h"
#include "engraving/style/style.h"
#include "engraving/types/symnames.h"
#include "engraving/types/typesconv.h"

#include "beam.h"
#include "chord.h"
#include "chordrest.h"
#include "measure.h"
#include "page.h"
#include "score.h"
#include "segment.h"
#include "staff.h"
#include "stafftype.h"
#include "system.h"
#include "text.h"

using namespace orva;
using namespace tes::engraving;

namespace {
// Binds minimum distance and anchor to style values; getPropertyStyle then chooses the anchor's
// style key by symbol group.
const ElementStyle articulationStyle {
    { Sid::articulationMinDistance, Pid::MIN_DISTANCE },
    { Sid::articulationAnchorDefault, Pid::ARTICULATION_ANCHOR },
};

// Compares enum positions, so a range holds every symbol declared from first to last, both
// included.
bool articInRange(SymId id, SymId first, SymId last)
{
    return int(id) >= int(first) && int(id) <= int(last);
}

// The join table is keyed by the pair in ascending symbol order, so that a pair and the same
// pair reversed find one row under a strict order.
ArticulationGroup articSortedPair(SymId a, SymId b)
{
    return int(a) <= int(b) ? ArticulationGroup { a, b } : ArticulationGroup { b, a };
}

using ArticSplitTable = std::map<SymId, ArticulationGroup>;

// Each combined Above mark maps to its two single marks; splitArticulations reads these tables.
const ArticSplitTable articAboveSplitTable {
    { SymId::articAccentStaccatoAbove, { SymId::articStaccatoAbove, SymId::articAccentAbove } },
    { SymId::articTenutoAccentAbove, { SymId::articTenutoAbove, SymId::articAccentAbove } },
    { SymId::articTenutoStaccatoAbove, { SymId::articTenutoAbove, SymId::articStaccatoAbove } },
    { SymId::articMarcatoStaccatoAbove, { SymId::articStaccatoAbove, SymId::articMarcatoAbove } },
    { SymId::articMarcatoTenutoAbove, { SymId::articTenutoAbove, SymId::articMarcatoAbove } },
};

const ArticSplitTable articBelowSplitTable {
    { SymId::articAccentStaccatoBelow, { SymId::articStaccatoBelow, SymId::articAccentBelow } },
    { SymId::articTenutoAccentBelow, { SymId::articTenutoBelow, SymId::articAccentBelow } },
    { SymId::articTenutoStaccatoBelow, { SymId::articTenutoBelow, SymId::articStaccatoBelow } },
    { SymId::articMarcatoStaccatoBelow, { SymId::articStaccatoBelow, SymId::articMarcatoBelow } },
    { SymId::articMarcatoTenutoBelow, { SymId::articTenutoBelow, SymId::articMarcatoBelow } },
};

// Inverts the Above split table under sorted keys, so joinArticulations can only build Above
// forms.
const std::map<ArticulationGroup, SymId> articAboveJoinTable = [] {
    std::map<ArticulationGroup, SymId> table;
    for (const auto& row : articAboveSplitTable) {
        table[articSortedPair(row.second.first, row.second.second)] = row.first;
    }
    return table;
}();

// Maps Above forms to Below forms; the reverse direction is found by searching the values.
const std::map<SymId, SymId> articPlacementFlipTable {
    { SymId::articStaccatissimoAbove, SymId::articStaccatissimoBelow },
    { SymId::articStaccatissimoStrokeAbove, SymId::articStaccatissimoStrokeBelow },
    { SymId::articStaccatissimoWedgeAbove, SymId::articStaccatissimoWedgeBelow },
    { SymId::articStaccatoAbove, SymId::articStaccatoBelow },
    { SymId::articAccentStaccatoAbove, SymId::articAccentStaccatoBelow },
    { SymId::articMarcatoStaccatoAbove, SymId::articMarcatoStaccatoBelow },
    { SymId::articTenutoStaccatoAbove, SymId::articTenutoStaccatoBelow },
    { SymId::articTenutoAccentAbove, SymId::articTenutoAccentBelow },
    { SymId::articMarcatoTenutoAbove, SymId::articMarcatoTenutoBelow },
    { SymId::articTenutoAbove, SymId::articTenutoBelow },
    { SymId::articMarcatoAbove, SymId::articMarcatoBelow },
    { SymId::articAccentAbove, SymId::articAccentBelow },
};

const std::set<SymId>& articBasicSet()
{
    // A function-local static: built once, thread-safely, on first use.
    static const std::set<SymId> basic {
        SymId::articAccentAbove, SymId::articStaccatoAbove, SymId::articTenutoAbove, SymId::articMarcatoAbove,
        SymId::articAccentStaccatoAbove, SymId::articMarcatoStaccatoAbove, SymId::articMarcatoTenutoAbove,
        SymId::articTenutoStaccatoAbove, SymId::articTenutoAccentAbove, SymId::articStaccatissimoAbove,
        SymId::articStaccatissimoStrokeAbove, SymId::articStaccatissimoWedgeAbove, SymId::articStressAbove,
        SymId::articAccentBelow, SymId::articStaccatoBelow, SymId::articTenutoBelow, SymId::articMarcatoBelow,
        SymId::articAccentStaccatoBelow, SymId::articMarcatoStaccatoBelow, SymId::articMarcatoTenutoBelow,
        SymId::articTenutoStaccatoBelow, SymId::articTenutoAccentBelow, SymId::articStaccatissimoBelow,
        SymId::articStaccatissimoStrokeBelow, SymId::articStaccatissimoWedgeBelow, SymId::articStressBelow,
    };
    return basic;
}

// Compares the end of the name byte by byte; a suffix longer than the name never matches.
bool articNameEndsWith(const std::string& name, const char* suffix)
{
    const size_t n = std::char_traits<char>::length(suffix);
    return name.size() >= n && name.compare(name.size() - n, n, suffix) == 0;
}

// Copies the symbol's name into a std::string for the suffix tests and edits below.
std::string articSymName(SymId id)
{
    const AsciiStringView n = SymNames::nameForSymId(id);
    return std::string(n.ascii() ? n.ascii() : "", n.size());
}

SymId articSymByName(const std::string& name)
{
    return SymNames::symIdByName(AsciiStringView(name.c_str()));
}
}

// ---------------------------------------------------------------------------------------------

void Articulation::LayoutData::reset()
{
    // Besides the base data, clears the direction and the symbol chosen by setUp.
    EngravingItem::LayoutData::reset();
    up = false;
    symId = SymId::noSym;
}

Articulation::Articulation(ChordRest* parent, ElementType type)
    : EngravingItem(type, parent, ElementFlag::MOVABLE)
{
    initElementStyle(&articulationStyle);
    setupShowOnTabStyles();
}

// The owned text is not in the copy list, so a copy never shares the original's text.
Articulation::Articulation(const Articulation& other)
    : EngravingItem(other), m_categories(other.m_categories), m_symId(other.m_symId), m_direction(other.m_direction),
    m_channelName(other.m_channelName), m_textType(other.m_textType), m_anchor(other.m_anchor),
    m_ornamentStyle(other.m_ornamentStyle), m_playArticulation(other.m_playArticulation),
    m_showOnTabStyles(other.m_showOnTabStyles)
{
}

Articulation::~Articulation()
{
    delete m_text;
}

Articulation* Articulation::clone() const
{
    return new Articulation(*this);
}

void Articulation::setText(Text* t)
{
    // Handing over the text already owned is a no-op, which keeps it from being deleted; any other
    // text replaces and deletes the old one.
    if (t == m_text) {
        return;
    }
    delete m_text;
    m_text = t;
}

// ---------------------------------------------------------------------------------------------
// Symbol and its derived data

void Articulation::setSymId(SymId id)
{
    // Order matters: categories are computed first, because both the tab styles and the anchor's
    // style key read them. A user anchor and the text type are replaced on every symbol change.
    m_symId = id;
    computeCategories();
    setupShowOnTabStyles();
    m_anchor = anchorStyleValue();
    m_textType = ArticulationTextType::NO_TEXT;
}

void Articulation::computeCategories()
{
    // Categories are bit flags, so a combined mark carries COMBINED plus the flags of its parts.
    m_categories = 0;
    auto set = [this](ArticulationCategory c) { m_categories |= uint32_t(c); };
    switch (m_symId) {
    case SymId::articAccentStaccatoAbove:
    case SymId::articAccentStaccatoBelow:
        set(ArticulationCategory::COMBINED);
        set(ArticulationCategory::STACCATO);
        set(ArticulationCategory::ACCENT);
        break;
    case SymId::articMarcatoStaccatoAbove:
    case SymId::articMarcatoStaccatoBelow:
        set(ArticulationCategory::COMBINED);
        set(ArticulationCategory::STACCATO);
        set(ArticulationCategory::MARCATO);
        break;
    case SymId::articMarcatoTenutoAbove:
    case SymId::articMarcatoTenutoBelow:
        set(ArticulationCategory::COMBINED);
        set(ArticulationCategory::TENUTO);
        set(ArticulationCategory::MARCATO);
        break;
    case SymId::articTenutoAccentAbove:
    case SymId::articTenutoAccentBelow:
        set(ArticulationCategory::COMBINED);
        set(ArticulationCategory::TENUTO);
        set(ArticulationCategory::ACCENT);
        break;
    case SymId::articTenutoStaccatoAbove:
    case SymId::articTenutoStaccatoBelow:
        set(ArticulationCategory::COMBINED);
        set(ArticulationCategory::STACCATO);
        break;
    case SymId::articTenutoAbove:
    case SymId::articTenutoBelow:
        set(ArticulationCategory::TENUTO);
        break;
    case SymId::articStaccatoAbove:
    case SymId::articStaccatoBelow:
    case SymId::tremoloDivisiDots2:
    case SymId::tremoloDivisiDots3:
    case SymId::tremoloDivisiDots4:
    case SymId::tremoloDivisiDots6:
        set(ArticulationCategory::STACCATO);
        break;
    case SymId::articAccentAbove:
    case SymId::articAccentBelow:
        set(ArticulationCategory::ACCENT);
        break;
    case SymId::articMarcatoAbove:
    case SymId::articMarcatoBelow:
        set(ArticulationCategory::MARCATO);
        break;
    case SymId::luteFingeringRHFirst:
    case SymId::luteFingeringRHSecond:
    case SymId::luteFingeringRHThird:
    case SymId::luteFingeringRHThumb:
    case SymId::stringsThumbPosition:
        set(ArticulationCategory::LUTE_FINGERING);
        break;
    case SymId::articLaissezVibrerAbove:
    case SymId::articLaissezVibrerBelow:
        set(ArticulationCategory::LAISSEZ_VIBRER);
        break;
    default:
        // Symbols matching no case get the handbell flag only within the handbell range.
        if (articInRange(m_symId, SymId::handbellsBelltree, SymId::handbellsTableSingleBell)) {
            set(ArticulationCategory::HANDBELL);
        }
        break;
    }
}

void Articulation::setupShowOnTabStyles()
{
    // Later rules win over earlier ones.
    if (hasCategory(ArticulationCategory::STACCATO)) {
        // Example: accent-staccato has both STACCATO and ACCENT, so it ends with the accent
        // styles.
        m_showOnTabStyles = { Sid::staccatoShowTabCommon, Sid::staccatoShowTabSimple };
    }
    if (hasCategory(ArticulationCategory::ACCENT) || hasCategory(ArticulationCategory::MARCATO)) {
        m_showOnTabStyles = { Sid::accentShowTabCommon, Sid::accentShowTabSimple };
    }
    if (m_symId == SymId::ornamentTurn || m_symId == SymId::ornamentTurnInverted) {
        m_showOnTabStyles = { Sid::turnShowTabCommon, Sid::turnShowTabSimple };
    }
    if (m_symId == SymId::brassMuteClosed || m_symId == SymId::brassMuteOpen) {
        m_showOnTabStyles = { Sid::wahShowTabCommon, Sid::wahShowTabSimple };
    }
    if (m_symId == SymId::guitarGolpe) {
        m_showOnTabStyles = { Sid::golpeShowTabCommon, Sid::golpeShowTabSimple };
    }
    if (m_symId == SymId::ornamentMordent || m_symId == SymId::ornamentShortTrill) {
        m_showOnTabStyles = { Sid::mordentShowTabCommon, Sid::mordentShowTabSimple };
    }
}

// Group 0 uses the default anchor style, group 1 the lute fingering style and group 2 the other
// style; getPropertyStyle relies on this mapping.
int Articulation::anchorGroup(SymId id)
{
    switch (id) {
    case SymId::tremoloDivisiDots2:
    case SymId::tremoloDivisiDots3:
    case SymId::tremoloDivisiDots4:
    case SymId::tremoloDivisiDots6:
    case SymId::wiggleSawtooth:
    case SymId::wiggleSawtoothWide:
    case SymId::wiggleVibratoLargeFaster:
    case SymId::wiggleVibratoLargeSlowest:
        return 0;
    case SymId::luteFingeringRHFirst:
    case SymId::luteFingeringRHSecond:
    case SymId::luteFingeringRHThird:
    case SymId::luteFingeringRHThumb:
        return 1;
    default:
        return articInRange(id, SymId::articAccentAbove, SymId::articUnstressBelow) ? 0 : 2;
    }
}

ArticulationAnchor Articulation::anchorStyleValue() const
{
    const Sid sid = getPropertyStyle(Pid::ARTICULATION_ANCHOR);
    // An item outside a score reads the default style.
    const MStyle& st = score() ? style() : DefaultStyle::defaultStyle();
    return ArticulationAnchor(st.value(sid).toInt());
}

String Articulation::symId2ArticulationName(SymId id)
{
    switch (id) {
    case SymId::articAccentAbove:
    case SymId::articAccentBelow:
        return u"accent";
    case SymId::articAccentStaccatoAbove:
    case SymId::articAccentStaccatoBelow:
        return u"sforzatoStaccato";
    case SymId::articMarcatoAbove:
    case SymId::articMarcatoBelow:
        return u"marcato";
    case SymId::articMarcatoStaccatoAbove:
    case SymId::articMarcatoStaccatoBelow:
        return u"marcatoStaccato";
    case SymId::articMarcatoTenutoAbove:
    case SymId::articMarcatoTenutoBelow:
        return u"marcatoTenuto";
    case SymId::articStaccatissimoAbove:
    case SymId::articStaccatissimoBelow:
    case SymId::articStaccatissimoStrokeAbove:
    case SymId::articStaccatissimoStrokeBelow:
    case SymId::articStaccatissimoWedgeAbove:
    case SymId::articStaccatissimoWedgeBelow:
        return u"staccatissimo";
    case SymId::articStaccatoAbove:
    case SymId::articStaccatoBelow:
    case SymId::tremoloDivisiDots2:
    case SymId::tremoloDivisiDots3:
    case SymId::tremoloDivisiDots4:
    case SymId::tremoloDivisiDots6:
        return u"staccato";
    case SymId::articTenutoAbove:
    case SymId::articTenutoBelow:
        return u"tenuto";
    case SymId::articTenutoAccentAbove:
    case SymId::articTenutoAccentBelow:
        return u"sforzatoTenuto";
    case SymId::articTenutoStaccatoAbove:
    case SymId::articTenutoStaccatoBelow:
        return u"portato";
    case SymId::brassMuteClosed:
        return u"closed";
    case SymId::brassMuteOpen:
        return u"open";
    case SymId::dynamicSforzando:
    case SymId::dynamicSforzato:
        return u"sforzato";
    case SymId::ornamentMordent:
        return u"mordent";
    case SymId::stringsHarmonic:
        return u"harmonic";
    default:
        // Symbols with no name here get this placeholder.
        return u"---";
    }
}

// ---------------------------------------------------------------------------------------------
// Identity

int Articulation::subtype() const
{
    // Text articulations are identified by their text type instead of their symbol.
    if (isTextArticulation()) {
        return int(m_textType);
    }
    const std::string name = articSymName(m_symId);
    // Below forms map to the Above form and Turned forms to the base name, so both placements of a
    // mark share one subtype. Example: "articStaccatoBelow" loses its five letters and becomes
    // "articStaccatoAbove"; six letters go for "Turned".
    if (articNameEndsWith(name, "Below")) {
        return int(articSymByName(name.substr(0, name.size() - 5) + "Above"));
    }
    if (articNameEndsWith(name, "Turned")) {
        return int(articSymByName(name.substr(0, name.size() - 6)));
    }
    return int(m_symId);
}

TranslatableString Articulation::typeUserName() const
{
    return isTextArticulation() ? TranslatableString("engraving", "Articulation text")
           : TranslatableString("engraving", "Articulation");
}

TranslatableString Articulation::subtypeUserName() const
{
    return isTextArticulation() ? TConv::userName(m_textType) : SymNames::userNameForSymId(m_symId);
}

String Articulation::accessibleInfo() const
{
    return String(u"%1: %2").arg(EngravingItem::accessibleInfo(), subtypeUserName().translated());
}

void Articulation::setUp(bool up)
{
    mutldata()->up = up;
    // A fixed direction overrides the side passed in; with AUTO the side follows up.
    const bool above = m_direction == DirectionV::AUTO ? up : m_direction == DirectionV::UP;
    const std::string name = articSymName(m_symId);
    // Swaps Above for Below or the reverse. A Turned symbol returns to its base name only above. A
    // name with neither suffix, when below, takes its Turned form if that name gives a symbol
    // other than noSym.
    if (!above && articNameEndsWith(name, "Above")) {
        m_symId = articSymByName(name.substr(0, name.size() - 5) + "Below");
    } else if (above && articNameEndsWith(name, "Below")) {
        m_symId = articSymByName(name.substr(0, name.size() - 5) + "Above");
    } else if (articNameEndsWith(name, "Turned")) {
        if (above) {
            m_symId = articSymByName(name.substr(0, name.size() - 6));
        }
    } else if (!above) {
        const SymId turned = articSymByName(name + "Turned");
        if (turned != SymId::noSym) {
            m_symId = turned;
        }
    }
    // The chosen symbol is also stored in the layout data for drawing.
    mutldata()->symId = m_symId;
}

// ---------------------------------------------------------------------------------------------
// Structure

ChordRest* Articulation::chordRest() const
{
    EngravingObject* p = parent();
    return p && p->isChordRest() ? static_cast<ChordRest*>(p) : nullptr;
}

Segment* Articulation::segment() const
{
    // A chord's segment already goes through the main chord of a grace chord.
    const ChordRest* cr = chordRest();
    return cr ? cr->segment() : nullptr;
}

Measure* Articulation::measure() const
{
    // Each step of the segment, measure, system and page chain gives null when a link is missing
    // or has another type.
    const Segment* s = segment();
    EngravingObject* p = s ? s->parent() : nullptr;
    return p && p->isMeasure() ? static_cast<Measure*>(p) : nullptr;
}

System* Articulation::system() const
{
    const Measure* m = measure();
    EngravingObject* p = m ? m->parent() : nullptr;
    return p && p->isSystem() ? static_cast<System*>(p) : nullptr;
}

Page* Articulation::page() const
{
    const System* s = system();
    EngravingObject* p = s ? s->parent() : nullptr;
    return p && p->isPage() ? static_cast<Page*>(p) : nullptr;
}

staff_idx_t Articulation::vStaffIdx() const
{
    const ChordRest* cr = chordRest();
    return cr ? cr->vStaffIdx() : staffIdx();
}

double Articulation::mag() const
{
    // Without a parent the scale is 1; otherwise the parent's scale is multiplied by the
    // articulation scale in the style.
    const EngravingItem* p = parentItem();
    if (!p) {
        return 1.0;
    }
    const MStyle& st = score() ? style() : DefaultStyle::defaultStyle();
    return p->mag() * st.value(Sid::articulationMag).toReal();
}

bool Articulation::isHiddenOnTabStaff() const
{
    // A mark with no show-on-tab style pair is never hidden; otherwise a tab staff type decides
    // through the two styles.
    if (m_showOnTabStyles.first == Sid::NOSTYLE || m_showOnTabStyles.second == Sid::NOSTYLE) {
        return false;
    }
    const StaffType* st = staffType();
    return st && st->isTabStaff() && st->isHiddenElementOnTab(m_showOnTabStyles.first, m_showOnTabStyles.second);
}

bool Articulation::layoutCloseToNote() const
{
    const bool combined = hasCategory(ArticulationCategory::COMBINED);
    const bool staccato = hasCategory(ArticulationCategory::STACCATO);
    const bool tenuto = hasCategory(ArticulationCategory::TENUTO);
    const Staff* st = staff();
    // The staff type at tick 0 decides, not the type at the mark's tick.
    const StaffType* type = st ? st->staffType(Fraction(0, 1)) : nullptr;
    if (type && type->isTabStaff()) {
        // On tab staves only a plain tenuto sits close to the note; elsewhere a tenuto or staccato
        // does, unless it is combined.
        return !staccato && tenuto && !combined;
    }
    return (tenuto || staccato) && !combined;
}

bool Articulation::isBasicArticulation() const
{
    return articBasicSet().count(SymId(subtype())) > 0;
}

bool Articulation::isOnCrossBeamSide() const
{
    EngravingObject* p = parent();
    if (!p || !p->isChord()) {
        return false;
    }
    const Chord* chord = static_cast<const Chord*>(p);
    // The beam runs between the staves when it joins chords of two staves or when this chord
    // is moved to the other staff.
    const Beam* beam = chord->beam();
    if (!beam || (!beam->cross() && chord->staffMove() == 0)) {
        return false;
    }
    // The mark lies on the beam side when it sits on the chord's stem side; a chord without layout
    // data counts as up.
    return up() == (chord->ldata() ? chord->ldata()->up : true);
}

std::vector<LineF> Articulation::dragAnchorLines() const
{
    const EngravingItem* p = parentItem();
    if (!p) {
        return {};
    }
    return { LineF(canvasPos(), p->canvasPos()) };
}

double Articulation::opticalCenter() const
{
    switch (m_symId) {
    case SymId::handbellsMalletLft:
        // The lift variants are centred on a related symbol's width, so they line up with the mark
        // they lift from.
        return symWidth(SymId::handbellsMalletBellOnTable) / 2;
    case SymId::handbellsMartellatoLift:
        return symWidth(SymId::handbellsMartellato) / 2;
    case SymId::handbellsPluckLift:
        return symWidth(SymId::articStaccatoAbove) / 2;
    default:
        // Without layout data the centre is 0.
        return ldata() ? ldata()->bbox().width() / 2 : 0.0;
    }
}

// ---------------------------------------------------------------------------------------------
// Properties

PropertyValue Articulation::getProperty(Pid id) const
{
    switch (id) {
    case Pid::ARTICULATION_ANCHOR: return int(m_anchor);
    case Pid::DIRECTION: return PropertyValue::fromValue(m_direction);
    case Pid::PLAY: return m_playArticulation;
    case Pid::ORNAMENT_STYLE: return PropertyValue::fromValue(m_ornamentStyle);
    case Pid::SYMBOL: return PropertyValue::fromValue(m_symId);
    default:
        return EngravingItem::getProperty(id);
    }
}

bool Articulation::setProperty(Pid id, const PropertyValue& v)
{
    switch (id) {
    case Pid::ARTICULATION_ANCHOR:
        m_anchor = ArticulationAnchor(v.toInt());
        break;
    case Pid::DIRECTION:
        // Accepts a plain integer as well as the enum value; the same holds for the ornament
        // style.
        m_direction = v.type() == P_TYPE::INT ? DirectionV(v.toInt()) : v.value<DirectionV>();
        break;
    case Pid::PLAY:
        m_playArticulation = v.value<bool>();
        break;
    case Pid::ORNAMENT_STYLE:
        m_ornamentStyle = v.type() == P_TYPE::INT ? OrnamentStyle(v.toInt()) : v.value<OrnamentStyle>();
        break;
    case Pid::SYMBOL:
        // The symbol goes through setSymId, so its categories, styles and anchor are recomputed. A
        // value of any other type becomes noSym.
        if (v.type() == P_TYPE::SYMID) {
            setSymId(v.value<SymId>());
        } else if (v.type() == P_TYPE::INT) {
            setSymId(SymId(v.toInt()));
        } else {
            setSymId(SymId::noSym);
        }
        break;
    default:
        // The base result is returned without the extra layout trigger.
        return EngravingItem::setProperty(id, v);
    }
    triggerLayout();
    return true;
}

PropertyValue Articulation::propertyDefault(Pid id) const
{
    switch (id) {
    // The default anchor depends on the symbol, through its style key.
    case Pid::ARTICULATION_ANCHOR: return int(anchorStyleValue());
    case Pid::DIRECTION: return PropertyValue::fromValue(DirectionV::AUTO);
    case Pid::PLAY: return true;
    case Pid::ORNAMENT_STYLE: return PropertyValue::fromValue(OrnamentStyle::DEFAULT);
    default:
        return EngravingItem::propertyDefault(id);
    }
}

void Articulation::resetProperty(Pid id)
{
    switch (id) {
    case Pid::ARTICULATION_ANCHOR:
    case Pid::DIRECTION:
    case Pid::ORNAMENT_STYLE:
        // These three are set directly to their defaults through setProperty.
        setProperty(id, propertyDefault(id));
        return;
    default:
        EngravingItem::resetProperty(id);
        return;
    }
}

Sid Articulation::getPropertyStyle(Pid id) const
{
    switch (id) {
    case Pid::MIN_DISTANCE:
        return Sid::articulationMinDistance;
    case Pid::ARTICULATION_ANCHOR:
        // Handbell marks always use the default anchor style, whatever their group.
        if (hasCategory(ArticulationCategory::HANDBELL)) {
            return Sid::articulationAnchorDefault;
        }
        switch (anchorGroup(m_symId)) {
        case 0: return Sid::articulationAnchorDefault;
        case 1: return Sid::articulationAnchorLuteFingering;
        default: return Sid::articulationAnchorOther;
        }
    default:
        return Sid::NOSTYLE;
    }
}

void Articulation::styleChanged()
{
    if (m_text) {
        m_text->styleChanged();
    }
    // A golpe put under the note by the user stays there.
    const bool keepBottom = m_symId == SymId::guitarGolpe && m_anchor == ArticulationAnchor::BOTTOM;
    // The flag is read before the base update, which may set the style-bound anchor again.
    EngravingItem::styleChanged();
    if (keepBottom) {
        m_anchor = ArticulationAnchor::BOTTOM;
    }
}

void Articulation::setSelected(bool f)
{
    // The owned text follows the mark's selection and visibility.
    if (m_text) {
        m_text->setSelected(f);
    }
    EngravingItem::setSelected(f);
}

void Articulation::setVisible(bool f)
{
    if (m_text) {
        m_text->setVisible(f);
    }
    EngravingItem::setVisible(f);
}

// ---------------------------------------------------------------------------------------------
// Sets of marks

std::set<SymId> tes::engraving::splitArticulations(const std::set<SymId>& articulationSymbolIds)
{
    std::set<SymId> result;
    // Example: {accent-staccato above, tenuto above} gives {staccato, accent, tenuto}; symbols
    // that are not combined are copied unchanged.
    for (const SymId id : articulationSymbolIds) {
        auto above = articAboveSplitTable.find(id);
        if (above != articAboveSplitTable.end()) {
            result.insert(above->second.first);
            result.insert(above->second.second);
            continue;
        }
        auto below = articBelowSplitTable.find(id);
        if (below != articBelowSplitTable.end()) {
            result.insert(below->second.first);
            result.insert(below->second.second);
            continue;
        }
        result.insert(id);
    }
    return result;
}

std::set<SymId> tes::engraving::joinArticulations(const std::set<SymId>& articulationSymbolIds)
{
    std::vector<SymId> list(articulationSymbolIds.begin(), articulationSymbolIds.end());
    // Sorts by descending symbol value, then pairs greedily. Each unused mark takes the first
    // later unused mark it joins with, and once it is used the inner check skips the rest.
    // Example: {tenuto above, accent above} gives tenuto-accent above; marks left unpaired are
    // kept as they are.
    std::sort(list.begin(), list.end(), [](SymId a, SymId b) { return int(a) > int(b); });
    std::set<SymId> used;
    std::set<SymId> result;
    for (size_t i = 0; i < list.size(); ++i) {
        if (used.count(list[i])) {
            continue;
        }
        bool joined = false;
        for (size_t j = i + 1; j < list.size(); ++j) {
            if (used.count(list[i]) || used.count(list[j])) {
                continue;
            }
            auto it = articAboveJoinTable.find(articSortedPair(list[i], list[j]));
            if (it != articAboveJoinTable.end()) {
                result.insert(it->second);
                used.insert(list[i]);
                used.insert(list[j]);
                joined = true;
            }
        }
        if (!joined) {
            result.insert(list[i]);
            used.insert(list[i]);
        }
    }
    return result;
}

std::set<SymId> tes::engraving::updateArticulations(const std::set<SymId>& articulationSymbolIds,
                                                    SymId articulationSymbolId, ArticulationsUpdateMode updateMode)
{
    // The set is split first, so toggling acts on single marks. The result is not joined again.
    std::set<SymId> result = splitArticulations(articulationSymbolIds);
    // Accent and marcato exclude each other; the new one replaces the old.
    auto toggleExclusive = [&](SymId mark, SymId other) {
        if (result.count(other)) {
            result.erase(other);
            result.insert(mark);
        } else if (result.count(mark)) {
            // A mark already present is removed only in Remove mode; other modes keep it. Example:
            // {accent-staccato above} with marcato gives {staccato, marcato}.
            if (updateMode == ArticulationsUpdateMode::Remove) {
                result.erase(mark);
            }
        } else {
            result.insert(mark);
        }
    };
    switch (articulationSymbolId) {
    case SymId::articAccentAbove:
        toggleExclusive(SymId::articAccentAbove, SymId::articMarcatoAbove);
        break;
    case SymId::articMarcatoAbove:
        toggleExclusive(SymId::articMarcatoAbove, SymId::articAccentAbove);
        break;
    case SymId::articStaccatoAbove:
    case SymId::articTenutoAbove:
        if (result.count(articulationSymbolId)) {
            if (updateMode == ArticulationsUpdateMode::Remove) {
                result.erase(articulationSymbolId);
            }
        } else {
            result.insert(articulationSymbolId);
        }
        break;
    default:
        // Any other symbol returns the split set without a change.
        break;
    }
    return result;
}

std::set<SymId> tes::engraving::flipArticulations(const std::set<SymId>& articulationSymbolIds, PlacementV placement)
{
    std::set<SymId> result;
    switch (placement) {
    case PlacementV::BELOW:
        for (const SymId id : articulationSymbolIds) {
            auto it = articPlacementFlipTable.find(id);
            result.insert(it != articPlacementFlipTable.end() ? it->second : id);
        }
        break;
    case PlacementV::ABOVE:
        for (const SymId id : articulationSymbolIds) {
            SymId out = id;
            // Finds the Above form by searching the table's values; marks not found are kept
            // unchanged.
            for (const auto& row : articPlacementFlipTable) {
                if (row.second == id) {
                    out = row.first;
                    break;
                }
            }
            result.insert(out);
        }
        break;
    default:
        // Any other placement returns an empty set.
        break;
    }
    return result;
}
