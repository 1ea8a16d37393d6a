/*
 * Reads just enough of a PDF's bytes to list its pages in document order, each with its media box.
 * PdfParser reads single values from a byte offset; strings are skipped, not kept. PdfObjects maps
 * object numbers to offsets through the classic cross-reference chain from the last startxref. It
 * falls back to scanning for "N G obj" headers when that chain is missing, damaged, a
 * cross-reference stream, or stale. fromData resolves the catalogue's Pages node and walks the
 * tree depth-first, passing each node's effective MediaBox to its kids.
 */
#include "pdfdocument.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

using namespace tes::preview;

namespace {
// Nesting of arrays and dictionaries, the /Prev chain and the page tree are all capped: the
// bytes may come from anywhere and must not drive the stack or the time.
constexpr int kPdfMaxNesting = 64;
// Most trailers followed along /Prev; a longer chain counts as damaged and load() turns to the
// scan.
constexpr int kPdfMaxXrefSections = 64;
// Page tree levels below the root Pages node; the kids of a node at this depth are not visited.
constexpr int kPdfMaxTreeDepth = 64;
// The walk stops once this many pages (1,048,576) are listed.
constexpr size_t kPdfMaxPages = 1u << 20;

struct PdfEntry;

// A parsed value: kind tells which member holds it, and the rest keep their defaults. A String
// keeps no text, since parsing only skips its bytes.
struct PdfValue {
    enum class Kind : uint8_t { Null, Bool, Number, Name, String, Array, Dict, Ref };

    Kind kind = Kind::Null;
    bool boolean = false;
    double number = 0.0;
    // Object number of a Ref; its generation is read but not kept.
    uint32_t refNum = 0;
    std::string text;              // name or string
    std::vector<PdfValue> items;   // array
    std::vector<PdfEntry> dict;    // dictionary

    const PdfValue* get(std::string_view key) const;
};

// A dictionary entry. A type of its own, complete before the value's members are used: a pair
// holding the value inside the value's own definition is more than clang 14 takes.
struct PdfEntry {
    PdfEntry(std::string k, PdfValue v)
        : key(std::move(k)), value(std::move(v)) {}

    std::string key;
    PdfValue value;
};

// Linear search in file order, so with a repeated key the first entry wins; a value that is not a
// dictionary has an empty dict and gives null for every key.
const PdfValue* PdfValue::get(std::string_view key) const
{
    for (const PdfEntry& entry : dict) {
        if (entry.key == key) {
            return &entry.value;
        }
    }
    return nullptr;
}

bool pdfIsWhite(uint8_t c)
{
    return c == 0 || c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
}

bool pdfIsDelimiter(uint8_t c)
{
    return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' || c == '}' || c == '/'
           || c == '%';
}

bool pdfIsRegular(uint8_t c)
{
    return !pdfIsWhite(c) && !pdfIsDelimiter(c);
}

// A cursor over the bytes from a starting offset. takeKeyword and takeUnsigned move it only on
// success, so a caller can try one reading and fall back to another; parseValue may leave it
// anywhere after a failure.
class PdfParser
{
public:
    PdfParser(const uint8_t* data, size_t size, size_t pos)
        : m_data(data), m_size(size), m_pos(pos) {}

    size_t pos() const { return m_pos; }

    // A comment runs from % to the line end; the line break is then skipped as whitespace on the
    // next pass.
    void skipWhite()
    {
        while (m_pos < m_size) {
            const uint8_t c = m_data[m_pos];
            if (pdfIsWhite(c)) {
                ++m_pos;
            } else if (c == '%') {
                while (m_pos < m_size && m_data[m_pos] != '\n' && m_data[m_pos] != '\r') {
                    ++m_pos;
                }
            } else {
                break;
            }
        }
    }

    // A bare word (keyword or number text) at the current position, not consumed.
    std::string_view peekWord()
    {
        skipWhite();
        size_t end = m_pos;
        while (end < m_size && pdfIsRegular(m_data[end])) {
            ++end;
        }
        return std::string_view(reinterpret_cast<const char*>(m_data) + m_pos, end - m_pos);
    }

    bool takeKeyword(std::string_view word)
    {
        // Whole words only: for "R", input "Rx" gives the word "Rx" and fails, so a keyword is
        // never cut from a longer word.
        if (peekWord() != word) {
            return false;
        }
        m_pos += word.size();
        return true;
    }

    bool takeUnsigned(uint64_t& out)
    {
        // Only a plain decimal run fitting 64 bits: "-3" and "12a" fail, and "1.5" fails because
        // from_chars stops at the point.
        const std::string_view w = peekWord();
        if (w.empty()) {
            return false;
        }
        const auto res = std::from_chars(w.data(), w.data() + w.size(), out);
        if (res.ec != std::errc() || res.ptr != w.data() + w.size()) {
            return false;
        }
        m_pos += w.size();
        return true;
    }

    // Fills a default-constructed out from the current position; depth counts enclosing arrays and
    // dictionaries, and past kPdfMaxNesting the parse fails instead of recursing further.
    bool parseValue(PdfValue& out, int depth = 0)
    {
        if (depth > kPdfMaxNesting) {
            return false;
        }
        skipWhite();
        if (m_pos >= m_size) {
            return false;
        }
        const uint8_t c = m_data[m_pos];
        if (c == '/') {
            ++m_pos;
            out.kind = PdfValue::Kind::Name;
            // The name runs to the next non-regular byte, with #xx escapes kept as written; a lone
            // "/" gives an empty name.
            out.text = std::string(peekRegularRun());
            m_pos += out.text.size();
            return true;
        }
        if (c == '[') {
            ++m_pos;
            out.kind = PdfValue::Kind::Array;
            for (;;) {
                skipWhite();
                if (m_pos >= m_size) {
                    return false;
                }
                if (m_data[m_pos] == ']') {
                    ++m_pos;
                    return true;
                }
                PdfValue item;
                if (!parseValue(item, depth + 1)) {
                    return false;
                }
                out.items.push_back(std::move(item));
            }
        }
        if (c == '<' && m_pos + 1 < m_size && m_data[m_pos + 1] == '<') {
            m_pos += 2;
            out.kind = PdfValue::Kind::Dict;
            for (;;) {
                skipWhite();
                if (m_pos + 1 < m_size && m_data[m_pos] == '>' && m_data[m_pos + 1] == '>') {
                    m_pos += 2;
                    return true;
                }
                PdfValue key;
                // Keys must be names; duplicates are all kept and get() returns the first.
                if (!parseValue(key, depth + 1) || key.kind != PdfValue::Kind::Name) {
                    return false;
                }
                PdfValue value;
                if (!parseValue(value, depth + 1)) {
                    return false;
                }
                out.dict.emplace_back(std::move(key.text), std::move(value));
            }
        }
        // A hex string: bytes are skipped up to the closing >, and text stays empty.
        if (c == '<') {
            ++m_pos;
            out.kind = PdfValue::Kind::String;
            while (m_pos < m_size && m_data[m_pos] != '>') {
                ++m_pos;
            }
            if (m_pos >= m_size) {
                return false;
            }
            ++m_pos;
            return true;
        }
        if (c == '(') {
            return parseLiteralString(out);
        }
        if (c == '+' || c == '-' || c == '.' || (c >= '0' && c <= '9')) {
            return parseNumberOrRef(out);
        }
        const std::string_view w = peekWord();
        if (w == "true" || w == "false") {
            out.kind = PdfValue::Kind::Bool;
            out.boolean = w == "true";
            m_pos += w.size();
            return true;
        }
        if (w == "null") {
            out.kind = PdfValue::Kind::Null;
            m_pos += w.size();
            return true;
        }
        return false;
    }

private:
    std::string_view peekRegularRun() const
    {
        size_t end = m_pos;
        while (end < m_size && pdfIsRegular(m_data[end])) {
            ++end;
        }
        return std::string_view(reinterpret_cast<const char*>(m_data) + m_pos, end - m_pos);
    }

    bool parseLiteralString(PdfValue& out)
    {
        out.kind = PdfValue::Kind::String;
        ++m_pos;
        // Parentheses nest: "(a(b)c)" ends at its last ), open going 1, 2, 1, 0.
        int open = 1;
        while (m_pos < m_size) {
            const uint8_t c = m_data[m_pos++];
            if (c == '\\') {
                ++m_pos;  // the escaped byte never opens or closes
            } else if (c == '(') {
                ++open;
            } else if (c == ')') {
                if (--open == 0) {
                    return true;
                }
            }
        }
        return false;
    }

    bool parseNumberOrRef(PdfValue& out)
    {
        const std::string_view w = peekRegularRun();
        // from_chars takes no leading +, so it is dropped for the conversion but still consumed:
        // "+5" gives 5. A non-finite result fails.
        std::string_view digits = w;
        if (!digits.empty() && digits.front() == '+') {
            digits.remove_prefix(1);
        }
        double value = 0.0;
        const auto res = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        if (res.ec != std::errc() || res.ptr != digits.data() + digits.size() || !std::isfinite(value)) {
            return false;
        }
        m_pos += w.size();
        out.kind = PdfValue::Kind::Number;
        out.number = value;

        // "N G R" is a reference: look ahead without consuming unless all three match.
        const bool isObjectNumber = w.find_first_not_of("0123456789") == std::string_view::npos;
        // Only a bare digit run can be an object number, so "+3", "3.0" and "-3" stay numbers, as
        // do values above 4294967295.
        if (isObjectNumber && value <= double(UINT32_MAX)) {
            const size_t save = m_pos;
            uint64_t gen = 0;
            // In "[1 2 3]" the look-ahead reads 2 but finds 3, not R, so the position returns to
            // just after 1 and 2 is read next as its own number.
            if (takeUnsigned(gen) && takeKeyword("R")) {
                out.kind = PdfValue::Kind::Ref;
                out.refNum = uint32_t(value);
                return true;
            }
            m_pos = save;
        }
        return true;
    }

    const uint8_t* m_data = nullptr;
    size_t m_size = 0;
    size_t m_pos = 0;
};

// Finds indirect objects by number: through m_xref, offsets from the cross-reference tables, until
// a lookup there fails, then through m_scanned, offsets found by scanning. Once m_useScan is set
// it stays set.
class PdfObjects
{
public:
    PdfObjects(const uint8_t* data, size_t size)
        : m_data(data), m_size(size) {}

    // The trailer's catalogue reference, from the cross-reference chain or, when that is
    // damaged or of a kind we do not read, from a scan of the whole file.
    bool load()
    {
        // A chain read whole but with no Root also falls back to the scan.
        if (readXrefChain() && m_root) {
            return true;
        }
        scanObjects();
        m_useScan = true;
        return m_root.has_value();
    }

    std::optional<uint32_t> root() const { return m_root; }

    // The object's value, or nothing when it cannot be found or parsed.
    std::optional<PdfValue> object(uint32_t num)
    {
        // A number absent from the tables, or an offset whose bytes do not parse as "num G obj"
        // and a value, switches this and every later lookup to the scan.
        if (!m_useScan) {
            auto it = m_xref.find(num);
            if (it != m_xref.end()) {
                if (auto v = parseObjectAt(it->second, num)) {
                    return v;
                }
            }
            // A stale offset: trust the bytes instead.
            scanObjects();
            m_useScan = true;
        }
        auto it = m_scanned.find(num);
        if (it == m_scanned.end()) {
            return std::nullopt;
        }
        return parseObjectAt(it->second, num);
    }

    // A direct value comes back as it is; a reference is looked up once, so a reference to a
    // reference comes back as a Ref.
    std::optional<PdfValue> resolve(const PdfValue& v)
    {
        if (v.kind != PdfValue::Kind::Ref) {
            return v;
        }
        return object(v.refNum);
    }

private:
    std::optional<PdfValue> parseObjectAt(uint64_t offset, uint32_t num) const
    {
        if (offset >= m_size) {
            return std::nullopt;
        }
        PdfParser p(m_data, m_size, size_t(offset));
        uint64_t n = 0;
        uint64_t gen = 0;
        // The generation is read but not compared; only the object number must match the one asked
        // for.
        if (!p.takeUnsigned(n) || n != num || !p.takeUnsigned(gen) || !p.takeKeyword("obj")) {
            return std::nullopt;
        }
        PdfValue v;
        if (!p.parseValue(v)) {
            return std::nullopt;
        }
        return v;
    }

    // Reads classic tables from the last startxref back along /Prev. Fails on a section that is
    // not a table, an offset out of range or seen before, or too long a chain; entries already
    // read stay in m_xref.
    bool readXrefChain()
    {
        const std::string_view all(reinterpret_cast<const char*>(m_data), m_size);
        // startxref must start within the last 2048 bytes: in a 10000-byte file, at offset 7952 or
        // later.
        const size_t tailFrom = m_size > 2048 ? m_size - 2048 : 0;
        const size_t at = all.rfind("startxref");
        if (at == std::string_view::npos || at < tailFrom) {
            return false;
        }
        PdfParser p(m_data, m_size, at + 9);
        uint64_t offset = 0;
        if (!p.takeUnsigned(offset)) {
            return false;
        }
        std::unordered_set<uint64_t> seen;
        for (int section = 0; section < kPdfMaxXrefSections; ++section) {
            if (offset >= m_size || !seen.insert(offset).second) {
                return false;
            }
            std::optional<PdfValue> trailer = readXrefSection(size_t(offset));
            if (!trailer) {
                return false;
            }
            // Sections come newest first, so the newest trailer with a Root reference sets it.
            if (!m_root) {
                if (const PdfValue* r = trailer->get("Root"); r && r->kind == PdfValue::Kind::Ref) {
                    m_root = r->refNum;
                }
            }
            const PdfValue* prev = trailer->get("Prev");
            // No /Prev, or one that is not a non-negative number, ends the chain as read.
            if (!prev || prev->kind != PdfValue::Kind::Number || prev->number < 0) {
                return true;
            }
            offset = uint64_t(prev->number);
        }
        return false;
    }

    // One classic "xref" table and its trailer. Entries of newer sections win, so an entry
    // already known is kept.
    std::optional<PdfValue> readXrefSection(size_t offset)
    {
        PdfParser p(m_data, m_size, offset);
        if (!p.takeKeyword("xref")) {
            return std::nullopt;  // a cross-reference stream: left to the scan
        }
        for (;;) {
            if (p.takeKeyword("trailer")) {
                PdfValue trailer;
                if (!p.parseValue(trailer) || trailer.kind != PdfValue::Kind::Dict) {
                    return std::nullopt;
                }
                return trailer;
            }
            uint64_t first = 0;
            uint64_t count = 0;
            // A count above m_size / 18 is refused (a 1800-byte file allows 100 entries), and
            // first + count must stay within 32-bit object numbers, so a forged header cannot
            // drive a long loop or wrap the numbers.
            if (!p.takeUnsigned(first) || !p.takeUnsigned(count) || first > UINT32_MAX || count > m_size / 18
                || first + count > uint64_t(UINT32_MAX) + 1) {
                return std::nullopt;
            }
            for (uint64_t i = 0; i < count; ++i) {
                uint64_t entryOffset = 0;
                uint64_t gen = 0;
                if (!p.takeUnsigned(entryOffset) || !p.takeUnsigned(gen)) {
                    return std::nullopt;
                }
                // n marks an object in use, f a free one; free entries and offsets beyond the data
                // are read past but not recorded.
                const bool inUse = p.takeKeyword("n");
                if (!inUse && !p.takeKeyword("f")) {
                    return std::nullopt;
                }
                if (inUse && entryOffset < m_size) {
                    // emplace leaves an existing key alone, which keeps the entry of the newer
                    // section read earlier.
                    m_xref.emplace(uint32_t(first + i), entryOffset);
                }
            }
        }
    }

    // Every "N G obj" header of the file (later ones win, as incremental updates append),
    // and the catalogue named by the last trailer that has one.
    void scanObjects()
    {
        if (m_scannedDone) {
            return;
        }
        m_scannedDone = true;
        const std::string_view all(reinterpret_cast<const char*>(m_data), m_size);
        for (size_t at = all.find("obj"); at != std::string_view::npos; at = all.find("obj", at + 3)) {
            if (at + 3 < m_size && pdfIsRegular(m_data[at + 3])) {
                continue;
            }
            // Walk back over "N G " before the keyword.
            size_t i = at;
            auto skipBackWhite = [&]() {
                while (i > 0 && pdfIsWhite(m_data[i - 1])) {
                    --i;
                }
            };
            auto skipBackDigits = [&]() {
                const size_t end = i;
                while (i > 0 && m_data[i - 1] >= '0' && m_data[i - 1] <= '9') {
                    --i;
                }
                return i < end;
            };
            const size_t keywordAt = i;
            skipBackWhite();
            // Needs whitespace, digits, whitespace, digits before "obj": "12 0 obj" walks back to
            // the 1 of 12, while "endobj" fails at once as no whitespace precedes its obj.
            if (i == keywordAt || !skipBackDigits()) {
                continue;
            }
            const size_t genStart = i;
            skipBackWhite();
            if (i == genStart || !skipBackDigits()) {
                continue;
            }
            // The object number must start a word: "x12 0 obj" is skipped.
            if (i > 0 && pdfIsRegular(m_data[i - 1])) {
                continue;
            }
            PdfParser p(m_data, m_size, i);
            uint64_t num = 0;
            if (p.takeUnsigned(num) && num <= UINT32_MAX) {
                m_scanned[uint32_t(num)] = i;
            }
        }
        std::optional<uint32_t> fromTrailer;
        // Every trailer dictionary in the file is tried; the last one with a Root reference wins.
        for (size_t at = all.find("trailer"); at != std::string_view::npos; at = all.find("trailer", at + 7)) {
            PdfParser p(m_data, m_size, at + 7);
            PdfValue trailer;
            if (p.parseValue(trailer) && trailer.kind == PdfValue::Kind::Dict) {
                if (const PdfValue* r = trailer.get("Root"); r && r->kind == PdfValue::Kind::Ref) {
                    fromTrailer = r->refNum;
                }
            }
        }
        if (!fromTrailer) {
            // A cross-reference stream keeps the trailer keys in its own dictionary.
            for (const auto& [num, offset] : m_scanned) {
                std::optional<PdfValue> v = parseObjectAt(offset, num);
                if (!v || v->kind != PdfValue::Kind::Dict) {
                    continue;
                }
                const PdfValue* type = v->get("Type");
                const PdfValue* r = v->get("Root");
                if (type && type->kind == PdfValue::Kind::Name && type->text == "XRef" && r
                    && r->kind == PdfValue::Kind::Ref) {
                    fromTrailer = r->refNum;
                }
            }
        }
        // When nothing is found here, m_root keeps whatever the chain set, and load() fails only
        // if that is nothing.
        if (fromTrailer) {
            m_root = fromTrailer;
        }
    }

    const uint8_t* m_data = nullptr;
    size_t m_size = 0;
    std::unordered_map<uint32_t, uint64_t> m_xref;
    std::unordered_map<uint32_t, uint64_t> m_scanned;
    bool m_scannedDone = false;
    bool m_useScan = false;
    std::optional<uint32_t> m_root;
};

// The four numbers of a box array in file order, through references for the array and each item;
// nothing for a missing key, a wrong length or a non-number.
std::optional<PdfDocument::Box> pdfBoxOf(PdfObjects& objects, const PdfValue* v)
{
    if (!v) {
        return std::nullopt;
    }
    std::optional<PdfValue> arr = objects.resolve(*v);
    if (!arr || arr->kind != PdfValue::Kind::Array || arr->items.size() != 4) {
        return std::nullopt;
    }
    double n[4];
    for (size_t i = 0; i < 4; ++i) {
        std::optional<PdfValue> item = objects.resolve(arr->items[i]);
        if (!item || item->kind != PdfValue::Kind::Number) {
            return std::nullopt;
        }
        n[i] = item->number;
    }
    return PdfDocument::Box { n[0], n[1], n[2], n[3] };
}
}

std::optional<PdfDocument> PdfDocument::fromData(const std::vector<uint8_t>& data)
{
    // "%PDF-" anywhere in the first 1024 bytes is enough to go on; otherwise nothing is parsed.
    const std::string_view head(reinterpret_cast<const char*>(data.data()), std::min<size_t>(data.size(), 1024));
    if (head.find("%PDF-") == std::string_view::npos) {
        return std::nullopt;
    }
    PdfObjects objects(data.data(), data.size());
    if (!objects.load()) {
        return std::nullopt;
    }
    std::optional<PdfValue> catalog = objects.object(*objects.root());
    if (!catalog || catalog->kind != PdfValue::Kind::Dict) {
        return std::nullopt;
    }
    const PdfValue* pagesRef = catalog->get("Pages");
    std::optional<PdfValue> pages = pagesRef ? objects.resolve(*pagesRef) : std::nullopt;
    if (!pages || pages->kind != PdfValue::Kind::Dict) {
        return std::nullopt;
    }

    PdfDocument doc;
    std::unordered_set<uint32_t> visited;
    if (pagesRef->kind == PdfValue::Kind::Ref) {
        visited.insert(pagesRef->refNum);
    }
    // Depth-first in document order: each pending node carries its inherited media box.
    struct Pending {
        PdfValue node;
        std::optional<Box> inherited;
        int depth = 0;
    };
    std::vector<Pending> stack;
    stack.push_back({ std::move(*pages), std::nullopt, 0 });
    while (!stack.empty() && doc.m_pages.size() < kPdfMaxPages) {
        Pending cur = std::move(stack.back());
        stack.pop_back();
        // A node's own MediaBox overrides the inherited one: a page with [0 0 595 842] under a
        // node with [0 0 612 792] gets 595 by 842.
        std::optional<Box> box = pdfBoxOf(objects, cur.node.get("MediaBox"));
        if (!box) {
            box = cur.inherited;
        }
        const PdfValue* kidsValue = cur.node.get("Kids");
        const PdfValue* type = cur.node.get("Type");
        const bool isPage = type && type->kind == PdfValue::Kind::Name && type->text == "Page";
        // A node typed /Page is a page whatever else it holds; an untyped node with Kids is walked
        // like a Pages node, and one without Kids is dropped.
        if (isPage || !kidsValue) {
            if (isPage) {
                doc.m_pages.push_back({ box });
            }
            continue;
        }
        std::optional<PdfValue> kids = objects.resolve(*kidsValue);
        // Kids that are not an array, or a node already at kPdfMaxTreeDepth, end that branch.
        if (!kids || kids->kind != PdfValue::Kind::Array || cur.depth >= kPdfMaxTreeDepth) {
            continue;
        }
        // Pushed in reverse so the first kid is taken next.
        for (auto it = kids->items.rbegin(); it != kids->items.rend(); ++it) {
            // Only references are followed, each object number once in the whole walk, so a cycle
            // or a kid listed twice is not walked again; a direct dictionary in Kids is skipped.
            if (it->kind != PdfValue::Kind::Ref || !visited.insert(it->refNum).second) {
                continue;
            }
            std::optional<PdfValue> kid = objects.object(it->refNum);
            if (kid && kid->kind == PdfValue::Kind::Dict) {
                stack.push_back({ std::move(*kid), box, cur.depth + 1 });
            }
        }
    }
    return doc;
}

std::optional<PdfDocument::Box> PdfDocument::mediaBox(size_t pageIndex) const
{
    // Nothing for an index past the pages, and also for a page with no box of its own or from an
    // ancestor.
    if (pageIndex >= m_pages.size()) {
        return std::nullopt;
    }
    return m_pages[pageIndex].mediaBox;
}
