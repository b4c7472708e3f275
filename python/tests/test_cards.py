"""Cards and reports: the generators, reading from another thread, and ending them by close()
from another thread or by their time-out."""

from __future__ import annotations

import threading

import pytest

import xerv

SAMPLE = 'card "B4000123412341234^DOE/JOHN^2512" 4000123412341234=2512 -'


def test_cards_yields_each_swiped_card_with_its_tracks(sim, reader):
    reader.set_connection_model(101)
    sim.control(SAMPLE)
    sim.control("card ONE !4 333")
    cards = []
    for card in reader.cards(timeout=5):
        cards.append(card)
        if len(cards) == 2:
            break
    first, second = cards
    assert first.kind == "read"
    assert [(t.number, t.status, t.data) for t in first.tracks] == [
        (1, 0, b"B4000123412341234^DOE/JOHN^2512"), (2, 0, b"4000123412341234=2512"),
        (3, 1, b"")]  # the layout's last track is there always: a missing one reads as error 1
    assert first.track(2).ok and first.track(2).text == "4000123412341234=2512"
    assert not first.track(3).ok and first.track(4) is None
    assert [(t.number, t.status, t.data) for t in second.tracks] == [
        (1, 0, b"ONE"), (2, 4, b""), (3, 0, b"333")]


def test_read_card_by_track_selection(sim, reader):
    # Under XERV1 only models 1 and 8 take a choice of several tracks.
    reader.set_connection_model(101 if sim.protocol == "xerv3" else 1)
    sim.control("card AAA 222 333")
    reader.read_card((1, 3))
    card = next(reader.cards(timeout=5, read=False))
    assert card.kind == "read"
    if sim.protocol == "xerv3":  # the XERV1 library splits no tracks under model 1
        assert card.track(1).data == b"AAA"
    assert sim.sent()[-1] == ("CRC101" if sim.protocol == "xerv3" else "113")


def test_write_result_comes_as_a_write_report(sim, reader):
    reader.set_connection_model(101)
    sim.control("card - - !6")
    if sim.protocol == "xerv3":
        reader.write_card("TRACK ONE", None, "333", mode="A")
    else:
        reader.write_card("TRACK ONE", None, "333")
    card = next(reader.cards(timeout=5, read=False))
    assert card.kind == "write"
    assert [(t.number, t.status) for t in card.tracks] == [(1, 0), (3, 6)]


def test_cards_needs_the_connection_model_of_this_opening(sim, reader):
    # The library forgets the track layout at every open: without it each card would come
    # with no tracks, so cards() refuses before anything is sent.
    with pytest.raises(xerv.NoConnectionModel, match="set_connection_model"):
        reader.cards(timeout=0)
    assert sim.frames() == []
    reader.set_connection_model(101)
    reader.close()
    reader.open()
    with pytest.raises(xerv.NoConnectionModel):
        reader.cards(timeout=0, read=False)
    reader.set_connection_model(101)
    sim.control(SAMPLE)
    card = next(reader.cards(timeout=5))
    assert [t.number for t in card.tracks] == [1, 2, 3]


def test_cards_ends_after_its_timeout_without_a_card(sim, reader):
    reader.set_connection_model(101)
    assert list(reader.cards(timeout=0.3)) == []
    assert list(reader.events(timeout=0.1)) == []


def test_a_card_read_in_another_thread_while_the_main_thread_waits(sim, reader):
    reader.set_connection_model(101)
    got = []
    worker = threading.Thread(target=lambda: got.extend(reader.cards(timeout=10)), daemon=True)
    worker.start()
    # The main thread goes on using the reader while the worker waits for a card.
    for _ in range(3):
        assert reader.version()
    sim.control(SAMPLE)
    while not got and worker.is_alive():
        worker.join(0.05)
    reader.close()
    worker.join(10)
    assert not worker.is_alive()
    assert got and got[0].track(2).data == b"4000123412341234=2512"


@pytest.mark.parametrize("what", ["cards", "events"])
def test_close_from_another_thread_ends_the_generators(sim, reader, what):
    reader.set_connection_model(101)
    outcome = []

    def consume():
        try:
            outcome.extend(getattr(reader, what)())  # no time-out: only close() ends it
            outcome.append("ended")
        except Exception as error:  # noqa: BLE001 - the test reports it
            outcome.append(error)

    worker = threading.Thread(target=consume, daemon=True)
    worker.start()
    worker.join(0.3)
    assert worker.is_alive()
    reader.close()
    worker.join(10)
    assert not worker.is_alive()
    assert outcome == ["ended"]
    with pytest.raises(xerv.ReaderClosed):
        reader.version()


def test_events_and_errors(sim3, reader3):
    sim3.control("event 12")
    sim3.control("error 34")
    reports = []
    for report in reader3.events(timeout=5):
        reports.append(report)
        if len(reports) == 2:
            break
    assert reports == [xerv.Report("event", 12), xerv.Report("error", 34)]
