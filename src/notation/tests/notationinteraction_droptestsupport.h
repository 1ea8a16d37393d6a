/*
 * Each test gets a fresh four-measure score. SetUp calls makeNotation, which builds the score,
 * wraps it in a MasterNotation, lays it out, and takes the notation's interaction controller and
 * undo stack. A test may call makeNotation again to rebuild with another number of measures; the
 * old controller and notation are released first. The chooser is created once per suite and
 * registered in the shared context. It is reset to Reject with zero calls on every rebuild, so no
 * test's setting carries into the next. The helpers find measures, chord-rests and item centres in
 * canvas coordinates, count undo steps, and round-trip the score through the file format.
 */
#pragma once

// The fixture of the drop, palette and selection-command tests: a laid-out piano score
// (two quarter chords of two notes and four eighths per upper-staff measure, rests below)
// under a master notation, with a scripted instrument chooser in the score's context.

#include <memory>

#include <QTimer>

#include "global/async/internal/queuepool.h"
#include "global/io/buffer.h"
#include "global/modularity/ioc.h"

#include "engraving/dom/chord.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/score.h"
#include "engraving/dom/segment.h"
#include "engraving/rendering/score/tests/layout_testscore.h"
#include "engraving/rw/read460/read460.h"
#include "engraving/rw/write/writer.h"
#include "engraving/rw/xmlreader.h"

#include "notation/internal/masternotation.h"
#include "notation/internal/notation.h"
#include "notation/internal/notationinteraction.h"
#include "notation/iselectinstrumentscenario.h"

namespace tes::notation::droptests {
//! The user choosing an instrument: rejects, answers at the next drain of the async queue
//! (before the controller needs to wait), or answers later from the Qt event loop.
class ScriptedInstrumentChooser : public ISelectInstrumentsScenario
{
public:
    enum class Mode {
        Reject,
        ResolveAtNextDrain,
        ResolveFromEventLoop,
    };

    // Every call is counted and its key recorded, rejected ones included. The template is copied
    // at call time, so changing `chosen` afterwards does not alter an answer that is still
    // pending.
    ivra::async::Promise<engraving::InstrumentTemplate> selectInstrument(const InstrumentKey& key) const override
    {
        ++calls;
        lastKey = key;
        using P = ivra::async::Promise<engraving::InstrumentTemplate>;
        const engraving::InstrumentTemplate templ = chosen;
        switch (mode) {
        case Mode::Reject:
            return P([](P::Resolve, P::Reject reject) {
                // The rejection carries code 3 and the text "cancelled".
                reject(3, "cancelled");
                return P::Result::unchecked();
            }, ivra::async::PromiseType::Deferred);
        case Mode::ResolveAtNextDrain:
            return P([templ](P::Resolve resolve, P::Reject) {
                resolve(templ);
                return P::Result::unchecked();
            }, ivra::async::PromiseType::Deferred);
        case Mode::ResolveFromEventLoop:
            break;
        }
        return P([templ](P::Resolve resolve, P::Reject) {
            // `resolve` and the template are captured by value because the timer fires 5 ms later,
            // after this call has returned. The promise is answered only once the Qt event loop
            // runs.
            QTimer::singleShot(5, [resolve, templ]() { resolve(templ); });
            return P::Result::unchecked();
        }, ivra::async::PromiseType::Immediate);
    }

    Mode mode = Mode::Reject;
    engraving::InstrumentTemplate chosen;
    // mutable because selectInstrument is a const override but must still record its calls.
    mutable int calls = 0;
    mutable InstrumentKey lastKey;
};

class DropTestScore : public engraving::layouttests::LayoutTestScore
{
protected:
    // Runs once for the whole suite, after the base set-up. The chooser is registered under
    // "notation_tests" for the ISelectInstrumentsScenario interface in the shared context s_ctx.
    static void SetUpTestSuite()
    {
        LayoutTestScore::SetUpTestSuite();
        s_chooser = std::make_shared<ScriptedInstrumentChooser>();
        ivra::modularity::ioc(s_ctx)->registerService("notation_tests",
                                                       ISelectInstrumentsScenario::modularity_interfaceInfo(), s_chooser);
    }

    static void TearDownTestSuite()
    {
        LayoutTestScore::TearDownTestSuite();
        s_chooser.reset();
    }

    void SetUp() override { makeNotation(4); }

    // The controller and notation are released first because they were built over the current
    // score, which the assignment to `score` below destroys.
    void makeNotation(int measures)
    {
        interaction.reset();
        master.reset();
        engraving::layouttests::PianoScoreSpec spec;
        spec.measures = measures;
        spec.titleFrame = false;
        score = makeScore(spec);
        master = std::make_shared<MasterNotation>(nullptr, s_ctx);
        master->setMasterScore(score.get());
        layoutScore(score.get());
        // The interaction is downcast to NotationInteraction so tests can reach members beyond the
        // interface.
        interaction = std::static_pointer_cast<NotationInteraction>(master->notation()->interaction());
        undoStack = master->notation()->undoStack();
        s_chooser->mode = ScriptedInstrumentChooser::Mode::Reject;
        s_chooser->calls = 0;
    }

    // Released in the same order as in makeNotation: users of the score first, then the score
    // itself.
    void TearDown() override
    {
        interaction.reset();
        master.reset();
        score.reset();
    }

    // Counts measures only, skipping frames, and returns null when idx runs past the last measure.
    // idx 0 is the first measure.
    engraving::Measure* measureAt(int idx) const
    {
        engraving::Measure* m = score->firstMeasure();
        for (int i = 0; i < idx && m; ++i) {
            m = m->nextMeasure();
        }
        return m;
    }

    // `beat` counts ChordRest segments, not time. On the upper staff, indices 0 and 1 are the two
    // quarter chords and 2 to 5 the eighths. The segment is dereferenced unchecked, so `beat` must
    // lie within the measure. The result is null when the track holds no chord or rest there.
    engraving::ChordRest* crAt(int measureIdx, int beat, engraving::track_idx_t track = 0) const
    {
        engraving::Segment* seg = measureAt(measureIdx)->first(engraving::SegmentType::ChordRest);
        for (int i = 0; i < beat; ++i) {
            seg = seg->next(engraving::SegmentType::ChordRest);
        }
        engraving::EngravingItem* e = seg->element(track);
        return e && e->isChordRest() ? static_cast<engraving::ChordRest*>(e) : nullptr;
    }

    // Returns null for a rest as well as for a missing element.
    engraving::Chord* chordAt(int measureIdx, int beat) const
    {
        engraving::ChordRest* cr = crAt(measureIdx, beat);
        return cr && cr->isChord() ? static_cast<engraving::Chord*>(cr) : nullptr;
    }

    // The canvas position plus the centre of the item's bounding box, in page coordinates.
    static orva::PointF centreOf(const engraving::EngravingItem* e)
    {
        return e->canvasPos() + e->ldata()->bbox().center();
    }

    size_t undoSteps() const { return undoStack->undoRedoActionCount(); }
    orva::String topUndoName() const { return undoStack->topMostUndoActionName().translated(); }

    // The score written to the current file format and read back, laid out.
    std::unique_ptr<engraving::MasterScore> saveAndReload() const
    {
        // Writer and reader failures are recorded as non-fatal expectations, so the caller still
        // receives a score to inspect.
        orva::ByteArray data;
        orva::io::Buffer buf(&data);
        buf.open(orva::io::IODevice::WriteOnly);
        EXPECT_TRUE(engraving::write::Writer(nullptr).writeScore(score.get(), &buf, nullptr));
        auto reread = std::make_unique<engraving::MasterScore>();
        prepare(reread.get());
        engraving::XmlReader xml(data);
        EXPECT_TRUE(engraving::read460::Read460().readScoreFile(reread.get(), xml, nullptr).success());
        layoutScore(reread.get());
        return reread;
    }

    // inline static: one chooser shared by every test in the suite.
    static inline std::shared_ptr<ScriptedInstrumentChooser> s_chooser;

    std::unique_ptr<engraving::MasterScore> score;
    // The MasterNotation holds only score.get(), so `score` must outlive it.
    std::shared_ptr<MasterNotation> master;
    std::shared_ptr<NotationInteraction> interaction;
    INotationUndoStackPtr undoStack;
};
}
