/*
 * Undoable commands that put staves into the score or take them out, mark them as system-object
 * staves, reorder them, add or remove their slots in a measure, and change their settings, type,
 * score order and brackets. Each command either pairs redo with a mirror-image undo or has a
 * single flip that swaps stored values with the live ones, so running it again reverses it. The
 * Score helpers and EditStaff operations below build edits from these commands through
 * score->undo(...), often several in a fixed order. A staff object is owned by whichever side of
 * InsertStaff or RemoveStaff leaves it out of the score, and cleanup deletes it there.
 */
#include "editstaff.h"

#include <algorithm>

#include "global/log.h"

#include "engraving/dom/bracket.h"
#include "engraving/dom/bracketitem.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/excerpt.h"
#include "engraving/dom/guitarbend.h"
#include "engraving/dom/note.h"
#include "engraving/dom/scoreorder.h"
#include "engraving/dom/utils.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/instrument.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/part.h"
#include "engraving/dom/rest.h"
#include "engraving/dom/score.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/spanner.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/stafflines.h"
#include "engraving/dom/stafftype.h"

#include "edit.h"
#include "editmeasures.h"

namespace tes::engraving {
// ---------------------------------------------------------------------------------------------
// Staves in and out of the score
// ---------------------------------------------------------------------------------------------

std::vector<EngravingObject*> InsertStaff::objectItems() const
{
    return { m_staff };
}

// Puts the staff back at m_ridx. A staff without a score leaves the command doing nothing.
void InsertStaff::redo(EditData*)
{
    if (m_staff && m_staff->score()) {
        m_staff->score()->insertStaff(m_staff, m_ridx);
    }
}

void InsertStaff::undo(EditData*)
{
    if (m_staff && m_staff->score()) {
        m_staff->score()->removeStaff(m_staff);
    }
}

// An undone insert leaves the staff outside the score, so it is deleted here when the command is
// dropped.
void InsertStaff::cleanup(bool done)
{
    if (!done) {
        delete m_staff;
        m_staff = nullptr;
    }
}

// A negative rstaff is stored as 0. System-object membership is recorded now so that undo can
// restore it.
RemoveStaff::RemoveStaff(Staff* staff)
    : m_staff(staff)
{
    if (staff) {
        const int r = staff->rstaff();
        m_ridx = r < 0 ? 0 : static_cast<staff_idx_t>(r);
        m_wasSystemObjectStaff = staff->isSystemObjectStaff();
    }
}

std::vector<EngravingObject*> RemoveStaff::objectItems() const
{
    return { m_staff };
}

void RemoveStaff::redo(EditData*)
{
    Score* score = m_staff ? m_staff->score() : nullptr;
    if (!score) {
        return;
    }
    score->removeStaff(m_staff);
    // The staff also leaves the system-object list if it was in it when the command was made.
    if (m_wasSystemObjectStaff) {
        score->removeSystemObjectStaff(m_staff);
    }
}

void RemoveStaff::undo(EditData*)
{
    Score* score = m_staff ? m_staff->score() : nullptr;
    if (!score) {
        return;
    }
    // The staff goes back in first and then rejoins the system-object list, mirroring redo.
    score->insertStaff(m_staff, m_ridx);
    if (m_wasSystemObjectStaff) {
        score->addSystemObjectStaff(m_staff);
    }
}

// The staff is deleted only when the removal stands, because then nothing else holds it.
void RemoveStaff::cleanup(bool done)
{
    if (done) {
        delete m_staff;
        m_staff = nullptr;
    }
}

std::vector<EngravingObject*> AddSystemObjectStaff::objectItems() const
{
    return { m_staff };
}

void AddSystemObjectStaff::redo(EditData*)
{
    if (m_staff && m_staff->score()) {
        m_staff->score()->addSystemObjectStaff(m_staff);
    }
}

void AddSystemObjectStaff::undo(EditData*)
{
    if (m_staff && m_staff->score()) {
        m_staff->score()->removeSystemObjectStaff(m_staff);
    }
}

std::vector<EngravingObject*> RemoveSystemObjectStaff::objectItems() const
{
    return { m_staff };
}

void RemoveSystemObjectStaff::redo(EditData*)
{
    if (m_staff && m_staff->score()) {
        m_staff->score()->removeSystemObjectStaff(m_staff);
    }
}

void RemoveSystemObjectStaff::undo(EditData*)
{
    if (m_staff && m_staff->score()) {
        m_staff->score()->addSystemObjectStaff(m_staff);
    }
}

// ---------------------------------------------------------------------------------------------
// Staff order
// ---------------------------------------------------------------------------------------------

SortStaves::SortStaves(Score* score, const std::vector<staff_idx_t>& order)
    : m_score(score), m_list(order)
{
    // m_rlist is the inverse permutation. m_rlist[i] is the position of i in m_list: {2,0,1} gives
    // {1,2,0}. An index missing from the order stays nidx.
    m_rlist.assign(m_list.size(), orva::nidx);
    for (size_t i = 0; i < m_list.size(); ++i) {
        auto it = std::find(m_list.begin(), m_list.end(), i);
        if (it != m_list.end()) {
            m_rlist[i] = static_cast<staff_idx_t>(it - m_list.begin());
        }
    }
}

bool SortStaves::isPermutation() const
{
    // The order must cover every staff exactly once. {0,0,2} for three staves leaves 1 unfound, so
    // its slot stays nidx and the check fails.
    if (!m_score || m_list.size() != m_score->nstaves()) {
        return false;
    }
    return std::find(m_rlist.begin(), m_rlist.end(), orva::nidx) == m_rlist.end();
}

std::vector<EngravingObject*> SortStaves::objectItems() const
{
    return { m_score };
}

void SortStaves::redo(EditData*)
{
    // A repeated or missing index would lose or duplicate staves.
    ON_ASSERT_FAILED(isPermutation()) {
        return;
    }
    m_score->sortStaves(m_list);
}

void SortStaves::undo(EditData*)
{
    ON_ASSERT_FAILED(isPermutation()) {
        return;
    }
    // Sorting by the inverse list puts every staff back where it was.
    m_score->sortStaves(m_rlist);
}

// ---------------------------------------------------------------------------------------------
// Measure slots of staves
// ---------------------------------------------------------------------------------------------

std::vector<EngravingObject*> InsertStaves::objectItems() const
{
    return { m_measure };
}

void InsertStaves::redo(EditData*)
{
    // The range [m_first, m_end) is half-open: a single slot is (idx, idx + 1). Redo and undo are
    // exact mirrors.
    ON_ASSERT_FAILED(m_measure && m_first <= m_end) {
        return;
    }
    m_measure->insertStaves(m_first, m_end);
}

void InsertStaves::undo(EditData*)
{
    ON_ASSERT_FAILED(m_measure && m_first <= m_end) {
        return;
    }
    m_measure->removeStaves(m_first, m_end);
}

std::vector<EngravingObject*> RemoveStaves::objectItems() const
{
    return { m_measure };
}

void RemoveStaves::redo(EditData*)
{
    ON_ASSERT_FAILED(m_measure && m_first <= m_end) {
        return;
    }
    m_measure->removeStaves(m_first, m_end);
}

void RemoveStaves::undo(EditData*)
{
    ON_ASSERT_FAILED(m_measure && m_first <= m_end) {
        return;
    }
    m_measure->insertStaves(m_first, m_end);
}

// ---------------------------------------------------------------------------------------------
// Staff settings
// ---------------------------------------------------------------------------------------------

ChangeStaff::ChangeStaff(Staff* staff)
    : m_staff(staff)
{
    // Records the staff's current values as the ones the first flip will apply.
    if (!staff) {
        return;
    }
    m_visible = staff->visible();
    m_clefType = staff->defaultClefType();
    m_userDist = staff->distOffset();
    m_cutaway = staff->cutaway();
    m_hideSystemBarLine = staff->hideSystemBarLine();
    m_mergeMatchingRests = staff->mergeMatchingRests();
    m_reflectTranspositionInLinkedTab = staff->reflectTranspositionInLinkedTab();
}

// These values are applied on the first flip; the staff's current ones are stored in their place.
ChangeStaff::ChangeStaff(Staff* staff, bool visible, const ClefTypeList& clefType, Spatium userDist, bool cutaway,
                         bool hideSystemBarLine, int mergeMatchingRests, bool reflectTranspositionInLinkedTab)
    : m_staff(staff), m_visible(visible), m_clefType(clefType), m_userDist(userDist), m_cutaway(cutaway),
    m_hideSystemBarLine(hideSystemBarLine), m_mergeMatchingRests(mergeMatchingRests),
    m_reflectTranspositionInLinkedTab(reflectTranspositionInLinkedTab)
{
}

std::vector<EngravingObject*> ChangeStaff::objectItems() const
{
    return { m_staff };
}

// Swaps every stored setting with the live one, so the same call both does and undoes. The staff
// is then laid out again, the MIDI mapping is rebuilt and the playlist is marked dirty.
void ChangeStaff::flip(EditData*)
{
    if (!m_staff) {
        return;
    }
    const bool visible = m_staff->visible();
    const ClefTypeList clefType = m_staff->defaultClefType();
    const Spatium userDist = m_staff->distOffset();
    const bool cutaway = m_staff->cutaway();
    const bool hideSystemBarLine = m_staff->hideSystemBarLine();
    const int mergeMatchingRests = m_staff->mergeMatchingRests();
    const bool reflect = m_staff->reflectTranspositionInLinkedTab();

    m_staff->setVisible(m_visible);
    m_staff->setDefaultClefType(m_clefType);
    m_staff->setDistOffset(m_userDist);
    m_staff->setCutaway(m_cutaway);
    m_staff->setHideSystemBarLine(m_hideSystemBarLine);
    m_staff->setMergeMatchingRests(m_mergeMatchingRests);
    m_staff->setReflectTranspositionInLinkedTab(m_reflectTranspositionInLinkedTab);

    m_visible = visible;
    m_clefType = clefType;
    m_userDist = userDist;
    m_cutaway = cutaway;
    m_hideSystemBarLine = hideSystemBarLine;
    m_mergeMatchingRests = mergeMatchingRests;
    m_reflectTranspositionInLinkedTab = reflect;

    m_staff->triggerLayout();
    if (Score* score = m_staff->score()) {
        if (MasterScore* ms = score->masterScore()) {
            ms->rebuildMidiMapping();
        }
        score->setPlaylistDirty();
    }
}

// Owns its own copy of the target type, which flip swaps with the staff's type.
ChangeStaffType::ChangeStaffType(Staff* staff, const StaffType& staffType)
    : m_staff(staff), m_staffType(std::make_unique<StaffType>(staffType))
{
}

ChangeStaffType::~ChangeStaffType() = default;

std::vector<EngravingObject*> ChangeStaffType::objectItems() const
{
    return { m_staff };
}

void ChangeStaffType::flip(EditData*)
{
    if (!m_staff) {
        return;
    }
    // Only the staff type in effect at tick zero is read and replaced.
    const Fraction zero(0, 1);
    const StaffType* current = m_staff->staffType(zero);
    if (!current) {
        return;
    }
    auto old = std::make_unique<StaffType>(*current);
    m_staff->setStaffType(zero, *m_staffType);
    // Both tests read m_staffType before the move below puts the old type into it.
    const bool linesInvisibleChanged = old->invisible() != m_staffType->invisible();
    const bool leftTab = old->group() == StaffGroup::TAB && m_staffType->group() != StaffGroup::TAB;
    m_staffType = std::move(old);

    // The staff lines of every measure follow the new type's line visibility.
    if (linesInvisibleChanged) {
        if (Score* score = m_staff->score()) {
            const staff_idx_t idx = m_staff->idx();
            const bool visible = !m_staff->isLinesInvisible(zero);
            for (Measure* m = score->firstMeasure(); m; m = m->nextMeasure()) {
                if (StaffLines* lines = m->staffLines(idx)) {
                    lines->setVisible(visible);
                }
            }
        }
    }
    // Bend notes are adapted only when the staff leaves tablature for a non-tablature type.
    if (leftTab) {
        GuitarBend::adaptBendsFromTabToStandardStaff(m_staff);
    }
    m_staff->triggerLayout();
}

// Walks every chord, and its grace chords, in all voices of the staff, and shows the start and end
// notes of each bend that begins on one of their notes.
void GuitarBend::adaptBendsFromTabToStandardStaff(const Staff* staff)
{
    Score* score = staff ? staff->score() : nullptr;
    if (!score) {
        return;
    }
    // Tablature hides the notes a bend starts from; standard notation shows them, except a
    // note whose visibility the user keeps from the bend rules.
    auto show = [](Note* n) {
        if (n && !n->overrideBendVisibilityRules()) {
            n->setVisible(true);
        }
    };
    auto showBendNotes = [&show](const Chord* c) {
        for (const Note* n : c->notes()) {
            if (GuitarBend* b = n->bendFor()) {
                show(b->startNote());
                show(b->endNote());
            }
        }
    };
    const track_idx_t strack = staff->idx() * kVoices;
    for (Segment* s = score->firstSegment(SegmentType::ChordRest); s; s = s->next1(SegmentType::ChordRest)) {
        for (track_idx_t t = strack; t < strack + kVoices; ++t) {
            EngravingItem* e = s->element(t);
            if (!e || !e->isChord()) {
                continue;
            }
            const Chord* c = static_cast<const Chord*>(e);
            showBendNotes(c);
            for (const Chord* g : c->graceNotes()) {
                showBendNotes(g);
            }
        }
    }
}

std::vector<EngravingObject*> ChangeScoreOrder::objectItems() const
{
    return { m_score };
}

// Swaps the stored order with the score's, so the next flip restores it.
void ChangeScoreOrder::flip(EditData*)
{
    if (!m_score) {
        return;
    }
    ScoreOrder current = m_score->scoreOrder();
    m_score->setScoreOrder(m_order);
    m_order = std::move(current);
}

// ---------------------------------------------------------------------------------------------
// Brackets
// ---------------------------------------------------------------------------------------------

std::vector<EngravingObject*> AddBracket::objectItems() const
{
    return { m_staff };
}

// Sets both the type and the span at the bracket level.
void AddBracket::redo(EditData*)
{
    if (!m_staff) {
        return;
    }
    m_staff->setBracketType(m_level, m_type);
    m_staff->setBracketSpan(m_level, m_span);
    m_staff->triggerLayout();
}

void AddBracket::undo(EditData*)
{
    if (!m_staff) {
        return;
    }
    // Undo clears only the type at the level; the span value is left as it is.
    m_staff->setBracketType(m_level, BracketType::NO_BRACKET);
    m_staff->triggerLayout();
}

std::vector<EngravingObject*> RemoveBracket::objectItems() const
{
    return { m_staff };
}

void RemoveBracket::redo(EditData*)
{
    if (!m_staff) {
        return;
    }
    m_staff->setBracketType(m_level, BracketType::NO_BRACKET);
    m_staff->triggerLayout();
}

void RemoveBracket::undo(EditData*)
{
    if (!m_staff) {
        return;
    }
    m_staff->setBracketType(m_level, m_type);
    m_staff->setBracketSpan(m_level, m_span);
    m_staff->triggerLayout();
}

// ---------------------------------------------------------------------------------------------
// Score operations
// ---------------------------------------------------------------------------------------------

namespace {
// A new slot for staff idx in the measure: the segments grow, then the measure staff comes in.
void esAddStaffSlot(Score* score, Measure* m, Staff* staff, staff_idx_t idx, bool createRests)
{
    // The segments get their new slot first, then the measure staff with its lines on the staff's
    // first track. The lines are visible unless the staff type at the measure's tick hides them.
    score->undo(new InsertStaves(m, idx, idx + 1));
    MStaff* ms = new MStaff();
    StaffLines* lines = Factory::createStaffLines(m);
    lines->setTrack(idx * kVoices);
    lines->setParent(m);
    lines->setVisible(!staff->isLinesInvisible(m->tick()));
    ms->setLines(lines);
    score->undo(new InsertMStaff(m, ms, idx));
    if (!createRests) {
        return;
    }
    // When rests are wanted, voice 0 gets a full-measure rest at a ChordRest segment at the
    // measure's start.
    Segment* seg = m->undoGetSegment(SegmentType::ChordRest, m->tick());
    Rest* rest = Factory::createRest(seg);
    rest->setTrack(idx * kVoices);
    rest->setDurationType(DurationType::V_MEASURE);
    rest->setTicks(m->ticks());
    rest->setParent(seg);
    score->undoAddElement(rest, false);
}
}

void Score::undoInsertStaff(Staff* staff, staff_idx_t ridx, bool createRests)
{
    ON_ASSERT_FAILED(staff && staff->part()) {
        return;
    }
    // The staff index is read after the insert command has been pushed.
    undo(new InsertStaff(staff, ridx));
    const staff_idx_t idx = staff->idx();
    for (Measure* m = firstMeasure(); m; m = m->nextMeasure()) {
        esAddStaffSlot(this, m, staff, idx, createRests);
        // A multimeasure rest gets a slot too, but never rests.
        if (Measure* mm = m->mmRest()) {
            esAddStaffSlot(this, mm, staff, idx, false);
        }
    }
}

void Score::undoRemoveStaff(Staff* staff)
{
    ON_ASSERT_FAILED(staff && staff->score() == this) {
        return;
    }
    const staff_idx_t idx = staff->idx();
    ON_ASSERT_FAILED(idx < nstaves()) {
        return;
    }
    // Spanners that go with the staff, the map's first, then the unmanaged ones.
    std::vector<Spanner*> spanners;
    // Spanners are collected before any removal, so the map is not changed while it is being
    // walked. An unmanaged spanner already listed is not added twice.
    for (const auto& [tick, sp] : spannerMap().map()) {
        (void)tick;
        if (sp && allowRemoveWhenRemovingStaves(sp, idx)) {
            spanners.push_back(sp);
        }
    }
    for (Spanner* sp : unmanagedSpanners()) {
        if (sp && allowRemoveWhenRemovingStaves(sp, idx)
            && std::find(spanners.begin(), spanners.end(), sp) == spanners.end()) {
            spanners.push_back(sp);
        }
    }
    for (Spanner* sp : spanners) {
        sp->undoUnlink();
        doUndoRemoveElement(sp);
    }
    // The staff's items and slots go measure by measure, through the one staff-range removal.
    for (Measure* m = firstMeasure(); m; m = m->nextMeasure()) {
        // The measure and its multimeasure rest each lose the slot when they have it.
        for (Measure* mm : { m, m->mmRest() }) {
            if (mm && idx < mm->staffCount()) {
                mm->cmdRemoveStaves(idx, idx + 1);
            }
        }
    }
    // The staff is unlinked before RemoveStaff takes it out.
    staff->undoUnlink();
    undo(new RemoveStaff(staff));
}

void Score::undoAddBracket(Staff* staff, size_t level, BracketType type, size_t span)
{
    ON_ASSERT_FAILED(staff) {
        return;
    }
    // Brackets at or beyond the new column move one column outward, outermost first, so that
    // the new bracket lies on none of them.
    const size_t first = staff->idx();
    // The span is capped at the staff count: staff 5 of 6 with span 3 gives end 6.
    const size_t end = std::min(first + span, nstaves());
    for (size_t i = first; i < end; ++i) {
        Staff* st = this->staff(i);
        // Columns run from the outermost down to level, each nonempty bracket moving one column
        // out. Going outermost first means no bracket lands on a column that has not moved yet.
        for (size_t j = st->brackets().size(); j > level; --j) {
            BracketItem* bi = st->bracketItem(j - 1);
            if (bi && bi->bracketType() != BracketType::NO_BRACKET) {
                bi->undoChangeProperty(Pid::LEVEL, PropertyValue(bi->column() + 1));
            }
        }
    }
    undo(new AddBracket(staff, level, type, span));
}

void Score::undoRemoveBracket(Bracket* b)
{
    ON_ASSERT_FAILED(b && b->bracketItem() && b->bracketItem()->staff()) {
        return;
    }
    const BracketItem* bi = b->bracketItem();
    // The column, type and span are recorded so that undo can put the bracket back as it was.
    undo(new RemoveBracket(bi->staff(), bi->column(), bi->bracketType(), static_cast<size_t>(bi->bracketSpan())));
}

// ---------------------------------------------------------------------------------------------
// Staff operations
// ---------------------------------------------------------------------------------------------

void EditStaff::setStaffVisible(Score* score, Staff* staff, bool visible)
{
    if (!score || !staff) {
        return;
    }
    staff->undoChangeProperty(Pid::VISIBLE, visible);
}

void EditStaff::setStaffType(Score* score, Staff* staff, int staffTypePreset)
{
    if (!score || !staff) {
        return;
    }
    // An int that names no preset gives null, and nothing changes.
    const StaffType* preset = StaffType::preset(static_cast<StaffTypes>(staffTypePreset));
    if (!preset) {
        return;
    }
    score->undo(new ChangeStaffType(staff, *preset));
}

void EditStaff::moveStaves(Score* score, const std::vector<Staff*>& staves, Staff* destination, bool insertAfter)
{
    if (!score || !destination || staves.empty()) {
        return;
    }
    // The moving staves are taken out of the list first. A destination that is itself moving is
    // not found, and the move is dropped.
    std::vector<Staff*> list = score->staves();
    for (Staff* s : staves) {
        std::erase(list, s);
    }
    auto dest = std::find(list.begin(), list.end(), destination);
    if (dest == list.end()) {
        return;
    }
    if (insertAfter) {
        ++dest;
    }
    // Only staves of this score move; a staff named twice moves once.
    std::vector<Staff*> moving;
    for (Staff* s : staves) {
        if (s && s->score() == score && std::find(moving.begin(), moving.end(), s) == moving.end()) {
            moving.push_back(s);
        }
    }
    list.insert(dest, moving.begin(), moving.end());
    std::vector<staff_idx_t> order;
    order.reserve(list.size());
    for (Staff* s : list) {
        // The new order lists each staff's current index. SortStaves applies it, and brackets and
        // bar lines are worked out again.
        order.push_back(s->idx());
    }
    score->undo(new SortStaves(score, order));
    score->setBracketsAndBarlines();
}

void EditStaff::doAppendStaff(Score* score, Staff* staff, Part* part, bool createRests)
{
    if (!score || !staff || !part) {
        return;
    }
    const size_t n = part->nstaves();
    // The new staff copies the key list of the part's last staff: a part without one is refused.
    ON_ASSERT_FAILED(n > 0) {
        return;
    }
    // The key list is copied before the insert, which makes the part's last staff the new one.
    const KeyList keys = *part->staves().back()->keyList();
    staff->setScore(score);
    staff->setPart(part);
    // The new staff goes in at n, just after the part's last staff. Each key change from the copy
    // is then added as an undoable change.
    score->undoInsertStaff(staff, n, createRests);
    for (const auto& [tick, key] : keys) {
        score->undoChangeKeySig(staff, Fraction::fromTicks(tick), key);
    }
    score->updateBracesAndBarlines(part, n);
    if (Instrument* instr = part->instrument()) {
        // The instrument's clef for staff n is taken from the new staff.
        instr->setClefType(n, staff->defaultClefType());
    }
}

Staff* EditStaff::appendStaff(Score* score, Part* part)
{
    if (!score || !part) {
        return nullptr;
    }
    Staff* staff = Factory::createStaff(part);
    doAppendStaff(score, staff, part, true);
    return staff;
}

void EditStaff::setScoreOrder(Score* score, const ScoreOrder& order)
{
    if (!score) {
        return;
    }
    score->undo(new ChangeScoreOrder(score, order));
    // The brackets and bar-line spans that follow from the order are commands of their own.
    const ScoreOrder copy = order;
    // The brackets and bar lines are set from a copy of the order.
    copy.setBracketsAndBarlines(score);
}

void EditStaff::removeStaves(Score* score, const std::vector<Staff*>& staves)
{
    if (!score || staves.empty()) {
        return;
    }
    // The index check is made at each removal, because earlier removals shift the indices of later
    // staves.
    for (Staff* staff : staves) {
        // The index is read just before the removal: earlier removals move it.
        if (staff && staff->score() == score && staff->idx() < score->nstaves()) {
            score->undoRemoveStaff(staff);
        }
    }
    score->setBracketsAndBarlines();
}

Staff* EditStaff::appendLinkedStaff(Score* score, Staff* sourceStaff, Part* part)
{
    if (!score || !sourceStaff || !part || part->nstaves() == 0) {
        return nullptr;
    }
    Staff* staff = Factory::createStaff(part);
    // The staff is appended without rests and with its links cleared, then gets its content by
    // cloning the source staff.
    doAppendStaff(score, staff, part, false);
    staff->setLinks(nullptr);
    Excerpt::cloneStaff(sourceStaff, staff, true);
    return staff;
}

bool EditStaff::setVoiceVisible(Score* score, Staff* staff, int voiceIdx, bool visible)
{
    // This works only in an excerpt and for a voice index from 0 to kVoices - 1. Hiding a voice
    // also needs the staff to allow it, and each refusal returns false.
    if (!score || !staff || !score->excerpt()) {
        return false;
    }
    if (voiceIdx < 0 || voiceIdx >= static_cast<int>(kVoices)) {
        return false;
    }
    if (!visible && !staff->canDisableVoice()) {
        return false;
    }
    score->excerpt()->setVoiceVisible(staff, static_cast<voice_idx_t>(voiceIdx), visible);
    return true;
}

void EditStaff::addSystemObjects(Score* score, const std::vector<Staff*>& staves)
{
    if (!score || staves.empty()) {
        return;
    }
    // The system objects are collected once. For each new system-object staff, time signatures are
    // only laid out again, and every other object gets a linked copy on that staff.
    const std::vector<EngravingItem*> objects = collectSystemObjects(score);
    for (Staff* staff : staves) {
        if (!staff || staff->score() != score || staff->isSystemObjectStaff()) {
            continue;
        }
        score->undo(new AddSystemObjectStaff(staff));
        const staff_idx_t idx = staff->idx();
        for (EngravingItem* obj : objects) {
            if (obj->isTimeSig()) {
                obj->triggerLayout();
                continue;
            }
            EngravingItem* copy = obj->linkedClone();
            copy->setStaffIdx(idx);
            score->undoAddElement(copy, false, false, nullptr);
        }
    }
}

void EditStaff::removeSystemObjects(Score* score, const std::vector<Staff*>& staves)
{
    if (!score || staves.empty()) {
        return;
    }
    // The objects are collected before any staff leaves the list.
    const std::vector<EngravingItem*> objects = collectSystemObjects(score, staves);
    for (Staff* staff : staves) {
        if (!staff || !staff->isSystemObjectStaff()) {
            continue;
        }
        // Asked before the staff leaves the list, which it must be in to answer yes.
        const bool hadLayerBelow = staff->hasSystemObjectsBelowBottomStaff();
        score->undo(new RemoveSystemObjectStaff(staff));
        if (hadLayerBelow) {
            score->undoChangeStyleVal(Sid::systemObjectsBelowBottomStaff, false);
        }
    }
    for (EngravingItem* obj : objects) {
        if (obj->isTimeSig()) {
            obj->triggerLayout();
            continue;
        }
        // Each object is unlinked before its undoable removal. Time signatures are only laid out
        // again.
        obj->undoUnlink();
        score->undoRemoveElement(obj, false);
    }
}

void EditStaff::moveSystemObjects(Score* score, Staff* from, Staff* to)
{
    if (!score || !from || !to || !from->isSystemObjectStaff()) {
        return;
    }
    const std::vector<EngravingItem*> objects = collectSystemObjects(score, { from, to });
    const staff_idx_t k = to->idx();
    score->undo(new RemoveSystemObjectStaff(from));
    // Staff 0 and a staff that is already a system-object staff get no new entry; the below-bottom
    // style flag is turned off instead.
    if (k == 0 || to->isSystemObjectStaff()) {
        score->undoChangeStyleVal(Sid::systemObjectsBelowBottomStaff, false);
    } else {
        score->undo(new AddSystemObjectStaff(to));
    }
    // A measure-number setting other than AUTO moves to the target, and the source's setting is
    // reset.
    const PropertyValue showNumbers = from->getProperty(Pid::SHOW_MEASURE_NUMBERS);
    if (showNumbers.value<AutoOnOff>() != AutoOnOff::AUTO) {
        to->undoChangeProperty(Pid::SHOW_MEASURE_NUMBERS, showNumbers);
        from->undoResetProperty(Pid::SHOW_MEASURE_NUMBERS);
    }
    std::vector<EngravingItem*> toMove;
    // Copies that are not on the source staff are removed. Those on the source are kept to be
    // moved.
    for (EngravingItem* obj : objects) {
        if (obj->isTimeSig()) {
            obj->triggerLayout();
        } else if (obj->staff() != from) {
            obj->undoUnlink();
            score->undoRemoveElement(obj, false);
        } else {
            toMove.push_back(obj);
        }
    }
    for (EngravingItem* obj : toMove) {
        // Each moved object keeps its voice on the target's tracks: staff k and voice v give track
        // k * kVoices + v. A k of nidx stays nidx.
        const track_idx_t track = k == orva::nidx ? orva::nidx : k * kVoices + obj->voice();
        obj->undoChangeProperty(Pid::TRACK, PropertyValue(size_t(track)));
    }
}
}
