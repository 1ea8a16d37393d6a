#pragma once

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
    void setTempoTextType(TempoTextType t);
    bool isNormal() const { return m_tempoTextType == TempoTextType::NORMAL; }
    bool isATempo() const { return m_tempoTextType == TempoTextType::A_TEMPO; }
    bool isTempoPrimo() const { return m_tempoTextType == TempoTextType::TEMPO_PRIMO; }
    BeatsPerSecond tempo() const { return m_tempo; }
    //! Stores the tempo kept within 1/12 .. 16.65 beats per second.
    void setTempo(BeatsPerSecond v);
    bool followText() const { return m_followText; }
    void setFollowText(bool v) { m_followText = v; }
    bool playTempoText() const { return m_playTempoText; }
    void setPlayTempoText(bool v) { m_playTempoText = v; }
    bool isRelative() const { return m_relativeToPrevious; }
    void setRelative(double factor) { m_relativeToPrevious = true; m_relativeFactor = factor; }
    double relativeFactor() const { return m_relativeFactor; }
    //! A metric modulation: the tempo in force one tick before the text times the factor.
    void updateRelative();

    static constexpr double MIN_TEMPO = 1.0 / 12.0;
    static constexpr double MAX_TEMPO = 16.65;

private:
    TempoTextType m_tempoTextType = TempoTextType::NORMAL;
    BeatsPerSecond m_tempo = BeatsPerSecond(2.0);
    bool m_followText = false;
    bool m_playTempoText = true;
    double m_relativeFactor = 1.0;
    bool m_relativeToPrevious = false;
};
}
