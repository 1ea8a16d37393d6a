#include "measureread.h"

#include "engraving/rw/read410/measureread.h"

#include "readcontext.h"

namespace tes::engraving::read400 {
void MeasureRead::readMeasure(Measure* measure, XmlReader& e, ReadContext& ctx, int staffIdx)
{
    read410::MeasureRead::readMeasure(measure, e, ctx, staffIdx);
}

void MeasureRead::readVoice(Measure* measure, XmlReader& e, ReadContext& ctx, int staffIdx, bool irregular)
{
    read410::MeasureRead::readVoice(measure, e, ctx, staffIdx, irregular);
}
}
