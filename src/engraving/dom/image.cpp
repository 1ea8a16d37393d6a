/*
 * Places a picture on the score whose bytes sit in a shared image store. The load methods turn a
 * store name, a file or raw data into a store item, takeStoreItem and releaseStoreItem keep this
 * image's reference to it, and setTypeFromName picks raster or SVG from the name's suffix. init
 * then builds the drawable picture, charging pictures read from a score file against the master
 * score's pixel and SVG byte allowances, and takes the natural size when none is set. Size is held
 * in spatium or in canvas units of 1200 per inch, and property setters and grip drags edit it,
 * keeping the aspect ratio when it is locked.
 */
#include "image.h"

#include <algorithm>
#include <cmath>

#include "global/io/file.h"
#include "global/io/fileinfo.h"
#include "global/log.h"
#include "global/modularity/inject.h"

#include "draw/iimageprovider.h"
#include "draw/svgrenderer.h"
#include "draw/types/pixmap.h"

#include "editdata.h"
#include "imagestore.h"
#include "masterscore.h"
#include "score.h"

using namespace tes::engraving;
using namespace orva;

namespace {
// Canvas units per millimetre: 1200 per inch.
constexpr double kImageDpmm = 1200.0 / 25.4;

double imageFinite(double v)
{
    return std::isfinite(v) ? v : 0.0;
}

bool imageIsSvgName(const String& name)
{
    // The suffix is lowercased, so LOGO.SVGZ also counts as SVG; any other suffix is treated as
    // raster.
    const String suffix = io::FileInfo::suffix(io::path_t(name)).toLower();
    return suffix == u"svg" || suffix == u"svgz";
}

bool imageHasPictureSuffix(const io::path_t& path)
{
    static const char* const suffixes[] = { "png", "jpg", "jpeg", "gif", "bmp", "svg", "svgz" };
    for (const char* s : suffixes) {
        if (path.hasSuffix(s)) {
            return true;
        }
    }
    return false;
}

bool imageIsSmallAbsolute(const SizeF& s)
{
    // Both sides within 1e-7 of zero, of either sign, count as an unset size.
    return std::abs(s.width()) <= 1e-7 && std::abs(s.height()) <= 1e-7;
}
}

Image::Image(EngravingItem* parent)
    : BSymbol(ElementType::IMAGE, parent, ElementFlag::MOVABLE),
    Contextable([this]() { return score() ? score()->iocContext() : ivra::modularity::ContextPtr(); })
{
    setZ(static_cast<int>(ElementType::IMAGE) * 100);
}

Image::Image(const Image& other)
    : BSymbol(other),
    Contextable([this]() { return score() ? score()->iocContext() : ivra::modularity::ContextPtr(); })
{
    m_imageType = other.m_imageType;
    m_buffer = other.m_buffer;
    m_size = other.m_size;
    m_lockAspectRatio = other.m_lockAspectRatio;
    m_autoScale = other.m_autoScale;
    m_sizeIsSpatium = other.m_sizeIsSpatium;
    m_dirty = other.m_dirty;
    m_fromScoreFile = other.m_fromScoreFile;
    m_svgRefused = other.m_svgRefused;
    // The copy takes its own reference to the same store item instead of borrowing the other's.
    if (other.m_storeItem) {
        takeStoreItem(other.m_storeItem);
    }
    // An SVG renderer is rebuilt from the store buffer and a raster copy gets its own pixmap,
    // while m_buffer, copied above, still shares the scaled cache with the original.
    if (m_imageType == ImageType::SVG && other.m_svgDoc && m_storeItem) {
        m_svgDoc = new draw::SvgRenderer(m_storeItem->buffer());
    } else if (m_imageType == ImageType::RASTER && other.m_rasterImage) {
        m_rasterImage = std::make_shared<draw::Pixmap>(*other.m_rasterImage);
    }
    setZ(other.z());
}

Image::~Image()
{
    // Drops the store reference before the renderer is deleted; releaseStoreItem nulls the
    // pointer, so a second call does nothing.
    releaseStoreItem();
    delete m_svgDoc;
}

Image* Image::clone() const
{
    return new Image(*this);
}

void Image::takeStoreItem(ImageStoreItem* item)
{
    if (item == m_storeItem) {
        // Releasing first could drop the picture from the store before it is taken again.
        return;
    }
    // Every load drops the picture shown before, so the store never keeps a stale reference.
    releaseStoreItem();
    m_storeItem = item;
    if (item) {
        imageStore.reference(item, this);
    }
}

void Image::releaseStoreItem()
{
    if (m_storeItem) {
        imageStore.dereference(m_storeItem, this);
        m_storeItem = nullptr;
    }
}

void Image::setTypeFromName(const String& name)
{
    setImageType(imageIsSvgName(name) ? ImageType::SVG : ImageType::RASTER);
}

void Image::setImageType(ImageType t)
{
    m_imageType = t;
    if (t == ImageType::RASTER) {
        // Clearing the decoded picture of the new type makes the next init rebuild it; for SVG
        // this also lifts an earlier refusal.
        m_rasterImage.reset();
    } else if (t == ImageType::SVG) {
        delete m_svgDoc;
        m_svgDoc = nullptr;
        m_svgRefused = false;
    } else {
        LOGD() << "illegal image type";
    }
}

bool Image::loadFromStore(const String& storeName)
{
    // The name is recorded even when it is empty or the fetch fails.
    m_storePath = storeName;
    if (storeName.empty()) {
        return false;
    }
    ImageStoreItem* item = imageStore.getOrFetchImage(storeName);
    if (!item) {
        return false;
    }
    takeStoreItem(item);
    setTypeFromName(storeName);
    return true;
}

bool Image::loadFromFile(const io::path_t& path, ImagePathOrigin origin)
{
    if (path.empty()) {
        return false;
    }
    io::path_t resolved = path;
    io::path_t scoreDir;
    if (const MasterScore* ms = masterScore()) {
        if (!ms->filePath().empty()) {
            scoreDir = io::dirpath(ms->filePath());
        }
    }
    // A relative path is joined to the score's folder, and an absolute one is used as it is.
    if (!io::isAbsolute(path)) {
        resolved = scoreDir.toStdString() + "/" + path.toStdString();
    }

    const auto& fs = io::FileInfo::fileSystem.get();
    auto fail = [&resolved]() {
        LOGD() << "failed load file: " << resolved;
        return false;
    };
    // Without a file system nothing is read.
    if (!fs) {
        return fail();
    }
    // A path the user picked skips the checks below.
    if (origin == ImagePathOrigin::SCORE_FILE) {
        // A score file names pictures beside it. A path leading out of its folder, to a file
        // that is no picture, or to a huge file would let a file read arbitrary data.
        if (scoreDir.empty() || !imageHasPictureSuffix(resolved)) {
            return fail();
        }
        // Both paths are compared in canonical form. Example: folder /a/b admits /a/b/x.png but
        // refuses /a/bc/x.png, whose character after the prefix is c, and /a/b itself, which is
        // not longer than the folder plus a separator.
        const std::string dir = fs->canonicalFilePath(scoreDir).toStdString();
        const std::string file = fs->canonicalFilePath(resolved).toStdString();
        if (dir.empty() || file.empty() || file.size() <= dir.size() + 1 || file.compare(0, dir.size(), dir) != 0
            || file[dir.size()] != '/') {
            return fail();
        }
        // Files above kMaxScoreFilePictureBytes (64 MiB), or whose size cannot be read, are
        // refused before any reading.
        const RetVal<uint64_t> size = fs->fileSize(resolved);
        if (!size.ret.success() || size.val > kMaxScoreFilePictureBytes) {
            return fail();
        }
    }

    ByteArray data;
    if (!fs->readFile(resolved, data).success()) {
        return fail();
    }
    // Pinned until taken: another score dropping the same picture must not delete it meanwhile.
    ImageStoreItem* item = imageStore.addPinned(resolved.toString(), data);
    if (!item) {
        return fail();
    }
    takeStoreItem(item);
    imageStore.unpin(item);
    setTypeFromName(resolved.toString());
    return true;
}

bool Image::loadFromData(const String& name, const ByteArray& data)
{
    // Data gets no suffix, size or folder check, but its type still follows the suffix of name.
    ImageStoreItem* item = imageStore.addPinned(name, data);
    if (!item) {
        return false;
    }
    takeStoreItem(item);
    imageStore.unpin(item);
    setTypeFromName(name);
    return true;
}

void Image::init()
{
    if (m_imageType == ImageType::RASTER) {
        // Builds only once: an existing pixmap or a missing store item skips the whole step,
        // including the pixel charge.
        if (!m_rasterImage && m_storeItem) {
            const ivra::modularity::InjectBase<draw::IImageProvider> provider(this);
            if (const auto& p = provider.get()) {
                m_rasterImage = p->createPixmap(m_storeItem->buffer());
            }
            // Past the score's allowance a picture of the file is drawn as its placeholder;
            // the file keeps it.
            MasterScore* ms = masterScore();
            // The product is taken in 64 bits, because 50000 by 50000 pixels is 2.5e9, beyond a
            // 32-bit int.
            if (m_rasterImage && m_fromScoreFile && ms
                && !ms->takePicturePixels(int64_t(m_rasterImage->width()) * int64_t(m_rasterImage->height()))) {
                LOGW() << "picture of " << m_rasterImage->width() << " x " << m_rasterImage->height()
                       << " pixels: the score's pictures would draw more than " << MasterScore::kMaxPicturePixels
                       << " pixels, it is drawn as a frame";
                m_rasterImage = std::make_shared<draw::Pixmap>();
            }
            // Marks the scaled cache for rebuilding whenever the store item holds bytes.
            m_dirty = !m_storeItem->buffer().empty();
        }
    } else if (m_imageType == ImageType::SVG) {
        if (!m_svgDoc && m_storeItem && !m_svgRefused) {
            // A file's SVG pictures draw from its allowance of text; one past it is drawn as
            // its frame and not parsed at all (a small svgz can inflate to gigabytes).
            // Only a picture read from a file is counted, so only its text is inflated to count it.
            MasterScore* ms = m_fromScoreFile ? masterScore() : nullptr;
            // documentSize gets the cap as its limit; pictures not from a score file count as 0
            // bytes and are never refused.
            const uint64_t bytes = ms ? draw::SvgRenderer::documentSize(m_storeItem->buffer(), MasterScore::kMaxPictureSvgBytes) : 0;
            if (ms && !ms->takePictureSvgBytes(int64_t(bytes))) {
                LOGW() << "SVG picture of " << (bytes > uint64_t(MasterScore::kMaxPictureSvgBytes) ? "more than " : "")
                       << std::min<uint64_t>(bytes, MasterScore::kMaxPictureSvgBytes)
                       << " bytes: the score's SVG pictures would hold more than " << MasterScore::kMaxPictureSvgBytes
                       << " bytes, it is drawn as a frame";
                // Remembered so that later init calls neither measure nor parse this picture
                // again; setImageType with SVG clears it.
                m_svgRefused = true;
            } else {
                m_svgDoc = new draw::SvgRenderer(m_storeItem->buffer());
            }
        }
    }
    // A refused SVG has no renderer, so imageSize reports 0 x 0 and the size stays unset.
    if (imageIsSmallAbsolute(m_size)) {
        m_size = pixel2size(imageSize());
    }
}

SizeF Image::imageSize() const
{
    if (m_imageType == ImageType::RASTER && m_rasterImage) {
        return SizeF(m_rasterImage->width(), m_rasterImage->height());
    }
    if (m_imageType == ImageType::SVG && m_svgDoc) {
        return m_svgDoc->defaultSize();
    }
    return SizeF();
}

bool Image::isImageFramed() const
{
    const EngravingObject* p = explicitParent();
    return p && p->isBox();
}

double Image::unit() const
{
    // Spatium units scale with the staff; otherwise the unit is kImageDpmm canvas units per
    // millimetre.
    return m_sizeIsSpatium ? spatium() : kImageDpmm;
}

SizeF Image::pixel2size(const SizeF& s) const
{
    const double u = unit();
    // Example: 1200 pixels in absolute units give 1200 / (1200 / 25.4) = 25.4 mm; a zero unit
    // yields infinities, which become 0.
    return SizeF(imageFinite(s.width() / u), imageFinite(s.height() / u));
}

SizeF Image::size2pixel(const SizeF& s) const
{
    const double u = unit();
    return SizeF(imageFinite(s.width() * u), imageFinite(s.height() * u));
}

void Image::updateImageWidth(double w)
{
    // The ratio is read before the change. With the lock on, the height follows the new width:
    // width 10 changed to 20 at ratio 2 sets the height to 10.
    const double ratio = m_size.width() / m_size.height();
    m_size.setWidth(imageFinite(w));
    if (m_lockAspectRatio) {
        m_size.setHeight(imageFinite(w / ratio));
    }
}

void Image::updateImageHeight(double h)
{
    const double ratio = m_size.width() / m_size.height();
    m_size.setHeight(imageFinite(h));
    if (m_lockAspectRatio) {
        m_size.setWidth(imageFinite(h * ratio));
    }
}

PropertyValue Image::getProperty(Pid propertyId) const
{
    switch (propertyId) {
    case Pid::AUTO_SCALE:
        return m_autoScale;
    case Pid::SIZE:
        return m_size;
    case Pid::IMAGE_HEIGHT:
        return m_size.height();
    case Pid::IMAGE_WIDTH:
        return m_size.width();
    case Pid::IMAGE_FRAMED:
        return isImageFramed();
    case Pid::LOCK_ASPECT_RATIO:
        return m_lockAspectRatio;
    case Pid::SIZE_IS_SPATIUM:
        return m_sizeIsSpatium;
    default:
        return BSymbol::getProperty(propertyId);
    }
}

bool Image::setProperty(Pid propertyId, const PropertyValue& v)
{
    bool ok = true;
    if (Score* s = score()) {
        // The old area is queued for redraw before anything changes.
        s->addRefresh(canvasBoundingRect(LD_ACCESS::MAYBE_NOTINITED));
    }
    switch (propertyId) {
    case Pid::AUTO_SCALE:
        m_autoScale = v.value<bool>();
        break;
    case Pid::SIZE: {
        const SizeF s = v.value<SizeF>();
        m_size = SizeF(imageFinite(s.width()), imageFinite(s.height()));
        break;
    }
    case Pid::IMAGE_HEIGHT:
        updateImageHeight(v.value<double>());
        break;
    case Pid::IMAGE_WIDTH:
        updateImageWidth(v.value<double>());
        break;
    // Framing follows the parent and cannot be set, yet the call still marks the image changed.
    case Pid::IMAGE_FRAMED:
        break;
    case Pid::LOCK_ASPECT_RATIO:
        m_lockAspectRatio = v.value<bool>();
        break;
    case Pid::SIZE_IS_SPATIUM: {
        // Keeps the printed size: the numbers change with the unit.
        const SizeF absolute = size2pixel(m_size);
        m_sizeIsSpatium = v.value<bool>();
        m_size = pixel2size(absolute);
        break;
    }
    default:
        ok = BSymbol::setProperty(propertyId, v);
        break;
    }
    // Every property change, including a failed base one, clears the generated flag, dirties the
    // cache and relayouts.
    setGenerated(false);
    m_dirty = true;
    triggerLayout();
    return ok;
}

PropertyValue Image::propertyDefault(Pid id) const
{
    switch (id) {
    case Pid::AUTO_SCALE:
        return false;
    case Pid::SIZE:
        // The default size is the natural size in the current unit, so it changes with
        // SIZE_IS_SPATIUM.
        return pixel2size(imageSize());
    case Pid::IMAGE_HEIGHT:
        return pixel2size(imageSize()).height();
    case Pid::IMAGE_WIDTH:
        return pixel2size(imageSize()).width();
    case Pid::IMAGE_FRAMED:
        return isImageFramed();
    case Pid::LOCK_ASPECT_RATIO:
        return true;
    case Pid::SIZE_IS_SPATIUM:
        return true;
    default:
        return BSymbol::propertyDefault(id);
    }
}

void Image::startDragGrip(EditData& ed)
{
    BSymbol::startDragGrip(ed);
    if (std::shared_ptr<ElementEditData> eed = ed.getData(this)) {
        // Records the size at the start of the drag in this element's edit data.
        eed->pushProperty(Pid::SIZE);
    }
}

void Image::dragGrip(EditData& ed)
{
    const double u = unit();
    // The ratio comes from the size before this step. Grip 0 changes the width by delta.x in the
    // current unit, grip 1 changes the height by delta.y, and grip 2 moves the offset.
    const double ratio = m_size.width() / m_size.height();
    switch (static_cast<int>(ed.curGrip)) {
    case 0: {
        const double w = imageFinite(m_size.width() + ed.delta.x() / u);
        m_size.setWidth(w);
        if (m_lockAspectRatio) {
            m_size.setHeight(imageFinite(w / ratio));
        }
        break;
    }
    case 1: {
        const double h = imageFinite(m_size.height() + ed.delta.y() / u);
        m_size.setHeight(h);
        if (m_lockAspectRatio) {
            m_size.setWidth(imageFinite(ratio * h));
        }
        break;
    }
    case 2: {
        const PointF o = offset() + ed.delta;
        setOffset(PointF(imageFinite(o.x()), imageFinite(o.y())));
        setOffsetChanged(true);
        break;
    }
    default:
        break;
    }
    triggerLayout();
}

std::vector<PointF> Image::gripsPositions(const EditData&) const
{
    const RectF r(pageBoundingRect(LD_ACCESS::MAYBE_NOTINITED));
    // Grip 0 sits at the middle of the right edge and grip 1 at the middle of the bottom edge,
    // matching the cases in dragGrip.
    return { PointF(r.right(), r.center().y()), PointF(r.center().x(), r.bottom()) };
}
