#pragma once

#include <memory>

#include <QObject>

#include "engraving/dom/segmenttype.h"
#include "engraving/types/fraction.h"
#include "engraving/types/types.h"

namespace tes::engraving {
class EngravingItem;
class InputState;
class Score;
class Segment;
}

namespace tes::engraving::apiv1 {
class EngravingItem;
class Fraction;
class Measure;
class Score;
class Segment;
class Staff;
Q_MOC_INCLUDE("engraving/api/v1/elements.h")
Q_MOC_INCLUDE("engraving/api/v1/part.h")
Q_MOC_INCLUDE("engraving/api/v1/score.h")

//! A script's position in a score, one segment and one track at a time, for walking the
//! score and entering notes, rests, tuplets and other items there.
class Cursor : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int track READ track WRITE setTrack)
    Q_PROPERTY(int staffIdx READ staffIdx WRITE setStaffIdx)
    Q_PROPERTY(tes::engraving::apiv1::Staff* staff READ staff WRITE setStaff)
    Q_PROPERTY(int voice READ voice WRITE setVoice)
    Q_PROPERTY(int filter READ filter WRITE setFilter)
    Q_PROPERTY(int tick READ tick)
    Q_PROPERTY(int utick READ utick)
    Q_PROPERTY(tes::engraving::apiv1::Fraction* fraction READ fraction)
    Q_PROPERTY(double tempo READ tempo)
    Q_PROPERTY(int keySignature READ keySignature)
    Q_PROPERTY(tes::engraving::apiv1::Score* score READ score WRITE setScore)
    Q_PROPERTY(tes::engraving::apiv1::EngravingItem* element READ element)
    Q_PROPERTY(tes::engraving::apiv1::Segment* segment READ segment)
    Q_PROPERTY(tes::engraving::apiv1::Measure* measure READ measure)
    Q_PROPERTY(int stringNumber READ stringNumber WRITE setStringNumber)
    Q_PROPERTY(tes::engraving::apiv1::Cursor::InputStateMode inputStateMode READ inputStateMode WRITE setInputStateMode)

public:
    enum RewindMode {
        SCORE_START = 0,
        SELECTION_START = 1,
        SELECTION_END = 2,
    };
    Q_ENUM(RewindMode)

    enum InputStateMode {
        INPUT_STATE_INDEPENDENT = 0,
        INPUT_STATE_SYNC_WITH_SCORE = 1,
    };
    Q_ENUM(InputStateMode)

    explicit Cursor(QObject* parent = nullptr);
    explicit Cursor(tes::engraving::Score* score);
    ~Cursor() override;

    int track() const;
    void setTrack(int t);
    int staffIdx() const;
    void setStaffIdx(int s);
    Staff* staff() const;
    void setStaff(Staff* s);
    int voice() const;
    void setVoice(int v);
    int filter() const { return m_filter; }
    void setFilter(int f) { m_filter = f; }
    int tick() const;
    int utick() const;
    Fraction* fraction() const;
    double tempo() const;
    int keySignature() const;
    Score* score() const;
    void setScore(Score* s);
    EngravingItem* element() const;
    Segment* segment() const;
    Measure* measure() const;
    int stringNumber() const;
    void setStringNumber(int v);
    InputStateMode inputStateMode() const { return m_inputStateMode; }
    void setInputStateMode(InputStateMode mode);

    Q_INVOKABLE void rewind(tes::engraving::apiv1::Cursor::RewindMode mode);
    Q_INVOKABLE void rewindToTick(int tick);
    Q_INVOKABLE void rewindToFraction(tes::engraving::apiv1::Fraction* f);
    Q_INVOKABLE double time(bool includeRepeats = false) const;
    Q_INVOKABLE bool next();
    Q_INVOKABLE bool nextMeasure();
    Q_INVOKABLE bool prev();
    Q_INVOKABLE void add(tes::engraving::apiv1::EngravingItem* wrapped);
    Q_INVOKABLE void addNote(int pitch, bool addToChord = false);
    Q_INVOKABLE void addRest();
    Q_INVOKABLE void addTuplet(tes::engraving::apiv1::Fraction* ratio, tes::engraving::apiv1::Fraction* duration);
    Q_INVOKABLE void setDuration(int z, int n);

    //! The score the cursor works on, null once that score is gone.
    tes::engraving::Score* rawScore() const;
    //! The current segment, or null: also when an edit since has removed it from the score.
    tes::engraving::Segment* currentSegment() const;

private:
    tes::engraving::InputState* inputState() const;
    //! The input state the score's note entry is to use: the own one, or null in
    //! synchronised mode (the score's own).
    tes::engraving::InputState* externalInputState() const;
    void setSegment(tes::engraving::Segment* s);
    tes::engraving::EngravingItem* currentElement() const;
    void nextInTrack();
    void prevInTrack();
    void changeTrack(long long t);
    SegmentType segmentFilter() const { return static_cast<SegmentType>(m_filter); }
    tes::engraving::Fraction currentTick() const;
    //! Places the item at the cursor; false when the place takes no item of its kind.
    bool place(tes::engraving::EngravingItem* item);

    tes::engraving::Score* m_score = nullptr;
    int m_filter = static_cast<int>(SegmentType::ChordRest);
    std::unique_ptr<tes::engraving::InputState> m_inputState;
    InputStateMode m_inputStateMode = INPUT_STATE_INDEPENDENT;
};
}
