#pragma once

// A place in the score by staff, voice, measure index, position, grace-note index and
// note index, either absolute or relative to another place (how connector ends are
// written and compared).

#include <climits>

#include "engraving/types/fraction.h"
#include "engraving/types/propertyvalue.h"

#include "property.h"

namespace tes::engraving {
class EngravingItem;

class Location
{
public:
    //! The value of a field that is not set.
    static constexpr int kAbsent = INT_MIN;

    Location() = default;
    static Location absolute() { return Location(); }
    static Location relative()
    {
        Location l;
        l.m_rel = true;
        return l;
    }
    //! A relative location that moves by nothing where the data gives no offset: readers of
    //! offsets start from it, since an absent staff or voice would move the music off every track.
    static Location relativeFromHere()
    {
        Location l = relative();
        l.m_staff = 0;
        l.m_voice = 0;
        l.m_measure = 0;
        l.m_note = 0;
        l.m_frac = Fraction(0, 1);
        return l;
    }

    int staff() const { return m_staff; }
    void setStaff(int v) { m_staff = v; }
    int voice() const { return m_voice; }
    void setVoice(int v) { m_voice = v; }
    //! staff * 4 + voice; absent when either is.
    int track() const;
    void setTrack(int track);
    int measure() const { return m_measure; }
    void setMeasure(int v) { m_measure = v; }
    const Fraction& frac() const { return m_frac; }
    void setFrac(const Fraction& f) { m_frac = f; }
    int graceIndex() const { return m_graceIndex; }
    void setGraceIndex(int v) { m_graceIndex = v; }
    int note() const { return m_note; }
    void setNote(int v) { m_note = v; }
    bool isRelative() const { return m_rel; }
    bool isAbsolute() const { return !m_rel; }

    //! A relative location made absolute against a reference; the grace index stays.
    void toAbsolute(const Location& ref);
    //! An absolute location made relative to a reference; the grace index stays.
    void toRelative(const Location& ref);

    //! Compares every field but the relative flag; positions by value.
    bool operator==(const Location& other) const;
    bool operator!=(const Location& other) const { return !(*this == other); }

    //! The item's track; a negative one counts as 0 in a frame.
    static int track(const EngravingItem* e);
    //! The grace index of a grace chord (or of the chord an item hangs on), else absent.
    static int graceIndex(const EngravingItem* e);
    //! A note's index in its chord, else absent.
    static int note(const EngravingItem* e);
    //! The index of the item's measure among the score's measures (frames not counted);
    //! 0 when the item has no measure, -1 when the score has none or it is not found.
    static int measure(const EngravingItem* e);

    //! Fills the absent staff, voice, position and measure from the item; with
    //! absoluteFrac the position is the absolute tick and the measure 0.
    void fillPositionForElement(const EngravingItem* e, bool absoluteFrac = true);
    //! As fillPositionForElement, then the grace and note indices are always set.
    void fillForElement(const EngravingItem* e, bool absoluteFrac = true);
    static Location positionForElement(const EngravingItem* e, bool absoluteFrac = true);
    static Location forElement(const EngravingItem* e, bool absoluteFrac = true);
    //! The distance from start to end as the location properties give it.
    static PropertyValue getLocationProperty(Pid pid, const EngravingItem* start, const EngravingItem* end);

    // Current-format reader: a location that names a time-tick position between chords and rests
    bool isTimeTick() const { return m_isTimeTick; }
    void setIsTimeTick(bool v) { m_isTimeTick = v; }

private:
    int m_staff = kAbsent;
    int m_voice = kAbsent;
    int m_measure = kAbsent;
    Fraction m_frac = Fraction(kAbsent, 1);
    int m_graceIndex = kAbsent;
    int m_note = kAbsent;
    bool m_rel = false;
    // Current-format reader: time-tick flag
    bool m_isTimeTick = false;
};
}
