#pragma once

// A staff text that retunes a fretted instrument from its position on and shows the new
// tuning: the number of each chosen string and the name of its open note.

#include <optional>
#include <vector>

#include "stafftextbase.h"
#include "stringdata.h"

namespace tes::engraving {
class Segment;

class StringTunings : public StaffTextBase
{
    OBJECT_ALLOCATOR(engraving, StringTunings)

public:
    StringTunings(Segment* parent, TextStyleType tid = TextStyleType::STRING_TUNINGS);
    StringTunings(const StringTunings& other);
    StringTunings& operator=(const StringTunings&) = delete;

    StringTunings* clone() const override;
    bool isEditable() const override { return false; }

    const StringData* stringData() const { return &m_stringData; }
    //! Copies the data, setting up a five-string banjo's short string, and lays out again.
    void setStringData(const StringData& stringData);

    const orva::String& preset() const { return m_preset; }
    void setPreset(const orva::String& preset) { m_preset = preset; }
    //! Table positions (0 = the lowest string) of the strings the text lists.
    const std::vector<size_t>& visibleStrings() const { return m_visibleStrings; }
    void setVisibleStrings(const std::vector<size_t>& visibleStrings) { m_visibleStrings = visibleStrings; }

    bool noStringVisible() const { return m_noStringVisible; }

    //! The text for the visible strings: up to three in one column, more in two.
    orva::String generateText() const;
    //! Regenerates the text and notes whether it is empty; returns the text.
    orva::String updateText();

    //! The text style's name, then each listed string with its open note; empty without data.
    orva::String accessibleInfo() const override;
    orva::String screenReaderInfo() const override { return accessibleInfo(); }

    //! Lays out from this item to the part's next string tunings item (or the end), on its staff.
    void triggerLayout() const override;

    PropertyValue getProperty(Pid id) const override;
    bool setProperty(Pid id, const PropertyValue& val) override;
    PropertyValue propertyDefault(Pid id) const override;

    //! The note name of a MIDI pitch: lower-case letter, accidental, octave; "----" outside 0..127.
    static orva::String pitchName(int pitch, bool useFlat);

    // Undoable string data change (score and staves subsystem)
    void undoStringData(const StringData& stringData);

private:
    orva::String m_preset;
    std::vector<size_t> m_visibleStrings;
    StringData m_stringData;
    bool m_noStringVisible = false;
    std::optional<int> m_stringsCount;
};
}
