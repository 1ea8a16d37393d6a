/*
 * Tessiva engraving library.
 */
#pragma once

#include <optional>

#include "textlinebase.h"

namespace tes::engraving {
class GradualTempoChange;
class TempoText;

//! The part of a gradual tempo change that lies on one system.
class GradualTempoChangeSegment : public TextLineBaseSegment
{
    OBJECT_ALLOCATOR(engraving, GradualTempoChangeSegment)

public:
    GradualTempoChangeSegment(GradualTempoChange* sp, System* parent);
    GradualTempoChangeSegment(const GradualTempoChangeSegment& other);
    GradualTempoChangeSegment& operator=(const GradualTempoChangeSegment&) = delete;

    GradualTempoChangeSegment* clone() const override;
    GradualTempoChange* tempoChange() const;

    Sid getPropertyStyle(Pid) const override;
    void endEdit(EditData&) override;
    void added() override;
    void removed() override;

    //! The last segment of a tempo change on the same track ending where this one starts.
    GradualTempoChangeSegment* findElementToSnapBefore() const;
    //! The visible tempo text at the line's end on the same side, or null.
    TempoText* findElementToSnapAfter() const;
};

//! A gradual tempo change such as "rit." or "accel." with a line over the music it covers.
//! Playback ramps the tempo from its start towards its start tempo times its factor.
class GradualTempoChange : public TextLineBase
{
    OBJECT_ALLOCATOR(engraving, GradualTempoChange)

public:
    explicit GradualTempoChange(EngravingItem* parent);
    GradualTempoChange(const GradualTempoChange& other);
    GradualTempoChange& operator=(const GradualTempoChange&) = delete;

    GradualTempoChange* clone() const override;
    LineSegment* createLineSegment(System* parent) override;
    orva::PointF linePos(Grip grip, System** system) const override;

    GradualTempoChangeType tempoChangeType() const { return m_tempoChangeType; }
    void setTempoChangeType(GradualTempoChangeType type) { m_tempoChangeType = type; }
    ChangeMethod easingMethod() const { return m_tempoEasingMethod; }
    void setEasingMethod(ChangeMethod m) { m_tempoEasingMethod = m; }
    //! The custom factor when set, else the type's default factor, else 1.0.
    double tempoChangeFactor() const;
    void setTempoChangeFactor(double f) { m_tempoChangeFactor = float(f); }
    //! The default tempo factor of a type; 1.0 for none.
    static double defaultFactor(GradualTempoChangeType type);
    bool snapToItemAfter() const { return m_snapToItemAfter; }
    void setSnapToItemAfter(bool v) { m_snapToItemAfter = v; }
    bool alignRightOfRehearsalMark() const { return m_alignRightOfRehearsalMark; }

    //! Asks the score to set its tempo map up again.
    void requestToRebuildTempo();
    //! Whether a rehearsal mark at the start (end) would collide with the line.
    bool adjustForRehearsalMark(bool start) const;

    void added() override;
    void removed() override;
    orva::TranslatableString subtypeUserName() const override;

    PropertyValue getProperty(Pid id) const override;
    bool setProperty(Pid propertyId, const PropertyValue&) override;
    PropertyValue propertyDefault(Pid id) const override;
    Sid getPropertyStyle(Pid) const override;

    static const ElementStyle& segmentStyle();

private:
    GradualTempoChangeType m_tempoChangeType = GradualTempoChangeType::Undefined;
    ChangeMethod m_tempoEasingMethod = ChangeMethod::NORMAL;
    std::optional<float> m_tempoChangeFactor;
    bool m_snapToItemAfter = true;
    bool m_alignRightOfRehearsalMark = true;
};
}
