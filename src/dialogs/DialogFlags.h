#pragma once
// Two switches read by many windows and kept for the whole run: tool tips
// in dialogs, and the tips window at start-up. The application loads them
// from its settings at start and writes them back at the end.

namespace dlgflags {

[[nodiscard]] bool& DialogTips();
[[nodiscard]] bool& ShowTipsAtStartup();

} // namespace dlgflags
