"""Mouse and key handlers assigned after the page is shown: a button and a list box row whose
click gives them onKeyDown, a panel that gets onKeyUp while the user types into an edit inside it,
a long list box scrolled down whose row click gives it onMouseMove, and a draggable panel whose
press gives it onMouseMove (browser tests)."""
import os

from nicegui import ui

from lumvane.Lumvanemirk import TButton, TEdit, TForm, TListBox, TPanel
from state_report import report_button


class LateForm(TForm):
    def onCreate(self):
        self.keys = {'button': [], 'rows': [], 'panel': []}
        self.moves = 0
        # what was assigned last: its text changes in the same update as the handler's element
        self.status = ui.label('').props('data-testid=status')

        self.button = TButton(self, 'Listen')
        self.button.ui.props('data-testid=button')
        self.button.onClick = lambda Sender: self.Assign(Sender, 'onKeyDown', self.KeyDown('button'), 'button')

        self.rows = TListBox(self)
        self.rows.ui.props('data-testid=rows')
        for text in ('first', 'second', 'third'):
            self.rows.Items.Add(text)
        self.rows.onClick = lambda: self.Assign(self.rows, 'onKeyDown', self.KeyDown('rows'), 'rows')

        self.long = TListBox(self)
        self.long.ui.props('data-testid=long')
        for i in range(30):
            self.long.Items.Add(f'row {i}')
        self.long.onClick = lambda: self.Assign(self.long, 'onMouseMove', self.Moved, 'long')

        # a panel whose first key down (typed into the edit inside it) gives it onKeyUp
        self.holder = TPanel(self, 320, 90)
        self.holder.Left, self.holder.Top = 420, 20
        self.holder.ui.props('data-testid=holder')
        self.edit = TEdit(self.holder, '')
        self.edit.ui.props('data-testid=edit')
        self.holder.onKeyDown = self.FirstKey

        # a draggable panel whose press gives it onMouseMove; "Forget" takes it away again
        self.dragged = TPanel(self, 160, 90)
        self.dragged.Left, self.dragged.Top = 420, 200
        self.dragged.DragDrop = True
        self.dragged.ui.props('data-testid=dragged')
        self.dragged.onMouseKeyDown = lambda Sender, Args: self.Assign(Sender, 'onMouseMove', self.Moved, 'dragged')

        with ui.column().style('position: fixed; right: 10px; bottom: 10px; z-index: 100'):
            ui.button('Forget', on_click=lambda: self.Assign(self.dragged, 'onMouseMove', None, 'forgot'))
            report_button(lambda: {'keys': self.keys, 'edit': self.edit.text, 'moves': self.moves,
                                   'dragged': [self.dragged.Left, self.dragged.Top]})

    def Assign(self, component, event, handler, status):
        setattr(component, event, handler)
        self.status.text = status

    def KeyDown(self, name):
        return lambda Sender, Args: self.keys[name].append(Args.Key)

    def FirstKey(self, Sender, Args):
        Sender.onKeyDown = None
        Sender.onKeyUp = self.KeyDown('panel')

    def Moved(self, Sender, Args):
        self.moves += 1


@ui.page('/')
def index():
    LateForm()


ui.run(host='127.0.0.1', port=int(os.environ['LUMVANE_TEST_PORT']), show=False, reload=False)
