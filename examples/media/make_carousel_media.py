"""Recreates the carousel's media files (demo and tests) in this directory.

    python examples/media/make_carousel_media.py

The pictures are written with the standard library alone (PNG through zlib and struct); the
one-second test-pattern video with a 440 Hz tone needs Debian's ffmpeg (apt-get install ffmpeg).
"""
from __future__ import annotations

import shutil
import struct
import subprocess
import zlib
from pathlib import Path

HERE = Path(__file__).resolve().parent

# name -> (background, stripe) colours
PICTURES = {
    'slide-red.png': ((200, 40, 40), (250, 200, 60)),
    'slide-green.png': ((30, 140, 70), (220, 240, 220)),
    'slide-blue.png': ((40, 70, 190), (160, 210, 250)),
}
WIDTH, HEIGHT = 320, 180


def png(width: int, height: int, rows: list[bytes]) -> bytes:
    def chunk(kind: bytes, data: bytes) -> bytes:
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))
    raw = b''.join(b'\x00' + row for row in rows)
    header = struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0)  # 8-bit RGB
    return b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header) + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b'')


def picture(background: tuple[int, int, int], stripe: tuple[int, int, int]) -> bytes:
    rows = []
    for y in range(HEIGHT):
        row = bytearray()
        for x in range(WIDTH):
            row += bytes(stripe if (x + y) // 20 % 4 == 0 else background)
        rows.append(bytes(row))
    return png(WIDTH, HEIGHT, rows)


def main() -> None:
    for name, (background, stripe) in PICTURES.items():
        (HERE / name).write_bytes(picture(background, stripe))
    if shutil.which('ffmpeg') is None:
        print('ffmpeg not found: clip.webm not recreated')
        return
    subprocess.run([
        'ffmpeg', '-hide_banner', '-loglevel', 'error', '-y',
        '-f', 'lavfi', '-i', 'testsrc=size=160x90:rate=10:duration=1',
        '-f', 'lavfi', '-i', 'sine=frequency=440:duration=1:sample_rate=48000',
        '-c:v', 'libvpx', '-b:v', '60k', '-c:a', 'libopus', '-b:a', '16k', '-ac', '1', '-shortest',
        str(HERE / 'clip.webm'),
    ], check=True)


if __name__ == '__main__':
    main()
