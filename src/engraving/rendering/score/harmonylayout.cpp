// Layout of chord symbols: the parsed chord's render program places text segments, symbols and
// parentheses one after the other, kerned and kept apart by their ink; then the symbol's
// outline and its place over the staff. After it a chord symbol's render items and shape hold.

#include "harmonylayout.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <utility>

#include "global/log.h"
#include "global/realfn.h"

#include "draw/types/fontmetrics.h"

#include "engraving/dom/chordlist.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/fretdiagram.h"
#include "engraving/dom/parenthesis.h"
#include "engraving/dom/score.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/textcursor.h"
#include "engraving/iengravingfont.h"
#include "engraving/style/style.h"
#include "engraving/types/symid.h"
#include "engraving/rendering/layoutground.h"

#include "autoplace.h"
#include "parenthesislayout.h"
#include "textlayout.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;
using orva::PointF;
using orva::RectF;
using orva::String;
using orva::draw::Font;
using orva::draw::FontMetrics;

// The layout that makes the parenthesis items of a chord symbol also frees them with their
// render item.
ChordSymbolParen::~ChordSymbolParen()
{
    // parenItem is the Parenthesis that renderActionParen created and handed to this render item,
    // so it is deleted together with the item.
    delete parenItem;
}

namespace harmonylayout_detail {
// These limits serve as "nothing seen yet" markers: a paren's top starts at kMaxValue and its
// right at kLowestValue, and later code compares against them directly to tell whether any text
// was found inside.
constexpr double kMaxValue = std::numeric_limits<double>::max();
constexpr double kLowestValue = std::numeric_limits<double>::lowest();

// Padding of a chord symbol's parenthesis, in the font's units like the other render items: more
// on its outer side than towards what it encloses.
constexpr double kParenOuterPadding = 0.1;
// In the spreading pass these paddings are multiplied by the mean height of the two neighbours.
// For example, 0.05 between a paren of height 12 and text of height 8 gives a gap of 0.5.
constexpr double kParenInnerPadding = 0.05;
// The step, in staff spaces, of a Nashville number's nominal vertical adjustment.
constexpr double kNashvilleAdjustStep = 0.2;
// Parentheses around modifiers: clearance above and below the text in staff spaces at the
// reference font size in points, their end thickness and how far they bow out (a ratio of
// their height).
constexpr double kModifierParenClearance = 0.1;
// The clearance grows with the chord symbol's point size: pad = spatium × 0.1 × size / 10. At 10
// pt it is 0.1 spatium, and at 20 pt it is 0.2 spatium.
constexpr double kHarmonyReferenceFontSize = 10.0;
// The end thickness stays fixed whatever the height. The middle thickness and the shoulder are
// derived from the height in layoutModifierParentheses.
constexpr double kModifierParenEndThickness = 0.03;
constexpr double kModifierParenShoulderRatio = 0.2;
// A text parenthesis stretched taller than the line advances only this part of its width,
// shrunk by how much taller it is.
constexpr double kTallParenAdvanceRatio = 0.6;
// A bass after a six-nine or after stacked modifiers moves this far right (font units) to clear
// them.
constexpr double kStackedBassNudge = 0.05;
// Modifier parentheses bow out a little more at larger scales: by the scale to this power.
constexpr double kModifierParenMagGrowth = 0.1;
// Drawn modifier parentheses are this many times as tall as they are thick in the middle.
constexpr double kModifierParenHeightPerThickness = 20.0;


// Capo transposition in fifths: the chord sounds that many semitones lower.
constexpr int kCapoFifths[12] = { 0, 5, -2, 3, -4, 1, 6, -1, 4, -3, 2, -5 };

// The geometry of a render item: the items themselves only know their text.
double renderHeight(const HarmonyRenderItem* ri)
{
    // A ChordSymbolParen carries no text metrics of its own, so its height comes from its
    // Parenthesis layout data, or 0 when it has none. Every other item answers for itself.
    if (const ChordSymbolParen* p = dynamic_cast<const ChordSymbolParen*>(ri)) {
        return p->parenItem ? p->parenItem->ldata()->bbox().height() : 0.0;
    }
    return ri->height();
}

RectF renderRect(const HarmonyRenderItem* ri)
{
    if (const ChordSymbolParen* p = dynamic_cast<const ChordSymbolParen*>(ri)) {
        // For a paren the box is the bbox of its laid-out shape, which includes any symbol scaling
        // set in layoutModifierParentheses.
        return p->parenItem ? p->parenItem->ldata()->shape().bbox() : RectF();
    }
    return ri->boundingRect();
}

double renderLeftPadding(const HarmonyRenderItem* ri)
{
    if (const ChordSymbolParen* p = dynamic_cast<const ChordSymbolParen*>(ri)) {
        // A left-facing paren has its outer side on the left, so it takes the outer padding there
        // and the inner padding on its right. A right-facing paren is the mirror image.
        return p->leftFacing ? kParenOuterPadding : kParenInnerPadding;
    }
    return ri->leftPadding();
}

double renderRightPadding(const HarmonyRenderItem* ri)
{
    if (const ChordSymbolParen* p = dynamic_cast<const ChordSymbolParen*>(ri)) {
        return p->leftFacing ? kParenInnerPadding : kParenOuterPadding;
    }
    return ri->rightPadding();
}

bool isTextSegment(const HarmonyRenderItem* ri)
{
    return dynamic_cast<const TextSegment*>(ri) != nullptr;
}

// "6", an optional "," or "/", then "9": such chords leave a little room before the bass.
bool hasSixNine(const String& s)
{
    // Each '6' is tried as a start: "m6/9" matches at index 1 by skipping the '/' to reach '9',
    // and "69" matches directly. "6,,9" does not match because only one separator is skipped, and
    // a trailing '6' fails the bounds check.
    const std::u16string u = s.toStdU16String();
    for (size_t i = 0; i < u.size(); ++i) {
        if (u[i] != u'6') {
            continue;
        }
        size_t j = i + 1;
        if (j < u.size() && (u[j] == u',' || u[j] == u'/')) {
            ++j;
        }
        if (j < u.size() && u[j] == u'9') {
            return true;
        }
    }
    return false;
}

// Kerning between the end of the last text and the start of the next one, in cap heights.
// An empty second text applies after the first text whatever follows (jazz style only).
const std::map<std::pair<String, String>, double>& kerningMap()
{
    // The function-local static is built once, on first use. Because std::map keeps its keys
    // sorted, kernCharacters applies the first matching entry in key order, not in the order
    // written here.
    static const std::map<std::pair<String, String>, double> map = {
        { { String(u"A"), String(u"\uE870") }, -0.4 },
        { { String(u"A"), String(u"\uE871") }, -0.3 },
        { { String(u"\uE873"), String(u"\uE870") }, -0.4 },
        { { String(u"\uE873"), String(u"\uE871") }, -0.3 },
        { { String(u"A"), String(u"/") }, 0.1 },
        { { String(u"A"), String(u"\uE18E") }, -0.15 },
        { { String(u"A"), String(u"\uE18F") }, -0.15 },
        { { String(u"\uE18A"), String(u"\uE18E") }, -0.15 },
        { { String(u"\uE18A"), String(u"\uE18F") }, -0.15 },
        { { String(u"\u266D"), String() }, -0.15 },
        { { String(u"\u266E"), String() }, -0.15 },
        { { String(u"\u266F"), String() }, -0.15 },
        { { String(u"\u1D12A"), String() }, -0.15 },
        { { String(u"\u1D12B"), String() }, -0.15 },
    };
    return map;
}

Key keyOf(const Harmony* item)
{
    const Staff* staff = item->staff();
    // A harmony with no staff gets a fixed key value, so tpc2Function still has a key to work
    // from.
    return staff ? staff->keySigEvent(item->tick()).key() : static_cast<Key>(-8);
}

const Font& fontAt(const Harmony::LayoutData* ldata, int idx, const Font& fallback)
{
    // The result may refer to fallback itself, so a caller must either copy the font or keep
    // fallback alive for as long as it uses the reference.
    if (ldata->fontList.empty()) {
        return fallback;
    }
    // A font index from a chord list that is out of range uses the first font.
    if (idx < 0 || static_cast<size_t>(idx) >= ldata->fontList.size()) {
        // For example, index 3 with two fonts loaded falls back to font 0, and so does a negative
        // index.
        idx = 0;
    }
    return ldata->fontList[static_cast<size_t>(idx)];
}

void placeItems(HarmonyLayout::HarmonyRenderCtx& hctx, const String& text, const Font& font)
{
    // Places one segment at the pen and advances the pen by its width. Unlike renderActionSet, no
    // kerning and no ink check happen here. The pointer goes into hctx.renderItemList, from which
    // render() later moves it into the layout data.
    TextSegment* ts = new TextSegment(text, font, hctx.pos.x(), hctx.pos.y(), hctx.hAlign);
    hctx.renderItemList.push_back(ts);
    hctx.pos.setX(hctx.pos.x() + ts->width());
}

// The least white between two glyphs of one line of a chord symbol, in cap heights.
constexpr double kInkGap = 0.1;

//! The ink of a text segment relative to its pen position: a music symbol by its outline (the
//! advance of a tall parenthesis or a small accidental is narrower than its ink), other text by
//! its tight box.
RectF inkOf(const TextSegment* ts)
{
    if (ts->font().type() != Font::Type::MusicSymbolText) {
        return ts->tightBoundingRect();
    }
    // A music symbol's ink is the union of each glyph's outline, placed at the advance accumulated
    // so far. Glyphs with no area, such as spaces, still advance the pen but add no ink, so an
    // empty or all-blank text gives a null rect.
    const FontMetrics fm(ts->font());
    RectF ink;
    double x = 0.0;
    for (const char32_t c : ts->text().toStdU32String()) {
        const RectF r = fm.boundingRect(c);
        if (r.width() > 0.0 && r.height() > 0.0) {
            // The first inked glyph starts the rect; after that each glyph is united into it.
            ink = ink.isNull() ? r.translated(x, 0.0) : ink.united(r.translated(x, 0.0));
        }
        x += fm.horizontalAdvance(c);
    }
    return ink;
}

//! Moves a text segment about to follow the last one on its line right until their inks keep
//! a little white between them, when one of the two is a music symbol: a symbol's ink may reach
//! past its advance, and a parenthesis would then run through the accidental after it. Texts
//! placed elsewhere (stacked, raised or drawn back) are not neighbours on the line.
void keepInkApart(const Harmony* item, TextSegment* ts, HarmonyLayout::HarmonyRenderCtx& hctx)
{
    if (hctx.renderItemList.empty()) {
        return;
    }
    const TextSegment* last = dynamic_cast<const TextSegment*>(hctx.renderItemList.back());
    // This only applies right after another text segment, and only when at least one of the two
    // uses the music symbol font.
    if (!last || (last->font().type() != Font::Type::MusicSymbolText && ts->font().type() != Font::Type::MusicSymbolText)) {
        return;
    }
    // The new segment must share the last one's baseline and must not start left of it; otherwise
    // the two are not neighbours on one line.
    if (!orva::RealIsEqual(last->pos.y(), ts->pos.y()) || ts->pos.x() < last->pos.x()) {
        return;
    }
    const RectF a = inkOf(last).translated(last->pos);
    const RectF b = inkOf(ts).translated(ts->pos);
    // The segments must overlap vertically: inks that lie above or below each other cannot
    // collide, however close they are horizontally.
    if (a.isNull() || b.isNull() || a.bottom() <= b.top() || b.bottom() <= a.top()) {
        return;
    }
    // The gap is 0.1 cap height, scaled like the text. For example, with cap 7, scale 1 and mag 1
    // the gap is 0.7; if a.right is 20 and b.left is 19.5, the segment moves right by 1.2.
    const double gap = kInkGap * FontMetrics(item->font()).capHeight() * hctx.scale * item->mag();
    const double move = a.right() + gap - b.left();
    if (move > 0.0 && std::isfinite(move)) {
        ts->pos.setX(ts->pos.x() + move);
        // The pen moves by the same amount, so the width that renderActionSet adds afterwards
        // starts from the segment's new position.
        hctx.pos.setX(hctx.pos.x() + move);
    }
}

void deleteRenderItems(Harmony::LayoutData* ldata)
{
    ldata->clearRenderItems();
}
}

// ---------------------------------------------------------------------------------------------
// Entry

void HarmonyLayout::layoutHarmony(const Harmony* item, Harmony::LayoutData* ldata, const LayoutContext& ctx)
{
    // A harmony without a parent is placed at its own origin. The offset is reset through
    // const_cast because layout receives the item as const.
    if (!item->explicitParent()) {
        ldata->setPos(0.0, 0.0);
        const_cast<Harmony*>(item)->setOffset(PointF(0.0, 0.0));
    }
    // While the text cursor is editing, the chord list render is skipped and the symbol is laid
    // out as its plain text blocks. For the same reason the parentheses are laid out only when not
    // editing.
    const bool editing = item->cursor() && item->cursor()->editing();
    if (!editing) {
        render(item, ldata, ctx);
    }
    if (ldata->layoutInvalid) {
        item->createBlocks(ldata);
    }
    // At least one block is kept so that the text code after this always has a line to work with.
    if (ldata->blocks.empty()) {
        ldata->blocks.push_back(TextBlock());
    }
    // calculateBoundingRect also spreads the render items and sets the bbox. The divider lines
    // therefore have to be stretched after it, to the final width, while keeping their own y
    // values.
    const PointF p = calculateBoundingRect(item, ldata, ctx);
    if (item->chords().size() > 1) {
        const RectF box = ldata->bbox();
        for (orva::LineF& line : ldata->polychordDividerLines) {
            line = orva::LineF(box.left(), line.y1(), box.right(), line.y2());
        }
    }
    if (item->hasFrame()) {
        item->layoutFrame(ldata);
    }
    ldata->setPos(p);
    if (!editing && !ldata->renderItemList.empty()) {
        ParenthesisLayout::layoutParentheses(item, ctx);
    }
}

// ---------------------------------------------------------------------------------------------
// Rendering

void HarmonyLayout::render(const Harmony* item, Harmony::LayoutData* ldata, const LayoutContext& ctx)
{
    using namespace harmonylayout_detail;
    // Items and divider lines from the previous layout are cleared first, so a render never adds
    // to stale ones.
    deleteRenderItems(ldata);
    ldata->polychordDividerLines.clear();
    if (item->harmonyType() == HarmonyType::ROMAN) {
        renderRomanNumeral(item, ldata);
        return;
    }
    const Score* score = item->score();
    const ChordList* cl = score ? score->chordList() : nullptr;
    // Without the chord list's programs the symbol is shown as its plain text.
    if (!cl || !cl->loaded()) {
        // With no render items, calculateBoundingRect falls back to plain text layout.
        return;
    }

    ldata->fontList.clear();
    // There is one font per chord list font, based on the item's font and scaled by both mags. For
    // example, 10 pt with item mag 1.2 and font mag 0.8 gives 9.6 pt. The family is replaced for a
    // music symbol font, or for a named family other than "default".
    for (const ChordFont& cf : cl->fonts) {
        Font ff = item->font();
        ff.setFamily(Font::FontFamily(item->family()), Font::Type::ChordSymbol);
        ff.setPointSizeF(ff.pointSizeF() * item->mag() * cf.mag);
        if (cf.musicSymbolText) {
            ff.setFamily(Font::FontFamily(cf.family), Font::Type::MusicSymbolText);
        } else if (!cf.family.empty() && cf.family != String(u"default")) {
            ff.setFamily(Font::FontFamily(cf.family), Font::Type::ChordSymbol);
        }
        ldata->fontList.push_back(ff);
    }
    // This fallback, used when the chord list has no fonts, keeps the item font's size as it is.
    if (ldata->fontList.empty()) {
        Font ff = item->font();
        ff.setFamily(Font::FontFamily(item->family()), Font::Type::ChordSymbol);
        ldata->fontList.push_back(ff);
    }

    HarmonyRenderCtx hctx;
    const double sp = item->spatium();
    const double spacing = item->style().value(Sid::polychordDividerSpacing).toReal() * sp;
    const double thickness = item->style().value(Sid::polychordDividerThickness).toReal() * sp;
    // Items of each chord by the chord's width, for the alignment of polychord lines.
    std::vector<std::pair<double, std::vector<HarmonyRenderItem*> > > lines;
    const std::vector<HarmonyInfo*>& chords = item->chords();
    // Counts down from the last chord to the first without unsigned wraparound. The last chord is
    // rendered first, at the origin, and each earlier chord is stacked above it.
    for (size_t i = chords.size(); i-- > 0;) {
        hctx.info = chords[i];
        renderSingleHarmony(item, ldata, hctx, ctx);
        std::vector<HarmonyRenderItem*>& items = hctx.renderItemList;
        // Records the pen x after rendering as the line width, together with a copy of the line's
        // item pointers, for the alignment step below. The working list is cleared further down.
        lines.emplace_back(hctx.pos.x(), items);
        ldata->renderItemList.insert(ldata->renderItemList.end(), items.begin(), items.end());

        // The chord's base line: its first item's y, raised to its text's lowest base line.
        double top = kMaxValue;
        bool anyText = false;
        if (!items.empty()) {
            // b is the first item's y, and t is the greatest, i.e. lowest, text baseline. When b <
            // t every text segment is raised by t − b; for example, b 0 and t 3 lifts all text by
            // 3. Parens stay where they are.
            const double b = items.front()->pos.y();
            double t = kLowestValue;
            for (const HarmonyRenderItem* ri : items) {
                if (isTextSegment(ri)) {
                    t = std::max(t, ri->pos.y());
                }
            }
            if (t == kLowestValue) {
                t = b;
            }
            if (b < t) {
                for (HarmonyRenderItem* ri : items) {
                    if (isTextSegment(ri)) {
                        ri->pos.setY(ri->pos.y() + (b - t));
                    }
                }
            }
            // Only the first chord rendered, which is the bottom line, sets harmonyBaseline. In
            // the example above it becomes 3.
            if (i + 1 == chords.size()) {
                ldata->harmonyBaseline = finiteOrZero(-(b - t));
            }
        } else if (i + 1 == chords.size()) {
            ldata->harmonyBaseline = 0.0;
        }
        // top is the highest cap top of the line's text segments. The next line, above it, is
        // measured from there.
        for (const HarmonyRenderItem* ri : items) {
            if (const TextSegment* ts = dynamic_cast<const TextSegment*>(ri)) {
                top = std::min(top, ts->pos.y() - ts->capHeight());
                anyText = true;
            }
        }
        // A line without text gives the next line nothing to stand on: it starts at the pen.
        top = anyText ? finiteOrZero(top) : finiteOrZero(hctx.pos.y());
        items.clear();
        // The first chord is the topmost line, so the loop stops before adding a divider; a
        // polychord of n chords gets n − 1 dividers.
        if (i == 0) {
            break;
        }
        hctx.pos = PointF(0.0, top);
        // The divider sits spacing plus half the thickness above top, and the next line's pen sits
        // a further spacing and half thickness above. For example, top −10, spacing 2 and
        // thickness 1 put the divider at −12.5 and the pen at −15.
        const double y = top - spacing - thickness * 0.5;
        ldata->polychordDividerLines.emplace_back(0.0, y, 0.0, y);
        hctx.pos.setY(top - 2 * spacing - thickness);
    }

    const AlignH align = item->align().horizontal;
    // Polychord lines are aligned to the widest one: right alignment shifts a line by the whole
    // difference, centring by half. Widths 30 and 20 centred move the narrower line by 5. These
    // pointers are the same items stored in ldata, so the shift applies to them.
    if (align != AlignH::LEFT && !lines.empty()) {
        double widest = kLowestValue;
        for (const auto& l : lines) {
            widest = std::max(widest, l.first);
        }
        for (const auto& l : lines) {
            const double diff = widest - l.first;
            if (orva::RealIsNull(diff)) {
                continue;
            }
            double shift = 0.0;
            if (align == AlignH::RIGHT) {
                shift = diff;
            } else if (align == AlignH::HCENTER) {
                shift = diff * 0.5;
            }
            for (HarmonyRenderItem* ri : l.second) {
                ri->pos.setX(finiteOrZero(ri->pos.x() + shift));
            }
        }
    }
}

void HarmonyLayout::renderSingleHarmony(const Harmony* item, Harmony::LayoutData* ldata, HarmonyRenderCtx& hctx,
                                        const LayoutContext& ctx)
{
    // Each chord starts out horizontally aligned, because a STOPHALIGN action in an earlier chord
    // may have turned alignment off.
    hctx.hAlign = true;
    if (!hctx.info) {
        return;
    }
    int root = hctx.info->rootTpc();
    int bass = hctx.info->bassTpc();
    const MStyle& style = item->style();
    // Display values 0 and 1 render the written chord first. Value 2 renders only the transposed
    // chord, further down.
    const int capoDisplay = style.value(Sid::displayCapoChords).toInt();
    if (capoDisplay == 0 || capoDisplay == 1) {
        doRenderSingleHarmony(item, ldata, hctx, root, bass, ctx);
    }
    const int capo = style.value(Sid::capoPosition).toInt();
    if (capo == 0) {
        return;
    }
    // Root and bass move by the same table entry and are wrapped together by 12. A root below 8 or
    // above 24, or a bass below 6 or above 26, shifts both, so the distance between them is kept.
    if (capo > 0 && capo < 12 && tpcIsValid(root)) {
        const bool bassValid = tpcIsValid(bass);
        root += harmonylayout_detail::kCapoFifths[capo];
        if (bassValid) {
            bass += harmonylayout_detail::kCapoFifths[capo];
        }
        if (root < 8 || (bassValid && bass < 6)) {
            root += 12;
            if (bassValid) {
                bass += 12;
            }
        } else if (root > 24 || (bassValid && bass > 26)) {
            root -= 12;
            if (bassValid) {
                bass -= 12;
            }
        }
    } else {
        root = -9;
        bass = -9;
    }
    // Value 1 appends the transposed chord in parentheses after the written one; value 2 renders
    // it alone. Either way the pen carries on along the same line.
    if (capoDisplay == 1) {
        const RenderActionParenLeft left;
        renderActionParen(item, &left, hctx);
        doRenderSingleHarmony(item, ldata, hctx, root, bass, ctx);
        const RenderActionParenRight right;
        renderActionParen(item, &right, hctx);
    } else if (capoDisplay == 2) {
        doRenderSingleHarmony(item, ldata, hctx, root, bass, ctx);
    }
}

void HarmonyLayout::doRenderSingleHarmony(const Harmony* item, Harmony::LayoutData* ldata, HarmonyRenderCtx& hctx,
                                          int root, int bass, const LayoutContext& ctx)
{
    using namespace harmonylayout_detail;
    const Score* score = item->score();
    if (!score || !hctx.info) {
        return;
    }
    const ChordList* cl = score->chordList();
    const MStyle& style = item->style();
    HarmonyInfo* info = hctx.info;
    const NoteCaseType rootCase = item->rootRenderCase(info);
    const NoteCaseType bassCase = item->bassRenderCase();
    const NoteSpellingType spelling = style.value(Sid::chordSymbolSpelling).value<NoteSpellingType>();
    const ChordDescription* descr = info->getDescription();
    // Stacking is used when the style asks for it and the item does not opt out. It selects the
    // description's stacked render list.
    const bool stack = style.value(Sid::verticallyStackModifiers).value<bool>() && !item->doNotStackModifiers();

    // A description has no note of its own, so its list is rendered with tpc 0.
    auto renderDescription = [&]() {
        if (descr) {
            render(item, ldata, stack ? descr->renderListStacked : descr->renderList, hctx, ctx, 0);
        }
    };
    // A standard chord renders its root list and then its description. A Nashville chord renders
    // its function list instead. Anything else, including an invalid root, is shown as its plain
    // text name.
    if (item->harmonyType() == HarmonyType::STANDARD && tpcIsValid(root)) {
        render(item, ldata, cl->renderListRoot, hctx, ctx, root, spelling, rootCase);
        renderDescription();
    } else if (item->harmonyType() == HarmonyType::NASHVILLE && tpcIsValid(root)) {
        render(item, ldata, cl->renderListFunction, hctx, ctx, root, spelling);
        // The pen drops by nominalAdjust steps of 0.2 staff spaces. For example, adjust 1, magS 1
        // and spatium 5 move it down by 1.
        hctx.pos.setY(finiteOrZero(hctx.pos.y() + cl->nominalAdjust * item->magS() * item->spatium() * kNashvilleAdjustStep));
        renderDescription();
    } else {
        render(item, ldata, info->textName(), hctx);
    }

    if (tpcIsValid(bass)) {
        const ParsedChord* parsed = info->parsedChord();
        // A six-nine chord, or stacked modifiers with more than one entry, first gets a one-action
        // list that moves the pen 0.05 cap heights right. With cap 7 that is 0.35, before the bass
        // is drawn.
        if (hasSixNine(info->textName()) || (stack && parsed && parsed->modifierList().size() > 1)) {
            const RenderActionList nudge { std::make_shared<RenderActionMove>(kStackedBassNudge, 0.0) };
            render(item, ldata, nudge, hctx, ctx, bass, spelling, bassCase, item->bassScale());
        }
        const bool stagger = style.value(Sid::chordBassNoteStagger).value<bool>();
        render(item, ldata, stagger ? cl->renderListBassOffset : cl->renderListBass, hctx, ctx, bass, spelling, bassCase,
               item->bassScale());
    }
}

void HarmonyLayout::render(const Harmony* item, Harmony::LayoutData* ldata, const RenderActionList& list,
                           HarmonyRenderCtx& hctx, const LayoutContext& ctx, int tpc, NoteSpellingType spelling,
                           NoteCaseType noteCase, double scale)
{
    // Each list starts with an empty push stack, so PUSH and POP never pair across lists, and with
    // the given note and scale. Only the pen position carries over from one list to the next.
    hctx.stack.clear();
    hctx.tpc = tpc;
    hctx.spelling = spelling;
    hctx.noteCase = noteCase;
    hctx.scale = scale;
    for (const RenderActionPtr& a : list) {
        renderAction(item, ldata, a, hctx, ctx);
    }
}

void HarmonyLayout::render(const Harmony* item, Harmony::LayoutData* ldata, const String& text, HarmonyRenderCtx& hctx)
{
    // An empty text adds nothing. Roman numerals use the item's own font; other kinds use the
    // first chord list font.
    if (text.empty()) {
        return;
    }
    const Font textFont = item->font();
    const Font& font = item->harmonyType() == HarmonyType::ROMAN ? textFont : harmonylayout_detail::fontAt(ldata, 0, textFont);
    harmonylayout_detail::placeItems(hctx, text, font);
}

void HarmonyLayout::render(const Harmony* item, Harmony::LayoutData* ldata, SymId sym, HarmonyRenderCtx& hctx,
                           const LayoutContext& ctx)
{
    // noSym adds nothing. Without an engraving font, the segment is still placed, with empty text.
    if (sym == SymId::noSym) {
        return;
    }
    const Font textFont = item->font();
    Font font = item->harmonyType() == HarmonyType::ROMAN ? textFont : harmonylayout_detail::fontAt(ldata, 0, textFont);
    font.setFamily(Font::FontFamily(item->style().value(Sid::musicalTextFont).value<String>()), Font::Type::MusicSymbolText);
    const IEngravingFontPtr ef = ctx.engravingFont();
    const String text = ef ? ef->toString(sym) : String();
    harmonylayout_detail::placeItems(hctx, text, font);
}

void HarmonyLayout::renderRomanNumeral(const Harmony* item, Harmony::LayoutData* ldata)
{
    // A roman numeral is the first chord's text placed at the origin, with a zero baseline.
    HarmonyRenderCtx hctx;
    if (!item->chords().empty()) {
        render(item, ldata, item->chords().front()->textName(), hctx);
    }
    ldata->renderItemList.insert(ldata->renderItemList.end(), hctx.renderItemList.begin(), hctx.renderItemList.end());
    ldata->harmonyBaseline = 0.0;
}

// ---------------------------------------------------------------------------------------------
// Render actions

void HarmonyLayout::renderAction(const Harmony* item, Harmony::LayoutData* ldata, const RenderActionPtr& a,
                                 HarmonyRenderCtx& hctx, const LayoutContext& ctx)
{
    // A null action is skipped. The static_casts below rely on actionType() matching the action's
    // class.
    if (!a) {
        return;
    }
    switch (a->actionType()) {
    case RenderAction::RenderActionType::SET:
        renderActionSet(item, ldata, static_cast<const RenderActionSet*>(a.get()), hctx, ctx);
        break;
    case RenderAction::RenderActionType::MOVE:
        renderActionMove(item, static_cast<const RenderActionMove*>(a.get()), hctx);
        break;
    case RenderAction::RenderActionType::MOVEXHEIGHT:
        renderActionMoveXHeight(item, static_cast<const RenderActionMoveXHeight*>(a.get()), hctx);
        break;
    case RenderAction::RenderActionType::PUSH:
        renderActionPush(hctx);
        break;
    case RenderAction::RenderActionType::POP:
        renderActionPop(static_cast<const RenderActionPop*>(a.get()), hctx);
        break;
    case RenderAction::RenderActionType::NOTE:
        renderActionNote(item, ldata, hctx);
        break;
    case RenderAction::RenderActionType::ACCIDENTAL:
        renderActionAcc(item, ldata, hctx, ctx);
        break;
    case RenderAction::RenderActionType::STOPHALIGN:
        renderActionAlign(hctx);
        break;
    case RenderAction::RenderActionType::SCALE:
        renderActionScale(static_cast<const RenderActionScale*>(a.get()), hctx);
        break;
    case RenderAction::RenderActionType::PAREN:
        renderActionParen(item, static_cast<const RenderActionParen*>(a.get()), hctx);
        break;
    default:
        LOGD("unknown render action %d", static_cast<int>(a->actionType()));
        break;
    }
}

void HarmonyLayout::renderActionSet(const Harmony* item, Harmony::LayoutData* ldata, const RenderActionSet* a,
                                    HarmonyRenderCtx& hctx, const LayoutContext& ctx)
{
    const ChordList* cl = item->score()->chordList();
    const ChordSymbol cs = cl->symbol(a->text());
    // A name the chord list knows is replaced by its symbol's text and font. Any other name is
    // drawn as written, in font 0.
    const String text = cs.isValid() ? cs.value : a->text();
    Font font = harmonylayout_detail::fontAt(ldata, cs.isValid() ? cs.fontIdx : 0, item->font());
    double size = font.pointSizeF() * hctx.scale;
    if (item->harmonyType() == HarmonyType::NASHVILLE) {
        size *= cl->nominalMag;
    }
    font.setPointSizeF(size);
    // penX tells whether kernCharacters moved the pen. The ink check only runs when it did not, so
    // a kerned pair keeps the table's distance.
    const double penX = hctx.pos.x();
    kernCharacters(item, text, hctx, ctx);
    TextSegment* ts = new TextSegment(text, font, hctx.pos.x(), hctx.pos.y(), hctx.hAlign);
    // A pair the kerning table knows keeps the table's distance.
    if (a->renderText() && orva::RealIsEqual(penX, hctx.pos.x())) {
        harmonylayout_detail::keepInkApart(item, ts, hctx);
    }
    hctx.pos.setX(hctx.pos.x() + ts->width());
    // A text that is not to be rendered still advances the pen by its width, acting as an
    // invisible spacer, and is then deleted.
    if (a->renderText()) {
        hctx.renderItemList.push_back(ts);
    } else {
        delete ts;
    }
}

void HarmonyLayout::renderActionMove(const Harmony* item, const RenderActionMove* a, HarmonyRenderCtx& hctx)
{
    // Moves are in cap heights, times the current scale when the move is scaled, times mag. For
    // example, a move of (0.5, −1) with cap 7, scale 0.8 and mag 1 becomes (2.8, −5.6).
    const double cap = FontMetrics(item->font()).capHeight();
    const double k = cap * (a->scaled() ? hctx.scale : 1.0) * item->mag();
    hctx.pos = PointF(finiteOrZero(hctx.pos.x() + a->vec().x() * k), finiteOrZero(hctx.pos.y() + a->vec().y() * k));
}

void HarmonyLayout::renderActionMoveXHeight(const Harmony* item, const RenderActionMoveXHeight* a, HarmonyRenderCtx& hctx)
{
    const double xh = FontMetrics(item->font()).xHeight();
    // Up is negative because y grows downwards. Unlike renderActionMove, mag is not applied here.
    const double dy = (a->up() ? -xh : xh) * (a->scaled() ? hctx.scale : 1.0);
    hctx.pos.setY(finiteOrZero(hctx.pos.y() + dy));
}

void HarmonyLayout::renderActionPush(HarmonyRenderCtx& hctx)
{
    hctx.stack.push_back(hctx.pos);
}

void HarmonyLayout::renderActionPop(const RenderActionPop* a, HarmonyRenderCtx& hctx)
{
    // A POP without a matching PUSH only logs, and the pen stays where it is.
    if (hctx.stack.empty()) {
        LOGD() << "RenderAction::RenderActionType::POP: stack empty";
        return;
    }
    const PointF p = hctx.stack.back();
    hctx.stack.pop_back();
    // x and y are restored separately. For example, popping only y returns to the baseline while
    // keeping the x reached by a raised part.
    if (a->popX()) {
        hctx.pos.setX(p.x());
    }
    if (a->popY()) {
        hctx.pos.setY(p.y());
    }
}

void HarmonyLayout::renderActionNote(const Harmony* item, Harmony::LayoutData* ldata, HarmonyRenderCtx& hctx)
{
    using namespace harmonylayout_detail;
    if (!tpcIsValid(hctx.tpc)) {
        return;
    }
    String name;
    // A Nashville chord names the note as a function of the key, and a standard chord by spelling
    // and case. Other kinds leave the name empty, so nothing is placed.
    if (item->harmonyType() == HarmonyType::NASHVILLE) {
        String acc;
        tpc2Function(hctx.tpc, keyOf(item), acc, name);
    } else if (item->harmonyType() == HarmonyType::STANDARD) {
        String acc;
        tpc2name(hctx.tpc, hctx.spelling, hctx.noteCase, name, acc);
    }
    if (name.empty()) {
        return;
    }
    const ChordList* cl = item->score()->chordList();
    // A symbol named "note" plus the name is preferred, then the bare name; failing both, the raw
    // name is drawn in font 0.
    ChordSymbol cs = cl->symbol(String(u"note") + name);
    if (!cs.isValid()) {
        cs = cl->symbol(name);
    }
    Font font = fontAt(ldata, cs.isValid() ? cs.fontIdx : 0, item->font());
    font.setPointSizeF(font.pointSizeF() * hctx.scale);
    placeItems(hctx, cs.isValid() ? cs.value : name, font);
}

void HarmonyLayout::renderActionAcc(const Harmony* item, Harmony::LayoutData* ldata, HarmonyRenderCtx& hctx,
                                    const LayoutContext& ctx)
{
    using namespace harmonylayout_detail;
    if (!tpcIsValid(hctx.tpc)) {
        return;
    }
    String acc;
    if (item->harmonyType() == HarmonyType::NASHVILLE) {
        String function;
        tpc2Function(hctx.tpc, keyOf(item), acc, function);
    } else if (item->harmonyType() == HarmonyType::STANDARD) {
        String name;
        tpc2name(hctx.tpc, hctx.spelling, hctx.noteCase, name, acc);
    }
    if (acc.empty()) {
        return;
    }
    const ChordList* cl = item->score()->chordList();
    // An accidental token with its own render list is drawn through that list. inToken stops an
    // ACCIDENTAL action inside the list from starting the list again, and then it draws nothing.
    // Either way the plain symbol lookup below is skipped.
    const ChordToken tok = cl->token(acc, ChordTokenClass::ACCIDENTAL);
    if (tok.tokenClass == ChordTokenClass::ACCIDENTAL && !tok.names.empty()) {
        if (!hctx.inToken) {
            hctx.inToken = true;
            for (const RenderActionPtr& a : tok.renderList) {
                renderAction(item, ldata, a, hctx, ctx);
            }
            hctx.inToken = false;
        }
        return;
    }
    // The symbol is looked up by prefix plus accidental, then by the bare accidental, then drawn
    // as raw text in font 0.
    const String prefix = (hctx.tpc == 12 && hctx.spelling == NoteSpellingType::GERMAN) ? String(u"german_B")
                          : String(u"accidental");
    ChordSymbol cs = cl->symbol(prefix + acc);
    if (!cs.isValid()) {
        cs = cl->symbol(acc);
    }
    Font font = fontAt(ldata, cs.isValid() ? cs.fontIdx : 0, item->font());
    font.setPointSizeF(font.pointSizeF() * hctx.scale);
    placeItems(hctx, cs.isValid() ? cs.value : acc, font);
}

void HarmonyLayout::renderActionAlign(HarmonyRenderCtx& hctx)
{
    // Items placed after this are left out of the box that calculateBoundingRect aligns
    // horizontally, until the next chord resets the flag.
    hctx.hAlign = false;
}

void HarmonyLayout::renderActionScale(const RenderActionScale* a, HarmonyRenderCtx& hctx)
{
    // Scales multiply: 0.7 then 0.7 gives 0.49. The next render list starts again from its own
    // scale argument.
    hctx.scale *= a->scale();
}

void HarmonyLayout::renderActionParen(const Harmony* item, const RenderActionParen* a, HarmonyRenderCtx& hctx)
{
    // The parenthesis is created as a child of the harmony, which needs a const_cast, and it
    // follows the harmony's colour. Its render item is placed at the pen without advancing it; its
    // width is made room for later, in layoutModifierParentheses.
    Harmony* parent = const_cast<Harmony*>(item);
    Parenthesis* paren = Factory::createParenthesis(parent);
    paren->setParent(parent);
    const bool left = a->direction() == RenderActionParen::Direction::LEFT;
    paren->setDirection(left ? DirectionH::LEFT : DirectionH::RIGHT);
    paren->setColor(item->color());
    paren->setFollowParentColor(true);
    paren->setGenerated(true);
    ChordSymbolParen* csp = new ChordSymbolParen(paren, left);
    csp->pos = hctx.pos;
    csp->alignedHorizontally = hctx.hAlign;
    hctx.renderItemList.push_back(csp);
}

// ---------------------------------------------------------------------------------------------
// Kerning, parentheses and bounds

void HarmonyLayout::kernCharacters(const Harmony* item, const String& text, HarmonyRenderCtx& hctx, const LayoutContext&)
{
    // Kerning only applies right after a text segment.
    if (hctx.renderItemList.empty()) {
        return;
    }
    const TextSegment* last = dynamic_cast<const TextSegment*>(hctx.renderItemList.back());
    if (!last) {
        return;
    }
    const bool jazz = item->style().value(Sid::chordStyle).toInt() == 1;
    // The first applying entry, in the map's key order, moves the pen and ends the search. For
    // example, text ending in "A" followed by text starting with "/" moves the pen 0.1 cap heights
    // right.
    for (const auto& [key, amount] : harmonylayout_detail::kerningMap()) {
        const String& before = key.first;
        const String& after = key.second;
        bool applies = false;
        if (after.empty()) {
            // An entry with an empty second text applies after the first text whatever follows,
            // but only in jazz style.
            applies = jazz && last->text().endsWith(before);
        } else {
            applies = last->text().endsWith(before) && text.startsWith(after);
        }
        if (applies) {
            const double cap = FontMetrics(item->font()).capHeight();
            hctx.pos.setX(finiteOrZero(hctx.pos.x() + amount * cap * hctx.scale * item->mag()));
            return;
        }
    }
}

void HarmonyLayout::layoutModifierParentheses(const Harmony* item, const LayoutContext&)
{
    using namespace harmonylayout_detail;
    // The first pass pairs left and right parens and sizes each pair to the text between them; the
    // second pass spreads all items apart.
    Harmony::LayoutData* ldata = const_cast<Harmony*>(item)->mutldata();
    const double pad = item->spatium() * kModifierParenClearance * (item->size() / kHarmonyReferenceFontSize);
    const bool useSym = item->style().value(Sid::harmonyParenUseSmuflSym).value<bool>();

    // Left parens wait here until they are closed; the innermost pair is always at the back.
    std::vector<ChordSymbolParen*> open;
    double refHeight = 0.0;
    double cap = 0.0;
    const TextSegment* lastText = nullptr;
    for (HarmonyRenderItem* ri : ldata->renderItemList) {
        if (ChordSymbolParen* paren = dynamic_cast<ChordSymbolParen*>(ri)) {
            if (paren->leftFacing) {
                open.push_back(paren);
                if (useSym && paren->parenItem) {
                    paren->parenItem->mutldata()->symbol = SymId::csymParensLeftTall;
                }
                continue;
            }
            // A right paren with no open left paren is left untouched.
            if (open.empty()) {
                continue;
            }
            ChordSymbolParen* left = open.back();
            open.pop_back();
            paren->top = left->top;
            paren->bottom = left->bottom;
            double h = (left->bottom - left->top) + 2 * pad;
            // When no text lies inside (top still kMaxValue), the pair takes the height of the
            // last text and starts at that text's ink top.
            if (!std::isfinite(h) || left->top == kMaxValue) {
                h = lastText ? lastText->height() : 0.0;
            }
            double startY = left->top - pad;
            if (left->top == kMaxValue) {
                startY = lastText ? lastText->pos.y() + lastText->tightBoundingRect().top() : 0.0;
            }
            startY = finiteOrZero(startY);
            Parenthesis* lp = left->parenItem;
            Parenthesis* rp = paren->parenItem;
            if (lp && rp) {
                Parenthesis::LayoutData* lld = lp->mutldata();
                Parenthesis::LayoutData* rld = rp->mutldata();
                if (useSym) {
                    rld->symbol = SymId::csymParensRightTall;
                    const double symH = rp->symHeight(SymId::csymParensRightTall);
                    // The symbol is scaled to the needed height: symbol height 10 for h 15 gives
                    // 1.5. Both parens get the same scale and stand on startY + h.
                    const double scale = symH > 0.0 ? h / symH : 1.0;
                    lld->symbolScale = scale;
                    rld->symbolScale = scale;
                    left->pos.setY(startY + h);
                    paren->pos.setY(startY + h);
                    ParenthesisLayout::createSmuflShape(lp, lld);
                    ParenthesisLayout::createSmuflShape(rp, rld);
                } else {
                    const double lmag = lp->mag();
                    // Thickness and shoulder follow h, divided by k, the square root of the inner
                    // height in cap heights. For example, an inner height of 4 caps gives k 2 and
                    // halves both. m = mag^0.1, so mag 2 adds about 7% to the shoulder.
                    const double m = std::pow(std::max(0.0, lmag), kModifierParenMagGrowth);
                    const double ratio = cap > 0.0 ? (h - 2 * pad) / cap : 0.0;
                    const double k = ratio > 0.0 ? std::sqrt(ratio) : 1.0;
                    for (Parenthesis::LayoutData* pld : { lld, rld }) {
                        pld->startY = startY;
                        pld->height = h;
                        pld->midPointThickness = finiteOrZero((h / kModifierParenHeightPerThickness) * lmag / k);
                        pld->endPointThickness = kModifierParenEndThickness;
                        pld->arcShoulder = finiteOrZero(h * kModifierParenShoulderRatio * m / k);
                    }
                    left->pos.setY(startY);
                    paren->pos.setY(startY);
                    ParenthesisLayout::createPathAndShape(lp, lld);
                    ParenthesisLayout::createPathAndShape(rp, rld);
                }
            }
            // The right paren goes to the right end of the text inside, or right after its left
            // paren when nothing was inside.
            paren->pos.setX(left->right != kLowestValue ? left->right : left->pos.x() + renderRect(left).width());
            // Each pair that is still open grows to cover the pair just closed, so outer parens
            // enclose inner ones.
            for (ChordSymbolParen* p : open) {
                p->top = std::min(p->top, left->top);
                p->bottom = std::max(p->bottom, left->bottom);
                p->right = std::max(p->right, left->right);
            }
            continue;
        }
        const TextSegment* ts = dynamic_cast<const TextSegment*>(ri);
        if (!ts) {
            continue;
        }
        // The first text segment sets the reference height (ink top to baseline, plus padding) and
        // the cap height for the whole symbol.
        const double baseline = ts->pos.y() + ts->offset.y();
        const double tightTop = baseline + ts->tightBoundingRect().top();
        if (orva::RealIsNull(refHeight)) {
            refHeight = (baseline - tightTop) + 2 * pad;
            cap = ts->capHeight();
        }
        if (!open.empty()) {
            ChordSymbolParen* p = open.back();
            // Music symbol text does not stretch a paren vertically, but it does extend its right
            // end.
            if (ts->font().type() != Font::Type::MusicSymbolText) {
                p->top = std::min(p->top, tightTop);
                p->bottom = std::max(p->bottom, baseline);
            }
            p->right = std::max(p->right, ts->pos.x() + ts->width());
        }
        lastText = ts;
    }

    // Spread the items: each keeps the padding its neighbours ask for.
    double shift = 0.0;
    const HarmonyRenderItem* prev = nullptr;
    for (HarmonyRenderItem* ri : ldata->renderItemList) {
        double gap = 0.0;
        if (prev) {
            const double a = renderRightPadding(prev);
            const double b = renderLeftPadding(ri);
            // Two adjacent parens take the smaller padding; otherwise the larger wins. For
            // example, text padding 0.1 next to a left paren's outer 0.1 with heights 10 and 14
            // gives a gap of 1.2.
            gap = (prev->isParen() && ri->isParen()) ? std::min(a, b) : std::max(a, b);
            gap *= (renderHeight(prev) + renderHeight(ri)) / 2;
        }
        double e = shift + gap;
        if (const ChordSymbolParen* paren = dynamic_cast<const ChordSymbolParen*>(ri)) {
            const double w = renderRect(ri).width();
            // A right paren's width was never added to the pen, so everything after it moves by
            // its width plus the gap.
            if (!paren->leftFacing) {
                ri->pos.setX(finiteOrZero(ri->pos.x() + e));
                shift += gap + w;
            } else {
                // r is how much taller the left paren is than the reference line. A text-drawn
                // paren not following another paren advances only 0.6 / r of its width; for
                // example, width 4 and r 2 advance 1.2. A path-drawn paren is placed at the end of
                // that advance.
                const double r = orva::RealIsNull(refHeight) ? 1.0 : std::max(renderHeight(ri), refHeight) / refHeight;
                double width = w;
                if (!useSym && !(prev && prev->isParen()) && !orva::RealIsEqual(r, 1.0)) {
                    width = w * kTallParenAdvanceRatio / r;
                }
                if (!useSym) {
                    e += width;
                }
                ri->pos.setX(finiteOrZero(ri->pos.x() + e));
                shift += gap + width;
            }
        } else {
            ri->pos.setX(finiteOrZero(ri->pos.x() + e));
            // Text moves by the gap plus the accumulated shift, and that becomes the new shift.
            shift = e;
        }
        prev = ri;
    }
}

PointF HarmonyLayout::calculateBoundingRect(const Harmony* item, Harmony::LayoutData* ldata, const LayoutContext& ctx)
{
    const Staff* staff = item->staff();
    // Below the staff, y starts at the staff's height at this tick.
    double y = (item->placeBelow() && staff) ? staff->staffHeight(item->tick()) : 0.0;
    double x = 0.0;
    const EngravingObject* parent = item->explicitParent();
    const FretDiagram* fd = (parent && parent->type() == ElementType::FRET_DIAGRAM) ? static_cast<const FretDiagram*>(parent) : nullptr;
    const bool alignToFd = fd && fd->visible();
    // A black notehead's width is the reference for the chord symbol's horizontal position.
    const double cw = item->symWidth(SymId::noteheadBlack);
    const AlignH position = item->position();
    const AlignH fdAlign = item->style().value(Sid::chordAlignmentToFretboard).value<AlignH>();
    // Gives the offset for an alignment within width w: for example, centring over 10 gives 5,
    // left gives 0.
    auto alignedX = [](AlignH a, double w) {
        return a == AlignH::RIGHT ? w : (a == AlignH::HCENTER ? w * 0.5 : 0.0);
    };

    // With no render items the symbol is laid out as plain text.
    if (ldata->renderItemList.empty()) {
        TextLayout::layoutBaseTextBase1(item, ldata);
        if (alignToFd) {
            y = ldata->pos().y();
            x = alignedX(fdAlign, fd->mainWidth());
        } else {
            if (item->align().vertical == AlignV::BOTTOM) {
                y += ldata->bbox().height();
            }
            x = alignedX(position, cw);
        }
    } else {
        // Parens and spacing must be settled before the bounds are measured.
        layoutModifierParentheses(item, ctx);
        RectF bb;
        RectF hb;
        for (const HarmonyRenderItem* ri : ldata->renderItemList) {
            const RectF r = harmonylayout_detail::renderRect(ri).translated(ri->pos);
            bb |= r;
            // Only items placed before a STOPHALIGN action count towards the horizontal alignment
            // box.
            if (ri->alignedHorizontally) {
                hb |= r;
            }
        }
        double xo = 0.0;
        // Shifts the items so that the left, right or centre of the aligned box falls at x 0.
        switch (alignToFd ? fdAlign : position) {
        case AlignH::LEFT: xo = -hb.left();
            break;
        case AlignH::RIGHT: xo = -hb.right();
            break;
        case AlignH::HCENTER: xo = -(hb.left() + hb.width() * 0.5);
            break;
        default:
            break;
        }
        double yo = 0.0;
        switch (item->align().vertical) {
        // Baseline alignment puts the bottom line's text baseline at 0, bottom alignment puts the
        // bottom of the box there, and the default puts its top there.
        case AlignV::BASELINE: yo = ldata->harmonyBaseline;
            break;
        case AlignV::BOTTOM: yo = -(bb.top() + bb.height());
            break;
        case AlignV::VCENTER: yo = bb.top() * -0.5;
            break;
        default: yo = -bb.top();
            break;
        }
        xo = finiteOrZero(xo);
        yo = finiteOrZero(yo);
        for (HarmonyRenderItem* ri : ldata->renderItemList) {
            // Every item gets the same offset, and the bbox is moved with them.
            ri->offset = PointF(xo, yo);
        }
        ldata->renderOffsetY = yo;
        ldata->setBbox(bb.translated(xo, yo));
        ldata->harmonyHeight = ldata->bbox().height();
        if (alignToFd) {
            // Above the diagram, clear of its nut line.
            y = yo - item->style().valueMM(Sid::harmonyFretDist) - fd->ldata()->nutLineWidth;
            x = alignedX(fdAlign, fd->mainWidth());
        } else {
            x = alignedX(position, cw);
        }
    }
    if (fd && !fd->visible()) {
        // For a hidden diagram the x is taken back by the diagram's position and offset, keeping
        // the symbol where the diagram would have placed it. autoplaceHarmony does the same for y.
        x -= fd->ldata()->pos().x() + fd->offset().x();
    }
    return PointF(finiteOrZero(x), finiteOrZero(y));
}

void HarmonyLayout::autoplaceHarmony(Harmony* item)
{
    const EngravingObject* parent = item->explicitParent();
    if (parent && parent->type() == ElementType::FRET_DIAGRAM) {
        const FretDiagram* fd = static_cast<const FretDiagram*>(parent);
        if (!fd->visible()) {
            Harmony::LayoutData* ldata = item->mutldata();
            // The same correction, applied to y for a hidden diagram, before autoplacement.
            ldata->setPosY(ldata->pos().y() - (fd->ldata()->pos().y() + fd->offset().y()));
        }
    }
    // Autoplacement keeps the symbol clear of other elements on its side of the staff, above or
    // below as set.
    Autoplace::autoplaceSegmentElement(item, item->mutldata(), item->placeAbove(), true);
}
