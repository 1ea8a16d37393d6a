/*
 * Declares the Qt image provider, which handles pixmaps from encoded bytes or a fill colour,
 * scaling, painting and PNG output.
 */
#pragma once

#include "draw/iimageprovider.h"

namespace orva::draw {
// Pixmaps over Qt's images. Keeps nothing between calls.
class QImageProvider : public IImageProvider
{
public:
    std::shared_ptr<Pixmap> createPixmap(const ByteArray& data) const override;
    std::shared_ptr<Pixmap> createPixmap(int w, int h, int dpm, const Color& color) const override;

    Pixmap scaled(const Pixmap& origin, const SizeX<int>& s) const override;

    // The returned provider writes its result back into this same pixmap.
    IPaintProviderPtr painterForImage(std::shared_ptr<Pixmap> pixmap) override;
    void saveAsPng(std::shared_ptr<Pixmap> px, io::IODevice* device) override;
};
}
