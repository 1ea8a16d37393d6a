// A structure-aware mutator for score XML: byte mutations rarely keep a document well formed
// while changing one value, which is what the readers take in. Most mutations here change the
// tree and write it out again: one number or attribute set to an edge value, an element
// duplicated, dropped, swapped with a sibling or copied into another element. Inputs that are
// no XML (ZIP containers) and a share of the others get libFuzzer's own byte mutations.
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

    switch (rng() % 6) {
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
