/*
 * Keeps synthesizer settings as a list of named groups, each group a list of id and text pairs.
 * They are moved to and from a "Synthesizer" XML element whose children are the groups, with "val"
 * children holding the values. The dynamics queries read the group named master. isDefault marks a
 * state that was never read, and write skips such a state unless forced.
 */
#include "synthesizerstate.h"

#include "global/log.h"

#include "engraving/rw/xmlreader.h"
#include "engraving/rw/xmlwriter.h"

using namespace orva;
using namespace tes::engraving;

namespace {
// These are value ids inside the master group: 4 holds the dynamics method and 5 holds the
// controller index.
constexpr int kSynthMethodId = 4;
constexpr int kSynthCcIndexId = 5;
}

SynthesizerGroup SynthesizerState::group(const String& name) const
{
    for (const SynthesizerGroup& g : *this) {
        if (g.name() == name) {
            return g;
        }
    }
    return SynthesizerGroup();
}

bool SynthesizerState::isValidXmlName(const String& name)
{
    if (name.empty()) {
        return false;
    }
    // ASCII names only: group names are written as ASCII.
    for (size_t i = 0; i < name.size(); ++i) {
        const char16_t c = name.at(i).unicode();
        const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
        const bool other = (c >= u'0' && c <= u'9') || c == u'-' || c == u'.';
        // The first character must be a letter or an underscore; digits, '-' and '.' are allowed
        // only after it. So "a-1" passes and "1a" fails.
        if (!(letter || (i > 0 && other))) {
            return false;
        }
    }
    // Names starting with "xml" in any case are reserved.
    return !(name.size() >= 3 && name.left(3).toLower() == u"xml");
}

void SynthesizerState::write(XmlWriter& xml, bool force) const
{
    if (m_isDefault && !force) {
        return;
    }
    xml.startElement("Synthesizer");
    for (const SynthesizerGroup& g : *this) {
        // Nameless groups are skipped silently, while invalid names are logged.
        if (g.name().empty()) {
            continue;
        }
        if (!isValidXmlName(g.name())) {
            LOGW() << "synthesizer group not written, its name is not a valid element name: " << g.name();
            continue;
        }
        const std::string name = g.name().toStdString();
        xml.startElement(std::string_view(name));
        for (const IdValue& v : g) {
            xml.element("val", { { "id", v.id } }, v.data);
        }
        xml.endElement();
    }
    xml.endElement();
}

void SynthesizerState::read(XmlReader& e)
{
    std::list<SynthesizerGroup> groups;
    while (e.readNextStartElement()) {
        SynthesizerGroup group;
        group.setName(String::fromUtf8(std::string_view(e.name().ascii(), e.name().size())));
        while (e.readNextStartElement()) {
            if (e.name() == "val") {
                const int id = e.intAttribute("id");
                group.push_back(IdValue(id, e.readText()));
            } else {
                // Children other than val are passed to unknown(), which keeps the reader in step.
                e.unknown();
            }
        }
        groups.push_back(group);
    }
    if (!groups.empty()) {
        // Reading at least one group clears the default flag, so the state is then written even
        // without force.
        std::list<SynthesizerGroup>::operator=(std::move(groups));
        m_isDefault = false;
    }
}

int SynthesizerState::ccToUse() const
{
    const SynthesizerGroup g = group(u"master");
    if (g.empty()) {
        return -1;
    }
    int cc = -1;
    int method = 1;
    // Later values overwrite earlier ones, and the method stays 1 when it is absent. Example:
    // method "2" with index "3" gives 11, while method "0" gives −1 whatever the index.
    for (const IdValue& v : g) {
        if (v.id == kSynthCcIndexId) {
            switch (v.data.toInt()) {
            case 0: cc = 1;
                break;
            case 1: cc = 2;
                break;
            case 2: cc = 4;
                break;
            case 3: cc = 11;
                break;
            default:
                LOGW("Unrecognised CCToUse index from synthesizer: %d", v.data.toInt());
                break;
            }
        } else if (v.id == kSynthMethodId) {
            method = v.data.toInt();
        }
    }
    return (method == 0 || cc == -1) ? -1 : cc;
}

int SynthesizerState::method() const
{
    const SynthesizerGroup g = group(u"master");
    for (const IdValue& v : g) {
        // Here only the first method value counts, whereas ccToUse keeps the last one.
        if (v.id == kSynthMethodId) {
            return v.data.toInt();
        }
    }
    return -1;
}

bool SynthesizerState::isDefaultSynthSoundfont() const
{
    const SynthesizerGroup g = group(u"Fluid");
    // True only when the Fluid group holds exactly one value and that value equals this fixed
    // name.
    return g.size() == 1 && g.front().data == u"RO Vudav.iz3";
}
