// The written key of a key signature whose file gives only the concert key: a transposing
// staff shows the concert key transposed by its instrument, as it would had the key been
// entered there, in every format that writes the concert key; and a save keeps it.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "global/io/buffer.h"

#include "engraving/dom/excerpt.h"
#include "engraving/dom/keysig.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/stafftype.h"
#include "engraving/rw/tvxloader.h"
#include "engraving/rw/write/writer.h"
#include "engraving/rw/xmlreader.h"

using namespace tes::engraving;

namespace {
//! A key as its number of sharps (flats negative), so that a failure shows it as such.
int ksrKey(Key k)
{
    return static_cast<int>(k);
}

// Transposing instruments as instrument markup. The clarinet sounds 2 semitones (1 step) below
// what it reads, the horn 7 semitones (4 steps) below, and the flute has no transposition.
const char* const kKsrClarinet = "<longName>Clarinet</longName><transposeDiatonic>-1</transposeDiatonic>"
                                 "<transposeChromatic>-2</transposeChromatic>";
const char* const kKsrHorn = "<longName>Horn</longName><transposeDiatonic>-4</transposeDiatonic>"
                             "<transposeChromatic>-7</transposeChromatic>";
const char* const kKsrFlute = "<longName>Flute</longName>";

// A whole-measure rest that fills each 4/4 measure of the test documents.
const char* const kKsrRest = "<Rest><durationType>measure</durationType><duration>4/4</duration></Rest>";

// A part whose staff and instrument share its id. For example, id 2 gives Part id="2" with Staff
// id="2" and Instrument id="i2".
std::string ksrPart(int id, const char* instrument)
{
    const std::string n = std::to_string(id);
    return "<Part id=\"" + n + "\"><Staff id=\"" + n + "\"/><Instrument id=\"i" + n + "\">" + instrument
           + "</Instrument></Part>";
}

// Wraps the children in a Score of the given format version with a division of 480. concertPitch
// adds a style that shows the score at concert pitch.
std::string ksrDoc(const char* version, bool concertPitch, const std::string& children)
{
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tessiva version=\"") + version
           + "\"><Score><Division>480</Division>"
           + (concertPitch ? "<Style><concertPitch>1</concertPitch></Style>" : "") + children + "</Score></tessiva>";
}

// Fixture that loads documents into master scores, saves scores back to text and finds a staff's
// key signature in a given measure.
class KeySigReadTests : public ::testing::Test
{
protected:
    // Staff types are set up once for the whole suite, before any score is read.
    static void SetUpTestSuite() { StaffType::initStaffTypes(orva::Color::BLACK); }

    // A failed read is reported, but the score is still returned, so the checks that follow show
    // what was read.
    std::unique_ptr<MasterScore> load(const std::string& doc)
    {
        auto score = std::make_unique<MasterScore>();
        XmlReader xml(orva::ByteArray(doc.data(), doc.size()));
        const orva::Ret ret = TvxLoader().readMasterScore(score.get(), xml, false, nullptr, nullptr);
        EXPECT_TRUE(ret.success()) << ret.text();
        return score;
    }

    // Writes the score through a Writer built with no context and returns the bytes as a string.
    static std::string save(Score* score)
    {
        orva::ByteArray data;
        orva::io::Buffer buf(&data);
        buf.open(orva::io::IODevice::WriteOnly);
        write::Writer(nullptr).writeScore(score, &buf, nullptr);
        return std::string(reinterpret_cast<const char*>(data.constData()), data.size());
    }

    //! The key signature of the staff in the key-signature segment of the measure.
    static const KeySig* keySigOf(const Score* score, int measure, staff_idx_t staff)
    {
        const Measure* m = score->firstMeasure();
        // Steps forward one measure at a time. Past the last measure m becomes null, and the
        // lookup then gives null.
        for (int i = 0; m && i < measure; ++i) {
            m = m->nextMeasure();
        }
        // Only the key-signature segment at the measure's own start tick is searched.
        const Segment* s = m ? m->findSegment(SegmentType::KeySig, m->tick()) : nullptr;
        // The track of voice 0 of the staff, since each staff owns kVoices tracks.
        const EngravingItem* e = s ? s->element(staff * kVoices) : nullptr;
        return e && e->isKeySig() ? static_cast<const KeySig*>(e) : nullptr;
    }
};

TEST_F(KeySigReadTests, a_concert_key_alone_gives_a_transposing_staff_its_written_key_in_every_format)
{
    struct Case {
        const char* version;
        bool concertPitch;
        Key clarinet;
        Key horn;
    };
    // Concert E flat: the B flat clarinet reads F, the horn in F B flat; the flute E flat
    // throughout, and in a score shown at concert pitch every staff does.
    for (const Case& c : { Case { "4.10", false, Key::F, Key::B_B }, Case { "4.50", false, Key::F, Key::B_B },
                           Case { "4.60", false, Key::F, Key::B_B }, Case { "4.70", false, Key::F, Key::B_B },
                           Case { "4.10", true, Key::E_B, Key::E_B }, Case { "4.70", true, Key::E_B, Key::E_B } }) {
        // Three parts, then three staves, each holding one measure with a concert key of three
        // flats in major and no written key.
        std::string children = ksrPart(1, kKsrClarinet) + ksrPart(2, kKsrHorn) + ksrPart(3, kKsrFlute);
        for (int staff = 1; staff <= 3; ++staff) {
            children += "<Staff id=\"" + std::to_string(staff) + "\"><Measure><voice><KeySig><concertKey>-3</concertKey>"
                        "<mode>major</mode></KeySig>" + kKsrRest + "</voice></Measure></Staff>";
        }
        const auto score = load(ksrDoc(c.version, c.concertPitch, children));
        const std::string label = std::string(c.version) + (c.concertPitch ? " concert" : " written");
        // Concert E flat is -3. Reading 2 semitones higher gives F (-1) on the clarinet, and
        // reading 7 higher gives B flat (-2) on the horn.
        const Key expected[] = { c.clarinet, c.horn, Key::E_B };
        for (staff_idx_t staff = 0; staff < 3; ++staff) {
            const KeySig* ks = keySigOf(score.get(), 0, staff);
            ASSERT_NE(ks, nullptr) << label << " staff " << staff;
            EXPECT_EQ(ksrKey(ks->key()), ksrKey(expected[staff])) << label << " staff " << staff;
            // The concert key stays E flat on every staff, whether or not the score is shown at
            // concert pitch.
            EXPECT_EQ(ksrKey(ks->concertKey()), ksrKey(Key::E_B)) << label << " staff " << staff;
            EXPECT_EQ(ks->keySigEvent().mode(), KeyMode::MAJOR) << label << " staff " << staff;
            // Layout and accidentals take the key from the staff's key list.
            EXPECT_EQ(ksrKey(score->staff(staff)->key(Fraction(0, 1))), ksrKey(expected[staff])) << label << " staff " << staff;
            // The staff's concert key at the start must agree with the signature's concert key.
            EXPECT_EQ(ksrKey(score->staff(staff)->concertKey(Fraction(0, 1))), ksrKey(Key::E_B)) << label << " staff " << staff;
        }
    }
}

TEST_F(KeySigReadTests, a_written_key_the_file_gives_and_a_signature_without_key_stay_as_read)
{
    struct Case {
        const char* version;
        const char* keySig;
        Key key;
        Key concertKey;
    };
    // A written key given by the file is kept even where the instrument would give another:
    // concert E flat reads E flat or D on the clarinet, not F. A custom signature with mode none
    // stays at C.
    for (const Case& c : {
            Case { "4.10", "<concertKey>-3</concertKey><actualKey>-3</actualKey>", Key::E_B, Key::E_B },
            Case { "4.70", "<actualKey>-3</actualKey><concertKey>-3</concertKey>", Key::E_B, Key::E_B },
            Case { "4.70", "<concertKey>-3</concertKey><actualKey>2</actualKey>", Key::D, Key::E_B },
            Case { "4.10", "<custom>1</custom><mode>none</mode>", Key::C, Key::C },
            Case { "4.70", "<custom>1</custom><mode>none</mode>", Key::C, Key::C } }) {
        // A single clarinet staff, so any case that expects a key other than F shows that the
        // file's own key was kept.
        const std::string children = ksrPart(1, kKsrClarinet) + "<Staff id=\"1\"><Measure><voice><KeySig>" + c.keySig
                                     + "</KeySig>" + kKsrRest + "</voice></Measure></Staff>";
        const auto score = load(ksrDoc(c.version, false, children));
        const KeySig* ks = keySigOf(score.get(), 0, 0);
        ASSERT_NE(ks, nullptr) << c.version << " " << c.keySig;
        EXPECT_EQ(ksrKey(ks->key()), ksrKey(c.key)) << c.version << " " << c.keySig;
        EXPECT_EQ(ksrKey(ks->concertKey()), ksrKey(c.concertKey)) << c.version << " " << c.keySig;
    }
}

TEST_F(KeySigReadTests, a_key_of_an_instrument_change_follows_the_instrument_that_comes_in)
{
    struct Case {
        const char* version;
        const char* from;
        const char* to;
        Key before;
        Key after;
    };
    // The change stands in its measure after the key signature it brings: the signature must
    // not be written for the instrument that goes out.
    for (const Case& c : { Case { "4.10", kKsrClarinet, kKsrFlute, Key::D, Key::C },
                           Case { "4.70", kKsrClarinet, kKsrFlute, Key::D, Key::C },
                           Case { "4.70", kKsrFlute, kKsrClarinet, Key::C, Key::D } }) {
        // The second measure's key signature is marked forInstrumentChange, and the change follows
        // it in the same voice. Its written key must come from the incoming instrument: concert C
        // reads D on the clarinet and C on the flute.
        const std::string children
            = ksrPart(1, c.from) + "<Staff id=\"1\"><Measure><voice><KeySig><concertKey>0</concertKey></KeySig>" + kKsrRest
              + "</voice></Measure><Measure><voice><KeySig><concertKey>0</concertKey><forInstrumentChange>1"
                "</forInstrumentChange></KeySig><InstrumentChange><Instrument id=\"change\">" + c.to
              + "</Instrument><text>change</text></InstrumentChange>" + kKsrRest + "</voice></Measure></Staff>";
        const auto score = load(ksrDoc(c.version, false, children));
        const KeySig* first = keySigOf(score.get(), 0, 0);
        const KeySig* second = keySigOf(score.get(), 1, 0);
        ASSERT_NE(first, nullptr) << c.version;
        ASSERT_NE(second, nullptr) << c.version;
        EXPECT_EQ(ksrKey(first->key()), ksrKey(c.before)) << c.version;
        EXPECT_EQ(ksrKey(second->key()), ksrKey(c.after)) << c.version;
        EXPECT_EQ(ksrKey(second->concertKey()), ksrKey(Key::C)) << c.version;
        // The staff's key list at the change must match the signature, not just the element.
        EXPECT_EQ(ksrKey(score->staff(0)->key(second->tick())), ksrKey(c.after)) << c.version;
    }
}

TEST_F(KeySigReadTests, a_part_score_read_inside_the_file_and_its_master_both_get_the_written_key)
{
    const std::string staff = std::string("<Staff id=\"1\"><Measure><voice><KeySig><concertKey>-3</concertKey></KeySig>")
                              + kKsrRest + "</voice></Measure></Staff>";
    for (const char* version : { "4.10", "4.70" }) {
        // The part score is read in the middle of the master: each must finish its own signatures.
        const std::string children = ksrPart(1, kKsrClarinet) + staff + "<Score>" + ksrPart(1, kKsrClarinet)
                                     + "<name>Clarinet</name><Tracklist sTrack=\"0\" dstTrack=\"0\"/>" + staff + "</Score>";
        // The nested Score, with its name and a Tracklist mapping track 0 to 0, must come back as
        // the master's only excerpt.
        const auto score = load(ksrDoc(version, false, children));
        ASSERT_EQ(score->excerpts().size(), 1u) << version;
        const Score* part = score->excerpts().front()->excerptScore();
        ASSERT_NE(part, nullptr) << version;
        // Both scores are checked on the element and on the staff's key list. Concert E flat on
        // the clarinet must read F in each.
        for (const Score* s : { static_cast<const Score*>(score.get()), part }) {
            const KeySig* ks = keySigOf(s, 0, 0);
            ASSERT_NE(ks, nullptr) << version;
            EXPECT_EQ(ksrKey(ks->key()), ksrKey(Key::F)) << version << (s == part ? " part" : " master");
            EXPECT_EQ(ksrKey(s->staff(0)->key(Fraction(0, 1))), ksrKey(Key::F)) << version;
        }
    }
}

// The derived written key must be saved as an actualKey, read back as the same keys, and saved
// again unchanged.
TEST_F(KeySigReadTests, a_derived_written_key_is_saved_and_reads_back_the_same)
{
    const std::string children = ksrPart(1, kKsrClarinet) + ksrPart(2, kKsrFlute)
                                 + "<Staff id=\"1\"><Measure><voice><KeySig><concertKey>-3</concertKey></KeySig>" + kKsrRest
                                 + "</voice></Measure></Staff><Staff id=\"2\"><Measure><voice><KeySig><concertKey>-3"
                                   "</concertKey></KeySig>" + kKsrRest + "</voice></Measure></Staff>";
    const auto score = load(ksrDoc("4.10", false, children));
    const std::string saved = save(score.get());
    // The clarinet's derived F is written as -1, one flat.
    EXPECT_NE(saved.find("<actualKey>-1</actualKey>"), std::string::npos) << saved;

    // On reread, the clarinet again reads F and the flute E flat, both with concert E flat.
    const auto reread = load(saved);
    for (staff_idx_t staff = 0; staff < 2; ++staff) {
        const KeySig* ks = keySigOf(reread.get(), 0, staff);
        ASSERT_NE(ks, nullptr) << staff;
        EXPECT_EQ(ksrKey(ks->key()), ksrKey(staff == 0 ? Key::F : Key::E_B)) << staff;
        EXPECT_EQ(ksrKey(ks->concertKey()), ksrKey(Key::E_B)) << staff;
    }
    // A second save of the reread score must give exactly the same text, so reading a saved file
    // neither adds nor loses anything that is written.
    EXPECT_EQ(save(reread.get()), saved);
}
}
