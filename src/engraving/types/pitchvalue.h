#pragma once

#include <vector>

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

namespace tes::engraving {
//! One point of a bend or tremolo-bar curve.
struct PitchValue
{
    int time = 0;
    int pitch = 0;
    bool vibrato = false;

    PitchValue() = default;
    PitchValue(int t, int p, bool v = false)
        : time(t), pitch(p), vibrato(v) {}

    bool operator==(const PitchValue& other) const
    {
        return time == other.time && pitch == other.pitch && vibrato == other.vibrato;
    }

    bool operator!=(const PitchValue& other) const { return !(*this == other); }

    //! A map with exactly the keys "time", "pitch" and "vibrato".
    QVariant toQVariant() const;
    //! Missing entries read as 0 or false; a variant that is not a map gives {0, 0, false}.
    static PitchValue fromQVariant(const QVariant& var);
};

using PitchValues = std::vector<PitchValue>;

//! A list of the maps of PitchValue::toQVariant, in order.
QVariant pitchValuesToQVariant(const PitchValues& values);
//! The inverse of pitchValuesToQVariant; a variant that is not a list gives an empty list.
PitchValues pitchValuesFromQVariant(const QVariant& var);
}
