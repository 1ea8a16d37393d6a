// Score files through the whole preview road: the container (ZIP, single XML file) or a bare
// score, the reader of the file's version, the set-up with the first layout, and every page
// painted into a recording painter. With TESSIVA_FUZZ_ROUNDTRIP=1 a loaded score is also
// written, read back and written again: the two writes must be equal.
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include "global/io/buffer.h"
#include "global/logger/consolelogdest.h"
#include "global/logger/logger.h"
#include "global/modularity/ioc.h"

#include "draw/bufferedpaintprovider.h"
#include "draw/painter.h"
#include "engraving/dom/masterscore.h"
#include "engraving/infrastructure/tvxwriter.h"
#include "engraving/rw/rwregister.h"
#include "engraving/style/style.h"
#include "notation/imasternotation.h"
#include "notation/inotationpainting.h"
#include "project/inotationproject.h"
#include "project/iprojectcreator.h"
#include "preview/engine/app.h"

namespace {
// Each process's folder: this prefix, its process id, a dash and a unique suffix.
const char* const kFpDirPrefix = "/tmp/tessiva-fuzz-";

std::string g_dir;

// The container form a file of these bytes would have: a ZIP archive, a single XML file
// holding entries, or a bare score (the main file of a folder without a manifest).
const char* fpSuffixFor(const uint8_t* data, size_t size)
{
    if (size >= 2 && data[0] == 'P' && data[1] == 'K') {
        return "tvxz";
    }
    const std::string head(reinterpret_cast<const char*>(data), std::min<size_t>(size, 256));
    const size_t files = head.find("<files");
    const size_t root = head.find("<tessiva");
    if (files != std::string::npos && (root == std::string::npos || files < root)) {
        return "tvxs";
    }
    return "tvxx";
}

bool fpWrite(const std::string& path, const void* data, size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), std::streamsize(size));
    return bool(out);
}

tes::project::INotationProjectPtr fpLoad(const std::string& path)
{
    auto creator = ivra::modularity::globalIoc()->resolve<tes::project::IProjectCreator>("fuzz", __func__);
    tes::project::INotationProjectPtr project = creator ? creator->newProject(nullptr) : nullptr;
    if (!project) {
        return nullptr;
    }
    // As the preview opens a file.
    tes::project::OpenParams params;
    params.skipAudioSettings = true;
    params.forceLoad = true;
    params.ignoreStoredLayoutMode = true;
    params.unrollRepeats = false;
    if (!project->load(orva::io::path_t(path), params, std::string()).success()) {
        return nullptr;
    }
    return project;
}

void fpPaint(const tes::project::INotationProjectPtr& project)
{
    tes::notation::INotationPtr notation = project->masterNotation() ? project->masterNotation()->notation() : nullptr;
    if (!notation || !notation->painting()) {
        return;
    }
    auto provider = std::make_shared<orva::draw::BufferedPaintProvider>();
    orva::draw::Painter painter(provider, "fuzz");
    notation->painting()->paintPdf(&painter, tes::notation::INotationPainting::Options());
    painter.endDraw();
}

orva::ByteArray fpWriteScore(tes::engraving::MasterScore* score)
{
    orva::ByteArray bytes;
    orva::io::Buffer buffer(&bytes);
    buffer.open(orva::io::IODevice::WriteOnly);
    tes::engraving::rw::RWRegister::writer(score->iocContext())->writeScore(score, &buffer, nullptr);
    return bytes;
}

tes::engraving::MasterScore* fpMasterScore(const tes::project::INotationProjectPtr& project)
{
    return project && project->masterNotation() ? project->masterNotation()->masterScore() : nullptr;
}

// What the writer makes of an accepted score, read back by the current reader, must be what the
// writer makes again.
void fpRoundTrip(const tes::project::INotationProjectPtr& project)
{
    tes::engraving::MasterScore* score = fpMasterScore(project);
    if (!score) {
        return;
    }
    const orva::ByteArray first = fpWriteScore(score);
    // Written as a saved score is, with the score's style as an entry of its own: without it the
    // score read back would lose what its style makes (multi-measure rests, say).
    orva::ByteArray style;
    orva::io::Buffer styleBuffer(&style);
    styleBuffer.open(orva::io::IODevice::WriteOnly);
    score->style().write(&styleBuffer);
    const std::string path = g_dir + "/again/again.tvxs";
    orva::ByteArray file;
    orva::io::Buffer fileBuffer(&file);
    fileBuffer.open(orva::io::IODevice::WriteOnly);
    tes::engraving::TvxWriter::Params params;
    params.device = &fileBuffer;
    params.filePath = orva::io::path_t(path);
    params.mode = tes::engraving::TvxIoMode::XmlFile;
    tes::engraving::TvxWriter writer(params);
    if (!writer.open().success()) {
        return;
    }
    writer.writeStyleFile(style);
    writer.writeScoreFile(first);
    writer.close();
    if (writer.hasError() || !fpWrite(path, file.constData(), file.size())) {
        return;
    }
    const tes::project::INotationProjectPtr again = fpLoad(path);
    if (!again) {
        std::fprintf(stderr, "round trip: the written score does not load again\n");
        std::fwrite(first.constData(), 1, first.size(), stderr);
        std::abort();
    }
    const orva::ByteArray second = fpWriteScore(fpMasterScore(again));
    if (!(second == first)) {
        std::fprintf(stderr, "round trip: the second write differs from the first\n--- first\n");
        std::fwrite(first.constData(), 1, first.size(), stderr);
        std::fprintf(stderr, "\n--- second\n");
        std::fwrite(second.constData(), 1, second.size(), stderr);
        std::abort();
    }
}

// A job that ends on a timeout or a crash leaves at once, without its exit handlers: its
// folder stays. The next job removes the folders whose process is gone.
void fpRemoveFoldersOfEndedJobs()
{
    const std::string prefix = std::filesystem::path(kFpDirPrefix).filename().string();
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(kFpDirPrefix).parent_path(), ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) != 0 || !entry.is_directory(ec) || entry.is_symlink(ec)) {
            continue;
        }
        const pid_t pid = pid_t(std::strtol(name.c_str() + prefix.size(), nullptr, 10));
        if (pid > 0 && kill(pid, 0) != 0 && errno == ESRCH) {
            std::filesystem::remove_all(entry.path(), ec);
        }
    }
}

bool fpRoundTripWanted()
{
    const char* v = std::getenv("TESSIVA_FUZZ_ROUNDTRIP");
    return v && std::strcmp(v, "1") == 0;
}
}

// Fontconfig keeps what it reads on the first use of a font in caches the leak checker cannot
// see into: not a leak of ours.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    fpRemoveFoldersOfEndedJobs();
    const std::string pattern = kFpDirPrefix + std::to_string(getpid()) + "-XXXXXX";
    std::vector<char> dir(pattern.begin(), pattern.end());
    dir.push_back('\0');
    if (!mkdtemp(dir.data())) {
        std::abort();
    }
    g_dir = dir.data();
    std::error_code ec;
    std::filesystem::create_directories(g_dir + "/again", ec);
    // Every job of a forking run makes a folder of its own: it goes with the job.
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(g_dir, ignored);
    });
    // The engine's log file and settings go into that folder too: a fuzzing run leaves no file
    // per job in the user's data folder, and what is logged before the level is set goes with it.
    setenv("XDG_DATA_HOME", (g_dir + "/data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (g_dir + "/config").c_str(), 1);
    // Without a runtime folder the GUI library says so on every start of a job.
    if (!std::getenv("XDG_RUNTIME_DIR") && ::mkdir((g_dir + "/runtime").c_str(), 0700) == 0) {
        setenv("XDG_RUNTIME_DIR", (g_dir + "/runtime").c_str(), 1);
    }
    tes::preview::App::instance();
    ivra::logger::Logger* logger = ivra::logger::Logger::instance();
    if (std::getenv("TESSIVA_FUZZ_LOG")) {
        // The log file goes with the folder: the lines are wanted on the console.
        logger->addDest(new ivra::logger::ConsoleLogDest(ivra::logger::LogLayout("${type|5} | ${tag|15} | ${message}")));
    } else {
        logger->setLevel(ivra::logger::Level::Off);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool roundTrip = fpRoundTripWanted();
    const std::string path = g_dir + "/score." + fpSuffixFor(data, size);
    if (!fpWrite(path, data, size)) {
        return 0;
    }
    if (tes::project::INotationProjectPtr project = fpLoad(path)) {
        fpPaint(project);
        if (roundTrip) {
            fpRoundTrip(project);
        }
    }
    std::remove(path.c_str());
    return 0;
}
