// Layout of a fret diagram: its grid spacings, its outline with the fret number, its place
// over the note and the placement of its chord symbol.

#include "tlayout.h"

#include <cmath>

#include "global/realfn.h"

#include "draw/types/fontmetrics.h"

#include "engraving/dom/chord.h"
#include "engraving/dom/fretdiagram.h"
#include "engraving/dom/harmony.h"
#include "engraving/dom/note.h"
#include "engraving/dom/rest.h"
#include "engraving/dom/segment.h"
#include "engraving/style/style.h"

#include "harmonylayout.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;
using orva::RectF;

namespace {
// The width of the first note head or rest on the diagram's staff in its segment.
double h29fdNoteWidth(const FretDiagram* item, const Segment* seg)
{
    if (!seg->isChordRestType()) {
        return 0.0;
    }
    const track_idx_t start = item->staffIdx() * VOICES;
    for (track_idx_t t = start; t < start + VOICES; ++t) {
        const EngravingItem* e = seg->element(t);
        if (!e) {
            continue;
        }
        if (e->isChord()) {
            const Chord* c = static_cast<const Chord*>(e);
            if (!c->notes().empty() && c->notes().front()) {
                return c->notes().front()->headWidth();
            }
        } else if (e->isRest()) {
            const Rest* r = static_cast<const Rest*>(e);
            return r->symWidth(r->ldata()->sym);
        }
    }
    return 0.0;
}
}

void TLayout::layoutFretDiagram(const FretDiagram* item, FretDiagram::LayoutData* ldata, LayoutContext& ctx)
{
    const MStyle& style = item->style();
    const double sp = item->spatium();
    const double s = item->userMag();
    const int strings = std::max(1, item->strings());
    const int frets = std::max(0, item->frets());

    const double stringLineWidth = sp * s * 0.08;
    ldata->stringDist = style.valueMM(Sid::fretStringSpacing) * s;
    ldata->fretDist = style.valueMM(Sid::fretFretSpacing) * s;
    const double markerSize = ldata->stringDist * 0.8;
    const double topOffset = style.value(Sid::fretStyleExtended).value<bool>() ? ldata->fretDist / 2 : 0.0;
    const double dotDiameter = style.valueMM(Sid::fretDotSpatiumSize) * s;

    double width = ldata->stringDist * (strings - 1) + markerSize;
    double left = -markerSize / 2;
    const bool vertical = item->orientation() == Orientation::VERTICAL;

    if (item->fretOffset() > 0) {
        double gap = ldata->stringDist * 0.4;
        const int numPos = item->numPos();
        for (const auto& [fret, barre] : item->barres()) {
            (void)fret;
            const bool touches = (barre.startString == 0 && numPos == 0)
                                 || ((barre.endString == -1 || barre.endString == strings - 1) && numPos == 1);
            if (barre.exists() && touches) {
                gap += dotDiameter * 0.2 * style.value(Sid::barreLineWidth).toReal();
                break;
            }
        }
        orva::String text = orva::String::number(item->fretOffset() + 1);
        if (style.value(Sid::fretUseCustomSuffix).value<bool>()) {
            text += style.value(Sid::fretCustomSuffix).value<orva::String>();
        }
        const orva::draw::FontMetrics fm(item->fretNumFont());
        const double extent = vertical ? fm.width(text) : fm.tightBoundingRect(text).height();
        width += gap + extent;
        if ((vertical && numPos == 0) || (!vertical && numPos == 1)) {
            left -= gap + extent;
        }
    }

    const double f = ldata->fretDist * 1.5;
    const double g = f + stringLineWidth / 2 + frets * ldata->fretDist + topOffset;
    const RectF outline = vertical ? RectF(left, -f, width, g) : RectF(-f, left, g, width);
    ldata->setShape(Shape(outline, item));

    const EngravingObject* parent = item->explicitParent();
    if (parent && parent->isSegment()) {
        double w = h29fdNoteWidth(item, static_cast<const Segment*>(parent));
        if (orva::RealIsNull(w)) {
            w = item->symWidth(SymId::noteheadBlack);
        }
        ldata->setPos((w - item->mainWidth()) / 2, -(outline.bottom() + style.valueMM(Sid::fretY)));
    }

    if (Harmony* h = item->harmony()) {
        HarmonyLayout::layoutHarmony(h, h->mutldata(), ctx);
        if (item->visible() && h->autoplace()) {
            const double minDist = h->getProperty(Pid::MIN_DISTANCE).value<Spatium>().val() * sp;
            const double d = ldata->bbox().top() - (h->ldata()->pos().y() + h->offset().y() + h->ldata()->bbox().bottom())
                             - minDist;
            if (d < 0.0) {
                h->mutldata()->setPosY(h->ldata()->pos().y() + d);
            }
        }
    }
}
