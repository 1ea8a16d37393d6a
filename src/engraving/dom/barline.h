#pragma once

#include <vector>

#include "global/types/translatablestring.h"

#include "editdata.h"
#include "elementlist.h"
#include "engravingitem.h"

namespace tes::engraving {
class PlayCountText;
class Segment;

//! One row of the bar-line table: a type and its user name.
struct BarLineTableItem {
    BarLineType type;
    orva::TranslatableString userName;
};

//! The pending movement of a bar line's ends while its grip is dragged.
class BarLineEditData : public ElementEditData
{
    OBJECT_ALLOCATOR(engraving, BarLineEditData)

public:
    EditDataType type() override { return EditDataType::BarLineEditData; }

    double yoff1 = 0.0;
    double yoff2 = 0.0;
};

//! A vertical line through the staff that ends a measure; also double, final and repeat bar lines.
class BarLine : public EngravingItem
{
    OBJECT_ALLOCATOR(engraving, BarLine)

public:
    //! Top and bottom relative to the top of the staff in the system.
    struct LayoutData : public EngravingItem::LayoutData {
        double y1 = 0.0;
        double y2 = 0.0;
    };

    //! The three repeat kinds, which a type change applies to all staves.
    static constexpr int kRepeatMask = 0x4c;
    static const std::vector<BarLineTableItem> barLineTable;

    explicit BarLine(Segment* parent);
    BarLine(const BarLine& other);
    BarLine& operator=(const BarLine&) = delete;
    //! Deletes the attached items.
    ~BarLine() override;

    BarLine* clone() const override;
    LayoutData* createLayoutData() const override { return new LayoutData(); }
    const LayoutData* ldata() const { return static_cast<const LayoutData*>(ldataInternal()); }
    LayoutData* mutldata() { return static_cast<LayoutData*>(mutldataInternal()); }

    BarLineType barLineType() const { return m_barLineType; }
    void setBarLineType(BarLineType t) { m_barLineType = t; }
    //! Whether the bar line runs on to the staves below.
    bool spanStaff() const { return m_spanStaff; }
    void setSpanStaff(bool v) { m_spanStaff = v; }
    //! Start in half line distances from the top line, negative upwards.
    int spanFrom() const { return m_spanFrom; }
    void setSpanFrom(int v) { m_spanFrom = v; }
    //! End in half line distances from the bottom line, positive downwards.
    int spanTo() const { return m_spanTo; }
    void setSpanTo(int v) { m_spanTo = v; }
    //! A repeat count carried by a palette bar line; -1 for none.
    int playCount() const { return m_playCount; }
    void setPlayCount(int v) { m_playCount = v; }

    //! Symbols, articulations, images, ornaments and tapping marks attached to the bar line.
    const ElementList& elements() const { return m_elements; }

    Segment* segment() const;
    Measure* measure() const;
    bool showTips() const;
    //! Tips are a score-wide setting: an undoable change of the score's style.
    void setShowTips(bool v);
    PlayCountText* playCountText() const;

    //! Computes the top and bottom (y1, y2) into the layout data.
    void calcY();
    bool isTop() const;
    bool isBottom() const;

    static orva::String translatedUserTypeName(BarLineType t);
    orva::TranslatableString subtypeUserName() const override;
    int subtype() const override { return static_cast<int>(m_barLineType); }

    void scanElements(std::function<void(EngravingItem*)> func) override;
    void setTrack(track_idx_t t) override;
    void add(EngravingItem* e) override;
    void remove(EngravingItem* e) override;
    void setSelected(bool f) override;
    orva::PointF pagePos() const override;
    orva::PointF canvasPos() const override;
    void styleChanged() override;

    EngravingObject* propertyDelegate(Pid id) override;
    PropertyValue getProperty(Pid id) const override;
    bool setProperty(Pid id, const PropertyValue& v) override;
    PropertyValue propertyDefault(Pid id) const override;
    void undoChangeProperty(Pid id, const PropertyValue& v, PropertyFlags ps) override;

    bool isEditable() const override { return true; }
    bool needStartEditingAfterSelecting() const override { return true; }
    void startEdit(EditData& ed) override;
    bool isEditAllowed(EditData& ed) const override;
    bool edit(EditData& ed) override;
    void dragGrip(EditData& ed) override;
    void endDragGrip(EditData& ed) override;
    int gripsCount() const override { return 1; }
    Grip initialEditModeGrip() const override { return Grip::START; }
    Grip defaultGrip() const override { return Grip::START; }
    std::vector<orva::PointF> gripsPositions(const EditData& ed) const override;

    bool acceptDrop(EditData& ed) const override;
    EngravingItem* drop(EditData& ed) override;
    EngravingItem* nextSegmentElement() override;
    EngravingItem* prevSegmentElement() override;
    orva::String accessibleInfo() const override;
    //! What a screen reader adds: attached items, the segment's annotations, jumps and markers around
    //! the bar line, and the voltas starting or ending at it.
    orva::String accessibleExtraInfo() const override;

private:
    //! Whether a span change applies to this measure only (else to the staff's default).
    bool spanChangeIsLocal(const EditData& ed) const;
    static bool keepsAttached(const EngravingItem* e);

    bool m_spanStaff = false;
    int m_spanFrom = 0;
    int m_spanTo = 0;
    BarLineType m_barLineType = BarLineType::NORMAL;
    ElementList m_elements;
    int m_playCount = -1;
};

//! The index of the staff down to which a spanning bar line reaches; its own staff when it
//! reaches no further.
staff_idx_t nextVisibleSpannedStaff(const BarLine* barline);
}
