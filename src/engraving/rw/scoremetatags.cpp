#include "scoremetatags.h"

#include "engraving/dom/score.h"
#include "engraving/rw/xmlreader.h"

using namespace orva;

namespace tes::engraving::rw {
namespace {
struct NamedMetaTag {
    const char* element;
    const char16_t* tag;
};

// Older files name these tags by element; the current form is "metaTag" with a name.
constexpr NamedMetaTag NAMED_META_TAGS[] = {
    { "movement-number", u"movementNumber" },
    { "movement-title", u"movementTitle" },
    { "work-number", u"workNumber" },
    { "work-title", u"workTitle" },
    { "source", u"source" },
};
}

bool readScoreMetaTag(Score* score, const AsciiStringView& tag, XmlReader& e)
{
    if (tag == "metaTag") {
        const String name = e.attribute("name");
        score->setMetaTag(name, e.readText());
        return true;
    }
    for (const NamedMetaTag& named : NAMED_META_TAGS) {
        if (tag == named.element) {
            score->setMetaTag(String(named.tag), e.readText());
            return true;
        }
    }
    return false;
}
}
