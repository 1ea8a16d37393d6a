#pragma once

#include <map>
#include <string>
#include <vector>

#include "global/modularity/imoduleinterface.h"
#include "global/types/string.h"

namespace tes::engraving {
class InstrumentTemplate;
struct InstrumentGenre;
struct InstrumentGroup;
struct ScoreOrder;
}

namespace tes::notation {
//! One tuning of a string count: its translated name and one MIDI pitch per string.
struct StringTuningPreset {
    std::string name;
    std::vector<int> value;
    bool useFlats = false;
};

//! The tunings of one string count.
struct StringTuningsInfo {
    size_t number = 0;
    std::vector<StringTuningPreset> presets;
};

//! Presets by instrument family id, or by instrument id for instruments of no family.
using StringTuningsMap = std::map<std::string, std::vector<StringTuningsInfo> >;

using InstrumentTemplateList = std::vector<const engraving::InstrumentTemplate*>;

//! The catalogue of instruments, score orders, genres and groups, with the string-tuning
//! presets. Lookups of ids that are not there answer a default object, never null.
class IInstrumentsRepository : public ivra::modularity::IModuleGlobalInterface
{
    INTERFACE_ID(IInstrumentsRepository)

public:
    ~IInstrumentsRepository() override = default;

    virtual const InstrumentTemplateList& instrumentTemplates() const = 0;
    virtual const engraving::InstrumentTemplate& instrumentTemplate(const orva::String& instrumentId) const = 0;
    virtual const std::vector<engraving::ScoreOrder>& orders() const = 0;
    virtual const engraving::ScoreOrder& order(const orva::String& id) const = 0;
    virtual const std::vector<engraving::InstrumentGenre*>& genres() const = 0;
    virtual const std::vector<engraving::InstrumentGroup*>& groups() const = 0;
    virtual const StringTuningsMap& stringTuningsPresets() const = 0;
};
}
