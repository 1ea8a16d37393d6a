#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "textbase.h"

namespace tes::engraving {
class Expression;
class Hairpin;
class HairpinSegment;
class Segment;

//! A loudness marking under the staff such as p, mf or sfz: its kind, the MIDI velocity it
//! stands for, an optional velocity change and its speed, and its grips beside the hairpins.
class Dynamic : public TextBase
{
    OBJECT_ALLOCATOR(engraving, Dynamic)

public:
    //! One row of the dynamics table.
    struct Dyn {
        DynamicType type;
        int velocity;
        int changeInVelocity;
        bool accent;
        const char* text;
    };

    //! One row per DynamicType in value order; constant data.
    static const std::vector<Dyn> DYN_LIST;

    explicit Dynamic(Segment* parent);
    //! Copies the kind, velocities, speed and switches; drag offsets and hairpins start empty.
    Dynamic(const Dynamic& other);
    Dynamic& operator=(const Dynamic&) = delete;

    Dynamic* clone() const override;

    static orva::String dynamicText(DynamicType t);
    static int dynamicVelocity(DynamicType t);
    static Dyn dynInfo(DynamicType t);

    Segment* segment() const;
    DynamicType dynamicType() const { return m_dynamicType; }
    void setDynamicType(DynamicType t) { m_dynamicType = t; }
    //! Reads the kind from the text and sets both kind and markup.
    void setDynamicType(const orva::String& text);
    static std::pair<DynamicType, orva::String> parseDynamicText(const orva::String& text);
    bool hasCustomText() const;

    //! The user's velocity when above 0, else the kind's.
    int velocity() const;
    void setVelocity(int v) { m_velocity = v; }
    //! The user's change when below 128, else the kind's.
    int changeInVelocity() const;
    void setChangeInVelocity(int v);
    DynamicSpeed velChangeSpeed() const { return m_velChangeSpeed; }
    void setVelChangeSpeed(DynamicSpeed s) { m_velChangeSpeed = s; }
    Fraction velocityChangeLength() const;
    bool isVelocityChangeAvailable() const;
    bool playDynamic() const { return m_playDynamic; }
    void setPlayDynamic(bool v) { m_playDynamic = v; }

    bool avoidBarLines() const { return m_avoidBarLines; }
    void setAvoidBarLines(bool v) { m_avoidBarLines = v; }
    bool centerOnNotehead() const { return m_centerOnNotehead; }
    void setCenterOnNotehead(bool v) { m_centerOnNotehead = v; }

    double leftDragOffset() const { return m_leftDragOffset; }
    double rightDragOffset() const { return m_rightDragOffset; }
    Hairpin* leftHairpin() const { return m_leftHairpin; }
    Hairpin* rightHairpin() const { return m_rightHairpin; }
    //! Refills the hairpins that end and start at the dynamic's tick on its track.
    void findAdjacentHairpins();
    //! For a dynamic at a system start: the segment of the hairpin on its track that ends at the
    //! end of the previous system; else null.
    HairpinSegment* findSnapBeforeHairpinAcrossSystemBreak() const;
    bool hasLeftGrip() const;
    bool hasRightGrip() const { return m_rightHairpin == nullptr; }

    Expression* snappedExpression() const;

    PropertyValue getProperty(Pid propertyId) const override;
    bool setProperty(Pid propertyId, const PropertyValue& v) override;
    PropertyValue propertyDefault(Pid id) const override;
    Sid getPropertyStyle(Pid id) const override;
    bool sizeIsSpatiumDependent() const override { return true; }
    int subtype() const override { return static_cast<int>(m_dynamicType); }

    std::unique_ptr<ElementGroup> getDragGroup(std::function<bool(const EngravingItem*)> isDragged) override;
    int gripsCount() const override;
    std::vector<orva::PointF> gripsPositions(const EditData& ed) const override;
    void startEdit(EditData& ed) override;
    void endEdit(EditData& ed) override;
    bool isEditAllowed(EditData& ed) const override;
    bool acceptDrop(EditData& ed) const override;
    //! Takes a dropped dynamic's kind and text, places a dropped expression beside itself.
    EngravingItem* drop(EditData& ed) override;
    void reset() override;
    void dragGrip(EditData& ed) override;
    void endDragGrip(EditData& ed) override;

    orva::TranslatableString subtypeUserName() const override;
    orva::String accessibleInfo() const override;
    orva::String screenReaderInfo() const override;
    bool hasVoiceAssignmentProperties() const override { return true; }

private:
    //! The plain text simplified: runs of white space to one blank, ends trimmed.
    orva::String simplifiedPlainText() const;

    bool m_avoidBarLines = false;
    bool m_centerOnNotehead = false;
    DynamicType m_dynamicType = DynamicType::OTHER;
    bool m_playDynamic = true;
    int m_velocity = -1;
    int m_changeInVelocity = 128;
    DynamicSpeed m_velChangeSpeed = DynamicSpeed::NORMAL;
    double m_leftDragOffset = 0.0;
    double m_rightDragOffset = 0.0;
    Hairpin* m_leftHairpin = nullptr;
    Hairpin* m_rightHairpin = nullptr;
};
}
