#pragma once

#include "notation/igetscore.h"
#include "notation/inotationnoteinput.h"

namespace tes::notation {
// Note input of a notation: the score's input state, switched off and on by the user.
class NotationNoteInput : public INotationNoteInput
{
public:
    explicit NotationNoteInput(const IGetScore* getScore = nullptr)
        : m_getScore(getScore) {}

    bool isNoteInputMode() const override;
    void endNoteInput(bool resetState = false) override;
    ivra::async::Notification noteInputEnded() const override { return m_noteInputEnded; }

    ivra::async::Notification stateChanged() const override { return m_stateChanged; }

    ivra::async::Notification noteAdded() const override { return m_noteAdded; }

private:
    engraving::Score* score() const { return m_getScore ? m_getScore->score() : nullptr; }

    const IGetScore* m_getScore = nullptr;
    ivra::async::Notification m_noteInputEnded;
    ivra::async::Notification m_stateChanged;
    ivra::async::Notification m_noteAdded;
};
}
