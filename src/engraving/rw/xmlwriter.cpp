#include "xmlwriter.h"

#include <string_view>

#include "global/log.h"
#include "engraving/types/typesconv.h"

using namespace orva;

namespace tes::engraving {
namespace {
std::string_view view(const AsciiStringView& v)
{
    return v.ascii() ? std::string_view(v.ascii(), v.size()) : std::string_view();
}
}

XmlWriter::~XmlWriter() = default;

void XmlWriter::tag(const AsciiStringView& name, const Attributes& attrs)
{
    element(view(name), attrs);
}

void XmlWriter::tag(const AsciiStringView& name, const Value& body)
{
    element(view(name), body);
}

void XmlWriter::tagFraction(const AsciiStringView& name, const Fraction& v, const Fraction& def)
{
    if (v == def) {
        return;
    }
    element(view(name), String(u"%1/%2").arg(String::number(static_cast<long long>(v.numerator())),
                                             String::number(static_cast<long long>(v.denominator()))));
}

void XmlWriter::tagPoint(const AsciiStringView& name, const PointF& p)
{
    element(view(name), Attributes { { "x", p.x() }, { "y", p.y() } });
}

void XmlWriter::tagProperty(const AsciiStringView& name, const PropertyValue& value, const PropertyValue& def)
{
    if (value == def) {
        return;
    }
    tagProperty(name, value.type(), value);
}

void XmlWriter::tagProperty(const AsciiStringView& name, P_TYPE type, const PropertyValue& value)
{
    const std::string_view n = view(name);
    switch (type) {
    case P_TYPE::BOOL:
        element(n, value.value<bool>() ? 1 : 0);
        return;
    case P_TYPE::INT:
        element(n, value.value<int>());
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
    case P_TYPE::COLOR: {
        const Color c = value.value<Color>();
        element(n, Attributes { { "r", c.red() }, { "g", c.green() }, { "b", c.blue() }, { "a", c.alpha() } });
        return;
    }
    case P_TYPE::LINE_TYPE:
        element(n, view(TConv::toXml(value.value<LineType>())));
        return;
    case P_TYPE::HOOK_TYPE:
        element(n, TConv::toXml(value.value<HookType>()));
        return;
    default:
        break;
    }
    // A type without a rule writes no element; the file simply lacks it.
    UNREACHABLE;
}
}
