/*
 * Remembers the current directory both by path and by an open descriptor, and returns to it on
 * destruction: by the descriptor first, by the path second.
 */
#include "foundation/XDir.h"

#include "foundation/Log.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

CXDir::CXDir()
{
    std::vector<char> buf(256);
    // The buffer doubles until the path fits; other errors end the loop.
    while (!getcwd(buf.data(), buf.size()) && errno == ERANGE)
        buf.resize(buf.size() * 2);
    m_sFolder = buf.data();
    if (!m_sFolder.empty() && m_sFolder.back() != '/')
        m_sFolder += '/';
    m_fd = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

CXDir::~CXDir()
{
    bool restored = m_fd >= 0 && fchdir(m_fd) == 0;
    if (!restored && !m_sFolder.empty())
        restored = chdir(m_sFolder.c_str()) == 0;
    if (!restored)
        CLog::Instance().Write("Error: cannot return to folder %s: %s\n", m_sFolder.c_str(), std::strerror(errno));
    if (m_fd >= 0)
        close(m_fd);
}

bool CXDir::ChangeToFolderOf(const std::string& path)
{
    size_t sep = path.find_last_of("/\\");
    if (sep == std::string::npos)
        return true;
    // Backslashes become slashes, so "docs\a.txt" changes to "docs", taken relative to the current
    // directory.
    std::string folder = sep == 0 ? std::string("/") : path.substr(0, sep);
    for (char& c : folder)
        if (c == '\\')
            c = '/';
    return chdir(folder.c_str()) == 0;
}
