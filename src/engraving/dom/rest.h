#pragma once

#include <vector>

#include "chordrest.h"

namespace tes::engraving {
class DeadSlapped;
class NoteDot;
class Segment;

//! A rest: a silence of a given duration in one voice.
class Rest : public ChordRest
{
    OBJECT_ALLOCATOR(engraving, Rest)

public:
    //! The chord-rest's layout results plus the symbol drawn and the rests merged with this one.
    class LayoutData : public ChordRest::LayoutData
    {
    public:
        LayoutData();

        std::vector<Rest*> mergedRests;
        SymId sym;
    };

    Rest(Segment* parent = nullptr);
    Rest(const ElementType& type, Segment* parent = nullptr);
    Rest(Segment* parent, const TDuration& d);
    Rest(const Rest& other, bool link = false);
    Rest& operator=(const Rest&) = delete;
    ~Rest() override;

    Rest* clone() const override;
    EngravingItem* linkedClone() override;

    const LayoutData* ldata() const { return static_cast<const LayoutData*>(ldataInternal()); }
    LayoutData* mutldata() { return static_cast<LayoutData*>(mutldataInternal()); }
    EngravingItem::LayoutData* createLayoutData() const override { return new LayoutData(); }

    Measure* measure() const override;
    Segment* segment() const override;

    //! A gap rest stands for silence that is neither drawn nor counted.
    bool isGap() const { return m_gap; }
    virtual void setGap(bool v) { m_gap = v; }

    // Children
    void add(EngravingItem* e) override;
    void remove(EngravingItem* e) override;
    void setTrack(track_idx_t val) override;
    void localSpatiumChanged(double oldValue, double newValue) override;
    void scanElements(std::function<void(EngravingItem*)> func) override;
    DeadSlapped* deadSlapped() const { return m_deadSlapped; }

    // Dots
    //! Adds or removes dots (undoably) until they match the value drawn.
    void checkDots();
    NoteDot* dot(size_t n);
    const std::vector<NoteDot*>& dotList() const { return m_dots; }
    int dotLine() const { return m_dotline; }
    void setDotLine(int l) { m_dotline = l; }
    static int getDotline(DurationType t);
    void undoChangeDotsVisible(bool v);

    // Symbol and geometry
    SymId getSymbol(DurationType type, int line, int lines) const;
    bool isWholeRest() const;
    bool isBreveRest() const;
    double upPos() const override;
    double downPos() const override;
    double rightEdge() const override;
    double centerX() const;
    double intrinsicMag() const override;
    double mag() const override;
    void setOffset(const orva::PointF& o) override;
    using EngravingItem::setOffset;
    bool shouldNotBeDrawn() const;
    //! With Shift the segment's leading space changes, else the rest moves.
    orva::RectF drag(EditData& ed) override;
    //! Whether the diagnostics show gap rests.
    bool debugDrawGap() const;

    // Voice accents
    bool accent() const;
    void setAccent(bool flag);

    bool alignWithOtherRests() const { return m_alignWithOtherRests; }
    void setAlignWithOtherRests(bool v) { m_alignWithOtherRests = v; }
    int verticalClearance(bool above) const { return m_verticalClearance[above ? 0 : 1]; }
    void setVerticalClearance(bool above, int v) { m_verticalClearance[above ? 0 : 1] = v; }
    bool verticallyAdjusted() const { return m_verticallyAdjusted; }
    void setVerticallyAdjusted(bool v) { m_verticallyAdjusted = v; }

    //! Notes, chords, symbols, images, measure repeats on a measure rest and most lines;
    //! then what a chord-rest takes.
    bool acceptDrop(EditData& data) const override;
    EngravingItem* drop(EditData& data) override;
    orva::String accessibleInfo() const override;
    orva::String screenReaderInfo() const override;

    PropertyValue getProperty(Pid propertyId) const override;
    bool setProperty(Pid propertyId, const PropertyValue& v) override;
    PropertyValue propertyDefault(Pid propertyId) const override;
    void resetProperty(Pid id) override;

private:
    int m_dotline = -1;
    bool m_gap = false;
    std::vector<NoteDot*> m_dots;
    DeadSlapped* m_deadSlapped = nullptr;
    int m_verticalClearance[2] = { 0, 0 };
    bool m_verticallyAdjusted = false;
    bool m_alignWithOtherRests = true;
};
}
