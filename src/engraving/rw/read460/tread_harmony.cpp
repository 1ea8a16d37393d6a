// Readers of chord symbols, figured bass, fret and harp pedal diagrams, capos and string tunings.

#include "tread.h"

#include "global/log.h"

#include "engraving/dom/capo.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/figuredbass.h"
#include "engraving/dom/figuredbassitem.h"
#include "engraving/dom/fretdiagram.h"
#include "engraving/dom/harmony.h"
#include "engraving/dom/harppedaldiagram.h"
#include "engraving/dom/hchord.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/score.h"
#include "engraving/dom/stringdata.h"
#include "engraving/dom/stringtunings.h"
#include "engraving/rw/compat/compatutils.h"
#include "engraving/rw/compat/dummyelement.h"
#include "engraving/rw/read460/readcontext.h"
#include "engraving/rw/xmlreader.h"
#include "engraving/types/typesconv.h"
#include "engraving/rw/readlimits.h"

using namespace orva;
using namespace tes::engraving;

namespace tes::engraving::read460 {

namespace {
// A spelling outside the table reads as none; the chord symbol then spells from its text.
int tharmTpc(int v)
{
    // Values from -8 to 40 pass through unchanged and anything else becomes -9; for example 14
    // stays 14, while 41 and -12 both become -9.
    return (v < -8 || v > 40) ? -9 : v;
}
}

namespace {
//! Files before 4.60 hold one chord, whose parts are children of the chord symbol itself.
void tharmReadOneChord(Harmony* h, XmlReader& e, ReadContext& ctx)
{
    // One chord info collects base, root, name and extension in whatever order the tags come, and
    // is handed to h only after the loop. Every call therefore gives h exactly one chord, even if
    // none of these tags appear.
    HarmonyInfo* info = new HarmonyInfo(ctx.score());
    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        if (tag == "base") {
            // The older form names the bass tag "base", where the newer form reads "bass".
            info->setBassTpc(tharmTpc(e.readInt()));
        } else if (tag == "root") {
            info->setRootTpc(tharmTpc(e.readInt()));
        } else if (tag == "name") {
            info->setTextName(e.readText());
        } else if (tag == "extension") {
            info->setId(e.readInt());
        } else if (tag == "degree") {
            TRead::readHarmonyDegree(h, e);
        } else if (tag == "baseCase") {
            // Case values are read within the AUTO to UPPER range, with AUTO passed as the
            // fallback. The same call is used for rootCase below.
            h->setBassCase(rw::enumFromFile(e.readInt(), NoteCaseType::AUTO, NoteCaseType::UPPER, NoteCaseType::AUTO,
                                            "bass note case"));
        } else if (tag == "rootCase") {
            h->setRootCase(rw::enumFromFile(e.readInt(), NoteCaseType::AUTO, NoteCaseType::UPPER, NoteCaseType::AUTO,
                                            "root note case"));
        } else if (tag == "function") {
            // The compat helper derives the root spelling from the function text, writing into
            // info and h.
            compat::CompatUtils::setHarmonyRootTpcFromFunction(info, h, e.readText());
        } else if (tag == "leftParen" || tag == "rightParen") {
            // A parenthesis on the other side is kept.
            const ParenthesesMode mode = h->parenthesesMode();
            // Example: if the mode is already LEFT and rightParen arrives, other is true and the
            // mode becomes BOTH. If the mode is NONE and leftParen arrives, it becomes LEFT.
            const bool left = tag == "leftParen";
            const bool other = left ? (mode == ParenthesesMode::RIGHT || mode == ParenthesesMode::BOTH)
                               : (mode == ParenthesesMode::LEFT || mode == ParenthesesMode::BOTH);
            h->setProperty(Pid::PARENTHESES, other ? ParenthesesMode::BOTH
                           : (left ? ParenthesesMode::LEFT : ParenthesesMode::RIGHT));
            // Only the presence of the parenthesis tag matters, so its content is skipped.
            e.skipCurrentElement();
        } else if (TRead::readProperty(h, tag, e, ctx, Pid::POS_ABOVE)
                   || TRead::readProperty(h, tag, e, ctx, Pid::HARMONY_TYPE)
                   || TRead::readProperty(h, tag, e, ctx, Pid::PLAY)
                   || TRead::readProperty(h, tag, e, ctx, Pid::HARMONY_VOICE_LITERAL)
                   || TRead::readProperty(h, tag, e, ctx, Pid::HARMONY_VOICING)
                   || TRead::readProperty(h, tag, e, ctx, Pid::HARMONY_DURATION)) {
        } else if (!TRead::readProperties(static_cast<TextBase*>(h), e, ctx)) {
            // The listed property readers short-circuit: the first one that recognises the tag
            // consumes it. Tags that neither they nor the text-base reader take are reported as
            // unknown. The older form accepts no bass scale or modifier-stacking property.
            e.unknown();
        }
    }
    // The chord is appended before afterRead, so afterRead always sees the single chord.
    h->appendChord(info);
    h->afterRead();
}
}

// A degree is kept only when its value is 1 to 13, its alteration is -2 to 2, and its type is add,
// alter or subtract. For example, value 9, alter 1, "add" is added, while value 14 or a missing
// degree-value (left at 0) is logged and dropped.
void TRead::readHarmonyDegree(Harmony* h, XmlReader& e)
{
    int degreeValue = 0;
    int degreeAlter = 0;
    String degreeType;
    while (e.readNextStartElement()) {
        const AsciiStringView t(e.name());
        if (t == "degree-value") {
            degreeValue = e.readInt();
        } else if (t == "degree-alter") {
            degreeAlter = e.readInt();
        } else if (t == "degree-type") {
            degreeType = e.readText();
        } else {
            e.unknown();
        }
    }
    HDegreeType type = HDegreeType::UNDEF;
    if (degreeType == u"add") {
        type = HDegreeType::ADD;
    } else if (degreeType == u"alter") {
        type = HDegreeType::ALTER;
    } else if (degreeType == u"subtract") {
        type = HDegreeType::SUBTRACT;
    }
    if (degreeValue < 1 || degreeValue > 13 || degreeAlter < -2 || degreeAlter > 2 || type == HDegreeType::UNDEF) {
        LOGD("incorrect degree: degreeValue=%d degreeAlter=%d degreeType=%s", degreeValue, degreeAlter,
             degreeType.toStdString().c_str());
    } else {
        h->addDegree(HDegree(degreeValue, degreeAlter, type));
    }
}

// The context's linksByLocation flag selects the one-chord reader. Otherwise each harmonyInfo
// element becomes its own chord, appended in file order. With no harmonyInfo, h ends with no
// chords, which the fret diagram reader checks before keeping an embedded chord symbol.
void TRead::read(Harmony* h, XmlReader& e, ReadContext& ctx)
{
    if (ctx.linksByLocation()) {
        tharmReadOneChord(h, e, ctx);
        return;
    }
    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        if (tag == "harmonyInfo") {
            // Unlike the older form, unknown children of harmonyInfo are reported rather than read
            // as chord symbol properties.
            HarmonyInfo* info = new HarmonyInfo(ctx.score());
            while (e.readNextStartElement()) {
                const AsciiStringView t(e.name());
                if (t == "extension") {
                    info->setId(e.readInt());
                } else if (t == "root") {
                    info->setRootTpc(tharmTpc(e.readInt()));
                } else if (t == "bass") {
                    info->setBassTpc(tharmTpc(e.readInt()));
                } else if (t == "name") {
                    info->setTextName(e.readText());
                } else {
                    e.unknown();
                }
            }
            h->appendChord(info);
        } else if (tag == "rootCase") {
            h->setRootCase(rw::enumFromFile(e.readInt(), NoteCaseType::AUTO, NoteCaseType::UPPER, NoteCaseType::AUTO,
                                            "root note case"));
        } else if (tag == "bassCase") {
            h->setBassCase(rw::enumFromFile(e.readInt(), NoteCaseType::AUTO, NoteCaseType::UPPER, NoteCaseType::AUTO,
                                            "bass note case"));
        } else if (tag == "degree") {
            TRead::readHarmonyDegree(h, e);
        } else if (readProperty(h, tag, e, ctx, Pid::POS_ABOVE)
                   || readProperty(h, tag, e, ctx, Pid::HARMONY_TYPE)
                   || readProperty(h, tag, e, ctx, Pid::PLAY)
                   || readProperty(h, tag, e, ctx, Pid::HARMONY_VOICE_LITERAL)
                   || readProperty(h, tag, e, ctx, Pid::HARMONY_VOICING)
                   || readProperty(h, tag, e, ctx, Pid::HARMONY_DURATION)
                   || readProperty(h, tag, e, ctx, Pid::HARMONY_BASS_SCALE)
                   || readProperty(h, tag, e, ctx, Pid::HARMONY_DO_NOT_STACK_MODIFIERS)) {
        } else if (!readProperties(static_cast<TextBase*>(h), e, ctx)) {
            e.unknown();
        }
    }
    // afterRead runs once, after all chords, cases and degrees are in place.
    h->afterRead();
}

// Items are numbered from 0 in file order, and their normalized texts are joined with newlines.
// For example, items reading "6" and "4" give "6\n4".
void TRead::read(FiguredBass* b, XmlReader& e, ReadContext& ctx)
{
    String normalizedText;
    int idx = 0;
    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        if (tag == "onNote") {
            b->setOnNote(e.readInt() != 0);
        } else if (tag == "ticks") {
            b->setTicks(e.readFraction());
        } else if (tag == "FiguredBassItem") {
            FiguredBassItem* item = new FiguredBassItem(b, idx++);
            // Track and parent are set before the item is read.
            item->setTrack(b->track());
            item->setParent(b);
            read(item, e, ctx);
            b->appendItem(item);
            if (!normalizedText.empty()) {
                normalizedText.append(u'\n');
            }
            normalizedText.append(item->normalizedText());
        } else if (!readProperties(static_cast<TextBase*>(b), e, ctx)) {
            e.unknown();
        }
    }
    // The joined item text replaces any text read through the text-base properties, but only when
    // at least one item was read.
    if (idx > 0) {
        b->setXmlText(normalizedText);
    }
}

// Prefix and suffix share the NONE to SLASH range. The digit is stored as read, with no range
// check here.
void TRead::read(FiguredBassItem* i, XmlReader& e, ReadContext& ctx)
{
    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        if (tag == "prefix") {
            i->setPrefix(rw::enumFromFile(e.readInt(), FiguredBassItem::Modifier::NONE, FiguredBassItem::Modifier::SLASH,
                                          FiguredBassItem::Modifier::NONE, "figured bass prefix"));
        } else if (tag == "digit") {
            i->setDigit(e.readInt());
        } else if (tag == "suffix") {
            i->setSuffix(rw::enumFromFile(e.readInt(), FiguredBassItem::Modifier::NONE, FiguredBassItem::Modifier::SLASH,
                                          FiguredBassItem::Modifier::NONE, "figured bass suffix"));
        } else if (tag == "continuationLine") {
            i->setContLine(rw::enumFromFile(e.readInt(), FiguredBassItem::ContLine::NONE, FiguredBassItem::ContLine::EXTENDED,
                                            FiguredBassItem::ContLine::NONE, "figured bass continuation line"));
        } else if (tag == "brackets") {
            // Each of the five bracket positions comes from its own attribute. A missing attribute
            // reads as 0 and is passed with NONE as the fallback.
            static const char* const names[] = { "b0", "b1", "b2", "b3", "b4" };
            for (size_t k = 0; k < 5; ++k) {
                i->setParenth(k, rw::enumFromFile(e.intAttribute(names[k], 0), FiguredBassItem::Parenthesis::NONE,
                                                  FiguredBassItem::Parenthesis::SQUAREDCLOSED,
                                                  FiguredBassItem::Parenthesis::NONE, "figured bass bracket"));
            }
            // All bracket data sits in attributes, so the element's content is skipped.
            e.skipCurrentElement();
        } else if (!readItemProperties(i, e, ctx)) {
            e.unknown();
        }
    }
}

void TRead::read(FretDiagram* d, XmlReader& e, ReadContext& ctx)
{
    // Files before 4.60 may hold the older form: strings and one barre flag under the diagram.
    const bool oldForm = ctx.linksByLocation();
    // The old barre flag is applied only after the whole diagram is read, once every dot is known.
    bool oldBarre = false;
    bool newFormRead = false;
    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        // This applies only in the older form. The newer form never sets newFormRead in a way that
        // stops reading.
        if (oldForm && newFormRead) {
            // Once the newer form was read, the rest of the diagram is not looked at.
            e.skipCurrentElement();
        } else if (oldForm && tag == "barre") {
            oldBarre = e.readInt() != 0;
        } else if (oldForm && tag == "string") {
            // A string without a no attribute is treated as string 0.
            const int no = e.intAttribute("no", 0);
            while (e.readNextStartElement()) {
                const AsciiStringView st(e.name());
                if (st == "marker") {
                    // A character code: X is a cross, anything else a circle.
                    d->setMarker(no, e.readInt() == 88 ? FretMarkerType::CROSS : FretMarkerType::CIRCLE);
                } else if (st == "dot") {
                    // Old dots are always placed as the NORMAL dot type.
                    d->setDot(no, e.readInt(), false, FretDotType::NORMAL);
                } else {
                    e.unknown();
                }
            }
        } else if (oldForm && (tag == "fretShowFingering" || tag == "fretFingering" || tag == "excludeVerticalAlign")
                   && ctx.isFormat400()) {
            // Under the 4.00 format these three tags go to the item property reader. In other
            // formats they fall through to the matching property readers below.
            if (!readItemProperties(d, e, ctx)) {
                e.unknown();
            }
        } else if (readProperty(d, tag, e, ctx, Pid::MAG)
            || readProperty(d, tag, e, ctx, Pid::FRETS)
            || readProperty(d, tag, e, ctx, Pid::SHOW_NUT)
            || readProperty(d, tag, e, ctx, Pid::STRINGS)
            || readProperty(d, tag, e, ctx, Pid::FRET_OFFSET)
            || readProperty(d, tag, e, ctx, Pid::ORIENTATION)
            || readProperty(d, tag, e, ctx, Pid::FRET_SHOW_FINGERING)
            || readProperty(d, tag, e, ctx, Pid::FRET_FINGERING)
            || readProperty(d, tag, e, ctx, Pid::EXCLUDE_VERTICAL_ALIGN)) {
        } else if (tag == "Harmony") {
            // The chord symbol gets the root item's dummy segment. It is kept as a child of the
            // diagram only if its reader produced at least one chord; otherwise it is deleted at
            // once.
            Harmony* h = Factory::createHarmony(d->score()->rootItem()->dummy()->segment());
            read(h, e, ctx);
            if (h->chords().empty()) {
                delete h;
            } else {
                d->add(h);
            }
        } else if (tag == "fretDiagram") {
            // After this point, in an older file, any later sibling of the diagram is skipped.
            newFormRead = true;
            while (e.readNextStartElement()) {
                const AsciiStringView t(e.name());
                if (t == "barre") {
                    // Missing start or end attributes read as -1 and are passed to setBarre
                    // unchanged.
                    const int start = e.intAttribute("start", -1);
                    const int end = e.intAttribute("end", -1);
                    const int fret = e.readInt();
                    d->setBarre(start, end, fret);
                } else if (t == "string") {
                    const int no = e.intAttribute("no", 0);
                    while (e.readNextStartElement()) {
                        const AsciiStringView st(e.name());
                        if (st == "dot") {
                            const int fret = e.intAttribute("fret", 0);
                            // Newer dots carry their fret as an attribute and their type as text,
                            // converted by name.
                            d->setDot(no, fret, true, FretItem::nameToDotType(e.readText()));
                        } else if (st == "marker") {
                            d->setMarker(no, FretItem::nameToMarkerType(e.readText()));
                        } else if (st == "fingering") {
                            // Fingering text is consumed but not stored.
                            e.readText();
                        } else {
                            e.unknown();
                        }
                    }
                } else if (!readItemProperties(d, e, ctx)) {
                    e.unknown();
                }
            }
        } else if (!readItemProperties(d, e, ctx)) {
            e.unknown();
        }
    }
    // For each string in order, the first dot at fret 1 or higher is found, and the search stops
    // at the first string that has one. Example: with no dots on string 0 and a dot at fret 3 on
    // string 1, setBarre(1, -1, 3) is called. Dots at fret 0 never start a barre.
    if (oldBarre) {
        // The older barre runs from the first string with a fretted dot to the last string.
        for (int string = 0; string < d->strings(); ++string) {
            int fret = 0;
            for (const FretItem::Dot& dot : d->dot(string)) {
                if (dot.fret >= 1) {
                    fret = dot.fret;
                    break;
                }
            }
            if (fret >= 1) {
                d->setBarre(string, -1, fret);
                break;
            }
        }
    }
}

void TRead::read(HarpPedalDiagram* d, XmlReader& e, ReadContext& ctx)
{
    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        if (tag == "pedalState") {
            while (e.readNextStartElement()) {
                if (e.name() == "string") {
                    // The string index comes from the name attribute, read as an integer with no
                    // default given.
                    const int string = e.intAttribute("name");
                    const int pedal = e.readInt();
                    // Seven strings and four positions; anything else from the file is dropped.
                    if (string >= 0 && string < static_cast<int>(kHarpStringNo) && pedal >= 0
                        && pedal <= static_cast<int>(PedalPosition::UNSET)) {
                        d->setPedal(HarpStringType(string), PedalPosition(pedal));
                    } else {
                        LOGD() << "harp pedal string " << string << " or position " << pedal << " out of range, skipped";
                    }
                } else {
                    e.unknown();
                }
            }
        } else if (tag == "isDiagram") {
            // Any nonzero value marks the element as a diagram.
            d->setIsDiagram(e.readInt() != 0);
        } else if (!readProperties(static_cast<TextBase*>(d), e, ctx)) {
            e.unknown();
        }
    }
}

void TRead::read(Capo* c, XmlReader& e, ReadContext& ctx)
{
    // The parameters start as a copy of the capo's current ones, so tags missing from the file
    // keep their existing values.
    CapoParams params = c->params();
    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        if (tag == "fretPosition") {
            params.fretPosition = e.readInt();
        } else if (tag == "active") {
            params.active = e.readInt() != 0;
        } else if (tag == "string") {
            const int no = e.intAttribute("no", 0);
            while (e.readNextStartElement()) {
                if (e.name() == "apply") {
                    if (e.readInt() == 0) {
                        // Only an apply value of 0 adds the string to the ignored set; any other
                        // value leaves the set as it is.
                        params.ignoredStrings.insert(no);
                    }
                } else {
                    e.unknown();
                }
            }
        } else if (tag == "generateText") {
            // GENERATE_TEXT is set directly on the capo, not through the local parameters.
            c->setProperty(Pid::GENERATE_TEXT, e.readInt() != 0);
        } else if (readProperty(c, tag, e, ctx, Pid::TRANSPOSE_MODE)) {
        } else if (!readProperties(static_cast<StaffTextBase*>(c), e, ctx)) {
            e.unknown();
        }
    }
    // TRANSPOSE_MODE is read through the capo's property during the loop, while the local copy
    // still holds the earlier value. Taking the mode back from c before setParams keeps the value
    // just read.
    params.transposeMode = c->params().transposeMode;
    c->setParams(params);
}

void TRead::read(StringTunings* t, XmlReader& e, ReadContext& ctx)
{
    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        if (tag == "StringData") {
            // The string data is read into a local object and then passed to setStringData.
            StringData sd;
            read(&sd, e);
            t->setStringData(sd);
        } else if (tag == "preset") {
            t->setPreset(e.readText());
        } else if (tag == "visibleStrings") {
            // The visible strings text is converted to a list of indices, with an empty list as
            // the fallback.
            t->setVisibleStrings(TConv::fromXml(e.readText(), std::vector<size_t>()));
        } else if (!readProperties(static_cast<StaffTextBase*>(t), e, ctx)) {
            e.unknown();
        }
    }
}
}
