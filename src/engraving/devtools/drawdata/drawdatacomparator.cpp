/*
 * Compares two saved draw data files, reading each first and returning any read error as is. Equal
 * data gives Ok; otherwise the diff is written to diffFile and kDrawdataDifferent is returned.
 */
#include "drawdatacomparator.h"

#include "global/io/dir.h"

#include "draw/utils/drawdatacomp.h"
#include "draw/utils/drawdatarw.h"

using namespace orva;
using namespace orva::draw;

namespace tes::engraving {
Ret DrawDataComparator::compare(const io::path_t& ref, const io::path_t& test, const io::path_t& diffFile)
{
    const RetVal<DrawDataPtr> refData = DrawDataRW::readData(ref);
    if (!refData.ret.success()) {
        return refData.ret;
    }
    const RetVal<DrawDataPtr> testData = DrawDataRW::readData(test);
    if (!testData.ret.success()) {
        return testData.ret;
    }

    const Diff diff = compare(refData.val, testData.val);
    if (diff.empty()) {
        return Ret(Ret::Ok);
    }
    // The directory is made first, so the diff can go into a path that does not yet exist.
    io::Dir::mkpath(io::dirpath(diffFile));
    DrawDataRW::writeDiff(diffFile, diff);
    return Ret(kDrawdataDifferent, "drawdata is different");
}

Diff DrawDataComparator::compare(const DrawDataPtr& ref, const DrawDataPtr& test)
{
    return DrawDataComp::compare(ref, test, DrawDataComp::Tolerance { -1.0 });
}
}
