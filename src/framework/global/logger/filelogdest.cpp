/*
 * Appends formatted log lines to one file and stops once the file, counting its earlier content,
 * would pass the size bound.
 */
#include "filelogdest.h"

#include <filesystem>
#include <iostream>
#include <system_error>

#include "logger.h"

using namespace ivra::logger;

FileLogDest::FileLogDest(const std::string& path, const LogLayout& layout, uint64_t maxFileSize)
    : LogDest(layout), m_path(path), m_maxFileSize(maxFileSize)
{
    m_file.open(m_path, std::ios_base::out | std::ios_base::app);
    if (!m_file.is_open()) {
        std::clog << "failed open log file: " << m_path << std::endl;
        // With the file not open, every later write returns at once.
        return;
    }
    // A file shared by several runs (one per day) counts what the earlier runs wrote.
    std::error_code ec;
    // The error_code overload reports failure instead of throwing; a size that cannot be read
    // counts as 0.
    const std::uintmax_t existing = std::filesystem::file_size(m_path, ec);
    m_size = ec ? 0 : static_cast<uint64_t>(existing);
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
    if (!m_file.is_open() || m_full) {
        return;
    }
    const std::string line = m_layout.output(logMsg);
    // The + 1 is the newline. Example: bound 100, 90 bytes so far and a 10-byte line make 101, so
    // the file is marked full.
    if (m_size + line.size() + 1 > m_maxFileSize) {
        m_full = true;
        LogMsg notice = logMsg;
        notice.type = Logger::WARN;
        notice.tag = "FileLogDest";
        notice.message = "the log file reached its bound of " + std::to_string(m_maxFileSize)
                         + " bytes: later lines of this run are not written";
        // The notice itself is written past the bound and not added to m_size; m_full turns every
        // later call into a no-op for this object.
        m_file << m_layout.output(notice) << "\n";
        m_file.flush();
        return;
    }
    m_file << line << "\n";
    m_file.flush();
    m_size += line.size() + 1;
}
