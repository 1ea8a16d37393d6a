#pragma once

#include <memory>

#include "notation/inotationinteraction.h"
#include "notation/inotationundostack.h"

namespace tes::notation {
class Notation;
class NotationNoteInput;

// The user's interaction with a notation. Without a view there is nothing to draw over
// the pages, so paint draws nothing.
class NotationInteraction : public INotationInteraction
{
public:
    NotationInteraction(Notation* notation, INotationUndoStackPtr undoStack);

    INotationNoteInputPtr noteInput() const override;
    void clearSelection() override;
    void paint(orva::draw::Painter* painter, const engraving::rendering::PaintOptions& opt) override;

    ivra::async::Notification dragChanged() const override { return m_dragChanged; }

    // Texts are edited in a view; without one no edit is ever under way.
    bool isTextEditingStarted() const override { return false; }
    void endEditText() override {}
    ivra::async::Notification textEditingChanged() const override { return m_textEditingChanged; }
    ivra::async::Notification dropChanged() const override { return m_dropChanged; }

private:
    Notation* m_notation = nullptr;
    INotationUndoStackPtr m_undoStack;
    std::shared_ptr<NotationNoteInput> m_noteInput;
    ivra::async::Notification m_dragChanged;
    ivra::async::Notification m_textEditingChanged;
    ivra::async::Notification m_dropChanged;
};
}
