/*
 * Keeps a copy of the layout that every destination formats its lines with, and layout() hands
 * back another copy.
 */
#include "logdest.h"

using namespace ivra::logger;

LogDest::LogDest(const LogLayout& layout)
    : m_layout(layout)
{
}

LogLayout LogDest::layout() const
{
    return m_layout;
}
