#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "global/io/iodevice.h"
#include "global/io/path.h"
#include "global/types/bytearray.h"
#include "global/types/ret.h"
#include "global/types/string.h"
#include "global/types/stringlist.h"

#include "tvxtypes.h"

namespace tes::engraving {
//! Reads the entries of a score container: a ZIP archive, an uncompressed folder
//! or a single XML file holding several text entries.
class TvxReader
{
public:
    struct Params {
        orva::io::IODevice* device = nullptr;   // not owned; null: the file at filePath is opened
        orva::io::path_t filePath;
        orva::String mainFileName;             // empty: derived from filePath
        TvxIoMode mode = TvxIoMode::Zip;
    };

    //! Caps on what a ZIP container may make the reader inflate: a damaged or hostile
    //! archive must not exhaust memory. A score folder lists at most maxEntries files and as
    //! many folders, none deeper than maxDepth folders below it.
    struct Limits {
        uint64_t maxEntrySize = uint64_t(256) << 20;
        uint64_t maxTotalSize = uint64_t(1) << 30;
        size_t maxEntries = 10000;
        size_t maxDepth = 16;
    };

    //! The caps of readers made from now on; every reader starts with them.
    static Limits defaultLimits();
    static void setDefaultLimits(const Limits& limits);

    class IReader
    {
    public:
        virtual ~IReader() = default;

        virtual orva::Ret open(orva::io::IODevice* device, const orva::io::path_t& filePath) = 0;
        virtual void close() = 0;
        virtual bool isOpened() const = 0;
        virtual bool isContainer() const = 0;
        virtual orva::StringList fileList() const = 0;
        //! Entry names as bytes: UTF-8, or a file name's own bytes where it is no UTF-8.
        virtual bool fileExists(const std::string& fileName) const = 0;
        virtual orva::ByteArray fileData(const std::string& fileName) const = 0;
    };

    TvxReader() = default;
    explicit TvxReader(const Params& params);
    ~TvxReader();

    TvxReader(const TvxReader&) = delete;
    TvxReader& operator=(const TvxReader&) = delete;

    void setParams(const Params& params);
    const Params& params() const { return m_params; }

    const Limits& limits() const { return m_limits; }
    //! Takes effect for the next opening.
    void setLimits(const Limits& limits) { m_limits = limits; }

    orva::Ret open();
    void close();
    bool isOpened() const;
    bool isContainer() const;

    orva::String mainFileName() const;

    orva::ByteArray readStyleFile() const;
    orva::ByteArray readScoreFile() const;

    std::vector<orva::String> excerptFileNames() const;
    //! The entry paths of the excerpt scores, in the order of excerptFileNames().
    std::vector<orva::String> excerptFilePaths() const;
    orva::ByteArray readExcerptStyleFile(const orva::String& excerptFileName) const;
    orva::ByteArray readExcerptFile(const orva::String& excerptFileName) const;

    orva::ByteArray readChordListFile() const;
    orva::ByteArray readThumbnailFile() const;

    std::vector<orva::String> imageFileNames() const;
    orva::ByteArray readImageFile(const orva::String& fileName) const;

    orva::ByteArray readAudioFile() const;
    orva::ByteArray readAudioSettingsJsonFile(const orva::io::path_t& pathPrefix = orva::io::path_t()) const;
    orva::ByteArray readViewSettingsJsonFile(const orva::io::path_t& pathPrefix = orva::io::path_t()) const;
    orva::ByteArray readAutomationJsonFile() const;

    bool fileExists(const orva::String& fileName) const;
    orva::ByteArray fileData(const orva::String& fileName) const;

private:
    IReader* reader() const;
    //! A settings entry, which a folder need not hold.
    orva::ByteArray readSettingsFile(const orva::String& name) const;
    //! The score entry's name as bytes: a path is the system's bytes, not always UTF-8.
    std::string mainEntryName() const;

    Params m_params;
    Limits m_limits = defaultLimits();
    mutable IReader* m_reader = nullptr;
};
}
