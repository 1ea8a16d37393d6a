/*
 * Declares the service through which the draw-data tools are reached. It holds only the dependency
 * context handed over at construction and keeps no other state between calls.
 */
#pragma once

#include "global/modularity/contextable.h"

#include "idiagnosticdrawprovider.h"

namespace tes::engraving {
//! The module's draw-data service: each call makes the tool it needs.
class DiagnosticDrawProvider : public rendering::IDiagnosticDrawProvider, public ivra::modularity::Contextable
{
public:
    // The Contextable base stores the context, which generateDrawData later hands to the
    // generator.
    explicit DiagnosticDrawProvider(const ivra::modularity::ContextPtr& iocCtx)
        : ivra::modularity::Contextable(iocCtx) {}

    // Callers may omit the options, which then take their defaults.
    orva::Ret generateDrawData(const orva::io::path_t& scoresPath, const orva::io::path_t& outPath,
                               const GenOpt& opt = GenOpt()) override;
    orva::Ret compareDrawData(const orva::io::path_t& ref, const orva::io::path_t& test,
                              const orva::io::path_t& outDiff, const ComOpt& opt = ComOpt()) override;
    orva::Ret drawDataToPng(const orva::io::path_t& dataFile, const orva::io::path_t& outFile) override;
    orva::Ret drawDiffToPng(const orva::io::path_t& diffFile, const orva::io::path_t& refFile,
                            const orva::io::path_t& outFile) override;
};
}
