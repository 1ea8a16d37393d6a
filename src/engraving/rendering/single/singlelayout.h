/*
 * Declares the single-item layout: a stateless class whose public layoutItem reads an item's type
 * and forwards it to one static overload per item class. Each overload receives a Context that
 * wraps the item's score, and reads style, engraving font and the dummy parent through it. Results
 * are written into the item's layout data, not returned. Text kinds meet in layout1TextBase,
 * several other kinds lay out their own text child through layoutTextItem, and items the dispatch
 * does not know fall back to the score layout through the private layoutByScore. The two arrow and
 * corner helpers are public for use by the line layouts.
 */
#pragma once

#include <vector>

#include "global/types/geometry.h"

#include "engraving/dom/engravingitem.h"
#include "engraving/dom/textbase.h"
#include "engraving/iengravingfont.h"

namespace tes::engraving {
class Accidental;
class ActionIcon;
class Ambitus;
class ChordLine;
class BagpipeEmbellishment;
class TextLineBase;
class Arpeggio;
class Articulation;
class BarLine;
class Bend;
class Bracket;
class Breath;
class Chord;
class ChordBracket;
class Clef;
class Fermata;
class FretDiagram;
class FSymbol;
class Glissando;
class GlissandoSegment;
class GradualTempoChange;
class GradualTempoChangeSegment;
class GuitarBend;
class GuitarBendSegment;
class Hairpin;
class HairpinSegment;
class HammerOnPullOff;
class HammerOnPullOffSegment;
class HarpPedalDiagram;
class Image;
class KeySig;
class LayoutBreak;
class LetRing;
class LetRingSegment;
class LineSegment;
class MeasureNumber;
class MeasureRepeat;
class MStyle;
class NoteHead;
class Ornament;
class Ottava;
class OttavaSegment;
class PalmMute;
class PalmMuteSegment;
class Pedal;
class PedalSegment;
class Score;
class SLine;
class Slur;
class Spacer;
class StaffText;
class StaffTypeChange;
class Stem;
class StringTunings;
class Symbol;
class Tapping;
class TextLine;
class TextLineBaseSegment;
class TextLineSegment;
class TimeSig;
class TremoloBar;
class TremoloSingleChord;
class TremoloTwoChord;
class Trill;
class TrillSegment;
class Vibrato;
class VibratoSegment;
class Volta;
class VoltaSegment;
class WhammyBar;
class WhammyBarSegment;
namespace compat {
class DummyElement;
}
}

namespace tes::engraving::rendering::single {
//! Lays out one item on its own: fixed, self-contained geometry with no page, system or
//! neighbours around it. Stateless; results go into the items' layout data.
class SingleLayout
{
public:
    //! What every single layout routine gets besides its item: the item's score.
    class Context
    {
    public:
        // The Context does not own the score. Its accessors dereference the pointer unchecked, so
        // it must stay non-null and alive for as long as the Context is used.
        explicit Context(Score* score)
            : m_score(score) {}

        const MStyle& style() const;
        IEngravingFontPtr engravingFont() const;
        compat::DummyElement* dummyParent() const;
        Score* score() const { return m_score; }

    private:
        // The only state the single layout carries between calls of one layoutItem run.
        Score* m_score = nullptr;
    };

    // The entry point: it returns after an assertion on a null item or one with no score. It
    // ignores sound flags, whose size comes from their staff text, and sends unknown types to the
    // score layout.
    static void layoutItem(EngravingItem* item);

    // Text items
    static void layoutTextItem(TextBase* item, const Context& ctx);
    // Needed where the text's blocks and box must go into layout data other than the item's own.
    static void layoutTextBase(TextBase* item, const Context& ctx, TextBase::LayoutData* ldata);
    // Takes a const item but writes into ldata: it rebuilds the blocks when they are invalid, then
    // aligns them horizontally and vertically and sets the box.
    static void layout1TextBase(const TextBase* item, const Context& ctx, TextBase::LayoutData* ldata);
    static void layout(MeasureNumber* item, const Context& ctx);
    // Also sizes the sound flag, if there is one, and makes room for it to the left of the text.
    static void layout(StaffText* item, const Context& ctx);
    static void layout(StringTunings* item, const Context& ctx);
    static void layout(HarpPedalDiagram* item, const Context& ctx);
    static void layout(Tapping* item, const Context& ctx);
    // Returns at once on a null item. With one note it draws a flag, with more a beam.
    static void layout(BagpipeEmbellishment* item, const Context& ctx);

    // Signatures, clefs, bar lines, brackets and staff marks
    static void layout(KeySig* item, const Context& ctx);
    static void layout(TimeSig* item, const Context& ctx);
    static void layout(Clef* item, const Context& ctx);
    static void layout(BarLine* item, const Context& ctx);
    static void layout(Bracket* item, const Context& ctx);
    static void layout(Breath* item, const Context& ctx);
    static void layout(Spacer* item, const Context& ctx);
    static void layout(StaffTypeChange* item, const Context& ctx);
    static void layout(MeasureRepeat* item, const Context& ctx);
    static void layout(LayoutBreak* item, const Context& ctx);

    // Chord marks
    static void layout(Accidental* item, const Context& ctx);
    // A text articulation is laid out through its own Text child. Any other articulation gets its
    // symbol box centred on x 0.
    static void layout(Articulation* item, const Context& ctx);
    //! Laid out as the articulation it is.
    static void layout(Ornament* item, const Context& ctx);
    // A fixed height of four spaces, with the symbols and box chosen by the arpeggio type.
    static void layout(Arpeggio* item, const Context& ctx);
    static void layout(ChordBracket* item, const Context& ctx);
    static void layout(Fermata* item, const Context& ctx);
    static void layout(NoteHead* item, const Context& ctx);
    static void layout(TremoloSingleChord* item, const Context& ctx);
    static void layout(TremoloTwoChord* item, const Context& ctx);
    // Uses the score's chord routines in a LayoutContext of its own, not the single-layout
    // geometry.
    static void layout(Chord* item, const Context& ctx);
    static void layout(Stem* item, const Context& ctx);
    // Lays out both accidentals first, because their widths place them left of the heads.
    static void layout(Ambitus* item, const Context& ctx);
    static void layout(ChordLine* item, const Context& ctx);
    static void layout(ActionIcon* item, const Context& ctx);

    // Symbols, images and diagrams
    static void layout(Symbol* item, const Context& ctx);
    static void layout(FSymbol* item, const Context& ctx);
    static void layout(Image* item, const Context& ctx);
    static void layout(FretDiagram* item, const Context& ctx);

    // Lines, slurs and bends
    static void layoutLine(SLine* item, const Context& ctx);
    static void layoutLineSegment(LineSegment* item, const Context& ctx);
    static void layoutTextLineBaseSegment(TextLineBaseSegment* item, const Context& ctx);
    // Each line kind on its own: one segment through layoutLine (a hairpin from the origin).
    static void layout(Hairpin* item, const Context& ctx);
    static void layout(GradualTempoChange* item, const Context& ctx);
    static void layout(LetRing* item, const Context& ctx);
    static void layout(Ottava* item, const Context& ctx);
    static void layout(PalmMute* item, const Context& ctx);
    static void layout(Pedal* item, const Context& ctx);
    static void layout(TextLine* item, const Context& ctx);
    static void layout(Trill* item, const Context& ctx);
    static void layout(Vibrato* item, const Context& ctx);
    static void layout(Volta* item, const Context& ctx);
    static void layout(WhammyBar* item, const Context& ctx);
    // Segments that are text lines and nothing more
    static void layout(GradualTempoChangeSegment* item, const Context& ctx);
    static void layout(LetRingSegment* item, const Context& ctx);
    static void layout(OttavaSegment* item, const Context& ctx);
    static void layout(PalmMuteSegment* item, const Context& ctx);
    static void layout(PedalSegment* item, const Context& ctx);
    static void layout(TextLineSegment* item, const Context& ctx);
    static void layout(WhammyBarSegment* item, const Context& ctx);
    static void layout(HairpinSegment* item, const Context& ctx);
    static void layout(TrillSegment* item, const Context& ctx);
    static void layout(VibratoSegment* item, const Context& ctx);
    static void layout(VoltaSegment* item, const Context& ctx);
    static void layout(GlissandoSegment* item, const Context& ctx);
    static void layout(GuitarBendSegment* item, const Context& ctx);
    static void layout(HammerOnPullOffSegment* item, const Context& ctx);
    static void layout(Slur* item, const Context& ctx);
    static void layout(HammerOnPullOff* item, const Context& ctx);
    static void layout(Glissando* item, const Context& ctx);
    static void layout(GuitarBend* item, const Context& ctx);
    static void layout(Bend* item, const Context& ctx);
    static void layout(TremoloBar* item, const Context& ctx);

    //! The outline of an arrow at one end of a line; pulls that end of the line back.
    static std::vector<orva::PointF> createArrow(bool start, bool filled, orva::PointF& startPoint,
                                                 orva::PointF& endPoint, const TextLineBase* spanner);
    //! Lengthens two meeting lines (p1-p2 and p4-p3) so that their corner closes cleanly.
    static void extendLines(const orva::PointF& p1, orva::PointF& p2, orva::PointF& p3, const orva::PointF& p4,
                            double lineWidth, bool sharpCorner);

private:
    // Private, so callers cannot skip the dispatch's type check and go straight to the score
    // layout.
    static void layoutByScore(EngravingItem* item);
};
}
