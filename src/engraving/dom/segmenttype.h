#pragma once

#include <cstdint>

namespace tes::engraving {
//! The kind of a segment: one bit of a 32-bit set. At one tick the kinds of a
//! measure follow the order of the values. Queries take a mask and accept a
//! segment whose kind has a bit in common with it.
enum class SegmentType : uint32_t {
    Invalid = 0x0,
    BeginBarLine = 0x1,
    HeaderClef = 0x2,
    KeySig = 0x4,
    Ambitus = 0x8,
    Breath = 0x10,
    TimeSig = 0x20,
    StartRepeatBarLine = 0x40,
    ClefRepeatStartCourtesy = 0x80,
    KeySigRepeatStartCourtesy = 0x100,
    TimeSigRepeatStartCourtesy = 0x200,
    Clef = 0x400,
    BarLine = 0x800,
    TimeTick = 0x1000,
    ChordRest = 0x2000,
    ClefRepeatCourtesy = 0x4000,
    KeySigRepeatCourtesy = 0x8000,
    TimeSigRepeatCourtesy = 0x10000,
    EndBarLine = 0x20000,
    KeySigCourtesy = 0x40000,
    TimeSigCourtesy = 0x80000,

    All = 0xFFFFFFFF,
    BarLineType = BeginBarLine | StartRepeatBarLine | BarLine | EndBarLine,
    TimeSigType = TimeSig | TimeSigRepeatStartCourtesy | TimeSigRepeatCourtesy | TimeSigCourtesy,
    CourtesyTimeSigType = TimeSigRepeatStartCourtesy | TimeSigRepeatCourtesy | TimeSigCourtesy,
    CourtesyKeySigType = KeySigRepeatStartCourtesy | KeySigRepeatCourtesy | KeySigCourtesy,
    SpanningBarLineType = StartRepeatBarLine | BarLine | EndBarLine,
    CourtesyClefType = ClefRepeatStartCourtesy | ClefRepeatCourtesy,
};

constexpr SegmentType operator|(SegmentType a, SegmentType b)
{
    return static_cast<SegmentType>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}

constexpr SegmentType operator&(SegmentType a, SegmentType b)
{
    return static_cast<SegmentType>(static_cast<uint32_t>(a) & static_cast<uint32_t>(b));
}

//! Whether the kinds have a bit in common.
constexpr bool hasAny(SegmentType a, SegmentType b)
{
    return (static_cast<uint32_t>(a) & static_cast<uint32_t>(b)) != 0;
}
}
