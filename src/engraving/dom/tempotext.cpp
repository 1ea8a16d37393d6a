#include "tempotext.h"
#include "segment.h"

#include <algorithm>

#include "score.h"
#include "tempo.h"

using namespace tes::engraving;

TempoText::TempoText(Segment* parent)
    : TextBase(ElementType::TEMPO_TEXT, parent, TextStyleType::TEMPO, ElementFlag::SYSTEM)
{
}

TempoText::TempoText(const TempoText& other)
    : TextBase(other), m_tempoTextType(other.m_tempoTextType), m_tempo(other.m_tempo), m_followText(other.m_followText),
    m_playTempoText(other.m_playTempoText), m_relativeFactor(other.m_relativeFactor),
    m_relativeToPrevious(other.m_relativeToPrevious)
{
}

void TempoText::setTempoTextType(TempoTextType t)
{
    m_tempoTextType = t;
    if (Score* s = score()) {
        s->setUpTempoMapLater();
    }
}

void TempoText::setTempo(BeatsPerSecond v)
{
    m_tempo = BeatsPerSecond(std::clamp(v.val(), MIN_TEMPO, MAX_TEMPO));
}

void TempoText::updateRelative()
{
    Score* s = score();
    const TempoMap* map = s ? s->tempomap() : nullptr;
    const BeatsPerSecond before = map ? map->tempo(tick().ticks() - 1) : BeatsPerSecond(TempoMap::DEFAULT_TEMPO);
    setTempo(BeatsPerSecond(before.val() * m_relativeFactor));
}

TempoText* TempoText::clone() const
{
    return new TempoText(*this);
}
