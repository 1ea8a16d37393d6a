#include "tvxreader.h"

#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include <utf8.h>

#include "global/io/dir.h"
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
std::mutex s_tvxreaderLimitsMutex;
TvxReader::Limits s_tvxreaderDefaultLimits;

//! Opens the device of the ZIP and single-file forms: the caller's, or a file of our own.
Ret tvxreaderOpenDevice(IODevice*& device, bool& selfDevice, const path_t& filePath)
{
    if (!device) {
        if (!File::exists(filePath)) {
            LOGE() << "path does not exist: " << filePath;
            return make_ret(Err::ErrNotFound, filePath);
        }
        device = new File(filePath);
        selfDevice = true;
    }
    if (!device->isOpen() && !device->open(IODevice::ReadOnly)) {
        LOGE() << "failed open file: " << filePath;
        return make_ret(Err::ErrOpenFailed, filePath);
    }
    return make_ret(Err::NoError);
}

class TvxZipFileReader : public TvxReader::IReader
{
public:
    explicit TvxZipFileReader(const TvxReader::Limits& limits)
        : m_limits(limits) {}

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
        for (const ZipReader::FileInfo& fi : m_zip->fileInfoList()) {
            if (fi.isFile) {
                ++files;
                m_sizes.emplace_back(fi.filePath.toStdString(), fi.size);
            }
        }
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

    bool fileExists(const String& fileName) const override
    {
        ON_ASSERT_FAILED(m_zip) {
            return false;
        }
        return m_zip->fileExists(fileName.toStdString());
    }

    ByteArray fileData(const String& fileName) const override
    {
        ON_ASSERT_FAILED(m_zip) {
            return ByteArray();
        }
        const std::string name = fileName.toStdString();
        // Same-named entries: the first one is the one read.
        for (const auto& [path, size] : m_sizes) {
            if (path != name) {
                continue;
            }
            if (size > m_limits.maxEntrySize) {
                LOGE() << "entry too large to read: " << name << ", " << size << " bytes";
                return ByteArray();
            }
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
        m_inflated += data.size();
        return data;
    }

private:
    TvxReader::Limits m_limits;
    IODevice* m_device = nullptr;
    bool m_selfDevice = false;
    std::unique_ptr<ZipReader> m_zip;
    std::vector<std::pair<std::string, uint64_t> > m_sizes;
    mutable uint64_t m_inflated = 0;
};

class TvxDirReader : public TvxReader::IReader
{
public:
    Ret open(IODevice* device, const path_t& filePath) override
    {
        if (device) {
            LOGW() << "Not supported!!";
            return Ret(false);
        }
        if (!FileInfo::exists(filePath)) {
            LOGE() << "path does not exist: " << filePath;
            return make_ret(Err::ErrNotFound, filePath);
        }
        m_rootPath = io::suffix(filePath) == TESSIVA_DIR_SUFFIX ? io::absoluteDirpath(filePath) : filePath;
        return make_ret(Err::NoError);
    }

    void close() override {}
    bool isOpened() const override { return FileInfo::exists(m_rootPath); }
    bool isContainer() const override
    {
        return File::exists(m_rootPath.appendingComponent("META-INF/container.xml"));
    }

    StringList fileList() const override
    {
        StringList files;
        RetVal<paths_t> rv = Dir::scanFiles(m_rootPath, {}, ScanMode::FilesInCurrentDirAndSubdirs);
        if (!rv.ret.success()) {
            LOGE() << "failed scan dir: " << m_rootPath << ", err: " << rv.ret.toString();
            return files;
        }
        const std::string root = m_rootPath.toStdString();
        const size_t cut = root.size() + (root.empty() || root.back() == '/' ? 0 : 1);
        for (const path_t& p : rv.val) {
            const std::string& s = p.toStdString();
            files.push_back(String::fromUtf8(s.size() > cut ? std::string_view(s).substr(cut) : std::string_view(s)));
        }
        return files;
    }

    bool fileExists(const String& fileName) const override
    {
        return File::exists(m_rootPath.toStdString() + "/" + fileName.toStdString());
    }

    ByteArray fileData(const String& fileName) const override
    {
        const path_t path = m_rootPath.toStdString() + "/" + fileName.toStdString();
        File file(path);
        if (!file.open(IODevice::ReadOnly)) {
            LOGE() << "failed open file: " << path;
            return ByteArray();
        }
        return file.readAll();
    }

private:
    path_t m_rootPath;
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
    bool isContainer() const override { return true; }

    StringList fileList() const override
    {
        StringList files;
        parse();
        for (const Entry& e : m_entries) {
            files.push_back(e.name);
        }
        return files;
    }

    bool fileExists(const String& fileName) const override
    {
        return find(fileName) != nullptr;
    }

    ByteArray fileData(const String& fileName) const override
    {
        const Entry* e = find(fileName);
        return e ? e->data : ByteArray();
    }

private:
    struct Entry {
        String name;
        ByteArray data;
    };

    const Entry* find(const String& fileName) const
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
        if (m_parsed || !m_device) {
            return;
        }
        m_parsed = true;
        m_device->seek(0);
        const ByteArray all = m_device->readAll();
        XmlStreamReader xml(all);
        while (xml.readNextStartElement()) {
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
                e.name = xml.attribute("name");
                // The writer splits "]]>" in the data over two CDATA sections: join every piece.
                // The pieces are kept as the file's own bytes while that gives what the text
                // route gives (no entity to expand, valid UTF-8, trimmed ends that are plain
                // ASCII): the whole score is one such entry, and converting it to UTF-16 and back
                // costs more than parsing it.
                std::string bytes;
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
                        xml.skipCurrentElement();
                    } else if (t == XmlStreamReader::EndElement || t == XmlStreamReader::EndDocument
                               || t == XmlStreamReader::Invalid || xml.atEnd()) {
                        break;
                    }
                }
                if (raw) {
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
                    if (b == end || (plain(bytes[b]) && plain(bytes[end - 1]))) {
                        e.data = ByteArray(reinterpret_cast<const uint8_t*>(bytes.data()) + b, end - b);
                        m_entries.push_back(std::move(e));
                        continue;
                    }
                    text = String::fromUtf8(std::string_view(bytes));
                }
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

String tvxreaderFileName(const String& path)
{
    const size_t slash = path.lastIndexOf(u'/');
    return slash == nidx ? path : path.mid(slash + 1);
}

String tvxreaderCompleteBaseName(const String& path)
{
    const String name = tvxreaderFileName(path);
    const size_t dot = name.lastIndexOf(u'.');
    return dot == nidx ? name : name.left(dot);
}
}

TvxReader::Limits TvxReader::defaultLimits()
{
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
    if (m_reader) {
        ON_ASSERT_FAILED(!isOpened()) {
            return;
        }
        delete m_reader;
        m_reader = nullptr;
    }
    m_params = params;
}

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
        m_reader = new TvxDirReader();
        break;
    case TvxIoMode::XmlFile:
        m_reader = new TvxXmlFileReader();
        break;
    case TvxIoMode::Unknown:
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
    if (m_params.filePath.empty()) {
        return String(u"score.tvxx");
    }
    const String base = FileInfo(m_params.filePath).completeBaseName();
    if (base.empty()) {
        return String(u"score.tvxx");
    }
    return base + String(u".tvxx");
}

bool TvxReader::fileExists(const String& fileName) const
{
    IReader* r = reader();
    return r ? r->fileExists(fileName) : false;
}

ByteArray TvxReader::fileData(const String& fileName) const
{
    IReader* r = reader();
    return r ? r->fileData(fileName) : ByteArray();
}

ByteArray TvxReader::readStyleFile() const
{
    const String name(u"score_style.ksy");
    return fileExists(name) ? fileData(name) : ByteArray();
}

ByteArray TvxReader::readScoreFile() const
{
    ByteArray data = fileData(mainFileName());
    IReader* r = reader();
    if (data.empty() && r && r->isContainer()) {
        // A container renamed after it was written still holds its score at the root.
        for (const String& path : r->fileList()) {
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
        names.push_back(tvxreaderCompleteBaseName(path));
    }
    return names;
}

ByteArray TvxReader::readExcerptStyleFile(const String& name) const
{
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

ByteArray TvxReader::readAudioSettingsJsonFile(const path_t& pathPrefix) const
{
    return fileData(pathPrefix.toString() + String(u"audiosettings.json"));
}

ByteArray TvxReader::readViewSettingsJsonFile(const path_t& pathPrefix) const
{
    return fileData(pathPrefix.toString() + String(u"viewsettings.json"));
}

ByteArray TvxReader::readAutomationJsonFile() const
{
    const String name(u"automation.json");
    return fileExists(name) ? fileData(name) : ByteArray();
}
}
