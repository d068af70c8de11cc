"""A real SMTP server on loopback for the mail tests (aiosmtpd).

Usage: smtp_capture.py FOLDER
Prints the port it listens on, then saves each accepted message as FOLDER/NNN.eml (the bytes
as received after the end of DATA) with its envelope in FOLDER/NNN.env. Recipients whose
local part starts with "reject" are refused with 550. Stops when its standard input closes.
"""
import os
import random
import socket
import sys

from aiosmtpd.controller import Controller


class Capture:
    def __init__(self, folder):
        self.folder = folder
        self.count = 0

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.lower().startswith("reject"):
            return "550 5.1.1 No such user"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        base = os.path.join(self.folder, "%03d" % self.count)
        with open(base + ".eml", "wb") as f:
            f.write(envelope.original_content)
        with open(base + ".env", "w") as f:
            f.write("FROM %s\n" % envelope.mail_from)
            for rcpt in envelope.rcpt_tos:
                f.write("TO %s\n" % rcpt)
        return "250 Message accepted"


def free_port():
    # Below 10000: the practice record keeps the port in four digits.
    for port in random.sample(range(2000, 10000), 400):
        with socket.socket() as s:
            try:
                s.bind(("127.0.0.1", port))
            except OSError:
                continue
            return port
    raise SystemExit("no free port")


def main():
    port = free_port()
    controller = Controller(Capture(sys.argv[1]), hostname="127.0.0.1", port=port)
    controller.start()
    print(port, flush=True)
    sys.stdin.read()
    controller.stop()


main()
