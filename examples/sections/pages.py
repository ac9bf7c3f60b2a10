"""Demo section: a page control with three sheets, an image with an entry animation and a
caption laid over it, and a media player with a tone shipped in the repository.

``build(form)`` creates the page control with the form as parent. The "Picture" sheet carries
an icon and shows the image (a new load replays its animation and reports when it is done);
the "Sound" sheet plays the local tone with its own buttons; a check box switches the whole
page control off and on (a disabled page control stays on its page); the status line
reports every page change.
"""
from lumvane.Lumvanemirk import (TButton, TCheckBox, THLayout, TImage, TImageDisplayStyle, TLabel, TMediaPlayer,
                                 TPageControl)

from .media import MEDIA_DIR, MEDIA_ROUTE, serve_media

PICTURE = f'{MEDIA_ROUTE}/picture.png'
ICON = f'{MEDIA_ROUTE}/icon.png'
TONE = f'{MEDIA_ROUTE}/tone.wav'

serve_media()


def build(form):
    heading = TLabel(form, 'Pages, pictures and sound')
    heading.FontSize = 18
    status = TLabel(form, 'Choose a page.')

    pages = TPageControl(form)
    pages.Height = 340
    pages.FocusColor = 'teal'

    welcome = pages.NewTabSheet('Welcome')
    TLabel(welcome, 'Each tab shows one sheet; the picture tab has an icon of its own.')

    picture_sheet = pages.NewTabSheet('Picture')
    picture_sheet.SetIcon(ICON, 18)
    image = TImage(picture_sheet, '', 288, 192)
    image.Stretch = True
    image.DisplayStyle = TImageDisplayStyle.ZoomIn
    overlay = TLabel(image, 'Laid over the picture')
    overlay.FontColor = 'white'
    overlay.Color = 'rgba(0,0,0,0.45)'
    overlay.Align = 'alTop'
    loads = {'count': 0}

    def picture_loaded(sender):
        loads['count'] += 1
        overlay.Caption = f'Loaded {loads["count"]} time(s)'

    image.onLoadImageFinish = picture_loaded
    image.LoadImage(PICTURE)

    def reload_picture(sender):
        image.Clear()
        image.LoadImage(PICTURE)

    TButton(picture_sheet, 'Load again', reload_picture).Width = 140

    sound_sheet = pages.NewTabSheet('Sound')
    sound_sheet.SetFont(color='#6a1b9a')
    player = TMediaPlayer(sound_sheet)
    player.Width = 'min(480px, 100%)'  # narrower in a narrow window
    player.Height = 140

    def quieter(sender):
        player.Volume = player.Volume - 20
        status.Caption = f'Volume {player.Volume}'

    player.LoadMedia(TONE)
    buttons = THLayout(sound_sheet)  # the player's buttons side by side, below it
    buttons.Height = 40
    for caption, action in (('Play', lambda: player.Play()), ('Pause', lambda: player.Pause()),
                            ('Quieter', quieter)):
        button = TButton(buttons, caption, action)
        button.Width = 100
        button.Align = 'alLeft'  # the row sizes a button when its Align is assigned

    def page_changed(sender, sheet, index):
        status.Caption = f'Page {index}: {sheet.Caption}'

    pages.onChange = page_changed

    enabled = TCheckBox(form, 'Pages enabled')
    enabled.Checked = True

    def enabled_changed():
        pages.Enabled = bool(enabled.Checked)

    enabled.onChange = enabled_changed
    return {'heading': heading, 'status': status, 'pages': pages, 'image': image, 'overlay': overlay,
            'player': player, 'enabled': enabled}
