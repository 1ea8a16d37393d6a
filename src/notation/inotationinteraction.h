/*
 * Declares the editing interface of one notation and the TransposeOptions bundle that its
 * `transpose()` takes. Qt and engraving types are only forward-declared, because the interface
 * passes them by pointer or reference. The drag, drop, text and grip groups are each split into
 * start, update and end operations. A Notification or Channel reports their changes, as it does
 * for selection, shadow note and editing state. Everything else is a command on the current
 * selection, or a query that returns a Ret so callers can check before acting.
 */
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <Qt>

#include "global/async/channel.h"
#include "global/async/notification.h"
#include "global/io/path.h"
#include "global/types/geometry.h"
#include "global/types/ret.h"
#include "global/types/translatablestring.h"

#include "engraving/rendering/paintoptions.h"
#include "engraving/types/fraction.h"
#include "engraving/types/idsfwd.h"
#include "engraving/types/types.h"

#include "notation/inotationnoteinput.h"
#include "notation/inotationselection.h"
#include "notation/inotationselectionfilter.h"
#include "notation/notationtypes.h"

// Only referred to by pointer or reference here, so their Qt headers are not needed.
class QByteArray;
class QInputMethodEvent;
class QKeyEvent;
class QObject;
class QUrl;

namespace orva::draw {
class Painter;
}

namespace tes::engraving {
// Scoped enums are declared opaquely with their underlying types, which must match the engraving
// library's definitions.
class EditData;
class EngravingItem;
class Harmony;
class Measure;
class Page;
class Score;
class Segment;
class ShadowNote;
class Staff;
class TDuration;
class TextBase;
class TimeSig;
enum class AccidentalType : uint8_t;
enum class GuitarBendType : uint8_t;
enum class HairpinType : int8_t;
enum class HarmonyType : uint8_t;
enum class HDuration : int8_t;
enum class OttavaType : uint8_t;
enum class Pad : uint8_t;
enum class SelectTextType : uint8_t;
enum class TransposeDirection : uint8_t;
enum class TransposeMode : uint8_t;
enum class TupletBracketType : uint8_t;
enum class TupletNumberType : uint8_t;
enum class UpDownMode : uint8_t;
enum class Voicing : int8_t;
enum class Grip : int8_t;
enum class SelectType : uint8_t;
using staff_idx_t = size_t;
using voice_idx_t = size_t;
}

namespace tes::notation {
// The fields of a transposition, passed on unchanged and in this order.
struct TransposeOptions {
    // Value-initialised, so both enums start at their zero value.
    engraving::TransposeMode mode {};
    engraving::TransposeDirection direction {};
    engraving::Key key = engraving::Key::C;
    int interval = 0;
    // All three flags start off.
    bool needTransposeKeys = false;
    bool needTransposeChordNames = false;
    bool needTransposeDoubleSharpsFlats = false;
};

// The editing controller of one notation: hit testing, selection, drags and drops,
// text and grip editing, and every editing command on the selection.
class INotationInteraction
{
public:
    virtual ~INotationInteraction() = default;

    // The item and staff the view recorded at the last click.
    struct HitElementContext {
        // Both stay null until a context is stored with `setHitElementContext()`.
        engraving::EngravingItem* element = nullptr;
        engraving::Staff* staff = nullptr;
    };

    // Asks the view to bring a rectangle of the canvas into sight.
    struct ShowItemRequest {
        // The item may be null; `showRect` is the area the view is asked to reveal.
        const engraving::EngravingItem* item = nullptr;
        orva::RectF showRect;
    };

    virtual INotationNoteInputPtr noteInput() const = 0;

    // Shadow note
    virtual engraving::ShadowNote* shadowNote() const = 0;
    // The shadow note can be placed from a canvas position or from a MIDI pitch.
    virtual void showShadowNoteForPosition(const orva::PointF& pos) = 0;
    virtual void showShadowNoteForMidiPitch(uint8_t pitch) = 0;
    virtual void hideShadowNote() = 0;
    virtual orva::RectF shadowNoteRect() const = 0;
    virtual ivra::async::Channel<bool> shadowNoteChanged() const = 0;

    virtual void toggleVisible() = 0;

    // Hit testing
    virtual engraving::EngravingItem* hitElement(const orva::PointF& pos, float width) const = 0;
    // Returns every item found at the point within `width`, where `hitElement()` returns a single
    // one.
    virtual std::vector<engraving::EngravingItem*> hitElements(const orva::PointF& pos, float width) const = 0;
    virtual engraving::Staff* hitStaff(const orva::PointF& pos) const = 0;
    // Returns a const reference to the stored context; copy it to keep its value across a later
    // `setHitElementContext()`.
    virtual const HitElementContext& hitElementContext() const = 0;
    virtual void setHitElementContext(const HitElementContext& context) = 0;

    // Selection
    virtual void moveChordNoteSelection(MoveDirection d) = 0;
    // Without a staff index, staff 0 is passed.
    virtual void select(const std::vector<engraving::EngravingItem*>& elements, engraving::SelectType type,
                        engraving::staff_idx_t staffIndex = 0) = 0;
    virtual void selectAndStartEditIfNeeded(engraving::EngravingItem* element) = 0;
    virtual void selectAll() = 0;
    virtual void selectSection() = 0;
    virtual void selectFirstElement(bool frame = true) = 0;
    virtual void selectLastElement() = 0;
    virtual INotationSelectionPtr selection() const = 0;
    virtual void clearSelection() = 0;
    virtual ivra::async::Notification selectionChanged() const = 0;
    virtual void selectTopOrBottomOfChord(MoveDirection d) = 0;
    virtual void findAndSelectChordRest(const engraving::Fraction& tick) = 0;
    virtual engraving::EngravingItem* contextItem() const = 0;
    virtual INotationSelectionFilterPtr selectionFilter() const = 0;

    // Drag
    virtual bool isDragStarted() const = 0;
    // The caller's predicate decides item by item which of `elems` may be dragged; `eoffset` is
    // the pointer offset.
    virtual void startDrag(const std::vector<engraving::EngravingItem*>& elems, const orva::PointF& eoffset,
                           const std::function<bool(const engraving::EngravingItem*)>& isDraggable) = 0;
    // Takes both the previous and the current point, so each call can apply just the movement
    // between them.
    virtual void drag(const orva::PointF& fromPos, const orva::PointF& toPos, DragMode mode) = 0;
    virtual void endDrag() = 0;
    virtual ivra::async::Notification dragChanged() const = 0;

    virtual bool isOutgoingDragElementAllowed(const engraving::EngravingItem* element) const = 0;
    // Outgoing drags carry the Qt object that starts them.
    virtual void startOutgoingDragElement(const engraving::EngravingItem* element, QObject* dragSource,
                                          const orva::PointF& hotspot) = 0;
    virtual void startOutgoingDragRange(QObject* dragSource) = 0;
    virtual bool isOutgoingDragStarted() const = 0;
    virtual void endOutgoingDrag() = 0;

    // Drop
    virtual bool startDropSingle(const QByteArray& edata) = 0;
    // One overload takes serialized data; the other names a range of this score by start tick,
    // length, first staff and staff count.
    virtual bool startDropRange(const QByteArray& data) = 0;
    virtual bool startDropRange(const engraving::Fraction& sourceTick, const engraving::Fraction& tickLength,
                                engraving::staff_idx_t sourceStaffIdx, size_t numStaves, bool preserveMeasureAlignment) = 0;
    virtual bool startDropImage(const QUrl& url) = 0;
    virtual bool updateDropSingle(const orva::PointF& pos, Qt::KeyboardModifiers modifiers) = 0;
    // Left empty, the choice of keeping measure alignment stays with the implementation.
    virtual bool updateDropRange(const orva::PointF& pos, std::optional<bool> preserveMeasureAlignment = std::nullopt) = 0;
    virtual bool dropSingle(const orva::PointF& pos, Qt::KeyboardModifiers modifiers) = 0;
    virtual bool dropRange(const QByteArray& data, const orva::PointF& pos, bool deleteSourceMaterial) = 0;
    // Notifies by default; pass `false` to set the target without asking for a notification.
    virtual void setDropTarget(engraving::EngravingItem* item, bool notify = true) = 0;
    virtual void setDropRect(const orva::RectF& rect) = 0;
    virtual void endDrop() = 0;
    virtual ivra::async::Notification dropChanged() const = 0;

    // Without modifiers, an empty set is passed.
    virtual bool applyPaletteElement(engraving::EngravingItem* element, Qt::KeyboardModifiers modifiers = {}) = 0;

    virtual void undo() = 0;
    virtual void redo() = 0;
    // Takes a position in the undo history as an unsigned index.
    virtual void undoRedoToIndex(size_t idx) = 0;

    // Keyboard movement
    virtual bool moveSelectionAvailable(MoveSelectionType type) const = 0;
    // Whether a movement is possible can be asked first through `moveSelectionAvailable()`.
    virtual void moveSelection(MoveDirection d, MoveSelectionType type) = 0;
    virtual void moveLyrics(MoveDirection d) = 0;
    virtual void expandSelection(ExpandSelectionMode mode) = 0;
    virtual void addToSelection(MoveDirection d, MoveSelectionType type) = 0;
    virtual void selectTopStaff() = 0;
    virtual void selectEmptyTrailingMeasure() = 0;
    virtual void moveSegmentSelection(MoveDirection d) = 0;
    virtual void movePitch(MoveDirection d, engraving::UpDownMode mode) = 0;
    virtual void nudge(MoveDirection d, bool quickly) = 0;
    virtual void nudgeAnchors(MoveDirection d) = 0;
    virtual void moveChordRestToStaff(MoveDirection d) = 0;
    virtual void swapChordRest(MoveDirection d) = 0;
    virtual void toggleSnapToPrevious() = 0;
    virtual void toggleSnapToNext() = 0;

    // Text editing
    virtual bool isTextSelected() const = 0;
    virtual bool isTextEditingStarted() const = 0;
    virtual bool textEditingAllowed(const engraving::EngravingItem* element) const = 0;
    // Without a position, the origin point is passed.
    virtual void startEditText(engraving::EngravingItem* element, const orva::PointF& elementPos = orva::PointF()) = 0;
    virtual void editText(QInputMethodEvent* event) = 0;
    virtual void endEditText() = 0;
    virtual void changeTextCursorPosition(const orva::PointF& newCursorPos) = 0;
    virtual void selectText(engraving::SelectTextType type) = 0;
    virtual const engraving::TextBase* editedText() const = 0;
    virtual ivra::async::Notification textEditingStarted() const = 0;
    virtual ivra::async::Notification textEditingChanged() const = 0;
    // Unlike the two notifications above, this channel carries the text item whose editing ended.
    virtual ivra::async::Channel<engraving::TextBase*> textEditingEnded() const = 0;
    virtual ivra::async::Channel<ScoreConfigType> scoreConfigChanged() const = 0;

    // Grip and element editing
    virtual bool isGripEditStarted() const = 0;
    virtual bool isHitGrip(const orva::PointF& pos) const = 0;
    // Grip editing starts either at a canvas point, or on a given item and grip.
    virtual void startEditGrip(const orva::PointF& pos) = 0;
    virtual void startEditGrip(engraving::EngravingItem* element, engraving::Grip grip) = 0;
    virtual void endEditGrip() = 0;
    virtual bool isEditingElement() const = 0;
    virtual ivra::async::Notification isEditingElementChanged() const = 0;
    virtual void startEditElement(engraving::EngravingItem* element) = 0;
    virtual void changeEditElement(engraving::EngravingItem* newElement) = 0;
    // Takes the raw key event, so the check can depend on both the key and the modifiers.
    virtual bool isEditAllowed(QKeyEvent* event) = 0;
    virtual void editElement(QKeyEvent* event) = 0;
    virtual void endEditElement() = 0;
    virtual void updateTimeTickAnchors(QKeyEvent* event) = 0;
    virtual void moveElementAnchors(QKeyEvent* event) = 0;

    // Measures, frames and the clipboard
    virtual void splitSelectedMeasure() = 0;
    virtual void joinSelectedMeasures() = 0;
    // One overload places frames by a target; the other places them before a given frame index and
    // can also take the signatures.
    virtual void addBoxes(BoxType boxType, int count, AddBoxesTarget target) = 0;
    virtual void addBoxes(BoxType boxType, int count, int beforeBoxIndex, bool takeSignatures = false) = 0;
    virtual void copySelection() = 0;
    virtual void repeatSelection() = 0;
    virtual void copyLyrics() = 0;
    // The default scale of 1/1 passes the pasted material's durations unchanged.
    virtual void pasteSelection(const engraving::Fraction& scale = engraving::Fraction(1, 1)) = 0;
    virtual void swapSelection() = 0;
    virtual void deleteSelection() = 0;

    // Editing the selection
    virtual void flipSelection() = 0;
    virtual void flipSelectionHorizontally() = 0;
    virtual void addTieToSelection() = 0;
    virtual void addTiedNoteToChord() = 0;
    virtual void addLaissezVibToSelection() = 0;
    virtual void addSlurToSelection() = 0;
    virtual void addHammerOnPullOffToSelection() = 0;
    virtual void addOttavaToSelection(engraving::OttavaType type) = 0;
    // Receives the live EditData of a grip drag and which grip is held.
    virtual void addHairpinOnGripDrag(engraving::EditData& ed, bool isLeftGrip) = 0;
    virtual void addHairpinsToSelection(engraving::HairpinType type) = 0;
    virtual void putRestToSelection() = 0;
    virtual void putRest(engraving::TDuration duration) = 0;
    virtual void addBracketsToSelection(BracketsType type) = 0;
    virtual void toggleAccidentalForSelection(engraving::AccidentalType type) = 0;
    virtual void toggleArticulationForSelection(engraving::SymId articulationSymbolId) = 0;
    virtual void toggleDotsForSelection(engraving::Pad dots) = 0;
    virtual void addGraceNotesToSelectedNotes(engraving::NoteType type) = 0;
    virtual bool canAddTupletToSelectedChordRests() const = 0;
    virtual void addTupletToSelectedChordRests(const TupletOptions& options) = 0;
    virtual void addBeamToSelectedChordRests(engraving::BeamMode mode) = 0;
    // Takes a signed step count together with a switch for stepping by dots.
    virtual void increaseDecreaseDuration(int steps, bool stepByDots) = 0;
    virtual void autoFlipHairpinsType(engraving::EngravingItem* selectedDynamic) = 0;

    // The rest of the command surface
    virtual void toggleDynamicPopup() = 0;
    virtual bool toggleLayoutBreakAvailable() const = 0;
    virtual void toggleLayoutBreak(engraving::LayoutBreakType breakType) = 0;
    virtual void moveMeasureToPrevSystem() = 0;
    virtual void moveMeasureToNextSystem() = 0;
    virtual void toggleSystemLock() = 0;
    virtual void toggleScoreLock() = 0;
    virtual void makeIntoSystem() = 0;
    virtual void applySystemLock() = 0;
    // Without an interval, 0 is passed.
    virtual void addRemoveSystemLocks(AddRemoveSystemLockType type, int interval = 0) = 0;
    virtual void transpose(const TransposeOptions& options) = 0;
    virtual void swapVoices(engraving::voice_idx_t voiceIndex1, engraving::voice_idx_t voiceIndex2) = 0;
    virtual void addIntervalToSelectedNotes(int interval) = 0;
    virtual void addFret(int fretIndex) = 0;
    virtual void changeSelectedElementsVoice(engraving::voice_idx_t voiceIndex) = 0;
    virtual void changeSelectedElementsVoiceAssignment(engraving::VoiceAssignment voiceAssignment) = 0;
    virtual void addAnchoredLineToSelectedNotes() = 0;
    virtual void addTextToTopFrame(engraving::TextStyleType type) = 0;
    // Returns a Ret so a caller can test the item before calling `addTextToItem()`;
    // `canAddImageToItem()` does the same for images.
    virtual orva::Ret canAddTextToItem(engraving::TextStyleType type, const engraving::EngravingItem* item) const = 0;
    virtual void addTextToItem(engraving::TextStyleType type, engraving::EngravingItem* item) = 0;
    virtual orva::Ret canAddImageToItem(const engraving::EngravingItem* item) const = 0;
    virtual void addImageToItem(const orva::io::path_t& imagePath, engraving::EngravingItem* item) = 0;
    virtual void addFiguredBass() = 0;
    virtual void addGuitarBend(engraving::GuitarBendType bendType) = 0;
    virtual void addFretboardDiagram() = 0;
    virtual void addStretch(double value) = 0;
    virtual void addTimeSignature(engraving::Measure* measure, engraving::staff_idx_t staffIndex,
                                  engraving::TimeSig* timeSignature) = 0;
    virtual void explodeSelectedStaff() = 0;
    virtual void implodeSelectedStaff() = 0;
    // Takes whether to realize literally, the voicing and the duration type of the realized
    // chords.
    virtual void realizeSelectedChordSymbols(bool literal, engraving::Voicing voicing, engraving::HDuration durationType) = 0;
    virtual void removeSelectedMeasures() = 0;
    virtual void removeSelectedRange() = 0;
    virtual void removeEmptyTrailingMeasures() = 0;
    virtual void fillSelectionWithSlashes() = 0;
    virtual void replaceSelectedNotesWithSlashes() = 0;
    virtual void changeEnharmonicSpelling(bool both) = 0;
    virtual void spellPitches() = 0;
    virtual void spellPitchesWithSharps() = 0;
    virtual void spellPitchesWithFlats() = 0;
    virtual void regroupNotesAndRests() = 0;
    virtual void resequenceRehearsalMarks() = 0;
    virtual void resetStretch() = 0;
    virtual void resetTextStyleOverrides() = 0;
    virtual void resetBeamMode() = 0;
    virtual void resetShapesAndPosition() = 0;
    virtual void resetToDefaultLayout() = 0;
    virtual ScoreConfig scoreConfig() const = 0;
    virtual void setScoreConfig(const ScoreConfig& config) = 0;
    virtual bool needEndTextEdit() const = 0;
    // `moveOnly` defaults to true.
    virtual void navigateToLyrics(MoveDirection direction, bool moveOnly = true) = 0;
    virtual void navigateToLyricsVerse(MoveDirection direction) = 0;
    virtual void navigateToNearHarmony(MoveDirection direction, bool nearNoteOrRest) = 0;
    virtual void navigateToHarmonyInNearMeasure(MoveDirection direction) = 0;
    virtual void navigateToHarmony(const engraving::Fraction& duration) = 0;
    virtual void navigateToNearFiguredBass(MoveDirection direction) = 0;
    virtual void navigateToFiguredBassInNearMeasure(MoveDirection direction) = 0;
    virtual void navigateToFiguredBass(const engraving::Fraction& duration) = 0;
    virtual void navigateToNearText(MoveDirection direction) = 0;
    virtual void addLyricsVerse() = 0;
    virtual void navigateToNextSyllable() = 0;
    virtual void addMelisma() = 0;
    virtual void toggleBold() = 0;
    virtual void toggleItalic() = 0;
    virtual void toggleUnderline() = 0;
    virtual void toggleStrike() = 0;
    virtual void toggleSubScript() = 0;
    virtual void toggleSuperScript() = 0;
    virtual bool canInsertClef(engraving::ClefType type) const = 0;
    virtual void insertClef(engraving::ClefType type) = 0;
    virtual void toggleArticulation(engraving::SymId symbolId) = 0;
    virtual void toggleOrnament(engraving::SymId symbolId) = 0;
    virtual void changeAccidental(engraving::AccidentalType accidental) = 0;
    virtual void transposeSemitone(int steps) = 0;
    virtual void transposeDiatonicAlterations(engraving::TransposeDirection direction) = 0;
    virtual void toggleAutoplace(bool all) = 0;
    virtual void getLocation() = 0;
    // Takes a pointer to a Score member function with no arguments, plus a translatable name for
    // the action.
    virtual void execute(void (engraving::Score::*function)(), const orva::TranslatableString& actionName) = 0;
    // Without a staff index, -1 is passed.
    virtual void showItem(const engraving::EngravingItem* item, int staffIndex = -1) = 0;
    virtual ivra::async::Channel<ShowItemRequest> showItemRequested() const = 0;
    // The view registers a callback that answers its current visible rectangle.
    virtual void setGetViewRectFunc(const std::function<orva::RectF()>& func) = 0;
    virtual void checkAndShowError() = 0;
    virtual void toggleDebugShowGapRests() = 0;

    // Paints the interaction overlays over the painted pages.
    virtual void paint(orva::draw::Painter* painter, const engraving::rendering::PaintOptions& opt) = 0;
};

using INotationInteractionPtr = std::shared_ptr<INotationInteraction>;
}
