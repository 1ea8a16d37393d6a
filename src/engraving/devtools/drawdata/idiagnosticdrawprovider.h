#pragma once

// Draw-data diagnostics: scores rendered to recordings of their drawing calls, recordings
// compared, and recordings or their differences drawn as PNG pictures.

#include "global/io/path.h"
#include "global/modularity/imoduleinterface.h"
#include "global/types/geometry.h"
#include "global/types/ret.h"

namespace tes::engraving {
//! Options of generation.
struct GenOpt {
    //! Page width and height in millimetres imposed on every score; a null size keeps
    //! the score's own page.
    orva::SizeF pageSize;
};

//! Options of comparison, used only when the recordings differ.
struct ComOpt {
    //! Copy both recordings next to the difference file.
    bool copySources = false;
    //! Draw both recordings and the difference as PNG pictures next to the difference file.
    bool makePngs = false;
};
}

namespace tes::engraving::rendering {
class IDiagnosticDrawProvider : public ivra::modularity::IModuleContextInterface
{
    INTERFACE_ID(IDiagnosticDrawProvider)

public:
    virtual ~IDiagnosticDrawProvider() = default;

    //! One score file, or every score file of a folder and its subfolders.
    virtual orva::Ret generateDrawData(const orva::io::path_t& scoresPath, const orva::io::path_t& outPath,
                                       const GenOpt& opt = GenOpt()) = 0;
    //! Code 0 when equal; 3101 and a difference file when not.
    virtual orva::Ret compareDrawData(const orva::io::path_t& ref, const orva::io::path_t& test,
                                      const orva::io::path_t& outDiff, const ComOpt& opt = ComOpt()) = 0;
    virtual orva::Ret drawDataToPng(const orva::io::path_t& dataFile, const orva::io::path_t& outFile) = 0;
    virtual orva::Ret drawDiffToPng(const orva::io::path_t& diffFile, const orva::io::path_t& refFile,
                                    const orva::io::path_t& outFile) = 0;
};
}
