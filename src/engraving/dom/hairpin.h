/*
 * Tessiva engraving library.
 */
#pragma once

#include "textlinebase.h"

namespace tes::engraving {
class Dynamic;

//! The kind of a hairpin: wedges 0 and 1, line forms 2 and 3.
enum class HairpinType : int8_t {
    INVALID = -1,
    CRESC_HAIRPIN = 0,
    DIM_HAIRPIN = 1,
    CRESC_LINE = 2,
    DIM_LINE = 3,
};

//! A hairpin: the widening or closing wedge of a crescendo or diminuendo, or its text form
//! "cresc."/"dim." followed by a line.
class Hairpin : public TextLineBase
{
    OBJECT_ALLOCATOR(engraving, Hairpin)

public:
    explicit Hairpin(EngravingItem* parent);
    Hairpin(const Hairpin& other);
    Hairpin& operator=(const Hairpin&) = delete;

    Hairpin* clone() const override;
    LineSegment* createLineSegment(System* parent) override;
    orva::PointF linePos(Grip grip, System** system) const override;

    HairpinType hairpinType() const { return m_hairpinType; }
    //! A different type re-applies the style, so styled properties take the keys of the new kind.
    void setHairpinType(HairpinType val);
    bool isLineType() const { return m_hairpinType == HairpinType::CRESC_LINE || m_hairpinType == HairpinType::DIM_LINE; }
    bool isCrescendo() const { return m_hairpinType == HairpinType::CRESC_HAIRPIN || m_hairpinType == HairpinType::CRESC_LINE; }
    bool isDecrescendo() const { return m_hairpinType == HairpinType::DIM_HAIRPIN || m_hairpinType == HairpinType::DIM_LINE; }
    int subtype() const override { return int(m_hairpinType); }
    orva::TranslatableString subtypeUserName() const override;
    orva::String accessibleInfo() const override;

    int veloChange() const { return m_veloChange; }
    void setVeloChange(int v) { m_veloChange = v; }
    bool hairpinCircledTip() const { return m_hairpinCircledTip; }
    void setHairpinCircledTip(bool v) { m_hairpinCircledTip = v; }
    bool singleNoteDynamics() const { return m_singleNoteDynamics; }
    void setSingleNoteDynamics(bool v) { m_singleNoteDynamics = v; }
    ChangeMethod veloChangeMethod() const { return m_veloChangeMethod; }
    void setVeloChangeMethod(ChangeMethod v) { m_veloChangeMethod = v; }
    Spatium hairpinHeight() const { return m_hairpinHeight; }
    void setHairpinHeight(Spatium v) { m_hairpinHeight = v; }
    Spatium hairpinContHeight() const { return m_hairpinContHeight; }
    void setHairpinContHeight(Spatium v) { m_hairpinContHeight = v; }
    VoiceAssignment voiceAssignment() const { return m_voiceAssignment; }
    void setVoiceAssignment(VoiceAssignment v) { m_voiceAssignment = v; }
    DirectionV direction() const { return m_direction; }
    void setDirection(DirectionV v) { m_direction = v; }
    AutoOnOff centerBetweenStaves() const { return m_centerBetweenStaves; }
    void setCenterBetweenStaves(AutoOnOff v) { m_centerBetweenStaves = v; }
    bool snapToItemBefore() const { return m_snapToItemBefore; }
    void setSnapToItemBefore(bool v) { m_snapToItemBefore = v; }
    bool snapToItemAfter() const { return m_snapToItemAfter; }
    void setSnapToItemAfter(bool v) { m_snapToItemAfter = v; }

    //! The dynamic the hairpin starts from (niente for a circled crescendo wedge) or ends at.
    DynamicType dynamicTypeFrom() const;
    DynamicType dynamicTypeTo() const;
    //! The dynamics layout snapped before the first and after the last segment, or null.
    Dynamic* dynamicSnappedBefore() const;
    Dynamic* dynamicSnappedAfter() const;

    bool hasVoiceAssignmentProperties() const override { return true; }

    PropertyValue getProperty(Pid id) const override;
    bool setProperty(Pid propertyId, const PropertyValue&) override;
    PropertyValue propertyDefault(Pid id) const override;
    Sid getPropertyStyle(Pid) const override;
    void reset() override;

    //! The styled properties of hairpin segments.
    static const ElementStyle& segmentStyle();

private:
    HairpinType m_hairpinType = HairpinType::INVALID;
    int m_veloChange = 0;
    bool m_hairpinCircledTip = false;
    bool m_singleNoteDynamics = true;
    ChangeMethod m_veloChangeMethod = ChangeMethod::NORMAL;
    Spatium m_hairpinHeight;
    Spatium m_hairpinContHeight;
    VoiceAssignment m_voiceAssignment = VoiceAssignment::ALL_VOICE_IN_INSTRUMENT;
    DirectionV m_direction = DirectionV::AUTO;
    AutoOnOff m_centerBetweenStaves = AutoOnOff::AUTO;
    bool m_snapToItemBefore = true;
    bool m_snapToItemAfter = true;
};
}
