"""Carousel: a banner cycling through three pictures and a short video, with its own controls."""
from __future__ import annotations

from nicegui import ui

from lumvane.Lumvanemirk import TForm
from lumvane.Lumvaneslide import TBanner

from .media import MEDIA_DIR, MEDIA_ROUTE, serve_media

TITLE = 'Carousel'
ROUTE = '/carousel'

MEDIA = ['slide-red.png', 'slide-green.png', 'clip.webm', 'slide-blue.png']

serve_media()


def build(form=None) -> TBanner:
    """Builds the carousel section on `form` (a new form when none is given)."""
    if form is None:
        form = TForm(title='Lumvane demo - Carousel')
    banner = TBanner(form)
    banner.Width = 'min(640px, 100%)'  # narrower in a narrow window
    banner.Height = 360
    for name in MEDIA:
        banner.Medias.Add(f'{MEDIA_ROUTE}/{name}')
    banner.Interval = 2.5

    def set_interval(e) -> None:
        if isinstance(e.value, (int, float)) and e.value > 0:
            banner.Interval = e.value

    with form.ui:
        shown = ui.label(f'Slide 1 of {banner.Medias.Count}')

        def media_change(sender, index):
            shown.set_text(f'Slide {index + 1} of {sender.Medias.Count}')

        banner.onMediaChange = media_change
        with ui.row().classes('items-center'):
            ui.button('Prior', on_click=banner.Prior)
            ui.button('Next', on_click=banner.Next)
            ui.button('First', on_click=banner.Home)
            ui.button('Video', on_click=lambda: banner.Goto(2))
            ui.button('Stop', on_click=banner.Stop)
            ui.button('Play', on_click=banner.Play)
            ui.number('Interval (s)', value=2.5, min=0.5, step=0.5, on_change=set_interval).classes('w-28')
    return banner


if __name__ in {'__main__', '__mp_main__'}:
    import os

    @ui.page('/')
    def index() -> None:
        build()

    ui.run(host='127.0.0.1', port=int(os.environ.get('LUMVANE_DEMO_PORT', '8080')), show=False, reload=False)
