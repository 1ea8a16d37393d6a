#pragma once

#include "global/io/path.h"
#include "global/types/ret.h"

namespace tes::engraving {
//! Load errors of the engraving library; the values are the codes of the Ret.
enum class Err {
    Undefined = -1,
    NoError = 0,
    ErrUnknown = 2001,
    ErrNotFound = 2002,
    ErrOpenFailed = 2003,
    ErrBadFormat = 2004,
    ErrUnknownType = 2005,
    ErrVersionTooOld = 2006,
    ErrVersionTooNew = 2007,
    ErrDevVersion300 = 2008,
    ErrCorrupted = 2009,
    ErrCriticallyCorrupted = 2010,
};

//! The download page for the 2.x versions that convert very old files.
inline constexpr const char* kOldVersionsDownloadUrl = "https://tessiva.org/download/older";
//! The product's web site and the link text shown for it.
inline constexpr const char* kProductWebsiteUrl = "https://tessiva.org";
inline constexpr const char* kProductWebsiteText = "tessiva.org";

//! A Ret with the code and its translated message; the path fills the messages that name a file.
orva::Ret make_ret(Err err, const orva::io::path_t& filePath = orva::io::path_t());
//! A Ret with the code and the given text as its message.
orva::Ret make_ret(Err err, const orva::String& text);
inline orva::Ret make_ret(Err err, const char* filePath) { return make_ret(err, orva::io::path_t(filePath)); }
}
