// A structure-aware mutator for score XML: byte mutations rarely keep a document well formed
// while changing one value, which is what the readers take in. Most mutations here change the
// tree and write it out again: one number or attribute set to an edge value, every number
// below one element set to edge values at once, an element duplicated, dropped, swapped with a
// sibling or copied into another element, a repeat with a large count added to a measure, a
// jump of the reading position (forward, back, far) put before a voice's chord or rest, a part
// copied with its staves and their music many times, or both of the last at once: a repeat of
// a large count over tens of parts; rich text of many, deep, unclosed or mismatched formatting
// changes or of huge runs; pictures that are missing, huge, corrupt or given twice, in absurd
// sizes; tuplets nested deep, of huge or zero ratios, or naming a missing tuplet or themselves.
// A single-file container's entries are scores in CDATA, a ZIP container's score is an entry:
// they are mutated as trees too. Inputs that are neither and a share of the others get
// libFuzzer's own byte mutations.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <pugixml.hpp>
#include <zlib.h>

#include "global/io/buffer.h"
#include "global/serialization/zipreader.h"
#include "global/serialization/zipwriter.h"
#include "global/types/string.h"

#include "engraving/dom/imagestore.h"

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

namespace {
const char* const kSmNumbers[] = {
    "0", "-1", "1", "2", "-2147483648", "2147483647", "2147483648", "-2147483649", "4294967295",
    "9223372036854775807", "-9223372036854775808", "32767", "-32768", "65535", "127", "128", "255",
    "1000000", "-1000000", "1e308", "-1e308", "1e-308", "nan", "inf", "-inf", "0.0", "-0.5", "",
    "1e20", "-1e20", "9999", "20001", "1073741824", "-1073741824", "2147483646", "1048576",
};

// Repeat counts: the ordinary, the size limits' neighbours and the int's ends.
const char* const kSmRepeatCounts[] = {
    "2", "3", "0", "1", "-1", "100", "9999", "65535", "20000", "1000000", "2147483647", "-2147483648",
};

// Moves of the reading position, as a voice's location element holds them.
const char* const kSmLocations[] = {
    "<location><measures>1</measures></location>",
    "<location><measures>9999</measures></location>",
    "<location><measures>2147483647</measures></location>",
    "<location><measures>-2147483648</measures></location>",
    "<location><measures>-1</measures></location>",
    "<location><fractions>1/4</fractions></location>",
    "<location><fractions>-1/4</fractions></location>",
    "<location><fractions>2147483647/1</fractions></location>",
    "<location><fractions>-2147483648/1</fractions></location>",
    "<location><fractions>1/2147483647</fractions></location>",
    "<location><fractions>1000000/1</fractions></location>",
    "<location><measures>1</measures><fractions>-1/2</fractions></location>",
    "<location><staves>1</staves><voices>3</voices></location>",
    "<location><voices>2147483647</voices></location>",
};

// Counts for the repeat over many parts: large enough that unrolling it over every staff costs.
const char* const kSmLargeRepeatCounts[] = {
    "100", "1000", "9999", "20000", "65535", "1000000", "2147483647",
};

// How many copies of a part to add: a few, and the tens of parts of an orchestra or a choir.
const int kSmPartCopies[] = { 1, 2, 3, 7, 15, 31, 79 };

const char* const kSmFractions[] = {
    "0/1", "-3/4", "3/-4", "1/0", "0/0", "-1/1", "1/2147483647", "2147483647/1", "-2147483648/1",
    "1/-2147483648", "2147483647/2147483647", "1/1920", "7/3", "1/1024", "1000000/1",
};

bool smLooksNumeric(const char* s)
{
    if (!*s) {
        return false;
    }
    for (const char* p = s; *p; ++p) {
        if (!std::strchr("0123456789+-./eE", *p)) {
            return false;
        }
    }
    return true;
}

struct SmValue {
    pugi::xml_node text;        // a text node, or
    pugi::xml_attribute attr;   // an attribute
};

void smCollect(pugi::xml_node node, std::vector<pugi::xml_node>& elements, std::vector<SmValue>& values)
{
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element) {
            elements.push_back(child);
            for (pugi::xml_attribute a = child.first_attribute(); a; a = a.next_attribute()) {
                values.push_back({ pugi::xml_node(), a });
            }
            smCollect(child, elements, values);
        } else if (child.type() == pugi::node_pcdata && smLooksNumeric(child.value())) {
            values.push_back({ child, pugi::xml_attribute() });
        }
    }
}

const char* smEdgeFor(const char* current, std::minstd_rand& rng)
{
    const bool fraction = std::strchr(current, '/') != nullptr;
    if (fraction || rng() % 8 == 0) {
        return kSmFractions[rng() % std::size(kSmFractions)];
    }
    return kSmNumbers[rng() % std::size(kSmNumbers)];
}

// The elements of the given name, for the mutations that aim at one kind of element.
std::vector<pugi::xml_node> smNamed(const std::vector<pugi::xml_node>& elements, const char* name)
{
    std::vector<pugi::xml_node> out;
    for (const pugi::xml_node& e : elements) {
        if (std::strcmp(e.name(), name) == 0) {
            out.push_back(e);
        }
    }
    return out;
}

// A repeat on a measure: its end with a count, now and then its start as well.
bool smAddRepeat(const std::vector<pugi::xml_node>& elements, std::minstd_rand& rng)
{
    const std::vector<pugi::xml_node> measures = smNamed(elements, "Measure");
    if (measures.empty()) {
        return false;
    }
    pugi::xml_node m = measures[rng() % measures.size()];
    pugi::xml_node end = m.child("endRepeat");
    if (!end) {
        end = m.prepend_child("endRepeat");
    }
    end.text().set(kSmRepeatCounts[rng() % std::size(kSmRepeatCounts)]);
    if (rng() % 2 == 0 && !m.child("startRepeat")) {
        m.prepend_child("startRepeat");
    }
    return true;
}

// The element children of the given name.
std::vector<pugi::xml_node> smChildren(pugi::xml_node node, const char* name)
{
    std::vector<pugi::xml_node> out;
    for (pugi::xml_node c = node.child(name); c; c = c.next_sibling(name)) {
        out.push_back(c);
    }
    return out;
}

// The size of a subtree as written: what a copy of it adds to the input.
size_t smWrittenSize(pugi::xml_node node)
{
    std::ostringstream out;
    node.print(out, "", pugi::format_raw);
    return size_t(out.tellp());
}

// Element ids must stay unique: a copy goes without the ids of what it copies.
void smDropIds(pugi::xml_node node)
{
    for (pugi::xml_node c = node.first_child(); c;) {
        pugi::xml_node next = c.next_sibling();
        if (std::strcmp(c.name(), "eid") == 0) {
            node.remove_child(c);
        } else if (c.type() == pugi::node_element) {
            smDropIds(c);
        }
        c = next;
    }
}

// Copies one part with its staves and their music `copies` times, each copy with ids of its
// own: the staves are numbered on after the last one, as the readers number them, and element
// ids are dropped so that no copy claims another's. Fewer copies when the input would outgrow
// `budget` bytes; false when not even one fits or the part has no staff.
bool smCopyPart(pugi::xml_node part, int copies, size_t budget)
{
    pugi::xml_node score = part.parent();
    size_t staves = 0;
    size_t first = 0;
    long long lastPartId = 0;
    pugi::xml_node lastPart;
    for (pugi::xml_node p = score.child("Part"); p; p = p.next_sibling("Part")) {
        if (p == part) {
            first = staves;
        }
        staves += smChildren(p, "Staff").size();
        lastPartId = std::max(lastPartId, p.attribute("id").as_llong());
        lastPart = p;
    }
    const size_t own = smChildren(part, "Staff").size();
    if (own == 0) {
        return false;
    }
    // The music of the part's staves: the score's staff elements of their numbers.
    std::vector<pugi::xml_node> music(own);
    pugi::xml_node lastMusic;
    for (pugi::xml_node st = score.child("Staff"); st; st = st.next_sibling("Staff")) {
        const long long id = st.attribute("id").as_llong(1);
        if (id > (long long)first && id <= (long long)(first + own) && !music[size_t(id) - first - 1]) {
            music[size_t(id) - first - 1] = st;
        }
        lastMusic = st;
    }
    size_t each = smWrittenSize(part);
    for (const pugi::xml_node& m : music) {
        each += m ? smWrittenSize(m) : 0;
    }
    copies = int(std::min<size_t>(size_t(copies), budget / std::max<size_t>(each, 1)));
    if (copies <= 0) {
        return false;
    }
    for (int k = 0; k < copies; ++k) {
        pugi::xml_node p = score.insert_copy_after(part, lastPart);
        lastPart = p;
        smDropIds(p);
        if (pugi::xml_attribute id = p.attribute("id")) {
            id.set_value(++lastPartId);
        }
        size_t j = 0;
        for (pugi::xml_node st = p.child("Staff"); st; st = st.next_sibling("Staff"), ++j) {
            if (pugi::xml_attribute id = st.attribute("id")) {
                id.set_value((unsigned long long)(staves + j + 1));
            }
        }
        for (size_t i = 0; i < own; ++i) {
            if (!music[i]) {
                continue;
            }
            pugi::xml_node m = score.insert_copy_after(music[i], lastMusic);
            lastMusic = m;
            pugi::xml_attribute id = m.attribute("id");
            if (!id) {
                id = m.append_attribute("id");
            }
            id.set_value((unsigned long long)(staves + i + 1));
            smDropIds(m);
        }
        staves += own;
    }
    return true;
}

// A part of the score copied many times.
bool smMultiplyParts(const std::vector<pugi::xml_node>& elements, size_t budget, std::minstd_rand& rng)
{
    const std::vector<pugi::xml_node> parts = smNamed(elements, "Part");
    if (parts.empty()) {
        return false;
    }
    const int copies = kSmPartCopies[rng() % std::size(kSmPartCopies)];
    return smCopyPart(parts[rng() % parts.size()], copies, budget);
}

// A repeat of a large count on a measure of a score of tens of parts: the unroll costs for
// every staff, not for one.
bool smRepeatOverManyParts(const std::vector<pugi::xml_node>& elements, size_t budget, std::minstd_rand& rng)
{
    const std::vector<pugi::xml_node> parts = smNamed(elements, "Part");
    if (parts.empty()) {
        return false;
    }
    pugi::xml_node part = parts[rng() % parts.size()];
    pugi::xml_node score = part.parent();
    // The measures that carry repeats: those of the score's first staff.
    pugi::xml_node firstStaff = score.child("Staff");
    for (pugi::xml_node st = firstStaff; st; st = st.next_sibling("Staff")) {
        if (st.attribute("id").as_llong(1) == 1) {
            firstStaff = st;
            break;
        }
    }
    const std::vector<pugi::xml_node> measures = smChildren(firstStaff, "Measure");
    if (measures.empty()) {
        return false;
    }
    const int copies = 15 + int(rng() % 65);
    if (!smCopyPart(part, copies, budget)) {
        return false;
    }
    pugi::xml_node m = measures[rng() % measures.size()];
    pugi::xml_node end = m.child("endRepeat");
    if (!end) {
        end = m.prepend_child("endRepeat");
    }
    end.text().set(kSmLargeRepeatCounts[rng() % std::size(kSmLargeRepeatCounts)]);
    if (!m.child("startRepeat")) {
        m.prepend_child("startRepeat");
    }
    return true;
}

// A move of the reading position before one of a voice's (or an old measure's) children.
bool smAddLocation(const std::vector<pugi::xml_node>& elements, std::minstd_rand& rng)
{
    std::vector<pugi::xml_node> places;
    for (const char* name : { "Chord", "Rest", "Tuplet", "BarLine", "Spanner" }) {
        const std::vector<pugi::xml_node> named = smNamed(elements, name);
        places.insert(places.end(), named.begin(), named.end());
    }
    if (places.empty()) {
        return false;
    }
    pugi::xml_node before = places[rng() % places.size()];
    pugi::xml_document loc;
    const char* text = kSmLocations[rng() % std::size(kSmLocations)];
    if (!loc.load_string(text)) {
        return false;
    }
    return bool(before.parent().insert_copy_before(loc.first_child(), before));
}

// Every number and attribute below one element at an edge value: a staff type, a tuplet or a
// page layout with all of its values broken at once.
bool smBreakAllBelow(pugi::xml_node node, std::minstd_rand& rng)
{
    std::vector<pugi::xml_node> elements;
    std::vector<SmValue> values;
    smCollect(node, elements, values);
    for (SmValue& v : values) {
        if (v.attr) {
            v.attr.set_value(smEdgeFor(v.attr.value(), rng));
        } else {
            v.text.set_value(smEdgeFor(v.text.value(), rng));
        }
    }
    return !values.empty();
}

// What a mutation adds besides the tree: container entries (pictures) and raw markup that no
// well-formed tree can hold, put in place of a token when the tree is written.
struct SmEntry {
    std::string name;
    std::string data;
};

struct SmExtras {
    std::vector<SmEntry> entries;
    std::vector<std::pair<std::string, std::string>> raw;   // token, markup
};

// ---- Rich text -------------------------------------------------------------------------------

struct SmFormat {
    const char* open;
    const char* close;
};

const SmFormat kSmFormats[] = {
    { "<b>", "</b>" }, { "<i>", "</i>" }, { "<u>", "</u>" }, { "<s>", "</s>" }, { "<sub>", "</sub>" },
    { "<sup>", "</sup>" }, { "<font size=\"1e20\">", "</font>" }, { "<font size=\"0\">", "</font>" },
    { "<font size=\"-3\">", "</font>" }, { "<font size=\"nan\">", "</font>" },
    { "<font face=\"FreeSerif\">", "</font>" }, { "<font face=\"\">", "</font>" },
    { "<font face=\"No Such Font\">", "</font>" },
};

// Units of huge runs: plain text, entities, symbols, characters of several bytes, joiners.
const char* const kSmRunUnits[] = {
    "x", "&amp;", "&lt;", "<sym>accidentalSharp</sym>", "<sym>noSuchSymbol</sym>", "\xc3\xa9",
    "\xf0\x9d\x84\x9e", "\xcc\x81", "\xe2\x80\x8d", " ", "\t", "&#10;", "<font size=\"9\"/>x",
    "<b/>", "<sym></sym>",
};

// How many formatting changes or units: the ordinary and the many.
const size_t kSmRichCounts[] = { 2, 16, 100, 1000, 5000, 20000, 100000 };

std::string smRepeat(const std::string& unit, size_t count)
{
    std::string out;
    out.reserve(unit.size() * count);
    for (size_t i = 0; i < count; ++i) {
        out += unit;
    }
    return out;
}

// Rich text markup within about `budget` bytes; `wellFormed` tells whether it parses as XML.
std::string smRichMarkup(size_t budget, std::minstd_rand& rng, bool& wellFormed)
{
    wellFormed = true;
    const size_t want = kSmRichCounts[rng() % std::size(kSmRichCounts)];
    const SmFormat& tag = kSmFormats[rng() % std::size(kSmFormats)];
    const SmFormat& other = kSmFormats[rng() % std::size(kSmFormats)];
    std::string out;
    std::string unit;   // the repeated unit of every way but the nested one
    switch (rng() % 6) {
    case 0: { // nested: each change opened inside the last, all closed
        const size_t each = 24;
        const size_t n = std::min(want, budget / each);
        std::vector<size_t> open;
        for (size_t i = 0; i < n; ++i) {
            open.push_back(rng() % std::size(kSmFormats));
            out += kSmFormats[open.back()].open;
            if (rng() % 2) {
                out += "t";
            }
        }
        out += "x";
        for (auto it = open.rbegin(); it != open.rend(); ++it) {
            out += kSmFormats[*it].close;
        }
        return out;
    }
    case 1: // alternating: <b>x</b><i>y</i> ...
        unit = std::string(tag.open) + "x" + tag.close + other.open + "y" + other.close;
        break;
    case 2: // opened and never closed
        unit = std::string(tag.open) + "x";
        wellFormed = false;
        break;
    case 3: { // mismatched: <b><i>x</b></i>, a stray close, a close without an open
        const std::string units[] = {
            std::string(tag.open) + other.open + "x" + tag.close + other.close,
            std::string("x") + tag.close,
            std::string(tag.open) + "x</text>",
            std::string("<") + "b",
        };
        unit = units[rng() % std::size(units)];
        wellFormed = false;
        break;
    }
    case 4: // one huge run of a unit
        unit = kSmRunUnits[rng() % std::size(kSmRunUnits)];
        break;
    default: // a change before every character: many runs of one character
        unit = std::string(tag.open) + "x" + tag.close + "y";
        break;
    }
    return smRepeat(unit, std::min(want, budget / unit.size()));
}

// The text elements of texts: a title, a staff text, a tuplet's number.
std::vector<pugi::xml_node> smTextElements(const std::vector<pugi::xml_node>& elements)
{
    std::vector<pugi::xml_node> out;
    for (const pugi::xml_node& e : elements) {
        if (std::strcmp(e.name(), "text") == 0 || std::strcmp(e.name(), "html-data") == 0) {
            out.push_back(e);
        }
    }
    return out;
}

// Copies the nodes of a markup fragment into `parent`, before `before` or, when it is null, at
// the end; false (nothing copied) when the fragment is not well formed.
bool smCopyMarkup(pugi::xml_node parent, pugi::xml_node before, const std::string& markup)
{
    pugi::xml_document frag;
    const std::string wrapped = "<r>" + markup + "</r>";
    if (!frag.load_buffer(wrapped.data(), wrapped.size())) {
        return false;
    }
    for (pugi::xml_node c = frag.first_child().first_child(); c; c = c.next_sibling()) {
        if (before) {
            parent.insert_copy_before(c, before);
        } else {
            parent.append_copy(c);
        }
    }
    return true;
}

// Puts markup in place of a node's children: parsed when it is well formed, else as a token
// that the raw markup replaces once the tree is written.
void smSetMarkup(pugi::xml_node node, const std::string& markup, bool wellFormed, SmExtras& extras)
{
    while (node.first_child()) {
        node.remove_child(node.first_child());
    }
    if (wellFormed && smCopyMarkup(node, pugi::xml_node(), markup)) {
        return;
    }
    const std::string token = "SMRAW" + std::to_string(extras.raw.size()) + "Q";
    node.append_child(pugi::node_pcdata).set_value(token.c_str());
    extras.raw.emplace_back(token, markup);
}

// A text of many, deep, unclosed or mismatched formatting changes, or of a huge run; a title
// frame with such a text when the score has no text yet.
bool smRichText(const std::vector<pugi::xml_node>& elements, size_t budget, SmExtras& extras, std::minstd_rand& rng)
{
    bool wellFormed = true;
    const std::string markup = smRichMarkup(std::max<size_t>(budget, 64), rng, wellFormed);
    std::vector<pugi::xml_node> texts = smTextElements(elements);
    if (texts.empty() || rng() % 4 == 0) {
        const std::vector<pugi::xml_node> staves = smNamed(elements, "Staff");
        pugi::xml_node staff;
        for (const pugi::xml_node& st : staves) {
            if (st.child("Measure")) {
                staff = st;
                break;
            }
        }
        if (!staff) {
            return false;
        }
        pugi::xml_node box = staff.insert_child_before("VBox", staff.child("Measure"));
        box.append_child("height").text().set("10");
        pugi::xml_node text = box.append_child("Text");
        text.append_child("style").text().set(rng() % 2 ? "title" : "subtitle");
        texts.assign(1, text.append_child("text"));
    }
    smSetMarkup(texts[rng() % texts.size()], markup, wellFormed, extras);
    return true;
}

// ---- Pictures --------------------------------------------------------------------------------

// A literal's bytes, the zeros inside it included.
template<size_t N>
std::string smBytes(const char (&s)[N])
{
    return std::string(s, N - 1);
}

void smPut32(std::string& out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(char((v >> shift) & 0xff));
    }
}

void smPngChunk(std::string& out, const char* type, const std::string& data)
{
    smPut32(out, uint32_t(data.size()));
    std::string body = std::string(type, 4) + data;
    out += body;
    smPut32(out, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()))));
}

// A black and white PNG of the given size, all white: large pictures compress to little. With
// `rows` below the height the data ends early.
std::string smPng(uint32_t width, uint32_t height, uint32_t rows)
{
    std::string ihdr;
    smPut32(ihdr, width);
    smPut32(ihdr, height);
    ihdr += smBytes("\x01\x00\x00\x00\x00");   // 1 bit, grey, deflate, no filter, not interlaced
    const size_t rowBytes = 1 + (size_t(width) + 7) / 8;
    const std::string raw(rowBytes * rows, '\0');
    uLongf packedSize = compressBound(uLong(raw.size()));
    std::string packed(packedSize, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
                  uLong(raw.size()), 9) != Z_OK) {
        packedSize = 0;
    }
    packed.resize(packedSize);
    std::string out = smBytes("\x89PNG\r\n\x1a\n");
    smPngChunk(out, "IHDR", ihdr);
    smPngChunk(out, "IDAT", packed);
    smPngChunk(out, "IEND", std::string());
    return out;
}

// Gzip of a text: an svgz picture, a bomb when the text is large.
std::string smGzip(const std::string& text)
{
    z_stream z {};
    if (deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK) {
        return std::string();
    }
    std::string out(deflateBound(&z, uLong(text.size())) + 32, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = uInt(text.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// Pictures of every kind a hostile file may bring: well made, huge, cut short, lying in their
// header, no picture at all, empty. Built once: the large ones cost a little.
const std::vector<SmEntry>& smPictureKinds()
{
    static const std::vector<SmEntry> kinds = [] {
        std::vector<SmEntry> k;
        k.push_back({ "tiny.png", smPng(1, 1, 1) });
        k.push_back({ "small.png", smPng(64, 64, 64) });
        k.push_back({ "large.png", smPng(4096, 4096, 4096) });
        k.push_back({ "huge.png", smPng(16384, 8192, 8192) });
        k.push_back({ "tall.png", smPng(1, 4000000, 4000000) });
        k.push_back({ "lying.png", smPng(65535, 65535, 1) });
        k.push_back({ "widest.png", smPng(0x7fffffff, 1, 0) });
        k.push_back({ "zero.png", smPng(0, 0, 0) });
        std::string cut = smPng(64, 64, 64);
        k.push_back({ "cut.png", cut.substr(0, cut.size() / 2) });
        k.push_back({ "header.png", smBytes("\x89PNG\r\n\x1a\n") });
        k.push_back({ "empty.png", std::string() });
        k.push_back({ "text.png", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>" });
        k.push_back({ "jfif.jpg", smBytes("\xff\xd8\xff\xe0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00"
                                          "\xff\xc0\x00\x11\x08\xff\xff\xff\xff\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01\xff\xd9") });
        k.push_back({ "gif.gif", smBytes("GIF89a\xff\xff\xff\xff\x80\x00\x00") + std::string(48, '\0') });
        k.push_back({ "bmp.bmp", smBytes("BM\x36\x00\x00\x00\x00\x00\x00\x00\x36\x00\x00\x00\x28\x00\x00\x00"
                                         "\xff\xff\xff\x7f\xff\xff\xff\x7f\x01\x00\x18\x00") });
        k.push_back({ "small.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20\" height=\"10\">"
                                   "<rect width=\"20\" height=\"10\"/></svg>" });
        k.push_back({ "vast.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1e30\" height=\"-1e30\" "
                                  "viewBox=\"0 0 0 0\"><circle r=\"1e300\"/></svg>" });
        k.push_back({ "deep.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\">"
                                      + smRepeat("<g transform=\"scale(2)\">", 2000) + "<rect width=\"1\" height=\"1\"/>"
                                      + smRepeat("</g>", 2000) + "</svg>" });
        k.push_back({ "outside.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                                     "width=\"10\" height=\"10\"><image xlink:href=\"file:///etc/passwd\" width=\"10\" "
                                     "height=\"10\"/><image xlink:href=\"../score.tvxx\"/></svg>" });
        k.push_back({ "broken.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\"><g><rect" });
        k.push_back({ "bomb.svgz", smGzip("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\">"
                                          + std::string(16 << 20, ' ') + "</svg>") });
        k.push_back({ "noise.png", smBytes("\x89PNG\r\n\x1a\n\x00\x00\x00\x0dIHDR\x00\x00\x10\x00\x00\x00\x10\x00\x08\x06")
                                       + std::string(64, '\x5a') });
        return k;
    }();
    return kinds;
}

// The name the image store gives a picture of these bytes, with the suffix of its kind.
std::string smStoreName(const std::string& data, const std::string& kindName)
{
    const orva::ByteArray bytes(data.data(), data.size());
    const orva::String suffix = orva::String::fromStdString(kindName.substr(kindName.rfind('.') + 1));
    return tes::engraving::ImageStoreItem(suffix, bytes, tes::engraving::ImageStore::digest(bytes)).hashName().toStdString();
}

// Sizes of a picture: none, the ordinary, the absurd.
const char* const kSmPictureSizes[][2] = {   // w, h; the first: no size
    { nullptr, nullptr }, { "0", "0" }, { "20", "10" }, { "1e20", "1e20" }, { "-5", "-5" }, { "nan", "inf" },
    { "1e-300", "1e300" }, { "100000", "100000" }, { "2147483647", "1" },
};

// Where a picture may stand: a frame, a measure, a voice's segment, a chord or a rest.
const char* const kSmPicturePlaces[] = { "VBox", "HBox", "TBox", "FBox", "Measure", "voice", "Chord", "Rest", "Note" };

const size_t kSmPictureCounts[] = { 1, 1, 2, 3, 8, 40 };

// Pictures on the score: each new entry of a kind, an entry given again under its name, the
// name of an entry that is not there, or a name that leaves the pictures' folder.
bool smPictures(const std::vector<pugi::xml_node>& elements, size_t budget, SmExtras& extras, std::minstd_rand& rng)
{
    std::vector<pugi::xml_node> places;
    for (const char* name : kSmPicturePlaces) {
        const std::vector<pugi::xml_node> named = smNamed(elements, name);
        places.insert(places.end(), named.begin(), named.end());
    }
    if (places.empty()) {
        return false;
    }
    const std::vector<SmEntry>& kinds = smPictureKinds();
    const size_t count = kSmPictureCounts[rng() % std::size(kSmPictureCounts)];
    size_t used = 0;
    for (size_t i = 0; i < count; ++i) {
        std::string name;
        switch (rng() % 8) {
        case 0:
            name = rng() % 2 ? "missing.png" : "missing.svg";
            break;
        case 1: {
            static const char* const odd[] = { "", "../score.tvxx", "/etc/hostname", "Pictures", "noSuffix", "a/../../b.png",
                                                "TINY.PNG", "x.svgz",
                                                "0123456789abcdef0123456789abcdef.png", "0123456789ABCDEF0123456789ABCDEF.SVG" };
            name = odd[rng() % std::size(odd)];
            break;
        }
        case 2:
            if (!extras.entries.empty()) { // the same entry again, or its name twice in the archive
                const SmEntry& again = extras.entries[rng() % extras.entries.size()];
                name = again.name.substr(std::strlen("Pictures/"));
                if (rng() % 2 && used + again.data.size() <= budget) {
                    const SmEntry& kind = kinds[rng() % kinds.size()];
                    extras.entries.push_back({ again.name, kind.data });
                    used += kind.data.size();
                }
                break;
            }
            [[fallthrough]];
        default: {
            const SmEntry& kind = kinds[rng() % kinds.size()];
            if (used + kind.data.size() > budget) {
                name = "missing.png";
                break;
            }
            // Named as the store names a picture, by its digest; now and then by a digest that
            // is not its own.
            name = smStoreName(rng() % 8 == 0 ? std::to_string(extras.entries.size()) : kind.data, kind.name);
            extras.entries.push_back({ "Pictures/" + name, kind.data });
            used += kind.data.size();
            break;
        }
        }
        pugi::xml_node place = places[rng() % places.size()];
        pugi::xml_node image = place.prepend_child("Image");
        image.append_child("path").text().set(name.c_str());
        const auto& size = kSmPictureSizes[rng() % std::size(kSmPictureSizes)];
        if (size[0]) {
            pugi::xml_node sizeNode = image.append_child("size");
            sizeNode.append_attribute("w").set_value(size[0]);
            sizeNode.append_attribute("h").set_value(size[1]);
        }
        if (rng() % 2) {
            image.append_child("autoScale").text().set(rng() % 2 ? "1" : "0");
            image.append_child("sizeIsSpatium").text().set(rng() % 2 ? "1" : "0");
            image.append_child("lockAspectRatio").text().set(rng() % 2 ? "1" : "0");
        }
    }
    return true;
}

// ---- Nested tuplets --------------------------------------------------------------------------

const char* const kSmTupletRatios[][2] = {   // actual, normal
    { "3", "2" }, { "2", "3" }, { "5", "4" }, { "7", "4" }, { "0", "0" }, { "0", "2" }, { "3", "0" },
    { "2147483647", "1" }, { "1", "2147483647" }, { "-3", "2" }, { "1000000", "999999" }, { "65535", "2" },
};

const size_t kSmTupletDepths[] = { 2, 3, 5, 8, 20, 64, 200 };

std::string smTupletBody(std::minstd_rand& rng)
{
    const auto& r = kSmTupletRatios[rng() % std::size(kSmTupletRatios)];
    static const char* const bases[] = { "eighth", "16th", "quarter", "1024th", "measure", "" };
    return std::string("<normalNotes>") + r[1] + "</normalNotes><actualNotes>" + r[0] + "</actualNotes><baseNote>"
           + bases[rng() % std::size(bases)] + "</baseNote>";
}

// Tuplets nested around a chord or rest: in a voice (format 4) each opened before the chord and
// closed after it, now and then one close short or too many; in the older formats tuplets of
// ids, each naming the one around it, with a chord naming the innermost, a tuplet naming itself,
// a missing one, one given later or an id given twice.
bool smNestTuplets(pugi::xml_document& doc, const std::vector<pugi::xml_node>& elements, size_t budget, std::minstd_rand& rng)
{
    std::vector<pugi::xml_node> places = smNamed(elements, "Chord");
    const std::vector<pugi::xml_node> rests = smNamed(elements, "Rest");
    places.insert(places.end(), rests.begin(), rests.end());
    if (places.empty()) {
        return false;
    }
    pugi::xml_node chord = places[rng() % places.size()];
    const double version = doc.document_element().attribute("version").as_double(4.7);
    const size_t depth = std::min<size_t>(kSmTupletDepths[rng() % std::size(kSmTupletDepths)], budget / 120 + 1);
    std::string before;
    if (version >= 4.0) {
        for (size_t i = 0; i < depth; ++i) {
            before += "<Tuplet>" + smTupletBody(rng) + "</Tuplet>";
        }
        if (!smCopyMarkup(chord.parent(), chord, before)) {
            return false;
        }
        size_t closes = depth;
        switch (rng() % 4) {
        case 0:
            closes = closes > 0 ? closes - 1 : 0;
            break;
        case 1:
            closes += 2;
            break;
        default:
            break;
        }
        pugi::xml_node after = chord;
        for (size_t i = 0; i < closes; ++i) {
            after = chord.parent().insert_child_after("endTuplet", after);
        }
        return true;
    }
    const int first = 900 + int(rng() % 100);
    const int mode = int(rng() % 5);
    for (size_t i = 0; i < depth; ++i) {
        const int id = first + int(i);
        int outer = id - 1;            // the one around it
        if (i == 0) {
            outer = -1;
        }
        if (mode == 1 && i + 1 == depth) {
            outer = id;                // itself
        } else if (mode == 2 && i == 0) {
            outer = 123456;            // missing
        } else if (mode == 3 && i == 0) {
            outer = first + int(depth) - 1;   // given later: a ring
        }
        const int written = mode == 4 && i % 2 ? id - 1 : id;   // an id given twice
        before += "<Tuplet id=\"" + std::to_string(written) + "\">";
        if (outer >= 0) {
            before += "<Tuplet>" + std::to_string(outer) + "</Tuplet>";
        }
        before += smTupletBody(rng) + "</Tuplet>";
    }
    if (!smCopyMarkup(chord.parent(), chord, before)) {
        return false;
    }
    pugi::xml_node ref = chord.child("Tuplet");
    if (!ref) {
        ref = chord.prepend_child("Tuplet");
    }
    ref.text().set(first + int(depth) - 1);
    return true;
}

// Changes the tree once, adding at most about `budget` bytes; false when nothing could be changed.
bool smMutateTree(pugi::xml_document& doc, size_t budget, SmExtras& extras, std::minstd_rand& rng)
{
    std::vector<pugi::xml_node> elements;
    std::vector<SmValue> values;
    smCollect(doc, elements, values);
    if (elements.size() < 2) {
        return false;
    }
    // Never the root: without it the reader refuses the file at once.
    pugi::xml_node node = elements[1 + rng() % (elements.size() - 1)];
    pugi::xml_node parent = node.parent();

    switch (rng() % 14) {
    case 11:
        return smRichText(elements, budget, extras, rng);
    case 12:
        return smPictures(elements, budget, extras, rng);
    case 13:
        return smNestTuplets(doc, elements, budget, rng);
    case 9:
        return smMultiplyParts(elements, budget, rng);
    case 10:
        return smRepeatOverManyParts(elements, budget, rng);
    case 6:
        return smAddRepeat(elements, rng);
    case 7:
        return smAddLocation(elements, rng);
    case 8:
        return smBreakAllBelow(node, rng);
    case 0:
    case 1: {
        if (values.empty()) {
            return false;
        }
        SmValue& v = values[rng() % values.size()];
        if (v.attr) {
            v.attr.set_value(smEdgeFor(v.attr.value(), rng));
        } else {
            v.text.set_value(smEdgeFor(v.text.value(), rng));
        }
        return true;
    }
    case 2:
        return bool(parent.insert_copy_after(node, node));
    case 3:
        return parent.remove_child(node);
    case 4: {
        pugi::xml_node next = node.next_sibling();
        while (next && next.type() != pugi::node_element) {
            next = next.next_sibling();
        }
        return next && parent.insert_move_after(node, next);
    }
    default: {
        // Into another element: a tie in a rest, a measure in a note.
        pugi::xml_node into = elements[rng() % elements.size()];
        for (pugi::xml_node p = into; p; p = p.parent()) {
            if (p == node) {
                return false;
            }
        }
        return bool(into.append_copy(node));
    }
    }
}

// Writes the tree with the raw markup in place of its tokens.
std::string smWrite(const pugi::xml_document& doc, const SmExtras& extras)
{
    std::ostringstream out;
    doc.save(out, "", pugi::format_raw);
    std::string text = out.str();
    for (const auto& [token, markup] : extras.raw) {
        const size_t at = text.find(token);
        if (at != std::string::npos) {
            text.replace(at, token.size(), markup);
        }
    }
    return text;
}

// Changes an XML text as a tree and writes it back, within `maxSize` bytes; false when it is no
// XML, nothing could be changed or the result would not fit. Pictures a mutation adds go into
// `extras`: a single-file container takes those that are text as entries of its own.
bool smMutateText(std::string& text, size_t maxSize, std::minstd_rand& rng, bool inContainer, SmExtras& extras)
{
    pugi::xml_document doc;
    if (!doc.load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_declaration)) {
        return false;
    }
    // A single-file container: most of the time one of its entries' scores is the tree to change.
    if (!inContainer && std::strcmp(doc.document_element().name(), "files") == 0 && rng() % 4 != 0) {
        std::vector<pugi::xml_node> entries;
        for (pugi::xml_node f = doc.document_element().child("file"); f; f = f.next_sibling("file")) {
            for (pugi::xml_node c = f.first_child(); c; c = c.next_sibling()) {
                if (c.type() == pugi::node_cdata && c.value()[0] == '<') {
                    entries.push_back(c);
                }
            }
        }
        if (!entries.empty()) {
            pugi::xml_node entry = entries[rng() % entries.size()];
            std::string inner = entry.value();
            const size_t around = text.size() - std::min(text.size(), inner.size());
            if (around >= maxSize || !smMutateText(inner, maxSize - around, rng, true, extras)
                || inner.find("]]>") != std::string::npos) {
                return false;
            }
            entry.set_value(inner.c_str());
            // Pictures that CDATA can carry; the others stay missing.
            for (const SmEntry& e : extras.entries) {
                if (e.data.find('\0') == std::string::npos && e.data.find("]]>") == std::string::npos) {
                    pugi::xml_node f = doc.document_element().append_child("file");
                    f.append_attribute("name").set_value(e.name.c_str());
                    f.append_child(pugi::node_cdata).set_value(e.data.c_str());
                }
            }
            extras.entries.clear();
            std::ostringstream out;
            doc.save(out, "", pugi::format_raw);
            text = out.str();
            return text.size() <= maxSize;
        }
    }
    const int rounds = 1 + int(rng() % 3);
    bool changed = false;
    for (int i = 0; i < rounds; ++i) {
        changed = smMutateTree(doc, maxSize > text.size() ? maxSize - text.size() : 0, extras, rng) || changed;
    }
    if (!changed) {
        return false;
    }
    text = smWrite(doc, extras);
    extras.raw.clear();
    return text.size() <= maxSize;
}

// A ZIP container of the given entries.
std::string smZip(const std::vector<SmEntry>& entries)
{
    orva::ByteArray bytes;
    {
        orva::io::Buffer buffer(&bytes);
        buffer.open(orva::io::IODevice::WriteOnly);
        orva::ZipWriter zip(&buffer);
        for (const SmEntry& e : entries) {
            zip.addFile(e.name, orva::ByteArray(reinterpret_cast<const uint8_t*>(e.data.data()), e.data.size()));
        }
        zip.close();
    }
    return std::string(reinterpret_cast<const char*>(bytes.constData()), bytes.size());
}

// A ZIP container: its score entry changed as a tree, or one of its pictures replaced by
// another kind, given twice or dropped. False when it is no ZIP the reader can list.
bool smMutateZip(std::string& data, size_t maxSize, std::minstd_rand& rng)
{
    std::vector<SmEntry> entries;
    {
        orva::io::Buffer buffer(reinterpret_cast<const uint8_t*>(data.data()), data.size());
        buffer.open(orva::io::IODevice::ReadOnly);
        orva::ZipReader zip(&buffer);
        for (const orva::ZipReader::FileInfo& info : zip.fileInfoList()) {
            if (!info.isFile || info.size > maxSize) {
                continue;
            }
            const std::string name = info.filePath.toStdString();
            const orva::ByteArray bytes = zip.fileData(name);
            entries.push_back({ name, std::string(reinterpret_cast<const char*>(bytes.constData()), bytes.size()) });
        }
    }
    std::vector<size_t> scores;
    std::vector<size_t> pictures;
    for (size_t i = 0; i < entries.size(); ++i) {
        const std::string& n = entries[i].name;
        if (n.size() > 5 && n.compare(n.size() - 5, 5, ".tvxx") == 0) {
            scores.push_back(i);
        } else if (n.rfind("Pictures/", 0) == 0) {
            pictures.push_back(i);
        }
    }
    if (scores.empty()) {
        return false;
    }
    SmExtras extras;
    if (!pictures.empty() && rng() % 4 == 0) {
        const SmEntry& kind = smPictureKinds()[rng() % smPictureKinds().size()];
        const size_t at = pictures[rng() % pictures.size()];
        switch (rng() % 3) {
        case 0:
            entries[at].data = kind.data;
            break;
        case 1:
            entries.push_back({ entries[at].name, kind.data });
            break;
        default:
            entries.erase(entries.begin() + std::ptrdiff_t(at));
            break;
        }
    } else {
        SmEntry& score = entries[scores[rng() % scores.size()]];
        if (!smMutateText(score.data, maxSize, rng, true, extras)) {
            return false;
        }
        entries.insert(entries.end(), extras.entries.begin(), extras.entries.end());
    }
    std::string zipped = smZip(entries);
    if (zipped.empty() || zipped.size() > maxSize) {
        return false;
    }
    data.swap(zipped);
    return true;
}
}

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed)
{
    std::minstd_rand rng(seed);
    if (size == 0 || rng() % 8 == 0) {
        return LLVMFuzzerMutate(data, size, maxSize);
    }
    std::string text(reinterpret_cast<const char*>(data), size);
    if (size >= 2 && data[0] == 'P' && data[1] == 'K') {
        if (!smMutateZip(text, maxSize, rng)) {
            return LLVMFuzzerMutate(data, size, maxSize);
        }
    } else if (data[0] != '<') {
        return LLVMFuzzerMutate(data, size, maxSize);
    } else {
        SmExtras extras;
        if (!smMutateText(text, maxSize, rng, false, extras)) {
            return LLVMFuzzerMutate(data, size, maxSize);
        }
        // A bare score with pictures becomes a ZIP container: a folder's pictures are not read.
        if (!extras.entries.empty()) {
            std::vector<SmEntry> entries { { "score.tvxx", text } };
            entries.insert(entries.end(), extras.entries.begin(), extras.entries.end());
            std::string zipped = smZip(entries);
            if (!zipped.empty() && zipped.size() <= maxSize) {
                text.swap(zipped);
            }
        }
    }
    std::memcpy(data, text.data(), text.size());
    return text.size();
}
