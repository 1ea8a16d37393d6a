/*
 * Declares the view state interface of one notation. The state is read and written through the
 * score container's reader and writer under an optional path prefix. It holds the canvas transform
 * with a flag telling whether it has been set, zoom percentage and zoom type as observable values,
 * and the view mode. It also offers a general change notification and a reset to defaults.
 */
#pragma once

#include <memory>

#include "global/async/channel.h"
#include "global/async/notification.h"
#include "global/io/path.h"
#include "global/types/ret.h"
#include "global/types/valch.h"
#include "draw/types/transform.h"

#include "inotationconfiguration.h"
#include "notationtypes.h"

namespace tes::engraving {
class TvxReader;
class TvxWriter;
}

namespace tes::notation {
// How a notation's canvas was last shown: view mode, transform, zoom; the view mode is
// stored in the score container ("viewsettings.json" under the notation's folder).
class INotationViewState
{
public:
    virtual ~INotationViewState() = default;

    virtual orva::Ret read(const engraving::TvxReader& reader, const orva::io::path_t& pathPrefix = orva::io::path_t()) = 0;
    virtual orva::Ret write(engraving::TvxWriter& writer, const orva::io::path_t& pathPrefix = orva::io::path_t()) = 0;

    virtual bool isMatrixInited() const = 0;
    virtual void setMatrixInited(bool inited) = 0;

    virtual const orva::draw::Transform& matrix() const = 0;
    // Each event pairs a transform with a paint view pointer, the same kind of value that
    // setMatrix takes as its sender.
    virtual ivra::async::Channel<orva::draw::Transform, NotationPaintView*> matrixChanged() const = 0;
    virtual void setMatrix(const orva::draw::Transform& matrix, NotationPaintView* sender) = 0;

    // Zoom percentage has no setter in this interface; it is only read, together with its change
    // channel.
    virtual orva::ValCh<int> zoomPercentage() const = 0;

    virtual orva::ValCh<ZoomType> zoomType() const = 0;
    virtual void setZoomType(ZoomType type) = 0;

    virtual ViewMode viewMode() const = 0;
    virtual void setViewMode(const ViewMode& mode) = 0;

    virtual ivra::async::Notification stateChanged() const = 0;

    virtual void makeDefault() = 0;
};

using INotationViewStatePtr = std::shared_ptr<INotationViewState>;
}
