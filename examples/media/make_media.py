"""Makes the small media files of the demo and the tests (run once; the files are committed).

- tone.wav: a 1.5 s 440 Hz tone, 8 kHz mono 16 bit, fading in and out.
- picture.png: a 96x64 colour gradient with a diagonal band.
- icon.png: a 24x24 dot, used as a tab icon.
"""
import math
import struct
import wave
import zlib
from pathlib import Path

HERE = Path(__file__).resolve().parent


def make_tone(path: Path, seconds: float = 1.5, rate: int = 8000, freq: float = 440.0) -> None:
    frames = bytearray()
    total = int(seconds * rate)
    fade = int(0.1 * rate)
    for i in range(total):
        envelope = min(1.0, i / fade, (total - i) / fade)
        sample = int(12000 * envelope * math.sin(2 * math.pi * freq * i / rate))
        frames += struct.pack('<h', sample)
    with wave.open(str(path), 'wb') as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(rate)
        out.writeframes(bytes(frames))


def write_png(path: Path, width: int, height: int, pixel) -> None:
    rows = bytearray()
    for y in range(height):
        rows.append(0)  # filter: none
        for x in range(width):
            rows += bytes(pixel(x, y))

    def chunk(kind: bytes, data: bytes) -> bytes:
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack('>IIBBBBB', width, height, 8, 6, 0, 0, 0)  # 8-bit RGBA
    path.write_bytes(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header)
                     + chunk(b'IDAT', zlib.compress(bytes(rows), 9)) + chunk(b'IEND', b''))


def picture_pixel(x: int, y: int) -> tuple[int, int, int, int]:
    band = abs((x - y * 1.5) % 48 - 24) < 6
    return (40 + x * 2, 80 + y * 2, 200 - x, 255) if not band else (250, 220, 90, 255)


def icon_pixel(x: int, y: int) -> tuple[int, int, int, int]:
    inside = (x - 11.5) ** 2 + (y - 11.5) ** 2 <= 100
    return (220, 60, 60, 255) if inside else (0, 0, 0, 0)


if __name__ == '__main__':
    make_tone(HERE / 'tone.wav')
    write_png(HERE / 'picture.png', 96, 64, picture_pixel)
    write_png(HERE / 'icon.png', 24, 24, icon_pixel)
