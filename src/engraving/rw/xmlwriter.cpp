/*
 * Extends the stream writer with engraving-specific tags: elements named after an object's type,
 * tags skipped when a value equals its default, fractions, points, raw markup, and properties
 * written by their declared type. tagProperty by id first tries the property's own string
 * conversion. It then falls back to the per-type rules of the three-argument overload, which
 * writes each P_TYPE as a number, as attributes or as a token. startElement records each opened
 * element with its object while the owner has recording switched on.
 */
#include "xmlwriter.h"

#include <string_view>

#include "global/log.h"

#include "engraving/dom/engravingobject.h"
#include "engraving/types/typesconv.h"

using namespace orva;

namespace tes::engraving {
namespace {
std::string_view xmlwriterView(const AsciiStringView& v)
{
    // A view without data becomes an empty string_view instead of one built from a null pointer.
    return v.ascii() ? std::string_view(v.ascii(), v.size()) : std::string_view();
}
}

XmlWriter::~XmlWriter() = default;

void XmlWriter::startElement(const EngravingObject* item, const Attributes& attrs)
{
    startElement(AsciiStringView(item ? item->typeName() : ""), item, attrs);
}

void XmlWriter::startElement(const AsciiStringView& name, const EngravingObject* item, const Attributes& attrs)
{
    XmlStreamWriter::startElement(xmlwriterView(name), attrs);
    if (m_recordElements) {
        // The name is stored as the view that was passed in.
        m_recordedElements.emplace_back(item, name);
    }
}

void XmlWriter::tag(const AsciiStringView& name, const Attributes& attrs)
{
    element(xmlwriterView(name), attrs);
}

void XmlWriter::tag(const AsciiStringView& name, const Value& body)
{
    element(xmlwriterView(name), body);
}

void XmlWriter::tag(const AsciiStringView& name, const Value& val, const Value& def)
{
    // Equal values write nothing.
    if (val == def) {
        return;
    }
    element(xmlwriterView(name), val);
}

void XmlWriter::tag(const AsciiStringView& name, const Attributes& attrs, const Value& body)
{
    element(xmlwriterView(name), attrs, body);
}

void XmlWriter::tagRaw(const String& elementText, const Value& body)
{
    elementRaw(elementText, body);
}

void XmlWriter::tagFraction(const AsciiStringView& name, const Fraction& v, const Fraction& def)
{
    // Equal in value (2/4 equals 1/2) writes nothing; otherwise the fraction as stored.
    if (v.denominator() * def.numerator() == v.numerator() * def.denominator()
        && (v.denominator() != 0 || def.denominator() == 0)) {
        return;
    }
    // Written unreduced, so 2/4 stays "2/4".
    element(xmlwriterView(name), String(u"%1/%2").arg(static_cast<long long>(v.numerator()),
                                                      static_cast<long long>(v.denominator())));
}

void XmlWriter::tagPoint(const AsciiStringView& name, const PointF& p)
{
    // Written even at the origin.
    element(xmlwriterView(name), Attributes { { "x", p.x() }, { "y", p.y() } });
}

void XmlWriter::writeXml(const String& name, String text)
{
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        // Every control character except tab, line feed and carriage return becomes "?", for
        // example the character 7.
        if (c < 32 && c != 9 && c != 10 && c != 13) {
            text[i] = u'?';
        }
    }
    // The text goes out unescaped, so markup in it stays markup.
    elementStringRaw(name, text);
}

void XmlWriter::tagProperty(Pid id, const PropertyValue& value, const PropertyValue& def)
{
    if (value == def) {
        return;
    }
    const char* name = propertyName(id);
    // A property without a name writes nothing.
    if (!name) {
        return;
    }

    const P_TYPE valType = value.type();
    const P_TYPE propType = propertyType(id);
    // A value of a different type than the property is only logged, and writing goes on.
    if (valType != propType) {
        LOGD() << "property value type mismatch, prop: " << name;
    }

    const String text = propertyToString(id, value, true);
    // A non-empty result from propertyToString is written as is; only an empty result falls
    // through to the per-type rules.
    if (!text.empty()) {
        element(name, text);
        return;
    }

    // Millimetre properties are read and written by the spatium rule.
    P_TYPE rule = propType == P_TYPE::MILLIMETRE ? P_TYPE::SPATIUM : propType;
    // A bool property holding an int fires the assert and is then written as an int.
    ON_ASSERT_FAILED(!(propType == P_TYPE::BOOL && valType == P_TYPE::INT)) {
        rule = P_TYPE::INT;
    }
    tagProperty(AsciiStringView(name), rule, value);
}

void XmlWriter::tagProperty(const AsciiStringView& name, const PropertyValue& value, const PropertyValue& def)
{
    // A value equal to the default writes nothing; otherwise the value's own type picks the rule.
    if (value == def) {
        return;
    }
    tagProperty(name, value.type(), value);
}

void XmlWriter::tagProperty(const AsciiStringView& name, P_TYPE type, const PropertyValue& value)
{
    const std::string_view n = xmlwriterView(name);
    // token writes an ASCII token and tokenStr a full string, both under the same element name.
    auto token = [this, n](const AsciiStringView& t) { element(n, xmlwriterView(t)); };
    auto tokenStr = [this, n](const String& t) { element(n, t); };

    switch (type) {
    case P_TYPE::BOOL:
        // Bools are written as 1 or 0.
        element(n, value.value<bool>() ? 1 : 0);
        return;
    case P_TYPE::INT:
        element(n, value.value<int>());
        return;
    case P_TYPE::INT_VECTOR:
        element(n, TConv::toXml(value.value<std::vector<int> >()));
        return;
    case P_TYPE::REAL:
        element(n, value.value<double>());
        return;
    case P_TYPE::STRING:
        element(n, value.value<String>());
        return;
    case P_TYPE::POINT: {
        const PointF p = value.value<PointF>();
        element(n, Attributes { { "x", p.x() }, { "y", p.y() } });
        return;
    }
    case P_TYPE::SIZE: {
        const SizeF s = value.value<SizeF>();
        element(n, Attributes { { "w", s.width() }, { "h", s.height() } });
        return;
    }
    case P_TYPE::SCALE: {
        const ScaleF s = value.value<ScaleF>();
        element(n, Attributes { { "w", s.width() }, { "h", s.height() } });
        return;
    }
    case P_TYPE::SPATIUM:
        element(n, value.value<Spatium>().val());
        return;
    case P_TYPE::MILLIMETRE:
        element(n, value.value<Millimetre>().val());
        return;
    case P_TYPE::SYM_ID:
        token(TConv::toXml(value.value<SymId>()));
        return;
    case P_TYPE::COLOR: {
        const Color c = value.value<Color>();
        element(n, Attributes { { "r", c.red() }, { "g", c.green() }, { "b", c.blue() }, { "a", c.alpha() } });
        return;
    }
    case P_TYPE::ORNAMENT_STYLE:
        token(TConv::toXml(value.value<OrnamentStyle>()));
        return;
    case P_TYPE::ORNAMENT_INTERVAL:
        tokenStr(TConv::toXml(value.value<OrnamentInterval>()));
        return;
    case P_TYPE::ORNAMENT_SHOW_ACCIDENTAL:
        // This enum, the clef-to-barline position and the slur style are written as integers, not
        // as tokens.
        element(n, static_cast<int>(value.value<OrnamentShowAccidental>()));
        return;
    case P_TYPE::GLISSANDO_STYLE:
        token(TConv::toXml(value.value<GlissandoStyle>()));
        return;
    case P_TYPE::GLISSANDO_TYPE:
        token(TConv::toXml(value.value<GlissandoType>()));
        return;
    case P_TYPE::ALIGN:
        tokenStr(TConv::toXml(value.value<Align>()));
        return;
    case P_TYPE::ALIGN_H:
        tokenStr(TConv::toXml(value.value<AlignH>()));
        return;
    case P_TYPE::PLACEMENT_V:
        token(TConv::toXml(value.value<PlacementV>()));
        return;
    case P_TYPE::PLACEMENT_H:
        token(TConv::toXml(value.value<PlacementH>()));
        return;
    case P_TYPE::TEXT_PLACE:
        token(TConv::toXml(value.value<TextPlace>()));
        return;
    case P_TYPE::DIRECTION_V:
        token(TConv::toXml(value.value<DirectionV>()));
        return;
    case P_TYPE::DIRECTION_H:
        token(TConv::toXml(value.value<DirectionH>()));
        return;
    case P_TYPE::ORIENTATION:
        token(TConv::toXml(value.value<Orientation>()));
        return;
    case P_TYPE::ACCIDENTAL_ROLE:
        tokenStr(TConv::toXml(value.value<AccidentalRole>()));
        return;
    case P_TYPE::TIE_PLACEMENT:
        token(TConv::toXml(value.value<TiePlacement>()));
        return;
    case P_TYPE::PARENTHESES_MODE:
        token(TConv::toXml(value.value<ParenthesesMode>()));
        return;
    case P_TYPE::FRACTION:
        // Fractions go through tagFraction against 0/1, so a zero value such as 0/4 writes nothing
        // here.
        tagFraction(name, value.value<Fraction>(), Fraction(0, 1));
        return;
    case P_TYPE::CHANGE_METHOD:
        token(TConv::toXml(value.value<ChangeMethod>()));
        return;
    case P_TYPE::LAYOUT_BREAK_TYPE:
        token(TConv::toXml(value.value<LayoutBreakType>()));
        return;
    case P_TYPE::BAR_LINE_TYPE:
        token(TConv::toXml(value.value<BarLineType>()));
        return;
    case P_TYPE::NOTE_HEAD_TYPE:
        token(TConv::toXml(value.value<NoteHeadType>()));
        return;
    case P_TYPE::NOTE_HEAD_SCHEME:
        token(TConv::toXml(value.value<NoteHeadScheme>()));
        return;
    case P_TYPE::NOTE_HEAD_GROUP:
        token(TConv::toXml(value.value<NoteHeadGroup>()));
        return;
    case P_TYPE::CLEF_TYPE:
        token(TConv::toXml(value.value<ClefType>()));
        return;
    case P_TYPE::CLEF_TO_BARLINE_POSITION:
        element(n, static_cast<int>(value.value<ClefToBarlinePosition>()));
        return;
    case P_TYPE::DYNAMIC_TYPE:
        token(TConv::toXml(value.value<DynamicType>()));
        return;
    case P_TYPE::DYNAMIC_SPEED:
        token(TConv::toXml(value.value<DynamicSpeed>()));
        return;
    case P_TYPE::LINE_TYPE:
        token(TConv::toXml(value.value<LineType>()));
        return;
    case P_TYPE::HOOK_TYPE:
        tokenStr(TConv::toXml(value.value<HookType>()));
        return;
    case P_TYPE::KEY_MODE:
        token(TConv::toXml(value.value<KeyMode>()));
        return;
    case P_TYPE::TEXT_STYLE_TYPE:
        token(TConv::toXml(value.value<TextStyleType>()));
        return;
    case P_TYPE::PLAYING_TECHNIQUE_TYPE:
        token(TConv::toXml(value.value<PlayingTechniqueType>()));
        return;
    case P_TYPE::GRADUAL_TEMPO_CHANGE_TYPE:
        token(TConv::toXml(value.value<GradualTempoChangeType>()));
        return;
    case P_TYPE::SLUR_STYLE_TYPE:
        element(n, static_cast<int>(value.value<SlurStyleType>()));
        return;
    case P_TYPE::PARTIAL_SPANNER_DIRECTION:
        token(TConv::toXml(value.value<PartialSpannerDirection>()));
        return;
    case P_TYPE::MARKER_TYPE:
        token(TConv::toXml(value.value<MarkerType>()));
        return;
    case P_TYPE::VOICE_ASSIGNMENT:
        token(TConv::toXml(value.value<VoiceAssignment>()));
        return;
    case P_TYPE::AUTO_ON_OFF:
        token(TConv::toXml(value.value<AutoOnOff>()));
        return;
    case P_TYPE::AUTO_CUSTOM_HIDE:
        token(TConv::toXml(value.value<AutoCustomHide>()));
        return;
    default:
        break;
    }
    // A type without a rule writes no element; the file simply lacks it.
    UNREACHABLE;
}
}
