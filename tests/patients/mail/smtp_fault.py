"""A scripted SMTP server on loopback for faults a real server does not make.

Usage: smtp_fault.py MODE    MODE: greet421 | drop_in_data | stall
Prints its port, serves one connection, then exits.
"""
import random
import socket
import sys


def main():
    mode = sys.argv[1]
    server = socket.socket()
    # Below 10000, as the practice record keeps the port in four digits.
    for port in random.sample(range(2000, 10000), 400):
        try:
            server.bind(("127.0.0.1", port))
            break
        except OSError:
            continue
    server.listen(1)
    print(server.getsockname()[1], flush=True)
    conn, _ = server.accept()
    f = conn.makefile("rwb", buffering=0)

    def reply(text):
        f.write(text.encode() + b"\r\n")

    if mode == "stall":
        # Says nothing until the client gives up.
        conn.recv(1)
        conn.close()
        return
    if mode == "greet421":
        reply("421 Service not available")
        conn.close()
        return
    reply("220 fault.test ESMTP")
    while True:
        line = f.readline()
        if not line:
            return
        verb = line[:4].upper()
        if verb in (b"EHLO", b"HELO"):
            reply("250 fault.test")
        elif verb in (b"MAIL", b"RCPT"):
            reply("250 OK")
        elif verb == b"DATA":
            reply("354 Go ahead")
            f.readline()
            conn.shutdown(socket.SHUT_RDWR)
            conn.close()
            return
        else:
            reply("250 OK")


main()
