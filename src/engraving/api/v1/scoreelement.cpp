/*
 * Implements the base wrapper that stands between a script and one engraving object. The
 * constructor records the object's type, its score and that score's shared elements provider, and
 * element() checks those on every access, so a deleted score, a dead object or an address reused
 * by another type yields null instead of a stale pointer. get() turns model values into script
 * units, dividing positions and millimetres by spatium and wrapping fractions and ornament
 * intervals. set() first checks the value against the Pid and its kind, converts back, and then
 * writes it through the undo stack for score-owned objects or directly for plugin-owned ones. The
 * destructor deletes only what the plugin owns.
 */
#include "scoreelement.h"

#include <cmath>

#include <QJSEngine>
#include <QMetaEnum>
#include <QPointF>

#include "global/log.h"

#include "engraving/iengravingelementsprovider.h"
#include "engraving/dom/engravingitem.h"
#include "engraving/dom/engravingobject.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/pitchspelling.h"
#include "engraving/dom/property.h"
#include "engraving/dom/score.h"
#include "engraving/style/style.h"
#include "engraving/types/propertyvalue.h"
#include "engraving/types/symid.h"

#include "elements.h"

#include "enums.h"

namespace tes::engraving::apiv1 {
// Type and score are captured now because element() compares against them later; a null e leaves
// score and register null, so element() then returns null.
ScoreElement::ScoreElement(EngravingObject* e, Ownership own)
    : m_element(e), m_ownership(own)
{
    if (e) {
        m_type = e->type();
        m_score = e->score();
        if (m_score) {
            // Without a score there is no provider, and element() then skips the liveness and type
            // checks.
            m_register = m_score->sharedElementsProvider();
        }
    }
}

// Score-owned objects belong to the score and are never deleted here.
ScoreElement::~ScoreElement()
{
    if (m_ownership == Ownership::PLUGIN_OWNED) {
        delete m_element;
    }
}

// Checks in order: score still valid, object still registered live, type unchanged; if the address
// is freed and reused by an object of another type, the type check returns null.
EngravingObject* ScoreElement::element() const
{
    if (m_score && !tes::engraving::Score::isValidScore(m_score)) {
        return nullptr;
    }
    if (m_register && (!m_register->isLive(m_element) || m_element->type() != m_type)) {
        return nullptr;
    }
    return m_element;
}

// Checks a different object against this wrapper's score and provider; no type check is possible
// since no type was recorded for o.
bool ScoreElement::isLiveObject(const EngravingObject* o) const
{
    if (!o || (m_score && !tes::engraving::Score::isValidScore(m_score))) {
        return false;
    }
    return !m_register || m_register->isLive(o);
}

// The value is cached after the first successful read; -1 means not yet known, so a failed read is
// retried on the next call.
int ScoreElement::apiversion() const
{
    if (m_apiversion != -1) {
        return m_apiversion;
    }
    // Yields null while this object is not tied to a JS engine, and -1 is then returned.
    const QJSEngine* engine = qjsEngine(this);
    ON_ASSERT_FAILED(engine) {
        return -1;
    }
    m_apiversion = engine->property("apiversion").toInt();
    ON_ASSERT_FAILED(m_apiversion > 0) {
        m_apiversion = -1;
    }
    return m_apiversion;
}

// API version 1 scripts get the raw enum int; later versions get the key name from the script
// ElementType enum, or an empty string for a value with no key.
QVariant ScoreElement::type() const
{
    const EngravingObject* o = element();
    if (!o) {
        return QVariant();
    }
    const int t = static_cast<int>(o->type());
    if (apiversion() == 1) {
        return t;
    }
    // Static, so the enum is looked up once and shared by all calls.
    static const QMetaEnum e = scriptEnum("ElementType");
    const char* key = e.valueToKey(t);
    return key ? QString::fromLatin1(key) : QString();
}

QString ScoreElement::name() const
{
    const EngravingObject* o = element();
    return o ? QString::fromLatin1(o->typeName()) : QString();
}

// Items use their own spatium; other objects fall back to the score style's. Returns 0 when the
// object is gone.
qreal ScoreElement::spatium() const
{
    const EngravingObject* o = element();
    if (!o) {
        return 0.0;
    }
    if (o->isEngravingItem()) {
        return static_cast<const tes::engraving::EngravingItem*>(o)->spatium();
    }
    return o->score()->style().spatium();
}

QString ScoreElement::eid() const
{
    const EngravingObject* o = element();
    return o ? QString::fromStdString(o->eid().toStdString()) : QString();
}

QString ScoreElement::userName() const
{
    const EngravingObject* o = element();
    return o ? o->translatedTypeUserName().toQString() : QString();
}

// Compares the underlying objects, so two wrappers of one object match; false when either side is
// dead or other is null.
bool ScoreElement::is(ScoreElement* other) const
{
    const EngravingObject* o = element();
    return o && other && other->element() == o;
}

// Model lengths become spatium units: with spatium 5, a point (15, 7.5) reads as (3, 1.5) and 10
// mm reads as 2. SPATIUM values are already in those units and pass through.
QVariant ScoreElement::get(Pid pid) const
{
    const EngravingObject* o = element();
    if (!o) {
        return QVariant();
    }
    const PropertyValue v = o->getProperty(pid);
    switch (v.type()) {
    case P_TYPE::POINT: {
        const double sp = spatium();
        const orva::PointF p = v.value<orva::PointF>();
        return QVariant(QPointF(p.x() / sp, p.y() / sp));
    }
    case P_TYPE::SPATIUM:
        return v.value<Spatium>().val();
    case P_TYPE::MILLIMETRE:
        return v.value<orva::Millimetre>().val() / spatium();
    case P_TYPE::ORNAMENT_INTERVAL:
        // A new wrapper is made on every read.
        return QVariant::fromValue(toScript(new OrnamentIntervalWrapper(v.value<OrnamentInterval>())));
    case P_TYPE::FRACTION:
        return QVariant::fromValue(wrapFraction(v.value<tes::engraving::Fraction>()));
    default:
        return v.toQVariant();
    }
}

namespace {
// Keeps NaN or infinite script coordinates from reaching the model; they become 0 before scaling.
double finiteOrZero(double v)
{
    return std::isfinite(v) ? v : 0.0;
}

// Mask 35 (1|2|32) holds the horizontal bits and 28 (4|8|16) the vertical ones. Flags 10 give
// 10&35 = 2, HCENTER, and 10&28 = 8, VCENTER; flags 3 match no case and give LEFT.
Align alignFromFlags(int flags)
{
    Align a;
    switch (flags & 35) {
    case 1: a.horizontal = AlignH::RIGHT;
        break;
    case 2: a.horizontal = AlignH::HCENTER;
        break;
    default: a.horizontal = AlignH::LEFT;
        break;
    }
    switch (flags & 28) {
    case 4: a.vertical = AlignV::BOTTOM;
        break;
    case 8: a.vertical = AlignV::VCENTER;
        break;
    case 16: a.vertical = AlignV::BASELINE;
        break;
    default: a.vertical = AlignV::TOP;
        break;
    }
    return a;
}
}

namespace {
//! The script enumeration whose keys are the values a Pid of this kind may take; null
//! where the model has values the script enumeration lacks (those get a range instead).
const char* scriptEnumForKind(P_TYPE t)
{
    // A null result means no enumeration check; none of these kinds overlaps modelRange, which
    // acceptable() consults first.
    switch (t) {
    case P_TYPE::ORNAMENT_STYLE: return "OrnamentStyle";
    case P_TYPE::ORNAMENT_SHOW_ACCIDENTAL: return "OrnamentShowAccidental";
    case P_TYPE::GLISSANDO_STYLE: return "GlissandoStyle";
    case P_TYPE::GLISSANDO_TYPE: return "GlissandoType";
    case P_TYPE::PLACEMENT_V: return "Placement";
    case P_TYPE::PLACEMENT_H: return "PlacementH";
    case P_TYPE::TEXT_PLACE: return "TextPlace";
    case P_TYPE::DIRECTION_V: return "Direction";
    case P_TYPE::DIRECTION_H: return "DirectionH";
    case P_TYPE::ORIENTATION: return "Orientation";
    case P_TYPE::BEAM_MODE: return "BeamMode";
    case P_TYPE::ACCIDENTAL_ROLE: return "AccidentalRole";
    case P_TYPE::TIE_PLACEMENT: return "TiePlacement";
    case P_TYPE::TIE_DOTS_PLACEMENT: return "TieDotsPlacement";
    case P_TYPE::TIME_SIG_PLACEMENT: return "TimeSigPlacement";
    case P_TYPE::TIME_SIG_STYLE: return "TimeSigStyle";
    case P_TYPE::TIME_SIG_VS_MARGIN: return "TimeSigVSMargin";
    case P_TYPE::NOTE_SPELLING_TYPE: return "NoteSpellingType";
    case P_TYPE::CHORD_STYLE_PRESET: return "ChordStylePreset";
    case P_TYPE::PARENTHESES_MODE: return "ParenthesesMode";
    case P_TYPE::REPEAT_PLAY_COUNT_PRESET: return "RepeatPlayCountPreset";
    case P_TYPE::CHANGE_METHOD: return "ChangeMethod";
    case P_TYPE::LAYOUT_BREAK_TYPE: return "LayoutBreakType";
    case P_TYPE::VELO_TYPE: return "VeloType";
    case P_TYPE::BAR_LINE_TYPE: return "BarLineType";
    case P_TYPE::NOTE_HEAD_TYPE: return "NoteHeadType";
    case P_TYPE::CLEF_TYPE: return "ClefType";
    case P_TYPE::CLEF_TO_BARLINE_POSITION: return "ClefToBarlinePosition";
    case P_TYPE::DYNAMIC_TYPE: return "DynamicType";
    case P_TYPE::DYNAMIC_SPEED: return "DynamicSpeed";
    case P_TYPE::LINE_TYPE: return "LineType";
    case P_TYPE::HOOK_TYPE: return "HookType";
    case P_TYPE::KEY_MODE: return "KeyMode";
    case P_TYPE::PLAYING_TECHNIQUE_TYPE: return "PlayingTechniqueType";
    case P_TYPE::GRADUAL_TEMPO_CHANGE_TYPE: return "GradualTempoChangeType";
    case P_TYPE::SLUR_STYLE_TYPE: return "SlurStyleType";
    case P_TYPE::NOTE_LINE_END_PLACEMENT: return "NoteLineEndPlacement";
    case P_TYPE::LYRICS_DASH_SYSTEM_START: return "LyricsDashSystemStart";
    case P_TYPE::PARTIAL_SPANNER_DIRECTION: return "PartialSpannerDirection";
    case P_TYPE::MARKER_TYPE: return "MarkerType";
    case P_TYPE::LH_TAPPING_SYMBOL: return "LHTappingSymbol";
    case P_TYPE::RH_TAPPING_SYMBOL: return "RHTappingSymbol";
    case P_TYPE::VIBRATO_TYPE: return "VibratoType";
    case P_TYPE::VOICE_ASSIGNMENT: return "VoiceAssignment";
    case P_TYPE::AUTO_ON_OFF: return "AutoOnOff";
    case P_TYPE::AUTO_CUSTOM_HIDE: return "AutoCustomHide";
    case P_TYPE::MEASURE_NUMBER_PLACEMENT: return "MeasureNumberPlacement";
    default: return nullptr;
    }
}

// Both bounds are inclusive.
struct IntRange {
    int min = 0;
    int max = 0;
};

//! Kinds whose model values run past the script enumeration's keys: their model range.
bool modelRange(P_TYPE t, IntRange& r)
{
    // Bounds are inclusive: SYM_ID admits symEnd itself, while NOTE_HEAD_SCHEME and
    // TEXT_STYLE_TYPE stop one below their count values.
    switch (t) {
    case P_TYPE::SYM_ID: r = { 0, static_cast<int>(SymId::symEnd) };
        return true;
    case P_TYPE::NOTE_HEAD_SCHEME: r = { static_cast<int>(NoteHeadScheme::HEAD_AUTO), static_cast<int>(NoteHeadScheme::HEAD_SCHEMES) - 1 };
        return true;
    case P_TYPE::NOTE_HEAD_GROUP: r = { 0, static_cast<int>(NoteHeadGroup::HEAD_CUSTOM) };
        return true;
    case P_TYPE::TEXT_STYLE_TYPE: r = { 0, static_cast<int>(TextStyleType::TEXT_TYPES) - 1 };
        return true;
    case P_TYPE::ALIGN_H: r = { static_cast<int>(AlignH::LEFT), static_cast<int>(AlignH::JUSTIFY) };
        return true;
    default:
        return false;
    }
}

//! Whether a script value may be stored in the Pid: tracks, voices, pitches and pitch
//! spellings within their ranges, enumeration kinds only with one of their values.
bool acceptable(const EngravingObject* o, Pid pid, P_TYPE kind, const QVariant& value)
{
    // Pid-specific limits come first, then kind ranges, then enumeration keys; a non-integer value
    // fails every check. With 3 staves, TRACK accepts 0 to 11; with no score, ntracks is 0 and
    // every track is refused.
    bool isInt = false;
    const int v = value.toInt(&isInt);
    switch (pid) {
    case Pid::TRACK:
    case Pid::TRACK2: {
        const int ntracks = o->score() ? static_cast<int>(o->score()->nstaves()) * 4 : 0;
        return isInt && v >= 0 && v < ntracks;
    }
    case Pid::VOICE:
        return isInt && v >= 0 && v < 4;
    case Pid::PITCH:
        return isInt && v >= 0 && v <= 127;
    case Pid::TPC:
    case Pid::TPC2:
        return isInt && tpcIsValid(v);
    default:
        break;
    }
    IntRange range;
    if (modelRange(kind, range)) {
        return isInt && v >= range.min && v <= range.max;
    }
    if (const char* name = scriptEnumForKind(kind)) {
        const QMetaEnum e = scriptEnum(name);
        return isInt && e.valueToKey(v) != nullptr;
    }
    // Kinds with no check pass here, and conversion is left to the switch in set().
    return true;
}
}

// Reverses get(): with spatium 5, a script point (3, 1.5) is stored as (15, 7.5). SPATIUM values
// fall to the default branch and are stored as given.
void ScoreElement::set(Pid pid, const QVariant& value)
{
    EngravingObject* o = element();
    if (!o) {
        return;
    }
    const P_TYPE kind = propertyType(pid);
    if (!acceptable(o, pid, kind, value)) {
        LOGW() << "ScoreElement::set: value " << value.toString().toStdString() << " not allowed for " << propertyName(pid);
        return;
    }
    PropertyValue newValue;
    switch (kind) {
    case P_TYPE::POINT: {
        const double sp = spatium();
        const QPointF p = value.toPointF();
        newValue = orva::PointF(finiteOrZero(p.x()) * sp, finiteOrZero(p.y()) * sp);
        break;
    }
    case P_TYPE::MILLIMETRE:
        newValue = orva::Millimetre(value.toDouble() * spatium());
        break;
    case P_TYPE::ORNAMENT_INTERVAL: {
        // A value of any other type gives null, and the property is left unchanged.
        const auto* oi = value.value<OrnamentIntervalWrapper*>();
        if (!oi) {
            LOGW() << "trying to assign value of wrong type to ornament interval property";
            return;
        }
        newValue = oi->ornamentInterval();
        break;
    }
    case P_TYPE::ALIGN:
        // The int is split into horizontal and vertical parts by alignFromFlags.
        newValue = alignFromFlags(value.toInt());
        break;
    case P_TYPE::FRACTION: {
        const auto* f = value.value<apiv1::Fraction*>();
        if (!f) {
            LOGW() << "trying to assign value of wrong type to fractional property";
            return;
        }
        const tes::engraving::Fraction nf = f->fraction();
        // For a score-owned measure the actual time signature is applied as a length change rather
        // than as a property write. Values are compared by cross-multiplication, so 6/8 against a
        // current 3/4 (6*4 = 3*8 = 24) changes nothing. It returns early in every case, skipping
        // the flag update below.
        if (pid == Pid::TIMESIG_ACTUAL && o->type() == ElementType::MEASURE
            && m_ownership == Ownership::SCORE_OWNED) {
            auto* m = static_cast<tes::engraving::Measure*>(o);
            const tes::engraving::Fraction cur = m->ticks();
            if (nf.numerator() * cur.denominator() != cur.numerator() * nf.denominator()) {
                m->adjustToLen(nf, true);
            }
            return;
        }
        newValue = nf;
        break;
    }
    default:
        newValue = PropertyValue::fromQVariant(value, kind);
        break;
    }

    // A property already NOSTYLE stays so; every other property is marked UNSTYLED by this
    // explicit write.
    const PropertyFlags flag = o->propertyFlags(pid) == PropertyFlags::NOSTYLE
                               ? PropertyFlags::NOSTYLE : PropertyFlags::UNSTYLED;
    // Score-owned objects change through the undo stack; plugin-owned ones get the value and the
    // flag set directly, in two calls.
    if (m_ownership == Ownership::SCORE_OWNED) {
        o->undoChangeProperty(pid, newValue, flag);
    } else {
        o->setProperty(pid, newValue);
        o->setPropertyFlags(pid, flag);
    }
}

// The same ownership split as in set(): undoable reset for score-owned objects, direct reset
// otherwise.
void ScoreElement::reset(Pid pid)
{
    EngravingObject* o = element();
    if (!o) {
        return;
    }
    if (m_ownership == Ownership::SCORE_OWNED) {
        o->undoResetProperty(pid);
    } else {
        o->resetProperty(pid);
    }
}
}
