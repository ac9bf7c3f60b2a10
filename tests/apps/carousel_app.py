"""A banner with three pictures and a short video, and buttons that drive it (also with HTML ids
of the application's on the banner and its video); an empty, stopped banner that a handler fills
once the page is shown; a banner given only a Height (browser tests)."""
import os
from pathlib import Path

from nicegui import app, ui

from lumvane.Lumvanemirk import TForm
from lumvane.Lumvaneslide import TBanner

app.add_static_files('/media', Path(__file__).resolve().parents[2] / 'examples' / 'media')


class BannerForm(TForm):
    def __init__(self, own_ids: bool = False):
        self.own_ids = own_ids
        super().__init__()

    def onCreate(self):
        banner = TBanner(self)
        banner.Width = 480
        banner.Height = 270
        for name in ('slide-red.png', 'slide-green.png', 'slide-blue.png', 'clip.webm'):
            banner.Medias.Add(f'/media/{name}')
        banner.Interval = float(os.environ.get('BANNER_INTERVAL', '0.5'))
        if self.own_ids:  # HTML ids of the application's on the banner and its video
            banner.ui.props('id=intro')
            for element in banner.ui.descendants():
                if isinstance(element, ui.video):
                    element.props('id=clip')
        reported = ui.label('none').props('id=reported')

        def report(sender, index):
            reported.set_text(f'{index}')
        banner.onMediaChange = report
        with ui.row():
            for caption, action in [('Stop', banner.Stop), ('Play', banner.Play), ('Next', banner.Next),
                                    ('Prior', banner.Prior), ('Home', banner.Home),
                                    ('Goto2', lambda: banner.Goto(2)), ('Goto3', lambda: banner.Goto(3)),
                                    ('Delete3', lambda: banner.Medias.Delete(3))]:
                ui.button(caption, on_click=action).props(f'id=do-{caption.lower()}')


class LateForm(TForm):
    """An empty, stopped banner that a button's handler fills once the page is shown."""
    def onCreate(self):
        banner = TBanner(self)
        banner.Width = 480
        banner.Height = 270
        banner.Stop()

        def fill():
            for name in ('slide-red.png', 'slide-green.png', 'slide-blue.png'):
                banner.Medias.Add(f'/media/{name}')
        ui.button('Fill', on_click=fill).props('id=do-fill')


class HeightOnlyForm(TForm):
    """A stopped banner given only a Height (no Width), as the reference's example is."""
    def onCreate(self):
        banner = TBanner(self)
        banner.Height = 200
        for name in ('slide-red.png', 'slide-green.png'):
            banner.Medias.Add(f'/media/{name}')
        banner.Stop()
        banner.ui.props['data-testid'] = 'banner'


@ui.page('/')
def index() -> None:
    BannerForm()


@ui.page('/named')
def named() -> None:
    BannerForm(own_ids=True)


@ui.page('/late')
def late() -> None:
    LateForm()


@ui.page('/height-only')
def height_only() -> None:
    HeightOnlyForm()


ui.run(host='127.0.0.1', port=int(os.environ['LUMVANE_TEST_PORT']), show=False, reload=False)
