"""The form: root column, creation hook, kiosk task, asynchronous renderer, snippets sent."""
from __future__ import annotations

import asyncio
import re

import pytest
from nicegui import ui
from nicegui.testing import User

from helpers.components import Box
from helpers import open_form_page, run_pending_tasks, run_script, sent_javascript, wait_until
from lumvane.Lumvanemirk import TForm, TTimer

ROOT_STYLE = {
    'width': '100vw', 'max-width': '100%', 'height': '100vh', 'margin': '0', 'padding': '0', 'overflow': 'hidden', 'display': 'flex',
    'flex-direction': 'column', 'background-color': 'white',
}
RENDER_STYLE = {**ROOT_STYLE, 'user-select': 'none', '-webkit-user-select': 'none', 'cursor': 'default'}
FULL_SCREEN = [['requestFullscreen', 'documentElement']]  # what the kiosk's script does


def effects(snippets: list[str], **page) -> list:
    """What each sent snippet does to a page (``run_script``)."""
    return [run_script(code, **page)['log'] for code in snippets]


async def open_form(user: User, make=TForm, path='/'):
    """Serves a page that builds one form with ``make()`` and returns it."""
    return await open_form_page(user, lambda form: form, path=path, make_form=make)


async def wait_for_javascript(user: User, count: int = 1) -> list[str]:
    """The snippets sent so far, once at least `count` arrived (or after about two seconds)."""
    await wait_until(lambda: len(sent_javascript(user)) >= count)
    return sent_javascript(user)


def page_roots(user: User):
    return [element for element in user.client.content if 'mirk-form' in element._classes]


async def test_new_form_defaults_and_root_column(user: User):
    form = await open_form(user)
    assert (form.url, form.Caption, form.is_kiosk, form.children, form.icon) == ('/', 'MIRK Form', False, [], None)
    assert list(vars(form)) == ['_form_guid', 'url', '_caption', 'is_kiosk', 'children', 'ui']
    guid = form.FormGUID
    assert re.fullmatch('[0-9A-F]{16}', guid) and guid[12] == '4' and form.FormGUID == guid
    assert isinstance(form.ui, ui.column) and form.ui._classes == ['nicegui-column', 'mirk-form']
    assert form.ui._style == ROOT_STYLE
    assert page_roots(user) == [form.ui]
    assert sent_javascript(user) == []
    with pytest.raises(AttributeError):
        form.FormGUID = 'X'


async def test_each_form_draws_its_own_identifier(page):
    forms = await page(lambda form: [form, TForm()])
    assert forms[0].FormGUID != forms[1].FormGUID


async def test_constructor_arguments_are_stored_and_favicon_has_no_effect(user: User):
    form = await open_form(user, lambda: TForm('/app', 7, 0, favicon='/x.ico'))
    assert (form.url, form.Caption, form.is_kiosk, form.icon) == ('/app', 7, 0, None)
    await run_pending_tasks()
    assert sent_javascript(user) == []


async def test_on_create_runs_once_after_the_root_column_exists(user: User):
    events = []

    class App(TForm):
        def onCreate(self):
            events.append(('onCreate', self.ui, dict(self.ui._style)))
            self.first = Box(self)
            self.second = Box(self)

    form = await open_form(user, App)
    assert events == [('onCreate', form.ui, ROOT_STYLE)]
    assert form.children == [form.first, form.second]
    assert [box.ui for box in form.children] == list(form.ui)
    await user.should_see('box')


async def test_caption_sends_the_title_while_the_loop_runs(user: User):
    form = await open_form(user)
    with user.client:
        form.Caption = 'Report "Q1" \\ 2026\nline\u2028end'
        form.Caption = 42
    await run_pending_tasks()
    assert effects(sent_javascript(user)) == [[['title', 'Report "Q1" \\ 2026\nline\u2028end']], [['title', '42']]]
    assert form.Caption == 42


def test_caption_without_running_loop_is_only_stored():
    from nicegui import core
    assert core.loop is None or not core.loop.is_running()
    form = TForm.__new__(TForm)
    form.Caption = 'stored'
    assert form.Caption == 'stored' and form._caption == 'stored'


async def test_icon_snippet_sets_the_address_as_given(user: User):
    form = await open_form(user)
    with user.client:
        form.icon = "/static/it's\\.png\t\r\x01\u2029\"é"
    await run_pending_tasks()
    [done] = effects(sent_javascript(user))
    link = {'tagName': 'link', 'type': 'image/x-icon', 'rel': 'shortcut icon', 'href': form.icon}
    assert len(done) == 2 and done[-1] == ['appendChild', 'head', link]  # the address, and nothing else
    assert form.icon == "/static/it's\\.png\t\r\x01\u2029\"é"


async def test_show_and_close(user: User):
    form = await open_form(user)
    form.url = '/other"page'
    with user.client:
        form.Show(True)
        form.Show(1)
        form.Close()
    await run_pending_tasks()
    *shown, close = sent_javascript(user)
    assert effects(shown) == [[['open', '/other"page', '_blank']]] * 2
    # a window that another one opened closes; any other goes back, or to the start page
    assert effects([close], opener=True) == [[['close']]]
    assert effects([close], history=2) == [[['back']]]
    assert effects([close]) == [[['location', '/']]]


async def test_show_in_the_same_tab_navigates(user: User):
    @ui.page('/target')
    def _target():
        ui.label('target page')

    form = await open_form(user)
    form.url = '/target'
    with user.client:
        form.Show()
    await user.should_see('target page')


async def test_kiosk_mode_requests_full_screen_after_the_connection(user: User):
    form = await open_form(user, lambda: TForm(kiosk=True))
    assert effects(await wait_for_javascript(user)) == [FULL_SCREEN]
    with user.client:
        form.Kiosk_Mode()
        form._on_page_connect()
    await run_pending_tasks()
    assert effects(sent_javascript(user)) == [FULL_SCREEN] * 3


async def test_kiosk_task_reaches_its_own_page_from_another_task(user: User, page):
    coroutine = await page(lambda form: form._handle_kiosk())  # made while the page is built
    assert asyncio.iscoroutine(coroutine)
    with pytest.raises(RuntimeError):
        ui.context.client  # pylint: disable=pointless-statement  # this task has no page context
    assert await asyncio.create_task(coroutine) is None
    assert effects(await wait_for_javascript(user)) == [FULL_SCREEN]


async def test_awaited_render_adds_a_root_and_registers_the_disconnect_handler(user: User):
    created = []

    class App(TForm):
        def onCreate(self):
            created.append(self.ui)

    forms = []

    @ui.page('/')
    async def _page():
        form = App()
        forms.append(form)
        first = form.ui
        coroutine = form._render()
        assert asyncio.iscoroutine(coroutine)
        assert await coroutine is None
        assert form.ui is not first

    await user.open('/')
    form = forms[0]
    assert created == page_roots(user)
    assert len(created) == 2 and created[1] is form.ui
    assert form.ui._style == RENDER_STYLE and form.ui._classes == ['nicegui-column', 'mirk-form']
    assert len(user.client.disconnect_handlers) == 1


async def test_render_in_kiosk_mode_requests_full_screen(user: User):
    @ui.page('/')
    async def _page():
        form = TForm()
        form.is_kiosk = True
        await form._render()

    await user.open('/')
    assert effects(await wait_for_javascript(user)) == [FULL_SCREEN]


async def test_disconnect_stops_only_the_timers_among_children(user: User):
    forms = []

    @ui.page('/')
    async def _page():
        form = TForm()
        forms.append(form)
        await form._render()

    await user.open('/')
    form = forms[0]
    with user.client:
        box = Box(form)
        running, stopped = TTimer(5), TTimer(5)
        running.Enabled = True
    form.children.extend([running, stopped, 'text'])
    assert running._timer is not None
    for handler in user.client.disconnect_handlers:
        user.client.safe_invoke(handler)
    assert (running.Enabled, running._timer, stopped.Enabled) == (False, None, False)
    assert box.Enabled is True


def test_on_disconnect_without_timers_does_nothing():
    form = TForm.__new__(TForm)
    form.children = ['a', None]
    assert form._on_disconnect() is None


class FakeClient:
    def __init__(self, fail: bool = False):
        self.fail = fail

    async def connected(self):
        await asyncio.sleep(0)
        if self.fail:
            raise TimeoutError('no connection')

    def __enter__(self):
        return self

    def __exit__(self, *_):
        pass

    def on_disconnect(self, handler):
        self.handler = handler


class FakeColumn:
    def __init__(self):
        self.style_calls = []

    def classes(self, name):
        self.classes_given = name
        return self

    def style(self, text):
        self.style_calls.append(text)


async def test_kiosk_task_is_a_coroutine_that_ends_quietly_when_the_connection_fails(monkeypatch):
    import collections.abc
    form = TForm.__new__(TForm)
    calls = []
    form.Kiosk_Mode = lambda: calls.append('full screen')
    monkeypatch.setattr(ui, 'context', type('Context', (), {'client': FakeClient(fail=True)})())
    coroutine = form._handle_kiosk()
    assert isinstance(coroutine, collections.abc.Coroutine)
    with pytest.raises(TimeoutError):
        await asyncio.create_task(coroutine)
    assert calls == []
    monkeypatch.setattr(ui, 'context', type('Context', (), {'client': FakeClient()})())
    assert await form._handle_kiosk() is None
    assert calls == ['full screen']


def test_kiosk_form_without_running_loop_fails_after_on_create(monkeypatch):
    created = []

    class App(TForm):
        def onCreate(self):
            created.append(self.ui)

    monkeypatch.setattr(ui, 'column', FakeColumn)
    monkeypatch.setattr(ui, 'context', type('Context', (), {'client': FakeClient()})())
    with pytest.raises(RuntimeError):
        App(kiosk=True)
    column, = created
    assert column.classes_given == 'mirk-form' and len(column.style_calls) == 1
    assert column.style_calls[0] == ('\n            width: 100vw; max-width: 100%; height: 100vh; margin: 0; padding: 0;\n'
                                     '            overflow: hidden; display: flex; flex-direction: column;\n'
                                     '            background-color: white;\n        ')


async def test_render_style_text(monkeypatch):
    import inspect
    client = FakeClient()
    monkeypatch.setattr(ui, 'column', FakeColumn)
    monkeypatch.setattr(ui, 'context', type('Context', (), {'client': client})())
    form = TForm.__new__(TForm)
    form.is_kiosk = False
    form.children = []
    await form._render()
    lines = ['width: 100vw;', 'max-width: 100%;', 'height: 100vh;', 'margin: 0;', 'padding: 0;', 'overflow: hidden;', 'display: flex;',
             'flex-direction: column;', 'user-select: none; ', '-webkit-user-select: none;', 'cursor: default;',
             'background-color: white;']
    assert form.ui.style_calls == ['\n' + ''.join(' ' * 12 + line + '\n' for line in lines) + ' ' * 12]
    assert str(inspect.signature(client.handler)) == '()'
    assert client.handler() is None
