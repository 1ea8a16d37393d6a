// Walks a document through every accessor of the stream reader.
#include <cstddef>
#include <cstdint>

#include "global/logger/logger.h"
#include "global/serialization/xmldom.h"
#include "global/serialization/xmlstreamreader.h"

using namespace orva;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The lambda runs only on the first call, so logging is switched off once for every later
    // input.
    static const bool quiet = [] {
        ivra::logger::Logger::instance()->setLevel(ivra::logger::Level::Off);
        return true;
    }();
    (void)quiet;

    const ByteArray bytes(data, size);
    XmlStreamReader reader(bytes);
    // The loop stops at an Invalid token or after 100000 tokens, whichever comes first.
    for (int guard = 0; guard < 100000 && reader.readNext() != XmlStreamReader::Invalid; ++guard) {
        reader.name();
        reader.attributes();
        reader.intAttribute("a", 1);
        reader.doubleAttribute("b");
        reader.text();
        reader.byteOffset();
        // Only start elements at a guard of 0, 3, 6 and so on go through readBody and readText;
        // all others are walked token by token.
        if (reader.tokenType() == XmlStreamReader::StartElement && (guard % 3) == 0) {
            reader.readBody();
            reader.readText();
        }
    }
    reader.errorString();

    XmlDomDocument dom;
    // The result of setContent is not checked, so the walk below runs even when parsing fails.
    dom.setContent(bytes);
    // This follows only first children, one chain down from the root, until a node is null.
    for (XmlDomNode n = dom.rootElement(); !n.isNull(); n = n.firstChild()) {
        n.nodeName();
        n.toElement().text();
    }
    return 0;
}
