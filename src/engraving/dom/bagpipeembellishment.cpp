/*
 * Defines the bagpipe scale table and the embellishment item's copy, type check and note lookup:
 * an embellishment type names its notes, and resolveNoteList turns those names into indexes into
 * the scale table, which the layout reads.
 */
#include "bagpipeembellishment.h"

#include "engraving/types/typesconv.h"

using namespace orva;
using namespace tes::engraving;

// Rows run from the lowest note to the highest; each row holds the note name matched by
// resolveNoteList, its staff line and its pitch.
const std::array<BagpipeNoteInfo, 9> BagpipeEmbellishment::BAGPIPE_NOTEINFO_LIST = { {
    { "LG", 6, 65 },
    { "LA", 5, 67 },
    { "B", 4, 69 },
    { "C", 3, 71 },
    { "D", 2, 72 },
    { "E", 1, 74 },
    { "F", 0, 76 },
    { "HG", -1, 77 },
    { "HA", -2, 79 },
} };

BagpipeEmbellishment::BagpipeEmbellishment(EngravingItem* parent)
    : EngravingItem(ElementType::BAGPIPE_EMBELLISHMENT, parent)
{
}

BagpipeEmbellishment::BagpipeEmbellishment(const BagpipeEmbellishment& other)
    : EngravingItem(other), m_embelType(other.m_embelType)
{
}

BagpipeEmbellishment* BagpipeEmbellishment::clone() const
{
    return new BagpipeEmbellishment(*this);
}

void BagpipeEmbellishment::setEmbelType(EmbellishmentType t)
{
    // Any value at or past the table's size falls back to type 0, so lookups by type stay inside
    // the table.
    m_embelType = size_t(t) < TConv::embellishmentsCount() ? t : EmbellishmentType(0);
}

std::vector<size_t> BagpipeEmbellishment::resolveNoteList() const
{
    std::vector<size_t> result;
    for (const String& name : TConv::embellishmentNotes(m_embelType)) {
        for (size_t i = 0; i < BAGPIPE_NOTEINFO_LIST.size(); ++i) {
            // The first row with the name wins and the search stops there.
            if (name == BAGPIPE_NOTEINFO_LIST[i].name) {
                result.push_back(i);
                break;
            }
        }
    }
    return result;
}
