#pragma once

#include <optional>
#include <vector>

#include "linesegment.h"
#include "sline.h"

namespace tes::engraving {
class Chord;
class Glissando;
class Note;

//! The part of a glissando on one system.
class GlissandoSegment : public LineSegment
{
    OBJECT_ALLOCATOR(engraving, GlissandoSegment)

public:
    GlissandoSegment(Glissando* sp, System* parent);
    GlissandoSegment(const GlissandoSegment& other);
    GlissandoSegment& operator=(const GlissandoSegment&) = delete;

    GlissandoSegment* clone() const override { return new GlissandoSegment(*this); }
    EngravingObject* propertyDelegate(Pid id) override;
};

//! A glissando or slide: a straight or wavy line from one note to another, sliding through the
//! pitches between; its style decides which pitches sound.
class Glissando : public SLine
{
    OBJECT_ALLOCATOR(engraving, Glissando)

public:
    explicit Glissando(EngravingItem* parent);
    Glissando(const Glissando& other);
    Glissando& operator=(const Glissando&) = delete;

    Glissando* clone() const override;
    bool allowTimeAnchor() const override { return false; }
    LineSegment* createLineSegment(System* parent) override;

    GlissandoType glissandoType() const { return m_glissandoType; }
    void setGlissandoType(GlissandoType t) { m_glissandoType = t; }
    GlissandoStyle glissandoStyle() const { return m_glissandoStyle; }
    void setGlissandoStyle(GlissandoStyle s) { m_glissandoStyle = s; }
    const orva::String& text() const { return m_text; }
    void setText(const orva::String& t) { m_text = t; }
    bool showText() const { return m_showText; }
    void setShowText(bool v) { m_showText = v; }
    bool glissandoShift() const { return m_glissandoShift; }
    const orva::String& fontFace() const { return m_fontFace; }
    double fontSize() const { return m_fontSize; }
    int fontStyle() const { return m_fontStyle; }
    //! Set by layout: whether the part's instrument at the tick is a harp; unset before.
    const std::optional<bool>& isHarpGliss() const { return m_isHarpGliss; }
    void setIsHarpGliss(std::optional<bool> v) { m_isHarpGliss = v; }

    static orva::TranslatableString typeName(GlissandoType type);
    orva::TranslatableString subtypeUserName() const override { return typeName(m_glissandoType); }

    //! The semitone offsets from the start note at which the glissando sounds a pitch; false
    //! when it has nothing to play (no end note, not played, a portamento, one pitch).
    static bool pitchSteps(const Spanner* spanner, std::vector<int>& pitchOffsets);
    //! The note a glissando ending at a note of the chord starts on; null when none is found.
    static Note* guessInitialNote(Chord* chord);

    PropertyValue getProperty(Pid propertyId) const override;
    bool setProperty(Pid propertyId, const PropertyValue& v) override;
    PropertyValue propertyDefault(Pid id) const override;
    Sid getPropertyStyle(Pid id) const override;

private:
    orva::String m_text;
    GlissandoType m_glissandoType = GlissandoType::STRAIGHT;
    GlissandoStyle m_glissandoStyle = GlissandoStyle::CHROMATIC;
    bool m_glissandoShift = false;
    orva::String m_fontFace;
    double m_fontSize = 0.0;
    bool m_showText = false;
    int m_fontStyle = 0;
    int m_easeIn = 0;
    int m_easeOut = 0;
    std::optional<bool> m_isHarpGliss;
};
}
