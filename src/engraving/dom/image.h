#pragma once

#include <memory>

#include "global/io/path.h"
#include "global/modularity/contextable.h"

#include "bsymbol.h"

// The scaled picture cache
#include "draw/types/pixmap.h"

namespace orva::draw {
class Pixmap;
class SvgRenderer;
}

namespace tes::engraving {
class ImageStoreItem;

enum class ImageType : signed char {
    NONE = 0,
    RASTER = 1,
    SVG = 2,
};

//! Where a picture path comes from: a path written in a score file is confined to the
//! score's folder and to picture files; a path the user picked is taken as it is.
enum class ImagePathOrigin : unsigned char {
    SCORE_FILE,
    USER,
};

//! A picture placed on the score, such as a logo or an illustration. Its bytes live in the
//! process-wide image store, shared by every image that shows the same picture.
class Image : public BSymbol, public ivra::modularity::Contextable
{
    OBJECT_ALLOCATOR(engraving, Image)

public:
    //! Largest picture file read from a path a score file names.
    static constexpr uint64_t kMaxScoreFilePictureBytes = 64ull * 1024 * 1024;

    explicit Image(EngravingItem* parent = nullptr);
    //! The copy shows the same store item and has its own decoded picture.
    Image(const Image& other);
    Image& operator=(const Image&) = delete;
    ~Image() override;

    Image* clone() const override;

    bool loadFromStore(const orva::String& storeName);
    bool loadFromFile(const orva::io::path_t& path, ImagePathOrigin origin = ImagePathOrigin::SCORE_FILE);
    bool loadFromData(const orva::String& name, const orva::ByteArray& data);

    //! Builds the drawable picture from the store item and, for a size still 0 x 0, takes
    //! the natural size.
    void init();

    //! Whether the picture came with a score file the reader read (not a paste or the user's
    //! own picture): only those draw from the score's allowance of pixels, which bounds what a
    //! file makes the reader draw; pictures added while editing never drain it.
    bool fromScoreFile() const { return m_fromScoreFile; }
    void setFromScoreFile(bool v) { m_fromScoreFile = v; }

    ImageType imageType() const { return m_imageType; }
    void setImageType(ImageType t);
    ImageStoreItem* storeItem() const { return m_storeItem; }
    const orva::String& storePath() const { return m_storePath; }

    //! The natural size in pixels; 0 x 0 without a loaded picture.
    orva::SizeF imageSize() const;
    double imageWidth() const { return m_size.width(); }
    double imageHeight() const { return m_size.height(); }
    double imageAspectRatio() const { return m_size.width() / m_size.height(); }
    bool isImageFramed() const;

    const orva::SizeF& size() const { return m_size; }
    void setSize(const orva::SizeF& s) { m_size = s; }
    bool lockAspectRatio() const { return m_lockAspectRatio; }
    void setLockAspectRatio(bool v) { m_lockAspectRatio = v; }
    bool autoScale() const { return m_autoScale; }
    void setAutoScale(bool v) { m_autoScale = v; }
    bool sizeIsSpatium() const { return m_sizeIsSpatium; }
    void setSizeIsSpatium(bool v) { m_sizeIsSpatium = v; }
    bool isDirty() const { return m_dirty; }
    void setDirty(bool v) { m_dirty = v; }

    const std::shared_ptr<orva::draw::Pixmap>& rasterImage() const { return m_rasterImage; }
    orva::draw::SvgRenderer* svgRenderer() const { return m_svgDoc; }

    void updateImageWidth(double w);
    void updateImageHeight(double h);
    orva::SizeF pixel2size(const orva::SizeF& s) const;
    orva::SizeF size2pixel(const orva::SizeF& s) const;

    PropertyValue getProperty(Pid propertyId) const override;
    bool setProperty(Pid propertyId, const PropertyValue& v) override;
    PropertyValue propertyDefault(Pid id) const override;

    bool isEditable() const override { return true; }
    bool needStartEditingAfterSelecting() const override { return true; }
    void startDragGrip(EditData& ed) override;
    void dragGrip(EditData& ed) override;
    int gripsCount() const override { return 2; }
    Grip initialEditModeGrip() const override { return Grip(1); }
    Grip defaultGrip() const override { return Grip(1); }
    std::vector<orva::PointF> gripsPositions(const EditData& ed) const override;

    // Painting cache: the picture scaled to its device size, rebuilt when size or picture change
    const orva::draw::Pixmap* buffer() const { return m_buffer.get(); }
    //! Stores a copy of the scaled picture and clears the dirty flag; a cache, so allowed on a read-only image.
    void setBuffer(const orva::draw::Pixmap& pixmap) const
    {
        Image* self = const_cast<Image*>(this);
        self->m_buffer = std::make_shared<orva::draw::Pixmap>(pixmap);
        self->m_dirty = false;
    }

private:
    double unit() const;
    void takeStoreItem(ImageStoreItem* item);
    void releaseStoreItem();
    void setTypeFromName(const orva::String& name);

    ImageStoreItem* m_storeItem = nullptr;
    orva::String m_storePath;
    std::shared_ptr<orva::draw::Pixmap> m_buffer;
    orva::SizeF m_size;
    bool m_lockAspectRatio = true;
    bool m_autoScale = false;
    bool m_sizeIsSpatium = true;
    bool m_dirty = false;
    bool m_fromScoreFile = false;
    // An SVG picture past the file's allowance: drawn as its frame, never parsed.
    bool m_svgRefused = false;
    std::shared_ptr<orva::draw::Pixmap> m_rasterImage;
    orva::draw::SvgRenderer* m_svgDoc = nullptr;
    ImageType m_imageType = ImageType::NONE;
};
}
