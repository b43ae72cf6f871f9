#pragma once
// The program's place on the desktop, in XDG form: the user's folders, the
// autostart entry, the planner file type (a MIME type and a desktop entry),
// and handing files to the desktop's default program.

#include <string>
#include <vector>

namespace desktop {

// $XDG_CONFIG_HOME, $XDG_DATA_HOME (absolute only; else the ~/.config and
// ~/.local/share defaults), without a final "/".
[[nodiscard]] std::string ConfigHome();
[[nodiscard]] std::string DataHome();

// The Documents folder: `xdg-user-dir DOCUMENTS` when it names a folder
// other than the home folder, else ~/Documents. Empty without a home.
[[nodiscard]] std::string DocumentsFolder();
// The user folder: the Documents folder + "Tavora/", created when missing;
// when that cannot be had, the program's own writable folder,
// $XDG_DATA_HOME/tavora/. Ends with "/".
[[nodiscard]] std::string UserFolder();
// $XDG_DATA_HOME/tavora/, where the program keeps what it would otherwise
// write beside itself.
[[nodiscard]] std::string ProgramDataFolder();

// ~/.config/autostart/Tavora.desktop
[[nodiscard]] std::string AutostartFile();
// Writes (enable) or removes the autostart entry starting executable. A
// failure is logged and returns false.
bool ApplyAutostart(bool enable, const std::string& executable);

// The planner file type.
inline constexpr const char* kMimeType = "application/x-tavora-planner";
[[nodiscard]] std::string MimePackageFile();  // $XDG_DATA_HOME/mime/packages/tavora.xml
[[nodiscard]] std::string DesktopEntryFile(); // $XDG_DATA_HOME/applications/tavora.desktop
// Writes the MIME type for ".tv" and the desktop entry that opens ".tv",
// ".ini" and ".mdb" files with executable, then refreshes the desktop's
// databases. False (logged) when a file cannot be written.
bool RegisterFileTypes(const std::string& executable);
// Removes both and refreshes. False (logged) when a file stays.
bool UnregisterFileTypes();

// Starts program with its arguments without waiting; writes the log line
// of a failed start.
bool StartDetached(const std::vector<std::string>& argv);

} // namespace desktop
