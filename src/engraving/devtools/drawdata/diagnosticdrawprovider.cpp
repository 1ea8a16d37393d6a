/*
 * Serves draw-data requests by building a generator, comparator or converter for each call and
 * returning its Ret. Generation takes either one score file or a directory. When a comparison does
 * not succeed, both inputs can also be copied and rendered, together with their diff, as PNGs
 * beside the diff file.
 */
#include "diagnosticdrawprovider.h"

#include "global/io/file.h"
#include "global/io/fileinfo.h"
#include "global/log.h"

#include "drawdatacomparator.h"
#include "drawdataconverter.h"
#include "drawdatagenerator.h"

using namespace orva;

namespace tes::engraving {
Ret DiagnosticDrawProvider::generateDrawData(const io::path_t& scoresPath, const io::path_t& outPath, const GenOpt& opt)
{
    LOGI() << "scoresDir: " << scoresPath << ", outDir: " << outPath;
    DrawDataGenerator generator(iocContext());
    // Anything that is not a plain file, a directory included, goes to processDir.
    if (io::FileInfo(scoresPath).entryType() == io::EntryType::FileEntry) {
        return generator.processFile(scoresPath, outPath, opt);
    }
    return generator.processDir(scoresPath, outPath, opt);
}

Ret DiagnosticDrawProvider::compareDrawData(const io::path_t& ref, const io::path_t& test, const io::path_t& outDiff,
                                            const ComOpt& opt)
{
    LOGI() << "ref: " << ref << ", test: " << test << ", outDiff: " << outDiff;
    Ret ret = DrawDataComparator::compare(ref, test, outDiff);
    // A read failure also gets past this check, not only a real difference, so the extras also run
    // after read errors.
    if (ret.success()) {
        return ret;
    }

    // The extras help whoever looks at the difference; their failures do not change the verdict.
    const io::path_t dir = io::dirpath(outDiff);
    if (opt.copySources) {
        // The copies keep their base names, and the .ref suffix keeps them apart when ref and test
        // share a name.
        io::File::copy(ref, dir + "/" + io::completeBasename(ref) + ".ref.json");
        io::File::copy(test, dir + "/" + io::completeBasename(test) + ".json");
    }
    if (opt.makePngs) {
        DrawDataConverter::drawDataToPng(ref, dir + "/" + io::completeBasename(ref) + ".ref.png");
        DrawDataConverter::drawDataToPng(test, dir + "/" + io::completeBasename(test) + ".png");
        // The comparator writes the diff file only when it found a difference.
        DrawDataConverter::drawDiffToPng(outDiff, ref, dir + "/" + io::completeBasename(outDiff) + ".diff.png");
    }
    return ret;
}

Ret DiagnosticDrawProvider::drawDataToPng(const io::path_t& dataFile, const io::path_t& outFile)
{
    LOGI() << "dataFile: " << dataFile << ", outFile: " << outFile;
    return DrawDataConverter::drawDataToPng(dataFile, outFile);
}

Ret DiagnosticDrawProvider::drawDiffToPng(const io::path_t& diffFile, const io::path_t& refFile, const io::path_t& outFile)
{
    LOGI() << "diffFile: " << diffFile << ", refFile: " << refFile << ", outFile: " << outFile;
    return DrawDataConverter::drawDiffToPng(diffFile, refFile, outFile);
}
}
