// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

// The page's start, its keyboard rules and its menus. The commands are in trov-commands.js.
'use strict';

(() => {
  const $ = (id) => document.getElementById(id);
  const page = window.TrovPage;
  // The focus order of the arrow keys; Tab takes the same order without the group boxes.
  const kArrowOrder = ['Edit1', 'Edit2', 'Button1', 'GroupBox1', 'GroupBox2', 'Button4',
    'Button5', 'Memo1', 'Button2'];
  // The controls that leave the arrow keys to the focus; the edit boxes and the log area use
  // them to move the caret.
  const kArrowControls = new Set(['Button1', 'GroupBox1', 'GroupBox2', 'Button4', 'Button5',
    'Button2']);
  // Tab and Shift+Tab from a group box, which Tab itself skips: its neighbours in Tab order.
  const kGroupBoxTab = { GroupBox1: ['Button4', 'Button1'], GroupBox2: ['Button4', 'Button1'] };
  const kMenus = ['N1', 'N7'];
  // Tab wraps round inside the window instead of leaving for the browser's own controls.
  const kTabWrap = { Button2: ['Edit1', null], Edit1: [null, 'Button2'] };

  function focusControl(id) {
    $(id).focus();
    if (id === 'Edit1' || id === 'Edit2') {
      $(id).select();
    }
  }

  // --- edit boxes: the focus by keyboard selects the whole text, a click places the caret --

  function bindEditSelection(id) {
    const edit = $(id);
    let byPointer = false;
    edit.addEventListener('pointerdown', () => { byPointer = true; });
    edit.addEventListener('focus', () => {
      if (!byPointer) {
        edit.select();
      }
      byPointer = false;
    });
  }

  // --- the window's keys ------------------------------------------------------------------

  function onWindowKey(event) {
    const id = document.activeElement && document.activeElement.id;
    if (event.key === 'F10' && !event.altKey && !event.ctrlKey && !event.metaKey) {
      event.preventDefault();
      openMenuBar();
      return;
    }
    const wrap = kTabWrap[id] && event.key === 'Tab' && kTabWrap[id][event.shiftKey ? 1 : 0];
    if (wrap) {
      event.preventDefault();
      focusControl(wrap);
      return;
    }
    if (kGroupBoxTab[id] && event.key === 'Tab') {
      event.preventDefault();
      focusControl(kGroupBoxTab[id][event.shiftKey ? 1 : 0]);
      return;
    }
    const step = { ArrowRight: 1, ArrowDown: 1, ArrowLeft: -1, ArrowUp: -1 }[event.key];
    if (step && kArrowControls.has(id) && !event.altKey && !event.ctrlKey && !event.metaKey) {
      event.preventDefault();
      const at = kArrowOrder.indexOf(id);
      focusControl(kArrowOrder[(at + step + kArrowOrder.length) % kArrowOrder.length]);
      return;
    }
    if (kGroupBoxTab[id] && event.key.length === 1) {
      event.preventDefault();  // a group box takes no other key
    }
  }

  // --- the menu bar -----------------------------------------------------------------------

  let focusBeforeMenu = null;

  function itemsOf(menuId) {
    return Array.from($(menuId + 'Items').querySelectorAll('button'));
  }

  function openMenu(menuId, focusFirst) {
    page.closeMenus();
    $(menuId).setAttribute('aria-expanded', 'true');
    $(menuId + 'Items').hidden = false;
    if (focusFirst) {
      itemsOf(menuId)[0].focus();
    }
  }

  function closeMenus() {
    kMenus.forEach((menuId) => {
      $(menuId).setAttribute('aria-expanded', 'false');
      $(menuId + 'Items').hidden = true;
    });
  }

  function openMenuBar() {
    if (!kMenus.includes(document.activeElement.id) &&
        !document.activeElement.closest('.menuitems')) {
      focusBeforeMenu = document.activeElement;
    }
    closeMenus();
    $('N1').focus();
  }

  function leaveMenuBar() {
    closeMenus();
    if (focusBeforeMenu && focusBeforeMenu.focus) {
      focusBeforeMenu.focus();
    }
    focusBeforeMenu = null;
  }

  function onMenuKey(event) {
    const target = event.target;
    const menuId = kMenus.find((id) => target.id === id || target.closest('#' + id + 'Items'));
    if (!menuId) {
      return;
    }
    const items = itemsOf(menuId);
    const at = items.indexOf(target);
    const other = kMenus[(kMenus.indexOf(menuId) + 1) % kMenus.length];
    const keys = {
      Escape: () => leaveMenuBar(),
      F10: () => leaveMenuBar(),
      ArrowLeft: () => (at < 0 ? $(other).focus() : openMenu(other, true)),
      ArrowRight: () => (at < 0 ? $(other).focus() : openMenu(other, true)),
      ArrowDown: () => (at < 0 ? openMenu(menuId, true) : items[(at + 1) % items.length].focus()),
      ArrowUp: () => (at < 0 ? openMenu(menuId, true)
        : items[(at - 1 + items.length) % items.length].focus()),
    };
    if (keys[event.key]) {
      event.preventDefault();
      event.stopPropagation();
      keys[event.key]();
    }
  }

  function bindMenus() {
    kMenus.forEach((menuId) => {
      $(menuId).addEventListener('pointerdown', () => {
        if (!kMenus.includes(document.activeElement.id)) {
          focusBeforeMenu = document.activeElement;
        }
      });
      $(menuId).addEventListener('click', () => {
        if ($(menuId + 'Items').hidden) {
          openMenu(menuId, false);
        } else {
          leaveMenuBar();
        }
      });
      $(menuId).addEventListener('mouseenter', () => {
        if (kMenus.some((id) => !$(id + 'Items').hidden) && $(menuId + 'Items').hidden) {
          openMenu(menuId, false);
        }
      });
    });
    $('MainMenu1').addEventListener('keydown', onMenuKey);
    document.addEventListener('pointerdown', (event) => {
      if (!event.target.closest('#MainMenu1')) {
        closeMenus();
      }
    });
    // A command from the menu gives the focus back to the control that had it.
    $('MainMenu1').addEventListener('click', (event) => {
      if (event.target.closest('.menuitems') && focusBeforeMenu) {
        const back = focusBeforeMenu;
        focusBeforeMenu = null;
        if (!page.anyBoxOpen()) {
          back.focus();
        }
      }
    }, true);
    page.closeMenus = closeMenus;
  }

  // --- the About window: Enter closes it, Esc does not; the link's colours; dragging -----

  function bindAbout() {
    const form = $('Form2');
    const link = $('Form2.Label5');
    form.addEventListener('cancel', (event) => event.preventDefault());
    form.addEventListener('keydown', (event) => {
      if (event.key === 'Enter' && !event.shiftKey && !event.ctrlKey && !event.altKey) {
        event.preventDefault();
        form.close('1');
      }
    });
    link.addEventListener('mousemove', () => link.classList.add('hot'));
    link.addEventListener('mouseleave', () => link.classList.remove('hot'));
    // The second press of a double click is no click: the address opens once.
    link.addEventListener('click', (event) => {
      if (event.detail > 1) {
        event.preventDefault();
      }
    });
    bindDrag($('Form2TitleBar'), form);
  }

  function bindDrag(handle, box) {
    handle.addEventListener('pointerdown', (event) => {
      if (event.button !== 0 || event.target.closest('button')) {
        return;
      }
      const startX = event.clientX - box.offsetLeft;
      const startY = event.clientY - box.offsetTop;
      handle.setPointerCapture(event.pointerId);
      const move = (e) => {
        box.style.left = (e.clientX - startX) + 'px';
        box.style.top = (e.clientY - startY) + 'px';
      };
      handle.addEventListener('pointermove', move);
      handle.addEventListener('pointerup', () => handle.removeEventListener('pointermove', move),
        { once: true });
    });
  }

  // --- start ------------------------------------------------------------------------------

  function showLoadFailure(error) {
    const ended = $('Ended');
    ended.textContent = 'TROV не загрузилась: ' + String(error);
    ended.hidden = false;
    $('Form1').hidden = true;
  }

  function start(module) {
    page.setCore(module, page.bindCore(module));
    page.useLanguageSeparator();
    window.addEventListener('languagechange', page.useLanguageSeparator);
    $('Form2.Label5').href = page.mailto();
    page.resetCommand();
    page.bindCommands();
    bindMenus();
    bindAbout();
    bindEditSelection('Edit1');
    bindEditSelection('Edit2');
    $('Form1').addEventListener('keydown', onWindowKey);
    $('Form1').inert = false;
    focusControl('Edit1');
    performance.mark('trov-ready');
    document.documentElement.dataset.ready = 'true';
  }

  if ('serviceWorker' in navigator) {
    navigator.serviceWorker.register('sw.js').catch(() => {
      // Without a service worker the page works as well, only not offline.
    });
  }
  createTrovCore().then(start, showLoadFailure);
})();
