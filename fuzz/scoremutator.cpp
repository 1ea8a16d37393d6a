// A structure-aware mutator for score XML: byte mutations rarely keep a document well formed
// while changing one value, which is what the readers take in. Most mutations here change the
// tree and write it out again: one number or attribute set to an edge value, every number
// below one element set to edge values at once, an element duplicated, dropped, swapped with a
// sibling or copied into another element, a repeat with a large count added to a measure, a
// jump of the reading position (forward, back, far) put before a voice's chord or rest, a part
// copied with its staves and their music many times, or both of the last at once: a repeat of
// a large count over tens of parts. A single-file container's entries are scores in CDATA:
// they are mutated as trees too. Inputs that are no XML (ZIP containers) and a share of the
// others get libFuzzer's own byte mutations.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <pugixml.hpp>

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

namespace {
const char* const SM_NUMBERS[] = {
    "0", "-1", "1", "2", "-2147483648", "2147483647", "2147483648", "-2147483649", "4294967295",
    "9223372036854775807", "-9223372036854775808", "32767", "-32768", "65535", "127", "128", "255",
    "1000000", "-1000000", "1e308", "-1e308", "1e-308", "nan", "inf", "-inf", "0.0", "-0.5", "",
    "1e20", "-1e20", "9999", "20001", "1073741824", "-1073741824", "2147483646", "1048576",
};

// Repeat counts: the ordinary, the size limits' neighbours and the int's ends.
const char* const SM_REPEAT_COUNTS[] = {
    "2", "3", "0", "1", "-1", "100", "9999", "65535", "20000", "1000000", "2147483647", "-2147483648",
};

// Moves of the reading position, as a voice's location element holds them.
const char* const SM_LOCATIONS[] = {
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
const char* const SM_LARGE_REPEAT_COUNTS[] = {
    "100", "1000", "9999", "20000", "65535", "1000000", "2147483647",
};

// How many copies of a part to add: a few, and the tens of parts of an orchestra or a choir.
const int SM_PART_COPIES[] = { 1, 2, 3, 7, 15, 31, 79 };

const char* const SM_FRACTIONS[] = {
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
        return SM_FRACTIONS[rng() % std::size(SM_FRACTIONS)];
    }
    return SM_NUMBERS[rng() % std::size(SM_NUMBERS)];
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
    end.text().set(SM_REPEAT_COUNTS[rng() % std::size(SM_REPEAT_COUNTS)]);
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
    const int copies = SM_PART_COPIES[rng() % std::size(SM_PART_COPIES)];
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
    end.text().set(SM_LARGE_REPEAT_COUNTS[rng() % std::size(SM_LARGE_REPEAT_COUNTS)]);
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
    const char* text = SM_LOCATIONS[rng() % std::size(SM_LOCATIONS)];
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

// Changes the tree once, adding at most about `budget` bytes; false when nothing could be changed.
bool smMutateTree(pugi::xml_document& doc, size_t budget, std::minstd_rand& rng)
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

    switch (rng() % 11) {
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

// Changes an XML text as a tree and writes it back, within `maxSize` bytes; false when it is no
// XML, nothing could be changed or the result would not fit.
bool smMutateText(std::string& text, size_t maxSize, std::minstd_rand& rng, bool inContainer)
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
            if (around >= maxSize || !smMutateText(inner, maxSize - around, rng, true)
                || inner.find("]]>") != std::string::npos) {
                return false;
            }
            entry.set_value(inner.c_str());
            std::ostringstream out;
            doc.save(out, "", pugi::format_raw);
            text = out.str();
            return text.size() <= maxSize;
        }
    }
    const int rounds = 1 + int(rng() % 3);
    bool changed = false;
    for (int i = 0; i < rounds; ++i) {
        changed = smMutateTree(doc, maxSize > text.size() ? maxSize - text.size() : 0, rng) || changed;
    }
    if (!changed) {
        return false;
    }
    std::ostringstream out;
    doc.save(out, "", pugi::format_raw);
    text = out.str();
    return text.size() <= maxSize;
}
}

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed)
{
    std::minstd_rand rng(seed);
    if (size == 0 || data[0] != '<' || rng() % 8 == 0) {
        return LLVMFuzzerMutate(data, size, maxSize);
    }
    std::string text(reinterpret_cast<const char*>(data), size);
    if (!smMutateText(text, maxSize, rng, false)) {
        return LLVMFuzzerMutate(data, size, maxSize);
    }
    std::memcpy(data, text.data(), text.size());
    return text.size();
}
