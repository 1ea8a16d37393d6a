/*
 * Part-level edits on a score. The EditPart helpers check their arguments, then push undo commands
 * or call the score's part commands, and the command classes below carry out and reverse those
 * changes. Most commands flip, exchanging the stored value with the live one, while InsertPart,
 * RemovePart and SetSoloist have separate redo and undo. InsertPart and RemovePart free their part
 * in cleanup when it is out of the score. Commands that change instruments or patches set the
 * score's instruments-changed flag, and several rebuild the master score's MIDI mapping and
 * request layout.
 */
#include "editpart.h"

#include <algorithm>

#include "global/log.h"

#include "engraving/dom/factory.h"
#include "engraving/dom/instrtemplate.h"
#include "engraving/dom/instrumentchange.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/part.h"
#include "engraving/dom/score.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/stringtunings.h"
#include "engraving/editing/editstaff.h"
#include "engraving/editing/transpose/transpose.h"

using namespace tes::engraving;
using orva::String;

// ---------------------------------------------------------------------------
// Operations
// ---------------------------------------------------------------------------

bool EditPart::replaceInstrumentAtTick(Score* score, Part* part, const Fraction& tick, const Instrument& instrument)
{
    if (!score || !part || part->staves().empty()) {
        return false;
    }
    // Only the chord-rest segment found at tick is searched. The first instrument change on one of
    // the part's tracks (start inclusive, end exclusive) is reset and set up from instrument.
    // false means there was no segment or no such change.
    Segment* segment = score->tick2segment(tick, true, SegmentType::ChordRest, false);
    if (!segment) {
        return false;
    }
    const track_idx_t startTrack = part->startTrack();
    const track_idx_t endTrack = part->endTrack();
    for (EngravingItem* a : segment->annotations()) {
        if (!a || a->type() != ElementType::INSTRUMENT_CHANGE || a->track() < startTrack || a->track() >= endTrack) {
            continue;
        }
        InstrumentChange* ic = static_cast<InstrumentChange*>(a);
        ic->setInit(true);
        ic->setupInstrument(&instrument);
        return true;
    }
    return false;
}

void EditPart::setPartVisible(Score* score, Part* part, bool visible)
{
    if (!score || !part) {
        return;
    }
    part->undoChangeProperty(Pid::VISIBLE, visible);
}

void EditPart::setPartSharpFlat(Score* score, Part* part, PreferSharpFlat sharpFlat)
{
    if (!score || !part || part->staves().empty()) {
        return;
    }
    // The first staff's transposition at tick 0 is read before the property change, so
    // transpositionChanged gets the interval to compare against.
    const Interval oldTransposition = part->staves().front()->transpose(Fraction(0, 1));
    part->undoChangeProperty(Pid::PREFER_SHARP_FLAT, int(sharpFlat));
    Transpose::transpositionChanged(score, part, oldTransposition, Fraction(0, 1), Fraction(-1, 1));
}

void EditPart::setInstrumentName(Score* score, Part* part, const Fraction& tick, const String& text)
{
    if (!score || !part) {
        return;
    }
    // The whole long-name list at tick is replaced by one name with position 0.
    score->undo(new ChangeInstrumentLong(tick, part, { StaffName(text, 0) }));
}

void EditPart::setInstrumentAbbreviature(Score* score, Part* part, const Fraction& tick, const String& text)
{
    if (!score || !part) {
        return;
    }
    score->undo(new ChangeInstrumentShort(tick, part, { StaffName(text, 0) }));
}

void EditPart::replaceDrumset(Score* score, Part* part, const Fraction& tick, const Drumset& drumset)
{
    if (!score || !part) {
        return;
    }
    Instrument* instrument = part->instrument(tick);
    if (!instrument) {
        return;
    }
    score->undo(new ChangeDrumset(instrument, drumset, part));
}

void EditPart::replacePartInstrument(Score* score, Part* part, const Instrument& instrument, const StaffType* staffType,
                                     const String& partName)
{
    if (!score || !part) {
        return;
    }
    // An empty partName falls back to the instrument's track name. ChangePart gets its own heap
    // copy, and its cleanup decides whether to free it.
    const String name = partName.empty() ? instrument.trackName() : partName;
    score->undo(new ChangePart(part, new Instrument(instrument), name));
    // The count is read again each time: the pushes may change the staves.
    for (size_t i = 0; i < part->nstaves(); ++i) {
        Staff* staff = part->staves()[i];
        if (!staff) {
            continue;
        }
        // Each staff's clef comes from the instrument by staff index. ChangeStaff is pushed only
        // when that clef differs, and every other staff setting is passed unchanged.
        const ClefTypeList clefs = instrument.clefType(i);
        if (staff->defaultClefType() != clefs) {
            score->undo(new ChangeStaff(staff, staff->visible(), clefs, staff->distOffset(), staff->cutaway(),
                                        staff->hideSystemBarLine(), staff->mergeMatchingRests(),
                                        staff->reflectTranspositionInLinkedTab()));
        }
        // When a staff type is given, the same one goes to every staff.
        if (staffType) {
            score->undo(new ChangeStaffType(staff, *staffType));
        }
    }
}

void EditPart::removeParts(Score* score, const std::vector<Part*>& parts)
{
    if (!score || parts.empty()) {
        return;
    }
    for (Part* part : parts) {
        score->cmdRemovePart(part);
    }
    // Brackets and barlines are rebuilt once, after all removals.
    score->setBracketsAndBarlines();
}

void EditPart::moveParts(Score* score, const std::vector<Part*>& parts, const Part* destination, bool insertAfter)
{
    if (!score || !destination || parts.empty()) {
        return;
    }
    // Builds the new order on a copy. The moved parts are erased, the destination is found among
    // the rest, and the moved parts are put back before or after it in the given order. If the
    // destination is itself one of the moved parts, it is no longer found and nothing happens.
    // Example: A B C D, moving D before B gives A D B C.
    std::vector<Part*> order = score->parts();
    for (const Part* p : parts) {
        std::erase(order, p);
    }
    auto dest = std::find(order.begin(), order.end(), destination);
    if (dest == order.end()) {
        return;
    }
    const size_t at = size_t(dest - order.begin()) + (insertAfter ? 1 : 0);
    order.insert(order.begin() + std::ptrdiff_t(at), parts.begin(), parts.end());

    // The staff order lists every staff's current index, part by part, in the new order.
    // SortStaves applies it as one undo step.
    std::vector<staff_idx_t> staffOrder;
    staffOrder.reserve(score->nstaves());
    for (const Part* p : order) {
        for (const Staff* st : p->staves()) {
            staffOrder.push_back(st->idx());
        }
    }
    score->undo(new SortStaves(score, staffOrder));
    score->setBracketsAndBarlines();
}

void EditPart::insertPart(Score* score, const InstrumentTemplate* templ, size_t partIdx)
{
    if (!score || !templ) {
        return;
    }
    Part* part = new Part(score);
    part->initFromInstrTemplate(templ);
    // Staves are created from the template and inserted with their index in the part, before the
    // part itself is inserted at partIdx.
    for (size_t i = 0; i < templ->staffCount; ++i) {
        Staff* staff = Factory::createStaff(part);
        staff->init(templ, staff->staffType(Fraction(0, 1)), int(i));
        score->undoInsertStaff(staff, i, true);
    }
    score->undoInsertPart(part, partIdx);
    // The tempo map update is deferred, and the master score's MIDI mapping is rebuilt for the new
    // part.
    score->setUpTempoMapLater();
    if (MasterScore* ms = score->masterScore()) {
        ms->rebuildMidiMapping();
    }
}

void EditPart::replacePart(Score* score, Part* part, const InstrumentTemplate* templ)
{
    if (!score || !part || !templ) {
        return;
    }
    const std::vector<Part*>& parts = score->parts();
    // The index is taken before removal, so the replacement goes in the same place. A part not in
    // the list gives nidx.
    auto it = std::find(parts.begin(), parts.end(), part);
    const size_t idx = it == parts.end() ? orva::nidx : size_t(it - parts.begin());
    score->cmdRemovePart(part);
    insertPart(score, templ, idx);
}

// ---------------------------------------------------------------------------
// Part commands
// ---------------------------------------------------------------------------

void InsertPart::redo(EditData*)
{
    if (m_part && m_part->score()) {
        m_part->score()->insertPart(m_part, m_targetPartIdx);
    }
}

void InsertPart::undo(EditData*)
{
    if (m_part && m_part->score()) {
        m_part->score()->removePart(m_part);
    }
}

void InsertPart::cleanup(bool done)
{
    // After an undo the part is out of the score, so the command deletes it. Once done, the score
    // keeps it.
    if (!done) {
        delete m_part;
        m_part = nullptr;
    }
}

std::vector<EngravingObject*> InsertPart::objectItems() const
{
    if (!m_part) {
        return {};
    }
    return { m_part };
}

RemovePart::RemovePart(Part* part, size_t partIdx)
    : m_part(part), m_partIdx(partIdx)
{
    // With nidx, the current index is looked up at construction, so undo reinserts the part where
    // it was. A part that is not found keeps nidx.
    if (m_partIdx == orva::nidx && m_part && m_part->score()) {
        const std::vector<Part*>& parts = m_part->score()->parts();
        auto it = std::find(parts.begin(), parts.end(), m_part);
        if (it != parts.end()) {
            m_partIdx = size_t(it - parts.begin());
        }
    }
}

void RemovePart::redo(EditData*)
{
    if (m_part && m_part->score()) {
        m_part->score()->removePart(m_part);
    }
}

void RemovePart::undo(EditData*)
{
    if (m_part && m_part->score()) {
        m_part->score()->insertPart(m_part, m_partIdx);
    }
}

void RemovePart::cleanup(bool done)
{
    // Once the removal is done, the part belongs to this command and is deleted with it. After an
    // undo the score holds it again.
    if (done) {
        delete m_part;
        m_part = nullptr;
    }
}

std::vector<EngravingObject*> RemovePart::objectItems() const
{
    if (!m_part) {
        return {};
    }
    return { m_part };
}

void SetSoloist::redo(EditData*)
{
    if (m_part) {
        m_part->setSoloist(m_soloist);
    }
}

void SetSoloist::undo(EditData*)
{
    if (m_part) {
        // Undo writes the negation of the stored flag, not a saved previous value.
        m_part->setSoloist(!m_soloist);
    }
}

std::vector<EngravingObject*> SetSoloist::objectItems() const
{
    if (!m_part) {
        return {};
    }
    return { m_part };
}

ChangePart::ChangePart(Part* part, Instrument* instrument, const String& partName)
    : m_part(part), m_instrument(instrument), m_partName(partName)
{
}

void ChangePart::flip(EditData*)
{
    if (!m_part || !m_instrument) {
        return;
    }
    // The instrument at the main tick and the part name are exchanged with the stored ones. After
    // the flip the command holds what the part had before.
    Instrument* oldInstrument = m_part->instrument(Part::MAIN_INSTRUMENT_TICK);
    String oldName = m_part->partName();
    m_part->setInstrument(m_instrument, Part::MAIN_INSTRUMENT_TICK);
    m_part->setPartName(m_partName);
    m_part->updateHarmonyChannels(false, false);
    if (Score* score = m_part->score()) {
        if (MasterScore* ms = score->masterScore()) {
            ms->rebuildMidiMapping();
        }
        score->setInstrumentsChanged(true);
        score->setPlaylistDirty();
        score->setLayoutAll();
    }
    m_instrument = oldInstrument;
    m_partName = std::move(oldName);
}

void ChangePart::cleanup(bool)
{
    // An instrument that a part has held belongs to the master score's store from then on;
    // only a copy that never reached a part is this command's to free.
    const MasterScore* ms = m_part && m_part->score() ? m_part->score()->masterScore() : nullptr;
    const bool kept = ms ? ms->instrumentStore().contains(m_instrument) : false;
    // With no master score the instrument counts as not kept. The default instrument is never
    // deleted here.
    if (!kept && m_instrument != InstrumentList::defaultInstrument()) {
        delete m_instrument;
    }
    m_instrument = nullptr;
}

std::vector<EngravingObject*> ChangePart::objectItems() const
{
    if (!m_part) {
        return {};
    }
    return { m_part };
}

void ChangeInstrumentLong::flip(EditData*)
{
    if (!m_part) {
        return;
    }
    // Exchanges the long names of the instrument at m_tick, which is read without a null check,
    // then requests layout of the whole score.
    StaffNameList current = m_part->instrument(m_tick)->longNames();
    m_part->setLongNames(m_names, m_tick);
    m_names = std::move(current);
    if (Score* score = m_part->score()) {
        score->setLayoutAll();
    }
}

std::vector<EngravingObject*> ChangeInstrumentLong::objectItems() const
{
    if (!m_part) {
        return {};
    }
    return { m_part };
}

void ChangeInstrumentShort::flip(EditData*)
{
    if (!m_part) {
        return;
    }
    // Same exchange as ChangeInstrumentLong, for the short names.
    StaffNameList current = m_part->instrument(m_tick)->shortNames();
    m_part->setShortNames(m_names, m_tick);
    m_names = std::move(current);
    if (Score* score = m_part->score()) {
        score->setLayoutAll();
    }
}

std::vector<EngravingObject*> ChangeInstrumentShort::objectItems() const
{
    if (!m_part) {
        return {};
    }
    return { m_part };
}

ChangeInstrument::ChangeInstrument(InstrumentChange* item, const Instrument* instrument)
    : m_item(item), m_instrument(instrument ? std::make_unique<Instrument>(*instrument) : nullptr)
{
}

void ChangeInstrument::flip(EditData*)
{
    if (!m_item || !m_instrument || !m_item->instrument()) {
        return;
    }
    Part* part = m_item->staff() ? m_item->staff()->part() : nullptr;
    const EngravingObject* parent = m_item->explicitParent();
    // The change must sit directly in a segment, whose tick is where the part's instrument is
    // replaced.
    if (!part || !parent || !parent->isSegment()) {
        LOGD("ChangeInstrument: the instrument change is not placed in a staff");
        return;
    }
    const Fraction tick = static_cast<const Segment*>(parent)->tick();
    // The item's current instrument is copied before being overwritten. The item takes the stored
    // instrument and the part gets a further copy at the tick. The old copy then becomes the
    // stored one for the next flip.
    auto kept = std::make_unique<Instrument>(*m_item->instrument());
    m_item->setInstrument(*m_instrument);
    part->setInstrument(new Instrument(*m_instrument), tick);
    if (Score* score = m_item->score()) {
        if (MasterScore* ms = score->masterScore()) {
            ms->rebuildMidiMapping();
            ms->updateChannel();
        }
        score->setInstrumentsChanged(true);
    }
    m_item->triggerLayoutAll();
    m_instrument = std::move(kept);
}

std::vector<EngravingObject*> ChangeInstrument::objectItems() const
{
    if (!m_item) {
        return {};
    }
    return { m_item };
}

void ChangeDrumset::flip(EditData*)
{
    if (!m_instrument) {
        return;
    }
    // A missing drumset is read as a default-constructed one, so undo installs that rather than
    // none. Layout is requested over the whole score on the part's staves, first to last.
    Drumset current = m_instrument->drumset() ? *m_instrument->drumset() : Drumset();
    m_instrument->setDrumset(&m_drumset);
    m_drumset = std::move(current);
    if (m_part && !m_part->staves().empty()) {
        if (Score* score = m_part->score()) {
            score->setLayout(Fraction(0, 1), score->endTick(), m_part->staves().front()->idx(),
                             m_part->staves().back()->idx());
        }
    }
}

void ChangeStringData::flip(EditData*)
{
    // String tunings take precedence over the instrument. With neither set, there is nothing to
    // exchange.
    const StringData* current = m_stringTunings ? m_stringTunings->stringData()
                                : (m_instrument ? m_instrument->stringData() : nullptr);
    if (!current) {
        return;
    }
    // The previous data is rebuilt from its frets and string list before the new data is set.
    StringData previous(current->frets(), current->stringList());
    if (m_stringTunings) {
        m_stringTunings->setStringData(m_stringData);
    } else {
        m_instrument->setStringData(m_stringData);
    }
    m_stringData = std::move(previous);
}

void ChangePatch::flip(EditData*)
{
    if (!m_channel) {
        return;
    }
    // Program, bank and synthesizer name are exchanged with the stored patch.
    const int program = m_channel->program();
    const int bank = m_channel->bank();
    String synti = m_channel->synti();
    m_channel->setProgram(m_patch.prog);
    m_channel->setBank(m_patch.bank);
    m_channel->setSynti(m_patch.synti);
    m_patch.prog = program;
    m_patch.bank = bank;
    m_patch.synti = std::move(synti);
    if (m_score) {
        m_score->setInstrumentsChanged(true);
    }
}

std::vector<EngravingObject*> ChangePatch::objectItems() const
{
    if (!m_score) {
        return {};
    }
    return { m_score };
}

void SetUserBankController::flip(EditData*)
{
    if (!m_channel) {
        return;
    }
    // The flag is exchanged with the stored value, so the next flip restores it.
    const bool kept = m_channel->userBankController();
    m_channel->setUserBankController(m_value);
    m_value = kept;
}

// ---------------------------------------------------------------------------
// Undoable part insertion and removal
// ---------------------------------------------------------------------------

void Score::undoInsertPart(Part* part, size_t idx)
{
    if (!part) {
        return;
    }
    // A null part is ignored; otherwise one InsertPart is pushed, and it deletes the part if the
    // insertion is undone.
    undo(new InsertPart(part, idx));
}

void Score::undoRemovePart(Part* part, size_t idx)
{
    if (!part) {
        return;
    }
    // A null part is ignored. RemovePart looks up the index itself when idx is nidx.
    undo(new RemovePart(part, idx));
}
