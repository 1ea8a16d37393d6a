#pragma once

#include <cstdint>
#include <map>
#include <string>

#include <QString>
#include <QVariant>

#include "global/io/ifilesystem.h"
#include "global/modularity/inject.h"

#include "project/itvxmetareader.h"

namespace orva {
class XmlStreamReader;
}

namespace tes::engraving {
class TvxReader;
}

namespace tes::project {
// Reads the meta information of a score file in one pass over its score XML, skipping
// everything else. Keeps no state: calls may run on several threads at once.
class TvxMetaReader : public ITvxMetaReader
{
public:
    //! Character data nested deeper than this inside one text element is left out (the walk
    //! still ends on the element's end): files are untrusted, and no score text nests so deep.
    static constexpr int kMaxTextDepth = 256;

    orva::RetVal<ProjectMeta> readMeta(const orva::io::path_t& filePath) const override;
    orva::RetVal<CloudProjectInfo> readCloudProjectInfo(const orva::io::path_t& filePath) const override;
    orva::RetVal<QImage> readThumbnail(const orva::io::path_t& filePath) const override;

    // What the walk collects before the fields are chosen.
    struct RawMeta {
        QString workTitleElement;
        QString titleTag;
        QString titleFrameText;
        QString titleFrameHtml;
        QString subtitleTag;
        QString subtitleFrameText;
        QString subtitleFrameHtml;
        QString composerTag;
        QString composerFrameText;
        QString composerFrameHtml;
        QString lyricistTag;
        QString lyricistFrameText;
        QString lyricistFrameHtml;
        QString copyrightTag;
        QString translatorTag;
        QString arrangerTag;
        QString creationDateTag;
        std::map<QString, QVariant> extraTags;
        uint64_t partCount = 0;
    };

    //! The text of an element with all its descendants' text, as UTF-8; comments are left out.
    //! Leaves the reader on the element's end.
    static std::string readTextAndChildrenText(orva::XmlStreamReader& xml);

    //! The text inside "<body" .. "</body>" (or all of it), with every tag removed.
    static QString formatFromXml(const std::string& xml);
    //! Drops every run from "<" to the next ">" (an unclosed run reaches the end).
    static std::string cutXmlTags(const std::string& str);
    //! A backslash before every double quote and line feed.
    static QString simplified(const std::string& str);
    static QString simplified(const QString& str);
    static QString format(const std::string& str);

private:
    orva::Ret prepareReader(const orva::io::path_t& filePath, engraving::TvxReader& reader) const;

    void doReadMeta(orva::XmlStreamReader& xml, ProjectMeta& meta) const;
    RawMeta doReadRawMeta(orva::XmlStreamReader& xml) const;
    RawMeta doReadBox(orva::XmlStreamReader& xml) const;

    QString readText(orva::XmlStreamReader& xml) const;
    QString readMetaTagText(orva::XmlStreamReader& xml) const;

    orva::RetVal<ProjectMeta> readMetaFromContainer(const orva::io::path_t& filePath, bool withThumbnail) const;

    ivra::modularity::GlobalInject<orva::io::IFileSystem> fileSystem;
};
}
