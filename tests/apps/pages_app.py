"""A page control, an image and a media player, and a page control whose FocusColor changes,
served for the browser tests."""
import os
from pathlib import Path

from nicegui import app, ui

from lumvane.Lumvanemirk import TForm, TImage, TImageDisplayStyle, TMediaPlayer, TPageControl
from state_report import report_button

MEDIA = Path(__file__).resolve().parents[2] / 'examples' / 'media'
app.add_static_files('/media', MEDIA)


@ui.page('/')
def index() -> None:
    form = TForm()
    log = ui.label('').props('data-testid=log')
    loaded = ui.label('').props('data-testid=loaded')

    pc = TPageControl(form)
    pc.Height = 160
    for caption in ('Alpha', 'Beta', 'Gamma'):
        with pc.NewTabSheet(caption):
            ui.label(f'content {caption}')
    pc.Tabs[1].SetIcon('/media/icon.png')
    pc.onChange = lambda sender, sheet, index: log.set_text(f'change {index} {sheet.Caption}')
    # every tab change that reaches the server, accepted or not
    asked = ui.label('').props('data-testid=asked')
    pc.tabs_ui.on('update:model-value', lambda e: asked.set_text(f'{asked.text} {e.args}'.strip()))
    ui.button('Disable pages', on_click=lambda: setattr(pc, 'Enabled', False))
    report_button(lambda: {'asked': asked.text, 'log': log.text})

    img = TImage(form, '/media/picture.png', 96, 64)
    img.DisplayStyle = TImageDisplayStyle.FadeIn
    img.img_obj.props('data-testid=picture')
    img.onLoadImageFinish = lambda sender: loaded.set_text(f'loaded {sender._src}')

    player = TMediaPlayer(form)
    player.Height = 120
    player.LoadMedia('/media/tone.wav')
    ui.button('Play', on_click=player.Play)
    ui.button('Volume 20', on_click=lambda: setattr(player, 'Volume', 20))

    video = TMediaPlayer(form)
    video.Height = 120
    video.LoadMedia('https://youtu.be/dQw4w9WgXcQ')
    video.ui.props('data-testid=video-area')


# FocusColor values: names of the framework's palettes and CSS colours
FOCUS_COLORS = ['red', 'blue-5', 'primary', '#c00', 'rgb(0,128,0)', 'crimson']


@ui.page('/focus')
def focus() -> None:
    """A page control whose third tab is coloured by its font, with buttons that set its FocusColor
    and select its second sheet."""
    form = TForm()
    pc = TPageControl(form)
    pc.Height = 120
    for caption in ('Alpha', 'Beta', 'Gamma'):
        pc.NewTabSheet(caption)
    pc.Tabs[2].SetFont(color='teal')
    with form.ui, ui.row():
        for colour in FOCUS_COLORS:
            ui.button(colour, on_click=lambda colour=colour: setattr(pc, 'FocusColor', colour)).props('no-caps')
        ui.button('Select Beta', on_click=lambda: setattr(pc, 'ActivePageIndex', 1))


ui.run(host='127.0.0.1', port=int(os.environ['LUMVANE_TEST_PORT']), show=False, reload=False)
