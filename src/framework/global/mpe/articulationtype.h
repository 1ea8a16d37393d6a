#pragma once

// The ways in which a note can be played differently from plain. The numbers are part of
// the contract with articulation profiles, which key their patterns by them: the gaps
// stay unassigned and no named value may move.

#include <cstdint>
#include <functional>

namespace orva::mpe {
enum class ArticulationType : int8_t {
    Undefined = -1,

    Standard = 0,

    Staccato = 1,
    Staccatissimo = 2,
    Tenuto = 3,
    Marcato = 4,
    Accent = 5,
    SoftAccent = 6,
    LaissezVibrer = 7,
    Sforzando = 8,

    FadeIn = 9,
    FadeOut = 10,
    Harmonic = 11,
    JazzTone = 12,
    PalmMute = 13,
    Mute = 14,
    Open = 15,
    Pizzicato = 16,
    SnapPizzicato = 17,

    UpBow = 19,
    DownBow = 20,
    Detache = 21,
    Martele = 22,
    Jete = 23,
    ColLegno = 24,
    SulPonticello = 25,
    SulTasto = 26,

    GhostNote = 27,

    CrossNote = 28,
    SlashCrossNote = 29,
    CrossOrnateNote = 30,
    CircleNote = 31,
    CircleCrossNote = 32,
    CircleDotNote = 33,
    TriangleLeftNote = 34,
    TriangleRightNote = 35,
    TriangleUpNote = 36,
    TriangleDownNote = 37,
    TriangleRoundDownNote = 38,
    DiamondNote = 39,
    MoonNote = 40,
    PlusNote = 41,
    SlashNote = 42,
    SquareNote = 43,
    SlashedBackwardsNote = 44,
    SlashedForwardsNote = 45,

    Fall = 46,
    RoughFall = 47,
    Doit = 48,
    Plop = 49,
    Scoop = 50,
    BrassBend = 51,

    VolumeSwell = 56,
    Vibrato = 57,
    WideVibrato = 58,

    Tremolo8th = 61,
    Tremolo16th = 62,
    Tremolo32nd = 63,
    Tremolo64th = 64,
    TremoloBuzz = 65,

    TrillBaroque = 66,
    ShortTrill = 67,
    Mordent = 68,
    ShortTrillBaroque = 69,

    PrallMordent = 71,

    UpMordent = 73,
    DownMordent = 74,
    Tremblement = 75,
    UpPrall = 76,
    PrallUp = 77,
    PrallDown = 78,
    LinePrall = 79,

    Turn = 81,
    InvertedTurn = 82,
    PreAppoggiatura = 83,
    PostAppoggiatura = 84,
    Acciaccatura = 85,

    Distortion = 87,
    Overdrive = 88,
    Slap = 89,
    Pop = 90,
    LeftHandTapping = 91,
    RightHandTapping = 92,
    ContinuousGlissando = 93,
    Breath = 94,

    MalletBellOnTable = 95,
    MalletBellSuspended = 96,
    MalletLift = 97,
    Pluck = 98,
    PluckLift = 99,
    Gyro = 100,
    Martellato = 101,
    MartellatoLift = 102,
    HandMartellato = 103,
    MutedMartellato = 104,
    ThumbDamp = 105,
    BrushDamp = 106,
    Ring = 107,
    RingTouch = 108,
    SingingBell = 109,
    HandbellVibrato = 110,
    Swing = 111,
    Echo = 112,

    Trill = 113,
    Crescendo = 114,
    Diminuendo = 115,
    DiscreteGlissando = 116,
    Legato = 117,
    LetRing = 118,
    GuitarBend = 119,

    Arpeggio = 120,
    ArpeggioUp = 121,
    ArpeggioDown = 122,
    ArpeggioStraightUp = 123,
    ArpeggioStraightDown = 124,
};

//! Keyed by the byte value.
struct ArticulationTypeHash {
    size_t operator()(ArticulationType t) const noexcept { return std::hash<int>()(static_cast<int>(t)); }
};

//! An articulation that spans more than one note or chord (the values 113 to 124): each
//! chord under it plays only its share.
bool isMultiNoteArticulation(ArticulationType type);
}
