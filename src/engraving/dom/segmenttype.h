#pragma once

#include <cstdint>

namespace tes::engraving {
//! The kind of a segment: one bit of a 32-bit set.
enum class SegmentType : uint32_t {
    Invalid = 0x0,
    BeginBarLine = 0x1,
    HeaderClef = 0x2,
    KeySig = 0x4,
    Ambitus = 0x8,
    Breath = 0x10,
    TimeSig = 0x20,
    StartRepeatBarLine = 0x40,
    ClefStartRepeatAnnounce = 0x80,
    KeySigStartRepeatAnnounce = 0x100,
    TimeSigStartRepeatAnnounce = 0x200,
    Clef = 0x400,
    BarLine = 0x800,
    TimeTick = 0x1000,
    ChordRest = 0x2000,
    ClefRepeatAnnounce = 0x4000,
    KeySigRepeatAnnounce = 0x8000,
    TimeSigRepeatAnnounce = 0x10000,
    EndBarLine = 0x20000,
    KeySigAnnounce = 0x40000,
    TimeSigAnnounce = 0x80000,
};
}
