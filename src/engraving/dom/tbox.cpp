/*
 * A text frame that always holds one Text, laid out across the frame's width. Construction and
 * removal put in a fresh empty text, and adding a Text deletes and replaces the held one. Dropping
 * a Text copies its words into the held one as an undoable change. The frame deletes its text when
 * destroyed, and scanning visits the text before the VBox scan.
 */
#include "tbox.h"

#include "global/log.h"

#include "editdata.h"
#include "factory.h"
#include "score.h"
#include "text.h"

using namespace tes::engraving;

TBox::TBox(System* parent)
    : VBox(ElementType::TBOX, parent)
{
    resetProperty(Pid::HEIGHT);
    m_text = makeEmptyText();
}

TBox::TBox(const TBox& other)
    : VBox(other)
{
    if (other.m_text) {
        // The copied text is adopted through add(), which sets its parent and takes its width from
        // the frame.
        add(Factory::copyText(*other.m_text));
    } else {
        m_text = makeEmptyText();
    }
}

TBox::~TBox()
{
    delete m_text;
}

TBox* TBox::clone() const
{
    return new TBox(*this);
}

Text* TBox::makeEmptyText()
{
    Text* t = Factory::createText(this, TextStyleType::FRAME, true);
    t->setWidthFromParent(true);
    t->setParent(this);
    return t;
}

void TBox::scanElements(std::function<void(EngravingItem*)> func)
{
    if (m_text) {
        m_text->scanElements(func);
    }
    VBox::scanElements(func);
}

PropertyValue TBox::propertyDefault(Pid id) const
{
    if (id == Pid::HEIGHT) {
        // The default height is one spatium; the constructor resets HEIGHT to it.
        return Spatium(1.0);
    }
    return VBox::propertyDefault(id);
}

void TBox::add(EngravingItem* e)
{
    if (e->type() == ElementType::TEXT) {
        Text* t = static_cast<Text*>(e);
        if (t != m_text) {
            delete m_text;
            m_text = t;
        }
        m_text->setWidthFromParent(true);
        m_text->setParent(this);
        m_text->added();
        return;
    }
    VBox::add(e);
}

void TBox::remove(EngravingItem* e)
{
    if (e == m_text) {
        LOGD() << "TBox::remove() - replacing _text";
        m_text = makeEmptyText();
        e->removed();
        return;
    }
    VBox::remove(e);
}

EngravingItem* TBox::drop(EditData& data)
{
    EngravingItem* e = data.dropElement;
    if (e && e->type() == ElementType::TEXT) {
        Text* dropped = static_cast<Text*>(e);
        // Only the dropped text's XML text is taken, as an undoable property change on the frame's
        // own text. The dropped item is then deleted, and the frame's text is returned as the drop
        // result.
        m_text->undoChangeProperty(Pid::TEXT, dropped->xmlText());
        delete dropped;
        return m_text;
    }
    return VBox::drop(data);
}

orva::String TBox::accessibleExtraInfo() const
{
    return m_text ? m_text->screenReaderInfo() : orva::String();
}
