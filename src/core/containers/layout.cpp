// Layout containers: the layout base, the row (THLayout), the column (TVLayout) and the grid
// (TGridLayout) with its cell parents.
#include "../core.hpp"

namespace lv::core {
namespace {

// ---------------------------------------------------------------------------------------------
// Pure rules


std::string padding_style(py::handle self) {
    return "padding: " + text(self.attr("_gap_top")) + "px " + text(self.attr("_gap_right")) +
           "px " + text(self.attr("_gap_bottom")) + "px " + text(self.attr("_gap_left")) + "px";
}

// The shape of a layout: a row, a column, a grid, or none (a layout class of an application's
// own, which has no style of its own here).
enum class Shape { None, Row, Column, Grid };
Shape shape_of(py::handle self) {
    if (py::isinstance(self, objects().TGridLayout.get())) return Shape::Grid;
    if (py::isinstance(self, objects().THLayout.get())) return Shape::Row;
    if (py::isinstance(self, objects().TVLayout.get())) return Shape::Column;
    return Shape::None;
}

// The display a shown layout keeps ("flex" for rows and columns, "grid" for the grid).
const char *own_display(Shape shape) {
    switch (shape) {
        case Shape::Grid: return "grid";
        case Shape::Row:
        case Shape::Column: return "flex";
        case Shape::None: break;
    }
    return nullptr;
}

// The layout's own style: its shape (a row or column: the flex box with the padding of its
// gaps; the grid: its tracks), then its colour and size, and the hiding declaration of a hidden
// layout (a hidden layout stays hidden when its own style is rebuilt). Written alone, without the
// common declarations: the layout's constructor and its own setters send it (`_apply_style`),
// while the common style routine (`_apply_visual_style`) sends the common declarations with the
// layout's display.
void layout_apply_style(py::object self) {
    py::object el = get_attr(self, LV_NAME("ui"), py::none());
    if (!truthy(el)) return;
    const Shape shape = shape_of(self);
    std::vector<std::string> s;
    if (shape == Shape::Grid) {
        s = {"display: grid",
             "grid-template-columns: repeat(" + text(self.attr("_cols")) + ", 1fr)",
             "grid-template-rows: repeat(" + text(self.attr("_rows")) + ", 1fr)", "gap: 2px"};
    } else if (shape != Shape::None) {
        s = {"display: flex",
             std::string("flex-direction: ") + (shape == Shape::Row ? "row" : "column"),
             "width: 100%",
             "height: 100%",
             "box-sizing: border-box",
             "overflow: hidden",
             padding_style(self)};
    } else {
        return;
    }
    py::object color = self.attr("_color");
    if (truthy(color)) s.emplace_back("background-color: " + text(color));
    py::object width = self.attr("_width");
    if (truthy(width)) s.emplace_back("width: " + text(parse_size(self, width)));
    py::object height = self.attr("_height");
    if (truthy(height)) {
        s.emplace_back("height: " + text(parse_size(self, height)));
        std::string keep = keep_height_css(self);
        if (!keep.empty()) s.emplace_back(std::move(keep));
    }
    if (!truthy(self.attr("_visible"))) s.emplace_back("display: none !important");
    std::string css = join_css(s);
    if (shape == Shape::Grid) css += "; ";  // the grid's text ends with its separator
    el.attr("style")(css);
}

// ---------------------------------------------------------------------------------------------
// TMIRKLayoutBase

void layout_base_fields(py::handle self) {
    py::none none;
    store(self, "_width", none);
    store(self, "_height", none);
    store(self, "_color", none);
    store(self, "_gap_top", 0);
    store(self, "_gap_bottom", 0);
    store(self, "_gap_left", 0);
    store(self, "_gap_right", 0);
}

void layout_base_init(py::object self, py::object parent) {
    component_init(self, parent);
    layout_base_fields(self);
}

py::object lb_get_padding_style(py::object self) { return py::str(padding_style(self)); }
py::object lb_parse_size(py::object, py::object value) { return strict_parse_size(value); }
void lb_apply_style(py::object) {}

// The common style routine, then the layout's own display again while it is shown: the common
// routine writes "display: block", which would turn a row, column or grid into a plain block.
void lb_apply_visual_style(py::object self) {
    py::object el = get_attr(self, LV_NAME("ui"), py::none());
    if (!truthy(el)) return;
    const char *display = truthy(self.attr("_visible")) ? own_display(shape_of(self)) : nullptr;
    style_with_base(self, el, display ? std::string("display: ") + display : std::string());
}

// ---------------------------------------------------------------------------------------------
// THLayout / TVLayout

void flex_init(py::object self, py::object parent, const char *element, const char *classes) {
    layout_base_init(self, parent);
    in_container(self, [&] {
        py::object el = ui().attr(element)();
        el.attr("classes")(classes);
        store(self, "ui", el);
    });
    call_method(self, LV_NAME("_apply_style"));
}

void hlayout_init(py::object self, py::object parent) {
    flex_init(self, parent, "row", "gap-0 flex-nowrap items-stretch");
}
void vlayout_init(py::object self, py::object parent) { flex_init(self, parent, "column", "gap-0"); }

// The child's element, or None when it has none yet.
py::object child_element(py::handle child) { return get_attr(child, "ui", py::none()); }

void hlayout_add_child_style(py::object, py::object child) {
    py::object el = child_element(child);
    if (el.is_none()) return;
    std::vector<std::string> s;
    py::object width = child.attr("_width");
    if (truthy(width)) {
        s.emplace_back("width: " + text(parse_size(child, width)) + " !important");
        s.emplace_back("flex-grow: 0");
        s.emplace_back("flex-shrink: 0");
    } else {
        s.emplace_back("flex-grow: 1");
        s.emplace_back("flex-shrink: 1");
        s.emplace_back("width: 0");
    }
    py::object height = child.attr("_height");
    if (truthy(height)) {
        s.emplace_back("height: " + text(parse_size(child, height)) + " !important");
    } else {
        s.emplace_back("height: auto");
    }
    el.attr("style")(join_css(s));
}

void vlayout_add_child_style(py::object, py::object child) {
    py::object el = child_element(child);
    if (el.is_none()) return;
    std::vector<std::string> s;
    py::object height = child.attr("_height");
    if (truthy(height)) {
        s.emplace_back("height: " + text(parse_size(child, height)));
        s.emplace_back("flex-grow: 0");
        s.emplace_back("flex-shrink: 0");  // the height holds when the column runs short
    } else {
        s.emplace_back("flex-grow: 1");
        s.emplace_back("height: 0");
    }
    py::object width = child.attr("_width");
    if (truthy(width)) {
        s.emplace_back("width: " + text(parse_size(child, width)));
    } else {
        s.emplace_back("width: 100%");
    }
    el.attr("style")(join_css(s));
}

// ---------------------------------------------------------------------------------------------
// TGridLayout

const char *const kGridElementStyle = "display: grid; width: 100%; height: 100%;";
const char *const kCellStyle =
    "width: 100%; height: 100%; padding: 2px; display: flex; overflow: hidden; position: "
    "relative;";

void grid_init(py::object self, py::object parent) {
    layout_base_init(self, parent);
    store(self, "_cols", 1);
    store(self, "_rows", 1);
    store(self, "_cells", py::dict());
    in_container(self, [&] {
        py::object el = ui().attr("element")("div");
        el.attr("style")(kGridElementStyle);
        store(self, "ui", el);
    });
    call_method(self, LV_NAME("_apply_grid_style"));
}

// The most rows, and the most columns, a grid has: a layout of up to 100 x 100 cells (each cell
// is an element of its own, all rebuilt at every change of the shape).
constexpr long long kMaxGridCount = 100;

// A row or column count: int(v) (a float is cut, a digit text converted), from 1 to
// kMaxGridCount, checked before anything is stored or cleared.
py::object grid_count(py::handle self, const char *what, py::handle v) {
    return py::int_(require_count(v, member_name(self, what),
                                  "a whole number (or its digits as text)", 1, kMaxGridCount));
}

// A new shape: the grid's style, then new cells.
void grid_apply_grid_style(py::object self) {
    if (!has_attr(self, "ui")) return;
    call_method(self, LV_NAME("_apply_style"));
    call_method(self, LV_NAME("_rebuild_cells"));
}

void grid_rebuild_cells(py::object self) {
    py::object grid_el = self.attr("ui");
    const long long rows = grid_count(self, "Rows", self.attr("_rows")).cast<long long>();
    const long long cols = grid_count(self, "Cols", self.attr("_cols")).cast<long long>();
    grid_el.attr("clear")();
    py::dict cells;
    store(self, "_cells", cells);
    with_context(grid_el, [&] {
        for (long long r = 1; r <= rows; ++r) {
            for (long long c = 1; c <= cols; ++c) {
                py::object cell = ui().attr("element")("div");
                cell.attr("style")(kCellStyle);
                cells[py::make_tuple(r, c)] = cell;
            }
        }
    });
}

py::object grid_grid(py::object self, py::object row, py::object col) {
    py::object cell = self.attr("_cells").attr("get")(py::make_tuple(row, col));
    py::dict parent;
    parent["ui"] = truthy(cell) ? cell : self.attr("ui");
    parent["owner"] = self;
    return std::move(parent);
}

void grid_add_child_style(py::object, py::object child) {
    py::object el = child_element(child);
    if (el.is_none()) return;
    el.attr("style")("width: 100% !important; height: 100% !important;");
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Class statements

void define_TMIRKLayoutBase() {
    ClassBuilder("TMIRKLayoutBase", bases_of({objects().TComponent}))
        .init(&layout_base_init, py::arg_v("parent", py::none()))
        .field("Width", "_width", Then::call("_apply_style"), &check_extent)
        .field("Height", "_height", Then::call("_apply_style"), &check_extent)
        .field("Color", "_color", Then::call("_apply_style"), &check_css_value)
        .field("Gap_Top", "_gap_top", Then::call("_apply_style"), &check_css_value)
        .field("Gap_Bottom", "_gap_bottom", Then::call("_apply_style"), &check_css_value)
        .field("Gap_Left", "_gap_left", Then::call("_apply_style"), &check_css_value)
        .field("Gap_Right", "_gap_right", Then::call("_apply_style"), &check_css_value)
        .def("_get_padding_style", &lb_get_padding_style)
        .def("_parse_size", &lb_parse_size, py::arg("value"))
        .def("_apply_style", &lb_apply_style)
        .def("_apply_visual_style", &lb_apply_visual_style)
        .build(objects().TMIRKLayoutBase);
}

void define_THLayout() {
    ClassBuilder("THLayout", bases_of({objects().TMIRKLayoutBase}))
        .init(&hlayout_init, py::arg_v("parent", py::none()))
        .def("_apply_style", &layout_apply_style)
        .def("add_child_style", &hlayout_add_child_style, py::arg("child"))
        .build(objects().THLayout);
}

void define_TVLayout() {
    ClassBuilder("TVLayout", bases_of({objects().TMIRKLayoutBase}))
        .init(&vlayout_init, py::arg_v("parent", py::none()))
        .def("_apply_style", &layout_apply_style)
        .def("add_child_style", &vlayout_add_child_style, py::arg("child"))
        .build(objects().TVLayout);
}

void define_TGridLayout() {
    ClassBuilder("TGridLayout", bases_of({objects().TMIRKLayoutBase}))
        .init(&grid_init, py::arg_v("parent", py::none()))
        .field("Cols", "_cols", Then::call("_apply_grid_style"), &grid_count, "v")
        .field("Rows", "_rows", Then::call("_apply_grid_style"), &grid_count, "v")
        .def("_apply_style", &layout_apply_style)
        .def("_apply_grid_style", &grid_apply_grid_style)
        .def("_rebuild_cells", &grid_rebuild_cells)
        .def("Grid", &grid_grid, py::arg("row"), py::arg("col"))
        .def("add_child_style", &grid_add_child_style, py::arg("child"))
        .build(objects().TGridLayout);
}

}  // namespace lv::core
