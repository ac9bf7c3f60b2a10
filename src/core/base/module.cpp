// Start-up of the core module: imports, the page style sheet, the enumerations and classes.
#include "../core.hpp"

namespace lv::core {
namespace {

// One style block, added to the head of every page by start_up. The fade-in, zoom-in, slide-up and
// bounce-in classes are the animations that the non-empty TImageDisplayStyle values name; the rest
// style panels, scrollbars, text fields, string grids and tabs.
const char *const kPageStyleSheet = R"(<style>
@keyframes fadeIn {
    from { opacity: 0; }
    to { opacity: 1; }
}
@keyframes zoomIn {
    from { transform: scale(0.5); opacity: 0; }
    to { transform: scale(1); opacity: 1; }
}
@keyframes slideUp {
    from { transform: translateY(20px); opacity: 0; }
    to { transform: translateY(0); opacity: 1; }
}
@keyframes bounceIn {
    0% { transform: scale(0.3); opacity: 0; }
    50% { transform: scale(1.05); opacity: 1; }
    70% { transform: scale(0.9); }
    100% { transform: scale(1); }
}
.fade-in { animation: fadeIn 0.6s ease-out forwards; }
.zoom-in { animation: zoomIn 0.5s cubic-bezier(0.175, 0.885, 0.32, 1.275) forwards; }
.slide-up { animation: slideUp 0.5s ease-out forwards; }
.bounce-in { animation: bounceIn 0.6s forwards; }
.mirk-panel {
    background-color: #f8f9fa;
    border: 1px solid #dee2e6;
    box-sizing: border-box;
    transition: opacity 0.3s;
}
.mirk-panel-resizable {
    resize: both;
    overflow: auto !important;
    position: absolute !important;
}
.mirk-panel-dragging {
    cursor: grabbing !important;
    box-shadow: 0 10px 25px rgba(0,0,0,0.2) !important;
    user-select: none;
}
.mirk-scrollbar::-webkit-scrollbar { width: 8px; height: 8px; }
.mirk-scrollbar::-webkit-scrollbar-thumb { background: rgba(0,0,0,0.2); border-radius: 4px; }
.mirk-field .q-field__native, .mirk-field .q-field__input { color: var(--mirk-font-color); }
.mirk-field.q-textarea .q-field__control { height: 100%; min-height: 0; }
.mirk-field.q-textarea .q-field__native { min-height: 0; line-height: max(18px, 1.25em); }
.mirk-string-grid th, .mirk-string-grid td { font-size: inherit; }
.q-tab.mirk-tab-focus { background-color: color-mix(in srgb, currentColor 10%, transparent); }
.q-tab.mirk-tab-focus-css { color: var(--mirk-focus-color); }
.q-tab.mirk-tab-focus .mirk-tab-caption { color: inherit !important; }
</style>)";

// Runs when the module is imported. Each imported module is both exposed as a module attribute and
// kept in a toolkit() slot, and the shared head HTML is added before any enumeration or class is
// defined.
void start_up(py::module_ m) {
    // the module names asyncio, Enum, uuid and ui
    py::object asyncio = py::module_::import("asyncio");
    m.attr("asyncio") = asyncio;
    py::object Enum = py::module_::import("enum").attr("Enum");
    m.attr("Enum") = Enum;
    toolkit().Enum.set(Enum);
    m.attr("uuid") = py::module_::import("uuid");
    py::object ui = py::module_::import("nicegui").attr("ui");
    m.attr("ui") = ui;
    toolkit().ui.set(ui);
    // the page style sheet and the script reporting mouse and key events, shared by every page
    ui.attr("add_head_html")(std::string(kPageStyleSheet) + "\n" + page_events_script(),
                             py::arg("shared") = true);
    register_slot_entry();
    // the enumerations and classes, in the order of the module namespace
    make_enum("TMouseButton", {{"mbLeft", 0},
                               {"mbMiddle", 1},
                               {"mbRight", 2}}, objects().TMouseButton);
    // Unlike TMouseButton's integers, these values are strings, spelled as the DOM spells the
    // modifier keys (Shift, Alt, Control, Meta).
    make_enum("TShiftState", {{"ssShift", "Shift"},
                              {"ssAlt", "Alt"},
                              {"ssCtrl", "Control"},
                              {"ssMeta", "Meta"}}, objects().TShiftState);
    define_TMouseEventArgs();
    define_TKeyEventArgs();
    // Every value but Normal's is a class name from kPageStyleSheet, so that sheet and these
    // values have to change together.
    make_enum("TImageDisplayStyle", {{"Normal", ""},
                                     {"FadeIn", "fade-in"},
                                     {"ZoomIn", "zoom-in"},
                                     {"SlideUp", "slide-up"},
                                     {"Bounce", "bounce-in"}}, objects().TImageDisplayStyle);
    define_TComponent();
    // TForm reads objects().TTimer only when a form disconnects, not while it is being defined, so
    // TTimer, defined further down, is in place by the time of that lookup once start_up has
    // finished.
    define_TForm();
    define_TLabel();
    define_TEdit();
    define_TMemo();
    // Each value repeats its member's name.
    make_enum("TButtonShape", {{"Rectangle", "Rectangle"},
                               {"RoundRect", "RoundRect"},
                               {"Circle", "Circle"}}, objects().TButtonShape);
    define_TButton();
    define_TRadioButton();
    define_TComboBox();
    define_TStringGrid();
    define_TPanel();
    define_TImage();
    define_TTimer();
    define_TMIRKLayoutBase();
    define_THLayout();
    define_TVLayout();
    define_TGridLayout();
    define_TFrame();
    define_TStrings();
    define_TListBox();
    define_TCheckBox();
    define_TMediaPlayer();
    define_TSlideBar();
    define_TProgressBar();
    define_TDateComboBox();
    define_TTimeComboBox();
    define_TTabSheet();
    define_TPageControl();
}

// Kept at namespace scope: CPython holds on to the PyModuleDef pointer for the module's whole
// life, so it must not be a temporary.
PyModuleDef module_def = module_definition<Objects>("Lumvanemirk");

}  // namespace
}  // namespace lv::core

// Python's import looks for PyInit_ followed by the module name, so this symbol and the name given
// to module_definition must stay the same.
extern "C" PYBIND11_EXPORT PyObject *PyInit_Lumvanemirk() {
    return lv::init_module(&lv::core::module_def, &lv::core::start_up);
}
