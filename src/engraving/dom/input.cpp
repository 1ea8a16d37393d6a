#include "input.h"

using namespace tes::engraving;

void InputState::setDots(int n)
{
    if (n && (m_duration.isZero() || m_duration.isMeasure() || !m_duration.isValid())) {
        m_duration = TDuration(DurationType::V_QUARTER);
    }
    m_duration.setDots(n);
}
