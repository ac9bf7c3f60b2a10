"""Small building blocks shared by the core tests."""
from __future__ import annotations

from nicegui import ui
from nicegui.events import GenericEventArguments

from lumvane.Lumvanemirk import TComponent, TForm


class Box(TComponent):
    """A minimal visual component: one label element, built by the construction protocol."""

    def __init__(self, parent=None, bind: bool = False):
        super().__init__(parent)
        with self._get_container():
            self.ui = ui.label('box')
        if bind:
            self._bind_events()
        self._apply_visual_style()


class Plain(TComponent):
    """A component that never gets an element."""


def fire(element, event_type: str, args: dict | None = None) -> int:
    """Dispatch a browser event through the framework's own event path to every listener of
    `event_type` on `element`; returns how many listeners got it."""
    count = 0
    for listener_id, listener in list(element._event_listeners.items()):  # pylint: disable=protected-access
        if listener.type == event_type:
            element._handle_event({'listener_id': listener_id, 'args': args or {}})  # pylint: disable=protected-access
            count += 1
    return count


def event_args(element, args: dict) -> GenericEventArguments:
    return GenericEventArguments(sender=element, client=element.client, args=args)


def style_of(component) -> dict:
    return dict(component.ui._style)  # pylint: disable=protected-access


def form_page(page_builder):
    """Registers '/' building a form and calls page_builder(form, made); returns `made`."""
    made: dict = {}

    @ui.page('/')
    def index() -> None:
        form = TForm()
        made['form'] = form
        page_builder(form, made)

    return made


def plain_parent(form) -> TComponent:
    """A plain component with an element, to serve as a (disableable) parent."""
    holder = TComponent(form)
    with form.ui:
        holder.ui = ui.column()
    return holder
