// RasterizerThreads: how many threads Mesa's llvmpipe (software GL) draws
// with. By default it starts one per core, and the busy frame then costs a
// fifth more CPU for no time a frame needs: a few threads keep a frame far
// inside 60 Hz, while every core it wakes spends its share on handing the
// tiles over. Set before the first GL context is made (llvmpipe reads it once);
// a GPU driver ignores it, and a user's own LP_NUM_THREADS is kept.
#pragma once

#include <optional>

namespace engine {

// Threads llvmpipe is given on a machine of `cores` cores, where the user set
// none: nothing (its own default) where it would draw on the main thread anyway.
std::optional<int> SoftwareRasterizerThreads(const char* userSetting, unsigned cores);

// Sets LP_NUM_THREADS for this process as the function above says. Call it
// before any other thread starts (the program's first lines): setenv may
// move the environment under a getenv on another thread. Later calls find it
// set and write nothing.
void LimitSoftwareRasterizerThreads();

}  // namespace engine
