#pragma once

#include <memory>
#include <vector>

#include "global/async/channel.h"
#include "global/async/notification.h"
#include "global/types/geometry.h"
#include "global/types/ret.h"

#include "engraving/dom/input.h"
#include "engraving/dom/noteentry.h"
#include "engraving/dom/tuplet.h"
#include "engraving/types/fraction.h"
#include "engraving/types/symid.h"

namespace tes::engraving {
class Slur;
enum class AccidentalType : uint8_t;
enum class UpDownMode : uint8_t;
}

namespace tes::notation {
using NoteInputMethod = engraving::NoteEntryMethod;
using NoteInputParams = engraving::NoteInputParams;
using NoteVal = engraving::NoteVal;
using NoteValList = std::vector<engraving::NoteVal>;
using Pad = engraving::Pad;
using PitchMode = engraving::UpDownMode;
using SymbolId = engraving::SymId;

//! How a typed pitch is entered.
enum class NoteAddingMode : uint8_t {
    AddToChord = 0,
    EnterNote = 1,
    InsertNote = 2,
};

// The options of a tuplet added at the input position or to the selected chords and rests.
struct TupletOptions {
    engraving::Fraction ratio = engraving::Fraction(-1, 1);
    engraving::TupletNumberType numberType = engraving::TupletNumberType::SHOW_NUMBER;
    engraving::TupletBracketType bracketType = engraving::TupletBracketType::AUTO_BRACKET;
    //! The denominator follows from the input duration.
    bool autoBaseLength = false;
};

//! All seven fields equal.
bool noteValsEqual(const engraving::NoteVal& a, const engraving::NoteVal& b);

// Note input of a notation: the mode, the score's input state and the entering of music.
class INotationNoteInput
{
public:
    virtual ~INotationNoteInput() = default;

    virtual bool isNoteInputMode() const = 0;
    virtual engraving::InputState& state() = 0;

    virtual void startNoteInput(NoteInputMethod method = NoteInputMethod::BY_NOTE_NAME, bool focusNotation = true) = 0;
    // Leaves note-input mode; with resetState the input position is cleared too.
    virtual void endNoteInput(bool resetState = false) = 0;
    virtual ivra::async::Channel<bool> noteInputStarted() const = 0;
    virtual ivra::async::Notification noteInputEnded() const = 0;

    virtual bool usingNoteInputMethod(NoteInputMethod method) const = 0;
    virtual void setNoteInputMethod(NoteInputMethod method) = 0;

    virtual void addNote(const NoteInputParams& params, NoteAddingMode addingMode) = 0;
    virtual void padNote(const Pad& pad) = 0;
    virtual orva::Ret putNote(const orva::PointF& pos, bool replace, bool insert) = 0;
    virtual void removeNote(const orva::PointF& pos) = 0;
    virtual void addTuplet(const TupletOptions& options) = 0;

    virtual void doubleNoteInputDuration() = 0;
    virtual void halveNoteInputDuration() = 0;

    virtual void addSlur(engraving::Slur* slur) = 0;
    virtual void resetSlur() = 0;

    virtual void addTie() = 0;
    virtual void addLaissezVib() = 0;

    virtual void setInputNote(const NoteInputParams& params) = 0;
    virtual void setInputNotes(const NoteValList& notes) = 0;
    virtual void moveInputNotes(bool up, PitchMode mode) = 0;
    virtual void setRestMode(bool rest) = 0;
    virtual void setAccidental(engraving::AccidentalType accidentalType) = 0;
    virtual void setArticulation(SymbolId articulationSymbolId) = 0;
    virtual void setDrumNote(int note) = 0;
    virtual void setCurrentVoice(engraving::voice_idx_t voiceIndex) = 0;
    virtual void setCurrentTrack(engraving::track_idx_t trackIndex) = 0;

    //! The input cursor around the input position; empty outside note input.
    virtual orva::RectF cursorRect() const = 0;

    // Sent when note input adds a note.
    virtual ivra::async::Notification noteAdded() const = 0;
    // Sent on every change of mode, method, position or prepared notes.
    virtual ivra::async::Notification stateChanged() const = 0;
};

using INotationNoteInputPtr = std::shared_ptr<INotationNoteInput>;
}
