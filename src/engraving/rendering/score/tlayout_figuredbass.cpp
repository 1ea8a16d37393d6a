// Layout of figured bass (its figure lines and the length of its duration lines) and of
// harp pedal diagrams.

#include "tlayout_text.h"

#include <algorithm>
#include <cmath>

#include "global/log.h"
#include "global/realfn.h"

#include "global/types/geometry.h"

#include "draw/types/font.h"
#include "draw/types/fontmetrics.h"

#include "engraving/dom/chordrest.h"
#include "engraving/dom/figuredbass.h"
#include "engraving/dom/figuredbassitem.h"
#include "engraving/dom/harppedaldiagram.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/parenthesis.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/system.h"
#include "engraving/style/style.h"
#include "engraving/types/symid.h"

#include "autoplace.h"
#include "layoutcontext.h"
#include "textlayout.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;
using orva::RectF;
using orva::String;

namespace tlayout_figuredbass_detail {
// The first modifier value that combines with a digit into one glyph.
constexpr int kFirstCombiningModifier = static_cast<int>(FiguredBassItem::Modifier::CROSS);
// A continuation line runs this far (staff spaces) when no chord follows before its end, else
// this far past the last chord it holds over.
constexpr double kFiguredBassDefaultLineLength = 3.0;
constexpr double kFiguredBassLinePastLastChord = 1.5;
// The drawn line stops this far (points) short of the segment that ends it.
constexpr double kFiguredBassLineEndGap = 4.0;

// Finds `s` in the layout's system list by pointer and returns its index, for example 2 for the
// third system. A null system, or one not in the list, gives -1.
int systemIndex(const std::vector<System*>& systems, const System* s)
{
    if (!s) {
        return -1;
    }
    const auto it = std::find(systems.begin(), systems.end(), s);
    return it == systems.end() ? -1 : static_cast<int>(it - systems.begin());
}

// The figured bass a line belongs to, also when its parent was given only at construction.
const System* systemOf(const Segment* seg)
{
    // A segment with no measure, or a measure not yet placed in a system, gives null, which
    // `systemIndex` turns into -1.
    const Measure* m = seg ? seg->measure() : nullptr;
    return m ? m->system() : nullptr;
}

// Whether a segment holds a chord, rest, multi-measure rest or measure repeat on the staff.
bool hasChordRest(const Segment* seg, staff_idx_t staffIdx)
{
    // A staff owns `kVoices` consecutive tracks, so staff 1 covers tracks `kVoices` through `2 *
    // kVoices - 1`.
    const track_idx_t start = staffIdx * kVoices;
    for (track_idx_t t = start; t < start + kVoices; ++t) {
        const EngravingItem* e = seg->element(t);
        if (e && e->isChordRest()) {
            return true;
        }
    }
    return false;
}

// The glyphs of a parenthesis slot or modifier; values outside the font's tables give nothing.
void appendParenthesis(String& text, const FiguredBassFont& font, FiguredBassItem::Parenthesis p)
{
    // The enum value indexes the font's table directly. A value past the table's end, or a zero
    // entry in it, appends nothing.
    const size_t idx = static_cast<size_t>(p);
    if (p != FiguredBassItem::Parenthesis::NONE && idx < font.displayParenthesis.size()
        && font.displayParenthesis[idx] != 0) {
        text += orva::Char(font.displayParenthesis[idx]);
    }
}

void appendModifier(String& text, const FiguredBassFont& font, FiguredBassItem::Modifier m)
{
    const size_t idx = static_cast<size_t>(m);
    if (m != FiguredBassItem::Modifier::NONE && idx < font.displayAccidental.size() && font.displayAccidental[idx] != 0) {
        text += orva::Char(font.displayAccidental[idx]);
    }
}
}

// Places the figure block at the styled vertical offset and lays out its text. With figure items
// present, it then fills `lineLengths`: the first entry is the continuation line on the block's
// own system, followed by one zero entry for each later system the duration reaches. Last, it lays
// out every item and joins their boxes into the shape.
void TLayout::layoutFiguredBass(const FiguredBass* item, FiguredBass::LayoutData* ldata, LayoutContext& ctx)
{
    using namespace tlayout_figuredbass_detail;
    const double sp = item->spatium();
    ldata->setPos(0.0, item->style().value(Sid::figuredBassYOffset).toReal() * sp);
    TextLayout::layoutBaseTextBase1(item, ldata);
    // The line data and the shape below are computed only when there is at least one figure item.
    if (item->items().empty()) {
        return;
    }

    // Cleared before pushing, so a relayout starts from empty lengths instead of adding to the old
    // ones.
    ldata->lineLengths.clear();
    ldata->printedLineLength = 0.0;

    const EngravingObject* parent = item->explicitParent();
    const Segment* seg = (parent && parent->isSegment()) ? static_cast<const Segment*>(parent) : nullptr;
    const Segment* endSeg = nullptr;
    // The measure is looked up one tick before `endTick`, so a duration that ends exactly on a
    // barline finds the measure holding its last moment, not the next one. `endSeg` is then the
    // first segment of that measure at or after `endTick`. If none is found, it stays null and a
    // single zero length is pushed below.
    if (seg && item->ticks() > Fraction(0, 1)) {
        const Fraction endTick = seg->tick() + item->ticks();
        if (const Measure* m = ctx.dom().tick2measure(endTick - Fraction(1, 1920))) {
            for (const Segment* s = m->first(); s; s = s->next()) {
                if (s->tick() >= endTick) {
                    endSeg = s;
                    break;
                }
            }
        }
        if (!endSeg) {
            LOGD() << "FiguredBass layout: no segment found for tick " << endTick.ticks();
        }
    }

    if (!endSeg) {
        ldata->lineLengths.push_back(0.0);
    } else {
        const double fbX = item->pagePos().x();
        // Used when no chord or rest lies before `endSeg`.
        ldata->printedLineLength = kFiguredBassDefaultLineLength * sp;
        if (item->staffIdx() < ctx.dom().nstaves()) {
            // Walks backwards from the segment before `endSeg` (`prev1` crosses measure
            // boundaries) to the nearest segment with a chord or rest on this staff. For example,
            // with sp 5, a chord at x 200 and fbX 150, the length is 50 + 7.5 = 57.5. The staff
            // check keeps `hasChordRest`'s tracks inside the score.
            for (const Segment* s = endSeg->prev1(); s; s = s->prev1()) {
                if (hasChordRest(s, item->staffIdx())) {
                    ldata->printedLineLength = s->pagePos().x() - fbX + kFiguredBassLinePastLastChord * sp;
                    break;
                }
            }
        }

        const std::vector<System*>& systems = ctx.dom().systems();
        const int sysIdx = systemIndex(systems, systemOf(seg));
        int endIdx = systemIndex(systems, systemOf(endSeg));
        // If the end's system is unknown or lies before the start's, the line falls back to end at
        // the next segment after `seg`, on the start system.
        if (endIdx < 0 || endIdx < sysIdx) {
            endSeg = seg->next1();
            endIdx = sysIdx;
        }
        // The length is the distance to the end segment minus the gap, with the fraction dropped:
        // 240 - 150 - 4 = 86, and 86.7 becomes 86.
        const double endX = endSeg ? endSeg->pagePos().x() : fbX;
        ldata->lineLengths.push_back(std::trunc(orva::finiteOrZero(endX - fbX - kFiguredBassLineEndGap)));
        // One zero entry is added for each later system up to the end's, so a line from system 3
        // to system 5 holds three entries.
        for (int i = sysIdx + 1; i <= endIdx; ++i) {
            LOGD() << (i < endIdx ? "FiguredBass: duration indicator middle line not implemented"
                       : "FiguredBass: duration indicator end line not implemented");
            ldata->lineLengths.push_back(0.0);
        }
    }

    // Items are laid out only after `lineLengths` is filled, because an item with a continuation
    // line widens its box to the first length. Each box joins the shape shifted by the item's
    // position plus its user offset.
    Shape shape;
    for (FiguredBassItem* fi : item->items()) {
        FiguredBassItem::LayoutData* fld = fi->mutldata();
        layoutFiguredBassItem(fi, fld, ctx);
        shape.add(fld->bbox().translated(fld->pos() + fi->offset()), fi);
    }
    ldata->setShape(shape);
}

// Builds the item's text from the first figured-bass font's glyph tables. The order is parenthesis
// 0, prefix, parenthesis 1, digit, parenthesis 2, suffix, parenthesis 3. The text is then shifted
// so the digit (or the prefix) is centred on a black note head, and stacked by its line.
void TLayout::layoutFiguredBassItem(const FiguredBassItem* item, FiguredBassItem::LayoutData* ldata,
                                    const LayoutContext&)
{
    using namespace tlayout_figuredbass_detail;
    const std::vector<FiguredBassFont>& fonts = FiguredBass::FBFonts();
    // With no font available, the item gets empty text and an empty box.
    ON_ASSERT_FAILED(!fonts.empty()) {
        ldata->displayText.clear();
        ldata->textWidth = 0.0;
        ldata->setBbox(RectF());
        return;
    }
    const FiguredBassFont& font = fonts.front();
    const MStyle& style = item->style();
    const double sp = item->spatium();

    orva::draw::Font f;
    f.setFamily(font.family, orva::draw::Font::Type::Tablature);
    // The styled size scales with the staff's spatium against the default spatium; for example,
    // size 8 on a spatium twice the default becomes 16.
    f.setPointSizeF(style.value(Sid::figuredBassFontSize).toReal() * sp / MStyle::defaultSpatium());
    const orva::draw::FontMetrics fm(f);

    // A style value outside the two digit tables falls back to the modern one.
    int digitStyle = style.value(Sid::figuredBassStyle).toInt();
    if (digitStyle < 0 || digitStyle > 1) {
        digitStyle = 0;
    }

    String text;
    appendParenthesis(text, font, item->parenth(0));
    // These offsets mark where the prefix and the digit begin and end in `text`, for the centring
    // widths below.
    const size_t beforePrefix = text.size();
    appendModifier(text, font, item->prefix());
    const size_t afterPrefix = text.size();
    appendParenthesis(text, font, item->parenth(1));
    const size_t beforeDigit = text.size();
    const int digit = item->digit();
    const int suffix = static_cast<int>(item->suffix());
    bool suffixCombined = false;
    if (digit >= 0) {
        // A single digit 0 to 9, whose suffix lies from `CROSS` through `SLASH` with no
        // parenthesis between them, becomes one combined glyph. Its form index is the suffix's
        // distance from `CROSS` plus 1, so a suffix two values after `CROSS` uses form 3; form 0
        // is the plain digit.
        const bool combines = digit <= 9 && suffix >= kFirstCombiningModifier
                              && suffix <= static_cast<int>(FiguredBassItem::Modifier::SLASH)
                              && item->parenth(2) == FiguredBassItem::Parenthesis::NONE;
        if (combines) {
            const int form = suffix - kFirstCombiningModifier + 1;
            text += orva::Char(font.displayDigit[digitStyle][digit][form]);
            suffixCombined = true;
        } else {
            // Otherwise each decimal character maps to its plain glyph, so 12 gives the glyphs for
            // 1 and 2.
            const String number = String::number(digit);
            for (size_t i = 0; i < number.size(); ++i) {
                const int d = number.at(i).unicode() - u'0';
                if (d >= 0 && d <= 9) {
                    text += orva::Char(font.displayDigit[digitStyle][d][0]);
                }
            }
        }
    }
    const size_t afterDigit = text.size();
    appendParenthesis(text, font, item->parenth(2));
    // A suffix already merged into the digit's glyph is not added a second time.
    if (!suffixCombined) {
        appendModifier(text, font, item->suffix());
    }
    appendParenthesis(text, font, item->parenth(3));

    // Centre the digit (or, without one, the prefix) on the note head.
    double before = 0.0;
    double upTo = 0.0;
    if (digit >= 0) {
        // The figure's centre is (before + upTo) / 2, and x aligns that centre with half the head
        // width. For example, before 4 and upTo 12 give a centre of 8; with a head width of 10, x
        // = 5 - 8 = -3.
        before = fm.width(text.left(beforeDigit));
        upTo = fm.width(text.left(afterDigit));
    } else if (item->prefix() != FiguredBassItem::Modifier::NONE) {
        before = fm.width(text.left(beforePrefix));
        upTo = fm.width(text.left(afterPrefix));
    }
    const double x = text.empty() ? 0.0 : item->symWidth(SymId::noteheadBlack) / 2 - (upTo + before) / 2;
    const double lineHeight = fm.lineSpacing() * style.value(Sid::figuredBassLineHeight).toReal();
    const FiguredBass* fb = item->figuredBass();
    double y = lineHeight * item->line();
    if (style.value(Sid::figuredBassAlignment).toInt() != 0) {
        const int lines = fb ? static_cast<int>(fb->items().size()) : 1;
        y = -lineHeight * (lines - item->line());
    }
    ldata->setPos(x, y);

    ldata->displayText = text;
    ldata->textWidth = fm.width(text);
    double w = ldata->textWidth;
    // An item with a continuation line widens its box to the block's first line length, so the
    // shape covers the line.
    if (item->contLine() != FiguredBassItem::ContLine::NONE && fb && fb->ldata()) {
        const std::vector<double>& lengths = fb->ldata()->lineLengths;
        const double first = lengths.empty() ? 0.0 : std::trunc(lengths.front());
        w = std::max(w, first);
    }
    ldata->setBbox(RectF(0.0, 0.0, w, lineHeight));
}

void TLayout::layoutHarpPedalDiagram(HarpPedalDiagram* item, HarpPedalDiagram::LayoutData* ldata)
{
    // The diagram's text is regenerated before the text layout measures it, and the result is then
    // autoplaced above or below the segment as the item chooses.
    item->updateDiagramText();
    TextLayout::layoutBaseTextBase(item, ldata);
    Autoplace::autoplaceSegmentElement(item, ldata, item->placeAbove(), true);
}
