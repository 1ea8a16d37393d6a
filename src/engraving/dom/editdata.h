#pragma once

#include <memory>
#include <vector>

#include "global/globaltypes.h"
#include "global/types/geometry.h"
#include "global/types/string.h"

#include "engravingitem.h"

namespace tes::engraving {
class TessivaView;

enum class EditDataType : signed char {
    ElementEditData = 0,
    TextEditData,
    BarLineEditData,
    BeamEditData,
    NoteEditData,
};

//! A property value and its style flag as they were when an edit began.
struct PropertyData {
    Pid id = Pid::END;
    PropertyValue data;
    PropertyFlags f = PropertyFlags::NOSTYLE;
};

//! What one item remembers of an edit until its end records it for undo.
class ElementEditData
{
public:
    virtual ~ElementEditData() = default;

    void pushProperty(Pid pid) { propertyData.push_back(PropertyData { pid, e->getProperty(pid), e->propertyFlags(pid) }); }
    virtual EditDataType type() { return EditDataType::ElementEditData; }

    EngravingItem* e = nullptr;
    std::vector<PropertyData> propertyData;
};

//! The record of one interactive edit: drag, grip drag, key press or drop.
class EditData
{
public:
    static constexpr int ShiftModifier = 0x02000000;
    static constexpr int ControlModifier = 0x04000000;
    static constexpr int AltModifier = 0x08000000;
    static constexpr int Key_Home = 0x01000010;

    EditData() = default;
    explicit EditData(TessivaView* v)
        : view(v) {}

    void clear();
    std::shared_ptr<ElementEditData> getData(const EngravingItem*) const;
    void addData(std::shared_ptr<ElementEditData>);
    bool control(bool textEditing = false) const;

    bool inEditMode = false;
    std::vector<orva::RectF> gripRects;
    int gripCount = 0;
    Grip curGrip = Grip::NO_GRIP;
    orva::PointF pos;
    //! Where an edit started; the null point when it did not start at a point.
    orva::PointF startMove;
    orva::PointF pressPos;
    orva::PointF prevPos;
    orva::PointF delta;
    orva::PointF stepDelta;
    orva::PointF totalDelta;
    bool hRasterSnap = false;
    bool vRasterSnap = false;
    bool hairpinAddedOnGripDrag = false;
    int key = 0;
    int modifiers = 0;
    orva::String keyText;
    int buttons = 0;
    orva::PointF dragOffset;
    EngravingItem* element = nullptr;
    EngravingItem* dropElement = nullptr;
    track_idx_t track = orva::nidx;
    std::vector<std::shared_ptr<ElementEditData>> elementData;
    TessivaView* view = nullptr;
};
}
