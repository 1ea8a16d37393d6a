/*
 * Runs each parts edit on the master score for the master notation, then repeats it on every part
 * notation's parts object, all inside one undo step. Each public edit calls startGlobalEdit first,
 * which opens the edit and then locks the undo stack. It then runs the NotationParts version on
 * the master score and calls the same method on each object that excerptsParts returns. Last comes
 * endGlobalEdit, which unlocks and then applies. setParts is the exception: part scores only lose
 * removed parts and keep their own order. onPartsRemoved deletes part scores whose initial part is
 * gone.
 */
#include "masternotationparts.h"

#include <QString>

#include "global/log.h"

#include "engraving/dom/excerpt.h"
#include "engraving/dom/instrument.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/part.h"
#include "engraving/dom/score.h"
#include "engraving/dom/staff.h"
#include "engraving/editing/transpose/transpose.h"
#include "engraving/editing/undo.h"

#include "notation/inotation.h"

using namespace tes::notation;
using namespace tes::engraving;

namespace {
orva::TranslatableString globalActionName(const char* text)
{
    // Builds the undo step name in the "undoableAction" translation context.
    return orva::TranslatableString("undoableAction", text);
}
}

MasterNotationParts::MasterNotationParts(IGetScore* getScore, INotationInteractionPtr interaction, INotationUndoStackPtr undoStack)
    : NotationParts(getScore, std::move(interaction), std::move(undoStack))
{
}

MasterNotationParts::~MasterNotationParts()
{
    // Drops the references to the part notations.
    m_excerpts.clear();
}

void MasterNotationParts::setExcerpts(ExcerptNotationList excerpts)
{
    m_excerpts = std::move(excerpts);
}

void MasterNotationParts::startGlobalEdit(const orva::TranslatableString& name)
{
    // startEdit must run before the lock, and endGlobalEdit unlocks before apply in the mirrored
    // order, so the two calls must always be made as a pair around an edit.
    startEdit(name);
    if (m_undoStack) {
        m_undoStack->lock();
    }
}

void MasterNotationParts::endGlobalEdit()
{
    if (m_undoStack) {
        m_undoStack->unlock();
    }
    apply();
}

// Can return fewer entries than m_excerpts. It skips a null excerpt, an excerpt without a
// notation, and a notation without a parts object.
std::vector<INotationPartsPtr> MasterNotationParts::excerptsParts() const
{
    std::vector<INotationPartsPtr> result;
    result.reserve(m_excerpts.size());
    for (const IExcerptNotationPtr& excerpt : m_excerpts) {
        INotationPtr notation = excerpt ? excerpt->notation() : nullptr;
        if (INotationPartsPtr parts = notation ? notation->parts() : nullptr) {
            result.push_back(parts);
        }
    }
    return result;
}

// Linear search over the master score's excerpts that returns the first one whose initial part id
// matches. It returns null when there is no score, no master score or no match.
Excerpt* MasterNotationParts::findExcerpt(const orva::ID& initialPartId) const
{
    const Score* s = score();
    const MasterScore* master = s ? s->masterScore() : nullptr;
    if (!master) {
        return nullptr;
    }
    for (Excerpt* excerpt : master->excerpts()) {
        if (excerpt->initialPartId() == initialPartId) {
            return excerpt;
        }
    }
    return nullptr;
}

void MasterNotationParts::setParts(const PartInstrumentList& parts, const ScoreOrder& order)
{
    Score* s = score();
    ON_ASSERT_FAILED(s) {
        return;
    }
    // New staves take the keys the score had before any part went.
    const KeyList keyList = s->keyList();
    // Any interaction with the score is ended before the global edit is opened.
    endInteractionWithScore();
    startGlobalEdit(globalActionName("Add/remove instruments"));
    // Order matters here: parts are removed before new ones are inserted, and soloists and sorting
    // are handled only once the final part set exists. Brackets and bar lines are rebuilt last,
    // from that final order.
    doSetScoreOrder(order);
    removeMissingParts(parts);
    insertNewParts(parts, keyList);
    updateSoloist(parts);
    sortParts(parts);
    setBracketsAndBarlines();

    // Part scores lose the parts that went and keep their own order; new instruments stay in
    // the full score.
    for (const INotationPartsPtr& excerptParts : excerptsParts()) {
        // removeMissingParts and sortParts are NotationParts methods, so a parts object of any
        // other type is skipped.
        auto* np = dynamic_cast<NotationParts*>(excerptParts.get());
        if (!np || !np->score()) {
            continue;
        }
        np->removeMissingParts(parts);
        // Lists the part score's own remaining parts in their current order, so sorting by it
        // keeps that order. For example, a part score holding B then A gets the list [B, A], which
        // leaves it unchanged.
        PartInstrumentList remaining;
        for (const Part* part : np->score()->parts()) {
            remaining.push_back(PartInstrument { part->id(), nullptr, true, false });
        }
        np->sortParts(remaining);
        np->setBracketsAndBarlines();
    }

    // Runs after the master score and every part score have their final parts, and before the edit
    // is closed.
    updatePartsAndSystemObjectStaves();
    endGlobalEdit();
}

void MasterNotationParts::removeParts(const IDList& partsIds)
{
    startGlobalEdit(globalActionName("Remove instruments"));
    // The master score is changed first, then each part notation gets the same ids. A part
    // notation that lacks a given id has nothing of it to remove.
    NotationParts::removeParts(partsIds);
    for (const INotationPartsPtr& parts : excerptsParts()) {
        parts->removeParts(partsIds);
    }
    endGlobalEdit();
}

void MasterNotationParts::removeStaves(const IDList& stavesIds)
{
    startGlobalEdit(globalActionName("Remove staves"));
    NotationParts::removeStaves(stavesIds);
    for (const INotationPartsPtr& parts : excerptsParts()) {
        parts->removeStaves(stavesIds);
    }
    endGlobalEdit();
}

bool MasterNotationParts::appendStaff(Staff* staff, const orva::ID& destinationPartId)
{
    ON_ASSERT_FAILED(staff) {
        return false;
    }
    startGlobalEdit(globalActionName("Add staff"));
    // The staff's id is cleared before it goes into the master score.
    staff->setId(orva::ID());
    NotationParts::appendStaff(staff, destinationPartId);
    for (const INotationPartsPtr& parts : excerptsParts()) {
        // Each part notation gets its own clone, linked to the master staff. If the part notation
        // refuses the clone, the clone is unlinked through the undo system and deleted, and only
        // that part notation goes without the staff.
        Staff* copy = staff->clone();
        if (!parts->appendStaffLinkedToMaster(copy, staff, destinationPartId)) {
            copy->undoUnlink();
            delete copy;
        }
    }
    endGlobalEdit();
    // True whenever staff is non-null, whatever the base call and the part notations return.
    return true;
}

bool MasterNotationParts::appendStaffLinkedToMaster(Staff*, Staff*, const orva::ID&)
{
    // The master score is the source of linked staves, never their target.
    return false;
}

bool MasterNotationParts::appendLinkedStaff(Staff* staff, const orva::ID& sourceStaffId, const orva::ID& destinationPartId)
{
    ON_ASSERT_FAILED(staff) {
        return false;
    }
    startGlobalEdit(globalActionName("Add linked staff"));
    staff->setId(orva::ID());
    NotationParts::appendLinkedStaff(staff, sourceStaffId, destinationPartId);
    for (const INotationPartsPtr& parts : excerptsParts()) {
        Staff* copy = staff->clone();
        // Unlike appendStaff, a refused clone here is unlinked with unlink() rather than
        // undoUnlink().
        if (!parts->appendLinkedStaff(copy, sourceStaffId, destinationPartId)) {
            copy->unlink();
            delete copy;
        }
    }
    endGlobalEdit();
    return true;
}

void MasterNotationParts::replaceInstrument(const InstrumentKey& key, const Instrument& newInstrument, const StaffType* newStaffType)
{
    startGlobalEdit(globalActionName("Replace instrument"));
    Part* part = partModifiable(key.partId);
    // Both values are read before the replacement, because afterwards the part holds the new
    // instrument. With no part or no instrument, the old transposition is Interval(0, 0).
    const bool main = part && isMainInstrumentForPart(key, part);
    const Interval oldTranspose = part && part->instrument() ? part->instrument()->transpose() : Interval(0, 0);

    NotationParts::replaceInstrument(key, newInstrument, newStaffType);
    for (const INotationPartsPtr& parts : excerptsParts()) {
        parts->replaceInstrument(key, newInstrument, newStaffType);
    }
    if (part) {
        // Runs once, after the master score and all part notations have the new instrument, and
        // compares against the transposition read before the change.
        Transpose::transpositionChanged(score(), part, Fraction(-1, 1), oldTranspose);
    }
    // Only the part's main instrument renames the part score that was made from this part.
    if (main) {
        if (Excerpt* excerpt = findExcerpt(part->id())) {
            std::vector<orva::String> names;
            // Every excerpt name is lowercased before being passed to formatUniqueExcerptName.
            for (const Excerpt* e : score()->masterScore()->excerpts()) {
                names.push_back(e->name().toLower());
            }
            // The part score's own name counts too: "Violin" becomes "Violin (1)".
            const orva::String title = formatUniqueExcerptName(part->partName(), names);
            if (Score* excerptScore = excerpt->excerptScore()) {
                // The rename goes through the part score's undo, so it belongs to the same undo
                // step.
                excerptScore->undo(new ChangeExcerptTitle(excerpt, title));
            }
        }
    }
    endGlobalEdit();
}

void MasterNotationParts::replaceDrumset(const InstrumentKey& key, const Drumset& newDrumset, bool undoable)
{
    startGlobalEdit(globalActionName("Edit drumset"));
    NotationParts::replaceDrumset(key, newDrumset, undoable);
    for (const INotationPartsPtr& parts : excerptsParts()) {
        parts->replaceDrumset(key, newDrumset, undoable);
    }
    endGlobalEdit();
}

void MasterNotationParts::addSystemObjects(const IDList& stavesIds)
{
    // An empty list returns before any edit is opened. These system marking edits run on the
    // master score only and are not repeated on the part notations.
    if (stavesIds.empty()) {
        return;
    }
    startGlobalEdit(globalActionName("Add system markings"));
    NotationParts::addSystemObjects(stavesIds);
    endGlobalEdit();
}

void MasterNotationParts::removeSystemObjects(const IDList& stavesIds)
{
    if (stavesIds.empty()) {
        return;
    }
    startGlobalEdit(globalActionName("Remove system markings"));
    NotationParts::removeSystemObjects(stavesIds);
    endGlobalEdit();
}

void MasterNotationParts::moveSystemObjects(const orva::ID& sourceStaffId, const orva::ID& destinationStaffId)
{
    startGlobalEdit(globalActionName("Move system markings"));
    NotationParts::moveSystemObjects(sourceStaffId, destinationStaffId);
    for (const INotationPartsPtr& parts : excerptsParts()) {
        parts->moveSystemObjects(sourceStaffId, destinationStaffId);
    }
    endGlobalEdit();
}

void MasterNotationParts::moveSystemObjectLayerBelowBottomStaff()
{
    // With no score, or only one staff, the assertion fails and the method returns without opening
    // an edit.
    ON_ASSERT_FAILED(score() && score()->nstaves() > 1) {
        return;
    }
    startGlobalEdit(globalActionName("Add system object layer below the bottom staff"));
    NotationParts::moveSystemObjectLayerBelowBottomStaff();
    endGlobalEdit();
}

void MasterNotationParts::moveSystemObjectLayerAboveBottomStaff()
{
    ON_ASSERT_FAILED(score() && score()->nstaves() > 1) {
        return;
    }
    startGlobalEdit(globalActionName("Remove system object layer below the bottom staff"));
    NotationParts::moveSystemObjectLayerAboveBottomStaff();
    endGlobalEdit();
}

void MasterNotationParts::onPartsRemoved(const std::vector<Part*>& parts)
{
    Score* s = score();
    MasterScore* master = s ? s->masterScore() : nullptr;
    if (!master) {
        return;
    }
    // Iterates over a local copy, because deleteExcerpt changes the master score's excerpt list
    // during the loop.
    const std::vector<Excerpt*> excerpts = master->excerpts();
    for (Excerpt* excerpt : excerpts) {
        const orva::ID id = excerpt->initialPartId();
        // An excerpt without a valid initial part id is never deleted here.
        if (!id.isValid()) {
            continue;
        }
        const bool removed = std::any_of(parts.begin(), parts.end(), [&id](const Part* p) { return p->id() == id; });
        if (removed) {
            master->deleteExcerpt(excerpt);
        }
    }
}
