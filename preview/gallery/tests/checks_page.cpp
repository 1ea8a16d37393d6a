// The gallery's rules for the page: headers and footers.

#include "gallery.h"

#include <gtest/gtest.h>

#include "engraving/dom/text.h"
#include "engraving/style/style.h"

using namespace tes::engraving;

namespace gallery {
// Header and footer texts are painted on every page that shows them, inside the page's
// margins and clear of the music: headers above the first system, footers below the last;
// every page after the first shows its number. Returns how many texts it saw.
int checkHeadersFooters(Score* score, const Recording& rec)
{
    int seen = 0;
    for (const Page* page : score->pages()) {
        const size_t p = size_t(page->no());
        const double sp = score->style().spatium();
        const double width = page->ldata()->bbox().width();
        RectF music;
        for (const System* s : page->systems()) {
            if (!s->measures().empty() && s->measures().front()->isMeasure()) {
                const RectF box = s->ldata()->bbox().translated(s->pagePos());
                music = music.isNull() ? box : music.united(box);
            }
        }
        bool numbered = false;
        for (size_t idx = 0; idx < 6; ++idx) {
            const Text* t = page->headerFooterText(idx);
            if (!t || !t->visible()) {
                continue;
            }
            ++seen;
            const std::string text = t->plainText().toStdString();
            numbered = numbered || (idx < 3 && text == std::to_string(p + 1));
            // A text run is recorded at its anchor point: the text counts as painted when a run
            // of it is anchored within its laid-out box, which is then its extent.
            RectF ink;
            const RectF at = t->ldata()->bbox().translated(t->pagePos());
            const RectF near = at.adjusted(-0.1 * sp, -0.1 * sp, 0.1 * sp, 0.1 * sp);
            for (const PaintedShape& s : rec.shapes) {
                if (s.page == p && !s.text.empty() && near.contains(s.box.topLeft())) {
                    ink = at;
                }
            }
            EXPECT_FALSE(ink.isNull()) << "a header or footer text is painted: \"" << text << "\" on page " << p + 1;
            if (ink.isNull()) {
                continue;
            }
            EXPECT_GE(ink.left(), page->lm() - 0.1 * sp) << "a header or footer stays inside the left margin: \"" << text
                                                         << "\" on page " << p + 1;
            EXPECT_LE(ink.right(), width - page->rm() + 0.1 * sp) << "a header or footer stays inside the right margin: \""
                                                                  << text << "\" on page " << p + 1;
            if (idx < 3) {
                EXPECT_GE(ink.top(), page->tm() - 0.1 * sp) << "a header stays inside the top margin: \"" << text << "\" on page "
                                                            << p + 1;
                if (!music.isNull()) {
                    EXPECT_LE(ink.bottom(), music.top()) << "a header stands above the music: \"" << text << "\" on page " << p + 1;
                }
            } else {
                EXPECT_LE(ink.bottom(), page->ldata()->bbox().height() - page->bm() + 0.1 * sp)
                    << "a footer stays inside the bottom margin: \"" << text << "\" on page " << p + 1;
                if (!music.isNull()) {
                    EXPECT_GE(ink.top(), music.bottom()) << "a footer stands below the music: \"" << text << "\" on page " << p + 1;
                }
            }
        }
        if (p > 0 && score->style().value(Sid::showHeader).value<bool>()) {
            EXPECT_TRUE(numbered) << "every page after the first shows its number in its header: page " << p + 1;
        }
    }
    return seen;
}
}
