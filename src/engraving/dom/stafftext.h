#pragma once

#include "stafftextbase.h"

namespace tes::engraving {
class Segment;
class SoundFlag;

//! Text attached to one staff at one moment, such as "solo" or "arco"; it may carry a sound
//! flag that switches the staff's sound.
class StaffText : public StaffTextBase
{
    OBJECT_ALLOCATOR(engraving, StaffText)

public:
    StaffText(Segment* parent, TextStyleType tid = TextStyleType::STAFF);
    StaffText(const StaffText& other);
    StaffText& operator=(const StaffText&) = delete;
    ~StaffText() override;

    StaffText* clone() const override;
    EngravingItem* linkedClone() override;

    // The sound flag, owned by the text; null when there is none
    SoundFlag* soundFlag() const { return m_soundFlag; }
    bool hasSoundFlag() const { return m_soundFlag != nullptr; }
    //! Takes the flag (parent and track become the text's); the same flag again does nothing.
    void setSoundFlag(SoundFlag* flag);

    void scanElements(std::function<void(EngravingItem*)> func) override;
    PropertyValue propertyDefault(Pid id) const override;
    bool isEditAllowed(EditData& ed) const override;
    void setTrack(track_idx_t val) override;
    void add(EngravingItem* e) override;
    void remove(EngravingItem* e) override;

private:
    SoundFlag* m_soundFlag = nullptr;
};
}
