#include "previewprovidercxx.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <mutex>

#include <sys/stat.h>

#include <QtGlobal>

#include "global/io/buffer.h"
#include "global/log.h"
#include "global/logger/logdest.h"
#include "global/logger/logger.h"
#include "global/modularity/ioc.h"

#include "importexport/imagesexport/iimagesexportconfiguration.h"
#include "importexport/imagesexport/internal/pdfwriter.h"
#include "notation/imasternotation.h"
#include "project/inotationproject.h"
#include "project/inotationwritersregister.h"
#include "project/iprojectcreator.h"

#include "app.h"

using namespace tes::preview;

namespace {
// Loading, layout and painting are single-threaded: one preview at a time.
std::mutex& previewEngineMutex()
{
    static std::mutex m;
    return m;
}

// A new project with the score loaded as a preview opens it, or null when the load failed: a
// failed load must not come out as a blank page reported as a preview.
tes::project::INotationProjectPtr previewLoadProject(const std::string& utf8Path)
{
    auto creator = ivra::modularity::globalIoc()->resolve<tes::project::IProjectCreator>("preview", __func__);
    if (!creator) {
        LOGE() << "no project creator";
        return nullptr;
    }
    tes::project::INotationProjectPtr project = creator->newProject(nullptr);
    if (!project) {
        return nullptr;
    }

    tes::project::OpenParams params;
    params.stylePath = orva::io::path_t();
    params.skipAudioSettings = true;
    params.forceLoad = true;
    params.ignoreStoredLayoutMode = true;
    params.unrollRepeats = false;

    // A folder is the folder form of a score, whatever its name (the load goes by the suffix);
    // its name, not an empty last component, names the score file in it.
    std::string path = utf8Path;
    std::string format;
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        format = "tvxx";
        while (path.size() > 1 && path.back() == '/') {
            path.pop_back();
        }
    }
    const orva::Ret ret = project->load(orva::io::path_t(path), params, format);
    if (!ret.success()) {
        LOGE() << "failed to load " << utf8Path << ": " << ret.toString();
        return nullptr;
    }
    return project;
}

std::atomic<bool> s_keepProjectsUntilExit { false };

// Releases a finished preview's project, or keeps it for good when the host asked for that.
// Called with the engine's lock held.
void previewRetireProject(tes::project::INotationProjectPtr& project)
{
    if (project && s_keepProjectsUntilExit.load()) {
        // Never freed: the process ends without walking the score.
        static auto* kept = new std::vector<tes::project::INotationProjectPtr>();
        kept->push_back(std::move(project));
    }
    project.reset();
}

// Hands the project to previewRetireProject when the preview call returns, on every road.
struct PreviewProjectRetirer {
    tes::project::INotationProjectPtr& project;
    ~PreviewProjectRetirer() { previewRetireProject(project); }
};

tes::notation::INotationPtr previewFullScore(const tes::project::INotationProjectPtr& project)
{
    tes::notation::IMasterNotationPtr master = project ? project->masterNotation() : nullptr;
    return master ? master->notation() : nullptr;
}

std::mutex& previewSinkMutex()
{
    static std::mutex m;
    return m;
}

EngineMessageSink& previewSink()
{
    static EngineMessageSink sink;
    return sink;
}

// Hands the engine's warnings and errors to the sink the host set.
class PreviewSinkDest : public ivra::logger::LogDest
{
public:
    PreviewSinkDest()
        : LogDest(ivra::logger::LogLayout("${message}")) {}

    std::string name() const override { return "PreviewSinkDest"; }

    void write(const ivra::logger::LogMsg& msg) override
    {
        const bool isError = msg.type == ivra::logger::Logger::ERRR;
        if (!isError && msg.type != ivra::logger::Logger::WARN) {
            return;
        }
        // The playback data built beside the score speaks of the sounds this build lacks
        // (no articulation profiles, an instrument id no sound table lists, which falls back
        // to a piano or a drum set), not of what the preview shows: its lines stay in the log.
        if (msg.tag.starts_with("Playback") || msg.tag.find("SetupDataResolver::") != std::string_view::npos) {
            return;
        }
        std::lock_guard lock(previewSinkMutex());
        if (previewSink()) {
            previewSink()(isError, msg.message);
        }
    }
};

// Qt's messages of the start-up, before the engine's logger takes them over (the platform's,
// the runtime folder's): they go where the engine's own warnings and errors go, so that the
// host's log level decides about them too. Without a sink they are printed as Qt prints them.
void previewStartupQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtDebugMsg || type == QtInfoMsg) {
        return;
    }
    {
        std::lock_guard lock(previewSinkMutex());
        if (previewSink()) {
            previewSink()(type != QtWarningMsg, text.toStdString());
            return;
        }
    }
    std::fputs((qFormatLogMessage(type, context, text) + QLatin1Char('\n')).toLocal8Bit().constData(), stderr);
}

std::vector<uint8_t> previewBytes(const orva::ByteArray& data)
{
    return std::vector<uint8_t>(data.constData(), data.constData() + data.size());
}
}

void PreviewProviderCxx::initIfNeeded()
{
    // One start-up; concurrent first callers wait for it.
    static const bool started = [] {
        const QtMessageHandler previous = qInstallMessageHandler(&previewStartupQtMessage);
        App::instance();
        // After the start-up, which sets the logger's destinations up afresh. From here on the
        // logger has Qt's messages, in its file and, through the sink, beside the engine's own.
        ivra::logger::Logger* logger = ivra::logger::Logger::instance();
        logger->addDest(new PreviewSinkDest());
        const QtMessageHandler current = qInstallMessageHandler(previous);
        if (current == &previewStartupQtMessage) {
            logger->setIsCatchQtMsg(true);
        } else {
            qInstallMessageHandler(current);
        }
        return true;
    }();
    (void)started;
}

void tes::preview::setEngineMessageSink(EngineMessageSink sink)
{
    std::lock_guard lock(previewSinkMutex());
    previewSink() = std::move(sink);
}

void PreviewProviderCxx::setKeepProjectsUntilExit(bool keep)
{
    s_keepProjectsUntilExit = keep;
}

std::vector<uint8_t> PreviewProviderCxx::getPdfPreviewData(const std::string& utf8Path)
{
    std::lock_guard lock(previewEngineMutex());

    tes::project::INotationProjectPtr project = previewLoadProject(utf8Path);
    const PreviewProjectRetirer retirer { project };
    const tes::notation::INotationPtr notation = previewFullScore(project);
    if (!notation) {
        return {};
    }

    orva::ByteArray data;
    orva::io::Buffer buffer(&data);
    buffer.open(orva::io::IODevice::WriteOnly);

    tes::iex::imagesexport::PdfWriter writer(nullptr);
    const orva::Ret ret = writer.write(notation, buffer, {});
    if (!ret.success()) {
        LOGE() << "failed to write the PDF of " << utf8Path << ": " << ret.toString();
        return {};
    }
    return previewBytes(data);
}

PageImage tes::preview::getFirstPageImageData(const std::string& utf8Path, const std::string& suffix,
                                              std::optional<int> pngDpi)
{
    std::lock_guard lock(previewEngineMutex());

    if (pngDpi) {
        if (auto conf = ivra::modularity::globalIoc()->resolve<tes::iex::imagesexport::IImagesExportConfiguration>(
                "preview", __func__)) {
            conf->setExportPngDpiResolutionOverride(float(*pngDpi));
        }
    }
    auto writers = ivra::modularity::globalIoc()->resolve<tes::project::INotationWritersRegister>("preview", __func__);
    tes::project::INotationWriterPtr writer = writers ? writers->writer(suffix) : nullptr;
    if (!writer) {
        LOGE() << "no writer for ." << suffix;
        return {};
    }

    tes::project::INotationProjectPtr project = previewLoadProject(utf8Path);
    const PreviewProjectRetirer retirer { project };
    const tes::notation::INotationPtr notation = previewFullScore(project);
    if (!notation || !notation->painting()) {
        return {};
    }

    orva::ByteArray data;
    orva::io::Buffer buffer(&data);
    buffer.open(orva::io::IODevice::WriteOnly);
    tes::project::INotationWriter::Options options {
        { tes::project::INotationWriter::OptionKey::UNIT_TYPE, orva::Val(int(tes::project::INotationWriter::UnitType::PER_PAGE)) },
        { tes::project::INotationWriter::OptionKey::PAGE_NUMBER, orva::Val(0) },
    };
    const orva::Ret ret = writer->write(notation, buffer, options);
    if (!ret.success()) {
        LOGE() << "failed to write the ." << suffix << " of " << utf8Path << ": " << ret.toString();
        PageImage failed;
        failed.error = ret.text();
        return failed;
    }

    const orva::SizeF inches = notation->painting()->pageSizeInch();
    PageImage image;
    image.bytes = previewBytes(data);
    image.width = inches.width() * 72.0;
    image.height = inches.height() * 72.0;
    return image;
}
