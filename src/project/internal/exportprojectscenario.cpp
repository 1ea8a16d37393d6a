/*
 * Writes notations of the current project to files through the writer registered for the
 * destination suffix. exportScores lays the notations out, switches them to page view and splits
 * the work by unit type into per-page, per-part or single-list writes. Each write goes through
 * doExportLoop, which asks before replacing, offers retries on failure and removes what a
 * cancelled write left. m_fileConflictPolicy is reset at the start of each export and changed by
 * the answers in shouldReplaceFile, so it carries across the files of one export. Writer progress
 * is forwarded into one bar over all files, and a Defer undoes the temporary changes on every
 * exit.
 */
#include "exportprojectscenario.h"

#include <algorithm>
#include <chrono>
#include <set>
#include <thread>

#include "global/defer.h"
#include "global/io/filestream.h"
#include "global/log.h"
#include "global/translation.h"

#include "engraving/dom/score.h"
#include "notation/imasternotation.h"

using namespace tes::project;
using orva::IInteractive;
using orva::Ret;
using orva::RetVal;
namespace io = orva::io;
using UnitType = INotationWriter::UnitType;

namespace {
// The tries at removing what a cancelled write left, 100 ms apart.
constexpr int kEpsRemoveAttempts = 10;
constexpr std::chrono::milliseconds kEpsRemovePause(100);

// Shared pointers are compared by identity, not by content.
bool epsContains(const tes::notation::INotationPtrList& notations, const tes::notation::INotationPtr& notation)
{
    return std::find(notations.begin(), notations.end(), notation) != notations.end();
}

// Gives 0 for a null notation or one without elements.
size_t epsPageCount(const tes::notation::INotationPtr& notation)
{
    const auto elements = notation ? notation->elements() : nullptr;
    return elements ? elements->pages().size() : 0;
}
}

ExportProjectScenario::ExportProjectScenario(const ivra::modularity::ContextPtr& iocCtx)
    : Contextable(iocCtx)
{
}

// ---- Supporting steps

tes::notation::IMasterNotationPtr ExportProjectScenario::masterNotation() const
{
    const auto& context = globalContext.get();
    return context ? context->currentMasterNotation() : nullptr;
}

// False when there is no current master notation.
bool ExportProjectScenario::isMainNotation(const notation::INotationPtr& notation) const
{
    const notation::IMasterNotationPtr master = masterNotation();
    return master && master->notation() == notation;
}

// The match is case-sensitive: "MP3" is not counted as audio.
bool ExportProjectScenario::isAudioFileSuffix(const std::string& suffix)
{
    static const std::set<std::string> kAudioSuffixes { "mp3", "wav", "ogg", "flac", "aac" };
    return kAudioSuffixes.count(suffix) > 0;
}

// MULTI_PART is always one file. PER_PART is one file only for a single notation. PER_PAGE is one
// file only for a single notation with exactly one page in page view. Unit types outside the enum
// count as several files.
bool ExportProjectScenario::guessIsCreatingOnlyOneFile(const notation::INotationPtrList& notations, UnitType unitType) const
{
    switch (unitType) {
    case UnitType::MULTI_PART:
        return true;
    case UnitType::PER_PART:
        return notations.size() == 1;
    case UnitType::PER_PAGE:
        break;
    default:
        return false;
    }

    if (notations.size() != 1) {
        return false;
    }

    const notation::INotationPtr notation = notations.front();
    if (const notation::IMasterNotationPtr master = masterNotation()) {
        for (const notation::IExcerptNotationPtr& excerpt : master->potentialExcerpts()) {
            // A part not set up yet has no pages to count.
            if (excerpt && excerpt->notation() == notation) {
                return false;
            }
        }
    }

    const notation::INotationPaintingPtr painting = notation ? notation->painting() : nullptr;
    if (!painting) {
        return epsPageCount(notation) == 1;
    }
    const notation::ViewMode mode = painting->viewMode();
    // Pages are counted under page view, the mode the export writes in, and the previous mode is
    // restored afterwards.
    painting->setViewMode(notation::ViewMode::PAGE);
    const size_t pages = epsPageCount(notation);
    painting->setViewMode(mode);
    return pages == 1;
}

// For PER_PAGE this is the sum of all pages: a 3-page score plus a 2-page part gives 5. The count
// scales the overall progress bar.
size_t ExportProjectScenario::exportFileCount(const notation::INotationPtrList& notations, UnitType unitType) const
{
    switch (unitType) {
    case UnitType::MULTI_PART:
        return 1;
    case UnitType::PER_PART:
        return notations.size();
    case UnitType::PER_PAGE: {
        size_t count = 0;
        for (const notation::INotationPtr& notation : notations) {
            count += epsPageCount(notation);
        }
        return count;
    }
    }
    return 0;
}

std::vector<tes::notation::ViewMode> ExportProjectScenario::viewModes(const notation::INotationPtrList& notations) const
{
    std::vector<notation::ViewMode> modes;
    modes.reserve(notations.size());
    for (const notation::INotationPtr& notation : notations) {
        const notation::INotationPaintingPtr painting = notation ? notation->painting() : nullptr;
        // A notation without painting is recorded as PAGE so that the list stays aligned by index
        // with the notations for the later restore.
        modes.push_back(painting ? painting->viewMode() : notation::ViewMode::PAGE);
    }
    return modes;
}

void ExportProjectScenario::setViewModes(const notation::INotationPtrList& notations, notation::ViewMode mode) const
{
    setViewModes(notations, std::vector<notation::ViewMode>(notations.size(), mode));
}

void ExportProjectScenario::setViewModes(const notation::INotationPtrList& notations,
                                         const std::vector<notation::ViewMode>& viewModes) const
{
    // Modes are applied by index, so the two lists must be the same length.
    ON_ASSERT_FAILED(notations.size() == viewModes.size()) {
        return;
    }
    for (size_t i = 0; i < notations.size(); ++i) {
        const notation::INotationPaintingPtr painting = notations[i] ? notations[i]->painting() : nullptr;
        if (painting) {
            painting->setViewMode(viewModes[i]);
        }
    }
}

void ExportProjectScenario::showExportProgress(bool isAudioExport) const
{
    const auto& inter = interactive.get();
    if (!inter) {
        return;
    }
    const std::string title = isAudioExport ? orva::trc("project/export", "Exporting audio…")
                              : orva::trc("project/export", "Exporting…");
    inter->showProgress(title, m_exportProgress);
}

// Example: base "/out/song.pdf", a part named "Flute" that is not the main notation, several
// scores exported, page index 1 gives "/out/song-Flute-2.pdf". The part name is escaped for file
// names, and the suffix is kept from the base path.
io::path_t ExportProjectScenario::completeExportPath(const io::path_t& basePath, const notation::INotationPtr& notation,
                                                     bool isMain, bool isExportingOnlyOneScore, int pageIndex)
{
    std::string result = io::dirpath(basePath).toStdString() + "/" + io::completeBasename(basePath).toStdString();

    if (!isMain && !isExportingOnlyOneScore && notation) {
        result += "-" + io::escapeFileName(io::path_t(notation->name())).toStdString();
    }

    if (pageIndex >= 0) {
        result += "-" + std::to_string(pageIndex + 1);
    }

    result += "." + io::suffix(basePath);
    return io::path_t(result);
}

void ExportProjectScenario::openFolder(const io::path_t& path) const
{
    const auto& inter = interactive.get();
    // A failure is only logged and does not change the export result.
    const Ret ret = inter ? inter->revealInFileBrowser(path) : Ret(Ret::InternalError);
    if (!ret.success()) {
        LOGE() << "Could not open folder: " << path;
    }
}

// ---- Operations

std::vector<UnitType> ExportProjectScenario::supportedUnitTypes(const ExportType& exportType) const
{
    // Only the first suffix of the export type is used to find the writer.
    ON_ASSERT_FAILED(!exportType.suffixes.isEmpty()) {
        return {};
    }

    const auto& w = writers.get();
    const INotationWriterPtr writer = w ? w->writer(exportType.suffixes.first().toStdString()) : nullptr;
    return writer ? writer->supportedUnitTypes() : std::vector<UnitType>();
}

RetVal<io::path_t> ExportProjectScenario::askExportPath(const notation::INotationPtrList& notations,
                                                        const ExportType& exportType, UnitType unitType,
                                                        io::path_t defaultPath) const
{
    const auto& context = globalContext.get();
    const INotationProjectPtr project = context ? context->currentProject() : nullptr;
    const bool onlyOneFile = guessIsCreatingOnlyOneFile(notations, unitType);

    std::string addition;
    // Several notations written into one file are named "-Score_and_Parts" when the main score is
    // among them and "-Parts" otherwise, both translated.
    if (unitType == UnitType::MULTI_PART && notations.size() > 1) {
        const bool withMain = std::any_of(notations.begin(), notations.end(),
                                          [this](const notation::INotationPtr& n) { return isMainNotation(n); });
        addition = "-" + (withMain ? orva::trc("project/export", "Score_and_Parts") : orva::trc("project/export", "Parts"));
    } else if (notations.size() == 1) {
        // A single part adds its escaped name. A one-page per-page export also adds "-1", matching
        // the page suffix completeExportPath would give.
        if (!isMainNotation(notations.front())) {
            addition = "-" + io::escapeFileName(io::path_t(notations.front()->name())).toStdString();
        }
        if (unitType == UnitType::PER_PAGE && onlyOneFile) {
            addition += "-1";
        }
    }

    // A caller-supplied default path is used as given. Otherwise the configuration builds one from
    // the project, the addition and the first suffix.
    if (defaultPath.empty()) {
        const auto& config = configuration.get();
        const std::string suffix = exportType.suffixes.isEmpty() ? std::string() : exportType.suffixes.first().toStdString();
        defaultPath = config ? config->defaultSavingFilePath(project, addition, suffix) : io::path_t();
    }

    const auto& inter = interactive.get();
    const io::path_t path = inter ? inter->selectSavingFileSync(orva::trc("project/export", "Export"), defaultPath,
                                                                exportType.filter(), onlyOneFile)
                            : io::path_t();
    // An empty path means the dialog was cancelled or no interactive service exists, and both are
    // reported as an error.
    if (path.empty()) {
        return Ret(Ret::UnknownError);
    }
    return RetVal<io::path_t>::make_ok(path);
}

bool ExportProjectScenario::exportScores(const notation::INotationPtrList& notations, const io::path_t& destinationPath,
                                         UnitType unitType, bool openDestinationFolderOnExport) const
{
    // The writer comes from the destination's suffix, not from any export type.
    const std::string suffix = io::suffix(destinationPath);
    const auto& w = writers.get();
    const INotationWriterPtr writer = w ? w->writer(suffix) : nullptr;
    if (!writer) {
        LOGE() << "no writer for the suffix: " << suffix;
        return false;
    }

    ON_ASSERT_FAILED(writer->supportsUnitType(unitType)) {
        return false;
    }

    // Decides both whether the chosen path is used unchanged and whether existing files are
    // replaced without asking.
    const bool onlyOneFile = guessIsCreatingOnlyOneFile(notations, unitType);

    // Parts never opened become real notations before they are written.
    if (const notation::IMasterNotationPtr master = masterNotation()) {
        notation::ExcerptNotationList toInit;
        for (const notation::IExcerptNotationPtr& excerpt : master->potentialExcerpts()) {
            if (excerpt && epsContains(notations, excerpt->notation())) {
                toInit.push_back(excerpt);
            }
        }
        if (!toInit.empty()) {
            master->initExcerpts(toInit);
        }
    }

    for (const notation::INotationPtr& notation : notations) {
        const auto elements = notation ? notation->elements() : nullptr;
        engraving::Score* score = elements ? elements->msScore() : nullptr;
        // With automatic layout off, a layout is forced so the written pages match the current
        // content.
        if (score && !score->autoLayoutEnabled()) {
            score->doLayout();
        }
        // A part read from the file but never shown is not laid out with the score: it
        // would print blank.
        if (score && score->npages() == 0) {
            score->doLayoutRange(engraving::Fraction(0, 1), engraving::Fraction(-1, 1));
        }
    }

    // The modes are saved before switching to page view so that the Defer can restore them.
    const std::vector<notation::ViewMode> modes = viewModes(notations);
    setViewModes(notations, notation::ViewMode::PAGE);

    orva::Progress* writerProgress = writer->progress();
    orva::Progress exportProgress = m_exportProgress;
    // The method is const, but the progress connections need a non-const receiver to connect and
    // disconnect.
    auto* self = const_cast<ExportProjectScenario*>(this);
    // Runs on every return, including the early false after a cancelled file. It restores view
    // modes, finishes the progress and drops both connections.
    orva::Defer finish([this, self, &notations, &modes, writerProgress, exportProgress]() mutable {
        setViewModes(notations, modes);
        if (writerProgress) {
            exportProgress.finish(orva::ProgressResult::make_ok(orva::Val()));
            writerProgress->progressChanged().disconnect(self);
            exportProgress.canceled().disconnect(self);
        }
    });

    // Shared with the progress lambda so it sees files finished by exportOne. Example: 3 files in
    // total and the writer at 50 of 100 on the second file (1 done) gives 150 of 300.
    auto filesDone = std::make_shared<size_t>(0);
    if (writerProgress) {
        showExportProgress(isAudioFileSuffix(suffix));
        exportProgress.start();
        const int64_t fileCount = static_cast<int64_t>(exportFileCount(notations, unitType));
        writerProgress->progressChanged().onReceive(self, [exportProgress, filesDone, fileCount](int64_t current, int64_t total,
                                                                                                  const std::string& message) mutable {
            // One bar over the whole export.
            exportProgress.progress(current + total * static_cast<int64_t>(*filesDone), total * fileCount, message);
        });
        // Weakly: the writer's progress holds this export progress, and a disconnected
        // receiver is dropped only later.
        exportProgress.canceled().onNotify(self, [weakWriter = std::weak_ptr<INotationWriter>(writer)]() {
            if (const INotationWriterPtr w = weakWriter.lock()) {
                w->abort();
            }
        });
    }

    // A single-file export replaces an existing file without asking; a multi-file export asks
    // about each conflict.
    m_fileConflictPolicy = onlyOneFile ? FileConflictPolicy::ReplaceAll : FileConflictPolicy::AskEachTime;

    INotationWriter::Options options { { INotationWriter::OptionKey::UNIT_TYPE, orva::Val(static_cast<int>(unitType)) } };

    // Only a Cancel result stops the whole export. Other results, such as a kept existing file,
    // still count as finished and the export goes on.
    auto exportOne = [&](const io::path_t& path, const ExportFunction& write) {
        const Ret ret = doExportLoop(path, write);
        if (ret.code() == int(Ret::Cancel)) {
            return false;
        }
        ++*filesDone;
        return true;
    };

    switch (unitType) {
    case UnitType::PER_PAGE:
        for (const notation::INotationPtr& notation : notations) {
            // A notation with no pages still gets one write, for page 0.
            const size_t pageCount = std::max<size_t>(epsPageCount(notation), 1);
            for (size_t page = 0; page < pageCount; ++page) {
                options[INotationWriter::OptionKey::PAGE_NUMBER] = orva::Val(static_cast<int>(page));
                const io::path_t path = onlyOneFile ? destinationPath
                                        : completeExportPath(destinationPath, notation, isMainNotation(notation),
                                                             notations.size() == 1, static_cast<int>(page));
                // The options are copied per page because the shared map gets the next page number
                // on the next pass, while each lambda must keep its own.
                const INotationWriter::Options pageOptions = options;
                if (!exportOne(path, [writer, notation, pageOptions](io::IODevice& device) {
                    return writer->write(notation, device, pageOptions);
                })) {
                    return false;
                }
            }
        }
        break;
    case UnitType::PER_PART:
        for (const notation::INotationPtr& notation : notations) {
            const io::path_t path = onlyOneFile ? destinationPath
                                    : completeExportPath(destinationPath, notation, isMainNotation(notation),
                                                         notations.size() == 1);
            if (!exportOne(path, [writer, notation, options](io::IODevice& device) {
                return writer->write(notation, device, options);
            })) {
                return false;
            }
        }
        break;
    case UnitType::MULTI_PART:
        // All notations are written into the one destination file.
        if (!exportOne(destinationPath, [writer, notations, options](io::IODevice& device) {
            return writer->writeList(notations, device, options);
        })) {
            return false;
        }
        break;
    }

    // The folder is opened only after every file has been handled, never after a cancel.
    if (openDestinationFolderOnExport) {
        openFolder(destinationPath);
    }
    return true;
}

// An existing file the user keeps returns InternalError without writing. A failure to open or
// write offers a retry, and a refusal returns Cancel. A Cancel from the writer removes the partial
// file and is returned as is.
Ret ExportProjectScenario::doExportLoop(const io::path_t& path, const ExportFunction& exportFunction) const
{
    ON_ASSERT_FAILED(exportFunction) {
        return Ret(Ret::InternalError);
    }

    const QString filename = io::filename(path, true).toQString();
    const auto& fs = fileSystem.get();
    if (fs && fs->exists(path).success() && !shouldReplaceFile(filename)) {
        return Ret(Ret::InternalError);
    }

    for (;;) {
        // A fresh stream on each pass means a retry reopens and rewrites the file from the start.
        io::FileStream stream(path);
        stream.setMeta("file_path", path.toStdString());
        if (!stream.open(io::IODevice::WriteOnly)) {
            if (askForRetry(filename)) {
                continue;
            }
            return Ret(Ret::Cancel);
        }

        const Ret ret = exportFunction(stream);
        stream.close();

        // Success needs both the writer's result and a stream without errors.
        if (ret.success() && !stream.hasError()) {
            return Ret(Ret::Ok);
        }

        if (ret.code() == int(Ret::Cancel)) {
            // What the cancelled write left; a file still held open elsewhere needs a moment.
            for (int attempt = 0; attempt < kEpsRemoveAttempts; ++attempt) {
                if (!fs || fs->remove(path, false).success()) {
                    break;
                }
                std::this_thread::sleep_for(kEpsRemovePause);
            }
            return ret;
        }

        if (!askForRetry(filename)) {
            return Ret(Ret::Cancel);
        }
    }
}

bool ExportProjectScenario::shouldReplaceFile(const QString& filename) const
{
    // After a "Replace all" or "Skip all" answer, or a single-file reset to ReplaceAll, no further
    // dialog is shown in this export.
    switch (m_fileConflictPolicy) {
    case FileConflictPolicy::SkipAll:
        return false;
    case FileConflictPolicy::ReplaceAll:
        return true;
    case FileConflictPolicy::AskEachTime:
        break;
    }

    // Without an interactive service the existing file is kept.
    const auto& inter = interactive.get();
    if (!inter) {
        return false;
    }

    enum {
        Replace = 27,
        ReplaceAll = 28,
        Skip = 29,
        SkipAll = 30,
    };

    const std::string text = orva::qtrc("project/export", "A file already exists with the filename %1. Do you want to replace it?")
                             .arg(filename).toStdString();
    const IInteractive::Result result = inter->questionSync(
        orva::trc("project/export", "File already exists"), IInteractive::Text(text),
        { IInteractive::ButtonData(Replace, orva::trc("project/export", "Replace")),
          IInteractive::ButtonData(ReplaceAll, orva::trc("project/export", "Replace all")),
          IInteractive::ButtonData(Skip, orva::trc("project/export", "Skip")),
          IInteractive::ButtonData(SkipAll, orva::trc("project/export", "Skip all")) },
        IInteractive::NoButton, IInteractive::Options());

    // Any other result, Skip included, keeps this file and leaves the policy unchanged.
    switch (result.button) {
    case Replace:
        return true;
    case ReplaceAll:
        m_fileConflictPolicy = FileConflictPolicy::ReplaceAll;
        return true;
    case SkipAll:
        m_fileConflictPolicy = FileConflictPolicy::SkipAll;
        return false;
    default:
        return false;
    }
}

bool ExportProjectScenario::askForRetry(const QString& filename) const
{
    const auto& inter = interactive.get();
    // Without an interactive service there is no retry, so the caller returns Cancel.
    if (!inter) {
        return false;
    }

    const std::string text = orva::qtrc("project/export", "An error occurred while writing the file %1. Do you want to retry?")
                             .arg(filename).toStdString();
    const IInteractive::Result result = inter->questionSync(orva::trc("project/export", "Error"), text,
                                                            { IInteractive::Retry, IInteractive::Abort });
    // Only an explicit Retry repeats the write; any other answer gives up.
    return result.standardButton() == IInteractive::Retry;
}

const IExportProjectScenario::ExportInfo& ExportProjectScenario::exportInfo() const
{
    return m_exportInfo;
}

void ExportProjectScenario::setExportInfo(const ExportInfo& exportInfo)
{
    // Guards against assigning the member to itself.
    if (&exportInfo == &m_exportInfo) {
        return;
    }
    m_exportInfo = exportInfo;
}
