#include "readchordlisthook.h"

namespace tes::engraving::compat {
// The score model does not carry a chord list yet: with or without a score the
// hook leaves the element to the style reader, which passes over it whole.
ReadChordListHook::ReadChordListHook(Score* score)
    : m_score(score)
{
}

void ReadChordListHook::read(XmlReader&)
{
    if (!m_score) {
        return;
    }
}

void ReadChordListHook::validate()
{
    if (!m_score || m_chordListRead) {
        return;
    }
}
}
