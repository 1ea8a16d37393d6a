#include "tread.h"

#include "global/log.h"

#include "engraving/rw/xmlreader.h"

#include "readcontext.h"

using namespace tes::engraving;

namespace tes::engraving::read460 {

namespace {
// Until its reader is written, an element is skipped whole after a log line.
void lnsSkipUnread(XmlReader& e)
{
    LOGD() << "no reader yet for: " << e.name();
    e.skipCurrentElement();
}
}

bool TRead::readProperties(Spanner*, XmlReader&, ReadContext&)
{
    return false;
}

bool TRead::readProperties(SLine*, XmlReader&, ReadContext&)
{
    return false;
}

bool TRead::readProperties(LineSegment*, XmlReader&, ReadContext&)
{
    return false;
}

void TRead::read(LineSegment*, XmlReader& xml, ReadContext&)
{
    lnsSkipUnread(xml);
}

void TRead::read(SLine*, XmlReader& xml, ReadContext&)
{
    lnsSkipUnread(xml);
}

bool TRead::readProperties(TextLineBase*, XmlReader&, ReadContext&)
{
    return false;
}

void TRead::read(TextLineBase*, XmlReader& xml, ReadContext&)
{
    lnsSkipUnread(xml);
}

void TRead::read(Hairpin*, XmlReader& xml, ReadContext&)
{
    lnsSkipUnread(xml);
}

void TRead::read(Ottava*, XmlReader& xml, ReadContext&)
{
    lnsSkipUnread(xml);
}

bool TRead::readProperties(Ottava*, XmlReader&, ReadContext&)
{
    return false;
}

void TRead::read(Pedal*, XmlReader& xml, ReadContext&)
{
    lnsSkipUnread(xml);
}

void TRead::read(Trill*, XmlReader& xml, ReadContext&)
{
    lnsSkipUnread(xml);
}

void TRead::read(Vibrato*, XmlReader& xml, ReadContext&)
{
    lnsSkipUnread(xml);
}

void TRead::read(Volta*, XmlReader& xml, ReadContext&)
{
    lnsSkipUnread(xml);
}

bool TRead::readProperties(Volta*, XmlReader&, ReadContext&)
{
    return false;
}

void TRead::read(LetRing*, XmlReader& xml, ReadContext&)
{
    lnsSkipUnread(xml);
}

void TRead::read(PalmMute*, XmlReader& xml, ReadContext&)
{
    lnsSkipUnread(xml);
}

void TRead::read(GradualTempoChange*, XmlReader& xml, ReadContext&)
{
    lnsSkipUnread(xml);
}

void TRead::read(TextLine*, XmlReader& xml, ReadContext&)
{
    lnsSkipUnread(xml);
}

void TRead::read(NoteLine*, XmlReader& xml, ReadContext&)
{
    lnsSkipUnread(xml);
}

void TRead::read(Rasgueado*, XmlReader& xml, ReadContext&)
{
    lnsSkipUnread(xml);
}

void TRead::read(Glissando*, XmlReader& xml, ReadContext&)
{
    lnsSkipUnread(xml);
}

void TRead::read(GuitarBend*, XmlReader& xml, ReadContext&)
{
    lnsSkipUnread(xml);
}

void TRead::read(GuitarBendHold*, XmlReader& xml, ReadContext&)
{
    lnsSkipUnread(xml);
}

void TRead::read(LyricsLine*, XmlReader& xml, ReadContext&)
{
    lnsSkipUnread(xml);
}

void TRead::read(PartialLyricsLine*, XmlReader& xml, ReadContext&)
{
    lnsSkipUnread(xml);
}
}
