"""Pages that hand the library values an attacker could choose: CSS values and colour names ('/'),
the form's Show with script addresses ('/show'), and script addresses for the image, the media
player, the carousel, a tab icon and the page icon ('/addresses'). Whatever a value could do
would set window.lumvanePwned, request an address with "lumvane-hostile" in it, or add the class
"lumvane-extra" or a 7px outline."""
import os

from nicegui import ui

from lumvane.Lumvanemirk import (TButton, TForm, TGridLayout, THLayout, TImage, TLabel, TListBox,
                                 TMediaPlayer, TPageControl, TPanel, TProgressBar, TRadioButton, TVLayout)
from lumvane.Lumvaneplot import TChart
from lumvane.Lumvaneslide import TBanner

HOSTILE_CSS = [
    'red; background-image: url(/lumvane-hostile-1)',
    'url(/lumvane-hostile-2)',
    'rgb(1, 2, 3); outline: 7px solid red',
    '12px; outline: 7px solid red',
    '-webkit-image-set(url(/lumvane-hostile-3) 1x)',
    'image-set("/lumvane-hostile-4" 1x)',
    'red\nbackground-image: url(/lumvane-hostile-5)',
    'red\\3b background-image: url(/lumvane-hostile-6)',
    '\\75 rl(/lumvane-hostile-7)',
    '"Arial; background-image: url(/lumvane-hostile-8)',
    '12px} * { background-image: url(/lumvane-hostile-9) }',
]
HOSTILE_CLASS_COLORS = ['red lumvane-extra', 'red\tlumvane-extra', 'red\nlumvane-extra']


class ValuesForm(TForm):
    def onCreate(self):
        tried = refused = 0

        def attempt(action):
            nonlocal tried, refused
            tried += 1
            try:
                action()
            except ValueError:
                refused += 1

        label = TLabel(self, 'styled')
        label.ui.props('id=styled')
        panel = TPanel(self)
        box = TListBox(self)
        box.Items.Add('row')
        box.ItemIndex = 0
        pc = TPageControl(self)
        sheet = pc.NewTabSheet('A')
        row, column, grid = THLayout(self), TVLayout(self), TGridLayout(self)
        image, chart, button = TImage(self), TChart(self), TButton(self)
        chart.AddLineSeries('s')
        radio, bar = TRadioButton(self, 'R'), TProgressBar(self)
        targets = [
            (label, ['Left', 'Top', 'Width', 'Height', 'FontName', 'FontSize', 'FontColor', 'Color']),
            (panel, ['Color', 'BorderRadius', 'ZOrder', 'Width', 'Height', 'Left', 'Top']),
            (box, ['SelectColor', 'SelectTextColor', 'FontName', 'FontSize']),
            (pc, ['Color', 'FontColor']), (sheet, ['FontName', 'FontSize', 'FontColor', 'Color']),
            (row, ['Color', 'Width', 'Height', 'Gap_Top', 'Gap_Left']), (column, ['Color', 'Gap_Right']),
            (grid, ['Color', 'Width']), (image, ['Width', 'Height', 'Color']), (button, ['FontColor', 'Color']),
            (chart, ['TitleFontSize', 'TitleFontName', 'TitleFontColor', 'GridLineColor', 'LegendFontSize',
                     'LegendFontName', 'LegendFontColor', 'LegendColor', 'Color']),
        ]
        for component, props in targets:
            for prop in props:
                for value in HOSTILE_CSS:
                    attempt(lambda: setattr(component, prop, value))
        for value in HOSTILE_CSS:
            attempt(lambda: sheet.SetFont(value, value, value))
            attempt(lambda: sheet.SetIcon('/icon.png', value))
            attempt(lambda: TPanel(self, width=value))
            attempt(lambda: TImage(self, height=value))
        for component, prop in [(radio, 'ButtonColor'), (pc, 'FocusColor'), (bar, 'BarColor')]:
            for value in HOSTILE_CLASS_COLORS:
                attempt(lambda: setattr(component, prop, value))
        # values users write
        label.Color = 'rgb(1, 2, 3)'
        label.FontName = '"Times New Roman", serif'
        label.Width = 'calc(100px + 20px)'
        label.FontSize = '20px'
        ui.label(f'{refused}/{tried}').props('id=report')


class ShowForm(TForm):
    def onCreate(self):
        result = ui.label('').props('id=result')

        def show(url, new_tab):
            self.url = url
            try:
                self.Show(new_tab)
            except ValueError as e:
                result.set_text(str(e))

        ui.button('same tab', on_click=lambda: show(' Java\tScript:window.lumvanePwned=1', False))
        ui.button('new tab', on_click=lambda: show('javascript:window.opener.lumvanePwned=2', True))
        ui.button('data', on_click=lambda: show('data:text/html,<script>opener.lumvanePwned=3</script>', True))
        ui.button('page', on_click=lambda: show('/target', False))


class AddressForm(TForm):
    def onCreate(self):
        TImage(self, src='javascript:window.lumvanePwned=1', width=100, height=100).ui.props('id=picture')
        TImage(self, src='data:image/svg+xml,<svg xmlns="http://www.w3.org/2000/svg" '
                         'onload="window.parent.lumvanePwned=2"><script>window.parent.lumvanePwned=3</script></svg>')
        video, audio = TMediaPlayer(self), TMediaPlayer(self)
        video.LoadMedia('javascript:window.lumvanePwned=4')
        audio.LoadMedia('javascript:window.lumvanePwned=5;//a.mp3')
        banner = TBanner(self)
        banner.Medias.Add('javascript:window.lumvanePwned=6;//a.png')
        banner.Medias.Add('javascript:window.lumvanePwned=7;//a.mp4')
        TPageControl(self).NewTabSheet('A').SetIcon('javascript:window.lumvanePwned=8')

        def set_icon():
            self.icon = 'javascript:window.lumvanePwned=9'
            done.set_text('icon set')

        ui.button('icon', on_click=set_icon)
        done = ui.label('').props('id=done')


@ui.page('/')
def index():
    ValuesForm()


@ui.page('/show')
def show_page():
    ShowForm()


@ui.page('/target')
def target_page():
    ui.label('target reached').props('id=target')


@ui.page('/addresses')
def addresses_page():
    AddressForm()


ui.run(host='127.0.0.1', port=int(os.environ['LUMVANE_TEST_PORT']), show=False, reload=False)
