#!/usr/bin/env python3
"""Seeds for frame_meaning_fuzz: frames of both protocols in the default format (STX, ETX, one
block check byte), each after a host command, in the fuzzer's input layout."""
import os
import sys


def framed(text: bytes) -> bytes:
    bcc = 0
    for b in text + b"\x03":
        bcc ^= b
    return b"\x02" + text + b"\x03" + bytes([bcc])


def seed(protocol: int, from_reader: bool, last: bytes, text: bytes) -> bytes:
    head = bytes([protocol | (2 if from_reader else 0), 1, 4, 1, 0, 2, 3, 0x1F, len(last)])
    return head + last + framed(text)


SEEDS = [
    (0, False, b"", b"SJ20A80"), (0, True, b"SJ2", b"SJ20A80"), (0, True, b"SS", b"NG105"),
    (0, True, b"CRC", b"CRC0ABC\x1f0123\x1f3"), (0, True, b"", b"AE21"),
    (0, True, b"IN", b"ID\x00\x02\x3b\x90"), (0, True, b"ER3A", b"ER3A0F"),
    (0, False, b"", b"CWA\x1f5678\x1f"), (0, True, b"PT0", b"PT0001010000"),
    (1, False, b"", b"113"), (1, True, b":0123456789", b"J0123456789"),
    (1, True, b"1", b"A0ABC\x1f0123\x1f0XYZ"), (1, True, b"f", b"f2500021F03"),
]

os.makedirs(sys.argv[1], exist_ok=True)
for i, s in enumerate(SEEDS):
    with open(os.path.join(sys.argv[1], f"seed{i:02d}"), "wb") as f:
        f.write(seed(*s))
