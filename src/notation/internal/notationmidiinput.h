#pragma once

#include "global/modularity/contextable.h"

#include "notation/igetscore.h"
#include "notation/inotationinteraction.h"
#include "notation/inotationmidiinput.h"
#include "notation/inotationundostack.h"

namespace tes::notation {
// MIDI input into a notation; nothing feeds it in this engine.
class NotationMidiInput : public INotationMidiInput, public ivra::modularity::Contextable
{
public:
    NotationMidiInput(IGetScore* getScore, INotationInteractionPtr notationInteraction, INotationUndoStackPtr undoStack,
                      const ivra::modularity::ContextPtr& iocCtx)
        : ivra::modularity::Contextable(iocCtx), m_getScore(getScore), m_interaction(std::move(notationInteraction)),
        m_undoStack(std::move(undoStack)) {}

    ivra::async::Channel<std::vector<const engraving::Note*> > notesReceived() const override { return m_notesChanged; }

private:
    IGetScore* m_getScore = nullptr;
    INotationInteractionPtr m_interaction;
    INotationUndoStackPtr m_undoStack;
    ivra::async::Channel<std::vector<const engraving::Note*> > m_notesChanged;
};
}
