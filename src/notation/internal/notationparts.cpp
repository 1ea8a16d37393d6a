#include "notationparts.h"

#include <algorithm>

#include "global/log.h"

#include "global/translation.h"

#include "engraving/dom/excerpt.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/instrtemplate.h"
#include "engraving/dom/instrument.h"
#include "engraving/dom/part.h"
#include "engraving/dom/score.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/stafftype.h"
#include "engraving/editing/editexcerpt.h"
#include "engraving/editing/editpart.h"
#include "engraving/editing/editstaff.h"

using namespace tes::notation;
using namespace tes::engraving;

NotationParts::NotationParts(IGetScore* getScore, INotationInteractionPtr interaction, INotationUndoStackPtr undoStack)
    : m_getScore(getScore), m_interaction(std::move(interaction)), m_undoStack(std::move(undoStack))
{
}

Score* NotationParts::score() const
{
    return m_getScore ? m_getScore->score() : nullptr;
}

orva::NotifyList<const Part*> NotationParts::partList() const
{
    orva::NotifyList<const Part*> result;
    if (const Score* s = score()) {
        result.reserve(s->parts().size());
        for (const Part* part : s->parts()) {
            result.push_back(part);
        }
    }
    result.setNotifier(m_partsNotifier);
    return result;
}

const Part* NotationParts::part(const orva::ID& partId) const
{
    const Score* s = score();
    return s ? s->partById(partId) : nullptr;
}

bool NotationParts::hasParts() const
{
    const Score* s = score();
    return s && !s->parts().empty();
}

ivra::async::Notification NotationParts::partsChanged() const
{
    return m_partsChanged;
}

ivra::async::Notification NotationParts::scoreOrderChanged() const
{
    return m_scoreOrderChanged;
}

void NotationParts::notifyAboutPartsChanged()
{
    m_partsNotifier.changed();
    m_partsChanged.notify();
}

// ---------------------------------------------------------------------------------------------
// The frame of every edit

void NotationParts::startEdit(const orva::TranslatableString& actionName)
{
    if (m_undoStack) {
        m_undoStack->prepareChanges(actionName);
    }
}

void NotationParts::apply()
{
    if (m_undoStack) {
        m_undoStack->commitChanges();
    }
    m_partsChanged.notify();
}

void NotationParts::endInteractionWithScore()
{
    if (!m_interaction) {
        return;
    }
    m_interaction->clearSelection();
    if (INotationNoteInputPtr noteInput = m_interaction->noteInput()) {
        noteInput->endNoteInput(true);
    }
}

void NotationParts::updatePartsAndSystemObjectStaves()
{
    const Score* s = score();
    const std::vector<Part*> parts = s ? s->parts() : std::vector<Part*>();
    const bool partsDiffer = parts != m_parts;
    m_parts = parts;
    const std::vector<Staff*> staves = s ? s->systemObjectStavesWithTopStaff() : std::vector<Staff*>();
    const bool stavesDiffer = staves != m_systemObjectStaves;
    m_systemObjectStaves = staves;
    if (partsDiffer) {
        m_partsNotifier.changed();
    }
    if (stavesDiffer) {
        m_systemObjectStavesChanged.notify();
    }
}

// ---------------------------------------------------------------------------------------------
// Setting the list of parts

void NotationParts::setParts(const PartInstrumentList& parts, const ScoreOrder& order)
{
    ON_ASSERT_FAILED(score()) {
        return;
    }
    endInteractionWithScore();
    startEdit(orva::TranslatableString("undoableAction", "Add/remove instruments"));
    doSetScoreOrder(order);
    removeMissingParts(parts);
    insertNewParts(parts);
    updateSoloist(parts);
    sortParts(parts);
    setBracketsAndBarlines();
    updatePartsAndSystemObjectStaves();
    apply();
}

void NotationParts::doSetScoreOrder(const ScoreOrder& order)
{
    EditStaff::setScoreOrder(score(), order);
    m_scoreOrderChanged.notify();
}

void NotationParts::removeMissingParts(const PartInstrumentList& parts)
{
    std::vector<Part*> missing;
    for (Part* part : score()->parts()) {
        const bool listed = std::any_of(parts.begin(), parts.end(), [part](const PartInstrument& pi) {
            return pi.partId == part->id();
        });
        if (!listed) {
            missing.push_back(part);
        }
    }
    doRemoveParts(missing);
}

void NotationParts::doRemoveParts(const std::vector<Part*>& parts)
{
    EditPart::removeParts(score(), parts);
    onPartsRemoved(parts);
}

void NotationParts::onPartsRemoved(const std::vector<Part*>&)
{
}

void NotationParts::insertNewParts(const PartInstrumentList& parts)
{
    insertNewParts(parts, score()->keyList());
}

void NotationParts::insertNewParts(const PartInstrumentList& parts, const KeyList& keyList)
{
    Score* s = score();
    for (size_t i = 0; i < parts.size(); ++i) {
        const PartInstrument& pi = parts[i];
        if (pi.isExistingPart || !pi.instrumentTemplate) {
            continue;
        }
        const InstrumentTemplate& templ = *pi.instrumentTemplate;
        Instrument instrument = Instrument::fromTemplate(&templ);
        Part* part = new Part(s);
        part->setSoloist(pi.isSoloist);
        part->setInstrument(instrument);

        const int number = resolveNewInstrumentNumber(templ, parts);
        const orva::String longName = instrument.longNames().empty() ? orva::String()
                                      : instrument.longNames().front().name();
        const orva::String shortName = instrument.shortNames().empty() ? orva::String()
                                       : instrument.shortNames().front().name();
        const orva::String formattedLong = formatInstrumentTitleOnScore(longName, instrument.trait(), number);
        part->setPartName(formattedLong);
        part->setLongName(formattedLong);
        part->setShortName(formatInstrumentTitleOnScore(shortName, instrument.trait(), number));

        if (Excerpt* excerpt = s->excerpt()) {
            s->undo(new AddPartToExcerpt(excerpt, part, i));
        } else {
            s->undoInsertPart(part, i);
        }
        appendStaves(part, templ, keyList);
        m_partsNotifier.itemAdded(part);
    }
}

void NotationParts::appendStaves(Part* part, const InstrumentTemplate& templ, const KeyList& keyList)
{
    ON_ASSERT_FAILED(part) {
        return;
    }
    for (size_t i = 0; i < templ.staffCount; ++i) {
        Staff* staff = Factory::createStaff(part);
        const StaffType* preset = templ.staffTypePreset ? templ.staffTypePreset : StaffType::preset(StaffTypes(0));
        initStaff(staff, templ, preset, i);
        insertStaff(staff, staff_idx_t(i), true);
    }
    if (!part->staves().empty()) {
        const staff_idx_t first = part->staves().front()->idx();
        score()->adjustKeySigs(first, first + part->nstaves(), KeyList(keyList));
    }
}

void NotationParts::initStaff(Staff* staff, const InstrumentTemplate& templ, const StaffType* staffType, size_t idx)
{
    const StaffType* preset = staffType ? staffType : templ.staffTypePreset;
    if (!preset) {
        preset = StaffType::getDefaultPreset(templ.staffGroup);
    }
    StaffType* stored = preset ? staff->setStaffType(Fraction(0, 1), *preset) : nullptr;
    if (idx < InstrumentTemplate::MAX_STAVES) {
        if (stored) {
            stored->setSmall(templ.smallStaff[idx]);
            stored->setLines(templ.staffLines[idx]);
        }
        staff->setBracketType(0, templ.bracket[idx]);
        staff->setBracketSpan(0, size_t(templ.bracketSpan[idx]));
        staff->setBarLineSpan(templ.barlineSpan[idx]);
    } else if (stored) {
        stored->setSmall(false);
    }
    staff->setDefaultClefType(templ.clefType(idx));
}

void NotationParts::insertStaff(Staff* staff, staff_idx_t idx, bool createRests)
{
    score()->undoInsertStaff(staff, idx, createRests);
}

int NotationParts::resolveNewInstrumentNumber(const InstrumentTemplate& templ, const PartInstrumentList& parts) const
{
    int inScore = 0;
    for (const Part* part : score()->parts()) {
        const Instrument* instrument = part->instrument();
        inScore += (instrument && instrument->id() == templ.id) ? 1 : 0;
    }
    if (inScore > 0) {
        return inScore + 1;
    }
    const auto listed = std::count_if(parts.begin(), parts.end(), [&templ](const PartInstrument& pi) {
        return pi.instrumentTemplate && pi.instrumentTemplate->id == templ.id;
    });
    return listed >= 2 ? 1 : 0;
}

void NotationParts::updateSoloist(const PartInstrumentList& parts)
{
    Score* s = score();
    for (const PartInstrument& pi : parts) {
        if (!pi.isExistingPart) {
            continue;
        }
        Part* part = s->partById(pi.partId);
        if (part && part->soloist() != pi.isSoloist) {
            s->undo(new SetSoloist(part, pi.isSoloist));
        }
    }
}

void NotationParts::sortParts(const PartInstrumentList& parts)
{
    Score* s = score();
    std::vector<staff_idx_t> mapping;
    for (size_t i = 0; i < parts.size(); ++i) {
        const PartInstrument& pi = parts[i];
        const Part* part = pi.isExistingPart ? s->partById(pi.partId) : (i < s->parts().size() ? s->parts()[i] : nullptr);
        if (!part) {
            continue;
        }
        for (const Staff* staff : part->staves()) {
            const auto& staves = s->staves();
            const auto it = std::find(staves.begin(), staves.end(), staff);
            mapping.push_back(it != staves.end() ? staff_idx_t(it - staves.begin()) : orva::nidx);
        }
    }
    s->undo(new SortStaves(s, mapping));
}

void NotationParts::setBracketsAndBarlines()
{
    score()->setBracketsAndBarlines();
}

orva::String NotationParts::formatInstrumentTitleOnScore(const orva::String& name, const Trait& trait, int number)
{
    const bool showTransposition = trait.type == TraitType::Transposition && !trait.isHiddenOnScore;
    if (number != 0) {
        const orva::String n = orva::String::number(number);
        if (showTransposition) {
            return orva::mtrc("notation", "%1 in %2 %3", "One of several transposing instruments displayed in the score")
                   .arg(name, trait.name, n);
        }
        return orva::mtrc("notation", "%1 %2", "One of several instruments displayed in the score").arg(name, n);
    }
    if (showTransposition) {
        return orva::mtrc("notation", "%1 in %2", "Transposing instrument displayed in the score").arg(name, trait.name);
    }
    return name;
}
