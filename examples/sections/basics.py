"""Basics: a form with a label, a button that changes the label, a timer and the page title."""
from __future__ import annotations

from nicegui import ui

from lumvane.Lumvanemirk import TComponent, TForm, TTimer

TITLE = 'Basics'
ROUTE = '/'


class Text(TComponent):
    """A small text component built on the component base."""

    def __init__(self, parent=None, caption='', element_id=None):
        super().__init__(parent)
        with self._get_container():
            self.ui = ui.label(str(caption))
        if element_id:
            self.ui.props['id'] = element_id
        self._apply_visual_style()

    @property
    def Caption(self):
        return self.ui.text

    @Caption.setter
    def Caption(self, value):
        self.ui.set_text(str(value))


class PushButton(TComponent):
    """A small push button built on the component base: onClick(Sender) while enabled."""

    def __init__(self, parent=None, caption='Button', element_id=None):
        super().__init__(parent)
        with self._get_container():
            self.ui = ui.button(str(caption), on_click=self._click)
        if element_id:
            self.ui.props['id'] = element_id
        self._bind_events()
        self._apply_visual_style()

    def _click(self):
        if self._is_effectively_enabled() and self.onClick:
            self.onClick(self)


class BasicsForm(TForm):
    def onCreate(self):
        self.clicks = 0
        self.greeting = Text(self, 'Hello from lumvane', element_id='basics-label')
        self.greeting.FontSize = 20
        self.button = PushButton(self, 'Click me', element_id='basics-button')
        self.button.Width = 160
        self.button.onClick = self.ButtonClick
        self.clock = Text(self, 'Ticks: 0', element_id='basics-ticks')
        self.clock.FontColor = '#1565c0'
        self.ticks = 0
        self.timer = TTimer(1.0)
        self.timer.onTimer = self.TimerTick
        self.timer.Enabled = True
        self.title_button = PushButton(self, 'Set page title', element_id='basics-title-button')
        self.title_button.onClick = self.TitleClick
        self.position = Text(self, 'Move the mouse over the button', element_id='basics-position')
        self.button.onMouseMove = self.ButtonMouseMove

    def ButtonClick(self, Sender):
        self.clicks += 1
        self.greeting.Caption = f'Clicked {self.clicks} time(s)'
        self.greeting.FontColor = 'darkgreen'

    def TimerTick(self, Sender):
        self.ticks += 1
        self.clock.Caption = f'Ticks: {self.ticks}'

    def TitleClick(self, Sender):
        self.Caption = f'Lumvane basics ({self.clicks} clicks)'

    def ButtonMouseMove(self, Sender, Args):
        self.position.Caption = f'Mouse at {Args.X}, {Args.Y}'


def build() -> None:
    BasicsForm(url=ROUTE, title='Lumvane basics')
