#include "textbase.h"

#include "global/log.h"
#include "global/serialization/xmlstreamreader.h"

using namespace tes::engraving;

TextBase::TextBase(const ElementType& type, EngravingItem* parent, TextStyleType tid, ElementFlags f)
    : EngravingItem(type, parent, f | ElementFlag::MOVABLE), m_textStyleType(tid)
{
}

TextBase::TextBase(const TextBase& other)
    : EngravingItem(other), m_xmlText(other.m_xmlText)
{
}

orva::String TextBase::unEscape(orva::String s)
{
    s.replace(u"&lt;", u"<");
    s.replace(u"&gt;", u">");
    s.replace(u"&amp;", u"&");
    s.replace(u"&apos;", u"'");
    s.replace(u"&quot;", u"\"");
    return s;
}

bool TextBase::validateText(orva::String& s)
{
    static const char16_t* const tags[] = {
        u"b>", u"/b>", u"i>", u"/i>", u"u>", u"/u>", u"s>", u"/s>", u"font ", u"/font>",
        u"sym>", u"/sym>", u"sub>", u"/sub>", u"sup>", u"/sup>",
    };
    static const char16_t* const entities[] = { u"amp;", u"lt;", u"gt;", u"quot;" };

    orva::String d;
    d.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        const char16_t c = s.at(i).unicode();
        if (c == u'<') {
            bool found = false;
            for (const char16_t* t : tags) {
                const orva::String tag(t);
                if (s.mid(i + 1, tag.size()) == tag) {
                    d.append(u'<');
                    d.append(tag);
                    i += tag.size();
                    found = true;
                    break;
                }
            }
            if (!found) {
                d.append(orva::String(u"&lt;"));
            }
        } else if (c == u'&') {
            bool found = false;
            for (const char16_t* e : entities) {
                const orva::String ent(e);
                if (s.mid(i + 1, ent.size()) == ent) {
                    d.append(u'&');
                    d.append(ent);
                    i += ent.size();
                    found = true;
                    break;
                }
            }
            if (!found) {
                d.append(orva::String(u"&amp;"));
            }
        } else {
            d.append(orva::Char(c));
        }
    }

    const orva::String wrapped = orva::String(u"<data>") + d + orva::String(u"</data>");
    const orva::ByteArray data = (wrapped + orva::String(u"\n")).toUtf8();
    orva::XmlStreamReader xml(data);
    while (!xml.atEnd() && !xml.isError()) {
        xml.readNext();
    }
    if (xml.isError()) {
        LOGD() << "xml error at byte offset " << xml.byteOffset() << ": " << xml.errorString();
        LOGD() << "text: |" << wrapped << "|";
        return false;
    }
    s = d;
    return true;
}
