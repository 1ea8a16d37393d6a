/*
 * Declares the notation's painting service, which implements INotationPainting and resolves its
 * dependencies through the modularity context it is constructed with. The public side offers
 * view-mode control, page counts and sizes, and four paint entries, all of which end in the
 * private doPaint. The private helpers read three injected services and the notation pointer, the
 * latter not owned.
 */
#pragma once

#include <memory>

#include "global/async/notification.h"
#include "global/types/color.h"
#include "global/modularity/contextable.h"
#include "global/modularity/inject.h"

#include "engraving/rendering/iscorerenderer.h"

#include "notation/inotationpainting.h"

namespace orva::ui {
class IUiConfiguration;
}

namespace tes::engraving {
class IEngravingConfiguration;
class Page;
class Score;
}

namespace tes::notation {
class INotationConfiguration;
class Notation;

// The painting of one notation: the road from a notation to the score renderer's page
// painting, with the sheet under each page.
class NotationPainting : public INotationPainting, public ivra::modularity::Contextable
{
public:
    NotationPainting(Notation* notation, const ivra::modularity::ContextPtr& iocCtx);

    void setViewMode(const engraving::LayoutMode& viewMode) override;
    engraving::LayoutMode viewMode() const override;
    ivra::async::Notification viewModeChanged() const override;

    int pageCount() const override;
    orva::SizeF pageSizeInch() const override;
    orva::SizeF pageSizeInch(const Options& opt) const override;

    // isPrinting sets only forPrint, and frameRect becomes the view rect.
    void paintView(orva::draw::Painter* painter, const orva::RectF& frameRect, bool isPrinting) override;
    void paintPdf(orva::draw::Painter* painter, const Options& opt) override;
    void paintPrint(orva::draw::Painter* painter, const Options& opt) override;
    void paintPng(orva::draw::Painter* painter, const Options& opt) override;

private:
    engraving::Score* score() const;
    void doPaint(orva::draw::Painter* painter, const Options& opt);
    void paintPageSheet(orva::draw::Painter* painter, const engraving::Page* page, const orva::RectF& pageRect,
                        bool printPageBackground) const;
    bool isPaintPageBorder() const;

    void paintScreenBackground(orva::draw::Painter* painter, const orva::RectF& pageRect) const;
    orva::Color screenBorderColor() const;
    bool shouldInvertScore() const;
    double screenDpi() const;

    // Global services are looked up regardless of context; either may be missing, and each helper
    // then falls back to a default.
    ivra::modularity::GlobalInject<INotationConfiguration> configuration;
    ivra::modularity::GlobalInject<orva::ui::IUiConfiguration> uiConfiguration;
    // Bound to this object via {this}, so the renderer it yields depends on the context given to
    // the constructor.
    ivra::modularity::ContextInject<engraving::rendering::IScoreRenderer> scoreRenderer { this };

    // Not deleted by this class; null makes score() null and turns every operation into a no-op or
    // a default answer.
    Notation* m_notation = nullptr;
    // Fired by setViewMode only after a real mode change and relayout; viewModeChanged returns it
    // by value.
    ivra::async::Notification m_viewModeChanged;
};
}
