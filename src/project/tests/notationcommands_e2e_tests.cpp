// A score file opened as a project and edited through the notation's commands alone: four
// measures per system, a page break, a staff text, chord symbols beat by beat, lyrics
// syllable by syllable and an image; saved and reopened, everything is there, the preview
// host previews the saved file and every system holds four measures.

#include <gtest/gtest.h>

#include <algorithm>

#include <QColor>
#include <QImage>
#include <QInputMethodEvent>
#include <QProcess>
#include <QTemporaryDir>

#include "global/modularity/ioc.h"

#include "engraving/dom/chord.h"
#include "engraving/dom/harmony.h"
#include "engraving/dom/image.h"
#include "engraving/dom/layoutbreak.h"
#include "engraving/dom/lyrics.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/note.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/stafftext.h"
#include "engraving/dom/system.h"
#include "notation/imasternotation.h"
#include "notation/internal/notationinteraction.h"
#include "project/internal/notationproject.h"
#include "project/internal/projectcreator.h"

#include "support/engravingtestenv.h"
#include "support/projecttestenv.h"

using namespace orva;
using namespace tes::project;
using namespace tes::engraving;
using tes::notation::AddRemoveSystemLockType;
using tes::notation::MoveDirection;
using tes::notation::NotationInteraction;

namespace {
// Shares one module context across the suite and provides helpers: loading a project, typing into
// the text being edited, running the preview host, and finding the chord or rest on a beat.
class NotationCommandsEndToEndTests : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The context is static, so project services are registered only once per run, however
        // often the suite is set up.
        if (s_ctx) {
            return;
        }
        s_ctx = std::make_shared<ivra::modularity::Context>();
        s_ctx->id = 35265;
        tests::registerProjectServices(s_ctx);
    }

    static std::shared_ptr<NotationProject> load(const std::string& path)
    {
        // A failed load is reported with the path and the error text and returns nullptr, so
        // callers assert on the result before using it.
        auto project = std::dynamic_pointer_cast<NotationProject>(ProjectCreator().newProject(s_ctx));
        const Ret ret = project->load(path);
        EXPECT_TRUE(ret.success()) << path << " " << ret.toString();
        return ret.success() ? project : nullptr;
    }

    static void type(NotationInteraction& interaction, const QString& text)
    {
        // The whole text is committed in one input-method event to the element currently being
        // edited.
        QInputMethodEvent event;
        event.setCommitString(text);
        interaction.editText(&event);
    }

    // The host's reply on its standard output, or "" when it did not finish.
    static QString runPreviewHost(const QStringList& args, int* exitCode)
    {
        QProcess p;
        p.start(QStringLiteral(TESSIVA_PREVIEW_BIN), args);
        // Waits at most 120000 ms, which is two minutes. On a timeout, *exitCode is not written,
        // so the caller's initial value stays.
        if (!p.waitForFinished(120000)) {
            return QString();
        }
        *exitCode = p.exitCode();
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    static ChordRest* upperChordRest(Measure* m, int beat)
    {
        // The beat counts quarter notes, as in Fraction(beat, 4). Only element(0), which is track
        // 0, is looked at. A missing segment or an element that is not a chord or rest gives
        // nullptr.
        Segment* s = m->findSegmentR(SegmentType::ChordRest, Fraction(beat, 4));
        EngravingItem* e = s ? s->element(0) : nullptr;
        return e && e->isChordRest() ? static_cast<ChordRest*>(e) : nullptr;
    }

    static inline ivra::modularity::ContextPtr s_ctx;
};
}

TEST_F(NotationCommandsEndToEndTests, commands_on_an_opened_score_survive_save_and_reload)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pngPath = dir.filePath("dot.png");
    {
        // A small single-colour PNG is written first, so the file exists when the image command
        // reads it.
        QImage png(4, 4, QImage::Format_RGB32);
        png.fill(QColor(200, 0, 0));
        ASSERT_TRUE(png.save(pngPath, "PNG"));
    }

    // Twelve measures of melody: three systems of four.
    auto project = load(std::string(TES_PROJECT_TEST_DATA) + "/hallelujah.tvxs");
    ASSERT_TRUE(project);
    MasterScore* score = project->masterNotation()->masterScore();
    auto interaction = std::dynamic_pointer_cast<NotationInteraction>(project->masterNotation()->notation()->interaction());
    ASSERT_TRUE(interaction);
    const int measures = score->nmeasures();
    ASSERT_EQ(measures, 12);

    // 1. Four measures per system over the whole score.
    interaction->select({ score->firstMeasure() }, SelectType::RANGE, 0);
    // The second range selection extends the first, so the selection runs from the first measure
    // to the last before the locks are added.
    interaction->select({ score->lastMeasure() }, SelectType::RANGE, 0);
    interaction->addRemoveSystemLocks(AddRemoveSystemLockType::MeasuresInterval, 4);

    // 2. A page break after the fourth measure (the end of the first system of four).
    Measure* fourth = score->firstMeasure();
    // Three steps from the first measure reach the fourth.
    for (int i = 0; i < 3; ++i) {
        fourth = fourth->nextMeasure();
    }
    interaction->select({ fourth }, SelectType::SINGLE, 0);
    interaction->toggleLayoutBreak(LayoutBreakType::PAGE);
    ASSERT_TRUE(fourth->pageBreak());

    // 3. A staff text, chord symbols beat by beat, lyrics syllable by syllable, an image.
    Measure* first = score->firstMeasure();
    ChordRest* beat1 = upperChordRest(first, 0);
    ASSERT_TRUE(beat1);
    // The staff text is opened in edit mode on the beat-0 chord or rest, then typed and closed
    // before the chord symbols are started.
    interaction->addTextToItem(TextStyleType::STAFF, beat1);
    ASSERT_TRUE(interaction->isTextEditingStarted());
    type(*interaction, "dolce");
    interaction->endEditText();

    interaction->addTextToItem(TextStyleType::HARMONY_A, beat1);
    ASSERT_TRUE(interaction->editedHarmony());
    const QString chords[] = { "C", "F", "G7", "C" };
    for (int i = 0; i < 4; ++i) {
        type(*interaction, chords[i]);
        if (i < 3) {
            // After each of the first three symbols, editing moves right to the next harmony
            // position and must still be on a harmony there. This is how the four symbols end up
            // in order.
            interaction->navigateToNearHarmony(MoveDirection::Right, false);
            ASSERT_TRUE(interaction->editedHarmony()) << i;
        }
    }
    interaction->endEditText();

    Measure* second = first->nextMeasure();
    ChordRest* sung = upperChordRest(second, 0);
    ASSERT_TRUE(sung && sung->isChord());
    // A syllable goes on a note (it stands for its chord).
    interaction->addTextToItem(TextStyleType::LYRICS_ODD, static_cast<Chord*>(sung)->upNote());
    ASSERT_TRUE(interaction->isTextEditingStarted());
    const QString syllables[] = { "Hal", "le", "lu", "jah" };
    for (int i = 0; i < 4; ++i) {
        type(*interaction, syllables[i]);
        if (i < 3) {
            interaction->navigateToNextSyllable();
        }
    }
    interaction->endEditText();

    ASSERT_TRUE(interaction->canAddImageToItem(second).success());
    // The image is added to the second measure itself, so after reload it is counted among a
    // measure's own elements.
    interaction->addImageToItem(io::path_t(pngPath), second);
    ASSERT_TRUE(std::any_of(second->el().begin(), second->el().end(),
                            [](const EngravingItem* e) { return e->isType(ElementType::IMAGE); }));

    // 4. Saved and reopened.
    const std::string saved = dir.filePath("edited.tvxz").toStdString();
    // SaveAs writes to a new file in the temporary directory. The reopened project is a separate
    // load of that file, so everything counted below comes from the saved data.
    ASSERT_TRUE(project->save(saved, SaveMode::SaveAs).success());
    auto reopened = load(saved);
    ASSERT_TRUE(reopened);
    MasterScore* again = reopened->masterNotation()->masterScore();
    ASSERT_EQ(again->nmeasures(), measures);

    int staffTexts = 0;
    std::vector<std::string> harmonies;
    std::vector<std::string> lyrics;
    int images = 0;
    // Images are counted from each measure's elements, staff texts and harmonies from the
    // annotations of chord-rest segments, and lyrics from the chord or rest on track 0.
    for (Measure* m = again->firstMeasure(); m; m = m->nextMeasure()) {
        for (EngravingItem* e : m->el()) {
            images += e->isType(ElementType::IMAGE) ? 1 : 0;
        }
        for (Segment* s = m->first(SegmentType::ChordRest); s; s = s->next(SegmentType::ChordRest)) {
            for (EngravingItem* a : s->annotations()) {
                if (a->isType(ElementType::STAFF_TEXT)) {
                    ++staffTexts;
                } else if (a->isHarmony()) {
                    harmonies.push_back(static_cast<Harmony*>(a)->harmonyName().toStdString());
                }
            }
            EngravingItem* e = s->element(0);
            if (e && e->isChordRest()) {
                for (const Lyrics* l : static_cast<ChordRest*>(e)->lyrics()) {
                    // Each lyric is recorded as its text plus its syllabic value cast to int, so
                    // both the words and how they are joined are compared.
                    lyrics.push_back(l->plainText().toStdString() + "/" + std::to_string(int(l->syllabic())));
                }
            }
        }
    }
    // Staff texts only need to be present, whereas harmonies, lyrics and images must match
    // exactly.
    EXPECT_GE(staffTexts, 1);
    EXPECT_EQ(harmonies, std::vector<std::string>({ "C", "F", "G7", "C" }));
    EXPECT_EQ(lyrics, std::vector<std::string>({ "Hal/1", "le/3", "lu/3", "jah/2" }));
    EXPECT_EQ(images, 1);

    Measure* fourthAgain = again->firstMeasure();
    for (int i = 0; i < 3; ++i) {
        fourthAgain = fourthAgain->nextMeasure();
    }
    EXPECT_TRUE(fourthAgain->pageBreak());

    // Laid out again, every system holds four measures.
    again->doLayout();
    size_t systems = 0;
    for (const System* sys : again->systems()) {
        int inSystem = 0;
        for (const MeasureBase* mb : sys->measures()) {
            inSystem += mb->isMeasure() ? 1 : 0;
        }
        // Systems that hold no measures, only frames, are skipped. The rest must number 12 / 4 =
        // 3, with four measures each.
        if (inSystem == 0) {
            continue;
        }
        ++systems;
        EXPECT_EQ(inSystem, 4);
    }
    EXPECT_EQ(systems, static_cast<size_t>(measures / 4));

    // The preview host previews the saved file.
    int code = -1;
    const QString reply = runPreviewHost({ QString::fromStdString(saved), dir.filePath("preview.pdf") }, &code);
    // Success means a reply on standard output starting with "OK " and an exit code of 0. A
    // timeout gives an empty reply and leaves code at -1.
    EXPECT_TRUE(reply.startsWith(QStringLiteral("OK "))) << reply.toStdString();
    EXPECT_EQ(code, 0);
}
