"""The chart's background picture: links, local files embedded as data addresses, failures."""
from __future__ import annotations

import base64
import os
import socket

import pytest

from lumvane.Lumvaneplot import TChart

PNG_1X1 = base64.b64decode(
    'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==')
SVG = b'<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4"><rect width="4" height="4" fill="red"/></svg>'


def images(chart: TChart) -> list:
    return chart.ui.figure['layout']['images']


@pytest.mark.parametrize('name, content, mime', [
    ('pic.png', PNG_1X1, 'image/png'),
    ('pic.JPG', b'\xff\xd8\xff\xe0jpeg', 'image/jpeg'),
    ('pic.jpeg', b'\xff\xd8\xff\xe0jpeg', 'image/jpeg'),
    ('pic.svg', SVG, 'image/svg+xml'),
    ('pic.GIF', b'GIF89a\x01\x00\x01\x00', 'image/gif'),
    ('pic.webp', b'RIFF\x00\x00\x00\x00WEBP', 'image/webp'),
    ('picture', PNG_1X1, 'image/png'),
    ('.hidden', PNG_1X1, 'image/png'),
    ('empty.txt', b'', 'image/png'),
])
async def test_local_file_becomes_a_data_address(chart: TChart, tmp_path, capsys, name, content, mime) -> None:
    path = tmp_path / name
    path.write_bytes(content)
    assert chart.LoadPicture(str(path)) is True
    expected = f'data:{mime};base64,' + base64.b64encode(content).decode()
    assert chart._background_image == expected
    assert images(chart)[0]['source'] == expected
    assert capsys.readouterr().out == ''


async def test_relative_path_is_read_from_the_working_directory(chart: TChart, tmp_path, monkeypatch) -> None:
    (tmp_path / 'bg.png').write_bytes(PNG_1X1)
    monkeypatch.chdir(tmp_path)
    assert chart.LoadPicture('bg.png') is True
    assert chart._background_image.startswith('data:image/png;base64,iVBOR')


@pytest.mark.parametrize('link', ['HTTPS://Example.COM/Pic.PNG', 'http://example.com/a.svg'])
async def test_link_is_kept_as_given(chart: TChart, capsys, link) -> None:
    assert chart.LoadPicture(link) is True
    assert chart._background_image == link and images(chart)[0]['source'] == link
    assert capsys.readouterr().out == ''


@pytest.mark.parametrize('name', ['', 'data:image/png;base64,AAAA', 'ftp://example.com/a.png', 'missing.png'])
async def test_no_such_file_gives_false_silently(chart: TChart, tmp_path, monkeypatch, capsys, name) -> None:
    monkeypatch.chdir(tmp_path)
    chart.LoadPicture('https://example.com/old.png')
    redraws = []
    chart._refresh = lambda: redraws.append(1)
    assert chart.LoadPicture(name) is False
    assert chart._background_image == 'https://example.com/old.png' and redraws == []
    assert capsys.readouterr().out == ''


@pytest.mark.parametrize('make_name, message', [
    (lambda tmp: None, "'NoneType' object has no attribute 'lower'"),
    (lambda tmp: 42, "'int' object has no attribute 'lower'"),
    (lambda tmp: str(tmp), 'Is a directory'),
])
async def test_failing_load_prints_and_keeps_the_picture(chart: TChart, tmp_path, capsys, make_name, message) -> None:
    chart.LoadPicture('https://example.com/old.png')
    assert chart.LoadPicture(make_name(tmp_path)) is False
    out = capsys.readouterr().out
    assert out.startswith('LoadPicture Error: ') and message in out and out.endswith('\n')
    assert chart._background_image == 'https://example.com/old.png'


def fifo(tmp) -> str:
    os.mkfifo(tmp / 'pipe')
    return str(tmp / 'pipe')


def link_to_device(tmp) -> str:
    os.symlink('/dev/zero', tmp / 'zero.png')
    return str(tmp / 'zero.png')


@pytest.mark.parametrize('make_name', [
    lambda tmp: '/dev/zero',  # endless: read whole, it would fill the memory
    lambda tmp: '/dev/null',
    fifo,  # opened for reading, it would wait for a writer for ever
    link_to_device,
])
async def test_only_regular_files_are_read(chart: TChart, tmp_path, capsys, make_name) -> None:
    name = make_name(tmp_path)
    chart.LoadPicture('https://example.com/old.png')
    assert chart.LoadPicture(name) is False
    assert capsys.readouterr().out == f'LoadPicture Error: {name!r} is not a regular file\n'
    assert chart._background_image == 'https://example.com/old.png'


async def test_a_socket_is_no_picture(chart: TChart, tmp_path, capsys) -> None:
    with socket.socket(socket.AF_UNIX) as server:
        server.bind(str(tmp_path / 'sock'))
        assert chart.LoadPicture(str(tmp_path / 'sock')) is False
    assert capsys.readouterr().out.startswith('LoadPicture Error: ')


async def test_failing_redraw_keeps_the_new_picture(chart: TChart, tmp_path, capsys) -> None:
    (tmp_path / 'a.png').write_bytes(PNG_1X1)

    def broken():
        raise ValueError('no figure')
    chart.ui.update = broken
    assert chart.LoadPicture(str(tmp_path / 'a.png')) is False
    assert capsys.readouterr().out == 'LoadPicture Error: no figure\n'
    assert chart._background_image.startswith('data:image/png;base64,')


async def test_a_redraw_refusing_a_setting_fails_the_load(chart: TChart, capsys) -> None:
    """The chart's own redraw raising (a series setting the figure cannot use) is a failed load as
    well: reported, not raised."""
    chart.AddLineSeries('a').LineStyle = 'bogus'
    assert chart.LoadPicture('https://example.com/a.png') is False
    assert capsys.readouterr().out.startswith("LoadPicture Error: TChartSeries.LineStyle of the series 'a' must be")


async def test_retried_redraw_counts_as_success(chart: TChart, tmp_path) -> None:
    def busy():
        raise RuntimeError('busy')
    chart.ui.update = busy
    with chart.parent.ui:
        assert chart.LoadPicture('https://example.com/a.png') is True


async def test_clear_picture(chart: TChart) -> None:
    chart.LoadPicture('https://example.com/a.png')
    assert len(images(chart)) == 1
    chart.ClearPicture()
    assert chart._background_image is None and images(chart) == []
    redraws = []
    chart._refresh = lambda: redraws.append(1)
    chart.ClearPicture()
    assert chart._background_image is None and redraws == [1]
