#pragma once

#include "textbase.h"

namespace tes::engraving {
class Segment;

//! The text over an end-repeat bar line saying how many times the passage is played, such as "x3".
class PlayCountText : public TextBase
{
    OBJECT_ALLOCATOR(engraving, PlayCountText)

public:
    PlayCountText(Segment* parent, TextStyleType tid = TextStyleType::REPEAT_PLAY_COUNT);
    PlayCountText(const PlayCountText& other);
    PlayCountText& operator=(const PlayCountText&) = delete;

    PlayCountText* clone() const override;

    AutoCustomHide playCountTextSetting() const { return m_textSetting; }
    const orva::String& playCountCustomText() const { return m_customText; }
    //! The style's preset with the repeat count of the measure filled in ("x2" and the like);
    //! a text without a measure counts 2.
    orva::String defaultCustomText() const;
    //! The bar line of the text's track in its segment; null without a parent.
    EngravingItem* barline() const;

    PropertyValue getProperty(Pid id) const override;
    //! Switching to custom with an empty custom text fills in the default text undoably.
    bool setProperty(Pid id, const PropertyValue& v) override;
    PropertyValue propertyDefault(Pid id) const override;
    orva::RectF drag(EditData& ed) override;
    bool isEditable() const override { return true; }
    //! An edit that changed the text stores it on the bar line as its custom text.
    void endEdit(EditData& ed) override;
    bool allowTimeAnchor() const override { return false; }
    bool positionRelativeToNoteheadRest() const override { return false; }

private:
    AutoCustomHide m_textSetting = AutoCustomHide::AUTO;
    orva::String m_customText;
};
}
