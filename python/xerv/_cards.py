"""Card and reader commands: read, write, eject, reset, status, test, version, model."""

import ctypes
from typing import Iterable, Optional, Sequence, Union

from ._core import Core, bad, check_text, enc
from .errors import NotSupported
from .types import Version

# The longest track text a write takes (the whole command holds at most 256 characters).
_MAX_COMMAND = 256


def text_of(buffer: ctypes.Array) -> str:
    """What an export copied into an output buffer, as text."""
    return buffer.value.decode("ascii", "backslashreplace")


def _track_text(name: str, value: Union[str, bytes, None]) -> Optional[str]:
    if value is None:
        return None
    if isinstance(value, bytes):
        try:
            value = value.decode("ascii")
        except UnicodeDecodeError:
            raise bad(f"{name} holds bytes that are not ASCII") from None
    check_text(name, value)
    if len(value) > _MAX_COMMAND:
        raise bad(f"{name} is longer than {_MAX_COMMAND} characters")
    return value


def _selection(tracks: Iterable[int]) -> list:
    if isinstance(tracks, (str, bytes)) or not hasattr(tracks, "__iter__"):
        raise bad(f"tracks must be track numbers such as (1, 3), not {tracks!r}", 902)
    numbers = list(tracks)
    if not numbers:
        raise bad("tracks is empty: name at least one of 1, 2, 3", 901)
    if any(not isinstance(n, int) or isinstance(n, bool) or n not in (1, 2, 3) for n in numbers):
        raise bad(f"tracks {numbers!r} may hold only 1, 2 and 3")
    if len(set(numbers)) != len(numbers):
        raise bad(f"tracks {numbers!r} names a track twice")
    return sorted(numbers)


class CardCommands(Core):
    """Magnetic cards and the reader's own commands."""

    def read_card(self, tracks: Optional[Iterable[int]] = None, *, mode: Optional[str] = None,
                  param: Optional[str] = None, position: Optional[str] = None,
                  hold: bool = False) -> None:
        """Asks the reader to read the next card; its data comes later as a report (see
        :meth:`cards` and :meth:`take_card`).

        tracks: the tracks to read (1 to 3), e.g. ``(1, 3)``; None for the reader's default.
        XERV3 only: ``mode`` (one letter; "C" by default; "C" and "F" read by track selection,
        other letters are the reader's own read modes and need ``param``, two characters, and
        take an optional ``position`` of three). XERV1 only: ``hold`` keeps the card at the
        hold position. Under XERV1 the connection model decides which selections the reader
        takes (the library refuses the others with BadArgument).
        """
        if self.protocol == "xerv1":
            if mode is not None or param is not None or position is not None:
                raise NotSupported("mode, param and position exist only under XERV3")
            selection = "" if tracks is None else "".join(map(str, _selection(tracks)))
            command = ("2" if hold else "1") + selection
            export = "MagCard_Read_Hold_Position" if hold else "MagCard_Read"
            self._call(export, enc(selection), command=command)
            return
        if hold:
            raise NotSupported("hold exists only under XERV1")
        mode = check_text("mode", "C" if mode is None else mode, lengths=(1,))
        if mode in ("C", "F"):
            if tracks is not None and param is not None:
                raise bad("give tracks or param, not both")
            if tracks is not None:
                chosen = _selection(tracks)
                param = "".join("1" if n in chosen else "0" for n in (1, 2, 3))
            if param is not None and param != "":
                check_text("param", param, lengths=(3,))
            if position is not None:
                raise bad("position is taken only by modes other than C and F")
        else:
            if tracks is not None:
                raise bad(f"tracks is taken only by modes C and F; mode {mode} takes param")
            if param is None:
                raise bad(f"mode {mode} needs param (two characters)", 900)
            check_text("param", param, lengths=(2,))
            if position is not None and position != "":
                check_text("position", position, lengths=(3,))
        command = "CR" + mode + (param or "") + (position or "")
        if position:
            self._call("MagCard_Read_Eject_Position", enc(mode), enc(param), enc(position),
                       command=command)
        else:
            self._call("MagCard_Read", enc(mode), enc(param), command=command)

    def write_card(self, track1: Union[str, bytes, None] = None,
                   track2: Union[str, bytes, None] = None,
                   track3: Union[str, bytes, None] = None, *, mode: Optional[str] = None,
                   position: Optional[str] = None, hold: bool = False) -> None:
        """Asks the reader to write the next card; the result per track comes later as a report
        (kind "write", see :meth:`cards` and :meth:`take_card`).

        track1..track3: the texts (printable ASCII); at least one. Which are sent depends on
        the connection model (:meth:`set_connection_model`). XERV3 only: ``mode`` (one letter,
        required) and ``position`` (required by modes "K", two characters, and "L").
        XERV1 only: ``hold`` keeps the card at the hold position.
        """
        texts = [_track_text(f"track{n}", t) for n, t in enumerate((track1, track2, track3), 1)]
        if all(t is None for t in texts):
            raise bad("give at least one track to write", 900)
        shown = "<US>".join(t or "" for t in texts)
        if self.protocol == "xerv1":
            if mode is not None or position is not None:
                raise NotSupported("mode and position exist only under XERV3")
            export = "MagCard_Write_Hold_Position" if hold else "MagCard_Write"
            self._call(export, *map(enc, texts), command=("4" if hold else "3") + shown)
            return
        if hold:
            raise NotSupported("hold exists only under XERV1")
        if mode is None:
            raise bad("XERV3 writes need a mode (one letter)", 900)
        check_text("mode", mode, lengths=(1,))
        if mode in ("K", "L") and position is None:
            raise bad(f"mode {mode} needs a position", 900)
        if mode == "K":
            check_text("position", position, lengths=(2,))
        elif position is not None:
            check_text("position", position)
        command = "CW" + mode + (position if mode == "K" else "") + shown
        if position is not None:
            self._call("MagCard_Write_Eject_Position", enc(mode), *map(enc, texts), 0,
                       enc(position), command=command)
        else:
            self._call("MagCard_Write", enc(mode), *map(enc, texts), 0, command=command)

    def write_ntt(self, data: bytes, *, eight_bit: bool = False, hold: bool = False) -> None:
        """XERV1: writes NTT-format data (0 to 255 bytes of any value) under connection model
        100 (other models send the command without data). eight_bit chooses the 8-bit export,
        hold keeps the card at the hold position."""
        self._only("xerv1", "write_ntt")
        if not isinstance(data, (bytes, bytearray)):
            raise bad("data must be bytes", 900)
        if len(data) > 255:
            raise bad(f"data holds {len(data)} bytes; at most 255 are written", 901)
        export = "MagCard_NTT8_Write" if eight_bit else "MagCard_NTT_Write"
        if hold:
            export += "_Hold_Position"
        length = ctypes.c_int32(len(data))
        block = ctypes.create_string_buffer(bytes(data), len(data) + 1)
        self._call(export, ctypes.byref(length), block, command=("4" if hold else "3") + "<NTT>")

    def eject(self, how: Optional[str] = None, *, second: bool = False) -> None:
        """Ejects the card.

        XERV3: ``how`` is required: "F0", "F1", "R0", "R1", or "S" and a character from '0' up.
        XERV1: no ``how``; ``second=True`` sends the second eject.
        """
        if self.protocol == "xerv1":
            if how is not None:
                raise NotSupported("how exists only under XERV3")
            if second:
                self._call("Eject_Card2", command=">")
            else:
                self._call("Eject_Card", command=";")
            return
        if second:
            raise NotSupported("second exists only under XERV1")
        if how is None:
            raise bad("XERV3 ejects need how: F0, F1, R0, R1 or S and a digit", 900)
        check_text("how", how, lengths=(2,))
        if not (how in ("F0", "F1", "R0", "R1") or (how[0] == "S" and how[1] >= "0")):
            raise bad(f"how {how!r} is not F0, F1, R0, R1 or S and a digit")
        self._call("Eject_Card", enc(how), command="PE" + how)

    def select_write_mode(self, mode: Union[str, int]) -> None:
        """Chooses the write mode: 0, 1 or 2."""
        mode = check_text("mode", str(mode), lengths=(1,), allowed="012")
        self._call("Write_Mode_Selection", enc(mode),
                   command=("PM" if self.protocol == "xerv3" else "6") + mode)

    def prohibit_operation(self) -> None:
        """Forbids card operation (cancels a waiting read or write)."""
        self._call("Op_Prohibition", command="PP" if self.protocol == "xerv3" else "0")

    def reset(self) -> None:
        """Resets the reader; a new frame format of the reader takes effect now."""
        self._call("Reset_Device", command="PR" if self.protocol == "xerv3" else "<")

    def switch_protocol(self) -> None:
        """Switches the reader to the other protocol. This Reader then no longer understands
        it: close it and open a Reader of the other protocol."""
        self._call("ProtocolChange", command="PR1" if self.protocol == "xerv3" else "<0")

    def reader_status(self, kind: Optional[str] = None) -> str:
        """The reader's status characters. XERV3: ``kind`` "C" (default) or "I", 12 characters;
        XERV1: no kind, the characters the reader's answer carries (3 for an "M" answer)."""
        if self.protocol == "xerv1":
            if kind is not None:
                raise NotSupported("kind exists only under XERV3")
            out = ctypes.create_string_buffer(17)
            self._call("StatusCheck", out, command="=")
            return text_of(out)
        kind = check_text("kind", "C" if kind is None else kind, lengths=(1,), allowed="CI")
        out = ctypes.create_string_buffer(13)
        self._call("StatusCheck", enc(kind), out, command="PS" + kind)
        return text_of(out)

    def clean(self, how: str) -> None:
        """Runs a cleaning card; ``how`` is one character for the reader."""
        check_text("how", how, lengths=(1,))
        self._call("Cleaning_Card", enc(how),
                   command=("PW" if self.protocol == "xerv3" else "a") + how)

    def run_test(self, test: Optional[str] = None) -> str:
        """Runs a reader test (``test`` one character, or none) and returns its result
        characters (8 or 12)."""
        if test is not None:
            check_text("test", test, lengths=(0, 1))
        out = ctypes.create_string_buffer(13)
        self._call("Test_Cmd", enc(test), out,
                   command=("PT" if self.protocol == "xerv3" else "k") + (test or ""))
        return text_of(out)

    def dip_switches(self) -> str:
        """The reader's eight DIP switch characters, e.g. "00011000"."""
        out = ctypes.create_string_buffer(9)
        self._call("Dipsw_Read", out, command="PT0" if self.protocol == "xerv3" else "k0")
        return text_of(out)

    def version(self) -> Version:
        """The reader's program version: ``program`` (the first 10 characters, e.g.
        "XSIM3 1.00") and ``date`` (the last 6, YYMMDD); ``str()`` of it reads
        "XSIM3 1.00 (240601)"."""
        out = ctypes.create_string_buffer(17)
        self._call("ProgVersion_Read", out, command="VR")
        return Version.parse(text_of(out))

    def set_output_ports(self, bits: Union[str, Sequence[bool]]) -> None:
        """XERV3: sets the six output ports, as "010110" or six booleans."""
        self._only("xerv3", "set_output_ports")
        if isinstance(bits, (list, tuple)):
            bits = "".join("1" if b else "0" for b in bits)
        check_text("bits", bits, lengths=(6,), allowed="01")
        self._call("OutputPort_Control", enc(bits), command="PO" + bits)

    def set_connection_model(self, code: int) -> None:
        """Tells the library which reader variant is connected (the connection model code, e.g.
        101: tracks 1 to 3), so card data is split into the right tracks; the reader is then
        asked for its model ("ST") or track information ("j")."""
        if not isinstance(code, int) or isinstance(code, bool) or not 0 <= code <= 0xFFFFFFFF:
            raise bad(f"code {code!r} is not a connection model code (0 to 4294967295)")
        value = ctypes.c_uint32(code)
        self._call("Connection_Model_Setup", ctypes.byref(value),
                   command="ST" if self.protocol == "xerv3" else "j")
        self._model_set = True

    def check_line(self, text: str = "0123456789") -> None:
        """XERV1: the line check: the reader echoes ten characters. Raises EchoMismatch when
        the echo differs."""
        self._only("xerv1", "check_line")
        check_text("text", text, lengths=(10,))
        self._call("DataReturn", enc(text), command=":" + text)
