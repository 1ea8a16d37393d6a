// Layout of free symbols, font symbols, system dividers and images.

#include "tlayout_marks.h"
#include "layoutcontext.h"

#include "global/log.h"

#include "draw/types/fontmetrics.h"

#include "engraving/dom/box.h"
#include "engraving/dom/fsymbol.h"
#include "engraving/dom/image.h"
#include "engraving/dom/score.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/symbol.h"
#include "engraving/dom/systemdivider.h"
#include "engraving/iengravingfont.h"
#include "engraving/style/style.h"
#include "engraving/rendering/layoutground.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;
using orva::PointF;
using orva::RectF;
using orva::SizeF;

// Lays out one symbol and then every leaf under it, each through its own layout call. An already
// valid layout returns before its leaves are revisited.
void TLayout::layoutSymbol(const Symbol* item, Symbol::LayoutData* ldata, LayoutContext& ctx)
{
    ON_ASSERT_FAILED(item->explicitParent()) {
        return;
    }
    if (ldata->isValid()) {
        return;
    }
    if (const Staff* staff = item->staff()) {
        // Without a staff, the earlier magnification is left as it is.
        ldata->setMag(staff->staffMag(item->tick()));
    }
    RectF box;
    // A symbol with its own score font takes its box from that font, scaled by magS times
    // symbolsSize; any other symbol uses the default symbol box.
    if (item->scoreFont()) {
        box = item->scoreFont()->bbox(item->sym(), item->magS() * item->symbolsSize());
    } else {
        box = item->symBbox(item->sym());
    }
    ldata->setBbox(box);

    const double w = box.width();
    const double h = box.height();
    double x = 0.0;
    double y = 0.0;
    // The position shifts the box so its alignment point lands on the origin: a 4 by 2 box centred
    // both ways gets (-2, -1), and one aligned right gets x = -4. Top and left alignment keep 0.
    switch (item->align().vertical) {
    case AlignV::VCENTER: y = -h / 2.0;
        break;
    case AlignV::BASELINE: y = -item->baseLine();
        break;
    case AlignV::BOTTOM: y = -h;
        break;
    default: break;
    }
    switch (item->align().horizontal) {
    case AlignH::HCENTER: x = -w / 2.0;
        break;
    case AlignH::RIGHT: x = -w;
        break;
    default: break;
    }
    ldata->setPos(x, y);

    // Leaves must be images or symbols; symbol leaves recurse through this same method.
    for (EngravingItem* e : item->leafs()) {
        if (e->type() == ElementType::IMAGE) {
            Image* img = static_cast<Image*>(e);
            layoutImage(img, img->mutldata());
        } else if (e->type() == ElementType::SYMBOL) {
            Symbol* s = static_cast<Symbol*>(e);
            layoutSymbol(s, s->mutldata(), ctx);
        } else {
            UNREACHABLE;
        }
    }
}

void TLayout::layoutFSymbol(const FSymbol* item, FSymbol::LayoutData* ldata)
{
    if (ldata->isValid()) {
        return;
    }
    // Only the bbox is set, from the font's metrics for the text; the position is left as it is.
    ldata->setBbox(orva::draw::FontMetrics::boundingRect(item->font(), item->toString()));
}

void TLayout::layoutImage(const Image* item, Image::LayoutData* ldata)
{
    ON_ASSERT_FAILED(item->explicitParent()) {
        return;
    }
    Image* image = const_cast<Image*>(item);
    // The position is reset to the origin on every layout, and init runs before any size is read.
    ldata->setPos(PointF());
    image->init();

    SizeF size = item->size();
    const EngravingItem* parent = item->parentItem();
    // Autoscaling applies only inside horizontal or vertical frames, and the frame's laid-out bbox
    // is the target.
    if (item->autoScale() && parent && (parent->isHBox() || parent->isVBox())) {
        const RectF frame = parent->ldata()->bbox();
        const double fw = frame.width();
        const double fh = frame.height();
        if (item->lockAspectRatio()) {
            const SizeF natural = item->imageSize();
            // A picture without a natural size keeps the size it has.
            if (natural.width() > 0.0 && natural.height() > 0.0 && fh > 0.0) {
                const double unit = item->sizeIsSpatium() ? item->spatium() : rendering::kUnitsPerMm;
                const double r = natural.width() / natural.height();
                // Fits inside the frame: natural 200 by 100 (r = 2) in a 40 by 30 frame is wider
                // than 40/30, so the width fills and gives 40 by 20, divided by the unit.
                if (r > fw / fh) {
                    size = SizeF(fw / unit, fw / r / unit);
                } else {
                    size = SizeF(r * fh / unit, fh / unit);
                }
            }
        } else {
            size = item->pixel2size(SizeF(fw, fh));
        }
    }
    // Only a size that really changed goes through the undoable property change.
    if (size != item->size()) {
        image->undoChangeProperty(Pid::SIZE, PropertyValue(size));
    }
    const SizeF px = item->size2pixel(item->size());
    ldata->setBbox(RectF(0.0, 0.0, px.width(), px.height()));
}
