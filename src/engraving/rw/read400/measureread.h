#pragma once

namespace tes::engraving {
class InstrumentChange;
class Measure;
class Segment;
class Staff;
class Fraction;
class XmlReader;
}

namespace tes::engraving::read460 {
class ReadContext;
}

namespace tes::engraving::read400 {
class ReadContext;

//! The rules by which the measures of format 4.00 files differ. The measures themselves are
//! read by the current-format measure reader, which calls these where the context is 4.00.
class MeasureRead
{
public:
    //! One "Measure" element for one staff, and its voices (the current-format reader with
    //! the 4.00 context); an invalid measure length raises an error on the XML reader.
    static void readMeasure(Measure* measure, XmlReader& e, ReadContext& ctx, int staffIdx);
    static void readVoice(Measure* measure, XmlReader& e, ReadContext& ctx, int staffIdx, bool irregular);

    //! Records an irregular measure length in the context's signature map, against which the
    //! old chord-rest lengths in ticks are measured.
    static void addIrregularLength(const Measure* measure, const Fraction& len, ReadContext& ctx);
    //! A clef at a measure's start is a header clef unless a key or time signature stands
    //! before it there.
    static bool isHeaderClef(const Measure* measure, const Segment* current, const Fraction& tick);
    //! The key signatures of an instrument change were written in the old instrument's
    //! transposition: they get the written key with the concert key of the new instrument.
    static void fixInstrumentChangeKeys(InstrumentChange* ic, Staff* staff, read460::ReadContext& ctx);
};
}
