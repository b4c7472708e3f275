"""Finding and binding the two reader libraries through ctypes.

Both libraries export the same names, so each is loaded with RTLD_LOCAL (ctypes' default) and
its exports are bound on its own CDLL object: the two never see each other's symbols.
"""

import ctypes
import os
import threading
from pathlib import Path
from typing import Dict, Optional, Union

# The library file of each protocol, by its SONAME.
SONAMES: Dict[str, str] = {"xerv3": "libxerv3com.so.1", "xerv1": "libxerv1.so.1"}
# The folder of each library in a build tree, so that XERV_LIBRARY_DIR may name the tree's root.
_BUILD_SUBDIRS: Dict[str, str] = {"xerv3": "xerv3com", "xerv1": "xerv1"}

_i32 = ctypes.c_int32
_p_i32 = ctypes.POINTER(ctypes.c_int32)
_p_u32 = ctypes.POINTER(ctypes.c_uint32)
_str = ctypes.c_char_p
# Output buffers and binary data are passed as ctypes char arrays, which c_void_p takes.
_buf = ctypes.c_void_p

# Every export both libraries have, with its arguments.
_COMMON = {
    "rs_PortOpen": [_str],
    "rs_PortClose": [],
    "rs_CommSettings": [_str] * 4,
    "rs_CommFormat_Set": [_str] * 7,
    "rs_GetCtsSignal": [],
    "rs_GetDsrSignal": [],
    "rs_SetRTS": [],
    "rs_ClrRTS": [],
    "GetStatus": [_p_i32],
    "GetEvent_Status": [_p_i32] * 3,
    "GetError_Status": [_p_i32] * 3,
    "GetCard_Result": [_p_i32] * 8,
    "GetTrk1Data": [_p_i32, _buf],
    "GetTrk2Data": [_p_i32, _buf],
    "GetTrk3Data": [_p_i32, _buf],
    "GetTrk4Data": [_p_i32, _buf],
    "Write_Mode_Selection": [_str],
    "Op_Prohibition": [],
    "Reset_Device": [],
    "ProtocolChange": [],
    "Cleaning_Card": [_str],
    "Test_Cmd": [_str, _buf],
    "Dipsw_Read": [_buf],
    "ProgVersion_Read": [_buf],
    "Connection_Model_Setup": [_p_u32],
    "Write_Mode_Set": [_str, _buf],
    "Shutter_Control_Set": [_str, _buf],
    "BuzzerVolumeSet": [_str, _buf],
    "Comm_Control_Set": [_str] * 7 + [_buf],
    "Comm_Format_Set": [_str] * 7 + [_buf],
    "EE_Open": [],
    "EE_Close": [],
    "EE_Enable": [],
    "EE_Disable": [],
    "EE_Read": [_str, _buf],
    "EE_Write": [_str, _str],
}

_XERV3 = {
    "MagCard_Read": [_str, _str],
    "MagCard_Read_Eject_Position": [_str, _str, _str],
    "MagCard_Write": [_str, _str, _str, _str, _i32],
    "MagCard_Write_Eject_Position": [_str, _str, _str, _str, _i32, _str],
    "Eject_Card": [_str],
    "StatusCheck": [_str, _buf],
    "OutputPort_Control": [_str],
    "Card_Inst_End_Set": [_str, _str, _str, _buf],
    "Event_data_Set": [_str, _buf],
    "Power_ON_OFF_Operation_Setup": [_str, _str, _str, _buf],
    "LED_Operation_setup": [_str] * 5 + [_buf],
    "BUZ_Operation_setup": [_str] * 5 + [_buf],
    "Read_Data_Send_Range_Set": [_str, _str, _str, _buf],
    "RetryActionCountSet": [_str, _buf],
    "LEDBuzzerOperationTimingSet": [_str, _buf],
    "IC_Card_Set": [],
    "IC_Card_Deactivation": [],
    "IC_Card_Activate": [_buf],
    "IC_Card_Activate_EMV": [_buf],
    "IC_Card_DataSend": [_p_i32, _buf, _buf, _buf],
    "IC_Card_DataSend_EMV": [_p_i32, _buf, _buf],
}

_XERV1 = {
    "MagCard_Read": [_str],
    "MagCard_Read_Hold_Position": [_str],
    "MagCard_Write": [_str, _str, _str],
    "MagCard_Write_Hold_Position": [_str, _str, _str],
    "MagCard_NTT_Write": [_p_i32, _buf],
    "MagCard_NTT8_Write": [_p_i32, _buf],
    "MagCard_NTT_Write_Hold_Position": [_p_i32, _buf],
    "MagCard_NTT8_Write_Hold_Position": [_p_i32, _buf],
    "DataReturn": [_str],
    "Eject_Card": [],
    "Eject_Card2": [],
    "StatusCheck": [_buf],
    "Power_ON_OFF_Operation_Setup": [_str, _buf],
    "Track_Info_Set": [_str, _str, _str, _buf],
    "ResponseFormatSet": [_str, _buf],
    "GetEEPROM_Data": [_p_i32, _buf],
}

EXPORTS: Dict[str, Dict[str, list]] = {
    "xerv3": {**_COMMON, **_XERV3},
    "xerv1": {**_COMMON, **_XERV1},
}

_loaded: Dict[str, ctypes.CDLL] = {}
_lock = threading.Lock()


def _candidates(protocol: str, library: Optional[Union[str, os.PathLike]]) -> list:
    soname = SONAMES[protocol]
    if library is not None:
        path = Path(library)
        return [path / soname, path / _BUILD_SUBDIRS[protocol] / soname] if path.is_dir() else [path]
    folders = os.environ.get("XERV_LIBRARY_DIR", "")
    if folders:
        found = []
        for folder in folders.split(os.pathsep):
            if folder:
                found += [Path(folder) / soname, Path(folder) / _BUILD_SUBDIRS[protocol] / soname]
        return found
    return [soname]


def load(protocol: str, library: Optional[Union[str, os.PathLike]] = None) -> ctypes.CDLL:
    """The library of a protocol, loaded once per process and its exports typed.

    ``library`` is a library file or a folder holding it; without it, the folders in
    ``$XERV_LIBRARY_DIR`` (separated by ':', each also searched in its ``xerv3com`` and ``xerv1``
    subfolders, as in a build tree) are tried, and without that the SONAME through the system's
    library search.
    """
    from .errors import LibraryNotFound

    with _lock:
        if protocol in _loaded:
            return _loaded[protocol]
        tried = _candidates(protocol, library)
        errors = []
        for candidate in tried:
            if isinstance(candidate, Path) and not candidate.exists():
                errors.append(f"{candidate}: no such file")
                continue
            try:
                lib = ctypes.CDLL(str(candidate), mode=ctypes.RTLD_LOCAL)
            except OSError as error:
                errors.append(str(error))
                continue
            _bind(lib, protocol)
            _loaded[protocol] = lib
            return lib
        raise LibraryNotFound(
            f"cannot load the {protocol} library {SONAMES[protocol]}: " + "; ".join(errors)
            + " (install its package, or set XERV_LIBRARY_DIR to the folder that holds it)"
        )


def _bind(lib: ctypes.CDLL, protocol: str) -> None:
    from .errors import LibraryNotFound

    for name, argtypes in EXPORTS[protocol].items():
        try:
            function = getattr(lib, name)
        except AttributeError:
            raise LibraryNotFound(f"{lib._name}: the export {name} is missing") from None
        function.argtypes = argtypes
        function.restype = ctypes.c_int32
