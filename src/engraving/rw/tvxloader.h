#pragma once

#include <atomic>

#include "global/types/ret.h"
#include "global/types/retval.h"

#include "engraving/rw/ireader.h"

namespace tes::engraving {
class MasterScore;
class TvxReader;
class XmlReader;

namespace compat {
class ReadStyleHook;
}
namespace rw {
struct ReadInOutData;
}

//! Counts the loads in progress: code elsewhere asks whether a score is being loaded.
class ScoreLoad
{
public:
    ScoreLoad() { ++m_loading; }
    ~ScoreLoad() { --m_loading; }
    ScoreLoad(const ScoreLoad&) = delete;
    ScoreLoad& operator=(const ScoreLoad&) = delete;

    static bool loading() { return m_loading.load() > 0; }

    static inline std::atomic<int> m_loading { 0 };
};

//! Fills an empty master score from an opened score container.
class TvxLoader
{
public:
    orva::Ret loadTvxz(MasterScore* score, const TvxReader& tvxReader, rw::ReadInOutData* data = nullptr,
                       bool ignoreVersionError = false);

    //! Checks the root element, gates the file version and reads the score with its reader.
    orva::Ret readMasterScore(MasterScore* score, XmlReader& xml, bool ignoreVersionError, rw::ReadInOutData* data,
                              compat::ReadStyleHook* hook = nullptr);

    //! The file version of a root element's "version" attribute: major * 100 + minor.
    static int parseVersion(const orva::String& version);
    //! The version gate: the reader of the version, or the error that refuses it.
    static orva::RetVal<rw::IReaderPtr> makeReader(int version, bool ignoreVersionError);
};
}
