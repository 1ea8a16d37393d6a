/*
 * Turns score files into recordings of what the score renderer draws, or into a picture of the
 * first page. makeLaidOutScore is the shared front: it makes a master score of the base style in
 * this object's context, loads the file through loadScore and fills in a missing engraving font.
 * It then applies the page size from applyOptions and lays out the whole score. genDrawData paints
 * that score into a buffering provider and returns its recording; processFile writes the
 * recording, and processDir runs processFile over a folder. genImage paints the same kind of score
 * into a white 360 dpi image instead.
 */
#include "drawdatagenerator.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <QImage>

#include "global/io/dir.h"
#include "global/log.h"
#include "global/profiler/profiler.h"

#include "draw/bufferedpaintprovider.h"
#include "draw/painter.h"
#include "draw/utils/drawdatarw.h"

#include "engraving/dom/masterscore.h"
#include "engraving/iengravingfontsprovider.h"
#include "engraving/infrastructure/localfileinfoprovider.h"
#include "engraving/infrastructure/tvxreader.h"
#include "engraving/infrastructure/tvxtypes.h"
#include "engraving/rw/compat/scoreaccess.h"
#include "engraving/rw/tvxloader.h"
#include "engraving/style/pagestyle.h"
#include "engraving/style/style.h"

using namespace orva;
using namespace orva::draw;

namespace tes::engraving {
namespace {
constexpr int kDrawdataDpi = 360;
// 360 dots per inch divided by 0.0254 metres per inch is 14173.2, kept as 14173, the same figure
// the converter uses.
constexpr int kDrawdataDotsPerMetre = 14173;

// Loading fails or writing fails: both are worth a code of their own in a batch report.
Ret drawdataFailure(const std::string& text)
{
    return Ret(static_cast<int>(Ret::UnknownError), text);
}
}

Ret DrawDataGenerator::processDir(const io::path_t& scoresDir, const io::path_t& outDir, const GenOpt& opt)
{
    // The output folder is made before scanning, so a run that finds no score still leaves it
    // behind, empty.
    io::Dir::mkpath(outDir);

    // A folder that yields no files leaves the list empty; the loop then does nothing and the run
    // reports success.
    const RetVal<io::paths_t> files = io::Dir::scanFiles(scoresDir, { "*.tvxz", "*.tvxx", "*.gp", "*.gpx", "*.gp4", "*.gp5" },
                                                         io::ScanMode::FilesInCurrentDirAndSubdirs);
    Ret result(Ret::Ok);
    const size_t count = files.val.size();
    for (size_t i = 0; i < count; ++i) {
        const io::path_t& file = files.val[i];
        LOGI() << "processFile: " << (i + 1) << "/" << count << " " << file;
        const std::string& text = file.toStdString();
        // This is a case-sensitive match anywhere in the full path: a folder called disabled skips
        // every file under it, while Disabled is not matched.
        if (text.find("disabled") != std::string::npos || text.find("DISABLED") != std::string::npos) {
            LOGW() << "disabled: " << file;
            continue;
        }
        // Output is flat: every file goes to outDir under its base name, so in/a.tvxx and
        // in/sub/a.tvxx both name outDir/a.json.
        const Ret ret = processFile(file, outDir + "/" + io::completeBasename(file) + ".json", opt);
        // Every file is tried; the first failure is what the batch reports.
        if (!ret.success() && result.success()) {
            result = ret;
        }
    }
    return result;
}

Ret DrawDataGenerator::processFile(const io::path_t& scoreFile, const io::path_t& outFile, const GenOpt& opt)
{
    // A score that does not load gives a null recording, reported here with the score's path; a
    // failed write returns the writer's own result.
    const DrawDataPtr data = genDrawData(scoreFile, opt);
    if (!data) {
        return drawdataFailure("failed load score: " + scoreFile.toStdString());
    }
    const Ret ret = DrawDataRW::writeData(outFile, data);
    if (!ret.success()) {
        LOGE() << "failed write draw data: " << outFile << ", " << ret.toString();
    }
    return ret;
}

MasterScore* DrawDataGenerator::makeLaidOutScore(const io::path_t& scoreFile, const GenOpt* opt)
{
    // The score lives in this generator's context, so its layout and painting find the
    // module's renderer and music fonts.
    std::unique_ptr<MasterScore> score(compat::ScoreAccess::createMasterScoreWithBaseStyle(iocContext()));
    if (!loadScore(score.get(), scoreFile)) {
        LOGE() << "failed load score: " << scoreFile;
        return nullptr;
    }
    // A loaded score without an engraving font gets the one its style names in
    // Sid::musicalSymbolFont; without a fonts provider it stays without one.
    if (!score->engravingFont()) {
        const ivra::modularity::ContextInject<IEngravingFontsProvider> fonts(this);
        if (const std::shared_ptr<IEngravingFontsProvider>& provider = fonts.get()) {
            const String name = score->style().value(Sid::musicalSymbolFont).value<String>();
            score->setEngravingFont(provider->fontByName(name.toStdString()));
        }
    }
    // genImage passes no options, so its score keeps the page it was loaded with.
    if (opt) {
        applyOptions(score.get(), *opt);
    }
    {
        PROFILE_FUNCTION_AS("Layout");
        score->doLayoutRange(Fraction(0, 1), Fraction(-1, 1));
    }
    // Ownership passes to the caller, which must delete the score; both callers put it straight
    // back into a unique_ptr.
    return score.release();
}

DrawDataPtr DrawDataGenerator::genDrawData(const io::path_t& scoreFile, const GenOpt& opt)
{
    std::unique_ptr<MasterScore> score(makeLaidOutScore(scoreFile, &opt));
    if (!score) {
        return nullptr;
    }
    const std::shared_ptr<rendering::IScoreRenderer>& renderer = m_scoreRenderer.get();
    ON_ASSERT_FAILED(renderer) {
        return nullptr;
    }

    PROFILE_FUNCTION_AS("Paint");
    // The provider keeps the drawing calls instead of rasterising them; the painter's block ends
    // with endDraw before drawData is taken.
    auto provider = std::make_shared<BufferedPaintProvider>();
    {
        Painter painter(provider, "DrawData");
        // This opt hides the GenOpt parameter inside the block. These options differ from
        // genImage's in three ways: pages go at their canvas position, the white sheet is drawn,
        // and the page range is -1 to -1.
        rendering::IScoreRenderer::ScorePaintOptions opt;
        opt.forPrint = true;
        opt.setsViewport = true;
        opt.atCanvasPosition = true;
        opt.whitePageSheet = true;
        opt.pageFrom = -1;
        opt.pageTo = -1;
        opt.copies = 1;
        opt.trimMargin = -1;
        opt.targetDpi = kDrawdataDpi;
        renderer->paintScore(&painter, score.get(), opt);
        painter.endDraw();
    }
    return provider->drawData();
}

Pixmap DrawDataGenerator::genImage(const io::path_t& scoreFile)
{
    LOGD() << "try: " << scoreFile;
    std::unique_ptr<MasterScore> score(makeLaidOutScore(scoreFile, nullptr));
    if (!score) {
        return Pixmap();
    }
    LOGD() << "success loaded: " << scoreFile;
    const std::shared_ptr<rendering::IScoreRenderer>& renderer = m_scoreRenderer.get();
    ON_ASSERT_FAILED(renderer) {
        return Pixmap();
    }

    // The pixel size is the page in inches times 360, rounded: an A4 page of 8.2677 by 11.6929
    // inches gives 2976 by 4209.
    const SizeF inches = renderer->pageSizeInch(score.get());
    QImage image(static_cast<int>(std::nearbyint(inches.width() * kDrawdataDpi)),
                 static_cast<int>(std::nearbyint(inches.height() * kDrawdataDpi)), QImage::Format_ARGB32_Premultiplied);
    image.setDotsPerMeterX(kDrawdataDotsPerMetre);
    image.setDotsPerMeterY(kDrawdataDotsPerMetre);
    // The image is filled white here because this painting asks the renderer for no white page
    // sheet.
    image.fill(Qt::white);
    {
        Painter painter(&image, "DrawData");
        rendering::IScoreRenderer::ScorePaintOptions opt;
        opt.forPrint = true;
        opt.setsViewport = true;
        opt.atCanvasPosition = false;
        opt.whitePageSheet = false;
        opt.pageFrom = 0;
        opt.pageTo = 0;
        opt.copies = 1;
        opt.trimMargin = -1;
        opt.targetDpi = kDrawdataDpi;
        renderer->paintScore(&painter, score.get(), opt);
        painter.endDraw();
    }
    return Pixmap::fromQImage(image);
}

bool DrawDataGenerator::loadScore(MasterScore* score, const io::path_t& path)
{
    PROFILE_FUNCTION();
    // The provider is set before the suffix check, so even a refused file leaves its provider on
    // the score.
    score->setFileInfoProvider(std::make_shared<LocalFileInfoProvider>(path));

    const std::string suffix = io::suffix(path);
    if (!isTessivaFile(suffix)) {
        LOGW() << "Not supported!!";
        return false;
    }

    TvxReader::Params params;
    params.filePath = path;
    // The reader mode follows the same suffix that the support check tested.
    params.mode = tvxIoModeBySuffix(suffix);
    TvxReader reader(params);
    if (!reader.open().success()) {
        return false;
    }
    TvxLoader loader;
    const Ret ret = loader.loadTvxz(score, reader, nullptr, true);
    if (!ret.success()) {
        LOGE() << "failed read file: " << path;
    }
    return ret.success();
}

void DrawDataGenerator::applyOptions(MasterScore* score, const GenOpt& opt)
{
    if (opt.pageSize.isNull()) {
        return;
    }
    PageSizeSetAccessor page(score->style());
    // Millimetres become inches: 210 by 297 becomes 8.2677 by 11.6929.
    page.setHeight(opt.pageSize.height() / 25.4);
    page.setWidth(opt.pageSize.width() / 25.4);
    // Only the printable width follows the new width, as the width minus both left margins; the
    // margins stay as they were.
    page.setPrintableWidth(page.width() - page.evenLeftMargin() - page.oddLeftMargin());
}
}
