// Paste of clipboard data onto the selection, and the fitting of pasted chords and rests.

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include "global/io/buffer.h"
#include "global/log.h"
#include "global/modularity/ioc.h"
#include "global/modularity/inject.h"

#include "draw/iimageprovider.h"

#include "engraving/editing/editmeasures.h"
#include "engraving/editing/editstaff.h"
#include "engraving/editing/transpose/transpose.h"
#include "engraving/infrastructure/imimedata.h"
#include "engraving/rw/rwregister.h"
#include "engraving/rw/xmlreader.h"

#include "articulation.h"
#include "chord.h"
#include "chordrest.h"
#include "drumset.h"
#include "durationtype.h"
#include "editdata.h"
#include "engravingitem.h"
#include "factory.h"
#include "image.h"
#include "input.h"
#include "instrument.h"
#include "measure.h"
#include "measurerepeat.h"
#include "note.h"
#include "noteentry.h"
#include "parenthesis.h"
#include "part.h"
#include "quenor.h"
#include "rest.h"
#include "rootitem.h"
#include "engraving/rw/compat/dummyelement.h"
#include "score.h"
#include "segment.h"
#include "select.h"
#include "sig.h"
#include "staff.h"
#include "stafftype.h"
#include "tie.h"
#include "tremolosinglechord.h"
#include "tremolotwochord.h"
#include "tuplet.h"
#include "utils.h"

using namespace orva;
using namespace tes::engraving;

namespace {
constexpr const char* kPasteMimeSymbol = "application/tessiva/symbol";
constexpr const char* kPasteMimeStafflist = "application/tessiva/stafflist";
constexpr const char* kPasteMimeSymbollist = "application/tessiva/symbollist";

// Sets the shared error state on Quenor and marks it as an error rather than a warning.
void pasteSetError(TsError e)
{
    Quenor::_error = e;
    Quenor::_errorIsWarning = false;
}

// The chord-rest a staff list or symbol list lands on; null (with the error set) when the
// selection offers none.
ChordRest* pasteDestination(const Selection& sel, const char* what)
{
    // For a range, the first chord-rest of the range is the destination.
    if (sel.isRange()) {
        ChordRest* cr = sel.firstChordRest();
        if (!cr) {
            pasteSetError(TsError::NO_DEST);
        }
        return cr;
    }
    // Exactly one listed element maps to the chord-rest at its tick and track in its measure. Any
    // other list size ends in NO_DEST.
    if (sel.isList() && sel.elements().size() == 1) {
        EngravingItem* e = sel.elements().front();
        Measure* m = e ? e->findMeasure() : nullptr;
        ChordRest* cr = m ? m->findChordRest(e->tick(), e->track()) : nullptr;
        if (!cr) {
            LOGE() << "Cannot paste " << what << " onto " << (e ? e->typeName() : "nothing");
            pasteSetError(TsError::DEST_NO_CR);
        }
        return cr;
    }
    pasteSetError(TsError::NO_DEST);
    return nullptr;
}

bool pasteIsChordRestTarget(const EngravingItem* e)
{
    // e must not be null; only these four types are treated as chord-rest drop targets for a
    // pasted note.
    return e->isChord() || e->isRest() || e->isMMRest() || e->isMeasureRepeat();
}

// Each later piece of a cut chord is placed with this; rests and chords share it.
void pasteSetPieceDuration(ChordRest* piece, const TDuration& d, Measure* m)
{
    // A measure-length value takes the measure's stretched length on the piece's staff instead of
    // the fixed fraction of its type.
    piece->setDurationType(d);
    if (d.type() == DurationType::V_MEASURE) {
        piece->setTicks(m->stretchedLen(piece->staff()));
    } else {
        piece->setTicks(d.fraction());
    }
}

// The first value of the metre-aware cut of the remaining length at t; invalid when none.
TDuration pasteNextPiece(Score* score, ChordRest* cr, bool isRest, const Fraction& remaining, const Fraction& t,
                         Measure* m, Fraction* stretchOut)
{
    // A staff-less chord-rest gets a stretch of 1. The caller reads the stretch back through
    // stretchOut.
    const Fraction stretch = cr->staff() ? cr->staff()->timeStretch(t) : Fraction(1, 1);
    *stretchOut = stretch;
    // A piece may not pass the measure end. For example, with 3/4 remaining at beat 3 of a 4/4 bar
    // and stretch 1, room = 2/4, so len = 2/4. Only the first value of its cut is returned, and
    // the caller loops for the rest.
    const Fraction room = (m->endTick() - t) * stretch;
    const Fraction len = std::min(remaining, room);
    const TimeSigFrac nominal = score->sigmap()->timesig(t).nominal();
    const std::vector<TDuration> values = toRhythmicDurationList(len, isRest, (t - m->tick()) * stretch, nominal, m, 4,
                                                                 stretch);
    if (values.empty()) {
        LOGD("Could not make durations for: %d/%d", int(len.numerator()), int(len.denominator()));
        return TDuration();
    }
    return values.front();
}
}

bool Score::cmdPaste(const IMimeData* ms, TessivaView* view, Fraction scale)
{
    // The format checks run in a fixed order: symbol, staff list, symbol list, then image. The
    // first format found wins, even when the data carries several.
    if (!ms) {
        LOGE() << "No MIME data given";
        return false;
    }
    if (m_selection.isNone()) {
        LOGE() << "No target selection";
        pasteSetError(TsError::NO_DEST);
        return false;
    }
    if (ms->hasFormat(kPasteMimeSymbol)) {
        return cmdPasteSymbol(ms->data(kPasteMimeSymbol), view, scale);
    }
    if (ms->hasFormat(kPasteMimeStafflist)) {
        return cmdPasteStaffList(ms->data(kPasteMimeStafflist), scale);
    }
    if (ms->hasFormat(kPasteMimeSymbollist)) {
        return cmdPasteSymbolList(ms->data(kPasteMimeSymbollist));
    }
    if (ms->hasImage()) {
        // The pixmap is re-encoded as PNG into an in-memory buffer and loaded into one template
        // image. The template is freed when this block ends.
        const std::shared_ptr<draw::Pixmap> px = ms->imageData();
        const ivra::modularity::InjectBase<draw::IImageProvider> provider(iocContext());
        const auto imageProvider = provider.get();
        if (!px || !imageProvider) {
            LOGE() << "No image to paste";
            return false;
        }
        ByteArray bytes;
        io::Buffer buffer(&bytes);
        buffer.open(io::IODevice::WriteOnly);
        imageProvider->saveAsPng(px, &buffer);
        buffer.close();

        std::unique_ptr<Image> image(Factory::createImage(rootItem()->dummy()));
        image->setImageType(ImageType::RASTER);
        image->loadFromData(u"paste", bytes);

        std::vector<EngravingItem*> results;
        const std::vector<EngravingItem*> targets = m_selection.elements();
        for (EngravingItem* target : targets) {
            addRefresh(target->canvasBoundingRect());
            EditData ed(view);
            // Each target gets its own clone of the template. A clone the target refuses is
            // deleted here.
            ed.dropElement = image->clone();
            if (!target->acceptDrop(ed)) {
                delete ed.dropElement;
                continue;
            }
            if (EngravingItem* r = target->drop(ed)) {
                results.push_back(r);
            }
            // The area is refreshed again after the drop only when the selection has a single
            // target.
            if (targets.size() == 1) {
                addRefresh(target->canvasBoundingRect());
            }
        }
        // The results replace the selection. The call returns true even when no target accepted
        // the image.
        select(results, SelectType::SINGLE);
        return true;
    }
    // Joins the quoted format names with commas so the log shows what was offered.
    String formats;
    for (const std::string& f : ms->formats()) {
        if (!formats.empty()) {
            formats += u", ";
        }
        formats += String(u"\"") + String::fromStdString(f) + String(u"\"");
    }
    LOGE() << "Unsupported MIME data (formats: " << formats << ")";
    return false;
}

bool Score::cmdPasteStaffList(const ByteArray& data, const Fraction& scale)
{
    if (Quenor::debugMode) {
        LOGD() << "Pasting staff list: " << String::fromUtf8(data);
    }
    ChordRest* dst = pasteDestination(m_selection, "staff list");
    if (!dst) {
        return false;
    }
    // A destination inside a tuplet is allowed only at the tick where its outermost tuplet starts.
    // Anywhere else the paste fails with DEST_TUPLET.
    if (dst->tuplet()) {
        const Tuplet* top = dst->topTuplet();
        if (top && top->tick() != dst->tick()) {
            pasteSetError(TsError::DEST_TUPLET);
            return false;
        }
    }
    XmlReader e(data);
    // The staff list is read in at the destination's segment and staff, with durations scaled by
    // scale.
    return pasteStaff(e, dst->segment(), dst->staffIdx(), scale);
}

bool Score::cmdPasteSymbolList(const ByteArray& data)
{
    if (Quenor::debugMode) {
        LOGD() << "Pasting element list: " << String::fromUtf8(data);
    }
    ChordRest* dst = pasteDestination(m_selection, "element list");
    if (!dst) {
        return false;
    }
    XmlReader e(data);
    // This returns true once a destination exists, whatever the symbol reader does with the data.
    pasteSymbols(e, dst);
    return true;
}

bool Score::pasteStaff(XmlReader& e, Segment* dst, staff_idx_t dstStaff, Fraction scale)
{
    // Reading is handed to the registered reader, which does the actual placement.
    return rw::RWRegister::reader()->pasteStaff(e, dst, dstStaff, scale);
}

void Score::pasteSymbols(XmlReader& e, ChordRest* dst)
{
    rw::RWRegister::reader()->pasteSymbols(e, dst);
}

namespace {
// Reshapes a note target so that the pasted note gets the clipboard duration: the target chord
// (longer than d) becomes a rest of its length, then the note is entered over it.
Note* pastePrepareTarget(ChordRest* target, Note* with, const Fraction& duration)
{
    Score* score = target->score();
    Segment* segment = target->segment();
    // With no element on the target's track in its segment, null is returned and the caller skips
    // this target.
    if (!segment || !segment->element(target->track())) {
        return nullptr;
    }
    // The track is saved now because target may be removed just below.
    const track_idx_t track = target->track();
    // Only a chord longer than the clipboard duration is swapped for a rest of its full length in
    // the same tuplet. Shorter chords and rests go to setNoteRest unchanged. For example, a
    // half-note chord with a quarter paste becomes a half rest, and then a quarter note is entered
    // over it.
    if (target->isChord() && target->ticks() > duration) {
        Tuplet* tuplet = target->tuplet();
        const Fraction len = target->ticks();
        score->undoRemoveElement(target);
        score->addRest(segment, track, TDuration(len), tuplet);
    }
    Measure* m = segment->measure();
    // A multimeasure rest stands for several measures, so entry happens at the first chord-rest
    // segment of the first measure it covers.
    if (m && m->isMMRest()) {
        m = m->mmRestFirst();
        segment = m ? m->findSegment(SegmentType::ChordRest, m->tick()) : nullptr;
        if (!segment) {
            return nullptr;
        }
    }
    DirectionV stemDirection = DirectionV::AUTO;
    const Staff* staff = score->staff(track / kVoices);
    // On a percussion staff the stem direction comes from the drum set for the pasted pitch.
    // Without a drum set it stays AUTO.
    if (staff && staff->staffType(segment->tick())->group() == StaffGroup::PERCUSSION) {
        const Instrument* instrument = staff->part()->instrument(segment->tick());
        const Drumset* ds = instrument ? instrument->drumset() : nullptr;
        ON_ASSERT_FAILED(ds) {
            // no drum set: the stem stays automatic
        }
        if (ds) {
            stemDirection = ds->stemDirection(with->noteVal().pitch);
        }
    }
    Segment* s = score->setNoteRest(segment, track, with->noteVal(), duration, stemDirection, false, {}, false,
                                    &score->inputState());
    if (!s) {
        return nullptr;
    }
    // The new chord is looked up from the segment setNoteRest returns. Its up note is the result,
    // or null if a rest is found there.
    ChordRest* cr = s->nextChordRest(track);
    return cr && cr->isChord() ? static_cast<Chord*>(cr)->upNote() : nullptr;
}
}

bool Score::cmdPasteSymbol(const ByteArray& data, TessivaView* view, const Fraction& scale)
{
    PointF dragOffset;
    // The quarter is only the value used if the data carries no duration. For example, 1/4 scaled
    // by 1/2 gives 1/8. A scaled value that TDuration cannot express ends the paste with false.
    Fraction duration(1, 4);
    std::unique_ptr<EngravingItem> el(EngravingItem::readMimeData(this, data, &dragOffset, &duration));
    if (!el) {
        return false;
    }
    duration *= scale;
    if (!TDuration(duration, true, 4).isValid()) {
        return false;
    }

    bool unique = false;
    std::vector<EngravingItem*> targets = filterTargetElements(m_selection, el.get(), unique);
    // If the filter did not mark the target as unique and the selection is a range, only the first
    // navigable element of the start segment on the first selected staff is used.
    if (!unique && m_selection.isRange()) {
        targets.clear();
        if (Segment* s = m_selection.startSegment()) {
            if (EngravingItem* first = s->firstElementForNavigation(m_selection.staffStart())) {
                targets.push_back(first);
            }
        }
    }
    if (targets.empty()) {
        LOGE() << "No valid target elements in selection";
        pasteSetError(TsError::NO_DEST);
        return false;
    }

    std::vector<EngravingItem*> results;
    for (EngravingItem* target : targets) {
        addRefresh(target->canvasBoundingRect());
        // The same template element is reused for every target, so its track is reset to each
        // target's track before the accept check.
        el->setTrack(target->track());
        EditData ed(view);
        ed.pos = target->pagePos();
        ed.track = target->track();
        ed.dropElement = el.get();
        if (!target->acceptDrop(ed)) {
            continue;
        }
        // When a note is pasted onto a note or chord-rest whose length differs from the clipboard
        // duration, or onto a measure rest, the target is first reshaped. The target then becomes
        // the new chord's up note, or null, in which case it is skipped.
        if (el->isNote()) {
            Note* with = static_cast<Note*>(el.get());
            if (target->isNote()) {
                Chord* chord = static_cast<Note*>(target)->chord();
                if (chord->ticks() != duration) {
                    target = pastePrepareTarget(chord, with, duration);
                }
            } else if (pasteIsChordRestTarget(target)) {
                ChordRest* cr = static_cast<ChordRest*>(target);
                if (cr->ticks() != duration || cr->durationType().type() == DurationType::V_MEASURE) {
                    target = pastePrepareTarget(cr, with, duration);
                }
            }
            if (!target) {
                continue;
            }
        }
        // Every drop gets its own clone, so the template can serve the next target.
        ed.dropElement = el->clone();

        EngravingItem* result = nullptr;
        Staff* targetStaff = target->staff();
        Staff* partTop = targetStaff && targetStaff->part() ? targetStaff->part()->staff(0) : nullptr;
        const std::vector<Staff*>& sysStaves = systemObjectStaves();
        // This handles a system object pasted into a part whose top staff is neither the score's
        // first staff nor yet a system-object staff. That staff becomes one, and every existing
        // system object gets a hidden linked copy there.
        if (el->systemFlag() && partTop && partTop != staff(0)
            && std::find(sysStaves.begin(), sysStaves.end(), partTop) == sysStaves.end()) {
            undo(new AddSystemObjectStaff(partTop));
            const staff_idx_t partTopIdx = partTop->idx();
            for (EngravingItem* obj : collectSystemObjects(this)) {
                EngravingItem* copy = obj->linkedClone();
                copy->setStaffIdx(partTopIdx);
                // Only the copy with the pasted type at the target's tick is shown. It becomes the
                // result, so the unused drop clone is deleted. Without a match, the drop runs as
                // usual.
                const bool match = obj->type() == el->type() && obj->tick() == target->tick();
                copy->setVisible(match);
                undoAddElement(copy, false);
                if (match) {
                    result = copy;
                }
            }
            if (result) {
                delete ed.dropElement;
            } else {
                result = target->drop(ed);
            }
        } else {
            result = target->drop(ed);
        }
        if (result) {
            results.push_back(result);
        }
    }
    select(results, SelectType::SINGLE);
    return true;
}

void Score::pasteChordRest(ChordRest* cr, const Fraction& tick)
{
    Fraction t = tick;
    // cr is handed over to this method. It ends up either added to the score, cut into added
    // pieces, or deleted, as it is here when no measure exists at the tick.
    Measure* measure = tick2measure(t);
    if (!measure) {
        LOGD() << "no measure to paste a chord or rest at tick " << t.toString();
        delete cr;
        return;
    }

    int twoNoteTremoloFactor = 1;
    if (cr->isChord()) {
        Chord* chord = static_cast<Chord*>(cr);
        // A cross-staff move that would point outside the score's staves is reset to 0.
        const long target = static_cast<long>(chord->staffIdx()) + chord->staffMove();
        if (target < 0 || target >= static_cast<long>(nstaves())) {
            chord->setStaffMove(0);
        }
        Transpose::transposeChord(chord, t);
        // A chord in a two-chord tremolo has a written value twice its ticks. For example, two
        // half notes under a tremolo each last 1/4. A factor of 2 keeps such chords from counting
        // as partial copies. The second chord of a pair is found by the nearest earlier chord-rest
        // on the track being a tremolo chord.
        if (chord->tremoloTwoChord()) {
            twoNoteTremoloFactor = 2;
        } else if (cr->durationType().ticks() == cr->ticks() * 2) {
            Segment* s = measure->undoGetSegment(SegmentType::ChordRest, t);
            for (; s; s = s->prev1(SegmentType::ChordRest)) {
                if (EngravingItem* e = s->element(cr->track())) {
                    if (e->isChord() && static_cast<Chord*>(e)->tremoloTwoChord()) {
                        twoNoteTremoloFactor = 2;
                    }
                    break;
                }
            }
        }
    }

    bool partialCopy = false;
    if (cr->isRest() && cr->durationType().type() == DurationType::V_MEASURE) {
        // A measure rest is partial when it lands away from the measure start or its actual length
        // differs from the measure's.
        partialCopy = t != measure->tick() || cr->actualTicksAt(t) != measure->ticks();
    }

    if (cr->isMeasureRepeat()) {
        MeasureRepeat* mr = static_cast<MeasureRepeat*>(cr);
        const int n = mr->numMeasures();
        // Counts run from 1 to n over consecutive measures. A four-measure repeat starts counting
        // at the previous measure when there is one.
        Measure* m = (n == 4) ? measure->prevMeasure() : measure;
        if (!m) {
            m = measure;
        }
        const staff_idx_t staffIdx = cr->staffIdx();
        for (int i = 1; i <= n && m; ++i) {
            undo(new ChangeMeasureRepeatCount(m, i, staffIdx));
            // Every measure of the group except the last gets a no-break layout break.
            if (i < n) {
                m->undoSetBreak(true, LayoutBreakType::NOBREAK);
            }
            m = m->nextMeasure();
        }
        // A measure repeat is partial whenever its length differs from the destination measure's.
        partialCopy = cr->ticks() != measure->ticks();
    }

    // Grace notes and tuplet members are added as they are and never cut.
    if (cr->isGrace() || cr->tuplet()) {
        undoAddCR(cr, measure, t);
        return;
    }
    if (!cr->isMeasureRepeat() && !(cr->isRest() && cr->durationType().type() == DurationType::V_MEASURE)) {
        // For example, a chord with ticks 1/8 but a quarter written value counts as partial, while
        // a tremolo chord with ticks 1/4 and a half value does not (1/4 × 2 = 1/2).
        partialCopy = partialCopy || (cr->ticks() * twoNoteTremoloFactor != cr->durationType().ticks());
    }

    // A whole chord-rest that ends inside the measure is added in one piece.
    if (t + cr->actualTicksAt(t) <= measure->endTick() && !partialCopy) {
        undoAddCR(cr, measure, t);
        return;
    }

    // Two cuts happen here. The repeat's length is first cut into rest values, and each value is
    // then cut again at measure ends. For example, a 4/4 value at beat 3 of a 4/4 bar gives rests
    // of 2/4 in this bar and the rest in the next.
    if (cr->isMeasureRepeat()) {
        // A repeat that does not fit becomes rests of its length.
        const track_idx_t track = cr->track();
        const std::vector<TDuration> values = toDurationList(cr->ticks(), true, 4);
        for (const TDuration& value : values) {
            Rest* templ = Factory::createRest(rootItem()->dummy()->segment());
            templ->setDurationType(value);
            templ->setTrack(track);
            templ->setTicks(value.fraction());
            Fraction left = templ->ticks();
            while (left > Fraction(0, 1)) {
                Measure* m = tick2measure(t);
                if (!m) {
                    break;
                }
                const Fraction stretch = staff(track / kVoices) ? staff(track / kVoices)->timeStretch(t) : Fraction(1, 1);
                const Fraction room = (m->endTick() - t) * stretch;
                const std::vector<TDuration> dl = toDurationList(std::min(room, left), false, 0);
                if (dl.empty()) {
                    LOGD("Could not make durations for: %d/%d", int(left.numerator()), int(left.denominator()));
                    break;
                }
                Rest* piece = templ->clone();
                pasteSetPieceDuration(piece, dl.front(), m);
                undoAddCR(piece, m, t);
                left -= piece->ticks();
                t += piece->actualTicksAt(t);
            }
            delete templ;
        }
        delete cr;
        return;
    }

    // Other chord-rest types are not split; they are dropped.
    if (!cr->isRest() && !cr->isChord()) {
        delete cr;
        return;
    }

    const bool isRest = cr->isRest();
    Fraction remaining = cr->ticks();
    // cr itself is the first piece. Later rest pieces clone cr, while later chord pieces clone the
    // previous piece with its markings removed.
    ChordRest* piece = cr;
    ChordRest* prev = nullptr;
    while (remaining > Fraction(0, 1)) {
        Measure* m = tick2measure(t);
        if (!m) {
            break;
        }
        Fraction stretch;
        const TDuration d = pasteNextPiece(this, cr, isRest, remaining, t, m, &stretch);
        // If no value can be made, the loop stops. Pieces already placed stay in the score.
        if (!d.isValid()) {
            if (!prev) {
                delete cr;    // nothing of it was placed
            }
            break;
        }
        if (!piece) {
            if (isRest) {
                piece = static_cast<ChordRest*>(cr->clone());
            } else {
                Chord* c = static_cast<Chord*>(prev)->clone();
                c->removeMarkings();
                piece = c;
            }
        }
        pasteSetPieceDuration(piece, d, m);
        undoAddCR(piece, m, t);
        // Each chord piece after the first is tied to the one before it. Notes are paired by index
        // up to the smaller note count.
        if (prev && !isRest) {
            Chord* pc = static_cast<Chord*>(prev);
            Chord* nc = static_cast<Chord*>(piece);
            const size_t n = std::min(pc->notes().size(), nc->notes().size());
            for (size_t i = 0; i < n; ++i) {
                Note* from = pc->notes()[i];
                Note* to = nc->notes()[i];
                // The old forward tie is read before tieFor is overwritten below.
                Tie* forward = from->tieFor();
                Tie* tie = Factory::createTie(from);
                tie->setStartNote(from);
                tie->setEndNote(to);
                tie->setTick(from->tick());
                tie->setTick2(to->tick());
                tie->setTrack(cr->track());
                if (forward) {
                    // The tie going on from the cut chord now leaves from its last piece.
                    from->setTieFor(nullptr);
                    forward->setParent(to);
                    forward->setStartNote(to);
                    forward->setTick(to->tick());
                    to->setTieFor(forward);
                }
                from->setTieFor(tie);
                to->setTieBack(tie);
                undoAddElement(tie);
            }
        }
        // remaining falls by the piece's ticks, while t moves by its actual ticks at t. The two
        // differ when the staff's time stretch is not 1.
        remaining -= piece->ticks();
        t += piece->actualTicksAt(t);
        prev = piece;
        piece = nullptr;
    }
}

// ---------------------------------------------------------------------------------------------
// Repeat of a list selection
// ---------------------------------------------------------------------------------------------

namespace {
struct RepeatParenGroup {
    std::vector<Note*> notes;
    bool leftVisible = true;
    bool rightVisible = true;
    PointF leftOffset;
    PointF rightOffset;
};

const NoteParenthesisInfo* repeatParenInfo(const Note* n)
{
    const Chord* c = n ? n->chord() : nullptr;
    if (!c) {
        return nullptr;
    }
    for (const NoteParenthesisInfo* info : c->noteParenthesisInfos()) {
        if (info && std::find(info->notes.begin(), info->notes.end(), n) != info->notes.end()) {
            return info;
        }
    }
    return nullptr;
}

bool repeatHasPartialTie(const Note* n)
{
    return (n->tieFor() && n->tieFor()->type() == ElementType::PARTIAL_TIE)
           || (n->tieBack() && n->tieBack()->type() == ElementType::PARTIAL_TIE);
}
}

bool Score::cmdRepeatListSelection()
{
    // Each selected note is repeated at the next input position after its chord. The copy keeps
    // its visibility, articulations, single-chord tremolo and parentheses.
    std::vector<Note*> notes = m_selection.noteList();
    // Stable: the notes of one chord stay together, in selection order.
    std::stable_sort(notes.begin(), notes.end(), [](const Note* a, const Note* b) { return a->track() < b->track(); });

    InputState& is = m_inputState;
    std::vector<Chord*> seenChords;
    std::vector<Note*> newNotes;
    std::vector<const Parenthesis*> groupKeys;
    std::vector<RepeatParenGroup> groups;
    const Chord* skippedChord = nullptr;

    for (Note* n : notes) {
        // Grace notes and notes with a partial tie on either side are not repeated.
        if (n->isGrace() || repeatHasPartialTie(n)) {
            continue;
        }
        Chord* c = n->chord();
        // Once a chord has been found at the end of the score, all of its notes are skipped.
        if (c == skippedChord) {
            continue;
        }
        is.setTrack(c->track());
        // Only the first note of a chord moves the input position and sets the duration. Outside
        // note entry the duration is copied from the source chord; in note entry the current one
        // is kept unless it is invalid. seen is passed on to addPitch for the chord's later notes.
        const bool seen = std::find(seenChords.begin(), seenChords.end(), c) != seenChords.end();
        if (!seen) {
            seenChords.push_back(c);
            is.setSegment(c->segment());
            if (is.endOfScore()) {
                skippedChord = c;
                continue;
            }
            is.moveToNextInputPos();
            if (!is.noteEntryMode()) {
                is.setDuration(c->durationType());
            } else {
                ON_ASSERT_FAILED(is.duration().isValid()) {
                    LOGE() << "Invalid InputState duration";
                    is.setDuration(c->durationType());
                }
            }
        }
        NoteVal nval = n->noteVal();
        Note* newNote = addPitch(nval, seen, &is);
        ON_ASSERT_FAILED(newNote) {
            continue;
        }
        newNote->undoChangeProperty(Pid::VISIBLE, n->visible());
        Chord* newChord = newNote->chord();
        // Articulations are gathered by symbol into a set, so duplicates collapse before they are
        // inserted.
        std::set<SymId> symbols;
        for (const Articulation* a : c->articulations()) {
            symbols.insert(a->symId());
        }
        if (!symbols.empty()) {
            newChord->updateArticulations(symbols, ArticulationsUpdateMode::Insert);
        }
        // The tremolo is copied only once per new chord, because later notes of the same chord
        // find it already there.
        if (TremoloSingleChord* tr = c->tremoloSingleChord(); tr && !newChord->tremoloSingleChord()) {
            TremoloSingleChord* copy = tr->clone();
            copy->setParent(newChord);
            copy->setTrack(newChord->track());
            doUndoAddElement(copy);
        }
        newNotes.push_back(newNote);

        // Notes that share a source parenthesis are grouped by their left parenthesis. Each group
        // also gets the notes tied back into each new note, so the new parentheses cover the whole
        // tie chain.
        const NoteParenthesisInfo* info = repeatParenInfo(n);
        if (!info || !info->leftParen) {
            continue;
        }
        ON_ASSERT_FAILED(info->rightParen) {
            continue;
        }
        std::vector<Note*> groupNotes { newNote };
        for (Note* t = newNote; t->tieBack() && t->tieBack()->startNote(); ) {
            t = t->tieBack()->startNote();
            groupNotes.push_back(t);
            // This caps the walk if the ties loop back on themselves.
            if (groupNotes.size() > 1000) {
                break;    // a tie loop from a damaged file
            }
        }
        auto key = std::find(groupKeys.begin(), groupKeys.end(), info->leftParen);
        if (key != groupKeys.end()) {
            std::vector<Note*>& g = groups[size_t(key - groupKeys.begin())].notes;
            g.insert(g.end(), groupNotes.begin(), groupNotes.end());
        } else {
            groupKeys.push_back(info->leftParen);
            RepeatParenGroup g;
            g.notes = groupNotes;
            g.leftVisible = info->leftParen->visible();
            g.rightVisible = info->rightParen->visible();
            g.leftOffset = info->leftParen->offset();
            g.rightOffset = info->rightParen->offset();
            groups.push_back(g);
        }
    }

    // After every note is entered, each group gets parentheses, and the source parentheses'
    // visibility and offsets are copied onto them. adjusted stops a parenthesis shared by several
    // notes from being changed twice.
    std::vector<const Parenthesis*> adjusted;
    for (const RepeatParenGroup& g : groups) {
        cmdAddParenthesesToNotes(g.notes);
        for (Note* note : g.notes) {
            const NoteParenthesisInfo* info = repeatParenInfo(note);
            if (!info || !info->leftParen) {
                continue;
            }
            if (std::find(adjusted.begin(), adjusted.end(), info->leftParen) != adjusted.end()) {
                continue;
            }
            adjusted.push_back(info->leftParen);
            info->leftParen->undoSetVisible(g.leftVisible);
            info->leftParen->undoChangeProperty(Pid::OFFSET, g.leftOffset);
            ON_ASSERT_FAILED(info->rightParen) {
                continue;
            }
            info->rightParen->undoSetVisible(g.rightVisible);
            info->rightParen->undoChangeProperty(Pid::OFFSET, g.rightOffset);
        }
    }

    std::vector<EngravingItem*> toSelect(newNotes.begin(), newNotes.end());
    if (!toSelect.empty()) {
        select(toSelect, SelectType::ADD);
    }
    // The new notes are added to the current selection. The result is true only if at least one
    // note was entered.
    return !newNotes.empty();
}
