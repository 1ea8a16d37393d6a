/*
 * Implements a vertical frame whose top gap, bottom gap and paddings to the notation take their
 * defaults from the style through vboxStyle. The two paddings are also kept per frame: property
 * reads and writes for them use the frame's own fields, all other properties go to Box, and each
 * accepted padding write triggers a layout. Dragging the frame's single grip first switches auto
 * size off and fixes the height at the size shown on screen.
 */
#include "vbox.h"

#include "engraving/style/style.h"

#include "editdata.h"

using namespace tes::engraving;
using namespace orva;

namespace {
const ElementStyle vboxStyle {
    { Sid::systemFrameDistance, Pid::TOP_GAP },
    { Sid::frameSystemDistance, Pid::BOTTOM_GAP },
    { Sid::paddingToNotationAbove, Pid::PADDING_TO_NOTATION_ABOVE },
    { Sid::paddingToNotationBelow, Pid::PADDING_TO_NOTATION_BELOW },
};
}

VBox::VBox(System* parent)
    : VBox(ElementType::VBOX, parent)
{
}

VBox::VBox(const ElementType& type, System* parent)
    : Box(type, parent)
{
    // The style table is installed before HEIGHT is reset, so the reset takes the 10 spatium
    // default from propertyDefault.
    initElementStyle(&vboxStyle);
    resetProperty(Pid::HEIGHT);
    setLineBreak(true);
}

VBox::VBox(const VBox& other)
    : Box(other), m_paddingToNotationAbove(other.m_paddingToNotationAbove),
    m_paddingToNotationBelow(other.m_paddingToNotationBelow)
{
}

VBox* VBox::clone() const
{
    return new VBox(*this);
}

PropertyValue VBox::getProperty(Pid propertyId) const
{
    switch (propertyId) {
    case Pid::BOX_AUTO_SIZE:
        return isAutoSizeEnabled();
    case Pid::PADDING_TO_NOTATION_ABOVE:
        return m_paddingToNotationAbove;
    case Pid::PADDING_TO_NOTATION_BELOW:
        return m_paddingToNotationBelow;
    default:
        return Box::getProperty(propertyId);
    }
}

bool VBox::setProperty(Pid propertyId, const PropertyValue& v)
{
    switch (propertyId) {
    case Pid::PADDING_TO_NOTATION_ABOVE:
        m_paddingToNotationAbove = v.value<Spatium>();
        break;
    case Pid::PADDING_TO_NOTATION_BELOW:
        m_paddingToNotationBelow = v.value<Spatium>();
        break;
    default:
        return Box::setProperty(propertyId, v);
    }
    triggerLayout();
    return true;
}

PropertyValue VBox::propertyDefault(Pid id) const
{
    switch (id) {
    case Pid::HEIGHT:
        // This default is the same 10 spatium as minHeight.
        return Spatium(10.0);
    case Pid::PADDING_TO_NOTATION_ABOVE:
        return style().value(Sid::paddingToNotationAbove).value<Spatium>();
    case Pid::PADDING_TO_NOTATION_BELOW:
        return style().value(Sid::paddingToNotationBelow).value<Spatium>();
    default:
        return Box::propertyDefault(id);
    }
}

void VBox::startDragGrip(EditData& ed)
{
    if (isAutoSizeEnabled()) {
        setAutoSizeEnabled(false);
        const double sp = frameSpatium();
        // Converts the height on screen into the frame's spatium: a height of 50 with a
        // frameSpatium of 5 gives Spatium(10). A zero spatium gives height 0 instead of dividing
        // by zero.
        setBoxHeight(Spatium(sp != 0.0 ? height() / sp : 0.0));
    }
    Box::startDragGrip(ed);
}

std::vector<PointF> VBox::gripsPositions(const EditData&) const
{
    // The one grip sits at the middle of the bottom edge of the page bounding rectangle.
    const RectF r = pageBoundingRect(LD_ACCESS::MAYBE_NOTINITED);
    return { PointF(r.left() + r.width() * 0.5, r.bottom()) };
}
