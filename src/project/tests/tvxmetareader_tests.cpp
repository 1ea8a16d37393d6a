/*
 * Tests TvxMetaReader on score containers written by tests::writeTestContainer: which source a
 * title, composer or lyricist comes from, meta tags, part counts, dates, malformed and unreadable
 * files, cloud information, thumbnails and the static text helpers. The fixture either writes raw
 * bytes or wraps score XML in a container, with an optional thumbnail. read() expects return code
 * 0, so it also serves for malformed input. Most cases build their XML from tmrtScore, which wraps
 * tags in a versioned root and a Score element, and tmrtFrame, which puts text elements in a frame
 * of one staff.
 */
#include <gtest/gtest.h>

#include <QDate>
#include <QFile>
#include <QTemporaryDir>

#include <QBuffer>
#include <QImage>

#include "project/internal/tvxmetareader.h"

#include "support/projecttestenv.h"

using namespace tes::project;
using orva::io::path_t;

namespace {
class TvxMetaReaderTests : public ::testing::Test
{
protected:
    // Writes the bytes as a plain file, not a container; used to give the reader a file it cannot
    // treat as a score.
    path_t write(const QString& name, const QByteArray& content) const
    {
        const QString path = m_dir.path() + "/" + name;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return path_t(path);
    }

    // Writes the XML, plus the thumbnail bytes when given, as a container and returns its path.
    path_t container(const QString& name, const QByteArray& xml, const QByteArray& thumbnail = QByteArray()) const
    {
        const path_t path(m_dir.path() + "/" + name);
        EXPECT_TRUE(tests::writeTestContainer(path, xml, thumbnail));
        return path;
    }

    // Every call writes to the same "score.tvxz", so each read replaces the file the previous one
    // wrote.
    ProjectMeta read(const QByteArray& xml) const
    {
        const orva::RetVal<ProjectMeta> rv = m_reader.readMeta(container("score.tvxz", xml));
        EXPECT_EQ(rv.ret.code(), 0);
        return rv.val;
    }

    QTemporaryDir m_dir;
    TvxMetaReader m_reader;
};

// Wraps the inner XML in an XML declaration, a version 4.70 root and a Score element.
QByteArray tmrtScore(const QByteArray& inner)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tessiva version=\"4.70\"><Score>" + inner + "</Score></tessiva>\n";
}

// A staff with id 1 whose frame holds the given texts, followed by one empty measure.
QByteArray tmrtFrame(const QByteArray& texts)
{
    return "<Staff id=\"1\"><VBox>" + texts + "</VBox><Measure/></Staff>";
}
}

TEST_F(TvxMetaReaderTests, fields_come_from_frames_then_tags_then_the_work_title)
{
    struct Case {
        QByteArray xml;
        QString title;
        QString composer;
        QString lyricist;
        const char* label;
    };
    // Titled frame text wins over the workTitle tag, and the tag wins over the work-title element.
    // In the last case the second frame of the staff has only a composer, so the frames give no
    // title and the title falls back to "Tag", while the composer is "Late". In the first case, a
    // version 1.14 file with the tags under the root, the style "2" makes "Hello" the title.
    const Case cases[] = {
        { "<tessiva version=\"1.14\"><metaTag name=\"workTitle\">Other</metaTag>"
          "<Staff><VBox><Text><style>2</style><text>Hello</text></Text></VBox></Staff></tessiva>",
          "Hello", "", "", "old files: meta under the root, styles by number" },
        { tmrtScore("<metaTag name=\"workTitle\">Tagged</metaTag><work-title>Element</work-title>"),
          "Tagged", "", "", "the tag before the work-title element" },
        { tmrtScore("<work-title>Element</work-title>"), "Element", "", "", "the work-title element last" },
        { tmrtScore(tmrtFrame("<Text><style>title</style><html-data>&lt;html&gt;&lt;body&gt;&lt;p&gt;Hi&lt;/p&gt;"
                              "&lt;/body&gt;&lt;/html&gt;</html-data></Text>")),
          "Hi", "", "", "escaped html with a body" },
        { tmrtScore(tmrtFrame("<Text><style>title</style><text>Say \"hi\"\nnow</text></Text>")),
          "Say \\\"hi\\\"\\\nnow", "", "", "quotes and line feeds get a backslash" },
        { tmrtScore(tmrtFrame("<Text><style>Title</style><text>A <b>bold</b> title</text></Text>")),
          "A bold title", "", "", "markup inside the text is cut" },
        { tmrtScore("<metaTag name=\"composer\">Tag C</metaTag>"
                    + tmrtFrame("<Text><style>composer</style><text>Frame C</text></Text>"
                                "<Text><style>LyRiCiSt</style><text>Words</text></Text>")),
          "", "Frame C", "Words", "composer frame wins; style case does not matter" },
        { tmrtScore(tmrtFrame("<Text><text>Before</text><style>title</style></Text>")
                    + "<metaTag name=\"workTitle\">Tag</metaTag>"),
          "Tag", "", "", "a style after its text classifies nothing" },
        { tmrtScore(tmrtFrame("<Text><style>title</style><text>First staff</text></Text>")
                    + tmrtFrame("<Text><style>title</style><text>Second staff</text></Text>")),
          "First staff", "", "", "the first staff with a title decides" },
        { tmrtScore("<Staff><VBox><Text><style>title</style><text>Early</text></Text></VBox>"
                    "<VBox><Text><style>composer</style><text>Late</text></Text></VBox></Staff>"
                    "<metaTag name=\"workTitle\">Tag</metaTag>"),
          "Tag", "Late", "", "within a staff the last frame decides, empty fields included" },
    };
    // SCOPED_TRACE adds the case label to any failure inside the loop, so a failing case can be
    // told apart from the others.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const ProjectMeta meta = read(c.xml);
        EXPECT_EQ(meta.title, c.title);
        EXPECT_EQ(meta.composer, c.composer);
        EXPECT_EQ(meta.lyricist, c.lyricist);
    }
}

TEST_F(TvxMetaReaderTests, tags_parts_and_dates)
{
    // Three Part elements are written, one of them nested in a Staff, and the expected count is 2.
    // Both platform tags and a tag with no name are written as well.
    const ProjectMeta meta = read(tmrtScore(
        "<metaTag name=\"subtitle\">Sub tag</metaTag>"
        "<metaTag name=\"arranger\">Arr</metaTag><metaTag name=\"translator\">Tr</metaTag>"
        "<metaTag name=\"copyright\">(c) me</metaTag><metaTag name=\"creationDate\">2024-02-03</metaTag>"
        "<metaTag name=\"platform\">x</metaTag><metaTag name=\"platform\">y</metaTag><metaTag>nameless</metaTag>"
        "<Part><Staff/></Part><Part/><Staff><Part/></Staff>"));

    // A subtitle tag does not fill the subtitle field; it is kept only in additionalTags.
    EXPECT_TRUE(meta.subtitle.isEmpty());
    EXPECT_EQ(meta.additionalTags.at("subtitle").toString(), QString("Sub tag"));
    // Of two tags with the same name the later value is kept.
    EXPECT_EQ(meta.additionalTags.at("platform").toString(), QString("y"));
    // A tag without a name attribute is stored under the empty key.
    EXPECT_EQ(meta.additionalTags.at("").toString(), QString("nameless"));
    EXPECT_EQ(meta.arranger, QString("Arr"));
    EXPECT_EQ(meta.translator, QString("Tr"));
    EXPECT_EQ(meta.copyright, QString("(c) me"));
    EXPECT_EQ(meta.creationDate, QDate(2024, 2, 3));
    EXPECT_EQ(meta.partsCount, 2u);

    // February 30 is no date, so the creation date stays invalid rather than being moved to
    // another day.
    EXPECT_FALSE(read(tmrtScore("<metaTag name=\"creationDate\">2024-02-30</metaTag>")).creationDate.isValid());

    // Only a frame text in the subtitle style fills the subtitle field.
    const ProjectMeta subtitled = read(tmrtScore(tmrtFrame("<Text><style>subtitle</style><text>Sub</text></Text>")));
    EXPECT_EQ(subtitled.subtitle, QString("Sub"));
}

TEST_F(TvxMetaReaderTests, broken_files_read_what_came_before_the_fault)
{
    struct Case {
        QByteArray xml;
        const char* label;
    };
    // An empty file, a file cut off inside a tag, a leading element before a root without a
    // version, and tags placed outside Score.
    const Case cases[] = {
        { "", "empty file" },
        { "<tessiva version=\"4.70\"><Score><metaTag name=\"workTitle\">T", "truncated" },
        { "<other/><tessiva><Score><metaTag name=\"workTitle\">No version</metaTag></Score></tessiva>", "no version" },
        { "<tessiva version=\"4.70\"><metaTag name=\"workTitle\">Root</metaTag></tessiva>", "tags outside Score" },
    };
    // Each of these still returns code 0 rather than an error.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const orva::RetVal<ProjectMeta> rv = m_reader.readMeta(container("broken.tvxz", c.xml));
        EXPECT_EQ(rv.ret.code(), 0);
    }
    // The missing version attribute and the element in front of the root still let the title be
    // read.
    EXPECT_EQ(read(cases[2].xml).title, QString("No version"));
    // Tags outside Score are not read.
    EXPECT_TRUE(read(cases[3].xml).title.isEmpty());
}

TEST_F(TvxMetaReaderTests, deeply_nested_text_costs_no_stack)
{
    // Nests 200000 bold elements in the title text; each pair "<b>" and "</b>" takes 7 bytes,
    // hence the reserve.
    const int depth = 200000;
    QByteArray text;
    text.reserve(depth * 7 + 64);
    for (int i = 0; i < depth; ++i) {
        text += "<b>";
    }
    text += "deep";
    for (int i = 0; i < depth; ++i) {
        text += "</b>";
    }
    const ProjectMeta meta = read(tmrtScore(tmrtFrame("<Text><style>title</style><text>Top" + text + "</text></Text>")
                                            + "<metaTag name=\"composer\">After</metaTag>"));
    // Text nested beyond the cap is left out; the walk goes on after the element.
    EXPECT_EQ(meta.title, QString("Top"));
    // The composer tag after the deep element is still read, which shows the walk goes past it.
    EXPECT_EQ(meta.composer, QString("After"));
}

TEST_F(TvxMetaReaderTests, files_that_cannot_be_read)
{
    // A missing file fails, with a code other than the 21 that the next case expects.
    const orva::RetVal<ProjectMeta> missing = m_reader.readMeta(path_t(m_dir.path() + "/missing.tvxz"));
    EXPECT_FALSE(missing.ret.success());
    EXPECT_NE(missing.ret.code(), 21);

    // Score XML in a plain .txt file, not in a container, gives code 21.
    const orva::RetVal<ProjectMeta> foreign = m_reader.readMeta(write("score.txt", tmrtScore("")));
    EXPECT_EQ(foreign.ret.code(), 21);
}

TEST_F(TvxMetaReaderTests, cloud_information_comes_from_the_source_tags)
{
    // The source tag gives the URL and sourceRevisionId the revision.
    const path_t path = container("cloud.tvxz", tmrtScore("<metaTag name=\"source\">https://example.org/score/5</metaTag>"
                                                      "<metaTag name=\"sourceRevisionId\">12</metaTag>"));
    const orva::RetVal<CloudProjectInfo> info = m_reader.readCloudProjectInfo(path);
    ASSERT_TRUE(info.ret.success());
    EXPECT_EQ(info.val.revisionId, 12);
    EXPECT_EQ(info.val.sourceUrl, QUrl("https://example.org/score/5"));

    const path_t bad = container("bad.tvxz", tmrtScore("<metaTag name=\"sourceRevisionId\">12a</metaTag>"));
    // The revision must be a whole number: "12a" gives 0, not 12.
    EXPECT_EQ(m_reader.readCloudProjectInfo(bad).val.revisionId, 0);
}

TEST_F(TvxMetaReaderTests, the_thumbnail_is_read_when_it_is_a_picture)
{
    // A real 4 by 3 PNG, encoded in memory, serves as the container's thumbnail.
    QImage image(4, 3, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer pngBuffer(&png);
    pngBuffer.open(QIODevice::WriteOnly);
    image.save(&pngBuffer, "PNG");

    const path_t withThumbnail = container("thumb.tvxz", tmrtScore(""), png);
    const orva::RetVal<ProjectMeta> rv = m_reader.readMeta(withThumbnail);
    ASSERT_TRUE(rv.ret.success());
    EXPECT_EQ(rv.val.thumbnail.size(), QSize(4, 3));
    // The meta also records the path it was read from.
    EXPECT_EQ(rv.val.filePath, withThumbnail);

    // Bytes that are not a picture leave the thumbnail null but do not fail the read.
    const orva::RetVal<ProjectMeta> garbage = m_reader.readMeta(container("garbage.tvxz", tmrtScore(""), "not a png"));
    ASSERT_TRUE(garbage.ret.success());
    EXPECT_TRUE(garbage.val.thumbnail.isNull());
}

TEST(TvxMetaReaderTextTests, text_helpers_stop_at_a_zero_byte_and_cut_tags)
{
    // Tags are removed, and an unclosed tag at the end is dropped up to the end of the text.
    EXPECT_EQ(TvxMetaReader::cutXmlTags("a<b>c</b>d<unclosed e"), "acd");
    // The seven-byte string has a zero byte after "ab"; nothing after it is kept.
    EXPECT_EQ(TvxMetaReader::cutXmlTags(std::string("ab\0<c>d", 7)), "ab");
    // Only the contents of body are kept, so the paragraph after body is dropped; a body without
    // an end runs to the end of the text.
    EXPECT_EQ(TvxMetaReader::formatFromXml("<html><body><p>Hi</p></body><p>not</p></html>"), QString("Hi"));
    EXPECT_EQ(TvxMetaReader::formatFromXml("<body>open end"), QString("open end"));
    // Quotes and line feeds each get a backslash in front; format first cuts tags and then escapes
    // the same way.
    EXPECT_EQ(TvxMetaReader::simplified(std::string("a\"b\nc")), QString("a\\\"b\\\nc"));
    EXPECT_EQ(TvxMetaReader::format("<i>\"x\"</i>"), QString("\\\"x\\\""));
}
