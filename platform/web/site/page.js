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

  // Progress is the game's own SQLite file, in the folder SDL gives the game (in memory), and
  // a copy of that folder's files in IndexedDB: read back before the game starts, written in
  // one transaction whenever the game has committed a save, so a save lasts from that moment.
  // The SQLite shared-memory index is not kept: SQLite rebuilds it from the log.
  const dataFolder = '/libsdl';
  const database = 'candy-harvest';
  const filesStore = 'files';
  let files = null;  // the open IndexedDB database
  let writesInFlight = 0;
  let savedWaiters = [];

  function openFiles(done) {
    const request = indexedDB.open(database, 1);
    request.onupgradeneeded = function () { request.result.createObjectStore(filesStore); };
    request.onsuccess = function () { files = request.result; done(); };
    request.onerror = function () { console.error('candy: no saved progress in this browser', request.error); done(); };
  }

  function restoreFiles(done) {
    if (!files) { done(); return; }
    const read = files.transaction(filesStore, 'readonly').objectStore(filesStore).openCursor();
    read.onsuccess = function () {
      const cursor = read.result;
      if (!cursor) { done(); return; }
      const path = cursor.key;
      const folder = path.substring(0, path.lastIndexOf('/'));
      FS.mkdirTree(folder);
      FS.writeFile(path, cursor.value);
      cursor.continue();
    };
    read.onerror = function () { console.error('candy: reading saved progress failed', read.error); done(); };
  }

  function storeFiles(folder, paths) {
    FS.readdir(folder).forEach(function (name) {
      if (name === '.' || name === '..' || name.endsWith('-shm')) return;
      const path = folder + '/' + name;
      if (FS.isDir(FS.stat(path).mode)) storeFiles(path, paths);
      else paths.push(path);
    });
    return paths;
  }

  function persist() {
    if (!files) return;
    const transaction = files.transaction(filesStore, 'readwrite', { durability: 'strict' });
    const store = transaction.objectStore(filesStore);
    const kept = storeFiles(dataFolder, []);
    kept.forEach(function (path) { store.put(FS.readFile(path), path); });
    // A file the game no longer has (a damaged store set aside and renamed) goes too.
    const keys = store.getAllKeys();
    keys.onsuccess = function () {
      keys.result.forEach(function (path) { if (kept.indexOf(path) < 0) store.delete(path); });
    };
    writesInFlight++;
    function finished() {
      writesInFlight--;
      if (writesInFlight > 0) return;
      const waiters = savedWaiters;
      savedWaiters = [];
      waiters.forEach(function (resolve) { resolve(); });
    }
    transaction.oncomplete = finished;
    transaction.onerror = transaction.onabort = function () {
      console.error('candy: saving progress failed', transaction.error);
      finished();
    };
  }

  let running = false;         // the game's code is loaded and may be called
  let firstPictureMs = null;   // when the first picture was on screen, on the page's clock

  function notePicture(text) {
    if (firstPictureMs === null && String(text).indexOf('start-up: first frame') === 0) firstPictureMs = performance.now();
  }

  window.Module = {
    canvas: canvas,
    arguments: argumentsFromAddress(),
    preRun: [function () {
      FS.mkdirTree(dataFolder);
      Module.addRunDependency('saved-progress');
      openFiles(function () {
        restoreFiles(function () { Module.removeRunDependency('saved-progress'); });
      });
    }],
    print: function (text) { notePicture(text); console.log(text); },
    printErr: function (text) { notePicture(text); console.warn(text); },
    onRuntimeInitialized: function () { running = true; },
    candyPersist: persist,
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
    },
  };

  document.getElementById('again').addEventListener('click', function () { location.reload(); });

  // The phone's back gesture and the browser's back button: one entry of history is kept in
  // hand, so going back stays on the page and becomes the game's back key.
  history.replaceState({ candy: 'base' }, '');
  history.pushState({ candy: 'game' }, '');
  window.addEventListener('popstate', function () {
    history.pushState({ candy: 'game' }, '');
    if (running) Module._candy_back();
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
    state: function () { return running ? UTF8ToString(Module._candy_state()) : null; },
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
    saved: function () {
      return new Promise(function (resolve) {
        if (writesInFlight === 0) { resolve(); return; }
        savedWaiters.push(resolve);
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
