#pragma once

// A named scheme for the order of instruments in a score: families gathered into sections,
// catch-all groups for soloists and unlisted instruments, and each section's brackets.

#include <map>
#include <vector>

#include "global/types/string.h"
#include "global/types/translatablestring.h"

namespace tes::engraving {
class InstrumentTemplate;
class Score;
class XmlReader;
class XmlWriter;

//! The family an instrument is counted under in one order.
struct InstrumentOverwrite {
    orva::String id;
    orva::String name;
};

//! One group of an order: a family, or a catch-all for soloists or unsorted instruments.
struct ScoreGroup {
    orva::String family;
    orva::String section;
    orva::String unsorted;
    bool familyFlag = true;
    bool bracket = false;
    bool barLineSpan = true;
    bool thinBracket = true;
};

struct ScoreOrder {
    static constexpr const char16_t* kSoloistsId = u"<soloists>";
    static constexpr const char16_t* kUnsortedId = u"<unsorted>";
    static constexpr const char16_t* kCustomId = u"custom";

    orva::String id;
    orva::TranslatableString name;
    std::map<orva::String, InstrumentOverwrite> instrumentMap;
    std::vector<ScoreGroup> groups;
    bool customized = false;

    ScoreOrder() = default;

    bool operator==(const ScoreOrder& other) const { return id == other.id; }
    bool operator!=(const ScoreOrder& other) const { return !(*this == other); }

    ScoreOrder clone() const { return *this; }
    bool isValid() const { return !id.empty(); }
    bool isCustom() const { return id == kCustomId; }
    orva::String getName() const;

    ScoreGroup newUnsortedGroup(const orva::String& group, const orva::String& section) const;
    bool hasGroup(const orva::String& family, const orva::String& unsorted = orva::String()) const;
    //! The group an instrument of the family and catalogue group goes to.
    ScoreGroup getGroup(const orva::String& family, const orva::String& instrumentGroup) const;
    //! Whether the sorting indexes, in part order, follow the order (never decrease).
    bool isScoreOrder(const std::vector<int>& indices) const;

    // Applying an order to a score
    //! The family a part of the template is sorted by.
    orva::String getFamilyName(const InstrumentTemplate* templ, bool soloist) const;
    //! Group index times the catalogue's template count plus the template's sequence order;
    //! 0 for an instrument missing from the catalogue.
    int instrumentSortingIndex(const orva::String& instrumentId, bool soloist) const;
    bool isScoreOrder(const Score* score) const;
    //! Recreates the score's brackets and bar-line spans from the groups, through undo.
    void setBracketsAndBarlines(Score* score) const;
    //! Maps the catalogue family of every part's instrument that the map does not hold yet.
    void updateInstruments(const Score* score);

    //! Reads the "Order" element at which the reader stands. A section's "brackets"
    //! attribute is not read: family groups of a section always get a bracket.
    void read(XmlReader& e);
    //! Writes nothing for an order that is not valid.
    void write(XmlWriter& xml) const;

private:
    void readInstrument(XmlReader& e);
    void readSection(XmlReader& e);
};
}
