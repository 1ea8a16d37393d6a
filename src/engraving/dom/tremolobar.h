#pragma once

#include <vector>

#include "engraving/types/pitchvalue.h"

#include "engravingitem.h"

namespace tes::engraving {
//! A tremolo (whammy) bar diagram: how the pitch of a guitar note is moved with the bar.
class TremoloBar : public EngravingItem
{
    OBJECT_ALLOCATOR(engraving, TremoloBar)

public:
    explicit TremoloBar(EngravingItem* parent);
    TremoloBar(const TremoloBar& other);
    TremoloBar& operator=(const TremoloBar&) = delete;

    TremoloBar* clone() const override;

    class LayoutData : public EngravingItem::LayoutData
    {
    public:
        //! The drawn curve.
        std::vector<orva::PointF> polygon;
    };
    const LayoutData* ldata() const { return static_cast<const LayoutData*>(ldataInternal()); }
    LayoutData* mutldata() { return static_cast<LayoutData*>(mutldataInternal()); }
    EngravingItem::LayoutData* createLayoutData() const override { return new LayoutData(); }

    Spatium lineWidth() const { return m_lineWidth; }
    double userMag() const { return m_userMag; }
    bool play() const { return m_play; }
    const PitchValues& points() const { return m_points; }
    void setPoints(const PitchValues& p) { m_points = p; }

    //! The first preset with exactly these points; CUSTOM when none has them.
    TremoloBarType parseTremoloBarTypeFromCurve(const PitchValues& curve) const;
    //! The preset curve of the type; CUSTOM and unknown types leave the points alone.
    void updatePointsByTremoloBarType(TremoloBarType type);
    static const PitchValues& presetCurve(TremoloBarType type);

    PropertyValue getProperty(Pid id) const override;
    bool setProperty(Pid id, const PropertyValue& v) override;
    PropertyValue propertyDefault(Pid id) const override;

private:
    Spatium m_lineWidth;
    double m_userMag = 1.0;
    bool m_play = true;
    PitchValues m_points;
};
}
