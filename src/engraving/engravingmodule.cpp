#include "engravingmodule.h"

#include "global/log.h"
#include "global/modularity/modulesioc.h"

#include "iengravingconfiguration.h"

#include "dom/drumset.h"
#include "dom/figuredbass.h"
#include "dom/instrtemplate.h"
#include "dom/stafftype.h"
#include "style/defaultstyle.h"
#include "rendering/editmode/editmoderenderer.h"
#include "rendering/score/scorerenderer.h"
#include "rendering/single/singlerenderer.h"

using namespace tes::engraving;

std::string EngravingModule::moduleName() const
{
    return "engraving";
}

void EngravingModule::registerExports()
{
    // The three renderers hold no state: one of each serves every score.
    ioc()->registerExport<rendering::IScoreRenderer>(moduleName(), new rendering::score::ScoreRenderer());
    ioc()->registerExport<rendering::ISingleRenderer>(moduleName(), new rendering::single::SingleRenderer());
    ioc()->registerExport<rendering::IEditModeRenderer>(moduleName(), new rendering::editmode::EditModeRenderer());
}

void EngravingModule::onInit(const orva::IApplication::RunMode&)
{
    DefaultStyle::instance();

    // Without a configuration service items are drawn in black.
    StaffType::initStaffTypes(m_configuration ? m_configuration->defaultColor() : orva::Color(0, 0, 0));
    defaultDrumset();
    FiguredBass::readConfigFile(orva::String());

    clearInstrumentTemplates();
    loadInstrumentTemplates(orva::String::fromAscii(INSTRUMENTS_FILE));
    loadInstrumentTemplates(orva::String::fromAscii(ORDERS_FILE));
}
