#include "readchordlisthook.h"

#include "global/log.h"

#include "engraving/dom/chordlist.h"
#include "engraving/dom/score.h"
#include "engraving/rw/xmlreader.h"
#include "engraving/style/style.h"

using namespace orva;

namespace tes::engraving::compat {
ReadChordListHook::ReadChordListHook(Score* score)
    : m_score(score)
{
    if (m_score) {
        m_oldDescriptionFile = m_score->style().value(Sid::chordDescriptionFile).value<String>();
    }
}

void ReadChordListHook::read(XmlReader& e)
{
    if (!m_score) {
        return;
    }
    // An old score carries its chord list inside the style: it replaces the descriptions.
    ChordList* cl = m_score->chordList();
    cl->clear();
    cl->read(e, m_score->mscVersion());
    cl->customChordList = true;
    m_chordListRead = true;
}

void ReadChordListHook::validate()
{
    if (!m_score) {
        return;
    }
    MStyle& style = m_score->style();
    ChordList* cl = m_score->chordList();
    const String newFile = style.value(Sid::chordDescriptionFile).value<String>();
    if (!m_chordListRead && newFile != m_oldDescriptionFile) {
        const ChordStylePreset preset = style.value(Sid::chordStyle).value<ChordStylePreset>();
        if (!newFile.startsWith(String(u"chords_")) && preset == ChordStylePreset::STANDARD) {
            style.set(Sid::chordStyle, ChordStylePreset::CUSTOM);
            style.set(Sid::chordsXmlFile, true);
            LOGD("StyleData::load: custom chord description file %s with chordStyle == std", newFile.toStdString().c_str());
        }
        cl->customChordList = style.value(Sid::chordStyle).value<ChordStylePreset>() == ChordStylePreset::CUSTOM;
        cl->unload();
    }
    // Also after a list of the file's own: it may hold descriptions without rendering data, and
    // a score read without a project (which checks the list again) would draw no chord names.
    cl->checkChordList(style);
}
}
