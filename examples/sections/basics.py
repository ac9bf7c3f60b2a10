"""Demo section: a label, a button that changes it, a timer and the page title.

``build(form)`` creates the components with the form as parent: clicking the button counts
in the label, the timer counts seconds, another button sets the form's Caption (the page
title) and moving the mouse over the first button shows the pointer position.
"""
from lumvane.Lumvanemirk import TButton, TLabel, TTimer


def build(form):
    greeting = TLabel(form, 'Hello from lumvane')
    greeting.ui.props['id'] = 'basics-label'
    greeting.FontSize = 20
    clicks = {'count': 0}

    def button_clicked(sender):
        clicks['count'] += 1
        greeting.Caption = f'Clicked {clicks["count"]} time(s)'
        greeting.FontColor = 'darkgreen'

    button = TButton(form, 'Click me', button_clicked)
    button.ui.props['id'] = 'basics-button'
    button.Width = 160

    clock = TLabel(form, 'Ticks: 0')
    clock.ui.props['id'] = 'basics-ticks'
    clock.FontColor = '#1565c0'
    ticks = {'count': 0}

    def timer_ticked(sender):
        ticks['count'] += 1
        clock.Caption = f'Ticks: {ticks["count"]}'

    timer = TTimer(1.0)
    timer.onTimer = timer_ticked
    timer.Enabled = True

    def title_clicked(sender):
        form.Caption = f'Lumvane basics ({clicks["count"]} clicks)'

    title_button = TButton(form, 'Set page title', title_clicked)
    title_button.ui.props['id'] = 'basics-title-button'

    position = TLabel(form, 'Move the mouse over the first button')
    position.ui.props['id'] = 'basics-position'

    def mouse_moved(sender, args):
        position.Caption = f'Mouse at {args.X}, {args.Y}'

    button.onMouseMove = mouse_moved
    return {'label': greeting, 'button': button, 'clock': clock, 'timer': timer, 'title_button': title_button,
            'position': position}
