#pragma once

#include "global/io/iodevice.h"
#include "global/io/path.h"
#include "global/types/bytearray.h"
#include "global/types/ret.h"
#include "global/types/string.h"
#include "global/types/stringlist.h"

#include "tvxtypes.h"

namespace tes::engraving {
//! Writes the entries of a score container in one of its three forms; closing it
//! adds the manifest "META-INF/container.xml" that lists every entry written.
class TvxWriter
{
public:
    struct Params {
        orva::io::IODevice* device = nullptr;   // not owned; the ZIP and single-file forms write to it
        orva::io::path_t filePath;             // the folder form writes under it
        orva::String mainFileName;             // empty: derived from filePath
        TvxIoMode mode = TvxIoMode::Zip;
    };

    class IWriter
    {
    public:
        virtual ~IWriter() = default;

        virtual orva::Ret open(orva::io::IODevice* device, const orva::io::path_t& filePath) = 0;
        virtual void close() = 0;
        virtual bool isOpened() const = 0;
        virtual bool hasError() const = 0;
        //! The first failure with what the system said of it; a bare failure when it said nothing.
        virtual orva::Ret error() const { return hasError() ? orva::Ret(orva::Ret::UnknownError) : orva::Ret(orva::Ret::Ok); }
        virtual bool addFileData(const orva::String& fileName, const orva::ByteArray& data) = 0;
        //! Entries that the form cannot hold and left out (the write still counts as done).
        virtual orva::StringList skippedFiles() const { return {}; }
    };

    //! The names of the entries written, in order of first writing, each once.
    class Meta
    {
    public:
        void addFile(const orva::String& name);
        bool contains(const orva::String& name) const;
        const orva::StringList& files() const { return m_files; }

    private:
        orva::StringList m_files;
    };

    TvxWriter() = default;
    explicit TvxWriter(const Params& params);
    ~TvxWriter();

    TvxWriter(const TvxWriter&) = delete;
    TvxWriter& operator=(const TvxWriter&) = delete;

    void setParams(const Params& params);
    const Params& params() const { return m_params; }

    orva::Ret open();
    void close();
    bool isOpened() const;

    //! Whether any entry failed, also after close().
    bool hasError() const;
    //! The first failure, with the system's reason where there is one, also after close().
    orva::Ret error() const;
    //! Entries the container form could not hold and left out, also after close().
    orva::StringList skippedFiles() const;

    orva::String mainFileName() const;

    void writeStyleFile(const orva::ByteArray& data);
    void writeScoreFile(const orva::ByteArray& data);
    void addExcerptStyleFile(const orva::String& excerptFileName, const orva::ByteArray& data);
    void addExcerptFile(const orva::String& excerptFileName, const orva::ByteArray& data);
    void writeChordListFile(const orva::ByteArray& data);
    void writeThumbnailFile(const orva::ByteArray& data);
    void addImageFile(const orva::String& fileName, const orva::ByteArray& data);
    void writeAudioFile(const orva::ByteArray& data);
    void writeAudioSettingsJsonFile(const orva::ByteArray& data, const orva::io::path_t& pathPrefix = orva::io::path_t());
    void writeViewSettingsJsonFile(const orva::ByteArray& data, const orva::io::path_t& pathPrefix = orva::io::path_t());
    void writeAutomationJsonFile(const orva::ByteArray& data);

    //! Writes the manifest now unless it was written already.
    void writeMeta();

    //! The common road of every entry: false when the form failed to store it.
    bool addFileData(const orva::String& fileName, const orva::ByteArray& data);

private:
    IWriter* writer() const;
    void writeContainer(const orva::StringList& paths);
    void dropWriter();

    Params m_params;
    mutable IWriter* m_writer = nullptr;
    Meta m_meta;
    bool m_metaWritten = false;
    bool m_hadError = false;
    orva::Ret m_error = orva::Ret(orva::Ret::Ok);
    orva::StringList m_skipped;
};
}
