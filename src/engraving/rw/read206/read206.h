#pragma once

#include "global/types/string.h"

#include "engraving/rw/ireader.h"
#include "engraving/types/fraction.h"
#include "engraving/types/symid.h"
#include "engraving/types/types.h"

namespace tes::engraving {
class Accidental;
class Chord;
class ChordRest;
class DurationElement;
class EngravingItem;
class Hairpin;
class MStyle;
class Note;
class Part;
class Slur;
class SlurTie;
class TextBase;
class TextLineBase;
class Tie;
class Trill;
class Tuplet;
}

namespace tes::engraving::compat {
struct TremoloCompat;
}

namespace tes::engraving::read400 {
class ReadContext;
}

namespace tes::engraving::read206 {
//! The reader of files of format versions 1.15 to 2.07. It reads the root, the score,
//! the staves and measures itself, converting the old names, codes, text styles and
//! positions, and hands what did not change to the 4.00 item readers. The readers of
//! chords, notes, articulations, slurs and text lines also serve the 1.14 reader.
class Read206 : public rw::IReader
{
public:
    ~Read206() override = default;

    orva::Ret readScoreFile(Score* score, XmlReader& xml, rw::ReadInOutData* data) override;
    //! Not supported for this format: reported and refused.
    virtual void readTremoloCompat(compat::TremoloCompat* tc, XmlReader& xml);
    void doReadItem(EngravingItem* item, XmlReader& xml) override;

    //! The children of one "Score" element and the score's fix-ups; false only on an XML error.
    static bool readScoreTag(Score* score, XmlReader& xml, read400::ReadContext& ctx);

    //! The root loop of 2.06 and 3.02 files: the context takes the caller's in/out data, every
    //! "Score" goes to the format's reader, the program version and revision (hexadecimal) are
    //! kept, and the part audio settings go back to the caller on every way out.
    using ScoreTagReader = bool (*)(Score* score, XmlReader& xml, read400::ReadContext& ctx);
    static orva::Ret readRoot(Score* score, XmlReader& xml, rw::ReadInOutData* data, read400::ReadContext& ctx,
                              ScoreTagReader readScoreTag);

    // ---- Text styles and texts ----
    //! One old "TextStyle" element into the style (or the context's overflow styles).
    static void readTextStyle206(MStyle* style, XmlReader& xml, read400::ReadContext& ctx);
    //! A text element of this format into the text; the item owns the text (the text itself
    //! when it stands alone).
    static void readText206(XmlReader& xml, read400::ReadContext& ctx, TextBase* t, EngravingItem* item);
    //! Gives the text the style its content's old "style" child names.
    static void readTextPropertyStyle206(const orva::String& xmlText, read400::ReadContext& ctx, TextBase* t,
                                         EngravingItem* item);
    //! One old text property; false when the child is none.
    static bool readTextProperties206(XmlReader& xml, read400::ReadContext& ctx, TextBase* t);
    //! The old style name inside an element's XML text; empty when there is none.
    static orva::String readStyleName206(const orva::String& xmlText);
    //! Old offsets were measured from the staff's top line: placement above or below and an
    //! offset from the line the placement measures from.
    static void adjustPlacement(EngravingItem* e);

    // ---- Parts ----
    static void readPart206(Part* part, XmlReader& xml, read400::ReadContext& ctx);

    // ---- Chords, rests, notes and tuplets ----
    static bool readChordRestProperties206(XmlReader& xml, read400::ReadContext& ctx, ChordRest* cr);
    static bool readDurationProperties206(XmlReader& xml, read400::ReadContext& ctx, DurationElement* de);
    static bool readChordProperties206(XmlReader& xml, read400::ReadContext& ctx, Chord* ch);
    //! A whole "Note" element: children and the completion of its spelling.
    static void readNote206(Note* note, XmlReader& xml, read400::ReadContext& ctx);
    static bool readNoteProperties206(Note* note, XmlReader& xml, read400::ReadContext& ctx);
    //! A whole "Tuplet" element of a measure.
    static void readTuplet206(Tuplet* tuplet, XmlReader& xml, read400::ReadContext& ctx);
    static bool readTupletProperties206(XmlReader& xml, read400::ReadContext& ctx, Tuplet* tuplet);

    // ---- Lines ----
    static void readTie206(XmlReader& xml, read400::ReadContext& ctx, Tie* tie);
    static void readSlur206(XmlReader& xml, read400::ReadContext& ctx, Slur* slur);
    static void readHairpin206(XmlReader& xml, read400::ReadContext& ctx, Hairpin* h);
    static void readTrill206(XmlReader& xml, read400::ReadContext& ctx, Trill* t);
    static void readTextLine206(XmlReader& xml, read400::ReadContext& ctx, TextLineBase* tl);

    // ---- Old names of articulations, accidentals, heads and dynamic ranges ----
    //! A whole "Articulation" element: a new fermata or articulation (never null, not yet
    //! added) on the parent's track.
    static EngravingItem* readArticulation(EngravingItem* parent, XmlReader& xml, read400::ReadContext& ctx);
    //! The symbol of an old articulation name; no symbol for a name not in the table.
    static SymId articulationNames2SymId206(const orva::AsciiStringView& name);
    //! An "Accidental" element in the vocabulary of format 2.06.
    static void readAccidental206(Accidental* a, XmlReader& e, read400::ReadContext& ctx);
    //! The voices an old dynamic range reaches: 0 the staff's, anything else the instrument's.
    static VoiceAssignment readDynamicRange(int range);
    //! An old note-head group number (1 to 13); anything else is the normal head.
    static NoteHeadGroup convertHeadGroup(int i);
};
}
