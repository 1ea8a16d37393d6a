#pragma once

// The rhythm symbol written above a tablature chord or rest, in place of stems and flags,
// drawn with the staff type's duration font.

#include "engravingitem.h"

namespace tes::engraving {
class ChordRest;
class StaffType;

//! How a symbol of a beamed chord is drawn.
enum class TabBeamGrid : uint8_t {
    NONE = 0,       // drawn as text
    INITIAL,        // the first chord of the grid: a stem
    MEDIALFINAL,    // a stem and beams
};

//! The rhythm sign over a tablature staff that shows a fret number's duration.
class TabDurationSymbol : public EngravingItem
{
    OBJECT_ALLOCATOR(engraving, TabDurationSymbol)

public:
    explicit TabDurationSymbol(ChordRest* parent);
    TabDurationSymbol(ChordRest* parent, const StaffType* tab, DurationType type, int dots);
    TabDurationSymbol(const TabDurationSymbol& other);
    TabDurationSymbol& operator=(const TabDurationSymbol&) = delete;

    TabDurationSymbol* clone() const override;
    bool isEditable() const override { return false; }

    const StaffType* tab() const { return m_tab; }
    void setTab(const StaffType* tab) { m_tab = tab; }
    const orva::String& text() const { return m_text; }
    void setText(const orva::String& s) { m_text = s; }
    bool isRepeat() const { return m_repeat; }
    void setRepeat(bool val) { m_repeat = val; }

    //! Stores the staff type and takes its characters for the duration and dots.
    void setDuration(DurationType type, int dots, const StaffType* tab);

    class LayoutData : public EngravingItem::LayoutData
    {
    public:
        TabBeamGrid beamGrid = TabBeamGrid::NONE;
        double beamLength = 0.0;
        //! The number of beams; never negative.
        int beamLevel() const { return m_beamLevel; }
        void setBeamLevel(int v) { m_beamLevel = v < 0 ? 0 : v; }

    private:
        int m_beamLevel = 0;
    };

    const LayoutData* ldata() const { return static_cast<const LayoutData*>(ldataInternal()); }
    LayoutData* mutldata() { return static_cast<LayoutData*>(mutldataInternal()); }
    EngravingItem::LayoutData* createLayoutData() const override { return new LayoutData(); }

private:
    const StaffType* m_tab = nullptr;
    orva::String m_text;
    bool m_repeat = false;
};
}
