/*
 * Queries and edits the parts and staves of the score obtained through IGetScore, wrapping each
 * change in an undo-stack edit and announcing it through notifiers. Editing methods share one
 * frame: validate, optionally end selection and note input, startEdit, change the score through
 * Edit* helpers or undo commands, then apply, which commits and fires partsChanged, then
 * item-level notifications. Cached lists of parts and system-object staves are refreshed from the
 * score whenever the undo stack reports part, staff or score changes, and are compared with the
 * new lists to decide whether to notify. Per-part staff notifiers live in a map keyed by part id
 * and are created on first request.
 */
#include "notationparts.h"

#include <algorithm>

#include <QString>

#include "global/log.h"
#include "global/translation.h"

#include "engraving/dom/excerpt.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/instrtemplate.h"
#include "engraving/dom/instrument.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/part.h"
#include "engraving/dom/score.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/stafftype.h"
#include "engraving/editing/editexcerpt.h"
#include "engraving/editing/editpart.h"
#include "engraving/editing/editstaff.h"
#include "engraving/editing/editsystemlocks.h"
#include "engraving/editing/link.h"
#include "engraving/editing/scorechanges.h"

using namespace tes::notation;
using namespace tes::engraving;

namespace {
// Every action name built here uses the undoableAction translation context.
orva::TranslatableString partsActionName(const char* text)
{
    return orva::TranslatableString("undoableAction", text);
}

// Equal when |a - b| x 1e9 is at most the smaller magnitude.
bool staffConfigFuzzyEqual(double a, double b)
{
    // E.g. 1.0 vs 1.0000000005: the difference 5e-10 times 1e9 is 0.5, which is at most 1.0, so
    // equal; 0 vs any non-zero value is never equal because the smaller magnitude is 0, while 0 vs
    // 0 gives 0 <= 0 and is equal.
    return std::abs(a - b) * 1000000000.0 <= std::min(std::abs(a), std::abs(b));
}

// The result follows the order of all, not of ids; unknown ids are ignored and a repeated id adds
// nothing extra. Each item scans the whole id list, so the cost is the product of both sizes.
template<typename T>
std::vector<T*> byIdsInOrder(const std::vector<T*>& all, const IDList& ids)
{
    std::vector<T*> result;
    for (T* item : all) {
        if (std::find(ids.begin(), ids.end(), item->id()) != ids.end()) {
            result.push_back(item);
        }
    }
    return result;
}
}

bool StaffConfig::operator==(const StaffConfig& other) const
{
    // userDistance is compared with the fuzzy rule above and every other field exactly;
    // setStaffConfig relies on this to skip edits that change nothing.
    return visible == other.visible && staffConfigFuzzyEqual(userDistance, other.userDistance) && cutaway == other.cutaway
           && hideSystemBarLine == other.hideSystemBarLine && mergeMatchingRests == other.mergeMatchingRests
           && reflectTranspositionInLinkedTab == other.reflectTranspositionInLinkedTab && clefTypeList == other.clefTypeList
           && staffType == other.staffType;
}

NotationParts::NotationParts(IGetScore* getScore, INotationInteractionPtr interaction, INotationUndoStackPtr undoStack)
    : m_getScore(getScore), m_undoStack(std::move(undoStack)), m_interaction(std::move(interaction))
{
    if (m_getScore) {
        // Cache refresh and undo-stack listening start only when the score reports it is
        // initialised; without a getScore nothing is ever tracked.
        m_getScore->scoreInited().onNotify(this, [this]() { listenUndoStackChanges(); });
    }
}

Score* NotationParts::score() const
{
    return m_getScore ? m_getScore->score() : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Queries

orva::NotifyList<const Part*> NotationParts::partList() const
{
    // A snapshot of the current parts bound to the shared parts notifier, so later add, remove,
    // change and replace events reach whoever holds the list.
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

orva::NotifyList<const Staff*> NotationParts::staffList(const orva::ID& partId) const
{
    orva::NotifyList<const Staff*> result;
    if (const Part* p = part(partId)) {
        result.reserve(p->nstaves());
        for (const Staff* staff : p->staves()) {
            result.push_back(staff);
        }
    }
    // The notifier is attached even when the part is unknown, which creates an entry for that id.
    result.setNotifier(staffNotifier(partId));
    return result;
}

orva::ChangedNotifier<const Staff*>& NotationParts::staffNotifier(const orva::ID& partId) const
{
    // operator[] inserts a default notifier on first use, so every id ever asked about keeps an
    // entry.
    return m_staffNotifiers[partId];
}

bool NotationParts::hasParts() const
{
    const Score* s = score();
    return s && !s->parts().empty();
}

const Part* NotationParts::part(const orva::ID& partId) const
{
    // Reuses the modifiable lookup and only narrows constness.
    return partModifiable(partId);
}

Part* NotationParts::partModifiable(const orva::ID& partId) const
{
    const Score* s = score();
    return s ? s->partById(partId) : nullptr;
}

bool NotationParts::partExists(const orva::ID& partId) const
{
    return part(partId) != nullptr;
}

const Staff* NotationParts::staff(const orva::ID& staffId) const
{
    return staffModifiable(staffId);
}

Staff* NotationParts::staffModifiable(const orva::ID& staffId) const
{
    const Score* s = score();
    return s ? s->staffById(staffId) : nullptr;
}

bool NotationParts::staffExists(const orva::ID& staffId) const
{
    return staff(staffId) != nullptr;
}

StaffConfig NotationParts::staffConfig(const orva::ID& staffId) const
{
    StaffConfig config;
    const Staff* st = staff(staffId);
    // The staff type at tick 0 is the one reported; a missing staff or staff type yields a
    // default-constructed config.
    const StaffType* type = st ? st->staffType(Fraction(0, 1)) : nullptr;
    if (!type) {
        return config;
    }
    config.visible = st->visible();
    config.userDistance = st->distOffset().val();
    config.cutaway = st->cutaway();
    config.hideSystemBarLine = st->hideSystemBarLine();
    config.mergeMatchingRests = AutoOnOff(st->mergeMatchingRests());
    config.reflectTranspositionInLinkedTab = st->reflectTranspositionInLinkedTab();
    config.clefTypeList = st->defaultClefType();
    config.staffType = *type;
    return config;
}

ScoreOrder NotationParts::scoreOrder() const
{
    const Score* s = score();
    if (!s) {
        return ScoreOrder();
    }
    return s->scoreOrder();
}

std::vector<Staff*> NotationParts::staves(const IDList& stavesIds) const
{
    const Score* s = score();
    // Returned staves follow the score's staff order, not the order of the ids.
    return s ? byIdsInOrder(s->staves(), stavesIds) : std::vector<Staff*>();
}

std::vector<Part*> NotationParts::parts(const IDList& partsIds) const
{
    const Score* s = score();
    return s ? byIdsInOrder(s->parts(), partsIds) : std::vector<Part*>();
}

const std::vector<Staff*>& NotationParts::systemObjectStaves() const
{
    return m_systemObjectStaves;
}

ivra::async::Notification NotationParts::systemObjectStavesChanged() const
{
    return m_systemObjectStavesChanged;
}

ivra::async::Notification NotationParts::partsChanged() const
{
    return m_partsChanged;
}

ivra::async::Notification NotationParts::scoreOrderChanged() const
{
    return m_scoreOrderChanged;
}

// ---------------------------------------------------------------------------------------------
// Notifications

void NotationParts::notifyAboutPartChanged(const Part* part) const
{
    // Null parts fail the assertion and produce no event; the other notify methods guard the same
    // way.
    ON_ASSERT_FAILED(part) {
        return;
    }
    m_partsNotifier.itemChanged(part);
}

void NotationParts::notifyAboutPartAdded(const Part* part) const
{
    ON_ASSERT_FAILED(part) {
        return;
    }
    m_partsNotifier.itemAdded(part);
}

void NotationParts::notifyAboutPartRemoved(const Part* part) const
{
    ON_ASSERT_FAILED(part) {
        return;
    }
    m_partsNotifier.itemRemoved(part);
}

void NotationParts::notifyAboutPartReplaced(const Part* oldPart, const Part* newPart) const
{
    ON_ASSERT_FAILED(oldPart && newPart) {
        return;
    }
    m_partsNotifier.itemReplaced(oldPart, newPart);
}

void NotationParts::notifyAboutStaffChanged(const Staff* staff) const
{
    // Staff events go to the notifier of the staff's own part, so a staff without a part cannot be
    // announced.
    ON_ASSERT_FAILED(staff && staff->part()) {
        return;
    }
    staffNotifier(staff->part()->id()).itemChanged(staff);
}

void NotationParts::notifyAboutStaffAdded(const Staff* staff) const
{
    ON_ASSERT_FAILED(staff && staff->part()) {
        return;
    }
    staffNotifier(staff->part()->id()).itemAdded(staff);
}

void NotationParts::notifyAboutStaffRemoved(const Staff* staff) const
{
    ON_ASSERT_FAILED(staff && staff->part()) {
        return;
    }
    staffNotifier(staff->part()->id()).itemRemoved(staff);
}

// ---------------------------------------------------------------------------------------------
// Following the undo stack

void NotationParts::listenUndoStackChanges()
{
    if (!score()) {
        return;
    }
    // The first refresh runs before subscribing, so the caches start in step with the score even
    // if no change ever arrives.
    updatePartsAndSystemObjectStaves();
    if (!m_undoStack) {
        return;
    }
    m_undoStack->changesChannel().onReceive(this, [this](const ScoreChanges& changes) {
        // Text edits, changes that name no item types, and changes arriving while
        // m_ignoreUndoStackChanges is set (during setVoiceVisible's apply) are ignored.
        if (changes.textEditing || changes.changedItemTypes.empty() || m_ignoreUndoStackChanges) {
            return;
        }
        const auto& types = changes.changedItemTypes;
        // Only part, staff or whole-score changes can alter the cached lists.
        if (types.count(ElementType::PART) || types.count(ElementType::STAFF) || types.count(ElementType::SCORE)) {
            updatePartsAndSystemObjectStaves(changes);
        }
    });
}

void NotationParts::updatePartsAndSystemObjectStaves()
{
    // An empty ScoreChanges refreshes the caches and list-level notifications only; no per-staff
    // events follow.
    updatePartsAndSystemObjectStaves(ScoreChanges());
}

void NotationParts::updatePartsAndSystemObjectStaves(const ScoreChanges& changes)
{
    const Score* s = score();
    const std::vector<Part*> parts = s ? s->parts() : std::vector<Part*>();
    // Vectors compare pointers element by element, so the same parts in a new order count as a
    // difference.
    const bool partsDiffer = parts != m_parts;
    m_parts = parts;
    std::vector<Staff*> staves = s ? s->systemObjectStavesWithTopStaff() : std::vector<Staff*>();
    const bool stavesDiffer = staves != m_systemObjectStaves;
    m_systemObjectStaves = std::move(staves);
    // Notifications fire after both caches are updated, so a listener reading either list sees the
    // new state.
    if (partsDiffer) {
        m_partsNotifier.changed();
    }
    if (stavesDiffer) {
        m_systemObjectStavesChanged.notify();
    }
    if (changes.changedObjects.empty()) {
        return;
    }
    std::vector<const Staff*> removed;
    std::vector<const Staff*> added;
    // A SortStaves command anywhere ends the scan: if the parts list looked unchanged the parts
    // notifier still fires and no per-staff events follow; otherwise the loop only stops, and
    // staves collected before the sort are still announced.
    for (const auto& [object, commands] : changes.changedObjects) {
        if (commands.count(CommandType::SortStaves)) {
            if (!partsDiffer) {
                m_partsNotifier.changed();
                return;
            }
            break;
        }
        // A staff carrying both RemoveStaff and InsertStaff counts as removed, because removal is
        // checked first.
        if (object && object->isStaff()) {
            const Staff* st = static_cast<const Staff*>(object);
            if (commands.count(CommandType::RemoveStaff)) {
                removed.push_back(st);
            } else if (commands.count(CommandType::InsertStaff)) {
                added.push_back(st);
            }
        }
    }
    // All removals are announced before any additions.
    for (const Staff* st : removed) {
        notifyAboutStaffRemoved(st);
    }
    for (const Staff* st : added) {
        notifyAboutStaffAdded(st);
    }
}

// ---------------------------------------------------------------------------------------------
// The frame of every edit

void NotationParts::startEdit(const orva::TranslatableString& name)
{
    // Without an undo stack, startEdit, apply and rollback do nothing with a stack, but apply
    // still fires partsChanged.
    if (m_undoStack) {
        m_undoStack->prepareChanges(name);
    }
}

void NotationParts::apply()
{
    if (m_undoStack) {
        m_undoStack->commitChanges();
    }
    // partsChanged fires after every applied edit, staff-only edits included.
    m_partsChanged.notify();
}

void NotationParts::rollback()
{
    if (m_undoStack) {
        m_undoStack->rollbackChanges();
    }
}

void NotationParts::endInteractionWithScore()
{
    if (!m_interaction) {
        return;
    }
    // Used before edits that remove or reorder parts or staves, so that no selection or note input
    // is left running.
    m_interaction->clearSelection();
    if (INotationNoteInputPtr noteInput = m_interaction->noteInput()) {
        noteInput->endNoteInput(true);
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
    // Order matters: removals first, so numbering and indexes in insertNewParts see only surviving
    // parts, then insertion at list indexes, soloist flags, the staff sort against the final list,
    // and brackets and barlines last.
    doSetScoreOrder(order);
    removeMissingParts(parts);
    insertNewParts(parts);
    updateSoloist(parts);
    sortParts(parts);
    setBracketsAndBarlines();
    // The caches are refreshed inside the edit, before apply commits it.
    updatePartsAndSystemObjectStaves();
    apply();
}

void NotationParts::doSetScoreOrder(const ScoreOrder& order)
{
    EditStaff::setScoreOrder(score(), order);
    // scoreOrderChanged fires at once, before the surrounding edit is applied.
    m_scoreOrderChanged.notify();
}

void NotationParts::removeMissingParts(const PartInstrumentList& parts)
{
    std::vector<Part*> missing;
    // Missing parts are collected first and removed in one call, so the score's part list is not
    // changed while it is being iterated.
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
    // The score's key list is passed so new staves get the key signatures already present.
    insertNewParts(parts, score()->keyList());
}

void NotationParts::insertNewParts(const PartInstrumentList& parts, const KeyList& keyList)
{
    Score* s = score();
    // The list index i is also the insertion index, so the list must be in final score order with
    // every earlier entry already in the score.
    for (size_t i = 0; i < parts.size(); ++i) {
        const PartInstrument& pi = parts[i];
        // Existing parts and entries without a template are left to updateSoloist and sortParts.
        if (pi.isExistingPart || !pi.instrumentTemplate) {
            continue;
        }
        const InstrumentTemplate& templ = *pi.instrumentTemplate;
        Instrument instrument = Instrument::fromTemplate(&templ);
        Part* part = new Part(s);
        part->setSoloist(pi.isSoloist);
        part->setInstrument(instrument);

        // Numbering is resolved against the score as it is now, so parts inserted earlier in this
        // loop are counted.
        const int number = resolveNewInstrumentNumber(templ, parts);
        // Only the first long and short names are used; an instrument without names gets an empty
        // base title.
        const orva::String longName = instrument.longNames().empty() ? orva::String()
                                      : instrument.longNames().front().name();
        const orva::String shortName = instrument.shortNames().empty() ? orva::String()
                                       : instrument.shortNames().front().name();
        const orva::String formattedLong = formatInstrumentTitleOnScore(longName, instrument.trait(), number);
        part->setPartName(formattedLong);
        part->setLongName(formattedLong);
        part->setShortName(formatInstrumentTitleOnScore(shortName, instrument.trait(), number));

        // Inside an excerpt the part is added through the excerpt command; otherwise it goes
        // straight into the score's part list at i.
        if (Excerpt* excerpt = s->excerpt()) {
            s->undo(new AddPartToExcerpt(excerpt, part, i));
        } else {
            s->undoInsertPart(part, i);
        }
        // Staves are added after the part is in the score, so their indexes and key adjustment use
        // its final position.
        appendStaves(part, templ, keyList);
        notifyAboutPartAdded(part);
    }
}

void NotationParts::appendStaves(Part* part, const InstrumentTemplate& templ, const KeyList& keyList)
{
    ON_ASSERT_FAILED(part) {
        return;
    }
    // The template decides the staff count; each staff gets the template's preset or, without one,
    // the preset for StaffTypes(0).
    for (size_t i = 0; i < templ.staffCount; ++i) {
        Staff* staff = Factory::createStaff(part);
        const StaffType* preset = templ.staffTypePreset ? templ.staffTypePreset : StaffType::preset(StaffTypes(0));
        initStaff(staff, templ, preset, i);
        insertStaff(staff, staff_idx_t(i), true);
    }
    // Key signatures are adjusted over the part's whole score-wide staff range, from its first
    // staff up to but not including first + nstaves.
    if (!part->staves().empty()) {
        const staff_idx_t first = part->staves().front()->idx();
        score()->adjustKeySigs(first, first + part->nstaves(), KeyList(keyList));
    }
}

void NotationParts::initStaff(Staff* staff, const InstrumentTemplate& templ, const StaffType* staffType, size_t idx)
{
    // Preset precedence: the explicit argument, then the template's preset, then the default for
    // the template's staff group; with none at all the staff type is not set.
    const StaffType* preset = staffType ? staffType : templ.staffTypePreset;
    if (!preset) {
        preset = StaffType::getDefaultPreset(templ.staffGroup);
    }
    StaffType* stored = preset ? staff->setStaffType(Fraction(0, 1), *preset) : nullptr;
    // The template's per-staff arrays hold kMaxStaves entries; staves past that keep default
    // brackets and barline span and are only marked not small.
    if (idx < InstrumentTemplate::kMaxStaves) {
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

// E.g. two violins already in the score give 3 for the next one; with none in the score, two new
// violins in the list give 1 to the first and then 2 to the second, which now counts the first,
// while a single listed entry gets 0, meaning no number.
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
            // Only existing parts whose flag actually differs get an undoable SetSoloist; new
            // parts took the flag when they were created.
            s->undo(new SetSoloist(part, pi.isSoloist));
        }
    }
}

// Builds, for each listed part in list order, the current score index of each of its staves, and
// SortStaves reorders the staves to that sequence; e.g. parts A (staves 0 and 1) and B (staff 2)
// listed as B, A give the mapping [2, 0, 1].
void NotationParts::sortParts(const PartInstrumentList& parts)
{
    Score* s = score();
    std::vector<staff_idx_t> mapping;
    // New entries are found by their position i in the score, which relies on insertNewParts
    // having inserted each at its list index.
    for (size_t i = 0; i < parts.size(); ++i) {
        const PartInstrument& pi = parts[i];
        // An existing entry whose id matches no part, or a new entry past the part list, is skipped.
        const Part* part = pi.isExistingPart ? s->partById(pi.partId) : (i < s->parts().size() ? s->parts()[i] : nullptr);
        if (!part) {
            continue;
        }
        for (const Staff* staff : part->staves()) {
            const auto& staves = s->staves();
            const auto it = std::find(staves.begin(), staves.end(), staff);
            // A staff not found in the score's list becomes nidx in the mapping.
            mapping.push_back(it != staves.end() ? staff_idx_t(it - staves.begin()) : orva::nidx);
        }
    }
    // The SortStaves command is issued even when the mapping is empty or already in order.
    s->undo(new SortStaves(s, mapping));
}

void NotationParts::setBracketsAndBarlines()
{
    score()->setBracketsAndBarlines();
}

// With the untranslated patterns, name Clarinet, a shown transposition trait Bb and number 2 give
// "Clarinet in Bb 2"; number 0 with no shown transposition returns the name unchanged.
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

// UI titles never carry a number: with trait T and name N, Tuning gives "T N", Transposition gives
// "N in T", any other known type gives "N (T)", and Unknown returns the input untouched.
QString NotationParts::formatInstrumentTitle(const QString& instrumentName, const Trait& trait)
{
    const orva::String name = orva::String::fromQString(instrumentName);
    switch (trait.type) {
    case TraitType::Unknown:
        return instrumentName;
    case TraitType::Tuning:
        return orva::mtrc("notation", "%1 %2", "Tuned instrument displayed in the UI").arg(trait.name, name).toQString();
    case TraitType::Transposition:
        return orva::mtrc("notation", "%1 in %2", "Transposing instrument displayed in the UI").arg(name, trait.name).toQString();
    default:
        return orva::mtrc("notation", "%1 (%2)", "String instrument displayed in the UI").arg(name, trait.name).toQString();
    }
}

// ---------------------------------------------------------------------------------------------
// Editing the list of parts

void NotationParts::setScoreOrder(const ScoreOrder& order)
{
    Score* s = score();
    // An unchanged order creates no undo step.
    if (!s || s->scoreOrder() == order) {
        return;
    }
    startEdit(partsActionName("Set score order"));
    doSetScoreOrder(order);
    setBracketsAndBarlines();
    apply();
}

void NotationParts::removeParts(const IDList& partsIds)
{
    // Unknown ids are dropped, and nothing happens if none match.
    const std::vector<Part*> toRemove = parts(partsIds);
    if (toRemove.empty()) {
        return;
    }
    endInteractionWithScore();
    startEdit(partsActionName("Remove instruments"));
    doRemoveParts(toRemove);
    // The remaining parts are listed in their current order as existing entries without templates,
    // so sortParts rebuilds a staff order that matches them.
    PartInstrumentList remaining;
    for (const Part* p : score()->parts()) {
        remaining.push_back(PartInstrument { p->id(), nullptr, true, false });
    }
    sortParts(remaining);
    setBracketsAndBarlines();
    apply();
    // Removed parts are announced only after apply, so listeners get pointers to parts no longer
    // in the score's list.
    for (const Part* p : toRemove) {
        notifyAboutPartRemoved(p);
    }
}

void NotationParts::moveParts(const IDList& sourcePartsIds, const orva::ID& destinationPartId, InsertMode mode)
{
    const std::vector<Part*> toMove = parts(sourcePartsIds);
    const Part* destination = part(destinationPartId);
    if (toMove.empty() || !destination) {
        return;
    }
    endInteractionWithScore();
    startEdit(partsActionName("Move instruments"));
    // The flag passed is true only for InsertMode::After.
    EditPart::moveParts(score(), toMove, destination, mode == InsertMode::After);
    apply();
}

void NotationParts::insertPart(Part* part, size_t index)
{
    if (!part || !score()) {
        return;
    }
    startEdit(partsActionName("Add instrument"));
    // Runs before the part goes in, as setPartVisible and setStaffVisible do when showing.
    EditSystemLocks::removeSystemLocksContainingMMRests(score());
    doInsertPart(part, index);
    apply();
    notifyAboutPartAdded(part);
}

// Inserts a part built elsewhere: its staves and instruments are detached, the empty part is
// inserted, then instruments are copied back and each old staff is replaced by a new staff with
// the same id, linked to the old one and filled with its content across the score.
void NotationParts::doInsertPart(Part* part, size_t index)
{
    Score* s = score();
    const std::vector<Staff*> oldStaves = part->staves();
    const InstrumentList oldInstruments = part->instruments();
    // Clearing first means the insert commands see an empty part, while oldStaves and
    // oldInstruments still hold what is copied back.
    part->clearStaves();
    part->setInstruments(InstrumentList());

    if (Excerpt* excerpt = s->excerpt()) {
        s->undo(new AddPartToExcerpt(excerpt, part, index));
    } else {
        s->undoInsertPart(part, index);
    }
    for (const auto& [tick, instrument] : oldInstruments) {
        if (instrument) {
            // Each instrument is copied into a new object at its original tick.
            part->setInstrument(new Instrument(*instrument), tick);
        }
    }
    const Measure* first = s->firstMeasure();
    const Measure* last = s->lastMeasure();
    // With no measures the clone range is 0 to 0.
    const Fraction start = first ? first->tick() : Fraction(0, 1);
    const Fraction end = last ? last->endTick() : Fraction(0, 1);
    for (size_t k = 0; k < oldStaves.size(); ++k) {
        Staff* oldStaff = oldStaves[k];
        Staff* newStaff = Factory::createStaff(part);
        newStaff->setId(oldStaff->id());
        newStaff->setScore(s);
        newStaff->setPart(part);
        newStaff->init(oldStaff);
        // Staff k goes to index k within the part without rests, because cloneStaff2 then fills it
        // from the old staff.
        insertStaff(newStaff, staff_idx_t(k), false);
        s->undo(new Link(newStaff, oldStaff));
        Excerpt::cloneStaff2(oldStaff, newStaff, start, end);
    }
    s->remapBracketsAndBarlines();
}

void NotationParts::replacePart(const orva::ID& partId, Part* newPart)
{
    Score* s = score();
    Part* oldPart = partModifiable(partId);
    if (!newPart || !oldPart) {
        return;
    }
    startEdit(partsActionName("Reset instrument formatting"));
    const auto& all = s->parts();
    const auto it = std::find(all.begin(), all.end(), oldPart);
    // The index is taken before cmdRemovePart, so the new part lands where the old one was.
    const size_t index = it == all.end() ? orva::nidx : size_t(it - all.begin());
    s->cmdRemovePart(oldPart);
    doInsertPart(newPart, index);
    apply();
    notifyAboutPartReplaced(oldPart, newPart);
}

// ---------------------------------------------------------------------------------------------
// Staff and instrument edits

bool NotationParts::isMainInstrumentForPart(const InstrumentKey& key, const Part* part)
{
    const Instrument* main = part ? part->instrument() : nullptr;
    // Main means the part's default instrument with a key tick of -1 as a fraction, the numerator
    // being minus the denominator, e.g. -1/1.
    return main && key.instrumentId == main->id() && key.tick.numerator() == -key.tick.denominator();
}

void NotationParts::setPartVisible(const orva::ID& partId, bool visible)
{
    Part* p = partModifiable(partId);
    // Nothing happens when the part is unknown or already in the requested state.
    if (!p || p->show() == visible) {
        return;
    }
    startEdit(partsActionName(visible ? "Show instrument" : "Hide instrument"));
    EditPart::setPartVisible(score(), p, visible);
    if (visible) {
        EditSystemLocks::removeSystemLocksContainingMMRests(score());
    }
    apply();
    notifyAboutPartChanged(p);
}

void NotationParts::setPartSharpFlat(const orva::ID& partId, const PreferSharpFlat& sharpFlat)
{
    Part* p = partModifiable(partId);
    if (!p || p->preferSharpFlat() == sharpFlat) {
        return;
    }
    const char* name = "Set sharps/flats preference";
    // The enum's integer value picks a specific action name; any other value keeps the generic
    // one.
    switch (int(sharpFlat)) {
    case 0: name = "Set sharps/flats no preference";
        break;
    case 1: name = "Set prefer sharps";
        break;
    case 2: name = "Set prefer flats";
        break;
    case 3: name = "Set sharps/flats automatic";
        break;
    default: break;
    }
    startEdit(partsActionName(name));
    EditPart::setPartSharpFlat(score(), p, sharpFlat);
    apply();
    notifyAboutPartChanged(p);
}

void NotationParts::setInstrumentName(const InstrumentKey& key, const QString& name)
{
    Part* p = partModifiable(key.partId);
    const Instrument* instrument = p ? p->instrument(key.tick) : nullptr;
    if (!instrument) {
        return;
    }
    const orva::String text = orva::String::fromQString(name);
    // No edit when the long-name list already equals a single StaffName built from this text with
    // 0.
    if (instrument->longNames() == StaffNameList { StaffName(text, 0) }) {
        return;
    }
    startEdit(partsActionName("Set instrument name"));
    EditPart::setInstrumentName(score(), p, key.tick, text);
    apply();
    notifyAboutPartChanged(p);
}

void NotationParts::setInstrumentAbbreviature(const InstrumentKey& key, const QString& abbreviature)
{
    Part* p = partModifiable(key.partId);
    const Instrument* instrument = p ? p->instrument(key.tick) : nullptr;
    if (!instrument) {
        return;
    }
    const orva::String text = orva::String::fromQString(abbreviature);
    // The new text is compared with the plain-text form of the current abbreviation.
    if (instrument->abbreviatureAsPlainText() == text) {
        return;
    }
    startEdit(partsActionName("Set abbreviated instrument name"));
    EditPart::setInstrumentAbbreviature(score(), p, key.tick, text);
    apply();
    notifyAboutPartChanged(p);
}

bool NotationParts::setVoiceVisible(const orva::ID& staffId, int voiceIndex, bool visible)
{
    Staff* st = staffModifiable(staffId);
    if (!st) {
        return false;
    }
    // Voice numbers shown to the user are 1-based: voiceIndex 0 gives "Show voice 1".
    const orva::String number = orva::String::number(voiceIndex + 1);
    startEdit(orva::TranslatableString("undoableAction", visible ? "Show voice %1" : "Hide voice %1").arg(number));
    const bool result = EditStaff::setVoiceVisible(score(), st, voiceIndex, visible);
    // A refused change rolls back the started edit, leaving no undo step.
    if (!result) {
        rollback();
        return false;
    }
    // This step's change record must not refresh the staves: the edit names its staff itself.
    m_ignoreUndoStackChanges = true;
    apply();
    m_ignoreUndoStackChanges = false;
    notifyAboutStaffChanged(staff(staffId));
    return true;
}

void NotationParts::setStaffVisible(const orva::ID& staffId, bool visible)
{
    Staff* st = staffModifiable(staffId);
    if (!st) {
        return;
    }
    // Visibility is changed through the full staff config, so every other property is written back
    // unchanged.
    StaffConfig config = staffConfig(staffId);
    if (config.visible == visible) {
        return;
    }
    startEdit(partsActionName(visible ? "Show staff" : "Hide staff"));
    config.visible = visible;
    doSetStaffConfig(st, config);
    if (visible) {
        EditSystemLocks::removeSystemLocksContainingMMRests(score());
    }
    apply();
    notifyAboutStaffChanged(st);
}

void NotationParts::setStaffType(const orva::ID& staffId, StaffTypes type)
{
    Staff* st = staffModifiable(staffId);
    const StaffType* preset = StaffType::preset(type);
    if (!st || !preset) {
        return;
    }
    const StaffType* current = st->staffType(Fraction(0, 1));
    // Compared by value with the preset, so an identical type creates no undo step.
    if (current && *current == *preset) {
        return;
    }
    startEdit(partsActionName("Set staff type"));
    score()->undo(new ChangeStaffType(st, *preset));
    apply();
    notifyAboutStaffChanged(st);
}

void NotationParts::setStaffConfig(const orva::ID& staffId, const StaffConfig& config)
{
    Staff* st = staffModifiable(staffId);
    // The fuzzy StaffConfig equality skips edits whose only difference is a tiny change in
    // userDistance.
    if (!st || staffConfig(staffId) == config) {
        return;
    }
    startEdit(partsActionName("Edit staff properties"));
    doSetStaffConfig(st, config);
    apply();
    notifyAboutStaffChanged(st);
}

void NotationParts::doSetStaffConfig(Staff* st, const StaffConfig& config)
{
    // Staves without a staff type at tick 0 are left untouched.
    if (!st->staffType(Fraction(0, 1))) {
        return;
    }
    Score* s = score();
    // Two undo commands, the general staff properties first and then the staff type;
    // mergeMatchingRests goes in as its int value and userDistance as a Spatium.
    s->undo(new ChangeStaff(st, config.visible, config.clefTypeList, Spatium(config.userDistance), config.cutaway,
                            config.hideSystemBarLine, int(config.mergeMatchingRests), config.reflectTranspositionInLinkedTab));
    s->undo(new ChangeStaffType(st, config.staffType));
}

bool NotationParts::appendStaff(Staff* st, const orva::ID& destinationPartId)
{
    ON_ASSERT_FAILED(st) {
        return false;
    }
    Part* p = partModifiable(destinationPartId);
    if (!p) {
        return false;
    }
    startEdit(partsActionName("Add staff"));
    // createRests is true here, so the appended staff starts filled with rests.
    doAppendStaff(st, p, true);
    apply();
    return true;
}

bool NotationParts::appendStaffLinkedToMaster(Staff* st, Staff* masterSourceStaff, const orva::ID& destinationPartId)
{
    ON_ASSERT_FAILED(st && masterSourceStaff) {
        return false;
    }
    Part* p = partModifiable(destinationPartId);
    if (!p) {
        return false;
    }
    Score* s = score();
    startEdit(partsActionName("Add staff"));
    doAppendStaff(st, p, false);
    // The new staff is linked to masterSourceStaff and its content cloned from tick 0 to the
    // score's end tick.
    s->undo(new Link(st, masterSourceStaff));
    Excerpt::cloneStaff2(masterSourceStaff, st, Fraction(0, 1), s->endTick());
    return true;
}

bool NotationParts::appendLinkedStaff(Staff* st, const orva::ID& sourceStaffId, const orva::ID& destinationPartId)
{
    ON_ASSERT_FAILED(st) {
        return false;
    }
    Staff* source = staffModifiable(sourceStaffId);
    Part* p = partModifiable(destinationPartId);
    if (!source || !p) {
        return false;
    }
    startEdit(partsActionName("Add linked staff"));
    doAppendStaff(st, p, false);
    st->setLinks(nullptr);
    Excerpt::cloneStaff(source, st, true);
    apply();
    return true;
}

void NotationParts::doAppendStaff(Staff* st, Part* p, bool createRests)
{
    Score* s = score();
    // The new staff goes after the part's last staff: its index is the current staff count, e.g. 2
    // for a two-staff part.
    const staff_idx_t index = p->nstaves();
    // A part without staves has no last staff to copy keys from: the score's keys serve.
    const KeyList keys = index > 0 ? *p->staves().back()->keyList() : s->keyList();
    st->setScore(s);
    st->setPart(p);
    insertStaff(st, index, createRests);
    // idx() is the score-wide index, read after insertion; keys are adjusted for this one staff
    // only.
    const staff_idx_t scoreIdx = st->idx();
    s->adjustKeySigs(scoreIdx, scoreIdx + 1, keys);
    s->updateBracesAndBarlines(p, index);
    s->setBracketsAndBarlines();
    // The part instrument's clef for the new index follows the staff's default clef.
    if (Instrument* instrument = p->instrument()) {
        instrument->setClefType(index, st->defaultClefType());
    }
}

void NotationParts::removeStaves(const IDList& stavesIds)
{
    const std::vector<Staff*> toRemove = staves(stavesIds);
    if (toRemove.empty()) {
        return;
    }
    endInteractionWithScore();
    startEdit(partsActionName("Remove staves"));
    EditStaff::removeStaves(score(), toRemove);
    apply();
}

void NotationParts::moveStaves(const IDList& sourceStavesIds, const orva::ID& destinationStaffId, InsertMode mode)
{
    Staff* destination = staffModifiable(destinationStaffId);
    if (!destination) {
        return;
    }
    const std::vector<Staff*> toMove = staves(sourceStavesIds);
    if (toMove.empty()) {
        return;
    }
    for (const Staff* st : toMove) {
        // Every staff must share the destination's part; otherwise nothing moves and an error is
        // logged.
        ON_ASSERT_FAILED(st->part() == destination->part()) {
            LOGE() << "All staves must have the same part!";
            return;
        }
    }
    endInteractionWithScore();
    startEdit(partsActionName("Move staves"));
    EditStaff::moveStaves(score(), toMove, destination, mode == InsertMode::After);
    apply();
}

void NotationParts::replaceInstrument(const InstrumentKey& key, const Instrument& newInstrument, const StaffType* newStaffType)
{
    Part* p = partModifiable(key.partId);
    if (!p) {
        return;
    }
    startEdit(partsActionName("Replace instrument"));
    // For the main instrument the whole part is replaced and renamed from the formatted UI title;
    // an instrument change at another tick goes through replaceInstrumentAtTick, whose failure
    // rolls back the edit.
    if (isMainInstrumentForPart(key, p)) {
        const QString name = formatInstrumentTitle(newInstrument.trackName().toQString(), newInstrument.trait());
        EditPart::replacePartInstrument(score(), p, newInstrument, newStaffType, orva::String::fromQString(name));
    } else if (!EditPart::replaceInstrumentAtTick(score(), p, key.tick, newInstrument)) {
        rollback();
        return;
    }
    apply();
    notifyAboutPartChanged(p);
}

void NotationParts::replaceDrumset(const InstrumentKey& key, const Drumset& newDrumset, bool undoable)
{
    Part* p = partModifiable(key.partId);
    if (!p) {
        return;
    }
    // With undoable false no edit is opened and the drumset pointer is set directly, outside the
    // undo stack; the notifications still fire.
    if (undoable) {
        startEdit(partsActionName("Edit drumset"));
    }
    for (const auto& [tick, instrument] : p->instruments()) {
        // Every instrument entry of the part with the key's id and an existing drumset is
        // replaced, not only the one at key.tick.
        if (!instrument || !instrument->drumset() || instrument->id() != key.instrumentId) {
            continue;
        }
        if (undoable) {
            // A raw tick of -1 becomes the fraction -1/1; other ticks are converted from ticks.
            const Fraction at = tick == -1 ? Fraction(-1, 1) : Fraction::fromTicks(tick);
            EditPart::replaceDrumset(score(), p, at, newDrumset);
        } else {
            instrument->setDrumset(&newDrumset);
        }
    }
    if (undoable) {
        apply();
    }
    notifyAboutPartChanged(p);
    if (m_interaction) {
        // Note input's state notification fires after the drumset change, so its listeners can
        // read the new state.
        if (INotationNoteInputPtr noteInput = m_interaction->noteInput()) {
            noteInput->stateChanged().notify();
        }
    }
}

// ---------------------------------------------------------------------------------------------
// System-object staves

void NotationParts::addSystemObjects(const IDList& stavesIds)
{
    const std::vector<Staff*> list = staves(stavesIds);
    if (list.empty()) {
        return;
    }
    startEdit(partsActionName("Add system markings"));
    EditStaff::addSystemObjects(score(), list);
    apply();
}

void NotationParts::removeSystemObjects(const IDList& stavesIds)
{
    const std::vector<Staff*> list = staves(stavesIds);
    if (list.empty()) {
        return;
    }
    startEdit(partsActionName("Remove system markings"));
    EditStaff::removeSystemObjects(score(), list);
    apply();
}

void NotationParts::moveSystemObjects(const orva::ID& sourceStaffId, const orva::ID& destinationStaffId)
{
    Staff* source = staffModifiable(sourceStaffId);
    Staff* destination = staffModifiable(destinationStaffId);
    // Only a source that is a system-object staff can give up its markings.
    if (!source || !source->isSystemObjectStaff() || !destination) {
        return;
    }
    startEdit(partsActionName("Move system markings"));
    EditStaff::moveSystemObjects(score(), source, destination);
    apply();
}

void NotationParts::moveSystemObjectLayerBelowBottomStaff()
{
    startEdit(partsActionName("Add system object layer below the bottom staff"));
    // A style value rather than a staff edit; undoChangeStyleVal keeps the toggle inside the
    // undoable edit.
    score()->undoChangeStyleVal(Sid::systemObjectsBelowBottomStaff, true);
    apply();
}

void NotationParts::moveSystemObjectLayerAboveBottomStaff()
{
    startEdit(partsActionName("Remove system object layer below the bottom staff"));
    score()->undoChangeStyleVal(Sid::systemObjectsBelowBottomStaff, false);
    apply();
}
