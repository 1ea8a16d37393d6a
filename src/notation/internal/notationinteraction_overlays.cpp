// What the controller paints over the laid-out pages (input preview, shadow note, anchor
// lines, text edit, range outline, grips, lasso, drop feedback), and the shadow note itself.

#include "notationinteraction.h"

#include <cmath>

#include "global/log.h"
#include "global/modularity/inject.h"

#include "draw/painter.h"
#include "draw/types/brush.h"
#include "draw/types/pen.h"

#include "engraving/dom/accidental.h"
#include "engraving/dom/drumset.h"
#include "engraving/dom/dynamic.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/input.h"
#include "engraving/dom/instrument.h"
#include "engraving/dom/lasso.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/note.h"
#include "engraving/dom/page.h"
#include "engraving/dom/part.h"
#include "engraving/dom/rest.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/score.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/shadownote.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/stafftype.h"
#include "engraving/dom/system.h"
#include "engraving/dom/utils.h"
#include "engraving/iengravingconfiguration.h"
#include "engraving/rendering/ieditmoderenderer.h"
#include "engraving/rendering/iscorerenderer.h"
#include "engraving/rw/compat/dummyelement.h"
#include "engraving/style/style.h"
#include "engraving/style/styledef.h"

#include "notation/inotationconfiguration.h"

#include "notationnoteinput.h"
#include "notationselection.h"

using namespace tes::notation;
using namespace tes::engraving;
using orva::Color;
using orva::LineF;
using orva::PointF;
using orva::RectF;
using orva::draw::Brush;
using orva::draw::Painter;
using orva::draw::Pen;
using orva::draw::PenStyle;
using PaintOptions = tes::engraving::rendering::PaintOptions;

namespace {
// Replaces NaN or infinity with 0 so that a bad layout value never reaches the painter or an item
// position as a non-finite coordinate.
double overlayFinite(double v)
{
    return std::isfinite(v) ? v : 0.0;
}

// Applies the scalar version to each axis on its own, so a point with one bad axis keeps its other
// coordinate.
PointF overlayFinite(const PointF& p)
{
    return PointF(overlayFinite(p.x()), overlayFinite(p.y()));
}

// Looks the renderer up in the score's own IoC context; the result can be empty, and every caller
// here checks it before use.
std::shared_ptr<rendering::IScoreRenderer> scoreRendererOf(const Score* s)
{
    return ivra::modularity::InjectBase<rendering::IScoreRenderer>(s->iocContext()).get();
}

// The range outline: a rounded rectangle filled with a faint tint and stroked with the pen.
void drawRangeRects(Painter* painter, const std::vector<RectF>& rects, const Color& color, double penWidth)
{
    // Alpha 10 out of 255 leaves only a faint tint, so the notes under the range stay readable.
    Color fill = color;
    fill.setAlpha(10);
    const Pen pen(color, penWidth, PenStyle::SolidLine);
    for (const RectF& r : rects) {
        // Each rectangle is painted twice: first filled with no pen, then stroked with no brush,
        // so the outline is not covered by the fill and the fill gets no border of its own.
        painter->setNoPen();
        painter->setBrush(Brush(fill));
        painter->drawRoundedRect(r, 4.0, 4.0);
        painter->setPen(pen);
        painter->setBrush(Brush(Color(), orva::draw::BrushStyle::NoBrush));
        painter->drawRoundedRect(r, 4.0, 4.0);
    }
}
}

// ---- Shadow note

ShadowNote* NotationInteraction::shadowNote() const
{
    const Score* s = score();
    return s ? s->shadowNote() : nullptr;
}

// Maps a canvas point to a staff position in the current input voice. A point that resolves to no
// position hides the note and notifies false; otherwise listeners get whatever doShowShadowNote
// reports.
void NotationInteraction::showShadowNoteForPosition(const PointF& pos)
{
    Score* s = score();
    ShadowNote* note = s ? s->shadowNote() : nullptr;
    if (!note) {
        return;
    }
    const InputState& is = s->inputState();
    ShadowNoteParams params;
    if (!s->getPosition(&params.position, pos, is.voice())) {
        note->setVisible(false);
        m_shadowNoteChanged.send(false);
        return;
    }
    params.duration = is.duration();
    params.accidentalType = is.accidentalType();
    params.articulationIds = is.articulationIds();
    m_shadowNoteChanged.send(doShowShadowNote(*note, params));
}

// Places the shadow note for a MIDI pitch at the input segment rather than at a mouse point. Drum
// and tab staves, or a missing segment or staff, hide it.
void NotationInteraction::showShadowNoteForMidiPitch(uint8_t pitch)
{
    Score* s = score();
    ShadowNote* note = s ? s->shadowNote() : nullptr;
    // Only MIDI pitches have a place on a staff.
    if (!note || pitch > 127) {
        return;
    }
    const InputState& is = s->inputState();
    Segment* seg = is.segment();
    Staff* staff = is.staff();
    if (!seg || !staff || seg->tick().denominator() == 0) {
        hideShadowNote();
        return;
    }
    const Fraction tick = seg->tick();
    if (staff->isDrumStaff(tick) || staff->isTabStaff(tick)) {
        hideShadowNote();
        return;
    }
    const double mag = staff->staffMag(tick);
    const StaffType* st = staff->staffType(tick);
    const double ld = st ? st->lineDistance().val() : 1.0;
    const double sp = s->style().spatium();
    // The octave adds 7 steps per 12 semitones; for pitch 60 that is 7 * 5 = 35 on top of the step
    // within the octave. relStep then turns the absolute step into a staff line for the clef in
    // force.
    const int step = pitch2step(pitch) + 7 * (pitch / 12);
    const int line = relStep(step, staff->clef(tick));

    const System* system = seg->measure() ? seg->measure()->system() : nullptr;
    const double staffY = system ? system->staffCanvasYpage(staff->idx()) : 0.0;
    ShadowNoteParams params;
    params.duration = is.duration();
    params.accidentalType = is.accidentalType();
    params.articulationIds = is.articulationIds();
    params.position = Position(seg, staff->idx(), line, -1,
                               overlayFinite(PointF(seg->canvasPos().x(), staffY + line * (mag * ld * 0.5 * sp))));
    m_shadowNoteChanged.send(doShowShadowNote(*note, params));
}

// Listeners are told false even when there is no shadow note to hide.
void NotationInteraction::hideShadowNote()
{
    if (ShadowNote* note = shadowNote()) {
        note->setVisible(false);
    }
    m_shadowNoteChanged.send(false);
}

// Pads the note's canvas box on every side by the stem width, or by the ledger line width when
// that is larger and ledger lines show, scaled by the note's mag. With a stem of 0.1, a ledger of
// 0.16 and mag 1, the box grows by 0.16 per side and 0.32 in total width and height.
RectF NotationInteraction::shadowNoteRect() const
{
    const Score* s = score();
    const ShadowNote* note = s ? s->shadowNote() : nullptr;
    if (!note) {
        return RectF();
    }
    const RectF box = note->ldata()->bbox().translated(note->canvasPos());
    double w = s->style().valueMM(Sid::stemWidth);
    const double ledger = s->style().valueMM(Sid::ledgerLineWidth);
    if (ledger > w && note->ledgerLinesVisible()) {
        w = ledger;
    }
    w *= note->mag();
    return RectF(box.x() - w, box.y() - w, box.width() + 2 * w, box.height() + 2 * w);
}

// Sets up a shadow note for one placement and lays it out; returns false only when it cannot be
// shown. Skyline offsets and the tick come from the previous enabled segment when there is one,
// otherwise from the placed segment with zero offsets.
bool NotationInteraction::doShowShadowNote(ShadowNote& note, ShadowNoteParams& params)
{
    Score* s = score();
    Staff* staff = s ? s->staff(params.position.staffIdx) : nullptr;
    Segment* placed = params.position.segment;
    if (!staff || !placed) {
        return false;
    }
    const staff_idx_t staffIdx = params.position.staffIdx;
    const InputState& is = s->inputState();

    Segment* seg = placed->prev1enabled();
    double topOffset = 0.0;
    double bottomOffset = 0.0;
    if (seg) {
        topOffset = seg->elementsTopOffsetFromSkyline(staffIdx);
        bottomOffset = seg->elementsBottomOffsetFromSkyline(staffIdx);
    } else {
        seg = placed;
    }
    const Fraction tick = seg->tick();
    const double mag = staff->staffMag(tick);
    const Instrument* instrument = staff->part() ? staff->part()->instrument(tick) : nullptr;

    // Keep the note clear of the bar line at the start of the measure.
    if (const Measure* m = placed->measure()) {
        // dx is how far the note falls short of the bar-to-note distance from the measure start.
        // With the measure at x 100, the note at 101 and a distance of 2, dx is -1, so the note
        // moves to 102.
        const double dx = (params.position.pos.x() - m->canvasPos().x()) - mag * s->style().valueMM(Sid::barNoteDistance);
        if (dx < 0) {
            params.position.pos.setX(params.position.pos.x() - dx);
        }
    }

    const NoteHeadType headType = params.duration.headType();
    const int line = params.position.line;
    NoteHeadGroup group = NoteHeadGroup::HEAD_NORMAL;
    voice_idx_t voice = is.voice();
    const Drumset* drumset = instrument && instrument->useDrumset() ? instrument->drumset() : nullptr;
    int drumPitch = -1;
    // On a drum staff the input drum note is kept only if it is valid and lies on this line;
    // otherwise the line's default pitch is used, and a line with no valid pitch hides the note.
    // The drumset also picks the notehead group and the voice, with a negative voice clamped to 0.
    if (drumset) {
        drumPitch = is.drumNote();
        if (!drumset->isValid(drumPitch) || drumset->line(drumPitch) != line) {
            drumPitch = drumset->defaultPitchForLine(line);
            if (drumPitch < 0 || !drumset->isValid(drumPitch)) {
                note.setVisible(false);
                return false;
            }
        }
        group = drumset->noteHead(drumPitch);
        voice = voice_idx_t(std::max(drumset->voice(drumPitch), 0));
    }

    note.setVisible(true);
    note.mutldata()->setMag(mag);
    note.setTick(tick);
    note.setStaffIdx(staffIdx);
    note.setVoice(voice);
    note.setLineIndex(line);

    if (const INotationConfiguration* conf = configuration.get().get()) {
        const Color preview = conf->noteInputPreviewColor();
        // The preview color is used only when it is valid and differs from the voice 0 selection
        // color; otherwise the note takes the voice's highlight color.
        if (preview.isValid() && preview != Color::fromQColor(conf->selectionColor(0))) {
            note.setColor(preview);
        } else {
            note.setColor(Color::fromQColor(conf->highlightSelectionColor(voice)));
        }
    }

    if (is.rest()) {
        // The rest symbol comes from a short-lived Rest on the dummy segment, freed at the end of
        // this block; without a dummy segment the quarter rest symbol is kept.
        compat::DummyElement* dummy = s->rootItem() ? s->rootItem()->dummy() : nullptr;
        SymId symbol = SymId::restQuarter;
        if (dummy && dummy->segment()) {
            std::unique_ptr<Rest> rest(Factory::createRest(dummy->segment()));
            rest->setDurationType(params.duration);
            rest->setTicks(params.duration.fraction());
            symbol = rest->getSymbol(params.duration.type(), 0, staff->lines(placed->tick()));
        }
        note.setState(symbol, params.duration, true, topOffset, bottomOffset);
    } else {
        SymId symbol;
        if (drumset && group == NoteHeadGroup::HEAD_CUSTOM) {
            symbol = drumset->noteHeads(drumPitch, headType);
        } else {
            symbol = Note::noteHead(0, group, headType);
        }
        note.setState(symbol, params.duration, false, topOffset, bottomOffset, params.accidentalType,
                      params.articulationIds);
    }

    if (const std::shared_ptr<rendering::IScoreRenderer> renderer = scoreRendererOf(s)) {
        renderer->doLayoutItem(&note);
    }
    // The position from the params is applied after layout, made finite so that a bad coordinate
    // lands at 0.
    note.setPos(overlayFinite(params.position.pos));
    return true;
}

// Builds one placement per pitch the input state would enter at its current segment, or a single
// one for a rest, sorted by staff line. Any missing staff, measure or system staff gives an empty
// list.
std::vector<NotationInteraction::ShadowNoteParams> NotationInteraction::previewNotes() const
{
    const Score* s = score();
    if (!s) {
        return {};
    }
    const InputState& is = s->inputState();
    if (!is.isValid()) {
        return {};
    }
    Segment* seg = is.segment();
    const staff_idx_t staffIdx = is.track() / kVoices;
    const Fraction tick = is.tick();
    const Staff* staff = s->staff(staffIdx);
    Measure* measure = seg->measure();
    const System* system = measure ? measure->system() : nullptr;
    const SysStaff* sysStaff = system ? system->staff(staffIdx) : nullptr;
    if (!staff || !measure || !sysStaff) {
        return {};
    }
    const StaffType* st = staff->staffType(tick);
    const double ld = st ? st->lineDistance().val() : 1.0;
    // One line index is half a line distance on standard staves and a whole one on tab staves,
    // scaled by staff mag and spatium.
    const double step = ld * (staff->isTabStaff(tick) ? 1.0 : 0.5) * staff->staffMag(tick) * s->style().spatium();

    std::vector<NoteVal> values;
    if (is.rest()) {
        values.emplace_back();
    } else {
        values = is.notes();
    }
    std::vector<ShadowNoteParams> result;
    result.reserve(values.size());
    for (const NoteVal& nval : values) {
        ShadowNoteParams p;
        // Only a rest preview carries the input duration; note previews keep a default TDuration.
        p.duration = is.rest() ? is.duration() : TDuration();
        const int line = noteValToLine(nval, staff, tick);
        if (!is.rest()) {
            // The accidental wanted is the explicit input accidental, or else the one the pitch
            // implies. It is shown only when it differs from the accidental already in force on
            // that line earlier in the measure, and a wanted value with no subtype is shown as a
            // natural.
            const AccidentalVal wanted = is.accidentalType() != AccidentalType::NONE
                                         ? Accidental::subtype2value(is.accidentalType())
                                         : noteValToAccidentalVal(nval, staff, tick);
            bool error = false;
            const AccidentalVal inForce = measure->findAccidental(seg, staffIdx, line, error);
            if (!error && inForce != wanted) {
                const AccidentalType t = Accidental::value2subtype(wanted);
                p.accidentalType = t == AccidentalType::NONE ? AccidentalType::NATURAL : t;
            }
        }
        p.position = Position(seg, staffIdx, line, -1,
                              overlayFinite(PointF(measure->canvasPos().x() + seg->x(),
                                                   measure->canvasPos().y() + sysStaff->y() + line * step)));
        result.push_back(std::move(p));
    }
    // Ascending line means top to bottom on the staff, which drawInputPreview needs for its
    // offsets; a stable sort keeps the input order among notes on the same line.
    std::stable_sort(result.begin(), result.end(), [](const ShadowNoteParams& a, const ShadowNoteParams& b) {
        return a.position.line < b.position.line;
    });
    return result;
}

// ---- Overlays

double NotationInteraction::currentScaling(const Painter* painter) const
{
    // The zoom is the horizontal scale of the painter's world transform divided by GUI scaling;
    // with a zoom of 2.0 and GUI scaling of 1.25 it gives 1.6. A zero GUI scaling skips the
    // division, and any non-finite or non-positive result falls back to 1.
    const double zoom = painter ? painter->worldTransform().m11() : 1.0;
    const double gui = configuration.get() ? configuration.get()->guiScaling() : 1.0;
    const double s = gui != 0.0 ? zoom / gui : zoom;
    return std::isfinite(s) && s > 0.0 ? s : 1.0;
}

// Draws nothing when printing. The order of the calls is the stacking order, so grips, lasso and
// drop feedback end up above the previews and the range outline.
void NotationInteraction::paint(Painter* painter, const PaintOptions& opt)
{
    Score* s = score();
    if (!painter || !s || opt.forPrint) {
        return;
    }
    if (shouldDrawInputPreview()) {
        drawInputPreview(painter, opt);
    }
    if (const ShadowNote* note = s->shadowNote(); note && note->visible() && note->isValid()) {
        drawItemAtCanvasPos(note, painter, opt);
    }
    drawAnchorLines(painter);
    if (isTextEditingStarted()) {
        drawTextEditMode(painter, opt);
    }
    drawSelectionRange(painter);
    drawGripPoints(painter, opt);
    drawLasso(painter, opt);
    drawDrop(painter);
}

void NotationInteraction::drawItemAtCanvasPos(const EngravingItem* item, Painter* painter, const PaintOptions& opt) const
{
    // The renderer is given a painter moved to the item's canvas position; save and restore keep
    // that translation from reaching the next overlay.
    const std::shared_ptr<rendering::IScoreRenderer> renderer = scoreRendererOf(item->score());
    if (!renderer) {
        return;
    }
    painter->save();
    painter->translate(item->canvasPos());
    renderer->doDrawItem(item, painter, opt);
    painter->restore();
}

bool NotationInteraction::shouldDrawInputPreview() const
{
    return m_noteInput->isNoteInputMode() && m_noteInput->usingNoteInputMethod(NoteInputMethod::BY_DURATION);
}

// Draws the chord that by-duration input would enter. Each placement gets a temporary ShadowNote
// owned by the local vector and freed on return.
void NotationInteraction::drawInputPreview(Painter* painter, const PaintOptions& opt)
{
    Score* s = score();
    std::vector<ShadowNoteParams> placements = previewNotes();
    if (!s || placements.empty()) {
        return;
    }
    std::vector<std::unique_ptr<ShadowNote> > notes;
    notes.reserve(placements.size());
    for (ShadowNoteParams& p : placements) {
        auto note = std::make_unique<ShadowNote>(s);
        doShowShadowNote(*note, p);
        notes.push_back(std::move(note));
    }

    // Notes on lines at most one apart would overlap, so every second note of such a run is moved
    // sideways by its own notehead width.
    auto shiftOf = [](const ShadowNote* n) {
        const double w = n->symBbox(n->noteheadSymbol()).width();
        return std::isfinite(w) ? w : 0.0;
    };
    auto adjacent = [](const ShadowNote* a, const ShadowNote* b) {
        return std::abs(a->lineIndex() - b->lineIndex()) <= 1;
    };
    auto shift = [](ShadowNote* n, double dx) {
        n->setPos(n->pos().x() + dx, n->pos().y());
    };
    const bool several = notes.size() > 1;
    // The first note's stem direction decides the side for the whole chord: right when the stem is
    // up, left when it is down, and no offsets for a rest.
    const bool stemUp = !s->inputState().rest() && notes.front()->computeUp();
    if (stemUp) {
        bool flag = true;
        for (size_t i = notes.size(); i-- > 0;) {
            ShadowNote* n = notes[i].get();
            if (several) {
                const bool adj = i + 1 < notes.size() && adjacent(n, notes[i + 1].get());
                if (!adj) {
                    flag = true;
                } else if (flag) {
                    shift(n, shiftOf(n));
                    flag = false;
                } else {
                    flag = true;
                }
            }
            drawItemAtCanvasPos(n, painter, opt);
        }
    } else {
        // With the stem down the walk runs from the top note downward, and the second note of each
        // touching pair moves left.
        bool flag = false;
        for (size_t i = 0; i < notes.size(); ++i) {
            ShadowNote* n = notes[i].get();
            if (several) {
                const bool adj = i > 0 && adjacent(n, notes[i - 1].get());
                if (!adj) {
                    flag = false;
                } else if (!flag) {
                    shift(n, -shiftOf(n));
                    flag = true;
                } else {
                    flag = false;
                }
            }
            drawItemAtCanvasPos(n, painter, opt);
        }
    }
}

void NotationInteraction::drawAnchorLines(Painter* painter)
{
    if (m_anchorLines.empty()) {
        return;
    }
    const Score* s = score();
    const IEngravingConfiguration* conf = s ? s->configuration() : nullptr;
    // The fallback color is used only when the score or its engraving configuration is missing.
    const Color color = conf ? conf->formattingColor() : Color("#C31989");
    const double scaling = currentScaling(painter);
    // Pen width and dot radius are divided by the scaling, so lines and end dots keep the same
    // size on screen at any zoom.
    const Pen pen(color, 2.0 / scaling, PenStyle::DotLine, orva::draw::PenCapStyle::SquareCap,
                  orva::draw::PenJoinStyle::BevelJoin);
    const double radius = 4.0 / scaling;
    for (const LineF& line : m_anchorLines) {
        painter->setPen(pen);
        painter->drawLine(line);
        painter->setNoPen();
        painter->setBrush(Brush(color));
        painter->drawEllipse(line.p1(), radius, radius);
        painter->drawEllipse(line.p2(), radius, radius);
    }
}

void NotationInteraction::drawTextEditMode(Painter* painter, const PaintOptions& opt)
{
    if (!m_editData.element || !editModeRenderer.get()) {
        return;
    }
    editModeRenderer.get()->drawItem(m_editData.element, painter, m_editData, currentScaling(painter), opt);
}

void NotationInteraction::drawSelectionRange(Painter* painter)
{
    if (!m_selection->isRange()) {
        return;
    }
    const INotationConfiguration* conf = configuration.get().get();
    const Color color = conf ? Color::fromQColor(conf->selectionColor(0)) : Color(0, 101, 191);
    const auto [first, last] = m_selection->range()->measureRange();
    const double sp = first ? first->spatium() : 0.0;
    // The stroke is at least 3 screen units or 0.2 spatium, whichever is larger. At scaling 1 with
    // a spatium of 1.75 it is 3; at scaling 20 it becomes 0.35, because 0.15 would be thinner than
    // 0.2 spatium.
    const double width = std::max(3.0 / currentScaling(painter), 0.2 * sp);
    painter->setBrush(Brush(Color(), orva::draw::BrushStyle::NoBrush));
    drawRangeRects(painter, m_selection->range()->boundingArea(), color, width);
}

// Grips are skipped during a drag that is not a grip drag. Without an element in edit, only a
// selected Dynamic gets grips.
void NotationInteraction::drawGripPoints(Painter* painter, const PaintOptions& opt)
{
    if (isDragStarted() && !isGripEditStarted()) {
        return;
    }
    EngravingItem* item = m_editData.element;
    if (!item) {
        EngravingItem* selected = m_selection->element();
        if (!selected || selected->type() != ElementType::DYNAMIC) {
            return;
        }
        item = selected;
    }
    if (item->type() == ElementType::DYNAMIC) {
        // Hairpins next to the dynamic are looked up before the grip count is read.
        static_cast<Dynamic*>(item)->findAdjacentHairpins();
    }
    const int count = item->gripsCount();
    if (count <= 0) {
        return;
    }
    // The grip count and rectangles are stored in the shared edit data, where the edit-mode
    // renderer and grip editing read them.
    m_editData.gripCount = count;
    m_editData.gripRects.resize(size_t(count));

    // The grips are 8 screen units wide at any zoom; at scaling 1.6 that is 5 canvas units. Each
    // one starts at the page position, or at the item's own position when there is no page, and
    // updateGrips then moves it into place.
    const double side = 8.0 / currentScaling(painter);
    const EngravingItem* page = item->findAncestor(ElementType::PAGE);
    const PointF centre = page ? page->pos() : item->pos();
    for (RectF& r : m_editData.gripRects) {
        r = RectF(centre.x() - side / 2, centre.y() - side / 2, side, side);
    }
    item->updateGrips(m_editData);
    if (editModeRenderer.get()) {
        editModeRenderer.get()->drawItem(item, painter, m_editData, currentScaling(painter), opt);
    }
}

void NotationInteraction::drawLasso(Painter* painter, const PaintOptions& opt)
{
    if (isLassoShown()) {
        drawItemAtCanvasPos(m_lasso, painter, opt);
    }
}

void NotationInteraction::drawDrop(Painter* painter)
{
    // The element drop target is filled only when it has a positive width and height.
    if (const std::optional<ElementDropData>& drop = m_dropData.elementDropData) {
        const RectF& r = drop->dropRect;
        if (r.width() > 0 && r.height() > 0) {
            const INotationConfiguration* conf = configuration.get().get();
            const Color color = conf ? Color::fromQColor(conf->dropRectColor()) : Color(0, 101, 191, 51);
            painter->fillRect(r, Brush(color));
        }
    }
    if (const std::optional<RangeDropData>& drop = m_dropData.rangeDropData) {
        const Score* s = score();
        const INotationConfiguration* conf = configuration.get().get();
        const Color color = conf ? Color::fromQColor(conf->selectionColor(0)) : Color(0, 101, 191);
        // Uses the same stroke rule as the selection outline, but with the score's spatium, made
        // finite.
        const double sp = s ? overlayFinite(s->style().spatium()) : 0.0;
        const double width = std::max(3.0 / currentScaling(painter), 0.2 * sp);
        drawRangeRects(painter, drop->targetRects, color, width);
    }
}
