#pragma once

#include <memory>

#include <QImage>

#include "qpainterprovider.h"

namespace orva::draw {
// Paints into its own image and writes it back into the shared pixmap, as PNG, when
// the painter ends its target.
class QImagePainterProvider : public QPainterProvider
{
public:
    explicit QImagePainterProvider(std::shared_ptr<Pixmap> px);
    ~QImagePainterProvider() override;

    static IPaintProviderPtr make(std::shared_ptr<Pixmap> px);

    bool endTarget(bool endDraw = false) override;

private:
    std::shared_ptr<Pixmap> m_pixmap;
    QImage m_image;
};
}
