#!/usr/bin/env python3
"""Writes the sample's notification sounds: short 8 kHz, 8-bit mono tones, one per sound of the
dialog type rows (1 notice, 2 warning, 3 error)."""
import math
import os
import struct

RATE = 8000


def tone(parts):
    samples = bytearray()
    for freq, ms in parts:
        n = RATE * ms // 1000
        for i in range(n):
            # A short fade at both ends keeps the tone from clicking.
            env = min(1.0, i / 80, (n - i) / 80)
            v = 0 if freq == 0 else math.sin(2 * math.pi * freq * i / RATE)
            samples.append(128 + int(90 * env * v))
    return bytes(samples)


def write_wav(name, data):
    fmt = struct.pack("<HHIIHH", 1, 1, RATE, RATE, 1, 8)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(data)) + data
    if len(data) % 2:
        body += b"\0"
    with open(os.path.join(os.path.dirname(__file__), name), "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", len(body)) + body)


write_wav("notice.wav", tone([(880, 120), (1320, 160)]))
write_wav("warning.wav", tone([(660, 150), (0, 60), (660, 150)]))
write_wav("error.wav", tone([(440, 180), (0, 50), (330, 180), (0, 50), (220, 240)]))
