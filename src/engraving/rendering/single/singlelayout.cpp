// The single-item layout: one item laid out on its own (a palette cell, a drag preview), with
// no page, system or neighbours around it. This file holds the context, the dispatch by item
// type and the texts; the families are laid out in singlelayout_signatures.cpp (clefs,
// signatures, bar lines, brackets, staff marks), singlelayout_chordmarks.cpp (chord marks,
// symbols, images, diagrams) and singlelayout_lines.cpp (lines, slurs, bends). After it, an
// item's layout data holds its bounding box (or shape) and whatever its drawing reads, placed
// at the origin; the measures a family shares with the score layout come from the family's
// geometry header, so an item drawn alone and the same item on a page keep one shape.

#include "singlelayout.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "global/log.h"

#include "engraving/dom/accidental.h"
#include "engraving/dom/actionicon.h"
#include "engraving/dom/ambitus.h"
#include "engraving/dom/arpeggio.h"
#include "engraving/dom/articulation.h"
#include "engraving/dom/bagpipeembellishment.h"
#include "engraving/dom/barline.h"
#include "engraving/dom/bend.h"
#include "engraving/dom/bracket.h"
#include "engraving/dom/breath.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/chordbracket.h"
#include "engraving/dom/chordline.h"
#include "engraving/dom/clef.h"
#include "engraving/dom/fermata.h"
#include "engraving/dom/fretdiagram.h"
#include "engraving/dom/fsymbol.h"
#include "engraving/dom/glissando.h"
#include "engraving/dom/gradualtempochange.h"
#include "engraving/dom/guitarbend.h"
#include "engraving/dom/hairpin.h"
#include "engraving/dom/hammeronpulloff.h"
#include "engraving/dom/harppedaldiagram.h"
#include "engraving/dom/image.h"
#include "engraving/dom/itemcast.h"
#include "engraving/dom/keysig.h"
#include "engraving/dom/layoutbreak.h"
#include "engraving/dom/letring.h"
#include "engraving/dom/measurenumber.h"
#include "engraving/dom/measurerepeat.h"
#include "engraving/dom/notehead.h"
#include "engraving/dom/ornament.h"
#include "engraving/dom/ottava.h"
#include "engraving/dom/palmmute.h"
#include "engraving/dom/pedal.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/score.h"
#include "engraving/dom/slur.h"
#include "engraving/dom/soundflag.h"
#include "engraving/dom/spacer.h"
#include "engraving/dom/stafftext.h"
#include "engraving/dom/stafftypechange.h"
#include "engraving/dom/stem.h"
#include "engraving/dom/stringtunings.h"
#include "engraving/dom/symbol.h"
#include "engraving/dom/tapping.h"
#include "engraving/dom/tappingtext.h"
#include "engraving/dom/textblock.h"
#include "engraving/dom/textfragment.h"
#include "engraving/dom/textline.h"
#include "engraving/dom/timesig.h"
#include "engraving/dom/tremolobar.h"
#include "engraving/dom/tremolosinglechord.h"
#include "engraving/dom/tremolotwochord.h"
#include "engraving/dom/trill.h"
#include "engraving/dom/vibrato.h"
#include "engraving/dom/volta.h"
#include "engraving/dom/whammybar.h"
#include "engraving/rendering/layoutground.h"
#include "engraving/rendering/score/diagramgeometry.h"
#include "engraving/rendering/score/layoutcontext.h"
#include "engraving/rendering/score/textlayout.h"
#include "engraving/rendering/score/tlayout.h"
#include "engraving/rw/compat/dummyelement.h"
#include "engraving/style/style.h"

using namespace orva;
using namespace orva::draw;
using namespace tes::engraving;
using namespace tes::engraving::rendering::single;

namespace singlelayout_detail {
// Room a staff text gives its sound flag before the text, in text heights.
constexpr double kSoundFlagRoom = 1.5;
// A bagpipe embellishment: small notes at this scale of a normal head, their stem and beam
// widths, the beam's height above the staff's top line, the step from note to note and the head
// shift left of its stem (both in head widths), and where the lone note's flag sits on its stem.
constexpr double kEmbellishmentMag = 0.75;
constexpr double kEmbellishmentStemWidth = 0.1;
constexpr double kEmbellishmentBeamWidth = 0.3;
// Negative, so the beam sits above the origin. A note is placed at y = spatium·line/2, so this
// height matches where a note on line -8 would sit.
constexpr double kEmbellishmentBeamY = -4.0;
constexpr double kEmbellishmentNoteStep = 1.6;
constexpr double kEmbellishmentHeadShift = 1.2;
constexpr double kEmbellishmentFlagX = 0.1;
constexpr double kEmbellishmentFlagY = 0.8;
// The ledger line of an embellishment note above the staff reaches this many head widths left
// and right of the note, this long in all.
constexpr double kEmbellishmentLedgerLeft = 1.8;
constexpr double kEmbellishmentLedgerRight = 0.6;
// Equals the left and right reach added together (1.8 + 0.6), so the box added for a ledger line
// is exactly as wide as the line drawn.
constexpr double kEmbellishmentLedgerLength = 2.4;
}

// ---------------------------------------------------------------------------------------------
// Context

const MStyle& SingleLayout::Context::style() const
{
    // Every Context accessor dereferences the score pointer without a check. layoutItem only
    // builds a Context after it has asserted that the item has a score.
    return m_score->style();
}

IEngravingFontPtr SingleLayout::Context::engravingFont() const
{
    return m_score->engravingFont();
}

compat::DummyElement* SingleLayout::Context::dummyParent() const
{
    // The dummy element comes from the score's root item, so every item laid out in the same score
    // gets the same dummy parent.
    return m_score->rootItem()->dummy();
}

// ---------------------------------------------------------------------------------------------
// Dispatch

void SingleLayout::layoutByScore(EngravingItem* item)
{
    // Fallback for types the single layout does not handle. It builds a full score LayoutContext
    // and runs the score's own TLayout on the item, so the item still gets geometry, though not
    // the palette-style reset to the origin.
    score::LayoutContext ctx(item->score());
    score::TLayout::layoutItem(item, ctx);
}

void SingleLayout::layoutItem(EngravingItem* item)
{
    // A null item, or an item with no score, stops here after the assertion, and its layout data
    // is left untouched.
    ON_ASSERT_FAILED(item && item->score()) {
        return;
    }
    const Context ctx(item->score());

    // The static_casts rely on type() matching the item's class. Each case hands the item to the
    // overload for that class.
    switch (item->type()) {
    // These text kinds have no extra geometry of their own and share the plain text path.
    case ElementType::TEXT:
    case ElementType::DYNAMIC:
    case ElementType::EXPRESSION:
    case ElementType::LYRICS:
    case ElementType::MARKER:
    case ElementType::JUMP:
    case ElementType::FINGERING:
    case ElementType::TEMPO_TEXT:
    case ElementType::SYSTEM_TEXT:
    case ElementType::PLAY_COUNT_TEXT:
    case ElementType::PLAYTECH_ANNOTATION:
    case ElementType::CAPO:
    case ElementType::REHEARSAL_MARK:
    case ElementType::INSTRUMENT_CHANGE:
    case ElementType::STICKING:
        layoutTextItem(static_cast<TextBase*>(item), ctx);
        break;
    case ElementType::MEASURE_NUMBER: layout(static_cast<MeasureNumber*>(item), ctx);
        break;
    case ElementType::STAFF_TEXT: layout(static_cast<StaffText*>(item), ctx);
        break;
    case ElementType::STRING_TUNINGS: layout(static_cast<StringTunings*>(item), ctx);
        break;
    case ElementType::HARP_DIAGRAM: layout(static_cast<HarpPedalDiagram*>(item), ctx);
        break;
    case ElementType::BAR_LINE: layout(static_cast<BarLine*>(item), ctx);
        break;
    case ElementType::CLEF: layout(static_cast<Clef*>(item), ctx);
        break;
    case ElementType::KEYSIG: layout(static_cast<KeySig*>(item), ctx);
        break;
    case ElementType::TIMESIG: layout(static_cast<TimeSig*>(item), ctx);
        break;
    case ElementType::BREATH: layout(static_cast<Breath*>(item), ctx);
        break;
    case ElementType::MEASURE_REPEAT: layout(static_cast<MeasureRepeat*>(item), ctx);
        break;
    case ElementType::STAFFTYPE_CHANGE: layout(static_cast<StaffTypeChange*>(item), ctx);
        break;
    case ElementType::SPACER: layout(static_cast<Spacer*>(item), ctx);
        break;
    case ElementType::BRACKET: layout(static_cast<Bracket*>(item), ctx);
        break;
    case ElementType::ACCIDENTAL: layout(static_cast<Accidental*>(item), ctx);
        break;
    case ElementType::ARPEGGIO: layout(static_cast<Arpeggio*>(item), ctx);
        break;
    case ElementType::CHORD_BRACKET: layout(static_cast<ChordBracket*>(item), ctx);
        break;
    case ElementType::ARTICULATION: layout(static_cast<Articulation*>(item), ctx);
        break;
    case ElementType::ORNAMENT: layout(static_cast<Ornament*>(item), ctx);
        break;
    case ElementType::FERMATA: layout(static_cast<Fermata*>(item), ctx);
        break;
    case ElementType::NOTEHEAD: layout(static_cast<NoteHead*>(item), ctx);
        break;
    case ElementType::CHORD: layout(static_cast<Chord*>(item), ctx);
        break;
    case ElementType::STEM: layout(static_cast<Stem*>(item), ctx);
        break;
    case ElementType::TREMOLO_SINGLECHORD: layout(item_cast<TremoloSingleChord*>(item), ctx);
        break;
    case ElementType::TREMOLO_TWOCHORD: layout(item_cast<TremoloTwoChord*>(item), ctx);
        break;
    case ElementType::LAYOUT_BREAK: layout(static_cast<LayoutBreak*>(item), ctx);
        break;
    case ElementType::AMBITUS: layout(static_cast<Ambitus*>(item), ctx);
        break;
    case ElementType::CHORDLINE: layout(static_cast<ChordLine*>(item), ctx);
        break;
    case ElementType::ACTION_ICON: layout(static_cast<ActionIcon*>(item), ctx);
        break;
    case ElementType::BAGPIPE_EMBELLISHMENT: layout(item_cast<BagpipeEmbellishment*>(item), ctx);
        break;
    case ElementType::SLUR: layout(static_cast<Slur*>(item), ctx);
        break;
    case ElementType::BEND: layout(static_cast<Bend*>(item), ctx);
        break;
    case ElementType::TREMOLOBAR: layout(static_cast<TremoloBar*>(item), ctx);
        break;
    case ElementType::GLISSANDO: layout(static_cast<Glissando*>(item), ctx);
        break;
    // Only logs; the note line's layout data is left as it was.
    case ElementType::NOTELINE:
        LOGD() << "Not implemented!!";
        break;
    case ElementType::GUITAR_BEND: layout(static_cast<GuitarBend*>(item), ctx);
        break;
    case ElementType::HAMMER_ON_PULL_OFF: layout(static_cast<HammerOnPullOff*>(item), ctx);
        break;
    case ElementType::HAIRPIN: layout(static_cast<Hairpin*>(item), ctx);
        break;
    case ElementType::VOLTA: layout(static_cast<Volta*>(item), ctx);
        break;
    case ElementType::OTTAVA: layout(static_cast<Ottava*>(item), ctx);
        break;
    case ElementType::TRILL: layout(static_cast<Trill*>(item), ctx);
        break;
    case ElementType::LET_RING: layout(static_cast<LetRing*>(item), ctx);
        break;
    case ElementType::GRADUAL_TEMPO_CHANGE: layout(static_cast<GradualTempoChange*>(item), ctx);
        break;
    case ElementType::VIBRATO: layout(static_cast<Vibrato*>(item), ctx);
        break;
    case ElementType::PALM_MUTE: layout(static_cast<PalmMute*>(item), ctx);
        break;
    case ElementType::WHAMMY_BAR: layout(static_cast<WhammyBar*>(item), ctx);
        break;
    case ElementType::TEXTLINE: layout(static_cast<TextLine*>(item), ctx);
        break;
    case ElementType::PEDAL: layout(static_cast<Pedal*>(item), ctx);
        break;
    case ElementType::SYMBOL: layout(static_cast<Symbol*>(item), ctx);
        break;
    case ElementType::FRET_DIAGRAM: layout(static_cast<FretDiagram*>(item), ctx);
        break;
    case ElementType::IMAGE: layout(static_cast<Image*>(item), ctx);
        break;
    case ElementType::FSYMBOL: layout(static_cast<FSymbol*>(item), ctx);
        break;
    case ElementType::TAPPING: layout(static_cast<Tapping*>(item), ctx);
        break;
    case ElementType::SOUND_FLAG:
        // A sound flag is sized by its staff text.
        (void)item_cast<SoundFlag*>(item);
        break;
    // An unknown type is logged and asserted, and is still laid out by the score layout so that it
    // never ends up with no box.
    default:
        LOGE() << "Not handled: " << item->typeName();
        ON_ASSERT_FAILED(false) {}
        layoutByScore(item);
        break;
    }
}

// ---------------------------------------------------------------------------------------------
// Texts

void SingleLayout::layoutTextItem(TextBase* item, const Context& ctx)
{
    // Position and offset are reset to zero before the text is measured, so the box is built
    // around the origin whatever the item carried from a score.
    TextBase::LayoutData* ldata = item->mutldata();
    ldata->setPos(PointF());
    item->setOffset(PointF());
    if (item->placement() == PlacementV::BELOW) {
        ldata->setPosY(0.0);
    }
    layout1TextBase(item, ctx, ldata);
}

// Same reset as layoutTextItem, but the blocks and the box are written into the layout data the
// caller passes in, and the placement check is skipped.
void SingleLayout::layoutTextBase(TextBase* item, const Context& ctx, TextBase::LayoutData* ldata)
{
    ldata->setPos(PointF());
    item->setOffset(PointF());
    layout1TextBase(item, ctx, ldata);
}

void SingleLayout::layout1TextBase(const TextBase* item, const Context&, TextBase::LayoutData* ldata)
{
    // The blocks are rebuilt from the text only when they are marked invalid. Clearing the flag
    // afterwards lets later calls reuse the same blocks.
    if (ldata->layoutInvalid) {
        item->createBlocks(ldata);
        ldata->layoutInvalid = false;
    }

    // First pass: each block's y is the running sum of line spacings up to and including that
    // block. For example, spacings of 10 and 12 give y = 10 and y = 22. The widest width starts at
    // the lowest double, so the first block always sets it.
    double y = 0.0;
    double widest = std::numeric_limits<double>::lowest();
    for (TextBlock& block : ldata->blocks) {
        score::TextLayout::layoutTextBlock(&block, item);
        y += block.lineSpacing();
        block.setY(y);
        widest = std::max(widest, block.shape().bbox().width());
    }

    // Second pass: each block's shift first moves its left edge to x 0. It then moves by the
    // text's anchor (position) and, when the block is narrower than the widest one, by its
    // alignment inside that width. For example, with widest 40, a block 30 wide, position HCENTER
    // and align RIGHT, the shift is -left - 20 + 10.
    Shape shape;
    for (TextBlock& block : ldata->blocks) {
        const RectF box = block.shape().bbox();
        double shift = -box.left();
        if (item->position() == AlignH::RIGHT) {
            shift -= widest;
        } else if (item->position() == AlignH::HCENTER) {
            shift -= widest * 0.5;
        }
        const double diff = widest - box.width();
        // Width differences within the layout tolerance are ignored, so blocks of almost equal
        // width are not nudged by rounding noise.
        if (diff > rendering::kLayoutTolerance) {
            if (item->align().horizontal == AlignH::RIGHT) {
                shift += diff;
            } else if (item->align().horizontal == AlignH::HCENTER) {
                shift += diff * 0.5;
            }
        }
        // The fragments get the same shift as the block's shape, so what is drawn and what is
        // hit-tested stay in line.
        for (TextFragment& f : block.fragments()) {
            f.pos.setX(f.pos.x() + (shift));
        }
        Shape blockShape = block.shape();
        blockShape.translateX(shift);
        block.setShape(blockShape);
        // The text's shape collects every block shape at that block's own y. Its bbox then decides
        // the vertical offset below.
        shape.add(blockShape.translated(PointF(0.0, block.y())));
    }

    ldata->setPos(PointF());
    const RectF box = shape.bbox();
    // The offset moves all blocks so that the box's top, middle or bottom, or the first baseline,
    // lands on y 0. For example, a box with top -8 and height 12 under VCENTER gives yoff = -(-8 +
    // 6) = 2.
    double yoff = 0.0;
    switch (item->align().vertical) {
    case AlignV::VCENTER:
        yoff = -(box.top() + box.height() * 0.5);
        break;
    case AlignV::BOTTOM:
        yoff = -box.bottom();
        break;
    case AlignV::BASELINE:
        // The first block's y equals its own line spacing after the first pass, so subtracting
        // that spacing puts the first baseline at 0. With no blocks the offset is 0.
        yoff = ldata->blocks.empty() ? 0.0 : -ldata->blocks.front().lineSpacing();
        break;
    case AlignV::TOP:
    default:
        yoff = -box.top();
        break;
    }
    yoff = rendering::finiteOrZero(yoff);
    for (TextBlock& block : ldata->blocks) {
        block.setY(block.y() + yoff);
    }
    // The box moves by the same offset as the blocks. The frame is laid out after this, so it is
    // built around the final box.
    ldata->setBbox(box.translated(0.0, yoff));
    if (item->hasFrame()) {
        item->layoutFrame(ldata);
    }
}

void SingleLayout::layout(MeasureNumber* item, const Context& ctx)
{
    // Unlike layoutTextItem, this resets the position through the item and not through its layout
    // data, and there is no placement step.
    item->setPos(PointF());
    item->setOffset(PointF());
    layout1TextBase(item, ctx, item->mutldata());
}

void SingleLayout::layout(StaffText* item, const Context& ctx)
{
    // The text is laid out first, because the sound flag's size is taken from the finished text
    // box.
    layoutTextItem(item, ctx);
    if (!item->hasSoundFlag()) {
        return;
    }
    TextBase::LayoutData* ldata = item->mutldata();
    const RectF box = ldata->bbox();
    const double h = box.height();
    // The flag gets a square as tall as the text, at the box's top left. The text box is widened
    // by 1.5 heights, and every fragment moves right by the same amount. For example, with h = 10
    // the flag is 10×10, the text starts at 15, and the box grows by 15, leaving a 5-unit gap.
    item->soundFlag()->mutldata()->setBbox(RectF(box.x(), box.y(), h, h));
    ldata->setBbox(RectF(box.x(), box.y(), box.width() + singlelayout_detail::kSoundFlagRoom * h, h));
    for (TextBlock& block : ldata->blocks) {
        for (TextFragment& f : block.fragments()) {
            f.pos.setX(f.pos.x() + (singlelayout_detail::kSoundFlagRoom * h));
        }
    }
}

void SingleLayout::layout(StringTunings* item, const Context& ctx)
{
    layoutTextItem(item, ctx);
    // Only fragments that are not in the music-symbol font are raised by this lift, so the tuning
    // symbols keep their place. The drop constant comes from the score geometry, so the palette
    // and the page use the same value.
    const double lift = score::kStringTuningsSymbolDrop * item->spatium() * item->musicalSymbolsScale();
    for (TextBlock& block : item->mutldata()->blocks) {
        for (TextFragment& f : block.fragments()) {
            if (f.font(item).type() != Font::Type::MusicSymbolText) {
                f.pos.setY(f.pos.y() - (lift));
            }
        }
    }
}

void SingleLayout::layout(BagpipeEmbellishment* item, const Context& ctx)
{
    if (!item) {
        return;
    }
    using namespace singlelayout_detail;
    const double s = ctx.style().spatium();
    // The count of resolved notes picks the drawing: a beam for two or more notes, a flag for
    // exactly one, and neither for none, which leaves an empty box.
    const std::vector<size_t> notes = item->resolveNoteList();
    const size_t n = notes.size();
    BagpipeEmbellishment::LayoutData* ldata = item->mutldata();
    ldata->clearShape();
    ldata->isDrawBeam = n > 1;
    ldata->isDrawFlag = n == 1;
    ldata->spatium = s;
    ldata->headsym = SymId::noteheadBlack;
    ldata->flagsym = SymId::flag32ndUp;
    ldata->stemLineW = kEmbellishmentStemWidth * s;
    ldata->beamLineW = kEmbellishmentBeamWidth * s;
    ldata->beamY = kEmbellishmentBeamY * s;
    ldata->notesData.clear();
    ldata->notesData.reserve(n);

    const IEngravingFontPtr font = ctx.engravingFont();
    const double mag = kEmbellishmentMag * item->magS();
    // Without an engraving font, the head and flag boxes are empty and the head width is 0, so
    // every note collapses onto one x.
    const RectF headBox = font ? font->bbox(ldata->headsym, mag) : RectF();
    const RectF flagBox = font ? font->bbox(ldata->flagsym, mag) : RectF();
    const double hw = headBox.width();
    const double sw = ldata->stemLineW;

    RectF box;
    // The starting x keeps the midpoint between the first and last stems at hw/2 for any count.
    // For example, with hw = 10 and n = 3, x starts at 10·(1 − 3.2)/2 = −11 and the stems fall at
    // −11, 5 and 21, whose midpoint is 5. With n = 1 the single stem is at 5.
    double x = hw * (1.0 - kEmbellishmentNoteStep * (static_cast<double>(n) - 1.0)) / 2.0;
    double firstX = x;
    double lastX = x;
    for (size_t i = 0; i < n; ++i) {
        const int line = BagpipeEmbellishment::BAGPIPE_NOTEINFO_LIST[notes[i]].line;
        const double y = s * line / 2.0;
        BagpipeEmbellishment::BagpipeNoteData nd;
        nd.headXY = PointF(x - kEmbellishmentHeadShift * hw, y);
        box |= headBox.translated(nd.headXY);
        // A lone flagged note's stem rises three spaces above its head (line − 6 half spaces).
        // Beamed notes all run up to the common beam height.
        const double y2 = ldata->isDrawFlag ? s * (line - 6) / 2.0 : ldata->beamY;
        const double stemX = x - sw / 2.0;
        nd.stemLine = LineF(stemX, y2, stemX, y);
        box |= RectF(stemX - kEmbellishmentHeadShift * hw, y2, sw, y - y2);
        if (ldata->isDrawFlag) {
            nd.flagXY = PointF(stemX + kEmbellishmentFlagX * s, y2 + kEmbellishmentFlagY * s);
            box |= flagBox.translated(nd.flagXY);
        }
        // Only a note on line -2 gets a ledger line.
        if (line == -2) {
            nd.ledgerLine = LineF(x - kEmbellishmentLedgerLeft * hw - sw / 2.0, y, x + kEmbellishmentLedgerRight * hw - sw / 2.0, y);
            box |= RectF(x - kEmbellishmentLedgerLeft * hw - sw / 2.0, y - 2.0 * sw, kEmbellishmentLedgerLength * hw, sw);
        }
        ldata->notesData.push_back(nd);
        if (i == 0) {
            firstX = x;
        }
        lastX = x;
        x += kEmbellishmentNoteStep * hw;
    }
    // Both beam ends use the same x − sw/2 as the stems, so the beam starts and stops exactly on
    // the first and last stem lines.
    ldata->beamX1 = firstX - sw / 2.0;
    ldata->beamX2 = lastX - sw / 2.0;
    ldata->setBbox(box);
}

void SingleLayout::layout(HarpPedalDiagram* item, const Context& ctx)
{
    // The diagram text is refreshed before the text layout, so the layout measures the current
    // pedal settings.
    item->updateDiagramText();
    layoutTextItem(item, ctx);
}

void SingleLayout::layout(Tapping* item, const Context& ctx)
{
    // The tapping text is created on the first call and kept as the item's child. Later calls
    // reuse it and only rewrite its string.
    if (!item->tappingText()) {
        TappingText* text = new TappingText(item);
        text->setParent(item);
        text->setTrack(item->track());
        item->setTappingText(text);
    }
    TextBase* text = item->tappingText();
    ON_ASSERT_FAILED(item->hand() != TappingHand::INVALID) {}
    // Any hand other than LEFT, including INVALID after the assertion, shows the right-hand text.
    text->setXmlText(item->hand() == TappingHand::LEFT ? String(u"l.h. tap") : String(u"r.h. tap"));
    text->setAlign(Align { AlignH::HCENTER, AlignV::BASELINE });
    layoutTextItem(text, ctx);
    // The item's box is taken straight from its text, so both share the origin the text layout
    // chose.
    item->mutldata()->setBbox(text->ldata()->bbox());
}

