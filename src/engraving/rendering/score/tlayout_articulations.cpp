// Layout of articulations and ornaments as items: their symbol or text box, the outline
// collision avoidance sees, and the small accidentals of an ornament. The chord layout
// places them afterwards.

#include "tlayout_chords.h"
#include "tlayout_notes.h"
#include "layoutcontext.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "global/log.h"

#include "engraving/dom/accidental.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/note.h"
#include "engraving/dom/articulation.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/ornament.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/text.h"
#include "engraving/types/typesconv.h"

#include "accidentalslayout.h"
#include "chordlayout.h"
#include "parenthesislayout.h"
#include "horizontalspacing.h"
#include "textlayout.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;
using orva::PointF;
using orva::RectF;

namespace tlayout_articulations_detail {
// An ornament's accidentals above and below it: this share of an accidental's size, and this
// far clear of the ornament (staff spaces).
constexpr double kOrnamentAccidentalMag = 0.6;
constexpr double kOrnamentAccidentalGap = 0.35;
// Between the main head and the left parenthesis of an ornament's cue note, in spaces.
constexpr double kCueParenthesisHeadGap = 0.5;
// The point of an accent's wedge starts this many thirds of its height down (a sixth high).
constexpr double kAccentPointTopThirds = 1.25;
}

void TLayout::layoutArticulation(Articulation* item, Articulation::LayoutData* ldata)
{
    if (item->isHiddenOnTabStaff()) {
        ldata->setIsSkipDraw(true);
        return;
    }
    ldata->setIsSkipDraw(false);
    ldata->setPos(PointF());

    if (item->isTextArticulation()) {
        Text* text = item->text();
        if (!text) {
            text = Factory::createText(item, TextStyleType::ARTICULATION);
            item->setText(text);
        }
        text->setXmlText(TConv::text(item->textType()));
        text->setTrack(item->track());
        text->setParent(item);
        text->setSelected(item->selected());
        TextLayout::layoutBaseTextBase(text, text->mutldata());
    }
    fillArticulationShape(item, ldata);
}

void TLayout::fillArticulationShape(const Articulation* item, Articulation::LayoutData* ldata)
{
    const SymId sym = item->symId();
    if (sym != SymId::articAccentAbove && sym != SymId::articAccentBelow) {
        const RectF r = (item->isTextArticulation() && item->text()) ? item->text()->ldata()->bbox() : item->symBbox(sym);
        ldata->setShape(Shape(r, item));
        return;
    }
    // The wedge of an accent: thick at its open end, thin at its point.
    const RectF box = item->symBbox(sym);
    const double w = box.width();
    const double h = box.height();
    Shape shape;
    shape.add(RectF(0.0, 0.0, w / 3.0, h), item);
    shape.add(RectF(w / 3.0, h / 3.0, w / 3.0, h / 3.0), item);
    shape.add(RectF(2.0 * w / 3.0, tlayout_articulations_detail::kAccentPointTopThirds * h / 3.0, w / 3.0, h / 6.0), item);
    if (sym == SymId::articAccentAbove) {
        shape.translateY(-h);
    }
    ldata->setShape(shape);
}

void TLayout::layoutOrnament(const Ornament* item, Ornament::LayoutData* ldata, const LayoutConfiguration& conf)
{
    ldata->clearShape();
    Ornament* ornament = const_cast<Ornament*>(item);
    layoutArticulation(ornament, ldata);
    const double gap = tlayout_articulations_detail::kOrnamentAccidentalGap * item->spatium();
    const RectF box = ldata->bbox();
    const Shape boxShape(box, item);

    Accidental* above = item->accidentalAbove();
    Accidental* below = item->accidentalBelow();
    for (Accidental* acc : { above, below }) {
        if (!acc) {
            continue;
        }
        acc->mutldata()->setMag(acc->computeMag() * tlayout_articulations_detail::kOrnamentAccidentalMag);
        acc->mutldata()->clearShape();
        layoutAccidental(acc, acc->mutldata(), conf);
        const Shape accShape = acc->ldata()->shape();
        const double x = box.width() / 2.0 - acc->ldata()->bbox().width() / 2.0;
        if (acc == above) {
            const double d = accShape.minVerticalDistance(boxShape);
            acc->mutldata()->setPos(x, -d - gap);
        } else {
            const double d = boxShape.minVerticalDistance(accShape);
            acc->mutldata()->setPos(x, d + gap);
        }
    }
    Shape shape(box, item);
    for (const Accidental* acc : { above, below }) {
        if (acc && acc->visible()) {
            shape.add(acc->ldata()->shape().translated(acc->pos()));
        }
    }
    ldata->setShape(shape);
}

// The small cue chord some ornaments show beside their chord: laid out on its own, then put
// right of everything the main chord's segment holds on that staff.
void TLayout::layoutOrnamentCueNote(Ornament* item, LayoutContext& ctx)
{
    EngravingObject* parent = item->explicitParent();
    Chord* cue = item->cueNoteChord();
    if (!parent || !cue || cue->notes().empty() || !cue->notes().front()) {
        return;
    }
    const std::vector<Chord*> chords { cue };
    const std::vector<Note*> notes { cue->notes().front() };
    ChordLayout::layoutChords3(chords, notes, item->staff(), ctx);
    ChordLayout::layoutLedgerLines(chords, ctx);
    AccidentalsLayout::layoutAccidentals(chords, ctx);
    ChordLayout::layout(cue, ctx);
    if (!cue->noteParenthesisInfos().empty()) {
        // The chord layout places the parentheses against the chord's shape of before, which a
        // cue chord new to this layout does not have yet: placed again against the whole one.
        ParenthesisLayout::layoutChordParentheses(cue, ctx);
        ChordLayout::fillShape(cue, cue->mutldata());
    }

    const Shape cueShape = cue->ldata()->shape();
    const Chord* mainChord = parent->isChord() ? static_cast<const Chord*>(parent) : nullptr;
    double x = 0.0;
    if (mainChord) {
        // Each shape is the item's own: where voices are set apart in the segment, the item's
        // x there counts too, or the cue note lands on a chord moved right.
        auto clearOf = [&](const EngravingItem* e) {
            return e->ldata()->pos().x()
                   + HorizontalSpacing::minHorizontalDistance(e->ldata()->shape(), cueShape, mainChord->spatium(), 1.0);
        };
        x = clearOf(mainChord);
        if (const Segment* seg = mainChord->segment()) {
            const track_idx_t start = mainChord->staffIdx() * kVoices;
            for (track_idx_t t = start; t < start + kVoices; ++t) {
                if (const EngravingItem* e = seg->element(t)) {
                    x = std::max(x, clearOf(e));
                }
            }
        }
        // The padding of a small parenthesis leaves it nearly on the main head: it opens a note
        // of its own, so it keeps a full-size gap from the heads.
        double parenLeft = std::numeric_limits<double>::max();
        for (const ShapeElement& el : cueShape.elements()) {
            if (el.item() && el.item()->isParenthesis()) {
                parenLeft = std::min(parenLeft, el.left());
            }
        }
        if (parenLeft < std::numeric_limits<double>::max()) {
            const double gap = tlayout_articulations_detail::kCueParenthesisHeadGap * mainChord->spatium();
            for (const Note* n : mainChord->notes()) {
                const double headRight = mainChord->ldata()->pos().x() + n->ldata()->pos().x() + n->ldata()->bbox().right();
                x = std::max(x, headRight + gap - parenLeft);
            }
        }
    }
    cue->mutldata()->setPos(x, cue->ldata()->pos().y());
}
