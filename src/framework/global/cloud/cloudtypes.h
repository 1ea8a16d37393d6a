#pragma once

#include <cstdint>

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUrl>

#include "global/types/id.h"

namespace orva::cloud {
inline constexpr ID INVALID_ID = ID(uint64_t(0));

// A score as the score-sharing service describes it.
struct ScoreInfo {
    int64_t id = 0;
    QString title;
    QString description;
    int64_t ownerId = 0;
    QString license;
    QStringList tags;
    QString visibility;
    int64_t revision = 0;
    QString ownerUserName;
    QUrl url;
};

// The identity of a cloud service.
struct CloudInfo {
    QString code;
    QString title;
    QUrl url;
    QString logoUrl;
    QString logoColor;
};

struct Audio2ScoreConfig {
    int64_t maxFileSize = 0;
    int maxFiles = 0;
    QStringList suffixes;
    int auxValue = 0;
    QStringList onlineSources;
};

// The limits of a file conversion by the service.
struct ConvertConfig {
    int64_t maxFileSize = 0;
    int auxLimit = 0;
    int maxImages = 0;
    QStringList suffixes;
    Audio2ScoreConfig audio2Score;
};

// One entry of the service's conversion queue.
struct ConvertQueueItem {
    int id = 0;
    int type = 0;
    // 0 processing, 1 awaiting review, 2 done, 3 failed.
    int status = 0;
    QString filename;
    QString link;
    int scoreId = 0;
    QDateTime createdAt;
    QDateTime updatedAt;
    int errorCode = 0;
};

// The identifier in the last path segment of a cloud address ("…/scores/123" gives
// 123); an address ending in "/" gives the identifier of an empty text.
ID idFromCloudUrl(const QUrl& url);
}
