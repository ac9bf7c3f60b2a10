"""The state report of the test apps, read by ``helpers.server_state``: a "Report" button writes
what the server holds (``values()``, a dict) into the label with data-testid "state", as one JSON
object with the number of the report under "reports", so that every report differs from the last."""
from nicegui import json, ui


def report_button(values) -> None:
    """The state label and the "Report" button, in the current context."""
    state = ui.label('').props('data-testid=state')
    reports = 0

    def report() -> None:
        nonlocal reports
        reports += 1
        state.text = json.dumps({**values(), 'reports': reports})
    ui.button('Report', on_click=report)
