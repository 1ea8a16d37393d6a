// Item readers of the current format on small hand-written elements: each case reads one
// element into an item of a two-staff piano score and checks the model it leaves.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <string>

#include "engraving/dom/accidental.h"
#include "engraving/dom/capo.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/clef.h"
#include "engraving/dom/drumset.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/figuredbass.h"
#include "engraving/dom/figuredbassitem.h"
#include "engraving/dom/fretdiagram.h"
#include "engraving/dom/guitarbend.h"
#include "engraving/dom/guitarbendtext.h"
#include "engraving/dom/hairpin.h"
#include "engraving/dom/image.h"
#include "engraving/dom/imagestore.h"
#include "engraving/dom/harmony.h"
#include "engraving/dom/instrument.h"
#include "engraving/dom/interval.h"
#include "engraving/dom/keysig.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/note.h"
#include "engraving/dom/ottava.h"
#include "engraving/dom/part.h"
#include "engraving/dom/pedal.h"
#include "engraving/dom/rest.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/slur.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/staffstate.h"
#include "engraving/dom/stringtunings.h"
#include "engraving/dom/tempotext.h"
#include "engraving/dom/textline.h"
#include "engraving/dom/text.h"
#include "engraving/dom/tie.h"
#include "engraving/dom/timesig.h"
#include "engraving/dom/tremolosinglechord.h"
#include "engraving/dom/tremolotwochord.h"
#include "engraving/dom/trill.h"
#include "engraving/dom/tuplet.h"
#include "engraving/dom/vibrato.h"
#include "engraving/dom/volta.h"
#include "engraving/rendering/score/tests/layout_pianoscore.h"
#include "engraving/rw/compat/dummyelement.h"
#include "engraving/rw/compat/tremolocompat.h"
#include "engraving/rw/read460/readcontext.h"
#include "engraving/rw/read460/tread.h"
#include "engraving/rw/write/twrite.h"
#include "engraving/rw/write/writecontext.h"
#include "engraving/rw/xmlreader.h"
#include "engraving/rw/xmlwriter.h"
#include "draw/iimageprovider.h"
#include "draw/types/pixmap.h"
#include "global/io/buffer.h"
#include "global/modularity/ioc.h"
#include "global/tests/log_testsupport.h"
#include "engraving/style/style.h"

using namespace tes::engraving;
using orva::String;

namespace {
// Fixture for every case: each test gets a freshly built piano score, and items made during the
// test are kept in m_owned so they are deleted when the fixture is.
class TReadItemsTests : public ::testing::Test
{
protected:
    // Builds a two-measure score with no title frame, no chords and no eighths, so the first
    // measure's chord-rest segment is empty and free for the items each case creates.
    void SetUp() override
    {
        layouttests::PianoScoreSpec spec;
        spec.measures = 2;
        spec.titleFrame = false;
        spec.chords = false;
        spec.eighths = false;
        m_score = layouttests::PianoScoreBuilder::build(spec);
    }

    Score* score() const { return m_score.get(); }
    // Anchor for items that need a segment parent: the first chord-rest segment of the first
    // measure. Items made on it are not added to the segment, only parented to it.
    Segment* crSegment() const { return m_score->firstMeasure()->first(SegmentType::ChordRest); }

    //! Reads the document's root element into the item with a fresh context.
    template<typename T>
    void readInto(T* item, const std::string& xml, int version = 470)
    {
        // The version is set on the score before reading because some readers branch on it. The
        // pedal case passes 460 to reach the older rule, and every other case reads as 470.
        m_score->setMscVersion(version);
        XmlReader e(orva::ByteArray(xml.data(), xml.size()));
        // Positions the reader on the root element, for example <Rest>, so the item's reader
        // starts inside it. An ASSERT here returns only from this helper, and the calling case
        // then goes on to check the untouched item.
        ASSERT_TRUE(e.readNextStartElement());
        // A new context per call keeps state from one read, such as tuplet or spanner ids, out of
        // the next.
        read460::ReadContext ctx(m_score.get());
        read460::TRead::read(item, e, ctx);
        // An XML error, such as malformed markup in a case string, fails the case and prints the
        // reader's own message.
        EXPECT_FALSE(e.isError()) << e.errorString().toStdString();
    }

    Chord* newChord()
    {
        // Each chord is parented to the shared segment and set to track 0, so it belongs to staff
        // 0. Cases that change staff 0's transposition or drumset therefore affect the chords read
        // afterwards.
        Chord* c = Factory::createChord(crSegment());
        c->setTrack(0);
        m_owned.emplace_back(c);
        return c;
    }

    template<typename T>
    T* own(T* item)
    {
        // Ownership of the item passes to the fixture, which makes this usable inline around any
        // Factory call.
        m_owned.emplace_back(item);
        return item;
    }

    // m_owned is declared after m_score, so C++ destroys it first. Every owned item is therefore
    // deleted while its score is still alive.
    std::unique_ptr<MasterScore> m_score;
    std::vector<std::unique_ptr<EngravingItem> > m_owned;
};
}

TEST_F(TReadItemsTests, chord_rest_duration_follows_dots_read_before_the_type)
{
    // Each case gives the children of a <Rest> element in file order, with the length and dot
    // count expected once it is read.
    struct Case {
        const char* children;
        Fraction ticks;
        int dots;
        const char* label;
    };
    // The worked value for the first case: dots read before the type apply to it, so a quarter
    // with two dots is 1/4 + 1/8 + 1/16 = 7/16. When dots follow the type they are still stored
    // but the length stays 1/4. Nine dots are held at four. A measure rest takes its length from
    // <duration> and ends with zero dots.
    const Case cases[] = {
        { "<dots>2</dots><durationType>quarter</durationType>", Fraction(7, 16), 2, "dots before the type count" },
        { "<durationType>quarter</durationType><dots>2</dots>", Fraction(1, 4), 2, "dots after the type change only the type" },
        { "<durationType>eighth</durationType><dots>9</dots>", Fraction(1, 8), 4, "dots are clamped to four" },
        { "<durationType>nonsense</durationType>", Fraction(1, 4), 0, "an unknown type reads as a quarter" },
        { "<dots>1</dots><durationType>measure</durationType><duration>3/4</duration>", Fraction(3, 4), 0,
          "a measure rest drops its dots and takes its duration" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A new rest per case keeps dots and type from an earlier case from leaking into the next
        // read.
        Rest* r = own(Factory::createRest(crSegment()));
        readInto(r, std::string("<Rest>") + c.children + "</Rest>");
        EXPECT_EQ(r->ticks(), c.ticks);
        EXPECT_EQ(r->durationType().dots(), c.dots);
    }
}

TEST_F(TReadItemsTests, beam_mode_takes_tokens_and_plain_numbers)
{
    struct Case {
        const char* text;
        BeamMode mode;
    };
    // The beam mode takes both named tokens and plain numbers. The case expects "5" to read as
    // MID, and text that is neither a token nor a number falls back to AUTO.
    const Case cases[] = { { "begin", BeamMode::BEGIN }, { "no", BeamMode::NONE }, { "5", BeamMode::MID }, { "xyz", BeamMode::AUTO } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Chord* ch = newChord();
        readInto(ch, std::string("<Chord><BeamMode>") + c.text + "</BeamMode></Chord>");
        EXPECT_EQ(ch->beamMode(), c.mode);
    }
}

TEST_F(TReadItemsTests, chord_stays_visible_and_keeps_sorted_notes_with_their_own_visibility)
{
    Chord* ch = newChord();
    // The chord's own <visible>0</visible> is expected to be ignored, while each note keeps its
    // own. The notes are given high pitch first so that the check below shows the reader sorts
    // them by pitch.
    readInto(ch, "<Chord><visible>0</visible><durationType>quarter</durationType>"
                 "<Note><pitch>67</pitch><tpc>15</tpc></Note>"
                 "<Note><visible>0</visible><pitch>60</pitch><tpc>14</tpc></Note></Chord>");
    EXPECT_TRUE(ch->visible());
    ASSERT_EQ(ch->notes().size(), 2u);
    // After sorting, pitch 60 comes first, even though it was written second, and it carries the
    // invisibility written on it.
    EXPECT_EQ(ch->notes().front()->pitch(), 60);
    EXPECT_FALSE(ch->notes().front()->visible());
    EXPECT_TRUE(ch->notes().back()->visible());
}

TEST_F(TReadItemsTests, note_spelling_outside_the_table_is_respelled_from_the_pitch)
{
    struct Case {
        const char* children;
        int pitch;
        int tpc;
        const char* label;
    };
    // Spellings outside the table are recomputed from the pitch. Pitch 60 with tpc 99 or -20 comes
    // back as 14. Pitch 200 is first held at 127, and 127 is then spelled 15. A valid pair such as
    // 61/21 is kept unchanged.
    const Case cases[] = {
        { "<pitch>61</pitch><tpc>21</tpc>", 61, 21, "a valid spelling is kept" },
        { "<pitch>60</pitch><tpc>99</tpc>", 60, 14, "a spelling past the table is recomputed" },
        { "<pitch>60</pitch><tpc>-20</tpc><tpc2>77</tpc2>", 60, 14, "both spellings below and above the table" },
        { "<pitch>200</pitch>", 127, 15, "a pitch above the range is clamped before spelling" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Chord* ch = newChord();
        readInto(ch, std::string("<Chord><durationType>quarter</durationType><Note>") + c.children + "</Note></Chord>");
        ASSERT_EQ(ch->notes().size(), 1u);
        const Note* n = ch->notes().front();
        EXPECT_EQ(n->pitch(), c.pitch);
        EXPECT_EQ(n->tpc1(), c.tpc);
        // The written spelling is not pinned to one value here. The check is only that, whatever
        // the file gave, tpc2 lands within -8 to 40.
        EXPECT_GE(n->tpc2(), -8);
        EXPECT_LE(n->tpc2(), 40);
    }
}

// A saved file holds a note's written spelling only where it differs from the sounding one, and
// a file from elsewhere may give the sounding one alone: the staff's transposition supplies the
// written one, and neither the pitch nor the sounding spelling moves.
TEST_F(TReadItemsTests, note_without_a_written_spelling_takes_it_from_the_transposition)
{
    struct Case {
        const char* children;
        Interval transpose;
        int pitch;
        int tpc1;
        int tpc2;
        const char* label;
    };
    // Intervals for the two transposing instruments in the labels, as a diatonic step and a
    // chromatic count: B flat is one step and two semitones down, and E flat is five steps and
    // nine semitones down.
    const Interval bFlat(-1, -2);
    const Interval eFlat(-5, -9);
    // Without a <tpc2>, the written spelling is derived from the transposition. For the B flat
    // instrument, concert tpc 14 becomes 16, and for the E flat instrument, 11 becomes 14. An
    // explicit <tpc2> in the file wins over the derived one. With no transposition, both spellings
    // are equal.
    const Case cases[] = {
        { "<pitch>60</pitch><tpc>14</tpc>", bFlat, 60, 14, 16, "a B flat instrument's concert C is written D" },
        { "<pitch>63</pitch><tpc>11</tpc>", eFlat, 63, 11, 14, "an E flat instrument's concert E flat is written C" },
        { "<pitch>60</pitch><tpc>14</tpc><tpc2>16</tpc2>", bFlat, 60, 14, 16, "a written spelling of the file is kept" },
        { "<pitch>61</pitch><tpc>21</tpc><tpc2>23</tpc2>", bFlat, 61, 21, 23, "so is a sharp one" },
        { "<pitch>61</pitch><tpc>21</tpc>", Interval(), 61, 21, 21, "without a transposition both are the same" },
    };
    // The instrument at tick 0 of staff 0's part is the one whose transposition the note reader
    // consults, because newChord puts chords on track 0.
    Instrument* instrument = score()->staff(0)->part()->instrument(Fraction(0, 1));
    ASSERT_TRUE(instrument);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The transposition is set before the chord is created and read, because the written
        // spelling is derived while the note is read.
        instrument->setTranspose(c.transpose);
        Chord* ch = newChord();
        readInto(ch, std::string("<Chord><durationType>quarter</durationType><Note>") + c.children + "</Note></Chord>");
        ASSERT_EQ(ch->notes().size(), 1u);
        const Note* n = ch->notes().front();
        EXPECT_EQ(n->pitch(), c.pitch);
        EXPECT_EQ(n->tpc1(), c.tpc1);
        EXPECT_EQ(n->tpc2(), c.tpc2);
    }
    // The instrument is reset to no transposition so that nothing read later in this case sees a
    // leftover interval.
    instrument->setTranspose(Interval());
}

TEST_F(TReadItemsTests, parenthesis_group_indexes_count_drum_notes_in_their_staff_order)
{
    // The writer counts a drum chord's notes top to bottom on the staff: the pedal hi-hat
    // (line 9) comes before the snare (line 3) although its pitch is higher.
    Staff* staff = score()->staff(0);
    // A percussion group and the default drumset make note lines come from the drumset instead of
    // from pitch. That is what places pitch 44 above pitch 38 on the staff.
    staff->staffType(Fraction(0, 1))->setGroup(StaffGroup::PERCUSSION);
    Instrument* instrument = staff->part()->instrument(Fraction(0, 1));
    ASSERT_TRUE(instrument);
    instrument->setDrumset(&defaultDrumset());

    Chord* ch = newChord();
    // Pitch 38 is written first, yet NoteIdx 0 is expected to select pitch 44, because indexes
    // follow staff order top to bottom and not file order or pitch order.
    readInto(ch, "<Chord><durationType>quarter</durationType>"
                 "<Note><pitch>38</pitch><tpc>16</tpc></Note>"
                 "<Note><pitch>44</pitch><tpc>18</tpc></Note>"
                 "<NoteParenGroup><Notes><NoteIdx>0</NoteIdx></Notes></NoteParenGroup></Chord>");
    ASSERT_EQ(ch->noteParenthesisInfos().size(), 1u);
    const NoteParenthesisInfo* info = ch->noteParenthesisInfos().front();
    ASSERT_EQ(info->notes.size(), 1u);
    EXPECT_EQ(info->notes.front()->pitch(), 44);
    EXPECT_EQ(info->notes.front()->line(), 9);
    ASSERT_EQ(ch->notes().size(), 2u);
    // The chord's note list also puts the hi-hat first, so its order agrees with the index the
    // parenthesis group used.
    EXPECT_EQ(ch->notes().front()->pitch(), 44);

    // Restores the instrument and staff type, which this case changed on the fixture's score.
    instrument->setDrumset(nullptr);
    staff->staffType(Fraction(0, 1))->setGroup(StaffGroup::STANDARD);
}

TEST_F(TReadItemsTests, accidental_bracket_accepts_the_four_kinds_only)
{
    struct Case {
        const char* text;
        AccidentalBracket bracket;
    };
    // Only 0 to 3 map to a bracket kind. Any other number, or text, leaves the bracket as it was
    // before reading, which in these cases is the preset PARENTHESIS.
    const Case cases[] = {
        { "0", AccidentalBracket::NONE }, { "1", AccidentalBracket::PARENTHESIS }, { "2", AccidentalBracket::BRACKET },
        { "3", AccidentalBracket::BRACE }, { "4", AccidentalBracket::PARENTHESIS }, { "-1", AccidentalBracket::PARENTHESIS },
        { "x", AccidentalBracket::PARENTHESIS },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Accidental* a = own(Factory::createAccidental(score()->rootItem()->dummy()));
        // The preset is PARENTHESIS, so cases that expect PARENTHESIS for "4", "-1" and "x" show
        // the value was left unchanged, while "1" shows it was actually read.
        a->setBracket(AccidentalBracket::PARENTHESIS);
        // The subtype follows the bracket, so a rejected bracket must not stop the rest of the
        // element from being read. The SHARP check below confirms this.
        readInto(a, std::string("<Accidental><bracket>") + c.text + "</bracket><subtype>accidentalSharp</subtype></Accidental>");
        EXPECT_EQ(a->bracket(), c.bracket);
        EXPECT_EQ(a->accidentalType(), AccidentalType::SHARP);
    }
}

TEST_F(TReadItemsTests, key_signature_keeps_its_written_key_whatever_the_order_of_the_two_keys)
{
    struct Case {
        const char* children;
        Key key;
        Key concertKey;
        const char* label;
    };
    // The written key is the actual key, whichever of the two elements comes first. For concert -1
    // with actual 1, the written key is G and the concert key F. A concert key of 12 is held at
    // seven sharps (C_S). A bare <subtype> of 3 sets both keys to A.
    const Case cases[] = {
        { "<concertKey>1</concertKey><actualKey>1</actualKey>", Key::G, Key::G, "G major saved as written" },
        { "<actualKey>1</actualKey><concertKey>1</concertKey>", Key::G, Key::G, "the same keys in the other order" },
        { "<concertKey>-1</concertKey><actualKey>1</actualKey>", Key::G, Key::F, "a transposed signature" },
        { "<actualKey>1</actualKey><concertKey>-1</concertKey>", Key::G, Key::F, "transposed, concert key last" },
        { "<concertKey>12</concertKey>", Key::C_S, Key::C_S, "keys beyond seven are clamped" },
        { "<subtype>3</subtype>", Key::A, Key::A, "only the subtype" },
    };
    Segment* keySeg = score()->firstMeasure()->first(SegmentType::KeySig);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        KeySig* ks = own(Factory::createKeySig(keySeg));
        // Track 0 ties the signature to staff 0, whose part transposition can relate the written
        // key to the concert key.
        ks->setTrack(0);
        readInto(ks, std::string("<KeySig>") + c.children + "</KeySig>");
        EXPECT_EQ(ks->key(), c.key);
        EXPECT_EQ(ks->concertKey(), c.concertKey);
    }
}

TEST_F(TReadItemsTests, custom_key_signature_without_symbols_is_atonal)
{
    KeySig* ks = own(Factory::createKeySig(score()->firstMeasure()->first(SegmentType::KeySig)));
    // A custom signature given no key symbols is expected to end up with no mode (KeyMode::NONE).
    readInto(ks, "<KeySig><custom>1</custom><concertKey>0</concertKey></KeySig>");
    EXPECT_TRUE(ks->isCustom());
    EXPECT_EQ(ks->mode(), KeyMode::NONE);
}

TEST_F(TReadItemsTests, time_signature_reads_both_forms_and_refuses_a_zero_denominator)
{
    struct Case {
        const char* children;
        Fraction sig;
        Fraction stretch;
        const char* label;
    };
    // Expected signature and stretch per case. In the old form the two numerators are added: 3 + 2
    // over 8 gives 5/8. A stretch of 2/4 is reduced to 1/2. Any signature that is not a valid
    // positive fraction, including a zero denominator, falls back to 4/4, and a stretch that
    // cannot be used falls back to 1/1.
    const Case cases[] = {
        { "<sigN>3</sigN><sigD>8</sigD>", Fraction(3, 8), Fraction(1, 1), "current form" },
        { "<nom1>3</nom1><nom2>2</nom2><den>8</den>", Fraction(5, 8), Fraction(1, 1), "old form adds the numerators" },
        // A negative signature gives no measure length: 4/4 with a warning.
        { "<nom1>3</nom1><nom2>2</nom2><den>-8</den>", Fraction(4, 4), Fraction(1, 1), "old form with a negative denominator" },
        { "<sigN>3</sigN><sigD>-4</sigD>", Fraction(4, 4), Fraction(1, 1), "the sign moves to the numerator" },
        { "<sigN>-3</sigN><sigD>-4</sigD>", Fraction(3, 4), Fraction(1, 1), "two negative parts" },
        { "<sigN>4</sigN><sigD>-2147483648</sigD>", Fraction(4, 4), Fraction(1, 1), "the lowest int as denominator" },
        { "<sigN>3</sigN><sigD>4</sigD><stretchN>1</stretchN><stretchD>1000000</stretchD>", Fraction(3, 4),
          Fraction(1, 1), "a stretch that no measure can take" },
        { "<sigN>3</sigN><sigD>4</sigD><stretchN>2</stretchN><stretchD>4</stretchD>", Fraction(3, 4), Fraction(1, 2),
          "stretch reduced" },
        { "<sigN>3</sigN><sigD>0</sigD>", Fraction(4, 4), Fraction(1, 1), "zero denominator" },
        { "<sigN>3</sigN><sigD>4</sigD><stretchN>2</stretchN><stretchD>0</stretchD>", Fraction(3, 4), Fraction(1, 1),
          "zero stretch denominator" },
    };
    Segment* tsSeg = score()->firstMeasure()->first(SegmentType::TimeSig);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TimeSig* ts = own(Factory::createTimeSig(tsSeg));
        readInto(ts, std::string("<TimeSig>") + c.children + "</TimeSig>");
        // Numerator and denominator are compared one by one because Fraction equality can treat
        // 2/4 and 1/2 as the same. Comparing parts also checks the exact form the reader stored.
        EXPECT_EQ(ts->sig().numerator(), c.sig.numerator());
        EXPECT_EQ(ts->sig().denominator(), c.sig.denominator());
        EXPECT_EQ(ts->stretch(), c.stretch);
    }
}

TEST_F(TReadItemsTests, clef_without_a_type_reads_as_treble)
{
    Clef* c = own(Factory::createClef(score()->firstMeasure()->first(SegmentType::HeaderClef)));
    // Both clef types are set to INVALID first, so the G checked below can only have come from the
    // reader's default for a missing type.
    c->setClefType(ClefTypeList(ClefType::INVALID, ClefType::INVALID));
    readInto(c, "<Clef><isHeader>1</isHeader></Clef>");
    EXPECT_EQ(c->clefType(), ClefType::G);
    EXPECT_TRUE(c->isHeader());
}

TEST_F(TReadItemsTests, tuplet_ratio_and_length_come_from_notes_and_base)
{
    struct Case {
        const char* children;
        Fraction ratio;
        Fraction ticks;
        const char* label;
    };
    // A tuplet's length is its normal count times its base duration. For a triplet of eighths that
    // is 2 × 1/8 = 1/4. With a dotted quarter base it is 4 × 3/8 = 3/2. Dots read before
    // <baseNote> are dropped, giving 2 × 1/4 = 1/2. Without a base note, the length stays zero.
    const Case cases[] = {
        { "<actualNotes>3</actualNotes><normalNotes>2</normalNotes><baseNote>eighth</baseNote>", Fraction(3, 2),
          Fraction(1, 4), "triplet of eighths" },
        { "<actualNotes>3</actualNotes><normalNotes>-2</normalNotes><baseNote>eighth</baseNote>", Fraction(-3, 2),
          Fraction(1, 4), "a negative normal count moves the sign" },
        { "<actualNotes>5</actualNotes><normalNotes>4</normalNotes><baseNote>quarter</baseNote><baseDots>1</baseDots>",
          Fraction(5, 4), Fraction(3, 2), "dots after the base count" },
        { "<actualNotes>3</actualNotes><normalNotes>2</normalNotes><baseDots>1</baseDots><baseNote>quarter</baseNote>",
          Fraction(3, 2), Fraction(1, 2), "dots before the base are lost" },
        { "<actualNotes>3</actualNotes><normalNotes>2</normalNotes>", Fraction(3, 2), Fraction(0, 1),
          "no base note gives no length" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Tuplet* t = own(Factory::createTuplet(score()->firstMeasure()));
        // The id attribute is read from the element itself and not from a child, and every case
        // expects it to come back as 4.
        readInto(t, std::string("<Tuplet id=\"4\">") + c.children + "</Tuplet>");
        EXPECT_EQ(t->ratio().numerator(), c.ratio.numerator());
        EXPECT_EQ(t->ratio().denominator(), c.ratio.denominator());
        EXPECT_EQ(t->ticks(), c.ticks);
        EXPECT_EQ(t->id(), 4);
    }
}

TEST_F(TReadItemsTests, tremolo_element_kind_follows_the_rules_of_its_form)
{
    struct Case {
        const char* xml;
        bool single;
        bool two;
        TremoloType type;
        const char* label;
    };
    // The old <Tremolo> element becomes a two-chord tremolo for a c-type subtype and a
    // single-chord one otherwise, including an unknown subtype. In the last case, <play> arrives
    // before any subtype, so an eighth single-chord tremolo is created first and the later subtype
    // then types it R16.
    const Case cases[] = {
        { "<Tremolo><subtype>c16</subtype></Tremolo>", false, true, TremoloType::C16, "old element, two-chord type" },
        { "<Tremolo><subtype>r32</subtype></Tremolo>", true, false, TremoloType::R32, "old element, single-chord type" },
        { "<Tremolo><subtype>xyz</subtype></Tremolo>", true, false, TremoloType::INVALID_TREMOLO, "unknown type" },
        { "<Tremolo><play>0</play><subtype>r16</subtype></Tremolo>", true, false, TremoloType::R16,
          "a property first makes an eighth tremolo that the subtype then types" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Chord* ch = newChord();
        readInto(ch, std::string("<Chord><durationType>quarter</durationType>") + c.xml + "</Chord>");
        // Exactly one of the two tremolo kinds is expected on the chord. The type is then checked
        // on whichever one exists.
        EXPECT_EQ(ch->tremoloSingleChord() != nullptr, c.single);
        EXPECT_EQ(ch->tremoloTwoChord() != nullptr, c.two);
        if (ch->tremoloSingleChord()) {
            EXPECT_EQ(ch->tremoloSingleChord()->tremoloType(), c.type);
        }
        if (ch->tremoloTwoChord()) {
            EXPECT_EQ(ch->tremoloTwoChord()->tremoloType(), c.type);
        }
    }
}

TEST_F(TReadItemsTests, typed_tremolo_ignores_a_subtype_of_the_other_kind)
{
    Chord* ch = newChord();
    // A single-chord tremolo element given a two-chord subtype keeps its kind. The c8 value is not
    // taken, and no two-chord tremolo appears.
    readInto(ch, "<Chord><durationType>quarter</durationType>"
                 "<TremoloSingleChord><subtype>c8</subtype></TremoloSingleChord></Chord>");
    ASSERT_NE(ch->tremoloSingleChord(), nullptr);
    EXPECT_EQ(ch->tremoloTwoChord(), nullptr);
    EXPECT_NE(ch->tremoloSingleChord()->tremoloType(), TremoloType::C8);
}

TEST_F(TReadItemsTests, volta_endings_and_anchor)
{
    struct Case {
        const char* text;
        std::vector<int> endings;
    };
    // The endings list is comma-separated. Spaces and empty items are skipped, so "1,,3" gives {1,
    // 3}. A single token that is not a number, as in "1,x", empties the whole list, and empty text
    // gives no endings.
    const Case cases[] = {
        { "1, 2", { 1, 2 } }, { "1,,3", { 1, 3 } }, { "1,x", {} }, { "", {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Volta* v = own(Factory::createVolta(score()->rootItem()->dummy()));
        readInto(v, std::string("<Volta><endings>") + c.text + "</endings><anchor>0</anchor></Volta>");
        EXPECT_EQ(v->endings(), c.endings);
        // An anchor of 0 reads as MEASURE in every case, whatever the endings text.
        EXPECT_EQ(v->anchor(), Spanner::Anchor::MEASURE);
    }
}

TEST_F(TReadItemsTests, slur_segments_keep_the_index_they_were_written_with)
{
    struct Case {
        const char* segments;
        size_t count;
        const char* label;
    };
    // A segment's "no" attribute is its index. no=2 creates default segments at 0 and 1, for 3 in
    // all. Segments without an index are appended. 99999999 is capped so that the list holds 1001
    // segments, meaning index 1000. A negative index is appended.
    const Case cases[] = {
        { "<SlurSegment no=\"2\"><o1 x=\"1\" y=\"0\"/></SlurSegment>", 3, "a gap is filled with default segments" },
        { "<TieSegment><o1 x=\"1\" y=\"0\"/></TieSegment><TieSegment/>", 2, "segments without an index append" },
        { "<SlurSegment no=\"99999999\"/>", 1001, "a huge index is capped" },
        { "<SlurSegment no=\"-5\"/>", 1, "a negative index appends" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Slur* s = own(Factory::createSlur(score()->rootItem()->dummy()));
        readInto(s, std::string("<Slur>") + c.segments + "</Slur>");
        EXPECT_EQ(s->spannerSegments().size(), c.count);
    }
}

TEST_F(TReadItemsTests, slur_segment_offsets_are_in_spatium_and_non_finite_values_become_zero)
{
    Slur* s = own(Factory::createSlur(score()->rootItem()->dummy()));
    // The o3 grip maps to BEZIER2. Its offsets are multiplied by the spatium, and the NaN x is
    // replaced by zero.
    readInto(s, "<Slur><SlurSegment no=\"1\"><o3 x=\"nan\" y=\"2\"/></SlurSegment></Slur>");
    ASSERT_EQ(s->spannerSegments().size(), 2u);
    const SlurTieSegment* seg = static_cast<const SlurTieSegment*>(s->spannerSegments().back());
    EXPECT_DOUBLE_EQ(seg->ups(SlurTieGrip::BEZIER2).off.x(), 0.0);
    EXPECT_DOUBLE_EQ(seg->ups(SlurTieGrip::BEZIER2).off.y(), 2.0 * score()->style().spatium());
    // The filler segment at index 0, created for the gap, has a zero offset.
    const SlurTieSegment* filler = static_cast<const SlurTieSegment*>(s->spannerSegments().front());
    EXPECT_DOUBLE_EQ(filler->ups(SlurTieGrip::BEZIER2).off.y(), 0.0);
}

TEST_F(TReadItemsTests, ottava_subtype_by_name_or_number_and_out_of_range_default)
{
    struct Case {
        const char* text;
        OttavaType type;
    };
    // A name or a number in range selects the type: "2" reads as 15MA. Unknown text and the number
    // 250 both give 8VA.
    const Case cases[] = {
        { "15mb", OttavaType::OTTAVA_15MB }, { "2", OttavaType::OTTAVA_15MA }, { "nothing", OttavaType::OTTAVA_8VA },
        { "250", OttavaType::OTTAVA_8VA },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Ottava* o = own(Factory::createOttava(score()->rootItem()->dummy()));
        // The preset 22MB differs from every expected result, so each expected 8VA comes from the
        // reader's default and not from a leftover value.
        o->setOttavaType(OttavaType::OTTAVA_22MB);
        readInto(o, std::string("<Ottava><subtype>") + c.text + "</subtype></Ottava>");
        EXPECT_EQ(o->ottavaType(), c.type);
    }
}

TEST_F(TReadItemsTests, line_segments_are_read_in_order_and_take_the_line_visibility)
{
    Hairpin* h = own(Factory::createHairpin(score()->rootItem()->dummy()));
    // Hairpin subtype 1 reads as a diminuendo, and 960 ticks is 1/2, so a quarter is 480 ticks.
    // Each <Segment> is appended in file order, with its segment type from its own subtype.
    readInto(h, "<HairPin><subtype>1</subtype><ticks>960</ticks>"
                "<Segment><subtype>1</subtype><off2 x=\"2\" y=\"inf\"/></Segment>"
                "<Segment><subtype>9</subtype><visible>0</visible></Segment>"
                "<Segment><subtype>3</subtype></Segment></HairPin>");
    EXPECT_EQ(h->hairpinType(), HairpinType::DIM_HAIRPIN);
    EXPECT_EQ(h->ticks(), Fraction(1, 2));
    ASSERT_EQ(h->spannerSegments().size(), 3u);
    const SpannerSegment* first = h->spannerSegments()[0];
    EXPECT_EQ(first->spannerSegmentType(), SpannerSegmentType::BEGIN);
    // Segment offsets are given in spatium units: x=2 becomes two spatium. The infinite y is
    // replaced by zero.
    EXPECT_DOUBLE_EQ(first->offset2().x(), 2.0 * score()->style().spatium());
    EXPECT_DOUBLE_EQ(first->offset2().y(), 0.0);
    EXPECT_EQ(h->spannerSegments()[1]->spannerSegmentType(), SpannerSegmentType::SINGLE);
    // The second segment's <visible>0</visible> is not kept, because segments take their
    // visibility from the line.
    EXPECT_TRUE(h->spannerSegments()[1]->visible());
    EXPECT_EQ(h->spannerSegments()[2]->spannerSegmentType(), SpannerSegmentType::END);
}

TEST_F(TReadItemsTests, a_lines_colour_is_its_line_colour_and_trills_and_vibratos_are_drawn_in_it)
{
    // A trill or vibrato is painted in its own colour: read back, it must show the one saved.
    const orva::Color red(255, 0, 0);
    // Red, as the color element the line readers accept. Both trill and vibrato must end with it
    // as their line colour and as their item colour.
    const std::string colour = "<color r=\"255\" g=\"0\" b=\"0\" a=\"255\"/>";
    Trill* trill = own(Factory::createTrill(score()->rootItem()->dummy()));
    readInto(trill, "<Trill><subtype>trill</subtype>" + colour + "</Trill>");
    Vibrato* vibrato = own(Factory::createVibrato(score()->rootItem()->dummy()));
    readInto(vibrato, "<Vibrato><subtype>guitarVibrato</subtype>" + colour + "</Vibrato>");
    for (SLine* line : std::initializer_list<SLine*> { trill, vibrato }) {
        SCOPED_TRACE(line->typeName());
        // Both colours are checked because the trill and vibrato are painted in color(). A colour
        // stored only as lineColor would not show.
        EXPECT_EQ(line->lineColor(), red);
        EXPECT_EQ(line->color(), red);
    }
    TextLine* textLine = own(Factory::createTextLine(score()->rootItem()->dummy()));
    readInto(textLine, "<TextLine>" + colour + "</TextLine>");
    // A text line is checked only for its line colour.
    EXPECT_EQ(textLine->lineColor(), red);
}

TEST_F(TReadItemsTests, line_length_reads_as_a_tick_count_or_as_the_fraction_the_writer_gives)
{
    // A line without an end element is written with its length as "1/2"; reading only tick
    // counts lost that length.
    const struct {
        const char* ticks;
        Fraction expected;
    } cases[] = {
        { "960", Fraction(1, 2) },
        { "1/2", Fraction(1, 2) },
        { "3/8", Fraction(3, 8) },
    };
    for (const auto& c : cases) {
        Hairpin* h = own(Factory::createHairpin(score()->rootItem()->dummy()));
        readInto(h, std::string("<HairPin><ticks>") + c.ticks + "</ticks></HairPin>");
        EXPECT_EQ(h->ticks(), c.expected) << c.ticks;
    }
}

TEST_F(TReadItemsTests, guitar_bend_segment_keeps_its_vertex_offset_and_its_changed_text)
{
    // The guitar bend is created with new instead of Factory, and the fixture takes ownership of
    // it just the same.
    GuitarBend* b = own(new GuitarBend(score()->rootItem()->dummy()));
    // The vertex offset is in spatium: x=1.5 is scaled, and the NaN y becomes zero. The segment's
    // text element replaces the bend text, so its content "full" must survive the read.
    readInto(b, "<GuitarBend><guitarBendType>0</guitarBendType>"
                "<Segment><subtype>0</subtype><bendVertexOffset x=\"1.5\" y=\"nan\"/>"
                "<GuitarBendText><text>full</text></GuitarBendText></Segment></GuitarBend>");
    ASSERT_EQ(b->spannerSegments().size(), 1u);
    const GuitarBendSegment* seg = static_cast<const GuitarBendSegment*>(b->spannerSegments().front());
    EXPECT_DOUBLE_EQ(seg->vertexPointOff().x(), 1.5 * score()->style().spatium());
    EXPECT_DOUBLE_EQ(seg->vertexPointOff().y(), 0.0);
    ASSERT_NE(seg->text(), nullptr);
    EXPECT_EQ(seg->text()->xmlText(), String(u"full"));
}

// A kind of bend or staff state the types do not have becomes the first kind, with a warning
// (the rest of the enumerated values a reader casts are in the save tests' table of broken values).
TEST_F(TReadItemsTests, guitar_bend_and_staff_state_of_no_kind_take_the_first_kind)
{
    struct Case {
        const char* value;
        // An empty warning string marks a value in range, so each check below branches on whether
        // the first character is nonzero.
        const char* warning;   // empty: none
    };
    // Bend type 7 is accepted as it is. Types 8 and -1 fall outside the enumeration and become 0,
    // each with a warning that names the value.
    const Case cases[] = {
        { "7", "" },
        { "8", "guitar bend type 8 out of range: 0 used" },
        { "-1", "guitar bend type -1 out of range: 0 used" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // The recorder collects log lines only while it is alive. Declaring it inside the loop
        // keeps each case's warnings apart from the others.
        ivra::logger::testing::LineRecorder log;
        GuitarBend* b = own(new GuitarBend(score()->rootItem()->dummy()));
        readInto(b, std::string("<GuitarBend><guitarBendType>") + c.value + "</guitarBendType></GuitarBend>");
        // With no warning expected, the stored type must equal the number in the file, parsed here
        // with atoi. Otherwise it must be 0.
        EXPECT_EQ(int(b->bendType()), *c.warning ? 0 : std::atoi(c.value));
        EXPECT_EQ(log.contains("guitar bend type"), *c.warning != 0);
        if (*c.warning) {
            EXPECT_TRUE(log.contains(c.warning));
        }

        StaffState* s = own(Factory::createStaffState(crSegment()));
        // The staff state uses the same rule. An in-range case reads subtype 3 and expects
        // INVISIBLE, and an out-of-range case reads 99 and expects the first kind, INSTRUMENT,
        // with its own warning.
        readInto(s, std::string("<StaffState><subtype>") + (*c.warning ? "99" : "3") + "</subtype></StaffState>");
        EXPECT_EQ(s->staffStateType(), *c.warning ? StaffStateType::INSTRUMENT : StaffStateType::INVISIBLE);
        EXPECT_EQ(log.contains("staff state type 99 out of range: 0 used"), *c.warning != 0);
    }
}

TEST_F(TReadItemsTests, guitar_bend_takes_its_stored_hold_line_and_a_later_one_replaces_it)
{
    GuitarBend* b = own(new GuitarBend(score()->rootItem()->dummy()));
    // Two hold elements follow each other. The second, which has two segments and an off2 of one
    // spatium on its first, must replace the first and not be added next to it.
    readInto(b, "<GuitarBend><guitarBendType>0</guitarBendType>"
                "<GuitarBendHold><Segment><subtype>0</subtype></Segment></GuitarBendHold>"
                "<GuitarBendHold><Segment><subtype>0</subtype><off2 x=\"1\" y=\"0\"/></Segment>"
                "<Segment><subtype>3</subtype></Segment></GuitarBendHold></GuitarBend>");
    const GuitarBendHold* hold = b->holdLine();
    ASSERT_NE(hold, nullptr);
    // The hold line that remains is parented to the bend it was read into.
    EXPECT_EQ(hold->parent(), b);
    ASSERT_EQ(hold->spannerSegments().size(), 2u);
    EXPECT_DOUBLE_EQ(hold->spannerSegments().front()->offset2().x(), score()->style().spatium());
}

TEST_F(TReadItemsTests, older_pedal_ending_with_the_star_gets_the_rosette)
{
    struct Case {
        int version;
        HookType endHook;
    };
    // The same element is read under two file versions. Only a 460 file whose end text is the
    // pedal-up symbol gets a rosette end hook, while a 470 file keeps the hook type it stores.
    const Case cases[] = { { 460, HookType::ROSETTE }, { 470, HookType::NONE } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        Pedal* p = own(Factory::createPedal(score()->rootItem()->dummy()));
        // Set to NONE first, so the ROSETTE expected for 460 can only have come from the rule for
        // older files.
        p->setEndHookType(HookType::NONE);
        readInto(p, "<Pedal><endText>&lt;sym&gt;keyboardPedalUp&lt;/sym&gt;</endText><endHookType>0</endHookType></Pedal>",
                 c.version);
        EXPECT_EQ(p->endHookType(), c.endHook);
    }
}

TEST_F(TReadItemsTests, text_markup_turns_line_breaks_into_line_feeds)
{
    Text* t = own(Factory::createText(score()->rootItem()->dummy(), TextStyleType::DEFAULT));
    readInto(t, "<Text><text>one<br/>two &amp; <b>three</b></text></Text>");
    // The <br/> tag becomes a line feed. Entities and other tags, such as &amp; and <b>, stay as
    // markup in the stored text.
    EXPECT_EQ(t->xmlText(), String(u"one\ntwo &amp; <b>three</b>"));
    // A font style read with text is flagged UNSTYLED, so it is no longer taken from the text
    // style.
    EXPECT_EQ(t->propertyFlags(Pid::FONT_STYLE), PropertyFlags::UNSTYLED);
}

TEST_F(TReadItemsTests, tempo_text_without_text_gets_a_hidden_metronome_mark)
{
    struct Case {
        const char* tempo;
        double stored;
        const char* bpm;
    };
    // The tempo is stored in beats per second and shown as beats per minute, which is 60 times it.
    // 2 gives 120. 20 is held at 16.65, which is 999 bpm. Text that does not parse falls back to
    // 2, or 120 bpm.
    const Case cases[] = { { "2", 2.0, "120" }, { "20", 16.65, "999" }, { "abc", 2.0, "120" } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tempo);
        TempoText* t = own(Factory::createTempoText(crSegment()));
        readInto(t, std::string("<Tempo><tempo>") + c.tempo + "</tempo></Tempo>");
        EXPECT_NEAR(t->tempo().val(), c.stored, 1e-9);
        // With no <text> in the element, the reader makes a metronome mark and hides it.
        EXPECT_FALSE(t->visible());
        EXPECT_TRUE(t->xmlText().contains(String::fromAscii(c.bpm)));
    }
}

TEST_F(TReadItemsTests, a_notes_bend_visibility_override_is_written_when_set_and_read_back)
{
    for (const bool set : { true, false }) {
        SCOPED_TRACE(set ? "set" : "not set");
        Chord* src = newChord();
        Note* n = Factory::createNote(src);
        n->setTrack(0);
        // Pitch 64 with both spellings 18. The pitch is checked again after the round trip to show
        // the rest of the written note also reads back.
        n->setPitch(64, 18, 18);
        src->add(n);
        // The override is set only after the note is added to its chord, so the written note
        // carries the chord's context.
        n->setOverrideBendVisibilityRules(set);

        orva::ByteArray data;
        orva::io::Buffer buf(&data);
        buf.open(orva::io::IODevice::WriteOnly);
        XmlWriter xml(&buf);
        // The write context is bound to the fixture's score, the same score the note is read back
        // into below.
        write::WriteContext wctx(score());
        write::TWrite::write(n, xml, wctx);
        // Flushing before the buffer is read makes sure every written byte has reached data.
        xml.flush();
        const std::string text(reinterpret_cast<const char*>(data.constData()), data.size());
        // The override element is expected in the output only when it is set. When it is not set,
        // nothing about it is written.
        EXPECT_EQ(text.find("<overrideBendVisibilityRules>1</overrideBendVisibilityRules>") != std::string::npos, set)
            << text;

        Chord* dst = newChord();
        // The written note element, as written, is put inside a chord for reading. This makes the
        // round trip depend on the exact text the writer produces.
        readInto(dst, "<Chord><durationType>quarter</durationType>" + text + "</Chord>");
        ASSERT_EQ(dst->notes().size(), 1u);
        EXPECT_EQ(dst->notes().front()->overrideBendVisibilityRules(), set);
        EXPECT_EQ(dst->notes().front()->pitch(), 64);
    }
}

TEST_F(TReadItemsTests, the_bend_visibility_override_is_not_copied_and_a_reset_clears_it)
{
    Chord* c = newChord();
    Note* n = Factory::createNote(c);
    n->setTrack(0);
    c->add(n);
    n->setOverrideBendVisibilityRules(true);
    // A clone starts without the override even though the original has it set.
    std::unique_ptr<Note> copy(n->clone());
    EXPECT_FALSE(copy->overrideBendVisibilityRules());
    // reset() also clears the override on the original note.
    n->reset();
    EXPECT_FALSE(n->overrideBendVisibilityRules());
}

// ---------------------------------------------------------------------------------------------
// Chord symbols, figured bass and diagrams

// Every chord of a polychord is kept in file order; a degree outside its ranges or of an unknown
// kind is dropped with a debug line; a chord with a root is spelled from its parts, not from the
// stored text.
TEST_F(TReadItemsTests, chord_symbols_keep_their_chords_and_only_valid_degrees)
{
    // The harmony is parented to the chord-rest segment, like the other text items in this file.
    Harmony* h = own(Factory::createHarmony(crSegment()));
    // The sandbox holds the logger's state, and the Debug level is needed because dropped degrees
    // are reported only as debug lines. Without it, the count below would be zero.
    ivra::logger::testing::LoggerSandbox log;
    ivra::logger::Logger::instance()->setLevel(ivra::logger::Level::Debug);
    // Two harmonyInfo elements form a polychord, kept in file order. Of the four degrees, only 9
    // add is valid. 14 is out of range, an alter of 3 is out of range, and "Add" is an unknown
    // kind. That gives the three drops counted below.
    readInto(h, "<Harmony><harmonyInfo><root>14</root></harmonyInfo>"
                "<harmonyInfo><root>19</root><name>m</name></harmonyInfo>"
                "<degree><degree-value>9</degree-value><degree-type>add</degree-type></degree>"
                "<degree><degree-value>14</degree-value><degree-type>add</degree-type></degree>"
                "<degree><degree-value>9</degree-value><degree-alter>3</degree-alter><degree-type>alter</degree-type></degree>"
                "<degree><degree-value>9</degree-value><degree-type>Add</degree-type></degree>"
                "<text>nonsense</text></Harmony>");
    ASSERT_EQ(h->chords().size(), 2u);
    EXPECT_EQ(h->chords()[0]->rootTpc(), 14);
    EXPECT_EQ(h->chords()[1]->rootTpc(), 19);
    EXPECT_EQ(h->chords()[1]->textName(), u"m");
    ASSERT_EQ(h->degreeList().size(), 1u);
    EXPECT_EQ(h->degreeList()[0].value(), 9);
    size_t dropped = 0;
    for (const std::string& l : log.recorder.lines) {
        dropped += l.find("incorrect degree: degreeValue=") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(dropped, 3u);
    // The stored text "nonsense" is not used, because a chord with a root is spelled from its
    // parts. The text must still come out non-empty.
    EXPECT_EQ(h->xmlText().toStdString().find("nonsense"), std::string::npos) << h->xmlText().toStdString();
    EXPECT_FALSE(h->xmlText().empty());
}

TEST_F(TReadItemsTests, figured_bass_lines_are_numbered_and_make_the_text)
{
    FiguredBass* fb = own(Factory::createFiguredBass(crSegment()));
    readInto(fb, "<FiguredBass><ticks>1/4</ticks>"
                 "<FiguredBassItem><digit>6</digit></FiguredBassItem>"
                 "<FiguredBassItem><digit>4</digit><brackets b0=\"1\" b4=\"2\"/></FiguredBassItem>"
                 "<text>5</text></FiguredBass>");
    ASSERT_EQ(fb->items().size(), 2u);
    EXPECT_EQ(fb->items()[0]->line(), 0);
    EXPECT_EQ(fb->items()[1]->line(), 1);
    EXPECT_EQ(fb->items()[1]->digit(), 4);
    EXPECT_EQ(fb->ticks(), Fraction(1, 4));
    // The item texts joined by a line feed make up the figured bass text.
    EXPECT_EQ(fb->xmlText(), fb->items()[0]->normalizedText() + u"\n" + fb->items()[1]->normalizedText());
}

TEST_F(TReadItemsTests, fret_diagram_bodies_toggle_dots_set_and_clear_barres)
{
    struct Case {
        const char* name;
        std::string body;
        // Pairs of string and fret, collected over every string of the diagram after reading.
        std::vector<std::pair<int, int> > dots;     // string, fret
        int barreStart;                             // at fret 3; -1: none
        bool chordSymbol;
    };
    // A dot written twice at the same fret toggles itself off, and the triangle at fret 4 stays.
    // end="-1" spans every string. A later barre with start -1 takes the barre at that fret off. A
    // start of 6 on six strings is past the last string, so nothing is set. A chord symbol without
    // harmonyInfo gives no harmony, while one with a root is kept.
    const Case cases[] = {
        { "a dot given twice", "<fretDiagram><string no=\"1\"><dot fret=\"2\">normal</dot><dot fret=\"2\">normal</dot>"
                               "<dot fret=\"4\">triangle</dot></string></fretDiagram>", { { 1, 4 } }, -1, false },
        { "a barre over every string", "<fretDiagram><barre start=\"0\" end=\"-1\">3</barre></fretDiagram>", {}, 0, false },
        { "a barre set and taken off", "<fretDiagram><barre start=\"0\" end=\"-1\">3</barre>"
                                       "<barre start=\"-1\">3</barre></fretDiagram>", {}, -1, false },
        { "a barre past the strings", "<fretDiagram><barre start=\"6\" end=\"-1\">3</barre></fretDiagram>", {}, -1, false },
        { "a chord symbol without chords", "<Harmony><text>C</text></Harmony>", {}, -1, false },
        { "a chord symbol", "<Harmony><harmonyInfo><root>14</root></harmonyInfo></Harmony>", {}, -1, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FretDiagram* d = own(Factory::createFretDiagram(crSegment()));
        // The <strings> element comes before each body, so barres and dots are checked against a
        // six-string diagram.
        readInto(d, "<FretDiagram><strings>6</strings>" + c.body + "</FretDiagram>");
        std::vector<std::pair<int, int> > dots;
        for (const auto& [string, list] : d->dots()) {
            for (const FretItem::Dot& dot : list) {
                dots.emplace_back(string, dot.fret);
            }
        }
        EXPECT_EQ(dots, c.dots);
        // The barre checked is always the one at fret 3, and a startString of -1 means none is set
        // there.
        EXPECT_EQ(d->barre(3).startString, c.barreStart);
        EXPECT_EQ(d->harmony() != nullptr, c.chordSymbol);
    }
}

TEST_F(TReadItemsTests, capo_strings_transpose_mode_and_visible_tuning_strings)
{
    Capo* capo = own(Factory::createCapo(crSegment()));
    // A string with apply 0 is ignored by the capo and one with apply 1 is not, so only string 2
    // ends up in the ignored set.
    readInto(capo, "<Capo><string no=\"2\"><apply>0</apply></string><string no=\"3\"><apply>1</apply></string>"
                   "<transposeMode>1</transposeMode></Capo>");
    EXPECT_EQ(capo->params().ignoredStrings, (std::set<int> { 2 }));
    // The file gives no fret, so the fret expected is a new capo's own.
    EXPECT_EQ(capo->params().fretPosition, 1) << "a new capo's fret";
    EXPECT_EQ(capo->params().transposeMode, CapoParams::TransposeMode::STANDARD);

    StringTunings* tunings = own(Factory::createStringTunings(crSegment()));
    readInto(tunings, "<StringTunings><preset>Drop D</preset><visibleStrings>0,2,4</visibleStrings></StringTunings>");
    // The comma-separated list of visible strings is read as indexes, and the preset name is kept
    // as text.
    EXPECT_EQ(tunings->visibleStrings(), (std::vector<size_t> { 0, 2, 4 }));
    EXPECT_EQ(tunings->preset(), u"Drop D");
}

namespace {
// Every picture decodes to 4096 x 4096 pixels: four of them fill a score's allowance.
class LargePictureProvider : public orva::draw::IImageProvider
{
public:
    // Every picture, whatever its data, reports 4096 × 4096 = 16777216 pixels. The allowance of
    // 67108864 is therefore used up by exactly four pictures.
    std::shared_ptr<orva::draw::Pixmap> createPixmap(const orva::ByteArray& data) const override
    {
        return std::make_shared<orva::draw::Pixmap>(4096, 4096, data);
    }

    std::shared_ptr<orva::draw::Pixmap> createPixmap(int w, int h, int, const orva::Color&) const override
    {
        return std::make_shared<orva::draw::Pixmap>(w, h);
    }

    // Scaling returns the picture unchanged and painting has no painter, so only the pixel count
    // of decoded pictures matters to this case.
    orva::draw::Pixmap scaled(const orva::draw::Pixmap& origin, const orva::SizeX<int>&) const override { return origin; }
    orva::draw::IPaintProviderPtr painterForImage(std::shared_ptr<orva::draw::Pixmap>) override { return nullptr; }
    void saveAsPng(std::shared_ptr<orva::draw::Pixmap>, orva::io::IODevice*) override {}
};
}

// The pictures a file brings draw from its score's allowance of pixels, each once: past it one
// is drawn as a frame. Pictures added while editing (and their copies) take none of it, so adding
// and removing them never makes a later one a frame.
TEST_F(TReadItemsTests, pictures_of_the_file_draw_within_the_allowance_and_added_ones_never_drain_it)
{
    // The provider is registered in a context of its own and given to the score. Images then find
    // this provider instead of whatever the default context holds.
    auto ioc = std::make_shared<ivra::modularity::Context>();
    // A context of its own: services are registered by the context's id.
    ioc->id = 7810;
    ivra::modularity::ioc(ioc)->registerService("tread_items_tests", orva::draw::IImageProvider::modularity_interfaceInfo(),
                                                std::make_shared<LargePictureProvider>());
    m_score->setIocContext(ioc);
    Image* source = own(Factory::createImage(crSegment()));
    ASSERT_TRUE(source->loadFromData(u"picture.png", orva::ByteArray("picture bytes")));
    // The store's hash name is what a file's <path> refers to. Reading it later links each read
    // image to the same stored picture.
    const std::string name = source->storeItem()->hashName().toStdString();
    // init() decodes the picture. The width is -1 if no raster image exists at all, and 0 when the
    // picture is drawn as a frame.
    auto drawnWidth = [](Image* image) {
        image->init();
        return image->rasterImage() ? image->rasterImage()->width() : -1;
    };

    // Added by the user, many times over the allowance, each copied and removed again.
    for (int i = 0; i < 8; ++i) {
        std::unique_ptr<Image> added(Factory::createImage(crSegment()));
        ASSERT_TRUE(added->loadFromData(u"picture.png", orva::ByteArray("picture bytes")));
        EXPECT_EQ(drawnWidth(added.get()), 4096) << i;
        std::unique_ptr<Image> copy(added->clone());
        EXPECT_EQ(drawnWidth(copy.get()), 4096) << i;
    }

    ivra::logger::testing::LineRecorder log;
    // Five read pictures: the first four use up the allowance, and the fifth is drawn as a frame,
    // with width 0.
    for (int i = 0; i < 5; ++i) {
        Image* read = own(Factory::createImage(crSegment()));
        readInto(read, "<Image><path>" + name + "</path></Image>");
        EXPECT_TRUE(read->fromScoreFile());
        EXPECT_EQ(drawnWidth(read), i < 4 ? 4096 : 0) << i;
        // Decoding a second time must give the same width, because each picture draws from the
        // allowance once. A second draw would push the fourth picture over.
        EXPECT_EQ(drawnWidth(read), i < 4 ? 4096 : 0) << "decoded once: " << i;
        EXPECT_EQ(read->storeItem(), source->storeItem()) << "kept for the file";
    }
    // The warning appears once, for the fifth picture, and not for the added ones or for repeated
    // decodes.
    EXPECT_EQ(log.count("pixels: the score's pictures would draw more than 67108864 pixels"), 1u);
}
