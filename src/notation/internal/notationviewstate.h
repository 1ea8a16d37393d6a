/*
 * Declares the view state. It inherits Asyncable for its subscription to the notation's
 * openChanged, and Contextable to carry the IoC context it is built with.
 */
#pragma once

#include "global/async/asyncable.h"
#include "global/modularity/contextable.h"
#include "global/modularity/inject.h"

#include "notation/inotationviewstate.h"

namespace tes::notation {
class INotationConfiguration;
class Notation;

// How the notation's canvas was last shown; only the view mode is stored in the container.
class NotationViewState : public INotationViewState, public ivra::async::Asyncable, public ivra::modularity::Contextable
{
public:
    NotationViewState(Notation* notation, const ivra::modularity::ContextPtr& iocCtx);

    orva::Ret read(const engraving::TvxReader& reader, const orva::io::path_t& pathPrefix = orva::io::path_t()) override;
    orva::Ret write(engraving::TvxWriter& writer, const orva::io::path_t& pathPrefix = orva::io::path_t()) override;

    bool isMatrixInited() const override;
    void setMatrixInited(bool inited) override;

    const orva::draw::Transform& matrix() const override;
    ivra::async::Channel<orva::draw::Transform, NotationPaintView*> matrixChanged() const override;
    void setMatrix(const orva::draw::Transform& matrix, NotationPaintView* sender) override;

    orva::ValCh<int> zoomPercentage() const override;

    orva::ValCh<ZoomType> zoomType() const override;
    void setZoomType(ZoomType type) override;

    ViewMode viewMode() const override;
    void setViewMode(const ViewMode& mode) override;

    ivra::async::Notification stateChanged() const override;

    void makeDefault() override;

    // The view-settings entry's JSON for a view mode, and the view mode it gives back.
    static orva::ByteArray viewSettingsJson(ViewMode mode);
    // Input that is not recognised reads back as ViewMode::PAGE.
    static ViewMode viewModeFromJson(const orva::ByteArray& json);

private:
    int zoomPercentageFromScaling(double scaling) const;

    // May resolve to nothing; zoomPercentageFromScaling then falls back to scaling times 100.
    ivra::modularity::GlobalInject<INotationConfiguration> configuration;

    // Cleared when the notation closes; otherwise changed only through setMatrixInited.
    bool m_isMatrixInited = false;
    orva::draw::Transform m_matrix;
    ivra::async::Channel<orva::draw::Transform, NotationPaintView*> m_matrixChanged;
    // Derived from m_matrix in setMatrix and not set anywhere else.
    orva::ValCh<int> m_zoomPercentage;
    // Changed only through setZoomType, which skips equal values.
    orva::ValCh<ZoomType> m_zoomType;
    // PAGE until read or setViewMode changes it, and again after makeDefault.
    ViewMode m_viewMode = ViewMode::PAGE;
    ivra::async::Notification m_stateChanged;
};
}
