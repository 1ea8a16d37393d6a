/*
 * Keeps a staff's state over score time and answers lookups about it. Clefs, time signatures,
 * voice channels, swing, capo settings and ottava pitch offsets sit in maps keyed by whole ticks,
 * and most lookups take the entry in force: the last key at or before the asked tick. The staff
 * also owns one BracketItem per bracket column, pads and trims that list, and tells each item its
 * column. Linked staves are matched across the master and part scores through ids, link lists and
 * excerpt track mappings. Edits that change sizes or staff types ask the score to lay out again
 * over the affected tick range.
 */
#include "staff.h"

#include "excerpt.h"

#include <algorithm>
#include <optional>

#include "global/log.h"

#include "engraving/editing/editcapo.h"
#include "engraving/editing/transpose/transpose.h"
#include "engraving/style/style.h"
#include "engraving/types/typesconv.h"

#include "barline.h"
#include "bracketitem.h"
#include "clef.h"
#include "factory.h"
#include "instrtemplate.h"
#include "instrument.h"
#include "linkedobjects.h"
#include "masterscore.h"
#include "measure.h"
// Ottava pitch offsets
#include "ottava.h"
#include "part.h"
#include "score.h"
#include "segment.h"
#include "spanner.h"
#include "spannermap.h"
#include "timesig.h"

using namespace tes::engraving;

namespace {
// The entry in force at a key: the last one at or before it; end() when none is.
template<typename Map>
typename Map::const_iterator staffEntryInForce(const Map& m, int key)
{
    // upper_bound finds the first key above the asked one, so the entry before it is the last one
    // at or before it. With keys {0, 480, 960}, key 600 lands on 960 and steps back to 480; key -5
    // lands on begin() and yields end().
    auto it = m.upper_bound(key);
    return it == m.begin() ? m.end() : std::prev(it);
}

Fraction staffKeyToFraction(int key)
{
    // -1 passes through unchanged as Fraction(-1, 1), so a "no entry" tick from the key list stays
    // recognisable to callers instead of being converted as ticks.
    return key == -1 ? Fraction(-1, 1) : Fraction::fromTicks(key).reduced();
}

int staffSegmentTickOf(const EngravingItem* e)
{
    // Clefs and time signatures are keyed by the tick of the segment that holds them, so adding
    // and removing the same element look up the same key.
    const EngravingObject* p = e->explicitParent();
    if (p && p->isSegment()) {
        return static_cast<const Segment*>(static_cast<const EngravingItem*>(p))->tick().ticks();
    }
    return e->tick().ticks();
}

bool staffValidVoice(voice_idx_t voice)
{
    // Valid voices are 0 to kVoices - 1. Every per-voice array here is indexed only after this
    // check.
    return voice < size_t(Staff::kVoices);
}
}

// ---------------------------------------------------------------------------
// Construction and identity
// ---------------------------------------------------------------------------

Staff::Staff(Part* parent)
    : EngravingItem(ElementType::STAFF, parent)
{
    // A new staff starts with the standard default preset at tick 0, or a default-constructed
    // StaffType if no preset exists.
    initFromStaffType(nullptr);
}

Staff::Staff(const Staff& other)
    : EngravingItem(other)
{
    // init() copies the settings but not the owning part, so the part pointer is taken separately.
    // Brackets, clefs, keys and time signatures are not copied.
    init(&other);
    m_part = other.m_part;
}

Staff::~Staff()
{
    // The staff owns its bracket items, so they die with it.
    for (BracketItem* b : m_brackets) {
        delete b;
    }
}

Staff* Staff::clone() const
{
    return new Staff(*this);
}

void Staff::setScore(Score* s)
{
    // Bracket items follow the staff into the new score so their score pointer matches their
    // parent's.
    EngravingItem::setScore(s);
    for (BracketItem* b : m_brackets) {
        b->setScore(s);
    }
}

void Staff::bindStaffType(StaffType* st) const
{
    // Every staff type the list hands back is tied to this staff's score. A null result is
    // skipped.
    if (st) {
        st->setScore(score());
    }
}

void Staff::init(const Staff* s)
{
    m_id = s->m_id;
    // The type at tick 0 is set first, then every later change of the source, so the copy has the
    // same type at every tick.
    bindStaffType(m_staffTypeList.setStaffType(Fraction(0, 1), *s->staffType(Fraction(0, 1))));
    for (const auto& [tick, st] : s->m_staffTypeList.changes()) {
        bindStaffType(m_staffTypeList.setStaffType(Fraction::fromTicks(tick), st));
    }
    m_defaultClefType = s->m_defaultClefType;
    m_barLineFrom = s->m_barLineFrom;
    m_barLineTo = s->m_barLineTo;
    m_hideWhenEmpty = s->m_hideWhenEmpty;
    m_cutaway = s->m_cutaway;
    m_showIfEntireSystemEmpty = s->m_showIfEntireSystemEmpty;
    m_hideSystemBarLine = s->m_hideSystemBarLine;
    m_mergeMatchingRests = s->m_mergeMatchingRests;
    m_distOffset = s->m_distOffset;
    m_visibilityVoices = s->m_visibilityVoices;
    // Copying the capo map onto itself is skipped when a staff is re-initialised from itself.
    if (s != this) {
        m_capoMap = s->m_capoMap;
    }
}

void Staff::init(const InstrumentTemplate* t, const StaffType* staffType, int cidx)
{
    // Preset order: the explicit argument, then the template's preset, then the default for the
    // template's staff group, and finally a default-constructed StaffType.
    const StaffType* pst = staffType ? staffType : t->staffTypePreset;
    if (!pst) {
        pst = StaffType::getDefaultPreset(t->staffGroup);
    }
    StaffType* stt = pst ? setStaffType(Fraction(0, 1), *pst) : m_staffTypeList.setStaffType(Fraction(0, 1), StaffType());
    bindStaffType(stt);
    // Only a staff index inside the template's table reads its small flag, bracket, bracket span
    // and bar line span. Any other index, including a negative one, just clears the small flag.
    if (cidx >= 0 && size_t(cidx) < InstrumentTemplate::kMaxStaves) {
        stt->setSmall(t->smallStaff[size_t(cidx)]);
        setBracketType(0, t->bracket[size_t(cidx)]);
        // A negative span in the template becomes 0.
        setBracketSpan(0, size_t(std::max(0, t->bracketSpan[size_t(cidx)])));
        setBarLineSpan(t->barlineSpan[size_t(cidx)]);
    } else {
        stt->setSmall(false);
    }
    // Past the template's four staves the first staff's clefs are taken.
    m_defaultClefType = t->clefType(cidx < 0 ? 0 : size_t(cidx));
}

void Staff::initFromStaffType(const StaffType* staffType)
{
    const StaffType* st = staffType ? staffType : StaffType::getDefaultPreset(StaffGroup::STANDARD);
    bindStaffType(m_staffTypeList.setStaffType(Fraction(0, 1), st ? *st : StaffType()));
}

void Staff::renumberStaves() const
{
    // Writes every staff's cached index from its position in the score list, so a single pass
    // serves all later idx() calls. This runs from const methods, so the cache can be assigned
    // there.
    const auto& staves = score()->staves();
    for (size_t i = 0; i < staves.size(); ++i) {
        staves[i]->m_idxCache = i;
    }
}

staff_idx_t Staff::idx() const
{
    // A staff outside any score has no index.
    const Score* s = score();
    if (!s) {
        return orva::nidx;
    }
    const auto& staves = s->staves();
    // The cache counts only if the score still holds this staff at that slot; insertions or
    // removals above it make the check fail.
    if (m_idxCache < staves.size() && staves[m_idxCache] == this) {
        return m_idxCache;
    }
    // The list changed since the cache was filled: renumber every staff once.
    auto it = std::find(staves.begin(), staves.end(), this);
    if (it == staves.end()) {
        // A staff missing from the list caches nidx, so the next call searches again.
        m_idxCache = orva::nidx;
        return orva::nidx;
    }
    renumberStaves();
    return m_idxCache;
}

int Staff::rstaff() const
{
    // Position within the owning part, or -1 when the staff has no part or the part does not list
    // it.
    if (!m_part) {
        return -1;
    }
    const auto& staves = m_part->staves();
    auto it = std::find(staves.begin(), staves.end(), this);
    return it == staves.end() ? -1 : int(it - staves.begin());
}

bool Staff::isTop() const
{
    // True only for the first staff of its part.
    return m_part && !m_part->staves().empty() && m_part->staves().front() == this;
}

orva::String Staff::partName() const
{
    return m_part ? m_part->partName() : orva::String();
}

orva::String Staff::staffName() const
{
    // Names the staff after the translated name of its transposing clef at tick 0.
    return TConv::translatedUserName(clefType(Fraction(0, 1)).transposingClef);
}

// ---------------------------------------------------------------------------
// Visibility, voices, system objects
// ---------------------------------------------------------------------------

bool Staff::show() const
{
    // Both the staff and its part must be shown; a staff without a part depends on its own
    // visibility alone.
    return (!m_part || m_part->show()) && visible();
}

bool Staff::isSystemObjectStaff() const
{
    // Linear search of the score's system-object staves.
    if (!score()) {
        return false;
    }
    const auto& sys = score()->systemObjectStaves();
    return std::find(sys.begin(), sys.end(), this) != sys.end();
}

bool Staff::isLastOfScore() const
{
    return score() && !score()->staves().empty() && score()->staves().back() == this;
}

bool Staff::hasSystemObjectsBelowBottomStaff() const
{
    // All three must hold: a system-object staff, the last staff of the score, and the style
    // setting on.
    return isSystemObjectStaff() && isLastOfScore()
           && style().value(Sid::systemObjectsBelowBottomStaff).value<bool>();
}

bool Staff::shouldMergeMatchingRests() const
{
    // Tri-state value: 0 follows the style, 1 forces merging on, any other value such as -1 forces
    // it off.
    const int v = m_mergeMatchingRests;
    if (v == 0) {
        return style().value(Sid::mergeMatchingRests).value<bool>();
    }
    return v == 1;
}

bool Staff::isVoiceVisible(voice_idx_t voice) const
{
    // Voices outside the valid range read as hidden; the matching setter ignores them.
    return staffValidVoice(voice) && m_visibilityVoices[voice];
}

void Staff::setVoiceVisible(voice_idx_t voice, bool visible)
{
    if (staffValidVoice(voice)) {
        m_visibilityVoices[voice] = visible;
    }
}

bool Staff::canDisableVoice() const
{
    // True only while at least two voices are visible, so hiding one still leaves one shown.
    return std::count(m_visibilityVoices.begin(), m_visibilityVoices.end(), true) > 1;
}

// Maps source tracks to target tracks. Voices on this staff are expected packed from voice 0 in
// source order, which is why n counts the voices already found.
void Staff::updateVisibilityVoices(const Staff* source, const std::multimap<track_idx_t, track_idx_t>& tracks)
{
    // No mapping at all means every voice is shown.
    if (tracks.empty()) {
        m_visibilityVoices.fill(true);
        return;
    }
    const staff_idx_t si = source ? source->idx() : orva::nidx;
    const staff_idx_t ti = idx();
    // First track of each staff at four tracks per staff; a staff without an index gets base -4.
    // As mapped tracks are never negative, a target base of -4 finds no match and every voice
    // comes out hidden.
    const long a = si == orva::nidx ? -4 : long(si) * 4;
    const long b = ti == orva::nidx ? -4 : long(ti) * 4;
    int n = 0;
    for (int i = 0; i < kVoices; ++i) {
        bool found = false;
        if (a + i >= 0) {
            auto [lo, hi] = tracks.equal_range(track_idx_t(a + i));
            for (auto it = lo; it != hi; ++it) {
                // Example: source staff 1 (a = 4), this staff 0 (b = 0), mapping {5 to 0, 7 to 1}.
                // Voice 0 finds nothing. Voice 1 maps to 0 = b + 0, so it is shown and n becomes
                // 1. Voice 2 finds nothing. Voice 3 maps to 1 = b + 1, so it is shown.
                if (long(it->second) == b + (n % 4)) {
                    found = true;
                    break;
                }
            }
        }
        m_visibilityVoices[size_t(i)] = found;
        if (found) {
            ++n;
        }
    }
}

bool Staff::playbackVoice(int voice) const
{
    // Voices outside the range count as playing.
    if (voice < 0 || voice >= kVoices) {
        return true;
    }
    return m_playbackVoice[size_t(voice)];
}

void Staff::setPlaybackVoice(int voice, bool val)
{
    // Out-of-range voices are logged and ignored.
    if (voice < 0 || voice >= kVoices) {
        LOGD() << "no such voice: " << voice;
        return;
    }
    m_playbackVoice[size_t(voice)] = val;
}

bool Staff::shouldShowMeasureNumbers() const
{
    // Without a score or staves no staff shows numbers.
    if (!score() || score()->staves().empty()) {
        return false;
    }
    const bool first = score()->staves().front() == this;
    switch (style().value(Sid::measureNumberPlacementMode).value<MeasureNumberPlacement>()) {
    case MeasureNumberPlacement::ABOVE_SYSTEM:
        return first;
    case MeasureNumberPlacement::BELOW_SYSTEM:
        return isLastOfScore();
    case MeasureNumberPlacement::ON_SYSTEM_OBJECT_STAVES:
        // The first staff shows numbers unless set OFF. Any other system-object staff shows them
        // only when set ON, so AUTO means "on" for the first staff and "off" for the others.
        return (first && m_showMeasureNumbers != AutoOnOff::OFF)
               || (isSystemObjectStaff() && m_showMeasureNumbers == AutoOnOff::ON);
    case MeasureNumberPlacement::ON_ALL_STAVES:
        return show();
    }
    return false;
}

void Staff::undoSetShowMeasureNumbers(bool show)
{
    const bool first = score() && !score()->staves().empty() && score()->staves().front() == this;
    // Mirrors shouldShowMeasureNumbers: each staff stores AUTO when the wanted state equals its
    // default (shown on the first staff, hidden elsewhere), and ON or OFF only when it differs.
    const AutoOnOff v = show ? (first ? AutoOnOff::AUTO : AutoOnOff::ON) : (first ? AutoOnOff::OFF : AutoOnOff::AUTO);
    undoChangeProperty(Pid::SHOW_MEASURE_NUMBERS, v);
}

// ---------------------------------------------------------------------------
// Staff types
// ---------------------------------------------------------------------------

const StaffType* Staff::staffType(const Fraction& tick) const
{
    // Points into the staff type list at the type in force at the tick. It stays valid only while
    // that list entry is not replaced or removed.
    return &m_staffTypeList.staffType(tick);
}

StaffType* Staff::staffType(const Fraction& tick)
{
    return &m_staffTypeList.staffType(tick);
}

StaffType* Staff::setStaffType(const Fraction& tick, const StaffType& st)
{
    // The pointer returned by the list is the entry that gets bound to the score and handed to
    // callers.
    StaffType* stored = m_staffTypeList.setStaffType(tick, st);
    bindStaffType(stored);
    return stored;
}

void Staff::staffTypeListChanged(const Fraction& tick)
{
    // Without a score there is no layout to request.
    if (!score()) {
        return;
    }
    // The range of the staff type in force at the tick. A negative start means tick 0; a negative
    // end means the end of the last measure. Example: a range of (-1, 1920) requests layout at 0
    // and at the tick for 1920.
    const std::pair<int, int> range = m_staffTypeList.staffTypeRange(tick);
    score()->setLayout(range.first < 0 ? Fraction(0, 1) : Fraction::fromTicks(range.first), idx());
    if (range.second >= 0) {
        score()->setLayout(Fraction::fromTicks(range.second), idx());
    } else if (const Measure* last = score()->lastMeasure()) {
        score()->setLayout(last->endTick(), idx());
    }
}

void Staff::moveStaffType(const Fraction& from, const Fraction& to)
{
    m_staffTypeList.moveStaffType(from, to);
    // Layout is requested around the old tick only.
    staffTypeListChanged(from);
}

void Staff::removeStaffType(const Fraction& tick)
{
    // The spatium is read before removal so elements can rescale from the old size to the new one.
    const double oldSpatium = spatium(tick);
    // If the list refuses the removal, nothing is rescaled or relaid.
    if (!m_staffTypeList.removeStaffType(tick)) {
        return;
    }
    setLocalSpatium(oldSpatium, spatium(tick), tick);
    staffTypeListChanged(tick);
}

const StaffType* Staff::staffTypeForElement(const EngravingItem* e) const
{
    // With no type changes every element uses the tick-0 type, so the element is not looked up at
    // all.
    if (m_staffTypeList.changes().empty() || !e) {
        return staffType(Fraction(0, 1));
    }
    const Measure* m = e->findMeasure();
    // The measure's start tick is used so every element in a measure shares one staff type; an
    // element without a measure uses its own tick.
    return staffType(m ? m->tick() : e->tick());
}

bool Staff::isPitchedStaff(const Fraction& tick) const
{
    // Pitched means neither a tab staff nor an instrument that uses a drumset. A staff without a
    // part counts as pitched unless it is tab.
    if (isTabStaff(tick)) {
        return false;
    }
    const Instrument* instr = m_part ? m_part->instrument(tick) : nullptr;
    return !(instr && instr->useDrumset());
}

bool Staff::isTabStaff(const Fraction& tick) const
{
    return staffType(tick)->group() == StaffGroup::TAB;
}

bool Staff::isDrumStaff(const Fraction& tick) const
{
    const Instrument* instr = m_part ? m_part->instrument(tick) : nullptr;
    return instr && instr->useDrumset();
}

int Staff::lines(const Fraction& tick) const
{
    // The line count is clamped into 0 to 64: a stored 70 reads as 64 and -1 as 0.
    return std::clamp(staffType(tick)->lines(), 0, 64);
}

void Staff::setLines(const Fraction& tick, int val)
{
    staffType(tick)->setLines(val);
}

double Staff::lineDistance(const Fraction& tick) const
{
    return staffType(tick)->lineDistance().val();
}

int Staff::middleLine(const Fraction& tick) const
{
    return staffType(tick)->middleLine();
}

int Staff::bottomLine(const Fraction& tick) const
{
    return staffType(tick)->bottomLine();
}

bool Staff::stemless(const Fraction& tick) const
{
    return staffType(tick)->stemless();
}

void Staff::setSlashStyle(const Fraction& tick, bool val)
{
    // The slash style is stored as the staff type's stemless flag.
    staffType(tick)->setStemless(val);
}

bool Staff::showLedgerLines(const Fraction& tick) const
{
    return staffType(tick)->showLedgerLines();
}

orva::Color Staff::color(const Fraction& tick) const
{
    return staffType(tick)->color();
}

void Staff::setColor(const Fraction& tick, const orva::Color& val)
{
    staffType(tick)->setColor(val);
}

bool Staff::isLinesInvisible(const Fraction& tick) const
{
    return staffType(tick)->invisible();
}

void Staff::setIsLinesInvisible(const Fraction& tick, bool val)
{
    staffType(tick)->setInvisible(val);
}

bool Staff::genKeySig() const
{
    const StaffType* st = staffType(Fraction(0, 1));
    // Only the tick-0 type decides, and tab staves never generate key signatures.
    return st->group() != StaffGroup::TAB && st->genKeysig();
}

double Staff::staffMag(const StaffType* stt) const
{
    // Magnification is the style's small-staff factor (only when the type is small) times the user
    // factor. For example, 0.7 small and 1.5 user give 1.05.
    const double small = stt->isSmall() ? style().value(Sid::smallStaffMag).value<double>() : 1.0;
    return small * stt->userMag();
}

double Staff::staffMag(const Fraction& tick) const
{
    return staffMag(staffType(tick));
}

double Staff::staffMag(const EngravingItem* e) const
{
    return staffMag(staffTypeForElement(e));
}

double Staff::spatium(const Fraction& tick) const
{
    const PropertyValue& v = style().value(Sid::spatium);
    // The style may hold the spatium as a plain real or as a Spatium; both are read as a number
    // and then scaled by the staff magnification.
    const double sp = v.type() == P_TYPE::REAL ? v.value<double>() : v.value<Spatium>().val();
    return sp * staffMag(tick);
}

double Staff::spatium(const EngravingItem* e) const
{
    const PropertyValue& v = style().value(Sid::spatium);
    const double sp = v.type() == P_TYPE::REAL ? v.value<double>() : v.value<Spatium>().val();
    return sp * staffMag(e);
}

double Staff::staffHeight(const Fraction& tick) const
{
    // The distance from the top line to the bottom line. Five lines at line distance 1 with
    // spatium 1.75 give 1.75 * 4 * 1 = 7.0.
    return spatium(tick) * (lines(tick) - 1) * lineDistance(tick);
}

// Tells every element on this staff in the affected range that its local spatium changed, so each
// can rescale offsets stored in the old size.
void Staff::setLocalSpatium(double oldVal, double newVal, const Fraction& tick)
{
    Score* s = score();
    if (!s) {
        return;
    }
    // The change reaches as far as the staff type in force at the tick. With no later type and no
    // measures there is nothing to rescale.
    const std::pair<int, int> range = m_staffTypeList.staffTypeRange(tick);
    Fraction end;
    if (range.second >= 0) {
        end = Fraction::fromTicks(range.second);
    } else if (const Measure* last = s->lastMeasure()) {
        end = last->endTick();
    } else {
        return;
    }
    const staff_idx_t si = idx();
    if (si == orva::nidx) {
        return;
    }
    // This staff's tracks run from idx * kVoices up to but not including (idx + 1) * kVoices. For
    // staff 2 that is 2 * kVoices up to 3 * kVoices.
    const track_idx_t startTrack = si * kVoices;
    const track_idx_t endTrack = startTrack + kVoices;
    // Walks every segment from the first one at or after the tick up to the range end, rescaling
    // both annotations and the elements in the staff's tracks.
    for (Segment* seg = s->tick2rightSegment(tick, false); seg && seg->tick() < end; seg = seg->next1()) {
        for (EngravingItem* a : seg->annotations()) {
            if (a && a->track() >= startTrack && a->track() < endTrack) {
                a->localSpatiumChanged(oldVal, newVal);
            }
        }
        for (track_idx_t t = startTrack; t < endTrack; ++t) {
            if (EngravingItem* e = seg->element(t)) {
                e->localSpatiumChanged(oldVal, newVal);
            }
        }
    }
    // Spanners keep their offsets in their segments: those wholly inside the range rescale too.
    // The query's list is reused by the next query, so it is copied first.
    const std::vector<interval_tree::Interval> contained = s->spannerMap().findContained(tick.ticks(), end.ticks());
    for (const interval_tree::Interval& iv : contained) {
        Spanner* sp = iv.value;
        // Only spanners on this staff are rescaled. Spanners crossing a range boundary are not in
        // the contained list and keep their sizes.
        if (!sp || sp->staffIdx() != si) {
            continue;
        }
        for (SpannerSegment* ss : sp->spannerSegments()) {
            ss->localSpatiumChanged(oldVal, newVal);
        }
    }
}

// ---------------------------------------------------------------------------
// Linked staves
// ---------------------------------------------------------------------------

bool Staff::isPrimaryStaff() const
{
    // An unlinked staff is always primary.
    if (!links()) {
        return true;
    }
    std::vector<const Staff*> inScore;
    std::vector<const Staff*> nonTab;
    // Only linked staves in this staff's own score compete, so each score has its own primary
    // staff.
    for (const EngravingObject* o : *links()) {
        if (!o->isStaff() || o->score() != score()) {
            continue;
        }
        const Staff* s = static_cast<const Staff*>(o);
        inScore.push_back(s);
        if (!s->isTabStaff(Fraction(0, 1))) {
            nonTab.push_back(s);
        }
    }
    ON_ASSERT_FAILED(!inScore.empty()) {
        return true;
    }
    // The first non-tab staff in link order wins. If every linked staff is tab, the first of them
    // wins.
    return nonTab.empty() ? inScore.front() == this : nonTab.front() == this;
}

// Returns the first linked staff that is primary in its own score, so the answer depends on link
// order across scores. An unlinked staff gets null, not itself.
Staff* Staff::primaryStaff() const
{
    if (!links()) {
        return nullptr;
    }
    for (EngravingObject* o : *links()) {
        if (o->isStaff() && static_cast<Staff*>(o)->isPrimaryStaff()) {
            return static_cast<Staff*>(o);
        }
    }
    return nullptr;
}

// Staves with an id are matched by id among the target score's staves. The staff's own score
// returns the staff itself when the id matches.
Staff* Staff::findLinkedInScore(const Score* s) const
{
    if (!s) {
        return nullptr;
    }
    if (!m_id.isValid()) {
        // Staves without an id are matched through their links.
        if (!links()) {
            // Without links the staff only matches its own score.
            return s == score() ? const_cast<Staff*>(this) : nullptr;
        }
        for (EngravingObject* o : *links()) {
            if (o->score() == s && o->isStaff()) {
                return static_cast<Staff*>(o);
            }
        }
        return nullptr;
    }
    for (Staff* st : s->staves()) {
        if (st->id() == m_id) {
            return st;
        }
    }
    return nullptr;
}

// All staves in the link list, or just this staff when it is unlinked. Other linked element types
// are skipped.
std::vector<Staff*> Staff::staffList() const
{
    std::vector<Staff*> list;
    if (!links()) {
        list.push_back(const_cast<Staff*>(this));
        return list;
    }
    for (EngravingObject* o : *links()) {
        if (o->isStaff()) {
            list.push_back(static_cast<Staff*>(o));
        }
    }
    return list;
}

// Maps a track of this staff to the matching track on linkedStaff, or nidx when no match is found.
track_idx_t Staff::getLinkedTrackInStaff(const Staff* linkedStaff, track_idx_t track) const
{
    ON_ASSERT_FAILED(linkedStaff && track != orva::nidx) {
        return orva::nidx;
    }
    const staff_idx_t s = linkedStaff->idx();
    if (linkedStaff->score() == score()) {
        // In the same score the voice is kept. For example, if kVoices is 4, linked staff 3 and
        // track 5 give 3 * 4 + 1 = 13.
        return s == orva::nidx ? orva::nidx : s * kVoices + track % kVoices;
    }
    // With different ids the staff carrying linkedStaff's id is looked up in this staff's score,
    // and the voice is kept.
    if (m_id != linkedStaff->id()) {
        if (!score()) {
            return orva::nidx;
        }
        for (const Staff* st : score()->staves()) {
            if (st->id() == linkedStaff->id()) {
                return st->idx() * kVoices + track % kVoices;
            }
        }
        return orva::nidx;
    }
    if (s == orva::nidx || !score() || !linkedStaff->score()) {
        return orva::nidx;
    }
    // Across scores the tracks go through the part score's mapping, as its visible voices
    // are packed from voice 0.
    if (score()->isMaster()) {
        Excerpt* ex = linkedStaff->score()->excerpt();
        if (!ex) {
            return orva::nidx;
        }
        const TracksMap& tracks = ex->tracksMapping();
        const auto range = tracks.equal_range(track);
        for (auto it = range.first; it != range.second; ++it) {
            // From the master to a part, the mapping may give several part tracks for one master
            // track; the one on the linked staff is taken.
            if (it->second / kVoices == s) {
                return it->second;
            }
        }
        return orva::nidx;
    }
    Excerpt* own = score()->excerpt();
    if (!own) {
        return orva::nidx;
    }
    track_idx_t master = orva::nidx;
    // From a part, the master track is found by reverse lookup: the first key mapping to this
    // track.
    for (const auto& [key, value] : own->tracksMapping()) {
        if (value == track) {
            master = key;
            break;
        }
    }
    // From a part to the master the reverse lookup is the answer. From one part to another it goes
    // on through the other part's mapping.
    if (linkedStaff->score()->isMaster() || master == orva::nidx) {
        return master;
    }
    Excerpt* other = linkedStaff->score()->excerpt();
    if (!other) {
        return orva::nidx;
    }
    const TracksMap& tracks = other->tracksMapping();
    const auto range = tracks.equal_range(master);
    for (auto it = range.first; it != range.second; ++it) {
        if (it->second / kVoices == s) {
            return it->second;
        }
    }
    return orva::nidx;
}

bool Staff::trackHasLinksInVoiceZero(track_idx_t track) const
{
    // True if the track lands in voice 0 on any staff in the link list, or on this staff itself
    // when it is unlinked.
    for (const Staff* st : staffList()) {
        const track_idx_t t = getLinkedTrackInStaff(st, track);
        if (t != orva::nidx && t % kVoices == 0) {
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------
// Bracket columns
// ---------------------------------------------------------------------------

BracketItem* Staff::bracketItem(size_t column) const
{
    // Columns past the end read as null.
    return column < m_brackets.size() ? m_brackets[column] : nullptr;
}

namespace {
BracketItem* staffNewEmptyBracket(Staff* st, size_t column)
{
    // The staff owns its columns: as their parent in the item tree nobody else deletes them.
    BracketItem* b = Factory::createBracketItem(st);
    // A placeholder column: no bracket type, span 0, and told its column so the item's column
    // always matches its slot.
    b->setBracketType(BracketType::NO_BRACKET);
    b->setBracketSpan(0);
    b->setStaff(st);
    b->setColumn(column);
    return b;
}
}

void Staff::fillBrackets(size_t idx)
{
    // Columns beyond the limit are refused with a log, so callers check the size again after
    // padding.
    if (idx >= kMaxBracketColumns) {
        LOGE() << "bracket column " << idx << " refused";
        return;
    }
    // Pads with placeholders up to and including idx: one column and idx 2 add columns 1 and 2.
    while (m_brackets.size() <= idx) {
        m_brackets.push_back(staffNewEmptyBracket(this, m_brackets.size()));
    }
}

void Staff::cleanBrackets()
{
    // Only trailing placeholders are removed, so real brackets keep their columns. [curly, none,
    // none] becomes [curly], while [none, square] stays as it is.
    while (!m_brackets.empty() && m_brackets.back()->bracketType() == BracketType::NO_BRACKET) {
        delete m_brackets.back();
        m_brackets.pop_back();
    }
}

BracketType Staff::bracketType(size_t idx) const
{
    // Columns past the end read as NO_BRACKET.
    return idx < m_brackets.size() ? m_brackets[idx]->bracketType() : BracketType::NO_BRACKET;
}

size_t Staff::bracketSpan(size_t idx) const
{
    // A negative stored span reads as 0.
    return idx < m_brackets.size() ? size_t(std::max(0, m_brackets[idx]->bracketSpan())) : 0;
}

void Staff::setBracketType(size_t idx, BracketType val)
{
    fillBrackets(idx);
    if (idx < m_brackets.size()) {
        m_brackets[idx]->setBracketType(val);
    }
    // Setting NO_BRACKET on the last column removes that column here.
    cleanBrackets();
}

void Staff::setBracketSpan(size_t idx, size_t val)
{
    // Unlike setBracketType, no trim follows, so a placeholder that only gets a span stays in the
    // list.
    fillBrackets(idx);
    if (idx < m_brackets.size()) {
        m_brackets[idx]->setBracketSpan(int(val));
    }
}

void Staff::setBracketVisible(size_t idx, bool v)
{
    fillBrackets(idx);
    if (idx < m_brackets.size()) {
        m_brackets[idx]->setVisible(v);
    }
}

void Staff::swapBracket(size_t oldIdx, size_t newIdx)
{
    const size_t idx = std::max(oldIdx, newIdx);
    fillBrackets(idx);
    if (idx >= m_brackets.size()) {
        return;
    }
    // The column numbers are rewritten after the swap so each item's column matches its new slot.
    std::swap(m_brackets[oldIdx], m_brackets[newIdx]);
    m_brackets[oldIdx]->setColumn(oldIdx);
    m_brackets[newIdx]->setColumn(newIdx);
    cleanBrackets();
}

void Staff::changeBracketColumn(size_t oldColumn, size_t newColumn)
{
    const size_t idx = std::max(oldColumn, newColumn);
    fillBrackets(idx);
    if (idx >= m_brackets.size()) {
        return;
    }
    // Moves one bracket to a new column by adjacent swaps, shifting the columns in between by one.
    // Example [A, B, C] from 0 to 2: [B, A, C], then [B, C, A].
    const int step = newColumn > oldColumn ? 1 : -1;
    for (size_t i = oldColumn; i != newColumn; i = size_t(long(i) + step)) {
        const size_t j = size_t(long(i) + step);
        std::swap(m_brackets[i], m_brackets[j]);
        m_brackets[i]->setColumn(i);
        m_brackets[j]->setColumn(j);
    }
    cleanBrackets();
}

void Staff::addBracket(BracketItem* b)
{
    // The staff becomes the item's parent and owner.
    if (b->explicitParent() != this) {
        b->setParent(this);
    }
    b->setStaff(this);
    // A placeholder in the first column is replaced outright and deleted.
    if (!m_brackets.empty() && m_brackets.front()->bracketType() == BracketType::NO_BRACKET) {
        delete m_brackets.front();
        b->setColumn(0);
        m_brackets.front() = b;
        return;
    }
    if (!score() || score()->staves().empty()) {
        b->setColumn(m_brackets.size());
        m_brackets.push_back(b);
        return;
    }
    // Otherwise the bracket gets a new column. Every other staff of the score gets one more
    // placeholder at its own end, so new columns are added to all staves at once.
    for (Staff* s : score()->staves()) {
        if (s == this) {
            b->setColumn(m_brackets.size());
            m_brackets.push_back(b);
        } else {
            s->m_brackets.push_back(staffNewEmptyBracket(s, s->m_brackets.size()));
        }
    }
    // A staff not in its score's list was skipped by the loop, so the bracket is appended here.
    if (std::find(score()->staves().begin(), score()->staves().end(), this) == score()->staves().end()) {
        b->setColumn(m_brackets.size());
        m_brackets.push_back(b);
    }
}

void Staff::cleanupBrackets()
{
    // Without an index (which includes having no score) there is nothing to clamp against.
    const staff_idx_t si = idx();
    if (si == orva::nidx) {
        return;
    }
    // Spans are clamped to the staves from this one to the bottom: staff 7 of 10 leaves 3.
    const int remaining = int(score()->nstaves() - si);
    for (BracketItem* b : m_brackets) {
        if (b->bracketType() != BracketType::NO_BRACKET && b->bracketSpan() > remaining) {
            b->setBracketSpan(remaining);
        }
    }
    for (size_t i = 0; i < m_brackets.size(); ++i) {
        if (m_brackets[i]->bracketType() == BracketType::NO_BRACKET) {
            continue;
        }
        const int span = m_brackets[i]->bracketSpan();
        // A real bracket spanning fewer than two staves is turned back into a placeholder.
        if (span < 2) {
            delete m_brackets[i];
            m_brackets[i] = staffNewEmptyBracket(this, i);
            continue;
        }
        // Any later column with the same span as a real bracket is also turned into a placeholder.
        for (size_t k = i + 1; k < m_brackets.size(); ++k) {
            if (m_brackets[k]->bracketSpan() == span) {
                delete m_brackets[k];
                m_brackets[k] = staffNewEmptyBracket(this, k);
            }
        }
    }
}

// The highest column number, not the number of columns: columns 0, 1 and 2 give 2, and an empty
// list gives 0.
size_t Staff::bracketLevels() const
{
    size_t levels = 0;
    for (const BracketItem* b : m_brackets) {
        levels = std::max(levels, b->column());
    }
    return levels;
}

BracketType Staff::innerBracket() const
{
    const staff_idx_t s = idx();
    BracketType t = BracketType::NO_BRACKET;
    if (s == orva::nidx) {
        return t;
    }
    // Starts above any column number, so the first bracket reaching this staff is taken.
    size_t level = 1000;
    const auto& staves = score()->staves();
    for (size_t i = 0; i < s; ++i) {
        const Staff* st = staves[i];
        for (size_t k = 0; k < st->m_brackets.size(); ++k) {
            const BracketItem* bi = st->m_brackets[k];
            if (bi->bracketType() != BracketType::NO_BRACKET) {
                // A bracket from a staff above reaches this staff when its start plus its span
                // passes this staff's index. The lowest column wins; on a tie the staff higher up
                // keeps it. Example: this staff 3, staff 0 column 1 span 4, staff 2 column 0 span
                // 2: staff 2's bracket wins at column 0.
                if (i + size_t(std::max(0, bi->bracketSpan())) > s && k < level) {
                    t = bi->bracketType();
                    level = k;
                    break;
                }
            }
        }
    }
    return t;
}

// ---------------------------------------------------------------------------
// Clefs
// ---------------------------------------------------------------------------

namespace {
// Whether a non-generated clef on the track stands in a later segment at the same tick.
bool staffLaterClefAtSameTick(const Clef* clef)
{
    // A clef outside a segment has no later neighbour.
    const EngravingObject* p = clef->explicitParent();
    if (!p || !p->isSegment()) {
        return false;
    }
    const Segment* seg = static_cast<const Segment*>(p);
    const Fraction tick = seg->tick();
    // Only later segments at the same tick are checked, and only clef and header-clef segments on
    // the same track.
    for (const Segment* s = seg->next1(); s && s->tick() == tick; s = s->next1()) {
        if (s->segmentType() != SegmentType::Clef && s->segmentType() != SegmentType::HeaderClef) {
            continue;
        }
        const EngravingItem* e = s->element(clef->track());
        if (e && e->isClef() && !e->generated()) {
            return true;
        }
    }
    return false;
}
}

void Staff::setClef(Clef* clef)
{
    // Generated clefs never enter the map. When a later user clef shares the tick, that clef's
    // type stays recorded, so the last clef at a tick wins.
    if (!clef || clef->generated() || staffLaterClefAtSameTick(clef)) {
        return;
    }
    m_clefs[staffSegmentTickOf(clef)] = clef->clefTypeList();
}

void Staff::removeClef(const Clef* clef)
{
    if (!clef || clef->generated() || staffLaterClefAtSameTick(clef)) {
        return;
    }
    const int tick = staffSegmentTickOf(clef);
    // After the entry is erased, an earlier user clef at the same tick, if any, takes its place in
    // the map.
    m_clefs.erase(tick);
    const EngravingObject* p = clef->explicitParent();
    if (!p || !p->isSegment()) {
        return;
    }
    const Segment* seg = static_cast<const Segment*>(p);
    for (const Segment* s = seg->prev1(); s && s->tick().ticks() == tick; s = s->prev1()) {
        if (s->segmentType() != SegmentType::Clef && s->segmentType() != SegmentType::HeaderClef) {
            continue;
        }
        const EngravingItem* e = s->element(clef->track());
        if (e && e->isClef() && !e->generated()) {
            m_clefs[tick] = static_cast<const Clef*>(e)->clefTypeList();
            break;
        }
    }
}

ClefTypeList Staff::clefType(const Fraction& tick) const
{
    auto it = staffEntryInForce(m_clefs, tick.ticks());
    // A recorded entry counts only with a valid concert clef; an INVALID entry falls through to
    // the derived clef.
    if (it != m_clefs.end() && it->second.concertClef != ClefType::INVALID) {
        return it->second;
    }
    const StaffType* st = staffType(tick);
    if (st->group() == StaffGroup::TAB) {
        const ClefType c = ClefType(style().value(Sid::tabClef).value<int>());
        ClefType ct;
        // Tab staves take the style's tab clef: below five lines the four-line variant, otherwise
        // the standard one. Serif styles map to their serif forms.
        if (st->lines() < 5) {
            ct = c == ClefType::TAB ? ClefType::TAB4 : ClefType::TAB4_SERIF;
        } else {
            ct = c == ClefType::TAB ? c : ClefType::TAB_SERIF;
        }
        return ClefTypeList(ct);
    }
    if (isDrumStaff(tick)) {
        return ClefTypeList(ClefType::PERC);
    }
    return m_defaultClefType;
}

ClefType Staff::clef(const Fraction& tick) const
{
    const ClefTypeList c = clefType(tick);
    // The concert-pitch style picks which of the two clefs is returned.
    return style().value(Sid::concertPitch).value<bool>() ? c.concertClef : c.transposingClef;
}

Fraction Staff::nextClefTick(const Fraction& tick) const
{
    // The first clef strictly after the tick. With none the score's end is returned, or 0 without
    // a score.
    auto it = m_clefs.upper_bound(tick.ticks());
    if (it == m_clefs.end()) {
        return score() ? score()->endTick() : Fraction(0, 1);
    }
    return Fraction::fromTicks(it->first).reduced();
}

Fraction Staff::currentClefTick(const Fraction& tick) const
{
    auto it = staffEntryInForce(m_clefs, tick.ticks());
    // With no clef recorded at or before the tick, tick 0 is returned.
    return it == m_clefs.end() ? Fraction(0, 1) : staffKeyToFraction(it->first);
}

// ---------------------------------------------------------------------------
// Key and time signatures
// ---------------------------------------------------------------------------

Key Staff::key(const Fraction& tick) const
{
    return keySigEvent(tick).key();
}

Key Staff::concertKey(const Fraction& tick) const
{
    return keySigEvent(tick).concertKey();
}

Fraction Staff::nextKeyTick(const Fraction& tick) const
{
    const int t = m_keys.nextKeyTick(tick.ticks());
    // -1 from the key list means no later key, so the score's end stands in.
    if (t == -1) {
        return score() ? score()->endTick() : Fraction(0, 1);
    }
    return Fraction::fromTicks(t).reduced();
}

Fraction Staff::currentKeyTick(const Fraction& tick) const
{
    const int t = m_keys.currentKeyTick(tick.ticks());
    // A -1 from the key list passes through as Fraction(-1, 1).
    return staffKeyToFraction(t);
}

namespace {
// The segment tick of a time signature that sits in a time-signature segment.
std::optional<int> staffTimeSigSegmentTick(const TimeSig* ts)
{
    const EngravingObject* p = ts ? ts->explicitParent() : nullptr;
    // Only time signatures held by a time-signature segment get a key; add and remove both ignore
    // all others.
    if (!p || p->type() != ElementType::SEGMENT) {
        return std::nullopt;
    }
    const Segment* seg = static_cast<const Segment*>(p);
    if (seg->segmentType() != SegmentType::TimeSig) {
        return std::nullopt;
    }
    return seg->tick().ticks();
}
}

TimeSig* Staff::timeSig(const Fraction& tick) const
{
    auto it = staffEntryInForce(m_timesigs, tick.ticks());
    if (it == m_timesigs.end()) {
        return nullptr;
    }
    // The map is keyed by whole ticks: an entry in force by its key may still lie
    // after a tick between two whole ticks.
    return staffKeyToFraction(it->first) <= tick ? it->second : nullptr;
}

TimeSig* Staff::nextTimeSig(const Fraction& tick) const
{
    // Unlike nextClefTick this includes a time signature exactly at the tick.
    auto it = m_timesigs.lower_bound(tick.ticks());
    return it == m_timesigs.end() ? nullptr : it->second;
}

Fraction Staff::currentTimeSigTick(const Fraction& tick) const
{
    auto it = staffEntryInForce(m_timesigs, tick.ticks());
    return it == m_timesigs.end() ? Fraction(0, 1) : staffKeyToFraction(it->first);
}

Fraction Staff::timeStretch(const Fraction& tick) const
{
    const TimeSig* ts = timeSig(tick);
    // No time signature in force means no stretch.
    return ts ? ts->stretch() : Fraction(1, 1);
}

const Groups& Staff::group(const Fraction& tick) const
{
    if (const TimeSig* ts = timeSig(tick)) {
        // A time signature without its own groups gets the default endings for its signature. With
        // no time signature the measure's signature is used, and 4/4 as the last resort.
        return ts->groups().empty() ? Groups::endings(ts->sig()) : ts->groups();
    }
    if (score()) {
        if (const Measure* m = score()->tick2measure(tick)) {
            return Groups::endings(m->timesig());
        }
    }
    return Groups::endings(Fraction(4, 4));
}

void Staff::addTimeSig(TimeSig* ts)
{
    if (const std::optional<int> tick = staffTimeSigSegmentTick(ts)) {
        m_timesigs[*tick] = ts;
    }
}

void Staff::removeTimeSig(TimeSig* ts)
{
    const std::optional<int> tick = staffTimeSigSegmentTick(ts);
    if (!tick) {
        return;
    }
    auto it = m_timesigs.find(*tick);
    // Erased only if the entry still holds this object, so removing a replaced time signature
    // keeps the newer one.
    if (it != m_timesigs.end() && it->second == ts) {
        m_timesigs.erase(it);
    }
}

// ---------------------------------------------------------------------------
// Transposition and playback
// ---------------------------------------------------------------------------

Interval Staff::transpose(const Fraction& tick) const
{
    // Rebuilds the instrument's interval from the key difference between concert and written keys,
    // so the result matches the written key transposeKey chose.
    if (!m_part) {
        return Interval();
    }
    // A zero interval is returned as is.
    Interval v = m_part->instrument(tick)->transpose();
    if (v.isZero()) {
        return v;
    }
    const Key k = concertKey(tick);
    v.flip();
    const Key c = Transpose::transposeKey(k, v, m_part->preferSharpFlat());
    v.flip();
    // d is the key difference. Each fifth step is 7 semitones and 4 diatonic steps, taken modulo
    // the octave.
    const int d = int(k) - int(c);
    int r = ((7 * d) % 12 + 12) % 12;
    int s = ((4 * d) % 7 + 7) % 7;
    // Downward intervals are shifted down an octave. Example: k = 0 and c = 2 give d = -2, r = 10
    // and s = 6, which become -2 and -1.
    if (v.chromatic < 0 || v.diatonic < 0) {
        r -= 12;
        s -= 7;
    }
    // Whole octaves of the original interval are added back; integer division truncates, so -14
    // chromatic adds -12.
    const int chromatic = r % 12 + (v.chromatic / 12) * 12;
    const int diatonic = s % 7 + (v.diatonic / 7) * 7;
    return Interval(diatonic, chromatic);
}

int Staff::channel(const Fraction& tick, voice_idx_t voice) const
{
    // Invalid voices and voices with no entry in force use channel 0.
    if (!staffValidVoice(voice)) {
        return 0;
    }
    const auto& m = m_channelList[voice];
    auto it = staffEntryInForce(m, tick.ticks());
    return it == m.end() ? 0 : it->second;
}

void Staff::insertIntoChannelList(voice_idx_t voice, const Fraction& tick, int channelId)
{
    if (staffValidVoice(voice)) {
        m_channelList[voice][tick.ticks()] = channelId;
    }
}

void Staff::clearChannelList(voice_idx_t voice)
{
    if (staffValidVoice(voice)) {
        m_channelList[voice].clear();
    }
}

SwingParameters Staff::swing(const Fraction& tick) const
{
    auto it = staffEntryInForce(m_swingList, tick.ticks());
    if (it != m_swingList.end()) {
        return it->second;
    }
    SwingParameters sp;
    // Without a swing entry the style decides: "eighth" gives unit 240, "16th" gives 120, and
    // anything else gives 0.
    const orva::String unit = style().value(Sid::swingUnit).value<orva::String>();
    sp.swingUnit = unit == u"eighth" ? 240 : (unit == u"16th" ? 120 : 0);
    sp.swingRatio = style().value(Sid::swingRatio).value<int>();
    return sp;
}

const CapoParams& Staff::capo(const Fraction& tick) const
{
    // A static default lets a reference be returned when no capo is in force.
    static const CapoParams s_default;
    auto it = staffEntryInForce(m_capoMap, tick.ticks());
    return it == m_capoMap.end() ? s_default : it->second;
}

void Staff::insertCapoParams(const Fraction& tick, const CapoParams& params, bool storeOnly)
{
    const int key = tick.ticks();
    // Store-only inserts skip every notation update.
    if (storeOnly) {
        m_capoMap[key] = params;
        return;
    }
    auto nextKey = [this](int k) {
        auto n = m_capoMap.upper_bound(k);
        return n == m_capoMap.end() ? -1 : n->first;
    };
    auto it = m_capoMap.find(key);
    // Re-setting an existing capo does nothing when unchanged. Otherwise the notation is updated
    // from old to new up to the next capo, where -1 means none.
    if (it != m_capoMap.end()) {
        if (it->second == params) {
            return;
        }
        const CapoParams old = it->second;
        it->second = params;
        EditCapo::updateNotationForCapoChange(old, params, this, key, nextKey(key));
        return;
    }
    it = m_capoMap.emplace(key, params).first;
    const int next = nextKey(key);
    if (it != m_capoMap.begin()) {
        // The notes so far followed the capo in force before this one.
        const CapoParams& before = std::prev(it)->second;
        if (before.active) {
            EditCapo::updateNotationForCapoChange(before, params, this, key, next);
        }
    } else if (params.transposeMode != CapoParams::TransposeMode::PLAYBACK && params.active) {
        CapoParams played = params;
        played.transposeMode = CapoParams::TransposeMode::PLAYBACK;
        EditCapo::updateNotationForCapoChange(played, params, this, key, next);
    }
}

// The capo must exist; otherwise the error is logged and nothing changes.
void Staff::removeCapoParams(const Fraction& tick)
{
    auto it = m_capoMap.find(tick.ticks());
    ON_ASSERT_FAILED(it != m_capoMap.end()) {
        LOGE() << "Key must exist in capo map!";
        return;
    }
    const int key = it->first;
    auto n = std::next(it);
    // The next capo bounds the notation update; -1 means to the end.
    const int next = n == m_capoMap.end() ? -1 : n->first;
    // An inactive capo transposes nothing, whatever its mode says.
    CapoParams old = it->second;
    if (!old.active) {
        old.transposeMode = CapoParams::TransposeMode::PLAYBACK;
    }
    CapoParams now;
    // Notation returns to the previous capo, or for the first capo to an inactive playback capo
    // with the same fret.
    if (it != m_capoMap.begin()) {
        now = std::prev(it)->second;
        if (!now.active) {
            now.transposeMode = CapoParams::TransposeMode::PLAYBACK;
        }
    } else {
        now.fretPosition = old.fretPosition;
        now.transposeMode = CapoParams::TransposeMode::PLAYBACK;
        now.active = false;
    }
    // The update runs before the erase, while the entry and its neighbours are still in the map.
    EditCapo::updateNotationForCapoChange(old, now, this, key, next);
    m_capoMap.erase(it);
}

int Staff::pitchOffset(const Fraction& tick) const
{
    auto it = staffEntryInForce(m_pitchOffsets, tick.ticks());
    // With no ottava offset in force the offset is 0.
    return it == m_pitchOffsets.end() ? 0 : it->second;
}

void Staff::insertTime(const Fraction& tick, const Fraction& len)
{
    // A zero length changes nothing.
    if (len.numerator() == 0) {
        return;
    }
    const int t = tick.ticks();
    // A length, not a tick: -1/1 is a whole note removed, not the tick -1.
    const int l = len < Fraction(0, 1) ? -(-len).ticks() : len.ticks();
    // On removal, keys and clefs inside the removed span [t, t - l) go first. For example t = 1920
    // and l = -960 remove those in [1920, 2880).
    if (l < 0) {
        for (int k : [&] {
            std::vector<int> keys;
            for (const auto& e : m_keys) {
                if (e.first >= t && e.first < t - l) {
                    keys.push_back(e.first);
                }
            }
            return keys;
        }()) {
            m_keys.erase(k);
        }
        m_clefs.erase(m_clefs.lower_bound(t), m_clefs.lower_bound(t - l));
    }

    // Keys: those that stay inside the score move by the length.
    const Fraction end = score() ? score()->endTick() : Fraction(0, 1);
    std::vector<std::pair<int, KeySigEvent> > moved;
    std::vector<int> movedFrom;
    for (const auto& [k, ev] : m_keys) {
        if (k < t) {
            continue;
        }
        const Fraction nt = Fraction::fromTicks(k) + len;
        // Keys at or after the tick move by the length; one that would land at or past the score's
        // end is dropped.
        if (nt < end) {
            moved.emplace_back(nt.ticks(), ev);
            movedFrom.push_back(k);
        }
    }
    for (int k : movedFrom) {
        m_keys.erase(k);
    }
    for (const auto& [k, ev] : moved) {
        // A key already at the target tick keeps its own event.
        if (m_keys.find(k) == m_keys.end()) {
            m_keys.setKey(k, ev);
        }
    }

    // A clef at the end of the previous measure stays at the insertion tick.
    Clef* endClef = nullptr;
    if (Score* s = score()) {
        Measure* m = s->tick2measure(tick);
        if (m && m->tick() == tick && m->prevMeasure() && idx() != orva::nidx) {
            if (Segment* seg = m->prevMeasure()->findSegment(SegmentType::Clef, tick)) {
                EngravingItem* e = seg->element(idx() * kVoices);
                if (e && e->isClef()) {
                    endClef = static_cast<Clef*>(e);
                }
            }
        }
    }
    std::map<int, ClefTypeList> clefs;
    // Clefs at or after the tick shift by the length, except one at the tick itself when an
    // end-of-measure clef stays there.
    for (auto it = m_clefs.lower_bound(t); it != m_clefs.end();) {
        if (endClef && it->first == t) {
            ++it;
            continue;
        }
        clefs.emplace(it->first + l, it->second);
        it = m_clefs.erase(it);
    }
    for (const auto& c : clefs) {
        // insert leaves existing entries untouched, so a clef already at a target tick wins over a
        // shifted one.
        m_clefs.insert(c);
    }
    if (endClef) {
        // The kept clef is recorded again through the usual rules.
        setClef(endClef);
    }
    // Ottavas moved with the time: their pitch offsets follow.
    updateOttava();
}

// ---------------------------------------------------------------------------
// Properties
// ---------------------------------------------------------------------------

PropertyValue Staff::getProperty(Pid id) const
{
    // Staff-type properties are read from the type in force at tick 0.
    const StaffType* st0 = staffType(Fraction(0, 1));
    switch (id) {
    case Pid::GENERATED:
        return false;
    case Pid::VISIBLE:
        return visible();
    case Pid::SMALL:
        return st0->isSmall();
    case Pid::HIDE_WHEN_EMPTY:
        return m_hideWhenEmpty;
    case Pid::SHOW_IF_ENTIRE_SYSTEM_EMPTY:
        return m_showIfEntireSystemEmpty;
    case Pid::MAG:
        return st0->userMag();
    case Pid::PLAYBACK_VOICE1:
    case Pid::PLAYBACK_VOICE2:
    case Pid::PLAYBACK_VOICE3:
    case Pid::PLAYBACK_VOICE4:
        // The four playback voice ids are taken as consecutive values, giving offsets 0 to 3.
        return m_playbackVoice[size_t(int(id) - int(Pid::PLAYBACK_VOICE1))];
    case Pid::STAFF_INVISIBLE:
        return st0->invisible();
    case Pid::COLOR:
        return PropertyValue::fromValue(st0->color());
    case Pid::DIST_OFFSET:
        return m_distOffset;
    case Pid::BAR_LINE_SPAN:
        return m_barLineSpan;
    case Pid::BAR_LINE_SPAN_FROM:
        return m_barLineFrom;
    case Pid::BAR_LINE_SPAN_TO:
        return m_barLineTo;
    case Pid::SHOW_MEASURE_NUMBERS:
        return m_showMeasureNumbers;
    case Pid::CUTAWAY:
        return m_cutaway;
    case Pid::HIDE_SYSTEM_BAR_LINE:
        return m_hideSystemBarLine;
    case Pid::MERGE_MATCHING_RESTS:
        return int(m_mergeMatchingRests);
    case Pid::REFLECT_TRANSPOSITION_IN_LINKED_TAB:
        return m_reflectTranspositionInLinkedTab;
    default:
        // An unknown id is logged and returns an empty value.
        LOGD() << "unhandled id <" << propertyName(id) << ">";
        return PropertyValue();
    }
}

bool Staff::setProperty(Pid id, const PropertyValue& v)
{
    switch (id) {
    case Pid::VISIBLE: {
        setVisible(v.value<bool>());
        // Visibility also changes playback, so the master score rebuilds its MIDI mapping and
        // marks its playlist dirty.
        if (MasterScore* ms = score() ? score()->masterScore() : nullptr) {
            ms->rebuildMidiMapping();
            ms->setPlaylistDirty();
        }
        break;
    }
    case Pid::SMALL:
    case Pid::MAG: {
        // The spatium is read before and after the change so elements on the staff rescale.
        const double oldSpatium = spatium(Fraction(0, 1));
        StaffType* st = staffType(Fraction(0, 1));
        if (id == Pid::SMALL) {
            st->setSmall(v.value<bool>());
        } else {
            st->setUserMag(v.value<double>());
        }
        setLocalSpatium(oldSpatium, spatium(Fraction(0, 1)), Fraction(0, 1));
        break;
    }
    case Pid::HIDE_WHEN_EMPTY:
        m_hideWhenEmpty = v.value<AutoOnOff>();
        break;
    case Pid::SHOW_IF_ENTIRE_SYSTEM_EMPTY:
        m_showIfEntireSystemEmpty = v.value<bool>();
        break;
    case Pid::PLAYBACK_VOICE1:
    case Pid::PLAYBACK_VOICE2:
    case Pid::PLAYBACK_VOICE3:
    case Pid::PLAYBACK_VOICE4:
        setPlaybackVoice(int(id) - int(Pid::PLAYBACK_VOICE1), v.value<bool>());
        break;
    case Pid::COLOR:
        // A value that is not a colour sets a default-constructed colour.
        staffType(Fraction(0, 1))->setColor(v.type() == P_TYPE::COLOR ? v.value<orva::Color>() : orva::Color());
        break;
    case Pid::DIST_OFFSET:
        // The offset is accepted as a plain real or as a Spatium.
        m_distOffset = v.type() == P_TYPE::REAL ? Spatium(v.value<double>()) : v.value<Spatium>();
        break;
    case Pid::BAR_LINE_SPAN: {
        m_barLineSpan = v.value<bool>();
        const staff_idx_t si = idx();
        if (score() && si != orva::nidx) {
            for (Measure* m = score()->firstMeasure(); m; m = m->nextMeasure()) {
                // The flag is applied to the end bar line on this staff's first track in every
                // measure and its multi-measure rest; generated bar lines are skipped.
                for (Measure* mm : { m, m->mmRest() }) {
                    if (!mm) {
                        continue;
                    }
                    Segment* seg = mm->findSegmentR(SegmentType::EndBarLine, mm->ticks());
                    EngravingItem* e = seg ? seg->element(si * kVoices) : nullptr;
                    if (e && e->isBarLine() && !e->generated()) {
                        static_cast<BarLine*>(e)->setSpanStaff(m_barLineSpan);
                    }
                }
            }
        }
        break;
    }
    case Pid::BAR_LINE_SPAN_FROM:
        m_barLineFrom = v.value<int>();
        break;
    case Pid::BAR_LINE_SPAN_TO:
        m_barLineTo = v.value<int>();
        break;
    case Pid::SHOW_MEASURE_NUMBERS:
        m_showMeasureNumbers = v.value<AutoOnOff>();
        break;
    case Pid::CUTAWAY:
        m_cutaway = v.value<bool>();
        break;
    case Pid::HIDE_SYSTEM_BAR_LINE:
        m_hideSystemBarLine = v.value<bool>();
        break;
    case Pid::MERGE_MATCHING_RESTS:
        // Stored as the tri-state read by shouldMergeMatchingRests.
        m_mergeMatchingRests = static_cast<signed char>(v.value<int>());
        break;
    case Pid::REFLECT_TRANSPOSITION_IN_LINKED_TAB:
        m_reflectTranspositionInLinkedTab = v.value<bool>();
        break;
    default:
        LOGD() << "unhandled id <" << propertyName(id) << ">";
        break;
    }
    if (score()) {
        // Every accepted change lays out this staff again.
        score()->setLayoutAll(idx());
    }
    // Callers rely on a true answer for every id, also one the staff does not keep.
    return true;
}

PropertyValue Staff::propertyDefault(Pid id) const
{
    switch (id) {
    case Pid::VISIBLE:
        return true;
    case Pid::SMALL:
    case Pid::SHOW_IF_ENTIRE_SYSTEM_EMPTY:
    case Pid::BAR_LINE_SPAN:
    case Pid::CUTAWAY:
    case Pid::HIDE_SYSTEM_BAR_LINE:
        return false;
    case Pid::HIDE_WHEN_EMPTY:
    case Pid::SHOW_MEASURE_NUMBERS:
        return AutoOnOff::AUTO;
    case Pid::MAG:
        return 1.0;
    case Pid::PLAYBACK_VOICE1:
    case Pid::PLAYBACK_VOICE2:
    case Pid::PLAYBACK_VOICE3:
    case Pid::PLAYBACK_VOICE4:
    case Pid::REFLECT_TRANSPOSITION_IN_LINKED_TAB:
        return true;
    case Pid::COLOR:
        return PropertyValue::fromValue(StaffType::defaultColor());
    case Pid::DIST_OFFSET:
        return Spatium(0.0);
    case Pid::BAR_LINE_SPAN_FROM:
    case Pid::BAR_LINE_SPAN_TO:
    case Pid::MERGE_MATCHING_RESTS:
        // For MERGE_MATCHING_RESTS, 0 means "follow the style".
        return 0;
    default:
        LOGD() << "unhandled id <" << propertyName(id) << ">";
        return PropertyValue();
    }
}

void Staff::triggerLayout() const
{
    if (score()) {
        // Lays out the whole staff and passes itself as the cause.
        score()->setLayoutAll(idx(), this);
    }
}

void Staff::triggerLayout(const Fraction& tick)
{
    if (score()) {
        // Lays out from the given tick onward for this staff only.
        score()->setLayout(tick, idx(), this);
    }
}

// ---------------------------------------------------------------------------------------------
// Ottava pitch offsets
// ---------------------------------------------------------------------------------------------

void Staff::updateOttava()
{
    // The offsets are rebuilt from scratch on every call, so a removed ottava leaves nothing
    // behind.
    m_pitchOffsets.clear();
    const Score* s = score();
    const staff_idx_t self = idx();
    if (!s || self == orva::nidx) {
        return;
    }
    // In start-tick order: an ottava starting where another ends keeps its own shift there.
    for (const auto& [key, sp] : s->spannerMap().map()) {
        (void)key;
        // Only ottavas on this staff that play count.
        if (sp->type() != ElementType::OTTAVA || sp->staffIdx() != self || !sp->playSpanner()) {
            continue;
        }
        const Ottava* o = static_cast<const Ottava*>(sp);
        m_pitchOffsets[o->tick().ticks()] = o->pitchShift();
        // The shift holds from the start tick, and 0 is written at the end tick. Example: ottavas
        // 0–1920 shift 12 and 1920–3840 shift -12 leave {0: 12, 1920: -12, 3840: 0}.
        m_pitchOffsets[o->tick2().ticks()] = 0;
    }
}

