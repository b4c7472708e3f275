# -*- coding: utf-8 -*-
# Copyright 2025 KVX reader software team. All rights reserved.

from __future__ import absolute_import, division, print_function

__metaclass__ = type


class ModuleDocFragment(object):
    # The options every module of the collection takes: which reader, and how to reach it.
    DOCUMENTATION = r"""
options:
  port:
    description:
      - The reader's COM number, as C(xervctl -p) and C(rs_PortOpen) take it (C(3) opens
        C(/dev/xerv/COM3); see the C(kvx.reader.reader_port) role).
    type: str
    required: true
  protocol:
    description:
      - The protocol the reader speaks now.
    type: str
    choices: [xerv3, xerv1]
    default: xerv3
  xervctl:
    description:
      - The path of the C(xervctl) program on the managed host.
      - Default is C(xervctl) found on C(PATH).
    type: path
  line:
    description:
      - The PC side's line settings, as C(xervctl --line) takes them (C(9600,8,even,1)), for a
        reader whose line settings are not the libraries' own.
      - Default is the libraries' own (9600 baud, even parity, one stop bit).
    type: str
  format:
    description:
      - The PC side's frame format, as C(xervctl --format) takes it (C(stx,etx,bcc,us)), for a
        reader whose frame format is not the libraries' own.
    type: str
"""
