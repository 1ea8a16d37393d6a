/*
 * Keeps the project's notation document in step with its master score. Setting a master score
 * subscribes to the score's change channel, starts playback and wraps each of the score's excerpts
 * in an ExcerptNotation. Real part notations live in m_excerpts and are rebuilt by updateExcerpts
 * only when the master flags its excerpts as changed; setExcerpts and resetExcerpt instead edit
 * the master's excerpt list inside an undo group and clear that flag themselves. Part notations
 * that could still be made are cached in m_potentialExcerpts, marked stale by any part-list change
 * and rebuilt lazily when read. Every excerpt notation is assumed to be an ExcerptNotation.
 */
#include "masternotation.h"

#include <algorithm>

#include "global/log.h"
#include "global/profiler/profiler.h"
#include "global/types/translatablestring.h"

#include "engraving/dom/excerpt.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/part.h"
#include "engraving/dom/score.h"

#include "excerptnotation.h"
#include "masternotationparts.h"
#include "notationplayback.h"

using namespace tes::notation;
using namespace tes::engraving;

namespace {
// Downcasts without a type check, so every IExcerptNotation held here must be an ExcerptNotation;
// a null pointer gives null.
ExcerptNotation* masterExcerptNotation(const IExcerptNotationPtr& excerpt)
{
    return static_cast<ExcerptNotation*>(excerpt.get());
}

// The whole score laid out at once.
void masterLayoutWholeScore(Score* score)
{
    if (score) {
        score->doLayoutRange(Fraction(0, 1), Fraction(-1, 1));
    }
}
}

MasterNotation::MasterNotation(project::INotationProject* project, const ivra::modularity::ContextPtr& iocCtx)
    : Notation(this, iocCtx), m_project(project)
{
    // The parts object must exist before the subscriptions below, which forward part edits to
    // notationChanged and mark the potential-excerpt cache stale.
    setParts(std::make_shared<MasterNotationParts>(this, interaction(), undoStack()));

    m_notationPlayback = std::make_shared<NotationPlayback>(this, notationChanged(), iocCtx);

    INotationPartsPtr partsObject = parts();
    partsObject->partsChanged().onNotify(this, [this]() {
        notifyAboutNotationChanged();
    });
    orva::NotifyList<const Part*> partList = partsObject->partList();
    partList.onChanged(this, [this]() { onPartsChanged(); });
    partList.onItemAdded(this, [this](const Part*) { onPartsChanged(); });
    partList.onItemRemoved(this, [this](const Part*) { onPartsChanged(); });
}

MasterNotation::~MasterNotation()
{
    // Parts go first, then the part scores of the cached potential notations are deleted; the real
    // excerpts' scores are not touched here.
    setParts(nullptr);
    unloadExcerpts(m_potentialExcerpts);
}

tes::project::INotationProject* MasterNotation::project() const
{
    return m_project;
}

MasterScore* MasterNotation::masterScore() const
{
    Score* s = score();
    // Null both when there is no score and when the current score is not a master.
    return (s && s->isMaster()) ? static_cast<MasterScore*>(s) : nullptr;
}

void MasterNotation::setMasterScore(MasterScore* score)
{
    PROFILE_FUNCTION();

    // Setting the same score again is a no-op, so the subscriptions in initAfterSettingScore are
    // not added twice; a null score after a non-null one clears the score and then trips the
    // assertion there.
    if (masterScore() == score) {
        return;
    }
    setScore(score);
    if (score) {
        score->updateSwing();
    }
    initAfterSettingScore(score);
}

void MasterNotation::initAfterSettingScore(MasterScore* score)
{
    PROFILE_FUNCTION();

    ON_ASSERT_FAILED(score) {
        return;
    }

    score->changesChannel().onReceive(this, [this](const ScoreChanges& changes) {
        // Changes made during text editing are ignored; any other change lets updateExcerpts sync
        // the part list, and that returns early unless the master flags its excerpts as changed.
        if (changes.textEditing) {
            return;
        }
        updateExcerpts();
    });

    m_notationPlayback->init();

    initExcerptNotations(score->excerpts());
}

void MasterNotation::initExcerptNotations(const std::vector<Excerpt*>& excerpts)
{
    PROFILE_FUNCTION();

    MasterScore* master = masterScore();
    ExcerptNotationList notationExcerpts;
    notationExcerpts.reserve(excerpts.size());
    for (Excerpt* excerpt : excerpts) {
        // Excerpts with no content are filled from the master before they are wrapped; without a
        // master they are wrapped as they are.
        if (excerpt->isEmpty() && master) {
            master->initEmptyExcerpt(excerpt);
        }
        auto excerptNotation = std::make_shared<ExcerptNotation>(this, excerpt, iocContext());
        excerptNotation->init();
        notationExcerpts.push_back(excerptNotation);
    }
    if (master) {
        // Clearing the flag keeps updateExcerpts from rescanning a list these notations already
        // mirror.
        master->setExcerptsChanged(false);
    }
    doSetExcerpts(notationExcerpts);
}

void MasterNotation::doSetExcerpts(const ExcerptNotationList& excerpts)
{
    PROFILE_FUNCTION();

    // updateExcerpts passes a temporary and setExcerpts a caller's list; the guard also allows
    // m_excerpts itself to be passed.
    if (&excerpts != &m_excerpts) {
        m_excerpts = excerpts;
    }
    m_excerptsChanged.notify();
    if (auto masterParts = std::dynamic_pointer_cast<MasterNotationParts>(parts())) {
        masterParts->setExcerpts(m_excerpts);
    }
    // The cache is recomputed against the new list, so a part that just gained a real excerpt
    // leaves it.
    updatePotentialExcerpts();
}

void MasterNotation::updatePotentialExcerpts() const
{
    PROFILE_FUNCTION();

    MasterScore* master = masterScore();
    if (!master) {
        return;
    }

    ExcerptNotationList result;
    std::vector<Part*> partsWithoutExcerpt;
    for (Part* part : master->parts()) {
        const orva::ID& id = part->id();
        // A part counts as covered when a real excerpt's initial part id matches it.
        auto hasPart = [&id](const IExcerptNotationPtr& e) {
            const Excerpt* ex = masterExcerptNotation(e)->excerpt();
            return ex && ex->initialPartId() == id;
        };
        if (std::any_of(m_excerpts.begin(), m_excerpts.end(), hasPart)) {
            continue;
        }
        // While the cache is fresh, an existing potential notation for the part is reused; after
        // onPartsChanged every uncovered part gets a newly created one.
        if (!m_needUpdatePotentialExcerpts) {
            auto it = std::find_if(m_potentialExcerpts.begin(), m_potentialExcerpts.end(), hasPart);
            if (it != m_potentialExcerpts.end()) {
                result.push_back(*it);
                continue;
            }
        }
        partsWithoutExcerpt.push_back(part);
    }

    // Example: parts A, B, C with a real excerpt for A and a fresh cached notation for B: only C
    // is created here and the result is B, C. New excerpts belong to their notations until
    // setExcerpts hands them to the master.
    if (!partsWithoutExcerpt.empty()) {
        MasterNotation* self = const_cast<MasterNotation*>(this);
        for (Excerpt* excerpt : Excerpt::createExcerptsFromParts(partsWithoutExcerpt, master)) {
            auto excerptNotation = std::make_shared<ExcerptNotation>(self, excerpt, iocContext());
            excerptNotation->setOwnsExcerpt(true);
            result.push_back(excerptNotation);
        }
    }

    // Cached notations that were not taken over go now, with their part scores; one that
    // became a real part keeps its score.
    ExcerptNotationList dropped;
    for (const IExcerptNotationPtr& e : m_potentialExcerpts) {
        if (std::find(result.begin(), result.end(), e) == result.end()
            && std::find(m_excerpts.begin(), m_excerpts.end(), e) == m_excerpts.end()) {
            dropped.push_back(e);
        }
    }
    // The stale flag is reset only after the cache is rebuilt; a cached notation that moved into
    // m_excerpts is neither kept here nor unloaded.
    m_potentialExcerpts = std::move(result);
    const_cast<MasterNotation*>(this)->unloadExcerpts(dropped);
    m_needUpdatePotentialExcerpts = false;
}

void MasterNotation::updateExcerpts()
{
    PROFILE_FUNCTION();

    MasterScore* master = masterScore();
    // Runs only when the master reports its excerpts changed; the flag is cleared at the end.
    if (!master || !master->excerptsChanged()) {
        return;
    }

    const std::vector<Excerpt*>& masterExcerpts = master->excerpts();
    ExcerptNotationList result;
    // Existing notations keep their order and are dropped once their excerpt has left the master's
    // list; new excerpts are appended in the master's order.
    for (const IExcerptNotationPtr& e : m_excerpts) {
        Excerpt* ex = masterExcerptNotation(e)->excerpt();
        if (std::find(masterExcerpts.begin(), masterExcerpts.end(), ex) != masterExcerpts.end()) {
            result.push_back(e);
        }
    }

    // A copy: laying out or initialising may touch the master's list.
    const std::vector<Excerpt*> excerptsCopy = masterExcerpts;
    for (Excerpt* ex : excerptsCopy) {
        // containsExcerpt checks m_excerpts, which still holds the old list, so an excerpt that is
        // already wrapped is not wrapped again.
        if (containsExcerpt(ex)) {
            continue;
        }
        auto excerptNotation = std::make_shared<ExcerptNotation>(this, ex, iocContext());
        excerptNotation->init();
        // Only part scores marked open are laid out now; closed ones are laid out when opened
        // through setExcerptIsOpen.
        if (Score* partScore = excerptNotation->score(); partScore && partScore->isOpen()) {
            masterLayoutWholeScore(partScore);
        }
        initNotationSoloMuteState(excerptNotation->notation());
        result.push_back(excerptNotation);
    }

    doSetExcerpts(result);
    master->setExcerptsChanged(false);
}

bool MasterNotation::containsExcerpt(const Excerpt* excerpt) const
{
    return std::any_of(m_excerpts.begin(), m_excerpts.end(), [excerpt](const IExcerptNotationPtr& e) {
        return masterExcerptNotation(e)->excerpt() == excerpt;
    });
}

void MasterNotation::unloadExcerpts(ExcerptNotationList& excerpts)
{
    // Only the part scores are taken out and deleted; the Excerpt objects stay, and the list is
    // emptied in every case.
    for (const IExcerptNotationPtr& e : excerpts) {
        Excerpt* ex = masterExcerptNotation(e)->excerpt();
        if (ex && ex->excerptScore()) {
            Score* partScore = ex->takeExcerptScore();
            delete partScore;
        }
    }
    excerpts.clear();
}

int MasterNotation::tvxVersion() const
{
    const MasterScore* master = masterScore();
    // 0 when no master score is set.
    return master ? master->mscVersion() : 0;
}

INotationPtr MasterNotation::notation()
{
    // Only a master notation owned by a shared pointer can be handed out.
    std::shared_ptr<MasterNotation> self = weak_from_this().lock();
    ON_ASSERT_FAILED(self) {
        return nullptr;
    }
    return self;
}

IExcerptNotationPtr MasterNotation::createEmptyExcerpt(const orva::String& name) const
{
    // The new excerpt belongs to the notation and is not in the master's list until setExcerpts
    // adds it; a null master score is passed on as is.
    auto excerptNotation = std::make_shared<ExcerptNotation>(const_cast<MasterNotation*>(this), new Excerpt(masterScore()),
                                                             iocContext());
    excerptNotation->setOwnsExcerpt(true);
    excerptNotation->setName(name);
    return excerptNotation;
}

const ExcerptNotationList& MasterNotation::excerpts() const
{
    return m_excerpts;
}

ivra::async::Notification MasterNotation::excerptsChanged() const
{
    return m_excerptsChanged;
}

const ExcerptNotationList& MasterNotation::potentialExcerpts() const
{
    // Each read refreshes the cache, so the returned list matches the current parts and real
    // excerpts.
    updatePotentialExcerpts();
    return m_potentialExcerpts;
}

void MasterNotation::initExcerpts(const ExcerptNotationList& excerpts)
{
    MasterScore* master = masterScore();
    ON_ASSERT_FAILED(master) {
        return;
    }
    for (const IExcerptNotationPtr& e : excerpts) {
        ExcerptNotation* excerptNotation = masterExcerptNotation(e);
        // The master initialises each excerpt without adding it to its list; then the notation is
        // set up and its solo/mute state is derived from the master's parts.
        master->initExcerpt(excerptNotation->excerpt());
        excerptNotation->init();
        initNotationSoloMuteState(excerptNotation->notation());
    }
}

void MasterNotation::setExcerpts(const ExcerptNotationList& excerpts)
{
    PROFILE_FUNCTION();

    // Lists compare by pointer, so a reorder counts as a change while the same list is a no-op.
    if (excerpts == m_excerpts) {
        return;
    }
    MasterScore* score = masterScore();
    ON_ASSERT_FAILED(score) {
        return;
    }

    undoStack()->prepareChanges(orva::TranslatableString("undoableAction", "Add/remove parts"));

    // Removals come first: any current notation missing from the new list has its excerpt deleted
    // from the master score.
    for (const IExcerptNotationPtr& e : m_excerpts) {
        if (std::find(excerpts.begin(), excerpts.end(), e) == excerpts.end()) {
            score->deleteExcerpt(masterExcerptNotation(e)->excerpt());
        }
    }

    for (size_t i = 0; i < excerpts.size(); ++i) {
        ExcerptNotation* n = masterExcerptNotation(excerpts[i]);
        if (std::find(m_excerpts.begin(), m_excerpts.end(), excerpts[i]) == m_excerpts.end()) {
            // The master score takes the part definition over.
            n->setOwnsExcerpt(false);
            score->initAndAddExcerpt(n->excerpt(), false);
            n->init();
            initNotationSoloMuteState(n->notation());
            continue;
        }
        // Kept excerpts are moved within the master's own list to their index in the new list,
        // clamped to its last slot. Example: with master list X, Y, Z and new order Z, X, Y, step
        // 0 moves Z from 2 to 0, giving Z, X, Y, and the later steps find nothing to move.
        std::vector<Excerpt*>& list = const_cast<std::vector<Excerpt*>&>(score->excerpts());
        auto it = std::find(list.begin(), list.end(), n->excerpt());
        if (it == list.end()) {
            continue;
        }
        const size_t from = static_cast<size_t>(it - list.begin());
        const size_t to = std::min(i, list.size() - 1);
        if (from == to) {
            continue;
        }
        Excerpt* moved = list[from];
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(from));
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(to), moved);
    }

    // Clearing the flag before the commit keeps updateExcerpts, which returns while the flag is
    // clear, from rebuilding the list that doSetExcerpts sets next.
    score->setExcerptsChanged(false);
    undoStack()->commitChanges();
    doSetExcerpts(excerpts);
}

void MasterNotation::resetExcerpt(IExcerptNotationPtr excerptNotation)
{
    PROFILE_FUNCTION();

    ExcerptNotation* n = excerptNotation ? masterExcerptNotation(excerptNotation) : nullptr;
    MasterScore* score = masterScore();
    if (!n || !n->isInited() || !score) {
        return;
    }

    undoStack()->prepareChanges(orva::TranslatableString("undoableAction", "Reset part"));

    Excerpt* oldExcerpt = n->excerpt();
    const Score* oldPartScore = oldExcerpt->excerptScore();
    // The open state is read before the old excerpt is deleted and is given to the new part score.
    const bool wasOpen = oldPartScore && oldPartScore->isOpen();
    score->deleteExcerpt(oldExcerpt);

    // The replacement is built from the old excerpt and the same notation object is re-pointed to
    // it, so holders of that notation keep a valid one.
    Excerpt* newExcerpt = new Excerpt(*oldExcerpt, false);
    score->initAndAddExcerpt(newExcerpt, false);
    if (Score* newPartScore = newExcerpt->excerptScore()) {
        newPartScore->setIsOpen(wasOpen);
    }
    n->reinit(newExcerpt);

    score->setExcerptsChanged(false);
    undoStack()->commitChanges();
}

void MasterNotation::sortExcerpts(ExcerptNotationList& excerpts)
{
    PROFILE_FUNCTION();

    std::vector<orva::ID> partIds;
    if (const MasterScore* master = masterScore()) {
        for (const Part* part : master->parts()) {
            partIds.push_back(part->id());
        }
    }
    // The rank is the index of the excerpt's initial part among the master's parts; a missing
    // excerpt or an unknown part ranks after all of them. Example: parts P1 and P2 give ranks 0
    // and 1, and an unknown part ranks 2.
    auto partRank = [&partIds](const ExcerptNotation* n) {
        const Excerpt* ex = n->excerpt();
        auto it = ex ? std::find(partIds.begin(), partIds.end(), ex->initialPartId()) : partIds.end();
        return static_cast<size_t>(it - partIds.begin());
    };
    std::sort(excerpts.begin(), excerpts.end(), [&partRank](const IExcerptNotationPtr& a, const IExcerptNotationPtr& b) {
        const ExcerptNotation* na = masterExcerptNotation(a);
        const ExcerptNotation* nb = masterExcerptNotation(b);
        // Excerpts made from parts come before custom ones; custom ones sort by name and the
        // others by part order.
        if (na->isCustom() != nb->isCustom()) {
            return !na->isCustom();
        }
        if (na->isCustom()) {
            return na->name() < nb->name();
        }
        return partRank(na) < partRank(nb);
    });
}

void MasterNotation::setExcerptIsOpen(const INotationPtr excerptNotation, bool open)
{
    ON_ASSERT_FAILED(excerptNotation) {
        return;
    }
    // Nothing happens when the state is unchanged; opening lays out the whole part score, while
    // closing does nothing more.
    if (excerptNotation->isOpen() == open) {
        return;
    }
    excerptNotation->setIsOpen(open);
    if (open) {
        INotationElementsPtr elements = excerptNotation->elements();
        masterLayoutWholeScore(elements ? elements->msScore() : nullptr);
    }
}

INotationPartsPtr MasterNotation::parts() const
{
    return Notation::parts();
}

bool MasterNotation::hasParts() const
{
    INotationPartsPtr p = parts();
    return p ? p->hasParts() : false;
}

ivra::async::Notification MasterNotation::hasPartsChanged() const
{
    return m_hasPartsChanged;
}

INotationPlaybackPtr MasterNotation::playback() const
{
    return m_notationPlayback;
}

void MasterNotation::initNotationSoloMuteState(const INotationPtr notation)
{
    ON_ASSERT_FAILED(notation) {
        return;
    }
    INotationSoloMuteStatePtr state = notation->soloMuteState();
    INotationPartsPtr masterParts = parts();
    INotationPartsPtr notationParts = notation->parts();
    // Nothing is set when the notation has no solo/mute state or the master has no parts object.
    if (!state || !masterParts) {
        return;
    }
    for (const Part* masterPart : masterParts->partList()) {
        const Part* own = notationParts ? notationParts->part(masterPart->id()) : nullptr;
        INotationSoloMuteState::SoloMuteState soloMute;
        // A part is muted in this notation when the notation lacks it or its own copy is hidden;
        // solo starts off everywhere.
        soloMute.mute = !own || !own->isVisible();
        soloMute.solo = false;
        for (const InstrumentTrackId& trackId : masterPart->instrumentTrackIdSet()) {
            state->setTrackSoloMuteState(trackId, soloMute);
        }
        // A part's chord symbol track gets the same state as its instrument tracks.
        if (masterPart->hasChordSymbol()) {
            const InstrumentTrackId chordSymbolsTrack = m_notationPlayback->chordSymbolsTrackId(masterPart->id());
            state->setTrackSoloMuteState(chordSymbolsTrack, soloMute);
        }
    }
}

void MasterNotation::onPartsChanged()
{
    // The cache is only marked stale here; the rebuild waits for the next updatePotentialExcerpts.
    m_hasPartsChanged.notify();
    m_needUpdatePotentialExcerpts = true;
}
