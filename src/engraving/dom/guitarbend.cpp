/*
 * Models guitar bends and whammy-bar dives as lines from one note to another, with amounts in
 * quarter tones, per-system segments and an optional dashed hold line that the bend owns.
 * Consecutive items of one kind form a chain. findPrecedingBend and findFollowingPreBendOrDive
 * walk it across tied notes and into neighbouring chords, and chainTotal sums amounts back to a
 * chain starter, which feeds the text, the validity flags and the colour. Changing an amount moves
 * the end note's pitch and spelling through undoable edits, and the amount is then recomputed from
 * the notes. Score::addGuitarBend checks which bends a note may take, finds or creates the end
 * note or a grace start note, sets frets on tablature and adds the bend.
 */
#include "guitarbend.h"

#include <algorithm>
#include <cmath>

#include "global/log.h"

#include "engraving/editing/editnote.h"
#include "engraving/editing/transpose/transpose.h"
#include "engraving/iengravingconfiguration.h"
#include "engraving/rendering/paintoptions.h"
#include "engraving/rw/compat/dummyelement.h"
#include "engraving/style/style.h"

#include "accidental.h"
#include "chord.h"
#include "editdata.h"
#include "factory.h"
#include "guitarbendtext.h"
#include "navigate.h"
#include "interval.h"
#include "note.h"
#include "part.h"
#include "rest.h"
#include "rootitem.h"
#include "segment.h"
#include "stringdata.h"
#include "pitchspelling.h"
#include "quenor.h"
#include "score.h"
#include "staff.h"
#include "stafftype.h"
#include "tie.h"
#include "utils.h"
#include "spannermap.h"
#include "whammybar.h"

using namespace tes::engraving;
using orva::String;

namespace {
Note* guitarBendFirstTiedNote(Note* n)
{
    // Null-safe: a null note gives null instead of a call on it.
    return n ? n->firstTiedNote() : nullptr;
}

// Halves away from zero.
int guitarBendRoundQuarters(double cents)
{
    // cents / 50 is the offset in quarter tones, and lround rounds halves away from zero. So 75
    // cents gives 2, -75 gives -2 and 20 gives 0.
    return int(std::lround(cents / 50.0));
}

// Geometry from drags: what is not finite counts as 0.
orva::PointF gbFinite(const orva::PointF& p)
{
    // Each coordinate is checked on its own: (NaN, 3) becomes (0, 3).
    return orva::PointF(std::isfinite(p.x()) ? p.x() : 0.0, std::isfinite(p.y()) ? p.y() : 0.0);
}

Note* gbNoteOf(EngravingItem* e)
{
    return e && e->isNote() ? static_cast<Note*>(e) : nullptr;
}

// The navigation of bend chains: grace chords count, rests of measure repeats do not.
ChordRestNavigateOptions gbNavigateOptions()
{
    // Used by every neighbour lookup in this file, so chains are found across grace chords but
    // never through measure-repeat rests.
    ChordRestNavigateOptions o;
    o.skipGrace = false;
    o.skipMeasureRepeatRests = true;
    return o;
}
}

// ---------------------------------------------------------------------------------------------
// Construction and type

GuitarBend::GuitarBend(EngravingItem* parent)
    : SLine(ElementType::GUITAR_BEND, parent, ElementFlag::MOVABLE)
{
}

// Only the line base, the amount and the type are taken from other; the hold line is not copied.
GuitarBend::GuitarBend(const GuitarBend& other)
    : SLine(other), m_bendAmountInQuarterTones(other.m_bendAmountInQuarterTones), m_bendType(other.m_bendType)
{
}

GuitarBend::~GuitarBend()
{
    // The bend owns its hold line, so the line's segments are erased before it is deleted.
    if (m_holdLine) {
        m_holdLine->eraseSpannerSegments();
        delete m_holdLine;
        m_holdLine = nullptr;
    }
}

GuitarBend* GuitarBend::clone() const
{
    return new GuitarBend(*this);
}

bool GuitarBend::isNonAccumulating(GuitarBendType t)
{
    // The amounts of these types stand alone: totBendAmountIncludingPrecedingBends returns them
    // without summing the chain, and isFullRelease is false for them.
    return t == GuitarBendType::PRE_BEND || t == GuitarBendType::PRE_DIVE || t == GuitarBendType::DIP
           || t == GuitarBendType::SCOOP;
}

bool GuitarBend::isSingleNoteType(GuitarBendType t)
{
    // Types that the chain searches never take as a link.
    return t == GuitarBendType::SLIGHT_BEND || t == GuitarBendType::DIP || t == GuitarBendType::SCOOP;
}

void GuitarBend::setBendType(GuitarBendType t)
{
    // The type is stored first because propertyDefault reads it. The end factor is reset before
    // the target, so setTargetTimeFactor compares against the new end; for a DIP, the target 0.25
    // is checked against 0.5.
    m_bendType = t;
    for (Pid pid : { Pid::GUITAR_BEND_AMOUNT, Pid::BEND_START_TIME_FACTOR, Pid::BEND_END_TIME_FACTOR,
                     Pid::BEND_TARGET_TIME_FACTOR }) {
        setProperty(pid, propertyDefault(pid));
    }
}

void GuitarBend::setTargetTimeFactor(float f)
{
    // The target may not lie after the end factor, with 1e-6 of tolerance for equality; otherwise
    // the call changes nothing.
    ON_ASSERT_FAILED(f < m_endTimeFactor || std::abs(f - m_endTimeFactor) <= 1e-6f) {
        return;
    }
    m_targetTimeFactor = f;
}

GuitarBendType GuitarBend::bendTypeFromActionIcon(int actionIconType)
{
    // The palette's icons from "pre-bend" (25) to "scoop" (31) follow the type order.
    if (actionIconType >= 25 && actionIconType <= 31) {
        // Example: icon 25 gives GuitarBendType(1) and icon 31 gives GuitarBendType(7); any icon
        // outside that range gives a plain bend.
        return GuitarBendType(actionIconType - 24);
    }
    return GuitarBendType::BEND;
}

// ---------------------------------------------------------------------------------------------
// Notes and chain

Note* GuitarBend::startNote() const
{
    EngravingItem* startEl = startElement();
    // Asserts and returns null when the start is not a note; the lookups below test isNote
    // themselves instead of asserting.
    ON_ASSERT_FAILED(startEl && startEl->isNote()) {
        return nullptr;
    }
    return static_cast<Note*>(startEl);
}

Note* GuitarBend::endNote() const
{
    EngravingItem* endEl = endElement();
    ON_ASSERT_FAILED(endEl && endEl->isNote()) {
        return nullptr;
    }
    return static_cast<Note*>(endEl);
}

GuitarBend* GuitarBend::overlappingBendOrDive() const
{
    Note* start = startElement() && startElement()->isNote() ? static_cast<Note*>(startElement()) : nullptr;
    if (!start) {
        return nullptr;
    }
    // A bend looks among the dives leaving its start note, and a dive among the bends. The partner
    // counts only if it is of the other kind and ends on the same element, so both span the same
    // notes.
    GuitarBend* other = isDive() ? start->bendFor() : start->diveFor();
    if (!other || other == this || other->isDive() == isDive() || other->endElement() != endElement()) {
        return nullptr;
    }
    return other;
}

GuitarBend* GuitarBend::findPrecedingBend() const
{
    Note* note = startElement() && startElement()->isNote() ? static_cast<Note*>(startElement()) : nullptr;
    // Searching starts from the first note of the tie chain, where the backward lookups are made.
    note = guitarBendFirstTiedNote(note);
    if (!note) {
        return nullptr;
    }
    const bool dive = isDive();
    // Step back over items of the other kind.
    for (int guard = 0; guard < 1000; ++guard) {
        GuitarBend* other = dive ? note->bendBack() : note->diveBack();
        if (!other || other->isDive() == dive || isSingleNoteType(other->bendType())) {
            break;
        }
        Note* otherStart = other->startElement() && other->startElement()->isNote()
                           ? static_cast<Note*>(other->startElement()) : nullptr;
        if (!otherStart) {
            break;
        }
        GuitarBend* opposite = other->isDive() ? otherStart->bendFor() : otherStart->diveFor();
        if (opposite && opposite != other && opposite->endElement() == other->endElement()) {
            break;
        }
        note = otherStart;
    }
    // A same-kind item that is not a single-note type is the predecessor; otherwise the previous
    // chord is searched.
    GuitarBend* prev = dive ? note->diveBack() : note->bendBack();
    if (prev && prev->isDive() == dive && !isSingleNoteType(prev->bendType())) {
        return prev;
    }
    return findPrecedingInPreviousChord();
}

WhammyBar* GuitarBend::findOverlappingWhammyBar(const Fraction& startTick, const Fraction& endTick) const
{
    Score* sc = score();
    if (!sc) {
        return nullptr;
    }
    const Staff* own = staff();
    for (const auto& interval : sc->spannerMap().findOverlapping(startTick.ticks(), endTick.ticks())) {
        Spanner* sp = interval.value;
        if (!sp || sp->type() != ElementType::WHAMMY_BAR) {
            continue;
        }
        // Keeps only whammy bars that start strictly before startTick and reach at least to
        // endTick, so they cover the whole range.
        if (!(sp->tick() < startTick) || sp->tick2() < endTick) {
            continue;
        }
        Staff* other = sp->staff();
        // Linked staves count as the same staff.
        if (other && (other == own || (own && own->isLinked(other)))) {
            return static_cast<WhammyBar*>(sp);
        }
    }
    return nullptr;
}

GuitarBend* GuitarBend::findPrecedingInPreviousChord() const
{
    // Only chain starters can continue from a bend in the previous chord.
    if (!isChainStarter(m_bendType)) {
        return nullptr;
    }
    Note* start = gbNoteOf(startElement());
    const Chord* chord = start ? start->chord() : nullptr;
    if (!chord) {
        return nullptr;
    }
    const bool dive = isDive();
    const ChordRest* prevCR = prevChordRest(chord, gbNavigateOptions());
    // A dive held with the whammy bar goes on over the rests the bar covers.
    if (dive && prevCR && prevCR->isRest()) {
        if (const WhammyBar* wb = findOverlappingWhammyBar(prevCR->tick(), tick2())) {
            // Steps back over rests while they start after the whammy bar, so the search resumes
            // at the chord-rest where the bar began or before it.
            while (prevCR && prevCR->isRest() && prevCR->tick() > wb->tick()) {
                prevCR = prevChordRest(prevCR, gbNavigateOptions());
            }
        }
    }
    if (!prevCR || !prevCR->isChord()) {
        return nullptr;
    }
    for (Note* n : static_cast<const Chord*>(prevCR)->notes()) {
        Note* first = guitarBendFirstTiedNote(n);
        GuitarBend* b = first ? first->bendBack() : nullptr;
        if (!b || b == this || b->isDive() != dive || isSingleNoteType(b->bendType())) {
            continue;
        }
        // The arriving item must reach the total this one starts at: a pre-bend of 4 quarter tones
        // continues only a chain that reached 4.
        if (b->totBendAmountIncludingPrecedingBends() != m_bendAmountInQuarterTones) {
            continue;
        }
        // For a pre-bend, the earlier bend's start note must also have this bend's start fret and
        // string.
        if (m_bendType == GuitarBendType::PRE_BEND) {
            const Note* bs = gbNoteOf(b->startElement());
            if (!bs || bs->fret() != start->fret() || bs->string() != start->string()) {
                continue;
            }
        }
        return b;
    }
    return nullptr;
}

GuitarBend* GuitarBend::findFollowingPreBendOrDive() const
{
    Note* end = gbNoteOf(endElement());
    // Mirrors findPrecedingInPreviousChord: it starts from the last note tied to the end and looks
    // forward.
    Note* last = end ? end->lastTiedNote() : nullptr;
    const Chord* chord = last ? last->chord() : nullptr;
    if (!chord) {
        return nullptr;
    }
    const bool dive = isDive();
    const ChordRest* nextCR = nextChordRest(chord, gbNavigateOptions());
    if (dive && nextCR && nextCR->isRest()) {
        if (const WhammyBar* wb = findOverlappingWhammyBar(tick(), nextCR->tick() + nextCR->actualTicks())) {
            // Rests are skipped while they start before the whammy bar ends.
            while (nextCR && nextCR->isRest() && nextCR->tick() < wb->tick2()) {
                nextCR = nextChordRest(nextCR, gbNavigateOptions());
            }
        }
    }
    if (!nextCR || !nextCR->isChord()) {
        return nullptr;
    }
    const int total = totBendAmountIncludingPrecedingBends();
    for (Note* n : static_cast<const Chord*>(nextCR)->notes()) {
        Note* lastTied = n->lastTiedNote();
        GuitarBend* b = lastTied ? lastTied->bendFor() : nullptr;
        if (!b || b == this || b->isDive() != dive || !isChainStarter(b->bendType())) {
            continue;
        }
        // A follower's own amount must equal this chain's running total.
        if (b->bendAmountInQuarterTones() != total) {
            continue;
        }
        if (b->bendType() == GuitarBendType::PRE_BEND) {
            const Note* bs = gbNoteOf(b->startElement());
            const Note* own = gbNoteOf(startElement());
            if (!bs || !own || bs->fret() != own->fret() || bs->string() != own->string()) {
                continue;
            }
        }
        return b;
    }
    return nullptr;
}

bool GuitarBend::angledPreBend() const
{
    if (m_bendType != GuitarBendType::PRE_BEND) {
        return false;
    }
    const Note* end = gbNoteOf(endElement());
    const Chord* chord = end ? end->chord() : nullptr;
    // A pre-bend is drawn angled when its end note sits on a higher-numbered string than the
    // chord's upString.
    return chord && end->string() > chord->upString();
}

Note* GuitarBend::startNoteOfChain() const
{
    Note* start = startElement() && startElement()->isNote() ? static_cast<Note*>(startElement()) : nullptr;
    const GuitarBend* cur = this;
    // Follows findPrecedingBend up to 1000 times and returns the start note of the earliest link;
    // with no predecessor it is this bend's own start note.
    for (int guard = 0; guard < 1000 && start; ++guard) {
        const GuitarBend* prev = cur->findPrecedingBend();
        if (!prev || !prev->startElement() || !prev->startElement()->isNote()) {
            break;
        }
        cur = prev;
        start = static_cast<Note*>(prev->startElement());
    }
    return start;
}

int GuitarBend::chainTotal(bool includeOwn) const
{
    // A chain starter counts only itself. Example: if this bend of 4 follows a chain starter of 2,
    // the total is 6, or 2 with includeOwn false.
    int total = includeOwn ? m_bendAmountInQuarterTones : 0;
    if (isChainStarter(m_bendType)) {
        return total;
    }
    // Bounded: a chain from a bad file must not loop forever.
    const GuitarBend* prev = findPrecedingBend();
    for (int guard = 0; prev && guard < 1000; ++guard) {
        total += prev->bendAmountInQuarterTones();
        if (isChainStarter(prev->bendType())) {
            break;
        }
        prev = prev->findPrecedingBend();
    }
    return total;
}

int GuitarBend::totBendAmountIncludingPrecedingBends() const
{
    return isNonAccumulating(m_bendType) ? m_bendAmountInQuarterTones : chainTotal(true);
}

bool GuitarBend::isFullRelease() const
{
    // A full release is an accumulating bend with a negative amount and a predecessor, whose chain
    // returns to 0, as in +4 then -4.
    if (m_bendAmountInQuarterTones >= 0 || isNonAccumulating(m_bendType) || !findPrecedingBend()) {
        return false;
    }
    return chainTotal(true) == 0;
}

bool GuitarBend::isFullReleaseDive() const
{
    if (!isDive()) {
        return false;
    }
    // A DIVE sums its chain; other dive types test only their own amount.
    const int total = m_bendType == GuitarBendType::DIVE ? chainTotal(true) : m_bendAmountInQuarterTones;
    return total == 0;
}

// ---------------------------------------------------------------------------------------------
// Computations

void GuitarBend::computeBendAmount()
{
    // A slack bend takes kSlackBendAmount less the total its predecessor reached, or
    // kSlackBendAmount itself with no predecessor.
    if (m_isSlack) {
        const GuitarBend* prev = findPrecedingBend();
        const int total = prev ? prev->totBendAmountIncludingPrecedingBends() : 0;
        m_bendAmountInQuarterTones = kSlackBendAmount - total;
        computeBendText();
        return;
    }
    switch (m_bendType) {
    // These single-note types have fixed amounts; a DIP keeps whatever it holds, which defaults to
    // -2.
    case GuitarBendType::SLIGHT_BEND:
        m_bendAmountInQuarterTones = 1;
        computeBendText();
        return;
    case GuitarBendType::SCOOP:
        m_bendAmountInQuarterTones = -2;
        computeBendText();
        return;
    case GuitarBendType::DIP:
        computeBendText();
        return;
    default:
        break;
    }
    // A dive that shares its span with a bend keeps its stored amount, which addGuitarBend and
    // changeBendAmount set.
    if (isDive() && overlappingBendOrDive()) {
        computeBendText();
        return;
    }
    const Note* end = endElement() && endElement()->isNote() ? static_cast<Note*>(endElement()) : nullptr;
    const GuitarBend* prev = findPrecedingBend();
    const bool fromSlack = prev && prev->isSlack();
    // After a slack bend, the distance is measured from the slack bend's start note, and the slack
    // amount is taken off again below.
    const GuitarBend* ref = fromSlack ? prev : this;
    const Note* refStart = ref->startElement() && ref->startElement()->isNote() ? static_cast<Note*>(ref->startElement())
                           : nullptr;
    // Without both notes, the amount, text and flags are left as they were.
    if (!end || !refStart) {
        return;
    }
    // Quarter tones from the reference start to the end: twice the pitch difference plus the
    // difference of the rounded cent offsets. Example: start 60 at 0 cents and end 62 at +50 cents
    // give 2 * 2 + 1 - 0 = 5.
    int amount = guitarBendRoundQuarters(end->centOffset()) - guitarBendRoundQuarters(refStart->centOffset())
                 + 2 * (end->pitch() - refStart->pitch());
    if (fromSlack) {
        amount += -kSlackBendAmount;
    }
    if (const GuitarBend* other = overlappingBendOrDive()) {
        // A bend that shares its span with a dive leaves out the dive's share, so the two amounts
        // together make up the interval.
        amount -= other->bendAmountInQuarterTones();
    }
    m_bendAmountInQuarterTones = amount;
    computeBendText();
    // Validity is refreshed only on this path; the early returns above keep the previous flags.
    computeIsInvalidOrNeedsWarning();
}

void GuitarBend::computeIsInvalidOrNeedsWarning()
{
    const int total = totBendAmountIncludingPrecedingBends();
    if (isDive()) {
        // A dive is invalid at amount 0 or when its chain total leaves -32..16, in quarter tones.
        m_isInvalid = m_bendAmountInQuarterTones == 0 || total > 16 || total < -32;
        m_needsWarning = false;
        return;
    }
    // A bend is invalid at amount 0 or outside 0..14, and warned at 9..14; a total of 10 (five
    // semitones) is drawn in the warning colour.
    m_isInvalid = m_bendAmountInQuarterTones == 0 || total >= 15 || total < 0;
    m_needsWarning = !m_isInvalid && total >= 9 && total <= 14;
}

void GuitarBend::computeBendText()
{
    LayoutData* ld = mutldata();
    if (m_isSlack) {
        ld->bendText = u"slack";
        return;
    }
    // A chain starter whose predecessor draws a hold line shows no text of its own.
    if (isChainStarter(m_bendType)) {
        const GuitarBend* prev = findPrecedingBend();
        if (prev && prev->holdLine()) {
            ld->bendText = String();
            return;
        }
    }
    const int b = totBendAmountIncludingPrecedingBends();
    if (b == 0) {
        ld->bendText = String();
        return;
    }
    const bool fractions = style().value(Sid::useFractionCharacters).value<bool>();
    // The total is split into whole tones and leftover quarter tones: 6 gives 1 and 2, and -6
    // gives -1 and -2 by truncating division.
    String text = bendAmountToString(b / 4, b % 4, fractions);
    // For dives, a positive total gets a plus sign. A total from -3 to -1 gets a minus sign,
    // because its whole-tone part is 0 and has no sign of its own.
    if (isDive()) {
        if (b > 0) {
            text = String(u"+") + text;
        } else if (b >= -3) {
            text = String(u"-") + text;
        }
    }
    // With that style option set, a total rendered as 1 is shown as full.
    if (text == u"1" && style().value(Sid::guitarBendUseFull).value<bool>()) {
        text = u"full";
    }
    ld->bendText = text;
}

double GuitarBend::lineWidth() const
{
    const StaffType* st = staffType();
    // Tab and standard staves, and dives and bends, each take their own style width.
    const bool tab = st && st->isTabStaff();
    if (isDive()) {
        return style().valueMM(tab ? Sid::guitarDiveLineWidthTab : Sid::guitarDiveLineWidth);
    }
    return style().valueMM(tab ? Sid::guitarBendLineWidthTab : Sid::guitarBendLineWidth);
}

// ---------------------------------------------------------------------------------------------
// Properties

PropertyValue GuitarBend::getProperty(Pid id) const
{
    switch (id) {
    case Pid::DIRECTION:
        return PropertyValue::fromValue(m_direction);
    case Pid::BEND_SHOW_HOLD_LINE:
        return int(m_showHoldLine);
    case Pid::BEND_START_TIME_FACTOR:
        return double(m_startTimeFactor);
    case Pid::BEND_TARGET_TIME_FACTOR:
        // An unset target factor reads as an invalid value rather than 0.
        return m_targetTimeFactor ? PropertyValue(double(*m_targetTimeFactor)) : PropertyValue();
    case Pid::BEND_END_TIME_FACTOR:
        return double(m_endTimeFactor);
    case Pid::GUITAR_DIVE_TAB_POS:
        // Non-dives always report AUTO, whatever is stored.
        return PropertyValue::fromValue(isDive() ? m_diveTabPos : DirectionV::AUTO);
    case Pid::GUITAR_BEND_AMOUNT:
        return m_bendAmountInQuarterTones;
    case Pid::GUITAR_DIP_TREMOLO_LINE:
        return PropertyValue::fromValue(m_dipVibratoType);
    case Pid::GUITAR_DIVE_IS_SLACK:
        return m_isSlack;
    default:
        return SLine::getProperty(id);
    }
}

bool GuitarBend::setProperty(Pid propertyId, const PropertyValue& v)
{
    // Factors accept real, spatium and millimetre values; any other type reads as 0.
    auto factor = [&v]() {
        const P_TYPE t = v.type();
        return t == P_TYPE::REAL || t == P_TYPE::SPATIUM || t == P_TYPE::MILLIMETRE ? float(v.value<double>()) : 0.0f;
    };
    switch (propertyId) {
    case Pid::DIRECTION:
        m_direction = v.value<DirectionV>();
        break;
    case Pid::BEND_SHOW_HOLD_LINE:
        m_showHoldLine = GuitarBendShowHoldLine(v.toInt());
        break;
    case Pid::BEND_START_TIME_FACTOR:
        m_startTimeFactor = factor();
        break;
    case Pid::BEND_TARGET_TIME_FACTOR:
        // An invalid value clears the target factor rather than setting it to 0.
        if (v.isValid()) {
            setTargetTimeFactor(factor());
        } else {
            m_targetTimeFactor.reset();
        }
        break;
    case Pid::BEND_END_TIME_FACTOR:
        m_endTimeFactor = factor();
        break;
    case Pid::GUITAR_DIVE_TAB_POS:
        // Only dives take a tab position and only DIPs take a vibrato line; otherwise false is
        // returned and no layout is triggered.
        ON_ASSERT_FAILED(isDive()) {
            return false;
        }
        m_diveTabPos = v.value<DirectionV>();
        break;
    case Pid::GUITAR_BEND_AMOUNT:
        m_bendAmountInQuarterTones = v.toInt();
        break;
    case Pid::GUITAR_DIP_TREMOLO_LINE:
        ON_ASSERT_FAILED(bendType() == GuitarBendType::DIP) {
            return false;
        }
        m_dipVibratoType = v.value<VibratoType>();
        break;
    case Pid::GUITAR_DIVE_IS_SLACK:
        m_isSlack = v.value<bool>();
        break;
    case Pid::COLOR:
        // Drawn in the bend's own colour: it and the line's change together.
        setColor(v.value<orva::Color>());
        // Returns through the base class, skipping the triggerLayout below.
        return SLine::setProperty(propertyId, v);
    default:
        return SLine::setProperty(propertyId, v);
    }
    // Every property handled in this switch relayouts the bend.
    triggerLayout();
    return true;
}

PropertyValue GuitarBend::propertyDefault(Pid id) const
{
    switch (id) {
    case Pid::DIRECTION:
    case Pid::GUITAR_DIVE_TAB_POS:
        return PropertyValue::fromValue(DirectionV::AUTO);
    case Pid::BEND_SHOW_HOLD_LINE:
        return int(GuitarBendShowHoldLine::AUTO);
    case Pid::BEND_START_TIME_FACTOR:
        return 0.0;
    case Pid::BEND_TARGET_TIME_FACTOR:
        // Only a DIP has a default target, 0.25, which lies between its 0 start and 0.5 end.
        return m_bendType == GuitarBendType::DIP ? PropertyValue(0.25) : PropertyValue();
    case Pid::BEND_END_TIME_FACTOR:
        // Scoops and grace-note bends end a quarter of the way along, DIPs halfway, and all others
        // at the end.
        if (m_bendType == GuitarBendType::SCOOP || m_bendType == GuitarBendType::GRACE_NOTE_BEND) {
            return 0.25;
        }
        return m_bendType == GuitarBendType::DIP ? 0.5 : 1.0;
    case Pid::GUITAR_BEND_AMOUNT:
        return m_bendType == GuitarBendType::DIP ? -2 : 0;
    case Pid::GUITAR_DIP_TREMOLO_LINE:
        return PropertyValue::fromValue(VibratoType::NONE);
    case Pid::GUITAR_DIVE_IS_SLACK:
        return false;
    default:
        return SLine::propertyDefault(id);
    }
}

// ---------------------------------------------------------------------------------------------
// Segments of the bend
// ---------------------------------------------------------------------------------------------

LineSegment* GuitarBend::createLineSegment(System* parent)
{
    GuitarBendSegment* seg = new GuitarBendSegment(this, parent);
    // Segments take the bend's track and colour.
    seg->setTrack(track());
    seg->setColor(color());
    return seg;
}

GuitarBendSegment::GuitarBendSegment(GuitarBend* sp, System* parent)
    : LineSegment(ElementType::GUITAR_BEND_SEGMENT, sp, parent, ElementFlag::MOVABLE)
{
    // The segment creates its text and deletes it in the destructor.
    setFlag(ElementFlag::ON_STAFF, true);
    m_text = new GuitarBendText(this);
}

GuitarBendSegment::GuitarBendSegment(const GuitarBendSegment& other)
    : LineSegment(other), m_vertexPointOff(other.m_vertexPointOff)
{
    // Layout fills the text from the bend; it is not copied.
    m_text = new GuitarBendText(this);
}

GuitarBendSegment::~GuitarBendSegment()
{
    delete m_text;
}

void GuitarBendSegment::scanElements(std::function<void(EngravingItem*)> func)
{
    // The text is visited before the line itself.
    func(m_text);
    LineSegment::scanElements(func);
}

EngravingObject* GuitarBendSegment::propertyDelegate(Pid id)
{
    // These properties live on the bend, so asking any segment forwards to it and all segments
    // share one value.
    switch (id) {
    case Pid::DIRECTION:
    case Pid::BEND_SHOW_HOLD_LINE:
    case Pid::GUITAR_DIVE_TAB_POS:
    case Pid::GUITAR_DIP_TREMOLO_LINE:
    case Pid::POSITION_LINKED_TO_MASTER:
    case Pid::APPEARANCE_LINKED_TO_MASTER:
        return guitarBend();
    default:
        return LineSegment::propertyDelegate(id);
    }
}

PropertyValue GuitarBendSegment::getProperty(Pid id) const
{
    if (id == Pid::BEND_VERTEX_OFFSET) {
        return m_vertexPointOff;
    }
    return LineSegment::getProperty(id);
}

bool GuitarBendSegment::setProperty(Pid id, const PropertyValue& v)
{
    if (id == Pid::BEND_VERTEX_OFFSET) {
        // Non-finite coordinates become 0 before they are stored.
        m_vertexPointOff = gbFinite(v.value<orva::PointF>());
        triggerLayout();
        return true;
    }
    return LineSegment::setProperty(id, v);
}

PropertyValue GuitarBendSegment::propertyDefault(Pid id) const
{
    if (id == Pid::BEND_VERTEX_OFFSET) {
        return orva::PointF();
    }
    return LineSegment::propertyDefault(id);
}

void GuitarBendSegment::reset()
{
    // Direction and vertex offset are reset through undo before the base reset runs.
    undoResetProperty(Pid::DIRECTION);
    undoResetProperty(Pid::BEND_VERTEX_OFFSET);
    SpannerSegment::reset();
}

void GuitarBendSegment::startDragGrip(EditData& ed)
{
    // Creates the edit data when the drag has none yet, then records the vertex offset so that
    // undo after the drag restores it along with what the base records.
    std::shared_ptr<ElementEditData> eed = ed.getData(this);
    if (!eed) {
        eed = std::make_shared<ElementEditData>();
        eed->e = this;
        ed.addData(eed);
    }
    eed->pushProperty(Pid::BEND_VERTEX_OFFSET);
    LineSegment::startDragGrip(ed);
}

void GuitarBendSegment::dragGrip(EditData& ed)
{
    const orva::PointF d = gbFinite(ed.delta);
    switch (ed.curGrip) {
    case Grip::START:
        // The end and the vertex stay where they are on the page.
        setOffset(gbFinite(offset() + d));
        setUserOff2(gbFinite(offset2() - d));
        m_vertexPointOff = gbFinite(m_vertexPointOff - d);
        break;
    case Grip::END:
        // END moves only offset2; MIDDLE moves the whole segment and marks the offset changed;
        // APERTURE moves only the vertex.
        setUserOff2(gbFinite(offset2() + d));
        break;
    case Grip::MIDDLE:
        setOffset(gbFinite(offset() + d));
        setOffsetChanged(true);
        break;
    case Grip::APERTURE:
        m_vertexPointOff = gbFinite(m_vertexPointOff + d);
        break;
    default:
        UNREACHABLE;
        break;
    }
    triggerLayout();
}

int GuitarBendSegment::gripsCount() const
{
    const GuitarBend* b = guitarBend();
    // A missing bend counts as a plain bend. Dives have no vertex grip, and DIPs and scoops have
    // no grips at all.
    switch (b ? b->bendType() : GuitarBendType::BEND) {
    case GuitarBendType::DIVE:
    case GuitarBendType::PRE_DIVE:
        return 3;
    case GuitarBendType::DIP:
    case GuitarBendType::SCOOP:
        return 0;
    default:
        return 4;
    }
}

std::vector<orva::PointF> GuitarBendSegment::gripsPositions(const EditData&) const
{
    const int n = gripsCount();
    if (n == 0) {
        return {};
    }
    const orva::PointF pp = pagePos();
    const orva::PointF p2 = pos2();
    // Grip order is start, end, middle of the straight line, and then, with four grips, the vertex
    // at its layout position plus the user offset.
    std::vector<orva::PointF> grips { pp, pp + p2, pp + p2 * 0.5 };
    if (n == 4) {
        grips.push_back(pp + m_vertexPointOff + ldata()->vertexPoint);
    }
    return grips;
}

orva::Color GuitarBendSegment::curColor(bool isVisible, orva::Color normalColor, const PaintOptions& opt) const
{
    const GuitarBend* b = guitarBend();
    return b ? b->curColor(isVisible, normalColor, opt) : LineSegment::curColor(isVisible, normalColor, opt);
}

bool GuitarBendSegment::isUserModified() const
{
    // A vertex offset above 1e-7 on either axis, or a changed text, counts as a user change.
    if (std::abs(m_vertexPointOff.x()) > 1e-7 || std::abs(m_vertexPointOff.y()) > 1e-7) {
        return true;
    }
    if (m_text && m_text->isUserModified()) {
        return true;
    }
    return SpannerSegment::isUserModified();
}

double GuitarBendSegment::lineWidth() const
{
    const GuitarBend* b = guitarBend();
    // Zero without a bend.
    return b ? b->lineWidth() : 0.0;
}

// ---------------------------------------------------------------------------------------------
// Hold line
// ---------------------------------------------------------------------------------------------

void GuitarBend::setHoldLine(GuitarBendHold* hold)
{
    // Setting the current hold line again does nothing; otherwise the line would be deleted while
    // it is still held.
    if (hold == m_holdLine) {
        return;
    }
    if (m_holdLine) {
        m_holdLine->eraseSpannerSegments();
        delete m_holdLine;
    }
    m_holdLine = hold;
    if (hold) {
        // The bend becomes the parent of the new line; passing null just drops the old one.
        hold->setParent(this);
    }
}

GuitarBendHold::GuitarBendHold(GuitarBend* parent)
    : SLine(ElementType::GUITAR_BEND_HOLD, parent, ElementFlag::MOVABLE)
{
    // Starts dashed, matching its property default.
    setLineStyle(propertyDefault(Pid::LINE_STYLE).value<LineType>());
}

GuitarBendHold::GuitarBendHold(const GuitarBendHold& other)
    : SLine(other)
{
}

PropertyValue GuitarBendHold::propertyDefault(Pid id) const
{
    if (id == Pid::LINE_STYLE) {
        return PropertyValue::fromValue(LineType::DASHED);
    }
    return SLine::propertyDefault(id);
}

LineSegment* GuitarBendHold::createLineSegment(System* parent)
{
    GuitarBendHoldSegment* seg = new GuitarBendHoldSegment(this, parent);
    seg->setTrack(track());
    seg->setColor(color());
    return seg;
}

Note* GuitarBendHold::startNote() const
{
    return static_cast<Note*>(startElement());
}

Note* GuitarBendHold::endNote() const
{
    return static_cast<Note*>(endElement());
}

double GuitarBendHold::lineWidth() const
{
    const EngravingObject* p = parent();
    // Always a tab width, chosen by whether the parent is a dive.
    const bool dive = p && p->type() == ElementType::GUITAR_BEND && static_cast<const GuitarBend*>(p)->isDive();
    return style().valueMM(dive ? Sid::guitarDiveLineWidthTab : Sid::guitarBendLineWidthTab);
}

GuitarBendHoldSegment::GuitarBendHoldSegment(GuitarBendHold* sp, System* parent)
    : LineSegment(ElementType::GUITAR_BEND_HOLD_SEGMENT, sp, parent, ElementFlag::MOVABLE | ElementFlag::ON_STAFF)
{
    setFlag(ElementFlag::ON_STAFF, true);
}

void GuitarBendHoldSegment::dragGrip(EditData& ed)
{
    // Same as the bend segment's drag, without a vertex; any other grip only relayouts.
    const orva::PointF d = gbFinite(ed.delta);
    switch (ed.curGrip) {
    case Grip::START:
        setOffset(gbFinite(offset() + d));
        setUserOff2(gbFinite(offset2() - d));
        break;
    case Grip::END:
        setUserOff2(gbFinite(offset2() + d));
        break;
    case Grip::MIDDLE:
        setOffset(gbFinite(offset() + d));
        setOffsetChanged(true);
        break;
    default:
        break;
    }
    triggerLayout();
}

// ---------------------------------------------------------------------------------------------
// Hold line and amount editing
// ---------------------------------------------------------------------------------------------

namespace {
bool gbIsTopNote(const Note* n)
{
    // True only for its chord's upNote; false for null or for a note without a chord.
    const Chord* c = n ? n->chord() : nullptr;
    return c && c->upNote() == n;
}
}

Note* GuitarBend::holdLineEndNote(Note* start) const
{
    Note* end = nullptr;
    // The hold line runs to the start of a following pre-bend or pre-dive that continues this
    // chain, or else to the last note tied to start.
    GuitarBend* following = findFollowingPreBendOrDive();
    Note* followingStart = following ? gbNoteOf(following->startElement()) : nullptr;
    if (followingStart && followingStart != start) {
        end = followingStart;
    } else {
        end = start->lastTiedNote();
    }
    // Over following items of the other kind that continue the pitch.
    const bool dive = isDive();
    // It then extends over following items of the other kind that share no span with a partner,
    // for at most 1000 steps, and stops at an item ending on the note it left.
    for (int guard = 0; end && guard < 1000; ++guard) {
        GuitarBend* next = dive ? end->bendFor() : end->diveFor();
        if (!next || next->isDive() == dive) {
            break;
        }
        if (next->overlappingBendOrDive()) {
            break;
        }
        Note* nextEnd = gbNoteOf(next->endElement());
        if (!nextEnd || nextEnd == end) {
            break;
        }
        end = nextEnd;
    }
    return end;
}

void GuitarBend::updateHoldLine()
{
    // The hold line starts where the bend ends.
    Note* start = gbNoteOf(endElement());
    bool forced = false;
    bool wanted = false;
    // A DIP with a vibrato line is forced to get a hold line when it starts on its chord's top
    // note, on any staff type.
    if (m_bendType == GuitarBendType::DIP && m_dipVibratoType != VibratoType::NONE) {
        forced = gbIsTopNote(gbNoteOf(startElement()));
        wanted = forced;
    } else {
        const StaffType* st = staffType();
        bool candidate = false;
        // Otherwise a hold line is only possible on tablature, and never for a DIP, a scoop or a
        // full release; a dive also needs the top note.
        if (st && st->isTabStaff()) {
            candidate = !(m_bendType == GuitarBendType::DIP || m_bendType == GuitarBendType::SCOOP || isFullRelease());
        }
        wanted = isDive() ? (candidate && gbIsTopNote(gbNoteOf(startElement()))) : candidate;
    }

    Note* end = (wanted && start) ? holdLineEndNote(start) : nullptr;
    bool show = false;
    if (end) {
        // With AUTO, a bend whose end note is tied on gets a line to the last tied note, while one
        // ending on an untied note with no follower gets none.
        show = forced || m_showHoldLine == GuitarBendShowHoldLine::SHOW
               || (m_showHoldLine == GuitarBendShowHoldLine::AUTO && end != start);
    }
    // When nothing is to be shown, an existing hold line is deleted.
    if (!show) {
        if (m_holdLine) {
            m_holdLine->eraseSpannerSegments();
            delete m_holdLine;
            m_holdLine = nullptr;
        }
        return;
    }
    // Only a forced or SHOW line gets here with end equal to start. It is then stretched to a
    // pre-bend or pre-dive start in the next chord, if one is there.
    if (end == start) {
        const ChordRest* next = start->chord() ? nextChordRest(start->chord(), gbNavigateOptions()) : nullptr;
        if (next && next->isChord()) {
            for (Note* n : static_cast<const Chord*>(next)->notes()) {
                if (n->isPreBendOrDiveStart()) {
                    end = n;
                    break;
                }
            }
        }
    }
    if (!m_holdLine) {
        m_holdLine = new GuitarBendHold(this);
    }
    // Existing or new, the line is anchored again on every call and marked as generated.
    m_holdLine->setAnchor(Spanner::Anchor::NOTE);
    m_holdLine->setStartElement(start);
    m_holdLine->setEndElement(end);
    m_holdLine->setTick(start->tick());
    m_holdLine->setTick2(end->tick());
    m_holdLine->setTrack(track());
    m_holdLine->setTrack2(track());
    m_holdLine->setGenerated(true);
    m_holdLine->setParent(this);
}

orva::Color GuitarBend::curColor(bool isVisible, orva::Color normalColor, const PaintOptions& opt) const
{
    const IEngravingConfiguration* conf = configuration();
    // Only on screen and with the warning setting on: invalid bends take the critical colour and
    // warned ones the warning colour, each with a selected variant.
    if (!opt.forPrint && Quenor::warnGuitarBends && conf) {
        if (m_isInvalid) {
            return selected() ? conf->criticalSelectedColor() : conf->criticalColor();
        }
        if (m_needsWarning) {
            return selected() ? conf->warningSelectedColor() : conf->warningColor();
        }
    }
    return SLine::curColor(isVisible, normalColor, opt);
}

void GuitarBend::changeBendAmount(int bendAmount, int bendAmount2)
{
    Note* end = gbNoteOf(endElement());
    // The slack value marks the bend slack and gives its end note a cross head, and nothing else
    // changes.
    if (bendAmount == kSlackBendAmount) {
        undoChangeProperty(Pid::GUITAR_DIVE_IS_SLACK, true);
        if (end) {
            end->undoChangeProperty(Pid::HEAD, PropertyValue::fromValue(NoteHeadGroup::HEAD_CROSS));
        }
        return;
    }
    // Leaving slack undoes both of these before the new amount is applied.
    if (m_isSlack) {
        undoResetProperty(Pid::GUITAR_DIVE_IS_SLACK);
        if (end) {
            end->undoResetProperty(Pid::HEAD);
        }
    }
    if (m_bendType == GuitarBendType::DIP) {
        // A DIP's amount is stored without moving any note.
        undoChangeProperty(Pid::GUITAR_BEND_AMOUNT, bendAmount);
        return;
    }
    if (GuitarBend* other = overlappingBendOrDive()) {
        // For an overlapping pair, a dive takes the difference d of the two given amounts. A bend
        // instead gives its partner dive that dive's amount, less d, plus the bend's own amount.
        const int d = bendAmount - bendAmount2;
        if (isDive()) {
            undoChangeProperty(Pid::GUITAR_BEND_AMOUNT, d);
        } else {
            other->undoChangeProperty(Pid::GUITAR_BEND_AMOUNT,
                                      other->bendAmountInQuarterTones() - d + m_bendAmountInQuarterTones);
        }
        return;
    }
    const Note* chainStart = startNoteOfChain();
    const Note* ownStart = gbNoteOf(startElement());
    if (!chainStart || !ownStart) {
        return;
    }
    // The target is measured from the chain's first note. Amount 5 from pitch 60 gives 62 with a
    // quarter offset of 1, and amount -3 gives 59 with -1, because division truncates.
    int pitch = chainStart->pitch() + bendAmount / 2;
    int quarterOff = bendAmount - 2 * (bendAmount / 2);
    // A quarter-tone step that lands on the bend's own start pitch is spelled from above: 60 plus
    // a quarter becomes 61 minus a quarter.
    if (pitch == ownStart->pitch() && quarterOff == 1) {
        ++pitch;
        quarterOff = -1;
    }
    setEndNotePitch(pitch, quarterOff);
}

void GuitarBend::setEndNotePitch(int pitch, int quarterOff)
{
    Note* note = gbNoteOf(endElement());
    ON_ASSERT_FAILED(note) {
        return;
    }
    Score* score = note->score();
    const Staff* staff = note->staff();
    if (!score || !staff) {
        return;
    }
    const Fraction tick = note->tick();
    // Spelling uses the staff's key at the note, and the flipped transposition interval gives the
    // second spelling.
    const Key key = staff->key(tick);
    Interval interval = staff->transpose(tick);
    interval.flip();
    const int targetTpc1 = pitch2tpc(pitch, key, Prefer::Nearest);
    const int targetTpc2 = Transpose::transposeTpc(targetTpc1, interval, true);

    Note* standardCopy = nullptr;
    // The first linked copy on a standard staff takes the accidental; with none, the quarter tone
    // goes into the cent offset.
    for (EngravingObject* o : note->linkList()) {
        Note* n = static_cast<Note*>(o);
        if (n->staff() && !n->staff()->isTabStaff(n->tick())) {
            standardCopy = n;
            break;
        }
    }

    auto changePitchOfTiedNotes = [&]() {
        // Each note along the tie chain gets the new pitch with undo, each through its own score.
        for (Note* n = note; n; n = (n->tieFor() ? n->tieFor()->endNote() : nullptr)) {
            if (Score* sc = n->score()) {
                sc->undoChangePitch(n, pitch, targetTpc1, targetTpc2);
            }
            if (n->tieFor() && n->tieFor()->endNote() == note) {
                break;    // a tie back to the start: stop
            }
        }
    };

    if (standardCopy) {
        const int accValue = (targetTpc1 + 8) / 7 - 3;
        const AccidentalType accType = Accidental::value2MicrotonalSubtype(AccidentalVal(accValue), quarterOff);
        // For plain accidentals the accidental is set before the pitch change, and for microtonal
        // ones after it.
        const bool plain = static_cast<int>(accType) < 8;
        if (plain) {
            standardCopy->updateLine();
            score->changeAccidental(standardCopy, accType);
            changePitchOfTiedNotes();
        } else {
            changePitchOfTiedNotes();
            standardCopy->updateLine();
            score->changeAccidental(standardCopy, accType);
        }
    } else {
        changePitchOfTiedNotes();
        // Tablature only: a quarterOff of 1 becomes 50 cents.
        note->undoChangeProperty(Pid::CENT_OFFSET, quarterOff * 50.0);
    }
    // The amount is then recomputed from the notes rather than taken from the request.
    computeBendAmount();
    triggerLayout();
}

// ---------------------------------------------------------------------------------------------
// Adding a bend to notes

namespace {
// A pre-bend's grace note is an eighth.
constexpr int kGbGraceTicks = 240;

bool gbSameKind(const GuitarBend* b, bool dive)
{
    return b->isDive() == dive;
}

// A bend of the kind or a glissando already leaves the note.
bool gbStartsBendOrGlissando(const Note* note, bool dive)
{
    for (const Spanner* sp : note->spannerFor()) {
        if (sp->type() == ElementType::GLISSANDO) {
            return true;
        }
        if (sp->type() == ElementType::GUITAR_BEND && gbSameKind(static_cast<const GuitarBend*>(sp), dive)) {
            return true;
        }
    }
    return false;
}

// The note can end a new bend of the kind: nothing of the kind, no tie and no glissando arrives.
bool gbCanEndBend(const Note* note, bool dive)
{
    // A note with an incoming tie is refused before its spanners are looked at.
    if (!note || note->tieBack()) {
        return false;
    }
    for (const Spanner* sp : note->spannerBack()) {
        switch (sp->type()) {
        case ElementType::GLISSANDO:
        case ElementType::TIE:
        case ElementType::LAISSEZ_VIB:
        case ElementType::PARTIAL_TIE:
            return false;
        case ElementType::GUITAR_BEND:
            if (gbSameKind(static_cast<const GuitarBend*>(sp), dive)) {
                return false;
            }
            break;
        default:
            break;
        }
    }
    return true;
}

// Grace chords of a bend carry no stem and no beam.
void gbUnstem(Chord* chord, bool tabOnly)
{
    // Every linked copy is changed, or only tablature copies when tabOnly is set.
    for (EngravingObject* o : chord->linkList()) {
        if (!o->isChord()) {
            continue;
        }
        Chord* c = static_cast<Chord*>(o);
        if (tabOnly && !(c->staff() && c->staff()->isTabStaff(c->tick()))) {
            continue;
        }
        c->setNoStem(true);
        c->setBeamMode(BeamMode::NONE);
    }
}
}

Note* GuitarBend::createEndNote(Note* note, GuitarBendType type)
{
    Chord* chord = note ? note->chord() : nullptr;
    Score* score = note ? note->score() : nullptr;
    if (!chord || !score) {
        return nullptr;
    }
    // For a grace chord, the search starts after the chord it belongs to.
    Chord* main = chord;
    if (chord->isGrace() && chord->explicitParent() && chord->explicitParent()->isChord()) {
        main = static_cast<Chord*>(chord->explicitParent());
    }
    const track_idx_t track = note->track();
    Segment* seg = main->segment();
    EngravingItem* target = nullptr;
    // The first later chord-rest segment with an element on this track gives the target.
    for (seg = seg ? seg->next1(SegmentType::ChordRest) : nullptr; seg; seg = seg->next1(SegmentType::ChordRest)) {
        if ((target = seg->element(track))) {
            break;
        }
    }
    if (!seg || !target) {
        return nullptr;
    }
    Note* end = nullptr;
    if (target->isChord()) {
        // A chord gets a copy of the note added to it.
        end = score->addNote(static_cast<Chord*>(target), note->noteVal());
    } else if (target->isRest()) {
        const Rest* rest = static_cast<const Rest*>(target);
        const Fraction tick = seg->tick();
        // A rest is filled with a note no longer than the source chord or the rest, and the new
        // chord's upNote is taken.
        const Fraction len = std::min(main->ticks(), rest->ticks());
        score->setNoteRest(seg, track, note->noteVal(), len, DirectionV::AUTO);
        ChordRest* cr = score->findCR(tick, track);
        if (cr && cr->isChord() && !static_cast<Chord*>(cr)->notes().empty()) {
            end = static_cast<Chord*>(cr)->upNote();
        }
    }
    if (end) {
        // The new note moves a diatonic step up for a bend and down for any other type.
        end->transposeDiatonic(type == GuitarBendType::BEND ? 1 : -1, true, false);
    }
    return end;
}

void GuitarBend::fixNotesFrettingForStandardBend(Note* start, Note* end)
{
    const Staff* staff = start ? start->staff() : nullptr;
    const Part* part = start ? start->part() : nullptr;
    if (!staff || !part || !end) {
        return;
    }
    const Fraction tick = start->tick();
    const StringData* sd = part->stringData(tick, staff->idx());
    if (!sd) {
        return;
    }
    if (start->fret() == 0) {
        // An open string cannot be bent: the next string takes the note.
        const int string = start->string() + 1;
        // A negative fret means the pitch cannot be played on that string, and the note then stays
        // where it is.
        const int fret = sd->fret(start->pitch(), string, staff, tick);
        if (fret >= 0) {
            start->undoChangeProperty(Pid::STRING, string);
            start->undoChangeProperty(Pid::FRET, fret);
        }
    }
    // The end note is moved onto the start's string so that both notes share one string.
    if (end->string() != start->string()) {
        const int fret = sd->fret(end->pitch(), start->string(), staff, end->tick());
        if (fret >= 0) {
            end->undoChangeProperty(Pid::STRING, start->string());
            end->undoChangeProperty(Pid::FRET, fret);
        }
    }
}

void GuitarBend::fixNotesFrettingForGraceBend(Note* grace, Note* main)
{
    const Staff* staff = grace ? grace->staff() : nullptr;
    const Part* part = grace ? grace->part() : nullptr;
    if (!staff || !part || !main) {
        return;
    }
    const Fraction tick = main->tick();
    const StringData* sd = part->stringData(tick, staff->idx());
    if (!sd) {
        return;
    }
    const int string = main->string();
    const int fret = sd->fret(grace->pitch(), string, staff, tick);
    // At fret 1 or higher on the main note's string, the grace note goes there too.
    if (fret >= 1) {
        grace->undoChangeProperty(Pid::STRING, string);
        grace->undoChangeProperty(Pid::FRET, fret);
        return;
    }
    // The grace pitch needs an open or missing fret here: both notes move a string up.
    const int next = string + 1;
    const int mainFret = sd->fret(main->pitch(), next, staff, tick);
    const int graceFret = sd->fret(grace->pitch(), next, staff, tick);
    // If either pitch has no fret on the next string, nothing changes.
    if (mainFret < 0 || graceFret < 0) {
        return;
    }
    main->undoChangeProperty(Pid::STRING, next);
    main->undoChangeProperty(Pid::FRET, mainFret);
    grace->undoChangeProperty(Pid::STRING, next);
    grace->undoChangeProperty(Pid::FRET, graceFret);
}

GuitarBend* Score::addGuitarBend(GuitarBendType type, Note* note, Note* endNote)
{
    Chord* chord = note ? note->chord() : nullptr;
    if (!chord) {
        return nullptr;
    }
    // On a pre-bend or pre-dive start, only a plain bend on tablature is allowed. It starts from
    // the note the pre-bends lead to, following up to 64 links, and any given end note is dropped.
    if (note->isPreBendOrDiveStart()) {
        if (type != GuitarBendType::BEND) {
            return nullptr;
        }
        // A bend on tablature continues from the note the pre-bend leads to.
        if (!note->staff() || !note->staff()->isTabStaff(note->tick())) {
            return nullptr;
        }
        endNote = nullptr;
        int guard = 0;
        while (note && note->isPreBendOrDiveStart() && guard++ < 64) {
            GuitarBend* b = note->bendFor();
            note = b ? b->endNote() : nullptr;
        }
        chord = note ? note->chord() : nullptr;
        if (!chord) {
            return nullptr;
        }
    }
    // A grace-bend start takes only a pre-bend.
    if (note->isGraceBendStart() && type != GuitarBendType::PRE_BEND) {
        return nullptr;
    }
    // A note reached by a bend (not a dive) takes no pre-bend or grace-note bend, and a note
    // starting a bend takes no further bend or slight bend.
    if (type == GuitarBendType::PRE_BEND || type == GuitarBendType::GRACE_NOTE_BEND) {
        const GuitarBend* back = note->bendBack();
        if (back && !back->isDive()) {
            return nullptr;
        }
    }
    if (type == GuitarBendType::BEND || type == GuitarBendType::SLIGHT_BEND) {
        const GuitarBend* fwd = note->bendFor();
        if (fwd && !fwd->isDive()) {
            return nullptr;
        }
    }
    // At most one DIP per chord.
    if (type == GuitarBendType::DIP) {
        for (const Note* n : chord->notes()) {
            const GuitarBend* b = n->diveFor();
            if (b && b->bendType() == GuitarBendType::DIP) {
                return nullptr;
            }
        }
    }

    // Only bends and dives join two notes. The end is the given note, else the guessed next note,
    // else a newly created one when neither can end this kind.
    const bool twoNotes = type == GuitarBendType::BEND || type == GuitarBendType::DIVE;
    if (twoNotes) {
        const bool dive = GuitarBend::isDiveType(type);
        if (gbStartsBendOrGlissando(note, dive)) {
            return nullptr;
        }
        if (!endNote) {
            endNote = SLine::guessFinalNote(note);
        }
        if (!gbCanEndBend(endNote, dive)) {
            endNote = GuitarBend::createEndNote(note, type);
        }
        if (!endNote) {
            return nullptr;
        }
    }

    // The bend is first parented to the root's dummy note and gets its real parent below.
    GuitarBend* bend = new GuitarBend(rootItem()->dummy()->note());
    bend->setAnchor(Spanner::Anchor::NOTE);
    bend->setTick(chord->tick());
    bend->setTrack(chord->track());
    Note* startNote = note;
    if (twoNotes) {
        // A bend from a grace chord is stored as a grace-note bend.
        const bool graceStart = type == GuitarBendType::BEND && chord->isGrace();
        bend->setBendType(graceStart ? GuitarBendType::GRACE_NOTE_BEND : type);
        bend->setTick2(endNote->chord()->tick());
        bend->setTrack2(endNote->track());
        bend->setStartElement(note);
        bend->setEndElement(endNote);
        bend->setParent(note);
        if (type == GuitarBendType::BEND) {
            GuitarBend::fixNotesFrettingForStandardBend(note, endNote);
        }
    } else {
        bend->setBendType(type);
        bend->setTick2(chord->tick());
        bend->setTrack2(chord->track());
        // These types get a grace note before the chord: a new eighth appoggiatura, or a note
        // added to the last existing grace chord. It is moved a step down (up for a pre-dive),
        // fretted and unstemmed, and the bend starts at its tick.
        if (type == GuitarBendType::PRE_BEND || type == GuitarBendType::GRACE_NOTE_BEND
            || type == GuitarBendType::PRE_DIVE) {
            GraceNotesGroup& before = chord->graceNotesBefore();
            if (before.empty()) {
                startNote = setGraceNote(chord, note->pitch(), NoteType::APPOGGIATURA, kGbGraceTicks);
            } else {
                startNote = addNote(before.back(), note->noteVal());
            }
            if (!startNote) {
                delete bend;
                return nullptr;
            }
            startNote->transposeDiatonic(type == GuitarBendType::PRE_DIVE ? 1 : -1, true, false);
            GuitarBend::fixNotesFrettingForGraceBend(startNote, note);
            gbUnstem(startNote->chord(), false);
            bend->setTick(startNote->chord()->tick());
        }
        // Single-note types run from the start note to the given note; for slight bends, dips and
        // scoops these are the same note.
        bend->setParent(startNote);
        bend->setStartElement(startNote);
        bend->setEndElement(note);
    }
    // A grace start chord loses stem and beam on its tablature copies.
    if (Chord* sc = startNote->chord(); sc && sc->isGrace()) {
        gbUnstem(sc, true);
    }

    // The overlap check below runs only after the bend has been added.
    undoAddElement(bend);

    if (GuitarBend* other = bend->overlappingBendOrDive()) {
        GuitarBend* dive = bend->isDive() ? bend : other;
        // The dive of a new overlapping pair is set to half the amount of the item overlapping the
        // new bend, truncated, so 5 gives 2.
        const int half = other->bendAmountInQuarterTones() / 2;
        dive->undoChangeProperty(Pid::GUITAR_BEND_AMOUNT, half);
    }
    return bend;
}
