#pragma once

#include <functional>

#include <QString>

#include "global/async/asyncable.h"
#include "global/iinteractive.h"
#include "global/io/ifilesystem.h"
#include "global/io/iodevice.h"
#include "global/modularity/contextable.h"
#include "global/modularity/inject.h"
#include "global/types/progress.h"

#include "context/iglobalcontext.h"

#include "project/iexportprojectscenario.h"
#include "project/inotationwritersregister.h"
#include "project/iprojectconfiguration.h"

namespace tes::project {
// Exports notations of the current project through the writer of the file suffix: one
// file per page, per notation, or one for all, named after the chosen path. It asks
// before replacing existing files and when a file cannot be written, removes what a
// cancelled write left, and shows page view while it writes. Main thread only; the
// writers run on it.
class ExportProjectScenario : public IExportProjectScenario, public ivra::async::Asyncable,
    public ivra::modularity::Contextable
{
public:
    ivra::modularity::GlobalInject<orva::io::IFileSystem> fileSystem;
    ivra::modularity::GlobalInject<IProjectConfiguration> configuration;
    ivra::modularity::ContextInject<orva::IInteractive> interactive { this };
    ivra::modularity::ContextInject<INotationWritersRegister> writers { this };
    ivra::modularity::ContextInject<context::IGlobalContext> globalContext { this };

public:
    enum class FileConflictPolicy {
        AskEachTime = 0,
        SkipAll = 1,
        ReplaceAll = 2,
    };

    using ExportFunction = std::function<orva::Ret(orva::io::IODevice&)>;

    explicit ExportProjectScenario(const ivra::modularity::ContextPtr& iocCtx);

    std::vector<INotationWriter::UnitType> supportedUnitTypes(const ExportType& exportType) const override;
    orva::RetVal<orva::io::path_t> askExportPath(const notation::INotationPtrList& notations, const ExportType& exportType,
                                                 INotationWriter::UnitType unitType = INotationWriter::UnitType::PER_PART,
                                                 orva::io::path_t defaultPath = "") const override;
    bool exportScores(const notation::INotationPtrList& notations, const orva::io::path_t& destinationPath,
                      INotationWriter::UnitType unitType, bool openDestinationFolderOnExport = false) const override;

    const ExportInfo& exportInfo() const override;
    void setExportInfo(const ExportInfo& exportInfo) override;

    //! "<folder>/<name>[-<part>][-<page + 1>].<suffix>": the part for a part among several
    //! scores, the page when the index is 0 or more.
    static orva::io::path_t completeExportPath(const orva::io::path_t& basePath, const notation::INotationPtr& notation,
                                               bool isMain, bool isExportingOnlyOneScore, int pageIndex = -1);
    static bool isAudioFileSuffix(const std::string& suffix);

    bool guessIsCreatingOnlyOneFile(const notation::INotationPtrList& notations, INotationWriter::UnitType unitType) const;
    //! Code 21 when the file exists and is to be kept, 3 when the user gave up on it.
    orva::Ret doExportLoop(const orva::io::path_t& path, const ExportFunction& exportFunction) const;
    bool shouldReplaceFile(const QString& filename) const;
    bool askForRetry(const QString& filename) const;

    FileConflictPolicy fileConflictPolicy() const { return m_fileConflictPolicy; }
    const orva::Progress& exportProgress() const { return m_exportProgress; }

private:
    notation::IMasterNotationPtr masterNotation() const;
    bool isMainNotation(const notation::INotationPtr& notation) const;
    std::vector<notation::ViewMode> viewModes(const notation::INotationPtrList& notations) const;
    void setViewModes(const notation::INotationPtrList& notations, notation::ViewMode mode) const;
    void setViewModes(const notation::INotationPtrList& notations, const std::vector<notation::ViewMode>& modes) const;
    size_t exportFileCount(const notation::INotationPtrList& notations, INotationWriter::UnitType unitType) const;
    void showExportProgress(bool isAudioExport) const;
    void openFolder(const orva::io::path_t& path) const;

    mutable FileConflictPolicy m_fileConflictPolicy = FileConflictPolicy::AskEachTime;
    orva::Progress m_exportProgress;
    ExportInfo m_exportInfo;
};
}
