// Adding to the selection: texts (with the text style deciding where each goes), images,
// figured bass, dynamics with their popup, guitar bends and fretboard diagrams.

#include "notationinteraction.h"
#include "notationinteraction_support.h"

#include <algorithm>
#include <set>
#include <unordered_map>

#include "global/io/path.h"
#include "global/log.h"

#include "engraving/dom/chord.h"
#include "engraving/dom/dynamic.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/figuredbass.h"
#include "engraving/dom/fretdiagram.h"
#include "engraving/dom/guitarbend.h"
#include "engraving/dom/hairpin.h"
#include "engraving/dom/hairpinsegment.h"
#include "engraving/dom/harmony.h"
#include "engraving/dom/image.h"
#include "engraving/dom/instrumentchange.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/note.h"
#include "engraving/dom/page.h"
#include "engraving/dom/quenor.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/score.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/select.h"
#include "engraving/dom/system.h"
#include "engraving/dom/textbase.h"
#include "engraving/dom/textcursor.h"
#include "engraving/rw/compat/dummyelement.h"

#include "notationnoteinput.h"
#include "notationselection.h"

using namespace tes::notation;
using namespace tes::engraving;
using orva::PointF;
using orva::TranslatableString;

using tes::notation::interaction::commandName;
using tes::notation::interaction::staffTrackOf;

namespace {
// Membership test that canAddTextToItem uses to sort a text style into one of the style groups
// below.
bool oneOf(TextStyleType t, const std::set<TextStyleType>& set)
{
    return set.find(t) != set.end();
}

// Title-like styles that canAddTextToItem allows only on a vertical frame; the set is built once,
// on the first call, as a function-local static.
const std::set<TextStyleType>& frameTitleStyles()
{
    static const std::set<TextStyleType> s = { TextStyleType::TITLE, TextStyleType::SUBTITLE, TextStyleType::COMPOSER,
                                               TextStyleType::LYRICIST, TextStyleType::INSTRUMENT_EXCERPT };
    return s;
}

// Chord symbol styles, which are accepted on a fret diagram even though the note-attached group
// below also contains them.
const std::set<TextStyleType>& chordSymbolStyles()
{
    static const std::set<TextStyleType> s = { TextStyleType::HARMONY_A, TextStyleType::HARMONY_ROMAN,
                                               TextStyleType::HARMONY_NASHVILLE };
    return s;
}

// Styles that need a note, rest, multi-measure rest, measure repeat or chord as their target. The
// HARMONY styles are listed here too, so a chord symbol on anything but a fret diagram or a
// note-like item is refused.
const std::set<TextStyleType>& noteAttachedStyles()
{
    static const std::set<TextStyleType> s = {
        TextStyleType::INSTRUMENT_CHANGE, TextStyleType::TEMPO, TextStyleType::REHEARSAL_MARK, TextStyleType::SYSTEM,
        TextStyleType::STAFF, TextStyleType::EXPRESSION, TextStyleType::DYNAMICS, TextStyleType::LYRICS_ODD,
        TextStyleType::HARMONY_A, TextStyleType::HARMONY_ROMAN, TextStyleType::HARMONY_NASHVILLE, TextStyleType::STICKING,
        TextStyleType::FINGERING, TextStyleType::LH_GUITAR_FINGERING, TextStyleType::RH_GUITAR_FINGERING,
        TextStyleType::STRING_NUMBER,
    };
    return s;
}

// Looks up the suffix exactly as given. An unknown suffix, or one in a different letter case such
// as "PNG", gives ImageType::NONE, and addImageToItem then does nothing.
ImageType imageTypeOfSuffix(const std::string& suffix)
{
    static const std::unordered_map<std::string, ImageType> table = {
        { "svg", ImageType::SVG }, { "svgz", ImageType::SVG }, { "jpg", ImageType::RASTER }, { "jpeg", ImageType::RASTER },
        { "png", ImageType::RASTER }, { "bmp", ImageType::RASTER }, { "tif", ImageType::RASTER }, { "tiff", ImageType::RASTER },
    };
    const auto it = table.find(suffix);
    return it == table.end() ? ImageType::NONE : it->second;
}

}

// ---- Texts

orva::Ret NotationInteraction::canAddTextToItem(TextStyleType type, const EngravingItem* item) const
{
    // The order of these checks matters. Title styles are tested first and need a vertical frame,
    // so TITLE with a note selected gives false.
    if (oneOf(type, frameTitleStyles())) {
        return orva::Ret(item != nullptr && item->isVBox());
    }
    if (type == TextStyleType::FRAME) {
        // FRAME text is accepted on any of the four box kinds. Any other item, or none, gives
        // error 1051 with its message.
        const bool isBox = item && (item->isHBox() || item->isVBox() || item->isTBox() || item->isFBox());
        return isBox ? orva::Ret(orva::Ret::Ok) : orva::Ret(1051, "The selection is empty");
    }
    // This check must come before the note-attached one because the HARMONY styles are in both
    // sets. A chord symbol on a fret diagram passes here, while the same style on a measure fails
    // below.
    if (oneOf(type, chordSymbolStyles()) && item && item->isType(ElementType::FRET_DIAGRAM)) {
        return orva::Ret(orva::Ret::Ok);
    }
    // Styles that belong to no group are allowed with any item, including null.
    if (!oneOf(type, noteAttachedStyles())) {
        return orva::Ret(orva::Ret::Ok);
    }
    // A null item gives false here.
    const bool onNote = item && (item->isNote() || item->isRest() || item->isMMRest() || item->isMeasureRepeat()
                                 || item->isChord());
    return orva::Ret(onNote);
}

void NotationInteraction::addTextToTopFrame(TextStyleType type)
{
    // Passes no item, so Score::addText chooses the target on its own.
    addText(type, nullptr);
}

void NotationInteraction::addTextToItem(TextStyleType type, EngravingItem* item)
{
    Score* s = score();
    if (!s) {
        return;
    }
    // Text is refused when the first page's first system has no measure. Page, system and measure
    // are tested in that order, so front() is never called on an empty list.
    const bool hasMeasure = !s->pages().empty() && !s->pages().front()->systems().empty()
                            && !s->pages().front()->systems().front()->measures().empty();
    if (!hasMeasure) {
        LOGE() << "Need to create measure";
        return;
    }
    if (canAddTextToItem(type, item).success()) {
        addText(type, item);
    } else {
        // Every refused style shows the same NO_NOTE_REST_SELECTED error, frame title styles
        // included.
        setErrorAndShow(TsError::NO_NOTE_REST_SELECTED);
    }
}

void NotationInteraction::addText(TextStyleType type, EngravingItem* item)
{
    Score* s = score();
    if (!s) {
        return;
    }
    if (m_noteInput->isNoteInputMode()) {
        m_noteInput->endNoteInput(false);
    }
    startEdit(commandName("Add text"));
    TextBase* text = s->addText(type, item);
    // Rollback undoes the whole edit when no text was made, or when selectInstrument returns false
    // for an instrument change, so no half-made instrument change stays in the score.
    if (!text || (text->isType(ElementType::INSTRUMENT_CHANGE) && !selectInstrument(static_cast<InstrumentChange*>(text)))) {
        rollback();
        return;
    }
    // When a target item exists, the text takes that item's track as its starting track and voice
    // assignment.
    if (item && text->hasVoiceAssignmentProperties()) {
        text->setInitialTrackAndVoiceAssignment(item->track(), false);
    }
    apply();
    showItem(text, -1);
    // Instrument changes are shown but not opened for typing. All other texts go into text editing
    // with the cursor at the end.
    if (text->isType(ElementType::INSTRUMENT_CHANGE)) {
        return;
    }
    startEditTextAtEnd(text);
    // For rehearsal marks and tempo texts the word at the end cursor is selected, so typing
    // replaces that word.
    if ((text->isType(ElementType::REHEARSAL_MARK) || text->isType(ElementType::TEMPO_TEXT)) && text->cursor()) {
        text->cursor()->selectWord();
    }
}

// Used by addText and toggleDynamicPopup. It ends any current edit, selects only this text, then
// opens text editing with the cursor at the end.
void NotationInteraction::startEditTextAtEnd(TextBase* text)
{
    if (!text) {
        return;
    }
    // Ends the previous edit before the selection changes, so m_editData starts empty for the new
    // text.
    if (m_editData.element) {
        m_editData.element->endEdit(m_editData);
        m_editData.clear();
    }
    select({ text }, SelectType::SINGLE, 0);

    // Inside a multi-measure rest the visible copy of the text is the one edited.
    TextBase* target = text;
    Measure* m = text->findMeasure();
    // When the text's measure is shown as a multi-measure rest, the linked copies are searched for
    // a TextBase placed in that rest. If there is none, the original text is edited.
    if (Measure* mmRest = m ? m->mmRest() : nullptr) {
        for (EngravingObject* linked : text->linkList()) {
            EngravingItem* copy = static_cast<EngravingItem*>(linked);
            if (copy != text && copy->findMeasure() == mmRest && copy->isTextBase()) {
                target = static_cast<TextBase*>(copy);
                break;
            }
        }
    }
    startEditText(target, PointF());
    if (TextCursor* cursor = target->cursorFromEditData(m_editData)) {
        // AnchorFollows moves the anchor along with the cursor, so no range ends up selected.
        cursor->movePosition(TextCursor::MoveOperation::ToEnd, TextCursor::MoveMode::AnchorFollows, 1);
    }
}

// ---- Images

orva::Ret NotationInteraction::canAddImageToItem(const EngravingItem* item) const
{
    // Images are accepted only on measures and on the four box kinds; a null item gives false.
    const bool ok = item && (item->isMeasure() || item->isHBox() || item->isVBox() || item->isTBox() || item->isFBox());
    return orva::Ret(ok);
}

void NotationInteraction::addImageToItem(const orva::io::path_t& imagePath, EngravingItem* item)
{
    Score* s = score();
    // A missing score, a missing item or an empty path returns silently, with no error shown.
    if (!s || !item || imagePath.empty()) {
        return;
    }
    const ImageType type = imageTypeOfSuffix(orva::io::suffix(imagePath));
    if (type == ImageType::NONE) {
        return;
    }
    Image* image = Factory::createImage(item);
    image->setImageType(type);
    // The user chose the file: it may lie anywhere, unlike a picture that a score file names.
    if (!image->loadFromFile(imagePath, ImagePathOrigin::USER)) {
        // The image has not been added to the score yet, so it is deleted here when loading fails.
        delete image;
        return;
    }
    image->setParent(item);
    // A measure writes the items of one staff at a time: an image without a staff would be
    // left out of the saved file. It goes with the item's staff, or the first one.
    const track_idx_t itemTrack = staffTrackOf(item->track());
    // When staffTrackOf returns nidx, track 0 (the first staff) is used.
    image->setTrack(itemTrack == orva::nidx ? 0 : itemTrack);
    // The edit opens only after the image is built and loaded, so the failures above leave no undo
    // step.
    startEdit(commandName("Add image"));
    s->undoAddElement(image);
    apply();
}

// ---- Figured bass, dynamics, bends and diagrams

void NotationInteraction::addFiguredBass()
{
    Score* s = score();
    if (!s) {
        return;
    }
    // A note, a rest or an existing figured bass must be selected.
    if (!m_selection->elementsSelected({ ElementType::NOTE, ElementType::FIGURED_BASS, ElementType::REST })) {
        setErrorAndShow(TsError::NO_NOTE_FIGUREDBASS_SELECTED);
        return;
    }
    startEdit(commandName("Add figured bass"));
    // The score chooses the position from the selection. A null result rolls back the opened edit.
    FiguredBass* fb = s->addFiguredBass();
    if (!fb) {
        rollback();
        return;
    }
    apply();
    // Text editing opens directly on the new figured bass, and listeners are told about the
    // changed selection.
    startEditText(fb, PointF());
    notifyAboutSelectionChangedIfNeed();
}

void NotationInteraction::toggleDynamicPopup()
{
    Score* s = score();
    EngravingItem* element = s ? s->selection().element() : nullptr;
    if (!element) {
        return;
    }
    // Any selected element other than a hairpin segment goes through the dynamics text path, which
    // checks that it is note-like.
    if (!element->isType(ElementType::HAIRPIN_SEGMENT)) {
        addTextToItem(TextStyleType::DYNAMICS, element);
        return;
    }
    const HairpinSegment* segment = static_cast<HairpinSegment*>(element);
    Hairpin* hairpin = segment->hairpin();
    if (!hairpin) {
        return;
    }
    EngravingItem* target = nullptr;
    Fraction tick;
    track_idx_t track = hairpin->track();
    // The grip being dragged decides which end to use. END uses the end tick and track2: a hairpin
    // at tick 480 lasting 960 gives tick 1440. START uses the start tick and track. Any other grip
    // does nothing.
    if (m_editData.curGrip == Grip::END) {
        target = segment->findElementToSnapAfter(true, false);
        tick = hairpin->tick() + hairpin->ticks();
        track = hairpin->track2();
    } else if (m_editData.curGrip == Grip::START) {
        target = segment->findElementToSnapBefore(true);
        tick = hairpin->tick();
    } else {
        return;
    }
    // An element already found at that end is selected instead of adding a new one. If it is a
    // dynamic, autoFlipHairpinsType is called on it.
    if (target) {
        select({ target }, SelectType::REPLACE, 0);
        if (target->isType(ElementType::DYNAMIC)) {
            autoFlipHairpinsType(target);
        }
        return;
    }
    Measure* m = s->tick2measure(tick);
    if (!m) {
        return;
    }
    // Everything from here to apply is one undo step, including getting the segment.
    startEdit(commandName("Add dynamic"));
    Segment* seg = m->undoGetChordRestOrTimeTickSegment(tick);
    Dynamic* dynamic = Factory::createDynamic(seg);
    dynamic->setParent(seg);
    dynamic->setTrack(track);
    // The dynamic copies the hairpin's voice assignment.
    dynamic->setVoiceAssignment(hairpin->voiceAssignment());
    s->undoAddElement(dynamic);
    apply();
    startEditTextAtEnd(dynamic);
}

void NotationInteraction::addGuitarBend(GuitarBendType bendType)
{
    Score* s = score();
    // A null score shows the no-note error instead of stopping the program.
    ON_ASSERT_FAILED(s) {
        setErrorAndShow(TsError::NO_NOTE_SELECTED);
        return;
    }
    const std::vector<Note*> notes = s->selection().noteList();
    if (selectionIsEmpty() || notes.empty()) {
        setErrorAndShow(TsError::NO_NOTE_SELECTED);
        return;
    }
    startEdit(commandName("Enter guitar bend"));
    GuitarBend* bend = nullptr;
    const std::vector<EngravingItem*>& listed = s->selection().elements();
    // A list of exactly two notes, with the first one earlier, gives one bend from the first note
    // to the second. Any other selection, including the same two notes in reverse order, gives
    // every note its own bend with no end note.
    if (s->selection().isList() && listed.size() == 2 && listed[0]->isNote() && listed[1]->isNote()
        && listed[0]->tick() < listed[1]->tick()) {
        bend = s->addGuitarBend(bendType, static_cast<Note*>(listed[0]), static_cast<Note*>(listed[1]));
    } else {
        for (Note* n : notes) {
            bend = s->addGuitarBend(bendType, n, nullptr);
        }
    }
    // Only the last result is tested. A null result rolls back the whole edit, including bends
    // added earlier in the loop.
    if (!bend) {
        rollback();
        return;
    }
    apply();
    // Only the last bend created ends up selected.
    select({ bend }, SelectType::REPLACE, 0);
}

void NotationInteraction::addFretboardDiagram()
{
    Score* s = score();
    ON_ASSERT_FAILED(s) {
        setErrorAndShow(TsError::NO_NOTE_REST_HARMONY_SELECTED);
        return;
    }
    std::vector<EngravingItem*> items;
    // Uses the single selected element when there is one, and the whole selection list otherwise.
    if (EngravingItem* single = s->selection().element()) {
        items.push_back(single);
    } else {
        items = s->selection().elements();
    }
    std::vector<Harmony*> harmonies;
    for (EngravingItem* e : items) {
        // Harmonies that already sit inside a fret diagram are skipped.
        if (e->isHarmony() && !(e->parentItem() && e->parentItem()->isType(ElementType::FRET_DIAGRAM))) {
            harmonies.push_back(static_cast<Harmony*>(e));
        }
    }
    if (selectionIsEmpty() || harmonies.empty()) {
        setErrorAndShow(TsError::NO_NOTE_REST_HARMONY_SELECTED);
        return;
    }
    startEdit(commandName("Add fretboard diagram"));
    std::vector<FretDiagram*> diagrams;
    diagrams.reserve(harmonies.size());
    // Each diagram is created against the root item's dummy segment and then moved to the
    // harmony's parent before it is added.
    Segment* parking = s->rootItem()->dummy()->segment();
    for (Harmony* h : harmonies) {
        FretDiagram* diagram = Factory::createFretDiagram(parking);
        diagram->setTrack(h->track());
        // The diagram is filled from the harmony's name and placed on the same track.
        diagram->updateDiagram(h->harmonyName());
        diagram->setParent(h->parentItem());
        s->undoAddElement(diagram);
        diagrams.push_back(diagram);
    }
    // A second pass, run in reverse, moves each harmony under its own diagram. Pairs match by
    // index because the diagrams were pushed in harmony order.
    for (size_t i = harmonies.size(); i-- > 0;) {
        s->undoChangeParent(harmonies[i], diagrams[i], harmonies[i]->staffIdx());
    }
    apply();
    // Selects the diagram of the last harmony in the list.
    select({ diagrams.back() }, SelectType::REPLACE, 0);
}
