// The layout range of a score and the shared state a part score reaches through its
// master score.

#include <cmath>
#include <string>

#include "global/log.h"
#include "global/modularity/inject.h"

#include "engraving/iengravingfontsprovider.h"
#include "engraving/rendering/iscorerenderer.h"
#include "engraving/style/style.h"
#include "engraving/types/symid.h"

#include "masterscore.h"
#include "measurebase.h"
#include "score.h"
#include "spanner.h"
#include "staff.h"
#include "stafftype.h"
#include "tempo.h"

using namespace tes::engraving;

namespace {
int layoutRangeIntTicks(const Fraction& f)
{
    return f == Fraction(-1, 1) ? -1 : f.ticks();
}
}

void Score::doLayoutRange(const Fraction& st, const Fraction& et)
{
    Fraction start = st;
    Fraction end = et;

    // Only the requested bounds go to the map; a bound of -1/1 ("to the end") stays
    // as it is, so a spanner never turns an open end into a closed one.
    for (const interval_tree::Interval& iv : m_spanner.findOverlapping(layoutRangeIntTicks(st), layoutRangeIntTicks(et))) {
        const Spanner* sp = iv.value;
        if (!sp) {
            continue;
        }
        const Staff* staff = sp->staff();
        if (staff && !staff->visible()) {
            continue;
        }
        if (start != Fraction(-1, 1) && sp->tick() < start) {
            start = sp->tick();
        }
        if (end != Fraction(-1, 1) && sp->tick2() > end) {
            end = sp->tick2();
        }
    }

    const ivra::modularity::GlobalInject<IEngravingFontsProvider> fonts;
    if (const std::shared_ptr<IEngravingFontsProvider>& provider = fonts.get()) {
        const std::string fontName = style().value(Sid::musicalSymbolFont).value<orva::String>().toStdString();
        if (IEngravingFontPtr font = provider->fontByName(fontName)) {
            setEngravingFont(font);
        }
    }
    if (const IEngravingFontPtr& font = engravingFont()) {
        const double defaultSpatium = MStyle::defaultSpatium();
        const double mag = defaultSpatium != 0.0 ? style().value(Sid::spatium).value<double>() / defaultSpatium : 0.0;
        m_noteHeadWidth = font->width(SymId::noteheadBlack, mag);
    }

    // A command that changed instruments asked for the MIDI mapping to be rebuilt.
    if (isMaster() && (cmdState().layoutFlags & LayoutFlag::REBUILD_MIDI_MAPPING)) {
        static_cast<MasterScore*>(this)->rebuildMidiMapping();
    }

    const ivra::modularity::InjectBase<rendering::IScoreRenderer> renderer(iocContext());
    if (const std::shared_ptr<rendering::IScoreRenderer>& r = renderer.get()) {
        r->layoutScore(this, start, end);
    }

    // Resets asked for by commands run on the laid-out positions.
    if (m_resetAutoplace) {
        m_resetAutoplace = false;
        resetAutoplace();
    }
    if (m_resetCrossBeams) {
        m_resetCrossBeams = false;
        resetCrossBeams();
    }
}

void Score::autoUpdateSpatium()
{
    double h = (style().value(Sid::pageHeight).value<double>() - style().value(Sid::pageOddTopMargin).value<double>()
                - style().value(Sid::pageOddBottomMargin).value<double>()) * 1200.0;
    const MeasureBase* first = this->first();
    if (first && first->isVBox()) {
        h -= first->ldata()->bbox().height();
    }
    const double staves = static_cast<double>(nstaves());
    double s = std::round(10.0 * (h / (staves * 10.0)) * 4.0 / 1200.0 * 25.4) / 10.0;
    // A score without staves gives an infinite (or undefined) candidate: nothing changes.
    if (!(s <= 7.0)) {
        return;
    }
    if (s < 2.0) {
        s = 2.0;
    }
    style().set(Sid::spatium, PropertyValue(s * 0.25 * 1200.0 / 25.4));
    createPaddingTable();
}

void Score::spatiumChanged(double oldValue, double newValue)
{
    scanElements([oldValue, newValue](EngravingItem* e) {
        e->spatiumChanged(oldValue, newValue);
    });
    for (Staff* st : staves()) {
        st->spatiumChanged(oldValue, newValue);
    }
    // Without the score's own music font the fallback font still gives a notehead width.
    IEngravingFontPtr font = engravingFont();
    if (!font) {
        const ivra::modularity::GlobalInject<IEngravingFontsProvider> fonts;
        if (const std::shared_ptr<IEngravingFontsProvider>& provider = fonts.get()) {
            font = provider->fallbackFont();
        }
    }
    const double defaultSpatium = MStyle::defaultSpatium();
    if (font && defaultSpatium != 0.0) {
        m_noteHeadWidth = font->width(SymId::noteheadBlack, newValue / defaultSpatium);
    }
    createPaddingTable();
}

void Score::styleChanged()
{
    scanElements([](EngravingItem* e) {
        // Restyling must not turn a generated item into a user item or back.
        const bool generated = e->generated();
        e->styleChanged();
        e->setGenerated(generated);
    });
    for (Staff* st : staves()) {
        Fraction tick(0, 1);
        while (true) {
            st->staffType(tick)->styleChanged();
            const int end = st->staffTypeRange(Fraction::fromTicks(tick.ticks() + 1)).second;
            if (end <= tick.ticks()) {
                break;
            }
            tick = Fraction::fromTicks(end);
        }
    }
    createPaddingTable();
    if (MasterScore* ms = masterScore()) {
        ms->setLayoutAll(orva::nidx, nullptr);
    }
}
