# The settings mapping turned into a profile, and apply's per-setting results read, without a
# reader: what the modules send to xervctl and how they read its answers.
from __future__ import absolute_import, division, print_function

__metaclass__ = type

import pytest

from ansible_collections.kvx.reader.plugins.module_utils.xervctl import (
    Xervctl, exit_text, outcome_of, profile_from_settings)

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


class FakeModule(object):
    """What Xervctl needs of an AnsibleModule: its parameters and run_command, recorded."""

    def __init__(self, rc, out, err="", **params):
        self.params = dict(port="3", protocol="xerv3", xervctl="/usr/bin/xervctl", line=None,
                           format=None)
        self.params.update(params)
        self.answer = (rc, out, err)
        self.calls = []
        self.failed = None

    def get_bin_path(self, name, required=False):
        return "/found/" + name

    def run_command(self, args, **kwargs):
        self.calls.append((args, kwargs))
        return self.answer

    def fail_json(self, **result):
        self.failed = result
        raise SystemExit(1)


def test_xervctl_runs_with_json_in_the_c_locale_with_the_line_and_format_given():
    module = FakeModule(0, '{"file": "standard input", "differences": []}',
                        line="19200,8,even,1", format="stx,etx,bcc,us")
    rc, doc, err = Xervctl(module).run(["apply", "-"], data="profile")
    assert (rc, doc, err) == (0, {"file": "standard input", "differences": []}, "")
    args, kwargs = module.calls[0]
    assert args == ["/usr/bin/xervctl", "-p", "3", "--protocol", "xerv3", "--json", "-q",
                    "--line", "19200,8,even,1", "--format", "stx,etx,bcc,us", "apply", "-"]
    assert kwargs["environ_update"]["LC_ALL"] == "C"
    assert kwargs["data"] == "profile"
    assert kwargs["binary_data"] is True


def test_xervctl_found_on_path_and_a_failure_with_its_message_and_status():
    module = FakeModule(75, "", "xervctl: SG: 904: no complete answer in time\n"
                        "xervctl: set: SB; not set: SG", xervctl=None)
    ctl = Xervctl(module)
    assert ctl.path == "/found/xervctl"
    rc, doc, err = ctl.run(["apply", "-"])
    assert doc is None
    with pytest.raises(SystemExit):
        ctl.fail("apply", rc, err, set=["SB"])
    assert module.failed["msg"] == ("xervctl apply on COM3: SG: 904: no complete answer in time; "
                                    "set: SB; not set: SG (exit 75: no answer in time)")
    assert module.failed["rc"] == 75
    assert module.failed["set"] == ["SB"]
