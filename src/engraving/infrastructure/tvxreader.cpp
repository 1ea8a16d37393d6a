/*
 * TvxReader reads the entries of a score stored as a ZIP archive, a folder or a single XML file,
 * choosing one of three IReader classes from Params.mode. reader() creates that class lazily on
 * first use and hands it a copy of this object's Limits. open() passes the caller's device and
 * path to it. Every named read method builds an entry path and goes through fileExists/fileData,
 * so open() must come first. close() deletes the reader, so a later call builds a fresh, unopened
 * one.
 */
#include "tvxreader.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utf8.h>

#include "global/io/file.h"
#include "global/io/fileinfo.h"
#include "global/log.h"
#include "global/serialization/xmlstreamreader.h"
#include "global/serialization/zipreader.h"

#include "engraving/engravingerrors.h"

using namespace orva;
using namespace orva::io;

namespace tes::engraving {
namespace {
// Guards the process-wide default limits, which any thread may read or replace.
std::mutex s_tvxreaderLimitsMutex;
// Holds the values from Limits' member initializers until setDefaultLimits replaces them.
TvxReader::Limits s_tvxreaderDefaultLimits;

//! Opens the device of the ZIP and single-file forms: the caller's, or a file of our own.
Ret tvxreaderOpenDevice(IODevice*& device, bool& selfDevice, const path_t& filePath)
{
    // With no caller device, a File of our own is made, and selfDevice tells the owner to delete
    // it.
    if (!device) {
        if (!File::exists(filePath)) {
            LOGE() << "path does not exist: " << filePath;
            return make_ret(Err::ErrNotFound, filePath);
        }
        // A pipe would keep the reader waiting for a writer that never comes, a device would
        // never end: only a regular file is read.
        struct stat st {};
        // stat follows links, so a link that ends in a regular file is accepted here.
        if (::stat(filePath.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
            LOGE() << "not a regular file: " << filePath;
            return make_ret(Err::ErrOpenFailed, filePath);
        }
        device = new File(filePath);
        selfDevice = true;
    }
    // A device the caller has already opened is used as it stands. If opening a self-made device
    // fails, selfDevice stays set, so the owner's destructor still frees it.
    if (!device->isOpen() && !device->open(IODevice::ReadOnly)) {
        LOGE() << "failed open file: " << filePath;
        return make_ret(Err::ErrOpenFailed, filePath);
    }
    return make_ret(Err::NoError);
}

// The ZIP form: open() records each file entry's declared size, and fileData checks the per-entry
// and running-total caps against those sizes before anything is inflated.
class TvxZipFileReader : public TvxReader::IReader
{
public:
    explicit TvxZipFileReader(const TvxReader::Limits& limits)
        : m_limits(limits) {}

    // The ZipReader was built on m_device, so it is destroyed first, while the device still
    // exists.
    ~TvxZipFileReader() override
    {
        m_zip.reset();
        if (m_selfDevice) {
            delete m_device;
        }
    }

    Ret open(IODevice* device, const path_t& filePath) override
    {
        m_device = device;
        Ret ret = tvxreaderOpenDevice(m_device, m_selfDevice, filePath);
        if (!ret.success()) {
            return ret;
        }
        m_zip = std::make_unique<ZipReader>(m_device);

        // Entry sizes come from the archive's directory; the inflater never produces
        // more than an entry declares, so the caps are checked against them.
        size_t files = 0;
        // Only file entries count towards maxEntries; folder entries are neither counted nor
        // sized.
        for (const ZipReader::FileInfo& fi : m_zip->fileInfoList()) {
            if (fi.isFile) {
                ++files;
                m_sizes.emplace_back(fi.filePath.toStdString(), fi.size);
            }
        }
        // With maxEntries at 10000, an archive of 10001 files is refused as corrupted, and the
        // recorded sizes are dropped.
        if (files > m_limits.maxEntries) {
            LOGE() << "too many entries in the container: " << files << ", at most " << m_limits.maxEntries;
            m_sizes.clear();
            return make_ret(Err::ErrCorrupted, filePath);
        }
        return make_ret(Err::NoError);
    }

    void close() override
    {
        if (m_zip) {
            m_zip->close();
        }
        if (m_device) {
            m_device->close();
        }
    }

    bool isOpened() const override { return m_device && m_device->isOpen(); }
    bool isContainer() const override { return true; }

    StringList fileList() const override
    {
        StringList files;
        ON_ASSERT_FAILED(m_zip) {
            return files;
        }
        for (const ZipReader::FileInfo& fi : m_zip->fileInfoList()) {
            if (fi.isFile) {
                files.push_back(fi.filePath.toString());
            }
        }
        if (m_zip->hasError()) {
            LOGE() << "failed read meta";
        }
        return files;
    }

    bool fileExists(const std::string& fileName) const override
    {
        ON_ASSERT_FAILED(m_zip) {
            return false;
        }
        return m_zip->fileExists(fileName);
    }

    ByteArray fileData(const std::string& name) const override
    {
        ON_ASSERT_FAILED(m_zip) {
            return ByteArray();
        }
        // Same-named entries: the first one is the one read.
        for (const auto& [path, size] : m_sizes) {
            if (path != name) {
                continue;
            }
            if (size > m_limits.maxEntrySize) {
                LOGE() << "entry too large to read: " << name << ", " << size << " bytes";
                return ByteArray();
            }
            // With a 1 GiB total, 900 MiB already inflated and a 200 MiB entry, 1100 MiB is over
            // the total, so nothing is read.
            if (m_inflated + size > m_limits.maxTotalSize) {
                LOGE() << "container holds more data than allowed, entry not read: " << name;
                return ByteArray();
            }
            break;
        }

        ByteArray data = m_zip->fileData(name);
        if (m_zip->hasError()) {
            LOGE() << "failed read data for filename " << name;
            return ByteArray();
        }
        // The bytes actually produced are counted. Reading the same entry twice counts it twice.
        m_inflated += data.size();
        return data;
    }

private:
    TvxReader::Limits m_limits;
    IODevice* m_device = nullptr;
    bool m_selfDevice = false;
    std::unique_ptr<ZipReader> m_zip;
    // Entry path and declared size, in archive order, filled by open().
    std::vector<std::pair<std::string, uint64_t> > m_sizes;
    // Running total over every fileData call on this reader; mutable because fileData is const.
    mutable uint64_t m_inflated = 0;
};

//! The folder form. The folder is held open by a descriptor, and every entry is reached from it
//! one name at a time without following links: a score folder yields only the regular files
//! that lie inside it, however its entries were made (links to files or folders elsewhere,
//! pipes that would never answer, devices). What it may make the reader load is capped as a
//! ZIP container's inflated entries are.
class TvxDirReader : public TvxReader::IReader
{
public:
    explicit TvxDirReader(const TvxReader::Limits& limits)
        : m_limits(limits) {}

    ~TvxDirReader() override { close(); }

    // Only a path can be given; a caller's device is refused.
    Ret open(IODevice* device, const path_t& filePath) override
    {
        if (device) {
            LOGW() << "Not supported!!";
            return Ret(false);
        }
        // Reopening drops the previous root descriptor and the cached listing first.
        close();
        // The path the user gave is taken as it is, links included: only what lies inside the
        // folder is held to the folder.
        struct stat st {};
        // This check only decides between not-found and the wrong kind of path; the folder itself
        // is opened below.
        if (::stat(filePath.c_str(), &st) != 0) {
            LOGE() << "path does not exist: " << filePath;
            return make_ret(Err::ErrNotFound, filePath);
        }
        if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
            LOGE() << "not a score folder nor a file in one: " << filePath;
            return make_ret(Err::ErrOpenFailed, filePath);
        }
        // A path with the folder suffix is replaced by io::absoluteDirpath of it. Any other path
        // is used as given, so it must name the folder itself, or the O_DIRECTORY open below
        // fails.
        m_rootPath = io::suffix(filePath) == kTessivaDirSuffix ? io::absoluteDirpath(filePath) : filePath;
        m_rootFd = ::open(m_rootPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (m_rootFd < 0) {
            LOGE() << "failed open folder: " << m_rootPath << ": " << std::strerror(errno);
            return make_ret(Err::ErrOpenFailed, filePath);
        }
        // The read budget starts again with each opening.
        m_read = 0;
        return make_ret(Err::NoError);
    }

    void close() override
    {
        if (m_rootFd >= 0) {
            ::close(m_rootFd);
            m_rootFd = -1;
        }
        m_files.clear();
        m_listed = false;
    }

    bool isOpened() const override { return m_rootFd >= 0; }
    // True only when the manifest is a regular file reachable under the root without links.
    bool isContainer() const override { return fileExists("META-INF/container.xml"); }

    const path_t& rootPath() const { return m_rootPath; }

    StringList fileList() const override
    {
        if (m_rootFd < 0) {
            return StringList();
        }
        // Listed once and kept until close().
        if (!m_listed) {
            m_files = listFiles();
            m_listed = true;
        }
        return m_files;
    }

    bool fileExists(const std::string& fileName) const override
    {
        std::string leaf;
        // openParent returns a descriptor of our own, closed here on every path.
        const int parent = openParent(fileName, leaf);
        if (parent < 0) {
            return false;
        }
        struct stat st {};
        // With AT_SYMLINK_NOFOLLOW, a link counts as absent even when it points at a regular file.
        const bool regular = ::fstatat(parent, leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode);
        ::close(parent);
        return regular;
    }

    ByteArray fileData(const std::string& name) const override
    {
        std::string leaf;
        const int parent = openParent(name, leaf);
        if (parent < 0) {
            LOGE() << "failed open file: " << m_rootPath << "/" << name;
            return ByteArray();
        }
        struct stat before {};
        // Only the leaf's own kind is checked here, so a link or a pipe is refused before it is
        // opened.
        if (::fstatat(parent, leaf.c_str(), &before, AT_SYMLINK_NOFOLLOW) != 0) {
            ::close(parent);
            LOGE() << "failed open file: " << m_rootPath << "/" << name;
            return ByteArray();
        }
        if (!S_ISREG(before.st_mode)) {
            ::close(parent);
            LOGE() << "not read, not a regular file in the score folder: " << m_rootPath << "/" << name;
            return ByteArray();
        }
        // Not blocking and not following: what was checked above is what is opened, or nothing.
        const int fd = ::openat(parent, leaf.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        ::close(parent);
        struct stat st {};
        // The same inode on the same device proves the opened file is the one checked above.
        if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_ino != before.st_ino
            || st.st_dev != before.st_dev) {
            if (fd >= 0) {
                ::close(fd);
            }
            LOGE() << "failed open file: " << m_rootPath << "/" << name;
            return ByteArray();
        }
        // The size comes from the opened descriptor, not from the earlier check.
        const uint64_t size = static_cast<uint64_t>(st.st_size);
        if (size > m_limits.maxEntrySize) {
            ::close(fd);
            LOGE() << "entry too large to read: " << name << ", " << size << " bytes";
            return ByteArray();
        }
        // m_read counts what earlier calls actually got. With 1 GiB allowed and 1000 MiB read, a
        // 30 MiB file is refused.
        if (m_read + size > m_limits.maxTotalSize) {
            ::close(fd);
            LOGE() << "container holds more data than allowed, entry not read: " << name;
            return ByteArray();
        }
        ByteArray data;
        data.resize(static_cast<size_t>(size));
        size_t got = 0;
        // read may return fewer bytes than asked, so it loops. EINTR is retried, while 0 (end of
        // file) or any other error stops the loop. A file that grew is read only up to the size
        // taken above.
        while (got < data.size()) {
            const ssize_t n = ::read(fd, data.data() + got, data.size() - got);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                break;
            }
            got += static_cast<size_t>(n);
        }
        ::close(fd);
        data.resize(got);   // a file that shrank meanwhile gives what it held
        m_read += got;
        return data;
    }

private:
    //! Folder by folder, breadth first; hidden names, links and anything but regular files and
    //! folders are left out. Folders are bounded like files, in number and in depth: each one is
    //! reached from the root one name at a time, which a bounded depth keeps cheap.
    StringList listFiles() const
    {
        StringList files;
        struct Folder {
            std::string path;
            size_t depth = 0;
        };
        // Starts from the root itself, at depth 0, with an empty relative path.
        std::vector<Folder> folders { Folder() };
        bool tooDeep = false;
        // Indexed rather than iterated, because folders grows inside the loop.
        for (size_t i = 0; i < folders.size(); ++i) {
            // Copied, not referenced: push_back below may reallocate and leave a reference
            // dangling.
            const Folder folder = folders[i];
            const std::string& prefix = folder.path;
            // A descriptor of its own: a duplicate would share the root's reading position.
            const int fd = prefix.empty() ? ::openat(m_rootFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC) : openFolder(prefix);
            if (fd < 0) {
                continue;
            }
            DIR* dir = ::fdopendir(fd);
            if (!dir) {
                ::close(fd);
                LOGE() << "failed scan dir: " << m_rootPath << "/" << prefix << ", err: " << std::strerror(errno);
                continue;
            }
            while (const dirent* e = ::readdir(dir)) {
                const std::string name = e->d_name;
                // The dot test also drops the "." and ".." entries.
                if (name.empty() || name[0] == '.') {
                    continue;
                }
                struct stat st {};
                // Checked relative to the open folder's descriptor and without following links, so
                // a link is neither a folder nor a file here.
                if (::fstatat(::dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
                    continue;
                }
                const std::string path = prefix.empty() ? name : prefix + "/" + name;
                if (S_ISDIR(st.st_mode)) {
                    // With maxDepth 16, a folder found at depth 16 would put its child at 17: the
                    // child is skipped and reported once at the end.
                    if (folder.depth + 1 > m_limits.maxDepth) {
                        tooDeep = true;
                        continue;
                    }
                    // The count includes the root, so with maxEntries 10000 the root and 10000
                    // subfolders are kept. The next subfolder ends the whole listing with what was
                    // found so far.
                    if (folders.size() > m_limits.maxEntries) {
                        LOGE() << "too many folders in the score folder, at most " << m_limits.maxEntries
                               << " listed: " << m_rootPath;
                        ::closedir(dir);
                        return files;
                    }
                    folders.push_back({ path, folder.depth + 1 });
                } else if (S_ISREG(st.st_mode)) {
                    // Files stop at exactly maxEntries; the listing returns at the first one over.
                    if (files.size() >= m_limits.maxEntries) {
                        LOGE() << "too many files in the score folder, at most " << m_limits.maxEntries << " listed: "
                               << m_rootPath;
                        ::closedir(dir);
                        return files;
                    }
                    // The relative path uses '/' whatever the depth, e.g. "Pictures/a.png".
                    files.push_back(String::fromUtf8(path));
                }
            }
            ::closedir(dir);
        }
        if (tooDeep) {
            LOGE() << "folders nested more than " << m_limits.maxDepth << " deep in the score folder are not listed: "
                   << m_rootPath;
        }
        return files;
    }

    //! The components of an entry path that stays below the root; empty when it does not.
    static std::vector<std::string> components(const std::string& entry)
    {
        std::vector<std::string> parts;
        size_t from = 0;
        // <= lets a trailing slash yield an empty last part, which is refused.
        while (from <= entry.size()) {
            const size_t slash = entry.find('/', from);
            const std::string part = entry.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
            // "a//b", "/a", "../x", "./x" and "" all give an empty result. "Pictures/a.png" gives
            // {"Pictures", "a.png"}.
            if (part.empty() || part == "." || part == "..") {
                return {};
            }
            parts.push_back(part);
            if (slash == std::string::npos) {
                break;
            }
            from = slash + 1;
        }
        return parts;
    }

    //! A descriptor of the folder that holds the entry, reached without following links, and
    //! the entry's own name; -1 when the path leaves the folder or crosses anything but folders.
    int openParent(const std::string& entry, std::string& leaf) const
    {
        if (m_rootFd < 0) {
            return -1;
        }
        std::vector<std::string> parts = components(entry);
        if (parts.empty()) {
            return -1;
        }
        // The last component is returned to the caller, which opens or checks it itself.
        leaf = parts.back();
        parts.pop_back();
        // A duplicate lets the loop close every step's descriptor the same way without closing
        // m_rootFd.
        int fd = ::dup(m_rootFd);
        for (const std::string& part : parts) {
            if (fd < 0) {
                return -1;
            }
            // O_NOFOLLOW and O_DIRECTORY make any link or non-folder along the path fail the walk.
            // A failed last step leaves fd at -1, which is returned.
            const int next = ::openat(fd, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            ::close(fd);
            fd = next;
        }
        return fd;
    }

    // A descriptor of a subfolder given by its relative path, reached the same way as an entry's
    // parent; -1 when that fails.
    int openFolder(const std::string& path) const
    {
        std::string leaf;
        const int parent = openParent(path, leaf);
        if (parent < 0) {
            return -1;
        }
        // The leaf must also be a real folder, not a link.
        const int fd = ::openat(parent, leaf.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        ::close(parent);
        return fd;
    }

    TvxReader::Limits m_limits;
    path_t m_rootPath;
    int m_rootFd = -1;
    // Bytes read by fileData since open(); mutable because fileData is const.
    mutable uint64_t m_read = 0;
    // Listed once while open: the score, its excerpts and its pictures all ask.
    mutable StringList m_files;
    mutable bool m_listed = false;
};

//! The single-file form. The document is parsed once, on first use, and its
//! entries are kept: every lookup then costs no parse.
class TvxXmlFileReader : public TvxReader::IReader
{
public:
    ~TvxXmlFileReader() override
    {
        if (m_selfDevice) {
            delete m_device;
        }
    }

    // Clears the cache, so each opening parses the document again.
    Ret open(IODevice* device, const path_t& filePath) override
    {
        m_device = device;
        m_parsed = false;
        m_entries.clear();
        return tvxreaderOpenDevice(m_device, m_selfDevice, filePath);
    }

    void close() override
    {
        if (m_device) {
            m_device->close();
        }
    }

    bool isOpened() const override { return m_device && m_device->isOpen(); }
    // Always a container, so excerpt and picture lookups are tried against the parsed entries.
    bool isContainer() const override { return true; }

    StringList fileList() const override
    {
        StringList files;
        parse();
        for (const Entry& e : m_entries) {
            files.push_back(String::fromUtf8(e.name));
        }
        return files;
    }

    bool fileExists(const std::string& fileName) const override
    {
        return find(fileName) != nullptr;
    }

    ByteArray fileData(const std::string& fileName) const override
    {
        const Entry* e = find(fileName);
        return e ? e->data : ByteArray();
    }

private:
    struct Entry {
        std::string name;   // UTF-8
        ByteArray data;
    };

    // On duplicate names, the first entry in document order is found, while fileList still lists
    // every one.
    const Entry* find(const std::string& fileName) const
    {
        parse();
        for (const Entry& e : m_entries) {
            if (e.name == fileName) {
                return &e;
            }
        }
        return nullptr;
    }

    void parse() const
    {
        // Set before parsing, so a malformed document is read once and gives whatever entries
        // preceded the error.
        if (m_parsed || !m_device) {
            return;
        }
        m_parsed = true;
        // Rewinds first, as the device may already have been read from.
        m_device->seek(0);
        const ByteArray all = m_device->readAll();
        XmlStreamReader xml(all);
        while (xml.readNextStartElement()) {
            // Elements other than files are skipped whole, and so are children of files other than
            // file.
            if (xml.name() != "files") {
                xml.skipCurrentElement();
                continue;
            }
            while (xml.readNextStartElement()) {
                if (xml.name() != "file") {
                    xml.skipCurrentElement();
                    continue;
                }
                Entry e;
                // The name attribute is taken as the lookup key without any further change.
                e.name = xml.attribute("name").toStdString();
                // The writer splits "]]>" in the data over two CDATA sections: join every piece.
                // The pieces are kept as the file's own bytes while that gives what the text
                // route gives (no entity to expand, valid UTF-8, trimmed ends that are plain
                // ASCII): the whole score is one such entry, and converting it to UTF-16 and back
                // costs more than parsing it.
                std::string bytes;
                // Pieces go to bytes while raw holds. The first piece with an entity or invalid
                // UTF-8 turns the collected bytes into text, and every later piece then goes
                // through text() as well.
                bool raw = true;
                String text;
                while (true) {
                    const XmlStreamReader::TokenType t = xml.readNext();
                    if (t == XmlStreamReader::Characters) {
                        const AsciiStringView piece = xml.asciiText();
                        if (raw && piece.indexOf('&') == nidx && utf8::is_valid(piece.ascii(), piece.ascii() + piece.size())) {
                            if (!piece.empty()) {
                                bytes.append(piece.ascii(), piece.size());
                            }
                            continue;
                        }
                        if (raw) {
                            text = String::fromUtf8(std::string_view(bytes));
                            raw = false;
                        }
                        text += xml.text();
                    } else if (t == XmlStreamReader::StartElement) {
                        // Elements nested in a file element contribute no data.
                        xml.skipCurrentElement();
                    } else if (t == XmlStreamReader::EndElement || t == XmlStreamReader::EndDocument
                               || t == XmlStreamReader::Invalid || xml.atEnd()) {
                        // Ends the entry at its closing tag, or at the end or an error in the
                        // document.
                        break;
                    }
                }
                if (raw) {
                    // Trims only ASCII space and tab through carriage return.
                    const auto asciiSpace = [](char c) { return c == ' ' || (c >= 0x09 && c <= 0x0D); };
                    size_t b = 0;
                    size_t end = bytes.size();
                    while (b < end && asciiSpace(bytes[b])) {
                        ++b;
                    }
                    while (end > b && asciiSpace(bytes[end - 1])) {
                        --end;
                    }
                    // Other characters that the text route may trim (controls, wide spaces)
                    // are left to it.
                    const auto plain = [](char c) { return static_cast<unsigned char>(c) > 0x20 && static_cast<unsigned char>(c) < 0x80; };
                    // Raw bytes are kept only when the trimmed result is empty or both its ends
                    // are printable ASCII. For example, "\n  <score/>\n" trims to "<score/>" and
                    // is kept raw, while an end byte of 0x80 or above sends the entry through the
                    // text route.
                    if (b == end || (plain(bytes[b]) && plain(bytes[end - 1]))) {
                        e.data = ByteArray(reinterpret_cast<const uint8_t*>(bytes.data()) + b, end - b);
                        m_entries.push_back(std::move(e));
                        continue;
                    }
                    text = String::fromUtf8(std::string_view(bytes));
                }
                // The text route trims by String's rules and converts back to UTF-8.
                const std::string utf8 = text.trimmed().toStdString();
                e.data = ByteArray(reinterpret_cast<const uint8_t*>(utf8.data()), utf8.size());
                m_entries.push_back(std::move(e));
            }
        }
        if (xml.isError()) {
            LOGE() << "failed read xml container: " << xml.errorString();
        }
    }

    IODevice* m_device = nullptr;
    bool m_selfDevice = false;
    mutable bool m_parsed = false;
    mutable std::vector<Entry> m_entries;
};

//! Whether a container's manifest lists the entry.
bool tvxreaderManifestNames(const ByteArray& manifest, const String& entry)
{
    // Scans elements at every depth for a rootfile whose full-path equals entry exactly.
    XmlStreamReader xml(manifest);
    while (!xml.atEnd()) {
        if (xml.readNext() == XmlStreamReader::StartElement && xml.name() == "rootfile"
            && xml.attribute("full-path") == entry) {
            return true;
        }
    }
    return false;
}

// The part after the last '/', or the whole path when it has no slash.
String tvxreaderFileName(const String& path)
{
    const size_t slash = path.lastIndexOf(u'/');
    return slash == nidx ? path : path.mid(slash + 1);
}

// "Excerpts/Part.One.tvxx" gives "Part.One", and a name with no dot is returned unchanged.
String tvxreaderCompleteBaseName(const String& path)
{
    const String name = tvxreaderFileName(path);
    const size_t dot = name.lastIndexOf(u'.');
    return dot == nidx ? name : name.left(dot);
}
}

TvxReader::Limits TvxReader::defaultLimits()
{
    // Returns a copy, so later changes to the defaults never reach readers already made.
    std::lock_guard lock(s_tvxreaderLimitsMutex);
    return s_tvxreaderDefaultLimits;
}

void TvxReader::setDefaultLimits(const Limits& limits)
{
    std::lock_guard lock(s_tvxreaderLimitsMutex);
    s_tvxreaderDefaultLimits = limits;
}

TvxReader::TvxReader(const Params& params)
    : m_params(params)
{
}

TvxReader::~TvxReader()
{
    close();
}

void TvxReader::setParams(const Params& params)
{
    // An open reader keeps its parameters, which are left unchanged. A closed one is deleted so
    // that the next reader() call follows the new mode.
    if (m_reader) {
        ON_ASSERT_FAILED(!isOpened()) {
            return;
        }
        delete m_reader;
        m_reader = nullptr;
    }
    m_params = params;
}

// mutable m_reader lets const readers create it. Each one gets a copy of m_limits as it is now,
// which is why setLimits waits for a new reader.
TvxReader::IReader* TvxReader::reader() const
{
    if (m_reader) {
        return m_reader;
    }
    switch (m_params.mode) {
    case TvxIoMode::Zip:
        m_reader = new TvxZipFileReader(m_limits);
        break;
    case TvxIoMode::Dir:
        m_reader = new TvxDirReader(m_limits);
        break;
    case TvxIoMode::XmlFile:
        m_reader = new TvxXmlFileReader();
        break;
    case TvxIoMode::Unknown:
        // If UNREACHABLE returns, m_reader stays null and open() reports ErrUnknownType.
        UNREACHABLE;
        break;
    }
    return m_reader;
}

Ret TvxReader::open()
{
    IReader* r = reader();
    if (!r) {
        return make_ret(Err::ErrUnknownType, m_params.filePath);
    }
    return r->open(m_params.device, m_params.filePath);
}

void TvxReader::close()
{
    if (m_reader) {
        m_reader->close();
        delete m_reader;
        m_reader = nullptr;
    }
}

bool TvxReader::isOpened() const
{
    return m_reader ? m_reader->isOpened() : false;
}

bool TvxReader::isContainer() const
{
    return m_reader ? m_reader->isContainer() : false;
}

String TvxReader::mainFileName() const
{
    if (!m_params.mainFileName.empty()) {
        return m_params.mainFileName;
    }
    // Without an explicit name, this is the derived entry name decoded from UTF-8.
    return String::fromUtf8(mainEntryName());
}

std::string TvxReader::mainEntryName() const
{
    if (!m_params.mainFileName.empty()) {
        return m_params.mainFileName.toStdString();
    }
    const std::string base = io::completeBasename(m_params.filePath).toStdString();
    // A path whose complete base name is "Song" gives "Song.tvxx"; an empty base name gives
    // "score.tvxx".
    return base.empty() ? std::string("score.tvxx") : base + ".tvxx";
}

bool TvxReader::fileExists(const String& fileName) const
{
    IReader* r = reader();
    return r ? r->fileExists(fileName.toStdString()) : false;
}

ByteArray TvxReader::fileData(const String& fileName) const
{
    IReader* r = reader();
    return r ? r->fileData(fileName.toStdString()) : ByteArray();
}

ByteArray TvxReader::readStyleFile() const
{
    const String name(u"score_style.ksy");
    // Checked first, so an absent optional entry yields empty data without a read.
    return fileExists(name) ? fileData(name) : ByteArray();
}

ByteArray TvxReader::readScoreFile() const
{
    IReader* r = reader();
    // Asks the reader with the byte name directly, so a path that is not valid UTF-8 is still
    // matched.
    ByteArray data = r ? r->fileData(mainEntryName()) : ByteArray();
    if (data.empty() && r && r->isContainer()) {
        // A container renamed after it was written still holds its score at the root.
        for (const String& path : r->fileList()) {
            // Takes the first root-level entry whose name ends in .tvxx in any case, in fileList
            // order.
            if (!path.contains(u'/') && path.endsWith(String(u".tvxx"), CaseSensitivity::CaseInsensitive)) {
                data = fileData(path);
                break;
            }
        }
    }
    return data;
}

std::vector<String> TvxReader::excerptFilePaths() const
{
    std::vector<String> paths;
    IReader* r = reader();
    if (!r || !r->isContainer()) {
        LOGW() << "Not supported!!" << " not container";
        return paths;
    }
    for (const String& path : r->fileList()) {
        // Any .tvxx entry under Excerpts/ counts, nested or not.
        if (path.startsWith(String(u"Excerpts/")) && path.endsWith(String(u".tvxx"), CaseSensitivity::CaseInsensitive)) {
            paths.push_back(path);
        }
    }
    return paths;
}

std::vector<String> TvxReader::excerptFileNames() const
{
    std::vector<String> names;
    for (const String& path : excerptFilePaths()) {
        // Names follow excerptFilePaths order. "Excerpts/a/a.tvxx" gives "a".
        names.push_back(tvxreaderCompleteBaseName(path));
    }
    return names;
}

ByteArray TvxReader::readExcerptStyleFile(const String& name) const
{
    // An excerpt named "a" has its style at "Excerpts/a/a.ksy".
    return fileData(String(u"Excerpts/") + name + String(u"/") + name + String(u".ksy"));
}

ByteArray TvxReader::readExcerptFile(const String& name) const
{
    return fileData(String(u"Excerpts/") + name + String(u"/") + name + String(u".tvxx"));
}

ByteArray TvxReader::readChordListFile() const
{
    const String name(u"chordlist.xml");
    return fileExists(name) ? fileData(name) : ByteArray();
}

ByteArray TvxReader::readThumbnailFile() const
{
    return fileData(String(u"Thumbnails/thumbnail.png"));
}

std::vector<String> TvxReader::imageFileNames() const
{
    std::vector<String> names;
    IReader* r = reader();
    if (!r || !r->isContainer()) {
        return names;
    }
    for (const String& path : r->fileList()) {
        if (path.startsWith(String(u"Pictures/"))) {
            // Only the name after the last '/' is kept, which readImageFile puts back under
            // "Pictures/".
            names.push_back(tvxreaderFileName(path));
        }
    }
    return names;
}

ByteArray TvxReader::readImageFile(const String& fileName) const
{
    return fileData(String(u"Pictures/") + fileName);
}

ByteArray TvxReader::readAudioFile() const
{
    return fileData(String(u"audio.ogg"));
}

ByteArray TvxReader::readSettingsFile(const String& name) const
{
    // A score file read from a folder has settings files beside it only when the folder is a
    // container that was written with them: one that its manifest does not name is no loss, and
    // saying so on every load would only hide the failures that matter.
    if (m_params.mode == TvxIoMode::Dir && !fileExists(name)) {
        const String manifest(u"META-INF/container.xml");
        if (fileExists(manifest) && tvxreaderManifestNames(fileData(manifest), name)) {
            // Mode Dir means reader() built a TvxDirReader, which the cast relies on for
            // rootPath().
            LOGE() << "failed open file: " << static_cast<const TvxDirReader*>(reader())->rootPath() << "/" << name;
        }
        return ByteArray();
    }
    return fileData(name);
}

ByteArray TvxReader::readAudioSettingsJsonFile(const path_t& pathPrefix) const
{
    // The prefix is joined as text, so it must end in its own '/', e.g. "Excerpts/a/".
    return readSettingsFile(pathPrefix.toString() + String(u"audiosettings.json"));
}

ByteArray TvxReader::readViewSettingsJsonFile(const path_t& pathPrefix) const
{
    return readSettingsFile(pathPrefix.toString() + String(u"viewsettings.json"));
}

ByteArray TvxReader::readAutomationJsonFile() const
{
    const String name(u"automation.json");
    // As with the style file, an absent entry gives empty data without a read.
    return fileExists(name) ? fileData(name) : ByteArray();
}
}
