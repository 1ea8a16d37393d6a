/*
 * Builds one notation's services in its constructor, each given this object so that it reaches the
 * score through IGetScore. It funnels their change events into one notationChanged notification.
 * The order of construction matters: the undo stack comes before interaction, and interaction
 * comes before MIDI input and parts, because these take earlier objects as arguments. Change
 * notifications are connected before the score is set. The name and title getters put strings
 * together from this score and its master score.
 */
#include "notation.h"

#include "global/log.h"

#include "engraving/dom/masterscore.h"
#include "engraving/dom/part.h"
#include "engraving/dom/score.h"

#include "notation/inotationconfiguration.h"

#include "masternotation.h"
#include "notationaccessibility.h"
#include "notationelements.h"
#include "notationinteraction.h"
#include "notationmidiinput.h"
#include "notationpainting.h"
#include "notationparts.h"
#include "notationsolomutestate.h"
#include "notationstyle.h"
#include "notationundostack.h"
#include "notationviewstate.h"

using namespace tes::notation;
using namespace tes::engraving;

namespace {
// Meta tag key read for the work title.
const orva::String kNotationWorkTitleTag = orva::String::fromAscii("workTitle");
// Joins project and part names, e.g. "Symphony" and "Violin" give "Symphony - Violin".
const orva::String kNotationNameSeparator = orva::String::fromAscii(" - ");
}

Notation::Notation(MasterNotation* master, const ivra::modularity::ContextPtr& iocCtx, Score* score)
    : ivra::modularity::Contextable(iocCtx), m_masterNotation(master)
{
    m_painting = std::make_shared<NotationPainting>(this, iocCtx);
    m_viewState = std::make_shared<NotationViewState>(this, iocCtx);
    m_soloMuteState = std::make_shared<NotationSoloMuteState>();
    m_undoStackController = std::make_shared<NotationUndoStack>(this, m_notationChanged);
    m_interaction = std::make_shared<NotationInteraction>(this, m_undoStackController);
    m_midiInput = std::make_shared<NotationMidiInput>(this, m_interaction, m_undoStackController, iocCtx);
    m_accessibility = std::make_shared<NotationAccessibility>(this);
    m_parts = std::make_shared<NotationParts>(this, m_interaction, m_undoStackController);
    m_style = std::make_shared<NotationStyle>(this, m_undoStackController);
    m_elements = std::make_shared<NotationElements>(this);

    // Runs after every service exists, since it subscribes to interaction, MIDI input, style and
    // parts.
    connectChangeNotifications();

    // With the default null score nothing changes, so scoreInited is not sent here.
    setScore(score);
}

Notation::~Notation()
{
    // The services go before the score pointer they ask for.
    m_parts.reset();
    m_undoStackController.reset();
    m_interaction.reset();
    m_midiInput.reset();
    m_accessibility.reset();
    m_style.reset();
    m_elements.reset();
    m_painting.reset();
    m_score = nullptr;
}

void Notation::connectChangeNotifications()
{
    auto changed = [this]() { notifyAboutNotationChanged(); };

    m_interaction->noteInput()->noteAdded().onNotify(this, changed);
    m_interaction->dragChanged().onNotify(this, changed);
    m_interaction->textEditingChanged().onNotify(this, changed);
    m_interaction->dropChanged().onNotify(this, changed);
    // The received notes themselves are ignored; only the fact of a change is passed on.
    m_midiInput->notesReceived().onReceive(this, [this](const std::vector<const Note*>&) {
        notifyAboutNotationChanged();
    });
    m_style->styleChanged().onNotify(this, changed);
    m_parts->partsChanged().onNotify(this, changed);

    // The canvas orientation changes the layout of a score laid out automatically.
    if (const std::shared_ptr<INotationConfiguration>& config = m_configuration.get()) {
        config->canvasOrientation().ch.onReceive(this, [this](const Orientation&) {
            if (m_score && m_score->autoLayoutEnabled()) {
                m_score->doLayoutRange(Fraction(0, 1), Fraction(-1, 1));
            }
        });
    }
}

void Notation::setParts(INotationPartsPtr parts)
{
    if (m_parts) {
        // Disconnects this object from the old parts object, so changes there no longer raise
        // notationChanged here.
        m_parts->partsChanged().disconnect(this);
    }
    m_parts = std::move(parts);
}

Score* Notation::score() const
{
    return m_score;
}

ivra::async::Notification Notation::scoreInited() const
{
    return m_scoreInited;
}

void Notation::setScore(Score* score)
{
    // Setting the same score again sends no scoreInited.
    if (m_score == score) {
        return;
    }
    m_score = score;
    m_scoreInited.notify();
}

tes::project::INotationProject* Notation::project() const
{
    return m_masterNotation ? m_masterNotation->project() : nullptr;
}

IMasterNotationPtr Notation::masterNotation() const
{
    // Only a master notation owned by a shared pointer can be handed out.
    IMasterNotationPtr master = m_masterNotation ? m_masterNotation->weak_from_this().lock() : nullptr;
    ON_ASSERT_FAILED(master) {
        return nullptr;
    }
    return master;
}

orva::String Notation::name() const
{
    return m_score ? m_score->name() : orva::String();
}

orva::String Notation::projectName() const
{
    const MasterScore* master = m_score ? m_score->masterScore() : nullptr;
    return master ? master->name() : orva::String();
}

orva::String Notation::projectNameAndPartName() const
{
    if (!m_score) {
        return orva::String();
    }
    orva::String result = projectName();
    // A master score gives the project name alone; a part score appends the separator and its own
    // name.
    if (!m_score->isMaster()) {
        result += kNotationNameSeparator + m_score->name();
    }
    return result;
}

orva::String Notation::workTitle() const
{
    if (!m_score) {
        return orva::String();
    }
    // A part score's own workTitle tag wins, and the fallback is the master score's name, not its
    // tag.
    const orva::String title = m_score->metaTag(kNotationWorkTitleTag);
    if (!title.empty()) {
        return title;
    }
    const MasterScore* master = m_score->masterScore();
    return master ? master->name() : orva::String();
}

orva::String Notation::projectWorkTitle() const
{
    const MasterScore* master = m_score ? m_score->masterScore() : nullptr;
    if (!master) {
        return orva::String();
    }
    const orva::String title = master->metaTag(kNotationWorkTitleTag);
    return title.empty() ? master->name() : title;
}

orva::String Notation::projectWorkTitleAndPartName() const
{
    if (!m_score) {
        return orva::String();
    }
    orva::String result = projectWorkTitle();
    if (!m_score->isMaster()) {
        result += kNotationNameSeparator + name();
    }
    return result;
}

bool Notation::isOpen() const
{
    return m_score ? m_score->isOpen() : false;
}

void Notation::setIsOpen(bool open)
{
    // An unchanged state returns early, so openChanged is sent only on a real change. With no
    // score, isOpen is false, so setIsOpen(false) returns quietly while setIsOpen(true) reaches
    // the assertion.
    if (isOpen() == open) {
        return;
    }
    Score* s = m_score;
    ON_ASSERT_FAILED(s) {
        return;
    }
    s->setIsOpen(open);
    m_openChanged.notify();
}

ivra::async::Notification Notation::openChanged() const
{
    return m_openChanged;
}

bool Notation::hasVisibleParts() const
{
    // Returns true at the first visible, non-null part, and false when there is no parts object,
    // no parts, or every part is hidden.
    if (!m_parts || !m_parts->hasParts()) {
        return false;
    }
    for (const Part* part : m_parts->partList()) {
        if (part && part->isVisible()) {
            return true;
        }
    }
    return false;
}

bool Notation::isMaster() const
{
    // A missing score fails the assertion and gives false.
    ON_ASSERT_FAILED(m_score) {
        return false;
    }
    return m_score->isMaster();
}

ViewMode Notation::viewMode() const
{
    return m_painting->viewMode();
}

void Notation::setViewMode(const ViewMode& viewMode)
{
    m_painting->setViewMode(viewMode);
}

ivra::async::Notification Notation::viewModeChanged() const
{
    return m_painting->viewModeChanged();
}

INotationPaintingPtr Notation::painting() const
{
    return m_painting;
}

INotationViewStatePtr Notation::viewState() const
{
    return m_viewState;
}

INotationSoloMuteStatePtr Notation::soloMuteState() const
{
    return m_soloMuteState;
}

INotationInteractionPtr Notation::interaction() const
{
    return m_interaction;
}

INotationMidiInputPtr Notation::midiInput() const
{
    return m_midiInput;
}

INotationUndoStackPtr Notation::undoStack() const
{
    return m_undoStackController;
}

INotationStylePtr Notation::style() const
{
    return m_style;
}

INotationElementsPtr Notation::elements() const
{
    return m_elements;
}

INotationAccessibilityPtr Notation::accessibility() const
{
    return m_accessibility;
}

INotationPartsPtr Notation::parts() const
{
    return m_parts;
}

ivra::async::Notification Notation::notationChanged() const
{
    return m_notationChanged;
}

void Notation::notifyAboutNotationChanged()
{
    m_notationChanged.notify();
}
