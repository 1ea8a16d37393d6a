/*
 * Reads and writes ZIP archives over an io::IODevice, keeping each entry's 46-byte central header
 * as raw bytes. Reading is lazy: each public query calls scanFiles, which finds the end record,
 * reads the central directory into fileHeaders, checks every local record against it into entries
 * and builds nameIndex; extract then checks, inflates and verifies one entry. Writing appends each
 * added entry at startOfDirectory and records its header, and close() writes the central directory
 * and end record after the last entry. Failures meet in one status through setStatus, and fileData
 * and entryData clear an earlier DataError before they read.
 */
#include "zipcontainer.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <unordered_map>

#include <zlib.h>

#include "global/io/iodevice.h"
#include "global/log.h"

using namespace orva;

namespace {
// Record signatures, read and written little-endian through readUInt32 and writeUInt32.
constexpr uint32_t kLocalHeaderSig = 0x04034b50;
constexpr uint32_t kCentralHeaderSig = 0x02014b50;
constexpr uint32_t kEndOfDirSig = 0x06054b50;

// Fixed sizes of the three records; the variable parts (name, extra field, comment) follow each
// fixed part.
constexpr size_t kLocalHeaderSize = 30;
constexpr size_t kCentralHeaderSize = 46;
constexpr size_t kEndOfDirSize = 22;
// The comment length in the end record is a 16-bit field, so this bounds how far back the end
// record can sit.
constexpr size_t kMaxCommentSize = 65535;

// The best ratio deflate can reach; an entry that claims more is damaged.
constexpr uint64_t kMaxDeflateRatio = 1032;
// Output buffer size for one inflate call; smaller entries get a chunk of their own declared size.
constexpr size_t kInflateChunk = 256 * 1024;

// Offsets and sizes in the headers are 32-bit fields, so no entry, offset or archive end may pass
// this.
constexpr uint64_t kMax32bit = 0xFFFFFFFFu;

// Little-endian: the bytes 0x34, 0x12 give 0x1234. The caller must make sure two bytes are
// readable.
uint16_t readUInt16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

// Little-endian, four bytes, the low byte first; the casts keep the shift of the top byte out of
// signed int.
uint32_t readUInt32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8)
           | (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Inverse of readUInt16: the low byte goes first.
void writeUInt16(uint8_t* p, uint16_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

// Inverse of readUInt32; writes exactly four bytes at p.
void writeUInt32(uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}

// The central directory header, kept as its 46 bytes.
struct CentralFileHeader {
    // Accessors read straight from these bytes at the format's fixed offsets, so a header read
    // from disk and one built by addEntry are handled alike and written back by a plain copy.
    std::array<uint8_t, kCentralHeaderSize> b {};

    uint32_t signature() const { return readUInt32(&b[0]); }
    uint16_t versionMadeBy() const { return readUInt16(&b[4]); }
    uint16_t versionNeeded() const { return readUInt16(&b[6]); }
    uint16_t generalPurposeBits() const { return readUInt16(&b[8]); }
    uint16_t compressionMethod() const { return readUInt16(&b[10]); }
    uint16_t lastModTime() const { return readUInt16(&b[12]); }
    uint16_t lastModDate() const { return readUInt16(&b[14]); }
    uint32_t crc32() const { return readUInt32(&b[16]); }
    uint32_t compressedSize() const { return readUInt32(&b[20]); }
    uint32_t uncompressedSize() const { return readUInt32(&b[24]); }
    uint16_t fileNameLength() const { return readUInt16(&b[28]); }
    uint16_t extraFieldLength() const { return readUInt16(&b[30]); }
    uint16_t fileCommentLength() const { return readUInt16(&b[32]); }
    uint32_t externalFileAttributes() const { return readUInt32(&b[38]); }
    uint32_t offsetLocalHeader() const { return readUInt32(&b[42]); }

    // Version needed, flags, method, time, date, CRC-32, sizes and the two lengths
    // are the same bytes in both headers.
    std::array<uint8_t, kLocalHeaderSize> toLocalHeader() const
    {
        // Starts zeroed and gets the local signature; the remaining 26 bytes come from the central
        // header.
        std::array<uint8_t, kLocalHeaderSize> h {};
        writeUInt32(&h[0], kLocalHeaderSig);
        std::memcpy(&h[4], &b[6], 26);
        return h;
    }
};

// One central directory entry: its fixed header and the three variable parts, written back in this
// order by writeCentralDirectory.
struct FileHeader {
    CentralFileHeader h;
    ByteArray fileName;
    ByteArray extraField;
    ByteArray fileComment;
};

// A stored name ending in "/" marks a folder for writers that set no folder attribute.
bool isDirName(const ByteArray& name)
{
    return !name.empty() && name.constData()[name.size() - 1] == '/';
}

// DOS time and date of now in local time, clamped to what they can hold (1980 to 2107).
void currentDosDateTime(uint16_t& dosTime, uint16_t& dosDate)
{
    // A failing local time conversion yields 0 for both fields rather than an uninitialised value.
    std::time_t now = std::time(nullptr);
    std::tm t {};
    if (!localtime_r(&now, &t)) {
        dosTime = 0;
        dosDate = 0;
        return;
    }

    int year = t.tm_year + 1900;
    int mon = t.tm_mon + 1, day = t.tm_mday, hour = t.tm_hour, min = t.tm_min, sec = t.tm_sec;
    // Dates outside the DOS range are clamped to its first or last representable moment; the last
    // second is 58 because seconds are kept halved.
    if (year < 1980) {
        year = 1980;
        mon = 1;
        day = 1;
        hour = 0;
        min = 0;
        sec = 0;
    } else if (year > 2107) {
        year = 2107;
        mon = 12;
        day = 31;
        hour = 23;
        min = 59;
        sec = 58;
    }

    // Seconds are stored halved in 5 bits, minutes in 6, hours in 5: 14:37:52 gives (14 << 11) |
    // (37 << 5) | 26 = 29882.
    dosTime = static_cast<uint16_t>((hour << 11) | (min << 5) | (sec >> 1));
    // The year is kept as an offset from 1980 in the top 7 bits, then month in 4 bits and day in
    // 5.
    dosDate = static_cast<uint16_t>(((year - 1980) << 9) | (mon << 5) | day);
}
}

// All container state behind the public class: the device, the parsed or written headers, the
// per-entry scan results and the name lookup, plus the single status and the write position.
struct ZipContainer::Impl {
    enum EntryType {
        Directory = 0,
        File = 1,
        Symlink = 2,
    };

    // What a scan learns of one entry beyond its central header.
    struct EntryState {
        FileInfo info;
        uint64_t dataOffset = 0;
        //! Empty when the local record agrees with the central one and lies in the archive.
        std::string damage;
    };

    // Marker stored in nameIndex instead of an index; no real entry index can reach it.
    static constexpr size_t kAmbiguous = std::numeric_limits<size_t>::max();

    // Impl does not delete the device; close() only closes it.
    io::IODevice* device = nullptr;
    // True until a scan has run; addEntry sets it again so the next read rescans what was written.
    bool dirty = true;
    // Parallel to entries after a scan: index i in both describes the same entry.
    std::vector<FileHeader> fileHeaders;
    std::vector<EntryState> entries;
    // Listed name -> entry index; kAmbiguous when several entries are listed under it.
    std::unordered_map<std::string, size_t> nameIndex;
    ByteArray comment;
    // Where the next entry's local record goes, and after the last one, where close() writes the
    // central directory; starting at 0 means writing begins at the device's first byte.
    uint32_t startOfDirectory = 0;
    Status status = NoError;
    CompressionPolicy compressionPolicy = AlwaysCompress;

    explicit Impl(io::IODevice* d)
        : device(d) {}

    // Example: a FormatError set during the scan stays even after a later DataError; a DataError
    // is replaced by any later status.
    void setStatus(Status s)
    {
        // The first structural failure stays; a data failure never hides it.
        if (status == NoError || status == DataError) {
            status = s;
        }
    }

    void scanFiles();
    bool readCentralDirectory(uint64_t offset, uint64_t dirEnd, size_t count);
    void checkLocalRecords(uint64_t dirOffset);
    void indexNames();
    FileInfo fillFileInfo(size_t index) const;
    static std::string fixFilePath(const ByteArray& name);
    ByteArray extract(size_t index);
    bool inflateEntry(const uint8_t* src, size_t srcLen, uint32_t expectedSize, uint32_t expectedCrc, ByteArray& out) const;
    void addEntry(EntryType type, const std::string& fileName, const ByteArray& contents);
    bool deflateEntry(const ByteArray& contents, ByteArray& out) const;
    bool writeToDevice(const uint8_t* data, size_t len);
    bool writeToDevice(const ByteArray& data) { return writeToDevice(data.constData(), data.size()); }
    void writeCentralDirectory();
};

// Cleaning a stored name: up to the first zero byte; leading "/", "./" and "../"
// dropped one at a time; trailing "/" dropped. Nothing inside the name changes.
std::string ZipContainer::Impl::fixFilePath(const ByteArray& name)
{
    const char* data = name.constChar();
    std::string s = data ? std::string(data, strnlen(data, name.size())) : std::string();

    size_t start = 0;
    while (start < s.size()) {
        if (s.compare(start, 1, "/") == 0) {
            start += 1;
        } else if (s.compare(start, 2, "./") == 0) {
            start += 2;
        } else if (s.compare(start, 3, "../") == 0) {
            start += 3;
        } else {
            break;
        }
    }
    s.erase(0, start);

    while (!s.empty() && s.back() == '/') {
        s.pop_back();
    }
    return s;
}

// Runs at most once per change: dirty is cleared before parsing, so an archive that fails to parse
// keeps its status and is not parsed again on each query.
void ZipContainer::Impl::scanFiles()
{
    if (!dirty) {
        return;
    }

    // A closed device is opened read-only; a device already open for writing only is refused
    // below.
    if (!device->isOpen()) {
        if (!device->open(io::IODevice::ReadOnly)) {
            setStatus(FileOpenError);
            return;
        }
    }

    if (!device->isOpenModeReadable()) {
        setStatus(FileReadError);
        return;
    }

    dirty = false;
    fileHeaders.clear();
    entries.clear();
    nameIndex.clear();
    comment = ByteArray();

    // Every size check below measures against this, the device's total size.
    const size_t size = device->size();

    // The archive starts at the device's first byte, wherever a caller left it.
    uint8_t sig[4] = {};
    // Reading the first four bytes decides the kind of file before any backwards search is done.
    const bool hasLocalHeader = device->seek(0) && device->read(sig, 4) == 4 && readUInt32(sig) == kLocalHeaderSig;
    // An archive without entries begins with its end record.
    const bool startsWithEnd = !hasLocalHeader && readUInt32(sig) == kEndOfDirSig;
    if (!hasLocalHeader && !startsWithEnd) {
        LOG_WARN() << "Zip: not a zip file!";
        setStatus(FormatError);
        return;
    }

    // Smaller than an end record means no archive at all, even one that starts with the end
    // signature.
    if (size < kEndOfDirSize) {
        LOG_WARN() << "Zip: EndOfDirectory not found";
        setStatus(FormatError);
        return;
    }

    // The end record, searched backwards from the end over the largest possible
    // comment: the one whose comment runs exactly to the end of the archive.
    const size_t tailSize = std::min(size, kEndOfDirSize + kMaxCommentSize);
    const size_t tailStart = size - tailSize;
    std::vector<uint8_t> tail(tailSize);
    if (!device->seek(tailStart) || device->read(tail.data(), tailSize) != tailSize) {
        setStatus(FormatError);
        return;
    }

    size_t found = std::string::npos;
    bool signatureSeen = false;
    // i is the comment length being tried; e.g. for a 100-byte archive with no comment, tailSize
    // is 100 and i = 0 tests the end record at byte 78. A signature whose stored comment length is
    // not i belongs to comment bytes or data and is skipped.
    for (size_t i = 0; i <= kMaxCommentSize && i + kEndOfDirSize <= tailSize; ++i) {
        const size_t at = tailSize - kEndOfDirSize - i;
        if (readUInt32(&tail[at]) != kEndOfDirSig) {
            continue;
        }
        signatureSeen = true;
        if (readUInt16(&tail[at + 20]) == i) {
            found = at;
            break;
        }
    }

    // The log tells apart a file with no end signature at all from one whose signatures never
    // matched their comment length.
    if (found == std::string::npos) {
        LOG_WARN() << (signatureSeen ? "Zip: failed to parse zip file." : "Zip: EndOfDirectory not found");
        setStatus(FormatError);
        return;
    }

    const uint8_t* eod = &tail[found];
    const uint64_t eodPos = tailStart + found;
    // The count at offset 10 is the total number of entries, not the per-disk one at offset 8.
    const size_t count = readUInt16(eod + 10);
    const uint64_t dirSize = readUInt32(eod + 12);
    const uint64_t dirOffset = readUInt32(eod + 16);
    // The matching loop guarantees that these comment bytes run exactly to the end of the tail.
    comment = ByteArray(eod + kEndOfDirSize, readUInt16(eod + 20));

    // The directory fills exactly the bytes between its offset and the end record;
    // a count that wrapped at 65536, or a size or offset that lies, shows here.
    if (dirOffset + dirSize != eodPos || (startsWithEnd && count != 0)) {
        LOG_WARN() << "Zip: the central directory does not end at the end record";
        setStatus(FormatError);
        return;
    }

    // A directory that fails midway still leaves the headers read so far; the checks and index
    // below run on those, so a partial listing stays available with FormatError set.
    if (!readCentralDirectory(dirOffset, eodPos, count)) {
        setStatus(FormatError);
    }

    checkLocalRecords(dirOffset);
    indexNames();
}

bool ZipContainer::Impl::readCentralDirectory(uint64_t offset, uint64_t dirEnd, size_t count)
{
    // No entries means the directory must be empty: its offset must equal the end record's
    // position.
    if (count == 0) {
        return offset == dirEnd;
    }
    if (!device->seek(offset)) {
        LOG_WARN() << "Zip: Failed to read complete header, index may be incomplete";
        return false;
    }

    // The reservation is capped by how many 46-byte headers fit in the directory, so a forged
    // count cannot make it reserve more than the directory could hold.
    fileHeaders.reserve(std::min<uint64_t>(count, (dirEnd - offset) / kCentralHeaderSize));
    for (size_t n = 0; n < count; ++n) {
        FileHeader fh;
        // Each header must end inside the directory before it is read, so a header can never be
        // taken from the end record or beyond.
        if (device->pos() + kCentralHeaderSize > dirEnd
            || device->read(fh.h.b.data(), kCentralHeaderSize) != kCentralHeaderSize) {
            LOG_WARN() << "Zip: Failed to read complete header, index may be incomplete";
            return false;
        }
        if (fh.h.signature() != kCentralHeaderSig) {
            LOG_WARN() << "Zip: invalid header signature, index may be incomplete";
            return false;
        }

        const size_t nameLength = fh.h.fileNameLength();
        const size_t extraLength = fh.h.extraFieldLength();
        const size_t commentLength = fh.h.fileCommentLength();
        // The three variable parts are checked together against the directory end before any of
        // them is read.
        if (device->pos() + nameLength + extraLength + commentLength > dirEnd) {
            LOG_WARN() << "Zip: Failed to read filename from zip index, index may be incomplete";
            return false;
        }

        fh.fileName = device->read(nameLength);
        if (fh.fileName.size() != nameLength) {
            LOG_WARN() << "Zip: Failed to read filename from zip index, index may be incomplete";
            return false;
        }

        fh.extraField = device->read(extraLength);
        if (fh.extraField.size() != extraLength) {
            LOG_WARN() << "Zip: Failed to read extra field in zip file, skipping file, index may be incomplete";
            return false;
        }

        fh.fileComment = device->read(commentLength);
        if (fh.fileComment.size() != commentLength) {
            LOG_WARN() << "Zip: Failed to read read file comment, index may be incomplete";
            return false;
        }

        fileHeaders.push_back(std::move(fh));
    }

    // The headers read must fill the directory exactly; leftover bytes mean the count and the
    // directory disagree.
    if (device->pos() != dirEnd) {
        LOG_WARN() << "Zip: the entry count does not match the central directory";
        return false;
    }
    return true;
}

// Every entry's local record must lie before the directory, agree with its central
// record and share no byte with another entry's record: overlapping records would
// let a tiny archive stand for any amount of data.
void ZipContainer::Impl::checkLocalRecords(uint64_t dirOffset)
{
    // When readData() gives the device's bytes in memory, names are compared in place; otherwise
    // they are read from the device.
    const size_t size = device->size();
    const uint8_t* all = device->readData();

    struct Extent {
        uint64_t start = 0;
        uint64_t end = 0;
        size_t index = 0;
    };
    std::vector<Extent> extents;
    extents.reserve(fileHeaders.size());

    // entries gets one slot per header even when the header is damaged, so indexes stay parallel
    // to fileHeaders.
    entries.resize(fileHeaders.size());
    for (size_t i = 0; i < fileHeaders.size(); ++i) {
        const CentralFileHeader& c = fileHeaders[i].h;
        EntryState& e = entries[i];
        e.info = fillFileInfo(i);

        const uint64_t offset = c.offsetLocalHeader();
        uint8_t local[kLocalHeaderSize] = {};
        // The local header must lie wholly before the directory and inside the device, and start
        // with its own signature; any failure marks only this entry.
        if (offset + kLocalHeaderSize > dirOffset || offset + kLocalHeaderSize > size || !device->seek(offset)
            || device->read(local, kLocalHeaderSize) != kLocalHeaderSize || readUInt32(local) != kLocalHeaderSig) {
            e.damage = "the local header of the entry is damaged";
            continue;
        }

        const uint16_t flags = readUInt16(local + 6);
        const size_t nameLength = readUInt16(local + 26);
        // The data follows the local header, the local name and the local extra field; the local
        // lengths are used here, as they may differ from the central ones.
        e.dataOffset = offset + kLocalHeaderSize + nameLength + readUInt16(local + 28);
        // The record's extent runs from its local header to the end of its compressed data; it
        // must end before the directory.
        const uint64_t end = e.dataOffset + c.compressedSize();
        if (end > dirOffset) {
            e.damage = "the data of the entry is truncated";
            continue;
        }

        const ByteArray& name = fileHeaders[i].fileName;
        const bool sameName = nameLength == name.size()
                              && (nameLength == 0 || (all ? std::memcmp(all + offset + kLocalHeaderSize, name.constData(), nameLength) == 0
                                                      : device->read(nameLength) == name));

        // With a data descriptor (flag bit 3) the local CRC and sizes may be zero.
        const bool deferred = flags & 0x08;
        auto agrees = [deferred](uint32_t localValue, uint32_t centralValue) {
            return localValue == centralValue || (deferred && localValue == 0);
        };

        if (!sameName) {
            e.damage = "the local header names another entry";
        } else if ((flags & 0x01) != (c.generalPurposeBits() & 0x01) || readUInt16(local + 8) != c.compressionMethod()) {
            e.damage = "the local header disagrees with the central directory on flags or method";
        } else if (!agrees(readUInt32(local + 14), c.crc32()) || !agrees(readUInt32(local + 18), c.compressedSize())
                   || !agrees(readUInt32(local + 22), c.uncompressedSize())) {
            e.damage = "the local header disagrees with the central directory on sizes";
        } else {
            // Only entries that passed every check take part in the overlap test below.
            extents.push_back({ offset, end, i });
        }
    }

    // Sweeping by start: reach is the furthest end seen and reacher its entry. With A [0,100), B
    // [50,80) and C [90,120), B starts before 100, so A and B are marked; C starts at 90, still
    // before 100, so A and C are marked.
    std::sort(extents.begin(), extents.end(), [](const Extent& a, const Extent& b) { return a.start < b.start; });
    bool overlap = false;
    uint64_t reach = 0; // the furthest end of the records before
    size_t reacher = 0;
    for (size_t k = 0; k < extents.size(); ++k) {
        const Extent& x = extents[k];
        if (k > 0 && x.start < reach) {
            entries[reacher].damage = "the entry overlaps another entry";
            entries[x.index].damage = "the entry overlaps another entry";
            overlap = true;
        }
        if (x.end > reach) {
            reach = x.end;
            reacher = x.index;
        }
    }
    // Overlap damages only the entries involved, but the whole archive gets FormatError as well.
    if (overlap) {
        LOG_WARN() << "Zip: entries overlap: the archive is not valid";
        setStatus(FormatError);
    }
}

void ZipContainer::Impl::indexNames()
{
    // A name listed twice is kept but mapped to kAmbiguous, so fileExists still reports it while
    // fileData refuses to pick one.
    nameIndex.reserve(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        const std::string& name = entries[i].info.filePath;
        // Entries of unsupported systems are listed without a name and cannot be looked up.
        if (name.empty()) {
            continue;
        }
        auto [it, inserted] = nameIndex.emplace(name, i);
        if (!inserted) {
            it->second = kAmbiguous;
        }
    }
}

// Type flags come from the external attributes, read by the host system in the high byte of
// versionMadeBy; an unsupported host leaves all flags false and the path empty.
ZipContainer::FileInfo ZipContainer::Impl::fillFileInfo(size_t index) const
{
    FileInfo fileInfo;
    const FileHeader& fh = fileHeaders.at(index);
    const uint32_t mode = fh.h.externalFileAttributes();
    const uint8_t hostOS = static_cast<uint8_t>(fh.h.versionMadeBy() >> 8);

    switch (hostOS) {
    case 0: // MS-DOS
    case 6: // OS/2 HPFS
    case 11: // Windows NTFS
    case 14: // VFAT
        // Of the two attribute bits tested, only 0x10 may be set for a folder; anything else
        // counts as a file.
        fileInfo.isDir = (mode & 0x90) == 0x10;
        fileInfo.isFile = !fileInfo.isDir;
        break;
    case 3: { // Unix
        // Unix writers keep st_mode in the top 16 bits; its file type bits give 0x4000 for a
        // folder and 0xA000 for a symbolic link. addEntry writes its modes this way.
        const uint32_t type = (mode >> 16) & 0xF000;
        fileInfo.isDir = type == 0x4000;
        fileInfo.isSymLink = type == 0xA000;
        fileInfo.isFile = !fileInfo.isDir && !fileInfo.isSymLink;
        break;
    }
    default:
        LOG_WARN("Zip: Zip entry format at %zu is not supported.", index);
        return fileInfo;
    }

    // Some writers mark a folder only by the "/" that ends its name.
    if (fileInfo.isFile && isDirName(fh.fileName) && fh.h.uncompressedSize() == 0) {
        fileInfo.isFile = false;
        fileInfo.isDir = true;
    }

    fileInfo.filePath = fixFilePath(fh.fileName);
    const char* raw = fh.fileName.constChar();
    // storedPath keeps every stored byte, zero bytes and slashes included, while filePath is the
    // cleaned name used for lookup.
    fileInfo.storedPath = raw ? std::string(raw, fh.fileName.size()) : std::string();
    fileInfo.crc = fh.h.crc32();
    fileInfo.size = fh.h.uncompressedSize();

    const uint16_t t = fh.h.lastModTime();
    const uint16_t d = fh.h.lastModDate();
    fileInfo.lastModified.tm_sec = (t & 0x1F) * 2;
    fileInfo.lastModified.tm_min = (t >> 5) & 0x3F;
    fileInfo.lastModified.tm_hour = (t >> 11) & 0x1F;
    fileInfo.lastModified.tm_mday = d & 0x1F;
    // DOS months count from 1 and years from 1980, while std::tm counts months from 0 and years
    // from 1900, hence the -1 and +80.
    fileInfo.lastModified.tm_mon = ((d >> 5) & 0x0F) - 1;
    fileInfo.lastModified.tm_year = (d >> 9) + 80;

    return fileInfo;
}

// Checks run cheapest first and each one stops with DataError and an empty result: version,
// encryption, declared size, scan damage; only then is any data read.
ByteArray ZipContainer::Impl::extract(size_t index)
{
    const FileHeader& fh = fileHeaders.at(index);
    const EntryState& entry = entries.at(index);

    const uint16_t versionNeeded = fh.h.versionNeeded();
    // Entries written by addEntry declare version 20, so they pass this check.
    if (versionNeeded >= 21) {
        LOG_WARN("Zip: .ZIP specification version %d implementation is needed to extract the data.", versionNeeded);
        setStatus(DataError);
        return ByteArray();
    }

    if (fh.h.generalPurposeBits() & 1) {
        LOG_WARN() << "Zip: Unsupported encryption method is needed to extract the data.";
        setStatus(DataError);
        return ByteArray();
    }

    const uint32_t expectedSize = fh.h.uncompressedSize();
    // The declared size is tested before any allocation, so an entry claiming a huge size fails
    // without reserving memory.
    if (expectedSize > kMaxEntrySize) {
        LOG_WARN() << "Zip: the entry is too large to extract: " << expectedSize << " bytes";
        setStatus(DataError);
        return ByteArray();
    }

    if (!entry.damage.empty()) {
        LOG_WARN() << "Zip: " << entry.damage << ": " << entry.info.filePath;
        setStatus(DataError);
        return ByteArray();
    }

    // The scan checked that the data lies inside the archive.
    const uint64_t dataOffset = entry.dataOffset;
    const uint64_t compressedSize = fh.h.compressedSize();
    if (!device->seek(dataOffset)) {
        LOG_WARN() << "Zip: the data of the entry is truncated";
        setStatus(DataError);
        return ByteArray();
    }

    // Devices that hold their data in memory are read in place.
    ByteArray compressed;
    const uint8_t* src = nullptr;
    // src points into the device's own memory here; the extent checked by the scan keeps src plus
    // compressedSize inside the archive.
    if (const uint8_t* all = device->readData()) {
        src = all + dataOffset;
    } else {
        compressed = device->read(compressedSize);
        if (compressed.size() != compressedSize) {
            LOG_WARN() << "Zip: the data of the entry is truncated";
            setStatus(DataError);
            return ByteArray();
        }
        src = compressed.constData();
    }

    // The scan checked that the local header names the same method.
    const uint16_t method = fh.h.compressionMethod();
    ByteArray out;
    // Stored entries must declare equal sizes, and their CRC-32 is checked over the copy before it
    // is returned.
    if (method == 0) {
        if (compressedSize != expectedSize) {
            LOG_WARN() << "Zip: the size of the stored entry does not match its header";
            setStatus(DataError);
            return ByteArray();
        }
        out = ByteArray(src, expectedSize);
        // crc32(0, nullptr, 0) gives zlib's initial CRC value, so this is the CRC-32 of the whole
        // copy.
        if (::crc32(::crc32(0, nullptr, 0), out.constData(), static_cast<uInt>(out.size())) != fh.h.crc32()) {
            LOG_WARN() << "Zip: CRC-32 mismatch: the entry is corrupted";
            setStatus(DataError);
            return ByteArray();
        }
        return out;
    }

    if (method == 8) {
        if (!inflateEntry(src, compressedSize, expectedSize, fh.h.crc32(), out)) {
            setStatus(DataError);
            return ByteArray();
        }
        // inflateEntry checked the size; the CRC-32 was computed on the way.
        return out;
    }

    LOG_WARN("Zip: Unsupported compression method %d is needed to extract the data.", method);
    setStatus(DataError);
    return ByteArray();
}

bool ZipContainer::Impl::inflateEntry(const uint8_t* src, size_t srcLen, uint32_t expectedSize, uint32_t expectedCrc,
                                      ByteArray& out) const
{
    z_stream zs {};
    // Negative window bits ask zlib for raw deflate data without its own header, the form ZIP
    // entries hold.
    int ret = inflateInit2(&zs, -MAX_WBITS);
    if (ret != Z_OK) {
        LOG_WARN() << "Zip: Z_MEM_ERROR: Not enough memory";
        return false;
    }

    // Reserve what the entry declares, but never more than its data could really
    // inflate to: a bogus size in a header must not allocate gigabytes.
    out = ByteArray();
    // Example: 10 compressed bytes declaring 1,000,000,000 reserve only 10 * 1032 + 1024 = 11,344
    // bytes.
    out.reserve(static_cast<size_t>(std::min<uint64_t>(expectedSize, srcLen * kMaxDeflateRatio + 1024)));

    // At least one byte, so an entry declaring size 0 still gives inflate room to report its end.
    std::vector<uint8_t> chunk(std::min<size_t>(kInflateChunk, std::max<size_t>(expectedSize, 1)));
    zs.next_in = const_cast<Bytef*>(src);
    zs.avail_in = static_cast<uInt>(srcLen);

    uLong crc = ::crc32(0, nullptr, 0);
    uint64_t total = 0;
    bool ok = false;
    for (;;) {
        zs.next_out = chunk.data();
        zs.avail_out = static_cast<uInt>(chunk.size());
        ret = inflate(&zs, Z_NO_FLUSH);

        const size_t produced = chunk.size() - zs.avail_out;
        if (produced) {
            // Output is stopped as soon as it would pass the declared size, so a lying entry never
            // grows past it.
            if (total + produced > expectedSize) {
                LOG_WARN() << "Zip: the entry inflates beyond its declared size";
                break;
            }
            crc = ::crc32(crc, chunk.data(), static_cast<uInt>(produced));
            out.push_back(chunk.data(), produced);
            total += produced;
        }

        if (ret == Z_STREAM_END) {
            ok = true;
            break;
        }
        // Keep going while inflate makes output or still has input; Z_OK with neither means the
        // data ran out before the end marker.
        if (ret == Z_OK && produced) {
            continue;
        }
        if (ret == Z_OK && zs.avail_in) {
            continue;
        }
        if (ret == Z_MEM_ERROR) {
            LOG_WARN() << "Zip: Z_MEM_ERROR: Not enough memory";
        } else {
            // Z_DATA_ERROR, Z_NEED_DICT, and a stream that ends before its end marker.
            LOG_WARN() << "Zip: Z_DATA_ERROR: Input data is corrupted";
        }
        break;
    }
    // Called on every path once inflateInit2 succeeded, releasing zlib's state.
    inflateEnd(&zs);

    if (!ok) {
        return false;
    }
    // A stream may end early yet validly; the total must still match the declared size exactly.
    if (total != expectedSize) {
        LOG_WARN() << "Zip: the size of the entry does not match its header";
        return false;
    }
    if (static_cast<uint32_t>(crc) != expectedCrc) {
        LOG_WARN() << "Zip: CRC-32 mismatch: the entry is corrupted";
        return false;
    }
    return true;
}

bool ZipContainer::Impl::writeToDevice(const uint8_t* data, size_t len)
{
    // Empty writes succeed without touching the device, so an empty name or empty data never
    // counts as a failed write.
    if (len == 0) {
        return true;
    }
    return device->write(data, len) == len;
}

bool ZipContainer::Impl::deflateEntry(const ByteArray& contents, ByteArray& out) const
{
    z_stream zs {};
    int ret = deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    if (ret != Z_OK) {
        LOG_WARN() << "Zip: Z_MEM_ERROR: Not enough memory to compress file, skipping";
        return false;
    }

    const size_t n = contents.size();
    // deflateBound is enough for one pass; the doubling below only guards against surprises.
    size_t cap = std::max<size_t>(n + n / 4096 + n / 16384 + 11, deflateBound(&zs, static_cast<uLong>(n)));
    bool ok = false;
    for (int attempt = 0; attempt < 4; ++attempt) {
        // Output size is stored in a 32-bit field, so a buffer this large ends the attempts with
        // failure.
        if (cap >= kMax32bit) {
            break;
        }
        out = ByteArray(cap);
        zs.next_in = const_cast<Bytef*>(contents.constData());
        zs.avail_in = static_cast<uInt>(n);
        zs.next_out = out.data();
        zs.avail_out = static_cast<uInt>(cap);

        // Each attempt compresses the whole input in one Z_FINISH call; a buffer that proves too
        // small is doubled and deflateReset starts the stream over.
        ret = deflate(&zs, Z_FINISH);
        if (ret == Z_STREAM_END) {
            out.truncate(zs.total_out);
            ok = true;
            break;
        }
        if (ret == Z_MEM_ERROR) {
            LOG_WARN() << "Zip: Z_MEM_ERROR: Not enough memory to compress file, skipping";
            break;
        }
        if (ret != Z_OK && ret != Z_BUF_ERROR) {
            break;
        }
        cap *= 2;
        deflateReset(&zs);
    }
    deflateEnd(&zs);

    if (!ok) {
        // On failure out is left empty so no partial stream is used.
        out = ByteArray();
    }
    return ok;
}

void ZipContainer::Impl::addEntry(EntryType type, const std::string& fileName, const ByteArray& contents)
{
    // Limits are checked before the device is opened or touched, so a refused entry changes
    // nothing but the status.
    if (fileHeaders.size() >= kMaxEntries) {
        LOG_WARN() << "Zip: an archive holds at most " << kMaxEntries << " entries, skipping " << fileName;
        setStatus(LimitError);
        return;
    }

    if (contents.size() >= kMax32bit) {
        LOG_WARN() << "Zip: the entry is too large for the archive, skipping " << fileName;
        setStatus(LimitError);
        return;
    }

    // A closed device is opened write-only; close() later writes the directory because the device
    // is then writeable.
    if (!device->isOpen()) {
        if (!device->open(io::IODevice::WriteOnly)) {
            setStatus(FileOpenError);
            return;
        }
    }

    bool compress = false;
    switch (compressionPolicy) {
    case AlwaysCompress: compress = true;
        break;
    case NeverCompress: compress = false;
        break;
    // Under 64 bytes deflate gains little, so AutoCompress stores such entries.
    case AutoCompress: compress = contents.size() >= 64;
        break;
    }

    ByteArray data;
    uint16_t method = 0;
    if (compress && deflateEntry(contents, data)) {
        method = 8;
    } else {
        // Stored when asked, and when deflating failed: an entry no reader could
        // extract would be worse than a larger one.
        data = contents;
    }

    ByteArray name(reinterpret_cast<const uint8_t*>(fileName.data()), fileName.size());
    // The name length is a 16-bit field, so longer names are cut to fit it.
    if (name.size() > 0xFFFF) {
        LOG_WARN() << "Zip: Filename is too long, chopping it to 65535 bytes";
        name.truncate(0xFFFF);
    }

    // Computed in 64 bits: the entry's last byte must still be addressable by the 32-bit offsets
    // in the headers.
    const uint64_t end = uint64_t(startOfDirectory) + kLocalHeaderSize + name.size() + data.size();
    if (end > kMax32bit) {
        LOG_WARN() << "Zip: the archive would grow beyond 4 GiB, skipping " << fileName;
        setStatus(LimitError);
        return;
    }

    // Each entry is written at startOfDirectory, after the previous entry.
    if (!device->seek(startOfDirectory)) {
        setStatus(FileWriteError);
        return;
    }

    uint16_t dosTime = 0;
    uint16_t dosDate = 0;
    currentDosDateTime(dosTime, dosDate);

    uint32_t externalAttributes = 0;
    switch (type) {
    case Directory: externalAttributes = 0x41E4u << 16; // 040744
        break;
    case File: externalAttributes = 0x81E4u << 16; // 0100744
        break;
    case Symlink: externalAttributes = 0xA1E4u << 16; // 0120744
        break;
    }

    FileHeader fh;
    uint8_t* h = fh.h.b.data();
    writeUInt32(h + 0, kCentralHeaderSig);
    // High byte 3 marks a Unix host, so fillFileInfo reads the file type from the mode written
    // below.
    writeUInt16(h + 4, 0x0300);
    writeUInt16(h + 6, 20);
    // Flag bit 11, which the ZIP format uses to mark names as UTF-8.
    writeUInt16(h + 8, 0x0800);
    writeUInt16(h + 10, method);
    writeUInt16(h + 12, dosTime);
    writeUInt16(h + 14, dosDate);
    // The CRC-32 always covers the uncompressed contents, whatever the method.
    writeUInt32(h + 16, static_cast<uint32_t>(::crc32(::crc32(0, nullptr, 0), contents.constData(),
                                                      static_cast<uInt>(contents.size()))));
    writeUInt32(h + 20, static_cast<uint32_t>(data.size()));
    writeUInt32(h + 24, static_cast<uint32_t>(contents.size()));
    writeUInt16(h + 28, static_cast<uint16_t>(name.size()));
    writeUInt16(h + 30, 0);
    writeUInt16(h + 32, 0);
    writeUInt16(h + 34, 0);
    writeUInt16(h + 36, 0);
    writeUInt32(h + 38, externalAttributes);
    // The local header's offset, which the reading scan follows to find this entry.
    writeUInt32(h + 42, startOfDirectory);
    fh.fileName = name;

    // Header and name in one write, the data in a second.
    const auto local = fh.h.toLocalHeader();
    ByteArray head(local.data(), local.size());
    head.push_back(name);

    // The header is kept for the central directory that close() writes after all entries.
    fileHeaders.push_back(fh);

    const bool ok = writeToDevice(head) && writeToDevice(data);
    if (!ok) {
        setStatus(FileWriteError);
    }

    // The next entry or the central directory starts where this write ended.
    startOfDirectory = static_cast<uint32_t>(device->pos());
    dirty = true;
}

void ZipContainer::Impl::writeCentralDirectory()
{
    if (!device->seek(startOfDirectory)) {
        setStatus(FileWriteError);
        return;
    }

    // Every header is written as it was read or built, followed by its three variable parts, so a
    // read archive keeps its extra fields and comments.
    ByteArray dir;
    for (const FileHeader& fh : fileHeaders) {
        dir.push_back(fh.h.b.data(), fh.h.b.size());
        dir.push_back(fh.fileName);
        dir.push_back(fh.extraField);
        dir.push_back(fh.fileComment);
    }

    uint8_t eod[kEndOfDirSize] = {};
    writeUInt32(eod + 0, kEndOfDirSig);
    writeUInt16(eod + 4, 0);
    writeUInt16(eod + 6, 0);
    // Both count fields carry the same value, as the archive is one disk; the cast keeps only the
    // low 16 bits.
    writeUInt16(eod + 8, static_cast<uint16_t>(fileHeaders.size()));
    writeUInt16(eod + 10, static_cast<uint16_t>(fileHeaders.size()));
    writeUInt32(eod + 12, static_cast<uint32_t>(dir.size()));
    // The directory sits right after the last entry, which is what the reading scan demands:
    // offset plus size must reach the end record.
    writeUInt32(eod + 16, startOfDirectory);
    writeUInt16(eod + 20, static_cast<uint16_t>(comment.size()));

    dir.push_back(eod, kEndOfDirSize);
    dir.push_back(comment);

    if (!writeToDevice(dir)) {
        setStatus(FileWriteError);
    }
}

// ---------------------------------------------------------------------------------

ZipContainer::ZipContainer(io::IODevice* device)
    : m_impl(new Impl(device))
{
}

// close() first, so an archive still open for writing gets its directory before Impl goes.
ZipContainer::~ZipContainer()
{
    close();
    delete m_impl;
}

void ZipContainer::close()
{
    // The directory is written only on a writeable device; a read-only close just closes.
    if (m_impl->device->isOpenModeWriteable()) {
        m_impl->writeCentralDirectory();
    }
    m_impl->device->close();
}

ZipContainer::Status ZipContainer::status() const
{
    return m_impl->status;
}

// Scans first, so the count reflects the archive, including the headers read before a failure.
int ZipContainer::count() const
{
    m_impl->scanFiles();
    return static_cast<int>(m_impl->fileHeaders.size());
}

// Returns a copy of each entry's info in directory order, damaged entries included.
std::vector<ZipContainer::FileInfo> ZipContainer::fileInfoList() const
{
    m_impl->scanFiles();
    std::vector<FileInfo> files;
    files.reserve(m_impl->entries.size());
    for (const Impl::EntryState& e : m_impl->entries) {
        files.push_back(e.info);
    }
    return files;
}

// Ambiguous names also count as present, since they stay in nameIndex.
bool ZipContainer::fileExists(const std::string& fileName) const
{
    m_impl->scanFiles();
    return m_impl->nameIndex.count(fileName) > 0;
}

ByteArray ZipContainer::fileData(const std::string& fileName) const
{
    // A DataError from an earlier read is cleared so this read reports its own result; structural
    // statuses stay.
    if (m_impl->status == DataError) {
        m_impl->status = NoError;
    }

    m_impl->scanFiles();
    auto it = m_impl->nameIndex.find(fileName);
    if (it == m_impl->nameIndex.end()) {
        return ByteArray();
    }
    // Names listed by several entries are refused rather than guessing which one is meant.
    if (it->second == Impl::kAmbiguous) {
        LOG_WARN() << "Zip: more than one entry is named " << fileName << ": none is read";
        m_impl->setStatus(DataError);
        return ByteArray();
    }
    return m_impl->extract(it->second);
}

ByteArray ZipContainer::entryData(size_t index) const
{
    if (m_impl->status == DataError) {
        m_impl->status = NoError;
    }

    m_impl->scanFiles();
    // Indexing by position reaches every entry, including ones without a usable name or listed
    // under a duplicate name.
    if (index >= m_impl->entries.size()) {
        return ByteArray();
    }
    return m_impl->extract(index);
}

void ZipContainer::addFile(const std::string& fileName, const ByteArray& data)
{
    m_impl->addEntry(Impl::File, fileName, data);
}

void ZipContainer::addDirectory(const std::string& dirName)
{
    std::string name = dirName;
    // Folder names always get the trailing "/" that readers use to recognise folders.
    if (name.empty() || name.back() != '/') {
        name.push_back('/');
    }
    m_impl->addEntry(Impl::Directory, name, ByteArray());
}

void ZipContainer::setCompressionPolicy(CompressionPolicy policy)
{
    m_impl->compressionPolicy = policy;
}

ZipContainer::CompressionPolicy ZipContainer::compressionPolicy() const
{
    return m_impl->compressionPolicy;
}
