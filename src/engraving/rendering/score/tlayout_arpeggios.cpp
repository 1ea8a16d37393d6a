// The arpeggio item: how far its line reaches, its wiggle glyphs and its box. Where it stands
// beside the chord is the chord layout's business, clearing accidentals ArpeggioLayout's.

#include "tlayout.h"

#include "engraving/dom/arpeggio.h"
#include "engraving/dom/score.h"
#include "engraving/dom/staff.h"
#include "engraving/style/style.h"

#include "arpeggiolayout.h"

#include "global/log.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;

// Computes an arpeggio's vertical reach, its magnification and, depending on its type, either a
// run of wiggle glyphs or a plain box, then sets its shape from that box. The height is computed
// first because calcBottom needs it, and top and bottom then bound the box of every type. Wiggle
// types fill the symbol list between top and bottom and take their box from the glyphs' combined
// bounding box. Bracket and straight types clear the list and build the box from a style length or
// from the arrowhead's width.
void TLayout::layoutArpeggio(const Arpeggio* item, Arpeggio::LayoutData* ldata, const LayoutConfiguration& conf)
{
    ldata->setIsSkipDraw(false);
    ON_ASSERT_FAILED(item->explicitParent()) {
        return;
    }
    ldata->arpeggioHeight = ArpeggioLayout::computeHeight(item);
    ldata->top = ArpeggioLayout::calcTop(item, conf);
    ldata->bottom = ArpeggioLayout::calcBottom(item, ldata->arpeggioHeight, conf);

    const Staff* staff = item->staff();
    // Without a staff the item's own mag is used; magS further scales it by the style spatium over
    // the default spatium, so the glyphs follow both.
    const double mag = staff ? staff->staffMag(item->tick()) : item->mag();
    ldata->setMag(mag);
    ldata->magS = mag * conf.style().spatium() / MStyle::defaultSpatium();

    const IEngravingFont* font = item->score() ? item->score()->engravingFont().get() : nullptr;
    const double sp = item->spatium();
    orva::RectF box;
    switch (item->arpeggioType()) {
    case ArpeggioType::NORMAL:
    case ArpeggioType::UP:
    case ArpeggioType::DOWN: {
        const SymId end = item->arpeggioType() == ArpeggioType::NORMAL ? SymId::wiggleArpeggiatoUp
                          : SymId::wiggleArpeggiatoUpArrow;
        ArpeggioLayout::fillWiggles(font, ldata->top, ldata->bottom, ldata->magS, end, ldata->symbols);
        // With no font the symbols are measured as an empty rect, so the box has zero size.
        ldata->symsBBox = font ? font->bbox(ldata->symbols, ldata->magS) : orva::RectF();
        const orva::RectF& s = ldata->symsBBox;
        // The glyphs run upwards: the list's width is the arpeggio's height.
        const double y = item->arpeggioType() == ArpeggioType::DOWN ? ldata->top + s.x() : ldata->top - s.x();
        box = orva::RectF(0.0, y, s.height(), s.width());
        break;
    }
    case ArpeggioType::BRACKET:
        ldata->symbols.clear();
        box = orva::RectF(0.0, ldata->top, conf.style().valueMM(Sid::arpeggioHookLen) * mag, ldata->bottom);
        break;
    case ArpeggioType::UP_STRAIGHT:
    case ArpeggioType::DOWN_STRAIGHT: {
        ldata->symbols.clear();
        const SymId head = item->arpeggioType() == ArpeggioType::UP_STRAIGHT ? SymId::arrowheadBlackUp
                           : SymId::arrowheadBlackDown;
        const double w = font ? font->width(head, ldata->magS) : 0.0;
        // The arrowhead is centred on half a space: with sp 1.75 and a head 1.0 wide, the box
        // starts at x 0.375.
        box = orva::RectF(sp / 2.0 - w / 2.0, ldata->top, w, ldata->bottom);
        break;
    }
    }
    ldata->setShape(Shape(box, item));
}
