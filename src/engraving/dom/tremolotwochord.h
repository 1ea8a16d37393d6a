#pragma once

#include <utility>
#include <vector>

#include "global/types/geometry.h"
#include "draw/types/painterpath.h"

#include "beambase.h"
#include "durationtype.h"
#include "engraving/types/types.h"

namespace tes::engraving {
class Chord;

//! How the inner strokes of a two-chord tremolo are drawn.
enum class TremoloStyle : uint8_t {
    DEFAULT = 0,
    TRADITIONAL = 1,
    //! Inner strokes shortened so that they do not touch the stems.
    TRADITIONAL_ALTERNATE = 2,
};

//! A two-chord tremolo: strokes between two chords telling them to alternate rapidly. Its
//! parent is the first chord; only the "between notes" types C8 to C64 are accepted.
class TremoloTwoChord : public BeamBase
{
    OBJECT_ALLOCATOR(engraving, TremoloTwoChord)

public:
    explicit TremoloTwoChord(Chord* parent);
    //! Type, chords and duration type are copied; play, stroke style and path start afresh.
    TremoloTwoChord(const TremoloTwoChord& other);
    TremoloTwoChord& operator=(const TremoloTwoChord&) = delete;
    //! Both chords still pointing here are released (and given back their own values).
    ~TremoloTwoChord() override;

    TremoloTwoChord* clone() const override;

    TremoloType tremoloType() const { return m_tremoloType; }
    //! C8 to C64 only; anything else is refused with an assertion.
    void setTremoloType(TremoloType t);
    int subtype() const override { return static_cast<int>(m_tremoloType); }
    //! Strokes: 1 to 4.
    int lines() const { return m_lines; }
    //! 1/8 to 1/64 for 1 to 4 strokes; 0 for anything else.
    Fraction tremoloLen() const;

    Chord* chord1() const { return m_chord1; }
    void setChord1(Chord* c) { m_chord1 = c; }
    Chord* chord2() const { return m_chord2; }
    void setChord2(Chord* c) { m_chord2 = c; }
    const TDuration& durationType() const { return m_durationType; }
    void setDurationType(const TDuration& d);
    bool playTremolo() const { return m_playTremolo; }
    TremoloStyle tremoloStyle() const { return m_tremoloStyle; }
    //! The stroke style takes effect only on a half-note tremolo outside tablature.
    bool customStyleApplicable() const;

    //! Spatium units.
    double minHeight() const;
    //! The chords sit on two staves with their stems turned towards each other.
    bool crossStaffBeamBetween() const;
    //! The larger and the smaller staff move of the chords present (0 without any).
    int maxCRMove() const;
    int minCRMove() const;
    //! A fixed direction also turns both chords' stems.
    void setDirection(DirectionV d) override;
    //! The strokes of a lone tremolo (palette cell) for a horizontal stretch.
    orva::draw::PainterPath basePath(double stretch = 0) const;
    const orva::draw::PainterPath& path() const { return m_path; }
    void computeShape();

    PropertyValue getProperty(Pid id) const override;
    bool setProperty(Pid id, const PropertyValue& v) override;
    PropertyValue propertyDefault(Pid id) const override;
    //! Back to the computed stroke position and the automatic direction, undoably.
    void reset() override;
    //! Both chords lay out again (the tremolo itself when a chord is missing).
    void triggerLayout() const override;
    //! Also forgets the chords' beamlets that were segments of this tremolo.
    void clearBeamSegments() override;

    // Stroke position of the current direction, in spaces below the tremolo's page y
    std::pair<double, double> beamPos() const;
    //! Makes the position the user's: flags it modified and not generated.
    void setBeamPos(const std::pair<double, double>& bp);

    // Editing: grip 0 the strokes' start, 1 their end, 2 both
    //! Moves both ends by the pointer's vertical movement; the canvas rectangle to repaint.
    orva::RectF drag(EditData& ed) override;
    void dragGrip(EditData& ed) override;
    int gripsCount() const override { return 3; }
    Grip initialEditModeGrip() const override { return Grip::END; }
    Grip defaultGrip() const override { return Grip::MIDDLE; }
    std::vector<orva::PointF> gripsPositions(const EditData& ed) const override;

    orva::TranslatableString subtypeUserName() const override;
    orva::String accessibleInfo() const override;
    bool isEditable() const override { return true; }
    bool isMovable() const override { return true; }
    bool needStartEditingAfterSelecting() const override { return true; }
    //! Visited once, from the first chord of the pair.
    void scanElements(std::function<void(EngravingItem*)> func) override;

    // User stroke heights per direction (index 1 for a user direction up), relative to the page y
    double userPy1(int directionIdx) const { return m_userPy1[directionIdx & 1]; }
    double userPy2(int directionIdx) const { return m_userPy2[directionIdx & 1]; }
    void setUserPy(int directionIdx, double py1, double py2)
    {
        m_userPy1[directionIdx & 1] = py1;
        m_userPy2[directionIdx & 1] = py2;
    }
    int userDirectionIdx() const { return directionIdx(); }

private:
    double chordMag() const;
    //! Records a user stroke position (in page units below the tremolo) undoably.
    void undoSetBeamPos(double py1, double py2);

    TremoloType m_tremoloType = TremoloType::INVALID_TREMOLO;
    Chord* m_chord1 = nullptr;
    Chord* m_chord2 = nullptr;
    TDuration m_durationType;
    bool m_playTremolo = true;
    int m_lines = 0;
    TremoloStyle m_tremoloStyle = TremoloStyle::DEFAULT;
    orva::draw::PainterPath m_path;
    // User stroke heights per direction
    double m_userPy1[2] = { 0.0, 0.0 };
    double m_userPy2[2] = { 0.0, 0.0 };
};
}
