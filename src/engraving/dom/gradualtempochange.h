#pragma once

#include <optional>

#include "textlinebase.h"

namespace tes::engraving {

//! A gradual tempo change such as "rit." or "accel." with a line over the music it covers.
class GradualTempoChange : public TextLineBase
{
    OBJECT_ALLOCATOR(engraving, GradualTempoChange)

public:
    explicit GradualTempoChange(EngravingItem* parent);
    GradualTempoChange(const GradualTempoChange& other);
    GradualTempoChange& operator=(const GradualTempoChange&) = delete;

    GradualTempoChange* clone() const override;

    // Playback of the change
    bool playSpanner() const { return m_play; }
    void setPlaySpanner(bool v) { m_play = v; }
    ChangeMethod easingMethod() const { return m_easingMethod; }
    void setEasingMethod(ChangeMethod m) { m_easingMethod = m; }
    //! The factor the user set; 1.0 while none is set.
    double tempoChangeFactor() const { return m_tempoChangeFactor.value_or(1.0); }
    void setTempoChangeFactor(double f) { m_tempoChangeFactor = f; }

private:
    bool m_play = true;
    ChangeMethod m_easingMethod = ChangeMethod::NORMAL;
    std::optional<double> m_tempoChangeFactor;
};
}
