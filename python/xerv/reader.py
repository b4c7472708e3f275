"""xerv.Reader: a card reader on a port, through the library of its protocol."""

import ctypes
import functools
import inspect
import time
from typing import Iterable, Iterator, Optional, Tuple

from ._cards import CardCommands, _selection
from ._core import _format_args, _line_args, bad
from ._ic_eeprom import IcEepromCommands
from ._settings import SettingCommands
from .errors import NoConnectionModel, ReaderClosed, XervError
from .types import Card, FrameFormat, LineSettings, Report, ReportStatus, Track

# How often the generators look at the report status. GetStatus never waits for the line, so
# this costs nothing there; it bounds how late a card is handed on after it came.
POLL_SECONDS = 0.01
_TRACK_BUFFER = 112


def _check_timeout(timeout: Optional[float]) -> None:
    if timeout is not None and (not isinstance(timeout, (int, float)) or isinstance(timeout, bool)
                                or not timeout >= 0):
        raise bad(f"timeout {timeout!r} is not a number of seconds (0 or more)")


class Reader(CardCommands, SettingCommands, IcEepromCommands):
    """A card reader on a serial port, spoken to through the library of its protocol.

    ``Reader(port, protocol="xerv3", line=None, frame_format=None)`` opens the port
    (``port`` a number or "COM3"; under Linux COM<n> is ``$XERV_COM_DIR/COM<n>``, else
    ``/dev/xerv/COM<n>``, else ``/dev/ttyS<n-1>``). ``protocol`` is "xerv3" (libxerv3com) or
    "xerv1" (libxerv1). ``line`` (:class:`LineSettings`) and ``frame_format``
    (:class:`FrameFormat`) change the PC side's settings after opening. ``library`` names the
    library file or its folder (else ``$XERV_LIBRARY_DIR``, else the installed library), and
    ``open=False`` leaves opening to :meth:`open` or a ``with`` block.

    Use it as a context manager: the port is closed at the end of the ``with`` block, also
    after an exception::

        with xerv.Reader(3) as reader:
            print(reader.version())

    Each library keeps one port per process: a second Reader of the same protocol raises
    ReaderInUse until the first is closed (one of each protocol may be open). Every method may
    be called from any thread; commands run one at a time, and a thread waiting on the reader
    lets the others run (ctypes releases the GIL during each call). Failures raise the
    exceptions of :mod:`xerv.errors`; arguments are checked before anything is sent.
    """

    # ---- the PC side of the line ------------------------------------------------------------

    def set_line_settings(self, line: LineSettings) -> None:
        """Changes the PC side's baud rate, data bits, parity and stop bits."""
        args = _line_args(line)
        self._call("rs_CommSettings", *(a.encode() for a in args), command="line settings")

    def set_frame_format(self, frame_format: FrameFormat) -> None:
        """Changes the PC side's frame format (it must match the reader's own)."""
        args = _format_args(frame_format)
        self._call("rs_CommFormat_Set", *(a.encode() for a in args), command="frame format")

    def cts(self) -> bool:
        """True when CTS is on (a pseudo-terminal has no modem lines: always False)."""
        return self._signal("rs_GetCtsSignal")

    def dsr(self) -> bool:
        """True when DSR is on (a pseudo-terminal has no modem lines: always False)."""
        return self._signal("rs_GetDsrSignal")

    def _signal(self, export: str) -> bool:
        result = self._fn(export)()
        if result not in (0, 1):
            raise self._error(result, export)
        return result == 1

    def set_rts(self, on: bool) -> None:
        """Raises (True) or drops (False) RTS."""
        self._call("rs_SetRTS" if on else "rs_ClrRTS", command="RTS on" if on else "RTS off")

    # ---- reports ------------------------------------------------------------------------------

    def report_status(self) -> ReportStatus:
        """The report status bits: CARD, WRITE_RESULT, EVENT, ERROR. Never waits."""
        status = ctypes.c_int32(0)
        self._call("GetStatus", ctypes.byref(status), command="GetStatus")
        return ReportStatus(status.value & 15)

    def take_card(self) -> Optional[Card]:
        """The card report that came (card data or a write result), or None; it is handed out
        once. Never waits for the line."""
        status = self.report_status()
        if not status & (ReportStatus.CARD | ReportStatus.WRITE_RESULT):
            return None
        values = [ctypes.c_int32(0) for _ in range(8)]
        self._call("GetCard_Result", *map(ctypes.byref, values), command="GetCard_Result")
        kind = "read" if status & ReportStatus.CARD else "write"
        tracks = []
        for number in range(1, 5):
            result = values[number - 1].value
            if result == -1:
                continue
            data = b""
            if kind == "read":
                length = ctypes.c_int32(0)
                buffer = ctypes.create_string_buffer(_TRACK_BUFFER)
                self._call(f"GetTrk{number}Data", ctypes.byref(length), buffer,
                           command=f"GetTrk{number}Data")
                data = buffer.raw[:max(0, min(length.value, _TRACK_BUFFER - 1))]
            tracks.append(Track(number, result, data))
        return Card(kind, tuple(tracks))

    def take_events(self) -> Tuple[int, ...]:
        """The event codes stored since the last call (up to three), in arrival order."""
        return self._take_list("GetEvent_Status")

    def take_errors(self) -> Tuple[int, ...]:
        """The error codes stored since the last call (up to three), in arrival order."""
        return self._take_list("GetError_Status")

    def _take_list(self, export: str) -> Tuple[int, ...]:
        slots = [ctypes.c_int32(0) for _ in range(3)]
        self._call(export, *map(ctypes.byref, slots), command=export)
        return tuple(s.value for s in slots if s.value != 0)

    def cards(self, timeout: Optional[float] = None, *, read: bool = True,
              tracks: Optional[Iterable[int]] = None) -> Iterator[Card]:
        """Yields each card as it is swiped (and each write result as it comes).

        With ``read=True`` (the default) a read command (:meth:`read_card` with ``tracks``) is
        sent by this call and again after each card, so the reader takes the next card; with
        ``read=False`` only the reports of commands sent by the caller are waited for.
        The generator ends, without an exception, when no card came for ``timeout`` seconds
        (None: wait for ever) or when the Reader is closed, also from another thread.

        Call :meth:`set_connection_model` first, once after each open: the library splits card
        data into tracks by it. Without it this raises NoConnectionModel, since every card
        would come with no tracks.
        """
        _check_timeout(timeout)
        chosen = None if tracks is None else tuple(_selection(tracks))
        self._fn("GetStatus")  # closed: ReaderClosed now, not at the first card
        if not self._model_set:
            raise NoConnectionModel(
                f"{self.port}: set_connection_model() first: without the reader variant's "
                "connection model the library cannot split card data into tracks",
                port=self.port, meaning="no connection model since the port opened")
        if read:
            self.read_card(chosen)
        return self._card_stream(timeout, read, chosen)

    def _card_stream(self, timeout: Optional[float], read: bool,
                     chosen: Optional[Tuple[int, ...]]) -> Iterator[Card]:
        for card in self._reports(timeout, self._take_card_quietly):
            yield card
            if read and not self._closing.is_set():
                try:
                    self.read_card(chosen)
                except ReaderClosed:
                    return

    def events(self, timeout: Optional[float] = None) -> Iterator[Report]:
        """Yields the reader's event and error reports as they come (XERV3 readers send them).

        Ends, without an exception, when none came for ``timeout`` seconds (None: wait for
        ever) or when the Reader is closed, also from another thread.
        """
        _check_timeout(timeout)
        self._fn("GetStatus")
        return (report for reports in self._reports(timeout, self._take_reports_quietly)
                for report in reports)

    def _reports(self, timeout: Optional[float], take) -> Iterator:
        deadline = None if timeout is None else time.monotonic() + timeout
        while not self._closing.is_set():
            item = take()
            if item:
                yield item
                if deadline is not None:
                    deadline = time.monotonic() + timeout
                continue
            if deadline is not None and time.monotonic() >= deadline:
                return
            self._closing.wait(POLL_SECONDS)

    def _take_card_quietly(self) -> Optional[Card]:
        try:
            return self.take_card()
        except ReaderClosed:
            return None

    def _take_reports_quietly(self) -> list:
        try:
            status = self.report_status()
            found = []
            if status & ReportStatus.EVENT:
                found += [Report("event", code) for code in self.take_events()]
            if status & ReportStatus.ERROR:
                found += [Report("error", code) for code in self.take_errors()]
            return found
        except ReaderClosed:
            return []

    def __enter__(self) -> "Reader":
        self.open()
        return self



def _naming_the_port(method):
    """Puts the port before the text of the errors that the package's own argument checks raise
    (the library's results name it already), so every message reads "COM3: ..."."""

    @functools.wraps(method)
    def call(self, *args, **kwargs):
        try:
            return method(self, *args, **kwargs)
        except XervError as error:
            if error.port is None:
                error.port = self.port
                error.args = (f"{self.port}: {error.args[0]}",) + error.args[1:]
            raise

    return call


for _name, _method in inspect.getmembers(Reader, inspect.isfunction):
    if not _name.startswith("_") and not inspect.isgeneratorfunction(_method):
        setattr(Reader, _name, _naming_the_port(_method))
del _name, _method
