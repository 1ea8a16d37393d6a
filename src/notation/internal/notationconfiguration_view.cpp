// The score view: default zoom and zoom steps, zoom-to-scaling conversions, interface font
// and scaling, canvas orientation, selection proximity and the snapping grid.

#include "notationconfiguration.h"

#include <cmath>

#include "global/settings.h"

#include "engraving/dom/quenor.h"

#include "notationconfiguration_p.h"

using namespace orva;
using namespace tes::notation;
using namespace tes::notation::confkeys;
using tes::engraving::Quenor;

namespace {
// Engraving units per inch: the notation scaling is the display resolution over it.
constexpr double kNcvEngravingDpi = 1200.0;

// Every read and write below uses the process-wide Settings instance.
Settings* ncvSettings()
{
    return Settings::instance();
}
}

int NotationConfiguration::selectionProximity() const
{
    return ncvSettings()->value(kSelectionProximity).toInt();
}

void NotationConfiguration::setSelectionProximity(int proximity)
{
    ncvSettings()->setSharedValue(kSelectionProximity, Val(proximity));
}

// Unlike the Notification getters, this channel carries the new int value.
ivra::async::Channel<int> NotationConfiguration::selectionProximityChanged() const
{
    return m_selectionProximityChanged;
}

ZoomType NotationConfiguration::defaultZoomType() const
{
    // Only the low eight bits of the stored int are kept before the cast, so a stored 258 reads
    // back as 2.
    return static_cast<ZoomType>(static_cast<uint8_t>(ncvSettings()->value(kDefaultZoomType).toInt() & 0xFF));
}

void NotationConfiguration::setDefaultZoomType(ZoomType zoomType)
{
    // Stored as the enum's int value; defaultZoomType reverses this conversion.
    ncvSettings()->setSharedValue(kDefaultZoomType, Val(static_cast<int>(zoomType)));
}

int NotationConfiguration::defaultZoom() const
{
    return ncvSettings()->value(kDefaultZoom).toInt();
}

void NotationConfiguration::setDefaultZoom(int zoomPercentage)
{
    ncvSettings()->setSharedValue(kDefaultZoom, Val(zoomPercentage));
}

ivra::async::Notification NotationConfiguration::defaultZoomChanged() const
{
    return m_defaultZoomChanged;
}

QList<int> NotationConfiguration::possibleZoomPercentageList() const
{
    // A fixed list of steps in ascending order, from 5 to 1600 percent.
    return { 5, 10, 15, 25, 50, 75, 100, 150, 200, 400, 800, 1600 };
}

double NotationConfiguration::scalingFromZoomPercentage(int zoomPercentage) const
{
    // The zoom percentage times the notation scaling. Example: on a 120 dpi display the scaling is
    // 0.1, so 150 percent gives 0.15.
    return zoomPercentage / 100.0 * notationScaling();
}

// The inverse of scalingFromZoomPercentage, rounded to a whole percentage. At a scaling of 0.1,
// the value 0.15 gives back 150, and 0.1526 gives 152.6, which rounds to 153.
int NotationConfiguration::zoomPercentageFromScaling(double scaling) const
{
    // std::round rounds halves away from zero.
    return static_cast<int>(std::round(scaling * 100.0 / notationScaling()));
}

int NotationConfiguration::mouseZoomPrecision() const
{
    return ncvSettings()->value(kMouseZoomPrecision).toInt();
}

void NotationConfiguration::setMouseZoomPrecision(int precision)
{
    ncvSettings()->setSharedValue(kMouseZoomPrecision, Val(precision));
}

ivra::async::Notification NotationConfiguration::mouseZoomPrecisionChanged() const
{
    return m_mouseZoomPrecisionChanged;
}

std::string NotationConfiguration::fontFamily() const
{
    // Without a user interface configuration these return an empty font family, a font size of 0
    // and a GUI scaling of 1.0.
    return uiConfiguration.get() ? uiConfiguration.get()->fontFamily() : std::string();
}

int NotationConfiguration::fontSize() const
{
    return uiConfiguration.get() ? uiConfiguration.get()->fontSize(orva::ui::FontSizeType::BODY) : 0;
}

double NotationConfiguration::guiScaling() const
{
    return uiConfiguration.get() ? uiConfiguration.get()->guiScaling() : 1.0;
}

double NotationConfiguration::notationScaling() const
{
    // Without a user interface configuration the scaling is 1.0, so zoom percentages map one to
    // one (100 percent gives 1.0).
    if (!uiConfiguration.get()) {
        return 1.0;
    }
    // A display that reports no resolution would turn every zoom into a division by zero.
    const double dpi = uiConfiguration.get()->physicalDpi();
    // Example: 300 dpi gives 0.25. A zero, negative, infinite or NaN resolution falls back to 1.0.
    return dpi > 0.0 && std::isfinite(dpi) ? dpi / kNcvEngravingDpi : 1.0;
}

ValCh<tes::notation::Orientation> NotationConfiguration::canvasOrientation() const
{
    // Pairs the current value with the change channel, so a caller can both read the orientation
    // and follow its changes from one value.
    ValCh<Orientation> orientation;
    orientation.ch = m_canvasOrientationChanged;
    orientation.val = ncvSettings()->value(kIsCanvasOrientationVertical).toBool() ? Orientation::Vertical
                      : Orientation::Horizontal;
    return orientation;
}

void NotationConfiguration::setCanvasOrientation(Orientation orientation)
{
    const bool isVertical = orientation == Orientation::Vertical;
    // Both the Quenor static and the stored setting get the same value; canvasOrientation reads
    // only the setting.
    Quenor::_verticalOrientation = isVertical;
    ncvSettings()->setSharedValue(kIsCanvasOrientationVertical, Val(isVertical));
}

bool NotationConfiguration::isSnappedToGrid(Orientation gridOrientation) const
{
    switch (gridOrientation) {
    case Orientation::Horizontal: return ncvSettings()->value(kIsSnappedToHorizontalGrid).toBool();
    case Orientation::Vertical: return ncvSettings()->value(kIsSnappedToVerticalGrid).toBool();
    }
    // Reached only for a value outside the two enumerators; such a value is treated as not
    // snapped.
    return false;
}

void NotationConfiguration::setIsSnappedToGrid(Orientation gridOrientation, bool isSnapped)
{
    switch (gridOrientation) {
    case Orientation::Horizontal:
        ncvSettings()->setSharedValue(kIsSnappedToHorizontalGrid, Val(isSnapped));
        break;
    case Orientation::Vertical:
        ncvSettings()->setSharedValue(kIsSnappedToVerticalGrid, Val(isSnapped));
        break;
    }
}

int NotationConfiguration::gridSizeSpatium(Orientation gridOrientation) const
{
    switch (gridOrientation) {
    case Orientation::Horizontal: return ncvSettings()->value(kHorizontalGridSize).toInt();
    case Orientation::Vertical: return ncvSettings()->value(kVerticalGridSize).toInt();
    }
    // Reached only for a value outside the two enumerators; such a value gets a grid size of 2.
    return 2;
}

void NotationConfiguration::setGridSize(Orientation gridOrientation, int sizeSpatium)
{
    // Each orientation updates both its Quenor static and its setting. A value outside the
    // enumerators changes neither.
    switch (gridOrientation) {
    case Orientation::Horizontal:
        Quenor::_hRaster = sizeSpatium;
        ncvSettings()->setSharedValue(kHorizontalGridSize, Val(sizeSpatium));
        break;
    case Orientation::Vertical:
        Quenor::_vRaster = sizeSpatium;
        ncvSettings()->setSharedValue(kVerticalGridSize, Val(sizeSpatium));
        break;
    }
}
