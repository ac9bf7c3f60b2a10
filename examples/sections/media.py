"""The demo's media files (examples/media), served once under /media for every section.

The files are given to the components as addresses, not as local paths: for a local path the
framework makes a route of its own, shared by every page that shows the same file, and removes
it when any one of those elements goes, so a visitor who leaves (or reloads) would take the file
away from the pages still open. Media files (not static files) answer the range requests that
audio and video need.
"""
from pathlib import Path

from nicegui import app

MEDIA_DIR = Path(__file__).resolve().parent.parent / 'media'
MEDIA_ROUTE = '/media'


def serve_media() -> None:
    """Serves examples/media under /media, once."""
    pattern = MEDIA_ROUTE + '/{filename:path}'
    if not any(getattr(route, 'path', None) == pattern for route in app.routes):
        app.add_media_files(MEDIA_ROUTE, MEDIA_DIR)
