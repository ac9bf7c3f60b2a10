"""Benchmark (not a test): what mouse moves nobody handles cost, a lumvane TButton against ui.button.

Serves tests/apps/mouse_traffic_app.py (a TButton without mouse handlers beside a plain ui.button)
and moves the mouse of a headless Chromium across each in 100 steps, in alternating rounds in the
same browser page (the library first in odd rounds, NiceGUI first in even ones: bench/paired.py).
Another TButton of the page has an onMouseMove handler throughout, so that the page's script that
reports the mouse and key events of the controls heard is at work.
For each sweep: the socket frames the page sent, their bytes, and the server process's CPU time
(user + system, from /proc, in clock ticks of 10 ms) over the sweep and a settling pause. Prints
each side's median with its lowest and highest round, the ratio lumvane / NiceGUI of the totals
over all rounds (a side may send nothing at all in a round) and the machine's load.

    PYTHONPATH=<dir with the built package> python bench/bench_mouse_moves.py [--rounds R]
"""
from __future__ import annotations

import argparse
import os
import socket
import subprocess
import sys
import time
from pathlib import Path

from playwright.sync_api import sync_playwright

from paired import load, paired, spread

ROOT = Path(__file__).resolve().parent.parent
APP = ROOT / 'tests' / 'apps' / 'mouse_traffic_app.py'
CHROMIUM = '/usr/bin/chromium'
STEPS = 100
SETTLE = 0.5  # seconds after a sweep for what it sent to arrive and be handled


def free_port() -> int:
    with socket.socket() as s:
        s.bind(('127.0.0.1', 0))
        return s.getsockname()[1]


def cpu_seconds(pid: int) -> float:
    fields = Path(f'/proc/{pid}/stat').read_text().rsplit(')', 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf('SC_CLK_TCK')  # utime + stime


def ratio(a: float, b: float) -> float:
    return a / b if b else (1.0 if a == b else float('inf'))


def main(rounds: int) -> None:
    port = free_port()
    env = {**os.environ, 'LUMVANE_TEST_PORT': str(port)}
    server = subprocess.Popen([sys.executable, str(APP)], env=env, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
    try:
        with sync_playwright() as pw:
            browser = pw.chromium.launch(executable_path=CHROMIUM, headless=True,
                                         args=['--no-sandbox', '--disable-gpu'])
            page = browser.new_page(viewport={'width': 1280, 'height': 800})
            frames: list = []
            page.on('websocket', lambda ws: ws.on('framesent', frames.append))
            deadline = time.monotonic() + 30
            while True:
                try:
                    page.goto(f'http://127.0.0.1:{port}/')
                    break
                except Exception:  # the server is still starting
                    if time.monotonic() > deadline:
                        raise
                    time.sleep(0.2)
            page.wait_for_function('window.did_handshake === true')
            page.click('#listen-args')  # another button of the page is heard from now on
            page.wait_for_function("document.getElementById('state').textContent === 'args'")

            def sweep(selector: str) -> tuple[int, int, float]:
                box = page.locator(selector).bounding_box()
                y = box['y'] + box['height'] / 2
                page.mouse.move(0, 0)
                time.sleep(SETTLE)
                first, cpu = len(frames), cpu_seconds(server.pid)
                page.mouse.move(box['x'] + 1, y)
                page.mouse.move(box['x'] + box['width'] - 1, y, steps=STEPS)
                page.mouse.move(0, 0)
                time.sleep(SETTLE)
                sent = frames[first:]
                size = sum(len(f) if isinstance(f, (str, bytes)) else 0 for f in sent)
                return len(sent), size, cpu_seconds(server.pid) - cpu

            pair = paired(lambda: sweep('#unheard'), lambda: sweep('#plain'), rounds)
            browser.close()
    finally:
        server.terminate()
        server.wait()

    print(f'mouse moved across a button in {STEPS} steps, no mouse handler (another lumvane button of the page '
          f'heard); {rounds} paired rounds')
    print(f'  {"":8} {"frames":>14} {"bytes":>18} {"server CPU (ms)":>18}   median (lowest-highest)')
    for side, rows in (('lumvane', pair.lib), ('NiceGUI', pair.plain)):
        cells = [spread((v * k for v in col), 0) for col, k in zip(zip(*rows), (1, 1, 1e3))]
        print(f'  {side:8} {cells[0]:>14} {cells[1]:>18} {cells[2]:>18}')
    totals = [[sum(col) for col in zip(*rows)] for rows in (pair.lib, pair.plain)]
    print('  lumvane / NiceGUI over all rounds: ' + ', '.join(
        f'{what} {ratio(a, b):.2f}' for what, a, b in zip(('frames', 'bytes', 'server CPU'), *totals)))
    print(f'  {load()}')


if __name__ == '__main__':
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--rounds', type=int, default=7)
    main(parser.parse_args().rounds)
