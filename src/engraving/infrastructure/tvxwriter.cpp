/*
 * Writes a score container in one of three forms behind the IWriter interface: a ZIP archive on a
 * device, a folder of plain files, or one XML text file. TvxWriter builds the form lazily from
 * Params.mode and sends every entry through addFileData, which records each accepted name in Meta.
 * On close it writes the manifest from that list, then closes the form. dropWriter copies the
 * form's error and skipped entries before deleting it, so they stay readable after close.
 * setParams refuses to change anything while a form is open.
 */
#include "tvxwriter.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include <sys/stat.h>

#include "global/io/buffer.h"
#include "global/io/ioretcodes.h"
#include "global/io/file.h"
#include "global/io/fileinfo.h"
#include "global/log.h"
#include "global/translation.h"
#include "global/serialization/textstream.h"
#include "global/serialization/xmlstreamreader.h"
#include "global/serialization/xmlstreamwriter.h"
#include "global/serialization/zipwriter.h"

#include "tvxsystem.h"

using namespace orva;
using namespace orva::io;

namespace tes::engraving {
namespace {
namespace fs = std::filesystem;

class TvxZipFileWriter : public TvxWriter::IWriter
{
public:
    // The device is opened write-only only when the caller has not opened it already; an
    // already-open device is written as it is.
    Ret open(IODevice* device, const path_t&) override
    {
        m_device = device;
        ON_ASSERT_FAILED(m_device) {
            return Ret(Ret::InternalError);
        }
        if (!m_device->isOpen() && !m_device->open(IODevice::WriteOnly)) {
            LOGE() << "failed to open device for writing";
            return Ret(m_device->error(), m_device->errorString());
        }
        m_zip = std::make_unique<ZipWriter>(m_device);
        return Ret(Ret::Ok);
    }

    void close() override
    {
        // The archive is closed before the device because it writes through it.
        if (m_zip) {
            m_zip->close();
        }
        if (m_device) {
            m_device->close();
        }
    }

    bool isOpened() const override { return m_device && m_device->isOpen(); }
    // An error on either the device or the archive makes the whole form report failure.
    bool hasError() const override { return (m_device && m_device->hasError()) || (m_zip && m_zip->hasError()); }

    bool addFileData(const String& fileName, const ByteArray& data) override
    {
        ON_ASSERT_FAILED(m_zip) {
            return false;
        }
        m_zip->addFile(fileName.toStdString(), data);
        if (m_zip->hasError()) {
            LOGE() << "failed write files to zip";
            return false;
        }
        return true;
    }

private:
    IODevice* m_device = nullptr;
    std::unique_ptr<ZipWriter> m_zip;
};

//! The folder form. Opening empties the folder, but only of what a container put
//! there: a folder that holds other things is refused, and links are never followed.
class TvxDirWriter : public TvxWriter::IWriter
{
public:
    Ret open(IODevice* device, const path_t& filePath) override
    {
        ON_ASSERT_FAILED(!device) {
            m_hasError = true;
            return Ret(Ret::InternalError);
        }
        if (filePath.empty()) {
            LOGE() << "file path is empty";
            m_hasError = true;
            return Ret(false);
        }
        // A path to the main .tvxx file names its folder as root: "a/song/song.tvxx" gives the
        // absolute path of "a/song". Any other path is the root itself.
        m_rootPath = io::suffix(filePath) == kTessivaDirSuffix ? io::absoluteDirpath(filePath) : filePath;

        // Clearing comes first, so a folder that is not a score container is refused before
        // anything is created or written in it.
        Ret ret = clearRoot();
        if (!ret.success()) {
            m_hasError = true;
            return ret;
        }
        // run reads errno right after makeFolders, which sets it from the error code on failure.
        if (!TvxSystem::run("make container folder", [&] { return makeFolders(m_rootPath.toStdString()); })) {
            const int error = errno;
            LOGE() << "failed make path: " << m_rootPath << ": " << std::strerror(error);
            fail(error, io::Err::MakingPathError);
            return m_error;
        }
        return Ret(Ret::Ok);
    }

    void close() override {}
    bool isOpened() const override
    {
        struct stat st {};
        // stat follows links, so this only says that some folder is reachable at the root path;
        // TvxWriter::close writes the manifest only when it is.
        return !m_rootPath.empty() && ::stat(m_rootPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }

    bool hasError() const override { return m_hasError; }
    // A failure in clearRoot sets m_hasError without going through fail(), so error() then gives
    // the initial UnknownError.
    Ret error() const override { return m_hasError ? m_error : Ret(Ret::Ok); }

    bool addFileData(const String& fileName, const ByteArray& data) override
    {
        // The paths are the system's bytes: a score folder's name need not be UTF-8.
        const std::string filePath = m_rootPath.toStdString() + "/" + fileName.toStdString();
        // Entries may sit in subfolders: "Excerpts/Part/Part.tvxx" needs root/Excerpts/Part made
        // first.
        const std::string dirPath = io::dirpath(path_t(filePath)).toStdString();
        if (!TvxSystem::run("make entry folder", [&] { return makeFolders(dirPath); })) {
            const int error = errno;
            LOGE() << "failed make path: " << dirPath << ": " << std::strerror(error);
            fail(error, io::Err::MakingPathError);
            return false;
        }
        // writeFile opens with O_NOFOLLOW and O_TRUNC, so an old entry is overwritten, and a link
        // as the entry's last component makes the write fail.
        if (const int error = TvxSystem::writeFile("write entry", filePath, data.constData(), data.size())) {
            LOGE() << "failed write file: " << filePath << ": " << std::strerror(error);
            fail(error, io::Err::FileWriteError);
            return false;
        }
        return true;
    }

private:
    //! A relative entry path that stays inside the folder.
    static bool isSafeEntry(const fs::path& p)
    {
        // Absolute paths, and any with a root name or root directory, are rejected however the
        // platform spells them.
        if (p.empty() || p.is_absolute() || p.has_root_name() || p.has_root_directory()) {
            return false;
        }
        for (const fs::path& part : p) {
            // One ".." anywhere rejects the path, even one that would land back inside: "a/../b"
            // is refused as well as "../x".
            if (part == "..") {
                return false;
            }
        }
        return true;
    }

    Ret clearRoot()
    {
        std::error_code ec;
        const fs::path root(m_rootPath.toStdString());
        const fs::file_status st = fs::symlink_status(root, ec);
        // A root that cannot be inspected, or does not exist, is treated as having nothing to
        // clear; making it in open then decides the outcome.
        if (ec || st.type() == fs::file_type::not_found) {
            return Ret(Ret::Ok);
        }
        // symlink_status does not follow links, so a root that is a link, even to a folder, is
        // refused here.
        if (st.type() != fs::file_type::directory) {
            LOGE() << "failed clear dir: " << m_rootPath << ": not a folder";
            return Ret(false);
        }
        // Empty, or holding only the mark of a folder save that is written into it.
        bool empty = true;
        // The loop stops at the first entry that is not a regular file named as the mark; a link
        // carrying the mark's name also counts as content.
        for (fs::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
            if (it->path().filename() != kTessivaDirSaveMark
                || fs::symlink_status(it->path(), ec).type() != fs::file_type::regular) {
                empty = false;
                break;
            }
        }
        // An iteration error leaves ec set, so the folder is not taken as empty and must prove to
        // be a container.
        if (empty && !ec) {
            return Ret(Ret::Ok);
        }

        const fs::path manifest = root / "META-INF" / "container.xml";
        // Both the manifest and its folder must be real entries, not links, before any name in the
        // manifest is trusted for removal.
        if (fs::symlink_status(manifest, ec).type() != fs::file_type::regular
            || fs::symlink_status(root / "META-INF", ec).type() != fs::file_type::directory) {
            LOGE() << "failed clear dir: " << m_rootPath << ": the folder is not a score container";
            return Ret(false);
        }

        // The manifest names the files of the old container; only those go.
        ByteArray manifestData;
        if (!File::readFile(manifest.string(), manifestData).success()) {
            LOGE() << "failed clear dir: " << m_rootPath << ": the manifest cannot be read";
            return Ret(false);
        }
        XmlStreamReader xml(manifestData);
        while (!xml.atEnd()) {
            // Only rootfile start elements are read; every other token, including end elements and
            // text, is skipped.
            if (xml.readNext() != XmlStreamReader::StartElement || xml.name() != "rootfile") {
                continue;
            }
            const fs::path entry(xml.attribute("full-path").toStdString());
            if (!isSafeEntry(entry)) {
                LOGW() << "manifest entry outside the container ignored: " << entry.string();
                continue;
            }
            const fs::path target = root / entry;
            const fs::file_type type = fs::symlink_status(target, ec).type();
            // Folders named in the manifest stay. Only files and links are removed, and a failed
            // removal is not reported.
            if (type == fs::file_type::regular || type == fs::file_type::symlink) {
                fs::remove(target, ec);   // a link itself, never what it points to
            }
        }

        // These subfolders go whole, listed or not. Other files the manifest does not name stay,
        // the save mark among them.
        for (const char* sub : { "Excerpts", "Pictures", "Thumbnails", "META-INF" }) {
            // remove_all removes a link as a link and does not descend through links.
            fs::remove_all(root / sub, ec);
            // remove_all clears ec on success, so this sees only a failure of this folder, not an
            // earlier ignored one.
            if (ec) {
                LOGE() << "failed clear dir: " << m_rootPath << "/" << sub << ": " << ec.message();
                return Ret(false);
            }
        }
        return Ret(Ret::Ok);
    }

    //! The folder and its missing parents; errno holds the system's reason when that fails.
    static bool makeFolders(const std::string& path)
    {
        std::error_code ec;
        // An existing folder is not an error: create_directories then leaves ec clear.
        fs::create_directories(path, ec);
        if (ec) {
            errno = ec.value();
        }
        return !ec;
    }

    //! The first failure is the one to report, with the system's reason: what follows from it
    //! says less.
    void fail(int error, io::Err code)
    {
        // Only the first failure sets the message; later ones just keep the flag set.
        if (!m_hasError) {
            m_error = Ret(int(code), std::strerror(error));
        }
        m_hasError = true;
    }

    path_t m_rootPath;
    bool m_hasError = false;
    Ret m_error = Ret(Ret::UnknownError);
};

//! The single-file form: text entries as CDATA inside "file" elements.
class TvxXmlFileWriter : public TvxWriter::IWriter
{
public:
    Ret open(IODevice* device, const path_t&) override
    {
        m_device = device;
        ON_ASSERT_FAILED(m_device) {
            return Ret(Ret::InternalError);
        }
        if (!m_device->isOpen() && !m_device->open(IODevice::WriteOnly)) {
            LOGE() << "failed to open device for writing";
            return Ret(m_device->error(), m_device->errorString());
        }
        // The header and opening element go out at once, so even a container with no entries is a
        // complete document after close.
        m_stream = std::make_unique<TextStream>(m_device);
        *m_stream << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
        *m_stream << "<files>\n";
        return Ret(Ret::Ok);
    }

    void close() override
    {
        if (m_stream) {
            *m_stream << "</files>\n";
            m_stream->flush();
            // The stream's error is saved before the stream is destroyed, because hasError cannot
            // ask it afterwards. Resetting it also makes a second close do nothing.
            m_hasStreamError = m_stream->hasError();
            m_stream.reset();
            m_device->close();
        }
    }

    bool isOpened() const override { return m_device && m_device->isOpen(); }
    bool hasError() const override
    {
        return !m_refused.success() || (m_device && m_device->hasError()) || m_hasStreamError
               || (m_stream && m_stream->hasError());
    }

    StringList skippedFiles() const override { return m_skipped; }
    Ret error() const override
    {
        // A refusal's message wins over the generic error, so the caller can show why the save was
        // refused.
        return m_refused.success() ? (hasError() ? Ret(Ret::UnknownError) : Ret(Ret::Ok)) : m_refused;
    }

    bool addFileData(const String& fileName, const ByteArray& data) override
    {
        // Before open or after close there is no stream, and the entry fails.
        if (!m_stream) {
            return false;
        }
        const String suffix = tvxwriterSuffix(fileName);
        // Text entries are held as text; the chord list is XML text as well. The manifest and the
        // thumbnail are not needed here: the score is the whole of this form, and its first page
        // is drawn anew.
        if (fileName == u"META-INF/container.xml" || fileName == u"Thumbnails/thumbnail.png") {
            // Returning true lets TvxWriter record the name in Meta although nothing was written
            // here; skippedFiles reports it.
            LOGW() << "Not supported!!" << fileName;
            m_skipped.push_back(fileName);
            return true;
        }
        // The comparisons are exact and case-sensitive. "audiosettings.json" and "score_style.ksy"
        // pass, while "audio.ogg" and a picture such as "Pictures/a.png" are refused.
        if (suffix != u"tvxx" && suffix != u"json" && suffix != u"ksy" && fileName != u"chordlist.xml") {
            // A picture or the audio would be lost: the save is refused rather than reported done.
            LOGE() << "the single-file form cannot hold " << fileName;
            // Only the first refused entry names itself in the message; later ones still fail.
            if (m_refused.success()) {
                m_refused = Ret(int(Ret::UnknownError),
                                mtrc("engraving", "the single-file form (.tvxs) holds no pictures or audio, and "
                                                  "“%1” would be lost: save the score as .tvxz or as a folder")
                                .arg(fileName).toStdString());
            }
            return false;
        }

        // The name as attribute text, and "]]>" in the data split over two sections,
        // so that any name and any text come back unchanged.
        *m_stream << "<file name=\"" << fileName.toXmlEscaped() << "\">\n";
        *m_stream << "<![CDATA[";
        // The bytes go out unchanged, so the entry keeps its own encoding.
        const std::string_view bytes(reinterpret_cast<const char*>(data.constData()), data.size());
        size_t from = 0;
        while (true) {
            // Example: "a]]>b" is written as "a", then "]]]]><![CDATA[>", then "b". The first
            // section reads a]] and the next >b, which join back into a]]>b.
            const size_t at = bytes.find("]]>", from);
            if (at == std::string_view::npos) {
                m_stream->write(bytes.data() + from, bytes.size() - from);
                break;
            }
            m_stream->write(bytes.data() + from, at - from);
            *m_stream << "]]]]><![CDATA[>";
            // Skips the three bytes of the "]]>" just written in split form.
            from = at + 3;
        }
        *m_stream << "]]>\n";
        *m_stream << "</file>\n";
        return true;
    }

private:
    static String tvxwriterSuffix(const String& path)
    {
        const size_t slash = path.lastIndexOf(u'/');
        // Only the last component is searched for a dot: "Excerpts/v1.0/part" has no suffix, and
        // "a.b.tvxx" gives "tvxx".
        const String name = slash == nidx ? path : path.mid(slash + 1);
        const size_t dot = name.lastIndexOf(u'.');
        return dot == nidx ? String() : name.mid(dot + 1);
    }

    IODevice* m_device = nullptr;
    std::unique_ptr<TextStream> m_stream;
    bool m_hasStreamError = false;
    StringList m_skipped;
    Ret m_refused = Ret(Ret::Ok);
};
}

// A name written twice stays once, at its first position.
void TvxWriter::Meta::addFile(const String& name)
{
    if (!contains(name)) {
        m_files.push_back(name);
    }
}

bool TvxWriter::Meta::contains(const String& name) const
{
    for (const String& f : m_files) {
        if (f == name) {
            return true;
        }
    }
    return false;
}

TvxWriter::TvxWriter(const Params& params)
    : m_params(params)
{
}

// A writer still open is finished here: the manifest is written and the form closed.
TvxWriter::~TvxWriter()
{
    close();
}

void TvxWriter::setParams(const Params& params)
{
    if (m_writer) {
        // Params cannot change under an open form; after the assert the old params stay.
        ON_ASSERT_FAILED(!isOpened()) {
            return;
        }
        // A closed form is dropped, keeping its error and skipped entries, so the next writer()
        // builds one for the new mode.
        dropWriter();
    }
    m_params = params;
}

void TvxWriter::dropWriter()
{
    if (!m_writer) {
        return;
    }
    // Copied before deletion, because hasError, error and skippedFiles answer from these fields
    // afterwards.
    m_hadError = m_writer->hasError();
    m_error = m_writer->error();
    const StringList skipped = m_writer->skippedFiles();
    // Appended, so the skipped entries of every form this object has used add up.
    m_skipped.insert(m_skipped.end(), skipped.begin(), skipped.end());
    delete m_writer;
    m_writer = nullptr;
}

TvxWriter::IWriter* TvxWriter::writer() const
{
    if (m_writer) {
        return m_writer;
    }
    switch (m_params.mode) {
    case TvxIoMode::Zip:
        m_writer = new TvxZipFileWriter();
        break;
    case TvxIoMode::Dir:
        m_writer = new TvxDirWriter();
        break;
    case TvxIoMode::XmlFile:
        m_writer = new TvxXmlFileWriter();
        break;
    // No form is built and m_writer stays null, so open and addFileData report failure.
    case TvxIoMode::Unknown:
        UNREACHABLE;
        break;
    }
    return m_writer;
}

Ret TvxWriter::open()
{
    IWriter* w = writer();
    if (!w) {
        return Ret(Ret::InternalError);
    }
    // The ZIP and single-file forms use only the device; the folder form uses only the path.
    return w->open(m_params.device, m_params.filePath);
}

void TvxWriter::close()
{
    if (!m_writer) {
        return;
    }
    // The manifest is added only while the form can still take it. A form that never opened, or a
    // folder that has gone, gets none.
    if (m_writer->isOpened()) {
        writeMeta();
        m_writer->close();
    }
    dropWriter();
}

bool TvxWriter::isOpened() const
{
    return m_writer ? m_writer->isOpened() : false;
}

bool TvxWriter::hasError() const
{
    // After close the saved state answers, so a caller may check for failure once everything is
    // written.
    return m_writer ? m_writer->hasError() : m_hadError;
}

Ret TvxWriter::error() const
{
    return m_writer ? m_writer->error() : m_error;
}

StringList TvxWriter::skippedFiles() const
{
    StringList all = m_skipped;
    if (m_writer) {
        const StringList current = m_writer->skippedFiles();
        all.insert(all.end(), current.begin(), current.end());
    }
    return all;
}

String TvxWriter::mainFileName() const
{
    // Precedence: the given name, then the path's base name with ".tvxx", then "score.tvxx" when
    // the path or its base name is empty.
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

bool TvxWriter::addFileData(const String& fileName, const ByteArray& data)
{
    IWriter* w = writer();
    if (!w) {
        return false;
    }
    // A failed entry is left out of Meta, so the manifest lists only entries the form stored or
    // deliberately skipped.
    if (!w->addFileData(fileName, data)) {
        LOGE() << "failed write file: " << fileName;
        return false;
    }
    m_meta.addFile(fileName);
    return true;
}

void TvxWriter::writeMeta()
{
    // The manifest is written once even when both writeMeta and close run.
    if (m_metaWritten) {
        return;
    }
    // The list is read in full before the manifest's own entry is added, so the manifest does not
    // list itself unless that entry was written earlier.
    writeContainer(m_meta.files());
    m_metaWritten = true;
}

void TvxWriter::writeContainer(const StringList& paths)
{
    ByteArray data;
    Buffer buf(&data);
    buf.open(IODevice::WriteOnly);
    {
        XmlStreamWriter xml(&buf);
        xml.startDocument();
        xml.startElement("container");
        xml.startElement("rootfiles");
        for (const String& f : paths) {
            // One rootfile per entry, in first-written order. clearRoot reads exactly these
            // full-path attributes to learn what a later folder save may remove.
            xml.element("rootfile", XmlStreamWriter::Attributes { { "full-path", f } });
        }
        xml.endElement();
        xml.endElement();
        xml.flush();
    }
    addFileData(String(u"META-INF/container.xml"), data);
}

void TvxWriter::writeStyleFile(const ByteArray& data)
{
    addFileData(String(u"score_style.ksy"), data);
}

void TvxWriter::writeScoreFile(const ByteArray& data)
{
    addFileData(mainFileName(), data);
}

void TvxWriter::addExcerptStyleFile(const String& name, const ByteArray& data)
{
    // The excerpt name serves as both folder and file name: "Part" gives "Excerpts/Part/Part.ksy".
    addFileData(String(u"Excerpts/") + name + String(u"/") + name + String(u".ksy"), data);
}

void TvxWriter::addExcerptFile(const String& name, const ByteArray& data)
{
    addFileData(String(u"Excerpts/") + name + String(u"/") + name + String(u".tvxx"), data);
}

void TvxWriter::writeChordListFile(const ByteArray& data)
{
    addFileData(String(u"chordlist.xml"), data);
}

void TvxWriter::writeThumbnailFile(const ByteArray& data)
{
    // The single-file form skips this entry; the other forms store it.
    addFileData(String(u"Thumbnails/thumbnail.png"), data);
}

void TvxWriter::addImageFile(const String& fileName, const ByteArray& data)
{
    // Pictures/ is one of the subfolders that clearRoot removes whole on the next folder save.
    addFileData(String(u"Pictures/") + fileName, data);
}

void TvxWriter::writeAudioFile(const ByteArray& data)
{
    addFileData(String(u"audio.ogg"), data);
}

void TvxWriter::writeAudioSettingsJsonFile(const ByteArray& data, const path_t& pathPrefix)
{
    // The prefix is joined with no separator, so it must end in "/": "Excerpts/Part/" gives
    // "Excerpts/Part/audiosettings.json".
    addFileData(pathPrefix.toString() + String(u"audiosettings.json"), data);
}

void TvxWriter::writeViewSettingsJsonFile(const ByteArray& data, const path_t& pathPrefix)
{
    addFileData(pathPrefix.toString() + String(u"viewsettings.json"), data);
}

void TvxWriter::writeAutomationJsonFile(const ByteArray& data)
{
    addFileData(String(u"automation.json"), data);
}
}
