// Text layout: the rich text of every text item measured fragment by fragment, its lines stacked
// and aligned, the text placed in its frame or on its anchor, and its shapes built.
// After it, a text item has its lines, its bounding box and its shape.

#include "textlayout.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "global/log.h"
#include "global/types/char.h"

#include "draw/types/font.h"
#include "draw/types/fontmetrics.h"

#include "engraving/dom/box.h"
#include "engraving/dom/dynamic.h"
#include "engraving/dom/page.h"
#include "engraving/dom/score.h"
#include "engraving/dom/staff.h"
#include "engraving/style/style.h"
#include "engraving/types/symid.h"
#include "engraving/types/typesconv.h"
#include "engraving/rendering/layoutground.h"

using namespace orva;
using namespace orva::draw;
using namespace tes::engraving;
using namespace tes::engraving::rendering::score;

namespace textlayout_detail {
// Super- and subscripts are set at this ratio of the font size, so the script's x-height over
// the ratio is the x-height of the text around it; the script rises by this many of those
// x-heights, or drops by this many.
constexpr double kScriptFontRatio = 0.6;
constexpr double kSuperscriptRise = 0.9;
constexpr double kSubscriptDrop = 0.5;
// A line in a music font takes this many times the height of its tallest symbol above the
// baseline.
constexpr double kMusicFontLineSpacing = 1.25;


// True for the four box kinds; a null object is not a frame.
bool isFrame(const EngravingObject* o)
{
    return o && (o->isHBox() || o->isVBox() || o->isTBox() || o->isFBox());
}

// Both music-font types count, so a line in either takes its spacing from its symbols' height
// rather than from the font's line spacing.
bool isMusicFont(const Font& f)
{
    return f.type() == Font::Type::MusicSymbol || f.type() == Font::Type::MusicSymbolText;
}

// The length of the UTF-16 character starting at i: 2 for a surrogate pair.
size_t charLength(const std::u16string& s, size_t i)
{
    const char16_t c = s[i];
    // A high surrogate pairs only when a low surrogate follows within the string. A trailing or
    // lone high surrogate, or a lone low one, counts as one unit. Example: a character above
    // U+FFFF, stored as two units, gives 2.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size()) {
        const char16_t d = s[i + 1];
        if (d >= 0xDC00 && d <= 0xDFFF) {
            return 2;
        }
    }
    return 1;
}

// One word of a justified line: its text with any trailing space, its fragment's format, and its
// width measured with that fragment's font.
struct SubFragment {
    String text;
    CharFormat format;
    double width = 0.0;
};
}

// ---------------------------------------------------------------------------
// Whole texts
// ---------------------------------------------------------------------------

void TextLayout::layoutBaseTextBase(const TextBase* item, TextBase::LayoutData* ldata)
{
    // Both pointers must be given; with either one null, nothing changes.
    if (!item || !ldata) {
        return;
    }
    // A text without an explicit parent is left untouched, position included.
    ON_ASSERT_FAILED(item->explicitParent()) {
        return;
    }
    // The position is reset on every call, so offsets from an earlier layout never add up.
    // Example: a text placed below a staff 40 units high starts at y = 40, and one above starts at
    // 0. Without a staff, a text placed below also starts at 0.
    ldata->setPos(PointF());
    if (item->placeBelow()) {
        const Staff* st = item->staff();
        ldata->setPosY(st ? rendering::finiteOrZero(st->staffHeight(item->tick())) : 0.0);
    }
    layoutBaseTextBase1(item, ldata);
}

void TextLayout::layoutBaseTextBase(TextBase* item, LayoutContext&)
{
    if (item) {
        // Forwards to the layout data overload, which resets the position before laying the lines
        // out.
        layoutBaseTextBase(item, item->mutldata());
    }
}

void TextLayout::layoutBaseTextBase1(TextBase* item, const LayoutContext&)
{
    if (item) {
        // Same work as the layout data overload; the context is not used.
        layoutBaseTextBase1(item, item->mutldata());
    }
}

void TextLayout::layoutBaseTextBase1(const TextBase* item, TextBase::LayoutData* ldata)
{
    if (!item || !ldata) {
        return;
    }
    // The blocks are rebuilt from the text only when the layout was marked invalid; otherwise the
    // existing blocks are measured again.
    if (ldata->layoutInvalid) {
        item->createBlocks(ldata);
        ldata->layoutInvalid = false;
    }

    // Stack the lines: each baseline lies one line spacing below the previous one.
    double y = 0.0;
    double layoutWidth = 0.0;
    // Each baseline is set after adding its own line's spacing, so the first baseline lies one
    // full line spacing below 0. Example: lines with spacings 12 and 15 get baselines at 12 and
    // 27. layoutWidth ends as the widest line's ink width, which the horizontal alignment works
    // within.
    for (TextBlock& block : ldata->blocks) {
        layoutTextBlock(&block, item);
        y += block.lineSpacing();
        block.setY(y);
        layoutWidth = std::max(layoutWidth, block.shape().bbox().width());
    }

    Shape textShape;
    // Horizontal placement comes first. It shifts each line and gathers the lines, at their
    // baselines, into textShape, whose top and bottom then drive the vertical placement.
    textHorizontalLayout(item, textShape, layoutWidth, ldata);
    const RectF textBox = textShape.bbox();
    const double top = textBox.top();
    const double bottom = textBox.bottom();

    // The container height and the offset of the text within it.
    double c = 0.0;
    double f = 0.0;
    AlignV valign = item->align().vertical;
    const EngravingObject* parent = item->explicitParent();
    // Without any parent the text sits at the origin. c and f stay 0, so the alignment below still
    // applies around y = 0.
    if (!parent) {
        ldata->setPos(PointF());
    } else if (!item->widthFromParent()) {
        // Placed by its own position.
    } else if (parent->isTBox()) {
        // A text box always stacks its text from the top. With c and f at 0, the ink top lands at
        // y = 0.
        valign = AlignV::TOP;
    } else if (textlayout_detail::isFrame(parent)) {
        // Other frames start the offset at the top margin, converted from millimetres. If the
        // text's bottom reaches past the frame height, c is the text's height plus half the frame
        // height; otherwise c is the frame height less both margins.
        const Box* box = static_cast<const Box*>(parent);
        const double frameHeight = box->height();
        f = box->topMargin() * rendering::kUnitsPerMm;
        if (frameHeight < bottom) {
            c = (bottom - top) + frameHeight * 0.5;
        } else {
            c = frameHeight - (box->topMargin() + box->bottomMargin()) * rendering::kUnitsPerMm;
        }
    } else if (parent->isPage()) {
        // On a page, the container is the height between the top and bottom margins, and the
        // offset starts at the top margin.
        const Page* page = static_cast<const Page*>(parent);
        c = page->height() - page->tm() - page->bm();
        f = page->tm();
    } else if (parent->isMeasure()) {
        // Measure texts are placed by their segment.
    } else if (parent->isEngravingItem()) {
        // Any other item parent gives its height as the container, with no starting offset.
        c = static_cast<const EngravingItem*>(parent)->height();
    }

    // Example for VCENTER: c = 100, top = −10 and bottom = 30 move the text down by (100 + 10 −
    // 30) / 2 = 40, so it spans 30 to 70, centred in 0 to 100. TOP lifts the ink top to the
    // starting offset. BOTTOM brings the ink bottom to c.
    switch (valign) {
    case AlignV::TOP:
        f -= top;
        break;
    case AlignV::VCENTER:
        f += (c - top - bottom) * 0.5;
        break;
    case AlignV::BOTTOM:
        f += c - bottom;
        break;
    case AlignV::BASELINE:
        // The first baseline sits one line spacing below 0, so subtracting that spacing puts it at
        // half the container height. With no lines, only c / 2 is added.
        f += c * 0.5 - (ldata->blocks.empty() ? 0.0 : ldata->blocks.front().lineSpacing());
        break;
    }
    f = rendering::finiteOrZero(f);

    // The same offset moves the baselines and the collected shape, which keeps the fragments and
    // the shape in step.
    for (TextBlock& block : ldata->blocks) {
        block.setY(block.y() + f);
    }
    textShape.translateY(f);
    ldata->setShape(textShape);

    // The frame is built from the final lines and shape, so it must come after the vertical shift.
    if (item->hasFrame()) {
        item->layoutFrame(ldata);
    }
    // Dynamics and texts whose parent is a frame get no per-character shape; their highResShape is
    // left as it was.
    if (!(item->type() == ElementType::DYNAMIC) && !textlayout_detail::isFrame(parent)) {
        computeTextHighResShape(item, ldata);
    }
}

// ---------------------------------------------------------------------------
// Lines
// ---------------------------------------------------------------------------

void TextLayout::layoutTextBlock(TextBlock* block, const TextBase* item)
{
    if (!block || !item) {
        return;
    }
    Shape shape;
    std::list<TextFragment>& fragments = block->fragments();

    // A line counts as empty when it has no fragment, or only one fragment with no text.
    const bool emptyLine = fragments.empty() || (fragments.size() == 1 && fragments.front().text.empty());
    if (emptyLine) {
        // An empty line still takes room: one line of its font.
        const FontMetrics fm = fragments.empty() ? item->fontMetrics() : FontMetrics(fragments.front().font(item));
        if (!fragments.empty()) {
            TextFragment& f = fragments.front();
            f.pos = PointF();
            // A script format still raises or lowers the empty fragment, by the same offsets as in
            // a filled line.
            if (f.format.valign() == VerticalAlignment::AlignSuperScript) {
                f.pos.setY(fm.xHeight() / textlayout_detail::kScriptFontRatio * -textlayout_detail::kSuperscriptRise);
            } else if (f.format.valign() == VerticalAlignment::AlignSubScript) {
                f.pos.setY(fm.xHeight() / textlayout_detail::kScriptFontRatio * textlayout_detail::kSubscriptDrop);
            }
        }
        // The line's shape is a rectangle one unit wide that starts the font's ascent above the
        // baseline, which gives the empty line an extent to align and stack.
        shape.add(RectF(0.0, -fm.ascent(), 1.0, fm.descent()), item);
        block->setShape(shape);
        // A negative font line spacing is clamped to 0 before the item's line-spacing factor is
        // applied.
        block->setLineSpacing(std::max(fm.lineSpacing(), 0.0) * item->textLineSpacing());
        return;
    }

    double x = 0.0;
    double spacing = 0.0;
    size_t idx = 0;
    const size_t count = fragments.size();
    for (TextFragment& f : fragments) {
        f.pos.setX(x);
        const Font font = f.font(item);
        const FontMetrics fm(font);
        if (f.format.valign() == VerticalAlignment::AlignSuperScript) {
            f.pos.setY(fm.xHeight() / textlayout_detail::kScriptFontRatio * -textlayout_detail::kSuperscriptRise);
        } else if (f.format.valign() == VerticalAlignment::AlignSubScript) {
            f.pos.setY(fm.xHeight() / textlayout_detail::kScriptFontRatio * textlayout_detail::kSubscriptDrop);
        } else {
            f.pos.setY(0.0);
        }
        // Fragments sit side by side, each starting at the previous one's advance width. The last
        // fragment's width is not added, since nothing follows it.
        if (idx + 1 < count) {
            x += fm.width(f.text);
        }
        // A marker's music-text fragment is moved after the script offset is set; see
        // musicSymbolBaseLineAdjust.
        const double adjust = musicSymbolBaseLineAdjust(block, item, f, idx);
        f.pos.setY(f.pos.y() - adjust);

        bool symbolShape = false;
        // A dynamic in a music symbol font takes its symbol's shape with cutouts, at the
        // fragment's position, instead of the font's ink rectangle. If its type maps to no symbol,
        // the ink rectangle is used.
        if (font.type() == Font::Type::MusicSymbol && (item->type() == ElementType::DYNAMIC)) {
            const Dynamic* dyn = static_cast<const Dynamic*>(item);
            const SymId sym = TConv::symId(dyn->dynamicType());
            if (sym != SymId::noSym) {
                shape.add(dyn->symShapeWithCutouts(sym).translated(f.pos));
                symbolShape = true;
            }
        }
        if (!symbolShape) {
            shape.add(fm.tightBoundingRect(f.text).translated(f.pos), item);
        }

        // A music-font fragment takes its spacing from the line's highest ink so far: 1.25 × the
        // distance from baseline to shape top, plus the marker adjustment. Example: shape top −8
        // and no adjustment give 10.
        const double lineSpacing = textlayout_detail::isMusicFont(font) ? -shape.top() * textlayout_detail::kMusicFontLineSpacing + adjust : fm.lineSpacing();
        // The line's spacing is the largest that any fragment asks for.
        spacing = std::max(spacing, lineSpacing);
        ++idx;
    }
    block->setShape(shape);
    block->setLineSpacing(rendering::finiteOrZero(spacing * item->textLineSpacing()));
}

double TextLayout::musicSymbolBaseLineAdjust(const TextBlock* block, const TextBase* item, const TextFragment& f,
                                             size_t fragmentIdx)
{
    // Only markers are adjusted, and only their music-text fragments; everything else gets 0.
    if (!block || !item || item->type() != ElementType::MARKER) {
        return 0.0;
    }
    if (f.font(item).type() != Font::Type::MusicSymbolText) {
        return 0.0;
    }
    // The surrounding text decides where the symbol's centre goes.
    const std::list<TextFragment>& fragments = block->fragments();
    Font refFont = item->font();
    // The reference font is a neighbour's: the next fragment's for the first fragment, the
    // previous one's otherwise. A lone fragment uses the item's font. The index is clamped to the
    // last fragment.
    if (fragments.size() > 1) {
        auto it = fragments.begin();
        std::advance(it, static_cast<std::ptrdiff_t>(std::min(fragmentIdx, fragments.size() - 1)));
        if (fragmentIdx == 0) {
            ++it;
        } else {
            --it;
        }
        refFont = it->font(item);
    }
    const RectF r = FontMetrics(f.font(item)).tightBoundingRect(f.text);
    // Puts the symbol's ink centre at half the reference cap height above the baseline. Example:
    // cap height 10, ink top −12 and height 8 give 5 + (−12 + 4) = −3. The caller subtracts this,
    // moving the symbol down 3 so its centre is at −5.
    return rendering::finiteOrZero(FontMetrics(refFont).capHeight() * 0.5 + (r.top() + r.height() * 0.5));
}

void TextLayout::textHorizontalLayout(const TextBase* item, Shape& textShape, double layoutWidth,
                                      TextBase::LayoutData* ldata)
{
    if (!item || !ldata) {
        return;
    }
    // a is where the lines start and b the width they are placed across; both stay 0 unless set
    // below.
    double a = 0.0;
    double b = 0.0;
    const EngravingObject* parent = item->explicitParent();
    // Text laid out to its parent's width uses the parent's inner width. Box margins are in
    // millimetres and get converted; page margins are used as they are.
    if (item->widthFromParent() && parent && parent->isEngravingItem()) {
        const EngravingItem* pItem = static_cast<const EngravingItem*>(parent);
        b = pItem->width();
        if (parent->isHBox() || parent->isVBox() || parent->isTBox()) {
            const Box* box = static_cast<const Box*>(parent);
            a = box->leftMargin() * rendering::kUnitsPerMm;
            b -= (box->leftMargin() + box->rightMargin()) * rendering::kUnitsPerMm;
        } else if (parent->isPage()) {
            const Page* page = static_cast<const Page*>(parent);
            a = page->lm();
            b -= page->lm() + page->rm();
        } else {
            // For any other parent, a stays 0 and b keeps the parent's full width.
            ON_ASSERT_FAILED(!"Lay out to parent width only valid for items with page or frame as parent") {
            }
        }
    } else if (item->positionRelativeToNoteheadRest() && item->score() && item->score()->engravingFont()) {
        const Staff* st = item->staff();
        // Text placed relative to a notehead or rest spreads over one black notehead's width,
        // scaled by the staff's magnification at the item's tick, or by 1 without a staff.
        b = item->symWidth(SymId::noteheadBlack) * (st ? st->staffMag(item->tick()) : 1.0);
    }
    a = rendering::finiteOrZero(a);
    b = rendering::finiteOrZero(b);

    const size_t n = ldata->blocks.size();
    for (size_t i = 0; i < n; ++i) {
        TextBlock& block = ldata->blocks[i];
        const Shape& blockShape = block.shape();
        // Subtracting the line's ink left edge makes each line's ink start exactly at a; an empty
        // shape needs no correction.
        double e = a - (blockShape.empty() ? 0.0 : blockShape.bbox().left());
        // position places the whole block of lines within b. Example: b = 100, layoutWidth = 60
        // and HCENTER add 20.
        if (item->position() == AlignH::RIGHT) {
            e += b - layoutWidth;
        } else if (item->position() == AlignH::HCENTER) {
            e += (b - layoutWidth) * 0.5;
        }
        const double blockWidth = blockShape.bbox().width();
        if (std::abs(layoutWidth - blockWidth) > rendering::kLayoutTolerance) {
            switch (item->align().horizontal) {
            case AlignH::RIGHT:
                e += layoutWidth - blockWidth;
                break;
            case AlignH::HCENTER:
                e += (layoutWidth - blockWidth) * 0.5;
                break;
            case AlignH::JUSTIFY:
                if (i + 1 < n) {
                    justifyLine(item, &block, layoutWidth);
                }
                break;
            case AlignH::LEFT:
                break;
            }
        }
        e = rendering::finiteOrZero(e);
        // The shift applies to the fragments and to the line's stored shape; the copy added to
        // textShape is also moved down to the line's baseline.
        for (TextFragment& f : block.fragments()) {
            f.pos.setX(f.pos.x() + e);
        }
        Shape moved = block.shape();
        moved.translateX(e);
        block.setShape(moved);
        textShape.add(moved.translated(PointF(0.0, block.y())));
    }
}

void TextLayout::justifyLine(const TextBase* item, TextBlock* block, double width)
{
    if (!item || !block) {
        return;
    }
    std::vector<textlayout_detail::SubFragment> words;
    double total = 0.0;
    // Each fragment is cut after every space, so a word keeps its trailing space. Text after the
    // last space becomes a final word.
    for (const TextFragment& f : block->fragments()) {
        const FontMetrics fm(f.font(item));
        const std::u16string s = f.text.toStdU16String();
        std::u16string collected;
        for (size_t i = 0; i < s.size(); ++i) {
            collected.push_back(s[i]);
            if (Char::isSpace(Char(s[i]))) {
                textlayout_detail::SubFragment w { String(collected.c_str()), f.format, fm.width(String(collected.c_str())) };
                total += w.width;
                words.push_back(std::move(w));
                collected.clear();
            }
        }
        if (!collected.empty()) {
            textlayout_detail::SubFragment w { String(collected.c_str()), f.format, fm.width(String(collected.c_str())) };
            total += w.width;
            words.push_back(std::move(w));
        }
    }
    // With fewer than two words, or no width left over, the line is left as it was.
    if (words.size() < 2 || width - total <= 0.0) {
        return;
    }
    // The spare width is split evenly between words. Example: width 100 and words 20, 25 and 15
    // wide leave 40, giving gaps of 20. The words start at 0, 40 and 85, and the last ends at 100.
    const double gap = (width - total) / static_cast<double>(words.size() - 1);
    std::list<TextFragment> justified;
    double x = 0.0;
    for (const textlayout_detail::SubFragment& w : words) {
        TextFragment f(w.text);
        f.format = w.format;
        f.pos = PointF(x, 0.0);
        justified.push_back(std::move(f));
        x += w.width + gap;
    }
    // The line's fragments become one fragment per word, all on the baseline; the caller then adds
    // the line's shift to them.
    block->fragments() = std::move(justified);
}

void TextLayout::computeTextHighResShape(const TextBase* item, TextBase::LayoutData* ldata)
{
    if (!item || !ldata) {
        return;
    }
    Shape& shape = ldata->highResShape;
    // The shape is rebuilt from scratch; the length of the xml text serves only as a capacity
    // hint.
    shape.clear();
    shape.elements().reserve(item->xmlText().size());
    for (const TextBlock& block : ldata->blocks) {
        for (const TextFragment& f : block.fragments()) {
            const FontMetrics fm(f.font(item));
            const std::u16string s = f.text.toStdU16String();
            double x = f.pos.x();
            // Each UTF-16 character, with a surrogate pair taken as one, gets its ink rectangle at
            // the running x on the line's baseline. x advances by the character's width, except
            // after the fragment's last character.
            for (size_t i = 0; i < s.size();) {
                const size_t len = textlayout_detail::charLength(s, i);
                const String ch(s.substr(i, len).c_str());
                RectF r = fm.tightBoundingRect(ch);
                r.translate(x, block.y());
                shape.add(ShapeElement(r, nullptr));
                i += len;
                if (i < s.size()) {
                    x += fm.width(ch);
                }
            }
        }
    }
}
