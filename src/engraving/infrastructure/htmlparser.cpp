/*
 * Converts an HTML text document into text markup in one pass over its body. parse cuts the body
 * out, splits it into paragraphs and strips each paragraph's tags with hpStripTags. When a
 * paragraph mentions a font size, parse puts the size found by hpFontSize in front of the line.
 * The lines are joined with newlines, and last the listed private-use characters are swapped for
 * symbol tags with hpReplaceAll.
 */
#include "htmlparser.h"

#include <string>
#include <vector>

using namespace orva;

namespace tes::engraving {
namespace {
// Drops every "<...>" and every ">" without an opening "<"; entities stay as written.
std::string hpStripTags(const std::string& s)
{
    std::string out;
    out.reserve(s.size());
    bool inTag = false;
    for (char c : s) {
        if (inTag) {
            if (c == '>') {
                inTag = false;
            }
        } else if (c == '<') {
            inTag = true;
        } else if (c != '>') {
            out.push_back(c);
        }
    }
    return out;
}

// Takes the first run of digits and dots after "font-size", so "font-size:12.5pt" gives "12.5".
// Any characters before the run are skipped, even up to the end of the paragraph.
std::string hpFontSize(const std::string& paragraph)
{
    const size_t at = paragraph.find("font-size");
    std::string run;
    for (size_t i = at; i < paragraph.size(); ++i) {
        const char c = paragraph[i];
        if ((c >= '0' && c <= '9') || c == '.') {
            run.push_back(c);
        } else if (!run.empty()) {
            break;
        }
    }
    return run;
}

void hpReplaceAll(std::string& s, const std::string& from, const std::string& to)
{
    // The search resumes after the inserted text, so a replacement that contains the pattern is
    // not scanned again and the loop ends.
    for (size_t pos = s.find(from); pos != std::string::npos; pos = s.find(from, pos + to.size())) {
        s.replace(pos, from.size(), to);
    }
}
}

String HtmlParser::parse(const String& html)
{
    if (html.empty()) {
        return html;
    }
    const std::string text = html.toStdString();
    const size_t bodyStart = text.find("<body");
    const size_t bodyEnd = text.rfind("</body>");
    // The body runs from "<body" to the last "</body>"; its opening tag is removed later, when the
    // tags are stripped.
    if (bodyStart == std::string::npos || bodyEnd == std::string::npos || bodyEnd < bodyStart) {
        return html;
    }
    const std::string body = text.substr(bodyStart, bodyEnd - bodyStart);

    std::vector<std::string> paragraphs;
    size_t from = 0;
    while (true) {
        const size_t p = body.find("<p", from);
        if (p == std::string::npos) {
            break;
        }
        // Each piece ends just before "/p>", so it keeps a lone "<" that the stripping drops; the
        // next search starts at that point.
        const size_t e = body.find("/p>", p);
        if (e == std::string::npos) {
            break;
        }
        paragraphs.push_back(body.substr(p, e - p));
        from = e;
    }
    if (paragraphs.empty()) {
        // A body with no paragraphs becomes a single line.
        paragraphs.push_back(body);
    }

    std::string out;
    for (const std::string& para : paragraphs) {
        if (!out.empty()) {
            out += "\n";
        }
        std::string line = hpStripTags(para);
        if (para.find("font-size") != std::string::npos) {
            // For example, a paragraph with font-size:14 becomes <font size="14"/> followed by its
            // text.
            line = "<font size=\"" + hpFontSize(para) + "\"/>" + line;
        }
        out += line;
    }

    // Every occurrence is replaced: a text with two natural signs shows two.
    static const std::pair<const char*, const char*> symbols[] = {
        { "\uE10E", "<sym>accidentalNatural</sym>" },
        { "\uE10C", "<sym>accidentalSharp</sym>" },
        { "\uE10D", "<sym>accidentalFlat</sym>" },
        { "\uE104", "<sym>metNoteHalfUp</sym>" },
        { "\uE105", "<sym>metNoteQuarterUp</sym>" },
        { "\uE106", "<sym>metNote8thUp</sym>" },
        { "\uE107", "<sym>metNote16thUp</sym>" },
        { "\uE108", "<sym>metNote32ndUp</sym>" },
        { "\uE109", "<sym>metNote64thUp</sym>" },
        { "\uE10A", "<sym>metAugmentationDot</sym>" },
        { "\uE10B", "<sym>metAugmentationDot</sym><sym>space</sym><sym>metAugmentationDot</sym>" },
        { "\uE167", "<sym>segno</sym>" },
        { "\uE168", "<sym>coda</sym>" },
        { "\uE169", "<sym>codaSquare</sym>" },
    };
    for (const auto& [ch, markup] : symbols) {
        hpReplaceAll(out, ch, markup);
    }
    return String::fromStdString(out);
}
}
