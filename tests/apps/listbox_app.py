"""A page of list boxes whose program changes them after display: one whose click on "beta"
deletes the first string (its keys show in a label, and "i" puts a string above the others), one
whose font the "font" button changes, and one with rows of 24 pixels."""
import os

from nicegui import ui

from lumvane.Lumvanemirk import TForm, TListBox


class ListsForm(TForm):
    def onCreate(self):
        self.shrink = TListBox(self)
        self.shrink.ui.classes('test-shrink')
        for text in ('alpha', 'beta', 'gamma', 'delta'):
            self.shrink.Items.Add(text)
        self.shrink.onClick = self.shrink_clicked
        self.shrink.onKeyDown = self.shrink_key_down
        self.keys = []
        self.keys_status = ui.label('keys:').classes('keys-status')
        self.shrink_status = ui.label('shrink: none').classes('shrink-status')

        self.fonts = TListBox(self)
        self.fonts.ui.classes('test-fonts')
        for text in ('one', 'two'):
            self.fonts.Items.Add(text)
        ui.button('font', on_click=self.change_font).classes('font-button')
        self.font_status = ui.label('font: Arial').classes('font-status')

        self.short = TListBox(self)
        self.short.ui.classes('test-short')
        self.short.ItemHeight = 24
        for text in ('x', 'y', 'z'):
            self.short.Items.Add(text)

    def shrink_clicked(self):
        index = self.shrink.ItemIndex
        text = self.shrink.Items[index]
        if text == 'beta' and self.shrink.Items[0] == 'alpha':
            self.shrink.Items.Delete(0)  # a string above the clicked one goes
        self.shrink_status.text = f'shrink: {self.shrink.ItemIndex} {text} of {self.shrink.Count}'

    def shrink_key_down(self, sender, args):
        self.keys.append(args.Key)
        if args.Key == 'i':  # a string comes above the others
            self.shrink.Items.Strings.insert(0, 'top')
            self.shrink.ItemIndex = self.shrink.ItemIndex + 1
        self.keys_status.text = 'keys: ' + ' '.join(self.keys)

    def change_font(self):
        self.fonts.FontName = 'monospace'
        self.fonts.FontSize = 22
        self.font_status.text = 'font: monospace'


@ui.page('/')
def index():
    ListsForm()


ui.run(host='127.0.0.1', port=int(os.environ['LUMVANE_TEST_PORT']), show=False, reload=False)
