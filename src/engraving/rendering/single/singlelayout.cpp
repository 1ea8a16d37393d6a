#include "singlelayout.h"

#include <algorithm>
#include <cmath>

#include "global/log.h"

#include "draw/types/fontmetrics.h"
#include "draw/types/painterpath.h"

#include "engraving/dom/accidental.h"
#include "engraving/dom/actionicon.h"
#include "engraving/dom/ambitus.h"
#include "engraving/dom/arpeggio.h"
#include "engraving/dom/articulation.h"
#include "engraving/dom/barline.h"
#include "engraving/dom/bend.h"
#include "engraving/dom/bracket.h"
#include "engraving/dom/bracketitem.h"
#include "engraving/dom/breath.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/chordbracket.h"
#include "engraving/dom/chordline.h"
#include "engraving/dom/clef.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/fermata.h"
#include "engraving/dom/fretdiagram.h"
#include "engraving/dom/fsymbol.h"
#include "engraving/dom/glissando.h"
#include "engraving/dom/gradualtempochange.h"
#include "engraving/dom/guitarbend.h"
#include "engraving/dom/hairpin.h"
#include "engraving/dom/hairpinsegment.h"
#include "engraving/dom/hammeronpulloff.h"
#include "engraving/dom/bagpipeembellishment.h"
#include "engraving/dom/harppedaldiagram.h"
#include "engraving/dom/image.h"
#include "engraving/dom/itemcast.h"
#include "engraving/dom/key.h"
#include "engraving/dom/keysig.h"
#include "engraving/dom/layoutbreak.h"
#include "engraving/dom/letring.h"
#include "engraving/dom/linesegment.h"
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
#include "engraving/dom/spanner.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/stafftext.h"
#include "engraving/dom/stafftypechange.h"
#include "engraving/dom/stem.h"
#include "engraving/dom/stringtunings.h"
#include "engraving/dom/symbol.h"
#include "engraving/dom/system.h"
#include "engraving/dom/tapping.h"
#include "engraving/dom/tappingtext.h"
#include "engraving/dom/text.h"
#include "engraving/dom/textblock.h"
#include "engraving/dom/textfragment.h"
#include "engraving/dom/textline.h"
#include "engraving/dom/textlinebase.h"
#include "engraving/dom/timesig.h"
#include "engraving/dom/tremolobar.h"
#include "engraving/dom/tremolosinglechord.h"
#include "engraving/dom/tremolotwochord.h"
#include "engraving/dom/trill.h"
#include "engraving/dom/utils.h"
#include "engraving/dom/vibrato.h"
#include "engraving/dom/volta.h"
#include "engraving/dom/whammybar.h"
#include "engraving/rendering/score/chordlayout.h"
#include "engraving/rendering/score/layoutcontext.h"
#include "engraving/rendering/score/scorerenderer.h"
#include "engraving/rendering/score/textlayout.h"
#include "engraving/rendering/score/tlayout.h"
#include "engraving/rendering/score/tlayout_lines.h"
#include "engraving/rendering/score/tlayout_notes.h"
#include "engraving/rw/compat/dummyelement.h"
#include "engraving/iengravingconfiguration.h"
#include "engraving/style/style.h"
#include "engraving/types/symnames.h"
#include "engraving/types/typesconv.h"

using namespace orva;
using namespace orva::draw;
using namespace tes::engraving;
using namespace tes::engraving::rendering::single;

namespace {
// Sizes of items drawn alone (palettes, previews), in staff spaces unless said.
// Room a staff text gives its sound flag before the text, in text heights.
constexpr double kSoundFlagRoom = 1.5;
// How far the text of a string tuning is raised to sit level with its music symbols.
constexpr double kTuningTextLift = 0.35;
// A bagpipe embellishment: small notes at this scale of a normal head, their stem and beam
// widths, the beam's height above the staff's top line, the step from note to note and the head
// shift left of its stem (both in head widths), and where the lone note's flag sits on its stem.
constexpr double kEmbellishmentMag = 0.75;
constexpr double kEmbellishmentStemWidth = 0.1;
constexpr double kEmbellishmentBeamWidth = 0.3;
constexpr double kEmbellishmentBeamY = -4.0;
constexpr double kEmbellishmentNoteStep = 1.6;
constexpr double kEmbellishmentHeadShift = 1.2;
constexpr double kEmbellishmentFlagX = 0.1;
constexpr double kEmbellishmentFlagY = 0.8;
// The ledger line of an embellishment note above the staff reaches this many head widths left
// and right of the note, this long in all.
constexpr double kEmbellishmentLedgerLeft = 1.8;
constexpr double kEmbellishmentLedgerRight = 0.6;
constexpr double kEmbellishmentLedgerLength = 2.4;
// A custom key's accidental drawn as two signs: the second follows the first this far (staff
// spaces), closer after a flat.
constexpr double kLoneCustomKeyAfterFlatAdvance = 0.7;
constexpr double kLoneCustomKeyAfterSharpAdvance = 1.0;
// The staff type change mark is this many staff spaces square.
constexpr double kLoneStaffTypeChangeSize = 2.5;
// A slanted line hook leans this share of its height forward.
constexpr double kLoneSlantedHookLean = 0.4;
// A line bracket is this part of the bracket width thick.
constexpr double kLineBracketWidthRatio = 0.67;
// A spacer without a measure is drawn at most this tall.
constexpr double kPaletteSpacerMaxHeight = 4.0;
// Room around a spacer's drawing that still picks it, in spacer widths.
constexpr double kSpacerMargin = 0.4;
// Point size of the layout break icons at scale 1.
constexpr double kLayoutBreakIconPointSize = 12.0;
// An arpeggio drawn alone spans the staff: four spaces.
constexpr double kPaletteArpeggioHeight = 4.0;
// The ambitus line stays this far clear of the top and bottom heads.
constexpr double kAmbitusLineGap = 0.8;
// How far a chord line (fall, doit, plop, scoop) reaches sideways.
constexpr double kChordLineLength = 1.2;
// Fret diagram: dot size in string distances, line widths of strings and nut, and the gap
// between the fret number and the grid in string distances.
constexpr double kFretMarkerRatio = 0.8;
constexpr double kDiagramStringLineWidth = 0.08;
constexpr double kFretNutLineWidth = 0.2;
constexpr double kFretNumberGap = 0.4;
// A line drawn alone is this long.
constexpr double kPaletteLineLength = 8.0;
// Between a trill sign and its accidental above (below for a downprall line).
constexpr double kTrillAccidentalGap = 0.35;
// How far a tremolo bar's line rises per unit of its pitch values.
constexpr double kTremoloBarPitchStep = 0.02;
// A bend drawn alone: where its line starts above the note, and between an arrow tip and the line.
constexpr double kBendLineStartHeight = 0.8;
constexpr double kBendArrowGap = 0.2;
// A bend drawn alone rises this high above the note and releases this far down.
constexpr double kLoneBendArrowHeight = 2.0;
constexpr double kLoneBendReleaseDrop = 3.0;
// A bend drawn alone: its arrow head is this wide, each rise or release curve this wide.
constexpr double kLoneBendArrowWidth = 0.5;
constexpr double kLoneBendCurveWidth = 0.5;
// Large parentheses around a time signature take this much room each.
constexpr double kLoneTimeSigParenWidth = 0.5;
// A straight arpeggio's arrow is centred this far right of its origin.
constexpr double kLoneStraightArpeggioAxis = 0.5;
// Items drawn alone stand on a five-line staff: its middle line lies this far below the top
// line. Percussion and tablature clefs and the figures of a time signature centre on it.
constexpr double kLoneStaffMiddleLineY = 2.0;
// The nineteenth-century C clef stands this far below the top line.
constexpr double kLoneClefC19Y = 1.5;
// A bracket drawn alone gets the provisional height of a new bracket, twice this.
constexpr double kProvisionalBracketHalfHeight = 3.5;
// A normal bracket drawn alone reaches this far past its ends with its tips; a square bracket's
// arms are this long; a line bracket reaches this far past its ends.
constexpr double kLoneBracketTipReach = 0.5;
constexpr double kLoneSquareBracketArm = 0.5;
constexpr double kLoneLineBracketOverhang = 0.25;
// A chord bracket drawn alone is this tall; an ambitus drawn alone spans this much.
constexpr double kLoneChordBracketHeight = 2.0;
constexpr double kLoneAmbitusSpan = 2.0;
// A glissando drawn alone starts this far left of and below the origin and runs this far right
// and up from there.
constexpr double kLoneGlissandoStart = 2.0;
constexpr double kLoneGlissandoRun = 4.0;
// The letters of a hammer-on drawn alone stand this far above its arc.
constexpr double kLoneHopoTextGap = 0.5;
// A slur or a hammer-on drawn alone is this long.
constexpr double kLoneSlurLength = 6.0;
// A hairpin drawn alone keeps this clear of its begin and end texts; its circled tip has this
// radius.
constexpr double kLoneHairpinTextGap = 0.5;
constexpr double kLoneHairpinCircleRadius = 0.3;

double sglFinite(double v)
{
    return std::isfinite(v) ? v : 0.0;
}

double sglLength(const PointF& p)
{
    return std::sqrt(p.x() * p.x() + p.y() * p.y());
}

// A rotation about the origin by an angle given in radians.
PointF sglRotate(const PointF& p, double angle)
{
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    return PointF(p.x() * c - p.y() * s, p.x() * s + p.y() * c);
}

RectF sglBounds(const std::vector<PointF>& pts)
{
    if (pts.empty()) {
        return RectF();
    }
    double l = pts.front().x();
    double r = l;
    double t = pts.front().y();
    double b = t;
    for (const PointF& p : pts) {
        l = std::min(l, p.x());
        r = std::max(r, p.x());
        t = std::min(t, p.y());
        b = std::max(b, p.y());
    }
    return RectF(l, t, r - l, b - t);
}

std::vector<PointF> sglMoved(std::vector<PointF> pts, const PointF& d)
{
    for (PointF& p : pts) {
        p += d;
    }
    return pts;
}

RectF sglNormalized(const PointF& a, const PointF& b)
{
    return RectF(a, b).normalized();
}

// The treble-clef lines of key signature accidentals: sharps 0..6, flats 7..13.
const signed char* sglTrebleLines()
{
    return ClefInfo::lines(ClefType::G);
}

// Standard key accidental x positions (in spaces), placed after one another.
double sglNextX(const KeySig* item, const std::vector<KeySig::KeySym>& syms, double sp, double gap)
{
    if (syms.empty()) {
        return 0.0;
    }
    const KeySig::KeySym& prev = syms.back();
    return prev.x + item->symWidth(prev.sym) / sp + gap;
}

void sglAddKeySym(std::vector<KeySig::KeySym>& syms, SymId sym, int line, double x, double sp)
{
    KeySig::KeySym ks;
    ks.sym = sym;
    ks.line = line;
    ks.x = x;
    ks.spos = PointF(x, line * 0.5);
    ks.pos = PointF(x * sp, line * 0.5 * sp);
    syms.push_back(ks);
}
}

// ---------------------------------------------------------------------------------------------
// Context

const MStyle& SingleLayout::Context::style() const
{
    return m_score->style();
}

IEngravingFontPtr SingleLayout::Context::engravingFont() const
{
    return m_score->engravingFont();
}

compat::DummyElement* SingleLayout::Context::dummyParent() const
{
    return m_score->rootItem()->dummy();
}

// ---------------------------------------------------------------------------------------------
// Dispatch

void SingleLayout::layoutByScore(EngravingItem* item)
{
    score::LayoutContext ctx(item->score());
    score::TLayout::layoutItem(item, ctx);
}

void SingleLayout::layoutItem(EngravingItem* item)
{
    ON_ASSERT_FAILED(item && item->score()) {
        return;
    }
    const Context ctx(item->score());

    switch (item->type()) {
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
    TextBase::LayoutData* ldata = item->mutldata();
    ldata->setPos(PointF());
    item->setOffset(PointF());
    if (item->placement() == PlacementV::BELOW) {
        ldata->setPosY(0.0);
    }
    layout1TextBase(item, ctx, ldata);
}

void SingleLayout::layoutTextBase(TextBase* item, const Context& ctx, TextBase::LayoutData* ldata)
{
    ldata->setPos(PointF());
    item->setOffset(PointF());
    layout1TextBase(item, ctx, ldata);
}

void SingleLayout::layout1TextBase(const TextBase* item, const Context&, TextBase::LayoutData* ldata)
{
    if (ldata->layoutInvalid) {
        item->createBlocks(ldata);
        ldata->layoutInvalid = false;
    }

    double y = 0.0;
    double widest = std::numeric_limits<double>::lowest();
    for (TextBlock& block : ldata->blocks) {
        score::TextLayout::layoutTextBlock(&block, item);
        y += block.lineSpacing();
        block.setY(y);
        widest = std::max(widest, block.shape().bbox().width());
    }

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
        if (diff > 1e-9) {
            if (item->align().horizontal == AlignH::RIGHT) {
                shift += diff;
            } else if (item->align().horizontal == AlignH::HCENTER) {
                shift += diff * 0.5;
            }
        }
        for (TextFragment& f : block.fragments()) {
            f.pos.setX(f.pos.x() + (shift));
        }
        Shape blockShape = block.shape();
        blockShape.translateX(shift);
        block.setShape(blockShape);
        shape.add(blockShape.translated(PointF(0.0, block.y())));
    }

    ldata->setPos(PointF());
    const RectF box = shape.bbox();
    double yoff = 0.0;
    switch (item->align().vertical) {
    case AlignV::VCENTER:
        yoff = -(box.top() + box.height() * 0.5);
        break;
    case AlignV::BOTTOM:
        yoff = -box.bottom();
        break;
    case AlignV::BASELINE:
        yoff = ldata->blocks.empty() ? 0.0 : -ldata->blocks.front().lineSpacing();
        break;
    case AlignV::TOP:
    default:
        yoff = -box.top();
        break;
    }
    yoff = sglFinite(yoff);
    for (TextBlock& block : ldata->blocks) {
        block.setY(block.y() + yoff);
    }
    ldata->setBbox(box.translated(0.0, yoff));
    if (item->hasFrame()) {
        item->layoutFrame(ldata);
    }
}

void SingleLayout::layout(MeasureNumber* item, const Context& ctx)
{
    item->setPos(PointF());
    item->setOffset(PointF());
    layout1TextBase(item, ctx, item->mutldata());
}

void SingleLayout::layout(StaffText* item, const Context& ctx)
{
    layoutTextItem(item, ctx);
    if (!item->hasSoundFlag()) {
        return;
    }
    TextBase::LayoutData* ldata = item->mutldata();
    const RectF box = ldata->bbox();
    const double h = box.height();
    item->soundFlag()->mutldata()->setBbox(RectF(box.x(), box.y(), h, h));
    ldata->setBbox(RectF(box.x(), box.y(), box.width() + kSoundFlagRoom * h, h));
    for (TextBlock& block : ldata->blocks) {
        for (TextFragment& f : block.fragments()) {
            f.pos.setX(f.pos.x() + (kSoundFlagRoom * h));
        }
    }
}

void SingleLayout::layout(StringTunings* item, const Context& ctx)
{
    layoutTextItem(item, ctx);
    const double lift = kTuningTextLift * item->spatium() * item->musicalSymbolsScale();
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
    const double s = ctx.style().spatium();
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
    const RectF headBox = font ? font->bbox(ldata->headsym, mag) : RectF();
    const RectF flagBox = font ? font->bbox(ldata->flagsym, mag) : RectF();
    const double hw = headBox.width();
    const double sw = ldata->stemLineW;

    RectF box;
    double x = hw * (1.0 - kEmbellishmentNoteStep * (static_cast<double>(n) - 1.0)) / 2.0;
    double firstX = x;
    double lastX = x;
    for (size_t i = 0; i < n; ++i) {
        const int line = BagpipeEmbellishment::BAGPIPE_NOTEINFO_LIST[notes[i]].line;
        const double y = s * line / 2.0;
        BagpipeEmbellishment::BagpipeNoteData nd;
        nd.headXY = PointF(x - kEmbellishmentHeadShift * hw, y);
        box |= headBox.translated(nd.headXY);
        const double y2 = ldata->isDrawFlag ? s * (line - 6) / 2.0 : ldata->beamY;
        const double stemX = x - sw / 2.0;
        nd.stemLine = LineF(stemX, y2, stemX, y);
        box |= RectF(stemX - kEmbellishmentHeadShift * hw, y2, sw, y - y2);
        if (ldata->isDrawFlag) {
            nd.flagXY = PointF(stemX + kEmbellishmentFlagX * s, y2 + kEmbellishmentFlagY * s);
            box |= flagBox.translated(nd.flagXY);
        }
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
    ldata->beamX1 = firstX - sw / 2.0;
    ldata->beamX2 = lastX - sw / 2.0;
    ldata->setBbox(box);
}

void SingleLayout::layout(HarpPedalDiagram* item, const Context& ctx)
{
    item->updateDiagramText();
    layoutTextItem(item, ctx);
}

void SingleLayout::layout(Tapping* item, const Context& ctx)
{
    if (!item->tappingText()) {
        TappingText* text = new TappingText(item);
        text->setParent(item);
        text->setTrack(item->track());
        item->setTappingText(text);
    }
    TextBase* text = item->tappingText();
    ON_ASSERT_FAILED(item->hand() != TappingHand::INVALID) {}
    text->setXmlText(item->hand() == TappingHand::LEFT ? String(u"l.h. tap") : String(u"r.h. tap"));
    text->setAlign(Align { AlignH::HCENTER, AlignV::BASELINE });
    layoutTextItem(text, ctx);
    item->mutldata()->setBbox(text->ldata()->bbox());
}

// ---------------------------------------------------------------------------------------------
// Signatures, clefs, bar lines, brackets

void SingleLayout::layout(KeySig* item, const Context& ctx)
{
    KeySig::LayoutData* ldata = item->mutldata();
    ldata->clearBbox();
    std::vector<KeySig::KeySym>& syms = ldata->keySymbols;
    syms.clear();

    const double sp = item->spatium() > 0.0 ? item->spatium() : 1.0;
    const KeySigEvent& ev = item->keySigEvent();
    const int key = static_cast<int>(ev.key());
    const int n = std::abs(key);
    const SymId basic = key > 0 ? SymId::accidentalSharp : SymId::accidentalFlat;
    const signed char* lines = sglTrebleLines();
    const double gap = ctx.style().value(Sid::keysigAccidentalDistance).toReal();

    if (ev.custom() && !ev.isAtonal()) {
        if (key != 0 && n <= 7) {
            for (int i = 1; i <= n; ++i) {
                bool found = false;
                for (const CustDef& cd : ev.customKeyDefs()) {
                    const int d = ev.degInKey(cd.degree);
                    const int target = (key < 0 ? 8 - i : i) % 7;
                    if ((((2 * d + 2) % 7) + 7) % 7 == target) {
                        found = true;
                        break;
                    }
                }
                if (!found) {
                    const int line = lines[key < 0 ? 7 + i - 1 : i - 1];
                    sglAddKeySym(syms, basic, line, sglNextX(item, syms, sp, gap), sp);
                }
            }
        }
        for (const CustDef& cd : ev.customKeyDefs()) {
            SymId sym = ev.symInKey(cd.sym, cd.degree);
            const int d = ev.degInKey(cd.degree);
            const bool flat = String::fromAscii(SymNames::nameForSymId(cd.sym).ascii()).contains(String(u"Flat"));
            // A degree below the tonic must not index outside the line table.
            const int k = (((2 * d + 1) % 7) + 7) % 7;
            const int line = lines[flat ? 13 - k : k] + 7 * cd.octAlt;
            double x = cd.xAlt;
            if (!syms.empty()) {
                x += sglNextX(item, syms, sp, gap);
            }
            if (sym == SymId::noSym) {
                const SymId first = cd.sym == SymId::accidentalTripleSharp ? SymId::accidentalDoubleSharp : basic;
                sglAddKeySym(syms, first, line, x, sp);
                sym = cd.sym == SymId::accidentalTripleSharp ? SymId::accidentalDoubleSharp : cd.sym;
                x += key < 0 ? kLoneCustomKeyAfterFlatAdvance : kLoneCustomKeyAfterSharpAdvance;
            }
            if (!(sym == SymId::accidentalNatural && cd.sym != SymId::accidentalNatural)) {
                sglAddKeySym(syms, sym, line, x, sp);
            }
        }
    } else if (n > 7) {
        LOGD() << "illegal key: " << key;
    } else if (key != 0) {
        for (int i = 1; i <= n; ++i) {
            const int line = lines[key < 0 ? 7 + i - 1 : i - 1];
            if (syms.empty()) {
                sglAddKeySym(syms, basic, line, 0.0, sp);
                continue;
            }
            const KeySig::KeySym& prev = syms.back();
            double x = prev.x + item->symWidth(basic) / sp + gap;
            const bool higher = line < prev.line;
            const PointF a = item->symSmuflAnchor(basic, higher ? SmuflAnchorId::cutOutSW : SmuflAnchorId::cutOutNW);
            const PointF b = item->symSmuflAnchor(prev.sym, higher ? SmuflAnchorId::cutOutNE : SmuflAnchorId::cutOutSE);
            const double yNew = line * sp * 0.5 + a.y();
            const double yPrev = prev.line * sp * 0.5 + b.y();
            if ((higher && yNew < yPrev) || (!higher && yNew > yPrev)) {
                x -= a.x() / sp;
            }
            sglAddKeySym(syms, basic, line, x, sp);
        }
    }

    RectF box;
    for (const KeySig::KeySym& ks : syms) {
        box |= item->symBbox(ks.sym).translated(ks.x * sp, ks.line * sp * 0.5);
    }
    ldata->setBbox(box);
}

void SingleLayout::layout(TimeSig* item, const Context& ctx)
{
    TimeSig::LayoutData* ldata = item->mutldata();
    ldata->setPos(PointF());
    ldata->clearBbox();

    const double sp = item->spatium();
    const SizeF scale(item->scale().width() * item->magS(), item->scale().height() * item->magS());
    const double yMid = kLoneStaffMiddleLineY * sp;
    const IEngravingFontPtr font = ctx.engravingFont();
    auto boxOf = [&](const SymIdList& syms) { return font ? font->bbox(syms, scale) : RectF(); };

    const TimeSigType type = item->timeSigType();
    if (type == TimeSigType::FOUR_FOUR || type == TimeSigType::ALLA_BREVE || type == TimeSigType::CUT_BACH
        || type == TimeSigType::CUT_TRIPLE) {
        static const SymId symbolic[] = { SymId::timeSigCommon, SymId::timeSigCutCommon, SymId::timeSigCut2,
                                          SymId::timeSigCut3 };
        ldata->ns = { symbolic[static_cast<int>(type) - 1] };
        ldata->ds.clear();
        ldata->pz = PointF(0.0, yMid);
        ldata->setBbox(boxOf(ldata->ns).translated(ldata->pz));
        return;
    }

    if (!item->numeratorString().empty()) {
        ldata->ns = timeSigSymIdsFromString(item->numeratorString(), TimeSigStyle::NORMAL);
        ldata->ds = timeSigSymIdsFromString(item->denominatorString(), TimeSigStyle::NORMAL);
    } else {
        ldata->ns = timeSigSymIdsFromString(String::number(static_cast<int>(item->sig().numerator())), TimeSigStyle::NORMAL);
        ldata->ds = timeSigSymIdsFromString(item->denominatorString().empty()
                                            ? String::number(static_cast<int>(item->sig().denominator())) : item->denominatorString(), TimeSigStyle::NORMAL);
    }
    const RectF num = boxOf(ldata->ns);
    const RectF den = boxOf(ldata->ds);
    const double yn = den.width() >= 0.01 ? yMid - num.height() * 0.5 : yMid;
    const double yd = yMid + den.height() * 0.5;
    double xn = 0.0;
    double xd = 0.0;
    if (num.width() >= den.width()) {
        xd = (num.width() - den.width()) * 0.5;
    } else {
        xn = (den.width() - num.width()) * 0.5;
    }
    ldata->pz = PointF(xn, yn);
    ldata->pn = PointF(xd, yd);
    const double p = std::trunc(sp + yMid * 0.5);
    ldata->pointLargeLeftParen = PointF(-sp, p);
    ldata->pointLargeRightParen = PointF(sp + std::trunc(std::max(num.width(), den.width())), p);

    RectF box = num.translated(ldata->pz) | den.translated(ldata->pn);
    if (item->largeParentheses()) {
        const double h = num.height() + den.height();
        box |= RectF(ldata->pointLargeLeftParen.x(), ldata->pointLargeLeftParen.y() - den.height(), sp * kLoneTimeSigParenWidth, h);
        box |= RectF(ldata->pointLargeRightParen.x(), ldata->pointLargeRightParen.y() - den.height(), sp * kLoneTimeSigParenWidth, h);
    }
    ldata->setBbox(box);
}

void SingleLayout::layout(Clef* item, const Context& ctx)
{
    Clef::LayoutData* ldata = item->mutldata();
    const double s = ctx.style().spatium();
    const ClefType type = item->clefType();
    double f = 0.0;
    if (!ClefInfo::isValidType(type)) {
        ldata->symId = SymId::noSym;
    } else {
        ldata->symId = ClefInfo::symId(type);
        f = 5 - ClefInfo::line(type);
    }
    if (type >= ClefType::PERC && type <= ClefType::TAB4_SERIF) {
        f = kLoneStaffMiddleLineY;
    } else if (type == ClefType::C_19C) {
        f = kLoneClefC19Y;
    }
    ldata->setPos(0.0, s * f);
    ldata->setBbox(item->symBbox(ldata->symId));
}

void SingleLayout::layout(BarLine* item, const Context& ctx)
{
    BarLine::LayoutData* ldata = item->mutldata();
    ldata->setPos(PointF());
    ldata->setMag(1.0);
    const double sp = item->spatium();
    ldata->y1 = sp * 0.5 * item->spanFrom();
    if (RealIsNull(ldata->y2)) {
        ldata->y2 = sp * 0.5 * (item->spanTo() + 8);
    }

    const MStyle& style = ctx.style();
    const double bw = style.valueMM(Sid::barWidth);
    const double dbw = style.valueMM(Sid::doubleBarWidth);
    const double dbd = style.valueMM(Sid::doubleBarDistance);
    const double ebw = style.valueMM(Sid::endBarWidth);
    const double ebd = style.valueMM(Sid::endBarDistance);
    const double rds = style.valueMM(Sid::repeatBarlineDotSeparation);
    const double dot = item->symWidth(SymId::repeatDot);
    double w = 0.0;
    switch (item->barLineType()) {
    case BarLineType::NORMAL:
    case BarLineType::DASHED:
    case BarLineType::DOTTED:
        w = bw;
        break;
    case BarLineType::DOUBLE:
        w = 2.0 * dbw + dbd;
        break;
    case BarLineType::START_REPEAT:
    case BarLineType::END_REPEAT:
        w = dot + ebw + bw + ebd + rds;
        break;
    case BarLineType::END:
    case BarLineType::REVERSE_END:
        w = ebw + bw + ebd;
        break;
    case BarLineType::END_START_REPEAT:
        w = 2.0 * dot + ebw + 2.0 * bw + 2.0 * ebd + 2.0 * rds;
        break;
    case BarLineType::HEAVY:
        w = ebw;
        break;
    case BarLineType::DOUBLE_HEAVY:
        w = 2.0 * ebw + ebd;
        break;
    }
    ldata->setBbox(RectF(0.0, ldata->y1, w * ldata->mag(), ldata->y2 - ldata->y1));
}

void SingleLayout::layout(Bracket* item, const Context& ctx)
{
    Bracket::LayoutData* ldata = item->mutldata();
    const MStyle& style = ctx.style();
    const double sp = item->spatium();
    ldata->bracketHeight = kProvisionalBracketHalfHeight * sp * 2.0;
    ldata->braceSymbol = item->braceSymbol();
    const double h = ldata->bracketHeight;
    Shape shape;

    switch (item->bracketType()) {
    case BracketType::NORMAL: {
        const double w = style.valueMM(Sid::bracketWidth);
        const RectF top = item->symBbox(SymId::bracketTop);
        shape.add(RectF(-w * 0.5, -sp * kLoneBracketTipReach, w, h + 2.0 * kLoneBracketTipReach * sp), item);
        shape.add(top.translated(-w * 0.5, -sp * kLoneBracketTipReach), item);
        shape.add(item->symBbox(SymId::bracketBottom).translated(-w * 0.5, sp * kLoneBracketTipReach + h), item);
        ldata->setBbox(RectF(-w * 0.5, -top.height() - sp * kLoneBracketTipReach, w * 0.5 + top.width(),
                             h + 2.0 * top.height() + 2.0 * kLoneBracketTipReach * sp));
        ldata->bracketWidth = style.valueMM(Sid::bracketWidth) + style.valueMM(Sid::bracketDistance);
        break;
    }
    case BracketType::BRACE: {
        if (ldata->braceSymbol == SymId::noSym) {
            ldata->braceSymbol = SymId::brace;
        }
        const double w = item->symWidth(ldata->braceSymbol) * item->magx();
        ldata->setBbox(RectF(0.0, 0.0, w, h));
        shape.add(ldata->bbox(), item);
        ldata->bracketWidth = w + style.valueMM(Sid::akkoladeBarDistance);
        break;
    }
    case BracketType::SQUARE: {
        const double lw = style.valueMM(Sid::staffLineWidth);
        ldata->setBbox(RectF(-lw * 0.5, -lw * 0.5, 2.0 * lw + sp * kLoneSquareBracketArm, lw + h));
        shape.add(ldata->bbox(), item);
        ldata->bracketWidth = lw * 0.5 + sp * kLoneSquareBracketArm;
        break;
    }
    case BracketType::LINE: {
        const double w = kLineBracketWidthRatio * style.valueMM(Sid::bracketWidth);
        ldata->setBbox(RectF(-w * 0.5, -sp * kLoneLineBracketOverhang, w * 0.5, h + sp * (2.0 * kLoneLineBracketOverhang)));
        shape.add(ldata->bbox(), item);
        ldata->bracketWidth = w + style.valueMM(Sid::bracketDistance);
        break;
    }
    default:
        break;
    }
    ldata->bracketShape = shape;
}

void SingleLayout::layout(Breath* item, const Context&)
{
    item->mutldata()->setBbox(item->symBbox(item->symId()));
}

void SingleLayout::layout(Spacer* item, const Context&)
{
    Spacer::LayoutData* ldata = item->mutldata();
    const double sp = item->spatium();
    const double w = sp;
    const double b = w * 0.5;
    const double h = item->explicitParent() ? item->gap().val() * sp : sp * std::min(item->gap().val(), kPaletteSpacerMaxHeight);
    PainterPath path;
    switch (item->spacerType()) {
    case SpacerType::UP:
        path.moveTo(b, 0.0);
        path.lineTo(0.0, b);
        path.moveTo(b, 0.0);
        path.lineTo(w, b);
        path.moveTo(b, 0.0);
        path.lineTo(b, h);
        path.moveTo(0.0, h);
        path.lineTo(w, h);
        break;
    case SpacerType::DOWN:
        path.lineTo(w, 0.0);
        path.moveTo(b, 0.0);
        path.lineTo(b, h);
        path.lineTo(0.0, h - b);
        path.moveTo(b, h);
        path.lineTo(w, h - b);
        break;
    case SpacerType::FIXED:
        path.lineTo(w, 0.0);
        path.moveTo(b, 0.0);
        path.lineTo(b, h);
        path.moveTo(0.0, h);
        path.lineTo(w, h);
        break;
    }
    ldata->path = path;
    ldata->setBbox(RectF(-kSpacerMargin * w, -kSpacerMargin * w, w + 2 * kSpacerMargin * w, h + 2 * kSpacerMargin * w));
    item->setZ(0);
}

void SingleLayout::layout(StaffTypeChange* item, const Context& ctx)
{
    const double s = ctx.style().spatium();
    const double lw = item->lineWidth();
    item->mutldata()->setBbox(RectF(-lw * 0.5, -lw * 0.5, kLoneStaffTypeChangeSize * s + lw, kLoneStaffTypeChangeSize * s + lw));
    item->mutldata()->setPos(PointF());
}

void SingleLayout::layout(MeasureRepeat* item, const Context& ctx)
{
    MeasureRepeat::LayoutData* ldata = item->mutldata();
    ldata->numberSym.clear();
    switch (item->numMeasures()) {
    case 4:
        ldata->symId = SymId::repeat4Bars;
        ldata->setNumberSym(4);
        break;
    case 2:
        ldata->symId = SymId::repeat2Bars;
        ldata->setNumberSym(2);
        break;
    case 1:
        ldata->symId = SymId::repeat1Bar;
        if (ctx.style().value(Sid::oneMeasureRepeatShow1).value<bool>()) {
            ldata->setNumberSym(1);
        }
        break;
    default:
        ldata->symId = SymId::noSym;
        break;
    }
    ldata->setBbox(item->symBbox(ldata->symId));
}

void SingleLayout::layout(LayoutBreak* item, const Context&)
{
    const IEngravingConfiguration* conf = item->configuration();
    Font font(conf ? conf->iconsFontFamily() : String(), Font::Type::Unspecified);
    font.setPointSizeF(kLayoutBreakIconPointSize * item->magS());
    Shape shape;
    shape.add(FontMetrics::boundingRect(font, String(Char(item->iconCode()))), item);
    item->mutldata()->setShape(shape);
}

// ---------------------------------------------------------------------------------------------
// Chord marks

void SingleLayout::layout(Accidental* item, const Context&)
{
    Accidental::LayoutData* ldata = item->mutldata();
    if (ldata->isValid()) {
        return;
    }
    Accidental::LayoutData::Sym s;
    s.sym = item->symId();
    ldata->syms.push_back(s);
    ldata->setBbox(item->symBbox(s.sym));
}

void SingleLayout::layout(Articulation* item, const Context& ctx)
{
    if (item->isTextArticulation()) {
        if (!item->text()) {
            static const ElementStyle emptyStyle;
            Text* text = Factory::createText(item, TextStyleType::ARTICULATION);
            text->initElementStyle(&emptyStyle);
            item->setText(text);
        }
        Text* text = item->text();
        text->setXmlText(TConv::text(item->textType()));
        text->setTrack(item->track());
        text->setParent(item);
        layoutTextItem(text, ctx);
        item->mutldata()->setBbox(text->ldata()->bbox());
        return;
    }
    const RectF b = item->symBbox(item->symId());
    item->mutldata()->setBbox(RectF(b.x() - b.width() * 0.5, b.y(), b.width(), b.height()));
}

void SingleLayout::layout(Ornament* item, const Context& ctx)
{
    layout(static_cast<Articulation*>(item), ctx);
}

void SingleLayout::layout(Arpeggio* item, const Context& ctx)
{
    Arpeggio::LayoutData* ldata = item->mutldata();
    const double sp = item->spatium();
    const double top = 0.0;
    const double bottom = kPaletteArpeggioHeight * sp;
    ldata->top = top;
    ldata->bottom = bottom;
    ldata->arpeggioHeight = bottom;
    const Staff* staff = item->staff();
    const double mag = staff ? staff->staffMag(item->tick()) : item->mag();
    ldata->setMag(mag);
    ldata->magS = mag * (ctx.style().spatium() / MStyle::defaultSpatium());
    const IEngravingFontPtr font = ctx.engravingFont();

    switch (item->arpeggioType()) {
    case ArpeggioType::NORMAL:
    case ArpeggioType::UP:
    case ArpeggioType::DOWN: {
        const SymId end = item->arpeggioType() == ArpeggioType::NORMAL ? SymId::wiggleArpeggiatoUp
                          : SymId::wiggleArpeggiatoUpArrow;
        ldata->symbols.clear();
        if (font) {
            const double w = font->width(SymId::wiggleArpeggiatoUp, ldata->magS);
            const int n = w > 0.0 ? static_cast<int>(std::lround((bottom - top - font->width(end, ldata->magS)) / w)) : 0;
            ldata->symbols.assign(static_cast<size_t>(std::max(n, 0)), SymId::wiggleArpeggiatoUp);
        }
        ldata->symbols.push_back(end);
        const RectF box = font ? font->bbox(ldata->symbols, ldata->magS) : RectF();
        ldata->symsBBox = box;
        // The wiggle runs upwards: the box's axes swap.
        const double y = item->arpeggioType() == ArpeggioType::DOWN ? top + box.x() : top - box.x();
        ldata->setBbox(RectF(0.0, y, box.height(), box.width()));
        break;
    }
    case ArpeggioType::BRACKET:
        ldata->setBbox(RectF(0.0, top, ctx.style().value(Sid::arpeggioHookLen).toReal() * sp, bottom));
        break;
    case ArpeggioType::UP_STRAIGHT:
    case ArpeggioType::DOWN_STRAIGHT: {
        const SymId head = item->arpeggioType() == ArpeggioType::UP_STRAIGHT ? SymId::arrowheadBlackUp
                           : SymId::arrowheadBlackDown;
        const RectF box = font ? font->bbox(head, ldata->magS) : RectF();
        ldata->symsBBox = box;
        ldata->setBbox(RectF(sp * kLoneStraightArpeggioAxis - box.width() * 0.5, top, box.width(), bottom));
        break;
    }
    }
}

void SingleLayout::layout(ChordBracket* item, const Context& ctx)
{
    Arpeggio::LayoutData* ldata = item->mutldata();
    const double sp = item->spatium();
    ldata->top = 0.0;
    ldata->bottom = kLoneChordBracketHeight * sp;
    ldata->arpeggioHeight = kLoneChordBracketHeight * sp;
    ldata->setMag(1.0);
    ldata->magS = 1.0;
    ldata->setBbox(RectF(0.0, 0.0, ctx.style().value(Sid::chordBracketHookLen).toReal() * sp, kLoneChordBracketHeight * sp));
}

void SingleLayout::layout(Fermata* item, const Context&)
{
    item->mutldata()->setPos(PointF());
    item->setOffset(PointF());
    const RectF b = item->symBbox(item->symId());
    item->mutldata()->setBbox(RectF(b.x() - b.width() * 0.5, b.y(), b.width(), b.height()));
}

void SingleLayout::layout(NoteHead* item, const Context&)
{
    const IEngravingFontPtr& own = item->scoreFont();
    const RectF box = own ? own->bbox(item->sym(), item->magS()) : item->symBbox(item->sym());
    item->mutldata()->setBbox(box);
    item->setOffset(PointF());
    item->setPos(PointF());
}

void SingleLayout::layout(TremoloSingleChord* item, const Context&)
{
    if (item) {
        item->computeShape();
    }
}

void SingleLayout::layout(TremoloTwoChord* item, const Context&)
{
    if (item) {
        item->computeShape();
    }
}

void SingleLayout::layout(Chord* item, const Context& ctx)
{
    score::LayoutContext lctx(ctx.score());
    score::ChordLayout::computeUp(item, lctx);
    score::ChordLayout::layout(item, lctx);
    score::ChordLayout::layoutStem(item, lctx);
    score::ChordLayout::layoutLedgerLines({ item }, lctx);
}

void SingleLayout::layout(Stem* item, const Context& ctx)
{
    score::LayoutContext lctx(ctx.score());
    score::TLayout::layoutStem(item, item->mutldata(), lctx.conf());
}

void SingleLayout::layout(Ambitus* item, const Context& ctx)
{
    Ambitus::LayoutData* ldata = item->mutldata();
    const double sp = item->spatium();
    const double hw = item->headWidth();
    Accidental* topAcc = item->topAccidental();
    Accidental* bottomAcc = item->bottomAccidental();
    for (Accidental* acc : { topAcc, bottomAcc }) {
        if (acc) {
            layout(acc, ctx);
        }
    }
    const double d = ctx.style().value(Sid::accidentalNoteDistance).toReal() * sp;
    const double aT = d + (topAcc ? topAcc->ldata()->bbox().width() : 0.0);
    const double aB = d + (bottomAcc ? bottomAcc->ldata()->bbox().width() : 0.0);
    auto placeAcc = [](Accidental* acc, double x) {
        if (acc) {
            acc->mutldata()->setPosX(x);
        }
    };

    PointF topPos(0.0, 0.0);
    PointF bottomPos(0.0, kLoneAmbitusSpan * sp);
    switch (item->direction()) {
    case DirectionH::AUTO:
        placeAcc(topAcc, -aT);
        placeAcc(bottomAcc, -aB);
        break;
    case DirectionH::LEFT:
        bottomPos.setX(hw);
        placeAcc(topAcc, -aT);
        placeAcc(bottomAcc, hw - aB);
        break;
    case DirectionH::RIGHT:
        topPos.setX(hw);
        placeAcc(bottomAcc, -aB);
        placeAcc(topAcc, hw - aT);
        break;
    }
    ldata->topPos = topPos;
    ldata->bottomPos = bottomPos;

    const PointF t(topPos.x() + hw * 0.5, topPos.y());
    const PointF b(bottomPos.x() + hw * 0.5, bottomPos.y());
    if (std::abs(b.y() - t.y()) <= 1e-9) {
        ldata->line = LineF(t, b);
    } else {
        const double f = kAmbitusLineGap * sp / (b.y() - t.y());
        ldata->line = LineF(t + (b - t) * f, t + (b - t) * (1.0 - f));
    }

    RectF box = RectF(topPos.x(), topPos.y() - sp * 0.5, hw, sp);
    box |= RectF(bottomPos.x(), bottomPos.y() - sp * 0.5, hw, sp);
    for (const Accidental* acc : { topAcc, bottomAcc }) {
        if (acc) {
            box |= acc->ldata()->bbox().translated(acc->ldata()->pos());
        }
    }
    ldata->setBbox(box);
}

void SingleLayout::layout(ChordLine* item, const Context& ctx)
{
    ChordLine::LayoutData* ldata = item->mutldata();
    ldata->setMag(1.0);
    const ChordLineType type = item->chordLineType();
    if (!item->modified() && type != ChordLineType::NOTYPE && !item->isWavy()) {
        const double sp = item->spatium();
        const bool toLeft = type == ChordLineType::PLOP || type == ChordLineType::SCOOP;
        const bool below = type == ChordLineType::FALL || type == ChordLineType::SCOOP;
        const double x2 = toLeft ? -kChordLineLength * sp : kChordLineLength * sp;
        const double y2 = below ? sp : -sp;
        PainterPath path;
        path.moveTo(0.0, 0.0);
        if (item->isStraight()) {
            path.lineTo(x2, y2);
        } else if (!toLeft) {
            path.cubicTo(x2 * 0.5, 0.0, x2, y2 * 0.5, x2, y2);
        } else {
            path.cubicTo(0.0, y2 * 0.5, x2 * 0.5, y2, x2, y2);
        }
        ldata->path = path;
    }
    ldata->setPos(PointF());
    if (item->isWavy()) {
        const IEngravingFontPtr font = ctx.engravingFont();
        ldata->setBbox(font ? font->bbox(item->waveSym(), item->magS()) : RectF());
    } else {
        const RectF r = ldata->path.boundingRect();
        ldata->setBbox(RectF(std::trunc(r.x()), std::trunc(r.y()), std::trunc(r.width()), std::trunc(r.height())));
    }
}

void SingleLayout::layout(ActionIcon* item, const Context&)
{
    item->mutldata()->setBbox(FontMetrics::boundingRect(item->iconFont(), String(Char(item->icon()))));
}

// ---------------------------------------------------------------------------------------------
// Symbols, images and diagrams

void SingleLayout::layout(Symbol* item, const Context&)
{
    const IEngravingFontPtr& own = item->scoreFont();
    const RectF box = own ? own->bbox(item->sym(), item->magS()) : item->symBbox(item->sym());
    item->mutldata()->setBbox(box);
    item->setOffset(PointF());
    item->setPos(PointF());
}

void SingleLayout::layout(FSymbol* item, const Context&)
{
    const FontMetrics fm(item->font());
    item->mutldata()->setBbox(fm.boundingRect(item->toString()));
    item->setOffset(PointF());
    item->mutldata()->setPos(PointF());
}

void SingleLayout::layout(Image* item, const Context&)
{
    item->init();
    item->mutldata()->setPos(PointF());
    const SizeF s = item->size2pixel(SizeF(item->imageWidth(), item->imageHeight()));
    item->mutldata()->setBbox(RectF(0.0, 0.0, s.width(), s.height()));
}

void SingleLayout::layout(FretDiagram* item, const Context& ctx)
{
    const MStyle& style = ctx.style();
    const double sp = item->spatium();
    const double d = style.valueMM(Sid::fretStringSpacing);
    const double f = style.valueMM(Sid::fretFretSpacing);
    const double m = kFretMarkerRatio * d;
    // The grid the drawing uses, at the diagram's natural size.
    FretDiagram::LayoutData* ldata = static_cast<FretDiagram::LayoutData*>(item->mutldata());
    ldata->stringLineWidth = kDiagramStringLineWidth * sp;
    ldata->nutLineWidth = (item->fretOffset() == 0 && item->showNut()) ? kFretNutLineWidth * sp : kDiagramStringLineWidth * sp;
    ldata->stringDist = d;
    ldata->fretDist = f;
    ldata->markerSize = m;
    double x = -m * 0.5;
    double w = d * (item->strings() - 1) + m;
    if (item->fretOffset() > 0) {
        Font font = item->fretNumFont();
        font.setPointSizeF(font.pointSizeF() * item->userMag());
        const double fw = FontMetrics(font).width(String::number(item->fretOffset() + 1));
        const double a = fw + kFretNumberGap * d;
        w += a;
        const bool vertical = item->orientation() == Orientation::VERTICAL;
        if ((vertical && item->numPos() == 0) || (!vertical && item->numPos() != 0)) {
            x -= a;
        }
    }
    const double y = -m * 0.5 - f;
    const double h = (item->frets() + 1) * f + m;
    if (item->orientation() == Orientation::VERTICAL) {
        ldata->setBbox(RectF(x, y, w, h));
    } else {
        ldata->setBbox(RectF(y, x, h, w));
    }
}

// ---------------------------------------------------------------------------------------------
// Lines

void SingleLayout::layoutLine(SLine* item, const Context& ctx)
{
    if (item->spannerSegments().empty()) {
        item->setLen(ctx.style().spatium() * kPaletteLineLength);
    }
    LineSegment* seg = static_cast<LineSegment*>(item->frontSegment());
    if (!seg) {
        return;
    }
    layoutLineSegment(seg, ctx);
    item->mutldata()->setBbox(seg->ldata()->bbox());
}

void SingleLayout::layoutLineSegment(LineSegment* item, const Context& ctx)
{
    switch (item->type()) {
    case ElementType::VOLTA_SEGMENT: layout(static_cast<VoltaSegment*>(item), ctx);
        break;
    case ElementType::HAIRPIN_SEGMENT: layout(static_cast<HairpinSegment*>(item), ctx);
        break;
    case ElementType::TRILL_SEGMENT: layout(static_cast<TrillSegment*>(item), ctx);
        break;
    case ElementType::VIBRATO_SEGMENT: layout(static_cast<VibratoSegment*>(item), ctx);
        break;
    case ElementType::OTTAVA_SEGMENT: layout(static_cast<OttavaSegment*>(item), ctx);
        break;
    case ElementType::WHAMMY_BAR_SEGMENT: layout(static_cast<WhammyBarSegment*>(item), ctx);
        break;
    case ElementType::TEXTLINE_SEGMENT: layout(static_cast<TextLineSegment*>(item), ctx);
        break;
    case ElementType::PEDAL_SEGMENT: layout(static_cast<PedalSegment*>(item), ctx);
        break;
    case ElementType::GRADUAL_TEMPO_CHANGE_SEGMENT: layout(static_cast<GradualTempoChangeSegment*>(item), ctx);
        break;
    case ElementType::LET_RING_SEGMENT: layout(static_cast<LetRingSegment*>(item), ctx);
        break;
    case ElementType::PALM_MUTE_SEGMENT: layout(static_cast<PalmMuteSegment*>(item), ctx);
        break;
    default:
        UNREACHABLE;
        break;
    }
}

void SingleLayout::layout(Hairpin* item, const Context& ctx)
{
    item->mutldata()->setPos(PointF());
    layoutLine(item, ctx);
}

void SingleLayout::layout(GradualTempoChange* item, const Context& ctx)
{
    layoutLine(item, ctx);
}

void SingleLayout::layout(LetRing* item, const Context& ctx)
{
    layoutLine(item, ctx);
}

void SingleLayout::layout(Ottava* item, const Context& ctx)
{
    layoutLine(item, ctx);
}

void SingleLayout::layout(PalmMute* item, const Context& ctx)
{
    layoutLine(item, ctx);
}

void SingleLayout::layout(Pedal* item, const Context& ctx)
{
    layoutLine(item, ctx);
}

void SingleLayout::layout(TextLine* item, const Context& ctx)
{
    layoutLine(item, ctx);
}

void SingleLayout::layout(Trill* item, const Context& ctx)
{
    layoutLine(item, ctx);
}

void SingleLayout::layout(Vibrato* item, const Context& ctx)
{
    layoutLine(item, ctx);
}

void SingleLayout::layout(Volta* item, const Context& ctx)
{
    layoutLine(item, ctx);
}

void SingleLayout::layout(WhammyBar* item, const Context& ctx)
{
    layoutLine(item, ctx);
}

// A segment placed by the user keeps no offset on its own: it stands at the origin.
void SingleLayout::layout(GradualTempoChangeSegment* item, const Context& ctx)
{
    layoutTextLineBaseSegment(item, ctx);
    item->setOffset(PointF());
}

void SingleLayout::layout(OttavaSegment* item, const Context& ctx)
{
    layoutTextLineBaseSegment(item, ctx);
    item->setOffset(PointF());
}

void SingleLayout::layout(PedalSegment* item, const Context& ctx)
{
    layoutTextLineBaseSegment(item, ctx);
    item->setOffset(PointF());
}

void SingleLayout::layout(TextLineSegment* item, const Context& ctx)
{
    layoutTextLineBaseSegment(item, ctx);
    item->setOffset(PointF());
}

void SingleLayout::layout(WhammyBarSegment* item, const Context& ctx)
{
    layoutTextLineBaseSegment(item, ctx);
    item->setOffset(PointF());
}

void SingleLayout::layout(LetRingSegment* item, const Context& ctx)
{
    layoutTextLineBaseSegment(item, ctx);
}

void SingleLayout::layout(PalmMuteSegment* item, const Context& ctx)
{
    layoutTextLineBaseSegment(item, ctx);
}

std::vector<PointF> SingleLayout::createArrow(bool start, bool filled, PointF& startPoint, PointF& endPoint,
                                              const TextLineBase* spanner)
{
    const double w = std::abs(spanner->absoluteFromSpatium(
                                  start ? (filled ? spanner->beginFilledArrowWidth() : spanner->beginLineArrowWidth())
                                  : (filled ? spanner->endFilledArrowWidth() : spanner->endLineArrowWidth())));
    const double h = std::abs(spanner->absoluteFromSpatium(
                                  start ? (filled ? spanner->beginFilledArrowHeight() : spanner->beginLineArrowHeight())
                                  : (filled ? spanner->endFilledArrowHeight() : spanner->endLineArrowHeight())));
    std::vector<PointF> arrow;
    if (start) {
        arrow = { PointF(w, -h * 0.5), PointF(0.0, 0.0), PointF(w, h * 0.5) };
    } else {
        arrow = { PointF(-w, -h * 0.5), PointF(0.0, 0.0), PointF(-w, h * 0.5) };
    }
    const double dx = endPoint.x() - startPoint.x();
    const double dy = endPoint.y() - startPoint.y();
    double angle = sglFinite(std::atan(dy / dx));
    if (startPoint.x() > endPoint.x()) {
        angle += M_PI;
    }
    const PointF at = start ? startPoint : endPoint;
    for (PointF& p : arrow) {
        p = sglRotate(p, angle) + at;
    }
    const double len = std::sqrt(dx * dx + dy * dy);
    const PointF unit = len > 0.0 ? PointF(dx / len, dy / len) : PointF();
    const double back = filled ? w : spanner->absoluteLineWidth() * 0.5;
    if (start) {
        startPoint += unit * back;
    } else {
        endPoint -= unit * back;
    }
    return arrow;
}

void SingleLayout::extendLines(const PointF& p1, PointF& p2, PointF& p3, const PointF& p4, double lineWidth,
                               bool sharpCorner)
{
    auto unit = [](const PointF& v) {
        const double sq = v.x() * v.x() + v.y() * v.y();
        if (std::abs(sq - 1.0) < 1e-9 || std::abs(sq) < 1e-9) {
            return v;
        }
        const double l = std::sqrt(sq);
        return PointF(v.x() / l, v.y() / l);
    };
    const PointF u1 = unit(p2 - p1);
    const PointF u2 = unit(p3 - p4);
    double d = lineWidth * 0.5;
    if (sharpCorner) {
        const double dot = std::clamp(u1.x() * u2.x() + u1.y() * u2.y(), -1.0, 1.0);
        const double a = M_PI - std::acos(dot);
        if (a <= M_PI * 0.5) {
            d *= std::tan(a * 0.5);
        }
    }
    p2 += u1 * d;
    p3 += u2 * d;
}

void SingleLayout::layoutTextLineBaseSegment(TextLineBaseSegment* item, const Context& ctx)
{
    TextLineBase* tl = item->textLineBase();
    TextLineBaseSegment::LayoutData* ldata = item->mutldata();
    ldata->npoints = 0;
    ldata->beginArrow.clear();
    ldata->endArrow.clear();
    if (!tl->diagonal()) {
        item->setUserOff2(PointF(item->offset2().x(), 0.0));
    }
    const SpannerSegmentType st = item->spannerSegmentType();
    const bool isStart = st == SpannerSegmentType::SINGLE || st == SpannerSegmentType::BEGIN;
    const bool isEnd = st == SpannerSegmentType::SINGLE || st == SpannerSegmentType::END;
    const double sp = item->spatium();

    Text* text = item->text();
    Text* endText = item->endText();
    auto prepare = [&](Text* t, const String& s, const String& family, double size, double symScale, double symSize,
                       Align align, AlignH position, int style) {
        t->setXmlText(s);
        t->setFamily(family);
        double fontSize = size;
        if (!tl->textSizeSpatiumDependent()) {
            fontSize = size * MStyle::defaultSpatium() / sp;
        }
        t->setSize(fontSize);
        t->setMusicalSymbolsScale(symScale);
        t->setMusicSymbolSize(symSize);
        t->setAlign(align);
        t->setPosition(position);
        t->setFontStyle(FontStyle(style));
        t->setPlacement(PlacementV::ABOVE);
        t->setTrack(item->track());
        t->setColor(tl->lineColor());
        TextBase::LayoutData* tld = t->mutldata();
        tld->layoutInvalid = true;
        layoutTextBase(t, ctx, tld);
    };
    TextPlace firstPlace = TextPlace::AUTO;
    if (isStart) {
        prepare(text, tl->beginText(), tl->beginFontFamily(), tl->beginFontSize(), tl->beginMusicalSymbolsScale(),
                tl->beginMusicSymbolsSize(), tl->beginTextAlign(), tl->beginTextPosition(), tl->beginFontStyle());
        firstPlace = tl->beginTextPlace();
    } else {
        prepare(text, tl->continueText(), tl->continueFontFamily(), tl->continueFontSize(),
                tl->continueMusicalSymbolsScale(), tl->continueMusicSymbolsSize(), tl->continueTextAlign(),
                tl->continueTextPosition(), tl->continueFontStyle());
        firstPlace = tl->continueTextPlace();
    }
    if (isEnd) {
        prepare(endText, tl->endText(), tl->endFontFamily(), tl->endFontSize(), tl->endMusicalSymbolsScale(),
                tl->endMusicSymbolsSize(), tl->endTextAlign(), tl->endTextPosition(), tl->endFontStyle());
    } else {
        endText->setXmlText(String());
        endText->mutldata()->layoutInvalid = true;
        layoutTextBase(endText, ctx, endText->mutldata());
    }

    PointF p1;
    PointF p2 = item->pos2();
    const double w = std::abs(tl->absoluteLineWidth());
    const bool dashed = tl->lineStyle() == LineType::DASHED;
    const bool dotted = tl->lineStyle() == LineType::DOTTED;
    const bool textEmpty = text->xmlText().empty();
    const bool endTextEmpty = endText->xmlText().empty();
    const HookType bht = isStart ? tl->beginHookType() : HookType::NONE;
    const HookType eht = isEnd ? tl->endHookType() : HookType::NONE;

    if (textEmpty && endTextEmpty && bht == HookType::NONE && eht == HookType::NONE) {
        ldata->points[0] = p1;
        ldata->points[1] = p2;
        ldata->npoints = 2;
        ldata->lineLength = sglLength(p2 - p1);
        ldata->setBbox(TextLineBaseSegment::boundingBoxOfLine(p1, p2, w * 0.5, dotted));
        return;
    }

    Shape shape;
    const double gap = tl->absoluteFromSpatium(tl->gapBetweenTextAndLine());
    double l1 = 0.0;
    const bool firstBeside = firstPlace == TextPlace::AUTO || firstPlace == TextPlace::LEFT;
    if (!textEmpty) {
        const RectF tb = text->ldata()->bbox().translated(text->pos());
        shape.add(tb, text);
        if (firstBeside) {
            const double tw = text->ldata()->bbox().width();
            switch (text->position()) {
            case AlignH::LEFT: l1 = gap + tw;
                break;
            case AlignH::HCENTER: l1 = gap + tw * 0.5;
                break;
            default: l1 = gap;
                break;
            }
        }
    }
    double l2 = 0.0;
    const bool endBeside = tl->endTextPlace() == TextPlace::AUTO || tl->endTextPlace() == TextPlace::LEFT;
    if (!endTextEmpty) {
        const double tw = endText->ldata()->bbox().width();
        if (endBeside) {
            switch (endText->position()) {
            case AlignH::LEFT: l2 = gap;
                break;
            case AlignH::HCENTER: l2 = gap + tw * 0.5;
                break;
            default: l2 = gap + tw;
                break;
            }
        }
        const double x = std::max(p2.x(), shape.bbox().right() + l2);
        endText->mutldata()->setPosX(x);
        shape.add(endText->ldata()->bbox().translated(endText->pos()), endText);
    }

    if (!tl->lineVisible()) {
        ldata->setShape(shape);
        return;
    }
    p1.setX(p1.x() + (l1));
    p2.setX(p2.x() - (l2));

    // Vertical fit to the text beside the line
    const Text* fitText = nullptr;
    if (!textEmpty && firstBeside) {
        fitText = text;
    } else if (isEnd && !endTextEmpty && endBeside) {
        fitText = endText;
    }
    if (fitText) {
        switch (fitText->align().vertical) {
        case AlignV::TOP:
            p1.setY(p1.y() + (w * 0.5));
            p2.setY(p2.y() + (w * 0.5));
            break;
        case AlignV::BOTTOM:
        case AlignV::BASELINE:
            p1.setY(p1.y() - (w * 0.5));
            p2.setY(p2.y() - (w * 0.5));
            break;
        default:
            break;
        }
    }

    double h1 = tl->absoluteFromSpatium(tl->beginHookHeight());
    double h2 = tl->absoluteFromSpatium(tl->endHookHeight());
    if (tl->placeBelow()) {
        h1 = -h1;
        h2 = -h2;
    }
    const double b45 = bht == HookType::HOOK_45 ? std::abs(kLoneSlantedHookLean * h1) : 0.0;
    const double e45 = eht == HookType::HOOK_45 ? std::abs(kLoneSlantedHookLean * h2) : 0.0;
    p1.setX(p1.x() + (b45));
    p2.setX(p2.x() - (e45));

    if (!textEmpty && p1.x() > p2.x() && !tl->diagonal()) {
        ldata->setShape(shape);
        return;
    }

    if (bht == HookType::ARROW || bht == HookType::ARROW_FILLED) {
        ldata->beginArrow = createArrow(true, bht == HookType::ARROW_FILLED, p1, p2, tl);
        shape.add(sglBounds(ldata->beginArrow), item);
    }
    if (eht == HookType::ARROW || eht == HookType::ARROW_FILLED) {
        ldata->endArrow = createArrow(false, eht == HookType::ARROW_FILLED, p1, p2, tl);
        shape.add(sglBounds(ldata->endArrow), item);
    }

    const bool sharp = tl->diagonal();
    int n = 0;
    bool beginSeparate = false;
    bool endSeparate = false;
    std::array<PointF, 6>& pts = ldata->points;
    if (bht == HookType::HOOK_90 || bht == HookType::HOOK_45 || bht == HookType::HOOK_90T) {
        PointF hook(p1.x() - b45, p1.y() + h1);
        if (bht == HookType::HOOK_90T) {
            pts[n++] = hook;
            pts[n++] = PointF(hook.x(), p1.y() - h1);
            beginSeparate = true;
        } else if (dashed || dotted) {
            PointF copy = p1;
            if (dashed) {
                extendLines(hook, copy, p1, p2, w, bht == HookType::HOOK_45 || sharp);
            }
            pts[n++] = hook;
            pts[n++] = copy;
            beginSeparate = true;
        } else {
            pts[n++] = hook;
        }
    }
    pts[n++] = p1;
    pts[n++] = p2;
    if (eht == HookType::HOOK_90 || eht == HookType::HOOK_45 || eht == HookType::HOOK_90T) {
        const PointF q(p2.x() + e45, p2.y() + h2);
        if (eht == HookType::HOOK_90T) {
            pts[n++] = PointF(q.x(), p2.y() - h2);
            pts[n++] = q;
            endSeparate = true;
        } else if (dashed || dotted) {
            PointF copy = p2;
            PointF qq = q;
            if (dashed) {
                extendLines(p1, pts[n - 1], copy, qq, w, eht == HookType::HOOK_45 || sharp);
                p2 = pts[n - 1];
            }
            pts[n++] = copy;
            pts[n++] = qq;
            endSeparate = true;
        } else {
            pts[n++] = q;
        }
    }
    ldata->npoints = n;
    ldata->lineLength = sglLength(p2 - p1);

    int from = 0;
    int to = n;
    if (beginSeparate) {
        shape.add(sglNormalized(pts[0], pts[1]), item);
        from = 2;
    }
    if (endSeparate) {
        shape.add(sglNormalized(pts[n - 2], pts[n - 1]), item);
        to = n - 2;
    }
    for (int i = from; i + 1 < to; ++i) {
        shape.add(TextLineBaseSegment::boundingBoxOfLine(pts[i], pts[i + 1], w * 0.5, dotted), item);
    }
    ldata->setShape(shape);
}

void SingleLayout::layout(HairpinSegment* item, const Context& ctx)
{
    Hairpin* h = item->hairpin();
    HairpinSegment::LayoutData* ldata = item->mutldata();
    const HairpinType type = h->hairpinType();
    if (type == HairpinType::CRESC_LINE || type == HairpinType::DIM_LINE) {
        item->setTwoLines(false);
        layoutTextLineBaseSegment(item, ctx);
        item->setDrawCircledTip(false);
        item->setCircledTipRadius(0.0);
        ldata->setPos(PointF());
        item->setOffset(PointF());
        return;
    }
    item->setTwoLines(true);
    h->setProperty(Pid::BEGIN_TEXT_ALIGN, PropertyValue::fromValue(Align { AlignH::LEFT, AlignV::VCENTER }));
    h->setProperty(Pid::END_TEXT_ALIGN, PropertyValue::fromValue(Align { AlignH::RIGHT, AlignV::VCENTER }));
    layoutTextLineBaseSegment(item, ctx);

    const double sp = item->spatium();
    const bool hasText = item->text() && !item->text()->xmlText().empty();
    const bool hasEndText = item->endText() && !item->endText()->xmlText().empty();
    const double x0 = hasText ? item->text()->ldata()->bbox().width() + sp * kLoneHairpinTextGap : 0.0;
    double len = item->pos2().x();
    if (hasEndText) {
        len -= item->endText()->ldata()->bbox().width() + sp * kLoneHairpinTextGap;
    }
    const double l = std::max(len, sp);
    const double dy = item->pos2().y();
    const double L = std::sqrt(l * l + dy * dy);
    const double angle = sglFinite(std::asin(dy / L));

    const double h1 = h->hairpinHeight().val() * sp * 0.5;
    const double h2 = h->hairpinContHeight().val() * sp * 0.5;
    item->setDrawCircledTip(h->hairpinCircledTip());
    const double r = item->drawCircledTip() ? kLoneHairpinCircleRadius * sp : 0.0;
    item->setCircledTipRadius(r);

    PointF l1a, l1b, l2a, l2b;
    PointF tip;
    const SpannerSegmentType st = item->spannerSegmentType();
    const bool crescendo = type == HairpinType::CRESC_HAIRPIN;
    if (crescendo && (st == SpannerSegmentType::SINGLE || st == SpannerSegmentType::BEGIN)) {
        l1a = PointF(x0 + 2 * r, 0.0);
        l1b = PointF(L, h1);
        l2a = l1a;
        l2b = PointF(L, -h1);
        tip = PointF(x0 + r, 0.0);
    } else if (crescendo && (st == SpannerSegmentType::MIDDLE || st == SpannerSegmentType::END)) {
        item->setDrawCircledTip(false);
        l1a = PointF(x0, h2);
        l1b = PointF(L, h1);
        l2a = PointF(x0, -h2);
        l2b = PointF(L, -h1);
    } else if (!crescendo && (st == SpannerSegmentType::SINGLE || st == SpannerSegmentType::END)) {
        l1a = PointF(x0, h1);
        l1b = PointF(L - 2 * r, 0.0);
        l2a = PointF(x0, -h1);
        l2b = l1b;
        tip = PointF(L - r, 0.0);
    } else {
        item->setDrawCircledTip(false);
        l1a = PointF(x0, h1);
        l1b = PointF(L, h2);
        l2a = PointF(x0, -h1);
        l2b = PointF(L, -h2);
    }
    l1a = sglRotate(l1a, angle);
    l1b = sglRotate(l1b, angle);
    l2a = sglRotate(l2a, angle);
    l2b = sglRotate(l2b, angle);
    if (item->drawCircledTip()) {
        item->setCircledTip(sglRotate(tip, angle));
    }
    ldata->points[0] = l1a;
    ldata->points[1] = l1b;
    ldata->points[2] = l2a;
    ldata->points[3] = l2b;
    ldata->npoints = 4;

    RectF box = sglNormalized(l1a, l1b) | sglNormalized(l2a, l2b);
    if (hasText) {
        box |= item->text()->ldata()->bbox();
    }
    if (hasEndText) {
        const RectF eb = item->endText()->ldata()->bbox();
        box |= eb.translated(l + eb.width(), 0.0);
    }
    const double w = item->absoluteFromSpatium(item->style().value(Sid::hairpinLineWidth).value<Spatium>());
    ldata->setBbox(RectF(box.x() - w * 0.5, box.y() - w * 0.5, box.width() + 1.5 * w, box.height() + 1.5 * w));
    ldata->setPos(PointF());
    item->setOffset(PointF());
}

void SingleLayout::layout(TrillSegment* item, const Context& ctx)
{
    Trill* t = item->trill();
    if (t->placeBelow()) {
        item->mutldata()->setPosY(0.0);
    }
    const SpannerSegmentType st = item->spannerSegmentType();
    const bool first = st == SpannerSegmentType::SINGLE || st == SpannerSegmentType::BEGIN;
    if (Ornament* ornament = t->ornament()) {
        if (first) {
            layout(static_cast<Articulation*>(ornament), ctx);
        }
        score::TLayout::takeTrillOrnamentSettings(t);
    }
    if (!first) {
        item->symbolLine(SymId::wiggleTrill, SymId::wiggleTrill);
    } else {
        switch (t->trillType()) {
        case TrillType::TRILL_LINE:
            item->symbolLine(SymId::ornamentTrill, SymId::wiggleTrill);
            break;
        case TrillType::UPPRALL_LINE:
            item->symbolLine(SymId::ornamentBottomLeftConcaveStroke, SymId::ornamentZigZagLineNoRightEnd,
                             SymId::ornamentZigZagLineWithRightEnd);
            break;
        case TrillType::DOWNPRALL_LINE:
            item->symbolLine(SymId::ornamentLeftVerticalStroke, SymId::ornamentZigZagLineNoRightEnd,
                             SymId::ornamentZigZagLineWithRightEnd);
            break;
        case TrillType::PRALLPRALL_LINE:
            item->symbolLine(SymId::wiggleTrill, SymId::wiggleTrill);
            break;
        }
    }
    Accidental* acc = t->accidental();
    if (first && acc) {
        // The accidental stands centred over (or, for a downward mordent line, under) the first sign.
        const SymId sym = item->symbols().empty() ? SymId::noSym : item->symbols().front();
        const RectF b = item->symBbox(sym);
        const Shape signShape(b);
        const Shape accShape = acc->ldata()->shape(LD_ACCESS::MAYBE_NOTINITED);
        const double sp = item->spatium();
        const double y = t->trillType() == TrillType::DOWNPRALL_LINE
                         ? signShape.minVerticalDistance(accShape) + kTrillAccidentalGap * sp
                         : -accShape.minVerticalDistance(signShape) - kTrillAccidentalGap * sp;
        const double w = acc->ldata()->bbox(LD_ACCESS::MAYBE_NOTINITED).width();
        acc->mutldata()->setPos(sglFinite((b.width() - w) * 0.5), sglFinite(y));
        acc->setParent(item);
    }
    item->setOffset(PointF());
}

void SingleLayout::layout(VibratoSegment* item, const Context&)
{
    const Vibrato* v = static_cast<const Vibrato*>(item->spanner());
    if (v->placeBelow()) {
        item->mutldata()->setPosY(0.0);
    }
    switch (v->vibratoType()) {
    case VibratoType::GUITAR_VIBRATO: item->symbolLine(SymId::guitarVibratoStroke, SymId::guitarVibratoStroke);
        break;
    case VibratoType::GUITAR_VIBRATO_WIDE:
        item->symbolLine(SymId::guitarWideVibratoStroke, SymId::guitarWideVibratoStroke);
        break;
    case VibratoType::VIBRATO_SAWTOOTH: item->symbolLine(SymId::wiggleSawtooth, SymId::wiggleSawtooth);
        break;
    case VibratoType::VIBRATO_SAWTOOTH_WIDE: item->symbolLine(SymId::wiggleSawtoothWide, SymId::wiggleSawtoothWide);
        break;
    default:
        break;
    }
    item->setOffset(PointF());
}

void SingleLayout::layout(VoltaSegment* item, const Context& ctx)
{
    layoutTextLineBaseSegment(item, ctx);
    item->setOffset(PointF());
    Text* text = item->text();
    if (!text || text->xmlText().empty()) {
        return;
    }
    text->setParent(item);
    const double s = ctx.style().spatium();
    const double hh = item->volta()->beginHookHeight().val();
    const RectF b = text->ldata()->bbox();
    const double bottom = b.y() + (text->ldata()->pos().y() + text->offset().y()) + b.height();
    const PointF p = text->ldata()->pos();
    text->mutldata()->setPos(p.x() + s * 0.5, p.y() + s * hh - bottom);
}

void SingleLayout::layout(GlissandoSegment* item, const Context&)
{
    const PointF p2 = item->pos2();
    if (p2.x() <= 0.0) {
        item->mutldata()->setBbox(RectF());
        return;
    }
    const double hw = std::abs(item->line()->absoluteLineWidth()) * 0.5;
    RectF r(0.0, std::min(p2.y(), 0.0), p2.x(), std::abs(p2.y()));
    item->mutldata()->setBbox(r.adjusted(-hw, -hw, hw, hw));
}

void SingleLayout::layout(GuitarBendSegment*, const Context&)
{
    LOGD() << "Not implemented!!";
}

void SingleLayout::layout(HammerOnPullOffSegment* item, const Context& ctx)
{
    // An item on its own has no chords to take letters from: it shows one generic letter pair.
    if (item->hopoText().empty()) {
        item->addHopoText(new HammerOnPullOffText(item));
    }
    HammerOnPullOffText* text = item->hopoText().front();
    text->setParent(item);
    text->setXmlText(u"H/P");
    text->setAlign(Align { AlignH::HCENTER, AlignV::BASELINE });
    text->setPosition(AlignH::HCENTER);
    layoutTextBase(text, ctx, text->mutldata());
    const RectF box = item->ldata()->bbox();
    text->mutldata()->setPos(box.center().x(), box.top() - kLoneHopoTextGap * item->spatium());
    Shape shape = item->ldata()->shape();
    shape.add(text->ldata()->shape().translated(text->pos()));
    item->mutldata()->setShape(shape);
}

void SingleLayout::layout(Slur* item, const Context& ctx)
{
    if (item->spannerSegments().empty()) {
        SlurSegment* s = new SlurSegment(ctx.dummyParent()->system());
        s->setTrack(item->track());
        item->add(s);
    }
    SlurSegment* s = static_cast<SlurSegment*>(item->frontSegment());
    s->setSpannerSegmentType(SpannerSegmentType::SINGLE);
    s->setPos(PointF());
    s->ups(SlurTieGrip::START).p = PointF();
    s->ups(SlurTieGrip::END).p = PointF(item->spatium() * kLoneSlurLength, 0.0);
    score::ScoreRenderer().computeBezier(s, PointF());
    item->mutldata()->setBbox(s->ldata()->bbox());
}

void SingleLayout::layout(HammerOnPullOff* item, const Context& ctx)
{
    if (item->spannerSegments().empty()) {
        HammerOnPullOffSegment* s = new HammerOnPullOffSegment(ctx.dummyParent()->system());
        s->setTrack(item->track());
        item->add(s);
    }
    HammerOnPullOffSegment* s = static_cast<HammerOnPullOffSegment*>(item->frontSegment());
    s->mutldata()->setPos(PointF());
    s->setSpannerSegmentType(SpannerSegmentType::SINGLE);
    s->setPos(PointF());
    s->ups(SlurTieGrip::START).p = PointF();
    s->ups(SlurTieGrip::END).p = PointF(item->spatium() * kLoneSlurLength, 0.0);
    score::ScoreRenderer().computeBezier(s, PointF());
    layout(s, ctx);
    const RectF box = s->ldata()->bbox();
    item->mutldata()->setBbox(box);
    Shape shape;
    shape.add(box, item);
    item->mutldata()->setShape(shape);
}

void SingleLayout::layout(Glissando* item, const Context& ctx)
{
    if (item->spannerSegments().empty()) {
        item->add(item->createLineSegment(ctx.dummyParent()->system()));
    }
    GlissandoSegment* s = static_cast<GlissandoSegment*>(item->frontSegment());
    const double sp = item->spatium();
    s->setPos(PointF(-kLoneGlissandoStart * sp, kLoneGlissandoStart * sp));
    s->setPos2(PointF(kLoneGlissandoRun * sp, -kLoneGlissandoRun * sp));
    layout(s, ctx);
}

void SingleLayout::layout(GuitarBend*, const Context&)
{
    LOGD() << "Not implemented!!";
}

void SingleLayout::layout(Bend* item, const Context&)
{
    Bend::LayoutData* ldata = item->mutldata();
    const double sp = item->spatium();
    const double lw = item->lineWidth().val() * sp;
    ldata->notePos = PointF();
    ldata->noteWidth = 0.0;
    const FontMetrics fm(item->font(sp));
    const double aw = sp * kLoneBendArrowWidth;
    const std::vector<PointF> up { PointF(0.0, 0.0), PointF(aw * 0.5, aw), PointF(-aw * 0.5, aw) };
    const std::vector<PointF> down { PointF(0.0, 0.0), PointF(aw * 0.5, -aw), PointF(-aw * 0.5, -aw) };

    const PitchValues& pts = item->points();
    const size_t n = pts.size();
    RectF box;
    if (n >= 2) {
        double x = 0.0;
        double y = -kBendLineStartHeight * sp;
        for (size_t i = 0; i + 1 < n; ++i) {
            const int pitch = pts[i].pitch;
            const int next = pts[i + 1].pitch;
            if (i == 0 && pitch != 0) {
                const double y2 = -kLoneBendArrowHeight * sp;
                box |= RectF(x, y, 0.0, y2 - y).normalized();
                box |= sglBounds(sglMoved(up, PointF(x, y2 + kBendArrowGap * sp)));
                box |= fm.boundingRect(Bend::label(pitch));
                y = y2;
            }
            double x2 = x;
            double y2 = y;
            if (next == pitch) {
                if (i == n - 2) {
                    break;
                }
                x2 = x + sp;
                box |= RectF(x, y, sp, 0.0);
            } else {
                const bool rising = next > pitch;
                x2 = x + sp * kLoneBendCurveWidth;
                y2 = rising ? -kLoneBendArrowHeight * sp : y + kLoneBendReleaseDrop * sp;
                PainterPath path;
                path.moveTo(x, y);
                path.cubicTo(x + (x2 - x) * 0.5, y, x2, y + (y2 - y) * 0.25, x2, y2);
                box |= path.boundingRect();
                if (rising) {
                    box |= sglBounds(sglMoved(up, PointF(x2, y2 + kBendArrowGap * sp)));
                    box |= fm.boundingRect(Bend::label(next));
                } else {
                    box |= sglBounds(sglMoved(down, PointF(x2, y2 - kBendArrowGap * sp)));
                }
            }
            x = x2;
            y = y2;
        }
    }
    ldata->setBbox(box.adjusted(-lw, -lw, lw, lw));
    ldata->setPos(PointF());
}

void SingleLayout::layout(TremoloBar* item, const Context&)
{
    TremoloBar::LayoutData* ldata = item->mutldata();
    ldata->setPos(PointF());
    const double sp = item->spatium();
    const double lw = item->lineWidth().val() * sp;
    ldata->polygon.clear();
    for (const PitchValue& v : item->points()) {
        ldata->polygon.emplace_back(v.time * item->userMag(), v.pitch * -kTremoloBarPitchStep * sp);
    }
    RectF box;
    if (!ldata->polygon.empty()) {
        box = sglBounds(ldata->polygon);
    }
    ldata->setBbox(box.adjusted(-lw, -lw, lw, lw));
}
