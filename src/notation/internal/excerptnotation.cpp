/*
 * Implements the notation of one part. It holds a part definition (Excerpt), may own it, and
 * attaches that definition's part score to the shared Notation base when inited. Name and
 * file-name queries forward to the definition and give empty values when there is none.
 * undoSetName records a rename as one undoable step. clone copies the definition into a new custom
 * one, owned by the new notation.
 */
#include "excerptnotation.h"

#include "global/log.h"
#include "global/types/translatablestring.h"

#include "engraving/dom/excerpt.h"
#include "engraving/dom/masterscore.h"
#include "engraving/editing/undo.h"

#include "notation/inotationundostack.h"

using namespace tes::notation;
using namespace tes::engraving;

ExcerptNotation::ExcerptNotation(MasterNotation* master, Excerpt* excerpt, const ivra::modularity::ContextPtr& iocCtx)
    : Notation(master, iocCtx), m_excerpt(excerpt)
{
}

ExcerptNotation::~ExcerptNotation()
{
    // The part score belongs to the master score (or, for a potential part, to the master
    // notation's clean-up): only our hold on it ends here.
    if (score()) {
        setScore(nullptr);
    }
    // Only a definition this notation owns is deleted; one held elsewhere is left alone.
    if (m_ownsExcerpt) {
        delete m_excerpt;
        m_excerpt = nullptr;
    }
}

void ExcerptNotation::init()
{
    if (m_inited) {
        return;
    }
    // A null definition leaves the notation without a score, yet it still counts as inited.
    setScore(m_excerpt ? m_excerpt->excerptScore() : nullptr);
    m_inited = true;
}

void ExcerptNotation::reinit(Excerpt* newExcerpt)
{
    // reinit bypasses init's once-only guard, so the score is always replaced and observers are
    // notified.
    m_inited = false;
    m_excerpt = newExcerpt;
    setScore(m_excerpt ? m_excerpt->excerptScore() : nullptr);
    m_inited = true;
    notifyAboutNotationChanged();
}

bool ExcerptNotation::isInited() const
{
    return m_inited;
}

bool ExcerptNotation::isCustom() const
{
    // With no definition the notation counts as custom and, below, as empty.
    return m_excerpt ? m_excerpt->custom() : true;
}

bool ExcerptNotation::isEmpty() const
{
    return m_excerpt ? m_excerpt->parts().empty() : true;
}

Excerpt* ExcerptNotation::excerpt() const
{
    return m_excerpt;
}

orva::String ExcerptNotation::name() const
{
    return m_excerpt ? m_excerpt->name() : orva::String();
}

void ExcerptNotation::setName(const orva::String& name)
{
    ON_ASSERT_FAILED(m_excerpt) {
        return;
    }
    // The names are compared before the change so observers are notified only on a real
    // difference, while the definition's setter runs every time.
    const bool changed = name != this->name();
    m_excerpt->setName(name, true);
    if (changed) {
        notifyAboutNotationChanged();
    }
}

void ExcerptNotation::undoSetName(const orva::String& name)
{
    // An unchanged name creates no undo entry.
    if (name == this->name()) {
        return;
    }
    Score* s = score();
    // With no score there is no history to record into, so the name is set directly.
    if (!s) {
        setName(name);
        return;
    }
    INotationUndoStackPtr stack = undoStack();
    stack->prepareChanges(orva::TranslatableString("undoableAction", "Rename part"));
    // The title change is pushed as an undo command; prepareChanges and commitChanges around it
    // make it one step named "Rename part".
    s->undo(new ChangeExcerptTitle(m_excerpt, name));
    stack->commitChanges();
    notifyAboutNotationChanged();
}

ivra::async::Notification ExcerptNotation::nameChanged() const
{
    return m_excerpt ? m_excerpt->nameChanged() : ivra::async::Notification();
}

bool ExcerptNotation::hasFileName() const
{
    return m_excerpt ? m_excerpt->hasFileName() : false;
}

orva::String ExcerptNotation::fileName() const
{
    return m_excerpt ? m_excerpt->fileName() : orva::String();
}

INotationPtr ExcerptNotation::notation()
{
    // Only a part notation owned by a shared pointer can be handed out.
    std::shared_ptr<ExcerptNotation> self = weak_from_this().lock();
    // A notation that no shared pointer owns yields null here.
    ON_ASSERT_FAILED(self) {
        return nullptr;
    }
    return self;
}

IExcerptNotationPtr ExcerptNotation::clone() const
{
    ON_ASSERT_FAILED(m_excerpt) {
        return nullptr;
    }
    // The copy is marked custom whatever the original was, and the new notation owns and deletes
    // it.
    Excerpt* copy = new Excerpt(*m_excerpt, true);
    copy->markAsCustom();
    auto result = std::make_shared<ExcerptNotation>(rawMasterNotation(), copy, iocContext());
    result->setOwnsExcerpt(true);
    return result;
}
