#include "filelogdest.h"

#include <iostream>

using namespace ivra::logger;

FileLogDest::FileLogDest(const std::string& path, const LogLayout& layout)
    : LogDest(layout), m_path(path)
{
    m_file.open(m_path, std::ios_base::out | std::ios_base::app);
    if (!m_file.is_open()) {
        std::clog << "failed open log file: " << m_path << std::endl;
    }
}

FileLogDest::~FileLogDest()
{
    if (m_file.is_open()) {
        m_file.flush();
        m_file.close();
    }
}

std::string FileLogDest::name() const
{
    return "FileLogDest";
}

void FileLogDest::write(const LogMsg& logMsg)
{
    if (!m_file.is_open()) {
        return;
    }
    m_file << m_layout.output(logMsg) << "\n";
    m_file.flush();
}
