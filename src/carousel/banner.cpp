// TBanner: a carousel of images and videos with arrows, indicators, autoplay, volume buttons on
// every video and a change event; its media list TBanner.TMediaManager.
#include "carousel.hpp"

#include <charconv>
#include <cmath>
#include <string>

namespace lv::carousel {

// ---------------------------------------------------------------------------------------------
// Plain helpers

std::string volume_script(long long element_id, double volume) {
    if (!std::isfinite(volume)) volume = 0.0;
    if (volume < 0.0) volume = 0.0;
    if (volume > 1.0) volume = 1.0;
    // shortest round-trip form with a "." as decimal point (printf's %g follows LC_NUMERIC)
    char num[32];
    auto res = std::to_chars(num, num + sizeof num, volume);
    return "(() => { const el = " + js_html_element(element_id) + "; if (el) el.volume = " +
           std::string(num, res.ptr) + "; })()";
}

namespace {

const char *const kCarouselProps =
    "infinite swipeable control-color=\"white\" transition-prev=\"slide-right\" "
    "transition-next=\"slide-left\"";
const char *const kVolumeRowClasses =
    "absolute bottom-10 left-1/2 -translate-x-1/2 bg-black/40 p-2 rounded items-center";

// The autoplay prop: whole milliseconds of the interval (truncated toward zero), kept within
// what the browser's timers honour, so that a positive interval never switches autoplay off.
py::object autoplay_ms(py::handle interval) {
    py::object ms = to_int(interval * py::int_(1000));
    py::int_ lo(1), hi(kMaxAutoplayMs);
    if (ms < lo) return std::move(lo);
    if (ms > hi) return std::move(hi);
    return ms;
}

// The click callback of a volume button: sets the volume of the slide's video element in the
// browser (the framework's video component has no volume method of its own).
py::object set_volume(py::object video, py::object volume) {
    std::string js = volume_script(video.attr("id").cast<long long>(), volume.cast<double>());
    return video.attr("client").attr("run_javascript")(js);
}

// Browser-side hook of every slide, run when the slide's element is mounted: draws the carousel
// with the id `carousel_id` once more. The carousel draws its arrows and the active dot from the
// index of the shown slide, which it learns only while drawing that slide, after the arrows and
// dots; when the first slides and the value that names one of them arrive together (a banner
// filled after the page was shown), the arrows would otherwise stay away until the next change.
// Slides that are part of the page as it is first built mount before the page's app has finished
// mounting, when no element can be looked up yet: their redraw waits until the mount is over.
std::string redraw_script(long long carousel_id) {
    return "() => { const redraw = () => { const c = " + js_element_ref(carousel_id) +
           "; if (c) c.$forceUpdate(); }; if (" + js_page_mounted() + ") redraw(); else setTimeout(redraw); }";
}

// ---------------------------------------------------------------------------------------------
// TBanner.TMediaManager

void mm_init(py::object self, py::object owner) {
    store(self, "owner", owner);
    store(self, "_items", py::list());
}

// The piece of a URL that tells its kind: the lower-cased URL without its query and fragment
// (from the first "?" or "#" on), split at every "." and its last piece taken.
py::object media_extension(py::handle url) {
    py::object lowered = url.attr("lower")();
    py::object path = lowered.attr("split")("#", 1)[py::int_(0)].attr("split")("?", 1)[py::int_(0)];
    return path.attr("split")(".")[py::int_(-1)];
}

py::object mm_add(py::object self, py::object url) {
    if (!py::isinstance<py::str>(url)) {
        wrong_type(member_name(self, "Add() argument 'url'"), "a text (an address)", url);
    }
    py::object ext = media_extension(url);
    bool is_video = false;
    for (const char *v : {"mp4", "avi", "mov", "webm", "mp3"}) {
        if (ext.equal(py::str(v))) {
            is_video = true;
            break;
        }
    }
    py::dict item;
    item["url"] = url;
    item["is_video"] = py::bool_(is_video);
    py::list items = self.attr("_items");
    items.append(item);
    call_method(self.attr("owner"), LV_NAME("_refresh_ui"));
    return py::int_(py::len(self.attr("_items")) - 1);
}

void mm_delete(py::object self, py::object index) {
    require_index(index, member_name(self, "Delete() argument 'index'"));
    py::object items = self.attr("_items");
    if (!index_in_range(index, py::len(items))) return;
    items.attr("pop")(index);
    call_method(self.attr("owner"), LV_NAME("_refresh_ui"));
}

py::object mm_count(py::object self) { return py::int_(py::len(self.attr("_items"))); }

// ---------------------------------------------------------------------------------------------
// TBanner

// The carousel takes from the browser only the name of one of its slides: an index of the media
// list (an int, not a bool). Anything else never becomes the shown slide nor reaches
// onMediaChange.
py::object browser_slide(py::object banner, py::object element, py::object e) {
    py::object v = browser_args(e);
    bool ok = browser_index(v, banner.attr("Medias").attr("Count"));
    return browser_value(element, e, ok);
}

void banner_init(py::object self, py::object parent) {
    objects().TComponent.get().attr("__init__")(self, parent);
    store(self, "Medias", self.attr("TMediaManager")(self));
    store(self, "_interval", py::float_(3.0));
    store(self, "_is_playing", true);
    store(self, "onMediaChange", py::none());
    with_context(call_method(self, LV_NAME("_get_container")), [&] {
        py::object el = ui().attr("carousel")(
            py::arg("animated") = true, py::arg("arrows") = true, py::arg("navigation") = true,
            py::arg("on_value_change") = method_listener(self, LV_NAME("_handle_value_change")));
        el.attr("props")(kCarouselProps);
        // without a Width the banner is as wide as its parent lets it be, as the other
        // full-width controls are (its slides have no width of their own to give it)
        el.attr("classes")("w-full");
        filter_browser_values(el, listener(objects()._browser_slide.get(), self, el));
        store(self, "ui", el);
    });
    call_method(self, LV_NAME("_apply_visual_style"));
}

void build_video_slide(py::handle url) {
    py::object col = ui().attr("column")().attr("classes")("w-full h-full");
    with_context(col, [&] {
        py::object video = ui().attr("video")(url, py::arg("autoplay") = true,
                                              py::arg("loop") = true);
        video.attr("classes")("w-full flex-grow");
        py::object row = ui().attr("row")().attr("classes")(kVolumeRowClasses);
        with_context(row, [&] {
            py::object fn = objects()._set_volume.get();
            ui().attr("button")(py::arg("icon") = "volume_up",
                                py::arg("on_click") = listener(fn, video, py::int_(1)))
                .attr("props")("flat color=white");
            ui().attr("button")(py::arg("icon") = "volume_off",
                                py::arg("on_click") = listener(fn, video, py::int_(0)))
                .attr("props")("flat color=white");
        });
    });
}

void banner_refresh_ui(py::object self) {
    py::object el = get_attr(self, "ui", py::none());
    if (el.is_none()) return;
    py::object medias = self.attr("Medias");
    // the media as they are now, counted and walked in one list of this code's own: building a
    // slide runs code of the item's address, which may change the list
    py::list items = snapshot(medias.attr("_items"));
    // A carousel whose value names no slide shows nothing, not even its arrows: this happens
    // before the first slide exists (the framework would pick the first slide's name itself, but
    // it replaces the name 0 by a generated one) and after the shown item was deleted. Such a
    // carousel shows the first slide once there is one; a value that names a slide stays.
    const Py_ssize_t count = static_cast<Py_ssize_t>(items.size());
    if (count > 0) {
        py::object names = py::reinterpret_borrow<py::object>(
            reinterpret_cast<PyObject *>(&PyRange_Type))(count);
        if (!contains(names, el.attr("value"))) el.attr("value") = py::int_(0);
    }
    el.attr("clear")();
    bool autoplay = truthy(self.attr("_is_playing")) &&
                    py::object(medias.attr("Count")) > py::int_(1);
    el.attr("props")[py::str("autoplay")] =
        autoplay ? autoplay_ms(self.attr("_interval")) : py::object(py::bool_(false));
    const std::string redraw = redraw_script(el.attr("id").cast<long long>());
    with_context(el, [&] {
        py::object make_slide = ui().attr("carousel_slide");
        Py_ssize_t i = 0;
        for (py::handle item : items) {
            py::int_ name(i++);
            py::object slide = make_slide(py::arg("name") = name);
            // the framework gives a falsy name (slide 0) a generated one: every slide is named
            // by its index
            slide.attr("props")[py::str("name")] = name;
            slide.attr("classes")("p-0");
            slide.attr("on")("vnode-mounted", py::none(), py::none(), py::arg("js_handler") = redraw);
            with_context(slide, [&] {
                py::object url = item[py::str("url")];
                if (truthy(item[py::str("is_video")])) {
                    build_video_slide(url);
                } else {
                    ui().attr("image")(url).attr("classes")("w-full h-full object-cover");
                }
            });
        }
    });
    if (framework_loop_running()) {
        try {
            self.attr("ui").attr("update")();
        } catch (py::error_already_set &e) {
            if (!e.matches(PyExc_Exception)) throw;
        }
    }
}

// handler(Sender, Index) or handler(Index)
const Event kOnMediaChange("onMediaChange", {"Sender", "Index"}, {kArgs01, kArg1});

void banner_handle_value_change(py::object self, py::object e) {
    // heard while disabled too
    fire_event(self, kOnMediaChange, WhenDisabled::Heard, {self, e.attr("value")});
}

void banner_play(py::object self) {
    store(self, "_is_playing", true);
    call_method(self, LV_NAME("_refresh_ui"));
}

void banner_stop(py::object self) {
    store(self, "_is_playing", false);
    call_method(self, LV_NAME("_refresh_ui"));
}

void banner_next(py::object self) { self.attr("ui").attr("next")(); }
void banner_prior(py::object self) { self.attr("ui").attr("previous")(); }
void banner_home(py::object self) { self.attr("ui").attr("value") = py::int_(0); }

void banner_goto(py::object self, py::object index) {
    require_index(index, member_name(self, "Goto() argument 'index'"));
    if (index_in_range(index, self.attr("Medias").attr("Count"))) self.attr("ui").attr("value") = index;
}

}  // namespace

void define_TBanner() {
    objects()._set_volume.set(function("_set_volume", &set_volume, py::arg("video"), py::arg("volume")));
    objects()._browser_slide.set(function("_browser_slide", &browser_slide, py::arg("banner"),
                                          py::arg("element"), py::arg("e")));
    py::object media_manager =
        ClassBuilder("TMediaManager", py::tuple(), "TBanner.TMediaManager")
            .init(&mm_init, py::arg("owner"))
            .def("Add", &mm_add, py::arg("url"), py::doc("新增媒體 (支援圖片與影片)"))
            .def("Delete", &mm_delete, py::arg("index"), py::doc("刪除指定索引的媒體"))
            .prop_ro("Count", &mm_count, "回傳目前媒體總數")
            .build_nested();
    ClassBuilder("TBanner", bases_of({objects().TComponent}))
        .attr("TMediaManager", media_manager)
        .init(&banner_init, py::arg_v("parent", py::none()))
        .def("_refresh_ui", &banner_refresh_ui, py::doc("重新建構輪播內容與影片控制項"))
        .def("_handle_value_change", &banner_handle_value_change, py::arg("e"),
             py::doc("觸發輪播切換事件"))
        .def("Play", &banner_play)
        .def("Stop", &banner_stop)
        .def("Next", &banner_next)
        .def("Prior", &banner_prior)
        .def("Home", &banner_home)
        .def("Goto", &banner_goto, py::arg("index"))
        // checked before it is stored: a value that is no interval would make every later
        // rebuild fail after the slides were cleared
        .field("Interval", "_interval", Then::call("_refresh_ui"), &check_interval)
        .field("Visible", "_visible", Then::call("_apply_visual_style"), nullptr, "v")
        .handler(kOnMediaChange)
        .build();
}

}  // namespace lv::carousel
