/*
 * Wraps a Qt MIME data object behind the engraving IMimeData interface, turning Qt strings and
 * byte arrays into standard ones and clipboard images into Pixmaps. Every method first checks for
 * a null object and then answers empty, false or null.
 */
#include "qmimedataadapter.h"

#include <QImage>
#include <QMimeData>
#include <QPixmap>
#include <QVariant>

#include "global/log.h"

using namespace orva;
using namespace orva::draw;

namespace tes::engraving {
namespace {
std::shared_ptr<Pixmap> pixmapFromQVariant(const QVariant& val)
{
    // The assertion reports a value of neither type but does not return; the checks below then
    // fall through to null.
    ON_ASSERT_FAILED(val.canConvert<Pixmap>() || val.canConvert<QImage>()) {}
    if (val.canConvert<Pixmap>()) {
        return std::make_shared<Pixmap>(val.value<Pixmap>());
    }
    if (val.canConvert<QImage>()) {
        // The rvalue overload converts in place, without a copy of the pixels.
        return std::make_shared<Pixmap>(Pixmap::fromQPixmap(QPixmap::fromImage(val.value<QImage>())));
    }
    return nullptr;
}
}

QMimeDataAdapter::QMimeDataAdapter(const QMimeData* d)
    : m_mimeData(d)
{
}

std::vector<std::string> QMimeDataAdapter::formats() const
{
    std::vector<std::string> result;
    if (!m_mimeData) {
        return result;
    }
    const QStringList list = m_mimeData->formats();
    // QStringList sizes are signed, hence the cast before reserving.
    result.reserve(static_cast<size_t>(list.size()));
    for (const QString& f : list) {
        result.push_back(f.toStdString());
    }
    return result;
}

bool QMimeDataAdapter::hasFormat(const std::string& mimeType) const
{
    return m_mimeData && m_mimeData->hasFormat(QString::fromStdString(mimeType));
}

ByteArray QMimeDataAdapter::data(const std::string& mimeType) const
{
    if (!m_mimeData) {
        return ByteArray();
    }
    const QByteArray bytes = m_mimeData->data(QString::fromStdString(mimeType));
    return ByteArray(reinterpret_cast<const uint8_t*>(bytes.constData()), static_cast<size_t>(bytes.size()));
}

bool QMimeDataAdapter::hasImage() const
{
    return m_mimeData && m_mimeData->hasImage();
}

std::shared_ptr<Pixmap> QMimeDataAdapter::imageData() const
{
    // Qt reports the image as a QVariant, which the helper above turns into a Pixmap from either a
    // Pixmap or a QImage.
    return m_mimeData ? pixmapFromQVariant(m_mimeData->imageData()) : nullptr;
}
}
