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

// `with cm: body()` with the interpreter's context-manager protocol: an exception inside the
// block goes to __exit__ and propagates unless __exit__ returns true.
template <typename F>
void with_context(py::handle cm, F &&body) {
    py::object exit = cm.attr("__exit__");
    cm.attr("__enter__")();
    try {
        body();
    } catch (py::error_already_set &e) {
        py::object r = exit(e.type(), e.value(), e.trace());
        if (!truthy(r)) throw;
        return;
    }
    exit(py::none(), py::none(), py::none());
}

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
