#include "select.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "global/log.h"

#include "chord.h"
#include "chordrest.h"
#include "engravingitem.h"
#include "linkedobjects.h"
#include "measure.h"
#include "note.h"
#include "score.h"
#include "segment.h"
#include "spannersegment.h"
#include "spanner.h"

using namespace tes::engraving;

// ---------------------------------------------------------------------------
// SelectionFilter
// ---------------------------------------------------------------------------

uint32_t& SelectionFilter::field(SelectionFilterTypesVariant::Kind kind)
{
    switch (kind) {
    case SelectionFilterTypesVariant::Kind::VOICES: return m_voices;
    case SelectionFilterTypesVariant::Kind::NOTES_IN_CHORD: return m_notesInChord;
    case SelectionFilterTypesVariant::Kind::ELEMENTS: break;
    }
    return m_elements;
}

uint32_t SelectionFilter::field(SelectionFilterTypesVariant::Kind kind) const
{
    return const_cast<SelectionFilter*>(this)->field(kind);
}

namespace {
uint32_t selectFilterAllBits(SelectionFilterTypesVariant::Kind kind)
{
    switch (kind) {
    case SelectionFilterTypesVariant::Kind::VOICES: return static_cast<uint32_t>(VoicesSelectionFilterTypes::ALL);
    case SelectionFilterTypesVariant::Kind::NOTES_IN_CHORD: return static_cast<uint32_t>(NotesInChordSelectionFilterTypes::ALL);
    case SelectionFilterTypesVariant::Kind::ELEMENTS: break;
    }
    return static_cast<uint32_t>(ElementsSelectionFilterTypes::ALL);
}

//! The bit of a note index counted from the lowest note (indices 0 to 6).
constexpr uint32_t SELECT_NOTE_IDX_BITS[7] = { 128, 64, 32, 16, 8, 4, 2 };
}

bool SelectionFilter::isFiltered(const SelectionFilterTypesVariant& type) const
{
    const uint32_t f = field(type.kind);
    if (type.value == 0 || type.value == selectFilterAllBits(type.kind)) {
        // NONE and ALL ask for the field as a whole.
        return f == type.value;
    }
    return (f & type.value) != 0;
}

void SelectionFilter::setFiltered(const SelectionFilterTypesVariant& type, bool filtered)
{
    uint32_t& f = field(type.kind);
    if (type.value == 0) {
        f = filtered ? 0 : selectFilterAllBits(type.kind);
        return;
    }
    if (filtered) {
        f |= type.value;
    } else {
        f &= ~type.value;
    }
}

bool SelectionFilter::canSelectVoice(track_idx_t track) const
{
    if (track == orva::nidx) {
        return true;
    }
    return isFiltered(static_cast<VoicesSelectionFilterTypes>(1u << (track % 4)));
}

bool SelectionFilter::canSelectNoteIdx(size_t index, size_t noteCount, bool rangeContainsMultiNoteChords) const
{
    if (noteCount == 1) {
        return !rangeContainsMultiNoteChords || m_includeSingleNotes;
    }
    const SelectionFilterTypesVariant top = NotesInChordSelectionFilterTypes::TOP_NOTE;
    if (index > 6) {
        return isFiltered(top);
    }
    const SelectionFilterTypesVariant bit = static_cast<NotesInChordSelectionFilterTypes>(SELECT_NOTE_IDX_BITS[index]);
    if (index + 1 == noteCount) {
        return isFiltered(top) || isFiltered(bit);
    }
    return isFiltered(bit);
}

namespace {
ElementsSelectionFilterTypes selectFilterKind(const EngravingItem* e)
{
    using E = ElementsSelectionFilterTypes;
    switch (e->type()) {
    case ElementType::DYNAMIC: return E::DYNAMIC;
    case ElementType::HAIRPIN:
    case ElementType::HAIRPIN_SEGMENT: return E::HAIRPIN;
    case ElementType::FINGERING: return E::FINGERING;
    case ElementType::LYRICS:
    case ElementType::LYRICSLINE:
    case ElementType::LYRICSLINE_SEGMENT:
    case ElementType::PARTIAL_LYRICSLINE:
    case ElementType::PARTIAL_LYRICSLINE_SEGMENT: return E::LYRICS;
    case ElementType::HARMONY: return E::CHORD_SYMBOL;
    case ElementType::ARTICULATION:
    case ElementType::FERMATA:
    case ElementType::VIBRATO:
    case ElementType::VIBRATO_SEGMENT:
    case ElementType::TAPPING: return E::ARTICULATION;
    case ElementType::ORNAMENT:
    case ElementType::TRILL:
    case ElementType::TRILL_SEGMENT: return E::ORNAMENT;
    case ElementType::SLUR:
    case ElementType::SLUR_SEGMENT:
    case ElementType::HAMMER_ON_PULL_OFF:
    case ElementType::HAMMER_ON_PULL_OFF_SEGMENT: return E::SLUR;
    case ElementType::TIE:
    case ElementType::TIE_SEGMENT: return E::TIE;
    case ElementType::FIGURED_BASS: return E::FIGURED_BASS;
    case ElementType::OTTAVA:
    case ElementType::OTTAVA_SEGMENT: return E::OTTAVA;
    case ElementType::PEDAL:
    case ElementType::PEDAL_SEGMENT: return E::PEDAL_LINE;
    case ElementType::ARPEGGIO:
    case ElementType::CHORD_BRACKET: return E::ARPEGGIO;
    case ElementType::GLISSANDO:
    case ElementType::GLISSANDO_SEGMENT: return E::GLISSANDO;
    case ElementType::FRET_DIAGRAM: return E::FRET_DIAGRAM;
    case ElementType::BREATH: return E::BREATH;
    case ElementType::TREMOLO_TWOCHORD:
    case ElementType::TREMOLO_SINGLECHORD: return E::TREMOLO;
    default:
        break;
    }
    // Named kinds first: only then do texts, lines and grace chords fall into the wide kinds.
    if (e->isTextBase()) {
        return E::OTHER_TEXT;
    }
    if (e->isSLine() || e->isSLineSegment()) {
        return E::OTHER_LINE;
    }
    if (e->isChord() && static_cast<const Chord*>(e)->isGrace()) {
        return E::GRACE_NOTE;
    }
    return E::NONE;
}
}

bool SelectionFilter::canSelect(const EngravingItem* e) const
{
    if (!e) {
        return false;
    }
    ON_ASSERT_FAILED(!e->isNote() && !e->isTuplet()) {
        LOGE() << "Using canSelect on a Note or Tuplet - use canSelectNoteIdx or canSelectTuplet instead";
        return true;
    }
    const ElementsSelectionFilterTypes kind = selectFilterKind(e);
    if (kind == ElementsSelectionFilterTypes::NONE) {
        return true;
    }
    return isFiltered(kind);
}

// ---------------------------------------------------------------------------
// Selection
// ---------------------------------------------------------------------------

void Selection::markChanged() const
{
    if (m_score) {
        m_score->setSelectionChanged(true);
    }
}

void Selection::setState(SelState s)
{
    if (m_state != s) {
        m_state = s;
        markChanged();
    }
}

bool Selection::contains(const EngravingItem* e) const
{
    return std::find(m_el.begin(), m_el.end(), e) != m_el.end();
}

EngravingItem* Selection::element() const
{
    return (m_state != SelState::RANGE && m_el.size() == 1) ? m_el.front() : nullptr;
}

std::vector<EngravingItem*> Selection::uniqueElements() const
{
    std::vector<EngravingItem*> result;
    result.reserve(m_el.size());
    for (EngravingItem* e : m_el) {
        const bool taken = std::any_of(result.begin(), result.end(), [e](const EngravingItem* t) {
            return t == e || (t->links() && t->links()->contains(e));
        });
        if (!taken) {
            result.push_back(e);
        }
    }
    return result;
}

Fraction Selection::tickStart() const
{
    switch (m_state) {
    case SelState::RANGE:
        return m_startSegment ? m_startSegment->tick() : Fraction(-1, 1);
    case SelState::LIST: {
        const ChordRest* cr = firstChordRest();
        return cr ? cr->tick() : Fraction(-1, 1);
    }
    case SelState::NONE:
        break;
    }
    return Fraction(-1, 1);
}

Fraction Selection::tickEnd() const
{
    switch (m_state) {
    case SelState::RANGE: {
        if (m_endSegment) {
            return m_endSegment->tick();
        }
        const Measure* last = m_score ? m_score->lastMeasure() : nullptr;
        return last ? last->endTick() : Fraction(-1, 1);
    }
    case SelState::LIST: {
        const ChordRest* cr = lastChordRest();
        const EngravingItem* s = cr ? cr->findAncestor(ElementType::SEGMENT) : nullptr;
        return s ? s->tick() : Fraction(-1, 1);
    }
    case SelState::NONE:
        break;
    }
    return Fraction(-1, 1);
}

namespace {
ChordRest* selectAsChordRest(EngravingItem* e)
{
    if (e->isNote()) {
        return static_cast<Note*>(e)->chord();
    }
    return e->isChordRest() ? static_cast<ChordRest*>(e) : nullptr;
}
}

ChordRest* Selection::firstChordRest(track_idx_t track) const
{
    if (m_state == SelState::RANGE) {
        for (Segment* s = m_startSegment; s && s != m_endSegment; s = s->next1MM()) {
            if (!s->enabled() || !s->isChordRestType()) {
                continue;
            }
            if (track != orva::nidx) {
                if (ChordRest* cr = s->cr(track)) {
                    return cr;
                }
                continue;
            }
            for (track_idx_t t = m_staffStart * 4; t < m_staffEnd * 4; ++t) {
                if (ChordRest* cr = s->cr(t)) {
                    return cr;
                }
            }
            return nullptr;
        }
        return nullptr;
    }
    ChordRest* best = nullptr;
    for (EngravingItem* e : m_el) {
        ChordRest* cr = selectAsChordRest(e);
        if (!cr || (track != orva::nidx && cr->track() != track)) {
            continue;
        }
        if (!best || cr->tick() < best->tick()) {
            best = cr;
        }
    }
    return best;
}

ChordRest* Selection::lastChordRest(track_idx_t track) const
{
    if (m_state == SelState::RANGE) {
        ChordRest* found = nullptr;
        for (Segment* s = m_startSegment; s && s != m_endSegment; s = s->next1MM()) {
            if (!s->enabled() || !s->isChordRestType()) {
                continue;
            }
            const track_idx_t from = track != orva::nidx ? track : m_staffStart * 4;
            const track_idx_t to = track != orva::nidx ? track + 1 : m_staffEnd * 4;
            for (track_idx_t t = from; t < to; ++t) {
                if (ChordRest* cr = s->cr(t)) {
                    found = cr;
                    break;
                }
            }
        }
        return found;
    }
    ChordRest* best = nullptr;
    for (EngravingItem* e : m_el) {
        ChordRest* cr = selectAsChordRest(e);
        if (!cr || (track != orva::nidx && cr->track() != track)) {
            continue;
        }
        const EngravingItem* s = cr->findAncestor(ElementType::SEGMENT);
        if (!s || !static_cast<const Segment*>(s)->isChordRestType()) {
            continue;
        }
        if (!best || !(cr->tick() < best->tick())) {
            best = cr;
        }
    }
    return best;
}

bool Selection::rangeContainsMultiNoteChords() const
{
    ON_ASSERT_FAILED(m_state == SelState::RANGE) {
        return false;
    }
    return m_rangeContainsMultiNoteChords;
}

void Selection::add(EngravingItem* e)
{
    if (isLocked() || !e) {
        return;
    }
    m_el.push_back(e);
    update();
}

void Selection::remove(EngravingItem* e)
{
    const size_t before = m_el.size();
    std::erase(m_el, e);
    if (e) {
        e->setSelected(false);
    }
    if (m_el.size() != before) {
        updateState();
    }
}

namespace {
orva::RectF selectFiniteRect(const orva::RectF& r)
{
    auto fin = [](double v) { return std::isfinite(v) ? v : 0.0; };
    return orva::RectF(fin(r.x()), fin(r.y()), fin(r.width()), fin(r.height()));
}

void selectDeselectWithRefresh(Score* score, EngravingItem* e)
{
    orva::RectF r = selectFiniteRect(e->canvasBoundingRect());
    e->setSelected(false);
    r = r.united(selectFiniteRect(e->canvasBoundingRect()));
    if (score) {
        score->addRefresh(r);
    }
}
}

void Selection::clear()
{
    if (isLocked()) {
        return;
    }
    for (EngravingItem* e : m_el) {
        selectDeselectWithRefresh(m_score, e);
    }
    m_el.clear();
    m_staffStart = 0;
    m_staffEnd = 0;
    m_startSegment = nullptr;
    m_endSegment = nullptr;
    m_activeSegment = nullptr;
    m_activeTrack = 0;
    setState(SelState::NONE);
}

void Selection::forgetDestroyed(const EngravingItem* e)
{
    std::erase(m_el, e);
    if (m_startSegment == e) {
        m_startSegment = nullptr;
    }
    if (m_endSegment == e) {
        m_endSegment = nullptr;
    }
    if (m_activeSegment == e) {
        m_activeSegment = nullptr;
    }
}

void Selection::forgetAll()
{
    m_el.clear();
    m_startSegment = nullptr;
    m_endSegment = nullptr;
    m_activeSegment = nullptr;
    m_state = SelState::NONE;
}

void Selection::deselectAll()
{
    if (m_state == SelState::RANGE && m_score) {
        m_score->setUpdateAll();
    }
    clear();
    updateState();
}

bool Selection::isRangeValid() const
{
    const size_t n = m_score ? m_score->nstaves() : 0;
    if (!m_startSegment) {
        return false;
    }
    if (m_endSegment && !(m_startSegment->tick() < m_endSegment->tick())) {
        return false;
    }
    return m_staffStart < n && m_staffStart < m_staffEnd && m_staffEnd <= n;
}

void Selection::updateState()
{
    if (m_state == SelState::RANGE) {
        if (m_el.empty() && !isRangeValid()) {
            setState(SelState::NONE);
        }
    } else if (m_state == SelState::NONE && !m_el.empty()) {
        setState(SelState::LIST);
    } else if (m_state == SelState::LIST && m_el.empty()) {
        setState(SelState::NONE);
    }
    if (m_state == SelState::RANGE) {
        return;
    }
    if (m_el.size() == 1) {
        const EngravingItem* e = m_el.front();
        if (e->isSpannerSegment()) {
            const Spanner* sp = static_cast<const SpannerSegment*>(e)->spanner();
            m_currentTick = sp ? sp->tick() : e->tick();
        } else {
            m_currentTick = e->tick();
        }
        if (e->track() != orva::nidx) {
            m_currentTrack = e->track();
        }
    }
}

void Selection::update()
{
    for (EngravingItem* e : m_el) {
        e->setSelected(true);
    }
    updateState();
}

void Selection::setRange(Segment* startSegment, Segment* endSegment, staff_idx_t staffStart, staff_idx_t staffEnd)
{
    m_startSegment = startSegment;
    m_endSegment = endSegment;
    m_activeSegment = endSegment;
    m_staffStart = staffStart;
    m_staffEnd = staffEnd;
    m_activeTrack = staffStart == orva::nidx ? orva::nidx : staffStart * 4;
    m_state = SelState::RANGE;
    markChanged();
}

void Selection::extendRangeSelection(Segment* seg, Segment* segAfter, staff_idx_t staffIdx, const Fraction& tick,
                                     const Fraction& etick)
{
    if (staffIdx < m_staffStart) {
        m_staffStart = staffIdx;
    } else if (staffIdx >= m_staffEnd) {
        m_staffEnd = staffIdx + 1;
    } else if (m_staffEnd - m_staffStart > 1) {
        const staff_idx_t activeStaff = m_activeTrack == orva::nidx ? orva::nidx : m_activeTrack / 4;
        if (staffIdx == m_staffStart + 1 && activeStaff == m_staffStart) {
            m_staffStart = staffIdx;
        } else if (m_staffEnd >= 2 && staffIdx == m_staffEnd - 2 && activeStaff == m_staffEnd - 1) {
            m_staffEnd = staffIdx + 1;
        }
    }

    if (tick < tickStart()) {
        m_startSegment = seg;
        m_activeSegment = seg;
    } else if (etick > tickEnd() || m_activeSegment != m_startSegment) {
        m_endSegment = segAfter;
        m_activeSegment = segAfter;
    } else {
        m_startSegment = seg;
        m_activeSegment = seg;
    }
    markChanged();
}

void Selection::appendFiltered(EngravingItem* e)
{
    if (isLocked() || !e) {
        return;
    }
    const SelectionFilter& filter = m_score->selectionFilter();
    if (filter.canSelectVoice(e->track()) && filter.canSelect(e)) {
        m_el.push_back(e);
    }
}

void Selection::appendChordRest(ChordRest* cr)
{
    if (isLocked()) {
        return;
    }
    const SelectionFilter& filter = m_score->selectionFilter();
    if (!filter.canSelectVoice(cr->track())) {
        return;
    }
    if (!cr->isChord()) {
        appendFiltered(cr);
        return;
    }
    Chord* chord = static_cast<Chord*>(cr);
    if (chord->isGrace() && !filter.canSelect(chord)) {
        return;
    }
    const size_t n = chord->notes().size();
    for (size_t i = 0; i < n; ++i) {
        if (n > 1 && !filter.canSelectNoteIdx(i, n, true)) {
            continue;
        }
        m_el.push_back(chord->notes()[i]);
    }
}

void Selection::updateSelectedElements()
{
    if (isLocked() || !m_score) {
        return;
    }
    if (m_state != SelState::RANGE) {
        m_rangeContainsMultiNoteChords = false;
        update();
        return;
    }
    for (EngravingItem* e : m_el) {
        e->setSelected(false);
    }
    m_el.clear();

    const size_t nstaves = m_score->nstaves();
    if (m_staffStart >= nstaves || m_staffEnd == orva::nidx || m_staffEnd <= m_staffStart || m_staffEnd > nstaves) {
        LOGD("updateSelectedElements: bad staff selection %zu - %zu, staves %zu", m_staffStart, m_staffEnd, nstaves);
        m_staffStart = 0;
        m_staffEnd = 0;
    }

    std::vector<Chord*> singleNoteChords;
    size_t chords = 0;
    for (track_idx_t track = m_staffStart * 4; track < m_staffEnd * 4; ++track) {
        for (Segment* s = m_startSegment; s && s != m_endSegment; s = s->next1MM()) {
            if (!s->enabled() || s->isEndBarLineType()) {
                continue;
            }
            for (EngravingItem* a : s->annotations()) {
                if (a->track() == track) {
                    appendFiltered(a);
                }
            }
            EngravingItem* e = s->element(track);
            if (!e || e->generated() || e->isKeySig() || e->isTimeSig()) {
                continue;
            }
            if (e->isChordRest()) {
                if (e->isChord()) {
                    ++chords;
                    Chord* c = static_cast<Chord*>(e);
                    if (c->notes().size() == 1) {
                        singleNoteChords.push_back(c);
                        continue;
                    }
                }
                appendChordRest(static_cast<ChordRest*>(e));
            } else {
                appendFiltered(e);
            }
        }
    }
    m_rangeContainsMultiNoteChords = singleNoteChords.size() < chords;
    const bool takeSingles = !m_rangeContainsMultiNoteChords || m_score->selectionFilter().includeSingleNotes();
    if (takeSingles) {
        for (Chord* c : singleNoteChords) {
            appendChordRest(c);
        }
    }
    update();
    markChanged();
}
