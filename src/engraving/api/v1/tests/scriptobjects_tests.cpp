/*
 * Tests the version-1 script API: its enumeration objects and tables, the item wrappers and how
 * they read and write properties under API versions 1 and 2, the lists a score exposes, what a
 * wrapper answers once its object is deleted, and the script API object that copies a root
 * object's members. Most tests build a small laid-out piano score and open it. They then call
 * run() with a script snippet, an API version where one is given, and an object that becomes item.
 * The snippet fills r, which comes back as a QVariantMap for the C++ side to compare against the
 * model.
 */
#include <QJSValueIterator>
#include <QMetaProperty>

#include "engraving/dom/chord.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/hairpin.h"
#include "engraving/dom/rootitem.h"
#include "engraving/rw/compat/dummyelement.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/note.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/stafftype.h"
#include "engraving/dom/stafftext.h"

#include "engraving/api/v1/enums.h"
#include "engraving/api/v1/score.h"

#include "pluginapitestsupport.h"

namespace tes::engraving::apitests {
namespace {
// Walks the ChordRest segments in score order with next1 and returns the front note of the first
// chord found in any track. Returns nullptr when no segment holds a chord.
Note* firstNote(Score* score)
{
    for (Segment* s = score->firstSegment(SegmentType::ChordRest); s; s = s->next1(SegmentType::ChordRest)) {
        for (EngravingItem* e : s->elist()) {
            // Null entries in the element list are skipped before the type test.
            if (e && e->isChord()) {
                return static_cast<Chord*>(e)->notes().front();
            }
        }
    }
    return nullptr;
}
}

class ScriptObjectsTests : public PluginApiTests
{
protected:
    // Builds a one-measure piano score without the eighths option and lays it out before returning
    // it. Values that depend on layout, such as stem direction and spatium, are therefore set when
    // a test reads them.
    std::unique_ptr<MasterScore> oneNoteScore()
    {
        layouttests::PianoScoreSpec spec;
        spec.measures = 1;
        spec.eighths = false;
        std::unique_ptr<MasterScore> built = makeScore(spec);
        layoutScore(built.get());
        return built;
    }
};

TEST_F(ScriptObjectsTests, enumerations_hold_the_model_numbers_and_are_shared_and_read_only)
{
    // before is read ahead of the assignments. The script then writes to an existing key, adds a
    // new key, and writes to another enumeration. The expectations below show that none of these
    // writes takes effect: NOTE still reads 28, NEWKEY never reaches the C++ table, and
    // SCORE_START reads 0. same checks that reading Element twice gives one object.
    const QVariantMap r = run(R"(
        var before = Element.NOTE;
        Element.NOTE = 5;
        Element.NEWKEY = 7;
        Cursor.SCORE_START = 9;
        r = { note: Element.NOTE, chord: Element.CHORD, tremolo: Element.TREMOLO, ossia: Element.OSSIA,
              invalid: Element.INVALID, before: before, scoreStart: Cursor.SCORE_START,
              barLineType: Segment.BarLineType, all: Segment.All, lastSym: SymId.lastSym,
              fourString: SymId.fourStringTabClef, timeSig0Large: SymId.timeSig0Large === undefined,
              ornamentPrallMordent: SymId.ornamentPrallMordent, flag8th: SymId.flag8thUpStraight,
              selEnd: Cursor.SELECTION_END, sync: Cursor.INPUT_STATE_SYNC_WITH_SCORE,
              sharp: Accidental.SHARP, up: Direction.UP, c: Key.C_B, dim: HairpinType.DECRESC_LINE,
              veloUser: NoteValueType.USER_VAL, syllabic: Lyrics.END, anchor: Spanner.NOTE, beamNone: Beam.NONE,
              same: Element === Element };)", 1);
    // Several keys expect 0. QVariant::toInt also gives 0 for a member that came back undefined,
    // so a 0 here does not tell a zero value from a missing key. timeSig0Large is therefore tested
    // on its own with === undefined.
    const std::pair<const char*, int> numbers[] = {
        { "note", 28 }, { "chord", 124 }, { "tremolo", 0 }, { "ossia", 0 }, { "invalid", 0 }, { "before", 28 }, { "scoreStart", 0 },
        { "barLineType", 133185 }, { "all", -1 }, { "lastSym", 3058 }, { "fourString", 1 },
        { "ornamentPrallMordent", 3041 }, { "flag8th", 2958 }, { "selEnd", 2 }, { "sync", 1 }, { "sharp", 3 },
        { "up", 1 }, { "c", -7 }, { "dim", 3 }, { "veloUser", 1 }, { "syllabic", 2 }, { "anchor", 3 }, { "beamNone", 1 },
    };
    for (const auto& [key, value] : numbers) {
        EXPECT_EQ(r[key].toInt(), value) << key;
    }
    EXPECT_TRUE(r["timeSig0Large"].toBool());
    // Checks that the NEWKEY the script added stayed in the script and never reached the table
    // shared by the process.
    EXPECT_FALSE(apiv1::PluginAPI::get_elementTypeEnum()->contains("NEWKEY"));
    EXPECT_EQ(apiv1::PluginAPI::get_elementTypeEnum()->value("NOTE").toInt(), 28);
    EXPECT_TRUE(r["same"].toBool());

    // One object per enumeration for the process, whichever root object asks.
    EXPECT_EQ(apiv1::PluginAPI::get_elementTypeEnum(), apiv1::PluginAPI::get_elementTypeEnum());
    EXPECT_EQ(apiv1::PluginAPI::get_cursorEnum()->keys().size(), 5);
    // SymId has 2977 keys, but lastSym reads 3058, so its values are not contiguous. The gaps test
    // below finds values such as 2959 and 3040 with no key.
    EXPECT_EQ(apiv1::PluginAPI::get_symIdEnum()->keys().size(), 2977);
}

TEST_F(ScriptObjectsTests, enumeration_tables_keep_their_order_aliases_and_gaps)
{
    // Counts every enumerator declared on the meta object that the script enumerations come from.
    EXPECT_EQ(apiv1::scriptEnumsMetaObject().enumeratorCount(), 105);
    // Where keys share a value, the first declared names it.
    const std::tuple<const char*, int, const char*> firstKeys[] = {
        { "BarLineType", 1, "NORMAL" }, { "HairpinType", 1, "DIM_HAIRPIN" }, { "Key", -7, "C_B" },
        { "ElementType", 0, "INVALID" }, { "StaffTypes", 4, "PERC_5LINE" }, { "AccidentalVal", 3, "SHARP3" },
        { "Align", 0, "LEFT" }, { "SegmentType", 0, "Invalid" },
    };
    // ASSERT_TRUE stops at the first unknown enumeration name, so valueToKey is never called on an
    // invalid QMetaEnum.
    for (const auto& [name, value, key] : firstKeys) {
        const QMetaEnum e = apiv1::scriptEnum(name);
        ASSERT_TRUE(e.isValid()) << name;
        EXPECT_STREQ(e.valueToKey(value), key) << name;
    }
    // Each of these values lies inside its enumeration's range but has no key, so valueToKey must
    // return nullptr.
    const std::tuple<const char*, int> gaps[] = { { "ElementType", 92 }, { "TextStyleType", 59 }, { "SymId", 2959 }, { "SymId", 3040 } };
    for (const auto& [name, value] : gaps) {
        EXPECT_EQ(apiv1::scriptEnum(name).valueToKey(value), nullptr) << name << " " << value;
    }
    // ElementType has 158 keys even though value 92 has none.
    EXPECT_EQ(apiv1::scriptEnum("ElementType").keyCount(), 158);
    EXPECT_EQ(apiv1::scriptEnum("TextStyleType").keyCount(), 72);
    EXPECT_FALSE(apiv1::scriptEnum("NoSuchEnumeration").isValid());

    // Loading a document that instantiates TessivaEnum must fail: load returns nullptr and the
    // host collects the error text.
    PluginHost host(ctx, 2);
    EXPECT_EQ(host.load("import Tessiva 3.0\nTessivaEnum {}\n"), nullptr);
    EXPECT_TRUE(host.errors.contains("Cannot create an enumeration")) << host.errors.toStdString();
}

TEST_F(ScriptObjectsTests, item_properties_follow_the_api_version_and_refuse_bad_values)
{
    // Sets up a note and a staff text whose direction is set to UP, so that both API versions can
    // read the same items.
    std::unique_ptr<MasterScore> score = oneNoteScore();
    open(score.get());
    Note* note = firstNote(score.get());
    Segment* seg = score->firstMeasure()->first(SegmentType::ChordRest);
    StaffText* text = Factory::createStaffText(seg);
    text->setTrack(0);
    seg->add(text);
    text->setProperty(Pid::DIRECTION, PropertyValue(DirectionV::UP));

    // Version 1 reads enumerated properties as numbers: the note's type reads 28 and the text's
    // direction reads 1.
    const QVariantMap v1 = run("r = { type: item.type, direction: item.direction, name: item._name() };", 1, note);
    EXPECT_EQ(v1["type"].toInt(), 28);
    EXPECT_EQ(v1["name"].toString(), QStringLiteral("Note"));
    EXPECT_EQ(run("r = { direction: item.direction };", 1, text)["direction"].toInt(), 1);

    // Version 2 reads and writes keys as strings. The unknown key SIDEWAYS is refused, so the
    // direction stays DOWN. The check on the C++ side shows that the accepted write reached the
    // model.
    const QVariantMap t2 = run(R"(
        r.direction = item.direction;
        item.direction = "DOWN"; r.down = item.direction;
        item.direction = "SIDEWAYS"; r.afterBadKey = item.direction;)", 2, text);
    EXPECT_EQ(t2["direction"].toString(), QStringLiteral("UP"));
    EXPECT_EQ(t2["down"].toString(), QStringLiteral("DOWN"));
    EXPECT_EQ(t2["afterBadKey"].toString(), QStringLiteral("DOWN"));
    EXPECT_EQ(text->getProperty(Pid::DIRECTION).value<DirectionV>(), DirectionV::DOWN);

    // Each out-of-range write leaves the old value in place. mirrorHead 7 reads back 0 while 2 is
    // kept. A track equal to ntracks and a track of -1 both leave track 0, and voice 4 leaves
    // voice 0. fraction gives a new object on each read, so two reads are never ===.
    const QVariantMap v2 = run(R"(
        r.type = item.type;
        item.mirrorHead = 7; r.mirrorAfterBad = item.mirrorHead;
        item.mirrorHead = 2; r.mirror = item.mirrorHead;
        var tracks = curScore.ntracks;
        item.track = tracks; r.trackAfterBad = item.track;
        item.track = -1; r.trackAfterNegative = item.track;
        item.voice = 4; r.voiceAfterBad = item.voice;
        item.color = "#ff0000"; r.lineColor = String(item.lineColor);
        r.fractionDistinct = item.fraction !== item.fraction; r.tick = item.fraction.ticks;
        r.staffIdx = item.staffIdx; r.staff = item.staff !== null; r.parent = item.parent.type;)", 2, note);
    EXPECT_EQ(v2["type"].toString(), QStringLiteral("NOTE"));
    EXPECT_EQ(v2["mirrorAfterBad"].toInt(), 0);
    EXPECT_EQ(v2["mirror"].toInt(), 2);
    EXPECT_EQ(v2["trackAfterBad"].toInt(), 0);
    EXPECT_EQ(v2["trackAfterNegative"].toInt(), 0);
    EXPECT_EQ(v2["voiceAfterBad"].toInt(), 0);
    EXPECT_EQ(v2["lineColor"].toString().toLower(), QStringLiteral("#ff0000"));
    EXPECT_TRUE(v2["fractionDistinct"].toBool());
    EXPECT_EQ(v2["tick"].toInt(), 0);
    EXPECT_EQ(v2["staffIdx"].toInt(), 0);
    EXPECT_TRUE(v2["staff"].toBool());
    EXPECT_EQ(v2["parent"].toString(), QStringLiteral("CHORD"));

    // Read-only members stay read-only; subType is a property of its own.
    const QMetaObject& mo = apiv1::EngravingItem::staticMetaObject;
    // The lower-case subtype is read-only, while subType, which differs only by case, is a
    // separate writable property.
    for (const char* name : { "selected", "generated", "subtype", "posX", "bbox" }) {
        EXPECT_FALSE(mo.property(mo.indexOfProperty(name)).isWritable()) << name;
    }
    EXPECT_TRUE(mo.property(mo.indexOfProperty("subType")).isWritable());
    // visible can be reset, which the next test does by assigning undefined; offsetX has no reset.
    EXPECT_TRUE(mo.property(mo.indexOfProperty("visible")).isResettable());
    EXPECT_FALSE(mo.property(mo.indexOfProperty("offsetX")).isResettable());
}

TEST_F(ScriptObjectsTests, positions_and_alignment_cross_in_spatium_units_and_flags)
{
    std::unique_ptr<MasterScore> score = oneNoteScore();
    open(score.get());
    Note* note = firstNote(score.get());
    const double sp = note->spatium();
    // The offset is stored in raw units, as one and one and a half spatium. The script must read
    // it back in spatium units: 1.0 and 1.5.
    note->setProperty(Pid::OFFSET, PropertyValue(orva::PointF(sp, 1.5 * sp)));

    // Writing offsetX changes only the x part, so offsetY still reads 1.5. Assigning undefined to
    // visible resets it, and after the reset it reads true.
    const QVariantMap r = run(R"(
        r.ox = item.offset.x; r.oy = item.offset.y; r.offsetY = item.offsetY;
        item.offsetX = 2; r.x2 = item.offsetX; r.y2 = item.offsetY;
        item.visible = false; r.hidden = item.visible; item.visible = undefined; r.reset = item.visible;)", 2, note);
    EXPECT_DOUBLE_EQ(r["ox"].toDouble(), 1.0);
    EXPECT_DOUBLE_EQ(r["oy"].toDouble(), 1.5);
    EXPECT_FLOAT_EQ(r["offsetY"].toFloat(), 1.5f);
    EXPECT_FLOAT_EQ(r["x2"].toFloat(), 2.0f);
    EXPECT_FLOAT_EQ(r["y2"].toFloat(), 1.5f);
    EXPECT_FALSE(r["hidden"].toBool());
    EXPECT_TRUE(r["reset"].toBool());

    Segment* seg = score->firstMeasure()->first(SegmentType::ChordRest);
    StaffText* text = Factory::createStaffText(seg);
    text->setTrack(0);
    // Each row pairs an integer that the script assigns with the horizontal and vertical alignment
    // the text must end up with. For example, 2 + 8 gives HCENTER with VCENTER, while both 32 and
    // 12 give LEFT with TOP.
    const std::tuple<int, AlignH, AlignV> aligns[] = {
        { 5, AlignH::RIGHT, AlignV::BOTTOM }, { 32, AlignH::LEFT, AlignV::TOP }, { 12, AlignH::LEFT, AlignV::TOP },
        { 2 + 8, AlignH::HCENTER, AlignV::VCENTER }, { 16, AlignH::LEFT, AlignV::BASELINE },
    };
    PluginHost host(ctx, 2);
    // One plugin is loaded and run once per row. Only r changes between runs, so each run assigns
    // that row's value.
    apiv1::PluginAPI* root = host.load(plugin("item.align = r.value;"));
    ASSERT_TRUE(root);
    // A text the script made itself: the wrapper owns it and changes it without undo.
    root->setProperty("item", QVariant::fromValue<QObject*>(apiv1::wrap(text, apiv1::Ownership::PLUGIN_OWNED)));
    // After each run, the alignment is read from the text itself, not through the script, so the
    // check covers the write into the model.
    for (const auto& [value, h, v] : aligns) {
        root->setProperty("r", QVariantMap { { "value", value } });
        root->runPlugin();
        const Align a = text->getProperty(Pid::ALIGN).value<Align>();
        EXPECT_EQ(a.horizontal, h) << value;
        EXPECT_EQ(a.vertical, v) << value;
    }
}

// The stem direction a script reads is the laid-out one, on the chord and on its stem; a text
// has none. A clone is a new item of the same kind and pitch; a subtype name is the user's text.
// A position divided by the spatium that is not finite reads 0 in pos, while posX is the quotient.
TEST_F(ScriptObjectsTests, up_clone_subtype_name_and_a_finite_position_of_an_item)
{
    // The score is laid out again after the pitch change, so that stem direction and the stems
    // themselves are recomputed. The ASSERT makes sure both stems exist before item.stem is read.
    std::unique_ptr<MasterScore> score = oneNoteScore();
    open(score.get());
    Note* low = firstNote(score.get());
    Chord* lowChord = low->chord();
    // The third beat's chord sits high on the treble staff: its stem goes down.
    Chord* highChord = static_cast<Chord*>(score->firstMeasure()->findSegmentR(SegmentType::ChordRest, Fraction(2, 4))
                                           ->element(0));
    for (Note* n : highChord->notes()) {
        n->setPitch(n->pitch() + 24);
    }
    layoutScore(score.get());
    ASSERT_TRUE(lowChord->stem() && highChord->stem());

    // Both the chord's up and its stem's up must agree: true for the low chord and false for the
    // raised one.
    for (Chord* c : { lowChord, highChord }) {
        const bool expectedUp = c == lowChord;
        SCOPED_TRACE(expectedUp ? "low" : "high");
        const QVariantMap r = run("r = { up: item.up, stem: item.stem.up };", 2, c);
        EXPECT_EQ(r["up"].toBool(), expectedUp);
        EXPECT_EQ(r["stem"].toBool(), expectedUp);
    }
    Segment* seg = score->firstMeasure()->first(SegmentType::ChordRest);
    StaffText* text = Factory::createStaffText(seg);
    text->setTrack(0);
    seg->add(text);
    // A staff text has no up, so reading it gives false.
    EXPECT_FALSE(run("r = { up: item.up };", 2, text)["up"].toBool());

    // is() compares the items the wrappers stand for. It reports false for the clone, so the clone
    // is a separate item even though its type and pitch match.
    const QVariantMap copy = run("var c = item.clone(); r = { type: c.type, pitch: c.pitch, same: c.is(item) };", 2, low);
    EXPECT_EQ(copy["type"].toString(), QStringLiteral("NOTE"));
    EXPECT_EQ(copy["pitch"].toInt(), low->pitch());
    EXPECT_FALSE(copy["same"].toBool());

    // The subtype name the script sees must equal the translated user name on the C++ side.
    // _name() gives the class name.
    const QVariantMap names = run("r = { sub: item.subtypeName(), name: item._name() };", 2, text);
    EXPECT_EQ(names["sub"].toString(), text->translatedSubtypeUserName().toQString());
    EXPECT_EQ(names["name"].toString(), QStringLiteral("StaffText"));

    // A staff type scaled to nothing: every position divided by the spatium is infinite.
    low->setPos(orva::PointF(low->spatium(), 2 * low->spatium()));
    score->staff(0)->staffType(Fraction(0, 1))->setUserMag(0.0);
    ASSERT_EQ(low->spatium(), 0.0);
    const QVariantMap pos = run("r = { x: item.pos.x, y: item.pos.y, infinite: item.posX === Infinity };", 2, low);
    EXPECT_EQ(pos["x"].toDouble(), 0.0);
    EXPECT_EQ(pos["y"].toDouble(), 0.0);
    EXPECT_TRUE(pos["infinite"].toBool()) << "posX is the plain quotient";
}

TEST_F(ScriptObjectsTests, wrappers_follow_the_item_type_and_lists_read_the_score)
{
    // Builds a three-measure score. In it, 13/4 lies past the end, so tick2measure gives null,
    // while 11/4 falls in the last measure.
    layouttests::PianoScoreSpec spec;
    spec.measures = 3;
    std::unique_ptr<MasterScore> score = makeScore(spec);
    layoutScore(score.get());
    open(score.get());

    // A negative tick and a null fraction both give null from findSegmentAtTick. Passing null to
    // is, plus and equals gives false, null and false rather than an error.
    const QVariantMap r = run(R"(
        var s = curScore;
        r = { staves: s.staves.length, parts: s.parts.length, pages: s.pages.length, npages: s.npages,
              systems: s.systems.length > 0, staffName: s.staves[0].name, partName: s.parts[0].name,
              firstType: s.firstSegment().type, last: s.lastSegment.type,
              atTick: s.findSegmentAtTick(Segment.ChordRest, fraction(1, 4)).fraction.str,
              atBadTick: s.findSegmentAtTick(Segment.ChordRest, fraction(-1, 4)) === null,
              nullTick: s.findSegmentAtTick(Segment.ChordRest, null) === null,
              endTick: s.tick2measure(fraction(13, 4)) === null, lastTick: s.tick2measure(fraction(11, 4)).is(s.lastMeasure),
              mm: s.firstMeasureMM.is(s.firstMeasure), excerpts: s.excerpts.length,
              spanners: s.spanners.length, lyrics: s.lyricCount, hasLyrics: s.hasLyrics, harmonies: s.hasHarmonies,
              style: s.style !== null, selection: s.selection !== null, revision: s.quenorRevision };
        s.scoreName = "x"; r.scoreName = s.scoreName;
        s.markIrregularMeasures = false; r.irregular = s.markIrregularMeasures;
        s.showInvisible = false; r.invisible = s.showInvisible;
        r.nullIs = s.is(null); r.nullPlus = fraction(1, 2).plus(null) === null; r.nullEq = fraction(1, 2).equals(null);)");
    EXPECT_EQ(r["staves"].toInt(), 2);
    EXPECT_EQ(r["parts"].toInt(), 1);
    EXPECT_EQ(r["pages"].toInt(), r["npages"].toInt());
    EXPECT_TRUE(r["systems"].toBool());
    EXPECT_EQ(r["staffName"].toString(), QStringLiteral("Staff"));
    EXPECT_EQ(r["partName"].toString(), QStringLiteral("Part"));
    EXPECT_EQ(r["firstType"].toString(), QStringLiteral("SEGMENT"));
    EXPECT_EQ(r["last"].toString(), QStringLiteral("SEGMENT"));
    EXPECT_EQ(r["atTick"].toString(), QStringLiteral("1/4"));
    EXPECT_TRUE(r["atBadTick"].toBool());
    EXPECT_TRUE(r["nullTick"].toBool());
    EXPECT_TRUE(r["endTick"].toBool());
    EXPECT_TRUE(r["lastTick"].toBool());
    EXPECT_TRUE(r["mm"].toBool());
    EXPECT_EQ(r["excerpts"].toInt(), 0);
    EXPECT_EQ(r["lyrics"].toInt(), 0);
    EXPECT_FALSE(r["hasLyrics"].toBool());
    EXPECT_FALSE(r["harmonies"].toBool());
    EXPECT_TRUE(r["style"].toBool());
    EXPECT_TRUE(r["selection"].toBool());
    EXPECT_EQ(r["scoreName"].toString(), score->name().toQString());
    EXPECT_FALSE(r["irregular"].toBool());
    EXPECT_FALSE(r["invisible"].toBool());
    EXPECT_FALSE(r["nullIs"].toBool());
    EXPECT_TRUE(r["nullPlus"].toBool());
    EXPECT_FALSE(r["nullEq"].toBool());

    // The wrapper class follows the type.
    Segment* seg = score->firstMeasure()->first(SegmentType::ChordRest);
    // Each object must come back wrapped in the most specific wrapper class for its type. The item
    // on track 4 of the first segment gets the ChordRest class rather than Chord.
    const std::pair<EngravingObject*, const char*> classes[] = {
        { score->firstMeasure(), "tes::engraving::apiv1::Measure" },
        { seg, "tes::engraving::apiv1::Segment" },
        { seg->element(0), "tes::engraving::apiv1::Chord" },
        { seg->element(4), "tes::engraving::apiv1::ChordRest" },
        { score->staff(0), "tes::engraving::apiv1::Staff" },
        { score->parts().front(), "tes::engraving::apiv1::Part" },
        { score.get(), "tes::engraving::apiv1::Score" },
        { score->first(), "tes::engraving::apiv1::MeasureBase" },
    };
    for (const auto& [object, className] : classes) {
        ASSERT_TRUE(object) << className;
        // The unique_ptr deletes only the wrapper. With SCORE_OWNED, the item stays with the
        // score.
        std::unique_ptr<apiv1::ScoreElement> w(apiv1::wrap(object, apiv1::Ownership::SCORE_OWNED));
        EXPECT_STREQ(w->metaObject()->className(), className);
    }
}

TEST_F(ScriptObjectsTests, spanner_lists_are_kept_per_score_object)
{
    layouttests::PianoScoreSpec spec;
    spec.measures = 2;
    // Two scores are built from the same spec. Only the first gets a hairpin from tick 0 to 1/1,
    // anchored on the dummy segment. Opening the second makes it curScore, while item is the first
    // score.
    std::unique_ptr<MasterScore> withHairpin = makeScore(spec);
    std::unique_ptr<MasterScore> without = makeScore(spec);
    Hairpin* hairpin = Factory::createHairpin(withHairpin->rootItem()->dummy()->segment());
    hairpin->setTrack(0);
    hairpin->setTrack2(0);
    hairpin->setTick(Fraction(0, 1));
    hairpin->setTick2(Fraction(1, 1));
    withHairpin->addSpanner(hairpin);
    open(without.get());

    // The list read first must not turn into the second score's list.
    const QVariantMap r = run(R"(
        var a = item.spanners;
        var b = curScore.spanners;
        r = { a: a.length, b: b.length, type: a[0].type, same: a[0].is(item.spanners[0]) };)", 2, withHairpin.get());
    EXPECT_EQ(r["a"].toInt(), 1);
    EXPECT_EQ(r["b"].toInt(), 0);
    EXPECT_EQ(r["type"].toString(), QStringLiteral("HAIRPIN"));
    EXPECT_TRUE(r["same"].toBool());
}

TEST_F(ScriptObjectsTests, a_wrapper_of_a_deleted_object_answers_null)
{
    // A score made in a context, as projects make theirs: it has the live-object register.
    std::unique_ptr<MasterScore> score = readTestScore(std::make_unique<MasterScore>(ctx));
    ASSERT_TRUE(score);
    ASSERT_TRUE(score->sharedElementsProvider());
    Note* note = firstNote(score.get());
    ASSERT_TRUE(note);
    Chord* chord = note->chord();
    // Wrappers are made for a note, its chord and the score, so that deleting the note and then
    // the whole score can be checked against each of them.
    std::unique_ptr<apiv1::ScoreElement> noteWrapper(apiv1::wrap(note, apiv1::Ownership::SCORE_OWNED));
    std::unique_ptr<apiv1::ScoreElement> chordWrapper(apiv1::wrap(chord, apiv1::Ownership::SCORE_OWNED));
    std::unique_ptr<apiv1::ScoreElement> scoreWrapper(apiv1::wrap(score.get(), apiv1::Ownership::SCORE_OWNED));
    ASSERT_TRUE(noteWrapper->element());

    // The note is taken out of its chord and then deleted. From then on its wrapper reports null
    // or empty for every query, and set and reset do nothing. The chord's wrapper still reaches
    // the chord, which is still alive.
    chord->remove(note);
    delete note;
    EXPECT_EQ(noteWrapper->element(), nullptr);
    EXPECT_FALSE(noteWrapper->get(Pid::PITCH).isValid());
    noteWrapper->set(Pid::VISIBLE, false); // nothing to change, nothing to crash
    noteWrapper->reset(Pid::VISIBLE);
    EXPECT_EQ(noteWrapper->name(), QString());
    EXPECT_FALSE(noteWrapper->type().isValid());
    EXPECT_FALSE(noteWrapper->is(noteWrapper.get()));
    EXPECT_EQ(chordWrapper->element(), chord);

    auto* s = static_cast<apiv1::Score*>(scoreWrapper.get());
    EXPECT_EQ(s->nstaves(), 2);
    // Deleting the score takes its items with it. The score wrapper then answers zero, null or
    // empty, and the chord wrapper loses its chord too.
    score.reset();
    // Without the register's help: the score itself is gone, and with it its items.
    EXPECT_EQ(s->score(), nullptr);
    EXPECT_EQ(s->nstaves(), 0);
    EXPECT_EQ(s->firstMeasure(), nullptr);
    EXPECT_EQ(s->title(), QString());
    EXPECT_EQ(chordWrapper->element(), nullptr);
    EXPECT_FALSE(static_cast<apiv1::EngravingItem*>(chordWrapper.get())->up());
}

TEST_F(ScriptObjectsTests, script_api_object_forwards_to_a_root_object_and_copies_its_members)
{
    // Runs the same script under both versions through api.engraving. Element reads as a number
    // under version 1 and as a key string under version 2. Accidental, division and the interval's
    // chromatic value read as the same numbers in both. Each read of e.Element gives a new frozen
    // object.
    for (const int version : { 1, 2 }) {
        PluginHost host(ctx, version);
        const QJSValue r = host.engine.evaluate(R"(
            var e = api.engraving;
            ({ note: e.Element.NOTE, title: e.TextStyleType.TITLE, distinct: e.Element !== e.Element,
               division: e.division, chord: e.Element.CHORD, accidental: e.Accidental.SHARP,
               interval: e.interval(2, 4).chromatic, frozen: Object.isFrozen(e.Element) }))");
        ASSERT_FALSE(r.isError()) << r.toString().toStdString();
        if (version == 1) {
            EXPECT_EQ(r.property("note").toInt(), 28);
            EXPECT_EQ(r.property("title").toInt(), 1);
        } else {
            EXPECT_EQ(r.property("note").toString(), QStringLiteral("NOTE"));
            EXPECT_EQ(r.property("title").toString(), QStringLiteral("TITLE"));
        }
        EXPECT_TRUE(r.property("distinct").toBool());
        EXPECT_TRUE(r.property("frozen").toBool());
        EXPECT_EQ(r.property("division").toInt(), 480);
        EXPECT_EQ(r.property("accidental").toInt(), 3);
        EXPECT_EQ(r.property("interval").toInt(), 4);
    }

    PluginHost host(ctx, 2);
    // setup copies the root object's members onto a fresh JS object. QObject's own objectName and
    // its change signal must not be among the names copied.
    QJSValue target = host.engine.newObject();
    host.engraving->setup(target);
    QStringList names;
    QJSValueIterator it(target);
    while (it.hasNext()) {
        it.next();
        names << it.name();
    }
    EXPECT_FALSE(names.contains("objectName"));
    EXPECT_FALSE(names.contains("objectNameChanged"));
    for (const char* name : { "division", "curScore", "Element", "TextStyleType", "Accidental", "SymId", "Cursor",
                              "fraction", "quit", "defaultOrnamentInterval", "intervalFromOrnamentInterval",
                              "newScore", "newElement", "removeElement", "cmd", "writeScore", "readScore", "closeScore",
                              "openLog", "closeLog" }) {
        EXPECT_TRUE(names.contains(name)) << name;
    }
    // The copied members must work on the target: an enumeration value can be read from Cursor,
    // and fraction can be called directly.
    EXPECT_EQ(target.property("Cursor").property("SELECTION_END").toInt(), 2);
    EXPECT_EQ(target.property("fraction").call({ 3, 4 }).property("str").toString(), QStringLiteral("3/4"));

    // An installed root object belongs to its document, not to the script API object.
    apiv1::PluginAPI root;
    {
        apiv1::EngravingApiV1 api(host.apiEngine.get());
        api.setApi(&root);
        EXPECT_EQ(api.api(), &root);
    }
    EXPECT_EQ(root.division(), 480);
}
}
