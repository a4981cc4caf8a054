# SPDX-FileCopyrightText: 2026 YELK
# SPDX-License-Identifier: MIT

"""Debian's Firefox ESR, headless, driven over its own WebDriver BiDi protocol
(--remote-debugging-port, a websocket that python3-websocket speaks), since Debian 12 has no
geckodriver. Firefox gets an empty profile of its own whose prefs turn off every background
connection (the machine may have no network) and send downloads into a folder without asking.
Keys and clicks go through BiDi's input actions: real, trusted events, as a user's are."""

import json
import os
import re
import shutil
import subprocess
import tempfile
import threading
import time

import websocket

LISTENING = re.compile(r'WebDriver BiDi listening on (ws://\S+)')
# WebDriver's key codes for the keys the tests press
KEYS = {'Tab': '\ue004', 'Enter': '\ue007', 'Shift': '\ue008', 'Control': '\ue009',
        'Escape': '\ue00c', 'Delete': '\ue017'}
PREFS = {
    'app.update.enabled': False, 'app.update.auto': False,
    'app.normandy.enabled': False, 'browser.shell.checkDefaultBrowser': False,
    'browser.startup.homepage_override.mstone': 'ignore', 'browser.startup.page': 0,
    'browser.aboutwelcome.enabled': False, 'browser.newtabpage.enabled': False,
    'browser.safebrowsing.malware.enabled': False, 'browser.safebrowsing.phishing.enabled': False,
    'browser.safebrowsing.downloads.enabled': False,
    'browser.safebrowsing.downloads.remote.enabled': False,
    'browser.safebrowsing.blockedURIs.enabled': False,
    'browser.safebrowsing.provider.mozilla.updateURL': '',
    'browser.search.update': False, 'extensions.update.enabled': False,
    'extensions.getAddons.cache.enabled': False, 'extensions.blocklist.enabled': False,
    'datareporting.healthreport.uploadEnabled': False,
    'datareporting.policy.dataSubmissionEnabled': False,
    'toolkit.telemetry.enabled': False, 'toolkit.telemetry.unified': False,
    'toolkit.telemetry.server': '', 'toolkit.telemetry.archive.enabled': False,
    'network.captive-portal-service.enabled': False,
    'network.connectivity-service.enabled': False, 'network.dns.disablePrefetch': True,
    'network.prefetch-next': False, 'network.http.speculative-parallel-limit': 0,
    'browser.ping-centre.telemetry': False, 'messaging-system.rsexperimentloader.enabled': False,
    'services.settings.server': 'http://127.0.0.1:9/', 'remote.prefs.recommended': True,
    'intl.accept_languages': 'ru-RU', 'intl.locale.requested': 'ru-RU',
    'browser.download.folderList': 2, 'browser.download.useDownloadDir': True,
    'browser.download.always_ask_before_handling_new_types': False,
    'browser.download.alwaysOpenPanel': False, 'browser.download.start_downloads_in_tmp_dir': False,
    'browser.download.manager.addToRecentDocs': False,
    'dom.push.enabled': False, 'dom.push.connection.enabled': False,
    # Whatever still asks for a name (the settings service ignores its server pref in a release
    # build) gets 127.0.0.1: no lookup, and nothing leaves the machine.
    'network.dns.forceResolve': '127.0.0.1',
}


class CannotStart(Exception):
    """Firefox is missing or did not open its BiDi port."""


def firefox_binary():
    return shutil.which('firefox-esr') or shutil.which('firefox')


def write_profile(folder, download_dir):
    prefs = dict(PREFS, **{'browser.download.dir': download_dir})
    with open(os.path.join(folder, 'user.js'), 'w', encoding='utf-8') as file:
        for name, value in prefs.items():
            file.write('user_pref(%s, %s);\n' % (json.dumps(name), json.dumps(value)))


class Firefox:
    """A headless Firefox with a fresh profile, one BiDi session and its first tab."""

    def __init__(self, download_dir):
        binary = firefox_binary()
        if not binary:
            raise CannotStart('firefox-esr is not installed (scripts/install-deps.sh installs it)')
        self.profile = tempfile.mkdtemp(prefix='trov-firefox-profile-')
        write_profile(self.profile, download_dir)
        self.process = subprocess.Popen(
            [binary, '-headless', '-no-remote', '-profile', self.profile,
             '--remote-debugging-port', '0', 'about:blank'],
            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        self.next_id = 0
        try:
            self.socket = websocket.create_connection(self.wait_for_port() + '/session',
                                                      suppress_origin=True, timeout=60)
            self.command('session.new', {'capabilities': {}})
            self.context = self.focused_tab()
        except BaseException:
            self.quit()
            raise

    def wait_for_port(self):
        output = []
        for line in self.process.stderr:
            output.append(line.rstrip())
            found = LISTENING.search(line)
            if found:
                # Firefox goes on writing there: keep the pipe drained so that it never blocks.
                threading.Thread(target=self.process.stderr.read, daemon=True).start()
                return found.group(1)
        raise CannotStart('Firefox ended (exit %s) before it opened its WebDriver BiDi port: %s'
                          % (self.process.wait(), ' | '.join(output[-5:])))

    def focused_tab(self):
        """A new tab, brought to the front: the tab that Firefox opens at its start does not get
        the window's focus headless (document.hasFocus() stays false, and buttons then ignore
        Enter and Space), one opened and activated over BiDi does."""
        first = self.command('browsingContext.getTree', {'maxDepth': 0})['contexts'][0]
        tab = self.command('browsingContext.create', {'type': 'tab'})['context']
        self.command('browsingContext.activate', {'context': tab})
        self.command('browsingContext.close', {'context': first['context']})
        return tab

    def command(self, method, params):
        self.next_id += 1
        self.socket.send(json.dumps({'id': self.next_id, 'method': method, 'params': params}))
        while True:
            answer = json.loads(self.socket.recv())
            if answer.get('id') != self.next_id:
                continue  # an event
            if answer.get('type') == 'error':
                raise RuntimeError('%s: %s: %s' % (method, answer.get('error'),
                                                   answer.get('message')))
            return answer['result']

    def navigate(self, url):
        self.command('browsingContext.navigate',
                     {'context': self.context, 'url': url, 'wait': 'complete'})

    def call(self, body, *args):
        """Runs BODY as a function of ARGS (strings, numbers) in the page; returns its result
        (awaited when it is a promise) as Python values."""
        result = self.command('script.callFunction', {
            'functionDeclaration': 'function() {' + body + '}',
            'arguments': [serialize(arg) for arg in args],
            'target': {'context': self.context}, 'awaitPromise': True,
            'userActivation': False})
        if result['type'] == 'exception':
            raise RuntimeError('script failed: ' + result['exceptionDetails']['text'])
        return deserialize(result['result'])

    def key_actions(self, actions):
        self.perform([{'type': 'key', 'id': 'keyboard', 'actions': actions}])

    def click_at(self, x, y):
        self.perform([{'type': 'pointer', 'id': 'mouse', 'parameters': {'pointerType': 'mouse'},
                       'actions': [{'type': 'pointerMove', 'x': x, 'y': y},
                                   {'type': 'pointerDown', 'button': 0},
                                   {'type': 'pointerUp', 'button': 0}]}])

    def perform(self, sources):
        self.command('input.performActions', {'context': self.context, 'actions': sources})
        self.command('input.releaseActions', {'context': self.context})

    def quit(self):
        try:
            if getattr(self, 'socket', None):
                try:
                    self.command('browser.close', {})
                except (RuntimeError, websocket.WebSocketException, OSError):
                    pass
                self.socket.close()
            self.process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        finally:
            shutil.rmtree(self.profile, ignore_errors=True)


def serialize(value):
    if isinstance(value, str):
        return {'type': 'string', 'value': value}
    if isinstance(value, bool):
        return {'type': 'boolean', 'value': value}
    return {'type': 'number', 'value': value}


def deserialize(remote):
    kind = remote['type']
    if kind in ('undefined', 'null'):
        return None
    if kind in ('array', 'set'):
        return [deserialize(item) for item in remote.get('value', [])]
    if kind == 'object':
        return {key: deserialize(item) for key, item in remote.get('value', [])}
    return remote.get('value', kind)


def press(key):
    code = KEYS.get(key, key)
    return [{'type': 'keyDown', 'value': code}, {'type': 'keyUp', 'value': code}]


def typing(text):
    return [action for char in text for action in press(char)]


def chord(modifier, key):
    code = KEYS[modifier]
    return ([{'type': 'keyDown', 'value': code}] + press(key) +
            [{'type': 'keyUp', 'value': code}])


def wait_until(condition, timeout=10, what='the condition'):
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError('timed out waiting for ' + what)
        time.sleep(0.05)
