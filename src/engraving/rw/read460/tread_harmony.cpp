#include "tread.h"

#include "global/log.h"

#include "engraving/rw/xmlreader.h"

#include "readcontext.h"

using namespace tes::engraving;

namespace tes::engraving::read460 {

namespace {
// Until its reader is written, an element is skipped whole after a log line.
void hrmSkipUnread(XmlReader& e)
{
    LOGD() << "no reader yet for: " << e.name();
    e.skipCurrentElement();
}
}

void TRead::read(Harmony*, XmlReader& xml, ReadContext&)
{
    hrmSkipUnread(xml);
}

void TRead::read(FiguredBass*, XmlReader& xml, ReadContext&)
{
    hrmSkipUnread(xml);
}

void TRead::read(FiguredBassItem*, XmlReader& xml, ReadContext&)
{
    hrmSkipUnread(xml);
}

void TRead::read(FretDiagram*, XmlReader& xml, ReadContext&)
{
    hrmSkipUnread(xml);
}

void TRead::read(HarpPedalDiagram*, XmlReader& xml, ReadContext&)
{
    hrmSkipUnread(xml);
}

void TRead::read(Capo*, XmlReader& xml, ReadContext&)
{
    hrmSkipUnread(xml);
}

void TRead::read(StringTunings*, XmlReader& xml, ReadContext&)
{
    hrmSkipUnread(xml);
}
}
