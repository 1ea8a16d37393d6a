#pragma once

#include <memory>
#include <string>
#include <vector>

#include "global/types/bytearray.h"

#include "draw/types/pixmap.h"

namespace tes::engraving {
//! Clipboard contents as the score's paste sees them, independent of the GUI toolkit.
class IMimeData
{
public:
    virtual ~IMimeData() = default;

    //! The format names (UTF-8), in the clipboard's order.
    virtual std::vector<std::string> formats() const = 0;
    virtual bool hasFormat(const std::string& mimeType) const = 0;
    //! Empty when the format is absent.
    virtual orva::ByteArray data(const std::string& mimeType) const = 0;

    virtual bool hasImage() const = 0;
    //! Null when the contents hold no usable image.
    virtual std::shared_ptr<orva::draw::Pixmap> imageData() const = 0;
};
}
