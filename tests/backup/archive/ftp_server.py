#!/usr/bin/env python3
"""A throw-away FTP server on loopback for the archive tests.

Usage: ftp_server.py ROOT USER PASSWORD [--tls FOLDER]
With --tls the server offers explicit TLS (AUTH TLS, PROT P) without demanding it, with a
self-signed certificate for 127.0.0.1 that it writes to FOLDER/cert.pem first.
Prints the port it listens on, then each command it receives (a password as PASS alone) and
CLOSED at the end of each session, until killed.
"""
import datetime
import ipaddress
import os
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer


class Reporting:
    """Tells the test what reached the server, and in what order."""

    def pre_process_command(self, line, cmd, arg):
        print(cmd if cmd == "PASS" else line, flush=True)
        return super().pre_process_command(line, cmd, arg)

    def on_disconnect(self):
        print("CLOSED", flush=True)


class PlainHandler(Reporting, FTPHandler):
    pass


def self_signed(folder):
    from cryptography import x509
    from cryptography.hazmat.primitives import hashes, serialization
    from cryptography.hazmat.primitives.asymmetric import ec
    from cryptography.x509.oid import NameOID

    key = ec.generate_private_key(ec.SECP256R1())
    name = x509.Name([x509.NameAttribute(NameOID.COMMON_NAME, "127.0.0.1")])
    now = datetime.datetime.now(datetime.timezone.utc)
    cert = (x509.CertificateBuilder()
            .subject_name(name).issuer_name(name).public_key(key.public_key())
            .serial_number(x509.random_serial_number())
            .not_valid_before(now - datetime.timedelta(days=1))
            .not_valid_after(now + datetime.timedelta(days=1))
            .add_extension(x509.SubjectAlternativeName(
                [x509.IPAddress(ipaddress.ip_address("127.0.0.1"))]), critical=False)
            .add_extension(x509.BasicConstraints(ca=True, path_length=None), critical=True)
            .sign(key, hashes.SHA256()))
    cert_file, key_file = os.path.join(folder, "cert.pem"), os.path.join(folder, "key.pem")
    with open(key_file, "wb") as out:
        out.write(key.private_bytes(serialization.Encoding.PEM,
                                    serialization.PrivateFormat.PKCS8,
                                    serialization.NoEncryption()))
    with open(cert_file, "wb") as out:
        out.write(cert.public_bytes(serialization.Encoding.PEM))
    return cert_file, key_file


def tls_handler(folder):
    from pyftpdlib.handlers import TLS_DTPHandler, TLS_FTPHandler

    class DataHandler(TLS_DTPHandler):
        # A client may start the data connection's handshake before it sends STOR or RETR
        # (curl does); pyftpdlib 1.5.7 takes that early traffic for a hang-up and drops the
        # connection. Later releases keep a handshaking connection readable, as here.
        def readable(self):
            return self._ssl_accepting or super().readable()

    class Handler(Reporting, TLS_FTPHandler):
        dtp_handler = DataHandler

    Handler.certfile, Handler.keyfile = self_signed(folder)
    return Handler


def main():
    root, user, password = sys.argv[1:4]
    handler = tls_handler(sys.argv[5]) if sys.argv[4:5] == ["--tls"] else PlainHandler
    authorizer = DummyAuthorizer()
    authorizer.add_user(user, password, root, perm="elradfmw")
    handler.authorizer = authorizer
    server = FTPServer(("127.0.0.1", 0), handler)
    print(server.address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
