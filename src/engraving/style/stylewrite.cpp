// Writing style documents and the Style element of score files.

#include <string_view>

#include "global/io/iodevice.h"
#include "global/log.h"

#include "engraving/rw/xmlwriter.h"
#include "engraving/style/defaultstyle.h"
#include "engraving/types/typesconv.h"

#include "style.h"

using namespace orva;

namespace tes::engraving {
namespace {
std::string_view tokenView(const AsciiStringView& v)
{
    return v.ascii() ? std::string_view(v.ascii(), v.size()) : std::string_view();
}

//! The number of an enumeration setting: from a payload of its own type or an
//! int; any other payload gives 0.
int enumNumber(const PropertyValue& v, P_TYPE type)
{
    return (v.type() == type || v.type() == P_TYPE::INT) ? v.value<int>() : 0;
}

template<typename E>
E enumValue(const PropertyValue& v, P_TYPE type)
{
    return static_cast<E>(enumNumber(v, type));
}

//! The types that the plain settings are written by when they hold a value of
//! their own type or of a related one.
bool isPlainType(P_TYPE t)
{
    switch (t) {
    case P_TYPE::BOOL:
    case P_TYPE::INT:
    case P_TYPE::REAL:
    case P_TYPE::STRING:
    case P_TYPE::POINT:
    case P_TYPE::SCALE:
    case P_TYPE::SPATIUM:
    case P_TYPE::MILLIMETRE:
    case P_TYPE::COLOR:
        return true;
    default:
        return false;
    }
}

void writeSetting(XmlWriter& xml, const StyleDef::StyleValue& row, const PropertyValue& v)
{
    const AsciiStringView name = row.name();
    const P_TYPE type = row.valueType();
    switch (type) {
    case P_TYPE::SPATIUM:
        xml.tag(name, v.value<Spatium>().val());
        return;
    case P_TYPE::ALIGN:
        xml.tag(name, TConv::toXml(v.type() == P_TYPE::ALIGN ? v.value<Align>() : Align()));
        return;
    case P_TYPE::ALIGN_H:
        xml.tag(name, TConv::toXml(enumValue<AlignH>(v, type)));
        return;
    case P_TYPE::DIRECTION_V:
    case P_TYPE::GLISSANDO_STYLE:
    case P_TYPE::GLISSANDO_TYPE:
    case P_TYPE::PLACEMENT_V:
    case P_TYPE::HOOK_TYPE:
        xml.tag(name, enumNumber(v, type));
        return;
    case P_TYPE::TIE_PLACEMENT:
        xml.tag(name, tokenView(TConv::toXml(enumValue<TiePlacement>(v, type))));
        return;
    case P_TYPE::TIE_DOTS_PLACEMENT:
        xml.tag(name, tokenView(TConv::toXml(enumValue<TieDotsPlacement>(v, type))));
        return;
    case P_TYPE::TIME_SIG_PLACEMENT:
        xml.tag(name, tokenView(TConv::toXml(enumValue<TimeSigPlacement>(v, type))));
        return;
    case P_TYPE::TIME_SIG_STYLE:
        xml.tag(name, tokenView(TConv::toXml(enumValue<TimeSigStyle>(v, type))));
        return;
    case P_TYPE::TIME_SIG_VS_MARGIN:
        xml.tag(name, tokenView(TConv::toXml(enumValue<TimeSigVSMargin>(v, type))));
        return;
    case P_TYPE::NOTE_SPELLING_TYPE:
        xml.tag(name, tokenView(TConv::toXml(enumValue<NoteSpellingType>(v, type))));
        return;
    case P_TYPE::CHORD_STYLE_PRESET:
        xml.tag(name, tokenView(TConv::toXml(enumValue<ChordStylePreset>(v, type))));
        return;
    case P_TYPE::REPEAT_PLAY_COUNT_PRESET:
        xml.tag(name, tokenView(TConv::toXml(enumValue<RepeatPlayCountPreset>(v, type))));
        return;
    case P_TYPE::TEXT_STYLE_TYPE:
        xml.tag(name, tokenView(TConv::toXml(enumValue<TextStyleType>(v, type))));
        return;
    case P_TYPE::LH_TAPPING_SYMBOL:
        xml.tag(name, tokenView(TConv::toXml(enumValue<LHTappingSymbol>(v, type))));
        return;
    case P_TYPE::RH_TAPPING_SYMBOL:
        xml.tag(name, tokenView(TConv::toXml(enumValue<RHTappingSymbol>(v, type))));
        return;
    case P_TYPE::MEASURE_NUMBER_PLACEMENT:
        xml.tag(name, tokenView(TConv::toXml(enumValue<MeasureNumberPlacement>(v, type))));
        return;
    case P_TYPE::LINE_TYPE:
        // By the setting's type: a number would read back as an old pen style.
        xml.tagProperty(name, P_TYPE::LINE_TYPE, PropertyValue(enumValue<LineType>(v, type)));
        return;
    default:
        break;
    }
    // Plain settings are written by the type of the value they hold; a value of an
    // unrelated type is written by the setting's type, so no setting is left out.
    xml.tagProperty(name, isPlainType(v.type()) ? v.type() : type, v);
}
}

bool MStyle::write(io::IODevice* device) const
{
    if (!device || !device->isOpenModeWriteable()) {
        LOGE() << "style: the device is not open for writing";
        return false;
    }

    XmlWriter xml(device);
    xml.startDocument();
    xml.startElement("tessiva", { { "version", "4.70" } });
    save(xml, false);
    xml.endElement();
    xml.flush();
    if (xml.hasError()) {
        LOGE() << "style: the device did not take the whole document";
        return false;
    }
    return true;
}

void MStyle::save(XmlWriter& xml, bool onlyChanged) const
{
    const MStyle& defaults = DefaultStyle::resolveStyleDefaults(defaultStyleVersion());

    xml.startElement("Style");
    for (const StyleDef::StyleValue& row : StyleDef::styleValues) {
        const Sid idx = row.styleIdx();
        if (idx == Sid::spatium) {
            continue;
        }
        const PropertyValue& v = value(idx);
        // Compared with the defaults the style was made against, alignments too:
        // leaving out a value that only equals the table default would lose it when
        // the style is read over those defaults again.
        if (onlyChanged && v == defaults.value(idx)) {
            continue;
        }
        writeSetting(xml, row, v);
    }
    xml.tag("spatium", spatium() / kDpmm);
    xml.endElement();
}
}
