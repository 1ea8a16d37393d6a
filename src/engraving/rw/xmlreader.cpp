#include "xmlreader.h"

#include "global/log.h"

using namespace orva;

namespace tes::engraving {
XmlReader::~XmlReader() = default;

PointF XmlReader::readPoint()
{
    // The geometry constructor turns a coordinate that is not finite into 0.
    const PointF p(doubleAttribute("x", 0.0), doubleAttribute("y", 0.0));
    readNext();
    return p;
}

ScaleF XmlReader::readScale()
{
    const ScaleF s(doubleAttribute("w", 0.0), doubleAttribute("h", 0.0));
    skipCurrentElement();
    return s;
}

Color XmlReader::readColor()
{
    Color c;
    c.setRed(intAttribute("r", 0));
    c.setGreen(intAttribute("g", 0));
    c.setBlue(intAttribute("b", 0));
    c.setAlpha(intAttribute("a", 255));
    skipCurrentElement();
    return c;
}

void XmlReader::unknown()
{
    if (error() != NoError) {
        LOGD() << errorString() << " ";
    }
    const int64_t offset = byteOffset() + m_offsetBase;
    if (m_docName.empty()) {
        LOGD() << "byte offset " << offset << ": " << name();
    } else {
        LOGD() << "tag in <" << m_docName << "> byte offset " << offset << ": " << name();
    }
    skipCurrentElement();
}

Fraction XmlReader::readFraction()
{
    const String text = readText();
    bool ok = false;
    const Fraction f = Fraction::fromString(text, &ok);
    return ok ? f : Fraction(0, 1);
}
}
