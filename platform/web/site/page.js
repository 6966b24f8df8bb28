// The page around the game: start-up arguments from the address, saved progress (storage.js),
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

  // Progress is the game's own SQLite file, kept by storage.js: put back before the game
  // starts, copied after every save the game commits.
  const storage = window.candyStorage;

  let running = false;         // the game's code is loaded and may be called
  let framesStarted = false;   // the game runs its frames
  let firstProblem = null;     // the game's first error line, without its name

  // Instead of a black page: what went wrong, and a link that starts the game as a visit does.
  function showStartProblem(problem) {
    canvas.style.display = 'none';
    const box = document.getElementById('quit');
    box.textContent = '';
    const text = document.createElement('div');
    text.id = 'start-problem';
    text.style.cssText = 'max-width:22em;text-align:center;padding:0 16px;';
    text.textContent = location.search
      ? 'Candy Harvest cannot start from this address (' + location.search + '): ' +
        (problem ? problem.replace(/--([a-z-]+)/g, '$1') : 'it asks for something the game does not have') + '.'
      : 'Candy Harvest could not start: ' + (problem || 'an error') + '.';
    const link = document.createElement('a');
    link.id = 'start-normally';
    link.href = location.pathname;
    link.textContent = 'Start the game';
    link.style.cssText = 'font:inherit;padding:14px 36px;border-radius:28px;background:#ff8a3d;color:#fff;text-decoration:none;';
    box.appendChild(text);
    box.appendChild(link);
    box.style.display = 'flex';
  }
  let firstPictureMs = null;   // when the first picture was on screen, on the page's clock

  function notePicture(text) {
    if (firstPictureMs === null && String(text).indexOf('start-up: first frame') === 0) firstPictureMs = performance.now();
  }

  window.Module = {
    canvas: canvas,
    arguments: argumentsFromAddress(),
    preRun: [function () {
      Module.addRunDependency('saved-progress');
      storage.start(function () { Module.removeRunDependency('saved-progress'); });
    }],
    print: function (text) { notePicture(text); console.log(text); },
    printErr: function (text) {
      notePicture(text);
      if (firstProblem === null && String(text).indexOf('candy: ') === 0) firstProblem = String(text).substring(7);
      console.warn(text);
    },
    onRuntimeInitialized: function () { running = true; },
    candyPersist: storage.persist,
    // The game's store is open: it stops saving whenever the page cannot keep its progress.
    candyStoreOpened: function () {
      storage.connect(function (anotherTab, reason) {
        ccall('candy_progress_not_kept', null, ['number', 'string'], [anotherTab ? 1 : 0, reason]);
      });
    },
    // A saved picture: to the share sheet where the browser shares files, else downloaded.
    candyDeliverPicture: function (path) {
      const name = path.substring(path.lastIndexOf('/') + 1);
      const file = new File([FS.readFile(path)], name, { type: 'image/png' });
      if (navigator.canShare && navigator.canShare({ files: [file] })) {
        navigator.share({ files: [file], title: 'Candy Harvest' }).catch(function (error) {
          console.warn('candy: not shared', error);
        });
        return 1;
      }
      const link = document.createElement('a');
      link.href = URL.createObjectURL(file);
      link.download = name;
      document.body.appendChild(link);
      link.click();
      link.remove();
      setTimeout(function () { URL.revokeObjectURL(link.href); }, 60000);
      return 2;
    },
    candyQuit: function () {
      canvas.style.display = 'none';
      document.getElementById('quit').style.display = 'flex';
      pauseSound();
      giveBackTheBackButton();
    },
    candyFramesStarted: function () { framesStarted = true; },
    // The game ended before its first frame: a bad address (?level=51) or a file missing.
    postRun: [function () { if (!framesStarted) showStartProblem(firstProblem); }],
    onAbort: function (what) { showStartProblem('the game stopped (' + what + ')'); },
  };

  document.getElementById('again').addEventListener('click', function () { location.reload(); });

  // The phone's back gesture and the browser's back button: one entry of history is kept in
  // hand, so going back stays on the page and becomes the game's back key. A reload finds its
  // entry already there and adds none; after quitting, back is the browser's own again.
  let quitting = false;
  if (!history.state || history.state.candy !== 'game') {
    history.replaceState({ candy: 'base' }, '');
    history.pushState({ candy: 'game' }, '');
  }
  window.addEventListener('popstate', function () {
    if (quitting) return;
    history.pushState({ candy: 'game' }, '');
    if (running) Module._candy_back();
  });
  function giveBackTheBackButton() {
    quitting = true;
    if (history.state && history.state.candy === 'game') history.back();
  }

  // While the page is hidden the game does not run and no sound plays.
  // SDL keeps its audio context on the module object.
  function audioContext() { return Module.SDL2 && Module.SDL2.audioContext; }
  function pauseSound() { const context = audioContext(); if (context && context.state === 'running') context.suspend(); }
  function resumeSound() { const context = audioContext(); if (context && context.state === 'suspended') context.resume(); }
  document.addEventListener('visibilitychange', function () {
    if (!Module.pauseMainLoop) return;
    if (document.hidden) {
      Module.pauseMainLoop();
      if (running) Module._candy_page_shown(0);
      pauseSound();
    } else {
      // The game's clock leaves out the hidden time: a round resumes where it was.
      if (running) Module._candy_page_shown(1);
      Module.resumeMainLoop();
      resumeSound();
    }
  });
  // Sound may start only after a touch: the first one wakes it. A finger counts as the
  // player's own act when it lifts (touchend), not when it lands.
  ['touchstart', 'touchend', 'mousedown', 'keydown'].forEach(function (name) {
    window.addEventListener(name, resumeSound, { capture: true, passive: true });
  });
  // No page zoom or scroll, whatever the browser would make of a gesture.
  ['gesturestart', 'dblclick'].forEach(function (name) {
    document.addEventListener(name, function (event) { event.preventDefault(); }, { passive: false });
  });
  document.addEventListener('touchmove', function (event) { event.preventDefault(); }, { passive: false });

  // For scripts, tests and bug reports: the same state as the command line's --dump.
  window.candy = Object.freeze({
    state: function () { return running ? UTF8ToString(Module._candy_state()) : null; },
    // The last round's record (JSON text, as candy --record writes it), or null before any.
    lastRound: function () {
      if (!running) return null;
      const text = UTF8ToString(Module._candy_last_round());
      return text === 'null' ? null : text;
    },
    // Milliseconds from navigation to the first picture on screen, or null before it.
    firstPictureMs: function () { return firstPictureMs; },
    // [x, y] on the 480 x 800 canvas of the button a tap would press now, or null.
    buttonCentre: function (name) {
      return running ? JSON.parse(UTF8ToString(ccall('candy_button_centre', 'number', ['string'], [name]))) : null;
    },
    // [x, y] on the canvas of a board cell in a round (row 0 at the bottom), or null.
    cellCentre: function (row, col) {
      return running ? JSON.parse(UTF8ToString(Module._candy_cell_centre(row, col))) : null;
    },
    // Resolves once every save so far is in IndexedDB.
    saved: storage.saved,
    // Whether this tab keeps the progress, and whether it is being kept.
    storage: storage.status,
  });

  // The offline copy is taken once every file of the site is in (loading.js says when), so
  // that the worker's copy is not a second download beside the page's own.
  function keepOfflineCopy() {
    navigator.serviceWorker.register('sw.js').catch(function (error) {
      message.textContent = '';
      console.warn('candy: no offline copy', error);
    });
  }
  if ('serviceWorker' in navigator && location.protocol !== 'file:') {
    window.addEventListener('candy-files-complete', keepOfflineCopy, { once: true });
  }
})();
