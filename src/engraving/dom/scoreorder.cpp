/*
 * Reads and writes instrument orders as XML, decides which group an instrument falls into, ranks
 * parts by those groups, and rebuilds a score's brackets and bar-line spans to match. read fills
 * groups in file order and instrumentMap with per-instrument family overrides. getFamilyName,
 * getGroup and instrumentSortingIndex then consult both when an order is applied. Group order is
 * the sorting order, and write relies on groups of one section lying next to each other. After
 * read, a catch-all group with no instrument group always exists for instruments nothing else
 * claims.
 */
#include "scoreorder.h"

#include "global/log.h"

#include "engraving/rw/xmlreader.h"
#include "engraving/rw/xmlwriter.h"
#include "engraving/editing/editstaff.h"

#include <algorithm>
#include <vector>

#include "bracketitem.h"
#include "instrtemplate.h"
#include "instrument.h"
#include "part.h"
#include "score.h"
#include "staff.h"

using namespace orva;
using namespace tes::engraving;

namespace {
constexpr const char* kScoreOrderContext = "engraving/scoreorder";

// Matching is case-insensitive, so "TRUE" reads as true; a missing attribute or any other text
// yields defValue, and the second case is logged.
bool readOrderBool(const XmlReader& e, const char* name, bool defValue)
{
    if (!e.hasAttribute(name)) {
        return defValue;
    }
    const String value = e.attribute(name).toLower();
    if (value == u"false") {
        return false;
    }
    if (value == u"true") {
        return true;
    }
    LOGD("invalid value \"%s\" for attribute \"%s\", using default \"%d\"",
         value.toStdString().c_str(), name, int(defValue));
    return defValue;
}

const char* orderBoolText(bool v)
{
    return v ? "true" : "false";
}
}

// A customized order keeps its base name and gets a translated suffix, so "Orchestral" is shown as
// "Orchestral (Customized)".
String ScoreOrder::getName() const
{
    if (customized) {
        return TranslatableString(kScoreOrderContext, "%1 (Customized)").arg(name).translated();
    }
    return name.translated();
}

// Catch-all groups never bracket or join bar lines, and familyFlag false makes write emit them as
// unsorted elements.
ScoreGroup ScoreOrder::newUnsortedGroup(const String& group, const String& section) const
{
    ScoreGroup sg;
    sg.family = kUnsortedId;
    sg.section = section;
    sg.unsorted = group;
    sg.familyFlag = false;
    sg.bracket = false;
    sg.barLineSpan = false;
    sg.thinBracket = false;
    return sg;
}

// Because unsorted defaults to empty, hasGroup(kUnsortedId) finds only the general catch-all, not
// one kept for a named instrument group.
bool ScoreOrder::hasGroup(const String& family, const String& unsorted) const
{
    for (const ScoreGroup& sg : groups) {
        if (sg.family == family && sg.unsorted == unsorted) {
            return true;
        }
    }
    return false;
}

// The general catch-all is looked up first as the fallback; without one, the result has an empty
// family. An exact family match returns at once, while a catch-all for instrumentGroup only
// replaces the fallback. Example: with groups [strings, unsorted "keyboards", unsorted ""], family
// "brass" in group "keyboards" gets the "keyboards" catch-all.
ScoreGroup ScoreOrder::getGroup(const String& family, const String& instrumentGroup) const
{
    ScoreGroup result;
    result.family = String();
    for (const ScoreGroup& sg : groups) {
        if (sg.family == kUnsortedId && sg.unsorted.empty()) {
            result = sg;
            break;
        }
    }
    if (family.empty()) {
        return result;
    }
    for (const ScoreGroup& sg : groups) {
        if (sg.family == family) {
            return sg;
        }
        if (sg.family == kUnsortedId && sg.unsorted == instrumentGroup) {
            result = sg;
        }
    }
    return result;
}

// A custom order accepts any arrangement. Otherwise indexes must not decrease, so [3,5,5] passes,
// [3,5,2] fails, and an empty or single list passes.
bool ScoreOrder::isScoreOrder(const std::vector<int>& indices) const
{
    if (isCustom()) {
        return true;
    }
    for (size_t i = 1; i < indices.size(); ++i) {
        if (indices[i] < indices[i - 1]) {
            return false;
        }
    }
    return true;
}

// std::map::emplace does not replace an existing key, so only the first family override read for
// an instrument is kept.
void ScoreOrder::readInstrument(XmlReader& e)
{
    const String instrumentId = e.attribute("id");
    // Overrides only make sense for instruments the catalogue knows.
    if (!searchTemplate(instrumentId)) {
        LOGD("cannot find instrument templates for <%s>", instrumentId.toStdString().c_str());
        e.skipCurrentElement();
        return;
    }
    while (e.readNextStartElement()) {
        if (e.name() == "family") {
            InstrumentOverwrite ow;
            ow.id = e.attribute("id");
            ow.name = e.readText();
            instrumentMap.emplace(instrumentId, ow);
        } else {
            e.unknown();
        }
    }
}

// The section's barLineSpan and thinBrackets attributes, both true when absent, apply only to its
// family children. An unsorted child reads its own attributes instead of inheriting them.
void ScoreOrder::readSection(XmlReader& e)
{
    const String sectionId = e.attribute("id");
    const bool barLineSpan = readOrderBool(e, "barLineSpan", true);
    const bool thinBrackets = readOrderBool(e, "thinBrackets", true);
    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        if (tag == "family") {
            ScoreGroup sg;
            sg.family = e.readText();
            sg.section = sectionId;
            sg.familyFlag = true;
            sg.bracket = true;
            sg.barLineSpan = barLineSpan;
            sg.thinBracket = thinBrackets;
            groups.push_back(sg);
        } else if (tag == "unsorted") {
            const String group = e.attribute("group", String());
            // The duplicate check covers every group read so far, not just this section's.
            if (hasGroup(kUnsortedId, group)) {
                // One catch-all per instrument group: a repeat adds nothing, the section goes on.
                e.skipCurrentElement();
                continue;
            }
            ScoreGroup sg;
            sg.family = kUnsortedId;
            sg.section = sectionId;
            sg.unsorted = group;
            sg.familyFlag = false;
            sg.bracket = true;
            sg.barLineSpan = readOrderBool(e, "barLineSpan", true);
            sg.thinBracket = readOrderBool(e, "thinBrackets", true);
            groups.push_back(sg);
            // Only the attributes of an unsorted element matter, so the reader moves past its end.
            e.skipCurrentElement();
        } else {
            e.unknown();
        }
    }
}

// Families outside any section get no bracket, bar-line span or thin bracket. If the file names no
// general catch-all, one is appended after everything else, with the order's id as its section.
void ScoreOrder::read(XmlReader& e)
{
    id = e.attribute("id");
    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        if (tag == "name") {
            name = TranslatableString(kScoreOrderContext, e.readText());
        } else if (tag == "instrument") {
            readInstrument(e);
        } else if (tag == "section") {
            readSection(e);
        } else if (tag == "family") {
            ScoreGroup sg;
            sg.family = e.readText();
            sg.familyFlag = true;
            sg.bracket = false;
            sg.barLineSpan = false;
            sg.thinBracket = false;
            groups.push_back(sg);
        } else if (tag == "soloists") {
            // The element is skipped before the duplicate check, so the reader leaves it even when
            // the group is not added.
            e.skipCurrentElement();
            if (!hasGroup(kSoloistsId)) {
                ScoreGroup sg;
                sg.family = kSoloistsId;
                groups.push_back(sg);
            }
        } else if (tag == "unsorted") {
            const String group = e.attribute("group", String());
            if (!hasGroup(kUnsortedId, group)) {
                groups.push_back(newUnsortedGroup(group, String()));
            }
            e.skipCurrentElement();
        } else {
            e.unknown();
        }
    }
    if (!hasGroup(kUnsortedId)) {
        groups.push_back(newUnsortedGroup(String(), id));
    }
}

// Groups are written in their stored order. Each run of neighbouring groups that share a non-empty
// section goes inside one section element, whose attributes come from the run's first group.
// Groups with an empty section are written at the top level.
void ScoreOrder::write(XmlWriter& xml) const
{
    if (!isValid()) {
        return;
    }
    xml.startElement("Order", { { "id", id } });
    xml.tag("name", name.str);

    for (const auto& [instrumentId, ow] : instrumentMap) {
        xml.startElement("instrument", { { "id", instrumentId } });
        xml.element("family", { { "id", ow.id } }, ow.name);
        xml.endElement();
    }

    String section;
    for (const ScoreGroup& sg : groups) {
        // An empty section means no section element is open, so a change of section closes the
        // open one, if any, before opening the next.
        if (sg.section != section) {
            if (!section.empty()) {
                xml.endElement();
            }
            if (!sg.section.empty()) {
                xml.startElement("section", { { "id", sg.section },
                                     { "brackets", orderBoolText(sg.bracket) },
                                     { "barLineSpan", orderBoolText(sg.barLineSpan) },
                                     { "thinBrackets", orderBoolText(sg.thinBracket) } });
            }
            section = sg.section;
        }
        if (sg.family == kSoloistsId) {
            xml.element("soloists", XmlStreamWriter::Attributes {});
        } else if (sg.familyFlag) {
            xml.tag("family", sg.family);
        } else if (sg.unsorted.empty()) {
            xml.element("unsorted", XmlStreamWriter::Attributes {});
        } else {
            xml.element("unsorted", { { "group", sg.unsorted } });
        }
    }
    if (!section.empty()) {
        xml.endElement();
    }
    xml.endElement();
}

// ---------------------------------------------------------------------------
// Applying an order to a score
// ---------------------------------------------------------------------------

String ScoreOrder::getFamilyName(const InstrumentTemplate* templ, bool soloist) const
{
    // The precedence is: no template gives unsorted, then a soloist part gives soloists, then an
    // override from instrumentMap, then the catalogue family, and a template without a family
    // gives unsorted.
    if (!templ) {
        return String(kUnsortedId);
    }
    if (soloist) {
        return String(kSoloistsId);
    }
    auto it = instrumentMap.find(templ->id);
    if (it != instrumentMap.end()) {
        return it->second.id;
    }
    return templ->family ? templ->family->id : String(kUnsortedId);
}

// The soloists group takes a soloist at once. Otherwise the first family match ranks 3 and beats
// the first catch-all for the template's group, which ranks 2. That in turn beats the first
// general catch-all, which ranks 1. If nothing matches, chosen stays groups.size(), which sorts
// the instrument after every group.
int ScoreOrder::instrumentSortingIndex(const String& instrumentId, bool soloist) const
{
    const InstrumentIndex ii = searchTemplateIndexForId(instrumentId);
    if (!ii.instrTemplate) {
        return 0;
    }
    auto over = instrumentMap.find(instrumentId);
    const String family = over != instrumentMap.end() ? over->second.id : ii.instrTemplate->familyId();

    size_t chosen = groups.size();
    int rank = 0;
    for (size_t i = 0; i < groups.size(); ++i) {
        const ScoreGroup& sg = groups[i];
        if (sg.family == kSoloistsId) {
            if (soloist) {
                chosen = i;
                break;
            }
            continue;
        }
        if (rank <= 2 && sg.family == family) {
            chosen = i;
            rank = 3;
        } else if (rank <= 1 && sg.family == kUnsortedId && sg.unsorted == ii.instrTemplate->groupId) {
            chosen = i;
            rank = 2;
        } else if (rank == 0 && sg.family == kUnsortedId && sg.unsorted.empty()) {
            chosen = i;
            rank = 1;
        }
    }
    // Example: group index 2, 300 catalogue templates and sequence order 15 give 2*300+15 = 615,
    // so the group decides first and catalogue order only breaks ties within a group.
    return int(chosen * ii.totalInstrTemplates) + ii.instrTemplate->sequenceOrder;
}

// A null score counts as already ordered.
bool ScoreOrder::isScoreOrder(const Score* score) const
{
    if (!score) {
        return true;
    }
    std::vector<int> indices;
    indices.reserve(score->parts().size());
    for (const Part* part : score->parts()) {
        indices.push_back(instrumentSortingIndex(part->instrument()->id(), part->soloist()));
    }
    return isScoreOrder(indices);
}

// Every staff of every part with a catalogue template is walked once. Old brackets are removed and
// new ones are added through undo. A NORMAL bracket in column 0 spans each run of bracketed staves
// within one section, and a SQUARE bracket in column 1 spans neighbouring parts of one template.
// The previous staff's bar-line span is joined when it shares a non-empty section that allows it.
void ScoreOrder::setBracketsAndBarlines(Score* score) const
{
    if (!score || groups.empty()) {
        return;
    }
    Staff* thickStart = nullptr;
    size_t thickCount = 0;
    Staff* thinStart = nullptr;
    size_t thinCount = 0;
    int prevTemplateIdx = -1;
    Staff* prevStaff = nullptr;
    String prevSection;
    bool prevBarLineSpan = false;
    bool lastThin = false;
    const bool manyParts = score->parts().size() > 1;

    for (Part* part : score->parts()) {
        const InstrumentIndex ii = searchTemplateIndexForId(part->instrument()->id());
        const InstrumentTemplate* t = ii.instrTemplate;
        if (!t) {
            continue;
        }
        const ScoreGroup sg = getGroup(getFamilyName(t, part->soloist()), t->groupId);
        size_t handled = 0;
        size_t braceRemainder = 0;
        bool multiStaff = false;
        for (size_t i = 0; i < part->staves().size(); ++i) {
            Staff* staff = part->staves()[i];
            const bool firstOfPart = i == 0;

            // Descriptions, not items: a removal may free the staff's items.
            struct Desc {
                size_t column;
                BracketType type;
                size_t span;
            };
            std::vector<Desc> list;
            for (const BracketItem* bi : staff->brackets()) {
                list.push_back({ bi->column(), bi->bracketType(), size_t(std::max(0, bi->bracketSpan())) });
            }
            // Brackets are removed and the span reset only while no brace covers the staff.
            // Example: a brace of span 3 on a part's first staff sets braceRemainder to 2, so that
            // staff and the next keep theirs, and the third is cleared.
            for (const Desc& d : list) {
                if (d.type == BracketType::BRACE && d.span >= 1) {
                    braceRemainder = std::max(braceRemainder, d.span - 1);
                }
                if (braceRemainder == 0 && d.type != BracketType::NO_BRACKET) {
                    score->undo(new RemoveBracket(staff, d.column, d.type, d.span));
                }
            }
            if (braceRemainder > 0) {
                --braceRemainder;
            } else {
                staff->undoChangeProperty(Pid::BAR_LINE_SPAN, false);
            }

            // Section boundaries matter only when the score has more than one part. The finished
            // thick bracket is added if it spans more than one staff, and a new one starts on the
            // part's first staff when the group brackets.
            if ((prevSection.empty() || prevSection != sg.section) && manyParts) {
                if (thickStart && thickCount > 1) {
                    score->undoAddBracket(thickStart, 0, BracketType::NORMAL, thickCount);
                }
                if (firstOfPart) {
                    thickStart = sg.bracket ? staff : nullptr;
                    thickCount = 0;
                }
            }
            // The whole part's staff count is added once, on its first staff, so a part is never
            // split across thick brackets.
            if (firstOfPart && sg.bracket) {
                thickCount += part->nstaves();
            }
            // A change of catalogue template closes the thin bracket, because thin brackets only
            // join parts of the same template.
            if (ii.instrTemplateIndex != prevTemplateIdx) {
                if (thinStart && thinCount > 1) {
                    score->undoAddBracket(thinStart, 1, BracketType::SQUARE, thinCount);
                }
                thinStart = sg.thinBracket && !multiStaff ? staff : nullptr;
                thinCount = 0;
            }
            // Only single-staff templates count toward thin brackets and join bar lines. A
            // multi-staff template clears prevStaff, so no bar-line span reaches into or out of
            // it.
            if (t->staffCount < 2) {
                if (firstOfPart && sg.thinBracket) {
                    thinCount += part->nstaves();
                }
                if (prevStaff) {
                    const bool join = prevBarLineSpan && !prevSection.empty() && prevSection == sg.section;
                    prevStaff->undoChangeProperty(Pid::BAR_LINE_SPAN, join);
                }
                ++handled;
                prevStaff = staff;
            } else {
                multiStaff = true;
                if (handled < t->staffCount) {
                    ++handled;
                }
                prevStaff = nullptr;
            }
            prevSection = sg.section;
            prevBarLineSpan = sg.barLineSpan;
        }
        prevTemplateIdx = ii.instrTemplateIndex;
        lastThin = sg.thinBracket;
    }
    // The last open brackets are added after the loop. The thin one is added only if the last
    // part's group used thin brackets.
    if (thickStart && thickCount > 1) {
        score->undoAddBracket(thickStart, 0, BracketType::NORMAL, thickCount);
    }
    if (lastThin && thinStart && thinCount > 1) {
        score->undoAddBracket(thinStart, 1, BracketType::SQUARE, thinCount);
    }
}

// Existing entries, including ones read from the file, are kept. Parts whose instrument has no
// catalogue template or no family are skipped.
void ScoreOrder::updateInstruments(const Score* score)
{
    if (!score) {
        return;
    }
    for (const Part* part : score->parts()) {
        const Instrument* instr = part->instrument();
        const InstrumentTemplate* t = instr ? searchTemplate(instr->id()) : nullptr;
        if (!t || !t->family || instrumentMap.count(t->id)) {
            continue;
        }
        InstrumentOverwrite ow;
        ow.id = t->family->id;
        ow.name = t->family->name;
        instrumentMap.emplace(t->id, ow);
    }
}
