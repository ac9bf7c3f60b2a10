"""Running an application script as a real NiceGUI server for browser tests."""
from __future__ import annotations

import os
import random
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

from .interpreter import child_env


# Ports handed out below the kernel's ephemeral range (32768 and up), a block of its own for each
# pytest-xdist worker: a port the system gives away for binding to port 0 can be taken by another
# worker's server before this one binds it, and the page under test would then come from the
# other server.
_PORT_BASE, _PORT_BLOCK, _PORT_BLOCKS = 20000, 1000, 12
_port_lock = threading.Lock()  # servers are started from several threads at once
_port_offset: int | None = None


def _port_block() -> range | None:
    worker = os.environ.get('PYTEST_XDIST_WORKER', 'gw0')
    index = int(worker[2:]) if worker.startswith('gw') and worker[2:].isdigit() else 0
    if index >= _PORT_BLOCKS:
        return None
    start = _PORT_BASE + index * _PORT_BLOCK
    return range(start, start + _PORT_BLOCK)


def _bindable(port: int) -> bool:
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as sock:
        try:
            sock.bind(('127.0.0.1', port))
        except OSError:
            return False
    return True


def free_port() -> int:
    """Return a TCP port on 127.0.0.1 that is free right now and that no other test worker of this
    run hands out."""
    global _port_offset  # pylint: disable=global-statement
    block = _port_block()
    if block is not None:
        with _port_lock:
            if _port_offset is None:  # each test session starts at a place of its own in the block
                _port_offset = random.randrange(len(block))
            for _ in range(len(block)):
                port = block.start + _port_offset
                _port_offset = (_port_offset + 1) % len(block)
                if _bindable(port):
                    return port
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as sock:
        sock.bind(('127.0.0.1', 0))
        return sock.getsockname()[1]


def _port_answers(port: int) -> bool:
    try:
        with socket.create_connection(('127.0.0.1', port), timeout=0.5):
            return True
    except OSError:
        return False


class AppServer:
    """An application script served on 127.0.0.1 in a subprocess.

    The script must call ``ui.run(host='127.0.0.1', port=int(os.environ['LUMVANE_TEST_PORT']),
    show=False, reload=False)``; the same port is also given as ``LUMVANE_DEMO_PORT`` so
    that ``examples/demo.py`` can be served unchanged.

    The process runs with its own session (process group) in a private working
    directory (``workdir``, a new temporary one by default: NiceGUI writes its storage
    there, not into the repository), and everything it prints goes to ``log_path``. Use it as a context manager or
    call ``start()`` / ``stop()``.
    """

    def __init__(self, script: str | os.PathLike, env: dict[str, str] | None = None, *,
                 workdir: str | os.PathLike | None = None, startup_timeout: float = 60.0) -> None:
        self.script = Path(script).resolve()
        if not self.script.is_file():
            raise FileNotFoundError(f'app script not found: {self.script}')
        self.extra_env = dict(env or {})
        self.startup_timeout = startup_timeout
        self.port = 0
        self.workdir = Path(workdir) if workdir is not None else Path(tempfile.mkdtemp(prefix='lumvane-app-'))
        self.workdir.mkdir(parents=True, exist_ok=True)
        self.log_path = self.workdir / 'server.log'
        self.process: subprocess.Popen | None = None

    @property
    def url(self) -> str:
        """Base URL of the running server, e.g. ``http://127.0.0.1:45678``."""
        return f'http://127.0.0.1:{self.port}'

    def log_text(self) -> str:
        """Everything the server printed so far."""
        try:
            return self.log_path.read_text(errors='replace')
        except FileNotFoundError:
            return ''

    def start(self) -> AppServer:
        if self.process is not None:
            raise RuntimeError('server already started')
        self.port = free_port()
        # Without the pytest variables: NiceGUI would otherwise take the app for one of
        # its own screen tests and ignore the port given to ui.run.
        env = child_env({'PYTHONUNBUFFERED': '1', 'LUMVANE_TEST_PORT': str(self.port),
                         'LUMVANE_DEMO_PORT': str(self.port), **self.extra_env},
                        drop={'PYTEST_CURRENT_TEST', 'PYTEST_VERSION', 'NICEGUI_USER_SIMULATION',
                              'NICEGUI_SCREEN_TEST_PORT'})
        with open(self.log_path, 'wb') as log:
            self.process = subprocess.Popen(
                [sys.executable, str(self.script)],
                cwd=self.workdir, env=env, stdin=subprocess.DEVNULL,
                stdout=log, stderr=subprocess.STDOUT, start_new_session=True,
            )
        deadline = time.monotonic() + self.startup_timeout
        while not _port_answers(self.port):
            if self.process.poll() is not None:
                code = self.process.returncode
                self.process = None
                raise RuntimeError(f'app {self.script.name} exited with code {code} before serving; '
                                   f'output:\n{self.log_text()}')
            if time.monotonic() > deadline:
                self.stop()
                raise TimeoutError(f'app {self.script.name} did not answer on port {self.port} within '
                                   f'{self.startup_timeout:.0f} s; output:\n{self.log_text()}')
            time.sleep(0.1)
        return self

    def stop(self) -> None:
        """Stop the server (SIGTERM to its process group, SIGKILL after 10 s)."""
        process, self.process = self.process, None
        if process is None or process.poll() is not None:
            return
        for sig, wait in ((signal.SIGTERM, 10.0), (signal.SIGKILL, 5.0)):
            try:
                os.killpg(process.pid, sig)
            except ProcessLookupError:
                return
            try:
                process.wait(timeout=wait)
                return
            except subprocess.TimeoutExpired:
                continue

    def __enter__(self) -> AppServer:
        return self.start()

    def __exit__(self, *_exc) -> None:
        self.stop()
