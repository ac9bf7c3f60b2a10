"""Small components and look-ups shared by the core and control tests."""
from __future__ import annotations

from nicegui import ui
from nicegui.events import GenericEventArguments

from lumvane.Lumvanemirk import TComponent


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


def event_args(element, args: dict) -> GenericEventArguments:
    return GenericEventArguments(sender=element, client=element.client, args=args)


def style_of(component) -> dict:
    return dict(component.ui._style)  # pylint: disable=protected-access


def plain_parent(form) -> TComponent:
    """A plain component with an element, to serve as a (disableable) parent."""
    holder = TComponent(form)
    with form.ui:
        holder.ui = ui.column()
    return holder
