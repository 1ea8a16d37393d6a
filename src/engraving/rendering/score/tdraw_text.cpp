// Text items: frame, then blocks of fragments as layout left them.

#include "tdraw.h"

#include <cmath>

#include "global/log.h"

#include "draw/painter.h"

#include "engraving/dom/quenor.h"
#include "engraving/dom/textbase.h"
#include "engraving/dom/textblock.h"
#include "engraving/dom/textfragment.h"
#include "engraving/style/style.h"
#include "engraving/rendering/layoutground.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;
using orva::draw::Brush;
using orva::draw::BrushStyle;
using orva::draw::Painter;
using orva::draw::Pen;
using orva::draw::PenCapStyle;
using orva::draw::PenJoinStyle;
using orva::draw::PenStyle;

void TDraw::drawTextBase(const TextBase* item, Painter* painter, const PaintOptions& opt)
{
    // A null item or painter draws nothing.
    if (!item || !painter) {
        return;
    }
    const TextBase::LayoutData* ldata = static_cast<const TextBase::LayoutData*>(item->ldata());

    // The frame is painted before the text, so a background fill lies under the glyphs.
    if (item->hasFrame()) {
        // Frame width and corner radius are in spatium units. They are measured against the item's
        // spatium or the default one, depending on sizeIsSpatiumDependent.
        const double sp = item->sizeIsSpatiumDependent() ? item->spatium() : MStyle::defaultSpatium();
        const double frameWidth = item->frameWidth().val();
        // A zero-width frame gets no outline, and only its background (if any) shows.
        if (isNearlyZero(frameWidth)) {
            painter->setNoPen();
        } else {
            const orva::Color color = item->curColor(item->visible(), item->frameColor(), opt);
            painter->setPen(Pen(color, frameWidth * sp, PenStyle::SolidLine, PenCapStyle::SquareCap, PenJoinStyle::MiterJoin));
        }
        // A fully transparent background leaves the frame unfilled.
        if (item->bgColor().alpha() != 0) {
            painter->setBrush(Brush(item->bgColor()));
        } else {
            painter->setBrush(Brush(orva::Color::BLACK, BrushStyle::NoBrush));
        }
        if (item->circle()) {
            painter->drawEllipse(ldata->frame);
        } else {
            const double r = item->frameRound().val() * sp;
            painter->drawRoundedRect(ldata->frame, r, r);
        }
    }

    // The brush is reset so the frame's background brush does not carry over into text drawing.
    painter->setBrush(Brush(orva::Color::BLACK, BrushStyle::NoBrush));
    painter->setPen(item->textColor(opt));
    for (const TextBlock& block : ldata->blocks) {
        draw(block, item, painter);
    }
}

void TDraw::draw(const TextBlock& block, const TextBase* item, Painter* painter)
{
    const double y = block.y();
    // Each block is shifted by its own y. Fragment positions are relative to the block, and the
    // shift is undone afterwards.
    painter->translate(0.0, y);
    for (const TextFragment& f : block.fragments()) {
        painter->setFont(f.font(item));
        painter->drawText(f.pos, f.text);
    }
    painter->translate(0.0, -y);
}

void TDraw::draw(const TextFragment& fragment, const TextBase* item, Painter* painter)
{
    painter->setFont(fragment.font(item));
    painter->drawText(fragment.pos, fragment.text);
}

void TDraw::drawTextWorkaround(const TextFragment& fragment, const TextBase* item, Painter* painter)
{
    const orva::draw::Font f = fragment.font(item);
    painter->setFont(f);
    // The workaround is used only when not printing to PDF, the horizontal scale is below 1, and
    // the font is bold with no underline or strike.
    const bool workaround = !Quenor::pdfPrinting && painter->worldTransform().m11() < 1.0 && f.bold() && !f.underline()
                            && !f.strike();
    if (workaround) {
        painter->drawTextWorkaround(fragment.pos, fragment.text);
    } else {
        painter->drawText(fragment.pos, fragment.text);
    }
}
