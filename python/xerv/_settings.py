"""The reader's settings by their letters: one table says, per protocol, which export each
setting goes through, how its value splits into the export's arguments and how much its answer
may hold."""

import ctypes
from dataclasses import dataclass
from typing import Dict, Optional, Tuple

from ._cards import text_of
from ._core import Core, bad, check_text, counted, enc


@dataclass(frozen=True)
class _Setting:
    export: str
    widths: Tuple[int, ...]  # the value's fields, one argument each
    lengths: Tuple[int, ...]  # the value lengths a set form takes
    out: int  # the answer buffer the export needs
    query: str  # the letters sent


_X3: Dict[str, _Setting] = {
    "SH": _Setting("Card_Inst_End_Set", (1, 2, 3), (3, 6), 7, "SH"),
    "SE": _Setting("Event_data_Set", (1,), (1,), 403, "SE"),
    "SP": _Setting("Power_ON_OFF_Operation_Setup", (1, 1, 1), (3,), 4, "SP"),
    "SL": _Setting("LED_Operation_setup", (1,) * 5, (5,), 6, "SL"),
    "SB": _Setting("BUZ_Operation_setup", (1,) * 5, (5,), 6, "SB"),
    "SR": _Setting("Comm_Control_Set", (1,) * 7, (7,), 8, "SR"),
    "SN": _Setting("Comm_Format_Set", (1, 1, 1, 1, 2, 2, 2), (4, 10), 11, "SN"),
    "SM": _Setting("Write_Mode_Set", (1,), (1,), 2, "SM"),
    "SS": _Setting("Shutter_Control_Set", (1,), (1,), 2, "SS"),
    "SY": _Setting("RetryActionCountSet", (1,), (1,), 2, "SY"),
    "SV": _Setting("BuzzerVolumeSet", (1,), (1,), 2, "SV"),
    "SG": _Setting("LEDBuzzerOperationTimingSet", (1,), (1,), 2, "SG"),
}
for _track in "1234":
    # The range of one track: "SJ" and the track digit is its query.
    _X3["SJ" + _track] = _Setting("Read_Data_Send_Range_Set", (2, 2), (4,), 6, "SJ" + _track)

_X1: Dict[str, _Setting] = {
    "e": _Setting("Power_ON_OFF_Operation_Setup", (1,), (1,), 4, "e"),
    "j": _Setting("Track_Info_Set", (1, 1, 1), (3,), 5, "j"),
    "b": _Setting("BuzzerVolumeSet", (1,), (1,), 2, "b"),
    "c": _Setting("Write_Mode_Set", (1,), (1,), 2, "c"),
    "h": _Setting("Shutter_Control_Set", (1,), (1,), 2, "h"),
    "o": _Setting("ResponseFormatSet", (1,), (1,), 2, "o"),
    "g": _Setting("Comm_Control_Set", (1,) * 7, (7,), 8, "g"),
    "f": _Setting("Comm_Format_Set", (1, 1, 1, 1, 2, 2, 2), (4, 10), 11, "f"),
}
# The XERV3 letters of the settings XERV1 has too, so one name serves both protocols.
_X1_ALIASES = {"SP": "e", "SV": "b", "SM": "c", "SS": "h", "SR": "g", "SN": "f"}

TABLES = {"xerv3": _X3, "xerv1": _X1}


class SettingCommands(Core):
    """The reader's settings: query and set by the setting's letters."""

    def setting_names(self) -> Tuple[str, ...]:
        """The settings of this protocol by their letters (XERV1 also takes the XERV3 letters
        of the settings it shares: SP, SV, SM, SS, SR, SN)."""
        return tuple(TABLES[self.protocol])

    def _setting(self, name: str) -> Tuple[str, _Setting]:
        if not isinstance(name, str):
            raise bad("the setting's name must be a str", 900)
        table = TABLES[self.protocol]
        if self.protocol == "xerv1":
            name = _X1_ALIASES.get(name, name)
        if name not in table:
            raise bad(f"{name!r} is not a {self.protocol.upper()} setting; the settings are "
                      + ", ".join(table))
        return name, table[name]

    def setting(self, name: str) -> str:
        """The value of a setting as the reader answers it, e.g. ``setting("SS")`` -> "0",
        ``setting("SR")`` -> "1101035", ``setting("SJ1")`` -> "100FF" (the track's range)."""
        name, entry = self._setting(name)
        out = ctypes.create_string_buffer(entry.out)
        if name.startswith("SJ"):
            args = [enc(name[2]), None, None]
        else:
            args = [None] * len(entry.widths)
        self._call(entry.export, *args, out, command=entry.query)
        return text_of(out)

    def set_setting(self, name: str, value: str) -> Optional[str]:
        """Sets a setting from its value text, as ``setting()`` gives it: ``set_setting("SS",
        "1")``, ``set_setting("SR", "1101035")``, ``set_setting("SJ1", "00FF")``. Returns the
        value the reader answered with, or None when it answered only ACK.

        The value is checked here (its length and characters) before anything is sent; the
        reader decides whether it takes it (Refused when not).
        """
        name, entry = self._setting(name)
        check_text("value", value)
        if name.startswith("SJ") and len(value) == 5 and value[0] == name[2]:
            value = value[1:]  # the track digit as setting() gives it
        if name == "e" and len(value) == 3 and value.endswith("FF"):
            value = value[0]  # the XERV1 power setting is sent as its first character and FF
        if name == "j" and len(value) == 4:
            value = value[:3]  # the fourth character is the reader's own
        if len(value) not in entry.lengths:
            raise bad(f"the value of {name} must hold {counted(entry.lengths)}, not {value!r}", 901)
        args = []
        rest = value
        for width in entry.widths:
            args.append(rest[:width] if rest else None)
            rest = rest[width:]
        if name.startswith("SJ"):
            args = [name[2]] + args
        out = ctypes.create_string_buffer(entry.out)
        command = entry.query + value
        self._call(entry.export, *map(enc, args), out, command=command)
        return text_of(out) or None
