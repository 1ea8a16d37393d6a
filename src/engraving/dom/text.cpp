#include "text.h"

#include "engraving/rw/rwregister.h"
#include "engraving/style/styledef.h"
#include "engraving/rw/xmlreader.h"

#include "engraving/rw/compat/dummyelement.h"
#include "rootitem.h"
#include "score.h"

using namespace orva;
using namespace tes::engraving;

namespace {
const ElementStyle TEXT_ELEMENT_STYLE {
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

bool textIsLineSegmentWithText(const EngravingObject* p)
{
    if (!p) {
        return false;
    }
    switch (p->type()) {
    case ElementType::VOLTA_SEGMENT:
    case ElementType::HAIRPIN_SEGMENT:
    case ElementType::OTTAVA_SEGMENT:
    case ElementType::LET_RING_SEGMENT:
    case ElementType::GRADUAL_TEMPO_CHANGE_SEGMENT:
    case ElementType::PALM_MUTE_SEGMENT:
    case ElementType::WHAMMY_BAR_SEGMENT:
    case ElementType::RASGUEADO_SEGMENT:
    case ElementType::HARMONIC_MARK_SEGMENT:
    case ElementType::PICK_SCRAPE_SEGMENT:
    case ElementType::TEXTLINE_SEGMENT:
    case ElementType::PEDAL_SEGMENT:
    case ElementType::NOTELINE_SEGMENT:
        return true;
    default:
        return false;
    }
}
}

Text::Text(EngravingItem* parent, TextStyleType tid)
    : TextBase(ElementType::TEXT, parent, tid, textFlagsFor(tid))
{
    initElementStyle(&TEXT_ELEMENT_STYLE);
}

Text::Text(const Text& other)
    : TextBase(other)
{
}

Text* Text::clone() const
{
    return new Text(*this);
}

EngravingObject* Text::propertyDelegate(Pid id)
{
    if (id == Pid::STYLE && textIsLineSegmentWithText(parent())) {
        return parent();
    }
    return nullptr;
}

PropertyValue Text::propertyDefault(Pid id) const
{
    if (id == Pid::STYLE) {
        if (textIsLineSegmentWithText(parent())) {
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
        if (textIsLineSegmentWithText(p) && static_cast<const EngravingItem*>(p)->hasVoiceAssignmentProperties()) {
            return p->getProperty(id);
        }
    }
    return TextBase::getProperty(id);
}

bool Text::hasVoiceAssignmentProperties() const
{
    const EngravingObject* p = explicitParent();
    if (textIsLineSegmentWithText(p)) {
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
    ON_ASSERT_FAILED(p) {
        return true;
    }
    switch (p->type()) {
    case ElementType::HBOX:
    case ElementType::VBOX:
    case ElementType::TBOX:
    case ElementType::FBOX:
    case ElementType::TUPLET:
    case ElementType::SLUR_SEGMENT:
    case ElementType::TIE_SEGMENT:
    case ElementType::LAISSEZ_VIB_SEGMENT:
    case ElementType::PARTIAL_TIE_SEGMENT:
    case ElementType::VOLTA_SEGMENT:
    case ElementType::HAIRPIN_SEGMENT:
    case ElementType::OTTAVA_SEGMENT:
    case ElementType::TRILL_SEGMENT:
    case ElementType::LET_RING_SEGMENT:
    case ElementType::GRADUAL_TEMPO_CHANGE_SEGMENT:
    case ElementType::VIBRATO_SEGMENT:
    case ElementType::PALM_MUTE_SEGMENT:
    case ElementType::WHAMMY_BAR_SEGMENT:
    case ElementType::RASGUEADO_SEGMENT:
    case ElementType::HARMONIC_MARK_SEGMENT:
    case ElementType::PICK_SCRAPE_SEGMENT:
    case ElementType::TEXTLINE_SEGMENT:
    case ElementType::PEDAL_SEGMENT:
    case ElementType::LYRICSLINE_SEGMENT:
    case ElementType::PARTIAL_LYRICSLINE_SEGMENT:
    case ElementType::GLISSANDO_SEGMENT:
    case ElementType::NOTELINE_SEGMENT:
    case ElementType::GUITAR_BEND_SEGMENT:
    case ElementType::GUITAR_BEND_HOLD_SEGMENT:
    case ElementType::HAMMER_ON_PULL_OFF_SEGMENT:
    case ElementType::TAPPING_HALF_SLUR_SEGMENT:
        return false;
    default:
        return true;
    }
}

String Text::readXmlText(XmlReader& r, Score* score)
{
    if (!score || !score->rootItem()) {
        return String();
    }
    Text t(score->rootItem()->dummy(), TextStyleType::DEFAULT);
    if (rw::IReaderPtr reader = rw::RWRegister::reader()) {
        reader->doReadItem(&t, r);
    }
    return t.xmlText();
}
