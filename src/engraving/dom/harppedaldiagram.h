#pragma once

#include <array>
#include <set>

#include "textbase.h"

namespace tes::engraving {
class Segment;

//! The seven pedals of a concert harp, in diagram order: left foot D C B, right foot E F G A.
enum class HarpStringType : uint8_t {
    D = 0,
    C,
    B,
    E,
    F,
    G,
    A,
};

enum class PedalPosition : uint8_t {
    FLAT = 0,
    NATURAL,
    SHARP,
    UNSET,
};

static constexpr size_t kHarpStringNo = 7;

orva::String harpStringTypeToString(HarpStringType type);

//! A harp pedal diagram or text: the setting of the seven harp pedals (flat, natural or sharp).
class HarpPedalDiagram : public TextBase
{
    OBJECT_ALLOCATOR(engraving, HarpPedalDiagram)

public:
    using PedalState = std::array<PedalPosition, kHarpStringNo>;

    explicit HarpPedalDiagram(Segment* parent);
    HarpPedalDiagram(const HarpPedalDiagram& other);
    HarpPedalDiagram& operator=(const HarpPedalDiagram&) = delete;

    HarpPedalDiagram* clone() const override;

    const PedalState& getPedalState() const { return m_pedalState; }
    void setPedalState(const PedalState& state);
    //! A string outside the seven is refused.
    void setPedal(HarpStringType harpString, PedalPosition pedal);
    void undoChangePedalState(const PedalState& state);

    bool isDiagram() const { return m_isDiagram; }
    void setIsDiagram(bool diagram);

    bool isTpcPlayable(int tpc) const { return m_playableTpcs.count(tpc) > 0; }
    const std::set<int>& playableTpcs() const { return m_playableTpcs; }

    orva::String createDiagramText() const;
    void updateDiagramText();

    orva::String accessibleInfo() const override;
    orva::String screenReaderInfo() const override;

    PropertyValue getProperty(Pid propertyId) const override;
    bool setProperty(Pid propertyId, const PropertyValue& v) override;
    PropertyValue propertyDefault(Pid id) const override;

private:
    void setPlayableTpcs();
    orva::String styleName() const;

    PedalState m_pedalState {};
    bool m_isDiagram = true;
    std::set<int> m_playableTpcs;
};
}
