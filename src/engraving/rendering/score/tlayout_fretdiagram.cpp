// Layout of a fret diagram: its grid spacings, its outline with the fret number, its place
// over the note and the placement of its chord symbol.

#include "tlayout_text.h"
#include "diagramgeometry.h"
#include "layoutcontext.h"

#include <algorithm>
#include <cmath>

#include "global/realfn.h"

#include "draw/types/fontmetrics.h"
#include "draw/types/painterpath.h"

#include "engraving/dom/chord.h"
#include "engraving/dom/fretdiagram.h"
#include "engraving/dom/harmony.h"
#include "engraving/dom/note.h"
#include "engraving/dom/rest.h"
#include "engraving/dom/segment.h"
#include "engraving/style/style.h"
#include "engraving/types/symid.h"

#include "harmonylayout.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;
using orva::RectF;

namespace tlayout_fretdiagram_detail {
// The measures of a fret diagram, in staff spaces (times the diagram's own scale) unless said.
// An open or muted string's marker is this share of the string distance wide, and stands this
// far above the nut.
// (its share: kFretMarkerShare, diagramgeometry.h)
constexpr double kFretMarkerGap = 0.2;
// An extended diagram that does not start at the nut lets its strings begin this far above the
// first fret line.
constexpr double kFretExtendedStringsRaise = 0.2;
// The air between the grid and the fret number, as a share of the string distance; a barre
// touching the number's side adds this share of the dot size times the barre's line width.
// (the gap's share: kFretNumberGapShare, diagramgeometry.h)
constexpr double kFretNumberBarreShare = 0.2;
// The room above the first fret for the markers, in fret distances.
constexpr double kFretTopRoom = 1.5;
// The air between the grid and the fingering numbers.
constexpr double kFretFingeringGap = 0.2;
// A slur-style barre: its ends stand this many string line widths inside the outer strings (more
// over three strings or more); its control points lie this share of its length in from the ends,
// this many fret distances above the fret (higher the more strings it spans), and it is this
// thick at the middle (staff spaces, wider barres thicker).
constexpr double kBarreSlurShortEndInset = 1.25;
constexpr double kBarreSlurEndInset = 2.0;
constexpr double kBarreSlurControlShare = 0.2;
constexpr double kBarreSlurRiseTwoStrings = 0.3;
constexpr double kBarreSlurRiseThreeStrings = 0.4;
constexpr double kBarreSlurRise = 0.5;
constexpr double kBarreSlurShortThickness = 0.08;
constexpr double kBarreSlurThickness = 0.1;
// The width of the first note head or rest on the diagram's staff in its segment.
double noteWidth(const FretDiagram* item, const Segment* seg)
{
    if (!seg->isChordRestType()) {
        return 0.0;
    }
    const track_idx_t start = item->staffIdx() * kVoices;
    for (track_idx_t t = start; t < start + kVoices; ++t) {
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

// Whether the string carries a dot that only stands for a dot-style barre at this fret.
bool hasBarreDot(const FretDiagram* item, int string, int fret)
{
    const auto it = item->dots().find(string);
    if (it == item->dots().end()) {
        return false;
    }
    for (const FretItem::Dot& d : it->second) {
        if (d.fret == fret && d.fingerBarre) {
            return true;
        }
    }
    return false;
}

// The barres drawn as slurs: one closed path per barre, thicker in the middle.
void layoutBarres(FretDiagram* item, FretDiagram::LayoutData* ldata)
{
    ldata->slurPaths.clear();
    const int strings = std::max(1, item->strings());
    const bool slurStyle = item->style().value(Sid::barreAppearanceSlur).value<bool>();
    const double sp = item->spatium();
    const double s = item->userMag();
    // Copied first: the dot changes below must not disturb the walk.
    const BarreMap barres = item->barres();
    for (const auto& [fret, barre] : barres) {
        const int a = barre.startString;
        // Strings from a file are clamped to the diagram's strings.
        const int e = (barre.endString == -1) ? strings - 1 : std::min(barre.endString, strings - 1);
        if (a < 0 || a > e || fret < 1) {
            continue;
        }
        for (int str = a; str <= e; ++str) {
            if (slurStyle) {
                item->addDotForDotStyleBarre(str, fret);
            } else if (hasBarreDot(item, str, fret)) {
                // Only the dots a slur-style barre added go; the user's own dots stay.
                item->removeDotForDotStyleBarre(str, fret);
            }
        }
        const int n = e - a;
        const double k = fret == 1 ? ldata->stringLineWidth + ldata->nutLineWidth : 2 * ldata->stringLineWidth;
        const double o = (n < 2 ? kBarreSlurShortEndInset : kBarreSlurEndInset) * ldata->stringLineWidth;
        const double startX = a * ldata->stringDist + o;
        const double endX = e * ldata->stringDist - o;
        const double u = (endX - startX) * kBarreSlurControlShare;
        const double baseY = (fret - 1) * ldata->fretDist - k;
        const double c = n < 2 ? -kBarreSlurRiseTwoStrings : (n == 2 ? -kBarreSlurRiseThreeStrings : -kBarreSlurRise);
        const double q = baseY + c * ldata->fretDist;
        const double t = (n < 2 ? kBarreSlurShortThickness : kBarreSlurThickness) * sp * s;
        orva::draw::PainterPath path;
        path.moveTo(startX, baseY);
        path.cubicTo(startX + u, q - t, endX - u, q - t, endX, baseY);
        path.cubicTo(endX - u, q + t, startX + u, q + t, startX, baseY);
        ldata->slurPaths.push_back(path);
    }
}
}

void TLayout::layoutFretDiagram(FretDiagram* item, FretDiagram::LayoutData* ldata, LayoutContext& ctx)
{
    using namespace tlayout_fretdiagram_detail;
    const MStyle& style = item->style();
    const double sp = item->spatium();
    const double s = item->userMag();
    const int strings = std::max(1, item->strings());
    const int frets = std::max(0, item->frets());
    const bool extended = style.value(Sid::fretStyleExtended).value<bool>();

    ldata->stringLineWidth = sp * s * kFretStringLineWidth;
    ldata->nutLineWidth = (item->fretOffset() == 0 && item->showNut()) ? style.valueMM(Sid::fretNutThickness) * s
                          : ldata->stringLineWidth;
    ldata->nutY = -(ldata->nutLineWidth - ldata->stringLineWidth) / 2;
    ldata->stringDist = style.valueMM(Sid::fretStringSpacing) * s;
    ldata->fretDist = style.valueMM(Sid::fretFretSpacing) * s;
    ldata->markerSize = ldata->stringDist * kFretMarkerShare;
    ldata->markerY = ldata->nutY - ldata->nutLineWidth / 2 - ldata->markerSize - kFretMarkerGap * sp * s;
    ldata->fretExtendedOffset = (extended && item->fretOffset() != 0) ? -kFretExtendedStringsRaise * sp * s : 0.0;
    ldata->topOffset = extended ? ldata->fretDist / 2 : 0.0;
    ldata->dotDiameter = style.valueMM(Sid::fretDotSpatiumSize) * s;
    ldata->fretNumPadding = 0.0;
    ldata->fretText.clear();
    ldata->fingeringItems.clear();
    const double stringLineWidth = ldata->stringLineWidth;
    const double markerSize = ldata->markerSize;
    const double dotDiameter = ldata->dotDiameter;

    double width = ldata->stringDist * (strings - 1) + markerSize;
    double left = -markerSize / 2;
    const bool vertical = item->orientation() == Orientation::VERTICAL;

    if (item->fretOffset() > 0) {
        double gap = ldata->stringDist * kFretNumberGapShare;
        const int numPos = item->numPos();
        for (const auto& [fret, barre] : item->barres()) {
            (void)fret;
            const bool touches = (barre.startString == 0 && numPos == 0)
                                 || ((barre.endString == -1 || barre.endString == strings - 1) && numPos == 1);
            if (barre.exists() && touches) {
                gap += dotDiameter * kFretNumberBarreShare * style.value(Sid::barreLineWidth).toReal();
                break;
            }
        }
        orva::String text = orva::String::number(item->fretOffset() + 1);
        if (style.value(Sid::fretUseCustomSuffix).value<bool>()) {
            text += style.value(Sid::fretCustomSuffix).value<orva::String>();
        }
        const orva::draw::FontMetrics fm(item->fretNumFont());
        const double extent = vertical ? fm.width(text) : fm.tightBoundingRect(text).height();
        ldata->fretNumPadding = gap;
        ldata->fretText = text;
        width += gap + extent;
        if ((vertical && numPos == 0) || (!vertical && numPos == 1)) {
            left -= gap + extent;
        }
    }

    const double f = ldata->fretDist * kFretTopRoom;
    const double g = f + stringLineWidth / 2 + frets * ldata->fretDist + ldata->topOffset;
    const RectF outline = vertical ? RectF(left, -f, width, g) : RectF(-f, left, g, width);
    Shape shape(outline, item);
    ldata->gridHeight = outline.height();

    if (item->showFingering()) {
        const orva::draw::FontMetrics fm(item->fingeringFont());
        const std::vector<int>& fingering = item->fingering();
        // A list from a file longer than the strings is cut at the last string.
        const int n = std::min(strings, static_cast<int>(fingering.size()));
        for (int i = 0; i < n; ++i) {
            if (fingering[static_cast<size_t>(i)] == 0) {
                continue;
            }
            const orva::String text = orva::String::number(fingering[static_cast<size_t>(i)]);
            const RectF tight = fm.tightBoundingRect(text);
            orva::PointF pos;
            if (vertical) {
                pos = orva::PointF((strings - 1 - i) * ldata->stringDist - fm.width(text) / 2,
                                   kFretFingeringGap * sp * s + outline.bottom() + fm.capHeight());
            } else {
                pos = orva::PointF(kFretFingeringGap * sp * s + outline.right(), i * ldata->stringDist + tight.height() / 2);
            }
            ldata->fingeringItems.push_back({ text, pos });
            shape.add(tight.translated(pos), item);
        }
    }
    ldata->setShape(shape);

    const EngravingObject* parent = item->explicitParent();
    if (parent && parent->isSegment()) {
        double w = noteWidth(item, static_cast<const Segment*>(parent));
        if (orva::RealIsNull(w)) {
            w = item->symWidth(SymId::noteheadBlack);
        }
        ldata->setPos((w - item->mainWidth()) / 2, -(shape.bbox().bottom() + style.valueMM(Sid::fretY)));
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

    layoutBarres(item, ldata);
}
