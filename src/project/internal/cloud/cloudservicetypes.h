#pragma once

#include <memory>
#include <variant>
#include <vector>

#include <QIODevice>
#include <QString>
#include <QUrl>

#include "global/cloud/cloudtypes.h"
#include "global/io/path.h"

namespace orva::cloud {
// What the conversion of images and audio into scores passes through the score-sharing
// service.
enum class ConvertType {
    Omr = 0,
    Audio2Score = 1,
};

enum class ConvertStatus {
    Processing = 0,
    AwaitingReview = 1,
    Done = 2,
    Failed = 3,
    // No status seen yet for a watched conversion.
    None = 4,
};

using ConvertErrorCode = int;

enum class ReviewRating {
    Bad = 0,
    Good = 1,
};

struct OmrConvertInput {
    io::paths_t paths;
};

struct Audio2ScoreConvertInput {
    // Local files, or a link to the audio.
    std::variant<io::paths_t, QString> source;
};

// The alternative's index is the conversion's type.
using ConvertInput = std::variant<OmrConvertInput, Audio2ScoreConvertInput>;

inline ConvertType convertTypeOf(const ConvertInput& input)
{
    return static_cast<ConvertType>(input.index());
}

inline io::paths_t convertPathsOf(const ConvertInput& input)
{
    if (const auto* omr = std::get_if<OmrConvertInput>(&input)) {
        return omr->paths;
    }
    const auto& audio = std::get<Audio2ScoreConvertInput>(input);
    if (const auto* paths = std::get_if<io::paths_t>(&audio.source)) {
        return *paths;
    }
    return {};
}

inline QString convertLinkOf(const ConvertInput& input)
{
    if (const auto* audio = std::get_if<Audio2ScoreConvertInput>(&input)) {
        if (const auto* link = std::get_if<QString>(&audio->source)) {
            return *link;
        }
    }
    return QString();
}

using ConvertQueueList = std::vector<ConvertQueueItem>;

// Where one converted score can be downloaded from; a validity of 0 or less means expired.
struct SignedTvxzUrl {
    int id = 0;
    ConvertType type = ConvertType::Omr;
    QUrl url;
    int validity = 0;
};

struct ConvertResult {
    int id = 0;
};

// The account signed in to a service; its id is decimal text.
struct AccountInfo {
    QString id;
    QString userName;
};

using DevicePtr = std::shared_ptr<QIODevice>;

const char* convertTypeText(ConvertType type);
const char* convertStatusText(ConvertStatus status);
//! The plain text of a conversion error code; empty outside the known codes.
const char* convertErrorText(ConvertErrorCode code);
}
