#pragma once

#include <string>

#include "global/io/path.h"
#include "global/types/string.h"

namespace tes::engraving {
//! The native score suffixes.
inline constexpr const char* kTessivaFileSuffix = "tvxz";
inline constexpr const char* kTessivaBackupFileSuffix = "tvxz~";
inline constexpr const char* kTessivaDirSuffix = "tvxx";
inline constexpr const char* kTessivaXmlFileSuffix = "tvxs";

//! The file that marks a folder a folder-score save made beside the score (its temporary, or the
//! old score folder set aside). Only a folder holding it is removed by a later save; it never
//! stays in a saved score folder.
inline constexpr const char* kTessivaDirSaveMark = ".tessiva-save";

//! The form of a score container.
enum class TvxIoMode {
    Unknown = 0,
    Zip,
    Dir,
    XmlFile,
};

//! Exact comparison: callers pass lower-cased suffixes without the dot.
bool isTessivaFile(const std::string& suffix);
TvxIoMode tvxIoModeBySuffix(const std::string& suffix);

//! The main score file of a native file path, or of a folder (a/song gives a/song/song.tvxx).
orva::io::path_t mainFilePath(const orva::io::path_t& path);
//! The name of the main score entry for a path (a/song.tvxz and a/song both give song.tvxx).
orva::String mainFileName(const orva::io::path_t& path);
}
