"""KVX card readers from Python, over the reader libraries libxerv3com and libxerv1.

    import xerv

    with xerv.Reader(3) as reader:            # COM3, XERV3 protocol
        print(reader.version())
        reader.set_connection_model(101)     # the reader variant: tracks 1 to 3
        for card in reader.cards(timeout=30):
            for track in card.tracks:
                print(track.number, track.status, track.text)
            break

:class:`Reader` is the whole interface: one method per reader command, settings by their
letters, card and report generators. Failures raise the exceptions of :mod:`xerv.errors`
(all :class:`XervError`), which carry the library's result code and its meaning. The libraries
are found by their SONAMEs (``libxerv3com.so.1``, ``libxerv1.so.1``), in the folders of
``$XERV_LIBRARY_DIR``, or where ``Reader(..., library=...)`` says.
"""

from .errors import (BadAnswer, BadArgument, EchoMismatch, LibraryNotFound, LineFailed,
                     LinkError, Nak, NoAnswer, NoConnectionModel, NoSuchPort, NotSupported,
                     PortBusy, PortError,
                     ReaderClosed, ReaderInUse, Refused, XervError, meaning_of)
from .reader import Reader
from .types import Card, FrameFormat, LineSettings, Report, ReportStatus, Track, Version

__version__ = "1.0.0"

for _public in (Reader, LineSettings, FrameFormat, Card, Track, Report, ReportStatus, Version):
    # help() and reprs name them as users import them: xerv.Reader, xerv.Card.
    _public.__module__ = "xerv"
del _public

__all__ = [
    "Reader", "LineSettings", "FrameFormat", "Card", "Track", "Report", "ReportStatus", "Version",
    "XervError", "LibraryNotFound", "ReaderClosed", "NotSupported", "NoConnectionModel", "BadArgument", "PortError",
    "PortBusy", "ReaderInUse", "NoSuchPort", "Refused", "LinkError", "NoAnswer", "Nak",
    "LineFailed", "BadAnswer", "EchoMismatch", "meaning_of",
]
