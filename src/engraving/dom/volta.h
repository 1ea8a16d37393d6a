/*
 * Tessiva engraving library.
 */
#pragma once

#include <vector>

#include "textlinebase.h"

namespace tes::engraving {
class Volta;

//! The part of a volta that lies on one system.
class VoltaSegment : public TextLineBaseSegment
{
    OBJECT_ALLOCATOR(engraving, VoltaSegment)

public:
    VoltaSegment(Volta* sp, System* parent);
    VoltaSegment(const VoltaSegment& other);
    VoltaSegment& operator=(const VoltaSegment&) = delete;

    VoltaSegment* clone() const override;
    Volta* volta() const;
    EngravingObject* propertyDelegate(Pid) override;
};

//! A volta bracket: a first or second ending over the measures played on some passes of a
//! repeat. A system object anchored to whole measures.
class Volta : public TextLineBase
{
    OBJECT_ALLOCATOR(engraving, Volta)

public:
    enum class Type : signed char {
        OPEN = 0,
        CLOSED = 1,
    };

    explicit Volta(EngravingItem* parent);
    Volta(const Volta& other);
    Volta& operator=(const Volta&) = delete;

    Volta* clone() const override;
    LineSegment* createLineSegment(System* parent) override;
    orva::PointF linePos(Grip grip, System** system) const override;

    // The passes of the repeat on which the volta is played, ascending
    const std::vector<int>& endings() const { return m_endings; }
    //! Stored sorted.
    void setEndings(const std::vector<int>& l);
    bool hasEnding(int repeat) const;
    //! 0 for a volta without endings.
    int firstEnding() const { return m_endings.empty() ? 0 : m_endings.front(); }
    int lastEnding() const { return m_endings.empty() ? 0 : m_endings.back(); }

    //! Whether playback takes the volta into account (the spanner's play flag).
    bool play() const { return playSpanner(); }
    void setPlay(bool v) { setPlaySpanner(v); }

    void setText(const orva::String& s) { setBeginText(s); }
    const orva::String& text() const { return beginText(); }
    //! Closed exactly when the end hook is drawn.
    Type voltaType() const { return endHookType() != HookType::NONE ? Type::CLOSED : Type::OPEN; }
    void setVoltaType(Type t) { setEndHookType(t == Type::CLOSED ? HookType::HOOK_90 : HookType::NONE); }

    //! After a volta that closes a repeat, the channels (tempo) in force before it start again.
    void setChannel() const;
    void setTempo() const;

    orva::String accessibleInfo() const override;
    bool allowTimeAnchor() const override { return false; }

    PropertyValue getProperty(Pid id) const override;
    bool setProperty(Pid propertyId, const PropertyValue&) override;
    PropertyValue propertyDefault(Pid id) const override;

    static const ElementStyle& segmentStyle();

private:
    std::vector<int> m_endings;
};
}
