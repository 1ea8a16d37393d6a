/*
 * Holds one score's style as an array of values indexed by Sid, where an invalid (unset) entry
 * falls back to the StyleDef table default, plus a parallel cache of absolute lengths for Spatium
 * settings. set() keeps the cache in step: a spatium change recomputes every cached length, and a
 * change to any other Spatium setting recomputes only its own. The cache starts at zero, so
 * Spatium settings that were never set read 0 from valueMM() until precomputeValues() runs.
 */
#include "style.h"

#include <cmath>
#include <cstring>

#include "global/log.h"
#include "engraving/style/defaultstyle.h"

using namespace orva;

namespace tes::engraving {
namespace {
// The table row is found by the Sid's numeric value, so Sid order and styleValues order have to
// agree.
const StyleDef::StyleValue& row(Sid idx)
{
    return StyleDef::styleValues[static_cast<size_t>(idx)];
}

size_t index(Sid idx)
{
    return static_cast<size_t>(idx);
}
}

const PropertyValue& MStyle::value(Sid idx) const
{
    if (idx == Sid::NOSTYLE) {
        static const PropertyValue noValue;
        return noValue;
    }
    const PropertyValue& v = m_values[index(idx)];
    // The reference returned points into either the style or the static table, so nothing is
    // copied.
    return v.isValid() ? v : row(idx).defaultValue();
}

double MStyle::valueMM(Sid idx) const
{
    if (idx == Sid::NOSTYLE) {
        return 0.0;
    }
    // Only Spatium slots are ever written, so every other setting reads the zero it started with.
    return m_precomputedValues[index(idx)];
}

double MStyle::absoluteLength(Sid idx, double sp) const
{
    // The fallback applies, so an unset setting gives its table default.
    return value(idx).value<Spatium>().val() * sp;
}

void MStyle::set(Sid idx, const PropertyValue& v)
{
    if (idx == Sid::NOSTYLE) {
        return;
    }
    m_values[index(idx)] = v;
    // Every absolute length is a multiple of the spatium, so changing the spatium makes the whole
    // cache stale.
    if (idx == Sid::spatium) {
        precomputeValues();
    } else if (row(idx).valueType() == P_TYPE::SPATIUM) {
        m_precomputedValues[index(idx)] = absoluteLength(idx, spatium());
    }
}

void MStyle::precomputeValues()
{
    const double sp = spatium();
    for (const StyleDef::StyleValue& r : StyleDef::styleValues) {
        if (r.valueType() == P_TYPE::SPATIUM) {
            m_precomputedValues[index(r.styleIdx())] = absoluteLength(r.styleIdx(), sp);
        }
    }
}

double MStyle::spatium() const
{
    const double sp = value(Sid::spatium).value<double>();
    // A stored 0, negative number, NaN or infinity falls back to the table default, so callers
    // never divide by or scale with a useless spatium.
    return (sp > 0.0 && std::isfinite(sp)) ? sp : defaultSpatium();
}

double MStyle::defaultSpatium()
{
    return row(Sid::spatium).defaultValue().value<double>();
}

bool MStyle::isDefault(Sid idx) const
{
    const MStyle& defaults = DefaultStyle::resolveStyleDefaults(defaultStyleVersion());
    return value(idx) == defaults.value(idx);
}

int MStyle::defaultStyleVersion() const
{
    return value(Sid::defaultsVersion).value<int>();
}

void MStyle::setDefaultStyleVersion(int version)
{
    set(Sid::defaultsVersion, version);
}

P_TYPE MStyle::valueType(Sid idx)
{
    return row(idx).valueType();
}

const char* MStyle::valueName(Sid idx)
{
    if (idx == Sid::NOSTYLE) {
        return "no style";
    }
    return row(idx).name().ascii();
}

Sid MStyle::styleIdx(const String& name)
{
    const ByteArray ascii = name.toAscii();
    const size_t size = ascii.size();
    const char* data = ascii.constChar();
    for (const StyleDef::StyleValue& r : StyleDef::styleValues) {
        const AsciiStringView key = r.name();
        // The size == 0 test keeps memcmp away from possibly null pointers, so an empty name
        // matches only a table name that is also empty.
        if (key.size() == size && (size == 0 || std::memcmp(key.ascii(), data, size) == 0)) {
            return r.styleIdx();
        }
    }
    return Sid::NOSTYLE;
}
}
