#pragma once

#include <cstdint>
#include <vector>

// The two large id enumerations without their values. Headers that only pass ids
// around include this one; sources that name values include types/symid.h or
// style/styledef.h. A new symbol or style setting then recompiles only those sources.
namespace tes::engraving {
// A value-initialised SymId, SymId {}, is noSym: the one value such headers may name.
enum class SymId : int32_t;

// Symbols laid out left to right.
using SymIdList = std::vector<SymId>;

namespace _Sid {
enum class Sid : int16_t;
}
using Sid = _Sid::Sid;
}
