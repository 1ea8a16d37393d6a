#pragma once

// Types shared by the notation layer and its callers.

#include <cstdint>
#include <memory>
#include <vector>

#include "global/types/id.h"
#include "global/types/string.h"

#include "engraving/dom/scoreorder.h"
#include "engraving/types/fraction.h"
#include "engraving/types/types.h"

namespace tes::engraving {
class EngravingItem;
class Measure;
class System;
class InstrumentTemplate;
}

namespace tes::notation {
using ViewMode = engraving::LayoutMode;

// A direction of a keyboard move; an operation that takes only some of them logs a
// failed assertion for the others and does nothing.
enum class MoveDirection : uint8_t {
    Undefined = 0,
    Left,
    Right,
    Up,
    Down,
};

// The unit of a keyboard move of the selection.
enum class MoveSelectionType : uint8_t {
    Undefined = 0,
    EngravingItem,
    Chord,
    Measure,
    Track,
    Frame,
    System,
    String,
};

// Where a range selection is extended to.
enum class ExpandSelectionMode : uint8_t {
    BeginSystem = 0,
    EndSystem,
    BeginScore,
    EndScore,
};

// What addBoxes inserts; other values insert nothing.
enum class BoxType : uint8_t {
    Unknown = 0,
    Vertical,
    Horizontal,
    Measure,
    Text,
    Fret,
};

// Where addBoxes inserts; values above AtStartOfScore behave as AtEndOfScore.
enum class AddBoxesTarget : uint8_t {
    AfterSelection = 0,
    BeforeSelection,
    AtStartOfScore,
    AtEndOfScore,
};

enum class BracketsType : uint8_t {
    Brackets = 0,
    Braces,
    Parentheses,
};

// Restricts a drag to one axis; other values leave both axes free.
enum class DragMode : uint8_t {
    BothXY = 0,
    HorizontalOnly = 1,
    VerticalOnly = 2,
};

// Measures-per-system requests: 1 locks every interval measures, -1 locks the current
// systems of the selection, anything else only removes the locks inside it.
enum class AddRemoveSystemLockType : int8_t {
    RemoveLocks = 0,
    MeasuresInterval = 1,
    AllSystemsInSelection = -1,
};

// The score's view flags.
struct ScoreConfig {
    bool isShowInvisibleElements = false;
    bool isShowUnprintableElements = false;
    bool isShowFrames = false;
    bool isShowPageMargins = false;
    bool isShowSoundFlags = false;
    bool isMarkIrregularMeasures = false;

    bool operator==(const ScoreConfig& other) const = default;
};

// Which of the score's view flags changed.
enum class ScoreConfigType : uint8_t {
    ShowInvisibleElements = 0,
    ShowUnprintableElements,
    ShowFrames,
    ShowPageMargins,
    ShowSoundFlags,
    MarkIrregularMeasures,
};

// The user-interface view a canvas transform came from; only passed through.
class NotationPaintView;

// What the element filters look for; a first staff of -1 means every staff.
struct FilterElementsOptions {
    virtual ~FilterElementsOptions() = default;

    engraving::ElementType elementType = engraving::ElementType::INVALID;
    int staffStart = -1;
    int staffEnd = -1;
    int voice = -1;
    const engraving::System* system = nullptr;
    engraving::Fraction durationTicks = engraving::Fraction(-1, 1);
    engraving::Fraction beat = engraving::Fraction(0, 0);
    const engraving::Measure* measure = nullptr;
    bool bySubtype = false;
    int subtype = 0;

    virtual bool isNotesOptions() const { return false; }
};

// The note criteria of a note filter, as the engraving note pattern takes them.
struct FilterNotesOptions : public FilterElementsOptions {
    int pitch = -1;
    int string = -1;
    int tpc = -9; // the invalid spelling: any (-1 is F double flat)
    bool byNotehead = false;
    engraving::NoteHeadGroup notehead = engraving::NoteHeadGroup::HEAD_NORMAL;
    engraving::DurationType durationType = engraving::DurationType::V_INVALID;
    engraving::Fraction durationTicksNote = engraving::Fraction(-1, 1);

    bool isNotesOptions() const override { return true; }
};

// One part to create in a new score.
struct PartInstrument {
    orva::ID partId;
    const engraving::InstrumentTemplate* instrumentTemplate = nullptr;
    bool isExistingPart = false;
    bool isSoloist = false;
};

using PartInstrumentList = std::vector<PartInstrument>;

using IDList = std::vector<orva::ID>;

//! Where moved parts or staves land relative to the destination.
enum class InsertMode : uint8_t {
    Before = 0,
    After = 1,
};

//! An instrument of a part: its main instrument at tick -1/1, else the instrument change at the tick.
struct InstrumentKey {
    orva::String instrumentId;
    orva::ID partId;
    engraving::Fraction tick = engraving::Fraction(-1, 1);
};

// The options of a new score.
struct ScoreCreateOptions {
    bool withTempo = false;
    struct Tempo {
        int32_t bpm = 120;
        engraving::DurationType beat = engraving::DurationType::V_QUARTER;
        bool dotted = false;
    } tempo;
    engraving::Fraction timeSig = engraving::Fraction(4, 4);
    engraving::TimeSigType timeSigType = engraving::TimeSigType::NORMAL;
    engraving::Key key = engraving::Key::C;
    int32_t measureCount = 32;
    bool withPickupMeasure = false;
    engraving::Fraction pickupTimeSig = engraving::Fraction(1, 4);
    PartInstrumentList parts;
    engraving::ScoreOrder order;
};
}
