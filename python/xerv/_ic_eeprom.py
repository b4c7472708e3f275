"""IC card commands (XERV3) and the EEPROM (both protocols)."""

import binascii
import ctypes
from typing import Optional

from ._core import Core, bad, check_text, enc
from .errors import BadAnswer

# The IC answer buffer: two count bytes, at most 288 data bytes and a NUL.
_IC_REPLY = 291
_IC_MAX = 288
_HEX = "0123456789ABCDEF"
_ROWS = "01234567"


def _eeprom_size(address: str, writing: bool) -> int:
    """The data bytes an EEPROM address names: 1 (a byte), 16 (a row) or 128 (all)."""
    check_text("address", address, lengths=(2,))
    row, column = address
    if address == "**" and not writing:
        return 128
    if row in _ROWS and column == "*":
        return 16
    if row in _ROWS and column in _HEX:
        return 1
    allowed = "a byte ('3A') or a row ('3*')" + ("" if writing else " or '**' (all)")
    raise bad(f"address {address!r} is not {allowed}")


class IcEepromCommands(Core):
    """The IC card (XERV3) and the reader's EEPROM."""

    def _ic_answer(self, export: str, *args: object, command: str) -> bytes:
        out = ctypes.create_string_buffer(_IC_REPLY)
        self._call(export, *args, out, command=command)
        count = out.raw[0] << 8 | out.raw[1]
        return out.raw[2:2 + min(count, _IC_MAX)]

    def ic_prepare(self) -> None:
        """XERV3: prepares the reader for IC card use ("IU")."""
        self._only("xerv3", "ic_prepare")
        self._call("IC_Card_Set", command="IU")

    def ic_activate(self, *, emv: bool = False) -> bytes:
        """XERV3: powers the IC card up (by the EMV rules with emv=True) and returns its answer
        to activation. Raises BadAnswer (909) when the answer block was cut short."""
        self._only("xerv3", "ic_activate")
        if emv:
            return self._ic_answer("IC_Card_Activate_EMV", command="IS")
        return self._ic_answer("IC_Card_Activate", command="IN")

    def ic_send(self, block: bytes, *, emv: bool = False) -> bytes:
        """XERV3: sends a data block to the IC card and returns the card's answer.

        block: 1 to 288 bytes ("IP"), or with emv=True 0 to 288 bytes ("IC").
        """
        self._only("xerv3", "ic_send")
        if not isinstance(block, (bytes, bytearray)):
            raise bad("block must be bytes", 900)
        lowest = 0 if emv else 1
        if not lowest <= len(block) <= _IC_MAX:
            raise bad(f"block holds {len(block)} bytes; it must hold {lowest} to {_IC_MAX}")
        length = ctypes.c_int32(len(block))
        if emv:
            data = ctypes.create_string_buffer(bytes(block), len(block) + 1)
            return self._ic_answer("IC_Card_DataSend_EMV", ctypes.byref(length), data,
                                   command=f"IC<{len(block)} bytes>")
        first = ctypes.create_string_buffer(bytes(block[:1]), 2)
        data = ctypes.create_string_buffer(bytes(block[1:]), len(block))
        return self._ic_answer("IC_Card_DataSend", ctypes.byref(length), first, data,
                               command=f"IP<{len(block)} bytes>")

    def ic_deactivate(self) -> None:
        """XERV3: powers the IC card down ("IE")."""
        self._only("xerv3", "ic_deactivate")
        self._call("IC_Card_Deactivation", command="IE")

    def _ee(self, xerv3: str, xerv1: str) -> str:
        return xerv3 if self.protocol == "xerv3" else xerv1

    def eeprom_open(self) -> None:
        """Opens EEPROM access with this library's access code."""
        self._call("EE_Open", command=self._ee("EO", "p"))

    def eeprom_close(self) -> None:
        """Ends EEPROM access."""
        self._call("EE_Close", command=self._ee("EC", "v"))

    def eeprom_enable(self) -> None:
        """Allows writing the EEPROM (after eeprom_open)."""
        self._call("EE_Enable", command=self._ee("EE", "q"))

    def eeprom_disable(self) -> None:
        """Forbids writing the EEPROM."""
        self._call("EE_Disable", command=self._ee("ED", "r"))

    def eeprom_read(self, address: str) -> bytes:
        """Reads the EEPROM: one byte ("3A"), one row of 16 ("3*") or all 128 bytes ("**")."""
        size = _eeprom_size(address, writing=False)
        out = ctypes.create_string_buffer(2 * size + 1)
        self._call("EE_Read", enc(address), out, command=self._ee("ER", "s") + address)
        return self._unhex(out.value, size, self._ee("ER", "s") + address)

    def eeprom_write(self, address: str, data: bytes) -> None:
        """Writes one byte ("3A", one byte of data) or one row ("3*", 16 bytes); needs
        eeprom_open and eeprom_enable first."""
        size = _eeprom_size(address, writing=True)
        if not isinstance(data, (bytes, bytearray)):
            raise bad("data must be bytes", 900)
        if len(data) != size:
            raise bad(f"address {address} takes {size} byte(s) of data, not {len(data)}")
        text = bytes(data).hex().upper()
        self._call("EE_Write", enc(address), enc(text),
                   command=self._ee("EW", "t") + address + text)

    def take_eeprom_data(self) -> Optional[bytes]:
        """XERV1: the whole-EEPROM data the reader sent on its own (handed out once), or None."""
        self._only("xerv1", "take_eeprom_data")
        length = ctypes.c_int32(0)
        out = ctypes.create_string_buffer(257)
        self._call("GetEEPROM_Data", ctypes.byref(length), out, command="GetEEPROM_Data")
        if length.value == 0:
            return None
        return self._unhex(out.value, 128, "s**")

    def _unhex(self, text: bytes, size: int, command: str) -> bytes:
        try:
            data = binascii.unhexlify(text)
        except (binascii.Error, ValueError):
            data = b""
        if len(data) != size:
            raise BadAnswer(f"{self.port}: the reader's answer to \"{command}\" is not "
                            f"{size} byte(s) of hexadecimal data: {text!r} (909)", code=909,
                            port=self.port, command=command)
        return data
