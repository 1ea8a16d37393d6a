/*
 * Reads the score-level elements that all file generations write alike: meta tags, given either as
 * "metaTag" with a name or as older named elements, and score settings. The settings form two
 * groups: those every generation wrote and those only 3.x and later files write.
 * readScoreSettingTag tries the common group first and tries the later group only when asked to.
 * Every reader here either consumes the element and returns true, or returns false without
 * reading, so a caller can chain them with its own branches. The read context is shared: it says
 * whether to ignore the file's layout mode, and it collects track mappings.
 */
#include "scoremetatags.h"

#include "global/log.h"

#include "engraving/dom/excerpt.h"
#include "engraving/dom/score.h"
#include "engraving/dom/scoreorder.h"
#include "engraving/dom/synthesizerstate.h"
#include "engraving/dom/text.h"
#include "engraving/rw/read460/readcontext.h"
#include "engraving/rw/xmlreader.h"

using namespace orva;

namespace tes::engraving::rw {
namespace {
// Pairs an element name used by older files with the meta-tag name the value is stored under.
struct NamedMetaTag {
    const char* element;
    const char16_t* tag;
};

// Older files name these tags by element; the current form is "metaTag" with a name.
constexpr NamedMetaTag kNamedMetaTags[] = {
    { "movement-number", u"movementNumber" },
    { "movement-title", u"movementTitle" },
    { "work-number", u"workNumber" },
    { "work-title", u"workTitle" },
    { "source", u"source" },
};

// Settings that every generation wrote. Each matched branch reads or skips the whole element and
// returns true, and only an unmatched tag returns false with the reader left where it was.
bool readSettingOfEveryGeneration(Score* score, const AsciiStringView& tag, XmlReader& e, read460::ReadContext& ctx)
{
    // Layer and OMR data is dropped, but the element must still be skipped so the reader moves
    // past its children.
    if (tag == "Omr" || tag == "showOmr" || tag == "Layer" || tag == "LayerTag" || tag == "currentLayer") {
        e.skipCurrentElement();
    } else if (tag == "playMode") {
        score->setPlayMode(e.readInt());
    } else if (tag == "Division") {
        score->setFileDivision(e.readInt());
    } else if (tag == "Synthesizer") {
        SynthesizerState state;
        state.read(e);
        score->setSynthesizerState(state);
    } else if (tag == "page-offset") {
        score->setPageNumberOffset(e.readInt());
    } else if (tag == "showInvisible") {
        // Any non-zero integer counts as true, for this flag and the view flags below.
        score->setShowInvisible(e.readInt() != 0);
    } else if (tag == "showUnprintable") {
        score->setShowUnprintable(e.readInt() != 0);
    } else if (tag == "showFrames") {
        score->setShowFrames(e.readInt() != 0);
    } else if (tag == "showMargins") {
        score->setShowPageborders(e.readInt() != 0);
    } else if (tag == "name") {
        // The text is read even for a master score, so the element is always consumed, but only an
        // excerpt's score takes the name.
        const String name = e.readText();
        if (!score->isMaster() && score->excerpt()) {
            score->excerpt()->setName(name, false);
        }
    } else if (tag == "layoutMode") {
        if (ctx.ignoreFileLayoutMode()) {
            e.skipCurrentElement();
            return true;
        }
        const String s = e.readText();
        if (s == u"line") {
            score->setLayoutMode(LayoutMode::LINE);
        } else if (s == u"system") {
            score->setLayoutMode(LayoutMode::SYSTEM);
        } else {
            LOGD() << "layoutMode: " << s;
        }
    } else {
        return false;
    }
    return true;
}

// Settings that only 3.x and later files write. They follow the same rule: consume and return
// true, or return false without reading.
bool readSettingSince300(Score* score, const AsciiStringView& tag, XmlReader& e, read460::ReadContext& ctx)
{
    if (tag == "markIrregularMeasures") {
        score->setMarkIrregularMeasures(e.readInt() != 0);
    } else if (tag == "copyright" || tag == "rights") {
        score->setMetaTag(u"copyright", Text::readXmlText(e, score));
    } else if (tag == "Order") {
        ScoreOrder order;
        order.read(e);
        // An order that does not validate is dropped, and the score keeps the order it already
        // had.
        if (order.isValid()) {
            score->setScoreOrder(order);
        }
    } else if (tag == "Tracklist") {
        // Both attributes default to -1, so a mapping is recorded only when the file gives both
        // tracks.
        const int strack = e.intAttribute("sTrack", -1);
        const int dtrack = e.intAttribute("dstTrack", -1);
        if (strack != -1 && dtrack != -1) {
            ctx.tracks().emplace(size_t(strack), size_t(dtrack));
        }
        // The element's content is not needed, but skipping it moves the reader past its end.
        e.skipCurrentElement();
    } else {
        return false;
    }
    return true;
}
}

bool readScoreMetaTag(Score* score, const AsciiStringView& tag, XmlReader& e)
{
    // Current form: the tag's name comes from an attribute and its value from the element's text.
    if (tag == "metaTag") {
        const String name = e.attribute("name");
        score->setMetaTag(name, e.readText());
        return true;
    }
    // Older forms use a linear scan of the table. For example, "work-title" is stored as the
    // "workTitle" meta tag.
    for (const NamedMetaTag& named : kNamedMetaTags) {
        if (tag == named.element) {
            score->setMetaTag(String(named.tag), e.readText());
            return true;
        }
    }
    return false;
}

bool readScoreSettingTag(Score* score, const AsciiStringView& tag, XmlReader& e, read460::ReadContext& ctx,
                         ScoreSettingTags set)
{
    // A Format2 reader gets false here for "Order" or "Tracklist", because the second group is
    // tried only for Format3AndLater; the caller's own branches may then handle them.
    if (readSettingOfEveryGeneration(score, tag, e, ctx)) {
        return true;
    }
    return set == ScoreSettingTags::Format3AndLater && readSettingSince300(score, tag, e, ctx);
}
}
