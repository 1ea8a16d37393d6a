#include "tread.h"

#include "global/log.h"

#include "engraving/rw/xmlreader.h"

#include "readcontext.h"

using namespace tes::engraving;

namespace tes::engraving::read460 {

namespace {
// Until its reader is written, an element is skipped whole after a log line.
void sltSkipUnread(XmlReader& e)
{
    LOGD() << "no reader yet for: " << e.name();
    e.skipCurrentElement();
}
}

bool TRead::readProperties(SlurTie*, XmlReader&, ReadContext&)
{
    return false;
}

void TRead::read(SlurTieSegment*, XmlReader& xml, ReadContext&)
{
    sltSkipUnread(xml);
}

void TRead::readHopoText(HammerOnPullOffSegment*, XmlReader& xml, ReadContext&, int)
{
    sltSkipUnread(xml);
}

void TRead::read(Slur*, XmlReader& xml, ReadContext&)
{
    sltSkipUnread(xml);
}

bool TRead::readProperties(Slur*, XmlReader&, ReadContext&)
{
    return false;
}

void TRead::read(SlurTie*, XmlReader& xml, ReadContext&)
{
    sltSkipUnread(xml);
}

void TRead::read(Tie*, XmlReader& xml, ReadContext&)
{
    sltSkipUnread(xml);
}

void TRead::read(LaissezVib*, XmlReader& xml, ReadContext&)
{
    sltSkipUnread(xml);
}

void TRead::read(PartialTie*, XmlReader& xml, ReadContext&)
{
    sltSkipUnread(xml);
}

void TRead::read(HammerOnPullOff*, XmlReader& xml, ReadContext&)
{
    sltSkipUnread(xml);
}
}
