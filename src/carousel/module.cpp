// Start-up of the carousel module: the framework's element module, asyncio, the two classes it
// takes from the core module of its own package (a relative import) and TBanner.
#include "carousel.hpp"

#include <cstring>

namespace lv::carousel {
namespace {

// from .Lumvanemirk import TComponent, TMouseEventArgs
void import_from_core(py::module_ m) {
    py::object core_mod = import_sibling(m, "Lumvanemirk", {"TComponent", "TMouseEventArgs"});
    for (const char *cls : {"TComponent", "TMouseEventArgs"}) {
        py::object value = get_attr(core_mod, cls, py::handle());
        if (!value.ptr()) {
            throw py::import_error(std::string("cannot import name '") + cls + "' from '" +
                                   text(core_mod.attr("__name__")) + "'");
        }
        m.attr(cls) = value;
        if (std::strcmp(cls, "TComponent") == 0) objects().TComponent.set(value);
    }
}

void start_up(py::module_ m) {
    py::object ui = py::module_::import("nicegui").attr("ui");
    m.attr("ui") = ui;
    toolkit().ui.set(ui);
    m.attr("asyncio") = py::module_::import("asyncio");
    import_from_core(m);
    define_TBanner();
}

PyModuleDef module_def = module_definition<Objects>("Lumvaneslide");

}  // namespace
}  // namespace lv::carousel

extern "C" PYBIND11_EXPORT PyObject *PyInit_Lumvaneslide() {
    return lv::init_module(&lv::carousel::module_def, &lv::carousel::start_up);
}
