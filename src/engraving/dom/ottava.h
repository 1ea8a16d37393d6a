/*
 * Tessiva engraving library.
 */
#pragma once

#include <array>

#include "textlinebase.h"

namespace tes::engraving {
class Ottava;

enum class OttavaType : uint8_t {
    OTTAVA_8VA,
    OTTAVA_8VB,
    OTTAVA_15MA,
    OTTAVA_15MB,
    OTTAVA_22MA,
    OTTAVA_22MB,
};

//! The part of an ottava line that lies on one system.
class OttavaSegment : public TextLineBaseSegment
{
    OBJECT_ALLOCATOR(engraving, OttavaSegment)

public:
    OttavaSegment(Ottava* sp, System* parent);
    OttavaSegment(const OttavaSegment& other);
    OttavaSegment& operator=(const OttavaSegment&) = delete;

    OttavaSegment* clone() const override;
    Ottava* ottava() const;

    EngravingObject* propertyDelegate(Pid) override;
    Sid getPropertyStyle(Pid) const override;
    void undoChangeProperty(Pid id, const PropertyValue&, PropertyFlags ps) override;
    using EngravingObject::undoChangeProperty;
    bool canBeExcludedFromOtherParts() const override { return true; }
    void rebaseOffsetsOnAnchorChanged(Grip grip, const orva::PointF& oldPos, System* sys) override;
};

//! An ottava line ("8va", "15mb" and so on): the notes under it sound one, two or three octaves
//! higher or lower than written.
class Ottava : public TextLineBase
{
    OBJECT_ALLOCATOR(engraving, Ottava)

public:
    explicit Ottava(EngravingItem* parent);
    Ottava(const Ottava& other);
    Ottava& operator=(const Ottava&) = delete;

    Ottava* clone() const override;
    LineSegment* createLineSegment(System* parent) override;
    orva::PointF linePos(Grip grip, System** system) const override;

    struct OttavaDefault {
        OttavaType type;
        int shift;
        const char* name;
        const char* userName;
    };
    //! One row per ottava type, in type order.
    static const std::array<OttavaDefault, 6> ottavaDefault;

    OttavaType ottavaType() const { return m_ottavaType; }
    //! A different type re-applies the style.
    void setOttavaType(OttavaType val);
    bool numbersOnly() const { return m_numbersOnly; }
    void setNumbersOnly(bool val) { m_numbersOnly = val; }
    void setPlacement(PlacementV p) { EngravingItem::setPlacement(p); }
    //! Semitones the notes under the line sound away from the written pitch.
    int pitchShift() const;
    static const char* ottavaTypeName(OttavaType type);

    int subtype() const override { return int(m_ottavaType); }
    orva::TranslatableString subtypeUserName() const override;
    orva::String accessibleInfo() const override;
    bool allowTimeAnchor() const override { return false; }

    PropertyValue getProperty(Pid id) const override;
    bool setProperty(Pid propertyId, const PropertyValue&) override;
    PropertyValue propertyDefault(Pid id) const override;
    Sid getPropertyStyle(Pid) const override;
    void undoChangeProperty(Pid id, const PropertyValue&, PropertyFlags ps) override;
    using EngravingObject::undoChangeProperty;

    static const ElementStyle& segmentStyle();

protected:
    void doComputeEndElement() override;

private:
    void updateStaffOttava();

    OttavaType m_ottavaType = OttavaType::OTTAVA_8VA;
    bool m_numbersOnly = false;
};
}
