// Editing a text: starting, typing, ending and moving the cursor; moving the edited chord
// symbol or figured bass beat by beat; moving the edited text to its neighbour and toggling
// its font style. Lyrics have their own file (notationinteraction_lyrics.cpp).

#include "notationinteraction.h"
#include "notationinteraction_support.h"

#include <algorithm>
#include <set>
#include <unordered_map>

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>

#include "global/io/path.h"
#include "global/log.h"

#include "engraving/dom/chord.h"
#include "engraving/dom/dynamic.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/figuredbass.h"
#include "engraving/dom/fretdiagram.h"
#include "engraving/dom/guitarbend.h"
#include "engraving/dom/hairpin.h"
#include "engraving/dom/hairpinsegment.h"
#include "engraving/dom/harmony.h"
#include "engraving/dom/image.h"
#include "engraving/dom/instrumentchange.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/note.h"
#include "engraving/dom/page.h"
#include "engraving/dom/quenor.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/score.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/select.h"
#include "engraving/dom/system.h"
#include "engraving/dom/tbox.h"
#include "engraving/dom/text.h"
#include "engraving/dom/textbase.h"
#include "engraving/dom/textblock.h"
#include "engraving/dom/textcursor.h"
#include "engraving/editing/textedit.h"
#include "engraving/rw/compat/dummyelement.h"

#include "notation.h"
#include "notationnoteinput.h"
#include "notationselection.h"

#include "itemtype.h"

using namespace tes::notation;
using namespace tes::engraving;
using orva::PointF;
using orva::RectF;
using orva::TranslatableString;

using tes::notation::interaction::commandName;
using tes::notation::interaction::staffTrackOf;

namespace {
// The chord-rest segment at the start of the measure before (Left) or after s's measure; the
// given lines are logged when there is no such measure or segment.
Segment* chordRestSegmentOfNearMeasure(const Segment* s, MoveDirection direction, const char* noMeasure,
                                       const char* noSegment)
{
    // Picks the measure just before or just after the one holding s. A null result from either
    // side ends the move with a log line.
    Measure* m = direction == MoveDirection::Left ? s->measure()->prevMeasure() : s->measure()->nextMeasure();
    if (!m) {
        LOGD() << noMeasure;
        return nullptr;
    }
    // Only a chord-rest segment at the measure's very first tick counts. If the measure's first
    // chord-rest starts later, this returns null.
    Segment* seg = m->findSegment(SegmentType::ChordRest, m->tick());
    if (!seg) {
        LOGD() << noSegment;
    }
    return seg;
}

// The measure, from s's own on, in which the target tick falls; null past the last measure.
Measure* measureHolding(const Segment* s, const Fraction& target)
{
    Measure* m = s->measure();
    // Measures are half-open ranges from tick() up to endTick(). With measures covering [0,4) and
    // [4,8), a target of 4 skips the first and stops at the second. A target at or past the last
    // measure's end runs off the list and gives null.
    while (m && !(target < m->endTick())) {
        m = m->nextMeasure();
    }
    return m;
}

// Whether walking the chord-rest segments from s lands exactly on target.
bool chordRestStandsAt(Segment* s, const Fraction& target)
{
    // The walk stops at the first chord-rest segment at or after target. With segments at 0, 2 and
    // 4 and a target of 3, it stops at 4, so the result is false.
    while (s && s->tick() < target) {
        s = s->next1(SegmentType::ChordRest);
    }
    return s && s->tick() == target;
}

// The place the cursor is put from a click: clamped into the text's box.
PointF bindCursorPosToText(const PointF& pos, const EngravingItem* element)
{
    // A position of exactly (0,0) is treated as no click position and gives the origin, as does
    // any element that is not a text.
    if (!element || (std::abs(pos.x()) < 1e-7 && std::abs(pos.y()) < 1e-7) || !element->isTextBase()) {
        return PointF();
    }
    const RectF box = element->ldata()->bbox();
    const PointF cp = element->canvasPos();
    const double left = box.x() + cp.x();
    const double top = box.y() + cp.y();
    const double right = left + box.width();
    const double bottom = top + box.height();
    // A coordinate past the far edge becomes edge minus one, so the point stays inside the box.
    // With left 10 and width 100, x = 150 becomes 109 and x = 5 becomes 10.
    const double x = pos.x() < left ? left : (pos.x() >= right ? right - 1 : pos.x());
    const double y = pos.y() < top ? top : (pos.y() >= bottom ? bottom - 1 : pos.y());
    return PointF(x, y);
}

// The number of beats of a measure length: compound meters count dotted beats.
int beatsOf(const Fraction& len)
{
    const int n = len.numerator();
    // Numerators above 3 that divide by 3, over an eighth or shorter, are grouped in threes. So
    // 6/8 gives 2 and 12/8 gives 4, while 3/8 gives 3, 6/4 gives 6 and 4/4 gives 4.
    return (n > 3 && n % 3 == 0 && len.denominator() > 4) ? n / 3 : n;
}
}

// ---- Text editing

bool NotationInteraction::isTextSelected() const
{
    const Score* s = score();
    const EngravingItem* e = s ? s->selection().element() : nullptr;
    return e && e->isTextBase();
}

bool NotationInteraction::isTextEditingStarted() const
{
    const EngravingItem* e = m_editData.element;
    if (!e || !e->isTextBase()) {
        return false;
    }
    // An element alone is not enough: editing counts as started only while the text's cursor
    // reports editing.
    const TextCursor* cursor = itemCast<TextBase>(e)->cursor();
    return cursor && cursor->editing();
}

bool NotationInteraction::textEditingAllowed(const EngravingItem* element) const
{
    // A text box qualifies because startEditText redirects it to the text it holds.
    return element && element->isEditable() && (element->isTextBase() || element->isTBox());
}

void NotationInteraction::startEditText(EngravingItem* element, const PointF& cursorPos)
{
    if (!element) {
        return;
    }
    // A text box is never edited itself; its inner text takes its place, so the selection and edit
    // data refer to that text.
    EngravingItem* text = element->isTBox() ? itemCast<TBox>(element)->text() : element;
    if (!text) {
        return;
    }
    // Selecting only when needed avoids a redundant selection change when the clicked text is
    // already selected.
    if (m_selection->element() != text) {
        select({ text }, SelectType::SINGLE, 0);
    }
    // Clearing first keeps edit data and composition text from an earlier edit out of the new one.
    m_editData.clear();
    m_preeditString.clear();
    m_editData.element = text;
    m_editData.startMove = bindCursorPosToText(cursorPos, text);
    text->startEdit(m_editData);

    m_isEditingElementChanged.notify();
    notifyAboutTextEditingStarted();
    notifyAboutTextEditingChanged();
}

bool NotationInteraction::doTextEdit(QKeyEvent* event, TextBase* text)
{
    // A false return means the key was not handled here.
    ON_ASSERT_FAILED(event && text) {
        return false;
    }
    // The keystroke is applied inside its own undo step; when the text does not take the key, the
    // step is rolled back so nothing empty is left in the history.
    startEdit(commandName("Keystroke edit"));
    if (!text->edit(m_editData)) {
        rollback();
        return false;
    }
    apply();

    // Only a typed straight single or double quote is followed by a second step that turns it into
    // a typographic one.
    const QString typed = event->text();
    if (typed != QStringLiteral("'") && typed != QStringLiteral("\"")) {
        return true;
    }
    const std::shared_ptr<ElementEditData> data = m_editData.getData(text);
    TextCursor* cursor = data && data->type() == EditDataType::TextEditData
                         ? static_cast<TextEditData*>(data.get())->cursor() : nullptr;
    ON_ASSERT_FAILED(cursor) {
        return true;
    }
    // The character two places left of the cursor is the one before the just-typed quote. A
    // non-space there, as in word', makes a closing mark. A space, or a quote in the first two
    // columns, makes an opening mark.
    bool closing = false;
    const int row = int(cursor->row());
    const int column = int(cursor->column());
    if (column >= 2) {
        const orva::String before = cursor->extractText(row, column - 2, row, column - 1);
        closing = !before.empty() && !orva::Char::isSpace(before.at(0));
    }
    startEdit(commandName("Keystroke edit"));
    // Moving left with the anchor following selects the quote just typed, so RemoveText takes
    // exactly that character out.
    cursor->movePosition(TextCursor::MoveOperation::CharLeft, TextCursor::MoveMode::AnchorFollows, 1);
    Score* s = score();
    if (s) {
        s->undo(new RemoveText(cursor, orva::String::fromQString(typed)), &m_editData);
    }
    const bool single = typed == QStringLiteral("'");
    // The choice is a left or right single or double quotation mark, by quote kind and the closing
    // test above.
    const char* replacement = single ? (closing ? "\u2019" : "\u2018") : (closing ? "\u201D" : "\u201C");
    // Passing the mark through translation under the notation context lets a translation give a
    // different mark.
    text->insertText(m_editData, orva::mtrc("notation", replacement));
    apply();
    return true;
}

void NotationInteraction::editText(QInputMethodEvent* event)
{
    if (!isTextEditingStarted() || !event) {
        return;
    }
    TextBase* text = itemCast<TextBase>(m_editData.element);
    TextCursor* cursor = text->cursorFromEditData(m_editData);
    if (!cursor) {
        return;
    }
    // Take out the composition text shown so far.
    for (size_t i = 0; i < m_preeditString.size(); ++i) {
        // Each pass steps back over one character of the previous composition string and removes
        // it from its block. The row check guards against a cursor row beyond the laid-out blocks.
        // No command is opened, so these removals never reach the undo history.
        if (cursor->movePosition(TextCursor::MoveOperation::CharLeft, TextCursor::MoveMode::AnchorFollows, 1)) {
            TextBase::LayoutData* ldata = text->mutldata();
            if (cursor->row() < ldata->blocks.size()) {
                ldata->textBlock(cursor->row()).remove(int(cursor->column()), cursor);
            }
            text->triggerLayout();
            text->setTextInvalid();
        }
    }

    Score* s = score();
    const QString commit = event->commitString();
    // Committed input goes in as one undoable command and ends the composition.
    if (!commit.isEmpty()) {
        if (s) {
            s->startCmd(TranslatableString("undoableAction", "Edit text"));
        }
        text->insertText(m_editData, orva::String::fromQString(commit));
        if (s) {
            s->endCmd(false, false);
        }
        m_preeditString.clear();
    } else {
        // Without a commit, the current composition text is drawn at the cursor without any
        // command. The next event removes it again through the loop above.
        m_preeditString = orva::String::fromQString(event->preeditString());
        if (!m_preeditString.empty()) {
            cursor->updateCursorFormat();
            text->editInsertText(cursor, m_preeditString);
            text->setTextInvalid();
            text->layoutText1();
            if (s) {
                s->update(true, false);
            }
        }
    }
    event->accept();
    notifyAboutTextEditingChanged();
}

void NotationInteraction::endEditText()
{
    if (!isTextEditingStarted()) {
        return;
    }
    TextBase* text = itemCast<TextBase>(m_editData.element);
    text->endEdit(m_editData);
    // An emptied text leaves the score at the end of its edit (a new one is freed then):
    // listeners are told that editing ended without a pointer to it.
    TextBase* const remaining = m_editData.element ? text : nullptr;
    m_editData.clear();
    m_preeditString.clear();

    // The selection notice comes last, after listeners have been told that editing ended.
    m_isEditingElementChanged.notify();
    notifyAboutTextEditingEnded(remaining);
    notifyAboutTextEditingChanged();
    notifyAboutSelectionChangedIfNeed();
}

void NotationInteraction::changeTextCursorPosition(const PointF& newCursorPos)
{
    ON_ASSERT_FAILED(isTextEditingStarted() && m_editData.element) {
        return;
    }
    TextBase* text = itemCast<TextBase>(m_editData.element);
    // The click point is clamped into the text box before the text places its cursor from it.
    m_editData.startMove = bindCursorPosToText(newCursorPos, text);
    text->mousePress(m_editData);
    // A middle-button press pastes the ordinary clipboard's text at the new cursor position.
    if (m_editData.buttons == Qt::MiddleButton) {
        const QString clip = QGuiApplication::clipboard()->text(QClipboard::Clipboard);
        text->paste(m_editData, orva::String::fromQString(clip));
    }
    notifyAboutTextEditingChanged();
}

void NotationInteraction::selectText(SelectTextType type)
{
    if (!isTextEditingStarted()) {
        return;
    }
    TextBase* text = itemCast<TextBase>(m_editData.element);
    text->select(m_editData, type);
    text->endHexState(m_editData);
    notifyAboutTextEditingChanged();
}

const TextBase* NotationInteraction::editedText() const
{
    // Returns null when nothing is edited or the edited element is not a text.
    return m_editData.element && m_editData.element->isTextBase() ? itemCast<TextBase>(m_editData.element) : nullptr;
}

// ---- Chord symbols and figured bass, beat by beat

Harmony* NotationInteraction::editedHarmony() const
{
    EngravingItem* e = m_editData.element;
    if (!e) {
        return nullptr;
    }
    EngravingItem* parent = e->parentItem();
    // A chord symbol may hang on a segment directly or on a fret diagram. Any other parent means
    // this edit is not one to navigate from.
    if (!parent || !(parent->isSegment() || parent->isType(ElementType::FRET_DIAGRAM))) {
        LOGD() << "no segment parent";
        return nullptr;
    }
    return static_cast<Harmony*>(e);
}

Segment* NotationInteraction::harmonySegment(const Harmony* h) const
{
    EngravingItem* parent = h ? h->parentItem() : nullptr;
    // For a chord symbol inside a fret diagram, the segment is the diagram's parent, one level
    // further up.
    if (parent && parent->isType(ElementType::FRET_DIAGRAM)) {
        parent = parent->parentItem();
    }
    return parent && parent->isSegment() ? static_cast<Segment*>(parent) : nullptr;
}

Harmony* NotationInteraction::findHarmonyInSegment(const Segment* segment, track_idx_t track, TextStyleType textStyleType) const
{
    if (!segment) {
        return nullptr;
    }
    // Chord symbols stored in fret diagrams are found as well as direct ones. Only track and text
    // style must match; the first match wins.
    for (EngravingItem* e : segment->annotations()) {
        Harmony* h = nullptr;
        if (e->isHarmony()) {
            h = static_cast<Harmony*>(e);
        } else if (e->isType(ElementType::FRET_DIAGRAM)) {
            h = static_cast<FretDiagram*>(e)->harmony();
        }
        // The harmony type is not compared, so a chord symbol of another type but the same style
        // and track is reused.
        if (h && h->track() == track && h->textStyleType() == textStyleType) {
            return h;
        }
    }
    return nullptr;
}

Harmony* NotationInteraction::createHarmony(Segment* segment, track_idx_t track, HarmonyType type) const
{
    Score* s = score();
    if (!s) {
        return nullptr;
    }
    // The new chord symbol is made under a dummy segment, then moved to the given segment. It is
    // not yet part of the score; callers add it with undoAddElement inside an open step.
    Harmony* h = Factory::createHarmony(s->rootItem()->dummy()->segment());
    h->setScore(s);
    h->setParent(segment);
    h->setTrack(track);
    h->setHarmonyType(type);
    return h;
}

// The chord symbol of the kind in the segment, or a new one added inside the open step.
Harmony* NotationInteraction::takeOrAddHarmony(Segment* segment, const HarmonyKind& kind)
{
    // Must run inside an open undo step, since a missing chord symbol is added through
    // undoAddElement.
    Harmony* target = findHarmonyInSegment(segment, kind.track, kind.textStyleType);
    if (!target) {
        target = createHarmony(segment, kind.track, kind.harmonyType);
        score()->undoAddElement(target);
    }
    return target;
}

// Ends the edit of a chord symbol or figured bass. An empty one that was just made leaves
// the score with its step, so nothing of it may be used afterwards: the caller keeps what it
// needs and finds its segment again by tick.
void NotationInteraction::endEditOfNavigatedText(EngravingItem* edited)
{
    edited->endEdit(m_editData);
    m_editData.clear();
}

Segment* NotationInteraction::chordRestSegmentAt(const Fraction& tick) const
{
    Score* s = score();
    // Looks up the chord-rest segment at exactly this tick; null when there is no score, measure
    // or segment there.
    Measure* m = s ? s->tick2measure(tick) : nullptr;
    return m ? m->findSegment(SegmentType::ChordRest, tick) : nullptr;
}

void NotationInteraction::navigateToNearHarmony(MoveDirection direction, bool stopAtChordRest)
{
    Harmony* h = editedHarmony();
    if (!h) {
        return;
    }
    Segment* s = harmonySegment(h);
    if (!s) {
        LOGD() << "no segment";
        return;
    }
    Measure* m = s->measure();
    // What identifies the chord symbol is copied out now, because ending its edit below may remove
    // it from the score.
    const HarmonyKind kind { h->track(), h->textStyleType(), h->harmonyType() };
    const track_idx_t staffTrack = staffTrackOf(kind.track);
    const bool left = direction == MoveDirection::Left;
    const Fraction startTick = s->tick();
    // Moving left from a measure's first beat continues in the previous measure, from its end.
    if (left && startTick == m->tick()) {
        m = m->prevMeasure();
        if (!m) {
            LOGD() << "no previous measure";
            return;
        }
    }
    // A measure without length or with fewer ticks than beats is damaged: nothing to step by.
    const int beats = beatsOf(m->ticks());
    // The beat length in ticks. As an example, a 4/4 measure of 1920 ticks gives 4 beats of 480
    // ticks each.
    const int beatTicks = beats >= 1 ? m->ticks().ticks() / beats : 0;
    if (beats < 1 || beatTicks < 1) {
        LOGD() << "measure without beats";
        return;
    }
    // The start is made relative to m. When m was switched to the previous measure, this equals
    // that measure's full length, so moving left lands on its last beat.
    int rel = (startTick - m->tick()).ticks();
    rel = left ? rel - 1 : rel + beatTicks;
    // Rounds down to a beat boundary. With 480-tick beats, right from 600 gives (600 + 480) / 480
    // * 480 = 960, and left from 600 gives 599 / 480 * 480 = 480. Left from the previous measure's
    // length 1920 gives 1440. The max keeps the result from going before the measure start.
    rel = std::max(0, (rel / beatTicks) * beatTicks);
    const Fraction target = m->tick() + Fraction::fromTicks(rel);

    // Ending the edit first lets an empty chord symbol leave the score. The segment is then found
    // again by its tick, because the old pointer may no longer be valid.
    endEditText();
    s = chordRestSegmentAt(startTick);
    startEdit(commandName("Navigate to next chord symbol"));
    Segment* result = nullptr;
    Measure* makeIn = nullptr;
    // The walk starts next to the segment of the chord symbol, or to where it was when it went away.
    Segment* seg = nullptr;
    // Left starts from the chord-rest segment before the old one, right from the one after it.
    if (s) {
        seg = left ? s->prev1(SegmentType::ChordRest) : s->next1(SegmentType::ChordRest);
    } else if (Measure* sm = score()->tick2measure(startTick)) {
        // When the segment itself went away, the walk starts from the last chord-rest segment
        // before startTick (left) or the first one after it (right).
        Segment* it = sm->first(SegmentType::ChordRest);
        if (left) {
            seg = it ? it->prev1(SegmentType::ChordRest) : nullptr;
            for (; it && it->tick() < startTick; it = it->next1(SegmentType::ChordRest)) {
                seg = it;
            }
        } else {
            while (it && it->tick() <= startTick) {
                it = it->next1(SegmentType::ChordRest);
            }
            seg = it;
        }
    }
    // The walk stops on an exact hit at target, or on an earlier segment carrying a chord symbol
    // when stopAtChordRest is set. Running past target, or out of segments, leaves makeIn to hold
    // a new segment at target.
    for (;; seg = left ? seg->prev1(SegmentType::ChordRest) : seg->next1(SegmentType::ChordRest)) {
        if (left) {
            if (!seg || seg->tick() < target) {
                makeIn = m;
                break;
            }
        } else if (!seg || seg->tick() > target) {
            // A target equal to m's end tick, as when moving right from the last beat, belongs to
            // the next measure. At the end of the score the step is rolled back.
            if (target < m->endTick()) {
                makeIn = m;
            } else {
                makeIn = m->nextMeasure();
                if (!makeIn) {
                    LOGD() << "no next measure";
                    rollback();
                    return;
                }
            }
            break;
        }
        if (seg->tick() == target) {
            result = seg;
            break;
        }
        // Any voice of the staff counts, from its first track through its last.
        if (stopAtChordRest && seg->hasAnnotationOrElement(ElementType::HARMONY, staffTrack, staffTrack + kVoices - 1)) {
            result = seg;
            break;
        }
    }
    if (!result) {
        // Gets an existing chord-rest segment at target in the measure, or creates one there
        // inside the open step.
        result = makeIn->undoGetSegment(SegmentType::ChordRest, target);
    }
    // Reuses a chord symbol of the same kind already at the result, or adds one; the step is
    // applied before editing it.
    Harmony* next = takeOrAddHarmony(result, kind);
    apply();
    startEditTextAtEnd(next);
    showItem(next, -1);
}

void NotationInteraction::navigateToHarmonyInNearMeasure(MoveDirection direction)
{
    Harmony* h = editedHarmony();
    if (!h) {
        return;
    }
    Segment* s = harmonySegment(h);
    if (!s) {
        LOGD() << "harmonyTicksTab: no segment";
        return;
    }
    // The target segment is looked up before the current edit ends, so a failed lookup leaves that
    // edit running.
    Segment* s2 = chordRestSegmentOfNearMeasure(s, direction, "no prev/next measure", "no ChordRest segment as measure");
    if (!s2) {
        return;
    }
    const HarmonyKind kind { h->track(), h->textStyleType(), h->harmonyType() };
    endEditOfNavigatedText(h);
    // Adding happens in its own undo step only when no chord symbol of the kind is present yet;
    // otherwise no step is recorded.
    Harmony* next = findHarmonyInSegment(s2, kind.track, kind.textStyleType);
    if (!next) {
        next = createHarmony(s2, kind.track, kind.harmonyType);
        startEdit(commandName("Navigate to next chord symbol"));
        score()->undoAddElement(next);
        apply();
    }
    startEditTextAtEnd(next);
    showItem(next, -1);
}

void NotationInteraction::navigateToHarmony(const Fraction& duration)
{
    Harmony* h = editedHarmony();
    if (!h) {
        return;
    }
    Segment* s = harmonySegment(h);
    if (!s) {
        LOGD() << "no segment";
        return;
    }
    const Fraction startTick = s->tick();
    // The destination is the current chord symbol's tick plus the given duration, whether or not a
    // chord or rest starts there.
    const Fraction target = startTick + duration;
    const HarmonyKind kind { h->track(), h->textStyleType(), h->harmonyType() };
    // The measure is found before the edit ends, so a target past the last measure leaves the edit
    // untouched.
    Measure* m = measureHolding(s, target);
    if (!m) {
        LOGD() << "no next measure";
        return;
    }
    // Checked while the old segment is still valid, since ending the edit may remove it.
    const bool reached = chordRestStandsAt(s, target);
    endEditOfNavigatedText(h);
    startEdit(commandName("Navigate to chord symbol"));
    // An existing chord-rest at the target is found again by tick; otherwise a segment is made at
    // target in the holding measure.
    Segment* seg = reached ? chordRestSegmentAt(target) : nullptr;
    if (!seg) {
        seg = m->undoGetSegment(SegmentType::ChordRest, target);
    }
    Harmony* next = takeOrAddHarmony(seg, kind);
    apply();
    startEditTextAtEnd(next);
    showItem(next, -1);
}

// Puts the figured bass of the track in the segment into editing, adding it when new.
void NotationInteraction::editFiguredBassIn(Segment* segment, track_idx_t track, const Fraction& ticks, bool openStep)
{
    bool isNew = false;
    // Returns the figured bass already on this track in the segment, or a new one with isNew set.
    // ticks is passed on as its duration.
    FiguredBass* fb2 = FiguredBass::addFiguredBassToSegment(segment, track, ticks, &isNew);
    if (!fb2) {
        // Without openStep, the caller has opened a step, which is closed here: rolled back on
        // failure, applied otherwise.
        if (!openStep) {
            rollback();
        }
        return;
    }
    // With openStep, no step is open yet, so a step of its own is opened only when something must
    // be added.
    if (isNew) {
        if (openStep) {
            startEdit(commandName("Navigate to next figured bass"));
        }
        score()->undoAddElement(fb2);
        if (openStep) {
            apply();
        }
    }
    if (!openStep) {
        apply();
    }
    startEditTextAtEnd(fb2);
    showItem(fb2, -1);
}

FiguredBass* NotationInteraction::editedFiguredBass(Segment** segment) const
{
    EngravingItem* e = m_editData.element;
    if (!e || !e->isType(ElementType::FIGURED_BASS)) {
        return nullptr;
    }
    // The segment is written only for figured bass, and may be set to null. Callers pass a valid
    // pointer and check both results.
    EngravingItem* parent = e->parentItem();
    *segment = parent && parent->isSegment() ? static_cast<Segment*>(parent) : nullptr;
    return static_cast<FiguredBass*>(e);
}

void NotationInteraction::navigateToNearFiguredBass(MoveDirection direction)
{
    Segment* s = nullptr;
    FiguredBass* fb = editedFiguredBass(&s);
    if (!fb) {
        return;
    }
    if (!s) {
        LOGD() << "figuredBassTab: no segment";
        return;
    }
    const track_idx_t track = fb->track();
    const track_idx_t staffTrack = staffTrackOf(track);
    // Figured bass without a track searches every track; otherwise the search is limited to the
    // staff's voices.
    const track_idx_t minTrack = staffTrack == orva::nidx ? 0 : staffTrack;
    const track_idx_t maxTrack = staffTrack == orva::nidx ? orva::nidx - 1 : staffTrack + kVoices - 1;
    const bool left = direction == MoveDirection::Left;
    Segment* next = s;
    // Skips chord-rest segments until one carries figured bass on those tracks. Segments without
    // it are passed over, not filled.
    do {
        next = left ? next->prev1(SegmentType::ChordRest) : next->next1(SegmentType::ChordRest);
    } while (next && !next->hasAnnotationOrElement(ElementType::FIGURED_BASS, minTrack, maxTrack));
    if (!next) {
        LOGD() << "figuredBassTab: no prev/next segment";
        return;
    }
    // The walk and its segment come before the edit ends, since ending the edit may remove an
    // empty figured bass together with its segment's contents.
    endEditOfNavigatedText(fb);
    editFiguredBassIn(next, track, Fraction(0, 1), true);
}

void NotationInteraction::navigateToFiguredBassInNearMeasure(MoveDirection direction)
{
    Segment* s = nullptr;
    FiguredBass* fb = editedFiguredBass(&s);
    if (!fb) {
        return;
    }
    if (!s) {
        LOGD() << "figuredBassTab: no segment";
        return;
    }
    Segment* s2 = chordRestSegmentOfNearMeasure(s, direction, "figuredBassTab: no prev/next measure",
                                                "figuredBassTab: no ChordRest segment at measure");
    if (!s2) {
        return;
    }
    const track_idx_t track = fb->track();
    endEditOfNavigatedText(fb);
    editFiguredBassIn(s2, track, Fraction(0, 1), true);
}

void NotationInteraction::navigateToFiguredBass(const Fraction& duration)
{
    Segment* s = nullptr;
    FiguredBass* fb = editedFiguredBass(&s);
    if (!fb) {
        return;
    }
    if (!s) {
        LOGD() << "figuredBassTicksTab: no segment";
        return;
    }
    const track_idx_t track = fb->track();
    const Fraction target = s->tick() + duration;
    // As with chord symbols, the destination tick must fall in some measure, or nothing changes.
    Measure* m = measureHolding(s, target);
    if (!m) {
        LOGD() << "figuredBassTicksTab: no next measure";
        return;
    }
    // Checked before ending the edit, while the old segment is still valid.
    const bool reached = chordRestStandsAt(s, target);
    endEditOfNavigatedText(fb);
    startEdit(commandName("Navigate to figured bass"));
    Segment* seg = reached ? chordRestSegmentAt(target) : nullptr;
    if (!seg) {
        seg = m->undoGetSegment(SegmentType::ChordRest, target);
    }
    // When no segment can be found or made, the step opened above is rolled back.
    if (!seg) {
        LOGD() << "figuredBassTicksTab: no next segment";
        rollback();
        return;
    }
    editFiguredBassIn(seg, track, duration, false);
}

// ---- Font styles and moving between texts

bool NotationInteraction::needEndTextEdit() const
{
    if (!isTextEditingStarted()) {
        return false;
    }
    const EngravingItem* e = m_editData.element;
    if (!e) {
        return true;
    }
    const TextCursor* cursor = static_cast<const TextBase*>(e)->cursor();
    return !cursor || !cursor->editing();
}

void NotationInteraction::toggleFontStyle(FontStyle style)
{
    EngravingItem* e = m_editData.element;
    if (!e || !e->isTextBase()) {
        LOGW() << "toggleFontStyle called with invalid current element";
        return;
    }
    Score* s = score();
    // The font style is read as a set of bits, and XOR with the chosen bit flips just that one.
    // Pressing Bold on bold text clears bold and keeps the other bits.
    const int current = e->getProperty(Pid::FONT_STYLE).toInt();
    s->startCmd(commandName("Format text"));
    // UNSTYLED marks the value as set on this text rather than taken from its style.
    e->undoChangeProperty(Pid::FONT_STYLE, PropertyValue(current ^ static_cast<int>(style)), PropertyFlags::UNSTYLED);
    s->endCmd(false, false);
    notifyAboutTextEditingChanged();
}

void NotationInteraction::toggleVerticalAlignment(VerticalAlignment alignment)
{
    EngravingItem* e = m_editData.element;
    if (!e || !e->isTextBase()) {
        LOGW() << "toggleVerticalAlignment called with invalid current element";
        return;
    }
    Score* s = score();
    const int current = e->getProperty(Pid::TEXT_SCRIPT_ALIGN).toInt();
    const int wanted = static_cast<int>(alignment);
    // The command name shown in the undo history follows the alignment asked for.
    const char* name = alignment == VerticalAlignment::AlignSubScript ? "Toggle subscript"
                       : alignment == VerticalAlignment::AlignSuperScript ? "Toggle superscript"
                       : "Toggle subscript/superscript";
    s->startCmd(commandName(name));
    // Asking for the alignment already set resets the property to 0. Asking for the other one
    // replaces it, so superscript on subscripted text gives superscript.
    e->undoChangeProperty(Pid::TEXT_SCRIPT_ALIGN, PropertyValue(wanted == current ? 0 : wanted), PropertyFlags::UNSTYLED);
    s->endCmd(false, false);
    notifyAboutTextEditingChanged();
}

void NotationInteraction::toggleBold()
{
    toggleFontStyle(FontStyle::Bold);
}

void NotationInteraction::toggleItalic()
{
    toggleFontStyle(FontStyle::Italic);
}

void NotationInteraction::toggleUnderline()
{
    toggleFontStyle(FontStyle::Underline);
}

void NotationInteraction::toggleStrike()
{
    toggleFontStyle(FontStyle::Strike);
}

void NotationInteraction::toggleSubScript()
{
    toggleVerticalAlignment(VerticalAlignment::AlignSubScript);
}

void NotationInteraction::toggleSuperScript()
{
    toggleVerticalAlignment(VerticalAlignment::AlignSuperScript);
}

void NotationInteraction::navigateToNearText(MoveDirection direction)
{
    EngravingItem* el = m_editData.element;
    if (!el || !el->isTextBase()) {
        return;
    }
    EngravingItem* parent = el->parentItem();
    if (!parent || !(parent->isNote() || parent->isSegment())) {
        LOGD() << "navigateToNearText: parent not note or segment.";
        return;
    }
    const bool back = direction == MoveDirection::Left;
    const ElementType type = el->type();
    const TextStyleType styleType = static_cast<TextBase*>(el)->textStyleType();
    const staff_idx_t staffIdx = el->staffIdx();
    const track_idx_t staffTrack = staffTrackOf(el->track());
    EngravingItem* target = nullptr;

    // Finds the annotation on the same staff with the same element type and text style, so only a
    // text of the same kind is a target.
    auto sameKindAnnotation = [&](const Segment* seg) -> EngravingItem* {
        for (EngravingItem* a : seg->annotations()) {
            if (a->staffIdx() == staffIdx && a->type() == type && a->isTextBase()
                && static_cast<TextBase*>(a)->textStyleType() == styleType) {
                return a;
            }
        }
        return nullptr;
    };
    // For notes: the note a neighbouring chord offers in the walking direction.
    auto noteOfGraceList = [back](Chord* main, bool lastChord) -> EngravingItem* {
        // Only chords that have grace chords yield a note here; otherwise null, and the search
        // goes on. The last or first grace chord is taken as the caller asks. Moving back takes
        // its front note, moving forward its back note.
        std::vector<Chord*> g = main->allGraceChordsOfMainChord();
        if (g.empty()) {
            return nullptr;
        }
        Chord* c = lastChord ? g.back() : g.front();
        return back ? static_cast<EngravingItem*>(c->notes().front()) : static_cast<EngravingItem*>(c->notes().back());
    };

    if (parent->isSegment()) {
        // From a segment, each step goes to the neighbouring chord-rest segment. It stops at the
        // first one holding a chord in any voice of the staff, or one already carrying a text of
        // the same kind.
        for (Segment* s = static_cast<Segment*>(parent);;) {
            s = back ? s->prev1(SegmentType::ChordRest) : s->next1(SegmentType::ChordRest);
            if (!s) {
                return;
            }
            // Tracks are tried from voice 1 upward; the first chord found ends the search.
            for (track_idx_t t = staffTrack; t < staffTrack + kVoices && !target; ++t) {
                EngravingItem* e = s->element(t);
                if (e && e->isChord()) {
                    target = e;
                }
            }
            // A segment without a chord still counts when it holds a matching text. Its first
            // element on the staff becomes the target.
            if (!target && sameKindAnnotation(s)) {
                target = s->firstElement(staffIdx);
            }
            if (target) {
                break;
            }
        }
    } else {
        Note* n = static_cast<Note*>(parent);
        Chord* c = n->chord();
        const std::vector<Note*>& notes = c->notes();
        // If the note is not found in its chord, idx equals the size and neither branch below
        // applies.
        const auto it = std::find(notes.begin(), notes.end(), n);
        const size_t idx = static_cast<size_t>(it - notes.begin());
        // Moving back goes to the next entry of the chord's note list, moving forward to the
        // previous one.
        if (back && idx + 1 < notes.size()) {
            target = notes[idx + 1];
        } else if (!back && idx > 0 && idx < notes.size()) {
            target = notes[idx - 1];
        }
        if (!target) {
            // A grace chord is ranked among the grace chords of the chord it belongs to.
            Chord* main = c->isGrace() && c->parentItem() && c->parentItem()->isChord() ? static_cast<Chord*>(c->parentItem()) : c;
            std::vector<Chord*> g = main->allGraceChordsOfMainChord();
            const auto ci = std::find(g.begin(), g.end(), c);
            if (ci != g.end()) {
                // Among those grace chords, back takes the previous chord's front note and forward
                // the next chord's back note.
                if (back && ci != g.begin()) {
                    target = (*(ci - 1))->notes().front();
                } else if (!back && ci + 1 != g.end()) {
                    target = (*(ci + 1))->notes().back();
                }
            }
        }
        if (!target) {
            Segment* seg = c->segment();
            if (!seg) {
                LOGD() << "navigateToNearText: no segment";
                return;
            }
            const track_idx_t t0 = c->track();
            if (back) {
                // Back checks the voices below this chord's track within the staff, from t0 - 1
                // down to the staff's first track. With t0 at staffTrack + 2, that is +1 and then
                // +0.
                for (track_idx_t t = t0; t > staffTrack && !target;) {
                    --t;
                    EngravingItem* e = seg->element(t);
                    if (e && e->isChord()) {
                        target = noteOfGraceList(static_cast<Chord*>(e), true);
                    }
                }
            } else {
                // Forward checks the voices above this chord's track, up to the staff's last
                // voice.
                for (track_idx_t t = t0 + 1; t < staffTrack + kVoices && !target; ++t) {
                    EngravingItem* e = seg->element(t);
                    if (e && e->isChord()) {
                        target = noteOfGraceList(static_cast<Chord*>(e), false);
                    }
                }
            }
            // Then whole segments are walked. Moving back, each segment's voices are scanned from
            // the highest down; moving forward, from the lowest up. The walk stops at the first
            // chord that yields a grace note.
            for (Segment* s = seg; !target;) {
                s = back ? s->prev1(SegmentType::ChordRest) : s->next1(SegmentType::ChordRest);
                if (!s) {
                    return;
                }
                // v counts voices, and t maps it to a track in the scan order.
                for (int v = 0; v < static_cast<int>(kVoices) && !target; ++v) {
                    const track_idx_t t = back ? staffTrack + kVoices - 1 - v : staffTrack + v;
                    EngravingItem* e = s->element(t);
                    if (e && e->isChord()) {
                        target = noteOfGraceList(static_cast<Chord*>(e), back);
                    }
                }
            }
        }
    }
    if (!target) {
        return;
    }

    TextBase* text = nullptr;
    if (parent->isSegment()) {
        // A segment-parent text can only move to a chord or rest. Its text is the same-kind
        // annotation on that target's segment, if any.
        if (!target->isChordRest()) {
            LOGD() << "navigateToNearText: new element is not ChordRest.";
            return;
        }
        EngravingItem* a = sameKindAnnotation(static_cast<ChordRest*>(target)->segment());
        text = a ? static_cast<TextBase*>(a) : nullptr;
    } else {
        if (!target->isNote()) {
            LOGD() << "navigateToNearText: new element is not Note.";
            return;
        }
        // A note-parent text is looked up among the target note's attached elements of the same
        // type and style.
        for (EngravingItem* a : static_cast<Note*>(target)->el()) {
            if (a->type() == type && a->isTextBase() && static_cast<TextBase*>(a)->textStyleType() == styleType) {
                text = static_cast<TextBase*>(a);
                break;
            }
        }
    }
    // Read before endEdit, since an emptied text leaves the score when its edit ends.
    const bool wasTempo = el->isType(ElementType::TEMPO_TEXT);
    el->endEdit(m_editData);
    m_editData.clear();
    // An existing text is edited with all its contents selected. Otherwise a new text of the same
    // style is added to the target, except when moving from tempo text.
    if (text) {
        startEditTextAtEnd(text);
        selectText(SelectTextType::All);
        showItem(text, -1);
    } else if (!wasTempo) {
        addTextToItem(styleType, target);
    }
}
