#pragma once

#include "durationtype.h"
#include "textbase.h"

namespace tes::engraving {
class Segment;

//! The kind of a tempo text.
enum class TempoTextType : uint8_t {
    NORMAL = 0,
    A_TEMPO = 1,
    TEMPO_PRIMO = 2,
};

//! A tempo marking such as "Allegro" or a metronome mark over the staff.
class TempoText : public TextBase
{
    OBJECT_ALLOCATOR(engraving, TempoText)

public:
    explicit TempoText(Segment* parent);
    TempoText(const TempoText& other);
    TempoText& operator=(const TempoText&) = delete;

    TempoText* clone() const override;

    // What the score's tempo map takes from the text
    TempoTextType tempoTextType() const { return m_tempoTextType; }
    //! Stores the kind; the score rebuilds its tempo map at its next layout.
    void setTempoTextType(TempoTextType t);
    bool isNormal() const { return m_tempoTextType == TempoTextType::NORMAL; }
    bool isATempo() const { return m_tempoTextType == TempoTextType::A_TEMPO; }
    bool isTempoPrimo() const { return m_tempoTextType == TempoTextType::TEMPO_PRIMO; }
    BeatsPerSecond tempo() const { return m_tempo; }
    //! Stores the tempo kept within 1/12 .. 16.65 beats per second; nothing else.
    void setTempo(BeatsPerSecond v);
    bool followText() const { return m_followText; }
    void setFollowText(bool v) { m_followText = v; }
    bool playTempoText() const { return m_playTempoText; }
    void setPlayTempoText(bool v) { m_playTempoText = v; }
    bool isRelative() const { return m_relativeToPrevious; }
    void setRelative(double factor) { m_relativeToPrevious = true; m_relativeFactor = factor; }
    double relativeFactor() const { return m_relativeFactor; }
    bool tempoAlignRightOfRehearsalMark() const { return m_tempoAlignRightOfRehearsalMark; }
    //! A metric modulation: the tempo in force one tick before the text times the factor.
    void updateRelative();

    //! Reads the tempo from the text: a known note symbol, "=" and a number sets the tempo
    //! (undoably); a note symbol, "=" and another note symbol makes a metric modulation.
    //! A text where neither is found changes nothing.
    void updateTempo();
    //! Asks the score to rebuild its tempo map and playback data.
    void updateScore();

    //! The metronome number in the markup ("= 120" gives 120); 0 when there is none.
    double tempoBpm() const;
    //! The note value of the metronome mark; V_INVALID when the text has none.
    TDuration duration() const;
    //! The byte offset in the UTF-8 text of the first note symbol found (table order), or -1.
    //! len is the matched length in UTF-16 units and d its duration (0 and V_INVALID on -1).
    static int findTempoDuration(const orva::String& text, int& len, TDuration& d);
    //! The markup that shows the note value; empty when no metronome symbol has it.
    static orva::String duration2tempoTextString(const TDuration& dur);
    //! "Dotted quarter" and the like; more than four dots give the plain name.
    static orva::String duration2userName(const TDuration& t);

    //! "Quarter note = 120" or "Dotted quarter note = Quarter note"; empty without a note symbol.
    orva::String tempoInfo() const;
    orva::String accessibleInfo() const override;

    PropertyValue getProperty(Pid id) const override;
    bool setProperty(Pid id, const PropertyValue& v) override;
    PropertyValue propertyDefault(Pid id) const override;
    //! Goes to the object's plain undoable change, never to the text commands; switching
    //! followText on reads the tempo from the text at once.
    void undoChangeProperty(Pid id, const PropertyValue& v, PropertyFlags ps) override;
    using EngravingObject::undoChangeProperty;

    void added() override;
    void removed() override;
    bool positionRelativeToNoteheadRest() const override { return true; }
    //! With followText set the tempo is read from the text before it is committed.
    void commitText() override;

    static constexpr double kMinTempo = 1.0 / 12.0;
    static constexpr double kMaxTempo = 16.65;

private:
    TempoTextType m_tempoTextType = TempoTextType::NORMAL;
    BeatsPerSecond m_tempo = BeatsPerSecond(2.0);
    bool m_followText = false;
    bool m_playTempoText = true;
    double m_relativeFactor = 1.0;
    bool m_relativeToPrevious = false;
    bool m_tempoAlignRightOfRehearsalMark = true;
};
}
