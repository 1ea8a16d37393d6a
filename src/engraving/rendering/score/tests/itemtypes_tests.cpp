// The layout and drawing dispatches against the element-type table: each switch must
// handle exactly the types the table marks for it, so a new type is added to the table
// and to every switch that should meet it, or the difference is named here.

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "engraving/rendering/itemtypes.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering;

namespace {
std::string readSource(const std::string& relPath)
{
    std::ifstream in(std::string(TES_ENGRAVING_SOURCE_DIR) + "/" + relPath);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The braced body that follows the signature, braces matched.
std::string functionBody(const std::string& source, const std::string& signature)
{
    const size_t at = source.find(signature);
    if (at == std::string::npos) {
        return {};
    }
    const size_t open = source.find('{', at);
    int depth = 0;
    for (size_t i = open; i < source.size(); ++i) {
        if (source[i] == '{') {
            ++depth;
        } else if (source[i] == '}' && --depth == 0) {
            return source.substr(open, i - open);
        }
    }
    return {};
}

bool isWordChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

std::set<std::string> caseLabels(const std::string& body)
{
    static const std::string label = "case ElementType::";
    std::set<std::string> names;
    for (size_t at = body.find(label); at != std::string::npos; at = body.find(label, at + 1)) {
        size_t end = at + label.size();
        while (end < body.size() && isWordChar(body[end])) {
            ++end;
        }
        if (end < body.size() && body[end] == ':') {
            names.insert(body.substr(at + label.size(), end - at - label.size()));
        }
    }
    return names;
}

// Enumerator names by value ("NAME = 12," lines), read from the enumeration itself.
std::map<int, std::string> elementTypeNames()
{
    const std::string body = functionBody(readSource("types/types.h"), "enum class ElementType");
    std::map<int, std::string> names;
    std::istringstream lines(body);
    std::string name, eq, value;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        if (words >> name >> eq >> value && eq == "=" && !value.empty() && value.back() == ',') {
            names[std::stoi(value)] = name;
        }
    }
    return names;
}

struct DispatchCase {
    const char* file;
    const char* signature;
    ItemRendering flag;
};

const DispatchCase kDispatches[] = {
    { "rendering/score/tlayout.cpp", "void TLayout::layoutItem(", LAID_OUT },
    { "rendering/score/tdraw.cpp", "void TDraw::drawItem(", DRAWN },
    { "rendering/single/singledraw.cpp", "void SingleDraw::drawItem(", SINGLE_DRAWN },
};
}

TEST(ItemTypesTests, EverySwitchHandlesExactlyTheTypesTheTableMarks)
{
    const std::map<int, std::string> names = elementTypeNames();
    ASSERT_EQ(names.size(), std::size(kItemTypeRendering) + 1) << "the enumeration was not read (MAXTYPE included)";

    for (const DispatchCase& d : kDispatches) {
        SCOPED_TRACE(d.signature);
        const std::set<std::string> handled = caseLabels(functionBody(readSource(d.file), d.signature));
        ASSERT_FALSE(handled.empty());
        std::set<std::string> marked;
        for (const ItemTypeRendering& row : kItemTypeRendering) {
            if (row.rendering & d.flag) {
                marked.insert(names.at(static_cast<int>(row.type)));
            }
        }
        for (const std::string& n : handled) {
            EXPECT_TRUE(marked.count(n)) << n << " has a case but its table row lacks the flag";
        }
        for (const std::string& n : marked) {
            EXPECT_TRUE(handled.count(n)) << n << " is marked in the table but the switch has no case";
        }
    }
}

// The pass that lays out position-independent items calls the layout dispatch on them.
TEST(ItemTypesTests, IndependentTypesAreLaidOut)
{
    for (const ItemTypeRendering& row : kItemTypeRendering) {
        if (row.rendering & INDEPENDENT) {
            EXPECT_TRUE(row.rendering & LAID_OUT) << static_cast<int>(row.type);
        }
    }
    EXPECT_FALSE(isRendered(ElementType::MAXTYPE, LAID_OUT));
}
