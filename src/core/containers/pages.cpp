// TPageControl (with its Tabs view TPageControl.TabsProxy) and TTabSheet: a tab row above a
// panel area; the sheets are the page control's TTabSheet children, linked to their tabs by name.
#include "../core.hpp"

namespace lv::core {
namespace {

py::object none_obj() { return py::none(); }

// The sheets of a page control: its TTabSheet children, in creation order. The class test may
// run a child's own code, which may add components: the children are walked as they were.
py::list sheets_of(py::handle owner) {
    py::object sheet_cls = objects().TTabSheet.get();
    py::list out;
    for (py::handle child : snapshot(owner.attr("children"))) {
        if (py::isinstance(child, sheet_cls)) out.append(child);
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// TPageControl.TabsProxy: a live view of the page control's sheets.

void tabs_init(py::object self, py::object owner) { self.attr("owner") = owner; }

py::object tabs_count(py::object self) {
    return py::int_(static_cast<Py_ssize_t>(sheets_of(self.attr("owner")).size()));
}

py::object tabs_sheet(py::object self, py::object index) {
    require_index(index, member_name(self, "Sheet() argument 'index'"));
    py::list sheets = sheets_of(self.attr("owner"));
    if (!index_in_range(index, sheets.size())) return py::none();
    return sheets[index];
}

py::object tabs_getitem(py::object self, py::object index) {
    require_index(index, member_name(self, "__getitem__() argument 'index'"));
    return self.attr("Sheet")(index);
}

// Iterating yields every existing sheet once, in order, and then ends.
py::object tabs_iter(py::object self) {
    py::list sheets = sheets_of(self.attr("owner"));
    return py::iter(sheets);
}

// ---------------------------------------------------------------------------------------------
// TPageControl

// The name of one of the page control's tabs: the Caption of a sheet that is shown (a hidden
// sheet has no tab to choose). A comparison that fails counts as no match.
bool names_a_tab(py::handle pc, py::handle name) {
    for (py::handle sheet : sheets_of(pc)) {
        if (!truthy(get_attr(sheet, "_visible", Py_True))) continue;
        try {
            if (py::object(sheet.attr("Caption")).equal(name)) return true;
        } catch (py::error_already_set &e) {
            if (!e.matches(PyExc_Exception)) throw;
        }
    }
    return false;
}

// The tab row takes from the browser only the names of its tabs.
py::object browser_page(py::object pc, py::object element, py::object e) {
    return browser_value(element, e, names_a_tab(pc, browser_args(e)));
}

const char *const kColumnClasses = "gap-0 p-0 items-stretch h-full w-full overflow-hidden";
// The page style sheet's classes of the FocusColor: the caption labels that take it (while the
// page control is enabled), the selected tab (its colour, and its background at a tenth of it),
// and the selected tab of a FocusColor that is a CSS value (held by the variable, on the tab row).
const char *const kCaptionClass = "mirk-tab-caption";
const char *const kFocusClass = "mirk-tab-focus";
const char *const kFocusCssClasses = "mirk-tab-focus mirk-tab-focus-css";
const char *const kFocusVariable = "--mirk-focus-color";
const char *const kPanelsClasses = "w-full flex-grow min-h-0";

void pc_init(py::object self, py::object parent) {
    py::none none;
    store(self, "ui", none);
    store(self, "tabs_ui", none);
    store(self, "panels_ui", none);
    store(self, "main_container", none);
    store(self, "onChange", none);
    store(self, "_focus_color", "primary");
    component_init(self, parent);
    store(self, "Tabs", objects().TPageControl_TabsProxy.get()(self));
    // The name of the page last accepted (chosen in the browser while enabled, or selected
    // through ActivePageIndex): a refused tab change returns the tab row and the panel area
    // to it. The two elements are bound to each other, so neither of them still holds the
    // previous name when the change event arrives.
    store(self, "_accepted_page", none);
    in_container(self, [&] {
        py::object col = ui().attr("column")().attr("classes")(kColumnClasses);
        store(self, "main_container", col);
        store(self, "ui", col);
    });
    py::object col = self.attr("ui");
    with_context(col, [&] {
        py::object tabs = ui().attr("tabs")().attr(LV_NAME("classes"))(LV_NAME("w-full"));
        filter_browser_values(tabs, listener(objects()._browser_page.get(), self, tabs));
        tabs.attr("on")("update:model-value", method_listener(self, LV_NAME("_handle_tab_change")));
        store(self, "tabs_ui", tabs);
        py::object panels = ui().attr("tab_panels")(tabs, py::arg("value") = py::none());
        panels.attr("classes")(kPanelsClasses);
        panels.attr("style")("height: 0");
        store(self, "panels_ui", panels);
    });
    apply_style(self);
    store(self, "FocusColor", self.attr("_focus_color"));
}

py::object pc_new_tab_sheet(py::object self, py::object caption) {
    py::object sheet_cls = objects().TTabSheet.get();
    py::object panels = self.attr("panels_ui");
    py::object sheet;
    if (truthy(panels)) {
        with_context(panels, [&] { sheet = sheet_cls(self, caption); });
    } else {
        sheet = sheet_cls(self, caption);
    }
    call_method(self, LV_NAME("_update_tabs"));
    if (py::object(self.attr("Tabs").attr("Count")).equal(py::int_(1))) {
        store(self, "ActivePageIndex", 0);
    }
    return sheet;
}

void pc_update_tabs(py::object self) {
    py::object tabs = self.attr("tabs_ui");
    if (!truthy(tabs)) return;
    py::object remembered = tabs.attr("value");
    tabs.attr("clear")();
    const bool enabled = effectively_enabled(self);
    py::object proxy = self.attr("Tabs");
    with_context(tabs, [&] {
        py::object count = proxy.attr("Count");
        const Py_ssize_t n = count.cast<Py_ssize_t>();
        for (Py_ssize_t i = 0; i < n; ++i) {
            py::object sheet = proxy[py::int_(i)];
            if (!truthy(get_attr(sheet, "_visible", Py_True))) continue;
            const std::string colour = enabled ? text(sheet.attr("_font_color")) : "#9e9e9e";
            const char *opacity = enabled ? "1.0" : "0.6";
            py::object caption = sheet.attr("Caption");
            py::object tab = ui().attr("tab")(py::arg("name") = caption, py::arg("label") = "");
            with_context(tab, [&] {
                py::object icon = sheet.attr("_icon_url");
                if (truthy(icon)) {
                    const std::string size = text(sheet.attr("_icon_size"));
                    ui().attr("image")(icon).attr("style")(
                        "width:" + size + "px; height:" + size + "px; margin-right:8px; filter: " +
                        (enabled ? "none" : "grayscale(1)"));
                }
                py::object label = ui().attr("label")(to_str(caption));
                label.attr("style")("font-family:" + text(sheet.attr("_font_name")) +
                                    "; font-size:" + text(sheet.attr("_font_size")) +
                                    "px; color:" + colour + "; opacity:" + opacity + ";");
                // the caption of the selected tab shows the FocusColor, unless it is greyed
                if (enabled) label.attr("classes")(kCaptionClass);
            });
        }
    });
    if (truthy(remembered)) tabs.attr("value") = remembered;
}

// handler(Sender, Sheet, Index) or handler(Sender)
const Event kOnChange("onChange", {"Sender", "Sheet", "Index"}, {kArgs012, kArg0});

// Calls onChange(page control, sheet, index) or onChange(page control).
void fire_change(py::object self) {
    py::object handler = self.attr("onChange");
    if (!truthy(handler)) return;
    py::object index = self.attr("ActivePageIndex");
    py::object sheet = index.equal(py::int_(-1)) ? none_obj() : self.attr("Tabs")[index];
    call_handler(self, kOnChange, handler, {self, sheet, index});
}

void pc_handle_tab_change(py::object self, py::object e) {
    py::object tabs = self.attr("tabs_ui");
    py::object panels = self.attr("panels_ui");
    if (!event_heard(self, WhenDisabled::Dropped)) {
        // Refused: back to the page last accepted, in the tab row and the panel area.
        py::object page = self.attr("_accepted_page");
        if (truthy(tabs)) tabs.attr("value") = page;
        if (truthy(panels)) panels.attr("value") = page;
        return;
    }
    py::object name = has_attr(e, "value") ? e.attr("value") : e.attr("args");
    if (!names_a_tab(self, name)) return;  // not one of its tabs: ignored
    if (truthy(panels)) panels.attr("value") = name;
    store(self, "_accepted_page", name);
    fire_change(self);
}

py::object pc_get_enabled(py::object self) { return self.attr("_enabled"); }
void pc_set_enabled(py::object self, py::object v) {
    if (py::object(self.attr("_enabled")).equal(v)) return;
    store(self, "_enabled", v);
    apply_style(self);
    call_method(self, LV_NAME("_update_tabs"));
    py::object comp = objects().TComponent.get();
    for (py::handle sheet : sheets_of(self)) {
        apply_style(sheet);
        // a child's style routine may add components to the sheet: its children as they were
        for (py::handle child : snapshot(sheet.attr("children"))) {
            if (py::isinstance(child, comp)) apply_style(child);
        }
    }
}

// The tab row shows the FocusColor on the selected tab, which the tab row gives the active
// class. A name of the framework's palettes reaches the tab as its colour class (active-color);
// any other colour as the value of a variable of the tab row's style. Each prop on its own key,
// so the colour text cannot add other props (nor, checked, classes).
void show_focus_color(py::handle self) {
    py::object tabs = self.attr("tabs_ui");
    if (!truthy(tabs)) return;
    py::object value = self.attr("_focus_color");
    const std::string colour = text(value);
    const bool named = framework_color_class(colour);
    py::object props = tabs.attr("props");
    props[py::str("active-color")] = to_str(value);
    props[py::str("active-bg-color")] = py::str(colour + "/10");
    props[py::str("active-class")] = py::str(named ? kFocusClass : kFocusCssClasses);
    py::object style = tabs.attr("style");
    if (named) {
        style.attr("pop")(kFocusVariable, py::none());
    } else {
        style[py::str(kFocusVariable)] = py::str(colour);
    }
}

// The FocusColor becomes part of a class name and, when it is no name of the framework's
// palettes, the value of a CSS declaration: it must be fit for both.
py::object check_focus_color(py::handle self, const char *member, py::handle value) {
    py::object kept = check_class_color(self, member, value);
    return check_css_value(self, member, kept);
}

py::object pc_get_active_page_index(py::object self) {
    try {
        py::object value = self.attr("tabs_ui").attr("value");
        Py_ssize_t i = 0;
        for (py::handle sheet : sheets_of(self)) {
            if (py::object(sheet.attr("Caption")).equal(value)) return py::int_(i);
            ++i;
        }
    } catch (py::error_already_set &e) {
        if (!e.matches(PyExc_Exception)) throw;
    }
    return py::int_(-1);
}

void pc_set_active_page_index(py::object self, py::object index) {
    require_index(index, member_name(self, "ActivePageIndex"));
    py::object sheet = self.attr("Tabs")[index];
    py::object tabs = self.attr("tabs_ui");
    if (sheet.is_none() || !truthy(tabs)) return;
    py::object caption = sheet.attr("Caption");
    tabs.attr("value") = caption;
    py::object panels = self.attr("panels_ui");
    if (truthy(panels)) panels.attr("value") = caption;
    store(self, "_accepted_page", caption);
}

// The common style with the page control's display (a shown page control is a column); the tab
// row is redrawn first, and when that fails the element still gets the common style of the state
// it is in. The panel area takes the background colour.
void pc_apply_visual_style(py::object self) {
    py::object el = self.attr(LV_NAME("ui"));
    if (!truthy(el)) return;
    try {
        call_method(self, LV_NAME("_update_tabs"));
    } catch (...) {
        style_with_base(self, el, std::string());
        throw;
    }
    style_with_base(self, el,
                    truthy(self.attr("_visible"))
                        ? "display: flex !important; flex-direction: column !important;"
                        : "display: none !important; flex-direction: column !important;");
    py::object colour = self.attr("_color");
    py::object panels = self.attr("panels_ui");
    if (truthy(colour) && truthy(panels)) {
        panels.attr("style")("background-color: " + text(colour));
    }
}

// ---------------------------------------------------------------------------------------------
// TTabSheet

// A tab and its panel are found by the caption, the tab row shows its text and remembers it as
// the selected page: a caption that is not equal to itself (a NaN), or whose text or truth value
// raises, would break the page control for good, so it is refused before anything changes.
void check_caption(py::handle self, py::handle caption, const char *where) {
    // caption == caption itself (a plain equality test would take the object's identity for it)
    PyObject *same = PyObject_RichCompare(caption.ptr(), caption.ptr(), Py_EQ);
    if (!same) throw py::error_already_set();
    if (!truthy(py::reinterpret_steal<py::object>(same))) {
        wrong_value(member_name(self, where), "equal to itself", caption);
    }
    text(caption);
    truthy(caption);
}

void ts_init(py::object self, py::object parent, py::object caption) {
    check_caption(self, caption, "__init__() argument 'caption'");
    py::none none;
    store(self, "_caption", caption);
    store(self, "_icon_url", none);
    store(self, "_icon_size", 24);
    store(self, "_visible", true);
    store(self, "_font_name", "Arial");
    store(self, "_font_size", 14);
    store(self, "_font_color", "black");
    store(self, "TabSheet", none);
    store(self, "ui", none);
    component_init(self, parent);
    in_container(self, [&] {
        py::object panel = ui().attr("tab_panel")(self.attr("_caption"));
        panel.attr("classes")("w-full h-full p-4");
        store(self, "TabSheet", panel);
        store(self, "ui", panel);
    });
}

void redraw_parent_tabs(py::object self) {
    py::object parent = self.attr("parent");
    if (truthy(parent) && has_attr(parent, "_update_tabs")) {
        call_method(parent, LV_NAME("_update_tabs"));
    }
}

// Both change nothing when the tab row cannot show the new look.
void ts_set_icon(py::object self, py::object icon_url, py::object icon_size) {
    icon_size = check_css_value(self, "SetIcon() icon_size", icon_size);
    all_or_nothing(self, [&] {
        store(self, "_icon_url", icon_url);
        store(self, "_icon_size", icon_size);
        redraw_parent_tabs(self);
    });
}

void ts_set_font(py::object self, py::object name, py::object size, py::object color) {
    name = check_css_value(self, "SetFont() name", name);
    size = check_css_value(self, "SetFont() size", size);
    color = check_css_value(self, "SetFont() color", color);
    all_or_nothing(self, [&] {
        if (!name.is_none()) store(self, "_font_name", name);
        if (!size.is_none()) store(self, "_font_size", size);
        if (!color.is_none()) store(self, "_font_color", color);
        redraw_parent_tabs(self);
    });
}

py::object ts_get_container(py::object self) {
    py::object own = self.attr("TabSheet");
    if (truthy(own)) return own;
    py::object parent = self.attr("parent");
    if (truthy(parent)) {
        py::object panels = get_attr(parent, "panels_ui", py::none());
        if (truthy(panels)) return panels;
    }
    return base_get_container(self);
}

// The position of the sheet among its page control's sheets, or -1.
Py_ssize_t sheet_index(py::handle self, py::handle parent) {
    if (!has_attr(parent, "children")) return -1;
    Py_ssize_t i = 0;
    for (py::handle sheet : sheets_of(parent)) {
        if (sheet.is(self)) return i;
        ++i;
    }
    return -1;
}

py::object ts_get_caption(py::object self) { return self.attr("_caption"); }
void ts_set_caption(py::object self, py::object value) {
    check_caption(self, value, "Caption");
    py::object parent = self.attr("parent");
    // Was this sheet the selected one? Then it stays selected under its new name.
    Py_ssize_t index = -1;
    if (truthy(parent) && has_attr(parent, "ActivePageIndex")) {
        Py_ssize_t mine = sheet_index(self, parent);
        if (mine >= 0 && py::object(parent.attr("ActivePageIndex")).equal(py::int_(mine))) {
            index = mine;
        }
    }
    store(self, "_caption", value);
    // The panel takes the new name too, so that the renamed tab still shows it.
    py::object panel = self.attr("TabSheet");
    if (truthy(panel)) panel.attr("props")[py::str("name")] = value;
    if (!truthy(parent)) return;
    call_method(parent, LV_NAME("_update_tabs"));
    if (index >= 0) parent.attr("ActivePageIndex") = index;
}

// A sheet shown or hidden: the page control redraws its tabs.
void update_parent_tabs(py::handle self) {
    py::object parent = self.attr("parent");
    if (truthy(parent)) call_method(parent, LV_NAME("_update_tabs"));
}

}  // namespace

void define_TTabSheet() {
    ClassBuilder("TTabSheet", bases_of({objects().TComponent}))
        .init(&ts_init, py::arg_v("parent", py::none()), py::arg_v("caption", "TabSheet"))
        .def("SetIcon", &ts_set_icon, py::arg("icon_url"), py::arg_v("icon_size", 24))
        .def("SetFont", &ts_set_font, py::arg_v("name", py::none()), py::arg_v("size", py::none()),
             py::arg_v("color", py::none()))
        .def("_get_container", &ts_get_container)
        // not a field: it learns whether the sheet was the selected one before it stores the name
        .prop("Caption", &ts_get_caption, &ts_set_caption)
        .field("Visible", "_visible", Then::run(&update_parent_tabs))
        .build(objects().TTabSheet);
}

void define_TPageControl() {
    objects()._browser_page.set(function("_browser_page", &browser_page, py::arg("page_control"),
                                         py::arg("element"), py::arg("e")));
    py::object proxy = ClassBuilder("TabsProxy", py::tuple(), "TPageControl.TabsProxy")
                           .init(&tabs_init, py::arg("owner"))
                           .prop_ro("Count", &tabs_count)
                           .def("Sheet", &tabs_sheet, py::arg("index"))
                           .def("__getitem__", &tabs_getitem, py::arg("index"))
                           .def("__iter__", &tabs_iter)
                           .build_nested(objects().TPageControl_TabsProxy);
    ClassBuilder("TPageControl", bases_of({objects().TComponent}))
        .attr("TabsProxy", proxy)
        .init(&pc_init, py::arg_v("parent", py::none()))
        .def("NewTabSheet", &pc_new_tab_sheet, py::arg_v("caption", "New Page"))
        .def("_update_tabs", &pc_update_tabs)
        .def("_handle_tab_change", &pc_handle_tab_change, py::arg("e"))
        // not a field: an unchanged value does nothing, a new one restyles the sheets' children too
        .prop("Enabled", &pc_get_enabled, &pc_set_enabled, "v")
        .field("FocusColor", "_focus_color", Then::run(&show_focus_color), &check_focus_color)
        // not a field: the page is the tab row's value, read from the element
        .prop("ActivePageIndex", &pc_get_active_page_index, &pc_set_active_page_index, "index")
        .def("_apply_visual_style", &pc_apply_visual_style)
        .handler(kOnChange)
        .build();
}

}  // namespace lv::core
