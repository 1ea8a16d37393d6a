#pragma once

#include "engraving/infrastructure/imimedata.h"

class QMimeData;

namespace tes::engraving {
//! The clipboard's Qt MIME data for one paste. The Qt object is not owned and must
//! outlive the adapter.
class QMimeDataAdapter : public IMimeData
{
public:
    explicit QMimeDataAdapter(const QMimeData* d);

    std::vector<std::string> formats() const override;
    bool hasFormat(const std::string& mimeType) const override;
    orva::ByteArray data(const std::string& mimeType) const override;

    bool hasImage() const override;
    //! A pasted picture: a Pixmap as it is, a QImage encoded as PNG.
    std::shared_ptr<orva::draw::Pixmap> imageData() const override;

private:
    const QMimeData* m_mimeData = nullptr;
};
}
