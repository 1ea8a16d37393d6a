// A structure-aware mutator for score XML: byte mutations rarely keep a document well formed
// while changing one value, which is what the readers take in. Most mutations here change the
// tree and write it out again: one number or attribute set to an edge value, every number
// below one element set to edge values at once, an element duplicated, dropped, swapped with a
// sibling or copied into another element, a repeat with a large count added to a measure, or
// a jump of the reading position (forward, back, far) put before a voice's chord or rest.
// Inputs that are no XML (ZIP containers) and a share of the others get libFuzzer's own byte
// mutations.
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

// Changes the tree once; false when nothing could be changed.
bool smMutateTree(pugi::xml_document& doc, std::minstd_rand& rng)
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

    switch (rng() % 9) {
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
}

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed)
{
    std::minstd_rand rng(seed);
    if (size == 0 || data[0] != '<' || rng() % 8 == 0) {
        return LLVMFuzzerMutate(data, size, maxSize);
    }
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_buffer(data, size, pugi::parse_default | pugi::parse_declaration);
    if (!parsed) {
        return LLVMFuzzerMutate(data, size, maxSize);
    }
    const int rounds = 1 + int(rng() % 3);
    bool changed = false;
    for (int i = 0; i < rounds; ++i) {
        changed = smMutateTree(doc, rng) || changed;
    }
    if (!changed) {
        return LLVMFuzzerMutate(data, size, maxSize);
    }
    std::ostringstream out;
    doc.save(out, "", pugi::format_raw);
    const std::string text = out.str();
    if (text.size() > maxSize) {
        return LLVMFuzzerMutate(data, size, maxSize);
    }
    std::memcpy(data, text.data(), text.size());
    return text.size();
}
