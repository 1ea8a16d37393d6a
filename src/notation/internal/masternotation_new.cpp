// New-score set-up of the master notation from creation options.

#include "masternotation.h"

#include "global/log.h"
#include "global/profiler/profiler.h"

#include "engraving/dom/box.h"
#include "engraving/dom/excerpt.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/part.h"
#include "engraving/dom/repeatlist.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/spanner.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/systemlock.h"
#include "engraving/dom/tempotext.h"
#include "engraving/dom/text.h"
#include "engraving/dom/timesig.h"
#include "engraving/dom/vbox.h"
#include "engraving/rw/compat/dummyelement.h"
#include "engraving/rw/tvxloader.h"
#include "engraving/style/defaultstyle.h"
#include "engraving/style/style.h"

#include "notation/inotationplayback.h"
#include "notation/inotationundostack.h"

#include "masternotationparts.h"

using namespace tes::notation;
using namespace tes::engraving;
using orva::String;

namespace {
// A tempo marking's text, with %1 for the beat count, and its beat length in quarter notes, used
// to turn beats per minute into quarter notes per second.
struct MnTempoForm {
    const char16_t* text;
    double factor;
};

// The marking's text and its quarter notes per beat; a dotted whole counts as a whole.
MnTempoForm mnTempoForm(DurationType beat, bool dotted)
{
    // Undotted quarters and every duration not listed fall back to the quarter form. Example: a
    // dotted half has factor 3.0, so 40 bpm gives 40 × 3 / 60 = 2 quarters per second.
    switch (beat) {
    case DurationType::V_WHOLE:
        return { u"<sym>metNoteWhole</sym> = %1", 4.0 };
    case DurationType::V_HALF:
        return dotted ? MnTempoForm { u"<sym>metNoteHalfUp</sym><sym>space</sym><sym>metAugmentationDot</sym> = %1", 3.0 }
               : MnTempoForm { u"<sym>metNoteHalfUp</sym> = %1", 2.0 };
    case DurationType::V_EIGHTH:
        return dotted ? MnTempoForm { u"<sym>metNote8thUp</sym><sym>space</sym><sym>metAugmentationDot</sym> = %1", 0.75 }
               : MnTempoForm { u"<sym>metNote8thUp</sym> = %1", 0.5 };
    case DurationType::V_16TH:
        return dotted ? MnTempoForm { u"<sym>metNote16thUp</sym><sym>space</sym><sym>metAugmentationDot</sym> = %1", 0.375 }
               : MnTempoForm { u"<sym>metNote16thUp</sym> = %1", 0.25 };
    case DurationType::V_QUARTER:
        if (dotted) {
            return { u"<sym>metNoteQuarterUp</sym><sym>space</sym><sym>metAugmentationDot</sym> = %1", 1.5 };
        }
        break;
    default:
        break;
    }
    return { u"<sym>metNoteQuarterUp</sym> = %1", 1.0 };
}

void mnClearMeasures(MasterScore* masterScore)
{
    PROFILE_FUNCTION();
    // Runs over each score in scoreList: extra instruments are removed, every measure base is
    // scheduled for deletion, spanners are removed and the measure list is emptied.
    for (Score* score : masterScore->scoreList()) {
        for (Part* part : score->parts()) {
            part->removeNonPrimaryInstruments();
        }
        for (MeasureBase* mb = score->first(); mb; mb = mb->next()) {
            mb->deleteLater();
        }
        // A copy: removing a spanner changes the map.
        std::vector<Spanner*> spanners;
        for (const auto& entry : score->spannerMap().map()) {
            spanners.push_back(entry.second);
        }
        for (Spanner* sp : spanners) {
            score->removeSpanner(sp);
        }
        score->measures()->clear();
    }
    // The repeat list is rebuilt for the now empty score.
    masterScore->setPlaylistDirty();
    masterScore->updateRepeatList();
}

void mnCreateMeasures(MasterScore* score, const ScoreCreateOptions& options)
{
    PROFILE_FUNCTION();
    // The time signature applies from tick 0.
    score->sigmap()->add(0, options.timeSig);

    KeySigEvent ks;
    // An invalid key becomes a custom key with no mode; any other key is clamped into the Key::MIN
    // to Key::MAX range.
    if (options.key == Key::INVALID) {
        ks.setCustom(true);
        ks.setMode(KeyMode::NONE);
    } else {
        const int k = std::clamp(static_cast<int>(options.key), static_cast<int>(Key::MIN), static_cast<int>(Key::MAX));
        ks.setConcertKey(Key(k));
    }
    for (Staff* staff : score->staves()) {
        // Existing keys are dropped from every staff; the new key is set in the first measure
        // only.
        staff->clearKeys();
    }

    // A pickup adds one measure to the count, and a negative count counts as 0. Example: 32 with a
    // pickup gives 33, and -1 with a pickup gives 1.
    const int measures = std::max(0, options.measureCount) + (options.withPickupMeasure ? 1 : 0);
    for (int i = 0; i < measures; ++i) {
        MeasureBase* mb = score->insertMeasure(nullptr);
        ON_ASSERT_FAILED(mb && mb->isMeasure()) {
            break;
        }
        Measure* measure = static_cast<Measure*>(mb);
        measure->setTimesig(options.timeSig);
        // Later measures take the full time-signature length; only the first measure gets the
        // time-signature element, the key and, with a pickup, the irregular pickup length.
        if (i > 0) {
            measure->setTicks(options.timeSig);
            continue;
        }
        measure->setIrregular(options.withPickupMeasure);
        measure->adjustToLen(options.withPickupMeasure ? options.pickupTimeSig : options.timeSig, true);

        TimeSig* ts = Factory::createTimeSig(score->rootItem()->dummy()->segment());
        ts->setSig(options.timeSig, options.timeSigType);
        score->cmdAddTimeSig(measure, 0, ts, false);
        for (Staff* staff : score->staves()) {
            score->undoChangeKeySig(staff, measure->tick(), ks);
        }
    }
}

void mnCreateTitleFrame(MasterScore* score, VBox* heldFrame)
{
    // The four texts come from the score's meta tags and are paired by index with the styles
    // below.
    const String texts[] = {
        score->metaTag(u"workTitle"), score->metaTag(u"subtitle"), score->metaTag(u"composer"), score->metaTag(u"lyricist")
    };
    const TextStyleType styles[] = { TextStyleType::TITLE, TextStyleType::SUBTITLE, TextStyleType::COMPOSER,
                                     TextStyleType::LYRICIST };
    // The function owns heldFrame: it is deleted when every text is empty or the score already
    // starts with a frame, and inserted otherwise.
    if (std::all_of(std::begin(texts), std::end(texts), [](const String& s) { return s.empty(); })) {
        delete heldFrame;
        return;
    }
    VBox* inserted = nullptr;
    MeasureBase* first = score->first();
    if (first && first->isVBox()) {
        delete heldFrame;
    } else {
        // Without a held frame, a new title frame is created; it is added at tick 0.
        inserted = heldFrame ? heldFrame : Factory::createTitleVBox(score->rootItem()->dummy()->system());
        inserted->setTick(Fraction(0, 1));
        score->addMeasure(inserted, first);
    }
    for (size_t i = 0; i < 4; ++i) {
        if (texts[i].empty()) {
            continue;
        }
        // An existing text of the style is reused, otherwise one is added; the text is stored
        // XML-escaped.
        TextBase* text = score->getText(styles[i]);
        if (!text) {
            text = score->addText(styles[i], nullptr);
        }
        if (text) {
            text->setXmlText(texts[i].toXmlEscaped());
        }
    }
    if (inserted) {
        inserted->manageExclusionFromParts(false);
    }
}

void mnCreateTempo(MasterScore* score, const ScoreCreateOptions& options)
{
    Measure* m = score->firstMeasure();
    // The marking needs the first chord/rest segment of the first measure; without one it is
    // skipped with a warning.
    Segment* seg = m ? m->first(SegmentType::ChordRest) : nullptr;
    if (!seg) {
        LOGW() << "no chord or rest for the tempo marking";
        return;
    }
    const MnTempoForm form = mnTempoForm(options.tempo.beat, options.tempo.dotted);
    TempoText* tt = Factory::createTempoText(seg);
    tt->setXmlText(String(form.text).arg(String::number(double(options.tempo.bpm), 6)));
    // Example: 120 bpm on a quarter gives 120 × 1.0 / 60 = 2 beats per second.
    tt->setTempo(BeatsPerSecond(double(options.tempo.bpm) * form.factor / 60.0));
    tt->setFollowText(true);
    tt->setTrack(0);
    seg->add(tt);
    // Each system-object staff other than staff 0 gets a linked clone on that staff's first track.
    for (Staff* staff : score->systemObjectStaves()) {
        if (!staff || staff->idx() == 0) {
            continue;
        }
        EngravingItem* copy = tt->linkedClone();
        copy->setScore(score);
        copy->setTrack(staff->idx() * kVoices);
        seg->add(copy);
    }
}
}

orva::Ret MasterNotation::setupNewScore(MasterScore* score, const ScoreCreateOptions& options)
{
    PROFILE_FUNCTION();
    // A null score trips the assertion but still reports success, as every other path does.
    ON_ASSERT_FAILED(score) {
        return orva::Ret(orva::Ret::Ok);
    }
    setScore(score);

    const INotationUndoStackPtr stack = undoStack();
    // The undo stack stays locked for the whole set-up and is unlocked before returning.
    if (stack) {
        stack->lock();
    }
    // Parts are set before applyOptions because measures, keys and tempo clones are created per
    // staff.
    if (auto masterParts = std::dynamic_pointer_cast<MasterNotationParts>(parts())) {
        masterParts->setParts(options.parts, options.order);
    }
    score->checkChordList();
    score->updateSwing();
    score->updateCapo(false);

    applyOptions(score, options, false);
    // initAfterSettingScore wraps the score's excerpts in notations before they are added to the
    // master score.
    initAfterSettingScore(score);
    addExcerptsToMasterScore(score->excerpts());

    if (stack) {
        stack->unlock();
    }
    return orva::Ret(orva::Ret::Ok);
}

void MasterNotation::applyOptions(MasterScore* score, const ScoreCreateOptions& options, bool createdFromTemplate)
{
    PROFILE_FUNCTION();
    ON_ASSERT_FAILED(score) {
        return;
    }
    VBox* heldFrame = nullptr;
    if (createdFromTemplate) {
        // A template's first frame is replaced by a new frame that carries its size, gap, margin
        // and auto-size properties; the title texts are written into that frame later.
        MeasureBase* first = score->first();
        if (first && first->isVBox()) {
            heldFrame = Factory::createTitleVBox(score->rootItem()->dummy()->system());
            for (Pid pid : { Pid::WIDTH, Pid::HEIGHT, Pid::TOP_GAP, Pid::BOTTOM_GAP, Pid::LEFT_MARGIN,
                             Pid::RIGHT_MARGIN, Pid::TOP_MARGIN, Pid::BOTTOM_MARGIN, Pid::BOX_AUTO_SIZE }) {
                heldFrame->setProperty(pid, first->getProperty(pid));
            }
        }
        if (SystemLocks* locks = score->systemLocks()) {
            // All system locks are removed, iterating over a copy of the list.
            const std::vector<const SystemLock*> all = locks->allLocks();
            for (const SystemLock* lock : all) {
                score->removeSystemLock(lock);
            }
        }
        mnClearMeasures(score);

        const MStyle& base = DefaultStyle::baseStyle();
        // When the template's page width and height each match the base style within 0.1, they are
        // replaced by the default style's page size, margins, two-sided setting and spatium; a
        // template with its own page size keeps it.
        if (std::abs(score->style().value(Sid::pageWidth).toReal() - base.value(Sid::pageWidth).toReal()) < 0.1
            && std::abs(score->style().value(Sid::pageHeight).toReal() - base.value(Sid::pageHeight).toReal()) < 0.1) {
            const MStyle& def = DefaultStyle::defaultStyle();
            for (Sid sid : { Sid::pageWidth, Sid::pageHeight, Sid::pagePrintableWidth, Sid::pageEvenTopMargin,
                             Sid::pageEvenBottomMargin, Sid::pageEvenLeftMargin, Sid::pageOddTopMargin,
                             Sid::pageOddBottomMargin, Sid::pageOddLeftMargin, Sid::pageTwosided, Sid::spatium }) {
                score->style().set(sid, def.value(sid));
            }
        }
    }

    score->checkChordList();
    mnCreateMeasures(score, options);
    mnCreateTitleFrame(score, heldFrame);
    if (options.withTempo) {
        mnCreateTempo(score, options);
    }
    // The tempo map is rebuilt after the tempo text is added; then every score in scoreList is
    // laid out whole while a ScoreLoad guard is held.
    score->setUpTempoMap();
    score->autoUpdateSpatium();
    {
        ScoreLoad sl;
        for (Score* s : score->scoreList()) {
            s->doLayoutRange(Fraction(0, 1), Fraction(-1, 1));
        }
    }
    // Playback reloads last, after the new measures exist.
    if (INotationPlaybackPtr pb = playback()) {
        pb->reload();
    }
}

void MasterNotation::addExcerptsToMasterScore(const std::vector<Excerpt*>& excerpts)
{
    PROFILE_FUNCTION();
    MasterScore* master = masterScore();
    if (!master) {
        return;
    }
    // A copy: adding changes the master's own list, which the caller may have passed.
    const std::vector<Excerpt*> list = excerpts;
    for (Excerpt* ex : list) {
        // Each excerpt is initialised and added to the master; the changed flag is then cleared so
        // that updateExcerpts does not rescan.
        master->initAndAddExcerpt(ex, false);
    }
    master->setExcerptsChanged(false);
}
