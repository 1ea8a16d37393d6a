#pragma once

#include "global/types/string.h"

#include "engraving/dom/accidental.h"
#include "engraving/rw/ireader.h"
#include "engraving/types/types.h"

namespace tes::engraving {
class Box;
class Chord;
class Clef;
class Measure;
class MStyle;
class Part;
class Rest;
class TextBase;
class TextLineBase;
class Tuplet;
class Harmony;
class LineSegment;
class Ottava;
class Pedal;
class TempoText;
class StaffText;
class TextLine;
class Volta;
enum class OttavaType : uint8_t;
}

namespace tes::engraving::compat {
struct PageFormat;
struct TremoloCompat;
class ReadChordListHook;
}

namespace tes::engraving::read400 {
class ReadContext;
}

namespace tes::engraving::read114 {
//! One paper size of the old page layouts, in inches.
struct PaperSize114 {
    const char* name = nullptr;
    double w = 0.0;
    double h = 0.0;
};

//! The reader of files of format versions up to 1.14. Such files hold everything under the
//! root: staves with their measures, parts, score-level lines, style, page layout and
//! excerpts. Everything whose form did not change is read by the format 4.00 readers.
class Read114 : public rw::IReader
{
public:
    ~Read114() override = default;

    orva::Ret readScoreFile(Score* score, XmlReader& xml, rw::ReadInOutData* data) override;
    // Old files are only ever loaded whole: the item operations are never called.
    virtual void readTremoloCompat(compat::TremoloCompat* tc, XmlReader& xml);
    void doReadItem(EngravingItem* item, XmlReader& xml) override;

    // ---- Parts of the score read (public for their tests) ----
    static void readPart(Part* part, XmlReader& e, read400::ReadContext& ctx);
    //! Turns the bar-line spans recorded for the staves into each staff's flag of carrying its
    //! bar lines on to the next staff; the 2.06 reader records spans the same way.
    static void setBarLineSpanToStaves(Score* score, read400::ReadContext& ctx);
    static void readMeasure(Measure* m, int staffIdx, XmlReader& e, read400::ReadContext& ctx);
    static void readBox(XmlReader& e, read400::ReadContext& ctx, Box* b);
    static void readChord(Measure* m, Chord* chord, XmlReader& e, read400::ReadContext& ctx);
    static void readRest(Measure* m, Rest* rest, XmlReader& e, read400::ReadContext& ctx);
    static void readClef(Clef* clef, XmlReader& e, read400::ReadContext& ctx);
    static void readTuplet(Tuplet* tuplet, XmlReader& e, read400::ReadContext& ctx);
    static void readHarmony114(XmlReader& e, read400::ReadContext& ctx, Harmony* h);

    // ---- Texts and lines ----
    static bool readTextProperties(XmlReader& e, read400::ReadContext& ctx, TextBase* t);
    static void readText114(XmlReader& e, read400::ReadContext& ctx, TextBase* t);
    static void readStaffText(StaffText* t, XmlReader& e, read400::ReadContext& ctx);
    static void readTempoText(TempoText* t, XmlReader& e, read400::ReadContext& ctx);
    static bool readTextLineProperties114(XmlReader& e, read400::ReadContext& ctx, TextLineBase* tl);
    static void readLineSegment114(XmlReader& e, read400::ReadContext& ctx, LineSegment* ls);
    static void readVolta114(XmlReader& e, read400::ReadContext& ctx, Volta* volta);
    static void readOttava114(XmlReader& e, read400::ReadContext& ctx, Ottava* ottava);
    static void readTextLine114(XmlReader& e, read400::ReadContext& ctx, TextLine* line);
    static void readPedal114(XmlReader& e, read400::ReadContext& ctx, Pedal* pedal);

    // ---- Style and page layout ----
    static void readStyle(MStyle* style, XmlReader& e, compat::ReadChordListHook& hook);
    static void readPageFormat(compat::PageFormat* pf, int& pageOffset, XmlReader& e);
    //! Never null: a name not in the table gives the first row ("Custom").
    static const PaperSize114* getPaperSize114(const orva::String& name);

    // ---- Old codes (constant tables, built once) ----
    //! The symbol name of an old numeric line symbol; numbers of files before 1.1 are shifted.
    static orva::String resolveSymCompatibility(int symbol, const orva::String& programVersion);
    //! "G" for numbers outside the table.
    static ClefType clefType114(int i);
    //! "default" (logged) for numbers outside the table.
    static TextStyleType textStyle114(int i, bool* ok = nullptr);
    static BarLineType barLineType114(int i);
    //! A numeric "subtype" of an accidental; codes 6 to 10 and bit 15 set the parentheses.
    static AccidentalType accidentalType114(int code, bool* parentheses);
    //! A named "subtype" of an accidental; NONE (with found false) for names not in the table.
    static AccidentalType accidentalName114(const orva::AsciiStringView& name, bool* found);
    //! A note's "userAccidental" code (the low 12 bits; bit 15 is the parentheses).
    static AccidentalType userAccidental114(int code);
    static NoteHeadType headType114(int i);
    static TremoloType tremoloType114(int i);
    //! The tonal pitch class of an old chord-symbol root (1 to 12); -9 (invalid) otherwise.
    static int oldRootTpc114(int i);
    //! An ottava "subtype": numbers with 1 and 2 swapped, or the type's name.
    static OttavaType ottavaType114(const orva::String& s);
    static JumpType jumpType114(const orva::String& jumpTo, const orva::String& playUntil);

    static constexpr size_t kClefTableSize = 21;
    static constexpr size_t kTextStyleTableSize = 36;
    static constexpr size_t kPaperTableSize = 31;
};
}
