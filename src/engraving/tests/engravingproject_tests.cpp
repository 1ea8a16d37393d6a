/*
 * Checks EngravingProject from creation to saving, plus two helpers of the loading path.
 * epPianoScore reads the current-format piano score from the test data folder. epLoad packs that
 * text into an in-memory ZIP container, opens it with TvxReader and hands the reader to the
 * project. The project tests create projects, load and set up the master score, write it back and
 * reload it, check what a corrupted score reports with and without forcing, and check who deletes
 * a replaced or early-deleted master score. The last two tests cover path parts from
 * LocalFileInfoProvider and TvxReader's single-XML-file mode.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "global/io/buffer.h"
#include "global/serialization/zipwriter.h"

#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/engravingerrors.h"
#include "engraving/engravingproject.h"
#include "engraving/infrastructure/localfileinfoprovider.h"
#include "engraving/infrastructure/tvxreader.h"
#include "engraving/infrastructure/tvxwriter.h"
#include "engraving/style/defaultstyle.h"
#include "engraving/style/style.h"

using namespace tes::engraving;
using namespace orva;

namespace {
std::string epPianoScore()
{
    // Binary mode keeps the file's bytes unchanged; a missing file gives an empty string, so the
    // load fails later in the test instead of here.
    std::ifstream in(std::string(TES_READ460_TEST_DATA) + "/pianoscore.tvx", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Loads the score file text packed in a ZIP container, as it is saved
Ret epLoad(EngravingProject& project, const std::string& xml)
{
    ByteArray bytes;
    {
        io::Buffer buf(&bytes);
        buf.open(io::IODevice::WriteOnly);
        ZipWriter zip(&buf);
        // The entry inside the archive carries the score's name; the container's own path is set
        // on the reader below.
        zip.addFile("score.tvxx", ByteArray(xml.data(), xml.size()));
        zip.close();
    }
    io::Buffer rbuf(&bytes);
    TvxReader::Params params;
    params.device = &rbuf;
    params.filePath = "score.tvxz";
    TvxReader reader(params);
    const Ret opened = reader.open();
    // A container that will not open is reported as is; the project is not asked to load anything.
    if (!opened.success()) {
        return opened;
    }
    return project.loadTvxz(reader, nullptr, false);
}
}

TEST(EngravingProjectTests, a_new_project_holds_an_empty_score_in_the_given_or_default_style)
{
    const EngravingProjectPtr byDefault = EngravingProject::create();
    ASSERT_TRUE(byDefault->masterScore());
    // With no style given, the new score's spatium must match the default style's.
    EXPECT_EQ(byDefault->masterScore()->style().value(Sid::spatium), DefaultStyle::defaultStyle().value(Sid::spatium));
    // The score's back pointer to its project must lock to this very project.
    EXPECT_EQ(byDefault->masterScore()->project().lock(), byDefault);

    MStyle style = DefaultStyle::defaultStyle();
    // One changed value in a copy of the default style shows the given style is the one the score
    // uses.
    style.set(Sid::spatium, 2.5);
    const EngravingProjectPtr styled = EngravingProject::create(style);
    EXPECT_EQ(styled->masterScore()->style().value(Sid::spatium).value<double>(), 2.5);
}

TEST(EngravingProjectTests, a_current_format_score_loads_and_is_set_up_with_its_layout)
{
    const EngravingProjectPtr project = EngravingProject::create();
    const Ret loaded = epLoad(*project, epPianoScore());
    ASSERT_TRUE(loaded.success()) << loaded.text();
    // Unforced set-up: a failed integrity check would make this call fail.
    const Ret setUp = project->setupMasterScore(false);
    EXPECT_TRUE(setUp.success()) << setUp.text();
    EXPECT_FALSE(project->isCorruptedUponLoading());
    // The format and application versions come from the loaded file.
    EXPECT_EQ(project->tvxVersion(), 470);
    EXPECT_EQ(project->appVersion(), u"4.7.0");
}

TEST(EngravingProjectTests, a_written_container_loads_again_with_the_same_music)
{
    const EngravingProjectPtr project = EngravingProject::create();
    ASSERT_TRUE(epLoad(*project, epPianoScore()).success());
    ASSERT_TRUE(project->setupMasterScore(false).success());

    ByteArray bytes;
    {
        // The writer's buffer is closed at the end of this block, before the bytes are read back.
        io::Buffer buf(&bytes);
        TvxWriter::Params wp;
        wp.device = &buf;
        wp.filePath = "Piano.tvxz";
        TvxWriter writer(wp);
        ASSERT_TRUE(writer.open().success());
        EXPECT_TRUE(project->writeTvxz(writer, false));
        writer.close();
    }

    io::Buffer rbuf(&bytes);
    TvxReader::Params rp;
    rp.device = &rbuf;
    rp.filePath = "Piano.tvxz";
    TvxReader reader(rp);
    ASSERT_TRUE(reader.open().success());
    const EngravingProjectPtr again = EngravingProject::create();
    const Ret loaded = again->loadTvxz(reader, nullptr, false);
    ASSERT_TRUE(loaded.success()) << loaded.text();
    EXPECT_TRUE(again->setupMasterScore(false).success());
    // Staff, measure and part counts of the reloaded score must equal those of the first load.
    EXPECT_EQ(again->masterScore()->nstaves(), project->masterScore()->nstaves());
    EXPECT_EQ(again->masterScore()->nmeasures(), project->masterScore()->nmeasures());
    EXPECT_EQ(again->masterScore()->parts().size(), project->masterScore()->parts().size());
}

TEST(EngravingProjectTests, a_corrupted_score_fails_the_check_unless_forced)
{
    struct Case {
        bool force;
        bool success;
        const char* label;
    };
    // Unforced, the check's error becomes the result; forced, set-up succeeds and only the
    // corrupted flag shows the problem.
    const Case cases[] = {
        { false, false, "the check's error is the result" },
        { true, true, "forced: accepted, only the flag tells" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const EngravingProjectPtr project = EngravingProject::create();
        ASSERT_TRUE(epLoad(*project, epPianoScore()).success());
        // The first measure claims five quarters but holds four: it is incomplete
        project->masterScore()->firstMeasure()->setTicks(Fraction(5, 4));
        const Ret ret = project->setupMasterScore(c.force);
        EXPECT_EQ(ret.success(), c.success);
        EXPECT_TRUE(project->isCorruptedUponLoading());

        // The separate check reports the corrupted error in both cases, naming the score, the
        // measure and the staff.
        const Ret check = project->checkCorrupted();
        EXPECT_EQ(check.code(), static_cast<int>(Err::ErrCorrupted));
        EXPECT_NE(check.text().find("Full score, measure 1, staff 1"), std::string::npos) << check.text();
        if (!c.success) {
            // Only the unforced result carries the check's code and its message with the marked-up
            // heading.
            EXPECT_EQ(ret.code(), 2009);
            EXPECT_NE(ret.text().find("<b>Incomplete measure</b>: Full score, measure 1, staff 1."), std::string::npos);
        }
    }
}

TEST(EngravingProjectTests, replacing_the_master_score_leaves_the_old_one_to_the_caller)
{
    const EngravingProjectPtr project = EngravingProject::create();
    MasterScore* old = project->masterScore();
    auto* replacement = new MasterScore();
    // The project now points at the new score; the old one is still owned by the test.
    project->setMasterScore(replacement);
    EXPECT_EQ(project->masterScore(), replacement);
    // Still a live score: the project did not delete it
    EXPECT_TRUE(old->isMaster());
    // The test deletes the old score itself, because the project did not.
    delete old;
}

TEST(EngravingProjectTests, a_master_score_deleted_first_is_forgotten_by_its_project)
{
    EngravingProjectPtr project = EngravingProject::create();
    // Deleted while the project lives: the project must not hold on to it.
    delete project->masterScore();
    EXPECT_EQ(project->masterScore(), nullptr);

    // A score the project no longer holds leaves the one it holds alone.
    MasterScore* own = new MasterScore(nullptr, project);
    project->setMasterScore(own);
    MasterScore* other = new MasterScore(nullptr, project);
    delete other;
    EXPECT_EQ(project->masterScore(), own);

    // Releasing the last reference destroys the project and its held score.
    project.reset();   // deletes its score once
}

TEST(LocalFileInfoProviderTests, names_and_folder_come_from_the_path)
{
    const LocalFileInfoProvider info("/a/b/Song.tvxz");
    EXPECT_EQ(info.path(), io::path_t("/a/b/Song.tvxz"));
    // With true the extension stays; with false only the base name is returned.
    EXPECT_EQ(info.fileName(true), io::path_t("Song.tvxz"));
    EXPECT_EQ(info.fileName(false), io::path_t("Song"));
    EXPECT_EQ(info.displayName(), u"Song");
    EXPECT_EQ(info.absoluteDirPath(), io::path_t("/a/b"));
    // A provider built from a path alone is reported unsaved and newly created.
    EXPECT_FALSE(info.saved());
    EXPECT_TRUE(info.isNewlyCreated());
}

// The single-file container hands out each entry's text trimmed, with its CDATA pieces joined
// and the document's entities expanded, whichever way the entry is read.
TEST(TvxReaderTests, a_single_file_container_gives_each_entry_trimmed_and_joined)
{
    struct Case {
        const char* name;
        std::string body;
        std::string expected;
    };
    // Each case pairs the raw body of a file element with the text expected back: ends trimmed,
    // CDATA pieces joined, entities expanded, multibyte characters kept, and a blank body giving
    // empty text.
    const std::vector<Case> cases = {
        { "plain", "\n  <![CDATA[<score-partwise/>]]>\r\n\t ", "<score-partwise/>" },
        { "split", "<![CDATA[ <a>]]]]><![CDATA[></a> ]]>", "<a>]]></a>" },
        { "escaped", "a &amp; b", "a & b" },
        { "entity", "x&ent;y", "xEy" },
        { "wide inside", " &lt;t>\xc3\xa9&lt;/t> ", "<t>\xc3\xa9</t>" },
        { "wide ends", " \xc3\xa9<![CDATA[<t/>]]>\xc3\xa9 ", "\xc3\xa9<t/>\xc3\xa9" },
        { "empty", "  ", "" },
    };
    // The DOCTYPE declares the entity that the entity case expands.
    std::string doc = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE files [<!ENTITY ent \"E\">]>\n<files>";
    for (const Case& c : cases) {
        doc += std::string("<file name=\"") + c.name + "\">" + c.body + "</file>";
    }
    doc += "</files>\n";

    ByteArray bytes(doc.data(), doc.size());
    io::Buffer buf(&bytes);
    TvxReader::Params params;
    params.device = &buf;
    params.filePath = "score.tvxs";
    // Single-file XML mode: the document's file elements stand in for the entries of a ZIP
    // container.
    params.mode = TvxIoMode::XmlFile;
    TvxReader reader(params);
    ASSERT_TRUE(reader.open().success());
    for (const Case& c : cases) {
        // Entries are looked up by each file element's name attribute.
        const ByteArray data = reader.fileData(String::fromUtf8(c.name));
        EXPECT_EQ(std::string(data.constChar(), data.size()), c.expected) << c.name;
    }
}
