#pragma once

#include "global/io/path.h"
#include "global/types/color.h"
#include "global/types/ret.h"

#include "draw/types/drawdata.h"
#include "draw/types/pixmap.h"

namespace tes::engraving {
//! Recordings and differences drawn as PNG pictures at 360 dpi.
class DrawDataConverter
{
public:
    //! Pictures larger than this on either side are refused: the size comes from the file.
    static constexpr int kMaxPictureSide = 32768;

    static orva::Ret drawDataToPng(const orva::io::path_t& dataFile, const orva::io::path_t& outFile);
    //! The added side of the difference in red over the reference (when given) in grey,
    //! on white; a difference without an added side is refused.
    static orva::Ret drawDiffToPng(const orva::io::path_t& diffFile, const orva::io::path_t& refFile,
                                   const orva::io::path_t& outFile);

    static orva::Ret saveAsPng(const orva::draw::DrawDataPtr& data, const orva::io::path_t& outFile);
    static orva::draw::Pixmap drawDataToPixmap(const orva::draw::DrawDataPtr& data);
    //! Paints the recording over the picture, every colour replaced by the given one.
    static void drawOnPixmap(orva::draw::Pixmap& px, const orva::draw::DrawDataPtr& data, const orva::Color& color);
};
}
