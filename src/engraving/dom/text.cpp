#include "text.h"

#include "global/log.h"

#include "engraving/rw/rwregister.h"
#include "engraving/style/styledef.h"
#include "engraving/rw/xmlreader.h"

#include "engraving/rw/compat/dummyelement.h"
#include "rootitem.h"
#include "score.h"

using namespace orva;
using namespace tes::engraving;

namespace {
const ElementStyle kTextElementStyle {
    { Sid::defaultSystemFlag, Pid::SYSTEM_FLAG },
};

ElementFlags textFlagsFor(TextStyleType tid)
{
    switch (tid) {
    case TextStyleType::HEADER:
    case TextStyleType::FOOTER:
    case TextStyleType::COPYRIGHT:
    case TextStyleType::PAGE_NUMBER:
        return ElementFlag::NOT_SELECTABLE;
    default:
        return ElementFlag::NOTHING;
    }
}
}

Text::Text(EngravingItem* parent, TextStyleType tid)
    : TextBase(ElementType::TEXT, parent, tid, textFlagsFor(tid))
{
    initElementStyle(&kTextElementStyle);
}

Text::Text(const Text& other)
    : TextBase(other)
{
}

Text* Text::clone() const
{
    return new Text(*this);
}

// Delegating STYLE sends TextBase's property flag lookups and changes for it to the line segment.
EngravingObject* Text::propertyDelegate(Pid id)
{
    if (id == Pid::STYLE && isLineSegmentWithText(parent())) {
        return parent();
    }
    return nullptr;
}

PropertyValue Text::propertyDefault(Pid id) const
{
    if (id == Pid::STYLE) {
        if (isLineSegmentWithText(parent())) {
            return parent()->propertyDefault(id);
        }
        return PropertyValue::fromValue(TextStyleType::DEFAULT);
    }
    return TextBase::propertyDefault(id);
}

PropertyValue Text::getProperty(Pid id) const
{
    if (id == Pid::VOICE_ASSIGNMENT) {
        const EngravingObject* p = explicitParent();
        if (isLineSegmentWithText(p) && static_cast<const EngravingItem*>(p)->hasVoiceAssignmentProperties()) {
            return p->getProperty(id);
        }
    }
    return TextBase::getProperty(id);
}

bool Text::hasVoiceAssignmentProperties() const
{
    const EngravingObject* p = explicitParent();
    if (isLineSegmentWithText(p)) {
        return static_cast<const EngravingItem*>(p)->hasVoiceAssignmentProperties();
    }
    return false;
}

bool Text::collectForDrawing() const
{
    return !(parent() && parent()->isTuplet());
}

bool Text::positionRelativeToNoteheadRest() const
{
    const EngravingObject* p = parent();
    // Without a parent the assertion fails and the text is placed as if against a note head or
    // rest.
    ON_ASSERT_FAILED(p) {
        return true;
    }
    // Texts of frames, tuplets and lines keep to their owner, not to a note head or rest.
    if (p->isSpannerSegment()) {
        return false;
    }
    switch (p->type()) {
    case ElementType::HBOX:
    case ElementType::VBOX:
    case ElementType::TBOX:
    case ElementType::FBOX:
    case ElementType::TUPLET:
        return false;
    default:
        return true;
    }
}

String Text::readXmlText(XmlReader& r, Score* score)
{
    // With no score or root item there is nothing to parent the temporary text to, so the result
    // is an empty string.
    if (!score || !score->rootItem()) {
        return String();
    }
    Text t(score->rootItem()->dummy(), TextStyleType::DEFAULT);
    // With no reader registered, the temporary text keeps its empty markup.
    if (rw::IReaderPtr reader = rw::RWRegister::reader()) {
        reader->doReadItem(&t, r);
    }
    return t.xmlText();
}
