#pragma once

#include <memory>
#include <vector>

#include "global/types/string.h"

#include "textbase.h"

namespace tes::engraving {
class Clef;
class Instrument;
class KeySig;

//! A change of instrument partway through a staff, with its text ("To Flute").
class InstrumentChange : public TextBase
{
    OBJECT_ALLOCATOR(engraving, InstrumentChange)

public:
    explicit InstrumentChange(EngravingItem* parent);
    InstrumentChange(const Instrument& instrument, EngravingItem* parent);
    InstrumentChange(const InstrumentChange& other);
    InstrumentChange& operator=(const InstrumentChange&) = delete;
    ~InstrumentChange() override;

    InstrumentChange* clone() const override;

    Instrument* instrument() const { return m_instrument.get(); }
    //! Keeps a copy; nothing else changes.
    void setInstrument(const Instrument& instr);
    //! Makes the part play the new instrument from here on; only for a change set up for a
    //! newly chosen instrument.
    void setupInstrument(const Instrument* instrument);
    bool init() const { return m_init; }
    void setInit(bool init) { m_init = init; }

    //! The key signatures at this tick on the part's staves (all, or those made for the change).
    std::vector<KeySig*> keySigs(bool all = false) const;
    //! The clefs at this tick on the part's staves that were made for the change.
    std::vector<Clef*> clefs() const;
    //! The text the change shows: "To" and the new instrument's track name, escaped for markup.
    orva::String changeText() const;

    PropertyValue propertyDefault(Pid id) const override;

private:
    std::unique_ptr<Instrument> m_instrument;
    bool m_init = false;
};
}
