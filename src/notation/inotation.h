#pragma once

#include <memory>
#include <vector>

#include "global/async/notification.h"
#include "global/types/string.h"

#include "notationtypes.h"
#include "inotationaccessibility.h"
#include "inotationelements.h"
#include "inotationinteraction.h"
#include "inotationmidiinput.h"
#include "inotationpainting.h"
#include "inotationparts.h"
#include "inotationsolomutestate.h"
#include "inotationstyle.h"
#include "inotationundostack.h"
#include "inotationviewstate.h"

namespace tes::project {
class INotationProject;
}

namespace tes::notation {
class IMasterNotation;
using IMasterNotationPtr = std::shared_ptr<IMasterNotation>;

// One notation of a project: the full score or one part. The operations that a caller
// which only exports pages needs are pure; the others answer neutral values unless the
// notation overrides them (a full notation overrides every one).
class INotation
{
public:
    virtual ~INotation() = default;

    virtual project::INotationProject* project() const { return nullptr; }
    virtual IMasterNotationPtr masterNotation() const { return nullptr; }

    // Names: the score's, its master score's and both joined by " - " for a part.
    virtual orva::String name() const { return orva::String(); }
    virtual orva::String projectName() const { return orva::String(); }
    virtual orva::String projectNameAndPartName() const { return orva::String(); }
    // Document titles: the "workTitle" meta tag, else the name.
    virtual orva::String workTitle() const { return orva::String(); }
    virtual orva::String projectWorkTitle() const = 0;
    virtual orva::String projectWorkTitleAndPartName() const = 0;

    virtual bool isOpen() const { return false; }
    virtual void setIsOpen(bool open) { (void)open; }
    virtual ivra::async::Notification openChanged() const { return ivra::async::Notification(); }

    virtual bool hasVisibleParts() const { return false; }
    virtual bool isMaster() const { return false; }

    virtual ViewMode viewMode() const { return ViewMode::PAGE; }
    virtual void setViewMode(const ViewMode& viewMode) { (void)viewMode; }
    virtual ivra::async::Notification viewModeChanged() const { return ivra::async::Notification(); }

    virtual INotationPaintingPtr painting() const = 0;
    virtual INotationViewStatePtr viewState() const { return nullptr; }
    virtual INotationSoloMuteStatePtr soloMuteState() const { return nullptr; }
    virtual INotationInteractionPtr interaction() const { return nullptr; }
    virtual INotationMidiInputPtr midiInput() const { return nullptr; }
    virtual INotationUndoStackPtr undoStack() const { return nullptr; }
    virtual INotationStylePtr style() const { return nullptr; }
    virtual INotationElementsPtr elements() const = 0;
    virtual INotationAccessibilityPtr accessibility() const { return nullptr; }
    virtual INotationPartsPtr parts() const { return nullptr; }

    virtual ivra::async::Notification notationChanged() const { return ivra::async::Notification(); }
};

using INotationPtr = std::shared_ptr<INotation>;
using INotationPtrList = std::vector<INotationPtr>;
}
