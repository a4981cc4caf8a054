// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

// The page's commands: they move text between the controls and the core (trov.js, the core
// compiled to WebAssembly) and show what the core reports. Every figure, caption, log line,
// error text and saved byte comes from the core; this file only decides which control a text
// goes to, and when. trov-page.js starts the page and holds its keyboard and menus.
'use strict';

(() => {
  const $ = (id) => document.getElementById(id);
  const kTitle = 'TROV v1.0 by YELK';
  // The result labels in the order of the core's result kinds: sum, difference, product,
  // quotient.
  const kResultLabels = ['Label1', 'Label3', 'Label2', 'Label6'];

  let core = null;
  let api = null;
  let lastSave = null;  // the file handle of the last confirmed save, where the picker exists
  let aboutPlaced = false;

  // --- the core ---------------------------------------------------------------------------

  function bindCore(module) {
    const fn = (name, result, args) => module.cwrap(name, result, args);
    return {
      setSeparator: fn('trov_set_separator', 'number', ['number']),
      calculate: fn('trov_calculate', 'number', ['number', 'number']),
      calculationText: fn('trov_calculation_text', 'string', []),
      errorClass: fn('trov_error_class', 'string', []),
      resultName: fn('trov_result_name', 'string', ['number']),
      startLog: fn('trov_start_log', 'string', []),
      webAddress: fn('trov_author_web_address', 'string', []),
      mailto: fn('trov_author_mailto', 'string', []),
      makeLogBytes: fn('trov_make_log_bytes', 'number', ['number']),
      logBytes: fn('trov_log_bytes', 'number', []),
      createError: fn('trov_create_error', 'string', ['number', 'number']),
      writeError: fn('trov_write_error', 'string', []),
    };
  }

  // Calls fn with each text copied into the module's memory as UTF-8 (on its heap, not its
  // stack: an operand may be megabytes long), and frees them afterwards.
  function withTexts(texts, fn) {
    const pointers = texts.map((text) => {
      const size = core.lengthBytesUTF8(text) + 1;
      const pointer = core._malloc(size);
      core.stringToUTF8(text, pointer, size);
      return pointer;
    });
    try {
      return fn(...pointers);
    } finally {
      pointers.forEach((pointer) => core._free(pointer));
    }
  }

  // The separator that the browser's language writes numbers with, as the browser gives it;
  // the core takes it when it is one character and "." otherwise.
  function useLanguageSeparator() {
    let text = '';
    try {
      const language = (navigator.languages && navigator.languages[0]) || navigator.language;
      const part = new Intl.NumberFormat(language).formatToParts(1.5)
        .find((p) => p.type === 'decimal');
      text = part ? part.value : '';
    } catch (error) {
      text = '';
    }
    withTexts([text], api.setSeparator);
  }

  // --- controls ---------------------------------------------------------------------------

  function setText(element, text) {
    if (element.textContent !== text) {
      element.textContent = text;
    }
  }

  function setValue(element, text) {
    if (element.value !== text) {
      element.value = text;
    }
  }

  function announce() {
    const captions = kResultLabels.map((id) => $(id).textContent);
    const region = $('Announcement');
    region.textContent = '';
    requestAnimationFrame(() => { region.textContent = captions.join(', '); });
  }

  function anyBoxOpen() {
    return document.querySelector('dialog[open]') !== null;
  }

  // --- boxes ------------------------------------------------------------------------------

  // A modal message box with the caption, the icon kind ('error', 'information') and one OK
  // button; resolves when it has been dismissed in whatever way, the focus back where it was.
  function messageBox(text, caption, kind) {
    const box = $('MessageBox');
    const before = document.activeElement;
    $('MessageBoxCaption').textContent = caption;
    $('MessageBoxText').textContent = text;
    const icon = $('MessageBoxIcon');
    icon.className = 'icon ' + kind;
    icon.setAttribute('aria-label', kind === 'error' ? 'Ошибка' : 'Сведения');
    box.setAttribute('role', kind === 'error' ? 'alertdialog' : 'dialog');
    return new Promise((resolve) => {
      box.addEventListener('close', () => {
        if (before && before.focus) {
          before.focus({ preventScroll: true });
        }
        resolve();
      }, { once: true });
      box.showModal();
      $('MessageBoxOK').focus();
    });
  }

  function showError(text) {
    return messageBox(text, kTitle, 'error');
  }

  // --- the commands -----------------------------------------------------------------------

  // "Считать": each label gets its caption as soon as the core has it; an error stops at its
  // step with the earlier labels kept, and the log is rewritten only after all four.
  function calculateCommand() {
    let shown = false;
    core.showResult = (kind, caption) => {
      setText($(kResultLabels[kind]), caption);
      shown = true;
    };
    const ok = withTexts([$('Edit1').value, $('Edit2').value], api.calculate);
    if (shown) {
      announce();
    }
    if (!ok) {
      $('Form1').dataset.lastError = api.errorClass();
      return showError(api.calculationText());
    }
    $('Memo1').value = api.calculationText();
    return Promise.resolve();
  }

  // "Очистить": the start state; the focus stays where it is.
  function resetCommand() {
    setValue($('Memo1'), api.startLog());
    setValue($('Edit1'), '0');
    setValue($('Edit2'), '0');
    kResultLabels.forEach((id, kind) => setText($(id), api.resultName(kind)));
  }

  function logFileBytes() {
    const length = withTexts([$('Memo1').value], api.makeLogBytes);
    const start = api.logBytes();
    return core.HEAPU8.slice(start, start + length);
  }

  // "Сохранить": the log's bytes whole into a file, through the browser's save picker where
  // it has one, else as a download.
  function saveCommand() {
    const bytes = logFileBytes();
    if (typeof window.showSaveFilePicker === 'function') {
      return saveThroughPicker(bytes);
    }
    download(bytes);
    return Promise.resolve();
  }

  async function saveThroughPicker(bytes) {
    let handle;
    try {
      handle = await window.showSaveFilePicker({
        suggestedName: lastSave ? lastSave.name : 'trov_resault.txt',
        types: [{ description: '*.txt', accept: { 'text/plain': ['.txt'] } }],
        excludeAcceptAllOption: true,
        startIn: lastSave || 'documents',
      });
    } catch (error) {
      if (error && error.name === 'AbortError') {
        return;  // cancelled: nothing written, nothing shown
      }
      download(bytes);  // a picker that cannot open here: the download still saves the log
      return;
    }
    lastSave = handle;
    await writeWhole(handle, bytes);
  }

  // The browser writes into a copy of its own and puts it in place of the file only when
  // closed: a refused or failed write leaves the file as it was.
  async function writeWhole(handle, bytes) {
    let writable;
    try {
      writable = await handle.createWritable({ keepExistingData: false });
    } catch (error) {
      const reason = (error && error.message) || String(error);
      await showError(withTexts([handle.name, reason], api.createError));
      return;
    }
    try {
      await writable.write(bytes);
      await writable.close();
    } catch (error) {
      try {
        await writable.abort();
      } catch (ignored) {
        // already closed by the failure
      }
      await showError(api.writeError());
    }
  }

  function download(bytes) {
    const url = URL.createObjectURL(new Blob([bytes], { type: 'text/plain;charset=windows-1251' }));
    const link = document.createElement('a');
    link.href = url;
    link.download = 'trov_resault.txt';
    link.hidden = true;
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
  }

  // "Выход": a page may close only a window that a script opened (or an installed app's
  // window); elsewhere it shows that the program has ended.
  function exitCommand() {
    window.close();
    setTimeout(() => {
      if (!window.closed) {
        $('Form1').hidden = true;
        $('Ended').hidden = false;
        document.title = kTitle + ' — завершена';
      }
    }, 50);
  }

  function showAbout() {
    const form = $('Form2');
    const before = document.activeElement;
    form.addEventListener('close', () => {
      $('Form2.Label5').classList.remove('hot');
      if (before && before.focus) {
        before.focus({ preventScroll: true });
      }
    }, { once: true });
    form.showModal();
    if (!aboutPlaced) {
      // Centred at the first showing only; afterwards it opens where it was left.
      form.style.left = Math.max(0, Math.trunc((innerWidth - form.offsetWidth) / 2)) + 'px';
      form.style.top = Math.max(0, Math.trunc((innerHeight - form.offsetHeight) / 2)) + 'px';
      aboutPlaced = true;
    }
    $('BitBtn1').focus();
  }

  async function authorCommand() {
    await messageBox('Зевгоров aka YELK', 'Автор', 'information');
    window.open(api.webAddress(), '_blank', 'noopener,noreferrer');
  }

  // Each button and menu item runs its command; an error that escapes the page's own code is
  // shown in the error box too.
  function guarded(command) {
    return () => {
      window.TrovPage.closeMenus();
      try {
        Promise.resolve(command()).catch((error) => showError(String(error)));
      } catch (error) {
        showError(String(error));
      }
    };
  }

  function bindCommands() {
    const commands = {
      Button1: calculateCommand, N2: calculateCommand,
      Button2: resetCommand, N10: resetCommand,
      Button5: saveCommand, N4: saveCommand,
      Button4: exitCommand, N6: exitCommand,
      N8: showAbout, N9: authorCommand,
    };
    Object.entries(commands).forEach(([id, command]) => {
      $(id).addEventListener('click', guarded(command));
    });
    $('MessageBoxOK').addEventListener('click', () => $('MessageBox').close());
    $('BitBtn1').addEventListener('click', () => $('Form2').close('1'));
    $('Form2Close').addEventListener('click', () => $('Form2').close('2'));
  }

  window.TrovPage = {
    bindCore, useLanguageSeparator, resetCommand, bindCommands, anyBoxOpen,
    setCore: (module, bound) => { core = module; api = bound; },
    mailto: () => api.mailto(),
    closeMenus: () => {},
  };
})();
