#pragma once

#include "vbox.h"

namespace tes::engraving {
class System;
class Text;

//! A text frame: a vertical frame whose content is one text laid out across the frame's width.
//! The frame owns the text and never lacks one.
class TBox : public VBox
{
    OBJECT_ALLOCATOR(engraving, TBox)

public:
    explicit TBox(System* parent);
    TBox(const TBox& other);
    TBox& operator=(const TBox&) = delete;
    ~TBox() override;

    TBox* clone() const override;

    Text* text() const { return m_text; }

    void scanElements(std::function<void(EngravingItem*)> func) override;
    PropertyValue propertyDefault(Pid id) const override;
    bool needStartEditingAfterSelecting() const override { return false; }
    int gripsCount() const override { return 0; }
    Grip initialEditModeGrip() const override { return Grip::NO_GRIP; }
    Grip defaultGrip() const override { return Grip::NO_GRIP; }

    //! A text becomes the frame's text (the old one is deleted); anything else joins the frame.
    void add(EngravingItem* e) override;
    //! Removing the text leaves a new empty one; the removed text belongs to whoever removed it.
    void remove(EngravingItem* e) override;
    //! A dropped text gives its words to the frame's text.
    EngravingItem* drop(EditData& data) override;
    orva::String accessibleExtraInfo() const override;

private:
    Text* makeEmptyText();

    Text* m_text = nullptr;
};
}
