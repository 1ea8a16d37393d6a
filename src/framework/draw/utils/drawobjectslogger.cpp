/*
 * Logs the begin and end of the painter's named objects, indenting each line by the current
 * nesting depth.
 */
#include "drawobjectslogger.h"

#include "global/log.h"

using namespace orva::draw;

static const std::string& drawObjTag()
{
    static const std::string s_tag = "DRAW_OBJ";
    return s_tag;
}

#define LOG_DRAW_OBJ() \
    IF_LOGLEVEL(ivra::logger::Level::Debug) \
    ivra::logger::LogInput(ivra::logger::Logger::DEBG, drawObjTag(), ivra::logger::Color::None).stream()

void DrawObjectsLogger::beginObject(const std::string& name)
{
    m_objects.push(name);
    // The name is pushed before logging, so an outermost object gets one space of indent.
    LOG_DRAW_OBJ() << "Begin: " << std::string(m_objects.size(), ' ') << name;
}

void DrawObjectsLogger::endObject()
{
    ON_ASSERT_FAILED(!m_objects.empty()) {
        return;
    }
    // Logged before the pop, so an object's End line gets the same indent as its Begin line.
    LOG_DRAW_OBJ() << "End:   " << std::string(m_objects.size(), ' ') << m_objects.top();
    m_objects.pop();
}
