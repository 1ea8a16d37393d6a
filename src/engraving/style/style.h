#pragma once

#include <array>

#include "global/types/string.h"

#include "engraving/style/styledef.h"
#include "engraving/types/propertyvalue.h"

namespace orva::io {
class IODevice;
}

namespace tes::engraving {
class XmlReader;
class XmlWriter;

namespace compat {
class ReadChordListHook;
}

//! The style of one score: a value for every style setting, any of which may be
//! unset (the table default then applies), and the absolute lengths of the
//! Spatium settings that layout reads on its hot paths.
class MStyle
{
public:
    //! Length units per millimetre (1200 per inch): the unit of the spatium value.
    static constexpr double kDpmm = 1200.0 / 25.4;

    MStyle() = default;

    //! The style's own value, or the table default when it holds none; an empty
    //! value for NOSTYLE. Never copies.
    const PropertyValue& value(Sid idx) const;
    //! The absolute length of a Spatium setting as last computed; 0 for NOSTYLE
    //! and for settings of other types.
    double valueMM(Sid idx) const;
    //! Stores the value (an undefined one unsets the setting) and keeps the
    //! absolute lengths up to date. Does nothing for NOSTYLE.
    void set(Sid idx, const PropertyValue& v);
    //! Recomputes every absolute length from the current values.
    void precomputeValues();

    //! The spatium in length units; the default spatium whenever the style holds
    //! no positive finite number, so that no length ever collapses to 0.
    double spatium() const;
    //! The table default of the spatium, whatever this style holds.
    static double defaultSpatium();

    //! Whether the value equals the one of the default set this style was made against.
    bool isDefault(Sid idx) const;
    int defaultStyleVersion() const;
    void setDefaultStyleVersion(int version);

    static P_TYPE valueType(Sid idx);
    //! The setting's name in style files; "no style" for NOSTYLE.
    static const char* valueName(Sid idx);
    //! The setting of that name (case-sensitive); NOSTYLE when none has it.
    static Sid styleIdx(const orva::String& name);

    //! Reads a style document. False when the device cannot be read, the
    //! document is not well formed or holds no style; the style then keeps the
    //! values read so far (none for a document that does not parse).
    bool read(orva::io::IODevice* device);
    //! Reads the "Style" element at which the reader stands, written in the given
    //! format version; ends after its end tag.
    void read(XmlReader& e, compat::ReadChordListHook* hook, int tvxVersion);
    //! Reads one setting element by its name; false when the element names no
    //! setting (the caller then skips it).
    bool readProperties(XmlReader& e);
    //! Whether the device holds a style document. Only reads the device.
    static bool isValid(orva::io::IODevice* device);

    //! Writes a style document with every setting. False when the device is not
    //! writable or does not take all of the text.
    bool write(orva::io::IODevice* device) const;
    //! Writes the "Style" element; with onlyChanged, settings that count as
    //! default are left out. The spatium is always written, last.
    void save(XmlWriter& xml, bool onlyChanged) const;

private:
    bool readStyleValCompat(XmlReader& e);
    bool readTextStyleValCompat(XmlReader& e);
    void readSetting(XmlReader& e, Sid idx);
    void applyReadAdjustments(int tvxVersion);
    double absoluteLength(Sid idx, double sp) const;

    std::array<PropertyValue, kStyleCount> m_values;
    std::array<double, kStyleCount> m_precomputedValues {};
};
}
