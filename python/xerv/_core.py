"""The Reader's life (open, close, one per protocol and process) and the way every call is made
and its result turned into an exception."""

import ctypes
import os
import threading
from typing import Any, Dict, Optional, Union

from . import _library
from .errors import (BadArgument, NotSupported, PortError, ReaderClosed, ReaderInUse,
                     XervError, error_class, meaning_of)
from .types import FrameFormat, LineSettings

PROTOCOLS = ("xerv3", "xerv1")
# Each library's time-out per attempt, in seconds, for the texts of NoAnswer.
_TIMEOUTS = {"xerv3": 3, "xerv1": 1}

# The open Reader of each protocol in this process: the library keeps one port per process.
_open_readers: Dict[str, "Core"] = {}
_registry_lock = threading.Lock()


def bad(message: str, code: int = 902) -> BadArgument:
    """A BadArgument raised by the package's own checks (nothing was sent)."""
    return BadArgument(message + f" ({code})", code=code)


def check_text(name: str, value: Any, *, lengths: Optional[tuple] = None,
               allowed: Optional[str] = None) -> str:
    """Checks a text argument: a str of printable ASCII, of one of the given lengths, made of
    the allowed characters. Returns it."""
    if not isinstance(value, str):
        raise bad(f"{name} must be a str, not {type(value).__name__}", 900)
    if any(not (" " <= ch <= "~") for ch in value):
        raise bad(f"{name} {value!r} holds a character other than printable ASCII")
    if lengths is not None and len(value) not in lengths:
        raise bad(f"{name} {value!r} must hold {counted(lengths)}", 901)
    if allowed is not None and any(ch not in allowed for ch in value):
        raise bad(f"{name} {value!r} holds a character outside {allowed!r}")
    return value


def counted(lengths: tuple) -> str:
    """'1 character', '4 or 10 characters'."""
    return " or ".join(str(n) for n in lengths) + (" character" if lengths == (1,) else " characters")


def _port_number(port: Union[int, str]) -> str:
    text = str(port) if isinstance(port, int) and not isinstance(port, bool) else port
    if not isinstance(text, str):
        raise bad(f"port must be a number or a text like 'COM3', not {type(port).__name__}", 900)
    if text.upper().startswith("COM"):
        text = text[3:]
    if not text:
        raise bad("port is empty", 901)
    if not text.isascii() or not text.isdigit():
        raise bad(f"port {port!r} is not a port number")
    if len(text) > 3:
        raise bad(f"port {port!r} has more than three digits", 901)
    return str(int(text))


def _line_args(line: LineSettings) -> tuple:
    bauds = {4800: "0", 9600: "1", 19200: "2", 38400: "3"}
    if not isinstance(line, LineSettings):
        raise bad("line must be a xerv.LineSettings", 900)
    if line.baud not in bauds:
        raise bad(f"baud {line.baud} is not one of 4800, 9600, 19200, 38400")
    if line.data_bits not in (7, 8):
        raise bad(f"data_bits {line.data_bits} is not 7 or 8")
    parities = {"none": "0", "even": "1", "odd": "2"}
    if line.parity not in parities:
        raise bad(f"parity {line.parity!r} is not 'none', 'even' or 'odd'")
    if line.stop_bits not in (1, 2):
        raise bad(f"stop_bits {line.stop_bits} is not 1 or 2")
    return (bauds[line.baud], "1" if line.data_bits == 8 else "0", parities[line.parity],
            "1" if line.stop_bits == 2 else "0")


def _format_args(fmt: FrameFormat) -> tuple:
    if not isinstance(fmt, FrameFormat):
        raise bad("frame_format must be a xerv.FrameFormat", 900)
    starts = {"none": "0", "user": "2", "stx": "1"}
    ends = {"none": "0", "cr": "1", "lf": "2", "crlf": "3", "etx": "4", "user": "5"}
    bccs = {"none": "0", "binary": "1", "hex": "2"}
    for name, value, table in (("start", fmt.start, starts), ("end", fmt.end, ends),
                               ("bcc", fmt.bcc, bccs)):
        if value not in table:
            raise bad(f"{name} {value!r} is not one of {', '.join(table)}")
    if fmt.separator_mode not in (0, 1, 2, 3):
        raise bad(f"separator_mode {fmt.separator_mode} is not 0 to 3")
    codes = []
    for name in ("user_start", "user_end", "user_separator"):
        value = getattr(fmt, name)
        if not isinstance(value, int) or not 0 <= value <= 255:
            raise bad(f"{name} {value!r} is not a byte value (0 to 255)")
        codes.append(f"{value:02X}")
    return (starts[fmt.start], ends[fmt.end], bccs[fmt.bcc], str(fmt.separator_mode), *codes)


def enc(text: Optional[str]) -> Optional[bytes]:
    """A checked text as the library takes it (None stays a null pointer)."""
    return None if text is None else text.encode("ascii")


class Core:
    """Opening, closing and calling; the base of :class:`xerv.Reader`."""

    def __init__(self, port: Union[int, str], protocol: str = "xerv3",
                 line: Optional[LineSettings] = None, frame_format: Optional[FrameFormat] = None,
                 *, library: Optional[Union[str, "os.PathLike[str]"]] = None,
                 open: bool = True) -> None:
        if protocol not in PROTOCOLS:
            raise bad(f"protocol {protocol!r} is not 'xerv3' or 'xerv1'")
        self.protocol: str = protocol
        self._number = _port_number(port)
        self.port: str = f"COM{self._number}"
        self._line = _line_args(line) if line is not None else None
        self._format = _format_args(frame_format) if frame_format is not None else None
        self._library_path = library
        self._lib: Optional[ctypes.CDLL] = None
        self._state_lock = threading.Lock()
        self._closing = threading.Event()
        self._is_open = False
        # Whether set_connection_model() has succeeded since the port opened: the library
        # clears the track layout at every open, and cards() needs it.
        self._model_set = False
        if open:
            self.open()

    # ---- life -----------------------------------------------------------------------------

    @property
    def is_open(self) -> bool:
        """True while the port is open."""
        return self._is_open

    def open(self) -> None:
        """Opens the port (done by the constructor unless it was given open=False).

        Raises ReaderInUse when another Reader of this protocol is open in this process,
        PortBusy when another process holds this library's port (9000) or another program the
        device (9005), NoSuchPort (9002), or another PortError.
        """
        with self._state_lock:
            if self._is_open:
                return
            with _registry_lock:
                other = _open_readers.get(self.protocol)
                if other is not None:
                    raise ReaderInUse(
                        f"{self.port}: a {self.protocol} Reader is already open in this process "
                        f"(on {other.port}); the {self.protocol} library keeps one port per "
                        f"process: close that Reader first", code=9000, port=self.port,
                        meaning="a Reader of this protocol is already open in this process")
                _open_readers[self.protocol] = self
            try:
                self._lib = _library.load(self.protocol, self._library_path)
                result = self._lib.rs_PortOpen(self._number.encode("ascii"))
                if result != 0:
                    raise self._open_error(result)
                try:
                    if self._line is not None:
                        self._check(self._lib.rs_CommSettings(*map(enc, self._line)),
                                    "line settings")
                    if self._format is not None:
                        self._check(self._lib.rs_CommFormat_Set(*map(enc, self._format)),
                                    "frame format")
                except BaseException:
                    self._lib.rs_PortClose()
                    raise
            except BaseException:
                with _registry_lock:
                    _open_readers.pop(self.protocol, None)
                raise
            self._closing.clear()
            self._model_set = False
            self._is_open = True

    def close(self) -> None:
        """Closes the port. Safe to call twice and from any thread: a running cards() or
        events() generator then ends, and a command running in another thread finishes first."""
        self._closing.set()
        with self._state_lock:
            if not self._is_open:
                return
            self._is_open = False
            assert self._lib is not None
            self._lib.rs_PortClose()
            with _registry_lock:
                if _open_readers.get(self.protocol) is self:
                    del _open_readers[self.protocol]

    def __enter__(self) -> "Core":
        self.open()
        return self

    def __exit__(self, *exc: object) -> None:
        self.close()

    def __repr__(self) -> str:
        state = "open" if self._is_open else "closed"
        return f"<xerv.Reader {self.port} {self.protocol} {state}>"

    # ---- calls ----------------------------------------------------------------------------

    def _fn(self, name: str) -> Any:
        """The export to call, after checking that the Reader is open."""
        if not self._is_open or self._lib is None:
            raise ReaderClosed(f"{self.port}: the Reader is closed", port=self.port)
        return getattr(self._lib, name)

    def _only(self, protocol: str, what: str) -> None:
        if self.protocol != protocol:
            raise NotSupported(f"{what} exists only under {protocol.upper()}, "
                               f"not under {self.protocol.upper()}")

    def _call(self, name: str, *args: Any, command: str) -> None:
        """Calls an export and raises the exception of a failing result."""
        self._check(self._fn(name)(*args), command)

    def _check(self, result: int, command: str) -> None:
        if result != 0:
            raise self._error(result, command)

    def _error(self, code: int, command: str) -> XervError:
        if code == -1 and (self._closing.is_set() or not self._is_open):
            return ReaderClosed(f"{self.port}: the Reader was closed during \"{command}\"",
                                port=self.port, command=command, code=-1)
        cls = error_class(code, self.protocol)
        meaning = meaning_of(code, self.protocol)
        where = f"{self.port}: "
        if code == 904:
            text = f"no answer to \"{command}\" within {_TIMEOUTS[self.protocol]} s"
        elif code == 907:
            text = f"the reader refused \"{command}\" (DLE)"
        elif self.protocol == "xerv3" and (0 < code < 900 or 910 <= code < 1000):
            return cls(f"{where}the reader refused \"{command}\" (NG{code:03d})", code=code,
                       port=self.port, command=command, meaning=meaning)
        elif code == -1:
            text = (f"\"{command}\" failed: the line failed or the device is gone "
                    f"(close the Reader and open it again)")
        else:
            text = f"\"{command}\": {meaning}"
        return cls(f"{where}{text} ({code})", code=code, port=self.port, command=command,
                   meaning=meaning)

    def _open_error(self, code: int) -> XervError:
        meaning = meaning_of(code, self.protocol)
        if code == 9000:
            text = (f"the {self.protocol} library already has a port open in another process "
                    f"(its lock is in $XDG_RUNTIME_DIR)")
        elif code == 9002:
            folder = os.environ.get("XERV_COM_DIR") or "/dev/xerv"
            text = f"no such port (looked for {folder}/{self.port})"
        elif code == -1:
            text = "the device is not a serial line or refused its settings"
        else:
            text = meaning
        cls = error_class(code, self.protocol) if code != -1 else PortError
        return cls(f"{self.port}: {text} ({code})", code=code, port=self.port, command="open",
                   meaning=meaning)
