// Headers and footers: the six texts of a page created, filled from the style's texts with
// their macros expanded (page numbers, copyright, file, date and meta tags), removed, and
// measured so that page filling keeps clear of them. After it, each page has the texts its
// style asks for, at their places.

#include "headerfooterlayout.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "global/iapplication.h"
#include "global/modularity/inject.h"
#include "global/log.h"
#include "global/types/char.h"
#include "global/types/datetime.h"

#include "engraving/dom/factory.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/page.h"
#include "engraving/dom/score.h"
#include "engraving/dom/text.h"
#include "engraving/editing/undo.h"
#include "engraving/infrastructure/ifileinfoprovider.h"
#include "engraving/style/style.h"
#include "engraving/rendering/layoutground.h"

#include "layoutcontext.h"
#include "tlayout_text.h"

using namespace orva;
using namespace tes::engraving;
using namespace tes::engraving::rendering::score;

namespace headerfooterlayout_detail {
// Slots 0 to 2 of a page hold the header texts (left, centre, right) and slots 3 to 5 hold the
// footer texts, so a footer's slot is this base plus its index.
constexpr size_t kFooterBase = 3;

// The style is read from the layout configuration, not from the page's score, so every helper here
// sees the same style the layout is running with.
const MStyle& styleOf(const LayoutContext& ctx)
{
    return ctx.conf().style();
}

LayoutMode layoutMode(const LayoutContext& ctx)
{
    return ctx.conf().options().mode;
}

// Sets the layout state's redoHeadersFooters flag; the page-count macros in replaceTextMacros
// raise it while they expand.
void requestSecondPass(LayoutContext& ctx)
{
    ctx.mutState().redoHeadersFooters = true;
}

bool styleBool(const MStyle& st, Sid sid)
{
    return st.value(sid).value<bool>();
}

String styleString(const MStyle& st, Sid sid)
{
    return st.value(sid).value<String>();
}

// Headers and footers exist only in page and float layout modes; every entry point returns early,
// or reports zero, in any other mode.
bool pageOrFloat(LayoutMode m)
{
    return m == LayoutMode::PAGE || m == LayoutMode::FLOAT;
}

// Index 0 is left, 1 is centre and 2 is right; the create, update and remove calls ignore any
// other index.
bool validIndex(int index)
{
    return index >= 0 && index <= 2;
}

// The tallest of the three texts of a group.
double groupHeight(const Page* page, size_t base)
{
    // The height starts at zero, so a group with no texts has height 0. The result goes through
    // finiteOrZero, so a non-finite height never reaches the page-filling arithmetic.
    double h = 0.0;
    for (size_t i = 0; i < 3; ++i) {
        if (const Text* t = page->headerFooterText(base + i)) {
            h = std::max(h, t->height());
        }
    }
    return rendering::finiteOrZero(h);
}

void deleteText(Page* page, size_t slot)
{
    // The slot is cleared before the text is deleted, so the page never keeps a pointer to a freed
    // item. An empty slot makes this a no-op, because deleting null does nothing.
    Text* t = page->headerFooterText(slot);
    page->setHeaderFooterText(slot, nullptr);
    delete t;
}

Text* createText(Page* page, bool header, int index)
{
    // Header and footer texts take their font from the HEADER or FOOTER text style. They are
    // marked generated and not movable.
    Text* t = Factory::createText(page, header ? TextStyleType::HEADER : TextStyleType::FOOTER);
    t->setParent(page);
    t->setFlag(ElementFlag::MOVABLE, false);
    t->setGenerated(true);
    t->setWidthFromParent(true);
    Align align;
    AlignH h = AlignH::LEFT;
    // Horizontal alignment follows the index: 0 is left, 1 is centred and 2 is right. Vertically,
    // headers hang from the top and footers sit on the bottom.
    if (index == 1) {
        h = AlignH::HCENTER;
    } else if (index == 2) {
        h = AlignH::RIGHT;
    }
    align.horizontal = h;
    align.vertical = header ? AlignV::TOP : AlignV::BOTTOM;
    t->setAlign(align);
    t->setPosition(h);
    return t;
}

void createUpdate(LayoutContext& ctx, Page* page, bool header, int index, const String& text)
{
    // A null page, or an index outside 0 to 2, is ignored without touching any slot.
    if (!page || !validIndex(index)) {
        return;
    }
    // Example: footer index 1 maps to slot 3 + 1 = 4.
    const size_t slot = (header ? 0 : kFooterBase) + size_t(index);
    // An empty style text removes any text in the slot instead of laying out an empty item.
    if (text.empty()) {
        deleteText(page, slot);
        return;
    }
    // An existing text in the slot is reused and refilled; a new one is created only when the slot
    // is empty.
    Text* t = page->headerFooterText(slot);
    if (!t) {
        t = createText(page, header, index);
        page->setHeaderFooterText(slot, t);
    }
    // If the expansion leaves nothing to show, as "$p" alone does on the first page, the text just
    // created or reused is deleted and the slot ends up empty.
    if (!HeaderFooterLayout::updateHeaderFooterText(ctx, page, t, text)) {
        deleteText(page, slot);
    }
}

String pageNumber(const Page* page, const Score* score)
{
    // The printed number is the page index plus one plus the score's page-number offset. Example:
    // index 0 with an offset of 2 prints "3".
    const int n = page->no() + 1 + score->pageNumberOffset();
    // Numbers below 1 print nothing: index 0 with an offset of -1 gives 0, so the macro expands to
    // an empty string.
    return n >= 1 ? String::number(n) : String();
}

bool isFirstPage(const Page* page)
{
    return page->no() == 0;
}
}

// ---------------------------------------------------------------------------
// Pages
// ---------------------------------------------------------------------------

void HeaderFooterLayout::layoutHeaderFooter(LayoutContext& ctx, Page* page)
{
    // Nothing happens without a page or its score, or in modes other than page and float; any
    // texts already in the slots are then left as they are.
    if (!page || !page->score() || !headerfooterlayout_detail::pageOrFloat(headerfooterlayout_detail::layoutMode(ctx))) {
        return;
    }
    const MStyle& st = headerfooterlayout_detail::styleOf(ctx);
    // Index 0 is the first page whatever the page-number offset, so the first-page switches look
    // at the physical page, not at the number printed on it.
    const bool first = headerfooterlayout_detail::isFirstPage(page);
    // Odd and even follow the printed number, not the page index: with an offset of 1 the first
    // page prints 2 and counts as even.
    const bool odd = ((page->no() + 1 + page->score()->pageNumberOffset()) & 1) != 0;

    // The header group is built when headers are shown and this is either not the first page or
    // headers are allowed on it; otherwise all three header slots are emptied.
    if (headerfooterlayout_detail::styleBool(st, Sid::showHeader) && (!first || headerfooterlayout_detail::styleBool(st, Sid::headerFirstPage))) {
        // Even-page texts are used only when the style separates odd and even headers; with that
        // switch off, every page takes the odd texts.
        const bool even = !odd && headerfooterlayout_detail::styleBool(st, Sid::headerOddEven);
        createUpdateHeaderText(ctx, page, 0, headerfooterlayout_detail::styleString(st, even ? Sid::evenHeaderL : Sid::oddHeaderL));
        createUpdateHeaderText(ctx, page, 1, headerfooterlayout_detail::styleString(st, even ? Sid::evenHeaderC : Sid::oddHeaderC));
        createUpdateHeaderText(ctx, page, 2, headerfooterlayout_detail::styleString(st, even ? Sid::evenHeaderR : Sid::oddHeaderR));
    } else {
        for (int i = 0; i < 3; ++i) {
            removeHeaderText(page, i);
        }
    }

    // The footer group follows the same rules as the header group, with the footer switches and
    // texts.
    if (headerfooterlayout_detail::styleBool(st, Sid::showFooter) && (!first || headerfooterlayout_detail::styleBool(st, Sid::footerFirstPage))) {
        const bool even = !odd && headerfooterlayout_detail::styleBool(st, Sid::footerOddEven);
        createUpdateFooterText(ctx, page, 0, headerfooterlayout_detail::styleString(st, even ? Sid::evenFooterL : Sid::oddFooterL));
        createUpdateFooterText(ctx, page, 1, headerfooterlayout_detail::styleString(st, even ? Sid::evenFooterC : Sid::oddFooterC));
        createUpdateFooterText(ctx, page, 2, headerfooterlayout_detail::styleString(st, even ? Sid::evenFooterR : Sid::oddFooterR));
    } else {
        for (int i = 0; i < 3; ++i) {
            removeFooterText(page, i);
        }
    }
}

// Returns how far the header group reaches beyond the header offset, and never a negative value.
double HeaderFooterLayout::headerExtension(const LayoutContext& ctx, const Page* page)
{
    if (!page || !headerfooterlayout_detail::pageOrFloat(headerfooterlayout_detail::layoutMode(ctx))) {
        return 0.0;
    }
    const MStyle& st = headerfooterlayout_detail::styleOf(ctx);
    // These checks mirror layoutHeaderFooter, so a page that shows no header reserves no room even
    // if its slots still hold texts.
    if (!headerfooterlayout_detail::styleBool(st, Sid::showHeader) || (headerfooterlayout_detail::isFirstPage(page) && !headerfooterlayout_detail::styleBool(st, Sid::headerFirstPage))) {
        return 0.0;
    }
    const double h = headerfooterlayout_detail::groupHeight(page, 0);
    // The style's offset is in millimetres; its vertical part is converted to layout units before
    // it is taken from the group height.
    const double offset = st.value(Sid::headerOffset).value<PointF>().y() * rendering::kUnitsPerMm;
    // Example: a group 30 units tall with an offset of 20 units reaches 10 units past the offset;
    // with an offset of 40 units the result is clamped to 0.
    return std::max(h - offset, 0.0);
}

double HeaderFooterLayout::footerExtension(const LayoutContext& ctx, const Page* page)
{
    if (!page || !headerfooterlayout_detail::pageOrFloat(headerfooterlayout_detail::layoutMode(ctx))) {
        return 0.0;
    }
    const MStyle& st = headerfooterlayout_detail::styleOf(ctx);
    if (!headerfooterlayout_detail::styleBool(st, Sid::showFooter) || (headerfooterlayout_detail::isFirstPage(page) && !headerfooterlayout_detail::styleBool(st, Sid::footerFirstPage))) {
        return 0.0;
    }
    // The footer side works the same way as headerExtension, over slots 3 to 5 and with the footer
    // offset.
    const double h = headerfooterlayout_detail::groupHeight(page, headerfooterlayout_detail::kFooterBase);
    const double offset = st.value(Sid::footerOffset).value<PointF>().y() * rendering::kUnitsPerMm;
    return std::max(h - offset, 0.0);
}

void HeaderFooterLayout::createUpdateHeaderText(LayoutContext& ctx, Page* page, int index, const String& text)
{
    headerfooterlayout_detail::createUpdate(ctx, page, true, index, text);
}

void HeaderFooterLayout::createUpdateFooterText(LayoutContext& ctx, Page* page, int index, const String& text)
{
    headerfooterlayout_detail::createUpdate(ctx, page, false, index, text);
}

void HeaderFooterLayout::removeHeaderText(Page* page, int index)
{
    if (page && headerfooterlayout_detail::validIndex(index)) {
        headerfooterlayout_detail::deleteText(page, size_t(index));
    }
}

void HeaderFooterLayout::removeFooterText(Page* page, int index)
{
    if (page && headerfooterlayout_detail::validIndex(index)) {
        headerfooterlayout_detail::deleteText(page, headerfooterlayout_detail::kFooterBase + size_t(index));
    }
}

// ---------------------------------------------------------------------------
// Texts
// ---------------------------------------------------------------------------

String HeaderFooterLayout::escapeStyleText(const String& s)
{
    // Works on UTF-16 code units; the reserve leaves a little room for the few escapes expected.
    const std::u16string in = s.toStdU16String();
    std::u16string out;
    out.reserve(in.size() + 8);
    for (size_t i = 0; i < in.size(); ++i) {
        const char16_t c = in[i];
        // Every ampersand is escaped, so entity-like input such as "&amp;" in a style text is
        // shown literally, as typed.
        if (c == u'&') {
            out += u"&amp;";
        } else if (c == u'<' && i + 1 < in.size()
                   && (Char::isSpace(Char(in[i + 1])) || Char::isDigit(Char(in[i + 1])))) {
            // A "<" followed by a space or a digit cannot open a tag, so it is escaped: "a < b"
            // and "<3" show literally while "<b>" stays a formatting tag. A "<" as the last
            // character is kept as it is.
            out += u"&lt;";
        } else {
            out.push_back(c);
        }
    }
    return String(out.c_str());
}

bool HeaderFooterLayout::updateHeaderFooterText(LayoutContext& ctx, Page* page, Text* text, const String& styleText)
{
    if (!page || !text) {
        return false;
    }
    // The escaped style text is parsed as markup and then turned into blocks.
    text->setXmlText(escapeStyleText(styleText));
    text->createBlocks();

    std::vector<TextBlock> result;
    size_t emptyLines = 0;
    // The blocks are copied by value, so the loop is not affected when the text's blocks are
    // replaced at the end.
    const std::vector<TextBlock> lines = text->ldata()->blocks;
    for (const TextBlock& line : lines) {
        // Each line is expanded in a temporary text of the same style. genText turns the expanded
        // block back into markup, createBlocks parses it again, and every block that yields is
        // kept. The temporary text is deleted after each line.
        Text* tmp = Factory::createText(page, text->textStyleType());
        tmp->setParent(page);
        Text::LayoutData* tld = tmp->mutldata();
        tld->blocks.clear();
        tld->blocks.push_back(replaceTextMacros(ctx, page, line));
        tmp->genText();
        // Lines whose expansion produces no markup are counted; the count decides below whether
        // the whole text is empty.
        if (tmp->xmlText().empty()) {
            ++emptyLines;
        }
        tmp->createBlocks();
        for (const TextBlock& b : tmp->ldata()->blocks) {
            result.push_back(b);
        }
        delete tmp;
    }

    // Returns false when nothing was produced, or when the only block came from a line that
    // expanded to nothing, such as "$p" alone on the first page; the caller then deletes the text.
    // A text of several lines keeps its empty lines.
    if (result.empty() || (result.size() == 1 && emptyLines == 1)) {
        return false;
    }
    Text::LayoutData* ld = text->mutldata();
    // The expanded blocks replace the parsed ones directly in the layout data before the text is
    // laid out.
    ld->blocks = std::move(result);
    ld->layoutInvalid = false;
    TLayout::layoutText(text, ld);
    return true;
}

TextBlock HeaderFooterLayout::replaceTextMacros(LayoutContext& ctx, const Page* page, const TextBlock& block)
{
    TextBlock out;
    if (!page || !page->score()) {
        // A null page, or a page without a score, returns the block unchanged.
        return block;
    }
    const Score* score = page->score();
    const MasterScore* master = score->masterScore();
    const bool first = headerfooterlayout_detail::isFirstPage(page);
    // The last printed page number is the page count plus the offset; for example, 4 pages with an
    // offset of 2 gives 6.
    const int pageCount = static_cast<int>(score->npages()) + score->pageNumberOffset();
    // File information and the undo stack come from the master score, so a score other than the
    // master expands its file and version macros from the master's data.
    const IFileInfoProviderPtr fileInfo = master ? master->fileInfo() : nullptr;
    const UndoStack* undoStack = master ? master->undoStack() : nullptr;
    // True when the master's undo stack is not clean; "$v" and "$r" depend on it.
    const bool dirty = undoStack && !undoStack->isClean();
    std::list<TextFragment>& frags = out.fragments();

    auto appendPlain = [&frags](const String& s) {
        frags.back().text.append(s);
    };

    for (const TextFragment& f : block.fragments()) {
        // A new output fragment starts whenever the input fragment's format differs from the last
        // output fragment, so neighbouring input fragments with equal formats merge into one.
        if (frags.empty() || frags.back().format != f.format) {
            TextFragment fresh;
            fresh.format = f.format;
            frags.push_back(fresh);
        }
        // current is the format that text following an expansion returns to.
        const CharFormat current = f.format;
        const std::u16string s = f.text.toStdU16String();
        for (size_t i = 0; i < s.size(); ++i) {
            const char16_t c = s[i];
            // A "$" that is the last character of a fragment is copied literally, like every
            // ordinary character, so a macro never spans two fragments.
            if (c != u'$' || i + 1 >= s.size()) {
                frags.back().text.append(Char(c));
                continue;
            }
            // The character after "$" is consumed here, so "$$" yields a single "$" and the scan
            // resumes after the pair.
            const char16_t m = s[++i];
            switch (m) {
            case u'$':
                appendPlain(u"$");
                break;
            case u'p':
            case u'N':
            case u'P': {
                bool show = true;
                // "$p" is hidden on the first page; "$N" is shown there, and "$P" is always shown.
                if (m == u'p' && first) {
                    show = false;
                }
                // When the page count plus the offset is at most 1, "$p" and "$N" stay empty and a
                // second pass is requested, while "$P" still prints. Example: a single page with
                // offset 0 shows no "$p".
                if (show && m != u'P' && pageCount <= 1) {
                    headerfooterlayout_detail::requestSecondPass(ctx);
                    show = false;
                }
                if (show) {
                    // The macro's own name selects the page-number font through formatForMacro.
                    const String macro = String(u"$") + Char(m);
                    appendFormattedString(frags, headerfooterlayout_detail::pageNumber(page, score), current, formatForMacro(ctx, macro));
                }
                break;
            }
            // "$n" always raises the second-pass flag, then prints the page count plus the offset
            // in the page-number font.
            case u'n':
                headerfooterlayout_detail::requestSecondPass(ctx);
                appendFormattedString(frags, String::number(pageCount), current, formatForMacro(ctx, u"$n"));
                break;
            // "$i" prints the part name meta tag on every page except the first; "$I" prints it on
            // all pages.
            case u'i':
                if (!first) {
                    appendPlain(score->metaTag(u"partName"));
                }
                break;
            case u'I':
                appendPlain(score->metaTag(u"partName"));
                break;
            case u'f':
                if (fileInfo) {
                    appendPlain(fileInfo->fileName(false).toString());
                }
                break;
            case u'F':
                if (fileInfo) {
                    appendPlain(fileInfo->path().toString());
                }
                break;
            case u'd':
                // "$d" prints today's date in ISO form; containsTimestampMacros counts it together
                // with "$D", "$m" and "$M".
                appendPlain(Date::currentDate().toString(DateFormat::IsoFormat));
                break;
            // The creation-date meta tag takes precedence and is reprinted in ISO form. Without
            // it, the file's birth date is used when it is valid; otherwise nothing is added.
            case u'D': {
                const String created = score->metaTag(u"creationDate");
                if (!created.empty()) {
                    appendPlain(Date::fromStringISOFormat(created).toString(DateFormat::IsoFormat));
                } else if (fileInfo && !fileInfo->birthTime().date().isNull()) {
                    appendPlain(fileInfo->birthTime().date().toString(DateFormat::IsoFormat));
                }
                break;
            }
            // With no file information, or a newly created file, "$m" and "$M" print the literal
            // patterns "HH:mm:ss" and "YYYY-MM-DD" instead of a time and a date.
            case u'm':
                if (!fileInfo || fileInfo->isNewlyCreated()) {
                    appendPlain(u"HH:mm:ss");
                } else {
                    appendPlain(fileInfo->lastModified().time().toString(DateFormat::IsoFormat));
                }
                break;
            case u'M':
                if (!fileInfo || fileInfo->isNewlyCreated()) {
                    appendPlain(u"YYYY-MM-DD");
                } else {
                    appendPlain(fileInfo->lastModified().date().toString(DateFormat::IsoFormat));
                }
                break;
            case u'C':
            case u'c':
                if (m == u'c' || first) {
                    appendFormattedString(frags, score->metaTag(u"copyright"), current, formatForMacro(ctx, u"$c"));
                }
                break;
            // "$:name:" prints the meta tag named between the colons; the search for the closing
            // colon starts just after the opening one.
            case u':': {
                size_t end = i + 1;
                while (end < s.size() && s[end] != u':') {
                    ++end;
                }
                if (end >= s.size()) {
                    // No closing ':': the name is shown as typed.
                    break;
                }
                // Example: in "$:composer: x", i is on the first colon and end on the second, so
                // the tag is "composer". i then jumps to the closing colon, and the loop's
                // increment resumes at " x".
                const String tag(s.substr(i + 1, end - i - 1).c_str());
                if (tag == u"copyright") {
                    appendFormattedString(frags, score->metaTag(tag), current, formatForMacro(ctx, u"$:copyright:"));
                } else {
                    appendPlain(score->metaTag(tag));
                }
                i = end;
                break;
            }
            // When nothing is pending, "$v" prints the version recorded in the master score, or
            // nothing without a master. The application is looked up through the score's injection
            // context.
            case u'v':
                if (dirty) {
                    // Unsaved changes will be saved by the running program.
                    const ivra::modularity::InjectBase<IApplication> app(score->iocContext());
                    if (const std::shared_ptr<IApplication> a = app.get()) {
                        appendPlain(a->version().toString());
                    }
                } else if (master) {
                    appendPlain(master->quenorVersion());
                }
                break;
            // "$r" is empty while there are unsaved changes. Revisions of 100000 and above print
            // in base 16; smaller ones print in decimal.
            case u'r':
                if (!dirty && master) {
                    const int revision = master->quenorRevision();
                    appendPlain(revision >= 100000 ? String::number(revision, 16) : String::number(revision));
                }
                break;
            // Unknown macro letters are kept as typed, "$" included, so "$x" stays "$x".
            default:
                frags.back().text.append(Char(u'$'));
                frags.back().text.append(Char(m));
                break;
            }
        }
    }
    return out;
}

CharFormat HeaderFooterLayout::formatForMacro(const LayoutContext& ctx, const String& macro)
{
    CharFormat format;
    const MStyle& st = headerfooterlayout_detail::styleOf(ctx);
    Sid styleSid = Sid::NOSTYLE;
    Sid sizeSid = Sid::NOSTYLE;
    Sid faceSid = Sid::NOSTYLE;
    if (macro == u"$c" || macro == u"$C" || macro == u"$:copyright:") {
        styleSid = Sid::copyrightFontStyle;
        sizeSid = Sid::copyrightFontSize;
        faceSid = Sid::copyrightFontFace;
    } else if (macro == u"$p" || macro == u"$P" || macro == u"$n" || macro == u"$N") {
        styleSid = Sid::pageNumberFontStyle;
        sizeSid = Sid::pageNumberFontSize;
        faceSid = Sid::pageNumberFontFace;
    } else {
        return format;
    }
    format.setStyle(static_cast<FontStyle>(st.value(styleSid).value<int>()));
    format.setFontSize(st.value(sizeSid).value<double>());
    format.setFontFamily(st.value(faceSid).value<String>());
    return format;
}

void HeaderFooterLayout::appendFormattedString(std::list<TextFragment>& fragments, const String& text,
                                               const CharFormat& current, const CharFormat& macroFormat)
{
    // Guarantees a fragment in the surrounding format to append to.
    if (fragments.empty()) {
        TextFragment fresh;
        fresh.format = current;
        fragments.push_back(fresh);
    }
    // With no change of format the expansion joins the running fragment, so "Page $p" in a single
    // format stays one fragment.
    if (current == macroFormat) {
        fragments.back().text.append(text);
        return;
    }
    // Otherwise the expansion gets a fragment of its own, followed by an empty fragment in the
    // surrounding format, so later characters do not inherit the macro's font. Example: "p. $p of
    // $n" with a distinct page-number font gives "p. ", "3", " of ", "7" and "".
    TextFragment macro(text);
    macro.format = macroFormat;
    fragments.push_back(macro);
    TextFragment rest;
    rest.format = current;
    fragments.push_back(rest);
}

// ---------------------------------------------------------------------------
// Time stamps
// ---------------------------------------------------------------------------

bool HeaderFooterLayout::containsTimestampMacros(const String& s)
{
    // This is a plain substring test, so "$d", "$D", "$m" or "$M" counts wherever it appears.
    return s.contains(String(u"$d")) || s.contains(String(u"$D")) || s.contains(String(u"$m"))
           || s.contains(String(u"$M"));
}

bool HeaderFooterLayout::scoreHasTimestampHeadersFooters(const Score* score)
{
    if (!score) {
        return false;
    }
    const MStyle& st = score->style();
    // All six texts of each shown group are checked, odd and even, regardless of the first-page
    // and odd-even switches; a hidden group is skipped entirely.
    if (headerfooterlayout_detail::styleBool(st, Sid::showHeader)) {
        for (Sid sid : { Sid::oddHeaderL, Sid::oddHeaderC, Sid::oddHeaderR, Sid::evenHeaderL, Sid::evenHeaderC,
                         Sid::evenHeaderR }) {
            if (containsTimestampMacros(headerfooterlayout_detail::styleString(st, sid))) {
                return true;
            }
        }
    }
    if (headerfooterlayout_detail::styleBool(st, Sid::showFooter)) {
        for (Sid sid : { Sid::oddFooterL, Sid::oddFooterC, Sid::oddFooterR, Sid::evenFooterL, Sid::evenFooterC,
                         Sid::evenFooterR }) {
            if (containsTimestampMacros(headerfooterlayout_detail::styleString(st, sid))) {
                return true;
            }
        }
    }
    return false;
}
