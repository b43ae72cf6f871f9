#pragma once

// A few threads kept for drawing a picture in horizontal bands at once.
// Each band is painted by its own painter into its own rows, so the bands
// share nothing but what they read.

#include <functional>

namespace bandworkers {

// How many bands a picture is split into by default: the machine's
// threads, at most four. Tests may fix it (0 puts the default back).
int Bands();
void SetBands(int bands);

// Runs task(0) .. task(n - 1), task(0) on the calling thread and the others
// on the kept threads, and returns when all have ended.
void Run(int n, const std::function<void(int)>& task);

} // namespace bandworkers
