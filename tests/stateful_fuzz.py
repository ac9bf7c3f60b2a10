"""A long random run against one live page built of the three modules, looking for crashes.

    python tests/stateful_fuzz.py --seed N --ops M [--log FILE] [--trace-from I] [--page-every K]
                                  [--threads] [--finalizers]

Builds a page in NiceGUI's simulated client with components of every kind of the three modules
(list boxes, a chart, a banner, a page control, panels, layouts, a grid, images, timers, the
input controls ...) and applies M operations drawn by a random generator seeded with N:

- property sets with valid values and with hostile ones (the fuzz tables' values), handler
  assignments (handlers of every form, raising ones, ones that react by doing more operations,
  values that are no handler), handlers that set themselves off without end;
- list box work: Items Add, Delete and Clear, writes straight into the list of strings (its own
  methods and the plain list's, heapq), selection and row style changes, clicks on rows, and
  rebuilds that run inside the framework's binding update (an active link polled by the refresh
  loop and a bindable property's propagation both add rows, so that the row labels are made while
  a propagation runs);
- browser events handed to the elements' listeners, plausible and forged, and forged answers to
  the scripts the page awaits;
- chart points, Clear, new series, series settings and damaged point lists; banner media and
  slides; page control sheets; memo lines; grid shapes; images and media; panel drags;
- new components at run time, the application's own surgery on the framework's elements, timers
  started, changed and stopped, the event loop let run (the outbox, the binding refresh loop,
  timers, background tasks), serialization as a page load does it, garbage collection, a new page
  now and then or every K operations (the old client deleted, some of its components still used);
- with --threads, property sets from worker threads; with --finalizers, application objects whose
  finalizers and weak reference callbacks change the page, left to the garbage collector (before
  Python 3.12 these meet an interpreter fault of its own, CPython issue 148891: the collector can
  run inside a context variable's set, and a set from the code it runs frees the variables' mapping
  that the interrupted set still reads; the framework's binding update sets one at every change).

Each operation may succeed or raise any Python exception but SystemError. A list box with plain
strings, rebuilt from scratch, must show exactly its strings; the page's outbox must never fail
(an element that cannot be serialized stops every later update of the page). The run counts the
framework's context variable sets made while the garbage collector ran.

It prints "AT <index>" progress lines and ends with a summary, a "COVERAGE <json>" line and
"DONE <ops> ...", or prints "FAIL ..." lines and exits with status 1. A crash (a signal, a
sanitizer report) ends the process: with --log every operation is written (flushed) to FILE before
it runs, as "<seed> <index> <kind>", so the log's last line names the operation that was running.
A run that hangs ends with every thread's stack: by SIGXCPU when 100 operations use more than
--watchdog seconds (300 by default) of processor time (code that loops), with status 1 when they
take 10 times as long (a deadlock); a run that only waits for a busy machine goes on. The same seed draws the same sequence of operations; timers and
the event loop's timing make a rerun close to the first, not identical. --trace-from I prints
every operation from index I on.
scripts/stateful-fuzz.sh runs it under the sanitizers.
"""
from __future__ import annotations

import argparse
import asyncio
import datetime
import faulthandler
import functools
import gc
import heapq
import inspect
import json
import logging
import random
import re
import resource
import signal
import sys
import threading
import time
import traceback
import warnings
import weakref
from collections import Counter
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

# pylint: disable=wrong-import-position,protected-access,broad-except
from nicegui import binding, core, ui
from nicegui.testing.user_simulation import user_simulation

import lumvane.Lumvanemirk as mirk
import lumvane.Lumvaneplot as plot
import lumvane.Lumvaneslide as slide
from helpers.fuzz_cases import HOSTILE, Boom, hostile_sequences

# values for the stateful run: the fuzz table's, but not the huge texts (a page that carries a
# 100,000-character caption into every update measures the serializer, not the library)
HOSTILE_VALUES = [v for k, v in HOSTILE.items() if k not in ('long str', 'digits 5000')]

COLORS = ['red', '#3b82f6', 'rgb(0 0 0 / 50%)', 'transparent', 'var(--accent)', None, 'hsl(120, 50%, 50%)']
QUASAR = ['primary', 'red', 'teal-7', 'green', 'orange-8']
FONTS = ['Arial', '"Times New Roman", serif', 'monospace', None]
TEXTS = ['', 'a', 'row', '<b>bold</b>', 'x' * 40, 'ünïcödé ✓', '&amp; <script>', ' ', 'line\nbreak']
SIZES = [None, 0, 10, 120, 300, '50%', 'auto', '200', '20em', 'calc(100% - 40px)']

# valid values by property name (any other property gets one of its current kind)
VALID = {
    'Left': [None, -20, 0, 15, 200, '10%', '10px'], 'Top': [None, 0, 30, '10px', '5%'],
    'Width': SIZES, 'Height': SIZES, 'WidthR': [None, 0, 30, 50.5, 100, 150], 'HeightR': [None, 10, 50, 100],
    'FontName': FONTS, 'FontSize': [8, 12, 14, 20.5, 32, '1.2em', None], 'FontColor': COLORS, 'Color': COLORS,
    'Visible': [True, False], 'Enabled': [True, True, False],
    'Align': [None, 'alClient', 'alTop', 'alBottom', 'alLeft', 'alRight'],
    'Caption': TEXTS, 'text': TEXTS, 'Text': TEXTS + [None], 'Checked': [True, False],
    'ButtonColor': QUASAR, 'BarColor': QUASAR, 'FocusColor': QUASAR,
    'Shape': list(mirk.TButtonShape) + ['Circle', 'other'],
    'Opacity': [0, 50, 100, 12.5], 'ZOrder': [0, 1, 5, -1], 'BorderRadius': [0, 4, 12.5],
    'Sizeable': [True, False], 'DragDrop': [True, False],
    'Gap_Top': [0, 4, 10], 'Gap_Bottom': [0, 4], 'Gap_Left': [0, 8], 'Gap_Right': [0, 2.5],
    'Cols': [1, 2, 3, 4, '2', 2.7], 'Rows': [1, 2, 3, '3'],
    'ItemHeight': [0, 12, 24, 40, -3], 'SelectColor': COLORS, 'SelectTextColor': COLORS,
    'Autoplay': [True, False], 'Muted': [True, False], 'Volume': [-10, 0, 30, 100, 150, 55.5],
    'Position': [-5, 0, 30, 50, 100, 120, 33.3], 'Min': [0, -10, 10, 50], 'Max': [100, 0, 200, 50],
    'Date': ['2024-01-31', '2026-12-24', '1999-02-28', 'not a date'], 'Time': ['00:00', '12:30', '23:59', '25:99'],
    'Title': TEXTS, 'AxisX_Title': TEXTS, 'AxisY_Title': TEXTS,
    'TitleFontSize': [10, 20, 30], 'TitleFontName': FONTS, 'TitleFontColor': COLORS,
    'AxisX_Logarithmic': [True, False], 'AxisY_Logarithmic': [True, False],
    'AxisX_Position': [0, 25, 50, 100], 'AxisY_Position': [0, 10, 75], 'GridLineColor': COLORS,
    'LegendVisible': [True, False], 'LegendFontSize': [8, 12, 18], 'LegendFontName': FONTS,
    'LegendFontColor': COLORS, 'LegendColor': COLORS, 'BackgroundOpacity': [0, 0.3, 1],
    'Interval': [0.5, 1, 3.0, 10], 'ItemIndex': [-1, 0, 1, 2, 3, 5, 50, -2],
    'ActivePageIndex': [-1, 0, 1, 2, 3, 9],
}

MOUSE_TYPES = {'click', 'mousemove', 'mousedown', 'mouseup', 'pointerdown.capture', 'mousedown.capture',
               'click.capture', 'dragstart', 'dragend'}
KEY_TYPES = {'keydown', 'keyup'}
MAX_COMPONENTS = 160  # per page: new components stop there
MAX_ROWS = 60  # a list box longer than this is cleared before the next Add
MAX_POINTS = 120  # a series longer than this is cleared before the next point
MAX_TIMERS = 8


class Failure(Exception):
    """A finding that is no crash: reported as a FAIL line."""


def lines_of(component) -> list:
    """The framework elements that a component keeps in its attributes, and their descendants."""
    found: dict = {}
    for value in list(vars(component).values()):
        if isinstance(value, ui.element):
            for el in (value, *value.descendants()):
                found[id(el)] = el
    return list(found.values())


class World:
    """The page, what is on it, and every operation that can be done to it."""

    def __init__(self, seed: int, user, args) -> None:
        self.seed = seed
        self.user = user
        self.args = args
        self.rng = random.Random(seed)  # the operations drawn
        self.hrng = random.Random(seed * 7919 + 1)  # what handlers, timers and answers do
        self.index = -1
        self.depth = 0  # of reactions running inside one another
        self.failures: list[str] = []
        self.errors: Counter = Counter()  # (kind, exception type) of operations that raised
        self.messages: Counter = Counter()  # their first words, for the summary
        self.handler_errors: Counter = Counter()  # exceptions the framework caught from handlers
        self.kinds: Counter = Counter()
        self.bound_rows = Counter()  # rows built by the bindings' actions: 'refresh', 'propagation'
        self.generation = 0
        self.stale: list = []  # components of the page before
        self.threads: list[threading.Thread] = []
        self.watchers: list = []  # weak references whose callbacks change the page
        self.outbox_failed = False
        self.collecting = None  # the thread in which the garbage collector runs
        self.sets_in_collection = Counter()  # context variable sets made while it ran, by variable
        self.client = None
        self.form = None
        self.reset_page_state()
        self.ops = self.operations()

    # ---- the page ---------------------------------------------------------------------------------

    def reset_page_state(self) -> None:
        self.comps: list = []
        self.containers: list = []
        self.boxes: list = []
        self.charts: list = []
        self.banners: list = []
        self.page_controls: list = []
        self.timers: list = []
        self.memos: list = []
        self.grids: list = []
        self.images: list = []
        self.players: list = []
        self.panels: list = []
        self.bound_inputs: list = []
        self.model = {'n': 0, 'sel': -1, 'caption': 'bound'}
        self.holders: list = []

    async def open_page(self) -> None:
        """Opens a new page (a new client) and builds it; the page before is deleted."""
        old_client, old_comps = self.client, self.comps
        old_objects = [*self.comps, *self.holders, *self.bound_inputs]
        self.generation += 1
        path = f'/g{self.generation}'
        built: dict = {}
        kiosk = self.rng.random() < 0.3

        @ui.page(path)
        def _page() -> None:
            built['form'] = mirk.TForm(kiosk=kiosk)

        self.reset_page_state()
        await self.user.open(path)
        self.client = self.user.client
        self.form = built.pop('form')  # the framework keeps the page function, and with it `built`
        with self.form.ui:
            self.build(self.form)
        if old_client is not None:
            binding.remove(old_objects)
            self.stale = self.rng.sample(old_comps, min(8, len(old_comps)))
            try:
                old_client.delete()
            except Exception as e:
                self.note('page delete', e)

    def add(self, component, *lists) -> object:
        self.comps.append(component)
        for where in lists:
            where.append(component)
        return component

    def build(self, form) -> None:
        """Every kind of component, some inside others, and the bindings."""
        add = self.add
        add(form, self.containers)
        top = add(mirk.TVLayout(form), self.containers)
        row = add(mirk.THLayout(top), self.containers)
        add(mirk.TLabel(row, 'label'))
        add(mirk.TButton(row, 'button'))
        add(mirk.TEdit(row, 'edit'))
        add(mirk.TCheckBox(top, 'check'))
        group = add(mirk.TVLayout(top), self.containers)
        for caption in ('one', 'two', 'three'):
            add(mirk.TRadioButton(group, caption))
        add(mirk.TComboBox(top, ['a', 'b', 'c', 'a']))
        add(mirk.TComboBox(top, {'x': 'Ex', 'y': 'Why'}))
        add(mirk.TStringGrid(top, ['Name', 'Age'])).set_data([{'Name': 'Ann', 'Age': 31}])
        add(mirk.TMemo(top), self.memos)
        for parent in (form, top, row):
            box = add(mirk.TListBox(parent), self.boxes)
            for i in range(self.rng.randint(0, 6)):
                box.Items.Add(f'row {i}')
        panel = add(mirk.TPanel(form, 240, 160), self.containers, self.panels)
        add(mirk.TLabel(panel, 'in panel'))
        add(mirk.TListBox(panel), self.boxes)
        image = add(mirk.TImage(form, 'a.png', 200, 120), self.containers, self.images)
        over = add(mirk.TLabel(image, 'over'))
        over.Align = None
        grid = add(mirk.TGridLayout(form), self.containers, self.grids)
        grid.Cols, grid.Rows = 2, 2
        add(mirk.TButton(grid.Grid(1, 1), 'cell'))
        add(mirk.TListBox(grid.Grid(2, 2)), self.boxes)
        frame = add(mirk.TFrame(form), self.containers)
        add(mirk.TSlideBar(frame))
        add(mirk.TProgressBar(frame))
        add(mirk.TDateComboBox(frame, '2024-05-06', 'day'))
        add(mirk.TTimeComboBox(frame, '12:34', 'time'))
        add(mirk.TMediaPlayer(frame), self.players)
        pages = add(mirk.TPageControl(form), self.containers, self.page_controls)
        for caption in ('first', 'second'):
            sheet = add(pages.NewTabSheet(caption), self.containers)
            add(mirk.TLabel(sheet, caption))
        add(mirk.TListBox(pages.Tabs[1]), self.boxes)
        chart = add(plot.TChart(form, 'chart'), self.charts)
        for make in (chart.AddLineSeries, chart.AddBarSeries, chart.AddPieSeries):
            series = make('s')
            for i in range(3):
                chart.AddXY(series, i, i * 2)
        banner = add(slide.TBanner(form), self.banners)
        for url in ('a.png', 'b.mp4', 'c.jpg'):
            banner.Medias.Add(url)
        timer = mirk.TTimer(0.05)
        timer.onTimer = self.react
        self.timers.append(timer)
        self.bind(form)

    def bind(self, form) -> None:
        """Bindings through which the framework's binding update rebuilds list boxes.

        An active link (a plain dict polled by the refresh loop) sets a holder whose setter adds
        rows; a bindable property (an input's value) propagates into another holder that adds,
        writes and rebuilds; the list box's ItemIndex and a label's Caption are bound from the
        dict; a framework label shows a list box's Count."""
        world = self

        class Holder:
            def __init__(self, action) -> None:
                self._value = None
                self._action = action

            @property
            def value(self):
                return self._value

            @value.setter
            def value(self, v) -> None:
                self._value = v
                self._action(v)

        def rows_built(box, action) -> None:
            before = {id(row) for row in box.list_container.default_slot.children}
            try:
                action()
            finally:
                built = sum(id(row) not in before for row in box.list_container.default_slot.children)
                if built > 0:
                    inside = binding.propagation_visited.get() is not None
                    world.bound_rows['propagation' if inside else 'refresh'] += built

        def add_row(v) -> None:
            box = world.pick_box(world.hrng)
            if box is not None:
                if len(box.Items) > MAX_ROWS:
                    box.Items.Clear()
                rows_built(box, lambda: box.Items.Add(f'bound {v}'))

        def write_rows(v) -> None:
            box = world.pick_box(world.hrng)
            if box is not None:
                rows_built(box, lambda: write(box, v))

        def write(box, v) -> None:
            strings = box.Items.Strings
            r = world.hrng.random()
            if r < 0.4:
                box.Items.Add(v)
            elif r < 0.7 and isinstance(strings, list):
                strings[:] = [f'{v} {i}' for i in range(world.hrng.randint(0, 8))]
                box._refresh_items()
            elif isinstance(strings, list) and strings:
                list.__setitem__(strings, world.hrng.randrange(len(strings)), f'{v}!')
                box._refresh_items()

        adder, writer = Holder(add_row), Holder(write_rows)
        self.holders += [adder, writer]
        binding.bind_from(adder, 'value', self.model, 'n')
        if self.boxes:
            binding.bind_from(self.boxes[0], 'ItemIndex', self.model, 'sel')
        label = self.comps[4] if len(self.comps) > 4 else None
        if isinstance(label, mirk.TLabel):
            binding.bind_from(label, 'Caption', self.model, 'caption')
        with form.ui:
            inp = ui.input('bound').bind_value_to(writer, 'value')
            shown = ui.label().bind_text_from(self.boxes[0], 'Count', backward=str) if self.boxes else None
        self.bound_inputs += [inp] + ([shown] if shown is not None else [])

    # ---- choices ----------------------------------------------------------------------------------

    def pick(self, rng, items):
        return rng.choice(items) if items else None

    def pick_box(self, rng):
        return self.pick(rng, self.boxes)

    def pick_comp(self, rng):
        return self.pick(rng, self.comps)

    def pick_parent(self, rng):
        parent = self.pick(rng, self.containers)
        if isinstance(parent, mirk.TGridLayout) and rng.random() < 0.7:
            return parent.Grid(rng.randint(1, 3), rng.randint(1, 3))
        return parent

    @staticmethod
    @functools.cache
    def writable(cls) -> tuple:
        return tuple(sorted(name for name in dir(cls) if not name.startswith('_')
                            and isinstance(getattr(cls, name, None), property)
                            and getattr(cls, name).fset is not None and not name.startswith('on')))

    @staticmethod
    @functools.cache
    def events(cls) -> tuple:
        return tuple(sorted(name for name in dir(cls) if name.startswith('on') and name[2:3].isupper()))

    def valid_value(self, rng, comp, name):
        if name in VALID:
            return rng.choice(VALID[name])
        try:
            current = getattr(comp, name)
        except Exception:
            return None
        if isinstance(current, bool):
            return rng.random() < 0.5
        if isinstance(current, (int, float)):
            return rng.choice([0, 1, 5, 50])
        if isinstance(current, str):
            return rng.choice(TEXTS)
        return current

    def hostile_value(self, rng):
        return rng.choice(HOSTILE_VALUES)

    # ---- handlers ---------------------------------------------------------------------------------

    def react(self, *args) -> None:
        """A handler that reacts: it does one or two more operations (up to three deep)."""
        rng = self.hrng
        if self.depth >= 3 or rng.random() < 0.3:
            return
        self.depth += 1
        try:
            for _ in range(rng.randint(1, 2)):
                op = rng.choice(self.reactions)
                op(rng)
        finally:
            self.depth -= 1

    def react_method(self, Sender, Args=None) -> None:  # pylint: disable=invalid-name,unused-argument
        self.react()

    def make_handler(self, rng):
        """A handler of one of the forms an application writes, or a value that is none."""
        world = self

        def sender_only(Sender):  # pylint: disable=invalid-name
            _ = Sender.ClassName if hasattr(Sender, 'ClassName') else Sender

        def no_args():
            pass

        def with_args(Sender, Args):  # pylint: disable=invalid-name
            for field in ('X', 'Y', 'Button', 'Shift', 'Key', 'Code'):
                getattr(Args, field, None)
            world.react()

        def many(*args, **kwargs):
            world.react()

        def raises(*args):
            raise Boom('handler')

        def raises_type_error(Sender):  # pylint: disable=invalid-name
            raise TypeError('from the handler')

        async def coroutine(Sender):  # pylint: disable=invalid-name
            await asyncio.sleep(0)

        class Callable:
            def __call__(self, Sender, Index=None):  # pylint: disable=invalid-name
                world.react()

        def three(Sender, Sheet, Index):  # pylint: disable=invalid-name
            world.react()

        choices = [
            ('sender', sender_only), ('none', no_args), ('args', with_args), ('varargs', many),
            ('raises', raises), ('raises TypeError', raises_type_error), ('coroutine', coroutine),
            ('object', Callable()), ('three', three), ('react', self.react), ('method', self.react_method),
            ('partial', functools.partial(many, 1)), ('lambda', lambda *a: world.react()),
            ('None', None), ('text', 'Handler'), ('number', 5),
        ]
        return rng.choice(choices)

    # ---- operations -------------------------------------------------------------------------------
    # Each takes the generator to draw from and returns a short description. `reactions` are the
    # ones a handler may do (no awaiting, no new page).

    def operations(self) -> list:
        table = [
            (12, 'set_valid', self.op_set_valid),
            (5, 'set_hostile', self.op_set_hostile),
            (5, 'handler', self.op_handler),
            (8, 'lb_add', self.op_lb_add),
            (3, 'lb_delete', self.op_lb_delete),
            (1, 'lb_clear', self.op_lb_clear),
            (4, 'lb_write', self.op_lb_write),
            (3, 'lb_select', self.op_lb_select),
            (3, 'lb_row_click', self.op_lb_row_click),
            (4, 'binding', self.op_binding),
            (6, 'event', self.op_event),
            (3, 'event_forged', self.op_event_forged),
            (4, 'value', self.op_value),
            (5, 'chart_points', self.op_chart_points),
            (1, 'chart_clear', self.op_chart_clear),
            (3, 'chart_series', self.op_chart_series),
            (3, 'banner', self.op_banner),
            (3, 'pages', self.op_pages),
            (2, 'memo', self.op_memo),
            (1, 'grid', self.op_grid),
            (2, 'media', self.op_media),
            (2, 'panel', self.op_panel),
            (3, 'create', self.op_create),
            (1, 'surgery', self.op_surgery),
            (2, 'timer', self.op_timer),
            (2, 'nested', self.op_nested),
            (0.3, 'recursion', self.op_recursion),
            (2, 'serialize', self.op_serialize),
            (6, 'run_loop', self.op_run_loop),
            (1, 'gc', self.op_gc),
            (1, 'check_rows', self.op_check_rows),
            (1, 'stale', self.op_stale),
            (0.02, 'new_page', self.op_new_page),
        ]
        if self.args.threads:
            table.append((2, 'thread', self.op_thread))
        if self.args.finalizers:
            table.append((2, 'finalizer', self.op_finalizer))
        self.reactions = [self.op_set_valid, self.op_lb_add, self.op_lb_delete, self.op_lb_write,
                          self.op_lb_select, self.op_chart_points, self.op_value, self.op_event,
                          self.op_banner, self.op_pages, self.op_memo, self.op_binding, self.op_raise]
        return table

    def op_raise(self, rng) -> str:
        if rng.random() < 0.5:
            raise Boom('reaction')
        return 'no raise'

    def op_set_valid(self, rng) -> str:
        comp = self.pick_comp(rng)
        names = self.writable(type(comp))
        if not names:
            return 'nothing'
        name = rng.choice(names)
        if name in ('Cols', 'Rows') and rng.random() < 0.8:
            return f'{type(comp).__name__}.{name} skipped'  # every shape change empties the grid
        value = self.valid_value(rng, comp, name)
        setattr(comp, name, value)
        return f'{type(comp).__name__}.{name} = {value!r:.40}'

    def op_set_hostile(self, rng) -> str:
        comp = self.pick_comp(rng)
        names = self.writable(type(comp))
        if not names:
            return 'nothing'
        name = rng.choice(names)
        value = self.hostile_value(rng)
        try:
            setattr(comp, name, value)
        finally:
            # the property is read back (a getter must cope with whatever the setter kept)
            try:
                getattr(comp, name)
            except Exception:
                pass
        return f'{type(comp).__name__}.{name} = {type(value).__name__}'

    def op_handler(self, rng) -> str:
        target = self.pick(rng, self.comps + self.timers)
        names = self.events(type(target))
        if not names:
            return 'nothing'
        name = rng.choice(names)
        label, handler = self.make_handler(rng)
        setattr(target, name, handler)
        return f'{type(target).__name__}.{name} = {label}'

    def op_lb_add(self, rng) -> str:
        box = self.pick_box(rng)
        if box is None:
            return 'no box'
        if len(box.Items) > MAX_ROWS:
            box.Items.Clear()
        r = rng.random()
        value = rng.choice(TEXTS) if r < 0.8 else (rng.randint(0, 99) if r < 0.95 else self.hostile_value(rng))
        box.Items.Add(value)
        return f'Add {type(value).__name__}'

    def op_lb_delete(self, rng) -> str:
        box = self.pick_box(rng)
        if box is None:
            return 'no box'
        n = len(box.Items)
        index = rng.choice([0, n - 1, n, -1, rng.randint(0, max(n, 1)), box.ItemIndex])
        box.Items.Delete(index)
        return f'Delete {index} of {n}'

    def op_lb_clear(self, rng) -> str:
        box = self.pick_box(rng)
        if box is None:
            return 'no box'
        box.Items.Clear()
        return 'Clear'

    def op_lb_write(self, rng) -> str:
        """Writes straight into the list of strings, then (mostly) something that rebuilds."""
        box = self.pick_box(rng)
        if box is None:
            return 'no box'
        strings = box.Items.Strings
        if not isinstance(strings, list):
            return 'not a list'
        n = len(strings)
        kind = rng.randrange(12)
        if kind == 0:
            strings.append(rng.choice(TEXTS))
        elif kind == 1:
            strings.insert(rng.randint(0, n), 'inserted')
        elif kind == 2 and n:
            strings[rng.randrange(n)] = 'assigned'
        elif kind == 3 and n:
            list.__setitem__(strings, rng.randrange(n), 'behind its back')
        elif kind == 4:
            heapq.heappush(strings, 'heap')
        elif kind == 5 and n:
            del strings[rng.randrange(n):]
        elif kind == 6:
            strings.sort(reverse=rng.random() < 0.5)
        elif kind == 7:
            strings.reverse()
        elif kind == 8:
            strings[:] = [f'new {i}' for i in range(rng.randint(0, 10))]
        elif kind == 9:
            strings.extend(['x', 'y'])
        elif kind == 10 and n < 20:
            strings *= 2
        elif kind == 11 and n:
            list.__delitem__(strings, rng.randrange(n))
        then = rng.random()
        if then < 0.4:
            box.Items.Add('after')
        elif then < 0.7:
            box._refresh_items()
        elif then < 0.8:
            box.Items.Delete(0)
        return f'write {kind} of {n}'

    def op_lb_select(self, rng) -> str:
        box = self.pick_box(rng)
        if box is None:
            return 'no box'
        what = rng.choice(['ItemIndex', 'ItemIndex', 'ItemHeight', 'SelectColor', 'SelectTextColor', 'FontSize',
                           'FontName'])
        value = self.valid_value(rng, box, what)
        if what == 'ItemIndex':
            value = rng.randint(-2, len(box.Items) + 1)
        setattr(box, what, value)
        return f'{what} = {value!r}'

    def op_lb_row_click(self, rng) -> str:
        box = self.pick_box(rng)
        if box is None:
            return 'no box'
        rows = list(box.list_container.default_slot.children)
        if not rows:
            return 'no rows'
        row = rng.choice(rows)
        fired = self.deliver(row, 'click', {})
        return f'click row {rows.index(row)} of {len(rows)} ({fired})'

    def op_binding(self, rng) -> str:
        """Changes what the bindings watch; the framework's update then runs now or later."""
        r = rng.random()
        if r < 0.4:
            self.model['n'] += 1
        elif r < 0.6:
            self.model['sel'] = rng.randint(-1, 8)
        elif r < 0.7:
            self.model['caption'] = rng.choice(TEXTS)
        elif self.bound_inputs:
            self.bound_inputs[0].value = f'typed {rng.randint(0, 999)}'  # propagates at once
        if rng.random() < 0.5 and self.depth == 0:
            binding._refresh_step()  # as the refresh loop does, now
            return 'changed and refreshed'
        return 'changed'

    # ---- browser events ---------------------------------------------------------------------------

    def deliver(self, element, event_type: str, args) -> int:
        """Hands an event to the element's listeners of that type, as the socket handler does."""
        count = 0
        for listener in list(element._event_listeners.values()):
            if listener.type == event_type or listener.type == _camel(event_type):
                with element.client:
                    element._handle_event({'listener_id': listener.id, 'args': args})
                count += 1
        return count

    def listened(self, rng):
        """A component's element with listeners, and one of them."""
        for _ in range(4):
            comp = self.pick_comp(rng)
            if comp is None:
                return None, None
            elements = [el for el in lines_of(comp) if el._event_listeners]
            if elements:
                el = rng.choice(elements)
                return el, rng.choice(list(el._event_listeners.values()))
        return None, None

    def plausible_args(self, rng, el, event_type: str):
        base = event_type.split('.')[0]
        if base in MOUSE_TYPES or base in ('click', 'mousemove', 'mousedown', 'mouseup', 'pointerdown'):
            return {'x': rng.randint(-5, 900), 'y': rng.uniform(0, 700), 'button': rng.randint(0, 2),
                    'shiftKey': rng.random() < 0.3, 'altKey': rng.random() < 0.2, 'ctrlKey': False,
                    'metaKey': rng.random() < 0.1}
        if base in KEY_TYPES:
            key = rng.choice(['a', 'A', 'Enter', 'ArrowDown', 'ArrowUp', 'Escape', ''])
            return {'key': key, 'code': 'Key' + key[:1].upper(), 'shiftKey': key == 'A', 'altKey': False,
                    'ctrlKey': rng.random() < 0.2}
        if base.startswith('update:'):
            return self.plausible_value(rng, el)
        if base == 'change':
            return {'value': self.plausible_value(rng, el)} if rng.random() < 0.5 else self.plausible_value(rng, el)
        if base in ('dragstart', 'dragend'):
            return {'left': rng.randint(0, 500), 'top': rng.randint(0, 500), 'x': rng.randint(0, 900),
                    'y': rng.randint(0, 900)}
        return {}

    def plausible_value(self, rng, el):
        name = type(el).__name__
        if name == 'Slider':
            return rng.choice([0, 25.5, 50, 100, 101, -1])
        if name in ('Input', 'Textarea'):
            return rng.choice(TEXTS + [None])
        if name == 'Select':
            options = el.options
            keys = list(options) if isinstance(options, (dict, list)) else []
            i = rng.randint(0, len(keys)) if keys else 0
            return rng.choice([i, {'value': i, 'label': 'x'}, keys[i] if i < len(keys) else 'none', None])
        if name in ('Checkbox', 'Menu'):
            return rng.random() < 0.5
        if name == 'Radio':
            return rng.choice(list(el.options) + [None, 'other']) if isinstance(el.options, (list, dict)) else None
        if name in ('Tabs', 'TabPanels'):
            names = [sheet._props.get('name') for sheet in el.default_slot.children]
            return rng.choice(names + ['no such tab', None])
        if name == 'Carousel':
            names = [s._props.get('name') for s in el.default_slot.children]
            return rng.choice(names + ['no such slide', None])
        if name == 'Date':
            return rng.choice(['2024-02-29', '2023-02-29', '2025-12-31', 'x', None])
        if name == 'Time':
            return rng.choice(['07:45', '24:00', '12', None])
        if name == 'LinearProgress':
            return rng.uniform(0, 1)
        return rng.choice([None, 0, 'x', True])

    def op_event(self, rng) -> str:
        el, listener = self.listened(rng)
        if el is None:
            return 'no listener'
        args = self.plausible_args(rng, el, listener.type)
        if rng.random() < 0.5:
            # the socket's path: JSON texts, the client's own look-up and its check for ignored events
            msg = {'id': el.id, 'listener_id': listener.id, 'args': [json.dumps(args)]}
            el.client.handle_event(msg)
        else:
            with el.client:
                el._handle_event({'listener_id': listener.id, 'args': args})
        return f'{type(el).__name__} {listener.type}'

    def op_event_forged(self, rng) -> str:
        el, listener = self.listened(rng)
        if el is None:
            return 'no listener'
        value = self.hostile_value(rng)
        args = value if rng.random() < 0.5 else dict.fromkeys(
            ('x', 'y', 'button', 'shiftKey', 'key', 'code', 'value', 'w', 'h', 'left', 'top'), value)
        with el.client:
            el._handle_event({'listener_id': listener.id, 'args': args})
        return f'{type(el).__name__} {listener.type} forged {type(value).__name__}'

    def op_value(self, rng) -> str:
        """The browser's report of a value the user gave a control."""
        comp = self.pick_comp(rng)
        elements = [el for el in lines_of(comp) if getattr(el, 'VALUE_PROP', None)
                    and any(l.type.startswith('update:') for l in el._event_listeners.values())]
        if not elements:
            return 'no value element'
        el = rng.choice(elements)
        value = self.plausible_value(rng, el) if rng.random() < 0.85 else self.hostile_value(rng)
        fired = self.deliver(el, f'update:{el.VALUE_PROP}', value)
        return f'{type(comp).__name__} {type(el).__name__} = {value!r:.30} ({fired})'

    # ---- chart, banner, pages, memo, grid, media, panel -------------------------------------------------

    def op_chart_points(self, rng) -> str:
        chart = self.pick(rng, self.charts)
        if chart is None or not chart._series:
            return 'no series'
        index = rng.randrange(len(chart._series))
        series = chart.Series(index)
        if series is None:
            return 'none'
        if len(series.X) > MAX_POINTS:
            chart.Clear(index)
        r = rng.random()
        if r < 0.6:
            x = len(series.X)
        elif r < 0.8:
            x = rng.choice(['Jan', 'Feb', '<b>cat</b>'])
        elif r < 0.95:
            x = datetime.date(2024, 1, 1) + datetime.timedelta(days=rng.randint(0, 60))
        else:
            x = self.hostile_value(rng)
        y = rng.choice([rng.uniform(-10, 10), rng.randint(0, 9), None, float('nan')]) if rng.random() < 0.95 \
            else self.hostile_value(rng)
        for _ in range(rng.choice([1, 1, 1, 5])):
            chart.AddXY(series, x, y)
        return f'AddXY {series.SeriesType} {type(x).__name__} {type(y).__name__}'

    def op_chart_clear(self, rng) -> str:
        chart = self.pick(rng, self.charts)
        if chart is None:
            return 'no chart'
        index = rng.choice([None, 0, -1, 1, 5])
        chart.Clear(index)
        return f'Clear({index})'

    def op_chart_series(self, rng) -> str:
        chart = self.pick(rng, self.charts)
        if chart is None:
            return 'no chart'
        r = rng.random()
        series = chart.Series(rng.randrange(max(len(chart._series), 1)))
        if r < 0.15 and len(chart._series) < 8:
            make = rng.choice([chart.AddLineSeries, chart.AddBarSeries, chart.AddPieSeries, chart.AddStackedBarSeries])
            make(rng.choice(TEXTS))
            return 'new series'
        if series is None:
            return 'no series'
        if r < 0.5:
            name, value = rng.choice([
                ('LineColor', rng.choice(COLORS)), ('LineWidth', rng.choice([1, 3, 0])),
                ('LineStyle', rng.choice(list(plot.TChartLineStyle) + ['dash'])),
                ('BarColor', rng.choice(COLORS)), ('BarWidth', rng.choice([0.2, 0.8, 1])),
                ('BarFillStyle', rng.choice(list(plot.TBarFillStyle))),
                ('BarShapeStyle', rng.choice(list(plot.TBarShapeStyle))),
                ('PieShowLabel', rng.random() < 0.5), ('PieHole', rng.choice([0, 0.4, 0.9])),
                ('ExplodeBiggest', rng.random() < 0.5), ('ExplodeIndex', rng.choice([-1, 0, 2, 'x'])),
                ('ExplodeIndexes', rng.choice([[], [0, 1], [5]])), ('Name', rng.choice(TEXTS)),
            ])
            setattr(series, name, value)
            if rng.random() < 0.5:
                chart.Title = rng.choice(TEXTS)  # a redraw
            return f'series.{name}'
        if r < 0.75:
            # the application damages the point lists (its own, or the figure's)
            target = rng.choice([series.X, series.Y])
            kind = rng.randrange(4)
            if kind == 0:
                target.clear()
            elif kind == 1 and target:
                target[rng.randrange(len(target))] = rng.choice([0, 'z', None])
            elif kind == 2:
                target.append(1)
            else:
                data = chart.ui.figure.get('data') if isinstance(chart.ui.figure, dict) else None
                if data:
                    trace = rng.choice(data)
                    for key in ('x', 'y', 'labels', 'values'):
                        if isinstance(trace.get(key), list) and trace[key]:
                            if rng.random() < 0.5:
                                trace[key].clear()
                            else:
                                trace[key][0] = 'damaged'
            if rng.random() < 0.6:
                chart.AddXY(series, 1, 1)
            return f'damage {kind}'
        if r < 0.85:
            series.X, series.Y = rng.choice([([1, 2], [3, 4]), ([], []), (['a'], [1, 2]),
                                               (hostile_sequences([1, 2])['list OtherIter'], [1, 2])])
            chart.AddXY(series, 3, 3)
            return 'new point lists'
        chart.LoadPicture(rng.choice(['https://example.com/a.png', '/no/such/file.png']))
        if rng.random() < 0.5:
            chart.ClearPicture()
        return 'picture'

    def op_banner(self, rng) -> str:
        banner = self.pick(rng, self.banners)
        if banner is None:
            return 'no banner'
        r = rng.randrange(9)
        if r == 0 and banner.Medias.Count < 10:
            banner.Medias.Add(rng.choice(['x.png', 'y.MP4', 'z.webm?a=1', 'w.gif#f', '']))
        elif r == 1:
            banner.Medias.Delete(rng.randint(-1, banner.Medias.Count))
        elif r == 2:
            banner.Next()
        elif r == 3:
            banner.Prior()
        elif r == 4:
            banner.Goto(rng.randint(-1, banner.Medias.Count))
        elif r == 5:
            (banner.Play if rng.random() < 0.5 else banner.Stop)()
        elif r == 6:
            banner.Interval = rng.choice([0.5, 2, 5])
        elif r == 7:
            banner.Home()
        else:
            banner.Visible = rng.random() < 0.8
        return f'banner {r}'

    def op_pages(self, rng) -> str:
        pages = self.pick(rng, self.page_controls)
        if pages is None:
            return 'no page control'
        sheets = [s for s in pages.children if isinstance(s, mirk.TTabSheet)]
        r = rng.randrange(8)
        if r == 0 and len(sheets) < 8:
            sheet = self.add(pages.NewTabSheet(rng.choice(['new', 'first', 'other', ''])), self.containers)
            return f'new sheet {sheet.Caption!r}'
        if r == 1:
            pages.ActivePageIndex = rng.randint(-1, len(sheets))
            return 'ActivePageIndex'
        if not sheets:
            return 'no sheets'
        sheet = rng.choice(sheets)
        if r == 2:
            sheet.Visible = rng.random() < 0.7
        elif r == 3:
            sheet.Caption = rng.choice(['first', 'second', 'renamed', '<i>x</i>'])
        elif r == 4:
            sheet.SetIcon(rng.choice(['i.png', None, '']), rng.choice([16, 24, '2em']))
        elif r == 5:
            sheet.SetFont(rng.choice(FONTS), rng.choice([None, 12, 18]), rng.choice(COLORS))
        elif r == 6:
            sheet.Enabled = rng.random() < 0.7
        else:
            self.deliver(pages.tabs_ui, 'update:model-value', self.plausible_value(rng, pages.tabs_ui))
        return f'sheet {r}'

    def op_memo(self, rng) -> str:
        memo = self.pick(rng, self.memos)
        if memo is None:
            return 'no memo'
        r = rng.randrange(5)
        if r == 0:
            if len(memo.Lines) > 50:
                memo.Lines.Clear()
            memo.Lines.Add(rng.choice(TEXTS))
        elif r == 1:
            memo.Lines.Delete(rng.randint(-1, len(memo.Lines)))
        elif r == 2:
            memo.Lines.Clear()
        elif r == 3:
            memo.Text = rng.choice(TEXTS + [None, 'a\nb\nc'])
        else:
            memo.Lines.Strings.append('direct')
            memo.Lines.Add('then')
        return f'memo {r}'

    def op_grid(self, rng) -> str:
        grid = self.pick(rng, self.grids)
        if grid is None:
            return 'no grid'
        if rng.random() < 0.5:
            setattr(grid, rng.choice(['Cols', 'Rows']), rng.randint(1, 4))
            return 'shape'
        if len(self.comps) < MAX_COMPONENTS:
            cell = grid.Grid(rng.randint(0, 4), rng.randint(1, 4))
            self.add(mirk.TLabel(cell, 'in cell'))
        return 'cell'

    def op_media(self, rng) -> str:
        r = rng.randrange(6)
        image = self.pick(rng, self.images)
        player = self.pick(rng, self.players)
        if r == 0 and image is not None:
            image.LoadImage(rng.choice(['b.png', '', None, 'c.svg']))
        elif r == 1 and image is not None:
            image.Clear()
        elif r == 2 and image is not None:
            image.DisplayStyle = rng.choice(list(mirk.TImageDisplayStyle) + ['fade'])
            image.Stretch = rng.random() < 0.5
            self.deliver(image.img_obj, rng.choice(['load', 'error']), {})
        elif r == 3 and player is not None:
            player.LoadMedia(rng.choice(['a.mp3', 'b.mp4', 'https://youtu.be/abcdefghijk',
                                         'https://www.youtube.com/watch?v=x', 'c.ogg']))
        elif r == 4 and player is not None:
            (player.Play if rng.random() < 0.5 else player.Pause)()
        elif player is not None:
            player.Volume = rng.choice([0, 30, 120])
        return f'media {r}'

    def op_panel(self, rng) -> str:
        panel = self.pick(rng, self.panels)
        if panel is None:
            return 'no panel'
        r = rng.randrange(4)
        if r == 0:
            panel.handle_sync_all(rng.randint(0, 300), rng.randint(0, 300), rng.randint(10, 300),
                                  rng.choice([50, '80', -1]))
        elif r == 1:
            panel.DragDrop, panel.Sizeable = rng.random() < 0.5, rng.random() < 0.5
        elif r == 2:
            self.deliver(panel.ui, 'mouseup', self.plausible_args(rng, panel.ui, 'mouseup'))
        else:
            self.deliver(panel.ui, 'dragend', self.plausible_args(rng, panel.ui, 'dragend'))
        return f'panel {r}'

    # ---- the page's structure ---------------------------------------------------------------------

    def op_create(self, rng) -> str:
        if len(self.comps) >= MAX_COMPONENTS:
            return 'full'
        parent = self.pick_parent(rng)
        kind = rng.randrange(12)
        if kind == 0:
            comp = self.add(mirk.TListBox(parent), self.boxes)
            for i in range(rng.randint(0, 4)):
                comp.Items.Add(f'new {i}')
        elif kind == 1:
            comp = self.add(mirk.TPanel(parent, 100, 80), self.containers, self.panels)
        elif kind == 2:
            comp = self.add(mirk.THLayout(parent), self.containers)
        elif kind == 3:
            comp = self.add(plot.TChart(parent, 'new chart'), self.charts)
            comp.AddXY(comp.AddBarSeries('b'), 'a', 1)
        elif kind == 4:
            comp = self.add(slide.TBanner(parent), self.banners)
            comp.Medias.Add('n.png')
        elif kind == 5:
            comp = self.add(mirk.TPageControl(parent), self.containers, self.page_controls)
            self.add(comp.NewTabSheet('p'), self.containers)
        elif kind == 6:
            comp = self.add(mirk.TMemo(parent), self.memos)
        elif kind == 7:
            comp = self.add(mirk.TImage(parent, 'n.png'), self.containers, self.images)
        else:
            cls = rng.choice([mirk.TLabel, mirk.TButton, mirk.TEdit, mirk.TCheckBox, mirk.TRadioButton,
                              mirk.TSlideBar, mirk.TProgressBar, mirk.TComboBox])
            comp = self.add(cls(parent))
        if rng.random() < 0.5:
            comp.Align = rng.choice(VALID['Align'])
        return f'{type(comp).__name__} in {type(parent).__name__}'

    def op_surgery(self, rng) -> str:
        """The application's own changes to the framework's elements under the components."""
        box = self.pick_box(rng)
        r = rng.randrange(6)
        if box is not None and r == 0:
            box.list_container.clear()
        elif box is not None and r == 1:
            rows = box.list_container.default_slot.children
            if rows:
                box.list_container.remove(rng.choice(rows))
        elif box is not None and r == 2:
            with box.list_container:
                ui.label('foreign')
        elif box is not None and r == 3:
            rows = box.list_container.default_slot.children
            if len(rows) > 1:
                rows[-1].move(target_index=0)
        elif r == 4:
            comp = self.pick_comp(rng)
            comp.ui.update()
        else:
            comp = self.pick_comp(rng)
            with comp.ui:
                ui.label('added by the application')
        return f'surgery {r}'

    def op_timer(self, rng) -> str:
        r = rng.randrange(5)
        if r == 0 and len(self.timers) < MAX_TIMERS:
            timer = mirk.TTimer(rng.choice([0.02, 0.05, 0.2]))
            timer.onTimer = rng.choice([self.react, self.react_method, None, lambda: None])
            self.timers.append(timer)
            timer.Enabled = rng.random() < 0.7
            return 'new timer'
        timer = self.pick(rng, self.timers)
        if timer is None:
            return 'no timer'
        if r == 1:
            timer.Interval = rng.choice([0.02, 0.05, 0.1, 0.3])
        elif r == 2:
            (timer.start if rng.random() < 0.6 else timer.stop)()
        elif r == 3:
            timer.Enabled = not timer.Enabled
        else:
            timer._tick()  # a tick now
        return f'timer {r}'

    def op_nested(self, rng) -> str:
        """Reacting handlers on controls whose changes fire events, then a change that sets them off."""
        comps = [c for c in self.comps if isinstance(c, (mirk.TCheckBox, mirk.TComboBox, mirk.TRadioButton,
                                                          mirk.TMemo, mirk.TDateComboBox))]
        if not comps:
            return 'none'
        for comp in rng.sample(comps, min(3, len(comps))):
            for name in ('onChange', 'onClick'):
                if name in self.events(type(comp)):
                    setattr(comp, name, rng.choice([self.react, self.react_method, functools.partial(self.react)]))
        comp = rng.choice(comps)
        if isinstance(comp, (mirk.TCheckBox, mirk.TRadioButton)):
            comp.Checked = not comp.Checked
        elif isinstance(comp, mirk.TComboBox):
            comp.ItemIndex = rng.randint(0, 3)
        elif isinstance(comp, mirk.TMemo):
            comp.Lines.Add('nested')
        else:
            comp.Date = '2024-03-0' + str(rng.randint(1, 9))
        return f'nested {type(comp).__name__}'

    def op_recursion(self, rng) -> str:
        """A handler whose change sets itself off again, without end: a RecursionError, somewhere."""
        kinds = {
            'check': (mirk.TCheckBox, 'onChange', lambda c: (lambda: setattr(c, 'Checked', not c.Checked)),
                      lambda c: setattr(c, 'Checked', not c.Checked)),
            'memo': (mirk.TMemo, 'onChange', lambda c: (lambda Sender: Sender.Lines.Add('again')),
                     lambda c: c.Lines.Add('first')),
            'combo': (mirk.TComboBox, 'onChange', lambda c: (lambda Sender: setattr(Sender, 'ItemIndex', 1 - Sender.ItemIndex)),
                      lambda c: setattr(c, 'ItemIndex', 0 if c.ItemIndex else 1)),
            'radio': (mirk.TRadioButton, 'onClick', lambda c: (lambda Sender: setattr(Sender, 'Checked', not Sender.Checked)),
                      lambda c: setattr(c, 'Checked', True)),
            'listbox': (mirk.TListBox, 'onClick', lambda c: (lambda: c._on_item_click(0)),
                        lambda c: c._on_item_click(0)),
        }
        name = rng.choice(sorted(kinds))
        cls, event, handler, start = kinds[name]
        comps = [c for c in self.comps if type(c) is cls]
        if not comps:
            return f'no {name}'
        comp = rng.choice(comps)
        setattr(comp, event, handler(comp))
        try:
            start(comp)
        finally:
            setattr(comp, event, None)
            if isinstance(comp, mirk.TMemo) and len(comp.Lines) > 50:
                comp.Lines.Clear()
        return name

    def op_serialize(self, rng) -> str:
        """What a page load serializes: every element, or one component's."""
        if rng.random() < 0.2:
            for el in list(self.client.elements.values()):
                el._to_dict()
            return 'whole page'
        comp = self.pick_comp(rng)
        for el in lines_of(comp):
            el._to_dict()
        return type(comp).__name__

    async def op_run_loop(self, rng) -> str:
        r = rng.random()
        if r < 0.6:
            for _ in range(rng.randint(1, 5)):
                await asyncio.sleep(0)
            return 'turns'
        delay = rng.choice([0.001, 0.005, 0.02]) if r < 0.95 else 0.12  # past a binding refresh
        await asyncio.sleep(delay)
        self.join_threads()
        return f'sleep {delay}'

    def op_gc(self, rng) -> str:
        generation = rng.choice([0, 1, 2])
        gc.collect(generation)
        return f'gc {generation}'

    def op_check_rows(self, rng) -> str:
        """A list box of plain strings, rebuilt from scratch, shows exactly its strings."""
        box = self.pick_box(rng)
        if box is None:
            return 'no box'
        items = box.Items
        strings = getattr(items, '_items', None)
        if type(items).__name__ != '_ListBoxStrings' or items._owner is not box \
                or type(strings).__name__ != '_ListBoxList' or not all(type(s) is str for s in strings):
            return 'not plain'
        box._shown = None  # no record: every row is compared
        try:
            box._refresh_items()
        except Exception as e:
            return f'rebuild raised {type(e).__name__}'  # a setting it cannot use: the rows stand
        rows = list(box.list_container.default_slot.children)
        texts = []
        for row in rows:
            labels = [c for c in row.default_slot.children if isinstance(c, ui.label)]
            texts.append(labels[0].text if len(labels) == 1 else None)
        expected = list(strings)
        if texts != expected:
            raise Failure(f'list box rows {texts[:8]!r}... ({len(texts)}) after a full rebuild, strings '
                          f'{expected[:8]!r}... ({len(expected)})')
        return f'{len(rows)} rows'

    def op_stale(self, rng) -> str:
        """A component of a page that is gone, used again."""
        comp = self.pick(rng, self.stale)
        if comp is None:
            return 'none'
        r = rng.random()
        if r < 0.4:
            names = self.writable(type(comp))
            if names:
                name = rng.choice(names)
                setattr(comp, name, self.valid_value(rng, comp, name))
        elif r < 0.7 and isinstance(comp, mirk.TListBox):
            comp.Items.Add('late')
        elif isinstance(comp, plot.TChart) and comp._series:
            comp.AddXY(comp.Series(0), 1, 2)
        else:
            comp.Visible = not comp.Visible
        return type(comp).__name__

    async def op_new_page(self, rng) -> str:
        self.join_threads()
        await self.open_page()
        return f'page {self.generation}'

    # ---- application finalizers ---------------------------------------------------------------------

    def op_finalizer(self, rng) -> str:
        """Application objects that change the page when they are freed: in a reference cycle (so the
        garbage collector frees them, at whatever allocation it runs) with a __del__, or watched by
        a weak reference's callback."""
        world = self
        seed = rng.randrange(2 ** 32)

        def change() -> None:
            frng = random.Random(seed)
            box = world.pick_box(frng)
            r = frng.random()
            if box is not None and r < 0.5:
                if len(box.Items) > MAX_ROWS:
                    box.Items.Clear()
                box.Items.Add('from a finalizer')
            elif box is not None and r < 0.7:
                box.ItemIndex = frng.randint(-1, 3)
            else:
                label = world.pick(frng, [c for c in world.comps if isinstance(c, mirk.TLabel)])
                if label is not None:
                    label.Caption = f'finalized {frng.random()}'

        class Finalized:
            def __init__(self) -> None:
                self.me = self

            def __del__(self) -> None:
                try:
                    change()
                except Exception:
                    pass

        class Watched:
            def __init__(self) -> None:
                self.me = self

        def callback(_ref) -> None:
            try:
                change()
            except Exception:
                pass

        for _ in range(rng.randint(1, 4)):
            if rng.random() < 0.5:
                Finalized()
            else:
                watched = Watched()
                self.watchers.append(weakref.ref(watched, callback))
                del watched
        del self.watchers[:-50]
        return 'garbage left'

    # ---- threads ----------------------------------------------------------------------------------

    def op_thread(self, rng) -> str:
        """Property sets from a worker thread, while the loop goes on."""
        if len(self.threads) >= 2:
            self.join_threads()
        targets = [c for c in self.comps if isinstance(c, (mirk.TLabel, mirk.TProgressBar, mirk.TPanel))]
        seed = rng.randrange(2 ** 32)

        def work() -> None:
            trng = random.Random(seed)
            for _ in range(trng.randint(5, 40)):
                comp = trng.choice(targets)
                name = trng.choice(['Color', 'FontColor', 'Left', 'Visible', 'Caption', 'Position', 'Opacity'])
                if name not in self.writable(type(comp)):
                    continue
                try:
                    setattr(comp, name, self.valid_value(trng, comp, name))
                except Exception as e:
                    if isinstance(e, SystemError):
                        self.failures.append(f'{self.where()} SystemError in a thread: {e}')
        thread = threading.Thread(target=work, daemon=True)
        self.threads.append(thread)
        thread.start()
        return 'thread'

    def join_threads(self) -> None:
        for thread in self.threads:
            thread.join()
        self.threads.clear()

    # ---- the run ----------------------------------------------------------------------------------

    def where(self) -> str:
        return f'seed {self.seed} op {self.index}'

    def note(self, kind: str, e: BaseException) -> None:
        self.errors[(kind, type(e).__name__)] += 1
        self.messages[f'{type(e).__name__}: {str(e)[:70]}'] += 1
        if isinstance(e, SystemError):
            self.failures.append(f'{self.where()} {kind}: SystemError {e}')
            print(f'FAIL {self.failures[-1]}', flush=True)
            traceback.print_exc()

    def handler_exception(self, e: BaseException) -> None:
        """An exception the framework caught: from a handler, a timer, a task, or its outbox."""
        self.handler_errors[type(e).__name__] += 1
        if isinstance(e, SystemError):
            self.failures.append(f'{self.where()} a handler raised SystemError {e}')
            print(f'FAIL {self.failures[-1]}', flush=True)
        # an element that cannot be serialized stops every later update of its page
        frames = [(frame.f_code.co_filename, frame.f_code.co_name) for frame, _ in traceback.walk_tb(e.__traceback__)]
        in_outbox = any(name.endswith(('nicegui/outbox.py', 'nicegui\\outbox.py')) and function in ('loop', '<dictcomp>')
                        for name, function in frames[:3])
        # except where the framework compares a value element's value, which this run made a
        # hostile object of its own (an application's assignment, or a forged event's argument
        # that no browser can send): the framework's own element fails the same way with it
        planted = isinstance(e, Boom) and any(name.endswith('value_element.py') for name, _ in frames)
        # and except where a worker thread changed the page while the outbox read its updates: the
        # framework's outbox is not safe from other threads, and reads them again at its next round
        raced = self.args.threads and isinstance(e, RuntimeError) and 'changed size during iteration' in str(e)
        if in_outbox and not planted and not raced and not self.outbox_failed:
            self.outbox_failed = True  # once: the outbox fails the same way at every round after
            self.failures.append(f'{self.where()} the outbox of the page failed: {type(e).__name__}: {e}')
            print(f'FAIL {self.failures[-1]}', flush=True)
            traceback.print_exception(e)

    def answer_javascript(self, _match):
        """The browser's answer to a script the page awaits: plausible or forged."""
        rng = self.hrng
        r = rng.random()
        if r < 0.5:
            return {'w': rng.randint(10, 400), 'h': rng.randint(10, 300)}
        if r < 0.7:
            return [rng.randint(0, 300) for _ in range(rng.choice([4, 5]))]
        return self.hostile_value(rng)

    async def run(self, ops: int, log, trace_from: int | None) -> None:
        weights = [w for w, _, _ in self.ops]
        started = time.monotonic()
        for self.index in range(ops):
            _, kind, op = self.rng.choices(self.ops, weights)[0]
            self.kinds[kind] += 1
            if log is not None:
                log.write(f'{self.seed} {self.index} {kind}\n')
            try:
                with self.form.ui:
                    result = op(self.rng)
                if inspect.isawaitable(result):
                    result = await result
                detail = result
            except Failure as e:
                self.failures.append(f'{self.where()} {kind}: {e}')
                print(f'FAIL {self.failures[-1]}', flush=True)
                detail = 'FAILED'
            except Exception as e:
                self.note(kind, e)
                detail = f'raised {type(e).__name__}'
            if trace_from is not None and self.index >= trace_from:
                print(f'OP {self.index} {kind}: {detail}', flush=True)
            if self.index % 100 == 0:
                arm_watchdog(self.args.watchdog)
            if self.args.page_every and self.index % self.args.page_every == self.args.page_every - 1:
                self.kinds['new_page'] += 1
                await self.op_new_page(self.rng)
            if self.index % 5000 == 0 or self.index == ops - 1:
                elapsed = time.monotonic() - started
                print(f'AT {self.index} page {self.generation} components {len(self.comps)} '
                      f'{elapsed:.0f} s', flush=True)
        self.join_threads()
        arm_watchdog(0)


class ContextVariableProbe:
    """Stands in for one of the framework's context variables (the binding update's, the request's)
    and counts the sets and resets made while the garbage collector runs (by a finalizer or a weak
    reference's callback). Before Python 3.12 the collector can run inside a context variable's
    set, at any allocation there, and a set of the same context's variables from the code it runs
    frees the variables' mapping the outer set is still reading (CPython issue 148891): such sets
    are what can crash there."""

    def __init__(self, var, world: World, name: str) -> None:
        self._var, self._world, self._name = var, world, name

    def _count(self) -> None:
        if self._world.collecting == threading.get_ident():
            self._world.sets_in_collection[self._name] += 1

    def set(self, value):
        self._count()
        return self._var.set(value)

    def reset(self, token) -> None:
        self._count()
        self._var.reset(token)

    def get(self, *default):
        return self._var.get(*default)


def watch_context_variables(world: World) -> None:
    """Counts the framework's context variable sets made while the garbage collector runs."""
    from nicegui import storage  # pylint: disable=import-outside-toplevel

    def on_collection(phase: str, _info: dict) -> None:
        world.collecting = threading.get_ident() if phase == 'start' else None
    gc.callbacks.append(on_collection)
    binding.propagation_visited = ContextVariableProbe(binding.propagation_visited, world, 'binding update')
    storage.request_contextvar = ContextVariableProbe(storage.request_contextvar, world, 'request')


def arm_watchdog(seconds: float) -> None:
    """Ends the process, with every thread's stack, when it uses more than `seconds` of processor
    time from now on (SIGXCPU: code that loops for ever), or when 10 times as many seconds pass
    (a deadlock). A process that waits for a busy machine uses little processor time meanwhile,
    and is not ended. 0: no watchdog."""
    _, hard = resource.getrlimit(resource.RLIMIT_CPU)
    if not seconds:
        resource.setrlimit(resource.RLIMIT_CPU, (hard, hard))
        faulthandler.cancel_dump_traceback_later()
        return
    usage = resource.getrusage(resource.RUSAGE_SELF)
    soft = int(usage.ru_utime + usage.ru_stime + seconds) + 1
    if hard != resource.RLIM_INFINITY:
        soft = min(soft, hard)
    resource.setrlimit(resource.RLIMIT_CPU, (soft, hard))
    faulthandler.dump_traceback_later(10 * seconds, exit=True)


def _camel(event_type: str) -> str:
    head, *rest = event_type.split('-')
    return head + ''.join(part.title() for part in rest)


async def main(args) -> int:
    logging.getLogger('nicegui').setLevel(logging.CRITICAL)
    warnings.simplefilter('ignore')
    log = open(args.log, 'w', buffering=1, encoding='utf-8') if args.log else None  # pylint: disable=consider-using-with
    started = time.monotonic()
    async with user_simulation() as user:
        world = World(args.seed, user, args)
        core.app._exception_handlers[:] = [world.handler_exception]
        # the scripts whose answer the page awaits (a panel's size, an image's pause)
        for pattern in (r'.*offsetWidth', r'.*setTimeout\(resolve'):
            user.javascript_rules[re.compile(pattern, re.DOTALL)] = world.answer_javascript
        if args.threads:
            sys.setswitchinterval(1e-5)
        watch_context_variables(world)
        await world.open_page()
        await world.run(args.ops, log, args.trace_from)
        await asyncio.sleep(0.2)  # what the last operations started
        for task in asyncio.all_tasks():
            if task is not asyncio.current_task():
                task.cancel()
    if log is not None:
        log.write(f'{args.seed} end\n')
        log.close()
    elapsed = time.monotonic() - started
    print('kinds:', ' '.join(f'{k}={n}' for k, n in sorted(world.kinds.items())))
    print('raised:', ' '.join(f'{k}/{e}={n}' for (k, e), n in world.errors.most_common(25)))
    print('handler exceptions:', dict(world.handler_errors))
    for message, n in world.messages.most_common(12):
        print(f'  {n:6d}  {message}')
    kinds = {kind: world.kinds[kind] for _, kind, _ in world.ops}
    print('context variable sets while the garbage collector ran:', dict(world.sets_in_collection))
    print('COVERAGE', json.dumps({'kinds': kinds, 'bound_rows': world.bound_rows,
                                  'sets_in_collection': world.sets_in_collection}))
    print(f'DONE {args.ops} seed {args.seed} pages {world.generation} {elapsed:.1f} s', flush=True)
    return 1 if world.failures else 0


def parse(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split('\n\n')[0])
    parser.add_argument('--seed', type=int, default=1)
    parser.add_argument('--ops', type=int, default=5000)
    parser.add_argument('--log', help='write every operation (seed, index, kind) to this file before it runs')
    parser.add_argument('--watchdog', type=float, default=300,
                        help='end the run (with every thread\'s stack) when 100 operations use more than this many '
                             'seconds of processor time, or take 10 times as long; 0: never')
    parser.add_argument('--trace-from', type=int, default=None, help='print every operation from this index on')
    parser.add_argument('--page-every', type=int, default=0, help='also open a new page after every this many operations')
    parser.add_argument('--finalizers', action='store_true',
                        help='also leave application objects whose finalizers change the page to the garbage collector')
    parser.add_argument('--threads', action='store_true', help='also set properties from worker threads')
    return parser.parse_args(argv)


if __name__ == '__main__':
    faulthandler.enable()
    # the processor time limit of the watchdog: every thread's stack, then the signal's own end
    faulthandler.register(signal.SIGXCPU, all_threads=True, chain=True)
    sys.exit(asyncio.run(main(parse())))
