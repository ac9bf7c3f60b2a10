"""The timer: real framework timers with short periods, handler fallbacks, restarts."""
from __future__ import annotations

import time

import pytest
from nicegui import ui
from nicegui.testing import User

from helpers.events import emit
from helpers import wait_until
from lumvane.Lumvanemirk import TButton, TGridLayout, TListBox, TTimer

PERIOD = 0.05


def test_new_timer():
    timer = TTimer()
    assert vars(timer) == {'_interval': 1.0, '_enabled': False, '_timer': None, 'onTimer': None}
    assert (timer.Enabled, timer.Interval) == (False, 1.0)
    assert TTimer(2).Interval == 2 and TTimer(interval=0.25).Interval == 0.25
    with pytest.raises(TypeError, match=r"^TTimer.__init__\(\) argument 'interval' must be a positive finite number "
                                        r"of seconds, not 'x'$"):
        TTimer(interval='x')  # refused here, not later in the framework timer's loop


async def test_ticks_call_the_handler_with_the_sender(client):
    with client:
        timer = TTimer(PERIOD)
        senders = []
        timer.onTimer = senders.append
        timer.Enabled = True
    assert isinstance(timer._timer, ui.timer)
    assert timer._timer.interval == PERIOD and timer._timer.callback == timer._tick
    assert await wait_until(lambda: len(senders) >= 3)
    assert set(senders) == {timer}
    timer.stop()
    assert (timer.Enabled, timer._timer) == (False, None)
    count = len(senders)
    with client:  # a framework timer of the same period: four of its ticks are four missed ones
        reference = []
        ui.timer(PERIOD, lambda: reference.append(1))
    assert await wait_until(lambda: len(reference) >= 4)
    assert len(senders) == count


@pytest.mark.parametrize('kind', ['no parameters', 'raises TypeError'])
def test_handler_forms_and_own_type_error(kind):
    calls = []
    if kind == 'no parameters':
        def handler():
            calls.append(())
    else:
        def handler(*args):
            calls.append(args)
            if args:
                raise TypeError('inside')
    timer = TTimer(PERIOD)
    timer.onTimer = handler
    timer._enabled = True
    if kind == 'no parameters':
        timer._tick()
        assert calls == [()]
    else:  # the handler's own TypeError surfaces after one call
        with pytest.raises(TypeError, match='inside'):
            timer._tick()
        assert calls == [(timer,)]


def test_other_errors_of_the_handler_propagate():
    timer = TTimer()
    timer._enabled = True
    calls = []

    def handler(sender):
        calls.append(sender)
        raise KeyError('tick')

    timer.onTimer = handler
    with pytest.raises(KeyError):
        timer._tick()
    assert calls == [timer]

    def second_fails(*args):
        raise TypeError('always')

    timer.onTimer = second_fails
    with pytest.raises(TypeError, match='always'):
        timer._tick()


@pytest.mark.parametrize(('enabled', 'handler'), [(False, 'set'), (True, None), (True, 0)])
def test_tick_calls_nothing_when_disabled_or_without_handler(enabled, handler):
    calls = []
    timer = TTimer()
    timer._enabled = enabled
    timer.onTimer = calls.append if handler == 'set' else handler
    assert timer._tick() is None
    assert calls == []


async def test_enabled_compares_by_equality_and_keeps_one_framework_timer(client):
    with client:
        timer = TTimer(5)
        timer.Enabled = 1
        first = timer._timer
        assert timer.Enabled == 1 and timer.Enabled is not True
        timer.Enabled = True
        timer.start()
        assert timer._timer is first
        assert sum(isinstance(element, ui.timer) for element in client.layout.descendants()) == 1
        timer.stop()
        timer.stop()
        assert timer.Enabled is False and timer._timer is None and first._is_canceled
        timer.start()
        assert timer.Enabled is True and timer._timer is not first
        timer.stop()


async def test_interval_change_restarts_a_running_timer_only(client):
    with client:
        timer = TTimer(5)
        timer.Interval = 1  # equal to 5? no: stored, not running
        assert timer.Interval == 1 and timer._timer is None
        timer.Interval = 1.0  # equal: nothing
        assert type(timer.Interval) is int
        timer.start()
        first = timer._timer
        with pytest.raises(TypeError):
            timer.Interval = True  # no number of seconds: refused, no restart
        assert timer._timer is first and timer.Interval == 1
        timer.Interval = PERIOD
        assert timer._timer is not first and timer._timer.interval == PERIOD
        assert first._is_canceled  # pylint: disable=protected-access
        ticks = []
        timer.onTimer = lambda: ticks.append(1)
        assert await wait_until(lambda: len(ticks) >= 2)
        timer.stop()


def test_cancel_errors_are_ignored():
    class Failing:
        def cancel(self):
            raise RuntimeError('cancel failed')

    timer = TTimer()
    timer._enabled = True
    timer._timer = Failing()
    timer.stop()
    assert (timer.Enabled, timer._timer) == (False, None)


async def test_timer_creation_errors_reach_the_caller():
    timer = TTimer()
    with pytest.raises(RuntimeError):  # no page context in this task
        timer.Enabled = True
    assert (timer.Enabled, timer._timer) == (False, None)  # not running, and not said to be


async def test_first_tick_comes_one_period_after_the_start_and_after_an_interval_change(client):
    with client:
        timer = TTimer(0.3)
        ticks = []
        timer.onTimer = lambda: ticks.append(time.monotonic())
        started = time.monotonic()
        timer.start()
    assert await wait_until(lambda: ticks)
    assert ticks[0] - started >= 0.29  # no tick at the start
    with client:
        timer.Interval = 0.4  # a new period starts: no tick at the change either
    changed, count = time.monotonic(), len(ticks)
    assert await wait_until(lambda: len(ticks) > count)
    assert ticks[count] - changed >= 0.39  # the first tick after the change
    timer.stop()


def ticking_timer() -> tuple[TTimer, list]:
    timer = TTimer(PERIOD)
    ticks: list = []
    timer.onTimer = lambda: ticks.append(1)
    return timer, ticks


async def keeps_ticking(timer: TTimer, ticks: list) -> bool:
    count = len(ticks)
    return await wait_until(lambda: len(ticks) >= count + 3)


async def test_timer_started_from_a_list_box_click_survives_the_row_rebuild(user: User, page):
    box = await page(TListBox)
    box.Items.Add('a')
    box.Items.Add('b')
    timer, ticks = ticking_timer()
    box.onClick = timer.start
    row = box.list_container.default_slot.children[1]
    emit(row, 'click')  # the click handler runs inside the list's rows
    assert timer.Enabled is True
    box.Items.Add('c')  # clears and rebuilds every row
    assert not timer._timer.is_deleted  # pylint: disable=protected-access
    assert await keeps_ticking(timer, ticks)
    timer.stop()


async def test_timer_started_from_a_grid_cell_survives_new_cells(user: User, page):
    def build(form):
        grid = TGridLayout(form)
        grid.Cols = 2
        return grid, TButton(grid.Grid(1, 2), 'Go')

    grid, button = await page(build)
    timer, ticks = ticking_timer()
    button.onClick = timer.start
    emit(button.ui, 'click')  # the click handler runs inside the grid cell
    assert timer.Enabled is True
    grid.Cols = 3
    grid.Rows = 2  # every cell is deleted and made again
    assert not timer._timer.is_deleted  # pylint: disable=protected-access
    assert timer._timer.parent_slot.parent is user.client.content  # pylint: disable=protected-access
    assert await keeps_ticking(timer, ticks)
    timer.stop()
