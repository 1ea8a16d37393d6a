/*
 * Tests reading, writing and querying a chord description list. The helpers wrap an XML body in a
 * root element that carries a version, feed it to ChordList::read through an in-memory buffer, and
 * write a list back to bytes so those bytes can be read again and compared. The cases cover font
 * and extension scaling against auto-adjust, symbol codes by document version, merging a chord
 * read from two documents, private ids, the text form of render programs, token lookup by class,
 * and loading the standard list from a style or through the compat read hook.
 */
#include <gtest/gtest.h>

#include "global/io/buffer.h"
#include "global/tests/log_testsupport.h"

#include "engraving/dom/chordlist.h"
#include "engraving/dom/masterscore.h"
#include "engraving/rw/compat/compatutils.h"
#include "engraving/rw/compat/readchordlisthook.h"
#include "engraving/rw/xmlreader.h"
#include "engraving/style/style.h"

using namespace orva;
using namespace tes::engraving;

namespace {
// The version defaults to 4.60. Other cases pass older versions, which change how symbol codes and
// move units are read. The function returns what read() returns.
bool readText(ChordList& cl, const std::string& body, const char* version = "4.60")
{
    const std::string doc = std::string("<?xml version=\"1.0\"?><tessiva version=\"") + version + "\">" + body + "</tessiva>";
    io::Buffer buf(reinterpret_cast<const uint8_t*>(doc.data()), doc.size());
    buf.open(io::IODevice::ReadOnly);
    return cl.read(&buf);
}

// A failed write fails the calling test through EXPECT_TRUE, but the function still returns
// whatever was written.
ByteArray writeList(const ChordList& cl)
{
    ByteArray out;
    io::Buffer buf(&out);
    buf.open(io::IODevice::WriteOnly);
    EXPECT_TRUE(cl.write(&buf));
    return out;
}

// Reads bytes exactly as given, without wrapping, because the output of writeList already holds
// its own root element.
bool readBytes(ChordList& cl, const ByteArray& data)
{
    io::Buffer buf(data.constData(), data.size());
    buf.open(io::IODevice::ReadOnly);
    return cl.read(&buf);
}

// Holds one of each element kind: auto-adjust with mag 0.8 and adjust -2, a default font, an
// extension font at mag 0.5, an accidental token, a token without a class, the four render
// programs, and a chord with id 7.
const char* const kMinimalList =
    "<autoAdjust mag=\"0.8\" adjust=\"-2\">1</autoAdjust>"
    "<font family=\"default\"><mag>1</mag><sym name=\"flat\" code=\"0xED60\"/><sym name=\"add\" value=\"add\"/></font>"
    "<font family=\"ScoreText\" class=\"extension\"><mag>0.5</mag><sym class=\"accidental\" name=\"es\" code=\"0xED61\"/></font>"
    "<token class=\"accidental\"><name>b</name><render>flat</render></token>"
    "<token><name>(</name><render>:push m:0.1:-0.2 ( :pop</render></token>"
    "<renderRoot>:n :a</renderRoot><renderFunction>:a :n</renderFunction>"
    "<renderBass>/ :n :a</renderBass><renderBassOffset>ms:0:0.5 :n :a</renderBassOffset>"
    "<chord id=\"7\"><name>maj7</name><xml>major-seventh</xml><voicing>C E G B</voicing><degree>add9</degree></chord>";
}

TEST(ChordListTests, new_list_is_empty_and_reading_a_list_without_chords_loads_it)
{
    ChordList cl;
    EXPECT_FALSE(cl.loaded());
    // stackedModifierMag is 0.0 before any read or configuration.
    EXPECT_DOUBLE_EQ(cl.stackedModifierMag, 0.0);
    // A document with no chord elements still marks the list loaded while leaving it empty. A font
    // without a family attribute gets the family "default".
    ASSERT_TRUE(readText(cl, "<autoAdjust>1</autoAdjust><font><mag>1</mag></font><token><name>x</name><render>x</render></token>"
                             "<renderRoot>:n</renderRoot><renderFunction>:n</renderFunction><renderBass>:n</renderBass>"
                             "<renderBassOffset>:n</renderBassOffset>"));
    EXPECT_TRUE(cl.autoAdjust);
    EXPECT_TRUE(cl.loaded());
    EXPECT_TRUE(cl.empty());
    EXPECT_EQ(cl.fonts.front().family, u"default");
}

TEST(ChordListTests, document_without_root_is_refused)
{
    ChordList cl;
    // The document lacks the expected root element, so read() returns false.
    const std::string doc = "<other/>";
    io::Buffer buf(reinterpret_cast<const uint8_t*>(doc.data()), doc.size());
    buf.open(io::IODevice::ReadOnly);
    EXPECT_FALSE(cl.read(&buf));
}

TEST(ChordListTests, written_list_reads_back_the_same)
{
    ChordList cl;
    // Both lists get the same configureAutoAdjust arguments, so extension scaling and the
    // extension family match between the write and the read-back.
    cl.configureAutoAdjust(0.5, 0.0, 1.0, 0.0, 0.75, false, false, String(u"Bravura Text"));
    ASSERT_TRUE(readText(cl, kMinimalList));
    const ByteArray first = writeList(cl);

    ChordList back;
    back.configureAutoAdjust(0.5, 0.0, 1.0, 0.0, 0.75, false, false, String(u"Bravura Text"));
    ASSERT_TRUE(readBytes(back, first));
    // The round trip is stable: writing the re-read list gives the same text as the first write.
    EXPECT_EQ(String::fromUtf8(writeList(back)), String::fromUtf8(first));

    ASSERT_EQ(back.fonts.size(), 2u);
    // The stored mag already holds the extension scaling; it is not applied twice.
    EXPECT_DOUBLE_EQ(back.fonts[1].mag, 0.25);
    // The extension font takes the family passed to configureAutoAdjust rather than the one in the
    // document.
    EXPECT_EQ(back.fonts[1].family, u"Bravura Text");
    EXPECT_FALSE(back.fonts[1].musicSymbolText);
    EXPECT_TRUE(back.autoAdjust);
    // The nominal values come from the mag and adjust attributes of autoAdjust, 0.8 and -2.
    EXPECT_DOUBLE_EQ(back.nominalMag, 0.8);
    EXPECT_DOUBLE_EQ(back.nominalAdjust, -2.0);
    EXPECT_EQ(back.token(String(u"b"), ChordTokenClass::ACCIDENTAL).names.size(), 1u);
    const ChordDescription* d = back.description(7);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->names.front(), u"maj7");
    EXPECT_EQ(d->chord.voicing(), u"C E G B");
}

TEST(ChordListTests, extension_fonts_scale_only_after_auto_adjust)
{
    ChordList cl;
    cl.configureAutoAdjust(0.5);
    // The first extension font comes before autoAdjust and keeps mag 1. The second comes after it
    // and is scaled by the configured 0.5, so the result depends on element order.
    readText(cl, "<font class=\"extension\"><mag>1</mag></font><autoAdjust>1</autoAdjust><font class=\"extension\"><mag>1</mag></font>");
    ASSERT_EQ(cl.fonts.size(), 2u);
    EXPECT_DOUBLE_EQ(cl.fonts[0].mag, 1.0);
    EXPECT_DOUBLE_EQ(cl.fonts[1].mag, 0.5);
}

TEST(ChordListTests, symbol_codes_by_notation_and_version)
{
    struct Case {
        const char* code;
        const char* version;
        char16_t expectedCode;
        std::u16string value;
    };
    // The cases are a hex code that gives both the code and its one-character value; a code above
    // 16 bits that gives code 0 while the value holds the full character; plain text read as the
    // value in 4.60 but as hex 0x0ADD in 4.20; a code past the Unicode range and a surrogate code,
    // which both keep the raw text; and an empty code, which falls back to the name.
    const Case cases[] = {
        { "0xED60", "4.60", 0xED60, u"\uED60" },
        { "0x1D11E", "4.60", 0, u"\U0001D11E" },
        { "add", "4.60", 0, u"add" },
        { "add", "4.20", 0x0ADD, u"\u0ADD" },
        { "0x110000", "4.60", 0, u"0x110000" },
        { "0xD800", "4.60", 0, u"0xD800" },
        { "", "4.60", 0, u"nm" },
    };
    for (const Case& c : cases) {
        ChordList cl;
        // Each case reads into a fresh list so that no symbol carries over between cases. With a
        // single font, fontIdx is 0.
        readText(cl, std::string("<font><sym name=\"nm\" code=\"") + c.code + "\"/></font>", c.version);
        const ChordSymbol s = cl.symbol(String(u"nm"));
        EXPECT_EQ(s.code, c.expectedCode) << c.code;
        EXPECT_EQ(s.value.toStdU16String(), c.value) << c.code;
        EXPECT_EQ(s.fontIdx, 0);
    }
}

TEST(ChordListTests, first_symbol_definition_wins)
{
    ChordList cl;
    readText(cl, "<font><sym class=\"accidental\" name=\"es\" value=\"one\"/></font>"
                 "<font><sym class=\"accidental\" name=\"es\" value=\"two\"/></font>");
    // A symbol with a class is looked up by its class name followed by its name. The first
    // definition, "one", is the one that is kept.
    EXPECT_EQ(cl.symbol(String(u"accidentales")).value, u"one");
}

TEST(ChordListTests, second_document_merges_a_chord_of_the_same_id)
{
    ChordList cl;
    readText(cl, "<chord id=\"5\"><name>a</name><xml>major</xml><degree>add9</degree></chord>");
    // The same id is read again into the same list. The new names come before the old (b, c, a),
    // and the new degree is appended after the old one.
    readText(cl, "<chord id=\"5\"><name>b</name><name>c</name><degree>add11</degree></chord>");
    const ChordDescription* d = cl.description(5);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->names, (StringList { u"b", u"c", u"a" }));
    EXPECT_EQ(d->xmlDegrees, (StringList { u"add9", u"add11" }));
}

TEST(ChordListTests, chords_without_id_take_private_ids_that_are_never_written)
{
    ChordList cl;
    // privateID is a static counter. Chords without an id get ids counting down from its value
    // before the read, before-1 and then before-2, and the writer emits no id attribute for them.
    const int before = ChordList::privateID;
    readText(cl, "<chord><name>x1</name></chord><chord><name>x2</name></chord>");
    EXPECT_TRUE(cl.description(before - 1));
    EXPECT_TRUE(cl.description(before - 2));
    const std::string written = writeList(cl).constChar();
    EXPECT_EQ(written.find("id="), std::string::npos);
}

TEST(ChordListTests, render_list_text_form)
{
    struct Case {
        const char16_t* text;
        const char16_t* written;
    };
    // The cases are moves with too few or too many numbers, which are written as nothing; an empty
    // field in ms, which is skipped; a zero move, which is written as empty text; every plain
    // action, which writes back unchanged; sc with two numbers, which is dropped; and outer
    // spaces, which are trimmed.
    const Case cases[] = {
        { u"m:0.5", u"" },
        { u"m:0.1:0:1", u"" },
        { u"ms::0.1:0.2", u"ms:0.1:0.2" },
        { u"a m:0:0 b", u"a  b" },
        { u":push :pop :popx :popy :n :a :pl :pr :mx :mxs sc:0.5", u":push :pop :popx :popy :n :a :pl :pr :mx :mxs sc:0.5" },
        { u"sc:1:2 x", u"x" },
        { u"  m:-0.25:1  ", u"m:-0.25:1" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ChordList::renderListText(ChordList::readRenderList(String(c.text), 460)), c.written) << String(c.text);
    }
    // The zero move still counts as an action (three in all) even though its text is empty,
    // whereas two plain spaces give only two actions.
    EXPECT_EQ(ChordList::readRenderList(String(u"a m:0:0 b"), 460).size(), 3u);
    EXPECT_EQ(ChordList::readRenderList(String(u"a  b"), 460).size(), 2u);
    // Old documents measured moves in other units.
    const RenderActionList old = ChordList::readRenderList(String(u"m:2:0"), 459);
    ASSERT_EQ(old.size(), 1u);
    EXPECT_DOUBLE_EQ(static_cast<const RenderActionMove*>(old.front().get())->vec().x(),
                     compat::CompatUtils::convertChordExtModUnits(2.0));
}

TEST(ChordListTests, unload_keeps_function_and_bass_offset_programs)
{
    ChordList cl;
    readText(cl, kMinimalList);
    // unload() clears the loaded flag, the chords and the fonts.
    cl.unload();
    EXPECT_FALSE(cl.loaded());
    EXPECT_TRUE(cl.empty());
    EXPECT_TRUE(cl.fonts.empty());
    // After a read that gives only renderRoot, the function and bass-offset programs from before
    // the unload are still in place.
    readText(cl, "<renderRoot>:n</renderRoot>");
    EXPECT_EQ(ChordList::renderListText(cl.renderListBassOffset), u"ms:0:0.5 :n :a");
    EXPECT_FALSE(cl.renderListFunction.empty());
}

TEST(ChordListTests, token_lookup_matches_class_exactly)
{
    ChordList cl;
    readText(cl, "<token class=\"modifier\"><name>b</name><render>mod</render></token>"
                 "<token class=\"accidental\"><name>b</name><render>acc</render></token>");
    EXPECT_EQ(ChordList::renderListText(cl.token(String(u"b"), ChordTokenClass::ACCIDENTAL).renderList), u"acc");
    // A lookup that finds nothing returns a default token, with no names and class ALL.
    const ChordToken none = cl.token(String(u"b"), ChordTokenClass::QUALITY);
    EXPECT_TRUE(none.names.empty());
    EXPECT_EQ(none.tokenClass, ChordTokenClass::ALL);
    const std::string written = writeList(cl).constChar();
    // The written output keeps the accidental class attribute of the token.
    EXPECT_NE(written.find("class=\"accidental\""), std::string::npos);
}

TEST(ChordListTests, chord_description_is_completed_from_its_name)
{
    ChordList cl;
    // Only a name and a render are given. The xml kind, the quality and the parsed chord are
    // derived from the name, and the generated render list "m 7 b 5" replaces "own".
    readText(cl, "<chord id=\"3\"><name>m7b5</name><render>own</render></chord>");
    const ChordDescription* d = cl.description(3);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->xmlKind, u"half-diminished");
    EXPECT_EQ(d->quality, u"minor");
    EXPECT_EQ(d->parsedChords.size(), 1u);
    EXPECT_TRUE(d->renderListGenerated);
    EXPECT_EQ(ChordList::renderListText(d->renderList), u"m 7 b 5");
}

TEST(ChordListTests, generated_description_is_written_only_when_export_is_allowed)
{
    ChordList cl;
    // A description built from a name alone is marked generated and not fit for export, so the
    // writer emits no chord element for it.
    ChordDescription generated(String(u"q"));
    EXPECT_TRUE(generated.generated);
    EXPECT_FALSE(generated.exportOk);
    cl.emplace(generated.id, generated);
    EXPECT_EQ(std::string(writeList(cl).constChar()).find("<chord"), std::string::npos);
}

TEST(ChordListTests, standard_list_loads_from_the_style_and_unsafe_names_fall_back)
{
    // The names include a relative path that climbs a directory, an absolute path and a missing
    // file. Each is expected to end with the standard list loaded, auto-adjust on, and a flat
    // symbol that has a code.
    for (const char16_t* name : { u"chords_std.xml", u"../chords_std.xml", u"/etc/passwd", u"missing.xml" }) {
        MStyle style;
        style.set(Sid::chordDescriptionFile, String(name));
        ChordList cl;
        cl.checkChordList(style);
        EXPECT_TRUE(cl.loaded()) << String(name);
        EXPECT_TRUE(cl.autoAdjust);
        EXPECT_FALSE(cl.symbols.empty());
        EXPECT_NE(cl.symbol(String(u"flat")).code, 0);
    }
}

TEST(ChordListTests, missing_file_by_absolute_name_reports_and_changes_nothing)
{
    ivra::logger::testing::LineRecorder rec;
    ChordList cl;
    // Not found: the standard list stands in silently.
    EXPECT_TRUE(cl.read(String(u"/nonexistent/list.xml")));
    // An empty name makes read() return false.
    EXPECT_FALSE(cl.read(String()));
    EXPECT_FALSE(cl.write(String(u"/nonexistent/dir/out")));
    // The log line shows that ".xml" is appended to the name given to write().
    EXPECT_TRUE(rec.contains("Failed open chord description: /nonexistent/dir/out.xml"));
}

TEST(ChordListTests, style_reading_loads_the_score_list_and_an_embedded_list_replaces_descriptions)
{
    MasterScore score;
    // The hook runs on a new score without reading anything. validate() still loads the score's
    // list and leaves it marked as not custom.
    compat::ReadChordListHook hook(&score);
    hook.validate();
    EXPECT_TRUE(score.chordList()->loaded());
    EXPECT_FALSE(score.chordList()->customChordList);

    MasterScore old;
    // Version 302 marks the score as old. The embedded ChordList read through the hook makes the
    // list custom, adds chord 9 and leaves the list loaded.
    old.setMscVersion(302);
    compat::ReadChordListHook oldHook(&old);
    const std::string doc = "<ChordList><chord id=\"9\"><name>7</name><xml>dominant</xml></chord></ChordList>";
    XmlReader e(ByteArray(doc.data(), doc.size()));
    // The reader must sit on the ChordList start element before the hook reads it.
    ASSERT_TRUE(e.readNextStartElement());
    oldHook.read(e);
    oldHook.validate();
    EXPECT_TRUE(old.chordList()->customChordList);
    EXPECT_TRUE(old.chordList()->description(9));
    EXPECT_TRUE(old.chordList()->loaded());
}
