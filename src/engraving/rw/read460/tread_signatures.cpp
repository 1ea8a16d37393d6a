#include "tread.h"

#include "global/log.h"

#include "engraving/rw/xmlreader.h"

#include "readcontext.h"

using namespace tes::engraving;

namespace tes::engraving::read460 {

namespace {
// Until its reader is written, an element is skipped whole after a log line.
void sigSkipUnread(XmlReader& e)
{
    LOGD() << "no reader yet for: " << e.name();
    e.skipCurrentElement();
}
}

void TRead::read(Clef*, XmlReader& xml, ReadContext&)
{
    sigSkipUnread(xml);
}

bool TRead::readProperties(Clef*, XmlReader&, ReadContext&)
{
    return false;
}

void TRead::read(KeySig*, XmlReader& xml, ReadContext&)
{
    sigSkipUnread(xml);
}

void TRead::read(TimeSig*, XmlReader& xml, ReadContext&)
{
    sigSkipUnread(xml);
}

void TRead::read(BarLine*, XmlReader& xml, ReadContext&)
{
    sigSkipUnread(xml);
}

void TRead::read(Breath*, XmlReader& xml, ReadContext&)
{
    sigSkipUnread(xml);
}

void TRead::read(Fermata*, XmlReader& xml, ReadContext&)
{
    sigSkipUnread(xml);
}

bool TRead::readProperties(Fermata*, XmlReader&, ReadContext&)
{
    return false;
}

void TRead::read(Articulation*, XmlReader& xml, ReadContext&)
{
    sigSkipUnread(xml);
}

bool TRead::readProperties(Articulation*, XmlReader&, ReadContext&)
{
    return false;
}

void TRead::read(Ornament*, XmlReader& xml, ReadContext&)
{
    sigSkipUnread(xml);
}

bool TRead::readProperties(Ornament*, XmlReader&, ReadContext&)
{
    return false;
}

void TRead::read(BagpipeEmbellishment*, XmlReader& xml, ReadContext&)
{
    sigSkipUnread(xml);
}

void TRead::read(Symbol*, XmlReader& xml, ReadContext&)
{
    sigSkipUnread(xml);
}

void TRead::read(FSymbol*, XmlReader& xml, ReadContext&)
{
    sigSkipUnread(xml);
}

bool TRead::readProperties(BSymbol*, XmlReader&, ReadContext&)
{
    return false;
}

void TRead::read(Image*, XmlReader& xml, ReadContext&)
{
    sigSkipUnread(xml);
}

void TRead::read(Bend*, XmlReader& xml, ReadContext&)
{
    sigSkipUnread(xml);
}

void TRead::read(TremoloBar*, XmlReader& xml, ReadContext&)
{
    sigSkipUnread(xml);
}

void TRead::read(ActionIcon*, XmlReader& xml, ReadContext&)
{
    sigSkipUnread(xml);
}

void TRead::read(Audio*, XmlReader& xml, ReadContext&)
{
    sigSkipUnread(xml);
}
}
