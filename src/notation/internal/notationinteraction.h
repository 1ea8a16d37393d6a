#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include <QMetaObject>
#include <QString>

#include "global/async/asyncable.h"
#include "global/modularity/contextable.h"
#include "global/modularity/inject.h"
#include "global/iinteractive.h"

#include "engraving/dom/bsp.h"
#include "engraving/dom/durationtype.h"
#include "engraving/dom/editdata.h"
#include "engraving/dom/elementgroup.h"
#include "engraving/dom/noteentry.h"

#include "notation/inotationinteraction.h"
#include "notation/inotationundostack.h"

#include "scorecallbacks.h"

class QDrag;
class QMimeData;

namespace tes::engraving {
class FiguredBass;
class Harmony;
class InstrumentChange;
class Lasso;
class Lyrics;
class Note;
class Page;
class Segment;
class Selection;
class ShadowNote;
struct ShowAnchors;
class Slur;
class TextBase;
enum class TsError : uint8_t;
namespace rendering {
class IEditModeRenderer;
class ISingleRenderer;
}
}

namespace tes::notation {
class INotationConfiguration;
class ISelectInstrumentsScenario;
class Notation;
class NotationNoteInput;
class NotationSelection;
class NotationSelectionFilter;
class QuenorErrorsController;

// The editing controller of one notation. Without a view nothing is drawn over the
// pages and nothing holds keyboard focus; the operations still act on the score.
//
// Map of NotationInteraction (files under src/notation/internal/):
//   notationinteraction.cpp                    construction and the command frame, notifications,
//                                              hit testing, selection and its movement, nudging,
//                                              undo and redo, grip and element editing, showItem
//   notationinteraction_textedit.cpp           editing a text: start, keys, input method, end,
//                                              cursor; chord symbols and figured bass beat by
//                                              beat; font styles; moving to the next text
//   notationinteraction_lyrics.cpp             typing lyrics syllable by syllable, verses, melismas
//   notationinteraction_additems.cpp           texts, images, figured bass, dynamics, guitar bends
//                                              and fretboard diagrams added to the selection
//   notationinteraction_commands.cpp           the named commands: resets, staves, notes, voices,
//                                              pitch, view flags
//   notationinteraction_measures.cpp           layout breaks and system locks, stretch, split and
//                                              join, adding measures and frames, removing measures
//   notationinteraction_selectioncommands.cpp  commands that edit the selected music in place, and
//                                              the follow-ups of drops and palette items
//   notationinteraction_clipboard.cpp          copy, paste, swap, repeat, delete; pasting into the
//                                              edited text and lyrics
//   notationinteraction_drag.cpp               pointer drags, the lasso, drags out of the view
//   notationinteraction_drop.cpp               drops of one item, an image or a range of music
//   notationinteraction_palette.cpp            palette items applied to the selection
//   notationinteraction_overlays.cpp           what is painted over the pages, the shadow note
class NotationInteraction : public INotationInteraction, public ivra::modularity::Contextable,
    public ivra::async::Asyncable
{
public:
    NotationInteraction(Notation* notation, INotationUndoStackPtr undoStack);
    ~NotationInteraction() override;

    engraving::Score* score() const;

    INotationNoteInputPtr noteInput() const override;

    engraving::ShadowNote* shadowNote() const override;
    void showShadowNoteForPosition(const orva::PointF& pos) override;
    void showShadowNoteForMidiPitch(uint8_t pitch) override;
    void hideShadowNote() override;
    orva::RectF shadowNoteRect() const override;
    ivra::async::Channel<bool> shadowNoteChanged() const override;

    void toggleVisible() override;

    // Hit testing
    engraving::EngravingItem* hitElement(const orva::PointF& pos, float width) const override;
    std::vector<engraving::EngravingItem*> hitElements(const orva::PointF& pos, float width) const override;
    engraving::Staff* hitStaff(const orva::PointF& pos) const override;
    const HitElementContext& hitElementContext() const override;
    void setHitElementContext(const HitElementContext& context) override;

    std::pair<engraving::Measure*, engraving::Staff*> hitMeasure(const orva::PointF& pos) const;
    engraving::Page* point2page(const orva::PointF& pos, bool useNearestPage = false) const;
    std::vector<engraving::EngravingItem*> elementsAt(const orva::PointF& pos) const;
    engraving::EngravingItem* elementAt(const orva::PointF& pos) const;
    static bool elementIsLess(const engraving::EngravingItem* a, const engraving::EngravingItem* b);

    // Selection
    void moveChordNoteSelection(MoveDirection d) override;
    void select(const std::vector<engraving::EngravingItem*>& elements, engraving::SelectType type,
                engraving::staff_idx_t staffIndex = 0) override;
    void selectAndStartEditIfNeeded(engraving::EngravingItem* element) override;
    void selectAll() override;
    void selectSection() override;
    void selectFirstElement(bool frame = true) override;
    void selectLastElement() override;
    INotationSelectionPtr selection() const override;
    void clearSelection() override;
    ivra::async::Notification selectionChanged() const override;
    void selectTopOrBottomOfChord(MoveDirection d) override;
    void findAndSelectChordRest(const engraving::Fraction& tick) override;
    engraving::EngravingItem* contextItem() const override;
    INotationSelectionFilterPtr selectionFilter() const override;

    // Drag
    bool isDragStarted() const override;
    void startDrag(const std::vector<engraving::EngravingItem*>& elems, const orva::PointF& eoffset,
                   const std::function<bool(const engraving::EngravingItem*)>& isDraggable) override;
    void drag(const orva::PointF& fromPos, const orva::PointF& toPos, DragMode mode) override;
    void endDrag() override;
    ivra::async::Notification dragChanged() const override;

    bool isOutgoingDragElementAllowed(const engraving::EngravingItem* element) const override;
    void startOutgoingDragElement(const engraving::EngravingItem* element, QObject* dragSource,
                                  const orva::PointF& hotspot) override;
    void startOutgoingDragRange(QObject* dragSource) override;
    bool isOutgoingDragStarted() const override;
    void endOutgoingDrag() override;

    // Drop
    bool startDropSingle(const QByteArray& edata) override;
    bool startDropRange(const QByteArray& data) override;
    bool startDropRange(const engraving::Fraction& sourceTick, const engraving::Fraction& tickLength,
                        engraving::staff_idx_t sourceStaffIdx, size_t numStaves, bool preserveMeasureAlignment) override;
    bool startDropImage(const QUrl& url) override;
    bool updateDropSingle(const orva::PointF& pos, Qt::KeyboardModifiers modifiers) override;
    bool updateDropRange(const orva::PointF& pos, std::optional<bool> preserveMeasureAlignment = std::nullopt) override;
    bool dropSingle(const orva::PointF& pos, Qt::KeyboardModifiers modifiers) override;
    bool dropRange(const QByteArray& data, const orva::PointF& pos, bool deleteSourceMaterial) override;
    void setDropTarget(engraving::EngravingItem* item, bool notify = true) override;
    void setDropRect(const orva::RectF& rect) override;
    void endDrop() override;
    ivra::async::Notification dropChanged() const override;

    bool applyPaletteElement(engraving::EngravingItem* element, Qt::KeyboardModifiers modifiers = {}) override;

    void undo() override;
    void redo() override;
    void undoRedoToIndex(size_t idx) override;

    // Keyboard movement
    bool moveSelectionAvailable(MoveSelectionType type) const override;
    void moveSelection(MoveDirection d, MoveSelectionType type) override;
    void moveLyrics(MoveDirection d) override;
    void expandSelection(ExpandSelectionMode mode) override;
    void addToSelection(MoveDirection d, MoveSelectionType type) override;
    void selectTopStaff() override;
    void selectEmptyTrailingMeasure() override;
    void moveSegmentSelection(MoveDirection d) override;
    void movePitch(MoveDirection d, engraving::UpDownMode mode) override;
    void nudge(MoveDirection d, bool quickly) override;
    void nudgeAnchors(MoveDirection d) override;
    void moveChordRestToStaff(MoveDirection d) override;
    void swapChordRest(MoveDirection d) override;
    void toggleSnapToPrevious() override;
    void toggleSnapToNext() override;

    // One nudge step in canvas units for the edit data's item and modifiers, never below
    // spatium / raster when the raster is above 0.
    static double nudgeDistance(const engraving::EditData& editData, double raster);

    // Text editing
    bool isTextSelected() const override;
    bool isTextEditingStarted() const override;
    bool textEditingAllowed(const engraving::EngravingItem* element) const override;
    void startEditText(engraving::EngravingItem* element, const orva::PointF& elementPos = orva::PointF()) override;
    void editText(QInputMethodEvent* event) override;
    void endEditText() override;
    void changeTextCursorPosition(const orva::PointF& newCursorPos) override;
    void selectText(engraving::SelectTextType type) override;
    const engraving::TextBase* editedText() const override;
    ivra::async::Notification textEditingStarted() const override;
    ivra::async::Notification textEditingChanged() const override;
    ivra::async::Channel<engraving::TextBase*> textEditingEnded() const override;
    ivra::async::Channel<ScoreConfigType> scoreConfigChanged() const override;

    // Grip and element editing
    bool isGripEditStarted() const override;
    bool isHitGrip(const orva::PointF& pos) const override;
    void startEditGrip(const orva::PointF& pos) override;
    void startEditGrip(engraving::EngravingItem* element, engraving::Grip grip) override;
    void endEditGrip() override;
    bool isEditingElement() const override;
    ivra::async::Notification isEditingElementChanged() const override;
    void startEditElement(engraving::EngravingItem* element) override;
    void changeEditElement(engraving::EngravingItem* newElement) override;
    bool isEditAllowed(QKeyEvent* event) override;
    void editElement(QKeyEvent* event) override;
    void endEditElement() override;
    void updateTimeTickAnchors(QKeyEvent* event) override;
    void moveElementAnchors(QKeyEvent* event) override;

    // The index of the first grip rectangle the point hits (each grown by half the first
    // one's width on every side), or -1.
    static int findGrip(const std::vector<orva::RectF>& grips, const orva::PointF& canvasPos);

    // Measures, frames and the clipboard
    void splitSelectedMeasure() override;
    void joinSelectedMeasures() override;
    void addBoxes(BoxType boxType, int count, AddBoxesTarget target) override;
    void addBoxes(BoxType boxType, int count, int beforeBoxIndex, bool takeSignatures = false) override;
    void copySelection() override;
    void repeatSelection() override;
    void copyLyrics() override;
    void pasteSelection(const engraving::Fraction& scale = engraving::Fraction(1, 1)) override;
    void swapSelection() override;
    void deleteSelection() override;

    // Editing the selection
    void flipSelection() override;
    void flipSelectionHorizontally() override;
    void addTieToSelection() override;
    void addTiedNoteToChord() override;
    void addLaissezVibToSelection() override;
    void addSlurToSelection() override;
    void addHammerOnPullOffToSelection() override;
    void addOttavaToSelection(engraving::OttavaType type) override;
    void addHairpinOnGripDrag(engraving::EditData& ed, bool isLeftGrip) override;
    void addHairpinsToSelection(engraving::HairpinType type) override;
    void putRestToSelection() override;
    void putRest(engraving::TDuration duration) override;
    void addBracketsToSelection(BracketsType type) override;
    void toggleAccidentalForSelection(engraving::AccidentalType type) override;
    void toggleArticulationForSelection(engraving::SymId articulationSymbolId) override;
    void toggleDotsForSelection(engraving::Pad dots) override;
    void addGraceNotesToSelectedNotes(engraving::NoteType type) override;
    bool canAddTupletToSelectedChordRests() const override;
    void addTupletToSelectedChordRests(const TupletOptions& options) override;
    void addBeamToSelectedChordRests(engraving::BeamMode mode) override;
    void increaseDecreaseDuration(int steps, bool stepByDots) override;
    void autoFlipHairpinsType(engraving::EngravingItem* selectedDynamic) override;

    void toggleDynamicPopup() override;
    bool toggleLayoutBreakAvailable() const override;
    void toggleLayoutBreak(engraving::LayoutBreakType breakType) override;
    void moveMeasureToPrevSystem() override;
    void moveMeasureToNextSystem() override;
    void toggleSystemLock() override;
    void toggleScoreLock() override;
    void makeIntoSystem() override;
    void applySystemLock() override;
    void addRemoveSystemLocks(AddRemoveSystemLockType type, int interval = 0) override;
    void transpose(const TransposeOptions& options) override;
    void swapVoices(engraving::voice_idx_t voiceIndex1, engraving::voice_idx_t voiceIndex2) override;
    void addIntervalToSelectedNotes(int interval) override;
    void addFret(int fretIndex) override;
    void changeSelectedElementsVoice(engraving::voice_idx_t voiceIndex) override;
    void changeSelectedElementsVoiceAssignment(engraving::VoiceAssignment voiceAssignment) override;
    void addAnchoredLineToSelectedNotes() override;
    void addTextToTopFrame(engraving::TextStyleType type) override;
    orva::Ret canAddTextToItem(engraving::TextStyleType type, const engraving::EngravingItem* item) const override;
    void addTextToItem(engraving::TextStyleType type, engraving::EngravingItem* item) override;
    orva::Ret canAddImageToItem(const engraving::EngravingItem* item) const override;
    void addImageToItem(const orva::io::path_t& imagePath, engraving::EngravingItem* item) override;
    void addFiguredBass() override;
    void addGuitarBend(engraving::GuitarBendType bendType) override;
    void addFretboardDiagram() override;
    void addStretch(double value) override;
    void addTimeSignature(engraving::Measure* measure, engraving::staff_idx_t staffIndex,
                          engraving::TimeSig* timeSignature) override;
    void explodeSelectedStaff() override;
    void implodeSelectedStaff() override;
    void realizeSelectedChordSymbols(bool literal, engraving::Voicing voicing, engraving::HDuration durationType) override;
    void removeSelectedMeasures() override;
    void removeSelectedRange() override;
    void removeEmptyTrailingMeasures() override;
    void fillSelectionWithSlashes() override;
    void replaceSelectedNotesWithSlashes() override;
    void changeEnharmonicSpelling(bool both) override;
    void spellPitches() override;
    void spellPitchesWithSharps() override;
    void spellPitchesWithFlats() override;
    void regroupNotesAndRests() override;
    void resequenceRehearsalMarks() override;
    void resetStretch() override;
    void resetTextStyleOverrides() override;
    void resetBeamMode() override;
    void resetShapesAndPosition() override;
    void resetToDefaultLayout() override;
    ScoreConfig scoreConfig() const override;
    void setScoreConfig(const ScoreConfig& config) override;
    bool needEndTextEdit() const override;
    void navigateToLyrics(MoveDirection direction, bool moveOnly = true) override;
    void navigateToLyricsVerse(MoveDirection direction) override;
    void navigateToNearHarmony(MoveDirection direction, bool nearNoteOrRest) override;
    void navigateToHarmonyInNearMeasure(MoveDirection direction) override;
    void navigateToHarmony(const engraving::Fraction& duration) override;
    void navigateToNearFiguredBass(MoveDirection direction) override;
    void navigateToFiguredBassInNearMeasure(MoveDirection direction) override;
    void navigateToFiguredBass(const engraving::Fraction& duration) override;
    void navigateToNearText(MoveDirection direction) override;
    void addLyricsVerse() override;
    void navigateToNextSyllable() override;
    void addMelisma() override;
    void toggleBold() override;
    void toggleItalic() override;
    void toggleUnderline() override;
    void toggleStrike() override;
    void toggleSubScript() override;
    void toggleSuperScript() override;
    bool canInsertClef(engraving::ClefType type) const override;
    void insertClef(engraving::ClefType type) override;
    void toggleArticulation(engraving::SymId symbolId) override;
    void toggleOrnament(engraving::SymId symbolId) override;
    void changeAccidental(engraving::AccidentalType accidental) override;
    void transposeSemitone(int steps) override;
    void transposeDiatonicAlterations(engraving::TransposeDirection direction) override;
    void toggleAutoplace(bool all) override;
    void getLocation() override;
    void execute(void (engraving::Score::*function)(), const orva::TranslatableString& actionName) override;
    void showItem(const engraving::EngravingItem* item, int staffIndex = -1) override;
    ivra::async::Channel<ShowItemRequest> showItemRequested() const override;
    void setGetViewRectFunc(const std::function<orva::RectF()>& func) override;
    void checkAndShowError() override;
    void toggleDebugShowGapRests() override;

    void paint(orva::draw::Painter* painter, const engraving::rendering::PaintOptions& opt) override;

    // The command frame: one undoable transaction per editing command.
    void startEdit(const orva::TranslatableString& actionName);
    void apply();
    void rollback();

    void notifyAboutDropChanged();
    void notifyAboutDragChanged();
    void notifyAboutTextEditingStarted();
    void notifyAboutTextEditingChanged();
    void notifyAboutTextEditingEnded(engraving::TextBase* text);
    void notifyAboutNotationChanged();
    void notifyAboutNoteInputStateChanged();
    void notifyAboutSelectionChangedIfNeed();

    // Select without comparing or notifying.
    void doSelect(const std::vector<engraving::EngravingItem*>& elements, engraving::SelectType type,
                  engraving::staff_idx_t staffIndex = 0);

    // What the engraving view callbacks point at; every edit data made here uses it.
    const ScoreCallbacks& scoreCallbacks() const { return m_scoreCallbacks; }

    // For the text edit of the view: a key that reached element editing on a text item.
    bool doTextEdit(QKeyEvent* event, engraving::TextBase* text);

    // The input-method text shown inside the edited text but not yet committed.
    const orva::String& preeditString() const { return m_preeditString; }

    // The edit data of the running element, grip or text edit.
    engraving::EditData& editData() { return m_editData; }

private:
    void onScoreInited();
    void onViewModeChanged();
    void onElementDestroyed(engraving::EngravingItem* element);

    bool needEndTextEditing(const std::vector<engraving::EngravingItem*>& newSelectedElements) const;
    bool needEndElementEditing(const std::vector<engraving::EngravingItem*>& newSelectedElements) const;
    void selectElementsWithSameTypeOnSegment(engraving::ElementType elementType, engraving::Segment* segment);

    void moveElementSelection(MoveDirection d);
    void moveStringSelection(MoveDirection d);
    void resetHitElementContext();
    engraving::EngravingItem* skipVerticalFrames(engraving::EngravingItem* element, MoveDirection d) const;
    engraving::ChordRest* activeChordRest() const;

    bool needStartEditGrip(QKeyEvent* event) const;
    bool handleKeyPress(QKeyEvent* event);
    void doEndEditElement();
    void keyboardDrag(const orva::PointF& move, double hRaster, double vRaster);

    ivra::modularity::GlobalInject<INotationConfiguration> configuration;
    ivra::modularity::ContextInject<ISelectInstrumentsScenario> selectInstrumentsScenario { this };
    ivra::modularity::ContextInject<orva::IInteractive> interactive { this };
    ivra::modularity::ContextInject<engraving::rendering::ISingleRenderer> singleRenderer { this };
    ivra::modularity::ContextInject<engraving::rendering::IEditModeRenderer> editModeRenderer { this };

    ScoreCallbacks m_scoreCallbacks;
    Notation* m_notation = nullptr;
    INotationUndoStackPtr m_undoStack;
    std::shared_ptr<NotationNoteInput> m_noteInput;
    ivra::async::Channel<bool> m_shadowNoteChanged;
    std::shared_ptr<NotationSelection> m_selection;
    ivra::async::Notification m_selectionChanged;
    std::shared_ptr<NotationSelectionFilter> m_selectionFilter;
    std::shared_ptr<QuenorErrorsController> m_errorsController;
    ivra::async::Notification m_dragChanged;
    std::vector<orva::LineF> m_anchorLines;
    QDrag* m_outgoingDrag = nullptr;
    engraving::EditData m_editData;
    ivra::async::Notification m_isEditingElementChanged;
    ivra::async::Notification m_textEditingStarted;
    ivra::async::Notification m_textEditingChanged;
    ivra::async::Channel<engraving::TextBase*> m_textEditingEnded;
    ivra::async::Notification m_dropChanged;
    ivra::async::Channel<ScoreConfigType> m_scoreConfigChanged;
    engraving::Lasso* m_lasso = nullptr;
    bool m_notifyAboutDropChanged = false;
    HitElementContext m_hitElementContext;
    ivra::async::Channel<ShowItemRequest> m_showItemRequested;
    orva::String m_preeditString;

    // Drag and lasso, overlays, shadow note, outgoing drags and the clipboard
public:
    //! What one pointer drag carries from startDrag to endDrag.
    struct DragData {
        explicit DragData(engraving::TessivaView* view)
            : ed(view) {}
        //! Back to no drag; the items stay until the next startDrag replaces them.
        void reset();

        orva::PointF startPos;
        orva::PointF grabOffset;
        engraving::EditData ed;
        std::vector<engraving::EngravingItem*> elements;
        std::vector<std::unique_ptr<engraving::ElementGroup> > dragGroups;
    };

    //! One placement of the shadow note or of a note of the input preview.
    struct ShadowNoteParams {
        engraving::TDuration duration;
        engraving::AccidentalType accidentalType {}; // none
        std::set<engraving::SymId> articulationIds;
        engraving::Position position;
    };

    //! Sets the note up from the placement (whose x may be pushed clear of the bar line);
    //! false when the note had to be hidden.
    bool doShowShadowNote(engraving::ShadowNote& shadowNote, ShadowNoteParams& params);
    //! The notes the input by duration is about to enter, the highest first.
    std::vector<ShadowNoteParams> previewNotes() const;

    //! The painter's horizontal zoom over the interface scaling: overlay sizes divided by
    //! it look the same at every zoom.
    double currentScaling(const orva::draw::Painter* painter) const;

    const engraving::Lasso* lasso() const { return m_lasso; }

    //! Runs the platform's drag loop for an outgoing drag. Qt's own loop by default; where
    //! no platform drag loop runs, a replacement can look at the drag instead.
    using OutgoingDragExec = std::function<Qt::DropAction(QDrag* drag, Qt::DropActions actions)>;
    void setOutgoingDragExec(OutgoingDragExec exec) { m_outgoingDragExec = std::move(exec); }

private:
    void doEndDrag();
    void doDragLasso(const orva::PointF& pos);
    void endLasso();
    bool isLassoShown() const;
    void updateDragAnchorLines();
    void updateGripAnchorLines();
    void resetAnchorLines();
    void startOutgoingDrag(QMimeData* mimeData, QObject* dragSource);
    Qt::DropAction execOutgoingDrag(Qt::DropActions actions);

    bool shouldDrawInputPreview() const;
    void drawInputPreview(orva::draw::Painter* painter, const engraving::rendering::PaintOptions& opt);
    void drawAnchorLines(orva::draw::Painter* painter);
    void drawTextEditMode(orva::draw::Painter* painter, const engraving::rendering::PaintOptions& opt);
    void drawSelectionRange(orva::draw::Painter* painter);
    void drawGripPoints(orva::draw::Painter* painter, const engraving::rendering::PaintOptions& opt);
    void drawLasso(orva::draw::Painter* painter, const engraving::rendering::PaintOptions& opt);
    void drawDrop(orva::draw::Painter* painter);
    void drawItemAtCanvasPos(const engraving::EngravingItem* item, orva::draw::Painter* painter,
                             const engraving::rendering::PaintOptions& opt) const;

    void resetGripEdit();
    void pasteIntoTextEdit();
    void navigateToLyrics(bool backwards, bool keepSyllabic, bool cursorAtEnd);

    DragData m_dragData { &m_scoreCallbacks };
    // The score the lasso was made on: the lasso is freed here only while that score lives.
    engraving::Score* m_lassoScore = nullptr;
    QMetaObject::Connection m_outgoingDragDestroyed;
    OutgoingDragExec m_outgoingDragExec;
    // The undo stack's state when the drag began: endDrag merges only steps of this drag.
    size_t m_dragStartStateIndex = 0;

    // Drops, palette application, selection commands and their follow-ups
public:
    struct ElementDropData {
        engraving::EditData ed;
        engraving::EngravingItem* dropTarget = nullptr;
        orva::RectF dropRect;
    };

    struct RangeDropData {
        engraving::Fraction sourceTick;
        engraving::staff_idx_t sourceStaffIdx = orva::nidx;
        engraving::Fraction tickLength;
        engraving::Fraction timeStretch;
        size_t numStaves = 0;
        bool preserveMeasureAlignment = false;
        engraving::Segment* targetSegment = nullptr;
        engraving::staff_idx_t targetStaffIdx = 0;
        std::vector<orva::RectF> targetRects;
    };

    struct DropData {
        std::optional<ElementDropData> elementDropData;
        std::optional<RangeDropData> rangeDropData;
    };

    // The drop in progress, for the view's overlays.
    const DropData& dropData() const { return m_dropData; }
    const std::vector<orva::LineF>& anchorLines() const { return m_anchorLines; }

    // Where a range dragged by the pointer would land; false when it cannot land there.
    static bool dropRangePosition(engraving::Score* score, const orva::PointF& pos, const engraving::Fraction& sourceTick,
                                  const engraving::Fraction& tickLength, const engraving::Fraction& timeStretch,
                                  size_t numStaves, engraving::staff_idx_t* targetStartStaffIdx,
                                  engraving::Segment** targetStartSegment, engraving::Segment** targetEndSegment = nullptr,
                                  bool preserveMeasureAlignment = false, engraving::ShowAnchors* showAnchors = nullptr);
    static engraving::Segment* rangeEndSegment(engraving::Score* score, const engraving::Fraction& tick);

    bool selectInstrument(engraving::InstrumentChange* instrumentChange);

private:
    void resetDropData();
    bool prepareDropMeasureAnchorElement(const orva::PointF& pos);
    bool prepareDropTimeAnchorElement(const orva::PointF& pos);
    bool prepareDropStandardElement(const orva::PointF& pos, Qt::KeyboardModifiers modifiers);
    bool doDropStandard();
    bool doDropTextBaseAndSymbols(const orva::PointF& pos, bool applyUserOffset);
    engraving::EngravingItem* dropTarget(engraving::EditData& ed) const;
    void setAnchorLines(const std::vector<orva::LineF>& lines);
    double getHRaster() const;
    double getVRaster() const;
    bool scoreHasMeasure() const;
    void refreshCanvasBox(const engraving::EngravingItem* item) const;

    void applyPaletteElementToList(engraving::EngravingItem* element, engraving::Score* score,
                                   const engraving::Selection& sel, Qt::KeyboardModifiers modifiers);
    void applyPaletteElementToRange(engraving::EngravingItem* element, engraving::Score* score,
                                    const engraving::Selection& sel, Qt::KeyboardModifiers modifiers);
    // False when the whole application must stop (the instrument choice was rejected).
    bool applyDropPaletteElement(engraving::Score* score, engraving::EngravingItem* target, engraving::EngravingItem* element,
                                 Qt::KeyboardModifiers modifiers, engraving::track_idx_t track = orva::nidx);
    void applyLineNoteToNote(engraving::Score* score, engraving::Note* note1, engraving::Note* note2,
                             engraving::EngravingItem* element);
    bool notesHaveActiculation(const std::vector<engraving::Note*>& notes, engraving::SymId articulationSymbolId) const;

    void doAddSlur(engraving::EngravingItem* firstItem, engraving::EngravingItem* secondItem,
                   const engraving::Slur* slurTemplate);
    void doAddSlur(const engraving::Slur* slurTemplate = nullptr);
    bool dropCanvas(engraving::EngravingItem* item);
    void cleanupDrumsetChanges(engraving::InstrumentChange* instrumentChange) const;
    void doFinishAddFretboardDiagram();

    // Ends a running instrument choice when the controller goes away in the middle of it.
    // Callers of the choice keep a copy of alive and touch nothing of the controller once it is false.
    struct InstrumentChoiceGuard {
        std::shared_ptr<bool> alive = std::make_shared<bool>(true);
        std::function<void()> onControllerDestroyed;
        ~InstrumentChoiceGuard()
        {
            *alive = false;
            if (onControllerDestroyed) {
                onControllerDestroyed();
            }
        }
    };

    DropData m_dropData;
    engraving::BspTree m_droppableTree;
    engraving::Page* m_droppableTreePage = nullptr;
    size_t m_droppableTreePageIdx = 0;
    // Set while a palette application runs: a rejected instrument choice stops it.
    bool m_paletteApplicationStopped = false;
    InstrumentChoiceGuard m_instrumentChoiceGuard;

    // Notation commands: layout, system, pitch, text, chord-symbol, lyrics and font-style commands
public:
    void extendToNextNote();
    engraving::Measure* selectedMeasure() const;
    void toggleFontStyle(engraving::FontStyle style);
    void toggleVerticalAlignment(engraving::VerticalAlignment alignment);
    engraving::Harmony* editedHarmony() const;
    engraving::Segment* harmonySegment(const engraving::Harmony* harmony) const;
    engraving::Harmony* findHarmonyInSegment(const engraving::Segment* segment, engraving::track_idx_t track,
                                             engraving::TextStyleType textStyleType) const;
    engraving::Harmony* createHarmony(engraving::Segment* segment, engraving::track_idx_t track,
                                      engraving::HarmonyType type) const;

private:
    void runCommand(const orva::TranslatableString& name, const std::function<void(engraving::Score*)>& operation);
    bool selectionIsEmpty() const;
    void setErrorAndShow(engraving::TsError error);
    void addText(engraving::TextStyleType type, engraving::EngravingItem* item);
    void startEditTextAtEnd(engraving::TextBase* text);
    struct HarmonyKind {
        engraving::track_idx_t track = 0;
        engraving::TextStyleType textStyleType {};
        engraving::HarmonyType harmonyType {};
    };
    engraving::Harmony* takeOrAddHarmony(engraving::Segment* segment, const HarmonyKind& kind);
    void endEditOfNavigatedText(engraving::EngravingItem* edited);
    engraving::Segment* chordRestSegmentAt(const engraving::Fraction& tick) const;
    engraving::FiguredBass* editedFiguredBass(engraving::Segment** segment) const;
    void editFiguredBassIn(engraving::Segment* segment, engraving::track_idx_t track, const engraving::Fraction& ticks,
                           bool openStep);
    engraving::Lyrics* editedLyrics(const char* warning) const;
    void startEditLyrics(engraving::Lyrics* lyrics, bool selectAllText);
    engraving::Fraction melismaEndTick(engraving::Segment* start, engraving::track_idx_t track,
                                       const engraving::Fraction& endTick) const;
};

//! The first syllable of a pasted text (with its separator), as a lyric paste takes it.
QString extractSyllable(const QString& text);
//! What stays of the pasted text once that syllable is consumed.
QString clipboardRemainder(const QString& text, const QString& syllable);
}
