# The settings mapping turned into a profile, and apply's per-setting results read, without a
# reader: what the modules send to xervctl and how they read its answers.
from __future__ import absolute_import, division, print_function

__metaclass__ = type

import pytest

from ansible_collections.kvx.reader.plugins.module_utils.xervctl import (
    exit_text, outcome_of, profile_from_settings)

HEAD = "[reader]\nformat = 1\nprotocol = xerv3\n\n[settings]\n"


def test_settings_by_letters_and_aliases_become_a_profile():
    text, problem = profile_from_settings(
        {"shutter": "1", "sv": 3, "SJ2": "20A80", "Range1": "100FF"}, "xerv3")
    assert problem is None
    assert text == HEAD + "SS = 1\nSV = 3\nSJ2 = 20A80\nSJ1 = 100FF\n"
    text, problem = profile_from_settings({"SV": "1"}, "xerv1")
    assert text.startswith("[reader]\nformat = 1\nprotocol = xerv1\n")


@pytest.mark.parametrize("settings, message", [
    ({"SS": True}, "settings.SS: give the value as the reader answers it"),
    ({"SS": None}, "settings.SS: give the value"),
    ({"SS": 1.5}, "settings.SS: give the value"),
    ({"SS": ["1"]}, "settings.SS: give the value"),
    # Nothing may reach the profile's text but one value on its own line.
    ({"SS": "1\nSV = 3"}, "settings.SS: '1\\nSV = 3' is no setting value"),
    ({"SS": "1 ; x"}, "is no setting value"),
    ({"SS": "1;x"}, "is no setting value"),
    ({"SS": "1#x"}, "is no setting value"),
    ({"SS": '"1"'}, "is no setting value"),
    ({"SS": ""}, "is no setting value"),
    ({"SS": "1", "shutter": "0"}, "settings.SS and settings.shutter are the same setting SS"),
    ({}, "settings: name at least one setting"),
])
def test_settings_that_cannot_make_a_profile(settings, message):
    text, problem = profile_from_settings(settings, "xerv3")
    assert text is None
    assert message in problem


@pytest.mark.parametrize("entry, outcome", [
    ({"setting": "SV", "error": 3}, "refused"),
    ({"setting": "SV", "error": 907}, "refused"),
    ({"setting": "SV", "error": 904}, "no answer"),
    ({"setting": "SV", "error": 903}, "no answer"),
    ({"setting": "SV", "error": 905}, "no answer"),
    ({"setting": "SV", "error": -1}, "no answer"),
    ({"setting": "SV", "error": None}, "not reached"),
    # xervctl's own word wins where it gives one.
    ({"setting": "SV", "error": 904, "outcome": "no answer"}, "no answer"),
    ({"setting": "SV", "error": 3, "outcome": "refused"}, "refused"),
])
def test_outcome_of_a_setting_not_set(entry, outcome):
    assert outcome_of(entry) == outcome


def test_exit_statuses_in_words():
    assert exit_text(75) == "no answer in time"
    assert exit_text(69) == "the port cannot be opened"
    assert exit_text(99) == "exit status 99"
