#pragma once

#include <map>
#include <memory>
#include <variant>
#include <vector>

#include <QDate>
#include <QPixmap>
#include <QString>
#include <QUrl>
#include <QVariant>

#include "global/io/path.h"
#include "global/types/progress.h"

#include "notation/notationtypes.h"

namespace tes::project {
// The open options of a score file.
struct OpenParams {
    orva::io::path_t stylePath;             // empty: no style file
    bool skipAudioSettings = false;         // leave the stored audio settings unread
    bool forceLoad = false;                 // read newer or damaged files anyway
    bool ignoreStoredLayoutMode = false;    // keep page view whatever the file says
    bool unrollRepeats = false;             // replace the score by its repeat-unrolled copy
};

// The ways a project is saved.
enum class SaveMode {
    Save = 0,
    SaveAs,
    SaveCopy,
    SaveSelection,
    AutoSave,
    SavePage,
};

// Where the user chooses to save (stored as its int value).
enum class SaveLocationType {
    Undefined = 0,
    Local = 1,
    Cloud = 2,
};

// Where a project lives in the cloud.
struct CloudProjectInfo {
    QUrl sourceUrl;
    int revisionId = 0;
    QString name;
    int visibility = 2;
};

// Where a project is to be saved: a path on the computer or a place in the cloud.
struct SaveLocation {
    SaveLocationType type = SaveLocationType::Undefined;
    std::variant<orva::io::path_t, CloudProjectInfo> data;

    SaveLocation() = default;
    explicit SaveLocation(const orva::io::path_t& path)
        : type(SaveLocationType::Local), data(path) {}
    explicit SaveLocation(const CloudProjectInfo& info)
        : type(SaveLocationType::Cloud), data(info) {}

    bool isLocal() const { return type == SaveLocationType::Local && std::holds_alternative<orva::io::path_t>(data); }
    bool isCloud() const { return type == SaveLocationType::Cloud && std::holds_alternative<CloudProjectInfo>(data); }

    //! A location of the other kind logs a failed assertion and gives an empty value.
    const orva::io::path_t& localPath() const;
    const CloudProjectInfo& cloudInfo() const;
};

// Where a project's audio was shared.
struct CloudAudioInfo {
    QString name;
    QUrl url;
    int visibility = 2;
    bool replaceExisting = false;
};

// A file to open, with the name to show for it (empty: taken from the file).
struct ProjectFile {
    QUrl url;
    QString displayNameOverride;

    ProjectFile() = default;
    ProjectFile(const QUrl& u, const QString& displayName = QString())
        : url(u), displayNameOverride(displayName) {}
};

// One entry of the list of recent files; a display name, when set, names the entry
// instead of the file name.
struct RecentFile {
    orva::io::path_t path;
    QString displayName;

    bool operator==(const RecentFile& other) const { return path == other.path && displayName == other.displayName; }
    bool operator!=(const RecentFile& other) const { return !operator==(other); }
};

// Most recent first.
using RecentFilesList = std::vector<RecentFile>;

// A cloud score being downloaded; score id 0 and no progress when none is.
struct ProjectBeingDownloaded {
    int scoreId = 0;
    std::shared_ptr<orva::Progress> progress;
};

// The options of a new project: title texts, and either a template file or the options
// of a new score.
struct ProjectCreateOptions {
    QString title;
    QString subtitle;
    QString composer;
    QString lyricist;
    QString copyright;
    orva::io::path_t templatePath;     // empty: the score is built from scoreOptions
    notation::ScoreCreateOptions scoreOptions;
};

// Score meta tags.
inline const QString WORK_TITLE_TAG = QStringLiteral("workTitle");
inline const QString WORK_NUMBER_TAG = QStringLiteral("workNumber");
inline const QString SUBTITLE_TAG = QStringLiteral("subtitle");
inline const QString COMPOSER_TAG = QStringLiteral("composer");
inline const QString ARRANGER_TAG = QStringLiteral("arranger");
inline const QString LYRICIST_TAG = QStringLiteral("lyricist");
inline const QString COPYRIGHT_TAG = QStringLiteral("copyright");
inline const QString TRANSLATOR_TAG = QStringLiteral("translator");
inline const QString MOVEMENT_TITLE_TAG = QStringLiteral("movementTitle");
inline const QString MOVEMENT_NUMBER_TAG = QStringLiteral("movementNumber");
inline const QString CREATION_DATE_TAG = QStringLiteral("creationDate");
inline const QString PLATFORM_TAG = QStringLiteral("platform");
inline const QString SOURCE_TAG = QStringLiteral("source");
inline const QString SOURCE_REVISION_ID_TAG = QStringLiteral("sourceRevisionId");
inline const QString SONVARA_URL_TAG = QStringLiteral("sonvaraUrl");

// The codes of the cloud services the save dialog is asked about: the score-sharing service
// (a cloud location for the score) and the audio-sharing service.
inline const QString kScoreSharingCloudCode = QStringLiteral("zuzidedeza");
inline const QString kAudioSharingCloudCode = QStringLiteral("sonvara");

// Whether the tag has a field of its own in ProjectMeta (the eleven descriptive tags).
bool isRepresentedInProjectMeta(const QString& tag);

// A score's descriptive meta information as one record.
struct ProjectMeta {
    orva::io::path_t filePath;
    QString title;
    QString subtitle;
    QString composer;
    QString arranger;
    QString lyricist;
    QString translator;
    QString copyright;
    QDate creationDate;
    // In metaInfo the number of excerpts of the master score; the score meta reader
    // counts the "Part" elements of the file instead.
    size_t partsCount = 0;
    QPixmap thumbnail;
    QString source;
    QString sonvaraUrl;
    QString platform;
    QString programVersion;
    int programRevision = 0;
    int tvxVersion = 0;
    std::map<QString, QVariant> additionalTags;

    // Thumbnails compare by their pixels.
    bool operator==(const ProjectMeta& other) const;
    bool operator!=(const ProjectMeta& other) const { return !operator==(other); }
};
}
