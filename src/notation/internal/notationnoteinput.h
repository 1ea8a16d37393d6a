#pragma once

#include <functional>

#include "global/async/asyncable.h"
#include "global/modularity/contextable.h"
#include "global/modularity/inject.h"
#include "global/modularity/ioc.h"
#include "global/types/translatablestring.h"

#include "global/accessibility/iaccessibilitycontroller.h"

#include "notation/igetscore.h"
#include "notation/inotationconfiguration.h"
#include "notation/inotationnoteinput.h"
#include "notation/inotationundostack.h"

namespace tes::engraving {
class EngravingItem;
class Segment;
}

namespace tes::notation {
class INotationInteraction;

//! The spoken name of an input method.
orva::TranslatableString nameOfNoteInputMethod(NoteInputMethod method);

//! The horizontal extent (x, width) of what the track holds in the segment, in segment
//! coordinates; (0, 0) for nothing measurable.
std::pair<double, double> segmentContentRect(const engraving::Segment* segment, engraving::track_idx_t track);

// Note input of a notation: switches note-input mode, keeps the score's input state in step with
// the selection and the method, and enters music at the input position. Owns no input state of
// its own: everything lives in the score's InputState.
class NotationNoteInput : public INotationNoteInput, public ivra::modularity::Contextable, public ivra::async::Asyncable
{
public:
    NotationNoteInput(const IGetScore* getScore, INotationInteraction* interaction, INotationUndoStackPtr undoStack,
                      const ivra::modularity::ContextPtr& iocCtx = nullptr);

    bool isNoteInputMode() const override;
    engraving::InputState& state() override;

    void startNoteInput(NoteInputMethod method = NoteInputMethod::BY_NOTE_NAME, bool focusNotation = true) override;
    void endNoteInput(bool resetState = false) override;
    ivra::async::Channel<bool> noteInputStarted() const override { return m_noteInputStarted; }
    ivra::async::Notification noteInputEnded() const override { return m_noteInputEnded; }

    bool usingNoteInputMethod(NoteInputMethod method) const override;
    void setNoteInputMethod(NoteInputMethod method) override;

    void addNote(const NoteInputParams& params, NoteAddingMode addingMode) override;
    void padNote(const Pad& pad) override;
    orva::Ret putNote(const orva::PointF& pos, bool replace, bool insert) override;
    void removeNote(const orva::PointF& pos) override;
    void addTuplet(const TupletOptions& options) override;

    void doubleNoteInputDuration() override;
    void halveNoteInputDuration() override;

    void addSlur(engraving::Slur* slur) override;
    void resetSlur() override;

    void addTie() override;
    void addLaissezVib() override;

    void setInputNote(const NoteInputParams& params) override;
    void setInputNotes(const NoteValList& notes) override;
    void moveInputNotes(bool up, PitchMode mode) override;
    void setRestMode(bool rest) override;
    void setAccidental(engraving::AccidentalType accidentalType) override;
    void setArticulation(SymbolId articulationSymbolId) override;
    void setDrumNote(int note) override;
    void setCurrentVoice(engraving::voice_idx_t voiceIndex) override;
    void setCurrentTrack(engraving::track_idx_t trackIndex) override;

    orva::RectF cursorRect() const override;

    ivra::async::Notification noteAdded() const override { return m_noteAdded; }
    ivra::async::Notification stateChanged() const override { return m_stateChanged; }

    //! The visible canvas rectangle of the view; without one the start position is not searched
    //! in the visible area.
    void setGetViewRectFunc(const std::function<orva::RectF()>& func);

    //! What the selection change does to the input state; run by the interaction's selection
    //! notification.
    void onSelectionChanged();

    engraving::EngravingItem* resolveNoteInputStartPosition() const;
    void setupInputNote();
    engraving::NoteVal noteValForLine(int line) const;
    void updateInputState();

private:
    engraving::Score* score() const { return m_getScore ? m_getScore->score() : nullptr; }
    bool shouldSetupInputNote() const;

    void startEdit(const orva::TranslatableString& text);
    void apply();
    //! One undo step around a score command that changes the input duration.
    void runDurationCommand(const char* undoText, void (engraving::Score::*command)());

    // What the interaction does for note input
    void selectItem(engraving::EngravingItem* item);
    void showItem(const engraving::EngravingItem* item);
    void showInputChordRest();
    void checkAndShowError();
    void hideShadowNote();

    void announce(const orva::TranslatableString& text);

    void notifyAboutStateChanged();
    void notifyNoteAddedChanged();
    void notifyAboutNoteInputStarted(bool focusNotation);
    void notifyAboutNoteInputEnded();

    ivra::modularity::GlobalInject<INotationConfiguration> m_configuration;
    ivra::modularity::ContextInject<orva::accessibility::IAccessibilityController> m_accessibilityController { this };

    const IGetScore* m_getScore = nullptr;
    INotationInteraction* m_interaction = nullptr;
    INotationUndoStackPtr m_undoStack;
    ivra::async::Notification m_stateChanged;
    ivra::async::Notification m_noteAdded;
    ivra::async::Channel<bool> m_noteInputStarted;
    ivra::async::Notification m_noteInputEnded;
    std::function<orva::RectF()> m_getViewRect;
};
}
