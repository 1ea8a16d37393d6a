#include "tread.h"

#include "global/log.h"

#include "engraving/rw/xmlreader.h"

#include "readcontext.h"

using namespace tes::engraving;

namespace tes::engraving::read460 {

namespace {
// Until its reader is written, an element is skipped whole after a log line.
void bmsSkipUnread(XmlReader& e)
{
    LOGD() << "no reader yet for: " << e.name();
    e.skipCurrentElement();
}
}

void TRead::read(Beam*, XmlReader& xml, ReadContext&)
{
    bmsSkipUnread(xml);
}

void TRead::read(Tuplet*, XmlReader& xml, ReadContext&)
{
    bmsSkipUnread(xml);
}

void TRead::read(compat::TremoloCompat*, XmlReader& xml, ReadContext&)
{
    bmsSkipUnread(xml);
}

void TRead::read(TremoloSingleChord*, XmlReader& xml, ReadContext&)
{
    bmsSkipUnread(xml);
}

void TRead::read(TremoloTwoChord*, XmlReader& xml, ReadContext&)
{
    bmsSkipUnread(xml);
}

void TRead::read(Arpeggio*, XmlReader& xml, ReadContext&)
{
    bmsSkipUnread(xml);
}

bool TRead::readProperties(Arpeggio*, XmlReader&, ReadContext&)
{
    return false;
}

void TRead::read(ChordBracket*, XmlReader& xml, ReadContext&)
{
    bmsSkipUnread(xml);
}

void TRead::read(ChordLine*, XmlReader& xml, ReadContext&)
{
    bmsSkipUnread(xml);
}

void TRead::read(Parenthesis*, XmlReader& xml, ReadContext&)
{
    bmsSkipUnread(xml);
}
}
