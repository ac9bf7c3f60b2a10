// Internal interface of the carousel module Lumvaneslide.
//
// The module links against nothing of the core module: the core's classes are reached through
// the class objects imported at start-up (registered as "TComponent" and "TMouseEventArgs").
#pragma once

#include "lumvane/py.hpp"

#include <string>

namespace lv::carousel {

// The class statement of TBanner with its nested TMediaManager (binds TBanner in the module).
void define_TBanner();

// ---- plain helpers --------------------------------------------------------------------------

// Browser script that sets the volume of the media element with the framework id `element_id`
// (volume 0 .. 1; anything else is clamped, and a value that is not finite gives 0).
std::string volume_script(long long element_id, double volume);

// Longest delay the browser's timers honour (a larger one fires at once).
constexpr long long kMaxAutoplayMs = 2147483647LL;

// A method whose docstring follows its text signature (`__doc__` is `docstring`).
template <typename F, typename... Extra>
py::object documented_method(const char *name, const char *docstring, F &&f,
                             const Extra &...extra) {
    py::options opts;
    opts.disable_function_signatures();
    std::string doc = detail::signature_doc(name, true, extra...) + docstring;
    return py::cpp_function(std::forward<F>(f), py::name(name), py::is_method(this_module()),
                            extra..., doc.c_str());
}

}  // namespace lv::carousel
