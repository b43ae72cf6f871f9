#pragma once

// Scoped current directory: the directory in effect when the object is made
// comes back when it ends.

#include <string>

class CXDir
{
public:
    CXDir();
    ~CXDir();
    CXDir(const CXDir&) = delete;
    CXDir& operator=(const CXDir&) = delete;

    // The directory captured at construction, ending with "/".
    const std::string& GetFolder() const { return m_sFolder; }

    // Changes to the folder of path: the part before its last "/" or "\"
    // ("/" itself for a file in the root). A bare file name lies in the
    // current folder, which stays. True on success.
    [[nodiscard]] static bool ChangeToFolderOf(const std::string& path);

private:
    std::string m_sFolder;
    int m_fd = -1; // the captured directory, so a rename meanwhile does not matter
};
