// A writer that forgets nothing. Every item the writer knows is given values other than its
// defaults, saved, read back and compared with what was saved, property by property.
// Comparing the first save with what was read catches what comparing a second save with the
// first cannot: a value the first save lost is lost by the second in the same way.
//
// The table kRtTable names every item type the writer handles and how the round trip reaches
// it: in a saved score, as a single item (the clipboard's and the palette's road), or not at all
// with the reason. Each row also names the properties the item answers that the format does
// not carry, each with its reason; every other property the item keeps is compared.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "global/io/buffer.h"

#include "engraving/dom/arpeggio.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/dynamic.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/fretdiagram.h"
#include "engraving/dom/guitarbend.h"
#include "engraving/dom/harmony.h"
#include "engraving/dom/lyrics.h"
#include "engraving/dom/lyricsline.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/note.h"
#include "engraving/dom/part.h"
#include "engraving/dom/quenor.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/spanner.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/stafftext.h"
#include "engraving/dom/stafftype.h"
#include "engraving/dom/stem.h"
#include "engraving/dom/textbase.h"
#include "engraving/dom/tie.h"
#include "engraving/rw/compat/dummyelement.h"
#include "engraving/rw/read460/read460.h"
#include "engraving/rw/write/twrite.h"
#include "engraving/rw/write/writecontext.h"
#include "engraving/rw/write/writer.h"
#include "engraving/rw/xmlreader.h"
#include "engraving/rw/xmlwriter.h"
#include "engraving/types/typesconv.h"

using namespace tes::engraving;
using namespace tes::engraving::write;
using orva::String;

namespace {
// One score with an item of every kind a saved score holds, each where the writer puts it.
// Its values are the plain ones; the test changes them.
const char kRtScore[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<tessiva version="4.70"><Score><Division>480</Division>
<Part id="1"><Staff id="1"><StaffType group="pitched"><name>stdNormal</name></StaffType>
<bracket type="1" span="2" col="0" visible="1"/><barLineSpan>1</barLineSpan></Staff>
<Staff id="2"><StaffType group="pitched"><name>stdNormal</name></StaffType><defaultClef>F</defaultClef></Staff>
<trackName>Piano</trackName><Instrument id="piano"><longName>Piano</longName><trackName>Piano</trackName>
<clef staff="2">F</clef><Channel><program value="0"/></Channel></Instrument></Part>
<Staff id="1">
<VBox><height>10</height><Text><style>title</style><text>Title</text></Text></VBox>
<Measure><voice>
<KeySig><concertKey>1</concertKey></KeySig>
<TimeSig><sigN>4</sigN><sigD>4</sigD></TimeSig>
<Ambitus><topPitch>72</topPitch><topTpc>14</topTpc><bottomPitch>60</bottomPitch><bottomTpc>14</bottomTpc></Ambitus>
<Spanner type="HairPin"><HairPin><subtype>0</subtype></HairPin><next><location><measures>1</measures></location></next></Spanner>
<Spanner type="Ottava"><Ottava><subtype>8va</subtype></Ottava><next><location><measures>1</measures></location></next></Spanner>
<Spanner type="Pedal"><Pedal/><next><location><measures>1</measures></location></next></Spanner>
<Spanner type="Trill"><Trill><subtype>trill</subtype></Trill><next><location><measures>1</measures></location></next></Spanner>
<Spanner type="Vibrato"><Vibrato><subtype>guitarVibrato</subtype></Vibrato><next><location><measures>1</measures></location></next></Spanner>
<Spanner type="Volta"><Volta><endings>1</endings></Volta><next><location><measures>1</measures></location></next></Spanner>
<Spanner type="TextLine"><TextLine/><next><location><measures>1</measures></location></next></Spanner>
<Spanner type="LetRing"><LetRing/><next><location><measures>1</measures></location></next></Spanner>
<Spanner type="PalmMute"><PalmMute/><next><location><measures>1</measures></location></next></Spanner>
<Spanner type="PickScrape"><PickScrape/><next><location><measures>1</measures></location></next></Spanner>
<Spanner type="Rasgueado"><Rasgueado/><next><location><measures>1</measures></location></next></Spanner>
<Spanner type="WhammyBar"><WhammyBar/><next><location><measures>1</measures></location></next></Spanner>
<Spanner type="HarmonicMark"><HarmonicMark><beginText>A.H.</beginText></HarmonicMark><next><location><measures>1</measures></location></next></Spanner>
<Spanner type="GradualTempoChange"><GradualTempoChange/><next><location><measures>1</measures></location></next></Spanner>
<Harmony><harmonyInfo><name>m7</name><root>16</root></harmonyInfo></Harmony>
<FretDiagram><strings>6</strings><frets>5</frets>
<Harmony><harmonyInfo><name></name><root>14</root></harmonyInfo></Harmony>
<fretDiagram><string no="0"><marker>cross</marker></string><string no="1"><dot fret="3">normal</dot></string>
<string no="2"><dot fret="2">square</dot></string><barre start="3" end="5">1</barre></fretDiagram></FretDiagram>
<FiguredBass><ticks>1/4</ticks><FiguredBassItem><brackets b0="1" b1="0" b2="0" b3="2" b4="0"/><digit>6</digit></FiguredBassItem></FiguredBass>
<HarpPedalDiagram><pedalState><string name="0">1</string><string name="1">1</string><string name="2">1</string><string name="3">1</string><string name="4">1</string><string name="5">1</string><string name="6">1</string></pedalState><text>harp</text></HarpPedalDiagram>
<Capo><fretPosition>2</fretPosition><text>Capo 2</text></Capo>
<StringTunings><StringData><frets>19</frets><string>40</string><string>45</string></StringData><text>Tuning</text></StringTunings>
<StaffText><text>dolce</text><SoundFlag><presets>a,b</presets><playingTechnique>pizz</playingTechnique></SoundFlag></StaffText>
<SystemText><text>tutti</text></SystemText>
<Tempo><tempo>2</tempo><text>Allegro</text></Tempo>
<RehearsalMark><text>A</text></RehearsalMark>
<Dynamic><subtype>mf</subtype></Dynamic>
<Expression><text>espr.</text></Expression>
<Sticking><text>R</text></Sticking>
<PlayTechAnnotation><text>pizz.</text></PlayTechAnnotation>
<Symbol><name>segno</name><Symbol><name>coda</name></Symbol></Symbol>
<Image><path></path></Image>
<TremoloBar><point time="0" pitch="0" vibrato="0"/><point time="60" pitch="-100" vibrato="1"/></TremoloBar>
<Fermata><subtype>fermataAbove</subtype></Fermata>
<Chord><acciaccatura/><durationType>eighth</durationType><Hook><name>flag8thUp</name></Hook><StemSlash/>
<Note><pitch>62</pitch><tpc>16</tpc></Note></Chord>
<Beam/>
<Chord><BeamMode>begin</BeamMode><durationType>eighth</durationType>
<Lyrics><ticks_f>1/8</ticks_f><text>la</text><LyricsLine/></Lyrics>
<Spanner type="Slur"><Slur/><next><location><fractions>1/8</fractions></location></next></Spanner>
<Articulation><subtype>articStaccatoAbove</subtype></Articulation>
<Ornament><subtype>ornamentTrill</subtype></Ornament>
<Stem><userLen>1</userLen></Stem>
<Note><Accidental><subtype>accidentalSharp</subtype></Accidental>
<Fingering><text>1</text></Fingering>
<Text><text>n</text></Text>
<Bend><point time="0" pitch="0" vibrato="0"/><point time="60" pitch="100" vibrato="0"/></Bend>
<Spanner type="Glissando"><Glissando/><next><location><fractions>1/8</fractions></location></next></Spanner>
<pitch>61</pitch><tpc>21</tpc></Note>
<Arpeggio><subtype>1</subtype></Arpeggio>
<ChordLine><subtype>1</subtype></ChordLine>
<TremoloSingleChord><subtype>r8</subtype></TremoloSingleChord>
</Chord>
<Chord><BeamMode>end</BeamMode><durationType>eighth</durationType>
<Spanner type="Slur"><prev><location><fractions>-1/8</fractions></location></prev></Spanner>
<Note><Spanner type="Glissando"><prev><location><fractions>-1/8</fractions></location></prev></Spanner>
<Spanner type="Tie"><Tie/><next><location><fractions>1/8</fractions></location></next></Spanner>
<Spanner type="NoteLine"><NoteLine/><next><location><fractions>1/8</fractions></location></next></Spanner>
<pitch>64</pitch><tpc>18</tpc></Note></Chord>
<Breath><symbol>breathMarkComma</symbol></Breath>
<Tuplet><normalNotes>2</normalNotes><actualNotes>3</actualNotes><baseNote>eighth</baseNote><Number><style>tuplet</style><text>3</text></Number></Tuplet>
<Chord><durationType>eighth</durationType><Note>
<Spanner type="Tie"><prev><location><fractions>-1/8</fractions></location></prev></Spanner>
<Spanner type="NoteLine"><prev><location><fractions>-1/8</fractions></location></prev></Spanner>
<pitch>64</pitch><tpc>18</tpc></Note></Chord>
<Chord><durationType>eighth</durationType><Note><pitch>65</pitch><tpc>13</tpc></Note></Chord>
<Rest><durationType>eighth</durationType></Rest>
<endTuplet/>
<Chord><dots>1</dots><durationType>quarter</durationType><Note><NoteDot/><pitch>72</pitch><tpc>14</tpc></Note></Chord>
<Rest><durationType>eighth</durationType></Rest>
</voice></Measure>
<Measure><voice>
<Spanner type="HairPin"><prev><location><measures>-1</measures></location></prev></Spanner>
<Spanner type="Ottava"><prev><location><measures>-1</measures></location></prev></Spanner>
<Spanner type="Pedal"><prev><location><measures>-1</measures></location></prev></Spanner>
<Spanner type="Trill"><prev><location><measures>-1</measures></location></prev></Spanner>
<Spanner type="Vibrato"><prev><location><measures>-1</measures></location></prev></Spanner>
<Spanner type="Volta"><prev><location><measures>-1</measures></location></prev></Spanner>
<Spanner type="TextLine"><prev><location><measures>-1</measures></location></prev></Spanner>
<Spanner type="LetRing"><prev><location><measures>-1</measures></location></prev></Spanner>
<Spanner type="PalmMute"><prev><location><measures>-1</measures></location></prev></Spanner>
<Spanner type="PickScrape"><prev><location><measures>-1</measures></location></prev></Spanner>
<Spanner type="Rasgueado"><prev><location><measures>-1</measures></location></prev></Spanner>
<Spanner type="WhammyBar"><prev><location><measures>-1</measures></location></prev></Spanner>
<Spanner type="HarmonicMark"><prev><location><measures>-1</measures></location></prev></Spanner>
<Spanner type="GradualTempoChange"><prev><location><measures>-1</measures></location></prev></Spanner>
<Spanner type="PartialLyricsLine"><PartialLyricsLine><isEndMelisma>1</isEndMelisma></PartialLyricsLine><next><location><measures>1</measures></location></next></Spanner>
<Chord><durationType>quarter</durationType><ChordBracket/><Note><pitch>60</pitch><tpc>14</tpc></Note><Note><pitch>64</pitch><tpc>18</tpc></Note>
<NoteParenGroup><Parenthesis/><Notes><NoteIdx>1</NoteIdx></Notes></NoteParenGroup></Chord>
<Chord><durationType>quarter</durationType><TremoloTwoChord><subtype>c8</subtype></TremoloTwoChord><Note><pitch>60</pitch><tpc>14</tpc></Note></Chord>
<Chord><durationType>quarter</durationType><Note>
<Spanner type="GuitarBend"><GuitarBend><guitarBendType>0</guitarBendType></GuitarBend><next><location><fractions>1/4</fractions></location></next></Spanner>
<pitch>64</pitch><tpc>18</tpc></Note></Chord>
<Chord><durationType>quarter</durationType>
<Spanner type="HammerOnPullOff"><HammerOnPullOff/><next><location><measures>1</measures></location></next></Spanner>
<Tapping><hand>left</hand></Tapping>
<Note><Spanner type="GuitarBend"><prev><location><fractions>-1/4</fractions></location></prev></Spanner>
<LaissezVib/><pitch>67</pitch><tpc>15</tpc></Note></Chord>
<PlayCountText><text>x2</text></PlayCountText>
</voice>
<endRepeat>2</endRepeat>
<Marker><label>segno</label><text>Segno</text></Marker>
<Jump><text>D.C.</text><jumpTo>start</jumpTo><playUntil>end</playUntil><continueAt></continueAt></Jump>
<MeasureNumber><text>2</text></MeasureNumber>
<MMRestRange><text>[2]</text></MMRestRange>
<vspacerDown>3</vspacerDown>
<LayoutBreak><subtype>line</subtype></LayoutBreak>
<StaffTypeChange><StaffType group="pitched"><name>stdNormal</name></StaffType></StaffTypeChange>
</Measure>
<Measure><measureRepeatCount>1</measureRepeatCount><voice>
<Spanner type="PartialLyricsLine"><prev><location><measures>-1</measures></location></prev></Spanner>
<MeasureRepeat><subtype>1</subtype><durationType>measure</durationType><duration>4/4</duration></MeasureRepeat>
</voice></Measure>
<Measure><voice>
<InstrumentChange><Instrument id="flute"><trackName>Flute</trackName></Instrument><text>To Flute</text></InstrumentChange>
<StaffState><subtype>1</subtype></StaffState>
<Chord><durationType>whole</durationType>
<Spanner type="HammerOnPullOff"><prev><location><measures>-1</measures></location></prev></Spanner>
<Note><PartialTie/><pitch>65</pitch><tpc>13</tpc></Note></Chord>
</voice></Measure>
<HBox><width>5</width></HBox>
<TBox><height>8</height><Text><style>frame</style><text>framed</text></Text></TBox>
<FBox/>
</Staff>
<Staff id="2">
<Measure><voice>
<Clef><concertClefType>F</concertClefType><transposingClefType>F</transposingClefType><isHeader>1</isHeader></Clef>
<Rest><durationType>half</durationType></Rest>
<Clef><concertClefType>G</concertClefType><transposingClefType>G</transposingClefType></Clef>
<Rest><durationType>half</durationType></Rest>
</voice></Measure>
<Measure><voice><Rest><durationType>measure</durationType><duration>4/4</duration></Rest>
<BarLine><subtype>double</subtype></BarLine></voice></Measure>
<Measure><voice><Rest><durationType>measure</durationType><duration>4/4</duration></Rest></voice></Measure>
<Measure><voice><Rest><durationType>measure</durationType><duration>4/4</duration></Rest></voice></Measure>
</Staff>
</Score></tessiva>)";

// How the round trip reaches an item type.
enum class RtRoad {
    Score,   // in kRtScore: saved and read back with the score
    Item,    // made alone, written and read as a single item (the clipboard's and palette's road)
    None,    // not reached; the row says why
};

struct RtRow {
    ElementType type;
    RtRoad road;
    // Properties the item answers that the format does not carry; why, in the comment of the row.
    std::vector<Pid> notCarried;
};

// The common item properties, for the elements written without them.
const std::vector<Pid> kRtCommon = { Pid::COLOR, Pid::VISIBLE, Pid::Z, Pid::OFFSET, Pid::PLACEMENT, Pid::AUTOPLACE,
                                     Pid::POSITION_LINKED_TO_MASTER, Pid::APPEARANCE_LINKED_TO_MASTER,
                                     Pid::EXCLUDE_FROM_PARTS, Pid::PARENTHESES };

// Every type the item dispatch writes, with the properties its element leaves out. The common
// rules for all rows are in rtCarried below.
const std::vector<RtRow> kRtTable = {
    // Chords, rests and their attachments.
    { ElementType::CHORD, RtRoad::Score, {} },
    { ElementType::REST, RtRoad::Score, {} },
    // A multi-measure rest is made by layout from the measures it stands for; alone it is a rest
    // to the clipboard, without a rest's beam mode and alignment.
    { ElementType::MMREST, RtRoad::Item, { Pid::BEAM_MODE, Pid::ALIGN_WITH_OTHER_RESTS } },
    // A measure repeat is no chord or rest to the format: neither beam mode nor alignment with
    // other rests is written for it.
    { ElementType::MEASURE_REPEAT, RtRoad::Score, { Pid::BEAM_MODE, Pid::ALIGN_WITH_OTHER_RESTS } },
    { ElementType::STEM, RtRoad::Score, {} },
    { ElementType::STEM_SLASH, RtRoad::Score, {} },
    // A hook is a symbol: its size and angle go with a font of its own only.
    { ElementType::HOOK, RtRoad::Score, { Pid::SYMBOLS_SIZE, Pid::SYMBOL_ANGLE } },
    { ElementType::BEAM, RtRoad::Score, {} },
    { ElementType::TUPLET, RtRoad::Score, {} },
    { ElementType::TREMOLO_SINGLECHORD, RtRoad::Score, {} },
    // The cross-staff move of a two-chord tremolo's beam is not part of its element.
    { ElementType::TREMOLO_TWOCHORD, RtRoad::Score, { Pid::CROSS_STAFF_MOVE } },
    { ElementType::ARPEGGIO, RtRoad::Score, {} },
    // A chord bracket is an arpeggio of the bracket kind, always.
    { ElementType::CHORD_BRACKET, RtRoad::Score, { Pid::SUBTYPE, Pid::ARPEGGIO_TYPE } },
    { ElementType::CHORDLINE, RtRoad::Score, {} },
    // Ledger lines are made by layout on every layout and never saved with a score.
    { ElementType::LEDGER_LINE, RtRoad::None, {} },
    // Notes and note-level items.
    { ElementType::NOTE, RtRoad::Score, {} },
    { ElementType::NOTEDOT, RtRoad::Score, {} },
    { ElementType::ACCIDENTAL, RtRoad::Score, {} },
    // A parenthesis's side is its place in its group.
    { ElementType::PARENTHESIS, RtRoad::Score, { Pid::HORIZONTAL_DIRECTION } },
    // A note head alone is a symbol (see there).
    { ElementType::NOTEHEAD, RtRoad::Item, { Pid::SYMBOLS_SIZE, Pid::SYMBOL_ANGLE } },
    { ElementType::BEND, RtRoad::Score, {} },
    { ElementType::TREMOLOBAR, RtRoad::Score, {} },
    { ElementType::AMBITUS, RtRoad::Score, {} },
    // Marks. A tapping's symbol follows its hand.
    { ElementType::ARTICULATION, RtRoad::Score, {} },
    { ElementType::ORNAMENT, RtRoad::Score, {} },
    { ElementType::FERMATA, RtRoad::Score, {} },
    { ElementType::BREATH, RtRoad::Score, {} },
    // A palette's embellishment: dropped on a note it becomes grace notes, so it stands in no
    // score. Its element is its type alone, without the common item properties.
    { ElementType::BAGPIPE_EMBELLISHMENT, RtRoad::Item, kRtCommon },
    { ElementType::TAPPING, RtRoad::Score, { Pid::SYMBOL } },
    // Slurs and ties.
    { ElementType::SLUR, RtRoad::Score, {} },
    { ElementType::TIE, RtRoad::Score, {} },
    { ElementType::LAISSEZ_VIB, RtRoad::Score, {} },
    { ElementType::PARTIAL_TIE, RtRoad::Score, {} },
    { ElementType::HAMMER_ON_PULL_OFF, RtRoad::Score, {} },
    // Text items.
    { ElementType::TEXT, RtRoad::Score, {} },
    { ElementType::STAFF_TEXT, RtRoad::Score, {} },
    { ElementType::SYSTEM_TEXT, RtRoad::Score, {} },
    { ElementType::TEMPO_TEXT, RtRoad::Score, {} },
    { ElementType::REHEARSAL_MARK, RtRoad::Score, {} },
    { ElementType::DYNAMIC, RtRoad::Score, {} },
    { ElementType::EXPRESSION, RtRoad::Score, {} },
    { ElementType::FINGERING, RtRoad::Score, {} },
    { ElementType::STICKING, RtRoad::Score, {} },
    { ElementType::LYRICS, RtRoad::Score, {} },
    { ElementType::INSTRUMENT_CHANGE, RtRoad::Score, {} },
    { ElementType::JUMP, RtRoad::Score, {} },
    { ElementType::MARKER, RtRoad::Score, {} },
    { ElementType::MEASURE_NUMBER, RtRoad::Score, {} },
    // The range is layout's: it sets the text in the brackets of its type at each layout.
    { ElementType::MMREST_RANGE, RtRoad::Score, { Pid::TEXT } },
    { ElementType::PLAY_COUNT_TEXT, RtRoad::Score, {} },
    { ElementType::PLAYTECH_ANNOTATION, RtRoad::Score, {} },
    // A sound flag is no text item: its element has no common item properties, and its place
    // and looks follow its staff text.
    { ElementType::SOUND_FLAG, RtRoad::Score, kRtCommon },
    // Chord symbols, figured bass and diagrams. A chord symbol's text is made from its chord
    // parts when it is read.
    { ElementType::HARMONY, RtRoad::Score, { Pid::TEXT } },
    { ElementType::FIGURED_BASS, RtRoad::Score, {} },
    { ElementType::FRET_DIAGRAM, RtRoad::Score, {} },
    { ElementType::HARP_DIAGRAM, RtRoad::Score, {} },
    { ElementType::CAPO, RtRoad::Score, {} },
    // The number of strings of a string tunings item is that of its string data.
    { ElementType::STRING_TUNINGS, RtRoad::Score, { Pid::STRINGS_COUNT } },
    // Signatures, clefs, bar lines and brackets. A clef's size is layout's (a clef within a
    // measure is small).
    { ElementType::KEYSIG, RtRoad::Score, {} },
    { ElementType::TIMESIG, RtRoad::Score, {} },
    { ElementType::CLEF, RtRoad::Score, { Pid::SMALL } },
    { ElementType::BAR_LINE, RtRoad::Score, {} },
    // A bracket is the layout's drawing of a staff's bracket item; the staff's "bracket" element
    // carries the item, and the bracket written alone keeps its values on its item.
    { ElementType::BRACKET, RtRoad::None, {} },
    // Frames, symbols, images and layout markers.
    { ElementType::HBOX, RtRoad::Score, {} },
    { ElementType::VBOX, RtRoad::Score, {} },
    { ElementType::TBOX, RtRoad::Score, {} },
    { ElementType::FBOX, RtRoad::Score, {} },
    // A symbol writes its size and angle only with a font of its own.
    { ElementType::SYMBOL, RtRoad::Score, { Pid::SYMBOLS_SIZE, Pid::SYMBOL_ANGLE } },
    { ElementType::FSYMBOL, RtRoad::Item, {} },
    { ElementType::IMAGE, RtRoad::Score, {} },
    // A palette's action: its type and code, without the common item properties.
    { ElementType::ACTION_ICON, RtRoad::Item, kRtCommon },
    // A page and a system are the layout's; a save keeps of them only the system dividers the
    // user changed, which the divider's row covers.
    { ElementType::PAGE, RtRoad::None, {} },
    { ElementType::SYSTEM, RtRoad::None, {} },
    // A divider's symbol follows its side and the style.
    { ElementType::SYSTEM_DIVIDER, RtRoad::Item, { Pid::SYMBOL } },
    { ElementType::LAYOUT_BREAK, RtRoad::Score, {} },
    // In a score a spacer is its staff's "vspacerDown" or "vspacerUp" with the gap, nothing else;
    // written alone it keeps its common item properties.
    { ElementType::SPACER, RtRoad::Item, {} },
    { ElementType::STAFF_STATE, RtRoad::Score, {} },
    { ElementType::STAFFTYPE_CHANGE, RtRoad::Score, {} },
    // Lines.
    { ElementType::HAIRPIN, RtRoad::Score, {} },
    { ElementType::OTTAVA, RtRoad::Score, {} },
    { ElementType::PEDAL, RtRoad::Score, {} },
    { ElementType::TRILL, RtRoad::Score, {} },
    { ElementType::VIBRATO, RtRoad::Score, {} },
    { ElementType::VOLTA, RtRoad::Score, {} },
    { ElementType::TEXTLINE, RtRoad::Score, {} },
    { ElementType::LET_RING, RtRoad::Score, {} },
    { ElementType::PALM_MUTE, RtRoad::Score, {} },
    { ElementType::PICK_SCRAPE, RtRoad::Score, {} },
    { ElementType::RASGUEADO, RtRoad::Score, {} },
    { ElementType::WHAMMY_BAR, RtRoad::Score, {} },
    { ElementType::HARMONIC_MARK, RtRoad::Score, {} },
    { ElementType::GRADUAL_TEMPO_CHANGE, RtRoad::Score, {} },
    { ElementType::NOTELINE, RtRoad::Score, {} },
    { ElementType::LYRICSLINE, RtRoad::Score, {} },
    { ElementType::PARTIAL_LYRICSLINE, RtRoad::Score, {} },
    // A glissando is always diagonal.
    { ElementType::GLISSANDO, RtRoad::Score, { Pid::DIAGONAL } },
    { ElementType::GUITAR_BEND, RtRoad::Score, {} },
    // Segments: their leading space (see rtCarried).
    { ElementType::SEGMENT, RtRoad::Score, {} },
};

const RtRow* rtRow(ElementType t)
{
    for (const RtRow& r : kRtTable) {
        if (r.type == t) {
            return &r;
        }
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// What is compared

//! Properties that are no value of the item itself: where it stands, what layout or the
//! session gives it, what other items decide. A save writes them by the item's place.
bool rtPositional(Pid pid)
{
    switch (pid) {
    case Pid::SELECTED:         // the session's
    case Pid::GENERATED:        // a generated item is never written
    case Pid::TRACK:            // the voice it is written in
    case Pid::VOICE:
    case Pid::TRACK2:
    case Pid::TICK:             // the segment it is written in
    case Pid::ITEM_TICK:
    case Pid::TICKS:            // a spanner's length: where its end marker stands
    case Pid::TICKS_F:
    case Pid::DURATION:         // lengths of chord-rests and measures, written as such
    case Pid::DURATION_TYPE:
    case Pid::TIMESIG_NOMINAL:
    case Pid::TIMESIG_ACTUAL:
    case Pid::USER_MODIFIED:    // derived from other values
    case Pid::BEAM_POSITION:
    case Pid::LAYOUT_POSITION:
    case Pid::LINE:             // a note's staff line: layout's, from the pitch
    case Pid::ANCHOR:           // a spanner's anchoring follows the items its ends stand on
    case Pid::TEXT_SCRIPT_ALIGN: // the text cursor's format, not the item's
        return true;
    default:
        return false;
    }
}

bool rtInStyleList(const EngravingItem* item, Pid pid)
{
    if (const ElementStyle* st = item->styledProperties()) {
        for (const StyledProperty& sp : *st) {
            if (sp.pid == pid) {
                return true;
            }
        }
    }
    return false;
}

//! The rules every row shares: properties of the item base that a kind carries only when its
//! writer says so, because the common item properties leave them out.
bool rtCarried(const EngravingItem* item, Pid pid)
{
    if (rtPositional(pid) || std::string(propertyName(pid)).empty()) {
        return false;
    }
    if (const RtRow* row = rtRow(item->type())) {
        if (std::find(row->notCarried.begin(), row->notCarried.end(), pid) != row->notCarried.end()) {
            return false;
        }
    }
    const ElementType t = item->type();
    if (t == ElementType::SEGMENT) {
        // A segment's element holds its leading space and nothing else.
        return pid == Pid::LEADING_SPACE;
    }
    switch (pid) {
    case Pid::SYSTEM_FLAG:               // follows the kind; a text line says it by attribute
        return t == ElementType::TEXTLINE;
    case Pid::ALIGN:                     // a diagram places its chord symbol
    case Pid::OFFSET:
        if (t == ElementType::HARMONY && item->explicitParent() && item->explicitParent()->type() == ElementType::FRET_DIAGRAM) {
            return false;
        }
        return pid == Pid::ALIGN || !item->isSLine() || t == ElementType::TEXTLINE || t == ElementType::VIBRATO;
    case Pid::GUITAR_DIVE_TAB_POS:       // a bend has these as a dive, its amount as a dip: other
    case Pid::GUITAR_DIP_TREMOLO_LINE:   // bends take the amount from their notes' pitches
    case Pid::GUITAR_DIVE_IS_SLACK:
    case Pid::GUITAR_BEND_AMOUNT: {
        if (t != ElementType::GUITAR_BEND) {
            return true;
        }
        const GuitarBendType bt = static_cast<const GuitarBend*>(item)->bendType();
        return pid == Pid::GUITAR_BEND_AMOUNT ? bt == GuitarBendType::DIP : static_cast<const GuitarBend*>(item)->isDive();
    }
    case Pid::EXCLUDE_VERTICAL_ALIGN:    // only fret diagrams keep it
        return t == ElementType::FRET_DIAGRAM;
    case Pid::MIN_DISTANCE:              // written where the style places the item, or by the item
        return rtInStyleList(item, pid) || t == ElementType::FRET_DIAGRAM || t == ElementType::FERMATA;
    case Pid::SIZE_IS_SPATIUM_DEPENDENT:
        return rtInStyleList(item, pid) || item->isBox();
    case Pid::VOICE_ASSIGNMENT:          // a text item has these when it can be voice-assigned
    case Pid::DIRECTION:
    case Pid::CENTER_BETWEEN_STAVES:
        return !item->isTextBase() || item->hasVoiceAssignmentProperties();
    case Pid::PLACEMENT:                 // a voice-assigned item says it by its direction
        return !item->hasVoiceAssignmentProperties();
    case Pid::VELO_CHANGE:               // a dynamic without a change of velocity has none
    case Pid::VELO_CHANGE_SPEED:
        return t != ElementType::DYNAMIC || static_cast<const Dynamic*>(item)->isVelocityChangeAvailable();
    case Pid::Z:                         // a symbol on a symbol stands one below its parent
        return !(item->explicitParent() && item->explicitParent()->type() == ElementType::SYMBOL);
    case Pid::IRREGULAR:                 // measure settings: a frame carries none
    case Pid::NO_OFFSET:
    case Pid::REPEAT_START:
    case Pid::REPEAT_END:
    case Pid::REPEAT_JUMP:
    case Pid::REPEAT_COUNT:
    case Pid::MEASURE_NUMBER_MODE:
    case Pid::BREAK_MULTI_MEASURE_REST:
        return !item->isBox();
    default:
        return true;
    }
}

//! Whether the item keeps the property itself: an item also answers the properties of its
//! parent, which are the parent's to write.
bool rtOwns(const EngravingItem* item, Pid pid)
{
    const EngravingObject* parent = item->explicitParent();
    const PropertyValue v = item->getProperty(pid);
    return v.isValid() && (!parent || !parent->getProperty(pid).isValid() || v != parent->getProperty(pid));
}

bool rtNear(double a, double b)
{
    // Reals are written with six significant digits.
    return std::fabs(a - b) <= 1e-5 * std::max({ 1.0, std::fabs(a), std::fabs(b) });
}

//! A markup without the empty format runs that an edit leaves behind and a read drops.
String rtMarkup(String s)
{
    static const char16_t* const kEmpty[] = { u"<b></b>", u"<i></i>", u"<u></u>", u"<s></s>", u"<b/>", u"<i/>",
                                             u"<u/>", u"<s/>" };
    for (bool again = true; again;) {
        again = false;
        for (const char16_t* e : kEmpty) {
            const String t(e);
            if (s.contains(t)) {
                s.replace(t, String());
                again = true;
            }
        }
    }
    return s;
}

//! Equal as far as the format keeps values: reals to six significant digits, markup up to
//! empty format runs.
bool rtSame(const PropertyValue& a, const PropertyValue& b)
{
    if (a == b) {
        return true;
    }
    if (a.type() != b.type()) {
        return false;
    }
    using namespace orva;
    switch (a.type()) {
    case P_TYPE::REAL:
        return rtNear(a.value<double>(), b.value<double>());
    case P_TYPE::SPATIUM:
        return rtNear(a.value<Spatium>().val(), b.value<Spatium>().val());
    case P_TYPE::MILLIMETRE:
        return rtNear(a.value<Millimetre>().val(), b.value<Millimetre>().val());
    case P_TYPE::POINT:
        return rtNear(a.value<PointF>().x(), b.value<PointF>().x()) && rtNear(a.value<PointF>().y(), b.value<PointF>().y());
    case P_TYPE::SIZE:
        return rtNear(a.value<SizeF>().width(), b.value<SizeF>().width())
               && rtNear(a.value<SizeF>().height(), b.value<SizeF>().height());
    case P_TYPE::STRING:
        return rtMarkup(a.value<String>()) == rtMarkup(b.value<String>());
    default:
        return false;
    }
}

std::string rtText(const PropertyValue& v)
{
    if (!v.isValid()) {
        return "(none)";
    }
    std::ostringstream out;
    switch (v.type()) {
    case P_TYPE::POINT:
        out << "(" << v.value<orva::PointF>().x() << ", " << v.value<orva::PointF>().y() << ")";
        break;
    case P_TYPE::COLOR:
        out << v.value<orva::Color>().toString();
        break;
    case P_TYPE::INT_VECTOR:
        for (int i : v.value<std::vector<int> >()) {
            out << i << ",";
        }
        break;
    case P_TYPE::ALIGN:
        out << int(v.value<Align>().horizontal) << "/" << int(v.value<Align>().vertical);
        break;
    default:
        out << v.toQVariant().toString().toStdString();
        break;
    }
    return out.str();
}

// ---------------------------------------------------------------------------------------------
// New values

//! Values to try instead of the present one, nearest first: each differs from it, and the first
//! the item keeps is used.
std::vector<PropertyValue> rtOthers(const PropertyValue& v)
{
    using namespace orva;
    if (v.type() == P_TYPE::TEXT_STYLE_TYPE) {
        // A style of the user's: the one change of style any text may take.
        return { PropertyValue(v.value<TextStyleType>() == TextStyleType::USER1 ? TextStyleType::USER2 : TextStyleType::USER1) };
    }
    if (v.type() == P_TYPE::BAR_LINE_TYPE) {
        // One bit per type: the neighbours of a value are no types.
        return { PropertyValue(v.value<BarLineType>() == BarLineType::DOUBLE ? BarLineType::END : BarLineType::DOUBLE) };
    }
    switch (v.type()) {
    case P_TYPE::BOOL:
        return { PropertyValue(!v.value<bool>()) };
    case P_TYPE::INT: {
        const int i = v.value<int>();
        if (i == std::numeric_limits<int>::max() || i == std::numeric_limits<int>::min()) {
            return { PropertyValue(0) };
        }
        return { PropertyValue(i + 1), PropertyValue(i - 1), PropertyValue(i == 0 ? 2 : 0) };
    }
    case P_TYPE::REAL: {
        const double d = v.value<double>();
        return { PropertyValue(d + 0.25), PropertyValue(d - 0.25), PropertyValue(d * 1.5) };
    }
    case P_TYPE::SPATIUM: {
        const double d = v.value<Spatium>().val();
        return { PropertyValue(Spatium(d + 0.5)), PropertyValue(Spatium(d * 1.5)), PropertyValue(Spatium(d - 0.25)) };
    }
    case P_TYPE::MILLIMETRE: {
        const double d = v.value<Millimetre>().val();
        return { PropertyValue(Millimetre(d + 12.5)), PropertyValue(Millimetre(d * 1.5)) };
    }
    case P_TYPE::STRING: {
        const String s = v.value<String>();
        return { PropertyValue(s.empty() ? String(u"x") : s + String(u"x")) };
    }
    case P_TYPE::POINT: {
        const PointF p = v.value<PointF>();
        return { PropertyValue(PointF(p.x() + 12.5, p.y() - 25.0)) };
    }
    case P_TYPE::SIZE: {
        const SizeF s = v.value<SizeF>();
        return { PropertyValue(SizeF(s.width() + 10.0, s.height() + 5.0)) };
    }
    case P_TYPE::SCALE: {
        const ScaleF s = v.value<ScaleF>();
        return { PropertyValue(ScaleF(s.width() * 1.5, s.height() * 0.5)) };
    }
    case P_TYPE::COLOR: {
        const Color red(200, 40, 10, 255);
        return { PropertyValue(v.value<Color>() == red ? Color(10, 200, 40, 255) : red) };
    }
    case P_TYPE::ALIGN: {
        const Align a = v.value<Align>();
        Align b;
        b.horizontal = a.horizontal == AlignH::RIGHT ? AlignH::LEFT : AlignH::RIGHT;
        b.vertical = a.vertical == AlignV::BOTTOM ? AlignV::TOP : AlignV::BOTTOM;
        return { PropertyValue(b) };
    }
    case P_TYPE::ORNAMENT_INTERVAL: {
        OrnamentInterval o = v.value<OrnamentInterval>();
        o.step = o.step == IntervalStep::THIRD ? IntervalStep::SECOND : IntervalStep::THIRD;
        o.type = o.type == IntervalType::MAJOR ? IntervalType::MINOR : IntervalType::MAJOR;
        return { PropertyValue(o) };
    }
    case P_TYPE::INT_VECTOR: {
        std::vector<int> l = v.value<std::vector<int> >();
        if (l.empty()) {
            return { PropertyValue(std::vector<int> { 1 }) };
        }
        l.front() = l.front() == 1 ? 2 : 1;
        return { PropertyValue(l) };
    }
    case P_TYPE::PITCH_VALUES: {
        std::vector<PitchValue> l = v.value<std::vector<PitchValue> >();
        l.emplace_back(60, 50, false);
        return { PropertyValue(l) };
    }
    case P_TYPE::BEATS_PER_SECOND:
        return { PropertyValue(BeatsPerSecond(v.value<BeatsPerSecond>().val() * 1.5)) };
#define RT_ENUM_OTHERS(tag, Type, Storage) \
case P_TYPE::tag: \
    /* 0 and 1 are values of every enumeration here; neighbours further out may not be */ \
    return { PropertyValue(static_cast<Type>(int(v.value<Type>()) == 0 ? 1 : 0)) };
        TES_PROPERTY_ENUMERATIONS(RT_ENUM_OTHERS)
#undef RT_ENUM_OTHERS
    default:
        return {};
    }
}

//! Gives the item's property a value other than its present one, as an edit by the user does
//! (a styled property becomes unstyled); true when the item kept the value.
bool rtChange(EngravingItem* item, Pid pid)
{
    EngravingObject* parent = item->explicitParent();
    const PropertyValue old = item->getProperty(pid);
    if (!old.isValid()) {
        return false;
    }
    const PropertyValue parentOld = parent ? parent->getProperty(pid) : PropertyValue();
    const PropertyFlags oldFlags = item->propertyFlags(pid);
    std::vector<PropertyValue> candidates = rtOthers(old);
    if (pid == Pid::STAFF_MOVE) {
        // A move out of the part is no move: the first staff moves down, the others up.
        const Staff* st = item->staff();
        const bool first = !st || !st->part() || st->part()->staves().front() == st;
        candidates = { PropertyValue(first ? 1 : -1) };
    }
    bool kept = false;
    for (const PropertyValue& v : candidates) {
        if (!item->setProperty(pid, v)) {
            break;
        }
        if (item->getProperty(pid) == v) {
            kept = true;
            break;
        }
    }
    // A value the parent took was the parent's.
    const bool delegated = parent && parentOld.isValid() && parent->getProperty(pid) != parentOld;
    if (!kept || delegated) {
        item->setProperty(pid, old);
        return false;
    }
    if (oldFlags == PropertyFlags::STYLED) {
        item->setPropertyFlags(pid, PropertyFlags::UNSTYLED);
    }
    return true;
}

//! Properties compared but left as they are: they decide the segment an item stands in, the
//! slot of its note or the rhythm, so a change would move the item rather than alter it.
bool rtKept(Pid pid)
{
    switch (pid) {
    case Pid::SYSTEM_FLAG:      // a system text line is another palette item than a staff one
    case Pid::IS_HEADER:
    case Pid::IS_COURTESY:
    case Pid::NORMAL_NOTES:
    case Pid::ACTUAL_NOTES:
    case Pid::PARTIAL_SPANNER_DIRECTION:
        return true;
    default:
        return false;
    }
}

//! Changes every property the item keeps and the format carries. Properties that choose among
//! kinds of the item come first, as a user picks the kind before adjusting it.
void rtChangeAll(EngravingItem* item)
{
    static const Pid kKind[] = { Pid::STYLE, Pid::MARKER_TYPE };
    for (Pid pid : kKind) {
        if (rtCarried(item, pid) && rtOwns(item, pid)) {
            rtChange(item, pid);
        }
    }
    for (int p = 0; p < int(Pid::END); ++p) {
        const Pid pid = Pid(p);
        if (std::find(std::begin(kKind), std::end(kKind), pid) != std::end(kKind) || !rtCarried(item, pid)
            || rtKept(pid)) {
            continue;
        }
        // A chord without stem writes no stem; the stem of this one keeps its own changes.
        if (pid == Pid::NO_STEM && item->isChord() && static_cast<Chord*>(item)->stem()) {
            continue;
        }
        rtChange(item, pid);
    }
}

// ---------------------------------------------------------------------------------------------
// What is not a property

//! What items keep besides properties, in a form to compare; the barre dots of a fret diagram
//! are its own dots to the format.
std::string rtContent(const EngravingItem* item)
{
    std::ostringstream out;
    if (item->type() == ElementType::FRET_DIAGRAM) {
        const FretDiagram* fd = static_cast<const FretDiagram*>(item);
        for (int s = 0; s < fd->strings(); ++s) {
            out << "s" << s << " marker " << int(fd->marker(s).mtype);
            for (const FretItem::Dot& d : fd->dot(s)) {
                if (d.exists()) {
                    out << " dot " << d.fret << "/" << int(d.dtype);
                }
            }
            out << ";";
        }
        for (int f = 1; f <= fd->frets(); ++f) {
            if (fd->barre(f).exists()) {
                out << " barre " << f << ":" << fd->barre(f).startString << "-" << fd->barre(f).endString;
            }
        }
    } else if (item->isHarmony()) {
        for (const HarmonyInfo* hi : static_cast<const Harmony*>(item)->chords()) {
            out << hi->rootTpc() << "/" << hi->bassTpc() << "/" << hi->textName().toStdString() << ";";
        }
    } else if (item->type() == ElementType::STAFF_TEXT) {
        const StaffText* st = static_cast<const StaffText*>(item);
        out << "swing " << st->swing() << " " << st->swingParameters().swingUnit << " " << st->swingParameters().swingRatio;
        for (voice_idx_t v = 0; v < kVoices; ++v) {
            out << " channel " << st->channelName(v).toStdString();
        }
    }
    return out.str();
}

//! Changes of what is not a property: a fret diagram gets a barre of the dot style over a
//! string that has a dot of its own (the dots a barre adds belong to the string's dot list),
//! a staff text a swing and a channel.
void rtChangeContent(EngravingItem* item)
{
    if (item->type() == ElementType::FRET_DIAGRAM) {
        FretDiagram* fd = static_cast<FretDiagram*>(item);
        fd->addDotForDotStyleBarre(4, 2);
        fd->setDot(4, 4, true, FretDotType::TRIANGLE);
    } else if (item->type() == ElementType::STAFF_TEXT) {
        StaffText* st = static_cast<StaffText*>(item);
        st->setSwing(true);
        st->setSwingParameters(120, 66);
        st->setChannelName(1, u"pizzicato");
    }
}

// ---------------------------------------------------------------------------------------------
// Reading and writing

std::unique_ptr<MasterScore> rtRead(const std::string& doc)
{
    auto score = std::make_unique<MasterScore>();
    XmlReader e(orva::ByteArray(doc.data(), doc.size()));
    const orva::Ret ret = read460::Read460().readScoreFile(score.get(), e, nullptr);
    EXPECT_TRUE(ret.success()) << ret.text();
    return score;
}

std::string rtWrite(Score* score)
{
    orva::ByteArray data;
    orva::io::Buffer buf(&data);
    buf.open(orva::io::IODevice::WriteOnly);
    Writer(nullptr).writeScore(score, &buf, nullptr);
    return std::string(reinterpret_cast<const char*>(data.constData()), data.size());
}

std::string rtWriteItem(const EngravingItem* item)
{
    orva::ByteArray data;
    orva::io::Buffer buf(&data);
    buf.open(orva::io::IODevice::WriteOnly);
    XmlWriter xml(&buf);
    Writer(nullptr).doWriteItem(item, xml);
    xml.flush();
    return std::string(reinterpret_cast<const char*>(data.constData()), data.size());
}

using RtItems = std::map<ElementType, std::vector<EngravingItem*> >;

//! Every item of the score that a save may write, by type, in an order that pairs the items of
//! two scores of the same structure.
RtItems rtItems(Score* score)
{
    RtItems items;
    std::set<EngravingItem*> seen;
    std::function<void(EngravingItem*)> add = [&](EngravingItem* e) {
        if (!e || e->generated() || !seen.insert(e).second) {
            return;
        }
        // A tuplet's number is made by layout from the tuplet's values; only its style is saved.
        if (e->isTextBase() && e->explicitParent() && e->explicitParent()->isTuplet()) {
            return;
        }
        items[e->type()].push_back(e);
        if (e->type() == ElementType::LYRICS) {
            add(static_cast<Lyrics*>(e)->separator());
        }
        if (e->isNote()) {
            Note* n = static_cast<Note*>(e);
            add(n->chord());
            add(n->tieFor());
            add(n->tieBack());
            for (Spanner* s : n->spannerFor()) {
                add(s);
            }
        }
    };
    for (MeasureBase* mb = score->first(); mb; mb = mb->next()) {
        if (!mb->isMeasure()) {
            continue;
        }
        // Segments that hold something: the others are the reader's and the editor's.
        for (Segment* s = static_cast<Measure*>(mb)->first(); s; s = s->next()) {
            if (!s->annotations().empty() || s->hasElements()) {
                add(s);
            }
        }
    }
    score->scanElements(add);
    for (const auto& [tick, sp] : score->spannerMap().map()) {
        add(sp);
    }
    return items;
}

//! The properties and the content in which two items differ, one line each.
std::vector<std::string> rtDifferences(const EngravingItem* saved, const EngravingItem* read)
{
    std::vector<std::string> lost;
    for (int p = 0; p < int(Pid::END); ++p) {
        const Pid pid = Pid(p);
        if (!rtCarried(saved, pid) || !rtOwns(saved, pid)) {
            continue;
        }
        const PropertyValue a = saved->getProperty(pid);
        const PropertyValue b = read->getProperty(pid);
        if (!rtSame(a, b)) {
            lost.push_back(std::string(propertyName(pid)) + ": saved " + rtText(a) + ", read " + rtText(b));
        }
    }
    if (rtContent(saved) != rtContent(read)) {
        lost.push_back("content: saved " + rtContent(saved) + ", read " + rtContent(read));
    }
    return lost;
}

class WriterRoundTripTests : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { StaffType::initStaffTypes(orva::Color::BLACK); }
    void SetUp() override
    {
        m_testMode = Quenor::testMode;
        Quenor::testMode = true;
    }

    void TearDown() override { Quenor::testMode = m_testMode; }

private:
    bool m_testMode = false;
};
}

// Every row of the score road finds its items in the score, every row of the item road makes
// its item, and every type the dispatch writes has a row.
TEST_F(WriterRoundTripTests, the_table_names_every_type_the_writer_handles)
{
    auto score = rtRead(kRtScore);
    const RtItems items = rtItems(score.get());
    compat::DummyElement* dummy = score->rootItem()->dummy();
    for (const RtRow& row : kRtTable) {
        SCOPED_TRACE(TConv::toXml(row.type).ascii());
        if (row.road == RtRoad::Score) {
            EXPECT_TRUE(items.count(row.type)) << "no item of the type in the score";
        } else if (row.road == RtRoad::Item) {
            std::unique_ptr<EngravingItem> item(Factory::createItem(row.type, dummy->segment()));
            EXPECT_TRUE(item);
        }
    }
    for (int i = 0; i <= int(ElementType::DUMMY); ++i) {
        const ElementType t = static_cast<ElementType>(i);
        std::unique_ptr<EngravingItem> item(Factory::createItem(t, dummy->segment(), false));
        if (!item || rtRow(t)) {
            continue;
        }
        // A type the dispatch does not know writes nothing.
        EXPECT_EQ(rtWriteItem(item.get()), "") << TConv::toXml(t).ascii() << " is written and has no row";
    }
}

TEST_F(WriterRoundTripTests, every_value_of_every_item_in_a_saved_score_reads_back)
{
    auto first = rtRead(kRtScore);
    for (auto& [type, list] : rtItems(first.get())) {
        const RtRow* row = rtRow(type);
        if (!row || row->road != RtRoad::Score) {
            continue;
        }
        for (EngravingItem* e : list) {
            rtChangeAll(e);
            rtChangeContent(e);
        }
    }
    // Again: the changes made items too (parentheses).
    RtItems before = rtItems(first.get());
    const std::string doc = rtWrite(first.get());
    auto second = rtRead(doc);
    const RtItems after = rtItems(second.get());

    for (const RtRow& row : kRtTable) {
        if (row.road != RtRoad::Score) {
            continue;
        }
        const std::string type = TConv::toXml(row.type).ascii();
        SCOPED_TRACE(type);
        const std::vector<EngravingItem*>& saved = before[row.type];
        const auto back = after.find(row.type);
        if (back == after.end() || back->second.size() != saved.size()) {
            ADD_FAILURE() << saved.size() << " " << type << " saved, "
                          << (back == after.end() ? 0 : back->second.size()) << " read back";
            continue;
        }
        for (size_t i = 0; i < saved.size(); ++i) {
            for (const std::string& d : rtDifferences(saved[i], back->second[i])) {
                ADD_FAILURE() << type << " #" << i << " " << d;
            }
        }
    }
}

TEST_F(WriterRoundTripTests, every_value_of_an_item_written_alone_reads_back)
{
    auto score = rtRead(kRtScore);
    compat::DummyElement* dummy = score->rootItem()->dummy();
    for (const RtRow& row : kRtTable) {
        if (row.road != RtRoad::Item) {
            continue;
        }
        const std::string type = TConv::toXml(row.type).ascii();
        SCOPED_TRACE(type);
        std::unique_ptr<EngravingItem> item(Factory::createItem(row.type, dummy->segment()));
        ASSERT_TRUE(item);
        item->setTrack(0);
        rtChangeAll(item.get());
        const std::string written = rtWriteItem(item.get());
        ASSERT_FALSE(written.empty());
        std::unique_ptr<EngravingItem> back(Factory::createItem(row.type, dummy->segment()));
        back->setTrack(0);
        XmlReader e(orva::ByteArray(written.data(), written.size()));
        ASSERT_TRUE(e.readNextStartElement());
        read460::Read460().doReadItem(back.get(), e);
        for (const std::string& d : rtDifferences(item.get(), back.get())) {
            ADD_FAILURE() << type << " " << d;
        }
    }
}

// Open, save, reopen: an up and a down arpeggio keep their direction, and a fret diagram its
// fingering, distance and alignment setting. The second save of such a file equals the first,
// so only a comparison with what was read shows the loss.
TEST_F(WriterRoundTripTests, arpeggio_directions_and_a_diagrams_fingering_survive_open_save_reopen)
{
    const std::string file = R"(<?xml version="1.0" encoding="UTF-8"?>
<tessiva version="4.70"><Score><Division>480</Division>
<Part id="1"><Staff id="1"><StaffType group="pitched"><name>stdNormal</name></StaffType></Staff>
<trackName>Guitar</trackName><Instrument id="guitar"><trackName>Guitar</trackName></Instrument></Part>
<Staff id="1"><Measure><voice><TimeSig><sigN>2</sigN><sigD>4</sigD></TimeSig>
<FretDiagram><minDistance>2</minDistance><fretFingering>0,3,2,0,1,0</fretFingering><excludeVerticalAlign>1</excludeVerticalAlign>
<fretDiagram><string no="1"><dot fret="3">normal</dot></string></fretDiagram></FretDiagram>
<Chord><durationType>quarter</durationType><Arpeggio><subtype>1</subtype></Arpeggio>
<Note><pitch>60</pitch><tpc>14</tpc></Note><Note><pitch>64</pitch><tpc>18</tpc></Note></Chord>
<Chord><durationType>quarter</durationType><Arpeggio><subtype>2</subtype></Arpeggio>
<Note><pitch>60</pitch><tpc>14</tpc></Note><Note><pitch>64</pitch><tpc>18</tpc></Note></Chord>
</voice></Measure></Staff></Score></tessiva>)";
    auto opened = rtRead(file);
    auto reopened = rtRead(rtWrite(opened.get()));
    const Segment* s = reopened->firstMeasure()->first(SegmentType::ChordRest);
    ASSERT_TRUE(s && s->next(SegmentType::ChordRest));
    const auto arpeggioOf = [](const Segment* seg) {
        const EngravingItem* e = seg->element(0);
        return e && e->isChord() ? static_cast<const Chord*>(e)->arpeggio() : nullptr;
    };
    ASSERT_TRUE(arpeggioOf(s) && arpeggioOf(s->next(SegmentType::ChordRest)));
    EXPECT_EQ(arpeggioOf(s)->arpeggioType(), ArpeggioType::UP);
    EXPECT_EQ(arpeggioOf(s->next(SegmentType::ChordRest))->arpeggioType(), ArpeggioType::DOWN);

    const FretDiagram* fd = nullptr;
    for (const EngravingItem* a : s->annotations()) {
        if (a->type() == ElementType::FRET_DIAGRAM) {
            fd = static_cast<const FretDiagram*>(a);
        }
    }
    ASSERT_TRUE(fd);
    EXPECT_EQ(fd->fingering(), std::vector<int>({ 0, 3, 2, 0, 1, 0 }));
    EXPECT_EQ(fd->getProperty(Pid::MIN_DISTANCE), PropertyValue(Spatium(2.0)));
    EXPECT_TRUE(fd->getProperty(Pid::EXCLUDE_VERTICAL_ALIGN).value<bool>());
}

// The last measure holds more than its length: a line ending in that overflow lies past the
// score's end. Its end is written where the measure's music puts it, and its start must point
// there too, or the score read back loses the line.
TEST_F(WriterRoundTripTests, a_line_ending_past_the_score_in_an_overfull_last_measure_survives_save_reopen)
{
    const std::string file = R"(<?xml version="1.0" encoding="UTF-8"?>
<tessiva version="4.70"><Score><Division>480</Division>
<Part id="1"><Staff id="1"><StaffType group="pitched"><name>stdNormal</name></StaffType></Staff>
<trackName>Piano</trackName><Instrument id="piano"><trackName>Piano</trackName></Instrument></Part>
<Staff id="1"><Measure><voice><TimeSig><sigN>4/4</sigN><sigD>4</sigD></TimeSig>
<Spanner type="HairPin"><HairPin><subtype>0</subtype></HairPin><next><location><measures>1</measures><fractions>1/2</fractions></location></next></Spanner>
<Chord><durationType>whole</durationType><Note><pitch>60</pitch><tpc>14</tpc></Note></Chord>
</voice></Measure>
<Measure len="1/4"><voice>
<Chord><durationType>half</durationType><Note><pitch>67</pitch><tpc>15</tpc></Note></Chord>
<Spanner type="HairPin"><prev><location><measures>-1</measures><fractions>-1/2</fractions></location></prev></Spanner>
<Rest><durationType>half</durationType></Rest>
</voice></Measure></Staff></Score></tessiva>)";
    auto opened = rtRead(file);
    ASSERT_EQ(opened->spannerMap().size(), 1u);
    // Where the read puts the end (in the overflow, or at the score's end) is the reader's
    // business; what is read must come back.
    const Fraction end = opened->spannerMap().begin()->second->tick2();
    ASSERT_GT(end, Fraction(1, 1));
    const std::string saved = rtWrite(opened.get());
    auto reopened = rtRead(saved);
    ASSERT_EQ(reopened->spannerMap().size(), 1u) << saved;
    const Spanner* hairpin = reopened->spannerMap().begin()->second;
    EXPECT_EQ(hairpin->type(), ElementType::HAIRPIN);
    EXPECT_EQ(hairpin->tick(), Fraction(0, 1));
    EXPECT_EQ(hairpin->tick2(), end);
    EXPECT_EQ(rtWrite(reopened.get()), saved);
}
