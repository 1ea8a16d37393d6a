/*
 * Reads and writes chord description lists as XML. A list holds fonts with their symbols, tokens
 * with class and names, render lists for root, function, bass and bass offset, and chord
 * descriptions keyed by id in the ChordList map itself. Render lists travel as space-separated
 * text: readRenderList turns the text into action objects and renderListText turns them back.
 * Loading a file resolves its name against the styles directory and finds the document root, then
 * the XML reader fills each part; each chord is completed with a parsed chord. loadFromStyle first
 * sets the magnification settings from the style, because reading a font scales its magnification
 * by them.
 */
#include "chordlist.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "global/io/file.h"
#include "global/log.h"
#include "global/realfn.h"

#include "engraving/rw/compat/compatutils.h"
#include "engraving/rw/xmlreader.h"
#include "engraving/rw/xmlwriter.h"
#include "engraving/style/style.h"

using namespace orva;

namespace tes::engraving {
// Counts down: each description created without an id takes the next negative number, so the first
// one gets -1001.
int ChordList::privateID = -1000;

namespace {
const char* chordTokenClassName(ChordTokenClass c)
{
    switch (c) {
    case ChordTokenClass::QUALITY: return "quality";
    case ChordTokenClass::EXTENSION: return "extension";
    case ChordTokenClass::MODIFIER: return "modifier";
    case ChordTokenClass::TYPE: return "type";
    case ChordTokenClass::ACCIDENTAL: return "accidental";
    case ChordTokenClass::ALL: break;
    }
    return "";
}

ChordTokenClass chordTokenClassFromName(const String& s)
{
    // The class name comes from the token's "class" attribute; any name not listed here gives ALL,
    // and ChordToken::write omits the attribute for ALL.
    if (s == u"quality") {
        return ChordTokenClass::QUALITY;
    }
    if (s == u"extension") {
        return ChordTokenClass::EXTENSION;
    }
    if (s == u"modifier") {
        return ChordTokenClass::MODIFIER;
    }
    if (s == u"type") {
        return ChordTokenClass::TYPE;
    }
    if (s == u"accidental") {
        return ChordTokenClass::ACCIDENTAL;
    }
    return ChordTokenClass::ALL;
}

// A whole unsigned number in C notation: "0x" hexadecimal, a leading "0" octal, else decimal.
bool chordListParseCode(const String& s, int base, unsigned long& out)
{
    const std::string t = s.toStdString();
    // strtoul would accept a sign, negating the value for a minus, and would skip leading blanks;
    // checking first rejects both.
    if (t.empty() || t.front() == '-' || t.front() == '+' || std::isspace(static_cast<unsigned char>(t.front()))) {
        return false;
    }
    errno = 0;
    char* end = nullptr;
    out = std::strtoul(t.c_str(), &end, base);
    // Overflow sets errno, and any trailing character leaves end short of the string's end. For
    // example, "0x41" gives 65, "012" gives 10 in octal, and "12ab" fails.
    return errno == 0 && end == t.c_str() + t.size();
}

// A whole number after optional leading blanks; 0 otherwise.
int chordListToInt(const String& s)
{
    bool ok = false;
    const int v = s.toInt(&ok);
    return ok ? v : 0;
}

int chordListDocVersion(const String& v)
{
    // "4.70" splits into 4 and 70 and gives 470; "4.7" gives 407. Text that does not split into
    // exactly two parts gives 0.
    const StringList parts = v.split(u'.');
    if (parts.size() != 2) {
        return 0;
    }
    return parts[0].toInt() * 100 + parts[1].toInt();
}
}

// ---------------------------------------------------------------------------
// Render lists in text form

RenderActionList ChordList::readRenderList(const String& s, int version)
{
    RenderActionList list;
    for (const String& t : s.split(u' ', SplitBehavior::SkipEmptyParts)) {
        // "ms:" does not start with "m:", so a scaled move goes to the second branch. Empty parts
        // are skipped when splitting, so "m::1" yields two parts and the token is dropped.
        if (t.startsWith(String(u"m:")) || t.startsWith(String(u"ms:"))) {
            const StringList parts = t.split(u':', SplitBehavior::SkipEmptyParts);
            if (parts.size() != 3) {
                continue;
            }
            double x = parts[1].toDouble();
            double y = parts[2].toDouble();
            if (t.startsWith(String(u"m:"))) {
                // Only unscaled moves in documents at version 459 or below go through the unit
                // conversion.
                if (version <= 459) {
                    x = compat::CompatUtils::convertChordExtModUnits(x);
                    y = compat::CompatUtils::convertChordExtModUnits(y);
                }
                list.push_back(std::make_shared<RenderActionMove>(x, y));
            } else {
                list.push_back(std::make_shared<RenderActionMoveScaled>(x, y));
            }
        } else if (t == u":mx") {
            list.push_back(std::make_shared<RenderActionMoveXHeight>(true));
        } else if (t == u":mxs") {
            list.push_back(std::make_shared<RenderActionMoveXHeightScaled>(true));
        } else if (t.startsWith(String(u"sc:"))) {
            const StringList parts = t.split(u':', SplitBehavior::SkipEmptyParts);
            if (parts.size() != 2) {
                continue;
            }
            list.push_back(std::make_shared<RenderActionScale>(parts[1].toDouble()));
        } else if (t == u":push") {
            list.push_back(std::make_shared<RenderActionPush>());
        } else if (t == u":pop") {
            list.push_back(std::make_shared<RenderActionPop>());
        } else if (t == u":popx") {
            list.push_back(std::make_shared<RenderActionPopX>());
        } else if (t == u":popy") {
            list.push_back(std::make_shared<RenderActionPopY>());
        } else if (t == u":n") {
            list.push_back(std::make_shared<RenderActionNote>());
        } else if (t == u":a") {
            list.push_back(std::make_shared<RenderActionAccidental>());
        } else if (t == u":pl") {
            list.push_back(std::make_shared<RenderActionParenLeft>());
        } else if (t == u":pr") {
            list.push_back(std::make_shared<RenderActionParenRight>());
        } else {
            // Any unrecognized token becomes literal text to set.
            list.push_back(std::make_shared<RenderActionSet>(t));
        }
    }
    return list;
}

String ChordList::renderListText(const RenderActionList& list)
{
    String s;
    for (const RenderActionPtr& a : list) {
        if (!s.empty()) {
            s += u" ";
        }
        switch (a->actionType()) {
        case RenderAction::RenderActionType::SET:
            s += static_cast<const RenderActionSet*>(a.get())->text();
            break;
        case RenderAction::RenderActionType::MOVE: {
            const auto* m = static_cast<const RenderActionMove*>(a.get());
            // A zero move writes nothing.
            if (!RealIsNull(m->vec().x()) || !RealIsNull(m->vec().y())) {
                s += String(m->scaled() ? u"ms:" : u"m:") + String::number(m->vec().x(), 6) + String(u":")
                     + String::number(m->vec().y(), 6);
            }
            break;
        }
        case RenderAction::RenderActionType::MOVEXHEIGHT:
            s += static_cast<const RenderActionMoveXHeight*>(a.get())->scaled() ? u":mxs" : u":mx";
            break;
        case RenderAction::RenderActionType::PUSH:
            s += u":push";
            break;
        case RenderAction::RenderActionType::POP: {
            const auto* p = static_cast<const RenderActionPop*>(a.get());
            // A pop of both axes writes ":pop", and a pop of one axis writes ":popx" or ":popy",
            // matching the tokens readRenderList accepts.
            s += (p->popX() && p->popY()) ? u":pop" : (p->popX() ? u":popx" : u":popy");
            break;
        }
        case RenderAction::RenderActionType::NOTE:
            s += u":n";
            break;
        case RenderAction::RenderActionType::ACCIDENTAL:
            s += u":a";
            break;
        case RenderAction::RenderActionType::STOPHALIGN:
            break;
        case RenderAction::RenderActionType::SCALE:
            s += String(u"sc:") + String::number(static_cast<const RenderActionScale*>(a.get())->scale(), 6);
            break;
        case RenderAction::RenderActionType::PAREN:
            s += static_cast<const RenderActionParen*>(a.get())->direction() == RenderActionParen::Direction::LEFT
                 ? u":pl" : u":pr";
            break;
        }
    }
    return s;
}

// ---------------------------------------------------------------------------
// ChordToken

void ChordToken::read(XmlReader& e, int version)
{
    tokenClass = chordTokenClassFromName(e.attribute("class"));
    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        if (tag == "name") {
            // A token may carry several name elements; all of them are kept.
            names.push_back(e.readText());
        } else if (tag == "render") {
            renderList = ChordList::readRenderList(e.readText(), version);
        } else {
            e.unknown();
        }
    }
}

void ChordToken::write(XmlWriter& xml) const
{
    if (tokenClass == ChordTokenClass::ALL) {
        xml.startElement("token");
    } else {
        xml.startElement("token", { { "class", chordTokenClassName(tokenClass) } });
    }
    for (const String& n : names) {
        xml.tag("name", n);
    }
    xml.tag("render", ChordList::renderListText(renderList));
    xml.endElement();
}

// ---------------------------------------------------------------------------
// ChordDescription

ChordDescription::ChordDescription(int i)
    : id(i ? i : --ChordList::privateID), exportOk(true)
{
}

ChordDescription::ChordDescription(const String& name)
    : id(--ChordList::privateID), generated(true)
{
    names.push_back(name);
}

void ChordDescription::complete(ParsedChord* pc, const ChordList* cl)
{
    ParsedChord tmp;
    if (!pc) {
        // Without a parsed chord, the first name is parsed; with no names, an empty string is
        // parsed.
        tmp.parse(names.empty() ? String() : names.front(), cl, false, false);
        pc = &tmp;
    }
    parsedChords.push_back(*pc);
    // Render lists are rebuilt when either one is empty or when both were generated before, so a
    // list read from a render element is kept. The generated flag is set even when no chord list
    // is given to build from.
    if (renderList.empty() || renderListStacked.empty() || renderListGenerated) {
        if (cl) {
            renderList = pc->renderList(cl, false);
            renderListStacked = pc->renderList(cl, true);
        }
        renderListGenerated = true;
    }
    // The MusicXML kind and degrees come from the parse only when no kind was read. The text,
    // symbols, parens and quality are always taken from the parse, and the voicing only when none
    // is set.
    if (xmlKind.empty()) {
        xmlKind = pc->xmlKind();
        xmlDegrees = pc->xmlDegrees();
    }
    xmlText = pc->xmlText();
    xmlSymbols = pc->xmlSymbols();
    xmlParens = pc->xmlParens();
    if (chord.isEmpty()) {
        chord = pc->chord();
    }
    quality = pc->quality();
}

void ChordDescription::read(XmlReader& e, int version)
{
    StringList newNames;
    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        if (tag == "name") {
            newNames.push_back(e.readText());
        } else if (tag == "xml") {
            xmlKind = e.readText();
        } else if (tag == "degree") {
            xmlDegrees.push_back(e.readText());
        } else if (tag == "voicing") {
            chord = HChord(e.readText());
        } else if (tag == "render") {
            renderList = ChordList::readRenderList(e.readText(), version);
            // A render list read from the file is not generated, so complete keeps it.
            renderListGenerated = false;
        } else {
            e.unknown();
        }
    }
    // Names just read are placed before the existing ones. For example, existing ["7"] followed by
    // a read of ["dom7"] gives ["dom7", "7"].
    newNames.append(names);
    names = std::move(newNames);
}

void ChordDescription::write(XmlWriter& xml) const
{
    // A generated description is written only when exportOk is set.
    if (generated && !exportOk) {
        return;
    }
    // Private negative ids are not written, so those descriptions get a new id when read back.
    if (id > 0) {
        xml.startElement("chord", { { "id", id } });
    } else {
        xml.startElement("chord");
    }
    for (const String& n : names) {
        xml.tag("name", n);
    }
    xml.tag("xml", xmlKind);
    xml.tag("voicing", chord.voicing());
    for (const String& d : xmlDegrees) {
        xml.tag("degree", d);
    }
    xml.tag("render", ChordList::renderListText(renderList));
    xml.endElement();
}

// ---------------------------------------------------------------------------
// ChordList

void ChordList::configureAutoAdjust(double emag, double eadjust, double mmag, double madjust, double stackedmmag,
                                    bool stackMods, bool excludeMods, const String& symbolFamily,
                                    ChordStylePreset preset)
{
    extensionMag = emag;
    extensionAdjust = eadjust;
    modifierMag = mmag;
    modifierAdjust = madjust;
    stackedModifierMag = stackedmmag;
    stackModifiers = stackMods;
    excludeModsHAlign = excludeMods;
    symbolTextFamily = symbolFamily;
    chordStylePreset = preset;
}

double ChordList::position(const StringList& names, bool stacked, bool jazz, ChordTokenClass ctc, size_t modifierIdx,
                           size_t nmodifiers) const
{
    switch (ctc) {
    case ChordTokenClass::MODIFIER: {
        double p = 0.0;
        if (jazz) {
            p = 0.15;
        } else if (stacked && nmodifiers >= 2) {
            const double k = modifierMag * stackedModifierMag;
            const double n = static_cast<double>(nmodifiers);
            p = 0.5 * (n * k + 0.4 * k * (n - 1)) - 1.4 * static_cast<double>(modifierIdx) * k;
        }
        // The modifier adjustment applies only when the first name is present and not empty.
        if (!names.empty() && !names.front().empty()) {
            p += modifierAdjust;
        }
        return p;
    }
    case ChordTokenClass::EXTENSION:
        return extensionAdjust;
    default:
        return 0.0;
    }
}

const ChordDescription* ChordList::description(int id) const
{
    const auto it = find(id);
    return it == end() ? nullptr : &it->second;
}

ChordDescription* ChordList::description(int id)
{
    const auto it = find(id);
    return it == end() ? nullptr : &it->second;
}

ChordToken ChordList::token(const String& s, ChordTokenClass tc) const
{
    for (const ChordToken& t : chordTokenList) {
        // The first token of the class that lists the name is returned; if none matches, a default
        // token is returned.
        if (t.tokenClass == tc && t.names.contains(s)) {
            return t;
        }
    }
    return ChordToken();
}

ChordSymbol ChordList::symbol(const String& s) const
{
    const auto it = symbols.find(s);
    // A missing symbol gives a default ChordSymbol.
    return it == symbols.end() ? ChordSymbol() : it->second;
}

void ChordList::unload()
{
    clear();
    symbols.clear();
    fonts.clear();
    renderListRoot.clear();
    renderListBass.clear();
    chordTokenList.clear();
    // Clearing autoAdjust means a later read does not scale fonts until an autoAdjust element sets
    // it again.
    autoAdjust = false;
}

void ChordList::read(XmlReader& e, int version)
{
    autoAdjust = false;
    // Font indexes continue after fonts already loaded, so symbols from a second file point at
    // that file's fonts.
    int fontIdx = static_cast<int>(fonts.size());
    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        if (tag == "font") {
            ChordFont f;
            f.family = e.attribute("family", String(u"default"));
            if (f.family == u"OrvaJazz") {
                f.family = u"OrvaJazz Text";
            } else if (f.family == u"ScoreText") {
                f.family = symbolTextFamily;
                f.musicSymbolText = true;
            }
            f.fontClass = e.attribute("class");
            while (e.readNextStartElement()) {
                const AsciiStringView ftag(e.name());
                if (ftag == "sym") {
                    ChordSymbol cs;
                    const String name = e.attribute("name");
                    // The key joins the symbol's class and name, so the same name can appear in
                    // different classes.
                    const String key = e.attribute("class") + name;
                    const String code = e.attribute("code");
                    const String value = e.attribute("value");
                    cs.fontIdx = fontIdx;
                    cs.name = key;
                    if (!code.empty()) {
                        unsigned long c = 0;
                        bool ok = chordListParseCode(code, 0, c);
                        // Documents from version 400 to 439 are retried as bare hexadecimal. For
                        // example, "1F" fails in C notation but gives 31 in base 16.
                        if (!ok && version >= 400 && version <= 439) {
                            ok = chordListParseCode(code, 16, c);
                        }
                        // Surrogates and values beyond Unicode are no characters: the text stands.
                        if (ok && ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)) {
                            ok = false;
                        }
                        if (!ok) {
                            cs.value = code;
                        } else if (c > 0 && c < 0x10000) {
                            cs.code = static_cast<char16_t>(c);
                            cs.value = String(Char(cs.code));
                        } else if (c >= 0x10000) {
                            cs.value = String::fromUcs4(static_cast<char32_t>(c));
                        }
                    }
                    if (cs.value.empty()) {
                        cs.value = value;
                    }
                    if (cs.value.empty()) {
                        cs.value = name;
                    }
                    // The first definition of a key wins; later files and fonts cannot replace it.
                    if (symbols.find(key) == symbols.end()) {
                        symbols.emplace(key, cs);
                    }
                    // Attributes carry all of a sym's data, so any content inside it is skipped.
                    e.skipCurrentElement();
                } else if (ftag == "mag") {
                    f.mag = e.readDouble();
                } else {
                    e.unknown();
                }
            }
            // autoAdjust was cleared when this read began, so scaling applies only when an
            // autoAdjust element comes before this font in the same document.
            if (autoAdjust) {
                if (f.fontClass == u"extension") {
                    f.mag *= extensionMag;
                } else if (f.fontClass == u"modifier") {
                    f.mag *= modifierMag;
                }
            }
            fonts.push_back(f);
            ++fontIdx;
        } else if (tag == "autoAdjust") {
            const String nmag = e.attribute("mag");
            if (!nmag.empty()) {
                nominalMag = nmag.toDouble();
            }
            const String nadjust = e.attribute("adjust");
            if (!nadjust.empty()) {
                nominalAdjust = nadjust.toDouble();
            }
            autoAdjust = chordListToInt(e.readText()) != 0;
        } else if (tag == "token") {
            ChordToken t;
            t.read(e, version);
            chordTokenList.push_back(std::move(t));
        } else if (tag == "chord") {
            const int id = chordListToInt(e.attribute("id"));
            ChordDescription cd;
            // A chord with a known id is taken out of the map and read again, so its new names go
            // in front of the old ones and it is then completed anew. An id of 0 or a missing id
            // gives a new description with a private id.
            const auto it = id ? find(id) : end();
            if (it != end()) {
                cd = std::move(it->second);
                erase(it);
            } else {
                cd = ChordDescription(id);
            }
            cd.read(e, version);
            // Parsed chords from an earlier read are dropped so that complete holds only the fresh
            // parse.
            cd.parsedChords.clear();
            cd.complete(nullptr, this);
            const int key = cd.id;
            insert_or_assign(key, std::move(cd));
        } else if (tag == "renderRoot") {
            renderListRoot = readRenderList(e.readText(), version);
        } else if (tag == "renderFunction") {
            renderListFunction = readRenderList(e.readText(), version);
        } else if (tag == "renderBass" || (tag == "renderBase" && version <= 459)) {
            renderListBass = readRenderList(e.readText(), version);
        } else if (tag == "renderBassOffset") {
            renderListBassOffset = readRenderList(e.readText(), version);
        } else {
            e.unknown();
        }
    }
}

void ChordList::write(XmlWriter& xml) const
{
    const int n = static_cast<int>(fonts.size());
    // Each font's position becomes its id, and only the symbols whose fontIdx matches are written
    // inside it.
    for (int i = 0; i < n; ++i) {
        const ChordFont& f = fonts[static_cast<size_t>(i)];
        xml.startElement("font", { { "id", i }, { "family", f.family } });
        xml.tag("mag", String::number(f.mag, 6));
        for (const auto& [key, cs] : symbols) {
            if (cs.fontIdx != i) {
                continue;
            }
            if (cs.code) {
                // Characters with a 16-bit code are written as "0x" hexadecimal, which
                // chordListParseCode reads back. All other symbols keep their text value.
                xml.tag("sym", { { "name", key }, { "code", String(u"0x") + String::number(static_cast<int>(cs.code), 16) } });
            } else {
                xml.tag("sym", { { "name", key }, { "value", cs.value } });
            }
        }
        xml.endElement();
    }
    if (autoAdjust) {
        xml.element("autoAdjust", { { "mag", String::number(nominalMag, 6) }, { "adjust", String::number(nominalAdjust, 6) } },
                    String(u"1"));
    }
    for (const ChordToken& t : chordTokenList) {
        t.write(xml);
    }
    if (!renderListRoot.empty()) {
        xml.tag("renderRoot", renderListText(renderListRoot));
    }
    if (!renderListFunction.empty()) {
        xml.tag("renderFunction", renderListText(renderListFunction));
    }
    if (!renderListBass.empty()) {
        xml.tag("renderBass", renderListText(renderListBass));
    }
    if (!renderListBassOffset.empty()) {
        xml.tag("renderBassOffset", renderListText(renderListBassOffset));
    }
    // Descriptions are written in the map's key order.
    for (const auto& [id, cd] : *this) {
        cd.write(xml);
    }
}

bool ChordList::isSafeFileName(const String& name)
{
    // Returns true only for a non-empty name without slashes, backslashes, "..", or a colon.
    return !name.empty() && !name.contains(u'/') && !name.contains(u'\\') && !name.contains(String(u".."))
           && !name.contains(u':');
}

bool ChordList::read(const String& name)
{
    if (name.empty()) {
        return false;
    }
    String path = name;
    // Relative names are looked up in the styles directory; names starting with ':' are kept as
    // given.
    if (!io::isAbsolute(io::path_t(name)) && !name.startsWith(u':')) {
        path = String::fromAscii(kStylesDir) + name;
    }
    if (!io::File::exists(io::path_t(path))) {
        // A path that does not exist falls back to the default file in the styles directory.
        path = String::fromAscii(kStylesDir) + String::fromAscii(kDefaultFile);
    }
    io::File f{ io::path_t(path) };
    if (!f.open(io::IODevice::ReadOnly)) {
        LOGE() << "Cannot open chord description: " << path;
        return false;
    }
    return read(&f);
}

bool ChordList::read(io::IODevice* device)
{
    XmlReader e(device);
    // Reading stops at the first "tessiva" element and returns true after it, whatever that
    // element contains. The result is false if no such element is found.
    while (e.readNextStartElement()) {
        if (e.name() == "tessiva") {
            const int version = chordListDocVersion(e.attribute("version"));
            read(e, version);
            return true;
        }
        // Descend: the root may sit below other elements.
    }
    return false;
}

bool ChordList::write(const String& name) const
{
    String path = name;
    // A name without a suffix gets ".xml".
    if (io::suffix(io::path_t(path)).empty()) {
        path += u".xml";
    }
    io::File f{ io::path_t(path) };
    if (!f.open(io::IODevice::WriteOnly)) {
        LOGE() << "Failed open chord description: " << path;
        return false;
    }
    write(&f);
    return true;
}

bool ChordList::write(io::IODevice* device) const
{
    XmlWriter xml(device);
    xml.startDocument();
    // Version "4.70" reads back as 470, above 459, so move units are not converted again when the
    // file is read.
    xml.startElement("tessiva", { { "version", "4.70" } });
    write(xml);
    xml.endElement();
    xml.flush();
    return !xml.hasError();
}

void ChordList::loadFromStyle(const MStyle& style)
{
    // The magnifications are set before any read, because reading a font scales its magnification
    // by them once autoAdjust is on.
    configureAutoAdjust(style.value(Sid::chordExtensionMag).toReal(), style.value(Sid::chordExtensionAdjust).toReal(),
                        style.value(Sid::chordModifierMag).toReal(), style.value(Sid::chordModifierAdjust).toReal(),
                        style.value(Sid::chordStackedModifierMag).toReal(),
                        style.value(Sid::verticallyStackModifiers).value<bool>(),
                        style.value(Sid::chordAlignmentExcludeModifiers).value<bool>(),
                        style.value(Sid::musicalTextFont).value<String>(),
                        style.value(Sid::chordStyle).value<ChordStylePreset>());
    // chords.xml is read before the description file, so its symbols take priority and chord ids
    // that appear in both are merged.
    if (style.value(Sid::chordsXmlFile).value<bool>()) {
        read(String(u"chords.xml"));
    }
    String file = style.value(Sid::chordDescriptionFile).value<String>();
    // A file name stored in a score names a built-in list; anything else falls back to the standard one.
    if (!isSafeFileName(file)) {
        file = String::fromAscii(kDefaultFile);
    }
    read(file);
}

void ChordList::checkChordList(const MStyle& style)
{
    // Loads from the style only when loaded() reports false.
    if (loaded()) {
        return;
    }
    loadFromStyle(style);
}
}
