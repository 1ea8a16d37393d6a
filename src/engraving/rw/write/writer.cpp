/*
 * Serializes a score into the current file format. writeScore wraps the document root and the
 * program version tags around the Score element, then records the saved versions on the score.
 * write emits the Score element itself in a fixed order: settings, meta tags, order, system-object
 * staves, parts, staves, nested part scores, then system locks and dividers. A WriteContext
 * carries the current track, tick, track offset and optional write range through every TWrite and
 * StaffWrite call, so write resets the current track before each section. doWriteItem and
 * writeSegments build their own clipboard-mode contexts for single items and segment ranges.
 */
#include "writer.h"

#include <vector>

#include "global/log.h"

#include "engraving/dom/audio.h"
#include "engraving/dom/excerpt.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/part.h"
#include "engraving/dom/quenor.h"
#include "engraving/dom/score.h"
#include "engraving/dom/scoreorder.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/selectionfilter.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/synthesizerstate.h"
#include "engraving/rw/inoutdata.h"
#include "engraving/rw/xmlwriter.h"
#include "engraving/style/style.h"

#include "staffwrite.h"
#include "twrite.h"
#include "writecontext.h"

using namespace orva;

namespace tes::engraving::write {
namespace {
// A write starts with no segment marked as written, whatever an earlier write left.
void wrClearWrittenMarks(const Score* score)
{
    // Segments of a measure's multi-measure rest are cleared along with the measure's own.
    for (Measure* m = score->firstMeasure(); m; m = m->nextMeasure()) {
        for (Segment* s = m->first(); s; s = s->next()) {
            s->setFlag(ElementFlag::WRITTEN, false);
        }
        if (Measure* mm = m->mmRest()) {
            for (Segment* s = mm->first(); s; s = s->next()) {
                s->setFlag(ElementFlag::WRITTEN, false);
            }
        }
    }
}
}

void WriteScoreHook::onWriteStyle302(Score* score, XmlWriter& xml)
{
    // Part scores always carry their own style element; the master's style is written only when
    // both test flags are set.
    const bool isMaster = score->isMaster();
    if (!isMaster || (Quenor::testMode && Quenor::testWriteStyleToScore)) {
        score->style().save(xml, true);
    }
}

void WriteScoreHook::onWriteExcerpts302(Score* score, XmlWriter& xml, WriteContext& ctx)
{
    // Nested part scores are written only in test mode, only for the master, and never in a range
    // write.
    if (!Quenor::testMode || !score->isMaster() || ctx.writeRange()) {
        return;
    }
    // Each excerpt score is written as a further Score element inside the master's, through the
    // same context and hook. Null excerpts, excerpts without a score and one whose score is the
    // master itself are skipped.
    for (const Excerpt* ex : static_cast<MasterScore*>(score)->excerpts()) {
        Score* partScore = ex ? ex->excerptScore() : nullptr;
        if (partScore && partScore != score) {
            Writer::write(partScore, xml, ctx, *this);
        }
    }
}

bool Writer::writeScore(Score* score, io::IODevice* device, rw::WriteInOutData* data)
{
    // A null score or device returns false before anything is written.
    ON_ASSERT_FAILED(score && device) {
        return false;
    }
    XmlWriter xml(device);
    WriteContext ctx(score);
    // A caller's context, including any write range, replaces the fresh one.
    if (data) {
        ctx = data->ctx;
        // One context serves the master and its part scores; it speaks of the score written.
        ctx.setScore(score);
    }

    xml.startDocument();
    xml.startElement("tessiva", { { "version", "4.70" } });
    String version;
    String revision;
    // In test mode no program version tags are written; otherwise both tags are written, empty
    // when no application is injected.
    if (!Quenor::testMode) {
        if (const std::shared_ptr<IApplication>& app = application.get()) {
            version = app->version().toString();
            revision = app->revision();
        }
        xml.tag("programVersion", version);
        xml.tag("programRevision", revision);
    }

    WriteScoreHook hook;
    write(score, xml, ctx, hook);

    xml.endElement();
    xml.flush();

    // A range write leaves the score's recorded versions alone.
    if (!(data && data->ctx.writeRange())) {
        if (!Quenor::testMode) {
            score->setQuenorVersion(version);
            bool ok = false;
            // The revision is parsed as base 16, so "3a" records 58; a revision that is not hex,
            // including an empty one, records 0.
            const int rev = revision.toInt(&ok, 16);
            score->setQuenorRevision(ok ? rev : 0);
        }
        // The format version is recorded even in test mode and matches the root element's "4.70".
        score->setMscVersion(470);
    }
    if (data) {
        // The context as the write left it goes back to the caller.
        data->ctx = ctx;
    }
    // A device that did not take everything (a full disk) is no successful save.
    if (xml.hasError()) {
        LOGE() << "score write: the device did not take the whole document";
        return false;
    }
    return true;
}

void Writer::write(Score* score, XmlWriter& xml, WriteContext& ctx, WriteScoreHook& hook)
{
    // Hidden parts are shown for the save (so their multi-measure rests are built), then
    // hidden again; the command is rolled back at the end.
    std::vector<Part*> hiddenParts;
    MasterScore* master = score->masterScore();
    const bool mmRests = score->style().value(Sid::createMultiMeasureRests).value<bool>();
    // Parts are unhidden only when the style creates multi-measure rests and the score has a
    // master. The first hidden part found opens one command that covers all of them.
    if (mmRests && master) {
        for (Part* part : score->parts()) {
            if (!part->show()) {
                if (hiddenParts.empty()) {
                    master->startCmd(TranslatableString("undoableAction", "Unhide instruments for save"));
                }
                part->undoChangeProperty(Pid::VISIBLE, true);
                hiddenParts.push_back(part);
            }
        }
        if (!hiddenParts.empty()) {
            // Layout runs once with every hidden part visible. setShow then hides the parts
            // directly, outside undo, so they are written hidden while the command still holds the
            // VISIBLE change.
            score->doLayout();
            for (Part* part : hiddenParts) {
                part->setShow(false);
            }
        }
    }

    wrClearWrittenMarks(score);

    xml.startElement(score);
    TWrite::writeItemEid(score, xml, ctx);

    if (Excerpt* ex = score->excerpt()) {
        if (!ex->name().empty()) {
            xml.tag("name", ex->name());
        }
        const TracksMap& tracks = ex->tracksMapping();
        // Tracklist entries are written only for a non-empty map whose size differs from kVoices
        // times the excerpt's staff count. An excerpt of 2 staves whose map has 2·kVoices entries
        // writes none.
        if (!tracks.empty() && tracks.size() != kVoices * ex->nstaves()) {
            for (const auto& [src, dst] : tracks) {
                xml.tag("Tracklist", { { "sTrack", static_cast<unsigned long long>(src) },
                                       { "dstTrack", static_cast<unsigned long long>(dst) } });
            }
        }
        // initialPartId is written only when it is valid.
        if (ex->initialPartId().isValid()) {
            xml.tag("initialPartId", static_cast<unsigned long long>(ex->initialPartId().toUint64()));
        }
    }

    // Any other layout mode writes no layoutMode tag.
    if (score->layoutMode() == LayoutMode::LINE) {
        xml.tag("layoutMode", "line");
    } else if (score->layoutMode() == LayoutMode::SYSTEM) {
        xml.tag("layoutMode", "system");
    }

    if (score->isMaster()) {
        // playMode and audio are written only for a master that has audio.
        if (const Audio* audio = static_cast<const MasterScore*>(score)->audio()) {
            xml.tag("playMode", score->playMode());
            TWrite::write(audio, xml, ctx);
        }
    }

    // The synthesizer state is written only for the master, and never in test mode.
    if (score->isMaster() && !Quenor::testMode) {
        score->synthesizerState().write(xml, false);
    }
    // A zero page offset writes no tag.
    if (score->pageNumberOffset()) {
        xml.tag("page-offset", score->pageNumberOffset());
    }
    xml.tag("Division", 480);

    // No track is current while the score-wide tags are written.
    ctx.setCurTrack(nidx);
    hook.onWriteStyle302(score, xml);

    xml.tag("showInvisible", score->showInvisible() ? 1 : 0);
    xml.tag("showUnprintable", score->showUnprintable() ? 1 : 0);
    xml.tag("showFrames", score->showFrames() ? 1 : 0);
    xml.tag("showMargins", score->showPageborders() ? 1 : 0);
    // These two flags and "open" are written only when they differ from their usual state. The
    // four show flags above are always written.
    if (!score->markIrregularMeasures()) {
        xml.tag("markIrregularMeasures", 0);
    }
    if (!score->showSoundFlags()) {
        xml.tag("showSoundFlags", 0);
    }
    if (score->isOpen()) {
        xml.tag("open", 1);
    }

    for (const auto& [name, value] : score->metaTags()) {
        // Test and template saves drop the platform and creationDate meta tags. Every other tag is
        // written with its name as an attribute and its value as text.
        if ((Quenor::testMode || Quenor::saveTemplateMode) && (name == u"platform" || name == u"creationDate")) {
            continue;
        }
        xml.tag("metaTag", { { "name", name } }, value);
    }

    // Asked once: the order is a copy that checks the parts against it.
    ScoreOrder order = score->scoreOrder();
    if (order.isValid()) {
        // Instruments added since the order was chosen are written in their places.
        order.updateInstruments(score);
        order.write(xml);
    }

    // From the first measure base: frames before the first measure are part of the score too.
    MeasureBase* measureStart = score->first();
    MeasureBase* measureEnd = nullptr;
    size_t staffStart = 0;
    size_t staffEnd = score->nstaves();
    // Without a range, measures start at the first measure base with no end measure given, and
    // staves cover [0, nstaves).
    if (ctx.writeRange()) {
        measureStart = ctx.writeRange()->startMeasure;
        measureEnd = ctx.writeRange()->endMeasure;
        staffStart = ctx.writeRange()->startStaff;
        staffEnd = ctx.writeRange()->endStaff;
    }

    // A first pass decides whether a SystemObjects element is written at all: only when a listed
    // staff has a valid index.
    bool anyValid = false;
    for (const Staff* s : score->systemObjectStaves()) {
        ON_ASSERT_FAILED(s->idx() != nidx) {
            continue;
        }
        anyValid = true;
    }
    if (anyValid) {
        xml.startElement("SystemObjects");
        for (const Staff* s : score->systemObjectStaves()) {
            const size_t idx = s->idx();
            ON_ASSERT_FAILED(idx != nidx) {
                continue;
            }
            // In a range write, staves outside [staffStart, staffEnd) are skipped. With staffStart
            // 2, a system-object staff at index 3 is written as staffId 2.
            if (ctx.writeRange() && (idx < staffStart || idx >= staffEnd)) {
                continue;
            }
            // Range-relative like the Staff ids of the same document.
            xml.tag("Instance", { { "staffId", static_cast<unsigned long long>(idx - staffStart + 1) } });
        }
        xml.endElement();
    }

    ctx.setCurTrack(0);
    if (master && score->isMaster()) {
        // The MIDI mapping is checked only for the master, before its parts are written.
        master->checkMidiMapping();
    }
    for (const Part* part : score->parts()) {
        if (ctx.writeRange()) {
            // A part is written when any of its staves lies in the range.
            bool inRange = false;
            for (const Staff* st : part->staves()) {
                const size_t idx = st->idx();
                inRange = inRange || (idx >= staffStart && idx < staffEnd);
            }
            if (!inRange) {
                continue;
            }
        }
        TWrite::write(part, xml, ctx);
    }

    ctx.setCurTrack(0);
    // The track offset is minus the tracks before the range, for example -2·kVoices when
    // staffStart is 2, and 0 without a range.
    ctx.setTrackOffset(-static_cast<int>(staffStart * kVoices));
    // Without a first measure base no Staff element is written.
    if (measureStart) {
        for (size_t staffIdx = staffStart; staffIdx < staffEnd; ++staffIdx) {
            const Staff* st = score->staff(staffIdx);
            if (st) {
                StaffWrite::writeStaff(st, xml, ctx, measureStart, measureEnd, staffStart, staffIdx);
            }
        }
    }

    ctx.setCurTrack(nidx);
    // Nested part scores come after the staves, still inside this Score element.
    hook.onWriteExcerpts302(score, xml, ctx);

    TWrite::writeSystemLocks(score, xml);
    TWrite::writeSystemDividers(score, xml, ctx);

    xml.endElement();

    // A command is closed only if one was opened above.
    if (!hiddenParts.empty()) {
        master->endCmd(true);
    }
}

void Writer::doWriteItem(const EngravingItem* item, XmlWriter& xml)
{
    // A null item writes nothing.
    if (!item) {
        return;
    }
    // A fresh clipboard-mode context of the item's own score, so nothing from a score write
    // carries over.
    WriteContext ctx(item->score());
    ctx.setClipboardMode(true);
    TWrite::writeItem(item, xml, ctx);
}

void Writer::writeSegments(XmlWriter& xml, const SelectionFilter& filter, size_t strack, size_t etrack, Segment* sseg,
                           Segment* eseg, bool writeSystemElements, bool forceTimeSig, Fraction& curTick)
{
    if (!sseg) {
        return;
    }
    // The copy starts at strack and the caller's tick. The written marks of the whole score are
    // cleared first, and the tick reached goes back through curTick so successive calls continue
    // from it. A null start segment leaves curTick untouched.
    WriteContext ctx(sseg->score());
    ctx.setClipboardMode(true);
    ctx.setSelectionFilter(filter);
    ctx.setCurTrack(strack);
    ctx.setCurTick(curTick);
    wrClearWrittenMarks(sseg->score());
    TWrite::writeSegments(xml, ctx, strack, etrack, sseg, eseg, writeSystemElements, forceTimeSig);
    curTick = ctx.curTick();
}
}
