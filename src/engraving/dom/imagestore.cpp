/*
 * Keeps each distinct picture once in a process-wide list of heap-allocated items, named by the
 * MD4 digest of its bytes as lower-case hex plus the file suffix. Adding hashes the bytes, then
 * returns the item with equal bytes, creates one, or refuses bytes whose digest matches a
 * different picture. Images register and unregister on an item through the store, and an item is
 * deleted once it has no references and no pins. A per-thread stack of picture sources lets a
 * lookup of a missing name fetch its bytes on demand, pinned until the source closes. One mutex
 * guards the list, the references and the pins.
 */
#include "imagestore.h"

#include <algorithm>

#include <QCryptographicHash>

#include "global/icryptographichash.h"
#include "global/io/fileinfo.h"
#include "global/log.h"
#include "global/modularity/inject.h"

#include "image.h"

using namespace tes::engraving;

namespace tes::engraving {
ImageStore imageStore;
}

namespace {
// An MD4 digest is 16 bytes, so a store name's base must be exactly 32 hex characters.
constexpr size_t kImagestoreHashBytes = 16;

// Gives the value of one lower-case hex digit, or -1 for anything else, upper-case letters
// included; only names written as hashName writes them parse, and 'c' gives 12.
int imageStoreHexDigit(char16_t c)
{
    if (c >= u'0' && c <= u'9') {
        return c - u'0';
    }
    if (c >= u'a' && c <= u'f') {
        return c - u'a' + 10;
    }
    return -1;
}
}

void ImageStoreItem::reference(Image* image)
{
    m_references.push_back(image);
}

void ImageStoreItem::dereference(Image* image)
{
    auto it = std::find(m_references.begin(), m_references.end(), image);
    if (it != m_references.end()) {
        m_references.erase(it);
    }
}

bool ImageStoreItem::isUsed(const Score* score) const
{
    return std::any_of(m_references.begin(), m_references.end(), [score](const Image* image) {
        // An image with no explicit parent is not counted, even when it belongs to that score.
        return image->score() == score && image->explicitParent();
    });
}

bool ImageStoreItem::isUsed() const
{
    return !m_references.empty();
}

orva::String ImageStoreItem::hashName() const
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string name;
    // Two characters per digest byte, the dot, then the suffix: a 16-byte digest with suffix png
    // gives 36 characters.
    name.reserve(m_hash.size() * 2 + 1 + m_type.size());
    for (size_t i = 0; i < m_hash.size(); ++i) {
        const unsigned char b = static_cast<unsigned char>(m_hash.constChar()[i]);
        name.push_back(digits[b >> 4]);
        name.push_back(digits[b & 0xf]);
    }
    name.push_back('.');
    return orva::String::fromUtf8(name.c_str()) + m_type;
}

ImageStore::~ImageStore()
{
    for (ImageStoreItem* item : m_items) {
        delete item;
    }
}

orva::ByteArray ImageStore::digest(const orva::ByteArray& data)
{
    static const ivra::modularity::GlobalInject<orva::ICryptographicHash> hashService;
    if (const auto& service = hashService.get()) {
        return service->hash(data, orva::ICryptographicHash::Algorithm::Md4);
    }
    // Without the framework's service (a library used on its own) the digest is the same MD4.
    const QByteArray bytes = QByteArray::fromRawData(data.constChar(), qsizetype(data.size()));
    const QByteArray md4 = QCryptographicHash::hash(bytes, QCryptographicHash::Md4);
    return orva::ByteArray(md4.constData(), size_t(md4.size()));
}

ImageStoreItem* ImageStore::add(const orva::String& path, const orva::ByteArray& data)
{
    return addItem(path, data, false);
}

ImageStoreItem* ImageStore::addPinned(const orva::String& path, const orva::ByteArray& data)
{
    return addItem(path, data, true);
}

ImageStoreItem* ImageStore::addItem(const orva::String& path, const orva::ByteArray& data, bool pin)
{
    // The digest is computed before the lock is taken, so other threads are not held while large
    // pictures are hashed.
    const orva::ByteArray hash = m_digest(data);
    std::lock_guard<std::mutex> lock(m_mutex);
    for (ImageStoreItem* item : m_items) {
        if (item->hash() == hash) {
            if (item->buffer() != data) {
                // MD4 collides on purpose-made inputs; handing out the stored picture would
                // show one score's picture in another.
                LOGW() << "image store: digest of " << path << " matches another picture, refused";
                return nullptr;
            }
            // Pinning an existing item adds one more pin, so each addPinned needs its own unpin.
            if (pin) {
                item->pin();
            }
            return item;
        }
    }
    // The suffix comes from the path of the first add only; later adds of equal bytes under
    // another suffix reuse this item and its name.
    ImageStoreItem* item = new ImageStoreItem(orva::io::FileInfo::suffix(orva::io::path_t(path)), data, hash);
    if (pin) {
        item->pin();
    }
    m_items.push_back(item);
    return item;
}

ImageStoreItem* ImageStore::getImage(const orva::String& path) const
{
    return find(path, true);
}

ImageStoreItem* ImageStore::getOrFetchImage(const orva::String& path)
{
    ImageStorePictureSource* source = ImageStorePictureSource::current();
    if (!source) {
        return find(path, true);
    }
    // A silent first look, so a picture about to be fetched logs no warning.
    if (ImageStoreItem* item = find(path, false)) {
        return item;
    }
    // The source is asked by file name with its suffix and adds what it gets here, pinned; the
    // second lookup finds it only when the fetched bytes' digest equals the hex in the name.
    source->fetch(*this, orva::io::FileInfo(orva::io::path_t(path)).fileName());
    return find(path, true);
}

ImageStoreItem* ImageStore::find(const orva::String& path, bool logMissing) const
{
    // Only the digest is compared, so 'a1…ff.png' and 'a1…ff.jpg' name the same item; a wrong
    // length returns without a warning.
    const orva::String name = orva::io::FileInfo(orva::io::path_t(path)).completeBaseName();
    if (name.size() != kImagestoreHashBytes * 2) {
        return nullptr;
    }
    std::string bytes(kImagestoreHashBytes, '\0');
    bool wellFormed = true;
    for (size_t i = 0; i < kImagestoreHashBytes; ++i) {
        const int hi = imageStoreHexDigit(name.at(2 * i).unicode());
        const int lo = imageStoreHexDigit(name.at(2 * i + 1).unicode());
        if (hi < 0 || lo < 0) {
            wellFormed = false;
            break;
        }
        // Two digits make one byte: 'a' and 'b' give 10 << 4 | 11 = 171.
        bytes[i] = static_cast<char>((hi << 4) | lo);
    }
    if (wellFormed) {
        const orva::ByteArray hash(bytes.data(), bytes.size());
        std::lock_guard<std::mutex> lock(m_mutex);
        for (ImageStoreItem* item : m_items) {
            if (item->hash() == hash) {
                return item;
            }
        }
    }
    if (logMissing) {
        LOGW() << "image not found: " << name;
    }
    return nullptr;
}

void ImageStore::clearUnused()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // stable_partition keeps the kept items in their order of addition, which items() reports; the
    // unused ones end up from the returned iterator on.
    auto unused = std::stable_partition(m_items.begin(), m_items.end(), [](const ImageStoreItem* item) {
        return item->isUsed() || item->isPinned();
    });
    for (auto it = unused; it != m_items.end(); ++it) {
        delete *it;
    }
    m_items.erase(unused, m_items.end());
}

void ImageStore::reference(ImageStoreItem* item, Image* image)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    item->reference(image);
}

void ImageStore::dereference(ImageStoreItem* item, Image* image)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    item->dereference(image);
    // The item may be deleted here, so a caller that held its last reference must not use the
    // pointer afterwards.
    removeIfUnusedLocked(item);
}

void ImageStore::unpin(ImageStoreItem* item)
{
    if (!item) {
        return;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    item->unpin();
    removeIfUnusedLocked(item);
}

// Callers must already hold m_mutex, as dereference and unpin do.
void ImageStore::removeIfUnusedLocked(ImageStoreItem* item)
{
    // A picture no image shows any more and no reader holds leaves the process-wide store.
    if (item->isUsed() || item->isPinned()) {
        return;
    }
    auto it = std::find(m_items.begin(), m_items.end(), item);
    if (it != m_items.end()) {
        m_items.erase(it);
        delete item;
    }
}

size_t ImageStore::size() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_items.size();
}

std::vector<ImageStoreItem*> ImageStore::items() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_items;
}

namespace {
thread_local ImageStorePictureSource* s_imageStorePictureSource = nullptr;
}

ImageStorePictureSource::ImageStorePictureSource(Fetch fetch)
    : m_fetch(std::move(fetch)), m_previous(s_imageStorePictureSource)
{
    s_imageStorePictureSource = this;
}

ImageStorePictureSource::~ImageStorePictureSource()
{
    // Restores the previous source, so sources must close in reverse order of opening and on the
    // thread that opened them, or current() would answer a closed one.
    s_imageStorePictureSource = m_previous;
    // Releasing each pin deletes, at once, the pictures that no image has referenced.
    for (const auto& [store, item] : m_pinned) {
        store->unpin(item);
    }
}

ImageStorePictureSource* ImageStorePictureSource::current()
{
    return s_imageStorePictureSource;
}

ImageStoreItem* ImageStorePictureSource::fetch(ImageStore& store, const orva::String& fileName)
{
    // A name is asked once: a score naming a missing picture many times reads nothing again.
    if (fileName.empty() || !m_fetch || std::find(m_asked.begin(), m_asked.end(), fileName) != m_asked.end()) {
        return nullptr;
    }
    // Recorded before the fetch, so a name whose fetch gives nothing is not asked again either.
    m_asked.push_back(fileName);
    const orva::ByteArray data = m_fetch(fileName);
    if (data.empty()) {
        return nullptr;
    }
    // Null when the store refuses the bytes; then nothing is pinned and no unpin follows.
    ImageStoreItem* item = store.addPinned(fileName, data);
    if (item) {
        m_pinned.emplace_back(&store, item);
    }
    return item;
}
