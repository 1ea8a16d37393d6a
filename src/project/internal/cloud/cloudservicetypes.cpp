/*
 * Turns conversion types, statuses and error codes into fixed English text. Each function returns
 * a static string literal, so callers never free it. Values outside the known ones give "Unknown",
 * or empty text for error codes.
 */
#include "cloudservicetypes.h"

const char* orva::cloud::convertTypeText(ConvertType type)
{
    switch (type) {
    case ConvertType::Omr: return "Omr";
    case ConvertType::Audio2Score: return "Audio2Score";
    }
    // Reached only for a value outside the enumerators, such as static_cast<ConvertType>(5).
    return "Unknown";
}

const char* orva::cloud::convertStatusText(ConvertStatus status)
{
    switch (status) {
    case ConvertStatus::Processing: return "Processing";
    case ConvertStatus::AwaitingReview: return "AwaitingReview";
    case ConvertStatus::Done: return "Done";
    case ConvertStatus::Failed: return "Failed";
    case ConvertStatus::None: break;
    }
    return "Unknown";
}

const char* orva::cloud::convertErrorText(ConvertErrorCode code)
{
    // The error code is the index into this table, so entries must stay in code order and a new
    // code goes at the end.
    static const char* const kTexts[] = {
        "Something went wrong",
        "This file format is not supported",
        "The file is too large",
        "Too many files were provided",
        "Too many conversion requests, please try again later",
        "The score is not ready yet",
        "The score information can no longer be changed",
        "This score does not require a review",
        "A song search is required",
        "The provided input is invalid",
        "The file type is invalid",
        "The file format is invalid",
        "The file could not be processed",
        "The conversion model failed to run",
        "The file could not be converted",
        "The requested resource was not found",
        "A server error occurred",
    };
    // The table has 17 entries, so -1 and 17 both give empty text and 16 gives the last entry.
    if (code < 0 || code >= int(std::size(kTexts))) {
        return "";
    }
    return kTexts[code];
}
