#pragma once

// The playback synthesizer settings saved with a score: named groups of numbered text values,
// kept as read and written back.

#include <list>
#include <vector>

#include "global/types/string.h"

namespace tes::engraving {
class XmlReader;
class XmlWriter;

struct IdValue {
    int id = 0;
    orva::String data;

    IdValue() = default;
    IdValue(int i, const orva::String& d)
        : id(i), data(d) {}
};

class SynthesizerGroup : public std::list<IdValue>
{
public:
    SynthesizerGroup() = default;
    SynthesizerGroup(const orva::String& name, const std::list<IdValue>& values)
        : std::list<IdValue>(values), m_name(name) {}

    const orva::String& name() const { return m_name; }
    void setName(const orva::String& n) { m_name = n; }

private:
    orva::String m_name;
};

class SynthesizerState : public std::list<SynthesizerGroup>
{
public:
    SynthesizerState() = default;
    SynthesizerState(std::initializer_list<SynthesizerGroup> l)
    {
        insert(end(), l.begin(), l.end());
    }

    //! A copy of the first group of that name; an empty group when there is none.
    SynthesizerGroup group(const orva::String& name) const;

    //! Nothing while the state is the default one, unless forced. Groups whose names are
    //! not valid XML element names cannot be written and are left out.
    void write(XmlWriter& xml, bool force = false) const;
    //! Reads the "Synthesizer" element at which the reader stands; an element with no
    //! groups leaves the state as it was.
    void read(XmlReader& e);

    bool isDefault() const { return m_isDefault; }
    void setIsDefault(bool val) { m_isDefault = val; }

    //! The MIDI controller that carries dynamics; −1 when none.
    int ccToUse() const;
    //! The dynamics method; −1 when none is chosen.
    int method() const;
    bool isDefaultSynthSoundfont() const;

    //! Whether the text can be the name of an XML element.
    static bool isValidXmlName(const orva::String& name);

private:
    bool m_isDefault = true;
};
}
