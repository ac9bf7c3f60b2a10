"""Demo section: label, edit, memo, button, check boxes and radio buttons.

``build(form)`` creates the controls with the form as parent and wires them together:
the button counts its clicks in a label, the edit echoes what was entered, the memo
reports its lines, the check boxes switch the button's shape and enabled state, and the
radio buttons colour the heading.
"""
from lumvane.Lumvanemirk import TButton, TButtonShape, TCheckBox, TEdit, TLabel, TMemo, TRadioButton


def build(form):
    heading = TLabel(form, 'Standard controls: text, button, toggles')
    heading.FontSize = 18
    status = TLabel(form, 'Click the button, type into the fields, pick a colour.')
    clicks = {'count': 0}

    def button_clicked(sender):
        clicks['count'] += 1
        status.Caption = f'{sender.Caption} clicked {clicks["count"]} time(s)'

    button = TButton(form, 'Press me', button_clicked)
    button.Width = 160

    round_box = TCheckBox(form, 'Round button')

    def shape_changed():
        button.Shape = TButtonShape.RoundRect if round_box.Checked else TButtonShape.Rectangle

    round_box.onChange = shape_changed

    enable_box = TCheckBox(form, 'Button enabled')
    enable_box.Checked = True

    def enabled_changed():
        button.Enabled = bool(enable_box.Checked)

    enable_box.onChange = enabled_changed

    edit = TEdit(form, 'Type here and press Enter')

    def edit_changed(sender):
        status.Caption = f'Edit says: {sender.text}'

    edit.onChange = edit_changed

    memo = TMemo(form)
    memo.Height = 90
    memo.Text = 'First line\nSecond line'
    memo_info = TLabel(form, 'The memo holds 2 line(s).')

    def memo_changed(sender):
        memo_info.Caption = f'The memo holds {len(sender.Lines)} line(s).'

    memo.onChange = memo_changed

    def add_line():
        memo.Lines.Add(f'Line added at {len(memo.Lines) + 1}')

    TButton(form, 'Add a memo line', add_line).Width = 200

    colours = {'Red': 'red', 'Green': 'green', 'Blue': 'blue'}

    def colour_picked(sender):
        if sender.Checked:
            heading.FontColor = colours[sender.Caption]

    for caption in colours:
        radio = TRadioButton(form, caption)
        radio.ButtonColor = colours[caption]
        radio.onClick = colour_picked

    return {'heading': heading, 'status': status, 'button': button, 'edit': edit, 'memo': memo}
