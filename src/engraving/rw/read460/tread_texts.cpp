#include "tread.h"

#include "global/log.h"

#include "engraving/rw/xmlreader.h"

#include "readcontext.h"

using namespace tes::engraving;

namespace tes::engraving::read460 {

namespace {
// Until its reader is written, an element is skipped whole after a log line.
void txtSkipUnread(XmlReader& e)
{
    LOGD() << "no reader yet for: " << e.name();
    e.skipCurrentElement();
}
}

void TRead::read(TextBase*, XmlReader& xml, ReadContext&)
{
    txtSkipUnread(xml);
}

bool TRead::readProperties(TextBase*, XmlReader&, ReadContext&)
{
    return false;
}

bool TRead::readProperties(StaffTextBase*, XmlReader&, ReadContext&)
{
    return false;
}

bool TRead::readTextProperties(TextBase*, XmlReader&, ReadContext&)
{
    return false;
}

void TRead::read(Text*, XmlReader& xml, ReadContext&)
{
    txtSkipUnread(xml);
}

void TRead::read(RehearsalMark*, XmlReader& xml, ReadContext&)
{
    txtSkipUnread(xml);
}

void TRead::read(Sticking*, XmlReader& xml, ReadContext&)
{
    txtSkipUnread(xml);
}

void TRead::read(Fingering*, XmlReader& xml, ReadContext&)
{
    txtSkipUnread(xml);
}

void TRead::read(StaffText*, XmlReader& xml, ReadContext&)
{
    txtSkipUnread(xml);
}

void TRead::read(StaffTextBase*, XmlReader& xml, ReadContext&)
{
    txtSkipUnread(xml);
}

void TRead::read(SystemText*, XmlReader& xml, ReadContext&)
{
    txtSkipUnread(xml);
}

void TRead::read(PlayTechAnnotation*, XmlReader& xml, ReadContext&)
{
    txtSkipUnread(xml);
}

void TRead::read(SoundFlag*, XmlReader& xml, ReadContext&)
{
    txtSkipUnread(xml);
}

void TRead::read(TempoText*, XmlReader& xml, ReadContext&)
{
    txtSkipUnread(xml);
}

void TRead::read(Lyrics*, XmlReader& xml, ReadContext&)
{
    txtSkipUnread(xml);
}

bool TRead::readProperties(Lyrics*, XmlReader&, ReadContext&)
{
    return false;
}

void TRead::read(Dynamic*, XmlReader& xml, ReadContext&)
{
    txtSkipUnread(xml);
}

void TRead::read(Expression*, XmlReader& xml, ReadContext&)
{
    txtSkipUnread(xml);
}

void TRead::read(PlayCountText*, XmlReader& xml, ReadContext&)
{
    txtSkipUnread(xml);
}

void TRead::read(InstrumentChange*, XmlReader& xml, ReadContext&)
{
    txtSkipUnread(xml);
}

void TRead::read(Marker*, XmlReader& xml, ReadContext&)
{
    txtSkipUnread(xml);
}

void TRead::read(Jump*, XmlReader& xml, ReadContext&)
{
    txtSkipUnread(xml);
}

void TRead::read(MeasureNumberBase*, XmlReader& xml, ReadContext&)
{
    txtSkipUnread(xml);
}

bool TRead::readProperties(MeasureNumberBase*, XmlReader&, ReadContext&)
{
    return false;
}

void TRead::read(MeasureNumber*, XmlReader& xml, ReadContext&)
{
    txtSkipUnread(xml);
}

void TRead::read(MMRestRange*, XmlReader& xml, ReadContext&)
{
    txtSkipUnread(xml);
}

void TRead::read(HarmonicMark*, XmlReader& xml, ReadContext&)
{
    txtSkipUnread(xml);
}
}
