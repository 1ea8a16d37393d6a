// Pointer drags of the controller: moving items, grips and text selections, the lasso and
// the anchor lines, and drags that carry score content out of the notation view.

#include "notationinteraction.h"

#include <algorithm>
#include <cmath>

#include <QDrag>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

#include "global/log.h"
#include "global/translation.h"

#include "draw/painter.h"
#include "draw/types/transform.h"

#include "engraving/dom/barline.h"
#include "engraving/dom/dynamic.h"
#include "engraving/dom/lasso.h"
#include "engraving/dom/score.h"
#include "engraving/dom/select.h"
#include "engraving/dom/spanner.h"
#include "engraving/dom/spannersegment.h"
#include "engraving/dom/textbase.h"
#include "engraving/rendering/isinglerenderer.h"

#include "notation/inotationconfiguration.h"

#include "notation.h"
#include "notationselection.h"

using namespace tes::notation;
using namespace tes::engraving;
using orva::LineF;
using orva::PointF;
using orva::RectF;

namespace {
// Replaces NaN and the infinities with zero, so a division by a zero zoom or an overflowed product
// never puts non-finite numbers into edit data, lasso boxes, pixmap sizes or hotspots.
double dragFinite(double v)
{
    return std::isfinite(v) ? v : 0.0;
}

// Each axis is checked on its own, so a point whose x is NaN keeps its valid y and becomes (0, y).
PointF dragFinite(const PointF& p)
{
    return PointF(dragFinite(p.x()), dragFinite(p.y()));
}

// The layout box is relative to the item, so it is shifted by the item's canvas position. The
// lasso code passes this area to the score's repaint region before and after resizing.
RectF canvasRectOf(const EngravingItem* item)
{
    return item->ldata()->bbox().translated(item->canvasPos());
}

// The tolerance never drops below 1e-7 and otherwise grows with the larger magnitude. For example,
// 0 and 5e-8 coincide, and 1000 and 1000.00005 also coincide because the tolerance there is 1e-4.
// updateGripAnchorLines uses this to drop zero-length lines.
bool pointsCoincide(const PointF& a, const PointF& b)
{
    auto same = [](double x, double y) {
        return std::abs(x - y) <= 1e-7 * std::max({ 1.0, std::abs(x), std::abs(y) });
    };
    return same(a.x(), b.x()) && same(a.y(), b.y());
}
}

// ---- Drag data

void NotationInteraction::DragData::reset()
{
    // drag() reads a start position at the origin as the first move of a new drag and records the
    // next fromPos there. The element list is kept so that startDrag can pass m_dragData.elements
    // back in.
    startPos = PointF();
    grabOffset = PointF();
    ed.clear();
    while (!dragGroups.empty()) {
        dragGroups.pop_back();
    }
}

// ---- Item, grip and text drags

bool NotationInteraction::isLassoShown() const
{
    // The lasso object outlives a drag. It counts as shown only while its box has both positive
    // width and positive height, and endLasso empties the box instead of deleting it.
    if (!m_lasso) {
        return false;
    }
    const RectF r = m_lasso->ldata()->bbox();
    return r.width() > 0 && r.height() > 0;
}

bool NotationInteraction::isDragStarted() const
{
    // A lasso drag builds no groups, so the lasso check is what reports it as started. An item
    // drag is reported through its non-empty group list.
    return !m_dragData.dragGroups.empty() || isLassoShown();
}

void NotationInteraction::startDrag(const std::vector<EngravingItem*>& elems, const PointF& eoffset,
                                    const std::function<bool(const EngravingItem*)>& isDraggable)
{
    // With no predicate nothing can be filtered. The call returns before any reset, so the
    // previous drag data stays as it was.
    ON_ASSERT_FAILED(isDraggable) {
        return;
    }
    // The reset clears groups and offsets but not the elements. The address check avoids assigning
    // the vector to itself when the caller passed m_dragData.elements.
    m_dragData.reset();
    if (&elems != &m_dragData.elements) {
        m_dragData.elements = elems;
    }
    m_dragData.grabOffset = eoffset;
    // The modifiers are sampled once here and stored in both edit data objects, so a grip edit and
    // the item groups see the keys held at the press. drag() refreshes them on every move.
    const int modifiers = int(QGuiApplication::keyboardModifiers());
    m_editData.modifiers = modifiers;

    // Items ask the predicate about neighbours that may be missing (a dynamic about the
    // hairpins snapped to it): a missing item is never dragged, whatever the caller's
    // predicate makes of null.
    const std::function<bool(const EngravingItem*)> draggable = [isDraggable](const EngravingItem* e) {
        return e && isDraggable(e);
    };
    // Null entries are skipped. An item the predicate refuses can still join through its spanner's
    // front segment, and the spanner itself then builds the group.
    for (EngravingItem* e : m_dragData.elements) {
        if (!e) {
            continue;
        }
        if (!draggable(e)) {
            // A spanner moves when its first segment may be dragged.
            const Spanner* sp = e->isSpanner() ? static_cast<const Spanner*>(e) : nullptr;
            const SpannerSegment* front = sp ? sp->frontSegment() : nullptr;
            if (!front || !draggable(front)) {
                continue;
            }
        }
        // Each item builds its own group with the wrapped predicate. A null or disabled group is
        // dropped, so it never receives drag or endDrag calls.
        std::unique_ptr<ElementGroup> group = e->getDragGroup(draggable);
        if (group && group->enabled()) {
            m_dragData.dragGroups.push_back(std::move(group));
        }
    }

    // This is cleared so that endDrag sends the notation-changed notice. It sends the drop-changed
    // notice instead only if the flag was set during this drag.
    m_notifyAboutDropChanged = false;
    if (m_undoStack) {
        // The undo index before the drag is remembered. endDrag merges the hairpin step only down
        // to this index, so no earlier step is pulled into the drag. The change name gets the
        // element count for its plural form.
        m_dragStartStateIndex = m_undoStack->currentStateIndex();
        m_undoStack->prepareChanges(orva::TranslatableString("undoableAction", "Drag element(s)", nullptr,
                                                             int(m_dragData.elements.size())));
    }

    // The proximity from the configuration is halved and divided by the view's horizontal scale.
    // For example, 8 at a zoom of 2 gives 8 / 2 / 2 = 2 score units. A zero scale gives infinity,
    // which dragFinite turns into 0.
    const int proximity = configuration.get() ? configuration.get()->selectionProximity() : 0;
    double scale = 1.0;
    if (m_notation && m_notation->viewState()) {
        scale = m_notation->viewState()->matrix().m11();
    }
    m_scoreCallbacks.setSelectionProximity(dragFinite(proximity / 2.0 / scale));

    // A grip edit moves only the edited item's grip. drag() and doEndDrag also take their grip
    // branch, so the groups built above are not started, moved or ended while the grip edit lasts.
    if (isGripEditStarted()) {
        m_editData.element->startDragGrip(m_editData);
        return;
    }
    m_dragData.ed.modifiers = modifiers;
    for (const std::unique_ptr<ElementGroup>& g : m_dragData.dragGroups) {
        g->startDrag(m_dragData.ed);
    }
}

void NotationInteraction::drag(const PointF& fromPos, const PointF& toPos, DragMode mode)
{
    Score* s = score();
    if (!s) {
        return;
    }
    EditData& ed = m_dragData.ed;
    // The first move after startDrag finds the start position at the origin. It records fromPos as
    // both the drag origin and the current position, so the first step is measured from the press
    // point.
    if (std::abs(m_dragData.startPos.x()) < 1e-7 && std::abs(m_dragData.startPos.y()) < 1e-7) {
        m_dragData.startPos = fromPos;
        ed.pos = fromPos;
    }

    // delta is toPos − (startPos − grabOffset), stepDelta is the move since the last call, and
    // totalDelta equals toPos − startPos. For example, start (10,10), grab offset (2,3) and to
    // (15,12) give delta (7,5) and totalDelta (5,2).
    PointF delta = dragFinite(toPos - (m_dragData.startPos - m_dragData.grabOffset));
    PointF evtDelta = dragFinite(toPos - ed.pos);
    PointF moveDelta = dragFinite(delta - m_dragData.grabOffset);

    // A constrained mode freezes one axis at the previous move's values and zeroes the step on
    // that axis. Bar line grip drags ignore the constraint.
    const bool barLineGrip = isGripEditStarted() && m_editData.element->isBarLine();
    if (!barLineGrip) {
        if (mode == DragMode::HorizontalOnly) {
            delta.setY(ed.delta.y());
            moveDelta.setY(ed.totalDelta.y());
            evtDelta.setY(0.0);
        } else if (mode == DragMode::VerticalOnly) {
            delta.setX(ed.delta.x());
            moveDelta.setX(ed.totalDelta.x());
            evtDelta.setX(0.0);
        }
    }

    // prevPos must be saved before pos is overwritten below, so items can compare the last two
    // pointer positions.
    ed.prevPos = ed.pos;
    const INotationConfiguration* conf = configuration.get().get();
    // Grid snapping is read on every move, so a settings change takes effect mid-drag. With no
    // configuration there is no snapping on either axis.
    ed.hRasterSnap = conf && conf->isSnappedToGrid(Orientation::Horizontal);
    ed.vRasterSnap = conf && conf->isSnappedToGrid(Orientation::Vertical);
    ed.delta = delta;
    ed.totalDelta = moveDelta;
    ed.stepDelta = evtDelta;
    ed.pos = toPos;
    ed.modifiers = int(QGuiApplication::keyboardModifiers());

    // While text is edited, the pointer extends the text selection through m_editData. The score
    // is not updated here and anchor lines are left unchanged.
    if (isTextEditingStarted()) {
        m_editData.pos = toPos;
        static_cast<TextBase*>(m_editData.element)->dragTo(m_editData);
        notifyAboutTextEditingChanged();
        return;
    }

    const bool gripEdit = isGripEditStarted();
    if (gripEdit) {
        EngravingItem* edited = m_editData.element;
        // The drag edit data takes the grip and the item's edit data that startDragGrip stored in
        // m_editData. The data is added only once, so a second move does not add it again. delta
        // becomes the step since the last move.
        ed.curGrip = m_editData.curGrip;
        ed.delta = evtDelta;
        ed.totalDelta = ed.delta - m_dragData.grabOffset;
        if (std::shared_ptr<ElementEditData> data = m_editData.getData(edited)) {
            if (!ed.getData(edited)) {
                ed.addData(data);
            }
        }
        edited->dragGrip(ed);
        // A dynamic's grip drag may add a hairpin. It counts as the left side only when the
        // dynamic has a left grip and the START grip is held. endDrag then merges the hairpin's
        // undo step with the drag.
        if (edited->type() == ElementType::DYNAMIC) {
            Dynamic* dynamic = static_cast<Dynamic*>(edited);
            const bool isLeftGrip = dynamic->hasLeftGrip() && m_editData.curGrip == Grip::START;
            addHairpinOnGripDrag(m_editData, isLeftGrip);
        }
    } else {
        for (const std::unique_ptr<ElementGroup>& g : m_dragData.dragGroups) {
            // Each group returns the area it changed, and that area joins the repaint region
            // before the single score update below.
            s->addRefresh(g->drag(ed));
        }
    }

    s->update(true, false);

    // Grip edits show the grip's own anchor lines. A dynamic with grip index 2 or higher instead
    // shows the selection's drag anchor lines, as item drags do.
    if (gripEdit && !(m_editData.element->type() == ElementType::DYNAMIC && int(m_editData.curGrip) >= 2)) {
        updateGripAnchorLines();
    } else {
        updateDragAnchorLines();
    }

    // With nothing to move, the pointer spans a lasso from the recorded start position.
    if (m_dragData.elements.empty()) {
        doDragLasso(toPos);
    }

    notifyAboutDragChanged();
}

void NotationInteraction::doDragLasso(const PointF& pos)
{
    Score* s = score();
    if (!s) {
        return;
    }
    // The lasso is created on first use and remembers the score it was made for.
    if (!m_lasso) {
        m_lasso = new Lasso(s);
        m_lassoScore = s;
    }
    // The old area is queued for repaint before resizing and the new one after, so both the shrunk
    // and the grown parts are redrawn.
    s->addRefresh(canvasRectOf(m_lasso));
    const PointF a = m_dragData.startPos;
    // The box is normalised from two corners. For example, start (50,40) and pointer (20,70) give
    // x 20, y 40, width 30 and height 30.
    const RectF r(std::min(a.x(), pos.x()), std::min(a.y(), pos.y()), std::abs(pos.x() - a.x()), std::abs(pos.y() - a.y()));
    m_lasso->mutldata()->setBbox(dragFinite(r.topLeft()).x(), dragFinite(r.topLeft()).y(), dragFinite(r.width()),
                                 dragFinite(r.height()));
    s->addRefresh(canvasRectOf(m_lasso));
    // Selection follows the lasso box on every move, not only at release.
    s->lassoSelect(m_lasso->ldata()->bbox());
    s->update(true, false);
}

void NotationInteraction::endLasso()
{
    Score* s = score();
    if (!m_lasso || !s) {
        return;
    }
    s->addRefresh(canvasRectOf(m_lasso));
    // The empty box makes isLassoShown false, while the object is kept for the next lasso.
    m_lasso->mutldata()->setBbox(RectF());
    s->lassoSelectEnd();
    s->update(true, false);
}

void NotationInteraction::doEndDrag()
{
    // A grip drag ends the grip first and then the whole edit. Otherwise the groups end their
    // drag, followed by the lasso if one is shown.
    if (isGripEditStarted()) {
        m_editData.element->endDragGrip(m_editData);
        m_editData.element->endEdit(m_editData);
    } else {
        for (const std::unique_ptr<ElementGroup>& g : m_dragData.dragGroups) {
            g->endDrag(m_dragData.ed);
        }
        if (isLassoShown()) {
            endLasso();
        }
    }
    // After the reset no groups remain, so isDragStarted turns false once the lasso is also gone.
    m_dragData.reset();
    // During an element drop, setDropTarget(nullptr) also clears the anchor lines and the target
    // highlight. Otherwise only the lines need clearing.
    if (m_dropData.elementDropData) {
        setDropTarget(nullptr, false);
    } else {
        m_anchorLines.clear();
    }
}

void NotationInteraction::endDrag()
{
    doEndDrag();
    // The groups' endDrag edits happen before the commit, so they land in the same undo step as
    // the drag.
    if (m_undoStack) {
        m_undoStack->commitChanges();
    }
    if (m_notifyAboutDropChanged) {
        notifyAboutDropChanged();
    } else {
        notifyAboutNotationChanged();
    }
    // A hairpin made by the grip drag of a dynamic is one step with the drag itself; when
    // the hairpin joined the drag's own change there is nothing to merge, and no step made
    // before the drag is ever merged into it.
    if (m_editData.hairpinAddedOnGripDrag && m_undoStack) {
        const size_t current = m_undoStack->currentStateIndex();
        // For example, with a start index of 4 and a current index of 6, the call merges at 4.
        // With a current index of 5, 3 is below 4, so nothing is merged.
        if (current >= 2 && current - 2 >= m_dragStartStateIndex) {
            m_undoStack->mergeCommands(current - 2);
        }
    }
    // Merged once: a later drag of the same edit is a step of its own.
    m_editData.hairpinAddedOnGripDrag = false;
    notifyAboutDragChanged();
    checkAndShowError();
}

// ---- Anchor lines

void NotationInteraction::updateDragAnchorLines()
{
    // The lines are rebuilt from every selected item and replace the previous set. Null entries
    // are skipped.
    std::vector<LineF> lines;
    for (const EngravingItem* e : m_selection->elements()) {
        if (!e) {
            continue;
        }
        const std::vector<LineF> own = e->dragAnchorLines();
        lines.insert(lines.end(), own.begin(), own.end());
    }
    m_anchorLines = std::move(lines);
}

void NotationInteraction::updateGripAnchorLines()
{
    const EngravingItem* e = m_editData.element;
    if (!e) {
        return;
    }
    // With no grip held, the item's default grip decides which lines are shown.
    const Grip grip = m_editData.curGrip == Grip::NO_GRIP ? e->defaultGrip() : m_editData.curGrip;
    std::vector<LineF> lines = e->gripAnchorLines(grip);
    // Lines whose two ends coincide within the relative tolerance would draw nothing, so they are
    // removed.
    lines.erase(std::remove_if(lines.begin(), lines.end(), [](const LineF& l) {
        return pointsCoincide(l.p1(), l.p2());
    }), lines.end());
    m_anchorLines = std::move(lines);
}

void NotationInteraction::resetAnchorLines()
{
    m_anchorLines.clear();
}

// ---- Outgoing drags

bool NotationInteraction::isOutgoingDragElementAllowed(const EngravingItem* element) const
{
    // Null is refused. The listed types are refused, and every other type may be dragged out of
    // the view.
    if (!element) {
        return false;
    }
    switch (element->type()) {
    case ElementType::NOTE:
    case ElementType::MEASURE:
    case ElementType::HBOX:
    case ElementType::VBOX:
    case ElementType::TBOX:
    case ElementType::FBOX:
    case ElementType::NOTELINE:
    case ElementType::NOTELINE_SEGMENT:
    case ElementType::GUITAR_BEND:
    case ElementType::GUITAR_BEND_SEGMENT:
    case ElementType::GUITAR_BEND_HOLD:
    case ElementType::GUITAR_BEND_HOLD_SEGMENT:
    case ElementType::GUITAR_BEND_TEXT:
        return false;
    default:
        return true;
    }
}

void NotationInteraction::startOutgoingDrag(QMimeData* mimeData, QObject* dragSource)
{
    // The previous drag's destroyed-handler is disconnected first, so its late destruction cannot
    // clear the pointer to the new drag.
    QObject::disconnect(m_outgoingDragDestroyed);
    // The QDrag is a child of the drag source, and setMimeData gives it ownership of the mime
    // data.
    QDrag* drag = new QDrag(dragSource);
    m_outgoingDrag = drag;
    drag->setMimeData(mimeData);
    // The lambda captures the drag it was made for. Only that object's destruction clears
    // m_outgoingDrag, and only while it is still the current drag.
    m_outgoingDragDestroyed = QObject::connect(drag, &QObject::destroyed, [this, drag]() {
        if (m_outgoingDrag == drag) {
            m_outgoingDrag = nullptr;
        }
    });
}

Qt::DropAction NotationInteraction::execOutgoingDrag(Qt::DropActions actions)
{
    // A hook, when set, replaces QDrag::exec, which otherwise runs its own event loop until the
    // drop or cancel.
    if (m_outgoingDragExec) {
        return m_outgoingDragExec(m_outgoingDrag, actions);
    }
    return m_outgoingDrag->exec(actions);
}

void NotationInteraction::startOutgoingDragElement(const EngravingItem* element, QObject* dragSource, const PointF& hotspot)
{
    if (!element) {
        return;
    }
    // Only one drag runs at a time: a drag still held is ended first.
    if (isOutgoingDragStarted()) {
        endOutgoingDrag();
    }

    const EngravingItem* carried = element;
    // A segment is never carried alone: the whole spanner's mime data is put into the drag. The
    // preview still draws only the segment.
    if (element->isSpannerSegment()) {
        carried = static_cast<const SpannerSegment*>(element)->spanner();
    }
    // A segment without a spanner carries empty data under the symbol format.
    const orva::ByteArray bytes = carried ? carried->mimeData(PointF()) : orva::ByteArray();
    auto* mimeData = new QMimeData();
    mimeData->setData(mimeSymbolFormat, QByteArray(reinterpret_cast<const char*>(bytes.constData()), qsizetype(bytes.size())));
    startOutgoingDrag(mimeData, dragSource);

    const QScreen* screen = QGuiApplication::primaryScreen();
    // The scale comes from the primary screen's physical dots per inch. With no screen the scale
    // is 0, so the pixmap is 0×0, null and unpainted, and the hotspot is (0,0).
    const double s = screen ? screen->physicalDotsPerInch() / 1200.0 : 0.0;
    const double r = screen ? screen->devicePixelRatio() : 1.0;
    // The box is padded by 4 units on each side, and the pixmap size is its scaled size rounded
    // up. For example, ratio 2, scale 0.1 and width 108 give 22 pixels.
    const RectF b = element->ldata()->bbox().adjusted(-4.0, -4.0, 4.0, 4.0);
    const int w = int(std::ceil(dragFinite(r * s * b.width())));
    const int h = int(std::ceil(dragFinite(r * s * b.height())));
    QPixmap pixmap(std::max(w, 0), std::max(h, 0));
    pixmap.setDevicePixelRatio(r);
    pixmap.fill(Qt::transparent);
    if (!pixmap.isNull()) {
        QPainter qp(&pixmap);
        orva::draw::Painter painter(&qp, "startOutgoingDragElement");
        painter.setAntialiasing(true);
        // Scaling first and then translating by the padded box's corner puts that corner at the
        // pixmap origin.
        painter.scale(s, s);
        painter.translate(-b.x(), -b.y());
        if (singleRenderer.get()) {
            rendering::PaintOptions opt;
            // Colours are inverted only when the configuration asks for an inverted score. Without
            // a renderer the pixmap stays transparent.
            opt.colorsInverted = configuration.get() ? configuration.get()->shouldInvertScore() : false;
            singleRenderer.get()->drawItem(element, &painter, opt);
        }
        painter.endDraw();
    }
    m_outgoingDrag->setPixmap(pixmap);
    m_outgoingDrag->setHotSpot(QPoint(int(dragFinite(s * hotspot.x())), int(dragFinite(s * hotspot.y()))));

    // Only a copy is offered, so the score keeps the element whatever the drop target does.
    execOutgoingDrag(Qt::CopyAction);
}

void NotationInteraction::startOutgoingDragRange(QObject* dragSource)
{
    if (isOutgoingDragStarted()) {
        endOutgoingDrag();
    }
    // Only a range selection that can be copied is dragged out, and a null mime object also stops
    // it.
    if (!m_selection->isRange() || !m_selection->canCopy().success()) {
        return;
    }
    QMimeData* mimeData = m_selection->qMimeData();
    if (!mimeData) {
        return;
    }
    startOutgoingDrag(mimeData, dragSource);
    // A 1×1 transparent pixmap gives the drag no visible preview.
    QPixmap pixmap(1, 1);
    pixmap.fill(Qt::transparent);
    m_outgoingDrag->setPixmap(pixmap);
    // Unlike single elements, a range may be moved as well as copied.
    execOutgoingDrag(Qt::CopyAction | Qt::MoveAction);
}

bool NotationInteraction::isOutgoingDragStarted() const
{
    return m_outgoingDrag != nullptr;
}

void NotationInteraction::endOutgoingDrag()
{
    if (!m_outgoingDrag) {
        return;
    }
    QDrag* drag = m_outgoingDrag;
    // The pointer is cleared before deleteLater, so isOutgoingDragStarted is false at once. The
    // destroyed-handler later sees a different pointer and leaves it alone.
    m_outgoingDrag = nullptr;
    // Qt may still be inside this drag's event handling: let the event loop free it.
    drag->deleteLater();
}
