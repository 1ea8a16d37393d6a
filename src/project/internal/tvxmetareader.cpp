/*
 * Reads a score container's metadata by streaming its score XML instead of loading the score.
 * prepareReader opens the container, and doReadMeta collects raw candidates for each field from
 * frame texts, meta tags and the work-title element. For each field it then takes the first
 * non-empty candidate in a fixed priority and escapes it with simplified. The same opening step
 * serves thumbnail reading and the cloud project info, which reads the source and revision-id
 * tags.
 */
#include "tvxmetareader.h"

#include <QDate>

#include "global/log.h"
#include "global/profiler/profiler.h"
#include "global/serialization/xmlstreamreader.h"

#include "engraving/infrastructure/tvxreader.h"
#include "engraving/infrastructure/tvxtypes.h"

using namespace tes::project;
using orva::Ret;
using orva::RetVal;
using orva::XmlStreamReader;
namespace io = orva::io;

namespace {
// Byte-wise texts end at their first zero byte.
std::string tmrUpToZero(const std::string& str)
{
    // Example: "ab" followed by a zero byte and "cd" gives "ab".
    const size_t zero = str.find('\0');
    return zero == std::string::npos ? str : str.substr(0, zero);
}

// The character data directly inside the current element; children are skipped whole.
// Leaves the reader on the element's end (whatever the nesting).
std::string tmrOwnText(XmlStreamReader& xml)
{
    std::string text;
    // On any token other than a start element, it returns empty text and leaves the reader where
    // it is.
    if (xml.tokenType() != XmlStreamReader::StartElement) {
        return text;
    }
    // Only text at depth 1 is collected. Example: <a>x<b>y</b>z</a> gives "xz".
    int depth = 1;
    while (depth > 0) {
        switch (xml.readNext()) {
        case XmlStreamReader::Characters:
            if (depth == 1) {
                text += xml.text().toStdString();
            }
            break;
        case XmlStreamReader::StartElement:
            ++depth;
            break;
        case XmlStreamReader::EndElement:
            --depth;
            break;
        // A broken or truncated document returns whatever text was gathered so far.
        case XmlStreamReader::Invalid:
        case XmlStreamReader::EndDocument:
            return text;
        default:
            break;
        }
    }
    return text;
}

void tmrSetFrameFields(TvxMetaReader::RawMeta& to, const TvxMetaReader::RawMeta& from)
{
    // Every one of the eight frame fields is copied, empty ones included, so a later box replaces
    // all of them. The tags and the part count of the target are left alone.
    to.titleFrameText = from.titleFrameText;
    to.titleFrameHtml = from.titleFrameHtml;
    to.subtitleFrameText = from.subtitleFrameText;
    to.subtitleFrameHtml = from.subtitleFrameHtml;
    to.composerFrameText = from.composerFrameText;
    to.composerFrameHtml = from.composerFrameHtml;
    to.lyricistFrameText = from.lyricistFrameText;
    to.lyricistFrameHtml = from.lyricistFrameHtml;
}

const QString& tmrFirstNonEmpty(std::initializer_list<const QString*> candidates)
{
    // Static, so the reference returned for "all empty" stays valid after the call.
    static const QString empty;
    // Every candidate pointer must be non-null.
    for (const QString* c : candidates) {
        if (!c->isEmpty()) {
            return *c;
        }
    }
    return empty;
}
}

RetVal<ProjectMeta> TvxMetaReader::readMeta(const io::path_t& filePath) const
{
    // Full metadata, including the thumbnail and the file path.
    return readMetaFromContainer(filePath, true);
}

RetVal<CloudProjectInfo> TvxMetaReader::readCloudProjectInfo(const io::path_t& filePath) const
{
    PROFILE_FUNCTION();

    // The thumbnail is skipped because only the tags are needed. A failure to open the file is
    // passed on unchanged.
    const RetVal<ProjectMeta> meta = readMetaFromContainer(filePath, false);
    if (!meta.ret.success()) {
        return meta.ret;
    }

    CloudProjectInfo info;
    auto source = meta.val.additionalTags.find(SOURCE_TAG);
    if (source != meta.val.additionalTags.end()) {
        info.sourceUrl = QUrl(source->second.toString());
    }
    auto revision = meta.val.additionalTags.find(SOURCE_REVISION_ID_TAG);
    if (revision != meta.val.additionalTags.end()) {
        bool ok = false;
        const int id = revision->second.toString().toInt(&ok, 10);
        // A revision that is not a decimal number becomes 0. A missing tag leaves the default
        // value of the info.
        info.revisionId = ok ? id : 0;
    }
    return RetVal<CloudProjectInfo>::make_ok(info);
}

RetVal<QImage> TvxMetaReader::readThumbnail(const io::path_t& filePath) const
{
    engraving::TvxReader reader;
    const Ret ret = prepareReader(filePath, reader);
    if (!ret.success()) {
        return ret;
    }

    QImage image;
    const orva::ByteArray thumbnail = reader.readThumbnailFile();
    // A container without a thumbnail still succeeds, with a null image.
    if (!thumbnail.empty()) {
        image.loadFromData(thumbnail.constData(), static_cast<int>(thumbnail.size()), "PNG");
    }
    reader.close();
    return RetVal<QImage>::make_ok(image);
}

RetVal<ProjectMeta> TvxMetaReader::readMetaFromContainer(const io::path_t& filePath, bool withThumbnail) const
{
    engraving::TvxReader reader;
    Ret ret = prepareReader(filePath, reader);
    if (!ret.success()) {
        return ret;
    }

    ProjectMeta meta;
    {
        // The XML reader exists only inside this block, while the score file is parsed.
        XmlStreamReader xml(reader.readScoreFile());
        doReadMeta(xml, meta);
    }

    if (withThumbnail) {
        const orva::ByteArray thumbnail = reader.readThumbnailFile();
        if (thumbnail.empty()) {
            LOGD() << "Can't find thumbnail";
        } else {
            meta.thumbnail.loadFromData(thumbnail.constData(), static_cast<uint>(thumbnail.size()), "PNG");
        }
        // The file path is filled in only on the path that includes the thumbnail, so
        // readCloudProjectInfo gets no file path.
        meta.filePath = filePath;
    }

    reader.close();
    return RetVal<ProjectMeta>::make_ok(meta);
}

Ret TvxMetaReader::prepareReader(const io::path_t& filePath, engraving::TvxReader& reader) const
{
    const auto& fs = fileSystem.get();
    // A missing file system counts as a missing file and fails with InternalError.
    Ret ret = fs ? fs->exists(filePath) : Ret(Ret::InternalError);
    if (!ret.success()) {
        LOGE() << "File not exists: " << filePath;
        return ret;
    }

    engraving::TvxReader::Params params;
    params.filePath = filePath;
    // The container mode is chosen from the suffix alone. An unknown suffix fails before anything
    // is opened.
    params.mode = engraving::tvxIoModeBySuffix(io::suffix(filePath));
    if (params.mode == engraving::TvxIoMode::Unknown) {
        return Ret(Ret::InternalError);
    }

    reader.setParams(params);
    // Whatever error open reports is replaced by InternalError.
    return reader.open().success() ? Ret(Ret::Ok) : Ret(Ret::InternalError);
}

void TvxMetaReader::doReadMeta(XmlStreamReader& xml, ProjectMeta& meta) const
{
    RawMeta raw;
    // Root elements that are not "tessiva" are skipped. If several Score sections are read, the
    // last one replaces the earlier results.
    while (xml.readNextStartElement()) {
        if (xml.name() != "tessiva") {
            xml.skipCurrentElement();
            continue;
        }

        // Files of format 1.x keep the meta information directly under the root.
        const orva::String version = xml.attribute("version");
        // Any version text that begins with '1' is read as the old layout. Every other version,
        // including a missing one, looks for Score children.
        if (!version.empty() && version.at(0) == u'1') {
            raw = doReadRawMeta(xml);
            continue;
        }

        while (xml.readNextStartElement()) {
            if (xml.name() == "Score") {
                raw = doReadRawMeta(xml);
            } else {
                xml.skipCurrentElement();
            }
        }
    }

    // Title priority: title frame text, then title frame HTML, then the workTitle meta tag, then
    // the work-title element.
    meta.title = simplified(tmrFirstNonEmpty({ &raw.titleFrameText, &raw.titleFrameHtml, &raw.titleTag,
                                               &raw.workTitleElement }));
    const QString& subtitle = tmrFirstNonEmpty({ &raw.subtitleFrameText, &raw.subtitleFrameHtml });
    // Without a subtitle candidate, meta.subtitle keeps whatever value it already had.
    if (!subtitle.isEmpty()) {
        meta.subtitle = simplified(subtitle);
    }
    meta.composer = simplified(tmrFirstNonEmpty({ &raw.composerFrameText, &raw.composerFrameHtml, &raw.composerTag }));
    meta.lyricist = simplified(tmrFirstNonEmpty({ &raw.lyricistFrameText, &raw.lyricistFrameHtml, &raw.lyricistTag }));
    meta.copyright = simplified(raw.copyrightTag);
    meta.translator = simplified(raw.translatorTag);
    meta.arranger = simplified(raw.arrangerTag);

    meta.partsCount = static_cast<size_t>(raw.partCount);
    // A date that does not match yyyy-MM-dd gives an invalid QDate.
    meta.creationDate = QDate::fromString(raw.creationDateTag, QStringLiteral("yyyy-MM-dd"));
    meta.additionalTags = raw.extraTags;
}

TvxMetaReader::RawMeta TvxMetaReader::doReadRawMeta(XmlStreamReader& xml) const
{
    RawMeta meta;
    while (xml.readNextStartElement()) {
        const orva::AsciiStringView tag = xml.name();
        if (tag == "work-title") {
            meta.workTitleElement = QString::fromStdString(tmrOwnText(xml));
        } else if (tag == "metaTag") {
            // A meta tag without a name attribute is stored among the extra tags under an empty
            // name.
            const std::string name(xml.asciiAttribute("name").ascii() ? xml.asciiAttribute("name").ascii() : "");
            const QString text = readMetaTagText(xml);
            if (name == "workTitle") {
                meta.titleTag = text;
            } else if (name == "composer") {
                meta.composerTag = text;
            } else if (name == "arranger") {
                meta.arrangerTag = text;
            } else if (name == "lyricist") {
                meta.lyricistTag = text;
            } else if (name == "copyright") {
                meta.copyrightTag = text;
            } else if (name == "translator") {
                meta.translatorTag = text;
            } else if (name == "creationDate") {
                meta.creationDateTag = text;
            } else {
                // Unknown names go into the extra tags, and a repeated name keeps its last text.
                meta.extraTags[QString::fromStdString(name)] = text;
            }
        } else if (tag == "Part") {
            // Only Part elements directly inside this element are counted; the part's content is
            // skipped.
            ++meta.partCount;
            xml.skipCurrentElement();
        } else if (tag == "Staff") {
            // The first staff whose frames give a title decides.
            if (!meta.titleFrameText.isEmpty()) {
                xml.skipCurrentElement();
                continue;
            }
            // Only frame elements directly inside the staff are searched for texts.
            while (xml.readNextStartElement()) {
                const orva::AsciiStringView child = xml.name();
                if (child == "VBox" || child == "HBox" || child == "TBox" || child == "FBox") {
                    tmrSetFrameFields(meta, doReadBox(xml));
                } else {
                    xml.skipCurrentElement();
                }
            }
        } else {
            xml.skipCurrentElement();
        }
    }
    return meta;
}

TvxMetaReader::RawMeta TvxMetaReader::doReadBox(XmlStreamReader& xml) const
{
    RawMeta meta;
    while (xml.readNextStartElement()) {
        if (xml.name() != "Text") {
            xml.skipCurrentElement();
            continue;
        }

        // The flags are reset for each Text element. A text child is used only when a matching
        // style child comes before it.
        bool isTitle = false;
        bool isSubtitle = false;
        bool isComposer = false;
        bool isLyricist = false;

        while (xml.readNextStartElement()) {
            const orva::AsciiStringView tag = xml.name();
            if (tag == "style") {
                // Old files name the style by number: 2 is the title, 4 the composer.
                const QString style = QString::fromStdString(tmrOwnText(xml)).toLower();
                if (style == u"title" || style == u"2") {
                    isTitle = true;
                } else if (style == u"subtitle") {
                    isSubtitle = true;
                } else if (style == u"composer" || style == u"4") {
                    isComposer = true;
                } else if (style == u"lyricist") {
                    isLyricist = true;
                }
            } else if ((tag == "text" || tag == "html-data") && (isTitle || isSubtitle || isComposer || isLyricist)) {
                const bool html = tag == "html-data";
                // Reads nested text as well and strips the markup, unlike meta tags, which keep
                // only their own text.
                const QString text = readText(xml);
                if (isTitle) {
                    (html ? meta.titleFrameHtml : meta.titleFrameText) = text;
                } else if (isSubtitle) {
                    (html ? meta.subtitleFrameHtml : meta.subtitleFrameText) = text;
                } else if (isComposer) {
                    (html ? meta.composerFrameHtml : meta.composerFrameText) = text;
                } else {
                    (html ? meta.lyricistFrameHtml : meta.lyricistFrameText) = text;
                }
            } else {
                xml.skipCurrentElement();
            }
        }
    }
    return meta;
}

std::string TvxMetaReader::readTextAndChildrenText(XmlStreamReader& xml)
{
    std::string text;
    if (xml.tokenType() != XmlStreamReader::StartElement) {
        return text;
    }

    // Iterative: nesting in an untrusted file costs no stack.
    int depth = 1;
    for (;;) {
        const XmlStreamReader::TokenType token = xml.readNext();
        switch (token) {
        case XmlStreamReader::Characters:
            // Text deeper than kMaxTextDepth is dropped, but its elements are still counted, so
            // the end of the outer element is still found.
            if (depth <= kMaxTextDepth) {
                text += xml.text().toStdString();
            }
            break;
        case XmlStreamReader::StartElement:
            ++depth;
            break;
        case XmlStreamReader::EndElement:
            if (--depth == 0) {
                return text;
            }
            break;
        // Comments are ignored. Any other unexpected token is logged and ends the read with the
        // text gathered so far.
        case XmlStreamReader::Comment:
            break;
        default:
            LOGE() << "Unexpected token: " << xml.tokenString().ascii();
            return text;
        }
    }
}

QString TvxMetaReader::readText(XmlStreamReader& xml) const
{
    return formatFromXml(readTextAndChildrenText(xml));
}

QString TvxMetaReader::readMetaTagText(XmlStreamReader& xml) const
{
    return QString::fromStdString(tmrOwnText(xml));
}

QString TvxMetaReader::formatFromXml(const std::string& xml)
{
    std::string text = tmrUpToZero(xml);
    // Example: "<html><body><p>Hi</p></body></html>" is cut to "<body><p>Hi</p>", and cutXmlTags
    // then turns it into "Hi". Without a closing tag, the text runs from "<body" to the end.
    const size_t body = text.find("<body");
    if (body != std::string::npos) {
        const size_t bodyEnd = text.find("</body>", body);
        text = bodyEnd == std::string::npos ? text.substr(body) : text.substr(body, bodyEnd - body);
    }
    return QString::fromStdString(cutXmlTags(text));
}

std::string TvxMetaReader::cutXmlTags(const std::string& str)
{
    std::string result;
    result.reserve(str.size());
    bool inTag = false;
    // Everything from '<' to the next '>' is removed. Example: "a<b>c" gives "ac". An unclosed '<'
    // drops the rest of the string, and entities such as "&amp;" are kept as they are.
    for (char c : str) {
        if (c == '\0') {
            break;
        }
        if (inTag) {
            inTag = c != '>';
        } else if (c == '<') {
            inTag = true;
        } else {
            result += c;
        }
    }
    return result;
}

QString TvxMetaReader::simplified(const std::string& str)
{
    std::string result;
    result.reserve(str.size());
    for (char c : str) {
        if (c == '\0') {
            break;
        }
        // Each double quote and each newline gets a backslash in front of it. Example: say "hi"
        // becomes say \"hi\". Everything after a zero byte is dropped.
        if (c == '"' || c == '\n') {
            result += '\\';
        }
        result += c;
    }
    return QString::fromStdString(result);
}

QString TvxMetaReader::simplified(const QString& str)
{
    // Goes through UTF-8 in both directions before applying the byte-wise escaping.
    return simplified(str.toStdString());
}

QString TvxMetaReader::format(const std::string& str)
{
    // Strips the tags first and then escapes, so a quote inside a tag never gets a backslash.
    return simplified(cutXmlTags(str));
}
