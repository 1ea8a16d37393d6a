/*
 * Gives the image writers their shared unit-type handling and a default refusal of write requests.
 * unitTypeFromOptions picks the type a request asks for and falls back to the writer's first
 * supported type. Both write paths use it to reject the other kind of request, then answer that
 * the work is not implemented or not supported.
 */
#include "abstractimagewriter.h"

#include <algorithm>

#include "global/log.h"

using namespace tes::iex::imagesexport;
using tes::project::INotationWriter;

AbstractImageWriter::AbstractImageWriter(const ivra::modularity::ContextPtr& iocCtx)
    : Contextable(iocCtx)
{
}

std::vector<INotationWriter::UnitType> AbstractImageWriter::supportedUnitTypes() const
{
    // Subclasses that override this also change what supportsUnitType and unitTypeFromOptions
    // answer, since both call it.
    return { UnitType::PER_PART };
}

bool AbstractImageWriter::supportsUnitType(UnitType unitType) const
{
    const std::vector<UnitType> supported = supportedUnitTypes();
    return std::find(supported.begin(), supported.end(), unitType) != supported.end();
}

INotationWriter::UnitType AbstractImageWriter::unitTypeFromOptions(const Options& options) const
{
    const std::vector<UnitType> supported = supportedUnitTypes();
    ON_ASSERT_FAILED(!supported.empty()) {
        return UnitType::PER_PART;
    }
    auto it = options.find(OptionKey::UNIT_TYPE);
    // Example: with only PER_PART supported, a request asking MULTI_PART falls back to PER_PART,
    // as does a request with no unit-type option.
    const UnitType asked = it != options.end() ? UnitType(it->second.toInt()) : supported.front();
    return supportsUnitType(asked) ? asked : supported.front();
}

orva::Ret AbstractImageWriter::write(notation::INotationPtr, orva::io::IODevice&, const Options& options)
{
    ON_ASSERT_FAILED(unitTypeFromOptions(options) != UnitType::MULTI_PART) {
        return orva::Ret(orva::Ret::NotSupported);
    }
    auto it = options.find(OptionKey::UNIT_TYPE);
    // Unlike unitTypeFromOptions, a missing option here is read as the integer 0.
    const UnitType asked = UnitType(it != options.end() ? it->second.toInt() : 0);
    if (supportsUnitType(asked)) {
        LOGD() << "Not implemented!!";
        return orva::Ret(orva::Ret::NotImplemented);
    }
    LOGW() << "Not supported!!";
    return orva::Ret(orva::Ret::NotSupported);
}

orva::Ret AbstractImageWriter::writeList(const notation::INotationPtrList&, orva::io::IODevice&, const Options& options)
{
    ON_ASSERT_FAILED(unitTypeFromOptions(options) == UnitType::MULTI_PART) {
        return orva::Ret(orva::Ret::NotSupported);
    }
    auto it = options.find(OptionKey::UNIT_TYPE);
    const UnitType asked = UnitType(it != options.end() ? it->second.toInt() : 0);
    if (supportsUnitType(asked)) {
        LOGD() << "Not implemented!!";
        return orva::Ret(orva::Ret::NotImplemented);
    }
    LOGW() << "Not supported!!";
    return orva::Ret(orva::Ret::NotSupported);
}
