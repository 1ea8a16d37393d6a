/*
 * Declares Notation: one score's document object that owns its services as shared pointers and
 * offers them through INotation. The score itself is a raw pointer that the object does not own,
 * set through setScore.
 */
#pragma once

#include <memory>

#include "global/async/asyncable.h"
#include "global/async/notification.h"
#include "global/modularity/contextable.h"
#include "global/modularity/inject.h"

#include "notation/igetscore.h"
#include "notation/inotation.h"

namespace tes::engraving {
class Score;
}

namespace tes::notation {
class INotationConfiguration;
class MasterNotation;
class NotationAccessibility;
class NotationElements;
class NotationInteraction;
class NotationMidiInput;
class NotationPainting;
class NotationSoloMuteState;
class NotationStyle;
class NotationUndoStack;
class NotationViewState;

// The document object over one score, master or part: names, titles, open state, and the
// services that work on the score, which all reach the score through it.
class Notation : virtual public INotation, public IGetScore, public ivra::modularity::Contextable,
    public ivra::async::Asyncable
{
public:
    // The score is optional at construction and may be set later with setScore.
    explicit Notation(MasterNotation* master, const ivra::modularity::ContextPtr& iocCtx, engraving::Score* score = nullptr);
    ~Notation() override;

    Notation(const Notation&) = delete;
    Notation& operator=(const Notation&) = delete;

    // IGetScore
    engraving::Score* score() const override;
    ivra::async::Notification scoreInited() const override;
    // Sends scoreInited only when the pointer actually changes.
    void setScore(engraving::Score* score);

    // INotation
    project::INotationProject* project() const override;
    IMasterNotationPtr masterNotation() const override;

    orva::String name() const override;
    orva::String projectName() const override;
    orva::String projectNameAndPartName() const override;
    orva::String workTitle() const override;
    orva::String projectWorkTitle() const override;
    orva::String projectWorkTitleAndPartName() const override;

    bool isOpen() const override;
    void setIsOpen(bool open) override;
    ivra::async::Notification openChanged() const override;

    bool hasVisibleParts() const override;
    bool isMaster() const override;

    ViewMode viewMode() const override;
    void setViewMode(const ViewMode& viewMode) override;
    ivra::async::Notification viewModeChanged() const override;

    INotationPaintingPtr painting() const override;
    INotationViewStatePtr viewState() const override;
    INotationSoloMuteStatePtr soloMuteState() const override;
    INotationInteractionPtr interaction() const override;
    INotationMidiInputPtr midiInput() const override;
    INotationUndoStackPtr undoStack() const override;
    INotationStylePtr style() const override;
    INotationElementsPtr elements() const override;
    INotationAccessibilityPtr accessibility() const override;
    INotationPartsPtr parts() const override;

    ivra::async::Notification notationChanged() const override;

    // Sends notationChanged; the services' own change signals are routed here.
    void notifyAboutNotationChanged();

protected:
    // Replaces the parts object (the master notation puts its own in).
    void setParts(INotationPartsPtr parts);
    // Raw, non-owning pointer, possibly null; masterNotation() gives the shared form.
    MasterNotation* rawMasterNotation() const { return m_masterNotation; }

private:
    void connectChangeNotifications();

    // Read once while connecting notifications, for canvas orientation changes.
    ivra::modularity::GlobalInject<INotationConfiguration> m_configuration;

    INotationPartsPtr m_parts;
    // Held by its concrete type so it can be passed to the interaction, MIDI input, parts and
    // style objects at construction.
    std::shared_ptr<NotationUndoStack> m_undoStackController;
    ivra::async::Notification m_notationChanged;

    // Not owned; it may be null, in which case project() and masterNotation() return null.
    MasterNotation* m_masterNotation = nullptr;
    // Not owned; it is read by every service through score().
    engraving::Score* m_score = nullptr;
    ivra::async::Notification m_scoreInited;
    ivra::async::Notification m_openChanged;

    std::shared_ptr<NotationPainting> m_painting;
    std::shared_ptr<NotationViewState> m_viewState;
    std::shared_ptr<NotationSoloMuteState> m_soloMuteState;
    std::shared_ptr<NotationInteraction> m_interaction;
    std::shared_ptr<NotationStyle> m_style;
    std::shared_ptr<NotationMidiInput> m_midiInput;
    std::shared_ptr<NotationAccessibility> m_accessibility;
    std::shared_ptr<NotationElements> m_elements;
};

using NotationPtr = std::shared_ptr<Notation>;
}
