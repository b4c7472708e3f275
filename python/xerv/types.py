"""The small values the Reader takes and gives: line settings, frame format, cards, reports."""

import enum
from dataclasses import dataclass
from typing import Literal, Optional, Tuple

__all__ = ["LineSettings", "FrameFormat", "Track", "Card", "Report", "ReportStatus"]


@dataclass(frozen=True)
class LineSettings:
    """The PC side's line settings (the reader keeps its own in its "SR"/"g" setting).

    baud: 4800, 9600, 19200 or 38400; data_bits: 7 or 8; parity: "none", "even" or "odd";
    stop_bits: 1 or 2. Opening sets 9600 baud, even parity, one stop bit and 8 data bits
    (XERV3) or 7 (XERV1).
    """

    baud: int = 9600
    data_bits: int = 8
    parity: Literal["none", "even", "odd"] = "even"
    stop_bits: int = 1


@dataclass(frozen=True)
class FrameFormat:
    """The PC side's frame format; it must match the reader's own ("SN"/"f" setting).

    start: "stx", "user" or "none"; end: "etx", "cr", "lf", "crlf", "user" or "none";
    bcc: "binary" (one byte), "hex" (two hex digits and CR) or "none"; separator_mode: 0 and 2
    the unit separator 1Fh, 1 and 3 the user separator (2 and 3 also change how card data is
    split into tracks); user_start, user_end, user_separator: the user codes (0 to 255).
    Without a start code or a block check, frames that reach a busy host together cannot be
    taken apart: keep both where the reader allows.
    """

    start: Literal["stx", "user", "none"] = "stx"
    end: Literal["etx", "cr", "lf", "crlf", "user", "none"] = "etx"
    bcc: Literal["binary", "hex", "none"] = "binary"
    separator_mode: int = 0
    user_start: int = 0x02
    user_end: int = 0x03
    user_separator: int = 0x1F


@dataclass(frozen=True)
class Track:
    """One track of a card report.

    number: 1 to 4 (4 is JIS II); status: 0 read (or written) well, 1 to 8 the reader's error
    digit; data: the track's characters as bytes (empty for a write result or an error).
    """

    number: int
    status: int
    data: bytes

    @property
    def ok(self) -> bool:
        """True when the reader read (or wrote) the track well."""
        return self.status == 0

    @property
    def text(self) -> str:
        """The data as text (ASCII; other bytes shown as \\xNN)."""
        return self.data.decode("ascii", "backslashreplace")


@dataclass(frozen=True)
class Card:
    """A card report: the tracks of a card read (kind "read") or the per-track results of a
    card write (kind "write"). Only the tracks the report carried are listed."""

    kind: Literal["read", "write"]
    tracks: Tuple[Track, ...]

    def track(self, number: int) -> Optional[Track]:
        """The track with this number, or None when the report did not carry it."""
        for track in self.tracks:
            if track.number == number:
                return track
        return None


@dataclass(frozen=True)
class Version:
    """The reader's program version as it answers the version query: ten characters of program
    name and version, then six of date (YYMMDD). ``raw`` keeps the 16 characters as they came."""

    program: str
    date: str
    raw: str

    @classmethod
    def parse(cls, raw: str) -> "Version":
        return cls(program=raw[:10].rstrip(), date=raw[10:].strip(), raw=raw)

    def __str__(self) -> str:
        return f"{self.program} ({self.date})" if self.date else self.program


@dataclass(frozen=True)
class Report:
    """An event or error report of the reader: kind "event" or "error" and its code."""

    kind: Literal["event", "error"]
    code: int


class ReportStatus(enum.IntFlag):
    """The report status bits (GetStatus)."""

    NONE = 0
    CARD = 1
    WRITE_RESULT = 2
    EVENT = 4
    ERROR = 8
