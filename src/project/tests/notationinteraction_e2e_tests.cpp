// A score file opened as a project and edited with the pointer, the clipboard and the palette:
// a staff text dragged with its anchor line painted, two measures copied and pasted further
// on, a dynamic dropped from its drag data, an articulation, a slur and a hairpin; every step
// goes back and comes again, and the saved file is read back and previewed by the host.

#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

#include "global/modularity/ioc.h"

#include "engraving/dom/articulation.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/dynamic.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/hairpin.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/note.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/select.h"
#include "engraving/dom/spanner.h"
#include "engraving/dom/stafftext.h"
#include "engraving/rendering/editmode/editmoderenderer.h"
#include "engraving/rendering/ieditmoderenderer.h"
#include "engraving/rw/compat/dummyelement.h"
#include "notation/imasternotation.h"
#include "notation/internal/notationinteraction.h"
#include "notation/tests/overlaypaint_testsupport.h"
#include "project/internal/notationproject.h"
#include "project/internal/projectcreator.h"

#include "support/engravingtestenv.h"
#include "support/projecttestenv.h"

using namespace orva;
using namespace tes::project;
using namespace tes::engraving;
using tes::notation::DragMode;
using tes::notation::NotationInteraction;

namespace {
// Fixture that builds one modularity context for the whole suite. Each test loads the editing
// fixture into a fresh project and gets its own temporary directory.
class NotationInteractionEndToEndTests : public ::testing::Test
{
protected:
    // The early return means a second call in the same process does not register the project
    // services and the edit-mode renderer twice under the same context id.
    static void SetUpTestSuite()
    {
        if (s_ctx) {
            return;
        }
        s_ctx = std::make_shared<ivra::modularity::Context>();
        s_ctx->id = 35266;
        tests::registerProjectServices(s_ctx);
        ivra::modularity::ioc(s_ctx)->registerExport<rendering::IEditModeRenderer>("project_tests",
                                                                         new rendering::editmode::EditModeRenderer());
    }

    void SetUp() override
    {
        // Checked first, so a temporary directory that could not be made stops the test before any
        // load.
        ASSERT_TRUE(m_dir.isValid());
        m_project = load(std::string(TES_PROJECT_TEST_DATA) + "/editing.tvxs");
        ASSERT_TRUE(m_project);
        m_score = m_project->masterNotation()->masterScore();
        // The test drives the concrete NotationInteraction. If the interaction is of another type,
        // the cast gives null and the test fails here instead of dereferencing it later.
        m_interaction = std::dynamic_pointer_cast<NotationInteraction>(m_project->masterNotation()->notation()->interaction());
        ASSERT_TRUE(m_interaction);
        // Layout runs before any edit so that canvasPos and bounding boxes, which centreOf uses to
        // aim the pointer, hold real positions.
        m_score->doLayout();
    }

    // On a failed load this records a non-fatal failure with the path and the error text and
    // returns null, so callers must assert on the result.
    static std::shared_ptr<NotationProject> load(const std::string& path)
    {
        auto project = std::dynamic_pointer_cast<NotationProject>(ProjectCreator().newProject(s_ctx));
        const Ret ret = project->load(path);
        EXPECT_TRUE(ret.success()) << path << " " << ret.toString();
        return ret.success() ? project : nullptr;
    }

    // Walks idx steps along nextMeasure from the first measure. An idx past the end gives null;
    // for example, idx 10 in an 8-measure score.
    static Measure* measureAt(const MasterScore* score, int idx)
    {
        Measure* m = score->firstMeasure();
        for (int i = 0; m && i < idx; ++i) {
            m = m->nextMeasure();
        }
        return m;
    }

    //! The pitches of the upper staff's chords in a measure, beat by beat.
    static std::vector<int> pitchesOf(const Measure* m)
    {
        std::vector<int> pitches;
        // Only element(0), the first track, is read, so other staves and voices are ignored. Rests
        // add nothing, so a measure of rests gives an empty vector.
        for (const Segment* s = m->first(SegmentType::ChordRest); s; s = s->next(SegmentType::ChordRest)) {
            const EngravingItem* e = s->element(0);
            if (e && e->isChord()) {
                for (const Note* n : static_cast<const Chord*>(e)->notes()) {
                    pitches.push_back(n->pitch());
                }
            }
        }
        return pitches;
    }

    // Counts ChordRest segments, not beats in time: beat 2 is the third segment whatever its
    // duration. The measure must exist, since measureAt's result is dereferenced. Returns null for
    // a missing segment or a rest.
    static Chord* chordAt(const MasterScore* score, int measure, int beat)
    {
        Segment* s = measureAt(score, measure)->first(SegmentType::ChordRest);
        for (int i = 0; s && i < beat; ++i) {
            s = s->next(SegmentType::ChordRest);
        }
        EngravingItem* e = s ? s->element(0) : nullptr;
        return e && e->isChord() ? static_cast<Chord*>(e) : nullptr;
    }

    // Looks only at the annotations of the first ChordRest segment of the first measure and
    // returns the first staff text found there, or null.
    static StaffText* staffTextOf(const MasterScore* score)
    {
        for (EngravingItem* a : score->firstMeasure()->first(SegmentType::ChordRest)->annotations()) {
            if (a->type() == ElementType::STAFF_TEXT) {
                return static_cast<StaffText*>(a);
            }
        }
        return nullptr;
    }

    // Counts matching annotations on every ChordRest segment of every measure, over all tracks.
    static size_t annotationsOf(const MasterScore* score, ElementType type)
    {
        size_t n = 0;
        for (const Measure* m = score->firstMeasure(); m; m = m->nextMeasure()) {
            for (const Segment* s = m->first(SegmentType::ChordRest); s; s = s->next(SegmentType::ChordRest)) {
                for (const EngravingItem* a : s->annotations()) {
                    n += a->type() == type ? 1 : 0;
                }
            }
        }
        return n;
    }

    // Counts spanners of the type in the score's spanner map; the tick key is not used.
    static size_t spannersOf(const MasterScore* score, ElementType type)
    {
        size_t n = 0;
        for (const auto& [tick, sp] : score->spannerMap().map()) {
            (void)tick;
            n += sp->type() == type ? 1 : 0;
        }
        return n;
    }

    // Sums articulations over the first four ChordRest segments of the measure; missing segments
    // and rests count zero. Four chords with one staccato each give 4.
    static size_t articulationsOf(const MasterScore* score, int measure)
    {
        size_t n = 0;
        for (int beat = 0; beat < 4; ++beat) {
            const Chord* c = chordAt(score, measure, beat);
            n += c ? c->articulations().size() : 0;
        }
        return n;
    }

    bool paintsDottedLine() { return tes::notation::tests::overlaysPaintDottedLine(*m_interaction); }

    // A SINGLE select followed by a RANGE select extends from the first measure to the second.
    // Passing the same index twice, as in selectMeasures(3, 3), selects one measure as a range.
    void selectMeasures(int from, int to)
    {
        m_interaction->select({ measureAt(m_score, from) }, SelectType::SINGLE, 0);
        m_interaction->select({ measureAt(m_score, to) }, SelectType::RANGE, 0);
    }

    // Canvas position plus the centre of the bounding box: the point a pointer would press to hit
    // the item. It is used both to grab the text and to aim the drop.
    static orva::PointF centreOf(const EngravingItem* e)
    {
        return e->canvasPos() + e->ldata()->bbox().center();
    }

    // Waits at most 120 s. If the process times out or fails to start, this returns an empty
    // string and leaves *exitCode untouched, so callers preset it.
    static QString run(const QString& program, const QStringList& args, int* exitCode)
    {
        QProcess p;
        p.start(program, args);
        if (!p.waitForFinished(120000)) {
            return QString();
        }
        *exitCode = p.exitCode();
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    // Stays null until SetUpTestSuite fills it; afterwards it outlives every test's project.
    static inline ivra::modularity::ContextPtr s_ctx;

    QTemporaryDir m_dir;
    std::shared_ptr<NotationProject> m_project;
    MasterScore* m_score = nullptr;
    std::shared_ptr<NotationInteraction> m_interaction;
};
}

TEST_F(NotationInteractionEndToEndTests, pointer_clipboard_and_palette_edits_survive_undo_redo_a_save_and_the_preview_host)
{
    MasterScore* score = m_score;
    NotationInteraction& interaction = *m_interaction;
    tes::notation::INotationUndoStackPtr stack = m_project->masterNotation()->notation()->undoStack();
    StaffText* text = staffTextOf(score);
    ASSERT_TRUE(text);
    // Undo-stack index before any edit. Each of the six edits below must add exactly one step to
    // it.
    const size_t start = stack->currentStateIndex();

    // 1. The staff text dragged: one step, and the anchor line is painted while it moves.
    const PointF textOffset = text->offset();
    interaction.select({ text }, SelectType::SINGLE, 0);
    const PointF grab = centreOf(text);
    // The filter accepts every element, so the selected text is dragged. The drag moves it by 8, 6
    // canvas units, which the offset checks expect to see exactly.
    interaction.startDrag({ text }, PointF(), [](const EngravingItem*) { return true; });
    interaction.drag(grab, grab + PointF(8, 6), DragMode::BothXY);
    // Anchor lines exist only while the drag is open, so both checks come before endDrag.
    EXPECT_FALSE(interaction.anchorLines().empty());
    EXPECT_TRUE(paintsDottedLine());
    interaction.endDrag();
    // endDrag commits the move as a single undo step.
    EXPECT_EQ(stack->currentStateIndex(), start + 1);
    EXPECT_EQ(stack->topMostUndoActionName().str, String(u"Drag element(s)"));
    const PointF draggedOffset = text->offset();
    EXPECT_DOUBLE_EQ(draggedOffset.x(), textOffset.x() + 8);
    EXPECT_DOUBLE_EQ(draggedOffset.y(), textOffset.y() + 6);

    // 2. Measures 1 and 2 copied and pasted at measure 5.
    const std::vector<int> m1 = pitchesOf(measureAt(score, 0));
    const std::vector<int> m2 = pitchesOf(measureAt(score, 1));
    const std::vector<int> m5 = pitchesOf(measureAt(score, 4));
    const std::vector<int> m6 = pitchesOf(measureAt(score, 5));
    // Measure 5 must differ from measure 1; otherwise the paste check would pass without any
    // paste.
    ASSERT_NE(m5, m1);
    selectMeasures(0, 1);
    interaction.copySelection();
    interaction.select({ measureAt(score, 4) }, SelectType::SINGLE, 0);
    interaction.pasteSelection(Fraction(1, 1));
    EXPECT_EQ(pitchesOf(measureAt(score, 4)), m1);
    EXPECT_EQ(pitchesOf(measureAt(score, 5)), m2);
    // Copying and selecting add no step; only the paste does, which brings the count to start + 2.
    EXPECT_EQ(stack->currentStateIndex(), start + 2);

    // 3. A mezzo-forte made from its own drag data dropped on the first note of measure 3.
    std::unique_ptr<Dynamic> mf(Factory::createDynamic(score->rootItem()->dummy()->segment()));
    mf->setDynamicType(DynamicType::MF);
    const ByteArray mfBytes = mf->mimeData(PointF());
    const Note* target = chordAt(score, 2, 0)->upNote();
    const PointF at = centreOf(target);
    // The drop follows the drag-and-drop sequence: start with the bytes, update at the point,
    // drop, then endDrop. Each boolean must be true here.
    ASSERT_TRUE(interaction.startDropSingle(QByteArray(mfBytes.constChar(), qsizetype(mfBytes.size()))));
    EXPECT_TRUE(interaction.updateDropSingle(at, Qt::NoModifier));
    EXPECT_TRUE(interaction.dropSingle(at, Qt::NoModifier));
    interaction.endDrop();
    // Counted over the whole score, so one dynamic means the drop added exactly one, wherever it
    // anchored.
    EXPECT_EQ(annotationsOf(score, ElementType::DYNAMIC), 1u);
    EXPECT_EQ(stack->currentStateIndex(), start + 3);

    // 4. A staccato from the palette on measure 4, a slur over measures 7 and 8, a hairpin in measure 3.
    std::unique_ptr<Articulation> staccato(Factory::createArticulation(score->rootItem()->dummy()->chord()));
    staccato->setSymId(SymId::articStaccatoAbove);
    selectMeasures(3, 3);
    // On a one-measure range the staccato goes onto every chord, so the four chords give 4.
    ASSERT_TRUE(interaction.applyPaletteElement(staccato.get()));
    EXPECT_EQ(articulationsOf(score, 3), 4u);
    selectMeasures(6, 7);
    interaction.addSlurToSelection();
    interaction.endEditElement();
    // The hairpin range runs from the second to the fourth chord of measure 3, the measure that
    // received the dynamic.
    interaction.select({ chordAt(score, 2, 1) }, SelectType::SINGLE, 0);
    interaction.select({ chordAt(score, 2, 3) }, SelectType::RANGE, 0);
    interaction.addHairpinsToSelection(HairpinType::CRESC_HAIRPIN);
    interaction.endEditGrip();
    interaction.endEditElement();
    EXPECT_EQ(spannersOf(score, ElementType::SLUR), 1u);
    EXPECT_EQ(spannersOf(score, ElementType::HAIRPIN), 1u);
    const size_t end = stack->currentStateIndex();
    // Six steps: drag, paste, drop, staccato, slur and hairpin.
    EXPECT_EQ(end, start + 6);

    // 5. Undo and redo pass through each state, one step at a time.
    struct State {
        PointF offset;
        std::vector<int> fifth;
        size_t dynamics;
        size_t articulations;
        size_t slurs;
        size_t hairpins;
    };
    auto now = [&]() {
        return State { text->offset(), pitchesOf(measureAt(score, 4)), annotationsOf(score, ElementType::DYNAMIC),
                       articulationsOf(score, 3), spannersOf(score, ElementType::SLUR),
                       spannersOf(score, ElementType::HAIRPIN) };
    };
    auto expectState = [](const State& got, const State& want, size_t index) {
        SCOPED_TRACE(index);
        EXPECT_DOUBLE_EQ(got.offset.x(), want.offset.x());
        EXPECT_DOUBLE_EQ(got.offset.y(), want.offset.y());
        EXPECT_EQ(got.fifth, want.fifth);
        EXPECT_EQ(got.dynamics, want.dynamics);
        EXPECT_EQ(got.articulations, want.articulations);
        EXPECT_EQ(got.slurs, want.slurs);
        EXPECT_EQ(got.hairpins, want.hairpins);
    };
    // states[k] is the expected score after k of the six edits: index 0 is before the drag and
    // index 6 is after the hairpin.
    const std::vector<State> states = {
        State { textOffset, m5, 0, 0, 0, 0 },    State { draggedOffset, m5, 0, 0, 0, 0 }, State { draggedOffset, m1, 0, 0, 0, 0 },
        State { draggedOffset, m1, 1, 0, 0, 0 }, State { draggedOffset, m1, 1, 4, 0, 0 }, State { draggedOffset, m1, 1, 4, 1, 0 },
        State { draggedOffset, m1, 1, 4, 1, 1 },
    };
    expectState(now(), states.back(), end - start);
    // After the undo at i, the score must match states[i - 1 - start]. For example, the first
    // undo, at i = start + 6, must give states[5], which has no hairpin.
    for (size_t i = end; i > start; --i) {
        interaction.undo();
        expectState(now(), states[i - 1 - start], i - 1 - start);
    }
    // Once every edit is undone, measure 6 also has its own pitches back; the state checks only
    // cover measure 5.
    EXPECT_EQ(pitchesOf(measureAt(score, 5)), m6);
    // The redo at i must land on states[i + 1 - start], ending on states[6].
    for (size_t i = start; i < end; ++i) {
        interaction.redo();
        expectState(now(), states[i + 1 - start], i + 1 - start);
    }

    // 6. Saved, read back with every edit, and previewed by the host.
    const std::string saved = m_dir.filePath("edited.tvxz").toStdString();
    ASSERT_TRUE(m_project->save(saved, SaveMode::SaveAs).success());
    auto reopened = load(saved);
    ASSERT_TRUE(reopened);
    const MasterScore* again = reopened->masterNotation()->masterScore();
    const StaffText* textAgain = staffTextOf(again);
    ASSERT_TRUE(textAgain);
    // Offsets are written in spatium units with a few decimals.
    EXPECT_NEAR(textAgain->offset().x(), draggedOffset.x(), 1e-3);
    EXPECT_NEAR(textAgain->offset().y(), draggedOffset.y(), 1e-3);
    EXPECT_EQ(pitchesOf(measureAt(again, 4)), m1);
    EXPECT_EQ(pitchesOf(measureAt(again, 5)), m2);
    EXPECT_EQ(annotationsOf(again, ElementType::DYNAMIC), 1u);
    EXPECT_EQ(articulationsOf(again, 3), 4u);
    EXPECT_EQ(spannersOf(again, ElementType::SLUR), 1u);
    EXPECT_EQ(spannersOf(again, ElementType::HAIRPIN), 1u);

    int code = -1;
    // The host gets the saved score and a PDF path. A pass needs a reply starting with OK and exit
    // code 0; a timeout gives an empty reply and leaves code at -1, so both checks fail.
    const QString reply = run(TESSIVA_PREVIEW_BIN, { QString::fromStdString(saved), m_dir.filePath("preview.pdf") }, &code);
    EXPECT_TRUE(reply.startsWith(QStringLiteral("OK"))) << reply.toStdString();
    EXPECT_EQ(code, 0);
}
