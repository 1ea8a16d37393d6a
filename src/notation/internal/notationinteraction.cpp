/*
 * Turns pointer positions, key presses and commands into changes to one notation's score: it
 * hit-tests canvas points against pages and items, picks and moves the selection, nudges items,
 * edits them through grips or keys, and asks the view to bring an item into sight. Every change to
 * the score is bracketed by startEdit and then apply or rollback, which open, commit or discard a
 * named batch on the undo stack; apply then sends either a drop or a notation change notification.
 * The item being edited, its current grip and grip rectangles live in m_editData, and the last hit
 * item in m_hitElementContext; both are cleared when the score reports that item destroyed.
 * Selection changes are reported only through notifyAboutSelectionChangedIfNeed, which reads and
 * clears the score's own changed flag.
 */
#include "notationinteraction.h"
#include "notationinteraction_support.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_set>

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>

#include "global/log.h"
#include "global/profiler/profiler.h"
#include "global/translation.h"

#include "engraving/dom/anchors.h"
#include "engraving/dom/bracket.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/gradualtempochange.h"
#include "engraving/dom/hairpin.h"
#include "engraving/dom/hairpinsegment.h"
#include "engraving/dom/harmony.h"
#include "engraving/dom/input.h"
#include "engraving/dom/lasso.h"
#include "engraving/dom/lyrics.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/navigate.h"
#include "engraving/dom/note.h"
#include "engraving/dom/notedot.h"
#include "engraving/dom/page.h"
#include "engraving/dom/part.h"
#include "engraving/dom/quenor.h"
#include "engraving/dom/rest.h"
#include "engraving/dom/score.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/select.h"
#include "engraving/dom/soundflag.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/stafflines.h"
#include "engraving/dom/stafftype.h"
#include "engraving/dom/stringdata.h"
#include "engraving/dom/system.h"
#include "engraving/dom/tbox.h"
#include "engraving/dom/textbase.h"
#include "engraving/dom/textblock.h"
#include "engraving/dom/textcursor.h"
#include "engraving/editing/editnote.h"
#include "engraving/editing/textedit.h"
#include "engraving/infrastructure/shape.h"
#include "engraving/style/styledef.h"

#include "notation/inotationconfiguration.h"

#include "notation.h"
#include "notationnoteinput.h"
#include "notationselection.h"
#include "notationselectionfilter.h"
#include "quenorerrorscontroller.h"

#include "itemtype.h"

using namespace tes::notation;
using namespace tes::engraving;
using orva::PointF;
using orva::RectF;
using orva::TranslatableString;

using tes::notation::interaction::commandName;

namespace {


// Line and fixed-horizontal layouts count as continuous: point2page then always answers with the
// first page, and onViewModeChanged drops selections inside vertical and fret frames.
bool isContinuous(const Score* score)
{
    const LayoutMode mode = score->layoutMode();
    return mode == LayoutMode::LINE || mode == LayoutMode::HORIZONTAL_FIXED;
}

// The four frame box types; elementIsLess uses this to order text, images, fret diagrams and
// harmony against the frame that holds them.
bool isFrame(ElementType t)
{
    return t == ElementType::HBOX || t == ElementType::VBOX || t == ElementType::TBOX || t == ElementType::FBOX;
}


// The page's laid-out bounding box moved by its position plus offset, giving its rectangle in
// canvas coordinates; callers normalize it before comparing edges.
RectF pageCanvasRect(const Page* page)
{
    return page->ldata()->bbox().translated(page->pos() + page->offset());
}

// The first page under the point. Layout places the pages one after another in a row, left
// to right or top to bottom, so their edges along that row only grow: a binary search finds
// the first page not wholly before the point, and only the pages from there that start at or
// before it can hold it.
Page* pageContaining(const std::vector<Page*>& pages, const PointF& pos)
{
    if (pages.empty()) {
        return nullptr;
    }
    const RectF first = pageCanvasRect(pages.front()).normalized();
    const RectF last = pageCanvasRect(pages.back()).normalized();
    // With one page, or when the first and last pages differ in their left edge, the row runs
    // along x; pages stacked vertically share a left edge, so the row runs along y. Example: pages
    // at x 0, 1000, 2000 search on x; two pages at x 0 with y 0 and 1500 search on y.
    const bool alongX = pages.size() == 1 || last.left() != first.left();
    const double at = alongX ? pos.x() : pos.y();
    const auto startOf = [alongX](const RectF& r) { return alongX ? r.left() : r.top(); };
    const auto endOf = [alongX](const RectF& r) { return alongX ? r.right() : r.bottom(); };

    // partition_point needs the predicate true for a prefix and false after it, which holds
    // because page ends grow along the row. Example: ends 800, 1800, 2800 along x and a point at x
    // 1500 give the second page as the first one not wholly before it.
    auto it = std::partition_point(pages.begin(), pages.end(), [&](const Page* page) {
        return endOf(pageCanvasRect(page).normalized()) < at;
    });
    // A page found this way may still miss the point, in the gap between pages or on the other
    // axis, so the loop keeps testing until a page starts beyond the point.
    for (; it != pages.end(); ++it) {
        const RectF r = pageCanvasRect(*it);
        if (startOf(r.normalized()) > at) {
            break;
        }
        // The full two-dimensional test, since the search above compared only one axis.
        if (r.contains(pos)) {
            return *it;
        }
    }
    return nullptr;
}


// True only when the item is a sound flag whose parent is the staff text being edited;
// needEndTextEditing and needEndElementEditing use it so that picking that flag keeps the current
// edit running.
bool isSoundFlagOfEditedStaffText(const EngravingItem* edited, const EngravingItem* item)
{
    return edited && isType(edited, ElementType::STAFF_TEXT) && item && isType(item, ElementType::SOUND_FLAG) && item->parentItem() == edited;
}


// The four arrow keys; they start a grip edit and are allowed as edit keys for items without text.
bool isArrowKey(int key)
{
    return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
}
}

// ---- Construction and the command frame

NotationInteraction::NotationInteraction(Notation* notation, INotationUndoStackPtr undoStack)
    : ivra::modularity::Contextable(notation ? notation->iocContext() : ivra::modularity::ContextPtr()),
    m_notation(notation), m_undoStack(std::move(undoStack))
{
    // Engraving-side editing reaches the view through this pointer to the score callbacks.
    m_editData.view = &m_scoreCallbacks;

    // The note input, selection, selection filter and errors controller are created once here and
    // share the notation; note input also gets this controller and the undo stack.
    m_noteInput = std::make_shared<NotationNoteInput>(notation, this, m_undoStack, iocContext());
    m_selection = std::make_shared<NotationSelection>(notation);
    // The filter calls back whenever it alters what is selected, so listeners hear about it
    // through the usual changed-flag check.
    m_selectionFilter = std::make_shared<NotationSelectionFilter>(notation, [this]() {
        notifyAboutSelectionChangedIfNeed();
    });
    m_errorsController = std::make_shared<QuenorErrorsController>(iocContext());

    // Leaving note input mode hides the shadow note; entering it changes nothing here.
    m_noteInput->stateChanged().onNotify(this, [this]() {
        if (!m_noteInput->isNoteInputMode()) {
            hideShadowNote();
        }
    });
    if (m_undoStack) {
        // An undo or redo ends a grip or plain element edit, but a running text edit is left
        // alone.
        m_undoStack->undoRedoNotification().onNotify(this, [this]() {
            if (!isTextEditingStarted()) {
                endEditElement();
            }
        });
        // Any change to the undo stack re-checks the score's selection flag and tells note input
        // listeners their state may have changed.
        m_undoStack->stackChanged().onNotify(this, [this]() {
            notifyAboutSelectionChangedIfNeed();
            m_noteInput->stateChanged().notify();
        });
    }
    // The callbacks get their back pointer now; they receive the score only later, in
    // onScoreInited.
    m_scoreCallbacks.setNotationInteraction(this);
    if (m_notation) {
        // Work that needs a score waits for scoreInited: onScoreInited hands the score to the
        // callbacks and subscribes to item destruction.
        m_notation->scoreInited().onNotify(this, [this]() { onScoreInited(); });
        m_notation->viewModeChanged().onNotify(this, [this]() { onViewModeChanged(); });
    }
}

NotationInteraction::~NotationInteraction()
{
    // Dropping all async subscriptions keeps the lambdas registered in the constructor from
    // running on a destroyed object.
    async_disconnectAll();
    // A drag object still with Qt must not reach back into a controller that is gone.
    QObject::disconnect(m_outgoingDragDestroyed);
    // The lasso is deleted only while the score it was made for is still alive; otherwise the
    // pointer is just cleared.
    if (m_lasso && Score::isScoreObjectAlive(m_lassoScore)) {
        delete m_lasso;
    }
    m_lasso = nullptr;
}

// Null without a notation or before it has a score; every method below that needs the score
// returns early on null.
Score* NotationInteraction::score() const
{
    return m_notation ? m_notation->score() : nullptr;
}

INotationNoteInputPtr NotationInteraction::noteInput() const
{
    return m_noteInput;
}

void NotationInteraction::startEdit(const TranslatableString& name)
{
    // Cleared at the start of each edit, so apply reports a notation change unless something sets
    // the drop flag during the edit. Each startEdit must be paired with apply or rollback.
    m_notifyAboutDropChanged = false;
    if (m_undoStack) {
        m_undoStack->prepareChanges(name);
    }
}

// Commits the open batch, then sends exactly one notification: a drop change when the flag was set
// during the edit, otherwise a notation change.
void NotationInteraction::apply()
{
    if (m_undoStack) {
        m_undoStack->commitChanges();
    }
    if (m_notifyAboutDropChanged) {
        notifyAboutDropChanged();
    } else {
        notifyAboutNotationChanged();
    }
}

// Discards the open batch and sends no notification.
void NotationInteraction::rollback()
{
    if (m_undoStack) {
        m_undoStack->rollbackChanges();
    }
}

void NotationInteraction::checkAndShowError()
{
    // Without an errors controller this logs an assertion failure and returns.
    ON_ASSERT_FAILED(m_errorsController) {
        return;
    }
    m_errorsController->checkAndShowQuenorError();
}

// Runs any argument-free Score member inside one named edit; a missing score or a null member
// pointer does nothing, not even opening the edit.
void NotationInteraction::execute(void (Score::*function)(), const TranslatableString& name)
{
    Score* s = score();
    if (!s || !function) {
        return;
    }
    startEdit(name);
    (s->*function)();
    apply();
}

void NotationInteraction::notifyAboutDropChanged()
{
    m_dropChanged.notify();
}

void NotationInteraction::notifyAboutDragChanged()
{
    m_dragChanged.notify();
}

void NotationInteraction::notifyAboutTextEditingStarted()
{
    m_textEditingStarted.notify();
}

void NotationInteraction::notifyAboutTextEditingChanged()
{
    m_textEditingChanged.notify();
}

void NotationInteraction::notifyAboutTextEditingEnded(TextBase* text)
{
    m_textEditingEnded.send(text);
}

void NotationInteraction::notifyAboutNotationChanged()
{
    PROFILE_FUNCTION();
    if (m_notation) {
        m_notation->notifyAboutNotationChanged();
    }
}

void NotationInteraction::notifyAboutNoteInputStateChanged()
{
    m_noteInput->stateChanged().notify();
}

// The score sets its own selectionChanged flag when its selection changes; clearing it here means
// each change is notified once, and calls with no new change send nothing.
void NotationInteraction::notifyAboutSelectionChangedIfNeed()
{
    Score* s = score();
    if (!s || !s->selectionChanged()) {
        return;
    }
    PROFILE_FUNCTION();
    s->setSelectionChanged(false);
    m_selectionChanged.notify();
}

void NotationInteraction::onScoreInited()
{
    Score* s = score();
    if (!s) {
        return;
    }
    m_scoreCallbacks.setScore(s);
    // Each destroyed item is checked against the pointers this controller keeps, so they never
    // point to freed items.
    s->elementDestroyed().onReceive(this, [this](EngravingItem* element) { onElementDestroyed(element); });
}

void NotationInteraction::onElementDestroyed(EngravingItem* element)
{
    // Only the edited item is cleared; the rest of the edit data, such as the grip, stays as it
    // was.
    if (m_editData.element == element) {
        m_editData.element = nullptr;
    }
    if (m_hitElementContext.element == element) {
        m_hitElementContext = HitElementContext();
    }
}

// On switching into a continuous layout, selected items inside vertical or fret frames are
// deselected, and editing ends when the edited item is one of them.
void NotationInteraction::onViewModeChanged()
{
    Score* s = score();
    if (!s || !isContinuous(s)) {
        return;
    }
    // A copy of the selected list is taken, since deselect changes the selection while the loop
    // runs.
    const std::vector<EngravingItem*> selected = s->selection().elements();
    for (EngravingItem* e : selected) {
        if (e->findAncestor(ElementType::VBOX) || e->findAncestor(ElementType::FBOX)) {
            s->deselect(e);
            if (e == m_editData.element) {
                endEditElement();
            }
        }
    }
}

// Same pattern as execute: one named edit around a score command, then apply.
void NotationInteraction::toggleVisible()
{
    Score* s = score();
    if (!s) {
        return;
    }
    startEdit(commandName("Toggle visible"));
    s->cmdToggleVisible();
    apply();
}

// ---- Channels

ivra::async::Channel<bool> NotationInteraction::shadowNoteChanged() const
{
    return m_shadowNoteChanged;
}

ivra::async::Notification NotationInteraction::selectionChanged() const
{
    return m_selectionChanged;
}

ivra::async::Notification NotationInteraction::dragChanged() const
{
    return m_dragChanged;
}

ivra::async::Notification NotationInteraction::dropChanged() const
{
    return m_dropChanged;
}

ivra::async::Notification NotationInteraction::textEditingStarted() const
{
    return m_textEditingStarted;
}

ivra::async::Notification NotationInteraction::textEditingChanged() const
{
    return m_textEditingChanged;
}

ivra::async::Channel<TextBase*> NotationInteraction::textEditingEnded() const
{
    return m_textEditingEnded;
}

ivra::async::Channel<ScoreConfigType> NotationInteraction::scoreConfigChanged() const
{
    return m_scoreConfigChanged;
}

ivra::async::Notification NotationInteraction::isEditingElementChanged() const
{
    return m_isEditingElementChanged;
}

ivra::async::Channel<INotationInteraction::ShowItemRequest> NotationInteraction::showItemRequested() const
{
    return m_showItemRequested;
}

// ---- Hit testing

Page* NotationInteraction::point2page(const PointF& pos, bool useNearestPage) const
{
    // Without a score there is no page; otherwise continuous layouts always give the first page,
    // whatever the point.
    const Score* s = score();
    if (!s) {
        return nullptr;
    }
    const std::vector<Page*>& pages = s->pages();
    if (isContinuous(s)) {
        return pages.empty() ? nullptr : pages.front();
    }
    // A page under the point wins at once; the nearest-page search below runs only when none holds
    // it and the caller asked for one.
    if (Page* page = pageContaining(pages, pos)) {
        return page;
    }
    if (!useNearestPage) {
        return nullptr;
    }
    Page* nearest = nullptr;
    double best = std::numeric_limits<double>::max();
    for (Page* page : pages) {
        const RectF n = pageCanvasRect(page).normalized();
        // Distance from the point to the rectangle: zero on an axis where the point lies within
        // the rectangle's span. Example: rectangle x 0..100, y 0..200 and point (130, 250) give dx
        // 30, dy 50 and a distance of about 58.3.
        const double dx = std::max({ 0.0, n.left() - pos.x(), pos.x() - n.right() });
        const double dy = std::max({ 0.0, n.top() - pos.y(), pos.y() - n.bottom() });
        const double d = std::sqrt(dx * dx + dy * dy);
        // Strictly nearer pages replace the best, so on a tie the earlier page in the list stays.
        if (d < best) {
            best = d;
            nearest = page;
        }
    }
    return nearest;
}

std::vector<EngravingItem*> NotationInteraction::hitElements(const PointF& pos, float width) const
{
    Page* page = point2page(pos);
    if (!page) {
        return {};
    }
    // Items are stored per page, so the point is moved into page coordinates before testing them.
    const PointF p = pos - page->pos();
    const double w = width;

    // While text is being edited, the edited text wins when it touches a square 4w wide centred on
    // the point, 2w on each side, so clicks near the text stay in it.
    if (isTextEditingStarted()) {
        const RectF around(p.x() - 2 * w, p.y() - 2 * w, 4 * w, 4 * w);
        if (m_editData.element && m_editData.element->intersects(around)) {
            return { m_editData.element };
        }
    }

    // Reaches w to the left and above the point and 2w to the right and below.
    const RectF searchRect(p.x() - w, p.y() - w, 3 * w, 3 * w);
    std::vector<EngravingItem*> candidates = page->items(searchRect);

    // An item can be hit only when it is selectable and not the page itself; a sound flag counts
    // unless it should be hidden, and any other item counts when interaction is available for it.
    auto takes = [](EngravingItem* e) {
        if (e->flag(ElementFlag::NOT_SELECTABLE) || e->isPage()) {
            return false;
        }
        if (isType(e, ElementType::SOUND_FLAG)) {
            return !itemCast<SoundFlag>(e)->shouldHide();
        }
        return e->isInteractionAvailable();
    };

    std::vector<EngravingItem*> result;
    // First pass: items whose hit shape holds the exact point. Every candidate's visit mark is
    // reset here, whether or not it is taken.
    for (EngravingItem* e : candidates) {
        e->setVisitMark(false);
        if (takes(e) && e->hitShapeContains(p)) {
            result.push_back(e);
        }
    }
    // Second pass, used when nothing was hit exactly or the only exact hit is a measure: items
    // whose hit shape merely touches the search rectangle are appended, so small items near the
    // point can be chosen over the measure behind them.
    if (result.empty() || (result.size() == 1 && result.front()->isMeasure())) {
        for (EngravingItem* e : candidates) {
            if (takes(e) && e->hitShapeIntersects(searchRect)) {
                result.push_back(e);
            }
        }
    }
    if (result.empty()) {
        // Nothing at all near the point: fall back to the measure whose staff lines lie under it,
        // tested with the canvas position rather than the page one.
        const std::pair<Measure*, Staff*> hit = hitMeasure(pos);
        if (hit.first) {
            return { hit.first };
        }
        return result;
    }
    // Mixed types are not ordered consistently (a stem goes under a note by type, the rest by
    // stacking order); a stable sort stays within the list and keeps the order wherever it holds.
    std::stable_sort(result.begin(), result.end(), elementIsLess);
    // Ascending order puts the most preferred item last, which is the one hitElement returns.
    return result;
}

EngravingItem* NotationInteraction::hitElement(const PointF& pos, float width) const
{
    // The last item after sorting is the topmost by elementIsLess; it is reported to the selection
    // as hit before being returned.
    const std::vector<EngravingItem*> elements = hitElements(pos, width);
    if (elements.empty()) {
        return nullptr;
    }
    m_selection->onElementHit(elements.back());
    return elements.back();
}

std::pair<Measure*, Staff*> NotationInteraction::hitMeasure(const PointF& pos) const
{
    const Score* s = score();
    if (!s) {
        return { nullptr, nullptr };
    }
    staff_idx_t staffIdx = orva::nidx;
    Segment* seg = nullptr;
    PointF offset;
    // pos2measure fills in the staff index; a miss leaves it at nidx, which is treated as no hit.
    Measure* m = s->pos2measure(pos, &staffIdx, nullptr, &seg, &offset);
    if (!m || staffIdx == orva::nidx) {
        return { nullptr, nullptr };
    }
    const StaffLines* lines = m->staffLines(staffIdx);
    // The point must fall on the staff lines' hit shape in canvas coordinates, so a point in the
    // space between staves gives no measure.
    if (!lines || !lines->canvasHitShape().contains(pos)) {
        return { nullptr, nullptr };
    }
    // The measure is returned even when the staff index is beyond the score's staves; only the
    // staff is then null.
    return { m, staffIdx < s->nstaves() ? s->staff(staffIdx) : nullptr };
}

Staff* NotationInteraction::hitStaff(const PointF& pos) const
{
    return hitMeasure(pos).second;
}

std::vector<EngravingItem*> NotationInteraction::elementsAt(const PointF& pos) const
{
    Page* page = point2page(pos);
    if (!page) {
        return {};
    }
    // Unlike hitElements, every item at the exact page point is kept, with no selectability filter
    // and no search rectangle.
    std::vector<EngravingItem*> items = page->items(pos - page->pos());
    std::stable_sort(items.begin(), items.end(), elementIsLess);
    return items;
}

EngravingItem* NotationInteraction::elementAt(const PointF& pos) const
{
    const std::vector<EngravingItem*> items = elementsAt(pos);
    // The page itself is never returned as the item at a point.
    if (items.empty() || items.back()->isPage()) {
        return nullptr;
    }
    return items.back();
}

// Strict ordering meaning a lies below b, so the topmost item sorts last. The rules apply in turn:
// non-selectable below selectable; stems and hooks below notes, hooks below stems; frames below
// their text and images, fret boxes below fret diagrams and harmony; then stacking order z; then,
// for two notes or two note dots, hidden ones above; then track.
bool NotationInteraction::elementIsLess(const EngravingItem* a, const EngravingItem* b)
{
    const bool aSelectable = !a->flag(ElementFlag::NOT_SELECTABLE);
    const bool bSelectable = !b->flag(ElementFlag::NOT_SELECTABLE);
    if (aSelectable != bSelectable) {
        // Exactly one of the two is selectable: a is less only when b is the selectable one, so
        // non-selectable items sort first.
        return bSelectable;
    }

    const ElementType ta = a->type();
    const ElementType tb = b->type();
    auto frameRules = [&]() -> std::optional<bool> {
        if (ta == ElementType::TEXT && isFrame(tb)) {
            return false;
        }
        if (isFrame(ta)) {
            if (tb == ElementType::TEXT || tb == ElementType::IMAGE) {
                return true;
            }
            if (ta == ElementType::FBOX && (tb == ElementType::FRET_DIAGRAM || tb == ElementType::HARMONY)) {
                return true;
            }
        }
        if ((ta == ElementType::FRET_DIAGRAM || ta == ElementType::HARMONY) && tb == ElementType::FBOX) {
            return false;
        }
        if (ta == ElementType::IMAGE && isFrame(tb)) {
            return false;
        }
        return std::nullopt;
    };

    std::optional<bool> decided;
    // When a is a note, only the stem and hook rule applies; the frame rules are skipped and the
    // order falls through to z. The same holds when a is a stem and b is not a note.
    if (ta == ElementType::NOTE) {
        if (tb == ElementType::STEM || tb == ElementType::HOOK) {
            return false;
        }
    } else if (tb == ElementType::NOTE) {
        if (ta == ElementType::STEM || ta == ElementType::HOOK) {
            return true;
        }
        // A non-note against a note that is not a stem or hook goes on to the frame rules.
        decided = frameRules();
    } else if (ta == ElementType::STEM) {
        if (tb == ElementType::HOOK) {
            return false;
        }
    } else if (tb == ElementType::STEM) {
        if (ta == ElementType::HOOK) {
            return true;
        }
        decided = frameRules();
    } else {
        decided = frameRules();
    }
    if (decided) {
        return *decided;
    }

    // Stacking order decides whenever the type rules above did not.
    if (a->z() != b->z()) {
        return a->z() < b->z();
    }

    if (ta == tb) {
        if (ta == ElementType::NOTE) {
            // A hidden note is never below its peer, so hidden notes sort after visible ones of
            // the same stacking order; two hidden notes fall through to the track test.
            if (itemCast<Note>(a)->hidden()) {
                return false;
            }
            if (itemCast<Note>(b)->hidden()) {
                return true;
            }
        } else if (ta == ElementType::NOTEDOT) {
            // Dots follow the same rule through the note they belong to; a dot without a note
            // skips it.
            const Note* na = itemCast<NoteDot>(a)->note();
            const Note* nb = itemCast<NoteDot>(b)->note();
            if (na && na->hidden()) {
                return false;
            }
            if (nb && nb->hidden()) {
                return true;
            }
        }
    }
    // Last tie-break by track; equal tracks make neither less, so a stable sort keeps their input
    // order.
    return a->track() < b->track();
}

const INotationInteraction::HitElementContext& NotationInteraction::hitElementContext() const
{
    return m_hitElementContext;
}

void NotationInteraction::setHitElementContext(const HitElementContext& context)
{
    m_hitElementContext = context;
}

// ---- Selection

INotationSelectionPtr NotationInteraction::selection() const
{
    return m_selection;
}

INotationSelectionFilterPtr NotationInteraction::selectionFilter() const
{
    return m_selectionFilter;
}

void NotationInteraction::select(const std::vector<EngravingItem*>& elements, SelectType type, staff_idx_t staffIndex)
{
    PROFILE_FUNCTION();
    Score* s = score();
    if (!s) {
        return;
    }
    // The selection is held by reference, so after doSelect the same object reads the new values;
    // the old ones are copied out first.
    const Selection& sel = s->selection();
    const std::vector<EngravingItem*> oldItems = sel.elements();
    const SelState oldState = sel.state();
    const Fraction oldStart = sel.tickStart();
    const Fraction oldEnd = sel.tickEnd();
    const staff_idx_t oldStaffStart = sel.staffStart();
    const staff_idx_t oldStaffEnd = sel.staffEnd();

    doSelect(elements, type, staffIndex);

    // Ticks compare by cross-multiplication, so equal fractions written differently match: 1/2 and
    // 2/4 give 1*4 == 2*2. The products are taken in 64 bits.
    auto sameTick = [](const Fraction& a, const Fraction& b) {
        return int64_t(a.numerator()) * b.denominator() == int64_t(b.numerator()) * a.denominator();
    };
    // A range selection counts as changed when its tick span or staff span moved, even if its
    // element list is the same.
    if (sel.state() == SelState::RANGE) {
        if (!sameTick(sel.tickStart(), oldStart) || !sameTick(sel.tickEnd(), oldEnd) || sel.staffStart() != oldStaffStart
            || sel.staffEnd() != oldStaffEnd) {
            notifyAboutSelectionChangedIfNeed();
            return;
        }
    }
    // Otherwise a change of state or of the element list is reported; when neither moved, the
    // score's flag is cleared so a later check does not report this select.
    if (sel.state() != oldState || sel.elements() != oldItems) {
        notifyAboutSelectionChangedIfNeed();
    } else {
        // Nothing really changed: a later check must not report it.
        s->setSelectionChanged(false);
    }
}

void NotationInteraction::doSelect(const std::vector<EngravingItem*>& elements, SelectType type, staff_idx_t staffIndex)
{
    PROFILE_FUNCTION();
    Score* s = score();
    if (!s) {
        return;
    }
    // Editing ends before the score's selection changes: text editing when the new items no longer
    // include the edited text, otherwise element editing when the new single item differs.
    if (needEndTextEditing(elements)) {
        endEditText();
    } else if (needEndElementEditing(elements)) {
        endEditElement();
    }

    // Ctrl-click adding one item (Control alone, no other modifier) turns a range into a list, and
    // an item that is already selected is removed instead of added.
    if (type == SelectType::ADD && elements.size() == 1
        && QGuiApplication::keyboardModifiers() == Qt::ControlModifier) {
        if (s->selection().isRange()) {
            s->selection().setState(SelState::LIST);
            s->setUpdateAll();
        }
        if (elements.front()->selected()) {
            s->deselect(elements.front());
            return;
        }
    }

    // Picking a single key or time signature selects every signature of that type on the same
    // segment, one per staff.
    if (type == SelectType::SINGLE && elements.size() == 1) {
        EngravingItem* e = elements.front();
        if ((e->isKeySig() || e->isTimeSig()) && e->parent()) {
            selectElementsWithSameTypeOnSegment(e->type(), itemCast<Segment>(e->parent()));
            return;
        }
    }

    // Replace is carried out as deselect-all followed by add.
    if (type == SelectType::REPLACE) {
        s->selection().deselectAll();
        type = SelectType::ADD;
    }
    s->select(elements, type, staffIndex);
}

bool NotationInteraction::needEndTextEditing(const std::vector<EngravingItem*>& newSelectedElements) const
{
    // An empty new selection keeps text editing going; two or more items end it; a single item
    // ends it unless it is the edited text or that text's sound flag.
    if (!isTextEditingStarted() || newSelectedElements.empty()) {
        return false;
    }
    if (newSelectedElements.size() > 1) {
        return true;
    }
    const EngravingItem* item = newSelectedElements.front();
    if (isSoundFlagOfEditedStaffText(m_editData.element, item)) {
        return false;
    }
    return item != m_editData.element;
}

bool NotationInteraction::needEndElementEditing(const std::vector<EngravingItem*>& newSelectedElements) const
{
    if (!isEditingElement()) {
        return false;
    }
    // Any count other than one ends the edit, empty included. A single item is compared with the
    // score's current single selected item rather than with the edited item.
    if (newSelectedElements.size() != 1) {
        return true;
    }
    const EngravingItem* item = newSelectedElements.front();
    if (isSoundFlagOfEditedStaffText(m_editData.element, item)) {
        return false;
    }
    const Score* s = score();
    return !s || item != s->selection().element();
}

void NotationInteraction::selectElementsWithSameTypeOnSegment(ElementType elementType, Segment* segment)
{
    PROFILE_FUNCTION();
    ON_ASSERT_FAILED(segment) {
        return;
    }
    Score* s = score();
    if (!s) {
        return;
    }
    s->selection().deselectAll();
    std::vector<EngravingItem*> items;
    // Steps by kVoices, so only the first track of each staff is checked; the collected items are
    // added to a selection emptied just before.
    for (size_t track = 0; track < s->nstaves() * kVoices; track += kVoices) {
        EngravingItem* e = segment->element(track);
        if (e && e->type() == elementType) {
            items.push_back(e);
        }
    }
    s->select(items, SelectType::ADD, 0);
}

void NotationInteraction::moveChordNoteSelection(MoveDirection d)
{
    ON_ASSERT_FAILED(MoveDirection::Up == d || MoveDirection::Down == d) {
        return;
    }
    Score* s = score();
    EngravingItem* current = s ? s->selection().element() : nullptr;
    if (!current || !(current->isNote() || current->isRest())) {
        return;
    }
    // upAlt and downAlt give the next note or rest above or below; nothing happens when there is
    // none or it is the same item.
    EngravingItem* next = d == MoveDirection::Up ? s->upAlt(current) : s->downAlt(current);
    if (next && next != current) {
        select({ next }, SelectType::SINGLE, next->staffIdx());
        // A staff index of -1 asks showItem not to narrow the view to one staff.
        showItem(next, -1);
    }
}

void NotationInteraction::selectTopOrBottomOfChord(MoveDirection d)
{
    ON_ASSERT_FAILED(MoveDirection::Up == d || MoveDirection::Down == d) {
        return;
    }
    Score* s = score();
    EngravingItem* current = s ? s->selection().element() : nullptr;
    if (!current || !current->isNote()) {
        return;
    }
    Note* note = itemCast<Note>(current);
    // Moves to the top or bottom note of the same chord; the current item must be a note.
    Note* target = d == MoveDirection::Up ? s->upAltCtrl(note) : s->downAltCtrl(note);
    if (target && target != note) {
        select({ target }, SelectType::SINGLE, 0);
        showItem(target, -1);
    }
}

void NotationInteraction::moveSegmentSelection(MoveDirection d)
{
    ON_ASSERT_FAILED(MoveDirection::Left == d || MoveDirection::Right == d) {
        return;
    }
    Score* s = score();
    if (!s) {
        return;
    }
    EngravingItem* start = s->selection().element();
    const std::vector<EngravingItem*>& items = s->selection().elements();
    // With no single item, a list selection starts from its first item when moving left and from
    // its last when moving right.
    if (!start && !items.empty()) {
        start = d == MoveDirection::Left ? items.front() : items.back();
    }
    EngravingItem* target = nullptr;
    if (start) {
        target = d == MoveDirection::Left ? start->prevSegmentElement() : start->nextSegmentElement();
    }
    // No neighbouring segment item, or no selection at all: jump to the first or last item of the
    // score.
    if (!target) {
        target = d == MoveDirection::Left ? s->firstElement(true) : s->lastElement(true);
    }
    if (!target) {
        return;
    }
    select({ target }, SelectType::SINGLE, 0);
    showItem(target, -1);
}

// The single selected item takes priority; the last hit item is the fallback, which can be null.
EngravingItem* NotationInteraction::contextItem() const
{
    const Score* s = score();
    if (EngravingItem* e = s ? s->selection().element() : nullptr) {
        return e;
    }
    return m_hitElementContext.element;
}

void NotationInteraction::findAndSelectChordRest(const Fraction& tick)
{
    Score* s = score();
    ON_ASSERT_FAILED(selection() && s) {
        return;
    }
    // The chord-rest segment at or to the left of the tick is the search start; failing that is an
    // assertion failure.
    Segment* startSeg = s->tick2leftSegment(tick, false, SegmentType::ChordRest);
    ON_ASSERT_FAILED(startSeg && startSeg->isChordRestType()) {
        return;
    }
    const Selection& sel = s->selection();
    staff_idx_t staff = 0;
    voice_idx_t voice = 0;
    // The staff comes from the start of a range, or from the last listed item together with its
    // voice; an empty selection searches staff 0, voice 0.
    if (sel.isRange()) {
        staff = sel.staffStart();
    } else if (!sel.elements().empty() && sel.elements().back()) {
        const EngravingItem* last = sel.elements().back();
        staff = last->staffIdx();
        voice = last->voice();
    }
    EngravingItem* toSelect = nullptr;
    // A missing staff finds nothing rather than reading past the score's tracks.
    if (staff != orva::nidx && staff < s->nstaves()) {
        // Walks backward one chord-rest segment at a time, trying the preferred voice first and
        // then the other voices of the same staff in order; the first chord or rest found stops
        // the walk.
        for (Segment* seg = startSeg; seg && !toSelect; seg = seg->prev(SegmentType::ChordRest)) {
            EngravingItem* e = seg->element(staff * kVoices + voice);
            if (e && e->isChordRest()) {
                toSelect = e;
                break;
            }
            for (voice_idx_t v = 0; v < kVoices; ++v) {
                if (v == voice) {
                    continue;
                }
                e = seg->element(staff * kVoices + v);
                if (e && e->isChordRest()) {
                    toSelect = e;
                    break;
                }
            }
        }
    }
    ON_ASSERT_FAILED(toSelect) {
        return;
    }
    // A chord is selected through all of its notes, replacing the current selection.
    if (toSelect->isChord()) {
        const std::vector<Note*>& notes = itemCast<Chord>(toSelect)->notes();
        select(std::vector<EngravingItem*>(notes.begin(), notes.end()), SelectType::REPLACE, 0);
    } else {
        select({ toSelect }, SelectType::REPLACE, 0);
    }
}

void NotationInteraction::selectAndStartEditIfNeeded(EngravingItem* element)
{
    if (!element) {
        return;
    }
    // A spanner with at least one segment is selected and edited through its first segment.
    if (element->isSpanner() && !itemCast<Spanner>(element)->spannerSegments().empty()) {
        element = itemCast<Spanner>(element)->spannerSegments().front();
    }
    select({ element }, SelectType::SINGLE, 0);
    if (element->needStartEditingAfterSelecting()) {
        startEditElement(element);
    }
}

void NotationInteraction::selectAll()
{
    Score* s = score();
    if (!s) {
        return;
    }
    // While text is being edited, select-all selects the whole text under the edit cursor instead
    // of the score.
    if (isTextEditingStarted()) {
        TextBase* text = itemCast<TextBase>(m_editData.element);
        text->selectAll(text->cursorFromEditData(m_editData));
    } else {
        s->cmdSelectAll();
    }
    notifyAboutSelectionChangedIfNeed();
}

void NotationInteraction::selectSection()
{
    Score* s = score();
    if (!s) {
        return;
    }
    s->cmdSelectSection();
    notifyAboutSelectionChangedIfNeed();
}

void NotationInteraction::selectFirstElement(bool frame)
{
    Score* s = score();
    EngravingItem* e = s ? s->firstElement(frame) : nullptr;
    if (!e) {
        return;
    }
    select({ e }, SelectType::SINGLE, e->staffIdx());
    showItem(e, -1);
}

void NotationInteraction::selectLastElement()
{
    Score* s = score();
    EngravingItem* e = s ? s->lastElement(true) : nullptr;
    if (!e) {
        return;
    }
    select({ e }, SelectType::SINGLE, e->staffIdx());
    showItem(e, -1);
}

void NotationInteraction::clearSelection()
{
    PROFILE_FUNCTION();
    // Editing ends first; a drag still in progress is stopped and its open undo batch discarded
    // before the notation change is sent.
    if (isEditingElement()) {
        endEditElement();
    }
    if (isDragStarted()) {
        doEndDrag();
        if (m_undoStack) {
            m_undoStack->rollbackChanges();
        }
        notifyAboutNotationChanged();
    }
    Score* s = score();
    // Deselecting and resetting the hit context happen only when something is selected.
    if (s && !m_selection->isNone()) {
        s->selection().deselectAll();
        notifyAboutSelectionChangedIfNeed();
        setHitElementContext(HitElementContext());
    }
}

// ---- Selection movement

ChordRest* NotationInteraction::activeChordRest() const
{
    Score* s = score();
    if (!s) {
        return nullptr;
    }
    // Falls back in order: the selection's active chord-rest, the last chord-rest in the
    // selection, then the input position's chord-rest when note entry is on.
    if (ChordRest* cr = s->selection().activeCR()) {
        return cr;
    }
    if (ChordRest* cr = s->selection().lastChordRest()) {
        return cr;
    }
    return s->inputState().noteEntryMode() ? s->inputState().cr() : nullptr;
}

void NotationInteraction::resetHitElementContext()
{
    setHitElementContext(HitElementContext());
}

bool NotationInteraction::moveSelectionAvailable(MoveSelectionType type) const
{
    // Moves other than by item are allowed whenever no element is being edited.
    if (type != MoveSelectionType::EngravingItem) {
        return !isEditingElement();
    }
    const Score* s = score();
    const EngravingItem* single = s ? s->selection().element() : nullptr;
    // Moving by item stays possible while editing the text of staff text, system text, an
    // expression or a rehearsal mark; moveElementSelection then steps to nearby text.
    if (isTextEditingStarted() && single
        && (isType(single, ElementType::STAFF_TEXT) || isType(single, ElementType::SYSTEM_TEXT) || isType(single, ElementType::EXPRESSION) || isType(single, ElementType::REHEARSAL_MARK))) {
        return true;
    }
    if (isGripEditStarted()) {
        return true;
    }
    // A text item held in edit data but without text editing running may move; otherwise any edit
    // blocks the move.
    if (m_editData.element && m_editData.element->isTextBase()) {
        return !isTextEditingStarted();
    }
    return !isEditingElement();
}

void NotationInteraction::moveSelection(MoveDirection d, MoveSelectionType type)
{
    // String moves go up or down; every other type needs left or right.
    if (type == MoveSelectionType::String) {
        ON_ASSERT_FAILED(MoveDirection::Up == d || MoveDirection::Down == d) {
            return;
        }
        moveStringSelection(d);
        return;
    }
    ON_ASSERT_FAILED(MoveSelectionType::Undefined != type) {
        return;
    }
    ON_ASSERT_FAILED(MoveDirection::Left == d || MoveDirection::Right == d) {
        return;
    }
    if (type == MoveSelectionType::EngravingItem) {
        moveElementSelection(d);
        return;
    }
    Score* s = score();
    if (!s) {
        return;
    }
    const char* word = nullptr;
    switch (type) {
    case MoveSelectionType::Chord: word = "chord";
        break;
    case MoveSelectionType::Measure: word = "measure";
        break;
    case MoveSelectionType::Track: word = "track";
        break;
    case MoveSelectionType::Frame: word = "frame";
        break;
    case MoveSelectionType::System: word = "system";
        break;
    default:
        return;
    }
    // Builds the score's move command from direction and unit: right with Measure gives
    // "next-measure", left with Chord gives "prev-chord".
    const orva::String cmd = orva::String(d == MoveDirection::Left ? u"prev-" : u"next-") + orva::String::fromUtf8(word);
    EngravingItem* arrived = s->move(cmd);
    resetHitElementContext();
    notifyAboutSelectionChangedIfNeed();
    showItem(arrived, -1);
    if (m_noteInput->isNoteInputMode()) {
        notifyAboutNoteInputStateChanged();
    }
}

// Used only in continuous layouts, where vertical frames cannot be moved through. From a frame it
// steps to the previous or next base in the multi-measure sequence; another frame repeats the
// step, a measure yields its first or last item on the staff of the current chord-rest, staff 0
// without one. Returns null when the steps run out.
EngravingItem* NotationInteraction::skipVerticalFrames(EngravingItem* element, MoveDirection d) const
{
    ON_ASSERT_FAILED(element) {
        return nullptr;
    }
    const Score* s = score();
    while (element && (element->isVBox() || element->findAncestor(ElementType::VBOX))) {
        EngravingItem* frame = element->isVBox() ? element : element->findAncestor(ElementType::VBOX);
        MeasureBase* mb = d == MoveDirection::Left ? itemCast<MeasureBase>(frame)->prevMM() : itemCast<MeasureBase>(frame)->nextMM();
        if (!mb) {
            return nullptr;
        }
        if (!mb->isMeasure()) {
            element = mb;
            continue;
        }
        const ChordRest* cr = s ? s->selection().currentCR() : nullptr;
        const size_t staff = cr ? cr->staffIdx() : 0;
        Measure* m = itemCast<Measure>(mb);
        element = d == MoveDirection::Left ? m->prevElementStaff(staff, m) : m->nextElementStaff(staff, m);
    }
    return element;
}

void NotationInteraction::moveElementSelection(MoveDirection d)
{
    Score* s = score();
    if (!s) {
        return;
    }
    // The single selected item is the start; a list selection starts from its last item.
    EngravingItem* start = s->selection().element();
    if (!start && !s->selection().elements().empty()) {
        start = s->selection().elements().back();
    }
    // During text editing, moving by item goes to nearby text rather than to the next score item.
    if (isTextEditingStarted() && start && start->isTextBase()) {
        navigateToNearText(d);
        return;
    }
    const bool continuous = isContinuous(s);
    EngravingItem* target = nullptr;
    if (start) {
        target = d == MoveDirection::Left ? s->prevElement() : s->nextElement();
        if (continuous && target) {
            target = skipVerticalFrames(target, d);
        }
    } else {
        // With no selection the current chord-rest is taken, a chord through its top note,
        // whichever the direction; failing that, the last item when moving left or the first when
        // moving right.
        ChordRest* cr = s->selection().currentCR();
        if (cr) {
            target = cr->isChord() ? static_cast<EngravingItem*>(itemCast<Chord>(cr)->upNote()) : cr;
        }
        if (!target) {
            target = d == MoveDirection::Left ? s->lastElement(true) : s->firstElement(true);
            if (continuous && target) {
                target = skipVerticalFrames(target, d);
            }
        }
    }
    if (!target) {
        return;
    }
    // Any edit ends before the new item is selected, so the old edit never carries over.
    if (isEditingElement()) {
        endEditElement();
    }
    select({ target }, SelectType::REPLACE, 0);
    resetHitElementContext();
    showItem(target, -1);
    // Landing on a note or a chord symbol asks the score to play it.
    if (target->isNote() || target->isHarmony()) {
        s->setPlayNote(true);
    }
    if (target->needStartEditingAfterSelecting()) {
        startEditElement(target);
    }
}

void NotationInteraction::moveStringSelection(MoveDirection d)
{
    Score* s = score();
    if (!s) {
        return;
    }
    InputState& is = s->inputState();
    // An input position without a valid track moves nothing.
    if (is.track() == orva::nidx) {
        return;
    }
    // Track divided by kVoices gives the staff index.
    Staff* staff = s->staff(is.track() / kVoices);
    if (!staff || !staff->part()) {
        return;
    }
    const StringData* strings = staff->part()->stringData(is.tick(), staff->idx());
    const StaffType* staffType = staff->staffType(is.tick());
    if (!strings || !staffType) {
        return;
    }
    // Up lowers the string index, reversed for upside-down staff types. Example: six strings with
    // the input on string 0: Up gives -1 and is rejected, Down gives 1.
    int delta = d == MoveDirection::Up ? -1 : 1;
    if (staffType->upsideDown()) {
        delta = -delta;
    }
    const int newString = is.string() + delta;
    if (newString < 0 || newString >= strings->strings()) {
        return;
    }
    is.setString(newString);
    // Notes of the current chord that sit on the new string are selected.
    if (ChordRest* cr = is.cr(); cr && cr->isChord()) {
        std::vector<EngravingItem*> notes;
        for (Note* n : itemCast<Chord>(cr)->notes()) {
            if (n->string() == newString) {
                notes.push_back(n);
            }
        }
        select(notes, SelectType::SINGLE, 0);
    }
    notifyAboutNoteInputStateChanged();
}

void NotationInteraction::expandSelection(ExpandSelectionMode mode)
{
    Score* s = score();
    ChordRest* cr = activeChordRest();
    if (!s || !cr) {
        return;
    }
    Measure* measure = nullptr;
    bool backwards = false;
    // System modes use the chord-rest's system, score modes the first or last multi-measure-aware
    // measure; the end modes search backward from the last segment of that measure.
    switch (mode) {
    case ExpandSelectionMode::BeginSystem:
    case ExpandSelectionMode::EndSystem: {
        const Segment* seg = cr->segment();
        System* system = seg ? seg->system() : nullptr;
        if (!system) {
            return;
        }
        backwards = mode == ExpandSelectionMode::EndSystem;
        measure = backwards ? system->lastMeasure() : system->firstMeasure();
        break;
    }
    case ExpandSelectionMode::BeginScore:
        measure = s->firstMeasureMM();
        break;
    case ExpandSelectionMode::EndScore:
        measure = s->lastMeasureMM();
        backwards = true;
        break;
    default:
        return;
    }
    if (!measure) {
        return;
    }
    Segment* startSeg = backwards ? measure->last() : measure->first();
    if (!startSeg) {
        return;
    }
    // The target is the nearest chord-rest on the active chord-rest's track; selecting it as a
    // range stretches the selection from the current position to it.
    ChordRest* target = startSeg->nextChordRest(cr->track(), backwards, false);
    if (target) {
        select({ target }, SelectType::RANGE, target->staffIdx());
    }
}

void NotationInteraction::addToSelection(MoveDirection d, MoveSelectionType type)
{
    Score* s = score();
    ChordRest* cr = activeChordRest();
    if (!s || !cr) {
        return;
    }
    ChordRest* target = nullptr;
    // Staff steps use up and down, measure and chord steps use right, with any other direction
    // counted as the opposite way.
    switch (type) {
    case MoveSelectionType::Track:
        target = d == MoveDirection::Up ? s->upStaff(cr) : s->downStaff(cr);
        break;
    case MoveSelectionType::Measure:
        target = d == MoveDirection::Right ? s->nextMeasure(cr, true, true) : s->prevMeasure(cr, true);
        break;
    case MoveSelectionType::Chord: {
        // Chord steps skip grace notes and measure-repeat rests and may cross non-adjacent
        // segments.
        ChordRestNavigateOptions options;
        options.skipGrace = true;
        options.skipMeasureRepeatRests = true;
        options.adjacentSegmentsOnly = false;
        target = d == MoveDirection::Right ? nextChordRest(cr, options) : prevChordRest(cr, options);
        break;
    }
    default:
        return;
    }
    if (!target) {
        return;
    }
    select({ target }, SelectType::RANGE, target->staffIdx());
    showItem(target, -1);
    resetHitElementContext();
}

void NotationInteraction::selectTopStaff()
{
    Score* s = score();
    if (!s) {
        return;
    }
    // The score's top-staff command picks the chord-rest; in note entry the input position follows
    // it.
    ChordRest* cr = s->cmdTopStaff(activeChordRest());
    if (!cr) {
        return;
    }
    if (s->inputState().noteEntryMode()) {
        s->inputState().moveInputPos(cr);
    }
    EngravingItem* e = cr->isChord() ? static_cast<EngravingItem*>(itemCast<Chord>(cr)->upNote()) : cr;
    select({ e }, SelectType::SINGLE, 0);
    showItem(e, -1);
    resetHitElementContext();
}

void NotationInteraction::selectEmptyTrailingMeasure()
{
    Score* s = score();
    if (!s) {
        return;
    }
    ChordRest* cr = activeChordRest();
    // The first trailing measure is asked for relative to the active chord-rest when there is one;
    // with none found, the last measure is used.
    Measure* m = cr ? s->firstTrailingMeasure(&cr) : s->firstTrailingMeasure();
    if (!m) {
        m = s->lastMeasure();
    }
    if (!m) {
        return;
    }
    // With multi-measure rests on in the style, a measure inside one is replaced by the
    // multi-measure rest covering it.
    if (s->style().value(Sid::createMultiMeasureRests).value<bool>() && m->mmRest()) {
        m = m->coveringMMRestOrThis();
    }
    // The search track is the first voice of the chord-rest's staff, 0 without one. Example: track
    // 6 in voice 2 gives track 4.
    const track_idx_t track = cr ? (cr->track() == orva::nidx ? orva::nidx : cr->track() - cr->voice()) : 0;
    Segment* first = m->first();
    ChordRest* target = first ? first->nextChordRest(track, false, false) : nullptr;
    if (!target) {
        return;
    }
    s->inputState().moveInputPos(target);
    select({ target }, SelectType::SINGLE, 0);
    resetHitElementContext();
}

void NotationInteraction::moveChordRestToStaff(MoveDirection d)
{
    Score* s = score();
    if (!s) {
        return;
    }
    startEdit(commandName("Move chord/rest to staff"));
    // Each chord-rest moves once, however many of its notes are selected: two notes of one
    // chord would otherwise move that chord two staves.
    std::vector<ChordRest*> distinct;
    for (EngravingItem* e : s->selection().uniqueElements()) {
        EngravingItem* cr = e->isNote() ? e->parentItem() : e;
        if (!(cr && cr->isChordRest())) {
            continue;
        }
        if (std::find(distinct.begin(), distinct.end(), cr) == distinct.end()) {
            distinct.push_back(itemCast<ChordRest>(cr));
        }
    }
    // Other directions still open and apply the edit, with no moves inside it.
    if (d == MoveDirection::Up || d == MoveDirection::Down) {
        for (ChordRest* cr : distinct) {
            if (d == MoveDirection::Up) {
                s->moveUp(cr);
            } else {
                s->moveDown(cr);
            }
        }
    }
    apply();
}

void NotationInteraction::swapChordRest(MoveDirection d)
{
    Score* s = score();
    EngravingItem* e = s ? s->selection().element() : nullptr;
    if (e && e->isNote()) {
        e = e->parentItem();
    }
    if (!(e && e->isChordRest())) {
        return;
    }
    std::vector<ChordRest*> items;
    // Every linked copy of the chord-rest is swapped; with no links only the item itself is.
    for (EngravingObject* o : e->linkList()) {
        items.push_back(itemCast<ChordRest>(o));
    }
    if (items.empty()) {
        items.push_back(itemCast<ChordRest>(e));
    }
    startEdit(commandName("Move chord/rest"));
    ChordRestNavigateOptions options;
    options.skipMeasureRepeatRests = true;
    options.skipGrace = false;
    for (ChordRest* cr : items) {
        // A rest in a multi-measure rest stops the loop for all remaining copies.
        if (cr->isRest() && cr->measure() && cr->measure()->isMMRest()) {
            break;
        }
        ChordRest* first = nullptr;
        ChordRest* second = nullptr;
        if (d == MoveDirection::Left) {
            first = prevChordRest(cr, options);
            second = cr;
        } else {
            first = cr;
            second = nextChordRest(cr, options);
        }
        // Only neighbours in the same measure, outside tuplets, with equal duration type and ticks
        // are swapped.
        if (!first || !second || first->measure() != second->measure() || first->tuplet() || second->tuplet()) {
            continue;
        }
        if (!(first->durationType() == second->durationType()) || !(first->ticks() == second->ticks())) {
            continue;
        }
        // Two chords belonging to different two-chord tremolos are left as they are.
        if (first->isChord() && second->isChord() && itemCast<Chord>(first)->tremoloTwoChord()
            && itemCast<Chord>(second)->tremoloTwoChord() && itemCast<Chord>(first)->tremoloTwoChord() != itemCast<Chord>(second)->tremoloTwoChord()) {
            continue;
        }
        s->undo(new SwapCR(first, second));
    }
    apply();
}

// ---- Nudge, snapping and pitch moves

double NotationInteraction::nudgeDistance(const EditData& editData, double raster)
{
    const EngravingItem* e = editData.element;
    const double sp = e ? e->spatium() : 0.0;
    const bool control = editData.modifiers & EditData::ControlModifier;
    const bool alt = editData.modifiers & EditData::AltModifier;
    double step = 0.0;
    if (e && isType(e, ElementType::BEAM)) {
        step = control ? sp : (alt ? 4.0 * sp : 0.25 * sp);
    } else {
        step = sp * (control ? Quenor::nudgeStep10 : (alt ? Quenor::nudgeStep50 : Quenor::nudgeStep));
    }
    if (raster > 0 && step < sp / raster) {
        step = sp / raster;
    }
    return step;
}

void NotationInteraction::movePitch(MoveDirection d, UpDownMode mode)
{
    ON_ASSERT_FAILED(MoveDirection::Up == d || MoveDirection::Down == d) {
        return;
    }
    Score* s = score();
    if (!s) {
        return;
    }
    const bool up = d == MoveDirection::Up;
    EngravingItem* single = s->selection().element();
    // A single selected rest moves vertically; anything else changes pitch across the selection.
    if (single && single->isRest()) {
        startEdit(commandName("Change vertical position"));
        s->cmdMoveRest(itemCast<Rest>(single), up ? DirectionV::UP : DirectionV::DOWN);
    } else {
        startEdit(commandName("Change pitch"));
        s->upDown(up, mode);
    }
    apply();
}

void NotationInteraction::moveLyrics(MoveDirection d)
{
    Score* s = score();
    EngravingItem* el = s ? s->selection().element() : nullptr;
    // Requires a single selected lyric; anything else is an assertion failure.
    ON_ASSERT_FAILED(el && isType(el, ElementType::LYRICS)) {
        return;
    }
    startEdit(commandName("Move lyrics"));
    s->cmdMoveLyrics(itemCast<Lyrics>(el), d == MoveDirection::Up ? DirectionV::UP : DirectionV::DOWN);
    apply();
}

void NotationInteraction::nudge(MoveDirection d, bool quickly)
{
    Score* s = score();
    EngravingItem* el = s ? s->selection().element() : nullptr;
    ON_ASSERT_FAILED(el && (el->isTextBase() || isType(el, ElementType::ARTICULATION) || isType(el, ElementType::ORNAMENT) || isType(el, ElementType::TAPPING))) {
        return;
    }
    ON_ASSERT_FAILED(d != MoveDirection::Undefined) {
        return;
    }
    startEdit(commandName("Nudge element"));
    // finiteOrZero keeps a non-finite spatium from reaching the offset. Canvas y grows downward,
    // so Up subtracts.
    const double step = finiteOrZero((quickly ? Quenor::nudgeStep10 : Quenor::nudgeStep) * el->spatium());
    PointF offset = el->offset();
    switch (d) {
    case MoveDirection::Left: offset.setX(offset.x() - step);
        break;
    case MoveDirection::Right: offset.setX(offset.x() + step);
        break;
    case MoveDirection::Up: offset.setY(offset.y() - step);
        break;
    case MoveDirection::Down: offset.setY(offset.y() + step);
        break;
    case MoveDirection::Undefined:
        break;
    }
    // The new offset is stored as unstyled, so it no longer follows the style's default.
    el->undoChangeProperty(Pid::OFFSET, offset, PropertyFlags::UNSTYLED);
    apply();
    // After the edit is applied, drag listeners are told the item moved.
    notifyAboutDragChanged();
}

// Simulates a whole drag in one step with the move as delta, step and total; a non-zero raster
// turns on snapping for that axis. The element must be set. A grip index below both the grip count
// and the number of grip rectangles drags that grip from its centre; otherwise the whole item is
// dragged.
void NotationInteraction::keyboardDrag(const PointF& move, double hRaster, double vRaster)
{
    EngravingItem* e = m_editData.element;
    m_editData.delta = move;
    m_editData.stepDelta = move;
    m_editData.totalDelta = move;
    m_editData.hRasterSnap = hRaster != 0;
    m_editData.vRasterSnap = vRaster != 0;
    if (m_editData.curGrip != Grip::NO_GRIP && int(m_editData.curGrip) < m_editData.gripCount
        && size_t(m_editData.curGrip) < m_editData.gripRects.size()) {
        m_editData.pos = m_editData.gripRects[size_t(m_editData.curGrip)].center() + move;
        e->startDragGrip(m_editData);
        e->dragGrip(m_editData);
        e->endDragGrip(m_editData);
    } else {
        e->startDrag(m_editData);
        e->drag(m_editData);
        e->endDrag(m_editData);
    }
}

void NotationInteraction::nudgeAnchors(MoveDirection d)
{
    ON_ASSERT_FAILED(m_editData.element) {
        return;
    }
    startEdit(commandName("Nudge"));
    double hRaster = Quenor::_hRaster;
    double vRaster = Quenor::_vRaster;
    const EngravingItem* e = m_editData.element;
    // Lyric line segments move without raster snapping; bar lines snap to a raster of 4.
    if (isType(e, ElementType::LYRICSLINE_SEGMENT) || isType(e, ElementType::PARTIAL_LYRICSLINE_SEGMENT)) {
        hRaster = vRaster = 0;
    } else if (e->isBarLine()) {
        hRaster = vRaster = 4;
    }
    PointF move;
    switch (d) {
    case MoveDirection::Left: move = PointF(-finiteOrZero(nudgeDistance(m_editData, hRaster)), 0);
        break;
    case MoveDirection::Right: move = PointF(finiteOrZero(nudgeDistance(m_editData, hRaster)), 0);
        break;
    case MoveDirection::Up: move = PointF(0, -finiteOrZero(nudgeDistance(m_editData, vRaster)));
        break;
    case MoveDirection::Down: move = PointF(0, finiteOrZero(nudgeDistance(m_editData, vRaster)));
        break;
    default:
        // An undefined direction discards the edit just opened.
        rollback();
        return;
    }
    keyboardDrag(move, hRaster, vRaster);
    apply();
}

void NotationInteraction::toggleSnapToPrevious()
{
    Score* s = score();
    if (!s) {
        return;
    }
    std::vector<Hairpin*> hairpins;
    std::unordered_set<Hairpin*> seen;
    // A hairpin spread over several selected segments is counted once.
    for (EngravingItem* e : s->selection().elements()) {
        if (isType(e, ElementType::HAIRPIN_SEGMENT)) {
            Hairpin* h = itemCast<HairpinSegment>(e)->hairpin();
            if (h && seen.insert(h).second) {
                hairpins.push_back(h);
            }
        }
    }
    if (hairpins.empty()) {
        return;
    }
    // Turns snapping on when any collected hairpin lacks it, so a mixed set becomes all on and an
    // all-on set all off; only hairpins that differ are changed.
    const bool value = std::any_of(hairpins.begin(), hairpins.end(), [](const Hairpin* h) { return !h->snapToItemBefore(); });
    startEdit(commandName("Toggle snap to previous"));
    for (Hairpin* h : hairpins) {
        if (h->snapToItemBefore() != value) {
            h->undoChangeProperty(Pid::SNAP_BEFORE, value);
        }
    }
    apply();
}

void NotationInteraction::toggleSnapToNext()
{
    Score* s = score();
    if (!s) {
        return;
    }
    std::vector<Hairpin*> hairpins;
    std::vector<GradualTempoChange*> tempoChanges;
    std::unordered_set<const EngravingItem*> seen;
    for (EngravingItem* e : s->selection().elements()) {
        if (isType(e, ElementType::HAIRPIN_SEGMENT)) {
            Hairpin* h = itemCast<HairpinSegment>(e)->hairpin();
            if (h && seen.insert(h).second) {
                hairpins.push_back(h);
            }
        } else if (isType(e, ElementType::GRADUAL_TEMPO_CHANGE_SEGMENT)) {
            GradualTempoChange* t = itemCast<GradualTempoChangeSegment>(e)->tempoChange();
            if (t && seen.insert(t).second) {
                tempoChanges.push_back(t);
            }
        }
    }
    if (hairpins.empty() && tempoChanges.empty()) {
        return;
    }
    // Hairpins and gradual tempo changes share one value, chosen as for snap-to-previous over both
    // lists.
    const bool value = std::any_of(hairpins.begin(), hairpins.end(), [](const Hairpin* h) { return !h->snapToItemAfter(); })
                       || std::any_of(tempoChanges.begin(), tempoChanges.end(),
                                      [](const GradualTempoChange* t) { return !t->snapToItemAfter(); });
    startEdit(commandName("Toggle snap to next"));
    for (Hairpin* h : hairpins) {
        if (h->snapToItemAfter() != value) {
            h->undoChangeProperty(Pid::SNAP_AFTER, value);
        }
    }
    for (GradualTempoChange* t : tempoChanges) {
        if (t->snapToItemAfter() != value) {
            t->undoChangeProperty(Pid::SNAP_AFTER, value);
        }
    }
    apply();
}

void NotationInteraction::undo()
{
    if (m_undoStack) {
        // The edit data goes with the undo so the stack can use the current edit when undoing.
        m_undoStack->undo(&m_editData);
    }
}

void NotationInteraction::redo()
{
    if (m_undoStack) {
        m_undoStack->redo(&m_editData);
    }
}

void NotationInteraction::undoRedoToIndex(size_t idx)
{
    // Editing ends before jumping through the history.
    endEditElement();
    if (m_undoStack) {
        m_undoStack->undoRedoToIndex(idx, &m_editData);
    }
}

// ---- Grip and element editing

int NotationInteraction::findGrip(const std::vector<RectF>& grips, const PointF& canvasPos)
{
    if (grips.empty()) {
        return -1;
    }
    // Tolerance is half the first grip's width on every side. Example: a grip 8 wide spanning x
    // 100..108 is hit from x 96 to 112. The first matching grip wins; -1 means none.
    const double t = grips.front().width() / 2.0;
    for (size_t i = 0; i < grips.size(); ++i) {
        const RectF r = grips[i].normalized();
        const RectF grown(r.x() - t, r.y() - t, r.width() + 2 * t, r.height() + 2 * t);
        if (grown.contains(canvasPos)) {
            return int(i);
        }
    }
    return -1;
}

bool NotationInteraction::isGripEditStarted() const
{
    return m_editData.element && m_editData.curGrip != Grip::NO_GRIP;
}

bool NotationInteraction::isHitGrip(const PointF& pos) const
{
    // Grip hits count only when a single item is selected; the rectangles tested are those in the
    // current edit data.
    if (!m_selection->element()) {
        return false;
    }
    return findGrip(m_editData.gripRects, pos) != -1;
}

void NotationInteraction::startEditGrip(const PointF& pos)
{
    const int grip = findGrip(m_editData.gripRects, pos);
    if (grip == -1) {
        return;
    }
    // The grip index found at the point is started on the selection's single item.
    startEditGrip(m_selection->element(), Grip(grip));
}

void NotationInteraction::startEditGrip(EngravingItem* element, Grip grip)
{
    if (!element) {
        return;
    }
    // Asking again for the same item and grip does nothing, so the item's startEdit is not run
    // twice.
    if (m_editData.element == element && m_editData.curGrip == grip) {
        return;
    }
    m_editData.element = element;
    m_editData.curGrip = grip;
    updateGripAnchorLines();
    element->startEdit(m_editData);
    notifyAboutNotationChanged();
}

void NotationInteraction::endEditGrip()
{
    // Only the grip is cleared; the item stays in edit.
    if (m_editData.curGrip == Grip::NO_GRIP) {
        return;
    }
    m_editData.curGrip = Grip::NO_GRIP;
    notifyAboutNotationChanged();
}

bool NotationInteraction::isEditingElement() const
{
    return m_editData.element != nullptr;
}

void NotationInteraction::startEditElement(EngravingItem* element)
{
    // Nothing starts while another item is in edit; callers end that edit first.
    if (!element || !element->isEditable() || isEditingElement()) {
        return;
    }
    // Text items start text editing at the origin point; items with grips, other than images,
    // start grip editing on their default grip; anything else gets a plain edit. Each path ends
    // with the editing-changed notification.
    if (element->isTextBase()) {
        startEditText(element, PointF());
    } else if (element->hasGrips() && !isType(element, ElementType::IMAGE)) {
        startEditGrip(element, element->defaultGrip());
    } else {
        element->startEdit(m_editData);
        m_editData.element = element;
    }
    m_isEditingElementChanged.notify();
}

void NotationInteraction::changeEditElement(EngravingItem* newElement)
{
    ON_ASSERT_FAILED(newElement) {
        return;
    }
    if (newElement == m_editData.element) {
        return;
    }
    // Grip mode is remembered before the edit data is cleared, so the new item is grip-edited on
    // the same grip index when the old one was.
    const Grip grip = m_editData.curGrip;
    const bool gripEdit = isGripEditStarted();
    if (m_editData.element) {
        m_editData.element->endEdit(m_editData);
    }
    // Clearing makes isEditingElement false, so startEditElement below is not blocked by the old
    // edit.
    m_editData.clear();
    if (gripEdit) {
        startEditGrip(newElement, grip);
    } else {
        startEditElement(newElement);
    }
}

bool NotationInteraction::needStartEditGrip(QKeyEvent* event) const
{
    // An arrow key on an item with grips, before any grip is active, starts a grip edit.
    return m_editData.element && m_editData.element->hasGrips() && !isGripEditStarted() && event
           && isArrowKey(event->key());
}

bool NotationInteraction::isEditAllowed(QKeyEvent* event)
{
    if (!m_editData.element || !event) {
        return false;
    }
    // The item is asked on a copy carrying this key, so the shared edit data is not changed by the
    // check.
    EditData copy = m_editData;
    copy.key = event->key();
    copy.modifiers = int(event->modifiers());
    copy.keyText = orva::String::fromQString(event->text());
    if (m_editData.element->isEditAllowed(copy)) {
        return true;
    }
    // Alt never falls back, and text items rely only on their own answer; other items take arrow
    // keys, and Tab or Backtab when they have grips.
    if ((event->modifiers() & Qt::AltModifier) || m_editData.element->isTextBase()) {
        return false;
    }
    const int key = event->key();
    if (isArrowKey(key)) {
        return true;
    }
    return m_editData.element->hasGrips() && (key == Qt::Key_Tab || key == Qt::Key_Backtab);
}

void NotationInteraction::editElement(QKeyEvent* event)
{
    if (!m_editData.element || !event) {
        return;
    }
    // Modifiers are stored even during a drag; the key itself is ignored while dragging.
    m_editData.modifiers = int(event->modifiers());
    if (isDragStarted()) {
        return;
    }
    m_editData.key = event->key();
    m_editData.keyText = orva::String::fromQString(event->text());

    // A key edit of a bracket may rebuild the system's brackets: find the one at the same place.
    int bracketIndex = -1;
    int systemIndex = -1;
    Score* s = score();
    if (isType(m_editData.element, ElementType::BRACKET) && s) {
        Bracket* bracket = itemCast<Bracket>(m_editData.element);
        System* system = bracket->parentItem() && bracket->parentItem()->isSystem() ? itemCast<System>(bracket->parentItem()) : nullptr;
        if (system) {
            const auto& brackets = system->brackets();
            auto bit = std::find(brackets.begin(), brackets.end(), bracket);
            bracketIndex = bit == brackets.end() ? -1 : int(bit - brackets.begin());
            const auto& systems = s->systems();
            auto sit = std::find(systems.begin(), systems.end(), system);
            systemIndex = sit == systems.end() ? -1 : int(sit - systems.begin());
        }
    }

    // Return or Enter in a chord symbol being typed ends its text editing instead of being passed
    // on.
    if (m_editData.element->isHarmony() && isTextEditingStarted()
        && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        endEditText();
        return;
    }
    if (needStartEditGrip(event)) {
        m_editData.curGrip = m_editData.element->defaultGrip();
    }
    if (handleKeyPress(event)) {
        // After a handled key, the bracket now at the recorded positions becomes the edited and
        // selected item, provided both indices are still in range.
        if (bracketIndex >= 0 && systemIndex >= 0 && s && size_t(systemIndex) < s->systems().size()) {
            System* system = s->systems()[size_t(systemIndex)];
            if (size_t(bracketIndex) < system->brackets().size()) {
                Bracket* replacement = system->brackets()[size_t(bracketIndex)];
                m_editData.element = replacement;
                select({ replacement }, SelectType::SINGLE, 0);
            }
        }
        // Anchor lines are refreshed because a grip edit may have moved the item.
        if (isGripEditStarted()) {
            updateGripAnchorLines();
        }
        event->accept();
    }
    if (isTextEditingStarted()) {
        notifyAboutTextEditingChanged();
    }
}

bool NotationInteraction::handleKeyPress(QKeyEvent* event)
{
    EngravingItem* editElem = m_editData.element;
    ON_ASSERT_FAILED(editElem) {
        return false;
    }
    // Text items first try the text editor; the key stops there when it was handled.
    if (editElem->isTextBase() && doTextEdit(event, itemCast<TextBase>(editElem))) {
        return true;
    }
    // The item's own key handling runs inside an edit and is committed when it handles the key;
    // otherwise that edit is discarded before the fallbacks below.
    startEdit(commandName("Keystroke edit"));
    if (editElem->edit(m_editData)) {
        apply();
        return true;
    }
    rollback();
    // With Alt held, no fallback runs.
    if (event->modifiers() & Qt::AltModifier) {
        return false;
    }
    double hRaster = Quenor::_hRaster;
    double vRaster = Quenor::_vRaster;
    // Beams snap to a raster of 4 when moved by arrow keys.
    if (isType(editElem, ElementType::BEAM)) {
        hRaster = vRaster = 4;
    }
    PointF move;
    switch (event->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab: {
        // Tab and Backtab cycle forward and back through the grips; without grips the key is left
        // unhandled.
        if (!editElem->hasGrips()) {
            return false;
        }
        if (event->key() == Qt::Key_Tab) {
            editElem->nextGrip(m_editData);
        } else {
            editElem->prevGrip(m_editData);
        }
        notifyAboutNotationChanged();
        return true;
    }
    case Qt::Key_Left: move = PointF(-finiteOrZero(nudgeDistance(m_editData, hRaster)), 0);
        break;
    case Qt::Key_Right: move = PointF(finiteOrZero(nudgeDistance(m_editData, hRaster)), 0);
        break;
    case Qt::Key_Up: move = PointF(0, -finiteOrZero(nudgeDistance(m_editData, vRaster)));
        break;
    case Qt::Key_Down: move = PointF(0, finiteOrZero(nudgeDistance(m_editData, vRaster)));
        break;
    default:
        return false;
    }
    // Arrow keys run a keyboard drag in a fresh edit of their own.
    startEdit(commandName("Keystroke edit"));
    keyboardDrag(move, hRaster, vRaster);
    apply();
    return true;
}

void NotationInteraction::endEditElement()
{
    if (!m_editData.element) {
        return;
    }
    // Text editing has its own end path, which is left to handle everything.
    if (isTextEditingStarted()) {
        endEditText();
        return;
    }
    // A drag still in progress is stopped and its open undo batch discarded before the item's edit
    // ends.
    if (isDragStarted()) {
        doEndDrag();
        if (m_undoStack) {
            m_undoStack->rollbackChanges();
        }
    }
    m_editData.element->endEdit(m_editData);
    m_editData.clear();
    m_anchorLines.clear();
    m_isEditingElementChanged.notify();
    notifyAboutNotationChanged();
}

// Ends the item's edit and clears the data without touching anchor lines or sending notifications.
void NotationInteraction::doEndEditElement()
{
    if (m_editData.element) {
        m_editData.element->endEdit(m_editData);
    }
    m_editData.clear();
}

void NotationInteraction::updateTimeTickAnchors(QKeyEvent* event)
{
    Score* s = score();
    if (!s) {
        return;
    }
    EngravingItem* e = s->selection().element();
    // Anchors are shown only on a key press for a selected item that allows time anchors, outside
    // text editing; anything else hides every anchor and clears the lines.
    if (e && e->allowTimeAnchor() && event && event->type() == QEvent::KeyPress && !isTextEditingStarted()) {
        EditTimeTickAnchors::updateAnchors(e);
        updateDragAnchorLines();
    } else {
        s->resetShowAnchors();
        m_anchorLines.clear();
    }
    s->update(true, false);
    notifyAboutNotationChanged();
}

void NotationInteraction::moveElementAnchors(QKeyEvent* event)
{
    Score* s = score();
    EngravingItem* element = s ? s->selection().element() : nullptr;
    ON_ASSERT_FAILED(element) {
        return;
    }
    if (!event) {
        return;
    }
    startEdit(commandName("Move element anchors"));
    // The key and modifiers decide which way the item's anchors move.
    MoveElementAnchors::moveElementAnchors(element, event->key(), int(event->modifiers()));
    apply();
    // The lines follow the item to its new anchor.
    updateDragAnchorLines();
}

// ---- Bringing an item into view

void NotationInteraction::showItem(const EngravingItem* item, int staffIndex)
{
    // Does nothing without an item, configuration or automatic panning.
    if (!item || !configuration.get() || !configuration.get()->isAutomaticallyPanEnabled()) {
        return;
    }
    const Score* s = score();
    if (!s) {
        return;
    }
    auto isContainer = [](const EngravingItem* e) {
        return e && (e->isMeasure() || e->isHBox() || e->isVBox() || e->isTBox() || e->isFBox());
    };
    const EngravingItem* container = nullptr;
    // Finds the measure or frame holding the item: notes, rests and lyrics through their measure;
    // chord symbols and figured bass through their segment, looking past a fret diagram; spanners
    // and their segments through the measure of the start item; anything else through its nearest
    // container ancestor.
    switch (item->type()) {
    case ElementType::NOTE:
        container = itemCast<Note>(item)->chord() ? itemCast<Note>(item)->chord()->measure() : nullptr;
        break;
    case ElementType::REST:
    case ElementType::CHORD:
        container = itemCast<ChordRest>(item)->measure();
        break;
    case ElementType::LYRICS:
        container = itemCast<Lyrics>(item)->measure();
        break;
    case ElementType::FIGURED_BASS:
    case ElementType::HARMONY: {
        const EngravingItem* p = item->parentItem();
        if (p && isType(p, ElementType::FRET_DIAGRAM)) {
            p = p->parentItem();
        }
        container = p && p->isSegment() ? p->parentItem() : item->findAncestor(ElementType::MEASURE);
        break;
    }
    case ElementType::SEGMENT:
        container = item->parentItem();
        break;
    case ElementType::PAGE: {
        const Page* page = itemCast<Page>(item);
        if (!page->systems().empty() && !page->systems().front()->measures().empty()) {
            container = page->systems().front()->measures().front();
        }
        break;
    }
    default:
        if (isContainer(item)) {
            container = item;
        } else if (item->isSpannerSegment() && itemCast<SpannerSegment>(item)->spanner()
                   && itemCast<SpannerSegment>(item)->spanner()->startElement()) {
            container = itemCast<SpannerSegment>(item)->spanner()->startElement()->findAncestor(ElementType::MEASURE);
        } else if (item->isSpanner() && itemCast<Spanner>(item)->startElement()) {
            container = itemCast<Spanner>(item)->startElement()->findAncestor(ElementType::MEASURE);
        } else {
            for (const EngravingItem* p = item->parentItem(); p; p = p->parentItem()) {
                if (isContainer(p)) {
                    container = p;
                    break;
                }
            }
        }
        break;
    }
    // A container without a parent is not shown.
    if (!container || !container->parentItem()) {
        return;
    }
    RectF rect = container->ldata()->bbox().translated(container->canvasPos());
    rect = RectF(finiteOrZero(rect.x()), finiteOrZero(rect.y()), finiteOrZero(rect.width()), finiteOrZero(rect.height()));
    // When a staff index is given and the container sits in a system, the rectangle is narrowed to
    // that staff's band across the system.
    if (staffIndex != -1 && container->parentItem()->isSystem()) {
        const System* system = itemCast<System>(container->parentItem());
        const SysStaff* ss = system->staff(size_t(staffIndex));
        if (ss) {
            const RectF staffRect(system->ldata()->bbox().left() + system->canvasPos().x(),
                                  system->staffCanvasYpage(size_t(staffIndex)), system->ldata()->bbox().width(),
                                  ss->bbox().height());
            rect = rect.intersected(staffRect);
        }
    }
    // A margin of three spatia on each side; every value is passed through finiteOrZero so a
    // non-finite layout value never reaches the view.
    const double border = 3.0 * s->style().spatium();
    const RectF showRect(finiteOrZero(rect.x() - border), finiteOrZero(rect.y() - border),
                         finiteOrZero(rect.width() + 2 * border), finiteOrZero(rect.height() + 2 * border));
    m_showItemRequested.send(ShowItemRequest { item, showRect });
}
