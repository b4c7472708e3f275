"""The exceptions of the xerv package: one tree under :class:`XervError`.

Every failure of a library call is raised as one of these, carrying the library's result code
(``code``), what it means (``meaning``), the port (``port``) and the command that was sent
(``command``). No method returns a failure code as if it were data.

    XervError
     +-- LibraryNotFound          the library file could not be loaded or lacks an export
     +-- ReaderClosed             the Reader is not open (or was closed by another thread)
     +-- NotSupported             the method does not exist under the Reader's protocol
     +-- BadArgument (ValueError) 900, 901, 902: refused before anything was sent
     +-- PortError                9000 + n: the port could not be opened
     |    +-- PortBusy            9000, 9005: held by this library elsewhere, or another program
     |    |    +-- ReaderInUse    a second Reader of one protocol in this process
     |    +-- NoSuchPort          9002
     +-- Refused                  the reader refused: its NG code (XERV3), or DLE (XERV1, 907)
     +-- LinkError                the line or the reader failed the transaction
          +-- NoAnswer            904: no answer in time
          +-- Nak                 903: the reader answered NAK three times
          +-- LineFailed          -1: the frame could not be written or the device is gone
          +-- BadAnswer           909: the answer was not understood or was cut short
          +-- EchoMismatch        908: the line check's echo differed (XERV1)
"""

from typing import Dict, Optional

__all__ = [
    "XervError", "LibraryNotFound", "ReaderClosed", "NotSupported", "BadArgument", "PortError",
    "PortBusy", "ReaderInUse", "NoSuchPort", "Refused", "LinkError", "NoAnswer", "Nak",
    "LineFailed", "BadAnswer", "EchoMismatch", "MEANINGS", "meaning_of",
]

# What each result code of the libraries means, as the headers say.
MEANINGS: Dict[int, str] = {
    -1: "the frame could not be written, or the device is gone",
    900: "a required argument is missing",
    901: "an argument has the wrong length",
    902: "an argument has a wrong value",
    903: "the reader answered NAK three times",
    904: "no answer from the reader in time",
    905: "waiting for the answer failed",
    907: "the reader refused the command (DLE)",
    908: "the reader's echo differs from the text sent",
    909: "the reader's answer was not understood or was cut short",
    9000: "a port is already open through this library",
    9002: "no such port",
    9004: "too many open files",
    9005: "permission denied, or the port is held by another program",
    9008: "out of memory",
    9031: "the port could not be opened",
    9087: "invalid parameter",
}


def meaning_of(code: int, protocol: str = "xerv3") -> str:
    """The meaning of a library result code."""
    if code in MEANINGS:
        return MEANINGS[code]
    if 0 < code < 1000 and protocol == "xerv3":
        return f"the reader refused the command (NG{code:03d})"
    if code > 9000:
        return "the port could not be opened"
    return "unexpected result"


class XervError(Exception):
    """A failure of the reader, the line or a call, with the library's result code.

    Attributes: ``code`` (the result code, None where no library call was made), ``meaning``
    (what the code means), ``port`` (e.g. "COM3") and ``command`` (the command text sent,
    e.g. "VR", where there was one).
    """

    def __init__(self, message: str, *, code: Optional[int] = None, port: Optional[str] = None,
                 command: Optional[str] = None, meaning: Optional[str] = None) -> None:
        super().__init__(message)
        self.code = code
        self.port = port
        self.command = command
        self.meaning = meaning if meaning is not None else (
            meaning_of(code) if code is not None else "")


class LibraryNotFound(XervError, OSError):
    """The library of a protocol could not be loaded, or lacks an export."""


class ReaderClosed(XervError):
    """The Reader is not open: it was never opened, or was closed (perhaps by another thread)."""


class NotSupported(XervError):
    """The method or argument does not exist under the Reader's protocol."""


class NoConnectionModel(XervError):
    """Cards were waited for before :meth:`Reader.set_connection_model` since the port opened.

    The library splits a card's data into tracks by the reader variant's connection model,
    and forgets it at every open; without it every card would come with no tracks.
    """


class BadArgument(XervError, ValueError):
    """An argument was refused (900 missing, 901 wrong length, 902 wrong value).

    Nothing was sent to the reader.
    """


class PortError(XervError):
    """The port could not be opened (9000 + n)."""


class PortBusy(PortError):
    """The port or the library is held: 9000 (a port is open through this library file in
    another process) or 9005 (permission denied, or another program holds the device)."""


class ReaderInUse(PortBusy):
    """A Reader of this protocol is already open in this process.

    Each library keeps one port per process: close the first Reader before opening another
    of the same protocol.
    """


class NoSuchPort(PortError):
    """There is no device for the port (9002)."""


class Refused(XervError):
    """The reader answered and refused the command.

    ``code`` is the reader's NG code under XERV3 (1 to 999), or 907 (DLE) under XERV1.
    """


class LinkError(XervError):
    """The transaction failed on the line or at the reader; it may or may not have been done."""


class NoAnswer(LinkError):
    """The reader gave no answer in time (904)."""


class Nak(LinkError):
    """The reader answered NAK to three attempts (903): check line and frame settings."""


class LineFailed(LinkError):
    """The frame could not be written, or the device hung up (-1): reopen the Reader."""


class BadAnswer(LinkError):
    """The reader's answer was not understood, or was cut short (909 or 905)."""


class EchoMismatch(LinkError):
    """The reader's echo of the line check differs from the text sent (908, XERV1)."""


_BY_CODE = {
    -1: LineFailed, 900: BadArgument, 901: BadArgument, 902: BadArgument, 903: Nak,
    904: NoAnswer, 905: BadAnswer, 907: Refused, 908: EchoMismatch, 909: BadAnswer,
    9000: PortBusy, 9002: NoSuchPort, 9005: PortBusy,
}

for _cls in [XervError, LibraryNotFound, ReaderClosed, NotSupported, BadArgument, PortError,
             PortBusy, ReaderInUse, NoSuchPort, Refused, LinkError, NoAnswer, Nak, LineFailed,
             BadAnswer, EchoMismatch]:
    # Tracebacks and reprs name the classes as users import them: xerv.NoAnswer.
    _cls.__module__ = "xerv"


def error_class(code: int, protocol: str) -> type:
    """The exception class for a failing result code."""
    if code in _BY_CODE:
        return _BY_CODE[code]
    if 0 < code < 1000 and protocol == "xerv3":
        return Refused
    if code > 9000:
        return PortError
    return LinkError
