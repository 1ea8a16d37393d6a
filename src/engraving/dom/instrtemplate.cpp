#include "instrtemplate.h"

#include "drumset.h"

using namespace tes::engraving;
using orva::String;

namespace tes::engraving {
std::vector<InstrumentGroup*> instrumentGroups;
std::vector<InstrumentFamily*> instrumentFamilies;
}

InstrumentTemplate::InstrumentTemplate() = default;

InstrumentTemplate::InstrumentTemplate(const InstrumentTemplate& other)
{
    init(other);
}

InstrumentTemplate& InstrumentTemplate::operator=(const InstrumentTemplate& other)
{
    if (this != &other) {
        init(other);
    }
    return *this;
}

InstrumentTemplate::~InstrumentTemplate() = default;

void InstrumentTemplate::init(const InstrumentTemplate& t)
{
    // The articulation list stays the template's own.
    id = t.id;
    soundId = t.soundId;
    trackName = t.trackName;
    longNames = t.longNames;
    shortNames = t.shortNames;
    musicXmlId = t.musicXmlId;
    staffCount = t.staffCount;
    trait = t.trait;
    minPitchA = t.minPitchA;
    maxPitchA = t.maxPitchA;
    minPitchP = t.minPitchP;
    maxPitchP = t.maxPitchP;
    transpose = t.transpose;
    useDrumset = t.useDrumset;
    drumset = t.drumset ? std::make_unique<Drumset>(*t.drumset) : nullptr;
    stringData = t.stringData;
    midiActions = t.midiActions;
    channel = t.channel;
    family = t.family;
    clefTypes = t.clefTypes;
    singleNoteDynamics = t.singleNoteDynamics;
    glissandoStyle = t.glissandoStyle;
}

ClefTypeList InstrumentTemplate::clefType(size_t staffIdx) const
{
    if (staffIdx < staffCount && staffIdx < MAX_STAVES) {
        return clefTypes[staffIdx];
    }
    return clefTypes[0];
}

void InstrumentGroup::clear()
{
    for (InstrumentTemplate* t : instrumentTemplates) {
        delete t;
    }
    instrumentTemplates.clear();
}

InstrumentIndex::InstrumentIndex(int g, int t, InstrumentTemplate* it)
    : groupIndex(g), instrTemplateIndex(t), instrTemplate(it)
{
    for (const InstrumentGroup* group : instrumentGroups) {
        totalInstrTemplates += group->instrumentTemplates.size();
    }
}

void tes::engraving::clearInstrumentTemplates()
{
    for (InstrumentGroup* g : instrumentGroups) {
        delete g;
    }
    instrumentGroups.clear();
    for (InstrumentFamily* f : instrumentFamilies) {
        delete f;
    }
    instrumentFamilies.clear();
}

InstrumentTemplate* tes::engraving::searchTemplate(const String& name)
{
    for (const InstrumentGroup* g : instrumentGroups) {
        for (InstrumentTemplate* it : g->instrumentTemplates) {
            if (it->id == name) {
                return it;
            }
        }
    }
    return nullptr;
}

InstrumentIndex tes::engraving::searchTemplateIndexForId(const String& id)
{
    int instIndex = 0;
    int grpIndex = 0;
    for (const InstrumentGroup* g : instrumentGroups) {
        for (InstrumentTemplate* it : g->instrumentTemplates) {
            if (it->id == id) {
                return InstrumentIndex(grpIndex, instIndex, it);
            }
            ++instIndex;
        }
        ++grpIndex;
    }
    return InstrumentIndex(-1, -1, nullptr);
}

InstrumentTemplate* tes::engraving::searchTemplateForMidiProgram(int bank, int program, bool useDrumset)
{
    for (const InstrumentGroup* g : instrumentGroups) {
        for (InstrumentTemplate* it : g->instrumentTemplates) {
            if (it->useDrumset != useDrumset) {
                continue;
            }
            for (const InstrChannel& c : it->channel) {
                if (c.bank() == bank && c.program() == program) {
                    return it;
                }
            }
        }
    }
    return nullptr;
}

InstrumentTemplate* tes::engraving::searchTemplateForInstrNameList(const std::vector<String>& nameList, bool useDrumset,
                                                                   bool caseSensitive)
{
    static constexpr int BEST_POSSIBLE = 7;
    InstrumentTemplate* best = nullptr;
    int bestScore = 0;
    auto equal = [caseSensitive](const String& a, const String& b) {
        return caseSensitive ? a == b : a.isEqualIgnoreCase(b);
    };
    for (const String& name : nameList) {
        if (name.empty()) {
            continue;
        }
        for (const InstrumentGroup* g : instrumentGroups) {
            for (InstrumentTemplate* it : g->instrumentTemplates) {
                if (it->useDrumset != useDrumset) {
                    continue;
                }
                int score = equal(name, it->trackName) ? 4 : 0;
                for (const StaffName& sn : it->longNames) {
                    if (equal(name, sn.name())) {
                        score += 2;
                        break;
                    }
                }
                for (const StaffName& sn : it->shortNames) {
                    if (equal(name, sn.name())) {
                        score += 1;
                        break;
                    }
                }
                if (score > bestScore) {
                    best = it;
                    bestScore = score;
                    if (bestScore == BEST_POSSIBLE) {
                        return best;
                    }
                }
            }
        }
    }
    if (best) {
        return best;
    }

    // "drum", an optional space, then "set" or "kit", in any letter case.
    auto namesDrumKit = [](const String& name) {
        const String lower = name.toLower();
        for (size_t at = lower.indexOf(String(u"drum")); at != orva::nidx; at = lower.indexOf(String(u"drum"), at + 1)) {
            size_t rest = at + 4;
            if (rest < lower.size() && lower.at(rest) == u' ') {
                ++rest;
            }
            const String word = lower.mid(rest, 3);
            if (word == u"set" || word == u"kit") {
                return true;
            }
        }
        return false;
    };
    for (const String& name : nameList) {
        if (name.empty()) {
            continue;
        }
        if (namesDrumKit(name)) {
            return searchTemplate(u"drumset");
        }
        if (name.contains(u"drum", orva::CaseSensitivity::CaseInsensitive)
            || name.contains(u"percussion", orva::CaseSensitivity::CaseInsensitive)) {
            return searchTemplate(u"percussion-synthesizer");
        }
        if (name.contains(u"piano", orva::CaseSensitivity::CaseInsensitive)) {
            return searchTemplate(u"piano");
        }
    }
    return nullptr;
}
