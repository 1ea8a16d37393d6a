// tessiva-preview run as a program, as a user runs it: replies, exit codes and the files left.

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>

#include <zlib.h>

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include "preview/pdfdocument.h"

using tes::preview::PdfDocument;

namespace {
struct HostRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

QString fixture(const char* name)
{
    return QStringLiteral(TESSIVA_PREVIEW_FIXTURES) + QLatin1Char('/') + QLatin1String(name);
}

// With bytesArgs, the arguments are written with octal escapes ("caf\\351") for bytes that are no
// UTF-8 and no QString could carry: a shell passes them on as those bytes.
HostRun runHost(const QStringList& args, const QString& userDir, int timeoutMs = 600000,
                const std::function<void(QProcessEnvironment&)>& adjustEnvironment = {}, bool bytesArgs = false)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Settings and log files of the run stay in the test's folder.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), userDir + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), userDir + QStringLiteral("/data"));
    env.insert(QStringLiteral("HOME"), userDir);
    if (adjustEnvironment) {
        adjustEnvironment(env);
    }
    p.setProcessEnvironment(env);
    if (bytesArgs) {
        QString script = QStringLiteral("exec \"$0\"");
        for (int i = 0; i < args.size(); ++i) {
            script += QStringLiteral(" \"$(printf \"$%1\")\"").arg(i + 1);
        }
        p.start(QStringLiteral("/bin/sh"), QStringList { QStringLiteral("-c"), script, QStringLiteral(TESSIVA_PREVIEW_BIN) } + args);
    } else {
        p.start(QStringLiteral(TESSIVA_PREVIEW_BIN), args);
    }
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        return {};
    }
    HostRun run;
    run.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    run.out = p.readAllStandardOutput().toStdString();
    run.err = p.readAllStandardError().toStdString();
    return run;
}

std::vector<uint8_t> readBytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QByteArray b = f.readAll();
    return std::vector<uint8_t>(b.begin(), b.end());
}

// What pdfinfo says of the file; empty when pdfinfo is not installed.
std::string pdfInfo(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), { path });
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit) {
        return {};
    }
    return p.readAllStandardOutput().toStdString();
}

// Nothing but the named files in the folder: no output and no temporary file left behind.
QStringList filesIn(const QString& dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// The bytes of every file below the folder.
qint64 bytesBelow(const QString& dir)
{
    qint64 total = 0;
    QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        total += it.fileInfo().size();
    }
    return total;
}

bool writeText(const QString& path, const QByteArray& text)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
}

enum class Marks {
    None,
    Dynamics,    // one on each chord, forte and piano in turn
    Hairpin,     // a crescendo over the first half
    TextLines,   // a thousand text lines over the first beat of the first staff
    StaffTexts,  // a thousand staff texts on the first chord of the first staff
};

// A single-file score of one-staff parts, each one measure of sixteen 16ths that repeats.
QByteArray repeatedPartsScore(int parts, int repeatCount, Marks marks = Marks::None)
{
    QByteArray chords;
    for (int i = 0; i < 16; ++i) {
        if (marks == Marks::Dynamics) {
            chords += i % 2 ? "<Dynamic><subtype>p</subtype></Dynamic>" : "<Dynamic><subtype>f</subtype></Dynamic>";
        } else if (marks == Marks::Hairpin && i == 0) {
            chords += "<Spanner type=\"HairPin\"><HairPin><subtype>0</subtype></HairPin><next><location><fractions>1/2"
                      "</fractions></location></next></Spanner>";
        } else if (marks == Marks::Hairpin && i == 8) {
            chords += "<Spanner type=\"HairPin\"><prev><location><fractions>-1/2</fractions></location></prev></Spanner>";
        }
        chords += "<Chord><durationType>16th</durationType><Note><pitch>" + QByteArray::number(60 + i % 12)
                  + "</pitch><tpc>14</tpc></Note></Chord>";
    }
    QByteArray firstStaffMarks;
    QByteArray firstStaffEnds;
    for (int i = 0; i < 1000; ++i) {
        if (marks == Marks::TextLines) {
            firstStaffMarks += "<Spanner type=\"TextLine\"><TextLine><beginText>t</beginText></TextLine><next><location>"
                               "<fractions>1/4</fractions></location></next></Spanner>";
            firstStaffEnds += "<Spanner type=\"TextLine\"><prev><location><fractions>-1/4</fractions></location></prev></Spanner>";
        } else if (marks == Marks::StaffTexts) {
            firstStaffMarks += "<StaffText><text>s</text></StaffText>";
        }
    }
    QByteArray partList;
    QByteArray staves;
    for (int i = 1; i <= parts; ++i) {
        const QByteArray id = QByteArray::number(i);
        QByteArray music = chords;
        if (i == 1 && !firstStaffMarks.isEmpty()) {
            // Ending after the first four of the sixteenths.
            const QByteArray chord = "</Chord>";
            qsizetype at = 0;
            for (int k = 0; k < 4; ++k) {
                at = music.indexOf(chord, at) + chord.size();
            }
            music = firstStaffMarks + music.left(at) + firstStaffEnds + music.mid(at);
        }
        partList += "<Part id=\"" + id + "\"><Staff id=\"" + id + "\"><StaffType group=\"pitched\"><name>stdNormal</name>"
                    "</StaffType></Staff><trackName>P</trackName><Instrument id=\"piano\"><longName>P</longName>"
                    "<trackName>P</trackName><Channel><program value=\"0\"/></Channel></Instrument></Part>";
        staves += "<Staff id=\"" + id + "\"><Measure len=\"4/4\"><startRepeat/><endRepeat>" + QByteArray::number(repeatCount)
                  + "</endRepeat><voice><TimeSig><sigN>4</sigN><sigD>4</sigD></TimeSig>" + music + "</voice></Measure></Staff>";
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<files>\n<file name=\"score.tvxx\"><![CDATA[<?xml version=\"1.0\" "
           "encoding=\"UTF-8\"?>\n<tessiva version=\"4.70\"><Score><Division>480</Division>" + partList + staves
           + "</Score></tessiva>\n]]></file>\n</files>\n";
}

// A single-file score whose title frame shows the markup, as it stands in the file.
QByteArray titledScore(const QByteArray& titleMarkup)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<files>\n<file name=\"score.tvxx\"><![CDATA[<?xml version=\"1.0\" "
           "encoding=\"UTF-8\"?>\n<tessiva version=\"4.70\"><Score><Division>480</Division><Part id=\"1\"><Staff id=\"1\">"
           "<StaffType group=\"pitched\"><name>stdNormal</name></StaffType></Staff><trackName>P</trackName>"
           "<Instrument id=\"piano\"><longName>P</longName><trackName>P</trackName><Channel><program value=\"0\"/></Channel>"
           "</Instrument></Part><Staff id=\"1\"><VBox><height>10</height><Text><style>title</style><text>" + titleMarkup
           + "</text></Text></VBox><Measure><voice><TimeSig><sigN>4</sigN><sigD>4</sigD></TimeSig><Rest><durationType>measure"
             "</durationType><duration>4/4</duration></Rest></voice></Measure></Staff></Score></tessiva>\n]]></file>\n</files>\n";
}

// A PNG of one bit per pixel, all black: a picture of many pixels in a small file.
QByteArray blackPng(int width, int height)
{
    auto chunk = [](const char* type, const QByteArray& data) {
        QByteArray c;
        const quint32 n = quint32(data.size());
        c.append(char(n >> 24)).append(char(n >> 16)).append(char(n >> 8)).append(char(n));
        const QByteArray body = QByteArray(type) + data;
        const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef*>(body.constData()), uInt(body.size())));
        return c + body + QByteArray(1, char(crc >> 24)) + char(crc >> 16) + char(crc >> 8) + char(crc);
    };
    QByteArray header;
    for (const quint32 v : { quint32(width), quint32(height) }) {
        header.append(char(v >> 24)).append(char(v >> 16)).append(char(v >> 8)).append(char(v));
    }
    header.append(char(1)).append(char(0)).append(char(0)).append(char(0)).append(char(0));   // 1 bit, grey
    const QByteArray rows(qsizetype(height) * (1 + (width + 7) / 8), '\0');
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", qCompress(rows).mid(4))
           + chunk("IEND", QByteArray());
}

// A folder score (the fixture's score, made a container by its manifest) with further folders.
bool folderScoreWith(const QString& folder, const std::function<bool(const QString&)>& addFolders)
{
    const QString name = QFileInfo(folder).fileName();
    return QDir().mkpath(folder + QStringLiteral("/META-INF"))
           && QFile::copy(fixture("folder_score/folder_score.tvxx"), folder + QLatin1Char('/') + name + QStringLiteral(".tvxx"))
           && writeText(folder + QStringLiteral("/META-INF/container.xml"), "<container><rootfiles/></container>")
           && addFolders(folder);
}

class PreviewHostTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_user.isValid());
        ASSERT_TRUE(m_outDir.isValid());
    }

    HostRun run(const QStringList& args) { return runHost(args, m_user.path()); }
    QString out(const char* name) const { return m_outDir.path() + QLatin1Char('/') + QLatin1String(name); }

    QTemporaryDir m_user;
    QTemporaryDir m_outDir;
};

TEST_F(PreviewHostTests, scores_become_pdfs_sized_to_their_first_page_with_every_page_and_the_creator)
{
    struct Case {
        const char* score;
        const char* okLine;
        size_t pages;
        double width;
        double height;
        const char* pdfinfoSize;
    };
    const Case cases[] = {
        { "piano_a4.tvxs", "OK 595.000000x842.000000\n", 1, 595.0, 842.0, "Page size:       595 x 842 pts (A4)" },
        { "piano_two_pages.tvxs", "OK 595.000000x842.000000\n", 2, 595.0, 842.0, "Page size:       595 x 842 pts (A4)" },
        { "piano_letter.tvxs", "OK 612.000000x792.000000\n", 1, 612.0, 792.0, "Page size:       612 x 792 pts (letter)" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        const QString pdfPath = out("out.pdf");
        QFile::remove(pdfPath);
        const HostRun r = run({ fixture(c.score), pdfPath });
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out, c.okLine);
        EXPECT_NE(r.err.find("Generating preview for file: "), std::string::npos);
        EXPECT_NE(r.err.find("Preview generated successfully with page size: "), std::string::npos);

        const std::vector<uint8_t> bytes = readBytes(pdfPath);
        const std::optional<PdfDocument> doc = PdfDocument::fromData(bytes);
        ASSERT_TRUE(doc);
        EXPECT_EQ(doc->pageCount(), c.pages);
        for (size_t i = 0; i < doc->pageCount(); ++i) {
            const std::optional<PdfDocument::Box> box = doc->mediaBox(i);
            ASSERT_TRUE(box);
            EXPECT_NEAR(box->width(), c.width, 0.5);
            EXPECT_NEAR(box->height(), c.height, 0.5);
        }
        // A PDF reader of others agrees, and the creator names the application and its version.
        const std::string info = pdfInfo(pdfPath);
        if (!info.empty()) {
            EXPECT_NE(info.find("Pages:           " + std::to_string(c.pages) + "\n"), std::string::npos) << info;
            EXPECT_NE(info.find(c.pdfinfoSize), std::string::npos) << info;
            EXPECT_TRUE(QRegularExpression(QStringLiteral("Creator: +Tessiva Studio Version: \\d+\\.\\d+"))
                            .match(QString::fromStdString(info)).hasMatch()) << info;
        }
        EXPECT_EQ(filesIn(m_outDir.path()), QStringList { QStringLiteral("out.pdf") });
    }
}

TEST_F(PreviewHostTests, failures_print_their_case_exit_with_its_code_and_leave_no_file)
{
    struct Case {
        const char* what;
        QStringList leading;   // options before the score
        const char* score;
        const char* outName;
        const char* line;
        int exitCode;
        const char* logged;
    };
    const Case cases[] = {
        { "unknown suffix", {}, "piano.tvxq", "out.pdf", "ERROR previewDataEmpty\n", 10, "Failed to generate preview data" },
        { "broken container", {}, "piano_broken.tvxz", "out.pdf", "ERROR previewDataEmpty\n", 10,
          "Failed to generate preview data" },
        { "missing score", {}, "no_such_score.tvxs", "out.pdf", "ERROR previewDataEmpty\n", 10,
          "Failed to generate preview data" },
        { "unknown suffix as an image", {}, "piano.tvxq", "out.png", "ERROR previewDataEmpty\n", 10,
          "Failed to generate preview data" },
        { "bytes that are no PDF", { QStringLiteral("--engine-bytes"), fixture("not_a_pdf.pdf") }, "piano_a4.tvxs",
          "out.pdf", "ERROR createPdfFailed\n", 11, "Failed to create PDF document" },
        { "a PDF without pages", { QStringLiteral("--engine-bytes"), fixture("no_pages.pdf") }, "piano_a4.tvxs",
          "out.pdf", "ERROR getPdfFirstPageFailed\n", 12, "Failed to get first page of PDF document" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QStringList args = c.leading;
        args << fixture(c.score) << out(c.outName);
        const HostRun r = run(args);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        EXPECT_EQ(r.out, c.line);
        EXPECT_NE(r.err.find(c.logged), std::string::npos) << r.err;
        EXPECT_TRUE(filesIn(m_outDir.path()).isEmpty());
    }
}

TEST_F(PreviewHostTests, the_engine_says_on_stderr_why_a_score_was_refused_and_what_of_it_was_repaired)
{
    // Beyond the measure limit: refused at once, with the reason.
    const HostRun refused = run({ fixture("over_measure_limit.tvxz"), out("out.pdf") });
    EXPECT_EQ(refused.exitCode, 10) << refused.err;
    EXPECT_EQ(refused.out, "ERROR previewDataEmpty\n");
    EXPECT_NE(refused.err.find("Engine error: "), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find("the score has more than 20000 measures and frames"), std::string::npos) << refused.err;
    EXPECT_TRUE(filesIn(m_outDir.path()).isEmpty());

    // A pitch out of range: shown repaired, and said so; the warning follows the log level.
    const HostRun repaired = run({ fixture("pitch_out_of_range.tvxs"), out("out.pdf") });
    ASSERT_EQ(repaired.exitCode, 0) << repaired.err;
    EXPECT_EQ(repaired.out.rfind("OK ", 0), 0u);
    EXPECT_NE(repaired.err.find("Engine warning: note pitch 200 out of range: 127 used"), std::string::npos) << repaired.err;
    const HostRun quiet = run({ QStringLiteral("--log-level"), QStringLiteral("error"), fixture("pitch_out_of_range.tvxs"),
                                out("quiet.pdf") });
    ASSERT_EQ(quiet.exitCode, 0) << quiet.err;
    EXPECT_EQ(quiet.err.find("Engine warning: "), std::string::npos) << quiet.err;

    // A folder score without its optional view and audio settings is previewed and no error is
    // reported for the files it does not have.
    const HostRun folder = run({ fixture("folder_score/folder_score.tvxx"), out("folder.pdf") });
    ASSERT_EQ(folder.exitCode, 0) << folder.err;
    EXPECT_EQ(folder.out.rfind("OK ", 0), 0u);
    EXPECT_EQ(folder.err.find("Engine error"), std::string::npos) << folder.err;
    EXPECT_EQ(folder.err.find("Failed"), std::string::npos) << folder.err;
    const HostRun folderPng = run({ QStringLiteral("--log-level"), QStringLiteral("error"),
                                    fixture("folder_score/folder_score.tvxx"), out("folder.png") });
    ASSERT_EQ(folderPng.exitCode, 0) << folderPng.err;
    EXPECT_EQ(folderPng.err.find("Engine"), std::string::npos) << folderPng.err;
    EXPECT_EQ(folderPng.err.find("Failed"), std::string::npos) << folderPng.err;

    // A score without faults gives no engine line at all: neither the sounds the playback data
    // falls back to (drums of ids no sound table lists) nor an assertion of the layout (a key
    // signature after a multi-measure rest).
    const char* const cleanScores[] = { "piano_a4.tvxs", "gallery/percussion.tvxs", "gallery/tbnpart.tvxs" };
    for (const char* score : cleanScores) {
        SCOPED_TRACE(score);
        const HostRun clean = run({ fixture(score), out("clean.pdf") });
        ASSERT_EQ(clean.exitCode, 0) << clean.err;
        EXPECT_EQ(clean.err.find("Engine "), std::string::npos) << clean.err;
    }
}

// A pipe would keep the host waiting for a writer forever: a score path that is no regular file
// (nor, for the folder form, a folder holding one) is refused at once, with the engine's reason.
TEST_F(PreviewHostTests, a_score_that_is_a_pipe_is_refused_at_once)
{
    ASSERT_TRUE(QDir(m_user.path()).mkpath(QStringLiteral("Song")));
    struct Case {
        const char* score;
        const char* reason;
    };
    const Case cases[] = {
        { "pipe.tvxz", "Engine error: not a regular file: " },
        { "pipe.tvxs", "Engine error: not a regular file: " },
        { "Song/Song.tvxx", "Engine error: not a score folder nor a file in one: " },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        const QString pipe = m_user.path() + QLatin1Char('/') + QLatin1String(c.score);
        ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        const HostRun r = runHost({ pipe, out("out.pdf") }, m_user.path(), 60000);
        EXPECT_EQ(r.exitCode, 10) << r.err;
        EXPECT_EQ(r.out, "ERROR previewDataEmpty\n");
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
        EXPECT_TRUE(filesIn(m_outDir.path()).isEmpty());
    }
}

// Scores whose values asked for unbounded work, undefined arithmetic or an empty page: each is
// answered at once, shown repaired with a warning or refused with an error, never an empty page
// reported as success.
TEST_F(PreviewHostTests, hostile_scores_are_answered_in_bounded_time_with_the_engines_reason)
{
    // Reproducers too large to keep as files, made here.
    QTemporaryDir made;
    ASSERT_TRUE(made.isValid());
    const QString repeats = made.filePath(QStringLiteral("repeats_over_80_parts.tvxs"));
    ASSERT_TRUE(writeText(repeats, repeatedPartsScore(80, 20000)));
    const QString dynamics = made.filePath(QStringLiteral("dynamics_repeated_over_4_parts.tvxs"));
    ASSERT_TRUE(writeText(dynamics, repeatedPartsScore(4, 20000, Marks::Dynamics)));
    const QString hairpins = made.filePath(QStringLiteral("hairpins_repeated_over_2_parts.tvxs"));
    ASSERT_TRUE(writeText(hairpins, repeatedPartsScore(2, 20000, Marks::Hairpin)));
    // A thousand text lines or staff texts on the first of 40 repeated parts: each pass of each
    // part walked all of them (minutes).
    const QString textLines = made.filePath(QStringLiteral("text_lines_repeated_over_40_parts.tvxs"));
    ASSERT_TRUE(writeText(textLines, repeatedPartsScore(40, 20000, Marks::TextLines)));
    const QString staffTexts = made.filePath(QStringLiteral("staff_texts_repeated_over_40_parts.tvxs"));
    ASSERT_TRUE(writeText(staffTexts, repeatedPartsScore(40, 20000, Marks::StaffTexts)));
    // Titles of 600,000 characters of markup: each character was placed by a walk over the
    // ones before it (minutes); and of 40,000 runs of alternating formats.
    const QString literalTags = made.filePath(QStringLiteral("title_of_200000_literal_tags.tvxs"));
    ASSERT_TRUE(writeText(literalTags, titledScore(QByteArray("&lt;b&gt;").repeated(200000))));
    const QString formats = made.filePath(QStringLiteral("title_of_40000_formatting_changes.tvxs"));
    ASSERT_TRUE(writeText(formats, titledScore(QByteArray("<b>x</b><i>y</i>").repeated(20000))));
    // Two thousand chords without notes, each deleted with a warning of one kind.
    QByteArray noteless;
    for (int m = 0; m < 125; ++m) {
        noteless += "<Measure><voice>" + QByteArray(m == 0 ? "<TimeSig><sigN>4</sigN><sigD>4</sigD></TimeSig>" : "")
                    + QByteArray("<Chord><durationType>16th</durationType></Chord>").repeated(16) + "</voice></Measure>";
    }
    const QString chordsWithoutNotes = made.filePath(QStringLiteral("2000_chords_without_notes.tvxs"));
    ASSERT_TRUE(writeText(chordsWithoutNotes, titledScore("t").replace("<Measure><voice><TimeSig><sigN>4</sigN><sigD>4</sigD></TimeSig><Rest>"
                                                                      "<durationType>measure</durationType><duration>4/4</duration>"
                                                                      "</Rest></voice></Measure>", noteless)));
    // Five pictures of 4096 x 4096 pixels in the title frame: each was decoded and encoded again
    // (40 took 105 s); past the score's allowance of pixels they are drawn as frames.
    const QString pictures = made.filePath(QStringLiteral("Pictures"));
    ASSERT_TRUE(folderScoreWith(pictures, [](const QString& folder) {
        QByteArray images;
        for (int i = 0; i < 5; ++i) {
            // Another picture each: one more row.
            const QByteArray png = blackPng(4096, 4096 + i);
            const QString name = QString::fromLatin1(QCryptographicHash::hash(png, QCryptographicHash::Md4).toHex())
                                 + QStringLiteral(".png");
            if (!QDir().mkpath(folder + QStringLiteral("/Pictures"))
                || !writeText(folder + QStringLiteral("/Pictures/") + name, png)) {
                return false;
            }
            images += "<Image><path>" + name.toLatin1() + "</path><size w=\"10\" h=\"10\"/></Image>";
        }
        QFile score(folder + QStringLiteral("/Pictures.tvxx"));
        if (!score.open(QIODevice::ReadOnly)) {
            return false;
        }
        QByteArray text = score.readAll();
        score.close();
        text.replace("<VBox><height>10</height>", "<VBox><height>10</height>" + images);
        return writeText(folder + QStringLiteral("/Pictures.tvxx"), text);
    }));
    // A name in Latin-1 bytes ("café"), in the single-file and the folder form.
    const QByteArray cafe = QByteArray("caf\xe9");
    const QString bytesDir = made.filePath(QStringLiteral("bytes"));
    ASSERT_TRUE(QDir().mkpath(bytesDir));
    const std::string bytesRoot = QFile::encodeName(bytesDir).toStdString();
    ASSERT_TRUE(QFile::copy(fixture("piano_a4.tvxs"), bytesDir + QStringLiteral("/piano.tvxs")));
    ASSERT_EQ(::rename((bytesRoot + "/piano.tvxs").c_str(), (bytesRoot + "/" + cafe.toStdString() + ".tvxs").c_str()), 0);
    ASSERT_TRUE(QDir().mkpath(bytesDir + QStringLiteral("/folder")));
    ASSERT_TRUE(QFile::copy(fixture("folder_score/folder_score.tvxx"), bytesDir + QStringLiteral("/folder/score.tvxx")));
    ASSERT_EQ(::rename((bytesRoot + "/folder/score.tvxx").c_str(), (bytesRoot + "/folder/" + cafe.toStdString() + ".tvxx").c_str()),
              0);
    ASSERT_EQ(::rename((bytesRoot + "/folder").c_str(), (bytesRoot + "/" + cafe.toStdString()).c_str()), 0);
    // Folder scores with a thousand nested folders, and with more empty folders than a score folder
    // lists (a hundred thousand took seconds; fewer keep the test's clean-up short).
    const QString deep = made.filePath(QStringLiteral("Deep"));
    ASSERT_TRUE(folderScoreWith(deep, [](const QString& folder) {
        QString path = folder;
        for (int i = 0; i < 1000; ++i) {
            path += QStringLiteral("/n");
        }
        return QDir().mkpath(path);
    }));
    // A folder score given as its folder, whose name need not be its score file's.
    const QString renamed = made.filePath(QStringLiteral("Song.v2"));
    ASSERT_TRUE(folderScoreWith(made.filePath(QStringLiteral("Song")), [](const QString&) { return true; }));
    ASSERT_TRUE(QDir().rename(made.filePath(QStringLiteral("Song")), renamed));
    const QString wide = made.filePath(QStringLiteral("Wide"));
    ASSERT_TRUE(folderScoreWith(wide, [](const QString& folder) {
        const QByteArray base = QFile::encodeName(folder) + '/';
        for (int i = 0; i < 10050; ++i) {
            if (::mkdir((base + QByteArray::number(i)).constData(), 0700) != 0) {
                return false;
            }
        }
        return true;
    }));

    struct Case {
        QString score;
        const char* outName;
        const char* reply;   // the start of stdout
        const char* logged;  // a line of stderr
        bool bytesName = false;
    };
    const Case cases[] = {
        { fixture("hostile/repeat_count_of_the_highest_int.tvxs"), "out.pdf", "OK 595.",
          "Engine warning: repeats are played up to 20000 measures" },
        // The repeats of 80 parts: 20000 passes are within the measures a score may hold, but not
        // within the playback work (and the log once took 3 GB, a line for every chord).
        { repeats, "out.pdf", "OK 595.",
          "Engine warning: repeats are played up to 3125 measures (6000000 ticks): the repeat counts over 80 staves" },
        // A dynamic on every chord of every pass: each one's time was found by walking the passes
        // from the first (minutes).
        { dynamics, "out.pdf", "OK 595.", "Preview generated successfully" },
        // Each pass writes the hairpins' whole ramps, a dynamic per step on every voice: within
        // the bound by its chords, over it by its ramps (a fuzzed score of 16 parts took gigabytes).
        { hairpins, "out.pdf", "OK 595.",
          "Engine warning: repeats are played up to 16666 measures (31998720 ticks): the repeat counts over 2 staves" },
        { pictures + QStringLiteral("/Pictures.tvxx"), "out.pdf", "OK 595.",
          "Engine warning: picture of 4096 x 4100 pixels: the score's pictures would draw more than 67108864 pixels, it is "
          "drawn as a frame" },
        { textLines, "out.pdf", "OK 595.", "Engine warning: repeats are played up to " },
        { staffTexts, "out.pdf", "OK 595.", "Engine warning: repeats are played up to " },
        { literalTags, "out.pdf", "OK 595.", "Preview generated successfully" },
        { formats, "out.pdf", "OK 595.",
          "Engine warning: text of more than 4096 formatting changes: the rest keeps the format of the last one" },
        // Told twenty times and counted (200,000 such chords gave 11 MB of stderr).
        { chordsWithoutNotes, "out.pdf", "OK 595.",
          "Engine warning: 1980 more like this not shown: chord without notes at 0/1: deleted" },
        { fixture("hostile/location_past_the_positions_of_a_score.tvxs"), "out.pdf", "ERROR previewDataEmpty",
          "Engine error: " },
        { fixture("hostile/location_past_the_positions_of_a_score_302.tvxs"), "out.pdf", "ERROR previewDataEmpty",
          "invalid position" },
        // Within the score's positions, but 500000 whole notes past a measure of one.
        { fixture("hostile/location_far_past_its_measure.tvxs"), "out.pdf", "ERROR previewDataEmpty",
          "invalid position: tick 960002880" },
        // On the second staff, whose track plus the move passes the highest int; the music after
        // it is read on in the voice it stands in.
        { fixture("hostile/location_to_a_voice_of_the_highest_int.tvxs"), "out.pdf", "OK 595.",
          "Engine warning: location to track 2147483651 of a score of 8 tracks: the move is skipped" },
        // On the second staff, whose index plus the span passes the highest int.
        { fixture("hostile/bracket_span_of_the_highest_int.tvxs"), "out.pdf", "OK 595.",
          "Preview generated successfully" },
        { fixture("hostile/page_of_no_size.tvxs"), "out.pdf", "OK 595.",
          "Engine warning: page of 0 x 0 inches (printable width" },
        { fixture("hostile/staff_lines_of_the_lowest_int_114.tvxs"), "out.pdf", "OK 595.",
          "Engine warning: staff line count -2147483648 out of range: 0 used" },
        { fixture("hostile/line_distance_of_1e20.tvxs"), "out.pdf", "OK 595.",
          "Engine warning: staff line distance 1e+20 out of range: 10 used" },
        { fixture("hostile/stem_and_step_offsets_of_the_highest_int.tvxs"), "out.pdf", "OK 595.",
          "Engine warning: value out of range for style setting shortStemStartLocation: 2147483647" },
        { fixture("hostile/tuplet_of_the_highest_int_normal_notes.tvxs"), "out.pdf", "OK 595.",
          "Engine warning: tuplet of -2147483648 notes, more than 1000: not kept" },
        // 150 inches square at the default resolution: refused as a resolution asked for is.
        { fixture("hostile/page_too_large_for_an_image.tvxs"), "out.png", "ERROR previewDataEmpty",
          "no image: the page image would be 180000 x 180000 pixels at 1200 dpi, more than the 268435456 pixels an "
          "image may have" },
        // A path is the system's bytes: it was refused as "Invalid UTF-8".
        { bytesDir + QStringLiteral("/caf\\351.tvxs"), "out.pdf", "OK 595.", "Preview generated successfully", true },
        { bytesDir + QStringLiteral("/caf\\351/caf\\351.tvxx"), "out.pdf", "OK 595.", "Preview generated successfully",
          true },
        // A folder given as the score: answered "Unknown filetype" as if it were a file.
        { fixture("folder_score"), "out.pdf", "OK ", "Preview generated successfully" },
        { fixture("folder_score") + QStringLiteral("/"), "out.png", "OK ", "Preview generated successfully" },
        { renamed + QStringLiteral("/"), "out.pdf", "OK ", "Preview generated successfully" },
        // Each nested level was reached again from the top: seconds for a thousand.
        { deep + QStringLiteral("/Deep.tvxx"), "out.pdf", "OK 595.",
          "Engine warning: folders nested more than 16 deep in the score folder are not listed: " },
        { wide + QStringLiteral("/Wide.tvxx"), "out.pdf", "OK 595.",
          "Engine warning: too many folders in the score folder, at most 10000 listed: " },
        // An svgz picture of a kilobyte that inflates to 24 MiB of text was parsed whole (512 MiB
        // took 86 s and 1.6 GiB); past the file's allowance of SVG text it is drawn as its frame.
        { fixture("hostile/svgz_picture_of_24_mib.tvxz"), "out.pdf", "OK 595.",
          "Engine warning: SVG picture of more than 16777216 bytes: the score's SVG pictures would hold more than "
          "16777216 bytes, it is drawn as a frame" },
    };
    const QString logs = m_user.path() + QStringLiteral("/data");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score.toStdString());
        const QString output = out(c.outName);
        QFile::remove(output);
        QElapsedTimer timer;
        timer.start();
        const HostRun r = runHost({ c.score, output }, m_user.path(), 600000, {}, c.bytesName);
        // Far below the minutes (and gigabytes) these files took before, even under the sanitizers.
        EXPECT_LT(timer.elapsed(), 120000);
        EXPECT_EQ(r.out.rfind(c.reply, 0), 0u) << r.out;
        EXPECT_NE(r.err.find(c.logged), std::string::npos) << r.err;
        // The sanitizer builds report undefined arithmetic there.
        EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("Invalid UTF-8"), std::string::npos) << r.err;
        EXPECT_EQ(r.exitCode, r.out.rfind("OK ", 0) == 0 ? 0 : 10) << r.err;
        EXPECT_EQ(QFile::exists(output), r.exitCode == 0);
        // What the engine logs stays small, whatever the score, and so does stderr.
        EXPECT_LT(bytesBelow(logs), 1 << 20);
        EXPECT_LT(r.err.size(), size_t(1) << 20);
        QDir(logs).removeRecursively();
    }
}

namespace {
// A PDF of one US-letter page, padded with a stream nothing draws to some size in all.
QByteArray paddedPdf(qsizetype padding)
{
    QByteArray pdf = "%PDF-1.4\n";
    std::vector<qsizetype> offsets;
    const auto object = [&](const QByteArray& body) {
        offsets.push_back(pdf.size());
        pdf += QByteArray::number(qsizetype(offsets.size())) + " 0 obj\n" + body + "\nendobj\n";
    };
    object("<< /Type /Catalog /Pages 2 0 R >>");
    object("<< /Type /Pages /Kids [3 0 R] /Count 1 /MediaBox [0 0 612 792] >>");
    object("<< /Type /Page /Parent 2 0 R >>");
    object("<< /Length " + QByteArray::number(padding) + " >>\nstream\n" + QByteArray(padding, 'x') + "\nendstream");
    const qsizetype xref = pdf.size();
    pdf += "xref\n0 " + QByteArray::number(qsizetype(offsets.size() + 1)) + "\n0000000000 65535 f \n";
    for (const qsizetype at : offsets) {
        pdf += QByteArray::number(at).rightJustified(10, '0') + " 00000 n \n";
    }
    pdf += "trailer\n<< /Size " + QByteArray::number(qsizetype(offsets.size() + 1)) + " /Root 1 0 R >>\nstartxref\n"
           + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}
}

// A run ended by a signal or a limit while it writes its output leaves no file but the old
// output (it left its temporary file beside it, and its private runtime folder): a file-size
// limit fails the write with the system's reason; a signal ends the run after the handler has
// removed what the run made; a signal that cannot be caught finds no named temporary file.
TEST_F(PreviewHostTests, a_run_ended_by_a_signal_or_a_limit_leaves_no_file_but_the_old_output)
{
    QTemporaryDir made;
    ASSERT_TRUE(made.isValid());
    // Large enough that the signal, sent once the preview is made, finds the output being written.
    const QString big = made.filePath(QStringLiteral("big.pdf"));
    ASSERT_TRUE(writeText(big, paddedPdf(qsizetype(96) << 20)));
    const QString tmp = m_user.path() + QStringLiteral("/tmp");

    struct Case {
        int signal;          // 0: a file-size limit instead
        const char* label;
    };
    const Case cases[] = {
        { 0, "a file-size limit" },
        { SIGTERM, "timeout's SIGTERM" },
        { SIGINT, "an interrupt" },
        { SIGKILL, "SIGKILL" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const QString output = out("out.pdf");
        ASSERT_TRUE(writeText(output, "old"));
        ASSERT_TRUE(QDir(tmp).removeRecursively() && QDir().mkpath(tmp));

        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_user.path() + QStringLiteral("/config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_user.path() + QStringLiteral("/data"));
        env.insert(QStringLiteral("HOME"), m_user.path());
        env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        env.insert(QStringLiteral("TMPDIR"), tmp);
        p.setProcessEnvironment(env);
        const bool sizeLimit = c.signal == 0;
        p.setChildProcessModifier([sizeLimit] {
            // A run started in the background inherits an ignored interrupt, which the host keeps
            // ignored; the case is about a signal that would end it.
            for (const int sig : { SIGINT, SIGTERM, SIGQUIT, SIGHUP }) {
                ::signal(sig, SIG_DFL);
            }
            if (sizeLimit) {
                const rlimit limit { 1 << 20, 1 << 20 };
                ::setrlimit(RLIMIT_FSIZE, &limit);
            }
        });
        p.start(QStringLiteral(TESSIVA_PREVIEW_BIN), { QStringLiteral("--engine-bytes"), big, fixture("piano_a4.tvxs"), output });
        ASSERT_TRUE(p.waitForStarted());
        QByteArray err;
        if (c.signal != 0) {
            while (!err.contains("Preview generated successfully") && p.waitForReadyRead(600000)) {
                err += p.readAllStandardError();
            }
            ASSERT_TRUE(err.contains("Preview generated successfully")) << err.toStdString();
            ::kill(pid_t(p.processId()), c.signal);
        }
        ASSERT_TRUE(p.waitForFinished(600000));
        err += p.readAllStandardError();
        if (c.signal == 0) {
            EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(p.exitCode(), 1);
            EXPECT_NE(err.indexOf("tessiva-preview: cannot write " + output.toUtf8() + ": File too large"), -1)
                << err.toStdString();
            EXPECT_EQ(p.readAllStandardOutput(), QByteArray());
        }
        // The old output, or the new one where the signal came after it was written; nothing else.
        EXPECT_EQ(filesIn(m_outDir.path()).join(u' ').toStdString(), "out.pdf");
        const std::vector<uint8_t> left = readBytes(output);
        EXPECT_TRUE(left == std::vector<uint8_t>({ 'o', 'l', 'd' }) || left == readBytes(big));
        if (c.signal != SIGKILL) {
            EXPECT_TRUE(QDir(tmp).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
                << QDir(tmp).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).join(u' ').toStdString();
        }
    }
}

TEST_F(PreviewHostTests, engine_bytes_are_measured_by_the_first_pages_own_or_inherited_media_box)
{
    struct Case {
        const char* pdf;
        const char* okLine;
    };
    const Case cases[] = {
        { "inherited_media_box.pdf", "OK 612.000000x792.000000\n" },
        { "offset_media_box.pdf", "OK 300.500000x200.000000\n" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pdf);
        const HostRun r = run({ QStringLiteral("--engine-bytes"), fixture(c.pdf), fixture("piano_a4.tvxs"), out("x.pdf") });
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out, c.okLine);
        EXPECT_EQ(readBytes(out("x.pdf")), readBytes(fixture(c.pdf)));
    }
}

TEST_F(PreviewHostTests, bad_arguments_and_an_output_that_is_the_score_are_refused)
{
    EXPECT_EQ(run({}).exitCode, 2);
    EXPECT_EQ(run({ fixture("piano_a4.tvxs"), out("out.txt") }).exitCode, 2);
    EXPECT_EQ(run({ QStringLiteral("--dpi"), QStringLiteral("0"), fixture("piano_a4.tvxs"), out("out.png") }).exitCode, 2);
    EXPECT_TRUE(filesIn(m_outDir.path()).isEmpty());

    // The score named as the output: refused with 1, and the score keeps its bytes.
    const QString score = out("score.pdf");
    ASSERT_TRUE(QFile::copy(fixture("inherited_media_box.pdf"), score));
    const std::vector<uint8_t> before = readBytes(score);
    const HostRun r = run({ QStringLiteral("--engine-bytes"), fixture("offset_media_box.pdf"), score, score });
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(readBytes(score), before);
    EXPECT_EQ(filesIn(m_outDir.path()), QStringList { QStringLiteral("score.pdf") });
}

TEST_F(PreviewHostTests, help_and_version_print_on_stdout_exit_0_and_write_nothing)
{
    for (const QStringList& args : { QStringList { QStringLiteral("--help") },
                                     QStringList { QStringLiteral("-h"), fixture("piano_a4.tvxs"), out("out.pdf") } }) {
        SCOPED_TRACE(args.join(QLatin1Char(' ')).toStdString());
        const HostRun r = run(args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out.rfind("usage: tessiva-preview", 0), 0u) << r.out;
        EXPECT_NE(r.out.find("--version"), std::string::npos) << r.out;
        EXPECT_EQ(r.err, "");
    }

    const HostRun v = run({ QStringLiteral("--version") });
    EXPECT_EQ(v.exitCode, 0) << v.err;
    EXPECT_EQ(v.err, "");
    const QRegularExpressionMatch m = QRegularExpression(
        QStringLiteral("^tessiva-preview (\\d+\\.\\d+\\.\\d+) \\((?:commit ([0-9a-f]{7})|built outside a git checkout: no commit recorded)\\)\n$"))
                                      .match(QString::fromStdString(v.out));
    ASSERT_TRUE(m.hasMatch()) << v.out;
    EXPECT_EQ(m.captured(1), QStringLiteral(TESSIVA_VERSION));
    // Built from a checkout, the host names a commit of it.
    QProcess git;
    git.start(QStringLiteral("git"), { QStringLiteral("-C"), QStringLiteral(TESSIVA_SOURCE_DIR), QStringLiteral("rev-parse"),
                                      QStringLiteral("--is-inside-work-tree") });
    const bool checkout = git.waitForFinished(60000) && git.exitStatus() == QProcess::NormalExit && git.exitCode() == 0;
    if (checkout) {
        ASSERT_FALSE(m.captured(2).isEmpty()) << "a build in a git checkout records its commit: " << v.out;
        git.start(QStringLiteral("git"), { QStringLiteral("-C"), QStringLiteral(TESSIVA_SOURCE_DIR), QStringLiteral("cat-file"),
                                          QStringLiteral("-e"), m.captured(2) + QStringLiteral("^{commit}") });
        EXPECT_TRUE(git.waitForFinished(60000) && git.exitCode() == 0) << "not a commit of the checkout: " << v.out;
    }
    EXPECT_TRUE(filesIn(m_outDir.path()).isEmpty());
}

// The revision is taken when the host is built; outside a checkout the build says so and goes on.
TEST_F(PreviewHostTests, a_build_outside_a_git_checkout_records_no_commit_and_does_not_fail)
{
    const QString generated = out("buildinfo.cpp");
    QProcess p;
    p.start(QStringLiteral(TESSIVA_CMAKE_COMMAND),
            { QStringLiteral("-DGIT_EXECUTABLE=git"), QStringLiteral("-DSOURCE_DIR=") + m_user.path(),
              QStringLiteral("-DBUILD_NUMBER_TEXT=000000042"),
              QStringLiteral("-DTEMPLATE=" TESSIVA_SOURCE_DIR "/src/framework/global/internal/buildinfo.cpp.in"),
              QStringLiteral("-DOUTPUT=") + generated, QStringLiteral("-P"),
              QStringLiteral(TESSIVA_SOURCE_DIR "/src/framework/global/internal/buildinfo.cmake") });
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    QFile f(generated);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("return \"0000000\";"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("return false;"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("return \"000000042\";"))) << text.toStdString();
}

// What docs/preview.md says each log level shows, on a plain score file lying among other files
// and run as on a machine without a session: the runtime folder Qt asks for is not set.
TEST_F(PreviewHostTests, stderr_holds_what_the_host_reference_says_each_log_level_shows)
{
    const QString scores = m_user.path() + QStringLiteral("/scores");
    const QString tmp = m_user.path() + QStringLiteral("/tmp");
    ASSERT_TRUE(QDir().mkpath(scores + QStringLiteral("/Song/META-INF")));
    ASSERT_TRUE(QDir().mkpath(tmp));
    // A score file beside other files: no folder score, no settings files to miss.
    const QString plain = scores + QStringLiteral("/song.tvxx");
    ASSERT_TRUE(QFile::copy(fixture("folder_score/folder_score.tvxx"), plain));
    ASSERT_TRUE(QFile::copy(fixture("piano_a4.tvxs"), scores + QStringLiteral("/other.tvxs")));
    // A folder score whose manifest names view settings it lacks: that is worth a warning.
    const QString container = scores + QStringLiteral("/Song/Song.tvxx");
    ASSERT_TRUE(QFile::copy(fixture("folder_score/folder_score.tvxx"), container));
    QFile manifest(scores + QStringLiteral("/Song/META-INF/container.xml"));
    ASSERT_TRUE(manifest.open(QIODevice::WriteOnly));
    manifest.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<container><rootfiles>"
                   "<rootfile full-path=\"Song.tvxx\"/><rootfile full-path=\"viewsettings.json\"/>"
                   "</rootfiles></container>\n");
    manifest.close();

    // A runtime folder others may read: Qt's own warning about it is the engine's to show.
    const QString openRuntime = m_user.path() + QStringLiteral("/runtime");
    ASSERT_TRUE(QDir().mkpath(openRuntime));
    ASSERT_EQ(::chmod(QFile::encodeName(openRuntime).constData(), 0755), 0);

    const std::string generating = "Generating preview for file: ";
    const std::string generated = "Preview generated successfully with page size: 595.000000x842.000000\n";
    struct Case {
        QString score;
        const char* level;
        QString runtime;  // empty: none given
        std::string err;
    };
    const Case cases[] = {
        { plain, "none", {}, "" },
        { plain, "error", {}, "" },
        { plain, "info", {}, generating + plain.toStdString() + "\n" + generated },
        { container, "none", {}, "" },
        { container, "info", {}, generating + container.toStdString() + "\n" + generated
                                     + "Engine warning: failed open file: " + scores.toStdString() + "/Song/viewsettings.json\n" },
        { plain, "none", openRuntime, "" },
        { plain, "info", openRuntime, generating + plain.toStdString() + "\n"
                                          + "Engine warning: QStandardPaths: wrong permissions on runtime directory "
                                          + openRuntime.toStdString() + ", 0755 instead of 0700\n" + generated },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score.toStdString() + " at " + c.level + (c.runtime.isEmpty() ? "" : " with an open runtime folder"));
        ASSERT_EQ(::chmod(QFile::encodeName(openRuntime).constData(), 0755), 0);
        ASSERT_TRUE(QDir(tmp).removeRecursively() && QDir().mkpath(tmp));
        const HostRun r = runHost({ QStringLiteral("--log-level"), QLatin1String(c.level), c.score, out("out.pdf") },
                                  m_user.path(), 600000, [&tmp, &c](QProcessEnvironment& env) {
            if (c.runtime.isEmpty()) {
                env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
            } else {
                env.insert(QStringLiteral("XDG_RUNTIME_DIR"), c.runtime);
            }
            env.insert(QStringLiteral("TMPDIR"), tmp);
        });
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.out, "OK 595.000000x842.000000\n");
        EXPECT_EQ(r.err, c.err);
        if (c.runtime.isEmpty()) {
            // The private runtime folder of the run is gone with it.
            EXPECT_TRUE(QDir(tmp).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
        }
    }
}

// The README shows the host's help; the two say the same.
TEST_F(PreviewHostTests, the_readme_shows_the_help_the_host_prints)
{
    QFile readme(QStringLiteral(TESSIVA_SOURCE_DIR "/README.md"));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(readme.readAll());
    const QString fence = QStringLiteral("```\n");
    const qsizetype start = text.indexOf(fence + QStringLiteral("usage: tessiva-preview"));
    ASSERT_GE(start, 0) << "the README shows no block that starts with the host's usage";
    const qsizetype from = start + fence.size();
    const qsizetype end = text.indexOf(QStringLiteral("\n```"), from);
    ASSERT_GT(end, from);
    const HostRun help = run({ QStringLiteral("--help") });
    ASSERT_EQ(help.exitCode, 0);
    EXPECT_EQ(text.mid(from, end + 1 - from).toStdString(), help.out);
}

TEST_F(PreviewHostTests, log_level_chooses_which_provider_lines_reach_stderr)
{
    struct Case {
        const char* level;
        bool info;
        bool error;
    };
    const Case cases[] = { { "info", true, true }, { "error", false, true }, { "none", false, false } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        const HostRun r = run({ QStringLiteral("--log-level"), QLatin1String(c.level), QStringLiteral("--engine-bytes"),
                                fixture("no_pages.pdf"), fixture("piano_a4.tvxs"), out("out.pdf") });
        EXPECT_EQ(r.exitCode, 12);
        EXPECT_EQ(r.err.find("Generating preview for file: ") != std::string::npos, c.info);
        EXPECT_EQ(r.err.find("Failed to get first page of PDF document") != std::string::npos, c.error);
    }
}

TEST_F(PreviewHostTests, png_of_the_first_page_decodes_at_page_inches_times_dpi)
{
    const HostRun r = run({ QStringLiteral("--dpi"), QStringLiteral("50"), fixture("piano_a4.tvxs"), out("page.png") });
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "OK 595.275624x841.889736\n");
    QImage image;
    ASSERT_TRUE(image.load(out("page.png"), "PNG"));
    EXPECT_EQ(image.width(), int(std::lround(8.267716535433072 * 50)));
    EXPECT_EQ(image.height(), int(std::lround(11.692913385826772 * 50)));
    // The fixture stores its page as 8.267717 x 11.692913 inches.
    // Something was drawn: not every pixel has the colour of the first.
    bool drawn = false;
    for (int y = 0; y < image.height() && !drawn; y += 3) {
        for (int x = 0; x < image.width() && !drawn; x += 3) {
            drawn = image.pixel(x, y) != image.pixel(0, 0);
        }
    }
    EXPECT_TRUE(drawn);
}

TEST_F(PreviewHostTests, a_png_too_large_to_make_is_refused_and_stderr_says_why)
{
    // A4 at 5000 dpi is some 41000 x 58000 pixels: far beyond what an image may have.
    const HostRun r = run({ QStringLiteral("--dpi"), QStringLiteral("5000"), fixture("piano_a4.tvxs"), out("page.png") });
    EXPECT_EQ(r.exitCode, 10);
    EXPECT_EQ(r.out, "ERROR previewDataEmpty\n");
    EXPECT_NE(r.err.find("no image: the page image would be 41339 x 58465 pixels at 5000 dpi, more than the 268435456 "
                         "pixels an image may have"),
              std::string::npos)
        << r.err;
    EXPECT_TRUE(filesIn(m_outDir.path()).isEmpty());
}

TEST_F(PreviewHostTests, svg_of_the_first_page_is_well_formed_and_draws_the_staff_lines)
{
    const HostRun r = run({ fixture("piano_two_pages.tvxs"), out("page.svg") });
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "OK 595.275624x841.889736\n");
    QFile f(out("page.svg"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&f);
    int staffLines = 0;
    bool root = false;
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement) {
            root = root || xml.name() == QLatin1String("svg");
            staffLines += xml.attributes().value(QLatin1String("class")) == QLatin1String("StaffLines") ? 1 : 0;
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_TRUE(root);
    EXPECT_GT(staffLines, 0);
}
}
