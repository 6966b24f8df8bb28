// The page around the game: start-up arguments from the address, saved progress in IndexedDB,
// the back gesture, the hidden page, the quiet quit screen and window.candy for scripts.
'use strict';
(function () {
  const canvas = document.getElementById('canvas');
  const message = document.getElementById('message');

  // ?seed=S, ?level=N and ?unlock-all, as on the command line.
  function argumentsFromAddress() {
    const query = new URLSearchParams(location.search);
    const args = ['--assets', '/assets'];
    if (query.has('seed')) args.push('--seed', query.get('seed'));
    if (query.has('level')) args.push('--level', query.get('level'));
    if (query.has('unlock-all')) args.push('--unlock-all');
    return args;
  }

  // Progress is the game's own SQLite file in a folder that IndexedDB keeps. A save copies it
  // at once; one copy runs at a time, and a save made meanwhile copies again when it ends.
  const dataFolder = '/libsdl';
  let persisting = false;
  let persistAgain = false;
  let persistedWaiters = [];
  function persist() {
    if (persisting) { persistAgain = true; return; }
    persisting = true;
    FS.syncfs(false, function (error) {
      persisting = false;
      if (error) console.error('candy: saving progress failed', error);
      if (persistAgain) { persistAgain = false; persist(); return; }
      const waiters = persistedWaiters;
      persistedWaiters = [];
      waiters.forEach(function (done) { done(); });
    });
  }

  window.Module = {
    canvas: canvas,
    arguments: argumentsFromAddress(),
    preRun: [function () {
      FS.mkdir(dataFolder);
      FS.mount(IDBFS, {}, dataFolder);
      Module.addRunDependency('saved-progress');
      FS.syncfs(true, function (error) {
        if (error) console.error('candy: reading saved progress failed', error);
        Module.removeRunDependency('saved-progress');
      });
    }],
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); },
    candyPersist: persist,
    candyQuit: function () {
      canvas.style.display = 'none';
      document.getElementById('quit').style.display = 'flex';
      pauseSound();
    },
  };

  document.getElementById('again').addEventListener('click', function () { location.reload(); });

  // The phone's back gesture and the browser's back button: one entry of history is kept in
  // hand, so going back stays on the page and becomes the game's back key.
  history.replaceState({ candy: 'base' }, '');
  history.pushState({ candy: 'game' }, '');
  window.addEventListener('popstate', function () {
    history.pushState({ candy: 'game' }, '');
    if (Module._candy_back) Module._candy_back();
  });

  // While the page is hidden the game does not run and no sound plays.
  function audioContext() { return window.SDL2 && SDL2.audioContext; }
  function pauseSound() { const context = audioContext(); if (context && context.state === 'running') context.suspend(); }
  function resumeSound() { const context = audioContext(); if (context && context.state === 'suspended') context.resume(); }
  document.addEventListener('visibilitychange', function () {
    if (!Module.pauseMainLoop) return;
    if (document.hidden) {
      Module.pauseMainLoop();
      pauseSound();
      if (typeof FS !== 'undefined') persist();
    } else {
      Module.resumeMainLoop();
      resumeSound();
    }
  });
  // Sound may start only after a touch: the first one wakes it.
  ['touchstart', 'mousedown', 'keydown'].forEach(function (name) {
    window.addEventListener(name, resumeSound, { capture: true, passive: true });
  });
  // No page zoom or scroll, whatever the browser would make of a gesture.
  ['gesturestart', 'dblclick'].forEach(function (name) {
    document.addEventListener(name, function (event) { event.preventDefault(); }, { passive: false });
  });
  document.addEventListener('touchmove', function (event) { event.preventDefault(); }, { passive: false });

  // For scripts, tests and bug reports: the same state as the command line's --dump.
  window.candy = Object.freeze({
    state: function () { return Module._candy_state ? UTF8ToString(Module._candy_state()) : null; },
    // [x, y] on the 480 x 800 canvas of the button a tap would press now, or null.
    buttonCentre: function (name) {
      return Module._candy_button_centre ? JSON.parse(UTF8ToString(ccall('candy_button_centre', 'number', ['string'], [name]))) : null;
    },
    // [x, y] on the canvas of a board cell in a round (row 0 at the bottom), or null.
    cellCentre: function (row, col) {
      return Module._candy_cell_centre ? JSON.parse(UTF8ToString(Module._candy_cell_centre(row, col))) : null;
    },
    // Resolves once every save so far is in IndexedDB.
    saved: function () {
      return new Promise(function (resolve) {
        if (!persisting) { resolve(); return; }
        persistedWaiters.push(resolve);
      });
    },
  });

  if ('serviceWorker' in navigator && location.protocol !== 'file:') {
    navigator.serviceWorker.register('sw.js').catch(function (error) {
      message.textContent = '';
      console.warn('candy: no offline copy', error);
    });
  }
})();
