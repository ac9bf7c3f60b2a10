"""Runs the example file named by LUMVANE_EXAMPLE as `python example.py` runs it, unchanged, except
that its ui.run() serves on 127.0.0.1 at LUMVANE_TEST_PORT and opens no browser window."""
import functools
import os
import runpy

from nicegui import ui

ui.run = functools.partial(ui.run, host='127.0.0.1', port=int(os.environ['LUMVANE_TEST_PORT']), show=False)
runpy.run_path(os.environ['LUMVANE_EXAMPLE'], run_name='__main__')
