#include "tread.h"

#include "global/log.h"

#include "engraving/rw/xmlreader.h"

#include "readcontext.h"

using namespace tes::engraving;

namespace tes::engraving::read460 {

namespace {
// Until its reader is written, an element is skipped whole after a log line.
void chdSkipUnread(XmlReader& e)
{
    LOGD() << "no reader yet for: " << e.name();
    e.skipCurrentElement();
}
}

void TRead::read(Chord*, XmlReader& xml, ReadContext&)
{
    chdSkipUnread(xml);
}

bool TRead::readProperties(Chord*, XmlReader&, ReadContext&)
{
    return false;
}

bool TRead::readProperties(ChordRest*, XmlReader&, ReadContext&)
{
    return false;
}

void TRead::read(Note*, XmlReader& xml, ReadContext&)
{
    chdSkipUnread(xml);
}

bool TRead::readProperties(Note*, XmlReader&, ReadContext&)
{
    return false;
}

void TRead::read(Rest*, XmlReader& xml, ReadContext&)
{
    chdSkipUnread(xml);
}

void TRead::read(MMRest*, XmlReader& xml, ReadContext&)
{
    chdSkipUnread(xml);
}

bool TRead::readProperties(MMRest*, XmlReader&, ReadContext&)
{
    return false;
}

void TRead::read(MeasureRepeat*, XmlReader& xml, ReadContext&)
{
    chdSkipUnread(xml);
}

void TRead::read(Stem*, XmlReader& xml, ReadContext&)
{
    chdSkipUnread(xml);
}

bool TRead::readProperties(Stem*, XmlReader&, ReadContext&)
{
    return false;
}

void TRead::read(StemSlash*, XmlReader& xml, ReadContext&)
{
    chdSkipUnread(xml);
}

void TRead::read(Hook*, XmlReader& xml, ReadContext&)
{
    chdSkipUnread(xml);
}

void TRead::read(NoteHead*, XmlReader& xml, ReadContext&)
{
    chdSkipUnread(xml);
}

void TRead::read(NoteDot*, XmlReader& xml, ReadContext&)
{
    chdSkipUnread(xml);
}

void TRead::read(LedgerLine*, XmlReader& xml, ReadContext&)
{
    chdSkipUnread(xml);
}

bool TRead::readProperties(LedgerLine*, XmlReader&, ReadContext&)
{
    return false;
}

void TRead::read(Accidental*, XmlReader& xml, ReadContext&)
{
    chdSkipUnread(xml);
}

void TRead::read(Ambitus*, XmlReader& xml, ReadContext&)
{
    chdSkipUnread(xml);
}

bool TRead::readProperties(Ambitus*, XmlReader&, ReadContext&)
{
    return false;
}

void TRead::read(Tapping*, XmlReader& xml, ReadContext&)
{
    chdSkipUnread(xml);
}

void TRead::read(TappingHalfSlur*, XmlReader& xml, ReadContext&)
{
    chdSkipUnread(xml);
}

void TRead::read(NoteEvent*, XmlReader& xml, ReadContext&)
{
    chdSkipUnread(xml);
}

void TRead::readNoteParenGroup(Chord*, XmlReader& xml, ReadContext&)
{
    chdSkipUnread(xml);
}
}
