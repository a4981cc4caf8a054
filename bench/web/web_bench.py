#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 YELK
# SPDX-License-Identifier: MIT

"""The web page's three figures, in one headless Chromium run:
  1. the page with its module and service worker, compressed (gzip -9, as a web server sends
     them): its size in KB, against the 100 KB it must stay within;
  2. the time from navigation to a page that takes input, against a bare page with the same
     controls and style and no script, both fetched anew each time (no HTTP cache, no service
     worker), alternating: the ratio of the medians;
  3. one "Считать" in the page (the whole command: the module's calculation, the four labels,
     the log) against Calculate with the native software extended type, per call, over the same
     operand pairs (bench/ExtendedPathWork.cpp's): the ratio; and the module's calculation
     alone (its C function, no controls) against the same.

Usage: web_bench.py WEB_FOLDER SOFT_BENCH
  WEB_FOLDER  build-wasm/web
  SOFT_BENCH  build-bench/bench/trov_extended_bench_soft (preset bench)
Run by scripts/bench-web.sh, which builds both."""

import gzip
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, '..', '..')
sys.path.insert(0, os.path.join(ROOT, 'tests', 'web'))
import webdriver_support as support  # noqa: E402

PAGE_FILES = ['index.html', 'trov.css', 'trov-commands.js', 'trov-page.js', 'trov.js',
              'trov.wasm', 'sw.js', 'manifest.webmanifest']
NAVIGATIONS = 15
ROUNDS = 200


def compressed_size(folder):
    sizes = {}
    for name in PAGE_FILES:
        with open(os.path.join(folder, name), 'rb') as file:
            sizes[name] = len(gzip.compress(file.read(), compresslevel=9))
    return sizes


def bare_page(folder):
    """The page's HTML and CSS without its scripts: the same controls, ready once parsed."""
    bare = tempfile.mkdtemp(prefix='trov-bare-page-')
    with open(os.path.join(folder, 'index.html'), encoding='utf-8') as file:
        html = file.read()
    html = re.sub(r'<script[^>]*></script>\n', '', html).replace(' inert>', '>')
    html = html.replace('</body>', '<script>performance.mark("trov-ready");'
                        'document.documentElement.dataset.ready = "true";</script>\n</body>')
    with open(os.path.join(bare, 'index.html'), 'w', encoding='utf-8') as file:
        file.write(html)
    shutil.copy(os.path.join(folder, 'trov.css'), bare)
    return bare


def time_to_input(driver, url):
    support.open_page(driver, url)
    return driver.execute_script(
        'return performance.getEntriesByName("trov-ready")[0].startTime')


def navigation_ratio(driver, page_url, bare_url):
    driver.execute_cdp_cmd('Network.enable', {})
    driver.execute_cdp_cmd('Network.setCacheDisabled', {'cacheDisabled': True})
    driver.execute_cdp_cmd('Network.setBypassServiceWorker', {'bypass': True})
    page, bare = [], []
    for _ in range(NAVIGATIONS):
        page.append(time_to_input(driver, page_url))
        bare.append(time_to_input(driver, bare_url))
    driver.execute_cdp_cmd('Network.setBypassServiceWorker', {'bypass': False})
    driver.execute_cdp_cmd('Network.setCacheDisabled', {'cacheDisabled': False})
    return statistics.median(page), statistics.median(bare)


def operand_pairs():
    with open(os.path.join(ROOT, 'bench', 'ExtendedPathWork.cpp'), encoding='utf-8') as file:
        block = re.search(r'kPairs = \{(.*?)\n\};', file.read(), re.S).group(1)
    return re.findall(r'\{"([^"]*)", "([^"]*)"\}', block)


def page_nanoseconds_per_calculation(driver, url, pairs):
    support.open_page(driver, url)
    return driver.execute_script('''
        const [pairs, rounds] = arguments;
        const a = document.getElementById('Edit1'), b = document.getElementById('Edit2');
        const button = document.getElementById('Button1');
        const start = performance.now();
        for (let round = 0; round < rounds; ++round) {
          for (const [x, y] of pairs) {
            a.value = x;
            b.value = y;
            button.click();
          }
        }
        const elapsed = performance.now() - start;
        if (document.getElementById('MessageBox').open) {
          return -1;
        }
        return elapsed * 1e6 / (rounds * pairs.length);''', pairs, ROUNDS)


def module_nanoseconds_per_calculation(driver, pairs):
    """The module's calculation alone, without the page's controls: a module of its own in the
    same page, its C function called with the texts already in its memory."""
    return driver.execute_async_script('''
        const [pairs, rounds, done] = arguments;
        createTrovCore({ showResult: () => {} }).then((core) => {
          const text = (s) => {
            const size = core.lengthBytesUTF8(s) + 1, p = core._malloc(size);
            core.stringToUTF8(s, p, size);
            return p;
          };
          const calculate = core.cwrap('trov_calculate', 'number', ['number', 'number']);
          const texts = pairs.map(([x, y]) => [text(x), text(y)]);
          let ok = 1;
          const start = performance.now();
          for (let round = 0; round < rounds; ++round) {
            for (const [x, y] of texts) {
              ok &= calculate(x, y);
            }
          }
          const elapsed = performance.now() - start;
          done(ok ? elapsed * 1e6 / (rounds * texts.length) : -1);
        });''', pairs, ROUNDS * 10)


def native_nanoseconds_per_calculation(soft_bench):
    output = subprocess.run([soft_bench], check=True, capture_output=True, text=True).stdout
    for line in output.splitlines():
        nanoseconds, name = line.split('\t', 1)
        if name.startswith('Calculate'):
            return float(nanoseconds)
    raise RuntimeError(soft_bench + ' printed no Calculate timing')


def main():
    folder, soft_bench = os.path.abspath(sys.argv[1]), sys.argv[2]
    sizes = compressed_size(folder)
    total = sum(sizes.values())
    print('1. compressed (gzip -9): %.1f KB of 100 KB (%s)' % (total / 1024, ', '.join(
        '%s %.1f' % (name, size / 1024) for name, size in sizes.items())))
    server, bare_server = support.PageServer(folder), support.PageServer(bare_page(folder))
    driver = support.start_chromium(tempfile.mkdtemp(prefix='trov-bench-'), language='en-US')
    try:
        page_ms, bare_ms = navigation_ratio(driver, server.url, bare_server.url)
        print('2. navigation to input, median of %d: page %.1f ms, bare page %.1f ms, ratio %.2f'
              % (NAVIGATIONS, page_ms, bare_ms, page_ms / bare_ms))
        pairs = operand_pairs()
        in_page = page_nanoseconds_per_calculation(driver, server.url, pairs)
        in_module = module_nanoseconds_per_calculation(driver, pairs)
    finally:
        driver.quit()
        server.stop()
        bare_server.stop()
    if in_page < 0 or in_module < 0:
        print('a calculation failed in the page')
        return 1
    native = native_nanoseconds_per_calculation(soft_bench)
    print('3. one "Считать" in the page %.0f ns, native Calculate (software type) %.0f ns, '
          'ratio %.2f (%d pairs x %d rounds)' % (in_page, native, in_page / native, len(pairs),
                                                 ROUNDS))
    print('   of which the module\'s calculation alone %.0f ns, ratio %.2f to native'
          % (in_module, in_module / native))
    print('load average: %.2f %.2f %.2f' % os.getloadavg())
    return 0


if __name__ == '__main__':
    sys.exit(main())
