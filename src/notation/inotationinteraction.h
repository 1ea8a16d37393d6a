#pragma once

#include <memory>

#include "global/async/notification.h"

#include "engraving/rendering/paintoptions.h"

#include "inotationnoteinput.h"

namespace orva::draw {
class Painter;
}

namespace tes::notation {
// The user's interaction with a notation: note input, drags, text editing, drops.
class INotationInteraction
{
public:
    virtual ~INotationInteraction() = default;

    virtual INotationNoteInputPtr noteInput() const = 0;

    // Empties the score's selection.
    virtual void clearSelection() = 0;

    // Paints the interaction overlays over the painted pages.
    virtual void paint(orva::draw::Painter* painter, const engraving::rendering::PaintOptions& opt) = 0;

    virtual ivra::async::Notification dragChanged() const = 0;

    //! A text item is being edited; ending the edit commits the typed text.
    virtual bool isTextEditingStarted() const = 0;
    virtual void endEditText() = 0;
    virtual ivra::async::Notification textEditingChanged() const = 0;
    virtual ivra::async::Notification dropChanged() const = 0;
};

using INotationInteractionPtr = std::shared_ptr<INotationInteraction>;
}
