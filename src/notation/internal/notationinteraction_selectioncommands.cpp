// The commands that edit the selected music in place, the slur command, and the follow-ups
// of drops and palette items: frames dropped on the empty canvas, the instrument of an
// instrument change, drum sets and the chord symbol of a fretboard diagram.

#include "notationinteraction.h"

#include <QEventLoop>
#include <QTimer>

#include "global/async/internal/queuepool.h"
#include "global/log.h"
#include "global/translation.h"

#include "engraving/dom/accidental.h"
#include "engraving/dom/actionicon.h"
#include "engraving/dom/articulation.h"
#include "engraving/dom/barline.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/dynamic.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/fretdiagram.h"
#include "engraving/dom/hairpin.h"
#include "engraving/dom/hammeronpulloff.h"
#include "engraving/dom/input.h"
#include "engraving/dom/instrtemplate.h"
#include "engraving/dom/instrument.h"
#include "engraving/dom/instrumentchange.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/note.h"
#include "engraving/dom/part.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/score.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/select.h"
#include "engraving/dom/slur.h"
#include "engraving/dom/spanner.h"
#include "engraving/dom/textbase.h"
#include "engraving/dom/tie.h"
#include "engraving/dom/tiejumppoint.h"
#include "engraving/dom/tuplet.h"
#include "engraving/dom/utils.h"
#include "engraving/editing/editpart.h"
#include "engraving/rw/compat/dummyelement.h"
#include "engraving/editing/undo.h"

#include "notation/inotationconfiguration.h"
#include "notation/iselectinstrumentscenario.h"
#include "notationnoteinput.h"
#include "notationselection.h"
#include "itemtype.h"

using namespace tes::notation;
using namespace tes::engraving;
using orva::TranslatableString;

namespace {
// Wraps the text in the "undoableAction" translation context; startEdit takes the result as the
// name of the undoable change it opens.
TranslatableString undoName(const char* text)
{
    return TranslatableString("undoableAction", text);
}

// Compares by enum value, so every type from PPPPPP to FFFFFF inclusive counts, and
// autoFlipHairpinsType relies on that same numeric order when it treats a lower value as softer.
bool isPlainDynamic(DynamicType type)
{
    const int v = static_cast<int>(type);
    return v >= static_cast<int>(DynamicType::PPPPPP) && v <= static_cast<int>(DynamicType::FFFFFF);
}

// Returns ticks on a 480-per-quarter scale: acciaccatura, appoggiatura and eighth after-grace give
// 240, sixteenths 120, thirty-seconds 60, and any other type 480.
int graceDuration(NoteType type)
{
    constexpr int quarter = 480;
    switch (type) {
    case NoteType::ACCIACCATURA:
    case NoteType::APPOGGIATURA:
    case NoteType::GRACE8_AFTER:
        return quarter / 2;
    case NoteType::GRACE16:
    case NoteType::GRACE16_AFTER:
        return quarter / 4;
    case NoteType::GRACE32:
    case NoteType::GRACE32_AFTER:
        return quarter / 8;
    default:
        return quarter;
    }
}

// A note is judged by its chord, a chord directly; null and every other item type give false.
bool isTrillCue(const EngravingItem* item)
{
    if (!item) {
        return false;
    }
    if (item->isNote()) {
        return itemCast<Note>(item)->chord() && itemCast<Note>(item)->chord()->isTrillCueNote();
    }
    return item->isChord() && itemCast<Chord>(item)->isTrillCueNote();
}

// A note stands for its chord.
EngravingItem* chordOrItem(EngravingItem* item)
{
    return item && item->isNote() ? itemCast<Note>(item)->chord() : item;
}

// True only for an item that is not a chord or rest and sits at the start tick of a measure
// flagged HEADER; doAddSlur treats such an item like a barline end for a partial slur.
bool isSystemStartItem(EngravingItem* item)
{
    if (!item || item->isChordRest()) {
        return false;
    }
    const Measure* m = item->findMeasure();
    return m && m->flag(ElementFlag::HEADER) && item->tick() == m->tick();
}

// Walks up the parents to the nearest segment; gives null for a null item or when no segment
// encloses it.
Segment* segmentOf(EngravingItem* item)
{
    return item ? itemCast<Segment>(item->findAncestor(ElementType::SEGMENT)) : nullptr;
}
}

// ---- Commands on the selection

void NotationInteraction::flipSelection()
{
    // With nothing selected no change is opened, so no empty undo step is recorded.
    if (selection()->isNone()) {
        return;
    }
    // The score command runs inside a named undoable change, and apply closes it; every startEdit
    // below is paired with apply in the same way.
    startEdit(undoName("Flip direction"));
    score()->cmdFlip();
    apply();
    // A flipped item in grip editing shows the anchor lines of its grips where they now are.
    updateGripAnchorLines();
}

void NotationInteraction::flipSelectionHorizontally()
{
    if (selection()->isNone()) {
        return;
    }
    startEdit(undoName("Flip horizontally"));
    score()->cmdFlipHorizontally();
    apply();
}

void NotationInteraction::addTieToSelection()
{
    Score* s = score();
    if (!s) {
        return;
    }
    // Toggling may remove ties instead of adding one, so a null result is normal; the notification
    // is sent in either case so the view redraws.
    Tie* tie = s->cmdToggleTie();
    notifyAboutNotationChanged();
    if (!tie) {
        return;
    }
    const TieJumpPointList* points = tie->tieJumpPoints();
    // Edit mode is entered only when the new tie has at least two jump points; with fewer the tie
    // is just left in place.
    if (points && points->size() >= 2) {
        selectAndStartEditIfNeeded(tie);
    }
}

void NotationInteraction::addTiedNoteToChord()
{
    // Unlike the commands above, these score commands run without startEdit and apply here; the
    // view is only notified afterwards.
    if (Score* s = score()) {
        s->cmdAddTie(true);
        notifyAboutNotationChanged();
    }
}

void NotationInteraction::addLaissezVibToSelection()
{
    if (Score* s = score()) {
        s->cmdToggleLaissezVib();
        notifyAboutNotationChanged();
    }
}

void NotationInteraction::addSlurToSelection()
{
    if (selection()->isNone()) {
        return;
    }
    doAddSlur(nullptr);
}

void NotationInteraction::addHammerOnPullOffToSelection()
{
    if (selection()->isNone()) {
        return;
    }
    // Only a template: whatever is added is a copy of it.
    std::unique_ptr<HammerOnPullOff> templ(Factory::createHammerOnPullOff(score()->rootItem()->dummy(), true));
    // The unique_ptr frees the template on return, after doAddSlur has copied from it.
    doAddSlur(templ.get());
}

void NotationInteraction::addOttavaToSelection(OttavaType type)
{
    if (selection()->isNone()) {
        return;
    }
    startEdit(undoName("Add ottava"));
    score()->cmdAddOttava(type);
    apply();
}

void NotationInteraction::addHairpinOnGripDrag(EditData& ed, bool isLeftGrip)
{
    Score* s = score();
    if (!s || !ed.element || !isType(ed.element, ElementType::DYNAMIC)) {
        return;
    }
    // The element type was checked above, so the cast cannot hit a different item.
    Dynamic* dynamic = itemCast<Dynamic>(ed.element);
    // Once the hairpin is made the grip edit moves to it; until then only a free grip of the
    // dynamic can make one.
    if (isLeftGrip ? !dynamic->hasLeftGrip() : !dynamic->hasRightGrip()) {
        return;
    }

    // A grip drag has its own change open: the hairpin joins it instead of closing it early.
    const bool ownChange = !(s->undoStack() && s->undoStack()->isOpen());
    if (ownChange) {
        startEdit(undoName("Add hairpin"));
    }
    // The hairpin is placed from the drag position ed.pos; a null result means the score made none
    // and nothing is kept.
    Hairpin* hairpin = s->addHairpinToDynamicOnGripDrag(dynamic, isLeftGrip, ed.pos);
    if (!hairpin) {
        if (ownChange) {
            // Only a change opened here is rolled back, so no empty step remains; a change owned
            // by the drag is left for the drag to finish.
            rollback();
        }
        return;
    }
    // Resets the dynamic's accumulated grip offsets, inside the change.
    dynamic->endDragGrip(ed);
    if (ownChange) {
        apply();
    }

    ON_ASSERT_FAILED(!hairpin->spannerSegments().empty()) {
        return;
    }
    // A left grip continues on the hairpin's first segment at its START grip, a right grip on its
    // last segment at its END grip, so the ongoing drag keeps moving the end the user grabbed.
    SpannerSegment* segment = isLeftGrip ? hairpin->frontSegment() : hairpin->backSegment();
    select({ segment }, SelectType::REPLACE, 0);
    startEditGrip(segment, isLeftGrip ? Grip::START : Grip::END);
    // Both the interaction's own edit data and the caller's copy are marked, so whichever one the
    // drag code reads next sees that the hairpin took over.
    m_editData.hairpinAddedOnGripDrag = true;
    ed.hairpinAddedOnGripDrag = true;
}

void NotationInteraction::addHairpinsToSelection(HairpinType type)
{
    if (selection()->isNone()) {
        return;
    }
    startEdit(undoName("Add hairpin"));
    const std::vector<Hairpin*> hairpins = score()->addHairpins(type);
    apply();

    // Grip editing starts only outside note input and only when exactly one hairpin was made; with
    // several there is no single end to drag.
    if (!m_noteInput->isNoteInputMode() && hairpins.size() == 1) {
        Hairpin* hairpin = hairpins.front();
        if (SpannerSegment* segment = hairpin->frontSegment()) {
            select({ segment }, SelectType::REPLACE, 0);
            startEditGrip(segment, Grip::END);
        }
    }
}

void NotationInteraction::putRestToSelection()
{
    Score* s = score();
    if (!s) {
        return;
    }
    InputState& is = s->inputState();
    // An invalid, zero or whole-measure duration cannot size a rest, so a quarter is used instead.
    if (!is.duration().isValid() || is.duration().isZero() || is.duration().isMeasure()) {
        is.setDuration(TDuration(DurationType::V_QUARTER));
    }
    if (!m_noteInput->isNoteInputMode()) {
        // The rest is entered through note input, so it is started with the configured default
        // method if it is not already running.
        m_noteInput->startNoteInput(configuration.get()->defaultNoteInputMethod(), true);
    }

    const NoteEntryMethod method = is.noteEntryMethod();
    // These methods enter a rest through the same pad path as a pressed rest key, taking the
    // current duration.
    if (method == NoteEntryMethod::BY_DURATION || method == NoteEntryMethod::RHYTHM) {
        m_noteInput->padNote(Pad::REST);
        return;
    }
    if (method == NoteEntryMethod::REPITCH) {
        // In repitch mode the rest takes the duration of the chord or rest at the input position,
        // not the input state's duration; a measure-long one is stepped over instead of replaced.
        ChordRest* cr = is.cr();
        if (!cr) {
            return;
        }
        const TDuration d = cr->actualDurationType();
        if (!d.isValid() || d.isZero()) {
            return;
        }
        if (d.isMeasure()) {
            is.moveToNextInputPos();
            return;
        }
        putRest(d);
        return;
    }
    // Every other entry method uses the input state's duration, which was made valid above.
    putRest(is.duration());
}

void NotationInteraction::putRest(TDuration duration)
{
    if (selection()->isNone()) {
        return;
    }
    // No change is opened here; cmdEnterRest is called directly and the view is notified
    // afterwards.
    score()->cmdEnterRest(duration);
    notifyAboutNotationChanged();
}

void NotationInteraction::addBracketsToSelection(BracketsType type)
{
    if (selection()->isNone()) {
        return;
    }
    // Each case opens its own named change; an unknown type returns before startEdit, so nothing
    // is left open.
    switch (type) {
    case BracketsType::Brackets:
        startEdit(undoName("Add brackets"));
        score()->cmdAddBracket();
        break;
    case BracketsType::Braces:
        startEdit(undoName("Add braces"));
        score()->cmdAddBraces();
        break;
    case BracketsType::Parentheses:
        startEdit(undoName("Add parentheses"));
        score()->cmdToggleParentheses();
        break;
    default:
        return;
    }
    apply();
}

void NotationInteraction::toggleAccidentalForSelection(AccidentalType type)
{
    if (selection()->isNone()) {
        return;
    }
    Score* s = score();
    // The accidental is removed only when every selected note already has it. Example: two sharp
    // notes toggled with sharp get NONE; one sharp and one natural note both get sharp. With no
    // note selected the type is applied as given.
    AccidentalType chosen = type;
    bool anyNote = false;
    bool allHaveIt = true;
    for (EngravingItem* e : s->selection().elements()) {
        if (!e->isNote()) {
            continue;
        }
        anyNote = true;
        const Accidental* acc = itemCast<Note>(e)->accidental();
        if ((acc ? acc->accidentalType() : AccidentalType::NONE) != type) {
            allHaveIt = false;
            break;
        }
    }
    if (anyNote && allHaveIt) {
        chosen = AccidentalType::NONE;
    }
    startEdit(undoName("Toggle accidental"));
    s->changeAccidental(chosen);
    apply();
}

void NotationInteraction::toggleArticulationForSelection(SymId articulationSymbolId)
{
    if (selection()->isNone()) {
        return;
    }
    Score* s = score();
    std::vector<Note*> notes = s->selection().noteList();
    if (notes.empty()) {
        // With no notes selected, a single articulation, ornament or tapping on a chord stands for
        // that chord's notes, so toggling it again can remove it.
        EngravingItem* single = s->selection().element();
        if (single && (isType(single, ElementType::ARTICULATION) || isType(single, ElementType::ORNAMENT) || isType(single, ElementType::TAPPING)) && single->explicitParent() && single->explicitParent()->isChord()) {
            notes = itemCast<Chord>(single->explicitParent())->notes();
        }
    }

    // One mode is chosen for all notes at once, from what notesHaveActiculation reports for the
    // whole list.
    const ArticulationsUpdateMode mode = notesHaveActiculation(notes, articulationSymbolId)
                                         ? ArticulationsUpdateMode::Remove : ArticulationsUpdateMode::Insert;
    std::vector<Chord*> chords;
    for (Note* note : notes) {
        Chord* chord = note->chord();
        // A trill cue chord anywhere in the selection cancels the whole command before any change
        // is opened.
        if (chord && chord->isTrillCueNote()) {
            return;
        }
        // Several selected notes of one chord add that chord once, so its articulations are
        // updated only one time.
        if (chord && std::find(chords.begin(), chords.end(), chord) == chords.end()) {
            chords.push_back(chord);
        }
    }

    startEdit(undoName("Toggle articulation"));
    for (Chord* chord : chords) {
        chord->updateArticulations({ articulationSymbolId }, mode);
    }
    apply();
}

void NotationInteraction::toggleDotsForSelection(Pad dots)
{
    // Only the four dot pads are accepted; any other pad ends the call before a change is opened.
    ON_ASSERT_FAILED(dots >= Pad::DOT && dots <= Pad::DOT4) {
        return;
    }
    if (selection()->isNone()) {
        return;
    }
    startEdit(undoName("Toggle augmentation dots"));
    score()->padToggle(dots, true);
    apply();
}

void NotationInteraction::addGraceNotesToSelectedNotes(NoteType type)
{
    if (selection()->isNone()) {
        return;
    }
    startEdit(undoName("Add grace note"));
    // The grace note's length comes from graceDuration, e.g. 120 ticks for a GRACE16.
    score()->cmdAddGrace(type, graceDuration(type));
    apply();
}

bool NotationInteraction::canAddTupletToSelectedChordRests() const
{
    const Score* s = score();
    if (!s) {
        // With no score nothing can fail, so this answers true; an empty selection also gives
        // true.
        return true;
    }
    const TDuration shortest(DurationType::V_512TH);
    for (ChordRest* cr : s->getSelectedChordRests()) {
        // Grace notes and trill cue chords are skipped here, the same as in
        // addTupletToSelectedChordRests.
        if (cr->isGrace() || (cr->isChord() && itemCast<Chord>(cr)->isTrillCueNote())) {
            continue;
        }
        const TDuration d = cr->actualDurationType();
        // A plain measure duration is skipped rather than compared with the 512th.
        if (d.isMeasure() && d.dots() == 0) {
            continue;
        }
        // A smaller duration compares as less: shorter than a 512th.
        if (d < shortest) {
            return false;
        }
    }
    return true;
}

void NotationInteraction::addTupletToSelectedChordRests(const TupletOptions& options)
{
    if (selection()->isNone()) {
        return;
    }
    Score* s = score();
    startEdit(undoName("Add tuplet"));
    for (ChordRest* cr : s->getSelectedChordRests()) {
        if (cr->isGrace() || (cr->isChord() && itemCast<Chord>(cr)->isTrillCueNote())) {
            continue;
        }
        Fraction ratio = options.ratio;
        if (options.autoBaseLength) {
            // The denominator is derived from the tuplet's count and the chord's length. A
            // negative result moves its sign to the numerator: count 3 with a result of -2 gives
            // Fraction(-3, 2).
            int denominator = Tuplet::computeTupletDenominator(ratio.numerator(), cr->ticks());
            int numerator = ratio.numerator();
            if (denominator < 0) {
                numerator = -numerator;
                denominator = -denominator;
            }
            ratio = Fraction(numerator, denominator);
        }
        s->addTuplet(cr, ratio, options.numberType, options.bracketType);
    }
    apply();
}

void NotationInteraction::addBeamToSelectedChordRests(BeamMode mode)
{
    if (selection()->isNone()) {
        return;
    }
    startEdit(undoName("Set beam type"));
    score()->cmdSetBeamMode(mode);
    apply();
}

void NotationInteraction::increaseDecreaseDuration(int steps, bool stepByDots)
{
    if (selection()->isNone()) {
        return;
    }
    // The undo name reads "Decrease duration" for positive steps and "Increase duration"
    // otherwise.
    startEdit(undoName(steps > 0 ? "Decrease duration" : "Increase duration"));
    score()->cmdIncDecDuration(steps, stepByDots);
    apply();
}

void NotationInteraction::autoFlipHairpinsType(EngravingItem* selectedDynamic)
{
    if (!selectedDynamic || !isType(selectedDynamic, ElementType::DYNAMIC)) {
        return;
    }
    Dynamic* dynamic = itemCast<Dynamic>(selectedDynamic);
    // Only plain dynamics from PPPPPP to FFFFFF have a level to compare, so others leave the
    // hairpins as they are.
    if (!isPlainDynamic(dynamic->dynamicType())) {
        return;
    }
    // Looks up the hairpins next to the dynamic, which leftHairpin and rightHairpin then return.
    dynamic->findAdjacentHairpins();
    const int current = static_cast<int>(dynamic->dynamicType());

    startEdit(undoName("Change hairpin type"));
    if (Hairpin* before = dynamic->leftHairpin()) {
        const Dynamic* start = before->dynamicSnappedBefore();
        if (start && isPlainDynamic(start->dynamicType()) && !before->isLineType()) {
            // The hairpin before the dynamic becomes a diminuendo when the dynamic is softer than
            // the one at the hairpin's start, otherwise a crescendo. Example: start f, current p
            // gives a dim; equal levels give a cresc. Line-type hairpins are not changed.
            const bool softer = current < static_cast<int>(start->dynamicType());
            before->undoChangeProperty(Pid::HAIRPIN_TYPE,
                                       static_cast<int>(softer ? HairpinType::DIM_HAIRPIN : HairpinType::CRESC_HAIRPIN));
        }
    }
    if (Hairpin* after = dynamic->rightHairpin()) {
        const Dynamic* end = after->dynamicSnappedAfter();
        if (end && isPlainDynamic(end->dynamicType()) && !after->isLineType()) {
            // The hairpin after the dynamic compares it with the one at its end: current p and end
            // f gives a cresc, equal levels give a dim.
            const bool softer = current < static_cast<int>(end->dynamicType());
            after->undoChangeProperty(Pid::HAIRPIN_TYPE,
                                      static_cast<int>(softer ? HairpinType::CRESC_HAIRPIN : HairpinType::DIM_HAIRPIN));
        }
    }
    // The change is applied even when neither hairpin's type was changed.
    apply();
}

// ---- Slurs

void NotationInteraction::doAddSlur(EngravingItem* firstItem, EngravingItem* secondItem, const Slur* slurTemplate)
{
    Score* s = score();
    if (!s || !firstItem) {
        return;
    }
    // twoItems decides at the end whether the new slur is selected for grip editing; the partial
    // branch sets it again once both ends are chosen.
    bool twoItems = secondItem != nullptr;
    const bool systemStart = isSystemStartItem(firstItem);
    Slur* existing = nullptr;
    // A partial slur made here and not taken by the score is freed on return.
    std::unique_ptr<Slur> partial;

    if (!secondItem) {
        // With one item only its own slur can be reused; any other item leaves none.
        existing = firstItem->isChordRest() ? itemCast<ChordRest>(firstItem)->slur() : nullptr;
        twoItems = false;
    } else {
        // A partial slur is made when exactly one end is a barline, or when the first end is a
        // header item at a system start and the second is a chord or rest.
        const bool partialMode = (firstItem->isBarLine() != secondItem->isBarLine())
                                 || (systemStart && secondItem->isChordRest());
        if (!partialMode) {
            if (firstItem->isChordRest() && secondItem->isChordRest()) {
                existing = itemCast<ChordRest>(firstItem)->slur(itemCast<ChordRest>(secondItem));
            }
        } else {
            // A chord or rest as the first end gives an outgoing slur; as the second end, an
            // incoming one. In both cases one end must be a chord or rest.
            const bool outgoing = firstItem->isChordRest();
            EngravingItem* crItem = outgoing ? firstItem : secondItem;
            EngravingItem* other = outgoing ? secondItem : firstItem;
            if (!crItem->isChordRest()) {
                return;
            }
            if (!systemStart) {
                Segment* a = segmentOf(firstItem);
                Segment* b = segmentOf(secondItem);
                Segment* barSeg = segmentOf(firstItem->isBarLine() ? firstItem : secondItem);
                Segment* otherSeg = barSeg == a ? b : a;
                // Across two repeat sections the barline must be a valid point for that repeat
                // section; otherwise no slur is made.
                if (a && b && segmentsAreInDifferentRepeatSegments(a, b)
                    && !isValidBarLineForRepeatSection(barSeg, otherSeg)) {
                    return;
                }
            }
            // The partial slur copies the given template when there is one, or is a new plain slur
            // otherwise.
            partial.reset(slurTemplate ? slurTemplate->clone() : Factory::createSlur(s->rootItem()->dummy()));
            if (outgoing) {
                // Not in the score yet: set directly, so no undo step points at this template.
                partial->setOutgoing(true);
                Measure* m = other->findMeasure();
                // An outgoing slur ends on the last chord or rest of the other end's measure, in
                // that end's track.
                ChordRest* last = m ? m->lastChordRest(other->track()) : nullptr;
                if (!last) {
                    return;
                }
                firstItem = crItem;
                secondItem = last;
            } else {
                partial->setIncoming(true);
                Measure* m = other->findMeasure();
                // After an end-repeat barline the incoming slur starts in the next measure, at its
                // first chord or rest in the other end's track.
                if (m && other->isBarLine() && itemCast<BarLine>(other)->barLineType() == BarLineType::END_REPEAT) {
                    m = m->nextMeasure();
                }
                ChordRest* first = m ? m->firstChordRest(other->track()) : nullptr;
                if (!first) {
                    return;
                }
                firstItem = first;
                secondItem = crItem;
            }
            twoItems = true;
            existing = itemCast<ChordRest>(firstItem)->slur(itemCast<ChordRest>(secondItem));
        }
    }

    const Slur* templ = partial ? partial.get() : slurTemplate;
    Slur* result = nullptr;
    // A new slur is added when none exists yet, or when the existing one has a fixed direction; an
    // existing one with AUTO direction is reused or replaced instead.
    if (!existing || existing->slurDirection() != DirectionV::AUTO) {
        // Only chords and rests can be slur ends, so a barline still standing as an end stops the
        // command here.
        if (!firstItem->isChordRest() || (secondItem && !secondItem->isChordRest())) {
            return;
        }
        result = s->addSlur(itemCast<ChordRest>(firstItem), secondItem ? itemCast<ChordRest>(secondItem) : nullptr, templ);
    } else if (slurTemplate && isType(slurTemplate, ElementType::HAMMER_ON_PULL_OFF)) {
        // To turn an existing slur into a hammer-on, its editing ends first, then it is removed as
        // an undoable step and a new one is built from the template.
        endEditElement();
        s->undoRemoveElement(existing);
        result = s->addSlur(itemCast<ChordRest>(firstItem), secondItem ? itemCast<ChordRest>(secondItem) : nullptr, templ);
        if (result && result->frontSegment()) {
            select({ result->frontSegment() }, SelectType::SINGLE, 0);
            startEditGrip(result->frontSegment(), Grip::END);
        }
    } else {
        result = existing;
    }
    if (!result) {
        return;
    }

    // In note input the slur goes to the note input handler; otherwise only a slur started from
    // one item gets its END grip edited so the user can extend it.
    if (m_noteInput->isNoteInputMode()) {
        m_noteInput->addSlur(result);
    } else if (!twoItems && result->frontSegment()) {
        select({ result->frontSegment() }, SelectType::SINGLE, 0);
        startEditGrip(result->frontSegment(), Grip::END);
    }
}

void NotationInteraction::doAddSlur(const Slur* slurTemplate)
{
    Score* s = score();
    if (!s) {
        return;
    }
    startEdit(undoName("Add slur"));
    // The flag makes the drop-change notification follow, since this command also runs for palette
    // drops.
    m_notifyAboutDropChanged = true;

    const Selection& sel = s->selection();
    const std::vector<EngravingItem*> elements = sel.uniqueElements();

    // A single listed note gets a slur from its chord alone; a single selected slur segment can
    // only be turned into a hammer-on, which requires that template.
    if (sel.isList() && elements.size() == 1) {
        EngravingItem* e = elements.front();
        if (e->isNote() && !isTrillCue(e)) {
            doAddSlur(itemCast<Note>(e)->chord(), nullptr, slurTemplate);
        } else if ((isType(e, ElementType::SLUR_SEGMENT) || isType(e, ElementType::HAMMER_ON_PULL_OFF_SEGMENT) || isType(e, ElementType::TAPPING_HALF_SLUR_SEGMENT))
                   && slurTemplate && isType(slurTemplate, ElementType::HAMMER_ON_PULL_OFF)) {
            Spanner* slur = itemCast<SpannerSegment>(e)->spanner();
            if (slur) {
                doAddSlur(slur->startElement(), slur->endElement(), slurTemplate);
            }
        }
    } else if (sel.isRange() && sel.staffStart() != orva::nidx) {
        // Each track of the selected staves is handled on its own, from its earliest to its latest
        // selected chord by tick.
        for (track_idx_t track = sel.staffStart() * kVoices; track < sel.staffEnd() * kVoices; ++track) {
            Chord* first = nullptr;
            Chord* last = nullptr;
            for (EngravingItem* e : elements) {
                if (e->track() != track) {
                    continue;
                }
                EngravingItem* c = chordOrItem(e);
                if (!c || !c->isChord()) {
                    continue;
                }
                Chord* chord = itemCast<Chord>(c);
                if (!first || chord->tick() < first->tick()) {
                    first = chord;
                }
                if (!last || chord->tick() > last->tick()) {
                    last = chord;
                }
            }
            // A track with only one chord gets no slur, and neither does one whose first or last
            // chord is a trill cue.
            if (first && first != last && !first->isTrillCueNote() && !last->isTrillCueNote()) {
                doAddSlur(first, last, slurTemplate);
            }
        }
    } else {
        // Notes count as their chords; chords, barlines and items at a header measure's start are
        // the possible ends.
        std::vector<EngravingItem*> candidates;
        for (EngravingItem* e : elements) {
            EngravingItem* c = chordOrItem(e);
            if (!c) {
                continue;
            }
            const Measure* m = c->findMeasure();
            const bool atSystemStart = m && m->flag(ElementFlag::HEADER) && c->tick() == m->tick();
            if (c->isChord() || c->isBarLine() || atSystemStart) {
                candidates.push_back(c);
            }
        }
        if (!candidates.empty()) {
            EngravingItem* first = candidates.front();
            EngravingItem* last = candidates.front();
            // The earliest and latest candidates in score order, by isBefore, become the two ends.
            for (EngravingItem* c : candidates) {
                if (c->isBefore(first)) {
                    first = c;
                }
                if (last->isBefore(c)) {
                    last = c;
                }
            }
            // At least one end must be a chord or rest, and neither end may be a trill cue.
            if ((first->isChordRest() || last->isChordRest()) && !isTrillCue(first) && !isTrillCue(last)) {
                doAddSlur(first, last, slurTemplate);
            }
        }
    }
    // The change opened above is closed here even when no slur was added.
    apply();
}

// ---- Drop follow-ups

bool NotationInteraction::dropCanvas(EngravingItem* item)
{
    // Only action icons can be dropped on the empty canvas; for any other item false is returned
    // and the caller keeps it.
    if (!item || !isType(item, ElementType::ACTION_ICON)) {
        return false;
    }
    ElementType type = ElementType::INVALID;
    switch (itemCast<ActionIcon>(item)->actionType()) {
    case ActionIconType::VFRAME: type = ElementType::VBOX;
        break;
    case ActionIconType::HFRAME: type = ElementType::HBOX;
        break;
    case ActionIconType::TFRAME: type = ElementType::TBOX;
        break;
    case ActionIconType::FFRAME: type = ElementType::FBOX;
        break;
    case ActionIconType::MEASURE: type = ElementType::MEASURE;
        break;
    default:
        return false;
    }
    Score* s = score();
    Score::InsertMeasureOptions options;
    // With a null position the score picks where the frame or measure goes; the other options are
    // passed to the insertion as set here.
    options.leaveEmpty = false;
    options.moveHeaderItems = true;
    options.deselectAfter = true;
    options.boxToAllParts = true;
    options.moveStaffTypeChanges = true;
    options.keepPreviousEnd = false;
    if (type == ElementType::MEASURE) {
        s->insertMeasure(type, nullptr, options);
    } else {
        s->insertBox(type, nullptr, options);
    }
    // The icon was only the carrier of the drop and is deleted here, but only on the path that
    // returns true.
    delete item;
    return true;
}

bool NotationInteraction::selectInstrument(InstrumentChange* instrumentChange)
{
    if (!instrumentChange) {
        return false;
    }
    // Without a chooser nobody can choose: the same as a rejection.
    std::shared_ptr<ISelectInstrumentsScenario> scenario = selectInstrumentsScenario.get();
    if (!scenario) {
        return false;
    }

    struct Wait {
        bool answered = false;
        bool chosen = false;
        bool controllerGone = false;
        bool changeDestroyed = false;
        InstrumentTemplate chosenTemplate;
        QEventLoop loop;
        ivra::async::Asyncable receiver;
    };
    // The shared_ptr keeps the wait state alive for the guard's lambda, which can still run after
    // this function returns.
    auto wait = std::make_shared<Wait>();
    // The channels' callbacks end with the wait's own receiver, so they may hold it plainly.
    Wait* w = wait.get();
    Score* s = score();

    // The nested loop runs events that may destroy this controller or the instrument change.
    m_instrumentChoiceGuard.onControllerDestroyed = [wait]() {
        wait->controllerGone = true;
        wait->loop.quit();
    };
    if (s) {
        // The score reports each destroyed item; the wait only notes when it is this instrument
        // change, so it is not used afterwards.
        s->elementDestroyed().onReceive(&wait->receiver, [w, instrumentChange](EngravingItem* e) {
            if (e == instrumentChange) {
                w->changeDestroyed = true;
            }
        });
    }

    InstrumentKey key;
    // The chooser is asked with tick zero in its key.
    key.tick = Fraction(0, 1);
    ivra::async::Promise<InstrumentTemplate> answer = scenario->selectInstrument(key);
    answer.onResolve(&wait->receiver, [w](const InstrumentTemplate& templ) {
        // Only the first answer counts; a later resolve or reject is ignored.
        if (w->answered) {
            return;
        }
        w->answered = true;
        w->chosen = true;
        w->chosenTemplate = templ;
        w->loop.quit();
    });
    answer.onReject(&wait->receiver, [w](int, const std::string&) {
        if (w->answered) {
            return;
        }
        w->answered = true;
        w->loop.quit();
    });

    // A chooser that answers at once delivers at the next drain of this thread's queue.
    if (!wait->answered) {
        // A single drain catches such an answer without starting the nested loop.
        ivra::async::QueuePool::instance()->processMessages();
    }
    if (!wait->answered && !wait->controllerGone) {
        // Answers come through the async queue of this thread; keep draining it while waiting.
        QTimer drain;
        // The timer drains the queue every millisecond, so answers reach the handlers while
        // loop.exec blocks.
        drain.setInterval(1);
        QObject::connect(&drain, &QTimer::timeout, []() { ivra::async::QueuePool::instance()->processMessages(); });
        drain.start();
        // loop.exec may return without an answer, so it is run again until an answer arrives or
        // the controller goes away.
        while (!wait->answered && !wait->controllerGone) {
            wait->loop.exec();
        }
    }

    if (wait->controllerGone) {
        // The controller may already be destroyed here, so none of its members is touched, not
        // even the guard.
        return false;
    }
    m_instrumentChoiceGuard.onControllerDestroyed = nullptr;
    // The answer is used only if an instrument was chosen, the instrument change still exists and
    // the score is still the one that was open when the choice started.
    if (!wait->chosen || wait->changeDestroyed || score() != s) {
        return false;
    }

    Instrument instrument = Instrument::fromTemplate(&wait->chosenTemplate);
    // The change is marked as set up before the chosen instrument is copied into it.
    instrumentChange->setInit(true);
    instrumentChange->setupInstrument(&instrument);
    if (instrument.useDrumset()) {
        cleanupDrumsetChanges(instrumentChange);
    }
    return true;
}

void NotationInteraction::cleanupDrumsetChanges(InstrumentChange* instrumentChange) const
{
    // Needs a part and an instrument on the change; otherwise nothing is changed.
    if (!instrumentChange || !instrumentChange->part() || !instrumentChange->instrument()) {
        return;
    }
    Part* part = instrumentChange->part();
    Instrument* own = instrumentChange->instrument();
    for (const auto& entry : part->instruments()) {
        const Instrument* other = entry.second;
        // Looks for another instrument in the same part with the same id and a drum set, skipping
        // the change's own instrument.
        if (!other || other == own || !other->drumset() || other->id() != own->id()) {
            continue;
        }
        // The first match's drum set is copied onto the change's instrument as an undoable step;
        // later matches are ignored.
        instrumentChange->score()->undo(new ChangeDrumset(own, *other->drumset(), part));
        break;
    }
}

void NotationInteraction::doFinishAddFretboardDiagram()
{
    Score* s = score();
    if (!s) {
        return;
    }
    const Selection& sel = s->selection();
    // Runs only when exactly one item is selected and it is a fretboard diagram without chord
    // symbol text.
    if (sel.elements().size() != 1) {
        return;
    }
    EngravingItem* e = sel.elements().front();
    if (!isType(e, ElementType::FRET_DIAGRAM) || !itemCast<FretDiagram>(e)->harmonyPlainText().empty()) {
        return;
    }
    // The open change is closed first, so adding the chord symbol becomes a separate undo step.
    apply();
    startEdit(undoName("Add chord symbol to fretboard diagram"));
    TextBase* text = s->addText(TextStyleType::HARMONY_A, e);
    apply();
    // The new chord symbol is selected and opened for text editing so the user can type it at
    // once; with no text made, the selection stays as it was.
    if (text) {
        doSelect({ text }, SelectType::SINGLE, 0);
        startEditElement(text);
    }
}
