/*
 * Implements the play count text over an end-repeat bar line as a text item with two properties of
 * its own: an AutoCustomHide setting and a custom text. Its default text is the style's preset
 * filled in with the repeat count of the measure that owns its parent segment. Reads, writes and
 * defaults for these two property ids are handled here, and every other id goes on to TextBase.
 * When an edit that changed the text ends, endEdit copies the typed text onto the bar line of the
 * same track, undoably, and switches that bar line to custom.
 */
#include "playcounttext.h"

#include "engraving/editing/textedit.h"
#include "engraving/editing/undo.h"
#include "engraving/style/style.h"
#include "engraving/style/styledef.h"
#include "engraving/types/typesconv.h"

#include "measure.h"
#include "score.h"
#include "segment.h"

using namespace tes::engraving;
using orva::String;

namespace {
// Placement and minimum distance follow the repeat play count style entries until the user
// overrides them on the item.
const ElementStyle kPlayCountTextStyle {
    { Sid::repeatPlayCountPlacement, Pid::PLACEMENT },
    { Sid::repeatPlayCountMinDistance, Pid::MIN_DISTANCE },
};
}

// The flags put the text on the staff and mark it as a system item, which is the pair the play
// count text needs to sit above the bar line.
PlayCountText::PlayCountText(Segment* parent, TextStyleType tid)
    : TextBase(ElementType::PLAY_COUNT_TEXT, parent, tid, ElementFlag::ON_STAFF | ElementFlag::SYSTEM)
{
    // Binds the two style-driven properties above, so it must run after the base is built and
    // before any property is read.
    initElementStyle(&kPlayCountTextStyle);
}

// Both play count fields are copied so that a clone keeps its setting and its custom text.
PlayCountText::PlayCountText(const PlayCountText& other)
    : TextBase(other), m_textSetting(other.m_textSetting), m_customText(other.m_customText)
{
}

PlayCountText* PlayCountText::clone() const
{
    return new PlayCountText(*this);
}

// The preset comes from the text style and its placeholder takes the count. For example, a parent
// segment whose measure has repeatCount 3 gives the preset with 3 filled in.
String PlayCountText::defaultCustomText() const
{
    const RepeatPlayCountPreset preset = textStyleOf(this).value(Sid::repeatPlayCountPreset).value<RepeatPlayCountPreset>();
    int count = 2;
    const EngravingObject* p = parent();
    // The parent must be checked as a segment before the static_cast below. A segment whose
    // measure() is null keeps the count of 2.
    if (p && p->isSegment()) {
        if (const Measure* m = static_cast<const Segment*>(p)->measure()) {
            count = m->repeatCount();
        }
    }
    return TConv::translatedUserName(preset).arg(count);
}

EngravingItem* PlayCountText::barline() const
{
    const EngravingObject* p = parent();
    if (!p || !p->isSegment()) {
        return nullptr;
    }
    // This is the element stored at the text's own track in the parent segment, which can itself
    // be null.
    return static_cast<const Segment*>(p)->element(track());
}

PropertyValue PlayCountText::getProperty(Pid id) const
{
    switch (id) {
    case Pid::PLAY_COUNT_TEXT_SETTING:
        return m_textSetting;
    case Pid::PLAY_COUNT_CUSTOM_TEXT:
        return m_customText;
    default:
        return TextBase::getProperty(id);
    }
}

bool PlayCountText::setProperty(Pid id, const PropertyValue& v)
{
    switch (id) {
    case Pid::PLAY_COUNT_CUSTOM_TEXT:
        m_customText = v.value<String>();
        break;
    case Pid::PLAY_COUNT_TEXT_SETTING:
        // Accepts the enum itself or a plain int, as a loaded value may arrive; any other type
        // falls back to AUTO.
        if (v.type() == P_TYPE::AUTO_CUSTOM_HIDE) {
            m_textSetting = v.value<AutoCustomHide>();
        } else if (v.type() == P_TYPE::INT) {
            m_textSetting = static_cast<AutoCustomHide>(v.value<int>());
        } else {
            m_textSetting = AutoCustomHide::AUTO;
        }
        // Switching to CUSTOM with nothing typed goes through the undo system, so the filled-in
        // default text is undone together with the switch.
        if (m_textSetting == AutoCustomHide::CUSTOM && m_customText.empty()) {
            undoChangeProperty(Pid::PLAY_COUNT_CUSTOM_TEXT, PropertyValue(defaultCustomText()));
        }
        break;
    default:
        return TextBase::setProperty(id, v);
    }
    // Only the two play count ids reach this point. Other ids return the base result without a
    // layout request from here.
    triggerLayout();
    return true;
}

PropertyValue PlayCountText::propertyDefault(Pid id) const
{
    switch (id) {
    case Pid::PLAY_COUNT_CUSTOM_TEXT:
        // The default is computed on each call, so it follows later changes to the style preset
        // and to the measure's repeat count.
        return defaultCustomText();
    case Pid::PLAY_COUNT_TEXT_SETTING:
        return AutoCustomHide::AUTO;
    default:
        return TextBase::propertyDefault(id);
    }
}

orva::RectF PlayCountText::drag(EditData& ed)
{
    // The text moves as a whole; the text's own drag would move the cursor.
    return EngravingItem::drag(ed);
}

// The undo-stack check, the bar line update and the call to TextBase::endEdit happen in every
// case; the update is skipped when nothing changed or there is no bar line.
void PlayCountText::endEdit(EditData& ed)
{
    const std::shared_ptr<ElementEditData> data = ed.getData(this);
    Score* s = score();
    UndoStack* stack = s ? s->undoStack() : nullptr;
    // The edit changed something when it left commands on the undo stack.
    const bool changed = stack && data && data->type() == EditDataType::TextEditData
                         && stack->currentIndex() > static_cast<const TextEditData*>(data.get())->startUndoIdx;
    EngravingItem* bl = barline();
    if (changed && bl) {
        // The bar line keeps what the user wrote.
        const bool openHere = !stack->isOpen();
        // A macro is opened only when none is already open, so that the two bar-line changes undo
        // as one step. Otherwise they join the caller's open macro.
        if (openHere) {
            stack->beginMacro(s, orva::TranslatableString("undoableAction", "Update play count text"));
        }
        // xmlText is the text in its stored markup form, so formatting typed in the editor is kept
        // on the bar line.
        bl->undoChangeProperty(Pid::PLAY_COUNT_CUSTOM_TEXT, PropertyValue(xmlText()));
        bl->undoChangeProperty(Pid::PLAY_COUNT_TEXT_SETTING, PropertyValue(AutoCustomHide::CUSTOM));
        if (openHere) {
            stack->endMacro();
        }
    }
    TextBase::endEdit(ed);
}
