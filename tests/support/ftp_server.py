"""An FTP server for the distribution tests (pyftpdlib).

usage: ftp_server.py ROOT USER:PASSWORD:PERMS [USER:PASSWORD:PERMS ...]
       [--drop-after BYTES]

Every user's home is ROOT. Listens on a free loopback port and prints
"listening on PORT" once it accepts connections. --drop-after closes the
data connection of every upload after that many bytes, as a dropped line
would.
"""

import argparse
import logging
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import DTPHandler, FTPHandler
from pyftpdlib.servers import FTPServer


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("root")
    parser.add_argument("users", nargs="+")
    parser.add_argument("--drop-after", type=int, default=0)
    args = parser.parse_args()

    authorizer = DummyAuthorizer()
    for user in args.users:
        name, password, perms = user.split(":")
        authorizer.add_user(name, password, args.root, perm=perms)

    class DroppingDTP(DTPHandler):
        def handle_read(self):
            DTPHandler.handle_read(self)
            if args.drop_after and self.tot_bytes_received >= args.drop_after:
                self._resp = ("426 Connection closed; transfer aborted.", print)
                self.close()

        handle_read_event = handle_read   # the loop calls this name

    class Handler(FTPHandler):
        pass

    Handler.authorizer = authorizer
    Handler.dtp_handler = DroppingDTP
    Handler.passive_ports = None
    logging.basicConfig(level=logging.WARNING)
    server = FTPServer(("127.0.0.1", 0), Handler)
    print("listening on %d" % server.address[1], flush=True)
    server.serve_forever(handle_exit=True)


if __name__ == "__main__":
    sys.exit(main())
