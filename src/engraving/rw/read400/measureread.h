#pragma once

namespace tes::engraving {
class Measure;
class XmlReader;
}

namespace tes::engraving::read400 {
class ReadContext;

//! Reads one "Measure" element of a format 4.00 file for one staff, and its voices.
class MeasureRead
{
public:
    //! An invalid measure length raises an error on the XML reader.
    static void readMeasure(Measure* measure, XmlReader& e, ReadContext& ctx, int staffIdx);
    static void readVoice(Measure* measure, XmlReader& e, ReadContext& ctx, int staffIdx, bool irregular);
};
}
