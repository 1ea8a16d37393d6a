/*
 * Declares the interface of a project's notation document. It owns a MasterScore and gives out its
 * main INotation. It keeps two lists of part notations, the existing ones and the potential ones,
 * and announces changes through notifications. It also hands out the parts and playback objects.
 */
#pragma once

#include <memory>

#include "global/async/notification.h"
#include "global/types/ret.h"
#include "global/types/string.h"

#include "iexcerptnotation.h"
#include "inotation.h"
#include "inotationparts.h"
#include "notationtypes.h"

namespace tes::engraving {
// Forward declarations; the interface only passes these types by pointer.
class MasterScore;
}

namespace tes::project {
class INotationProject;
}

namespace tes::notation {
class INotationPlayback;
using INotationPlaybackPtr = std::shared_ptr<INotationPlayback>;

// The notation document of one project: the master score's notation, its part notations,
// the part notations that could still be made, and the playback hook.
class IMasterNotation
{
public:
    virtual ~IMasterNotation() = default;

    virtual project::INotationProject* project() const = 0;

    // Returns a Ret, so the caller can check whether setting up the new score from the options
    // succeeded.
    virtual orva::Ret setupNewScore(engraving::MasterScore* score, const ScoreCreateOptions& options) = 0;
    // The extra flag tells the implementation whether the score came from a template.
    virtual void applyOptions(engraving::MasterScore* score, const ScoreCreateOptions& options, bool createdFromTemplate) = 0;

    virtual engraving::MasterScore* masterScore() const = 0;
    virtual void setMasterScore(engraving::MasterScore* score) = 0;
    virtual INotationPtr notation() = 0;
    // Major x 100 + minor of the file the score was read from; 0 without a score.
    virtual int tvxVersion() const = 0;

    virtual IExcerptNotationPtr createEmptyExcerpt(const orva::String& name) const = 0;

    // Both lists are returned by const reference, so callers read the notation's own lists rather
    // than copies.
    virtual const ExcerptNotationList& excerpts() const = 0;
    virtual ivra::async::Notification excerptsChanged() const = 0;
    virtual const ExcerptNotationList& potentialExcerpts() const = 0;

    virtual void initExcerpts(const ExcerptNotationList& excerpts) = 0;
    virtual void setExcerpts(const ExcerptNotationList& excerpts) = 0;
    virtual void resetExcerpt(IExcerptNotationPtr excerpt) = 0;
    // Takes the list by non-const reference, so it reorders the caller's list in place.
    virtual void sortExcerpts(ExcerptNotationList& excerpts) = 0;
    // Addresses the part by its INotation, not by its IExcerptNotation.
    virtual void setExcerptIsOpen(const INotationPtr excerptNotation, bool open) = 0;

    virtual INotationPartsPtr parts() const = 0;
    virtual bool hasParts() const = 0;
    virtual ivra::async::Notification hasPartsChanged() const = 0;

    virtual INotationPlaybackPtr playback() const = 0;

    virtual void initNotationSoloMuteState(const INotationPtr notation) = 0;
};

using IMasterNotationPtr = std::shared_ptr<IMasterNotation>;
}
