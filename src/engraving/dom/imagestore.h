#pragma once

#include <functional>
#include <mutex>
#include <utility>
#include <vector>

#include "global/types/bytearray.h"
#include "global/types/string.h"

namespace tes::engraving {
class Image;
class Score;

//! One distinct picture of the store: its bytes, its file suffix, the MD4 digest that names
//! it, and the images that show it (not owned).
class ImageStoreItem
{
public:
    ImageStoreItem(const orva::String& type, const orva::ByteArray& data, const orva::ByteArray& hash)
        : m_type(type), m_data(data), m_hash(hash) {}

    void reference(Image* image);
    void dereference(Image* image);
    //! True when an image of that score that is placed in it shows this picture.
    bool isUsed(const Score* score) const;
    bool isUsed() const;

    const std::vector<Image*>& references() const { return m_references; }
    const orva::String& type() const { return m_type; }
    const orva::ByteArray& buffer() const { return m_data; }
    const orva::ByteArray& hash() const { return m_hash; }
    //! The store name: the digest in lower-case hexadecimal, ".", the suffix.
    orva::String hashName() const;

    // Pins: a reader holds a picture until its images have taken it (image store lifetime)
    void pin() { ++m_pins; }
    void unpin() { m_pins = m_pins > 0 ? m_pins - 1 : 0; }
    bool isPinned() const { return m_pins > 0; }

private:
    int m_pins = 0;
    std::vector<Image*> m_references;
    orva::String m_type;
    orva::ByteArray m_data;
    orva::ByteArray m_hash;
};

//! The process-wide store of pictures, each held once and named by the MD4 digest of its
//! bytes. Scores on several threads (import, preview) load pictures at once: every access
//! is serialised by the store's lock.
class ImageStore
{
public:
    using DigestFunction = std::function<orva::ByteArray(const orva::ByteArray&)>;

    //! A store naming pictures by their MD4 digest; another digest is for tests of the store.
    explicit ImageStore(DigestFunction digest = &ImageStore::digest)
        : m_digest(std::move(digest)) {}
    ImageStore(const ImageStore&) = delete;
    ImageStore& operator=(const ImageStore&) = delete;
    ~ImageStore();

    //! The item of an equal picture, or a new one named with the path's suffix. Null when
    //! another picture already has the same digest: a score never shows another's picture.
    ImageStoreItem* add(const orva::String& path, const orva::ByteArray& data);
    //! The item whose store name has the path's base name; null when none.
    ImageStoreItem* getImage(const orva::String& path) const;
    //! As getImage; a picture the store lacks is first asked of the picture source open on
    //! this thread, if any (see ImageStorePictureSource).
    ImageStoreItem* getOrFetchImage(const orva::String& path);
    //! Deletes the items that no image shows.
    void clearUnused();

    void reference(ImageStoreItem* item, Image* image);
    void dereference(ImageStoreItem* item, Image* image);

    size_t size() const;
    //! The items in order of addition; for single-threaded readers such as the writer.
    std::vector<ImageStoreItem*> items() const;

    //! The MD4 digest of the bytes.
    static orva::ByteArray digest(const orva::ByteArray& data);

    // Pictures leave the store once no image shows them and no reader holds them (lifetime)
    //! As add, and the item is pinned until unpin: nothing deletes it meanwhile.
    ImageStoreItem* addPinned(const orva::String& path, const orva::ByteArray& data);
    //! Releases a pin; an item that no image shows and nobody pins is deleted.
    void unpin(ImageStoreItem* item);

private:
    ImageStoreItem* find(const orva::String& path, bool logMissing) const;

    // Image store lifetime helpers
    ImageStoreItem* addItem(const orva::String& path, const orva::ByteArray& data, bool pin);
    void removeIfUnusedLocked(ImageStoreItem* item);

    DigestFunction m_digest;
    mutable std::mutex m_mutex;
    std::vector<ImageStoreItem*> m_items;
};

extern ImageStore imageStore;

//! The pictures of a score being read, fetched one by one as its images name them. While a
//! source is open on a thread, a picture an image read on that thread names and the store lacks
//! is asked of it by file name and held in the store until the source closes; by then the
//! images have taken what they show. A score so loads only the pictures it shows, however many
//! others its container holds. Sources nest; each thread sees the one it opened last.
class ImageStorePictureSource
{
public:
    //! The bytes of the picture of that file name; empty when there is none.
    using Fetch = std::function<orva::ByteArray(const orva::String& fileName)>;

    explicit ImageStorePictureSource(Fetch fetch);
    ~ImageStorePictureSource();
    ImageStorePictureSource(const ImageStorePictureSource&) = delete;
    ImageStorePictureSource& operator=(const ImageStorePictureSource&) = delete;

    //! The source open on this thread, or null.
    static ImageStorePictureSource* current();

    //! The file names asked for so far, each once, in order.
    const std::vector<orva::String>& fetched() const { return m_asked; }

private:
    friend class ImageStore;
    ImageStoreItem* fetch(ImageStore& store, const orva::String& fileName);

    Fetch m_fetch;
    ImageStorePictureSource* m_previous = nullptr;
    std::vector<orva::String> m_asked;
    std::vector<std::pair<ImageStore*, ImageStoreItem*> > m_pinned;
};
}
