// Internal interface of the carousel module Lumvaneslide.
//
// The module links against nothing of the core module: the core's classes are reached through
// the class objects imported at start-up.
#pragma once

#include "lumvane/py.hpp"

#include <string>

namespace lv::carousel {

// The objects of the carousel module that its C++ code needs again, kept in the module's state.
#define LV_CAROUSEL_OBJECTS(X)                                                                 \
    X(TComponent)                                                                              \
    X(_set_volume)                    /* the volume script sender */                           \
    X(_browser_slide)                 /* the check of the slides browsers report */
LV_REFS_STRUCT(Objects, LV_CAROUSEL_OBJECTS);
inline Objects &objects() { return module_objects<Objects>(); }

// The class statement of TBanner with its nested TMediaManager (binds TBanner in the module).
void define_TBanner();

// ---- plain helpers --------------------------------------------------------------------------

// Browser script that sets the volume of the media element with the framework id `element_id`
// (volume 0 .. 1; anything else is clamped, and a value that is not finite gives 0). The number
// is written the way JavaScript reads it, whatever the process's C locale.
std::string volume_script(long long element_id, double volume);

// Longest delay the browser's timers honour (a larger one fires at once).
constexpr long long kMaxAutoplayMs = 2147483647LL;

}  // namespace lv::carousel
