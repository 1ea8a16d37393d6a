#include "defaultstyle.h"

#include <mutex>

#include "global/io/file.h"
#include "global/log.h"

using namespace orva;
using namespace orva::io;

namespace tes::engraving {
namespace {
// The page size replaces the page width and height; the printable width follows
// the width so that the margins keep their sizes.
void applyPageSizeToStyle(MStyle* style, const SizeF& size)
{
    const double oldWidth = style->value(Sid::pageWidth).toReal();
    const double oldPrintableWidth = style->value(Sid::pagePrintableWidth).toReal();
    style->set(Sid::pageWidth, size.width());
    style->set(Sid::pageHeight, size.height());
    style->set(Sid::pagePrintableWidth, oldPrintableWidth + (size.width() - oldWidth));
}

struct LegacyStyle {
    int version;
    const char* resource;
    std::once_flag loaded;
    std::unique_ptr<MStyle> style;
};

LegacyStyle* legacyStyle(int version)
{
    // The style for 450 has no resource of its own: its load fails once, is reported
    // once, and the empty style answers with the built-in defaults.
    static LegacyStyle styles[] = {
        { 114, ":/engraving/styles/legacy-style-defaults-v1.ksy", {}, nullptr },
        { 206, ":/engraving/styles/legacy-style-defaults-v2.ksy", {}, nullptr },
        { 301, ":/engraving/styles/legacy-style-defaults-v3.ksy", {}, nullptr },
        { 302, ":/engraving/styles/legacy-style-defaults-v302.ksy", {}, nullptr },
        { 450, ":/engraving/styles/legacy-style-defaults-v450.ksy", {}, nullptr },
    };
    for (LegacyStyle& s : styles) {
        if (s.version == version) {
            return &s;
        }
    }
    return nullptr;
}
}

// A score takes its style whole, spatium-scaled values included: a style handed out before
// `init` (a tool or test that never starts the engraving module) must have them computed too,
// or every staff distance and offset of a score made from it is laid out as 0.
DefaultStyle::DefaultStyle()
{
    m_baseStyle.precomputeValues();
    m_defaultStyle.precomputeValues();
}

DefaultStyle* DefaultStyle::instance()
{
    static DefaultStyle s;
    return &s;
}

void DefaultStyle::init(const path_t& defaultStyleFilePath, const path_t& partStyleFilePath, const SizeF& defaultPageSize)
{
    // Both start empty; the default style then takes the page size and, after it,
    // the file's values, so a page size in the file wins.
    m_baseStyle = MStyle();
    m_baseStyle.precomputeValues();

    m_defaultStyle = MStyle();
    applyPageSizeToStyle(&m_defaultStyle, defaultPageSize);
    if (!defaultStyleFilePath.empty()) {
        if (!doLoadStyle(&m_defaultStyle, defaultStyleFilePath)) {
            LOGW() << "Failed to load default style file from " << defaultStyleFilePath;
        }
    }
    m_defaultStyle.precomputeValues();

    m_defaultStyleForParts.reset();
    if (partStyleFilePath.empty()) {
        return;
    }

    auto partStyle = std::make_unique<MStyle>();
    applyPageSizeToStyle(partStyle.get(), defaultPageSize);
    if (doLoadStyle(partStyle.get(), partStyleFilePath)) {
        partStyle->precomputeValues();
        m_defaultStyleForParts = std::move(partStyle);
    } else {
        LOGW() << "Failed to load default part style file from " << partStyleFilePath;
    }
}

const MStyle& DefaultStyle::baseStyle()
{
    return instance()->m_baseStyle;
}

const MStyle& DefaultStyle::defaultStyle()
{
    return instance()->m_defaultStyle;
}

const MStyle* DefaultStyle::defaultStyleForParts()
{
    return instance()->m_defaultStyleForParts.get();
}

const MStyle& DefaultStyle::resolveStyleDefaults(int defaultsVersion)
{
    LegacyStyle* legacy = legacyStyle(defaultsVersion);
    if (!legacy) {
        return baseStyle();
    }

    std::call_once(legacy->loaded, [legacy] {
        legacy->style = std::make_unique<MStyle>();
        doLoadStyle(legacy->style.get(), path_t(legacy->resource));
        // A part score starts from this style: its spatium-scaled values must be there whether
        // or not the file gave a spatium (the one for 450 gives nothing at all).
        legacy->style->precomputeValues();
    });
    return *legacy->style;
}

bool DefaultStyle::doLoadStyle(MStyle* style, const path_t& filePath)
{
    File file(filePath);
    if (!file.open(IODevice::ReadOnly)) {
        LOGE() << "failed load style: " << filePath;
        return false;
    }
    return style->read(&file);
}
}
