/*
 * Gives a hammer-on/pull-off slur its "H"/"P" letters and defines the tapping half slur types.
 * HammerOnPullOff creates a HammerOnPullOffSegment for each system, and that segment owns a list
 * of HammerOnPullOffText letters. updateHopoText finds the first and last chord under the segment,
 * and computeHopoTextRegions walks each pair of neighbouring chords, using resolveStartEndNotes to
 * pick the notes that decide the letter. The letters are then reused, created or deleted to match
 * the regions. Each letter's validity sets the warning colour of both the letter and the arc,
 * while track, selection, reset and user-modified state pass from the segment to its letters.
 */
#include "hammeronpulloff.h"

#include <algorithm>

#include <cmath>

#include "global/log.h"

#include "engraving/iengravingconfiguration.h"
#include "engraving/rendering/paintoptions.h"
#include "engraving/style/textstyle.h"

#include "engraving/style/style.h"

#include "chord.h"
#include "quenor.h"
#include "navigate.h"
#include "note.h"
#include "score.h"
#include "segment.h"
#include "system.h"
#include "tie.h"

using namespace tes::engraving;

namespace {
//! The next chord or rest of the chord's voice: grace chords visited in playing order, the rests
//! under a measure repeat stepped over.
ChordRest* hopoNextChordRest(const Chord* chord)
{
    // Grace chords are visited so each grace note gets its own pair, and measure-repeat rests are
    // stepped over so they never end the walk.
    ChordRestNavigateOptions options;
    options.skipGrace = false;
    options.skipMeasureRepeatRests = true;
    return nextChordRest(chord, options);
}
}

// ---------------------------------------------------------------------------------------------
// HammerOnPullOffText

HammerOnPullOffText::HammerOnPullOffText(EngravingItem* parent)
    : TextBase(ElementType::HAMMER_ON_PULL_OFF_TEXT, parent, TextStyleType::HAMMER_ON_PULL_OFF,
               ElementFlag::MOVABLE | ElementFlag::ON_STAFF | ElementFlag::GENERATED)
{
    // No element style of its own, but the text style's font, size and frame still apply:
    // without them a new letter would differ from its defaults and count as user-modified.
    initElementStyle(&EngravingObject::EMPTY_STYLE);
    // In the constructor this resolves to this class's propertyDefault, so a new letter starts
    // above.
    resetProperty(Pid::PLACEMENT);
}

// The owning segment sets chords and flags again on the copy, so it starts from the defaults.
HammerOnPullOffText::HammerOnPullOffText(const HammerOnPullOffText& other)
    : TextBase(other)
{
}

// Only placement has its own default (above); every other property keeps the text defaults.
PropertyValue HammerOnPullOffText::propertyDefault(Pid id) const
{
    if (id == Pid::PLACEMENT) {
        return PlacementV::ABOVE;
    }
    return TextBase::propertyDefault(id);
}

std::vector<orva::LineF> HammerOnPullOffText::dragAnchorLines() const
{
    const EngravingItem* p = parentItem();
    if (!p || p->type() != ElementType::HAMMER_ON_PULL_OFF_SEGMENT) {
        return {};
    }
    // Non-finite coordinates count as zero, so a shape that is not laid out yet cannot put NaN
    // into the line.
    auto finite = [](double v) { return std::isfinite(v) ? v : 0.0; };
    const HammerOnPullOffSegment* seg = static_cast<const HammerOnPullOffSegment*>(p);
    const SlurTie* arc = seg->slurTie();
    const Shape sh = seg->ldata()->shape(LD_ACCESS::MAYBE_NOTINITED);
    const double x = finite(pos().x());
    // The target is the segment shape's top at the letter's x for an upward arc and its bottom
    // otherwise, moved into canvas space by the parent's canvas position.
    const double y = finite((arc && arc->up()) ? sh.topAtX(x) : sh.bottomAtX(x));
    const orva::PointF pc = p->canvasPos();
    const orva::PointF target(x + finite(pc.x()), y + finite(pc.y()));
    const orva::PointF from = canvasPos();
    return { orva::LineF(orva::PointF(finite(from.x()), finite(from.y())), target) };
}

orva::Color HammerOnPullOffText::curColor(bool isVisible, orva::Color normalColor, const PaintOptions& opt) const
{
    // The normal colour is used when the letter is valid, when guitar warnings are off, or when
    // printing; only an invalid letter on screen turns critical.
    if (m_isValid || !Quenor::warnGuitarBends || opt.forPrint) {
        return TextBase::curColor(isVisible, normalColor, opt);
    }
    // Without a configuration (a score outside the application) the warning keeps its usual red.
    const IEngravingConfiguration* conf = configuration();
    if (selected()) {
        return conf ? conf->criticalSelectedColor() : orva::Color("#8B0000");
    }
    return conf ? conf->criticalColor() : orva::Color::RED;
}

bool HammerOnPullOffText::isUserModified() const
{
    // Any non-empty text style property that differs from its default counts as a user change,
    // before the base class's own test.
    if (const TextStyle* ts = textStyle(textStyleType())) {
        for (const TextStyleProperty& tsp : *ts) {
            if (tsp.isEmpty()) {
                continue;
            }
            if (getProperty(tsp.pid) != propertyDefault(tsp.pid)) {
                return true;
            }
        }
    }
    return TextBase::isUserModified();
}

// ---------------------------------------------------------------------------------------------
// HammerOnPullOffSegment

HammerOnPullOffSegment::HammerOnPullOffSegment(System* parent)
    : SlurSegment(ElementType::HAMMER_ON_PULL_OFF_SEGMENT, parent)
{
}

// The copy starts with no letters.
HammerOnPullOffSegment::HammerOnPullOffSegment(const HammerOnPullOffSegment& other)
    : SlurSegment(other)
{
    // The letters are rebuilt by the copy's own layout.
}

HammerOnPullOffSegment::~HammerOnPullOffSegment()
{
    // The segment owns its letters, so all of them are deleted here.
    deleteHopoText(0);
}

void HammerOnPullOffSegment::deleteHopoText(size_t from)
{
    // Letters from index from onward are deleted and the list is cut to from entries; a from at or
    // beyond the size changes nothing.
    for (size_t i = from; i < m_hopoText.size(); ++i) {
        delete m_hopoText[i];
    }
    m_hopoText.resize(std::min(from, m_hopoText.size()));
}

void HammerOnPullOffSegment::updateHopoText()
{
    const Slur* sl = slur();
    const System* sys = system();
    const track_idx_t tr = track();
    EngravingItem* start = nullptr;
    EngravingItem* end = nullptr;
    // A segment that begins the slur starts at the slur's start element; a later segment starts at
    // the system's first chord or rest on the track.
    if (isSingleBeginType()) {
        start = sl ? sl->startElement() : nullptr;
    } else if (sys) {
        start = sys->firstChordRest(tr);
    }
    if (isSingleEndType()) {
        end = sl ? sl->endElement() : nullptr;
    } else if (sys) {
        // A segment broken by the system: its last letter reaches the next system's first chord.
        const ChordRest* last = sys->lastChordRest(tr);
        // The next segment with elements on the track after the system's last chord or rest
        // supplies the end.
        const Segment* next = last && last->segment() ? last->segment()->next1WithElemsOnTrack(tr) : nullptr;
        end = next ? next->element(tr) : nullptr;
    }
    // A missing end, or a rest at either end, leaves the segment with no letters.
    if (!start || !end || !start->isChord() || !end->isChord()) {
        deleteHopoText(0);
        return;
    }
    updateHopoText(static_cast<Chord*>(start), static_cast<Chord*>(end));
}

void HammerOnPullOffSegment::updateHopoText(Chord* startChord, Chord* endChord)
{
    if (!startChord || !endChord) {
        deleteHopoText(0);
        return;
    }
    const std::vector<HopoTextRegion> regions = computeHopoTextRegions(startChord, endChord);
    const bool upper = style().value(Sid::hopoUpperCase).value<bool>();
    // A letter names its arc, so it stands on the arc's side of the notes.
    const SlurTie* arc = slurTie();
    const PlacementV side = (!arc || arc->up()) ? PlacementV::ABOVE : PlacementV::BELOW;
    // Existing letters are reused by index and new ones are added only when the list runs out; the
    // surplus is deleted after the loop. Each letter gets its parent, track, side, flags, chords
    // and text again.
    for (size_t i = 0; i < regions.size(); ++i) {
        const HopoTextRegion& r = regions[i];
        if (i == m_hopoText.size()) {
            m_hopoText.push_back(new HammerOnPullOffText(this));
        }
        HammerOnPullOffText* text = m_hopoText[i];
        text->setParent(this);
        text->setTrack(track());
        text->setPlacement(side);
        text->setIsValid(r.isValid);
        text->setIsHammerOn(r.isHammerOn);
        text->setStartChord(r.startChord);
        text->setEndChord(r.endChord);
        // The style's upper-case setting chooses between "H"/"h" and "P"/"p".
        text->setXmlText(r.isHammerOn ? (upper ? u"H" : u"h") : (upper ? u"P" : u"p"));
    }
    deleteHopoText(regions.size());
}

std::vector<HammerOnPullOffSegment::HopoTextRegion> HammerOnPullOffSegment::computeHopoTextRegions(Chord* startChord,
                                                                                                   Chord* endChord) const
{
    std::vector<HopoTextRegion> regions;
    const bool tab = onTabStaff();
    const bool show = style().value(tab ? Sid::hopoShowOnTabStaves : Sid::hopoShowOnStandardStaves).value<bool>();
    // Returns no regions when the style hides letters on this kind of staff, when a chord is null,
    // or when both ends are the same chord.
    if (!show || !startChord || !endChord || startChord == endChord) {
        return regions;
    }
    const bool showAll = style().value(Sid::hopoShowAll).value<bool>();
    Chord* chord = startChord;
    while (chord) {
        ON_ASSERT_FAILED(chord->tick() <= endChord->tick()) {
            break;
        }
        ChordRest* nextCR = hopoNextChordRest(chord);
        if (!nextCR || !nextCR->isChord()) {
            break;
        }
        Chord* next = static_cast<Chord*>(nextCR);
        Note* startNote = nullptr;
        Note* endNote = nullptr;
        // Each step looks at one pair of neighbouring chords. A pair with no deciding notes stays
        // invalid and is marked as a pull-off.
        resolveStartEndNotes(startNote, endNote, chord, next, tab);
        bool valid = false;
        bool hammerOn = false;
        if (startNote && endNote) {
            if (tab) {
                // On tablature a pair is valid only on one string, and a higher fret is a
                // hammer-on. On a standard staff a pair is valid only if the pitch changes, and a
                // rise is a hammer-on.
                valid = startNote->string() == endNote->string();
                hammerOn = startNote->fret() < endNote->fret();
            } else {
                valid = startNote->pitch() != endNote->pitch();
                hammerOn = startNote->pitch() < endNote->pitch();
            }
        }
        // Without showAll, a pair in the same direction as the last region extends it, and the
        // region stays valid only if all its pairs are. Example: C-D-E-D gives regions C..E
        // (hammer) and E..D (pull), while showAll gives three.
        if (!regions.empty() && !showAll && regions.back().isHammerOn == hammerOn) {
            regions.back().endChord = next;
            regions.back().isValid = regions.back().isValid && valid;
        } else {
            regions.push_back(HopoTextRegion { chord, next, hammerOn, valid });
        }
        // The walk stops at endChord, at a rest or missing next chord, or if it ever passes the
        // end tick.
        if (next == endChord) {
            break;
        }
        chord = next;
    }
    return regions;
}

void HammerOnPullOffSegment::resolveStartEndNotes(Note*& startNote, Note*& endNote, const Chord* chord,
                                                  const Chord* nextChord, bool tablature)
{
    const std::vector<Note*>& a = chord->notes();
    const std::vector<Note*>& b = nextChord->notes();
    if (a.empty() || b.empty()) {
        startNote = chord->upNote();
        endNote = nextChord->upNote();
        return;
    }
    const size_t count = std::max(a.size(), b.size());
    // Indices run from the larger chord's last index down to zero, and each index is clamped to
    // the smaller chord's last note. Example: with 2 and 3 notes the pairs are a[1]-b[2],
    // a[1]-b[1], a[0]-b[0].
    for (size_t i = count; i-- > 0;) {
        Note* n1 = a[std::min(i, a.size() - 1)];
        Note* n2 = b[std::min(i, b.size() - 1)];
        const bool tied = n1->tieFor() && n1->tieFor() == n2->tieBack();
        // Tied pairs, pairs of equal pitch, and (on tablature) pairs on different strings are
        // skipped. The first pair left decides, and the up notes are used when no pair is left.
        if (tied || n1->pitch() == n2->pitch() || (tablature && n1->string() != n2->string())) {
            continue;
        }
        startNote = n1;
        endNote = n2;
        return;
    }
    startNote = chord->upNote();
    endNote = nextChord->upNote();
}

bool HammerOnPullOffSegment::isValid() const
{
    // With no letters this is true.
    return std::all_of(m_hopoText.begin(), m_hopoText.end(), [](const HammerOnPullOffText* t) { return t->isValid(); });
}

void HammerOnPullOffSegment::scanElements(std::function<void(EngravingItem*)> func)
{
    // The letters are visited before the segment itself.
    for (HammerOnPullOffText* t : m_hopoText) {
        t->scanElements(func);
    }
    func(this);
}

orva::Color HammerOnPullOffSegment::curColor(bool isVisible, orva::Color normalColor, const PaintOptions& opt) const
{
    // Same colour rule as the letters: critical only on screen, with warnings on and at least one
    // invalid letter.
    if (opt.forPrint || !Quenor::warnGuitarBends || isValid()) {
        return SlurSegment::curColor(isVisible, normalColor, opt);
    }
    // Without a configuration (a score outside the application) the warning keeps its usual red.
    const IEngravingConfiguration* conf = configuration();
    if (selected()) {
        return conf ? conf->criticalSelectedColor() : orva::Color("#8B0000");
    }
    return conf ? conf->criticalColor() : orva::Color::RED;
}

void HammerOnPullOffSegment::setTrack(track_idx_t track)
{
    // The letters follow the segment to a new track.
    SlurSegment::setTrack(track);
    for (HammerOnPullOffText* t : m_hopoText) {
        t->setTrack(track);
    }
}

void HammerOnPullOffSegment::setSelected(bool f)
{
    // Selecting the segment selects all its letters.
    for (HammerOnPullOffText* t : m_hopoText) {
        t->setSelected(f);
    }
    SlurSegment::setSelected(f);
}

bool HammerOnPullOffSegment::isUserModified() const
{
    // A change to any letter counts as a change to the segment.
    return std::any_of(m_hopoText.begin(), m_hopoText.end(), [](const HammerOnPullOffText* t) { return t->isUserModified(); })
           || SlurSegment::isUserModified();
}

void HammerOnPullOffSegment::reset()
{
    for (HammerOnPullOffText* t : m_hopoText) {
        // The qualified call runs EngravingItem's reset rather than any override in the letter's
        // own classes.
        t->EngravingItem::reset();
    }
    SlurSegment::reset();
}

// ---------------------------------------------------------------------------------------------
// HammerOnPullOff

HammerOnPullOff::HammerOnPullOff(EngravingItem* parent)
    : Slur(parent, ElementType::HAMMER_ON_PULL_OFF)
{
}

HammerOnPullOff::HammerOnPullOff(const HammerOnPullOff& other)
    : Slur(other)
{
}

HammerOnPullOff* HammerOnPullOff::clone() const
{
    return new HammerOnPullOff(*this);
}

SlurTieSegment* HammerOnPullOff::newSlurTieSegment(System* parent) const
{
    // Setting the spanner lets the new segment reach its slur; the cast is needed only because
    // this method is const.
    HammerOnPullOffSegment* seg = new HammerOnPullOffSegment(parent);
    seg->setSpanner(const_cast<HammerOnPullOff*>(this));
    return seg;
}

// ---------------------------------------------------------------------------------------------
// Tapping half slurs

TappingHalfSlurSegment::TappingHalfSlurSegment(System* parent)
    : SlurSegment(ElementType::TAPPING_HALF_SLUR_SEGMENT, parent)
{
}

// Has no letters; it differs from a plain slur in its type and in the segment type it creates.
TappingHalfSlur::TappingHalfSlur(EngravingItem* parent)
    : Slur(parent, ElementType::TAPPING_HALF_SLUR)
{
}

SlurTieSegment* TappingHalfSlur::newSlurTieSegment(System* parent) const
{
    // Like the hammer-on/pull-off, it hands out its own segment type, tied to this spanner.
    TappingHalfSlurSegment* seg = new TappingHalfSlurSegment(parent);
    seg->setSpanner(const_cast<TappingHalfSlur*>(this));
    return seg;
}
