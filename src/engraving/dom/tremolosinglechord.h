#pragma once

#include "draw/types/painterpath.h"

#include "durationtype.h"
#include "engravingitem.h"

namespace tes::engraving {
class Chord;

//! A single-chord tremolo: strokes through a stem (or the buzz-roll sign) telling the note to be
//! repeated rapidly.
class TremoloSingleChord : public EngravingItem
{
    OBJECT_ALLOCATOR(engraving, TremoloSingleChord)

public:
    explicit TremoloSingleChord(Chord* parent);
    //! Type, strokes and duration type; a copy plays.
    TremoloSingleChord(const TremoloSingleChord& other);
    TremoloSingleChord& operator=(const TremoloSingleChord&) = delete;
    //! The parent chord no longer points here.
    ~TremoloSingleChord() override;

    TremoloSingleChord* clone() const override;

    TremoloType tremoloType() const { return m_tremoloType; }
    //! Any type; the stroke count follows it.
    void setTremoloType(TremoloType t);
    int subtype() const override { return static_cast<int>(m_tremoloType); }
    int lines() const { return m_lines; }
    bool playTremolo() const { return m_playTremolo; }
    const TDuration& durationType() const { return m_durationType; }
    void setDurationType(const TDuration& d);
    //! 1/8 to 1/64 for 1 to 4 strokes; 0 otherwise.
    Fraction tremoloLen() const;
    //! Spatium units: the least stem room the strokes need.
    double minHeight() const;

    orva::draw::PainterPath basePath() const;
    const orva::draw::PainterPath& path() const { return m_path; }
    void computeShape();

    void styleChanged() override;
    void spatiumChanged(double oldValue, double newValue) override;
    void localSpatiumChanged(double oldValue, double newValue) override;

    PropertyValue getProperty(Pid id) const override;
    bool setProperty(Pid id, const PropertyValue& v) override;
    PropertyValue propertyDefault(Pid id) const override;
    orva::TranslatableString subtypeUserName() const override;
    orva::String accessibleInfo() const override;
    bool isEditable() const override { return true; }
    bool isMovable() const override { return true; }
    void endEdit(EditData&) override;
    void scanElements(std::function<void(EngravingItem*)> func) override;
    //! Drawn on the staff its chord is moved to.
    staff_idx_t vStaffIdx() const override;

private:
    double chordMag() const;

    TremoloType m_tremoloType = TremoloType::INVALID_TREMOLO;
    TDuration m_durationType;
    orva::draw::PainterPath m_path;
    bool m_playTremolo = true;
    int m_lines = 0;
};
}
