"""Small components and look-ups shared by the core and control tests."""
from __future__ import annotations

from nicegui import ui
from nicegui.events import GenericEventArguments

from lumvane.Lumvanemirk import TComponent

# The style a visual component starts with (its own declarations come on top).
BASE_STYLE = {
    'pointer-events': 'auto',
    'opacity': '1.0 !important',
    'filter': 'none',
    'display': 'block',
    'font-family': 'Arial',
    'font-size': '14px',
    'color': 'black',
}


class Box(TComponent):
    """A minimal visual component: one label element, built by the construction protocol."""

    def __init__(self, parent=None, bind: bool = False):
        super().__init__(parent)
        with self._get_container():
            self.ui = ui.label('box')
        if bind:
            self._bind_events()
        self._apply_visual_style()


class Column(TComponent):
    """A plain container component: a column element in its parent's element."""

    def __init__(self, parent=None):
        super().__init__(parent)
        with self._get_container():
            self.ui = ui.column()
        self._apply_visual_style()


class Plain(TComponent):
    """A component that never gets an element."""


def event_args(element, args: dict) -> GenericEventArguments:
    """The framework's arguments of a browser event on ``element``."""
    return GenericEventArguments(sender=element, client=element.client, args=args)


def style_of(component) -> dict:
    """A copy of the component's element style."""
    return dict(component.ui._style)  # pylint: disable=protected-access


def plain_parent(form) -> TComponent:
    """A plain component with an element, to serve as a (disableable) parent."""
    holder = TComponent(form)
    with form.ui:
        holder.ui = ui.column()
    return holder


def own_classes(element) -> list[str]:
    """The element's classes without the framework's default ones."""
    return [c for c in element.classes if not c.startswith('nicegui-')]
