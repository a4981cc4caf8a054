# SPDX-FileCopyrightText: 2026 YELK
# SPDX-License-Identifier: MIT

"""A static web server for the page on 127.0.0.1, with the types that the page's files need
(the module as application/wasm, the manifest), for scripts/serve-web.sh and the browser tests.

As a program: web_server.py FOLDER [PORT] serves FOLDER (port 0: any free port) until stopped,
and prints the address once it listens."""

import functools
import http.server
import sys
import threading


class _Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        '.wasm': 'application/wasm',
        '.webmanifest': 'application/manifest+json',
        '.js': 'text/javascript',
    }

    def log_message(self, format, *args):  # noqa: A002 - the base class's name
        pass


def make_server(folder, port=0):
    handler = functools.partial(_Handler, directory=folder)
    return http.server.ThreadingHTTPServer(('127.0.0.1', port), handler)


def address(server):
    return 'http://127.0.0.1:%d/' % server.server_address[1]


class PageServer:
    """Serves FOLDER on 127.0.0.1 at a free port, in a thread, until stop()."""

    def __init__(self, folder):
        self.httpd = make_server(folder)
        self.url = address(self.httpd)
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def stop(self):
        self.httpd.shutdown()
        self.httpd.server_close()


def main():
    server = make_server(sys.argv[1], int(sys.argv[2]) if len(sys.argv) > 2 else 0)
    print('TROV in a browser: ' + address(server) + '  (Ctrl+C stops the server)', flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()


if __name__ == '__main__':
    main()
