/*
 * Helpers for the project value types: which meta tags have their own ProjectMeta field,
 * field-by-field equality of ProjectMeta, and guarded access to the two kinds of SaveLocation. The
 * accessors check both the type and the variant alternative before reading.
 */
#include "projecttypes.h"

#include <QImage>
#include <QSet>

#include "global/log.h"

using namespace tes::project;

bool tes::project::isRepresentedInProjectMeta(const QString& tag)
{
    // Eleven tags; workNumber, the movement tags and sourceRevisionId are not in the set.
    static const QSet<QString> kRepresented {
        WORK_TITLE_TAG, SUBTITLE_TAG, COMPOSER_TAG, ARRANGER_TAG, LYRICIST_TAG, COPYRIGHT_TAG,
        TRANSLATOR_TAG, CREATION_DATE_TAG, PLATFORM_TAG, SOURCE_TAG, SONVARA_URL_TAG,
    };
    return kRepresented.contains(tag);
}

bool ProjectMeta::operator==(const ProjectMeta& other) const
{
    // Every field except the thumbnail, compared first because these checks cost little.
    if (filePath != other.filePath
        || title != other.title
        || subtitle != other.subtitle
        || composer != other.composer
        || arranger != other.arranger
        || lyricist != other.lyricist
        || translator != other.translator
        || copyright != other.copyright
        || creationDate != other.creationDate
        || partsCount != other.partsCount
        || source != other.source
        || sonvaraUrl != other.sonvaraUrl
        || platform != other.platform
        || programVersion != other.programVersion
        || programRevision != other.programRevision
        || tvxVersion != other.tvxVersion
        || additionalTags != other.additionalTags) {
        return false;
    }

    // Equal pictures in different pixmap objects are equal; compare the pixels last, as
    // the conversion costs the most.
    if (thumbnail.isNull() || other.thumbnail.isNull()) {
        // Two null thumbnails are equal; a null one never equals a non-null one.
        return thumbnail.isNull() == other.thumbnail.isNull();
    }
    return thumbnail.toImage() == other.thumbnail.toImage();
}

const orva::io::path_t& SaveLocation::localPath() const
{
    // isLocal checks both the type and the held alternative, so std::get below cannot throw; the
    // static dummy gives a reference that outlives the call.
    ON_ASSERT_FAILED(isLocal()) {
        static const orva::io::path_t dummy;
        return dummy;
    }
    return std::get<orva::io::path_t>(data);
}

const CloudProjectInfo& SaveLocation::cloudInfo() const
{
    ON_ASSERT_FAILED(isCloud()) {
        static const CloudProjectInfo dummy;
        return dummy;
    }
    return std::get<CloudProjectInfo>(data);
}
