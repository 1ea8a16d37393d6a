#pragma once

namespace tes::engraving {
class Measure;
class XmlReader;
}

namespace tes::engraving::read410 {
class ReadContext;

//! Reads one "Measure" element for one staff and its "voice" elements.
class MeasureRead
{
public:
    //! An invalid measure length raises an error on the XML reader.
    static void readMeasure(Measure* measure, XmlReader& e, ReadContext& ctx, int staffIdx);
    static void readVoice(Measure* measure, XmlReader& e, ReadContext& ctx, int staffIdx, bool irregular);
};
}
