"""Opening a page in NiceGUI's simulated client: the one way the in-process tests do it.

The ``page`` fixture (tests/conftest.py) is ``open_form_page`` bound to the test's ``user``.
"""
from __future__ import annotations

from collections.abc import Callable
from typing import Any


async def open_form_page(user, build: Callable[[Any], Any] | None = None, *, path: str = '/',
                         make_form: Callable[[], Any] | None = None) -> Any:
    """Registers ``path``, opens it with ``user`` and returns what ``build`` returned.

    Inside the page a new form is made (``make_form()``, a ``TForm`` by default) and handed
    to ``build``; ``build`` runs in the page's context, so what it makes is part of the page.
    Without ``build`` the page is left empty (no form) and the result is None.
    """
    from nicegui import ui  # pylint: disable=import-outside-toplevel

    made: dict = {}

    @ui.page(path)
    def _index() -> None:
        if build is None:
            return
        from lumvane.Lumvanemirk import TForm  # pylint: disable=import-outside-toplevel
        made['result'] = build((make_form or TForm)())

    await user.open(path)
    if build is None:
        return None
    assert 'result' in made, f'the page {path} was opened but not built'
    return made['result']


def nested(outer: Callable[[Any], Any], inner: Callable[[Any], Any]) -> Callable[[Any], tuple]:
    """A ``build`` for ``open_form_page``: ``outer(form)`` makes a parent on the form and
    ``inner(parent)`` a child in it; the page returns ``(parent, child)``."""
    def build(form) -> tuple:
        parent = outer(form)
        return parent, inner(parent)
    return build
