"""A plain NiceGUI page served by the harness tests (no lumvane)."""
import os

from nicegui import ui


@ui.page('/')
def index() -> None:
    label = ui.label('before').props('id=harness-label')
    ui.button('Change', on_click=lambda: label.set_text('after')).props('id=harness-button')


ui.run(host='127.0.0.1', port=int(os.environ['LUMVANE_TEST_PORT']), show=False, reload=False)
