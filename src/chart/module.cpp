// Start-up of the chart module: its imports, every public name of the core module (imported
// relatively, from this module's own package), the enumerations and the two classes.
#include "chart.hpp"

namespace lv::chart {
namespace {

// Binds the names a star import of `core` would bind: its export list when it declares one,
// else every name of its namespace that does not begin with an underscore.
void take_over_public_names(py::module_ m, py::object core) {
    py::object exported = get_attr(core, "__all__", py::none());
    if (!exported.is_none()) {
        for (py::handle name : snapshot(exported)) m.attr(name) = core.attr(name);
        return;
    }
    // the names and values as they are now, each held while it is bound
    for (py::handle item : snapshot(core.attr("__dict__").attr("items")())) {
        py::object key = item[py::int_(0)];
        if (!truthy(key.attr("startswith")("_"))) m.attr(key) = item[py::int_(1)];
    }
}

void start_up(py::module_ m) {
    // the standard modules the background picture uses
    py::object base64 = py::module_::import("base64");
    m.attr("base64") = base64;
    objects().base64.set(base64);
    py::object os = py::module_::import("os");
    m.attr("os") = os;
    objects().os.set(os);
    // Enum and the framework's element module
    py::object Enum = py::module_::import("enum").attr("Enum");
    m.attr("Enum") = Enum;
    toolkit().Enum.set(Enum);
    py::object ui = py::module_::import("nicegui").attr("ui");
    m.attr("ui") = ui;
    toolkit().ui.set(ui);
    // the figures are built as the framework's own observable dict, which its plotly element
    // keeps as it is instead of copying the whole figure at every update (a plain dict when the
    // framework has no such type)
    objects()._figure_dict.set(observable_dict_type());
    // what live charts need: the framework's JSON encoder, the running event loop, and the
    // date and time types (values that cannot change in place)
    objects().json_dumps.set(py::module_::import("nicegui.json").attr("dumps"));
    objects().get_running_loop.set(py::module_::import("asyncio").attr("get_running_loop"));
    py::object datetime = py::module_::import("datetime");
    objects().date_type.set(datetime.attr("date"));
    objects().time_type.set(datetime.attr("time"));
    objects().timedelta_type.set(datetime.attr("timedelta"));
    // every public name of the core module
    py::object core = import_sibling(m, "Lumvanemirk", {"*"});
    take_over_public_names(m, core);
    objects().TComponent.set(core.attr("TComponent"));
    // the enumerations, then the classes
    define_enums();
    define_TChartSeries();
    define_TChart();
}

PyModuleDef module_def = module_definition<Objects>("Lumvaneplot");

}  // namespace
}  // namespace lv::chart

extern "C" PYBIND11_EXPORT PyObject *PyInit_Lumvaneplot() {
    return lv::init_module(&lv::chart::module_def, &lv::chart::start_up);
}
