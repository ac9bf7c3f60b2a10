// Internal interface of the core module Lumvanemirk: the class statements (called in module
// order by PyInit_Lumvanemirk) and the component helpers shared by every component family.
#pragma once

#include "lumvane/py.hpp"

namespace lv::core {

// The objects of the core module that its C++ code needs again, kept in the module's state.
#define LV_CORE_OBJECTS(X)                                                                     \
    /* classes and enumerations */                                                             \
    X(TComponent) X(TMouseEventArgs) X(TKeyEventArgs) X(TStrings) X(_ListBoxStrings) X(TTimer) \
    X(TRadioButton) X(TListBox) X(TMIRKLayoutBase) X(THLayout) X(TVLayout) X(TGridLayout)      \
    X(TTabSheet) X(TPageControl_TabsProxy)                                                     \
    X(_ListBoxList)                                                                            \
    X(TMouseButton) X(TShiftState) X(TImageDisplayStyle) X(TButtonShape)                       \
    /* the listeners of the five events, called with a component and an event */            \
    X(_on_mousemove) X(_on_mousedown) X(_on_mouseup) X(_on_keydown) X(_on_keyup)              \
    /* the page's reports of mouse and key events, and the bindings components share */        \
    X(_page_report) X(_event_binding_counts) X(GenericEventArguments)                           \
    /* callbacks handed to the framework */                                                    \
    X(_form_disconnect) X(_image_error) X(_listbox_row_click) X(_panel_drag_end)               \
    X(_panel_release)                                                                          \
    /* the function behind the base size rule */                                              \
    X(_base_parse_size)                                                                        \
    /* the checks of the values browsers report (filter_browser_values) */                     \
    X(_browser_text) X(_browser_flag) X(_browser_option) X(_browser_choice)                    \
    X(_browser_position) X(_browser_page) X(_browser_date) X(_browser_time)
LV_REFS_STRUCT(Objects, LV_CORE_OBJECTS);
inline Objects &objects() { return module_objects<Objects>(); }

// ---- class statements, one per class, in the order the module start-up runs them ----------
void define_TMouseEventArgs();
void define_TKeyEventArgs();
void define_TComponent();
void define_TForm();
void define_TTimer();
void define_TStrings();
// standard controls (controls/)
void define_TLabel();
void define_TEdit();
void define_TMemo();
void define_TButton();
void define_TRadioButton();
void define_TCheckBox();
void define_TComboBox();
void define_TStringGrid();
void define_TListBox();
void define_TSlideBar();
void define_TProgressBar();
void define_TDateComboBox();
void define_TTimeComboBox();
// containers, layouts, pages and media (containers/)
void define_TPanel();
void define_TMIRKLayoutBase();
void define_THLayout();
void define_TVLayout();
void define_TGridLayout();
void define_TFrame();
void define_TImage();
void define_TMediaPlayer();
void define_TTabSheet();
void define_TPageControl();

// ---- component helpers ------------------------------------------------------------------------

// A cell parent: a dict holding the key "owner".
bool is_cell_parent(py::handle parent);
// The base constructor of TComponent (sets the common attributes, registers with the parent).
void component_init(py::handle self, py::handle parent);
// The base container rule (TComponent._get_container).
py::object base_get_container(py::object self);
// The base style routine (TComponent._apply_visual_style, and the style routine of the controls
// that add nothing to it).
void base_apply_visual_style(py::object self);
// The base size rule.
py::object base_parse_size(py::handle value);
// The stricter size rule of the image and the layouts: text is stripped first; "%" and "px"
// texts are kept, digit texts and numbers get "px", anything else becomes its text.
py::object strict_parse_size(py::handle value);
// Marks an element inert (no focus, no keyboard or pointer input, for it and everything inside
// it) while `disabled`, and takes the mark away again otherwise.
void set_inert(py::handle el, bool disabled);
// The ancestor part of the enabled walk: true when some ancestor is disabled.
bool ancestor_disabled(py::handle self);

// self._get_container() and self._apply_visual_style(), as call_method calls them (a subclass's
// replacement runs).
inline py::object get_container(py::handle self) {
    return call_method(self, LV_NAME("_get_container"));
}
inline void apply_style(py::handle self) { call_method(self, LV_NAME("_apply_visual_style")); }
// What a property does after storing a value that changes the look: the component restyles.
inline Then restyle() { return Then::call("_apply_visual_style"); }
// The Caption of a control whose element shows it as its text: stored in `_caption`, then put
// into the element's text (once the element exists).
// `.field("Caption", "_caption", Then::run(&show_caption))`.
void show_caption(py::handle self);
py::object parse_size(py::handle self, py::handle v);

bool effectively_enabled(py::handle self);

// Creates a component's main element inside its container: `with self._get_container(): ...`.
template <typename F>
void in_container(py::handle self, F &&body) {
    py::object container = get_container(self);
    SlotEntry entry;
    if (!enter_slot(container, entry)) {
        with_context(container, std::forward<F>(body));
        return;
    }
    try {
        body();
    } catch (...) {
        leave_slot(entry);
        throw;
    }
    leave_slot(entry);
}

// Values the browser reports for an element of a control: `take_browser_text` lets only a text
// (or None, an emptied field) through, `take_browser_flag` only True, False or None.
void take_browser_text(py::handle element);
void take_browser_flag(py::handle element);
// A mouse or key event the browser reports: nothing but a mapping (or nothing at all), whose
// coordinates, when it has them, are finite numbers and whose key names are texts.
bool browser_event_fits(py::handle e);

// A fixed height holds along a column: in the form, a column layout, a frame, a panel or a page,
// which place their children one below the other, an element with a height of its own does not
// shrink when its siblings need more room than there is ("flex-shrink: 0"; what does not fit is
// cut off). In a row layout or a grid cell the height lies across the row, whose own sharing rule
// decides: the empty text there.
std::string keep_height_css(py::handle self);
// Binds the element event `type` ("mousemove", "mousedown", "mouseup", "keydown" or "keyup") of
// the component's element to the handler attribute `handler` of that event (once more, when it is
// bound already): the browser reports it while a handler is assigned, with only the fields of its
// event that the handler's arguments use, and the handler runs once for each binding. Nothing
// without an element.
void bind_event(py::handle self, const char *type, const char *handler);
// The binding of the five mouse and key events (TComponent._bind_events): each element event
// dispatches its handler (see bind_event). `release`, when given, is registered for the mouse release instead of
// the listener that dispatches onMouseKeyUp: a component that must learn something from the
// browser before that handler runs dispatches it itself (objects()._on_mouseup).
void bind_component_events(py::handle self, py::handle release = py::handle());
// The page script that reports the mouse and key events of the elements whose components hear
// them (a <script> element, for the head of every page).
std::string page_events_script();
// The base style routine's declarations, for routines that add their own to the same style call.
// `disabled`, when given, tells whether the disabled look was chosen: the element is then made
// inert (set_inert), which the routine that sends the declarations does.
std::vector<std::string> base_style_declarations(py::handle self, bool *disabled = nullptr);
// The style routine of a component whose own declarations `own` (and the removal `remove`) go to
// its element `el` (its `ui`) as well: one style call with the base routine's declarations first
// and `own` after them. The element's merge lets a later declaration of a property replace the
// earlier one in its place, so the element ends up with the style that the base routine's call
// followed by a call with `own` gives, and sends one change instead of two. An element that tests
// false gets `own` alone (the base routine styles no such element). Every component's style goes
// to its element this way; a layout's own style (`_apply_style`) alone is the one exception.
void style_with_base(py::handle self, py::handle el, const std::string &own,
                     const char *remove = nullptr);

// The font of a component as CSS: "font-family: <FontName>; font-size: <FontSize as a size>",
// then "; color: <FontColor>" with `color`; each value written by `write` (str() by default;
// the base style writes them as format() does, which differs for a value with a __format__ of
// its own).
std::string font_css(py::handle self, bool color = true, std::string (*write)(py::handle) = text);

// The text colour of a control built on the framework's input field (edit, memo, combo box, date
// and time fields, which carry the class "mirk-field"): "--mirk-font-color: <FontColor>", the value
// written as the base style writes "color". The framework colours the field's inner text itself;
// the page style sheet hands this colour to that text instead.
std::string field_color_css(py::handle self);
// The style routine of the edit and the combo box: the base style with field_color_css, so that
// the typed text or the selected option's text takes the FontColor (the font reaches it by
// inheritance).
void field_apply_visual_style(py::object self);

// Joins CSS declarations with "; ".
std::string join_css(const std::vector<std::string> &decls);

}  // namespace lv::core
