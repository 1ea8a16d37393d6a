#include "read206.h"

#include <array>
#include <string_view>
#include <unordered_map>

#include "global/log.h"

#include "engraving/dom/accidental.h"
#include "engraving/rw/read400/readcontext.h"
#include "engraving/rw/read400/tread.h"
#include "engraving/rw/xmlreader.h"

using namespace orva;

namespace tes::engraving::read206 {
namespace {
struct R206ArticName {
    SymId id;
    std::string_view name;
};

// Index order matters: old files may give the row number instead of the name.
constexpr std::array<R206ArticName, 43> R206_ARTICULATION_NAMES = { {
    { SymId::fermataAbove, "fermata" },
    { SymId::fermataShortAbove, "shortfermata" },
    { SymId::fermataLongAbove, "longfermata" },
    { SymId::fermataVeryLongAbove, "verylongfermata" },
    { SymId::articAccentAbove, "sforzato" },
    { SymId::articStaccatoAbove, "staccato" },
    { SymId::articStaccatissimoAbove, "staccatissimo" },
    { SymId::articTenutoAbove, "tenuto" },
    { SymId::articTenutoStaccatoAbove, "portato" },
    { SymId::articMarcatoAbove, "marcato" },
    { SymId::guitarFadeIn, "fadein" },
    { SymId::guitarFadeOut, "fadeout" },
    { SymId::guitarVolumeSwell, "volumeswell" },
    { SymId::wiggleSawtooth, "wigglesawtooth" },
    { SymId::wiggleSawtoothWide, "wigglesawtoothwide" },
    { SymId::wiggleVibratoLargeFaster, "wigglevibratolargefaster" },
    { SymId::wiggleVibratoLargeSlowest, "wigglevibratolargeslowest" },
    { SymId::brassMuteOpen, "ouvert" },
    { SymId::brassMuteClosed, "plusstop" },
    { SymId::stringsUpBow, "upbow" },
    { SymId::stringsDownBow, "downbow" },
    { SymId::ornamentTurnInverted, "reverseturn" },
    { SymId::ornamentTurn, "turn" },
    { SymId::ornamentTrill, "trill" },
    { SymId::ornamentShortTrill, "prall" },
    { SymId::ornamentMordent, "mordent" },
    { SymId::ornamentTremblement, "prallprall" },
    { SymId::ornamentPrallMordent, "prallmordent" },
    { SymId::ornamentUpPrall, "upprall" },
    { SymId::ornamentUpMordent, "upmordent" },
    { SymId::ornamentDownMordent, "downmordent" },
    { SymId::ornamentPrallDown, "pralldown" },
    { SymId::ornamentPrallUp, "prallup" },
    { SymId::ornamentLinePrall, "lineprall" },
    { SymId::ornamentPrecompSlide, "schleifer" },
    { SymId::pluckedSnapPizzicatoAbove, "snappizzicato" },
    { SymId::stringsThumbPosition, "thumb" },
    { SymId::luteFingeringRHThumb, "lutefingeringthumb" },
    { SymId::luteFingeringRHFirst, "lutefingering1st" },
    { SymId::luteFingeringRHSecond, "lutefingering2nd" },
    { SymId::luteFingeringRHThird, "lutefingering3rd" },
    { SymId::ornamentPrecompMordentUpperPrefix, "downprall" },
    { SymId::ornamentPrecompMordentUpperPrefix, "ornamentDownPrall" },
} };

struct R206AccidentalName {
    std::string_view name;
    int type;
};

constexpr std::array<R206AccidentalName, 22> R206_ACCIDENTAL_NAMES = { {
    { "none", 0 }, { "flat", 1 }, { "natural", 2 }, { "sharp", 3 }, { "double sharp", 4 },
    { "double flat", 5 }, { "flat-slash", 28 }, { "flat-slash2", 27 }, { "mirrored-flat", 23 },
    { "mirrored-flat2", 24 }, { "sori", 89 }, { "sharp-slash", 25 }, { "sharp-slash2", 30 },
    { "sharp-slash3", 29 }, { "sharp-slash4", 26 }, { "sharp arrow up", 15 }, { "sharp arrow down", 16 },
    { "flat arrow up", 11 }, { "flat arrow down", 12 }, { "natural arrow up", 13 },
    { "natural arrow down", 14 }, { "koron", 90 },
} };

// Built on first use (thread-safe static) and kept until exit.
const std::unordered_map<std::string_view, int>& r206AccidentalMap()
{
    static const std::unordered_map<std::string_view, int> map = [] {
        std::unordered_map<std::string_view, int> m;
        m.reserve(R206_ACCIDENTAL_NAMES.size());
        for (const R206AccidentalName& row : R206_ACCIDENTAL_NAMES) {
            m.emplace(row.name, row.type);
        }
        return m;
    }();
    return map;
}
}

Ret Read206::readScoreFile(Score*, XmlReader&, rw::ReadInOutData*)
{
    LOGE() << "reading this file format version is not supported yet";
    return make_ret(Err::ErrBadFormat);
}

void Read206::doReadItem(EngravingItem*, XmlReader& xml)
{
    xml.skipCurrentElement();
}

SymId Read206::articulationNames2SymId206(const AsciiStringView& name)
{
    const std::string_view n(name.ascii() ? name.ascii() : "", name.size());
    for (const R206ArticName& row : R206_ARTICULATION_NAMES) {
        if (row.name == n) {
            return row.id;
        }
    }
    return SymId::noSym;
}

void Read206::readAccidental206(Accidental* a, XmlReader& e, read400::ReadContext& ctx)
{
    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        if (tag == "bracket") {
            const int i = e.readInt();
            if (i == 0 || i == 1) {
                a->setBracket(AccidentalBracket(i));
            }
        } else if (tag == "subtype") {
            const AsciiStringView text = e.readAsciiText();
            const std::string_view name(text.ascii() ? text.ascii() : "", text.size());
            const auto& map = r206AccidentalMap();
            const auto it = map.find(name);
            if (it == map.end()) {
                LOGD() << "invalid type " << name;
                a->setAccidentalType(AccidentalType(0));
            } else {
                a->setAccidentalType(AccidentalType(it->second));
            }
        } else if (tag == "role") {
            const int i = e.readInt();
            if (i == 0 || i == 1) {
                a->setRole(AccidentalRole(i));
            }
        } else if (tag == "small") {
            a->setSmall(e.readInt() != 0);
        } else if (!read400::TRead::readItemProperties(a, e, ctx)) {
            e.unknown();
        }
    }
}

VoiceAssignment Read206::readDynamicRange(int range)
{
    return range == 0 ? VoiceAssignment::ALL_VOICE_IN_STAFF : VoiceAssignment::ALL_VOICE_IN_INSTRUMENT;
}
}
