#pragma once

#include <memory>

#include "global/modularity/imoduleinterface.h"
#include "global/types/bytearray.h"
#include "global/types/color.h"

#include "ipaintprovider.h"
#include "types/pixmap.h"

namespace orva::io {
class IODevice;
}

namespace orva::draw {
// Makes, scales, paints into and saves pixmaps. Every result is a new object.
class IImageProvider : public ivra::modularity::IModuleGlobalInterface
{
    INTERFACE_ID(IImageProvider)

public:
    virtual ~IImageProvider() = default;

    // Bytes that do not decode give a 0 x 0 pixmap.
    virtual std::shared_ptr<Pixmap> createPixmap(const ByteArray& data) const = 0;
    virtual std::shared_ptr<Pixmap> createPixmap(int w, int h, int dpm, const Color& color) const = 0;

    // Exactly the given size; the aspect ratio is not kept.
    virtual Pixmap scaled(const Pixmap& origin, const SizeX<int>& s) const = 0;

    // Painting through the provider changes the pixmap when the painter ends.
    virtual IPaintProviderPtr painterForImage(std::shared_ptr<Pixmap> pixmap) = 0;
    virtual void saveAsPng(std::shared_ptr<Pixmap> px, io::IODevice* device) = 0;
};
}
